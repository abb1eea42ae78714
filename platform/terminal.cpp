// The terminal backend: its services, the set-up on first use and raw mode.
//
// The terminal is driven directly: raw mode through termios, the screen through
// platform/screen_output, which sends only what changed since the last flush (a row block
// that moved is scrolled by the terminal), and input read raw and decoded by
// platform/key_decoder, so keys and mouse reports come from one decoder. ncurses gives its
// terminfo database (terminal_terminfo.cpp). (Its own screen update was measured to send
// more than twice the bytes per scrolled line: it resets all attributes after every update
// and sets and clears the scroll region for each scroll.)
#include "platform/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/terminal_backend.h"
#include "text/cp437.h"
#include "text/ui_text.h"

namespace platform {
namespace tty {
namespace {

using output::CursorShape;
using output::Depth;

constexpr char kAltSendsEscOn[] = "\x1b[?1036h";
constexpr char kAltSendsEscOff[] = "\x1b[?1036l";

}  // namespace

int TerminalBackend::VideoMode() {
  Probe();
  if (!interactive_) return kModeColourText;
  int rows = 0, cols = 0;
  if (!terminfo_ || (Size(rows, cols) && TooSmall(rows, cols))) return kModeUnsupported;
  return traits_.depth == Depth::kMono ? kModeMonoText : kModeColourText;
}

void TerminalBackend::WindowSize(int& cols, int& rows) {
  Probe();
  cols = kScreenCols, rows = kScreenRows;
  if (!interactive_ || !terminfo_) return;
  if (!set_up_) Size(rows, cols);  // before the set-up: as the terminal says now
  else cols = traits_.cols, rows = traits_.rows;
  cols = cols > kMaxScreenCols ? kMaxScreenCols : cols;
  rows = rows > kMaxScreenRows ? kMaxScreenRows : rows;
}

void TerminalBackend::SetCursorPosition(int col, int row) {
  cursor_col_ = col < 1 ? 1 : col > VideoCols() ? VideoCols() : col;
  cursor_row_ = row < 1 ? 1 : row > VideoRows() ? VideoRows() : row;
}

void TerminalBackend::SetCursorScanLines(int start, int end) {
  cursor_ = (start & 0x20) ? CursorShape::kHidden : end - start >= 3 ? CursorShape::kBlock : CursorShape::kUnderline;
}

void TerminalBackend::Flush() {
  if (!Ready()) return;
  ServiceSignals();
  if (too_small_) return;
  const uint8_t* video = VideoMemory();
  const int cols = VideoCols(), rows = VideoRows();
  const size_t bytes = static_cast<size_t>(cols * rows * 2);
  bool mouse = WantMouse();
  if (flushed_valid_ && cols == flushed_cols_ && rows == flushed_rows_ &&
      std::memcmp(video, flushed_.data(), bytes) == 0 && cursor_ == flushed_cursor_ &&
      (cursor_ == CursorShape::kHidden || (cursor_col_ == flushed_col_ && cursor_row_ == flushed_row_)) &&
      mouse == mouse_reporting_)
    return;
  std::string out;
  if (mouse != mouse_reporting_) out += mouse ? kMouseOn : kMouseOff;
  mouse_reporting_ = mouse;
  renderer_.Update(video, cols, rows, cursor_col_, cursor_row_, cursor_, out);
  WriteOut(out);
  flushed_.assign(video, video + bytes);
  flushed_cols_ = cols, flushed_rows_ = rows;
  flushed_valid_ = true;
  flushed_cursor_ = cursor_, flushed_col_ = cursor_col_, flushed_row_ = cursor_row_;
}

void TerminalBackend::SleepMs(uint32_t ms) {
  if (ms == 0) return;
  if (Ready()) Flush();
  Sleep(ms);
}

void TerminalBackend::Bell() {
  Probe();
  if (interactive_) WriteOut("\a");
}

bool TerminalBackend::WaitForUsableScreen() {
  Probe();
  if (!interactive_) return true;
  if (!terminfo_) return false;
  waiting_for_screen_ = true;
  Ready();  // the set-up shows the request to enlarge the window
  given_up_ = false;
  // Keys typed meanwhile stay for the viewer; Esc ends the wait (Ctrl-C ends the program).
  std::deque<BiosKey> typed;
  while (set_up_ && too_small_ && !given_up_) {
    WaitForInput(100);
    for (const BiosKey& k : keys_) {
      given_up_ |= k.ch == 27;
      if (typed.size() < kMaxQueuedKeys) typed.push_back(k);
    }
    keys_.clear();
  }
  keys_ = given_up_ ? std::deque<BiosKey>{} : typed;
  waiting_for_screen_ = false;
  if (given_up_) return false;
  Flush();
  return set_up_;
}

std::string TerminalBackend::UnusableScreenReason() {
  const UiTexts& ui = Ui();
  if (!terminfo_)
    return std::string(ui.NoCursorAddressingBefore) + term_name_ + std::string(ui.NoCursorAddressingAfter);
  if (given_up_) return std::string(ui.WindowTooSmall);
  return {};
}

bool TerminalBackend::IsInteractive() {
  Probe();
  return interactive_;
}

void TerminalBackend::Terminate(int code, std::string_view message) {
  if (!terminating_) {
    terminating_ = true;
    RunExitProcedures();
    if (set_up_ && !too_small_) Flush();
  }
  if (set_up_) LeaveScreen();
  set_up_ = false;
  WriteKeptRows();
  WriteMessage(message);
  std::exit(code);
}

// ---- Set-up ------------------------------------------------------------------------------

// The terminal's size; false when it does not say.
bool TerminalBackend::Size(int& rows, int& cols) {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
  rows = ws.ws_row, cols = ws.ws_col;
  return true;
}

// Sets the terminal up on first use; false when there is no terminal to use.
bool TerminalBackend::Ready() {
  Probe();
  if (!interactive_ || !terminfo_) return false;
  if (!set_up_ && !terminating_) SetUp();
  return set_up_;
}

void TerminalBackend::SetUp() {
  in_fd_ = STDIN_FILENO;
  if (!isatty(STDIN_FILENO)) {  // keys come from the terminal even when stdin is redirected
    int fd = open("/dev/tty", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) in_fd_ = fd;
  }
  if (tcgetattr(STDOUT_FILENO, &g_saved_tty) == 0) g_have_saved_tty = 1;
  decoder_.erase = g_have_saved_tty && g_saved_tty.c_cc[VERASE] == 0x08 ? 0x08 : 0x7F;
  if (pipe2(g_wake, O_NONBLOCK | O_CLOEXEC) != 0) g_wake[0] = g_wake[1] = -1;
  InstallSignalHandlers();
  set_up_ = true;
  EnterScreen();
}

// Raw mode, the alternate screen, the keypad's sequences, Alt as ESC; the screen is then
// painted anew.
void TerminalBackend::EnterScreen() {
  if (g_have_saved_tty) {
    termios raw = g_saved_tty;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // a line feed only feeds: it scrolls regions
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDOUT_FILENO, TCSADRAIN, &raw);
  }
  BuildResetString();
  // Autowrap off: writing the bottom right cell must not scroll the screen.
  WriteOut(Capability("smcup") + Capability("smkx") + Capability("rmam") + kAltSendsEscOn);
  mouse_reporting_ = false;
  int rows = kScreenRows, cols = kScreenCols;
  bool known = Size(rows, cols);
  traits_.rows = known ? rows : kScreenRows;
  traits_.cols = known ? cols : kScreenCols;
  too_small_ = known && TooSmall(rows, cols);
  renderer_.Reset(traits_);
  flushed_valid_ = false;
  if (too_small_) ShowNotice();
}

void TerminalBackend::LeaveScreen() {
  WriteRaw(g_reset, static_cast<size_t>(g_reset_len));
  g_reset_len = 0;
  if (g_have_saved_tty) tcsetattr(STDOUT_FILENO, TCSADRAIN, &g_saved_tty);
  mouse_reporting_ = false;
}

void TerminalBackend::BuildResetString() {
  std::string s = std::string(kMouseOff) + kAltSendsEscOff;
  if (traits_.scroll_region) s += "\x1b[r";
  for (const char* name : {"sgr0", "smam", "cnorm", "Se", "rmkx", "rmcup"}) s += Capability(name);
  if (s.size() > sizeof g_reset) s.resize(sizeof g_reset);
  g_reset_len = 0;
  std::memcpy(g_reset, s.data(), s.size());
  g_reset_len = static_cast<sig_atomic_t>(s.size());
}

// One centred line instead of the grid while the terminal is smaller than 80x24.
void TerminalBackend::ShowNotice() {
  std::string text = cp437::ToUtf8(std::string(Ui().EnlargeWindow) + std::string(Ui().EnlargeWindowEsc)), out;
  renderer_.Notice(text, out);
  WriteOut(out);
  flushed_valid_ = false;
}

void TerminalBackend::OnResize() {
  int rows = 0, cols = 0;
  if (!Size(rows, cols)) return;
  traits_.rows = rows, traits_.cols = cols;
  too_small_ = TooSmall(rows, cols);
  renderer_.Reset(traits_);
  flushed_valid_ = false;
  if (too_small_)
    ShowNotice();
  else
    Flush();
}

namespace {
TerminalBackend g_terminal;
}  // namespace

}  // namespace tty

void InstallTerminalBackend() { InstallBackend(&tty::g_terminal); }

}  // namespace platform
