// The terminal backend.
//
// The terminal is driven directly: raw mode through termios, the screen through
// platform/screen_output, which sends only what changed since the last flush (a row block
// that moved is scrolled by the terminal), and input read raw and decoded by
// platform/key_decoder, so keys and mouse reports come from one decoder. ncurses gives its
// terminfo database: what this terminal can do, its strings for the alternate screen, the
// keypad and the cursor, and its key sequences. (Its own screen update was measured to send
// more than twice the bytes per scrolled line: it resets all attributes after every update
// and sets and clears the scroll region for each scroll.)
//
// Signal handlers only set a flag and write to a pipe; every wait point notices it and ends
// the program through Terminate, which restores the terminal. Crash signals restore it from
// a string built at set-up, then crash as before.
//
// This is the only file that includes the curses headers (their macros clash with names
// used elsewhere).
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/platform.h"
#include "platform/screen_output.h"

#include <curses.h>
#include <term.h>
// Capability macros of term.h that are names of fields here.
#undef buttons
#undef erase_chars

namespace platform {
namespace {

using output::CursorShape;
using output::Depth;

constexpr int kIdleMs = 10;             // the longest an idle call waits for input
constexpr int kPollIntervalMs = 2;      // KeyPressed looks at the terminal at most this often
constexpr int kEscapeDelayMs = 25;      // a lone ESC after this long is the Esc key
constexpr size_t kMaxQueuedKeys = 256;  // beyond this, input stays in the terminal
constexpr int kInputClosedCode = 128 + SIGHUP;

constexpr char kMouseOn[] = "\x1b[?1002h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1002l";
constexpr char kAltSendsEscOn[] = "\x1b[?1036h";
constexpr char kAltSendsEscOff[] = "\x1b[?1036l";
constexpr char kNotice[] = "Bitte das Fenster auf mindestens 80x25 Zeichen vergr\u00f6\u00dfern";
constexpr char kNoticeEsc[] = " (Esc: Ende)";

// ---- Signals -----------------------------------------------------------------------------
// Shared with the handlers, so plain globals of async-signal-safe types.

volatile sig_atomic_t g_signal = 0;  // the first terminating signal
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_suspend = 0;    // SIGTSTP: give the terminal back, then stop
volatile sig_atomic_t g_continued = 0;  // SIGCONT: take the terminal again
int g_wake[2] = {-1, -1};               // self-pipe: the handlers wake the wait points
char g_reset[512];                      // restores the terminal without any library
volatile sig_atomic_t g_reset_len = 0;
termios g_saved_tty;
volatile sig_atomic_t g_have_saved_tty = 0;

constexpr int kTerminatingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction g_crash_before[sizeof kCrashSignals / sizeof kCrashSignals[0]];

void WriteRaw(const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(STDOUT_FILENO, p, n);
    if (w > 0) {
      p += w, n -= static_cast<size_t>(w);
    } else if (w < 0 && errno == EAGAIN) {
      pollfd out{STDOUT_FILENO, POLLOUT, 0};
      if (poll(&out, 1, 1000) <= 0) return;  // a terminal that takes nothing: give up
    } else if (w < 0 && errno != EINTR) {
      return;  // the terminal is gone
    }
  }
}

void WriteOut(std::string_view s) { WriteRaw(s.data(), s.size()); }

void EmergencyRestore() {
  int saved = errno;
  if (g_reset_len > 0) WriteRaw(g_reset, static_cast<size_t>(g_reset_len));
  g_reset_len = 0;
  if (g_have_saved_tty) tcsetattr(STDOUT_FILENO, TCSANOW, &g_saved_tty);
  errno = saved;
}

void Wake() {
  int saved = errno;
  if (g_wake[1] >= 0) (void)!write(g_wake[1], "", 1);
  errno = saved;
}

void OnTerminatingSignal(int sig) {
  if (g_signal != 0) {  // a second one: the program is not reaching a wait point
    EmergencyRestore();
    _exit(128 + g_signal);
  }
  g_signal = sig;
  Wake();
}

void OnResize(int) {
  g_resized = 1;
  Wake();
}

void OnSuspend(int) {
  g_suspend = 1;
  Wake();
}

void OnContinue(int) {
  g_continued = 1;
  Wake();
}

void OnCrash(int sig) {
  EmergencyRestore();
  for (size_t i = 0; i < sizeof kCrashSignals / sizeof kCrashSignals[0]; ++i)
    if (kCrashSignals[i] == sig) sigaction(sig, &g_crash_before[i], nullptr);
  raise(sig);  // delivered with the earlier action once this handler returns
}

void Handle(int sig, void (*handler)(int), struct sigaction* before = nullptr) {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocked wait must return at once
  sa.sa_handler = handler;
  sigaction(sig, &sa, before);
}

bool Ignored(int sig) {
  struct sigaction now {};
  sigaction(sig, nullptr, &now);
  return now.sa_handler == SIG_IGN;
}

void InstallSignalHandlers() {
  for (int sig : kTerminatingSignals)
    if (!Ignored(sig)) Handle(sig, OnTerminatingSignal);  // nohup and background jobs stay
  if (!Ignored(SIGTSTP)) Handle(SIGTSTP, OnSuspend);
  Handle(SIGCONT, OnContinue);
  Handle(SIGWINCH, OnResize);
  for (size_t i = 0; i < sizeof kCrashSignals / sizeof kCrashSignals[0]; ++i)
    Handle(kCrashSignals[i], OnCrash, &g_crash_before[i]);
}

uint64_t MonoMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

// ---- Terminfo ----------------------------------------------------------------------------

std::string Capability(const char* name) {
  const char* s = tigetstr(name);
  return s == nullptr || s == reinterpret_cast<const char*>(-1) ? std::string() : std::string(s);
}

std::string Parameterised(const char* name, int value) {
  std::string cap = Capability(name);
  return cap.empty() ? cap : std::string(tiparm(cap.c_str(), value));
}

// ---- The backend -------------------------------------------------------------------------

class TerminalBackend final : public Backend {
 public:
  TerminalBackend() : start_ms_(MonoMs()) {}

