// Shared helpers of the test programs.
#include "tests/support/support.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <fstream>
#include <sstream>

#include "document/doc_file.h"
#include "generator/document_builder.h"

extern char** environ;

namespace testing_support {

ScratchDir::ScratchDir(const std::string& prefix) {
  std::string pattern = "/tmp/" + prefix + "-XXXXXX";
  // mkdtemp fills in the X characters in place, so parallel tests get directories of their own.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// Output goes to temporary files and not to pipes, so a program that writes a great deal cannot
// block on a full pipe while the parent sits in waitpid. There is no time limit: the call lasts as
// long as the program.
ProgramResult RunProgram(const std::vector<std::string>& argv, const RunOptions& options) {
  char out_name[] = "/tmp/velumar-run-out-XXXXXX";
  char err_name[] = "/tmp/velumar-run-err-XXXXXX";
  int out_fd = mkstemp(out_name);
  int err_fd = mkstemp(err_name);
  pid_t pid = fork();
  if (pid == 0) {
    int in_fd = open("/dev/null", O_RDONLY);
    dup2(in_fd, 0);
    // A given path is opened without being created, so it must exist. The captured output is then
    // empty.
    dup2(options.stdout_path.empty() ? out_fd : open(options.stdout_path.c_str(), O_WRONLY), 1);
    dup2(err_fd, 2);
    if (options.file_size_limit >= 0) {
      const rlimit limit{static_cast<rlim_t>(options.file_size_limit), static_cast<rlim_t>(options.file_size_limit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    // putenv keeps the pointer itself; the strings live in options until exec. This runs in the
    // child, so the test's own environment stays as it was.
    for (const std::string& entry : options.environment) putenv(const_cast<char*>(entry.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execve(args[0], args.data(), environ);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(out_fd);
  close(err_fd);
  // An end by signal is reported as a shell does it: signal 9 gives 137.
  ProgramResult result{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ReadFile(out_name),
                       ReadFile(err_name)};
  unlink(out_name);
  unlink(err_name);
  return result;
}

// Compares the viewer with the start of the document, leaving out the words after the signature,
// which differ once a document is attached. If the words took bytes 116 to 131, bytes 0 to 115 and
// everything from 132 to the viewer's end would have to match.
bool CarriesViewer(const std::string& document, const std::string& viewer) {
  if (document.size() <= viewer.size()) return false;
  const size_t words = FindOffsetBlock(viewer, "viewer") + kStoredOffsetSignature.size();
  const size_t words_end = std::min(words + sizeof(StoredOffsetBlock) - kStoredOffsetSignature.size(), viewer.size());
  return document.compare(0, words, viewer, 0, words) == 0 &&
         document.compare(words_end, viewer.size() - words_end, viewer, words_end) == 0;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace testing_support
