// A document executable built on the real viewer by the generator's library, in a
// directory of its own that goes with it, for the tests that run it on a pseudo-terminal.
#pragma once
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "generator/document_builder.h"
#include "tests/support/support.h"

namespace e2e {

class DocumentFile {
 public:
  explicit DocumentFile(const BuildOptions& options,
                        const std::vector<std::string>& text = {"Erste Zeile", "Zweite Zeile", "Dritte Zeile"}) {
    std::string pattern = (std::filesystem::temp_directory_path() / "velumar-e2e-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir_ = pattern;
    path_ = dir_ + "/handbuch";
    TextLines lines;
    for (const std::string& line : text) lines.Add(line);
    testing_support::WriteFile(path_, BuildDocument(lines, options, testing_support::ReadFile(E2E_VIEWER)).bytes);
    chmod(path_.c_str(), 0755);
  }
  ~DocumentFile() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  DocumentFile(const DocumentFile&) = delete;
  DocumentFile& operator=(const DocumentFile&) = delete;
  const std::string& path() const { return path_; }
  const std::string& directory() const { return dir_; }

 private:
  std::string dir_, path_;
};

}  // namespace e2e