  int VideoMode() override {
    Probe();
    if (!interactive_) return kModeColourText;
    int rows = 0, cols = 0;
    if (!terminfo_ || (Size(rows, cols) && (rows < kScreenRows || cols < kScreenCols))) return kModeUnsupported;
    return traits_.depth == Depth::kMono ? kModeMonoText : kModeColourText;
  }

  void SetCursorPosition(int col, int row) override {
    cursor_col_ = col < 1 ? 1 : col > kScreenCols ? kScreenCols : col;
    cursor_row_ = row < 1 ? 1 : row > kScreenRows ? kScreenRows : row;
  }

  void SetCursorScanLines(int start, int end) override {
    cursor_ = (start & 0x20) ? CursorShape::kHidden : end - start >= 3 ? CursorShape::kBlock : CursorShape::kUnderline;
  }

  void Flush() override {
    if (!Ready()) return;
    ServiceSignals();
    if (too_small_) return;
    const uint8_t* video = VideoMemory();
    bool mouse = WantMouse();
    if (flushed_valid_ && std::memcmp(video, flushed_, kScreenBytes) == 0 && cursor_ == flushed_cursor_ &&
        (cursor_ == CursorShape::kHidden || (cursor_col_ == flushed_col_ && cursor_row_ == flushed_row_)) &&
        mouse == mouse_reporting_)
      return;
    std::string out;
    if (mouse != mouse_reporting_) out += mouse ? kMouseOn : kMouseOff;
    mouse_reporting_ = mouse;
    renderer_.Update(video, cursor_col_, cursor_row_, cursor_, out);
    WriteOut(out);
    std::memcpy(flushed_, video, kScreenBytes);
    flushed_valid_ = true;
    flushed_cursor_ = cursor_, flushed_col_ = cursor_col_, flushed_row_ = cursor_row_;
  }

  bool KeyPressed() override {
    if (!Ready()) return false;
    Flush();
    if (!keys_.empty()) return true;
    if (MonoMs() - last_poll_ms_ >= kPollIntervalMs)
      WaitForInput(0);
    else
      DecideEscapeIfQuiet();
    return !keys_.empty();
  }

  BiosKey ReadKey() override {
    if (!Ready()) return BiosKey{27, 0x01};  // no keyboard: whatever waits gets Esc
    while (keys_.empty()) Idle();
    BiosKey k = keys_.front();
    keys_.pop_front();
    return k;
  }

