// The block caches over the program's own file and the record readers on top of them.
#include "document/record_reader.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "document/doc_file.h"
#include "document/doc_format.h"
#include "document/line_codec.h"
#include "platform/platform.h"

BlockCache TextCache;
BlockCache LineIndexCache;
BlockCache KeywordCache;
BlockCache PageCache;
int32_t KeywordLine = 0;

namespace {

constexpr int32_t kRecordBytes = 256;  // read at every record, whatever its length

void Allocate(BlockCache& cache, uint16_t size, uint16_t reserve) {
  delete[] cache.buffer;
  cache = BlockCache{};
  cache.buffer = new uint8_t[size];
  cache.size = size;
  cache.reserve = reserve;
}

void Release(BlockCache& cache) {
  delete[] cache.buffer;
  cache = BlockCache{};
}

// A position computed from header fields; one that cannot lie in a file below 2 GiB becomes -1,
// which reads as zeros.
int32_t FilePosition(int64_t position) {
  return position < 0 || position > INT32_MAX ? -1 : static_cast<int32_t>(position);
}

void Refill(BlockCache& cache, int32_t position) {
  if (position < 0) {  // nothing of the file lies there
    std::memset(cache.buffer, 0, cache.size);
    cache.valid = false;
    cache.read_position = 0;
    return;
  }
  const int32_t back = cache.size / 5;
  const int32_t start = position > back ? position - back : 0;
  OpenDocFile(DocFile, DocumentPath, OpenModeShared);
  SeekDocFile(DocFile, start);
  // Zeros where the file does not reach; the search refills the text window a thousand
  // times in a large document, so the rest is not cleared first.
  const int32_t got = std::clamp<int32_t>(ReadDocBlock(DocFile, cache.buffer, cache.size), 0, cache.size);
  std::memset(cache.buffer + got, 0, static_cast<size_t>(cache.size - got));
  CloseDocFile(DocFile);
  cache.valid = true;
  cache.window_start = start;
  const int64_t end = int64_t{start} + cache.size - cache.reserve;
  cache.window_end = end > INT32_MAX ? INT32_MAX : static_cast<int32_t>(end);
  cache.read_position = position - start;
}

int32_t ReadInt32(BlockCache& cache) {
  int32_t value = 0;
  CacheRead(cache, &value, 4);
  return value;
}

}  // namespace

void SetUpCaches() {
  const bool large = platform::LargestFreeBlock() > 100000;
  const uint16_t text_size = large ? 49152 : 8192;
  const uint16_t other_size = large ? 8192 : 2048;
  Allocate(TextCache, text_size, kRecordBytes);
  Allocate(LineIndexCache, other_size, 4);
  Allocate(KeywordCache, other_size, static_cast<uint16_t>(HeaderImage.KeywordFieldSize + 4));
  Allocate(PageCache, other_size, 4);
}

bool OpenDocumentAt(const std::string& path, uint32_t data_offset, uint32_t quiet_exit_word) {
  ResetDocumentFile();
  ResetLineCodec();
  ResetRecordReader();
  ProgramPath = DocumentPath = path;
  DataOffset = data_offset;
  QuietExitWord = quiet_exit_word;
  if (!ReadDocHeader(path)) return false;
  BuildCodeTree(HeaderImage.CodeTree);
  SetUpCaches();
  return true;
}

void ResetRecordReader() {
  Release(TextCache);
  Release(LineIndexCache);
  Release(KeywordCache);
  Release(PageCache);
  KeywordLine = 0;
}

void CacheSeek(BlockCache& cache, int32_t position) {
  if (cache.valid && cache.window_start <= position && position < cache.window_end) {
    cache.read_position = position - cache.window_start;
    return;
  }
  Refill(cache, position);
}

