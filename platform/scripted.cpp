/*
 * Plays a prepared queue of keys, mouse reports and window sizes to the program and records what
 * it does in return, against a clock that moves only when the program idles or sleeps. The free
 * functions fill the queue, and the backend's input calls consume it strictly from the front, so
 * an item that is not yet due holds back those behind it. Idling on an empty queue and terminating
 * both leave by exception, which returns control to the test. Install comes first, because it
 * discards earlier state.
 */
#include "platform/scripted.h"

#include <cstdio>
#include <cstring>
#include <deque>

#include "text/cp437.h"

namespace platform::script {
namespace {

struct Item {
  bool is_key;  // else a mouse report, or a resize when cols_to > 0
  BiosKey key;
  uint16_t condition, buttons;
  int col, row;
  bool alt;
  uint32_t at_ms;
  int cols_to = 0, rows_to = 0;
};

class ScriptedBackend final : public Backend {
 public:
  int mode = kModeColourText;
  bool mouse_present = true;
  bool interactive = true;
  bool usable_answer = true;
  std::deque<Item> queue;
  uint32_t now = 0;
  int bells = 0, flushes = 0;
  int cursor_col = 1, cursor_row = 1, cursor_start = 6, cursor_end = 7;
  uint16_t handler_mask = 0;
  MouseReportHandler handler = nullptr;
  bool alt = false;
  int shows = 0, hides = 0;
  int window_cols = kScreenCols, window_rows = kScreenRows;

  int VideoMode() override { return mode; }
  void SetCursorPosition(int col, int row) override { cursor_col = col, cursor_row = row; }
  void SetCursorScanLines(int start, int end) override { cursor_start = start, cursor_end = end; }
  void Flush() override { ++flushes; }
  void WindowSize(int& cols, int& rows) override { cols = window_cols, rows = window_rows; }

  // Equality counts: an item for 30 is due once the clock reads 30.
  bool Due(const Item& i) const { return i.at_ms <= now; }

  // Runs before the queue is examined, so an event the hook adds can be seen by that same poll.
  std::function<void()> on_key_poll;

  // False while a mouse report or resize is in front, even if a due key follows it.
  bool KeyPressed() override {
    if (on_key_poll) on_key_poll();
    return !queue.empty() && queue.front().is_key && Due(queue.front());
  }

  // Idle clears the way to the key. With a key set for 5 and the clock at 0, five Idle calls bring
  // the clock to 5 and the sixth poll succeeds.
  BiosKey ReadKey() override {
    while (!KeyPressed()) Idle();
    BiosKey k = queue.front().key;
    queue.pop_front();
    return k;
  }

  bool AltHeld() override { return alt; }

  void Idle() override {
    ++flushes;
    // Stops a program that waits for input after the script has run out, which would otherwise
    // loop for ever.
    if (queue.empty()) throw ScriptEnded{};
    const Item& front = queue.front();
    if (!Due(front)) {
      ++now;  // idle time passes
      return;
    }
    // A due key stays queued for ReadKey, and the clock stands still meanwhile.
    if (front.is_key) return;
    if (front.cols_to > 0) {
      // The sizes are copied before the pop, which destroys the item that front refers to.
      window_cols = front.cols_to, window_rows = front.rows_to;
      queue.pop_front();
      return;
    }
    DeliverMouse();
  }

  // Hands the mouse report at the front of the queue to the handler, as the driver would at
  // interrupt time.
  void DeliverMouse() {
    Item m = queue.front();
    // Removed before the handler runs, so a handler that idles or sleeps does not get the same
    // report again.
    queue.pop_front();
    alt = m.alt;
    // Column 11, row 3 arrives as x 80, y 16. A report outside the mask is dropped, though its Alt
    // state has already been taken over.
    if (handler && (handler_mask & m.condition))
      handler(m.condition, m.buttons, static_cast<int16_t>((m.col - 1) * 8),
              static_cast<int16_t>((m.row - 1) * 8));
  }

  bool MouseReset() override {
    handler = nullptr;
    handler_mask = 0;
    return mouse_present;
  }
  void MouseShowPointer() override { ++shows; }
  void MouseHidePointer() override { ++hides; }
  void MouseSetHandler(uint16_t mask, MouseReportHandler h) override {
    handler_mask = mask;
    handler = h;
  }

  uint32_t NowMs() override { return now; }
  // The driver's reports that fall due during a sleep reach the handler then, as interrupts
  // would during a busy-wait delay.
  void SleepMs(uint32_t ms) override {
    ++flushes;
    // The clock jumps first, so handlers see the time at the end of the sleep. A key or resize in
    // front ends delivery, even with due reports behind it.
    now += ms;
    while (!queue.empty() && !queue.front().is_key && queue.front().cols_to == 0 && Due(queue.front()))
      DeliverMouse();
  }
  void Bell() override { ++bells; }

