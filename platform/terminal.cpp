// The terminal backend.
//
// Output goes through ncursesw: each flush hands the rows of the cell buffer that changed
// since the last one to curses, whose update writes the difference to the terminal
// (scrolling a row block with the terminal's own scroll where that is cheaper). Input is
// read raw and decoded by platform/key_decoder, so keys and mouse reports come from one
// decoder; curses never reads. Signal handlers only set a flag and write to a pipe; every
// wait point notices it and ends the program through Terminate, which restores the
// terminal. Crash signals restore it from a string built at set-up, then crash as before.
//
// This is the only file that includes the curses headers (their macros clash with names
// used elsewhere).
#include "platform/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/platform.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>
#undef buttons  // a terminfo capability macro; the name is a field of DriverReport

namespace platform {
namespace {

constexpr int kIdleMs = 5;           // the longest an idle call waits for input
constexpr int kPollIntervalMs = 2;   // KeyPressed looks at the terminal at most this often
constexpr int kEscapeDelayMs = 25;   // a lone ESC after this long is the Esc key
constexpr size_t kMaxQueuedKeys = 256;  // beyond this, input stays in the terminal
constexpr int kInputClosedCode = 128 + SIGHUP;

constexpr char kMouseOn[] = "\x1b[?1002h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1002l";
constexpr char kAltSendsEscOn[] = "\x1b[?1036h";
constexpr char kAltSendsEscOff[] = "\x1b[?1036l";

// DOS colour numbers -> ANSI/curses colour numbers (and back: the table is its own inverse).
constexpr int kDosToAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// ---- Signals -----------------------------------------------------------------------------
// Shared with the handlers, so plain globals of async-signal-safe types.

volatile sig_atomic_t g_signal = 0;   // the first terminating signal
volatile sig_atomic_t g_resized = 0;
int g_wake[2] = {-1, -1};             // self-pipe: the handlers wake the wait points
char g_reset[512];                    // restores the terminal without curses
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

void OnCrash(int sig) {
  EmergencyRestore();
  for (size_t i = 0; i < sizeof kCrashSignals / sizeof kCrashSignals[0]; ++i)
    if (kCrashSignals[i] == sig) sigaction(sig, &g_crash_before[i], nullptr);
  raise(sig);  // delivered with the earlier action once this handler returns
}

void InstallSignalHandlers() {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocked wait must return at once
  for (int sig : kTerminatingSignals) {
    struct sigaction before {};
    sigaction(sig, nullptr, &before);
    if (before.sa_handler == SIG_IGN) continue;  // nohup and background jobs stay as asked
    sa.sa_handler = OnTerminatingSignal;
    sigaction(sig, &sa, nullptr);
  }
  sa.sa_handler = OnResize;
  sigaction(SIGWINCH, &sa, nullptr);
  sa.sa_handler = OnCrash;
  for (size_t i = 0; i < sizeof kCrashSignals / sizeof kCrashSignals[0]; ++i)
    sigaction(kCrashSignals[i], &sa, &g_crash_before[i]);
}

uint64_t MonoMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

void WriteOut(std::string_view s) { WriteRaw(s.data(), s.size()); }

const char* Capability(const char* name) {
  const char* s = tigetstr(name);
  return s == nullptr || s == reinterpret_cast<const char*>(-1) ? nullptr : s;
}

// ---- How an attribute byte looks on this terminal ------------------------------------------

enum class Depth { kMono, kEight, kSixteen };

struct Style {
  int fg = -1, bg = -1;  // ANSI colour numbers; -1 on a monochrome screen
  bool bold = false, blink = false, reverse = false, underline = false;
  bool blank = false;  // the character cannot be seen: show a space
};

Style StyleOf(uint8_t attr, Depth depth) {
  Style s;
  int fg = attr & 15, bg = attr >> 4;
  switch (depth) {
    case Depth::kSixteen:
      s.fg = kDosToAnsi[fg], s.bg = kDosToAnsi[bg];
      break;
    case Depth::kEight:  // bright colours as bold and blink
      s.fg = kDosToAnsi[fg & 7], s.bg = kDosToAnsi[bg & 7];
      s.bold = fg & 8, s.blink = bg & 8;
      break;
    case Depth::kMono:  // as a monochrome adapter shows it
      fg &= 7, bg &= 7;
      s.blank = fg == 0 && bg == 0;
      s.reverse = bg > fg;
      s.underline = fg == 1 && bg == 0;
      s.bold = attr & 8;
      break;
  }
  return s;
}

std::string Sgr(const Style& s) {
  std::string out = "\x1b[0";
  if (s.bold) out += ";1";
  if (s.underline) out += ";4";
  if (s.blink) out += ";5";
  if (s.reverse) out += ";7";
  if (s.fg >= 0) out += ";" + std::to_string(s.fg < 8 ? 30 + s.fg : 90 + s.fg - 8);
  if (s.bg >= 0) out += ";" + std::to_string(s.bg < 8 ? 40 + s.bg : 100 + s.bg - 8);
  return out + "m";
}

// A cell's glyph; control bytes are glyphs too, so no text byte reaches the terminal raw.
char32_t GlyphOf(uint8_t ch, const Style& s) { return s.blank ? U' ' : cp437::kGlyph[ch]; }

// ---- The backend -------------------------------------------------------------------------

enum class Cursor { kHidden, kUnderline, kBlock };

class TerminalBackend final : public Backend {
 public:
  TerminalBackend() : start_ms_(MonoMs()) {}