  bool AltHeld() override { return alt_; }

  void Idle() override {
    if (!Ready()) {
      Sleep(kIdleMs);
      return;
    }
    Flush();
    WaitForInput(keys_.empty() ? kIdleMs : 0);  // with a key waiting, only look for more
  }

  bool MouseReset() override {
    Probe();
    handler_ = nullptr;
    mouse_mask_ = 0;
    tracker_ = input::MouseTracker{};
    alt_ = false;
    return interactive_ && mouse_present_;
  }
  void MouseShowPointer() override {}  // the terminal draws its own pointer
  void MouseHidePointer() override {}
  void MouseSetHandler(uint16_t event_mask, MouseReportHandler handler) override {
    handler_ = handler;
    mouse_mask_ = handler ? event_mask : 0;
  }

  uint32_t NowMs() override { return static_cast<uint32_t>(MonoMs() - start_ms_); }

  void SleepMs(uint32_t ms) override {
    if (ms == 0) return;
    if (Ready()) Flush();
    Sleep(ms);
  }

  void Bell() override {
    Probe();
    if (interactive_) WriteOut("\a");
  }

  bool WaitForUsableScreen() override {
    Probe();
    if (!interactive_) return true;
    if (!terminfo_) {
      WriteOut("Dieses Terminal (TERM) kann keinen Bildschirm mit 80x25 Zeichen zeigen.\r\n");
      return false;
    }
    waiting_for_screen_ = true;
    if (Ready() && too_small_) ShowNotice();  // now with the way out
    bool given_up = false;
    while (set_up_ && too_small_ && !given_up) {
      keys_.clear();
      WaitForInput(100);
      for (const BiosKey& k : keys_) given_up |= k.ch == 27;
    }
    keys_.clear();
    waiting_for_screen_ = false;
    if (given_up) return false;
    Flush();
    return set_up_;
  }

  bool IsInteractive() override {
    Probe();
    return interactive_;
  }

