// The pseudo-terminal harness: forkpty for the program, libvterm for the screen.
#include "tests/support/pty_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "text/cp437.h"

namespace e2e {
namespace {

// A steady clock, so that a change of the system time cannot stretch or cut short a wait.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int ColourOf(const VTermColor& c, bool foreground) {
  // The default flags are tested first, because a default colour also carries a concrete colour
  // value that would otherwise be reported.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return kDefaultColour;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return -2;  // a direct RGB colour: no program here sends one
}

// The descriptor does not block, so a write may take part of the bytes: if 4 of 10 are taken, p
// moves on by 4 and 6 remain. A full terminal is waited for up to one second at a time, an
// interrupted call is repeated, and on any other error the rest is dropped.
void WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w > 0) {
      p += w, n -= static_cast<size_t>(w);
    } else if (w < 0 && errno == EAGAIN) {
      pollfd out{fd, POLLOUT, 0};
      if (poll(&out, 1, 1000) <= 0) return;
    } else if (!(w < 0 && errno == EINTR)) {
      return;
    }
  }
}

}  // namespace

// libvterm calls plain functions and hands back the pointer registered with them, here the
// Emulator. The struct is its friend, so the functions can set its private fields. Returning 1
// tells libvterm that the event was handled.
struct VtermCallbacks {
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    Emulator& p = *static_cast<Emulator*>(user);
    switch (prop) {
      case VTERM_PROP_ALTSCREEN: p.alt_screen_ = value->boolean; break;
      case VTERM_PROP_CURSORVISIBLE: p.cursor_visible_ = value->boolean; break;
      case VTERM_PROP_MOUSE: p.mouse_mode_ = value->number; break;
      case VTERM_PROP_CURSORSHAPE: p.cursor_shape_ = value->number; break;
      default: break;
    }
    return 1;
  }
  static int Bell(void* user) {
    ++static_cast<Emulator*>(user)->bells_;
    return 1;
  }
  // The call is virtual: a Pty sends the answer on to its program, while a bare Emulator drops it.
  static void Reply(const char* s, size_t len, void* user) { static_cast<Emulator*>(user)->Reply({s, len}); }
};

namespace {
// The order of the entries is fixed by libvterm's struct. Cells and cursor are asked for when a
// test wants them, so the slots for damage and cursor moves stay empty.
const VTermScreenCallbacks kScreenCallbacks = {
    nullptr,  // damage
    nullptr,  // moverect
    nullptr,  // movecursor
    VtermCallbacks::SetTermProp,
    VtermCallbacks::Bell,
    nullptr,  // resize
    nullptr,  // sb_pushline
    nullptr,  // sb_popline
};
}  // namespace

Emulator::Emulator(int rows, int cols) : rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, VtermCallbacks::Reply, this);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  // Without this, libvterm keeps no separate buffer for the alternate screen.
  vterm_screen_enable_altscreen(screen_, 1);
  // The screen has to be reset once before use. The callbacks are in place by then, so the modes
  // that the reset sets are recorded too.
  vterm_screen_reset(screen_, 1);
}

Emulator::~Emulator() { vterm_free(vt_); }

void Emulator::Feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

void Emulator::Resize(int rows, int cols) {
  rows_ = rows, cols_ = cols;
  vterm_set_size(vt_, rows, cols);
}

// A program that WaitExit has already collected is left alone, because its process number may
// belong to another by now. SIGKILL cannot be caught, so the wait without a time limit ends.
Pty::~Pty() {
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    int st = 0;
    waitpid(pid_, &st, 0);
  }
  if (master_ >= 0) close(master_);
}

void Pty::Reply(std::string_view bytes) {
  if (master_ >= 0) WriteAll(master_, bytes.data(), bytes.size());
}

bool Pty::Start(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  if (argv.empty()) return false;
  // The size goes in with the fork, so the program finds it right from its first query.
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows());
  ws.ws_col = static_cast<unsigned short>(cols());
  pid_ = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    // Blocked and ignored signals are passed on through exec, so whatever the test runner had set
    // would otherwise reach the program and change how it reacts to Signal, Resize and HangUp.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGWINCH}) signal(sig, SIG_DFL);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("NO_COLOR");
    // Applied after the defaults above, so an entry wins over them. The split is at the first
    // equals sign: "A=b=c" sets A to "b=c".
    for (const std::string& e : env) {
      size_t eq = e.find('=');
      if (eq == std::string::npos)
        unsetenv(e.c_str());
      else
        setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // Start has returned true in the parent all the same; a program that cannot be executed shows
    // up as exit code 127 in WaitExit.
    _exit(127);
  }
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  // Programs started later must not inherit the master side: while one of them held it open,
  // HangUp would not take the terminal away.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  return true;
}

void Pty::Send(std::string_view bytes) {
  if (master_ >= 0) WriteAll(master_, bytes.data(), bytes.size());
}