  int VideoMode() override {
    Probe();
    if (!interactive_) return kModeColourText;
    if (!terminfo_ || !SizeUsable()) return kModeUnsupported;
    return depth_ == Depth::kMono ? kModeMonoText : kModeColourText;
  }

  void SetCursorPosition(int col, int row) override {
    cursor_col_ = col < 1 ? 1 : col > kScreenCols ? kScreenCols : col;
    cursor_row_ = row < 1 ? 1 : row > kScreenRows ? kScreenRows : row;
  }

  void SetCursorScanLines(int start, int end) override {
    cursor_ = (start & 0x20) ? Cursor::kHidden : end - start >= 3 ? Cursor::kBlock : Cursor::kUnderline;
  }

  void Flush() override {
    if (!Ready()) return;
    ServiceSignals();
    if (too_small_) return;
    bool changed = false;
    const uint8_t* video = VideoMemory();
    for (int r = 0; r < kScreenRows; ++r) {
      const uint8_t* row = video + r * kScreenCols * 2;
      if (shown_valid_ && std::memcmp(row, shown_ + r * kScreenCols * 2, kScreenCols * 2) == 0) continue;
      DrawRow(r, row);
      changed = true;
    }
    std::memcpy(shown_, video, kScreenBytes);
    shown_valid_ = true;
    if (cursor_ != Cursor::kHidden && (cursor_col_ != shown_col_ || cursor_row_ != shown_row_)) changed = true;
    if (changed) {
      wmove(stdscr, cursor_row_ - 1, cursor_col_ - 1);
      shown_col_ = cursor_col_, shown_row_ = cursor_row_;
      wnoutrefresh(stdscr);
      doupdate();
    }
    ApplyCursorShape();
    ApplyMouseMode();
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
    // Keys already queued are input enough: waiting here would cost every key of a long
    // paste the full idle time once the queue is past kMaxQueuedKeys.
    WaitForInput(keys_.empty() ? kIdleMs : 0);
  }

  bool MouseReset() override {
    Probe();
    handler_ = nullptr;
    mouse_mask_ = 0;
    tracker_ = input::MouseTracker{};
    alt_ = false;
    if (set_up_) ApplyMouseMode();
    return interactive_ && mouse_present_;
  }
  void MouseShowPointer() override {}  // the terminal draws its own pointer
  void MouseHidePointer() override {}
  void MouseSetHandler(uint16_t event_mask, MouseReportHandler handler) override {
    handler_ = handler;
    mouse_mask_ = handler ? event_mask : 0;
    if (set_up_) ApplyMouseMode();
  }

  uint32_t NowMs() override { return static_cast<uint32_t>(MonoMs() - start_ms_); }

  void SleepMs(uint32_t ms) override {
    if (ms == 0) return;
    if (Ready()) Flush();
    Sleep(ms);
  }

  void Bell() override {
    Probe();
    if (!interactive_) return;
    if (set_up_)
      beep();
    else
      WriteOut("\a");
  }

  bool WaitForUsableScreen() override {
    Probe();
    if (!interactive_) return true;
    if (!terminfo_) {
      WriteOut("Unbekannter Terminaltyp (TERM): der Bildschirm kann nicht benutzt werden.\r\n");
      return false;
    }
    waiting_for_screen_ = true;
    EnsureSetUp();
    if (too_small_) ShowNotice();
    while (too_small_) {
      keys_.clear();
      WaitForInput(100);
      for (const BiosKey& k : keys_)
        if (k.ch == 27) {
          waiting_for_screen_ = false;
          keys_.clear();
          return false;
        }
    }
    keys_.clear();
    waiting_for_screen_ = false;
    Flush();
    return true;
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
    Restore();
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
    terminfo_ = true;
    int colours = tigetnum("colors");
    const char* no_color = std::getenv("NO_COLOR");
    depth_ = (no_color && *no_color) || colours < 8 ? Depth::kMono
             : colours < 16                          ? Depth::kEight
                                                     : Depth::kSixteen;
    // The linux console knows no SGR mouse reports.
    mouse_present_ = Capability("kmous") != nullptr && term_name_.rfind("linux", 0) != 0;
    del_curterm(cur_term);
  }

