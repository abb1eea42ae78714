// The terminal backend's input: the keyboard services, the waits on the terminal and the
// self-pipe, and the escape timing (an incomplete sequence is decided once the terminal has
// been quiet for the escape delay, so a lone ESC is the Esc key).
#include <poll.h>
#include <time.h>

#include <cerrno>

#include "platform/terminal_backend.h"

namespace platform::tty {
namespace {
constexpr uint8_t kCtrlC = 3;
constexpr uint8_t kEsc = 27;
}  // namespace

uint64_t MonoMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

uint64_t CoarseMonoMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

bool TerminalBackend::KeyPressed() {
  if (!Ready()) return false;
  // Flushed when there is an answer and with the poll, not on every call: a scan that asks
  // once per line would otherwise compare the whole screen once per line.
  if (!keys_.empty() && !too_small_) {
    Flush();
    return true;
  }
  if (CoarseMonoMs() - last_poll_ms_ >= kPollIntervalMs) {
    Flush();
    WaitForInput(0);
  } else {
    DecideEscapeIfQuiet();
  }
  return !keys_.empty() && !too_small_;  // typed while the window is too small: kept for later
}

BiosKey TerminalBackend::ReadKey() {
  if (!Ready()) return BiosKey{27, 0x01};  // no keyboard: whatever waits gets Esc
  while (keys_.empty() || too_small_) Idle();
  BiosKey k = keys_.front();
  keys_.pop_front();
  return k;
}

void TerminalBackend::Idle() {
  if (!Ready()) {
    Sleep(kIdleMs);
    return;
  }
  Flush();
  WaitForInput(keys_.empty() || too_small_ ? kIdleMs : 0);  // with a key waiting, only look for more
}

// Waits up to timeout_ms for input or a signal, then takes what came.
void TerminalBackend::WaitForInput(int timeout_ms) {
  if (pending_incomplete_) {
    int64_t left = static_cast<int64_t>(pending_since_ + kEscapeDelayMs) - static_cast<int64_t>(MonoMs());
    if (left < timeout_ms) timeout_ms = left < 0 ? 0 : static_cast<int>(left);
  }
  // While the window is too small input is read on, for Esc and Ctrl-C.
  const bool take = keys_.size() < kMaxQueuedKeys || too_small_;
  pollfd fds[2] = {{in_fd_, static_cast<short>(take ? POLLIN : 0), 0},
                   {g_wake[0], POLLIN, 0}};
  int n = poll(fds, g_wake[0] >= 0 ? 2 : 1, timeout_ms);
  last_poll_ms_ = CoarseMonoMs();
  if (n > 0) {
    if (fds[1].revents) DrainWakePipe();
    if (fds[0].revents & POLLIN)
      ReadInput();
    else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))
      Terminate(kInputClosedCode, {});
  }
  DecideEscapeIfQuiet();
  ServiceSignals();
  // Esc on the request to enlarge the window ends the viewer (at start-up the caller ends it).
  if (given_up_ && !waiting_for_screen_ && !terminating_) Terminate(kExitNoScreen, UnusableScreenReason());
}

void TerminalBackend::ReadInput() {
  char buf[4096];
  ssize_t n = read(in_fd_, buf, sizeof buf);
  if (n > 0) {
    pending_.append(buf, static_cast<size_t>(n));
    DecodePending(false);
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    Terminate(kInputClosedCode, {});  // the terminal has gone
  }
}

void TerminalBackend::DecideEscapeIfQuiet() {
  if (pending_incomplete_ && MonoMs() - pending_since_ >= kEscapeDelayMs) DecodePending(true);
}

void TerminalBackend::DecodePending(bool quiet) {
  size_t at = 0;
  while (at < pending_.size()) {
    input::Decoded d = input::Decode(decoder_, std::string_view(pending_).substr(at), !quiet);
    if (d.status == input::Status::kNeedMore) break;
    at += d.used;
    if (d.kind == input::Kind::kKey) {
      if (d.key.ch == kCtrlC && !g_signal) g_signal = SIGINT;  // as the terminal's own Ctrl-C would
      if (d.key.ch == kEsc && too_small_ && !waiting_for_screen_) given_up_ = true;
      if (!too_small_ || keys_.size() < kMaxQueuedKeys) keys_.push_back(d.key);  // read on for Esc
    }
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

// Sleeps on the monotonic clock; signals, a resize and a closed terminal still count.
void TerminalBackend::Sleep(uint32_t ms) {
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

}  // namespace platform::tty
