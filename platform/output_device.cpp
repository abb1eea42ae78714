// Printer ports and text files for the text output: device files, the print spooler behind
// a pipe, and the guard that keeps the program from writing over its own file.
#include "platform/output_device.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"
#include "text/cp437.h"

extern char** environ;

namespace platform {
namespace {

PrinterRoutes g_routes;
// SIGPIPE's disposition while an output is open: a spooler or the reader of a FIFO that
// quits early must give a write error, not end the viewer.
struct sigaction g_sigpipe_before {};
int g_open_outputs = 0;

void OutputOpened() {
  if (g_open_outputs++ > 0) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &g_sigpipe_before);
}

void OutputClosed() {
  if (--g_open_outputs == 0) sigaction(SIGPIPE, &g_sigpipe_before, nullptr);
}

// How long one wait for a stalled target lasts before the hook is asked again.
constexpr int kStallSliceMs = 10;
// How long the spooler may take to list its printers.
constexpr uint64_t kPrinterListMs = 2000;
// The answer for a name that resolves to the running executable.
constexpr int kOwnFileRefused = EPERM;

// The opened file is the running executable (same inode on the same device, which also
// catches symbolic and hard links).
bool IsOwnExecutable(const struct stat& target) {
  std::string exe = ExecutablePath();
  struct stat own {};
  return !exe.empty() && stat(exe.c_str(), &own) == 0 && own.st_dev == target.st_dev &&
         own.st_ino == target.st_ino;
}

// Opens without truncating, checks what was opened, and only then empties a regular file,
// so a refused target is left as it was. A file is created when missing (a device never
// is), and opened with O_NONBLOCK so that a FIFO without a reader cannot block the open.
// Writes stay non-blocking: a target that takes nothing is waited for with a way out.
int OpenForWriting(OutputDevice& out, const std::string& path, bool is_file) {
  int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (is_file ? O_CREAT | O_NONBLOCK : 0);
  int fd = open(path.c_str(), flags, 0666);
  if (fd < 0) return errno;
  int error = 0;
  struct stat st {};
  if (fstat(fd, &st) != 0)
    error = errno;
  else if (IsOwnExecutable(st))
    error = kOwnFileRefused;
  else if (S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0)
    error = errno;
  else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) != 0)
    error = errno;
  if (error != 0) {
    close(fd);
    return error;
  }
  out.fd = fd;
  return 0;
}

// Starts command with the given standard input and output (-1: /dev/null); its errors go
// nowhere, so it cannot write into the viewer's screen. The child's pid, or -1 with error set.
pid_t Spawn(const std::vector<std::string>& command, int in_fd, int out_fd, int& error) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  if (in_fd >= 0)
    posix_spawn_file_actions_adddup2(&actions, in_fd, 0);
  else
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (out_fd >= 0)
    posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  else
    posix_spawn_file_actions_adddup2(&actions, 2, 1);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> argv;
  for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  error = command.empty() ? ENOENT : posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return error == 0 ? pid : -1;
}

// The spooler's printers, one name a line as the printer list command writes them; empty
// when it cannot be asked. Bounded in time and size: a spooler that does not answer
// leaves the default printer.
std::vector<std::string> SpoolerPrinters() {
  int pipe_fds[2];
  if (g_routes.printers.empty() || pipe2(pipe_fds, O_CLOEXEC) != 0) return {};
  int error = 0;
  const pid_t pid = Spawn(g_routes.printers, -1, pipe_fds[1], error);
  close(pipe_fds[1]);
  std::string text;
  for (uint64_t waited = 0; pid >= 0 && text.size() < 64 * 1024 && waited < kPrinterListMs;) {
    pollfd ready{pipe_fds[0], POLLIN, 0};
    const int r = poll(&ready, 1, kStallSliceMs);
    if (r == 0) waited += kStallSliceMs;
    if (r <= 0) continue;
    char block[4096];
    const ssize_t n = read(pipe_fds[0], block, sizeof block);
    if (n <= 0) break;
    text.append(block, static_cast<size_t>(n));
  }
  close(pipe_fds[0]);
  int status = 0;
  if (pid >= 0) {
    kill(pid, SIGTERM);  // done or given up: it has nothing more to say
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  std::vector<std::string> names;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string name = text.substr(at, end - at);
    if (size_t blank = name.find_first_of(" \t"); blank != std::string::npos) name.resize(blank);
    if (!name.empty()) names.push_back(name);
    at = end + 1;
  }
  return names;
}