void CacheRead(BlockCache& cache, void* destination, int32_t n) {
  const int32_t available = cache.size - cache.read_position;
  if (n <= available) {  // a copy of the caller's constant size
    std::memcpy(destination, cache.buffer + cache.read_position, static_cast<size_t>(n));
    cache.read_position += n;
    return;
  }
  // Callers stay within the reserve; should one not, the rest reads as zeros rather than
  // from outside the buffer.
  const int32_t copied = n < available ? n : available;
  std::memcpy(destination, cache.buffer + cache.read_position, static_cast<size_t>(copied));
  if (copied < n) std::memset(static_cast<uint8_t*>(destination) + copied, 0, static_cast<size_t>(n - copied));
  cache.read_position += copied;
}

ShortString ReadLine(int32_t n) {
  CacheSeek(LineIndexCache, FilePosition(int64_t{HeaderImage.LineIndexPos} + 4 * (int64_t{n} - 1)));
  const int32_t at = ReadInt32(LineIndexCache);
  // A damaged index entry that points before the text records reads as an empty line, never
  // as bytes of the viewer's own image or of the header.
  if (at < int64_t{DataOffset} + int64_t{kDocHeaderSize}) return {};
  CacheSeek(TextCache, at);
  // Read where it lies: after a seek the window holds the reserve of 256 bytes.
  const uint8_t* record = TextCache.buffer + TextCache.read_position;
  TextCache.read_position += kRecordBytes;
  if (HeaderImage.Compressed) return DecodeLine(record, kRecordBytes);
  ShortString line;
  line.len = record[0];
  std::memcpy(line.chars, record + 1, line.len);
  return line;
}

ShortString PlainText(std::string_view line) {
  ShortString plain;
  // The runs between colour codes are copied whole: the search takes every line through here.
  size_t run = 0;
  auto copy_run = [&](size_t end) {
    const size_t n = std::min(end - run, ShortString::kMax - plain.size());
    std::memcpy(plain.chars + plain.len, line.data() + run, n);
    plain.len = static_cast<uint8_t>(plain.len + n);
  };
  for (size_t i = line.find(static_cast<char>(kColourMark)); i != std::string_view::npos;
       i = line.find(static_cast<char>(kColourMark), i)) {
    if (IsColourCode(line, i)) {
      copy_run(i);
      run = i + 3;
      i += 3;
    } else {
      ++i;
    }
  }
  copy_run(line.size());
  if (!plain.empty() && plain[0] == kFormFeed) plain.truncate(1);
  return plain;
}

ShortString ReadPlainLine(int32_t n) {
  ShortString line = ReadLine(n);
  // Most lines hold no colour code: they are their own plain text, without a second copy
  // (one object returned on every path, so none is copied on the way out either).
  if (std::memchr(line.chars, kColourMark, line.len) != nullptr)
    line = PlainText(line);
  else if (!line.empty() && line[0] == kFormFeed)
    line.truncate(1);
  return line;
}

ShortString ReadKeyword(int32_t n) {
  const int32_t field = HeaderImage.KeywordFieldSize;
  CacheSeek(KeywordCache, FilePosition(int64_t{HeaderImage.KeywordTablePos} + (int64_t{n} - 1) * (field + 4)));
  uint8_t text[256] = {};
  CacheRead(KeywordCache, text, field);
  KeywordLine = ReadInt32(KeywordCache);
  if (field == 0) return {};
  const size_t length = text[0] < field - 1 ? text[0] : static_cast<size_t>(field - 1);
  return UnscrambleText({reinterpret_cast<const char*>(text + 1), length});
}

int32_t PageStart(int32_t k) {
  if (k <= 0) return 1;
  CacheSeek(PageCache, FilePosition(int64_t{HeaderImage.PageTablePos} + 4 * (int64_t{k} - 1)));
  return ReadInt32(PageCache);
}

void FindPageBracket(int32_t line, int32_t& lo, int32_t& hi) {
  while (int64_t{hi} - lo > 1) {
    const auto mid = static_cast<int32_t>((int64_t{lo} + hi) / 2);
    if (PageStart(mid) > line)
      hi = mid;
    else
      lo = mid;
  }
}

void AppendChar(ShortString& s, uint8_t c) { s.push_back(c); }

void AppendText(ShortString& s, std::string_view t) { s.append(t); }
