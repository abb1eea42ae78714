// Hostile cases in a child process with a time and a memory bound.
#include "tests/hardening/bounded_run.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>

#include "platform/scripted.h"

namespace hardening {

::testing::AssertionResult RunBounded(const std::function<std::string()>& body, unsigned seconds, unsigned memory_mb) {
  int verdict[2];
  if (pipe(verdict) != 0) return ::testing::AssertionFailure() << "pipe failed";
  const pid_t pid = fork();
  if (pid < 0) return ::testing::AssertionFailure() << "fork failed";
  if (pid == 0) {
    close(verdict[0]);
    // The default action of SIGALRM ends the process, so a body that loops or blocks is stopped
    // without its help.
    alarm(seconds);
#if !defined(__SANITIZE_ADDRESS__)
    // Widened before the shift, so that 4096 MB or more does not overflow unsigned; the default of
    // 1024 gives 2^30 bytes.
    const rlim_t bytes = rlim_t{memory_mb} << 20;
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
#else
    (void)memory_mb;
#endif
    std::string message;
    try {
      message = body();
    } catch (const platform::script::ScriptEnded&) {
      message = "the script ran out: the program still waits for input";
    } catch (const platform::script::ProgramEnded& e) {
      message = "the program ended with code " + std::to_string(e.code) + " \"" + e.message + "\"";
    } catch (const std::exception& e) {
      message = std::string("exception: ") + e.what();
    }
    if (!message.empty() && write(verdict[1], message.data(), message.size()) < 0) message = "?";
    // _exit skips the exit handlers and the stdio buffers copied from the parent, and keeps the
    // child from running on into the remaining tests.
    _exit(message.empty() ? 0 : 1);
  }
  // As long as the parent held its own write end, read would never see the end of the pipe.
  close(verdict[1]);
  std::string message;
  char buffer[4096];
  // Read to the end before waiting: a message larger than the pipe holds would otherwise block the
  // child in write until the alarm.
  for (ssize_t n; (n = read(verdict[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0) message.append(buffer, static_cast<size_t>(n));
    else if (errno != EINTR) break;
  }
  close(verdict[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) {
    if (WTERMSIG(status) == SIGALRM)
      return ::testing::AssertionFailure() << "did not finish within " << seconds << " s";
    return ::testing::AssertionFailure() << "killed by signal " << WTERMSIG(status) << " " << message;
  }
  // A child that ends itself with a nonzero code before writing lands here too, with an empty
  // message.
  if (WEXITSTATUS(status) != 0) return ::testing::AssertionFailure() << message;
  return ::testing::AssertionSuccess();
}

}  // namespace hardening