// One wait and one read of at most 8192 bytes. The bytes go both to output_ and to the emulator,
// whose answers are written back to the program during Feed.
bool Pty::ReadOnce(int timeout_ms) {
  if (master_ < 0) return false;
  pollfd in{master_, POLLIN, 0};
  if (poll(&in, 1, timeout_ms) <= 0) return false;
  char buf[8192];
  ssize_t n = read(master_, buf, sizeof buf);
  if (n <= 0) return false;  // EIO: no process has the terminal open any more
  output_.append(buf, static_cast<size_t>(n));
  Feed({buf, static_cast<size_t>(n)});
  return true;
}

void Pty::Pump(int ms) {
  int64_t end = NowMs() + ms;
  for (int64_t now = NowMs(); now < end; now = NowMs()) ReadOnce(static_cast<int>(end - now));
}

// Each piece of output starts the quiet time anew. The deadline is checked between reads, so the
// call can last up to quiet_ms longer than max_ms. A closed terminal counts as quiet.
bool Pty::WaitQuiet(int quiet_ms, int max_ms) {
  int64_t end = NowMs() + max_ms;
  while (NowMs() < end)
    if (!ReadOnce(quiet_ms)) return true;
  return false;
}

// The condition is tested before the deadline, so one that already holds succeeds even with max_ms
// 0. Reads are cut into slices of at most 10 ms, so that a condition which does not depend on
// output is tested again soon.
bool Pty::WaitUntil(const std::function<bool()>& done, int max_ms) {
  int64_t end = NowMs() + max_ms;
  while (!done()) {
    int64_t left = end - NowMs();
    if (left <= 0) return false;
    ReadOnce(static_cast<int>(left < 10 ? left : 10));
  }
  return true;
}

// Rows are joined with line breaks, so a text that runs over the end of a row is not found.
bool Pty::WaitForText(std::string_view text, int max_ms) {
  return WaitUntil([&] { return Screen().find(text) != std::string::npos; }, max_ms);
}

Cell Emulator::At(int col, int row) const {
  VTermScreenCell c{};
  Cell out;
  // A position outside the screen gives a default cell, a space in default colours, and not an
  // error.
  if (col < 1 || col > cols_ || row < 1 || row > rows_) return out;
  // libvterm counts from 0 and row first: At(1, 1) reads its row 0, column 0.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
  out.ch = c.chars[0] ? static_cast<char32_t>(c.chars[0]) : U' ';
  out.fg = ColourOf(c.fg, true);
  out.bg = ColourOf(c.bg, false);
  out.bold = c.attrs.bold;
  out.blink = c.attrs.blink;
  out.reverse = c.attrs.reverse;
  out.underline = c.attrs.underline != 0;
  return out;
}

std::string Emulator::Row(int row) const {
  std::string out;
  for (int c = 1; c <= cols_; ++c) cp437::AppendUtf8(out, At(c, row).ch);
  return out;
}

std::string Emulator::Screen() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) out += Row(r) + "\n";
  return out;
}

int Emulator::CursorCol() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

int Emulator::CursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

void Pty::Resize(int rows, int cols) {
  // The emulator changes first, so it has the new size before the program can repaint in answer to
  // the signal.
  Emulator::Resize(rows, cols);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  if (master_ >= 0) ioctl(master_, TIOCSWINSZ, &ws);  // the kernel sends SIGWINCH
}

void Pty::Signal(int sig) {
  if (pid_ > 0 && !status_) kill(pid_, sig);
}

void Pty::HangUp() {
  if (master_ >= 0) close(master_);
  // From here on Send, Reply, ReadOnce and the kernel's part of Resize do nothing, and the
  // destructor does not close the descriptor a second time.
  master_ = -1;
}

// The status is kept once collected, since a process can be waited for just once; later calls
// return it at once. If Start never made a process, the result is empty without any waiting.
std::optional<ExitStatus> Pty::WaitExit(int max_ms) {
  int64_t end = NowMs() + max_ms;
  while (!status_ && pid_ > 0) {
    int st = 0;
    pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
      ExitStatus s;
      s.exited = WIFEXITED(st);
      s.code = s.exited ? WEXITSTATUS(st) : 0;
      s.signal = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
      status_ = s;
      break;
    }
    if (NowMs() >= end) return std::nullopt;
    if (master_ >= 0)
      ReadOnce(5);  // keep reading, or a program writing its last screen could block
    else
      usleep(2000);
  }
  // Output written just before the end may still lie in the terminal's buffer, so it is read until
  // nothing more comes.
  while (ReadOnce(0)) {
  }
  return status_;
}

std::string Which(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path && *path ? path : "/usr/bin:/bin";
  // The bound includes dirs.size(). For "/a:/b" start is 0, then 3, then 6, which is past the
  // length of 5 and ends the loop.
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

std::string FindProgram(const std::string& name) {
  std::string found = Which(name);
  return found.empty() ? name : found;
}

// A left press at column 5, row 3 is ESC [<0;5;3M, and its release ends in a small m. Alt with the
// right button has the button byte 10.
std::string SgrMouse(int button_byte, int col, int row, bool release) {
  return "\x1b[<" + std::to_string(button_byte) + ";" + std::to_string(col) + ";" + std::to_string(row) +
         (release ? "m" : "M");
}

}  // namespace e2e
