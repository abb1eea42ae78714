// The terminal backend's class, shared by the files that implement it by job:
// terminal.cpp (the services, set-up and raw mode), terminal_signals.cpp (signals and the
// self-pipe), terminal_terminfo.cpp (what the terminal can do), terminal_input.cpp (input
// with the escape timing), terminal_mouse.cpp (mouse reports) and terminal_kept_rows.cpp
// (the rows kept after the end). Nothing outside platform/ includes it.
#pragma once
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/mouse_tracker.h"
#include "platform/platform.h"
#include "platform/screen_output.h"

namespace platform::tty {

inline constexpr int kIdleMs = 10;             // the longest an idle call waits for input
inline constexpr int kPollIntervalMs = 2;      // KeyPressed looks at the terminal at most this often
inline constexpr int kEscapeDelayMs = 25;      // a lone ESC after this long is the Esc key
inline constexpr size_t kMaxQueuedKeys = 256;  // beyond this, input stays in the terminal
inline constexpr int kInputClosedCode = 128 + SIGHUP;

inline constexpr char kMouseOn[] = "\x1b[?1002h\x1b[?1006h";
inline constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1002l";

// ---- Signals (terminal_signals.cpp) --------------------------------------------------------
// Shared with the handlers, so plain globals of async-signal-safe types.
extern volatile sig_atomic_t g_signal;     // the first terminating signal
extern volatile sig_atomic_t g_resized;
extern volatile sig_atomic_t g_suspend;    // SIGTSTP: give the terminal back, then stop
extern volatile sig_atomic_t g_continued;  // SIGCONT: take the terminal again
extern int g_wake[2];                      // self-pipe: the handlers wake the wait points
extern char g_reset[512];                  // restores the terminal without any library
extern volatile sig_atomic_t g_reset_len;
extern termios g_saved_tty;
extern volatile sig_atomic_t g_have_saved_tty;

void WriteRaw(const char* p, size_t n);
void WriteOut(std::string_view s);
void InstallSignalHandlers();

// ---- Clocks (terminal_input.cpp) -----------------------------------------------------------
uint64_t MonoMs();
// A clock of a few milliseconds' resolution at a third of the cost: KeyPressed reads it on
// every call, which the search makes once per line.
uint64_t CoarseMonoMs();

// ---- Terminfo (terminal_terminfo.cpp) ------------------------------------------------------
// A string capability of the terminal set up by the probe; empty when it has none.
std::string Capability(const char* name);

// ---- The backend -------------------------------------------------------------------------

class TerminalBackend final : public Backend {
 public:
  TerminalBackend() : start_ms_(MonoMs()) {}

  int VideoMode() override;
  void SetCursorPosition(int col, int row) override;
  void SetCursorScanLines(int start, int end) override;
  void Flush() override;
  void WindowSize(int& cols, int& rows) override;

  bool KeyPressed() override;
  BiosKey ReadKey() override;
  bool AltHeld() override { return alt_; }
  void Idle() override;

  bool MouseReset() override;
  void MouseShowPointer() override {}  // the terminal draws its own pointer
  void MouseHidePointer() override {}
  void MouseSetHandler(uint16_t event_mask, MouseReportHandler handler) override;

  uint32_t NowMs() override { return static_cast<uint32_t>(MonoMs() - start_ms_); }
  void SleepMs(uint32_t ms) override;
  void Bell() override;

  bool WaitForUsableScreen() override;
  std::string UnusableScreenReason() override;
  bool IsInteractive() override;

  [[noreturn]] void Terminate(int code, std::string_view message) override;

 private:
  // Terminfo.
  void Probe();  // what the terminal is, without touching it

  // Set-up and raw mode.
  static bool Size(int& rows, int& cols);
  static bool TooSmall(int rows, int cols) { return rows < kMinScreenRows || cols < kMinScreenCols; }
  bool Ready();
  void SetUp();
  void EnterScreen();
  void LeaveScreen();
  void BuildResetString();
  void ShowNotice();
  void OnResize();

  // Signals.
  void ServiceSignals();
  void DrainWakePipe();

  // Input.
  void WaitForInput(int timeout_ms);
  void ReadInput();
  void DecideEscapeIfQuiet();
  void DecodePending(bool quiet);
  void Sleep(uint32_t ms);

  // Mouse.
  bool WantMouse() const { return handler_ && mouse_mask_ && mouse_present_; }
  void DeliverMouse(const input::MouseEvent& event);

  // Ending.
  void WriteKeptRows();
  static void WriteMessage(std::string_view message);

  const uint64_t start_ms_;
  bool probed_ = false, interactive_ = false;
  bool terminfo_ = false;  // the terminal is known and can address the cursor
  std::string term_name_;
  output::Traits traits_;
  bool mouse_present_ = false;

  bool set_up_ = false, terminating_ = false;
  int in_fd_ = STDIN_FILENO;
  output::Renderer renderer_;
  bool too_small_ = false, waiting_for_screen_ = false;
  bool given_up_ = false;  // Esc while the window was too small

  // What the last flush showed, so that a flush without changes costs one comparison.
  std::vector<uint8_t> flushed_;
  int flushed_cols_ = 0, flushed_rows_ = 0;
  bool flushed_valid_ = false;
  output::CursorShape flushed_cursor_ = output::CursorShape::kHidden;
  int flushed_col_ = 0, flushed_row_ = 0;

  // What the program asked for.
  int cursor_col_ = 1, cursor_row_ = 1;
  output::CursorShape cursor_ = output::CursorShape::kUnderline;
  MouseReportHandler handler_ = nullptr;
  uint16_t mouse_mask_ = 0;
  bool mouse_reporting_ = false;

  // Input.
  input::DecoderConfig decoder_;
  input::MouseTracker tracker_;
  bool alt_ = false;
  std::string pending_;  // bytes of an incomplete sequence
  bool pending_incomplete_ = false;
  uint64_t pending_since_ = 0;
  uint64_t last_poll_ms_ = 0;
  std::deque<BiosKey> keys_;
};

}  // namespace platform::tty