  [[noreturn]] void Terminate(int code, std::string_view message) override {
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

 private:
  // ---- Set-up ----------------------------------------------------------------------------

  // What the terminal is, without touching it.
  void Probe() {
    if (probed_) return;
    probed_ = true;
    interactive_ = isatty(STDOUT_FILENO);
    if (!interactive_) return;
    int err = 0;
    const char* term = std::getenv("TERM");
    if (term && *term && setupterm(term, STDOUT_FILENO, &err) == OK) {
      term_name_ = term;
    } else if (setupterm("xterm-256color", STDOUT_FILENO, &err) == OK) {
      term_name_ = "xterm-256color";  // an unknown TERM is most likely a modern emulator
    } else {
      return;
    }
    terminfo_ = !Capability("cup").empty();  // without cursor addressing, no full screen
    if (!terminfo_) return;
    int colours = tigetnum("colors");
    const char* no_color = std::getenv("NO_COLOR");
    traits_.depth = (no_color && *no_color) || colours < 8 ? Depth::kMono
                    : colours < 16                          ? Depth::kEight
                                                            : Depth::kSixteen;
    traits_.bce = tigetflag("bce") > 0;
    traits_.scroll_region = !Capability("csr").empty();
    traits_.erase_chars = !Capability("ech").empty();
    traits_.cursor_hide = Capability("civis");
    traits_.cursor_show = Capability("cnorm");
    traits_.cursor_block = Parameterised("Ss", 2);  // steady block
    traits_.cursor_underline = Parameterised("Ss", 4);
    // The linux console sends no SGR mouse reports.
    mouse_present_ = !Capability("kmous").empty() && term_name_.rfind("linux", 0) != 0;
    decoder_.extra.clear();
    for (const input::TerminfoKey& k : input::TerminfoKeys()) {
      std::string s = Capability(k.capability);
      if (s.size() >= 2 && s[0] == '\x1b') decoder_.extra.push_back({s, k.key});
    }
  }

  // The terminal's size; false when it does not say.
  static bool Size(int& rows, int& cols) {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
    rows = ws.ws_row, cols = ws.ws_col;
    return true;
  }

  // Sets the terminal up on first use; false when there is no terminal to use.
  bool Ready() {
    Probe();
    if (!interactive_ || !terminfo_) return false;
    if (!set_up_ && !terminating_) SetUp();
    return set_up_;
  }

  void SetUp() {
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
  void EnterScreen() {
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
    too_small_ = known && (rows < kScreenRows || cols < kScreenCols);
    renderer_.Reset(traits_);
    flushed_valid_ = false;
    if (too_small_) ShowNotice();
  }

  void LeaveScreen() {
    WriteRaw(g_reset, static_cast<size_t>(g_reset_len));
    g_reset_len = 0;
    if (g_have_saved_tty) tcsetattr(STDOUT_FILENO, TCSADRAIN, &g_saved_tty);
    mouse_reporting_ = false;
  }

  void BuildResetString() {
    std::string s = std::string(kMouseOff) + kAltSendsEscOff;
    if (traits_.scroll_region) s += "\x1b[r";
    for (const char* name : {"sgr0", "smam", "cnorm", "Se", "rmkx", "rmcup"}) s += Capability(name);
    if (s.size() > sizeof g_reset) s.resize(sizeof g_reset);
    g_reset_len = 0;
    std::memcpy(g_reset, s.data(), s.size());
    g_reset_len = static_cast<sig_atomic_t>(s.size());
  }

  bool WantMouse() const { return handler_ && mouse_mask_ && mouse_present_; }

  // One centred line instead of the grid while the terminal is smaller than 80x25.
  void ShowNotice() {
    std::string text = kNotice, out;
    if (waiting_for_screen_) text += kNoticeEsc;
    renderer_.Notice(text, out);
    WriteOut(out);
    flushed_valid_ = false;
  }

  void OnResize() {
    int rows = 0, cols = 0;
    if (!Size(rows, cols)) return;
    traits_.rows = rows, traits_.cols = cols;
    too_small_ = rows < kScreenRows || cols < kScreenCols;
    renderer_.Reset(traits_);
    flushed_valid_ = false;
    if (too_small_)
      ShowNotice();
    else
      Flush();
  }

  // ---- Input -----------------------------------------------------------------------------

  // Ends the program on a signal; follows a resize, a suspension, a continuation.
  void ServiceSignals() {
    if (terminating_ || !set_up_) return;
    if (g_signal) Terminate(128 + g_signal, {});
    if (g_suspend) {
      g_suspend = 0;
      LeaveScreen();
      signal(SIGTSTP, SIG_DFL);
      raise(SIGTSTP);  // stops here until continued
      Handle(SIGTSTP, OnSuspend);
      g_continued = 1;
    }
    if (g_continued) {
      g_continued = 0;
      g_resized = 0;
      EnterScreen();
      if (!too_small_) Flush();
    }
    if (g_resized) {
      g_resized = 0;
      OnResize();
    }
  }

  // Waits up to timeout_ms for input or a signal, then takes what came.
  void WaitForInput(int timeout_ms) {
    if (pending_incomplete_) {
      int64_t left = static_cast<int64_t>(pending_since_ + kEscapeDelayMs) - static_cast<int64_t>(MonoMs());
      if (left < timeout_ms) timeout_ms = left < 0 ? 0 : static_cast<int>(left);
    }
    pollfd fds[2] = {{in_fd_, static_cast<short>(keys_.size() < kMaxQueuedKeys ? POLLIN : 0), 0},
                     {g_wake[0], POLLIN, 0}};
    int n = poll(fds, g_wake[0] >= 0 ? 2 : 1, timeout_ms);
    last_poll_ms_ = MonoMs();
    if (n > 0) {
      if (fds[1].revents) DrainWakePipe();
      if (fds[0].revents & POLLIN)
        ReadInput();
      else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))
        Terminate(kInputClosedCode, {});
    }
    DecideEscapeIfQuiet();
    ServiceSignals();
  }

  void ReadInput() {
    char buf[4096];
    ssize_t n = read(in_fd_, buf, sizeof buf);
    if (n > 0) {
      pending_.append(buf, static_cast<size_t>(n));
      DecodePending(false);
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      Terminate(kInputClosedCode, {});  // the terminal has gone
    }
  }

  void DecideEscapeIfQuiet() {
    if (pending_incomplete_ && MonoMs() - pending_since_ >= kEscapeDelayMs) DecodePending(true);
  }