  bool SizeUsable() const {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return true;
    return ws.ws_row >= kScreenRows && ws.ws_col >= kScreenCols;
  }

  // Sets the terminal up on first use; false when there is no terminal to use.
  bool Ready() {
    Probe();
    if (!interactive_ || !terminfo_) return false;
    EnsureSetUp();
    return set_up_;
  }

  void EnsureSetUp() {
    if (set_up_ || setup_failed_) return;
    in_fd_ = STDIN_FILENO;
    if (!isatty(STDIN_FILENO)) {  // keys come from the terminal even when stdin is redirected
      int fd = open("/dev/tty", O_RDONLY | O_CLOEXEC);
      if (fd >= 0) in_fd_ = fd;
    }
    in_file_ = in_fd_ == STDIN_FILENO ? stdin : fdopen(in_fd_, "r");
    if (tcgetattr(STDOUT_FILENO, &g_saved_tty) == 0) g_have_saved_tty = 1;
    if (pipe2(g_wake, O_NONBLOCK | O_CLOEXEC) != 0) g_wake[0] = g_wake[1] = -1;
    InstallSignalHandlers();  // before curses, which then leaves them alone

    const char* locale = std::setlocale(LC_CTYPE, "");
    if (!locale || std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");

    screen_ = newterm(term_name_.c_str(), stdout, in_file_);
    if (!screen_) {
      setup_failed_ = true;
      return;
    }
    set_term(screen_);
    set_up_ = true;
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    typeahead(-1);  // curses must not look at the input: it is ours
    idlok(stdscr, TRUE);
    if (depth_ != Depth::kMono) start_color();
    BuildLooks();
    BuildDecoder();
    cursor_style_ = Capability("Ss");
    BuildResetString();
    curs_set(0);
    shown_cursor_ = Cursor::kHidden;

    winsize ws{};
    too_small_ = ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 &&
                 (ws.ws_row < kScreenRows || ws.ws_col < kScreenCols);
    if (too_small_) {
      ShowNotice();
    } else {
      wnoutrefresh(stdscr);
      doupdate();
    }
    WriteOut(kAltSendsEscOn);
  }

  void BuildLooks() {
    for (int a = 0; a < 256; ++a) {
      Style s = StyleOf(static_cast<uint8_t>(a), depth_);
      Look& l = looks_[a];
      l.blank = s.blank;
      l.attrs = (s.bold ? A_BOLD : 0) | (s.blink ? A_BLINK : 0) | (s.reverse ? A_REVERSE : 0) |
                (s.underline ? A_UNDERLINE : 0);
      if (s.fg < 0) continue;
      int per_row = depth_ == Depth::kSixteen ? 16 : 8;
      int fg = s.fg, pair = 1 + s.fg + per_row * s.bg;
      if (pair >= COLOR_PAIRS) {
        // Only the last pair (white on white) can be missing; its text is invisible
        // anyway, so show a blank of the same background.
        l.blank = true;
        fg = 0;
        pair = 1 + per_row * s.bg;
      }
      l.pair = pair;
      init_pair(static_cast<short>(pair), static_cast<short>(fg), static_cast<short>(s.bg));
    }
  }

  void BuildDecoder() {
    decoder_.erase = g_have_saved_tty && g_saved_tty.c_cc[VERASE] == 0x08 ? 0x08 : 0x7F;
    decoder_.extra.clear();
    for (const input::TerminfoKey& k : input::TerminfoKeys()) {
      const char* s = Capability(k.capability);
      if (s && s[0] == '\x1b' && s[1] != 0) decoder_.extra.push_back({s, k.key});
    }
  }

  void BuildResetString() {
    std::string s = std::string(kMouseOff) + kAltSendsEscOff;
    for (const char* name : {"sgr0", "cnorm", "Se", "rmkx", "rmcup"})
      if (const char* cap = Capability(name)) s += cap;
    if (s.size() > sizeof g_reset) s.resize(sizeof g_reset);
    std::memcpy(g_reset, s.data(), s.size());
    g_reset_len = static_cast<sig_atomic_t>(s.size());
  }

  // ---- Output ----------------------------------------------------------------------------

  void DrawRow(int r, const uint8_t* row) {
    cchar_t cells[kScreenCols];
    for (int c = 0; c < kScreenCols; ++c) {
      const Look& l = looks_[row[c * 2 + 1]];
      wchar_t text[2] = {l.blank ? L' ' : static_cast<wchar_t>(cp437::kGlyph[row[c * 2]]), 0};
      int pair = l.pair;
      setcchar(&cells[c], text, l.attrs, 0, &pair);
    }
    mvwadd_wchnstr(stdscr, r, 0, cells, kScreenCols);
  }

  void ApplyCursorShape() {
    if (cursor_ == shown_cursor_) return;
    if (cursor_ == Cursor::kHidden) {
      curs_set(0);
    } else {
      curs_set(1);
      if (cursor_style_) WriteOut(tiparm(cursor_style_, cursor_ == Cursor::kBlock ? 2 : 4));
    }
    shown_cursor_ = cursor_;
  }

  void ApplyMouseMode() {
    bool want = handler_ && mouse_mask_ && mouse_present_;
    if (want == mouse_reporting_) return;
    WriteOut(want ? kMouseOn : kMouseOff);
    mouse_reporting_ = want;
  }

  // One centred line instead of the grid while the terminal is smaller than 80x25.
  void ShowNotice() {
    std::wstring text = L"Bitte das Fenster auf mindestens 80x25 Zeichen vergr\u00f6\u00dfern";
    if (waiting_for_screen_) text += L" (Esc: Ende)";
    if (static_cast<int>(text.size()) > COLS) text.resize(static_cast<size_t>(COLS));
    werase(stdscr);
    mvwaddwstr(stdscr, LINES / 2, (COLS - static_cast<int>(text.size())) / 2, text.c_str());
    curs_set(0);
    shown_cursor_ = Cursor::kHidden;
    wnoutrefresh(stdscr);
    doupdate();
  }

  void OnResize() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return;
    resizeterm(ws.ws_row, ws.ws_col);
    too_small_ = ws.ws_row < kScreenRows || ws.ws_col < kScreenCols;
    werase(stdscr);
    clearok(curscr, TRUE);  // the terminal's contents are unknown now: repaint all
    shown_valid_ = false;
    shown_col_ = shown_row_ = 0;
    if (too_small_)
      ShowNotice();
    else
      Flush();
  }

