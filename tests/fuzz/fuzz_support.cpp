// Scratch files and the stand-in viewer of the fuzz targets.
#include "tests/fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/startup.h"

namespace fuzz_support {

const std::string& ScratchDir() {
  static const std::string dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velumar-fuzz-XXXXXX";
    // mkdtemp writes the final name into pattern itself.
    if (!mkdtemp(pattern.data())) std::abort();
    // The atexit handler cannot capture, so it needs a static; built before the registration, the
    // string outlives the handler's run.
    static std::string to_remove;
    to_remove = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(to_remove, ignored);
    });
    return pattern;
  }();
  return dir;
}

void WriteFileOrDie(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  // Buffered bytes may be written only here, so a full disk can first show at the close.
  if (std::fclose(f) != 0) std::abort();
}

std::string Stub() {
  std::string stub(kStoredOffsetSignature);
  // Zero bytes pad the signature, so whatever is appended starts at exactly kStubSize.
  stub.resize(kStubSize, '\0');
  return stub;
}

}  // namespace fuzz_support