  void DecodePending(bool quiet) {
    size_t at = 0;
    while (at < pending_.size()) {
      input::Decoded d = input::Decode(decoder_, std::string_view(pending_).substr(at), !quiet);
      if (d.status == input::Status::kNeedMore) break;
      at += d.used;
      bool usable = !too_small_ || waiting_for_screen_;  // input while nothing shows is dropped
      if (d.kind == input::Kind::kKey && usable) keys_.push_back(d.key);
      if (d.kind == input::Kind::kMouse && !too_small_) DeliverMouse(d.mouse);
    }
    pending_.erase(0, at);
    if (pending_.empty()) {
      pending_incomplete_ = false;
    } else if (!pending_incomplete_ || at > 0) {  // the escape delay runs from the tail's start
      pending_incomplete_ = true;
      pending_since_ = MonoMs();
    }
  }

  void DeliverMouse(const input::MouseEvent& event) {
    std::optional<input::DriverReport> r = tracker_.Feed(event);
    if (!r) return;
    alt_ = r->alt;
    if (handler_ && (mouse_mask_ & r->condition)) handler_(r->condition, r->buttons, r->x, r->y);
  }

  void DrainWakePipe() {
    char buf[64];
    while (read(g_wake[0], buf, sizeof buf) > 0) {
    }
  }

  // Sleeps on the monotonic clock; signals, a resize and a closed terminal still count.
  void Sleep(uint32_t ms) {
    uint64_t deadline = MonoMs() + ms;
    for (uint64_t now = MonoMs(); now < deadline; now = MonoMs()) {
      int left = static_cast<int>(deadline - now);
      if (!set_up_) {
        timespec ts{left / 1000, (left % 1000) * 1000000L};
        nanosleep(&ts, nullptr);
        continue;
      }
      pollfd fds[2] = {{in_fd_, 0, 0}, {g_wake[0], POLLIN, 0}};
      if (poll(fds, g_wake[0] >= 0 ? 2 : 1, left) > 0) {
        if (fds[1].revents) DrainWakePipe();
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) Terminate(kInputClosedCode, {});
      }
      ServiceSignals();
    }
  }

  // ---- Ending ----------------------------------------------------------------------------

  // The rows the program keeps visible after its end, on the normal screen: in their
  // colours on a terminal, as plain text otherwise.
  void WriteKeptRows() {
    int rows = RowsKeptAfterExit();
    if (rows <= 0) return;
    std::string out;
    const uint8_t* video = VideoMemory();
    for (int r = 0; r < rows; ++r) {
      const uint8_t* row = video + r * kScreenCols * 2;
      int last_attr = -1;
      size_t line_start = out.size(), content_end = out.size();
      for (int c = 0; c < kScreenCols; ++c) {
        uint8_t ch = row[c * 2], attr = row[c * 2 + 1];
        output::Style s = output::StyleOf(attr, traits_.depth);
        if (interactive_ && attr != last_attr) out += output::Sgr(s);
        last_attr = attr;
        char32_t glyph = output::GlyphOf(ch, s);
        cp437::AppendUtf8(out, glyph);
        if (glyph != U' ') content_end = out.size();
      }
      if (interactive_)
        out += "\x1b[0m";
      else
        out.resize(content_end > line_start ? content_end : line_start);  // no trailing blanks
      out += '\n';
    }
    WriteOut(out);
  }

  static void WriteMessage(std::string_view message) {
    if (message.empty()) return;
    std::string out;
    for (char c : message) {
      uint8_t b = static_cast<uint8_t>(c);
      if (b == '\n' || b == '\t')
        out += c;
      else
        cp437::AppendUtf8(out, cp437::kGlyph[b]);
    }
    out += '\n';
    WriteOut(out);
  }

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

  // What the last flush showed, so that a flush without changes costs one comparison.
  uint8_t flushed_[kScreenBytes] = {};
  bool flushed_valid_ = false;
  CursorShape flushed_cursor_ = CursorShape::kHidden;
  int flushed_col_ = 0, flushed_row_ = 0;

  // What the program asked for.
  int cursor_col_ = 1, cursor_row_ = 1;
  CursorShape cursor_ = CursorShape::kUnderline;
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

TerminalBackend g_terminal;

}  // namespace

void InstallTerminalBackend() { InstallBackend(&g_terminal); }

}  // namespace platform