// Starts the spooler with its standard input on a pipe, for printer port (0..2): LPT1 the
// spooler's default printer, LPT2 and LPT3 its second and third printer where it has them.
int StartSpooler(OutputDevice& out, int port) {
  std::vector<std::string> command = g_routes.spooler;
  if (command.empty()) return ENOENT;
  if (port > 0) {
    const std::vector<std::string> printers = SpoolerPrinters();
    if (printers.size() > static_cast<size_t>(port)) {
      command.push_back("-d");
      command.push_back(printers[static_cast<size_t>(port)]);
    }
  }
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return errno;
  fcntl(pipe_fds[1], F_SETFL, O_NONBLOCK);  // the viewer's end only
  int error = 0;
  const pid_t pid = Spawn(command, pipe_fds[0], -1, error);
  close(pipe_fds[0]);
  if (pid < 0) {
    close(pipe_fds[1]);
    return error;
  }
  out.fd = pipe_fds[1];
  out.spooler_pid = pid;
  out.utf8 = true;
  return 0;
}

// Writes all bytes; while the target is full, waits in slices and asks the hook after each.
int WriteAll(const OutputDevice& out, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(out.fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n == 0) return EIO;
    if (errno == EAGAIN) {  // full: wait until it takes more (an error the next write names)
      pollfd ready{out.fd, POLLOUT, 0};
      if (poll(&ready, 1, kStallSliceMs) < 0 && errno != EINTR) return errno;
    } else if (errno != EINTR) {
      return errno;
    }
    // After each wait for a full target, or a signal: the caller decides whether to wait on,
    // so a target that takes a little at a time cannot hold off Esc either.
    if (out.keep_waiting && !out.keep_waiting()) return kOutputStopped;
  }
  return 0;
}

int WritePending(OutputDevice& out) {
  int error = WriteAll(out, out.pending);
  out.pending.clear();
  return error;
}

// Closes the descriptor and reaps the spooler; the first error counts, else the spooler's.
int Finish(OutputDevice& out, int error) {
  if (close(out.fd) != 0 && errno != EINTR && error == 0) error = errno;
  out.fd = -1;
  if (out.spooler_pid >= 0) {
    int status = 0;
    pid_t done;
    while ((done = waitpid(out.spooler_pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (error == 0 && (done < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)) error = EIO;
    out.spooler_pid = -1;
  }
  OutputClosed();
  return error;
}

}  // namespace

void SetPrinterRoutesForTest(PrinterRoutes routes) { g_routes = std::move(routes); }
void ResetPrinterRoutes() { g_routes = PrinterRoutes{}; }

int OpenOutput(OutputDevice& out, std::string_view name) {
  out = OutputDevice{};
  int port = PrinterPortOf(name);
  int error = 0;
  if (port < 0) {
    out.utf8 = true;
    error = name.empty() ? ENOENT : OpenForWriting(out, cp437::ToUtf8(name), true);
  } else {
    error = OpenForWriting(out, g_routes.devices[static_cast<size_t>(port)], false);
    // A missing device file, a node without its device behind it, or one this user may not
    // write (printing then goes through the spooler): the spooler prints.
    if (error == ENOENT || error == ENXIO || error == ENODEV || error == EACCES) error = StartSpooler(out, port);
  }
  if (error == 0) OutputOpened();
  return error;
}

int WriteOutputLine(OutputDevice& out, std::string_view line) {
  if (out.fd < 0) return EBADF;
  if (out.utf8) {
    for (char c : line) cp437::AppendUtf8(out.pending, cp437::ToUnicode(static_cast<uint8_t>(c)));
    out.pending += '\n';
  } else {
    out.pending.append(line).append("\r\n");
  }
  return out.pending.size() >= kOutputPieceBytes ? WritePending(out) : 0;
}

int CloseOutput(OutputDevice& out) {
  if (out.fd < 0) return EBADF;
  int error = WritePending(out);
  if (error == kOutputStopped) {
    AbortOutput(out);
    return error;
  }
  return Finish(out, error);
}

void AbortOutput(OutputDevice& out) {
  if (out.fd < 0) return;
  out.pending.clear();
  if (out.spooler_pid >= 0) kill(out.spooler_pid, SIGTERM);
  Finish(out, 0);
}

}  // namespace platform
