// Printer ports and text files for the text output: device files, the print spooler behind
// a pipe, and the guard that keeps the program from writing over its own file.
#include "platform/output_device.h"

#include <fcntl.h>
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
// SIGPIPE's disposition while a spooler pipe is open: a spooler that quits early must give
// a write error, not end the viewer.
struct sigaction g_sigpipe_before {};

// 0..2 for LPT1..LPT3 and PRN, -1 for a file name.
int PrinterPort(std::string_view name) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  std::string n;
  for (char c : name) n += upper(c);
  if (n == "PRN") return 0;
  if (n.size() == 4 && n.starts_with("LPT") && n[3] >= '1' && n[3] <= '3') return n[3] - '1';
  return -1;
}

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
// is), and opened with O_NONBLOCK so that a FIFO without a reader cannot block the open;
// writes block again as usual.
int OpenForWriting(OutputDevice& out, const std::string& path, bool is_file) {
  int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (is_file ? O_CREAT | O_NONBLOCK : 0);
  int fd = open(path.c_str(), flags, 0666);
  if (fd < 0) return errno;
  int error = 0;
  struct stat st {};
  if (fstat(fd, &st) != 0)
    error = errno;
  else if (IsOwnExecutable(st))
    error = EACCES;
  else if (S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0)
    error = errno;
  else if (is_file && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    error = errno;
  if (error != 0) {
    close(fd);
    return error;
  }
  out.fd = fd;
  return 0;
}

// Starts the spooler with its standard input on a pipe; its own output goes nowhere, so it
// cannot write into the viewer's screen.
int StartSpooler(OutputDevice& out) {
  const std::vector<std::string>& command = g_routes.spooler;
  if (command.empty()) return ENOENT;
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return errno;

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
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
  int error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(pipe_fds[0]);
  if (error != 0) {
    close(pipe_fds[1]);
    return error;
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &g_sigpipe_before);
  out.fd = pipe_fds[1];
  out.spooler_pid = pid;
  return 0;
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

}  // namespace

void SetPrinterRoutesForTest(PrinterRoutes routes) { g_routes = std::move(routes); }
void ResetPrinterRoutes() { g_routes = PrinterRoutes{}; }

int OpenOutput(OutputDevice& out, std::string_view name) {
  out = OutputDevice{};
  int port = PrinterPort(name);
  if (port < 0) return name.empty() ? ENOENT : OpenForWriting(out, cp437::ToUtf8(name), true);
  int error = OpenForWriting(out, g_routes.devices[static_cast<size_t>(port)], false);
  // A missing device file, or a node without its device behind it: the spooler prints.
  if (error == ENOENT || error == ENXIO || error == ENODEV) return StartSpooler(out);
  return error;
}

int WriteOutputLine(OutputDevice& out, std::string_view line) {
  if (out.fd < 0) return EBADF;
  std::string bytes;  // one write per line
  bytes.reserve(line.size() + 2);
  bytes.append(line).append("\r\n");
  return WriteAll(out.fd, bytes);
}

int CloseOutput(OutputDevice& out) {
  if (out.fd < 0) return EBADF;
  int error = close(out.fd) == 0 || errno == EINTR ? 0 : errno;
  out.fd = -1;
  if (out.spooler_pid >= 0) {
    int status = 0;
    pid_t done;
    while ((done = waitpid(out.spooler_pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (error == 0 && (done < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)) error = EIO;
    sigaction(SIGPIPE, &g_sigpipe_before, nullptr);
    out.spooler_pid = -1;
  }
  return error;
}

}  // namespace platform