  bool WaitForUsableScreen() override { return usable_answer; }
  bool IsInteractive() override { return interactive; }

  [[noreturn]] void Terminate(int code, std::string_view message) override {
    // Exit procedures run before the throw, which takes the place of ending the process.
    RunExitProcedures();
    throw ProgramEnded{code, std::string(message)};
  }
};

ScriptedBackend g_script;

// Items keep call order and are not sorted by time: one for 10 queued after one for 50 waits until
// 50.
void Enqueue(Item item) { g_script.queue.push_back(item); }

}  // namespace

void Install(int video_mode, bool mouse_present, bool interactive) {
  g_script = ScriptedBackend{};
  g_script.mode = video_mode;
  g_script.mouse_present = mouse_present;
  g_script.interactive = interactive;
  SetVideoSize(kScreenCols, kScreenRows);
  // The kept rows live outside the backend, so replacing g_script does not reset them.
  KeepRowsAfterExit(0);
  InstallBackend(&g_script);
}

void OnKeyPoll(std::function<void()> hook) { g_script.on_key_poll = std::move(hook); }

void Key(uint8_t ch, uint8_t scan, uint32_t at_ms) {
  Enqueue(Item{true, BiosKey{ch, scan}, 0, 0, 0, 0, false, at_ms});
}

// Codes from 1000 up carry a scan byte: 1059 gives character 0, scan 59, while 65 gives character
// 65, scan 0.
void KeyCode(int event_code, uint32_t at_ms) {
  if (event_code >= 1000)
    Key(0, static_cast<uint8_t>(event_code - 1000), at_ms);
  else
    Key(static_cast<uint8_t>(event_code), 0, at_ms);
}

void Type(std::string_view text) {
  for (char c : text) Key(static_cast<uint8_t>(c));
}

void Mouse(uint16_t condition, uint16_t buttons, int col, int row, bool alt, uint32_t at_ms) {
  Enqueue(Item{false, BiosKey{0, 0}, condition, buttons, col, row, alt, at_ms});
}

void Press(int col, int row, bool alt, uint32_t at_ms) { Mouse(2, 1, col, row, alt, at_ms); }
void Release(int col, int row, bool alt, uint32_t at_ms) { Mouse(4, 0, col, row, alt, at_ms); }
// The high byte is a signed notch count: 0x0100 is +1, 0xFF00 is -1.
void Wheel(int col, int row, bool down, uint32_t at_ms) {
  Mouse(kWheelMoved, down ? 0x0100 : 0xFF00, col, row, false, at_ms);
}
void SetScreenUsableAnswer(bool usable) { g_script.usable_answer = usable; }
void SetWindowSize(int cols, int rows) { g_script.window_cols = cols, g_script.window_rows = rows; }
// Takes effect when Idle reaches it, unlike SetWindowSize. The width is at least 1 because 0 would
// mark the item as a mouse report.
void Resize(int cols, int rows) {
  Enqueue(Item{false, BiosKey{0, 0}, 0, 0, 0, 0, false, 0, cols < 1 ? 1 : cols, rows});
}

size_t Pending() { return g_script.queue.size(); }
uint32_t Now() { return g_script.now; }
int Bells() { return g_script.bells; }
int Flushes() { return g_script.flushes; }
int CursorCol() { return g_script.cursor_col; }
int CursorRow() { return g_script.cursor_row; }
int CursorStart() { return g_script.cursor_start; }
int CursorEnd() { return g_script.cursor_end; }
bool MouseInstalled() { return g_script.handler != nullptr; }
int MouseShows() { return g_script.shows; }
int MouseHides() { return g_script.hides; }

// Columns and rows count from 1 and are not range-checked. At 80 columns, column 3 of row 2 is
// byte 164, its attribute 165.
uint8_t CharAt(int col, int row) { return VideoMemory()[((row - 1) * VideoCols() + (col - 1)) * 2]; }
uint8_t AttrAt(int col, int row) { return VideoMemory()[((row - 1) * VideoCols() + (col - 1)) * 2 + 1]; }

std::string Text(int row, int c1, int c2) {
  std::string s;
  for (int c = c1; c <= c2; ++c) s += static_cast<char>(CharAt(c, row));
  return s;
}

std::string RowText(int row) { return Text(row, 1, VideoCols()); }

std::string ScreenDump() {
  std::string out;
  for (int r = 1; r <= VideoRows(); ++r) {
    for (int c = 1; c <= VideoCols(); ++c) cp437::AppendUtf8(out, cp437::kGlyph[CharAt(c, r)]);
    out += '\n';
  }
  return out;
}

std::string AttrDump() {
  std::string out;
  char hex[4];
  for (int r = 1; r <= VideoRows(); ++r) {
    for (int c = 1; c <= VideoCols(); ++c) {
      std::snprintf(hex, sizeof hex, "%02X", AttrAt(c, r));
      out += hex;
    }
    out += '\n';
  }
  return out;
}

}  // namespace platform::script
