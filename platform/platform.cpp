// The backend-independent services: the cell buffer, the program's path, free memory,
// exit procedures and the file calls.
#include "platform/platform.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {
namespace {
// Not owned here: nothing in these functions deletes it, and installing another backend just
// replaces the pointer.
Backend* g_backend = nullptr;
// Two bytes a cell at the largest grid allowed, so a change of size never moves the buffer and
// pointers from VideoMemory() stay valid.
uint8_t g_video[kMaxScreenCols * kMaxScreenRows * 2];
int g_video_cols = kScreenCols, g_video_rows = kScreenRows;
std::string g_exe_path_override;
// Negative means no override, so a test can also set 0 bytes free.
int64_t g_free_memory_override = -1;
int g_rows_kept = 0;
std::vector<void (*)()> g_exit_procedures;
}  // namespace

void InstallBackend(Backend* backend) { g_backend = backend; }

Backend& CurrentBackend() {
  if (!g_backend) std::abort();  // a service used before any backend exists
  return *g_backend;
}

uint8_t* VideoMemory() { return g_video; }
int VideoCols() { return g_video_cols; }
int VideoRows() { return g_video_rows; }

// Sizes out of range are clamped, so 0 rows become 1. The whole buffer is cleared, not just the
// new grid, because cells written under the old width would land in other places under the new
// one.
void SetVideoSize(int cols, int rows) {
  g_video_cols = cols < 1 ? 1 : cols > kMaxScreenCols ? kMaxScreenCols : cols;
  g_video_rows = rows < 1 ? 1 : rows > kMaxScreenRows ? kMaxScreenRows : rows;
  std::memset(g_video, 0, sizeof g_video);
}

bool ReaderLocaleIsGerman() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // The first variable that is set and not empty decides alone: LC_ALL=C with LANG=de_DE answers
    // false.
    if (value != nullptr && *value != '\0') return std::string_view(value).substr(0, 2) == "de";
  }
  return false;
}

std::string ExecutablePath() {
  if (!g_exe_path_override.empty()) return g_exe_path_override;
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  // readlink writes no terminating zero, so the string is built from the returned length.
  return std::string(buf, static_cast<size_t>(n));
}

// Opening the /proc link reaches the running program even after its file was renamed or deleted,
// which the path read from the link cannot promise.
std::string ExecutableOpenPath() { return g_exe_path_override.empty() ? "/proc/self/exe" : g_exe_path_override; }

void SetExecutablePathForTest(std::string path) { g_exe_path_override = std::move(path); }

int32_t LargestFreeBlock() {
  if (g_free_memory_override >= 0)
    return static_cast<int32_t>(g_free_memory_override > INT32_MAX ? INT32_MAX : g_free_memory_override);
  long pages = sysconf(_SC_AVPHYS_PAGES);
  long page_size = sysconf(_SC_PAGESIZE);
  // sysconf answers -1 for a value it cannot give; the size then starts from the largest result
  // this function can return.
  int64_t bytes = pages > 0 && page_size > 0 ? int64_t{pages} * page_size : INT32_MAX;
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<int64_t>(limit.rlim_cur) < bytes)
    bytes = static_cast<int64_t>(limit.rlim_cur);
  return static_cast<int32_t>(bytes > INT32_MAX ? INT32_MAX : bytes);
}

void SetLargestFreeBlockForTest(int64_t bytes) { g_free_memory_override = bytes; }

void KeepRowsAfterExit(int rows) { g_rows_kept = rows < 0 ? 0 : rows > g_video_rows ? g_video_rows : rows; }
int RowsKeptAfterExit() { return g_rows_kept; }

void AddExitProcedure(void (*procedure)()) { g_exit_procedures.push_back(procedure); }

// Last added runs first. Each entry is removed before its call, so a procedure that calls this
// again does not run itself twice, and one added during the run is still run.
void RunExitProcedures() {
  while (!g_exit_procedures.empty()) {
    auto procedure = g_exit_procedures.back();
    g_exit_procedures.pop_back();
    procedure();
  }
}

void Terminate(int code, std::string_view message) {
  CurrentBackend().Terminate(code, message);
  std::abort();  // a backend's Terminate never returns
}

int FileOpenRead(const std::string& path) { return open(path.c_str(), O_RDONLY | O_CLOEXEC); }

int FileOpenRegular(const std::string& path) {
  // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for one.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st {};
  // Checks the descriptor, not the path, so the file tested is the one opened.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  // The flag was only needed for the open; readers get an ordinary blocking descriptor.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool FileSeek(int fd, int64_t position) {
  return position >= 0 && lseek(fd, static_cast<off_t>(position), SEEK_SET) == position;
}

// Repeats short reads until count bytes are there. End of file and a read error both end the loop,
// so the caller sees only a smaller count.
int32_t FileRead(int fd, void* buffer, int32_t count) {
  int32_t done = 0;
  auto* p = static_cast<char*>(buffer);
  while (done < count) {
    ssize_t n = read(fd, p + done, static_cast<size_t>(count - done));
    if (n <= 0) break;
    done += static_cast<int32_t>(n);
  }
  return done;
}

bool FileClose(int fd) { return close(fd) == 0; }

int64_t FileSize(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

bool FileAttributes(const std::string& path, bool& is_directory) {
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0) return false;
  // Everything but a regular file counts here, devices and FIFOs included; on failure the argument
  // is left unchanged.
  is_directory = !S_ISREG(st.st_mode);
  return true;
}

}  // namespace platform
