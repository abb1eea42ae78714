#include "platform/browser.h"

#include <emscripten.h>

#include <cstring>
#include <deque>
#include <string>

#include "platform/key_decoder.h"
#include "platform/mouse_tracker.h"
#include "platform/platform.h"
#include "text/cp437.h"
#include "text/ui_text.h"

// The page's side of the calls (its script defines Module.velumar*).
EM_JS(void, velumar_js_present, (const uint8_t* cells, int length, int cursor_col, int cursor_row, int cursor_shape), {
  Module.velumarPresent(HEAPU8.subarray(cells, cells + length), cursor_col, cursor_row, cursor_shape);
});
// Copies the oldest input chunk of the page into buffer; its length, 0 when none waits.
EM_JS(int, velumar_js_take_input, (char* buffer, int capacity), {
  return Module.velumarTakeInput(HEAPU8.subarray(buffer, buffer + capacity));
});
EM_JS(void, velumar_js_waiting, (), { Module.velumarWaiting(); });
// Gives the page one turn of its event loop: a message to itself, which no timer clamping
// delays (a timer of 0 ms waits 4 ms once timers nest).
EM_ASYNC_JS(void, velumar_js_yield, (), {
  await new Promise(function(resolve) {
    var channel = new MessageChannel();
    channel.port1.onmessage = function() { resolve(); };
    channel.port2.postMessage(0);
  });
});
EM_JS(void, velumar_js_bell, (), { Module.velumarBell(); });
EM_JS(void, velumar_js_ended, (int code, int kept_rows, const char* message, int length), {
  Module.velumarEnded(code, kept_rows, UTF8ToString(message, length));
});

namespace platform {
namespace {

constexpr uint32_t kIdleMs = 10;         // the longest an idle call waits for input
constexpr uint32_t kYieldEveryMs = 100;  // KeyPressed lets the page run at least this often
constexpr uint32_t kMaxPollEvery = 4096;
constexpr size_t kMaxQueuedKeys = 256;
constexpr int kInputChunk = 256;

enum CursorShape { kHidden = 0, kUnderline = 1, kBlock = 2 };

class BrowserBackend final : public Backend {
 public:
  int VideoMode() override { return kModeColourText; }

  void SetCursorPosition(int col, int row) override {
    cursor_col_ = col < 1 ? 1 : col > kScreenCols ? kScreenCols : col;
    cursor_row_ = row < 1 ? 1 : row > kScreenRows ? kScreenRows : row;
  }

  void SetCursorScanLines(int start, int end) override {
    cursor_ = (start & 0x20) ? kHidden : end - start >= 3 ? kBlock : kUnderline;
  }

  void Flush() override {
    const uint8_t* video = VideoMemory();
    if (shown_valid_ && std::memcmp(video, shown_, kScreenBytes) == 0 && cursor_ == shown_cursor_ &&
        (cursor_ == kHidden || (cursor_col_ == shown_col_ && cursor_row_ == shown_row_)))
      return;
    velumar_js_present(video, kScreenBytes, cursor_col_, cursor_row_, cursor_);
    std::memcpy(shown_, video, kScreenBytes);
    shown_valid_ = true;
    shown_cursor_ = cursor_, shown_col_ = cursor_col_, shown_row_ = cursor_row_;
  }

  // Asked once per line by a search: the page gets its turn (and its events) only every
  // kYieldEveryMs. Even the clock is a call into the page that costs more than a line's
  // search, so it is read only every poll_every_ calls, a number kept at about one reading a
  // millisecond.
  bool KeyPressed() override {
    if (keys_.empty() && ++polls_ >= poll_every_) {
      polls_ = 0;
      const uint32_t now = NowMs();
      if (now == last_poll_ms_ && poll_every_ < kMaxPollEvery) poll_every_ *= 2;
      else if (now - last_poll_ms_ > 2 && poll_every_ > 1) poll_every_ /= 2;
      last_poll_ms_ = now;
      if (now - last_yield_ms_ >= kYieldEveryMs) Pause(0);
    }
    return !keys_.empty();
  }

  BiosKey ReadKey() override {
    while (keys_.empty()) Idle();
    BiosKey k = keys_.front();
    keys_.pop_front();
    return k;
  }

  bool AltHeld() override { return alt_; }

  void Idle() override {
    TakeInput();
    if (!keys_.empty()) return;
    // Input taken since the last idle call may still wait in the flags of the layers above
    // (a click's release); an idle call with nothing new since the one before means the
    // viewer has dealt with all of it, and what the page shows is what it waits on.
    if (!took_input_) {
      Flush();
      velumar_js_waiting();
    }
    took_input_ = false;
    Pause(kIdleMs);
  }

