// Fuzzing the line codec. The table-driven DecodeLine is held to the bit-by-bit walk on any
// tree and any record; and a code the generator makes for random text must decode back to
// that text, whatever bytes follow the record in the 256 that the reader hands over.
//
// Input: a mode byte, then
//   mode even  a 1024-byte tree description, then records: a size byte (2..256 used) and
//              that many bytes, until the input ends;
//   mode odd   text lines separated by '\n', coded with the generator's code for them.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "document/line_codec.h"
#include "generator/huffman_code.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "line codec: %s\n", what);
  std::abort();
}

void CompareDecoders(const uint8_t* record, size_t size) {
  if (!(DecodeLine(record, size) == DecodeLineByBits(record, size))) Fail("the step table and the bit walk differ");
}

void RandomTree(fuzz_support::Input& in) {
  uint8_t description[kCodeTreeBytes] = {};
  const std::string_view given = in.Take(kCodeTreeBytes);
  std::memcpy(description, given.data(), given.size());
  BuildCodeTree(description);
  while (!in.empty()) {
    const size_t size = in.Byte() + 1u;
    uint8_t record[256] = {};
    const std::string_view bytes = in.Take(size);
    std::memcpy(record, bytes.data(), bytes.size());
    CompareDecoders(record, size);
  }
}

void GeneratedCode(fuzz_support::Input& in) {
  std::vector<std::string_view> lines;
  std::array<uint64_t, 256> counts{};
  for (std::string_view rest = in.Rest(); !rest.empty();) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end).substr(0, 255);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    for (char c : line) ++counts[static_cast<uint8_t>(c)];
    lines.push_back(line);
  }
  const LineCode code = MakeLineCode(counts);
  uint8_t description[kCodeTreeBytes];
  WriteCodeDescription(code, description);
  BuildCodeTree(description);
  for (std::string_view line : lines) {
    std::string record;
    if (!AppendCodedRecord(code, line, record)) continue;  // too long to code: stored plain
    if (record.size() > 256 || static_cast<uint8_t>(record[0]) + 1u != record.size()) Fail("record length byte");
    record.resize(256, '\xFF');  // the bytes of the next record, as the reader hands them over
    const auto* bytes = reinterpret_cast<const uint8_t*>(record.data());
    if (DecodeLine(bytes, 256).view() != line) Fail("a coded line does not decode back");
    CompareDecoders(bytes, 256);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::Input in(data, size);
  if (in.Byte() & 1)
    GeneratedCode(in);
  else
    RandomTree(in);
  ResetLineCodec();
  return 0;
}
