// Helpers shared by the fuzz targets: a private scratch directory, whole-file writes, and
// the small stand-in viewer that documents are appended to. Nothing here links GoogleTest,
// so the targets build as libFuzzer programs as well as corpus replayers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz_support {

// A directory of this process, made once and removed at exit.
const std::string& ScratchDir();

// Replaces the file at path with bytes; aborts when it cannot (a broken fuzz set-up, not a
// finding).
void WriteFileOrDie(const std::string& path, std::string_view bytes);

// A stand-in viewer of kStubSize bytes holding the offset block, so that a document built on
// it has DataOffset kStubSize.
inline constexpr size_t kStubSize = 64;
std::string Stub();

// Consumes bytes from the front of a fuzz input.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}
  bool empty() const { return rest_.empty(); }
  size_t size() const { return rest_.size(); }
  uint8_t Byte() {
    if (rest_.empty()) return 0;
    auto b = static_cast<uint8_t>(rest_[0]);
    rest_.remove_prefix(1);
    return b;
  }
  std::string_view Take(size_t n) {
    std::string_view out = rest_.substr(0, n);
    rest_.remove_prefix(out.size());
    return out;
  }
  std::string_view Rest() { return Take(rest_.size()); }

 private:
  std::string_view rest_;
};

}  // namespace fuzz_support
