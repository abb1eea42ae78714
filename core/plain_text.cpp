// Plain-text output of the whole document. Lines go through one buffer that is written in
// large pieces, so a million lines cost a few hundred writes.
#include "core/plain_text.h"

#include <string>

#include "core/startup.h"
#include "document/record_reader.h"
#include "text/cp437.h"

int WritePlainText(std::FILE* out) {
  constexpr size_t kChunk = 1 << 16;
  SetUpCaches();
  std::string buffer;
  buffer.reserve(kChunk + 1024);
  bool ok = true;
  auto write_out = [&] {
    ok = ok && std::fwrite(buffer.data(), 1, buffer.size(), out) == buffer.size();
    buffer.clear();
  };
  // 64 bits: after line 2^31 - 1 the counter must not wrap round into a loop without end.
  for (int64_t n = 1; n <= HeaderImage.LineCount && ok; ++n) {
    const ShortString line = ReadPlainLine(static_cast<int32_t>(n));
    for (uint8_t c : line.view()) cp437::AppendUtf8(buffer, cp437::ToUnicode(c));
    buffer += '\n';
    if (buffer.size() >= kChunk) write_out();
  }
  write_out();
  return ok && std::fflush(out) == 0 ? 0 : 1;
}
