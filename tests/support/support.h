// Shared helpers of the test programs: where the build and source trees are, and running a
// built program.
#pragma once
#include <string>
#include <vector>

namespace testing_support {
inline std::string BuildDir() { return VELUMAR_BUILD_DIR; }
inline std::string SourceDir() { return VELUMAR_SOURCE_DIR; }
// The viewer cross-built for aarch64; empty when this build has none (no cross tool chain).
inline std::string Aarch64Viewer() { return VELUMAR_AARCH64_VIEWER; }

struct ProgramResult {
  int exit_code;  // 128 + signal when a signal ended it
  std::string out, err;
};

struct RunOptions {
  std::vector<std::string> environment;  // "NAME=value" entries added to the current environment
  std::string stdout_path;               // not empty: standard output goes to this file instead
  long file_size_limit = -1;             // the program's file size limit in bytes, -1 for none
};

// Runs a program with arguments (no shell), standard input from /dev/null, and collects what it
// wrote.
ProgramResult RunProgram(const std::vector<std::string>& argv, const RunOptions& options);
inline ProgramResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {}) {
  return RunProgram(argv, RunOptions{environment, {}, -1});
}

// A fresh directory of a test's own under /tmp, removed with everything in it at the end.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& prefix = "velumar-test");
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string Path(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Whether a document file is that viewer with the document appended: the same bytes but for
// the words of the offset block the generator fills in.
bool CarriesViewer(const std::string& document, const std::string& viewer);

// Writes bytes to a file; reads a file (empty when it cannot).
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
}  // namespace testing_support