  // ---- Input -----------------------------------------------------------------------------

  // Ends the program on a signal; repaints after a resize.
  void ServiceSignals() {
    if (terminating_) return;
    if (g_signal) Terminate(128 + g_signal, {});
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
    } else if (!pending_incomplete_) {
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

  void Restore() {
    if (!set_up_) return;
    set_up_ = false;
    std::string s;
    if (mouse_reporting_) s += kMouseOff;
    s += kAltSendsEscOff;
    if (shown_cursor_ != Cursor::kHidden && cursor_style_)
      if (const char* reset = Capability("Se")) s += reset;
    WriteOut(s);
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    g_reset_len = 0;
    if (g_have_saved_tty) tcsetattr(STDOUT_FILENO, TCSANOW, &g_saved_tty);
    if (in_file_ && in_file_ != stdin) fclose(in_file_);
    in_file_ = nullptr;
  }

  // The rows the program keeps visible after its end, on the normal screen.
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
        Style s = StyleOf(attr, depth_);
        if (interactive_ && attr != last_attr) out += Sgr(s);
        last_attr = attr;
        char32_t glyph = GlyphOf(ch, s);
        cp437::AppendUtf8(out, glyph);
        if (glyph != U' ') content_end = out.size();
      }
      if (interactive_)
        out += "\x1b[0m";
      else
        out.resize(content_end > line_start ? content_end : line_start);  // plain text: no trailing blanks
      out += '\n';
    }
    WriteOut(out);
  }

  void WriteMessage(std::string_view message) {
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

  struct Look {
    attr_t attrs = 0;
    int pair = 0;
    bool blank = false;
  };

  const uint64_t start_ms_;
  bool probed_ = false, interactive_ = false, terminfo_ = false;
  std::string term_name_;
  Depth depth_ = Depth::kSixteen;
  bool mouse_present_ = false;

  bool set_up_ = false, setup_failed_ = false, terminating_ = false;
  SCREEN* screen_ = nullptr;
  int in_fd_ = STDIN_FILENO;
  FILE* in_file_ = nullptr;
  Look looks_[256];
  const char* cursor_style_ = nullptr;  // terminfo Ss: DECSCUSR

  // What the terminal shows.
  uint8_t shown_[kScreenBytes] = {};
  bool shown_valid_ = false;
  bool too_small_ = false, waiting_for_screen_ = false;
  int shown_col_ = 0, shown_row_ = 0;
  Cursor shown_cursor_ = Cursor::kHidden;

  // What the program asked for.
  int cursor_col_ = 1, cursor_row_ = 1;
  Cursor cursor_ = Cursor::kUnderline;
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