  bool MouseReset() override {
    handler_ = nullptr;
    mouse_mask_ = 0;
    tracker_ = input::MouseTracker{};
    alt_ = false;
    return true;
  }
  void MouseShowPointer() override {}  // the browser draws its own pointer
  void MouseHidePointer() override {}
  void MouseSetHandler(uint16_t event_mask, MouseReportHandler handler) override {
    handler_ = handler;
    mouse_mask_ = handler ? event_mask : 0;
  }

  uint32_t NowMs() override { return static_cast<uint32_t>(emscripten_get_now() - start_ms_); }

  void SleepMs(uint32_t ms) override {
    if (ms > 0) Pause(ms);
  }

  void Bell() override { velumar_js_bell(); }

  bool WaitForUsableScreen() override { return true; }  // the page scales the grid to fit
  bool IsInteractive() override { return true; }

  [[noreturn]] void Terminate(int code, std::string_view message) override {
    if (!terminating_) {
      terminating_ = true;
      RunExitProcedures();
    }
    Flush();
    const std::string text = cp437::ToUtf8(message);
    velumar_js_ended(code, RowsKeptAfterExit(), text.data(), static_cast<int>(text.size()));
    emscripten_force_exit(code);
    __builtin_unreachable();
  }

 private:
  // Shows the screen, gives the page ms milliseconds, then takes what it delivered: keys
  // into the queue, mouse reports to the handler (as the driver would at interrupt time).
  void Pause(uint32_t ms) {
    Flush();
    if (ms == 0)
      velumar_js_yield();
    else
      emscripten_sleep(ms);
    last_yield_ms_ = NowMs();
    TakeInput();
  }

  void TakeInput() {
    char chunk[kInputChunk];
    for (int n; keys_.size() < kMaxQueuedKeys && (n = velumar_js_take_input(chunk, kInputChunk)) > 0;) {
      Decode(std::string_view(chunk, static_cast<size_t>(n)));
      took_input_ = true;
    }
  }

  // Every chunk is one whole key or mouse event of the page, so nothing waits for more.
  void Decode(std::string_view bytes) {
    for (size_t at = 0; at < bytes.size();) {
      input::Decoded d = input::Decode(decoder_, bytes.substr(at), false);
      if (d.used == 0) break;
      at += d.used;
      if (d.kind == input::Kind::kKey) keys_.push_back(d.key);
      if (d.kind == input::Kind::kMouse) DeliverMouse(d.mouse);
    }
  }

  // The driver counts the pointer in virtual pixels, eight to a cell.
  void DeliverMouse(const input::MouseEvent& event) {
    std::optional<input::TrackedReport> r = tracker_.Feed(event);
    if (!r) return;
    alt_ = r->alt;
    if (handler_ && (mouse_mask_ & r->condition))
      handler_(r->condition, r->buttons, static_cast<int16_t>((r->col - 1) * 8), static_cast<int16_t>((r->row - 1) * 8));
  }

  const double start_ms_ = emscripten_get_now();
  uint32_t last_yield_ms_ = 0;
  uint32_t last_poll_ms_ = 0, polls_ = 0, poll_every_ = 1;
  bool terminating_ = false;
  bool took_input_ = false;

  uint8_t shown_[kScreenBytes] = {};
  bool shown_valid_ = false;
  int shown_cursor_ = kHidden, shown_col_ = 0, shown_row_ = 0;
  int cursor_col_ = 1, cursor_row_ = 1, cursor_ = kUnderline;

  MouseReportHandler handler_ = nullptr;
  uint16_t mouse_mask_ = 0;
  input::DecoderConfig decoder_;
  input::MouseTracker tracker_;
  bool alt_ = false;
  std::deque<BiosKey> keys_;
};

BrowserBackend g_browser;

}  // namespace

void InstallBrowserBackend() { InstallBackend(&g_browser); }

}  // namespace platform

// 1 when the viewer speaks English, for the page's own texts around the screen.
extern "C" EMSCRIPTEN_KEEPALIVE int velumar_english() { return CurrentUiLanguage == UiLanguage::kEnglish ? 1 : 0; }

// The glyph of every code page 437 byte, for the page's drawing of the cells.
extern "C" EMSCRIPTEN_KEEPALIVE const char32_t* velumar_glyphs() { return cp437::kGlyph.data(); }
