// The terminal backend's signals and the self-pipe.
//
// Signal handlers only set a flag and write to a pipe; every wait point notices it and ends
// the program through Terminate, which restores the terminal. Crash signals restore it from
// a string built at set-up, then crash as before.
#include <errno.h>
#include <poll.h>

#include "platform/terminal_backend.h"

namespace platform::tty {

volatile sig_atomic_t g_signal = 0;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_suspend = 0;
volatile sig_atomic_t g_continued = 0;
int g_wake[2] = {-1, -1};
char g_reset[512];
volatile sig_atomic_t g_reset_len = 0;
termios g_saved_tty;
volatile sig_atomic_t g_have_saved_tty = 0;

namespace {

constexpr int kTerminatingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction g_crash_before[sizeof kCrashSignals / sizeof kCrashSignals[0]];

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

}  // namespace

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

void InstallSignalHandlers() {
  for (int sig : kTerminatingSignals)
    if (!Ignored(sig)) Handle(sig, OnTerminatingSignal);  // nohup and background jobs stay
  if (!Ignored(SIGTSTP)) Handle(SIGTSTP, OnSuspend);
  Handle(SIGCONT, OnContinue);
  Handle(SIGWINCH, OnResize);
  for (size_t i = 0; i < sizeof kCrashSignals / sizeof kCrashSignals[0]; ++i)
    Handle(kCrashSignals[i], OnCrash, &g_crash_before[i]);
}

// Ends the program on a signal; follows a resize, a suspension, a continuation.
void TerminalBackend::ServiceSignals() {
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

void TerminalBackend::DrainWakePipe() {
  char buf[64];
  while (read(g_wake[0], buf, sizeof buf) > 0) {
  }
}

}  // namespace platform::tty
