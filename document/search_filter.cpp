// Reading the search filter behind the document's tables.
#include "document/search_filter.h"

#include <climits>
#include <cstring>

#include "document/doc_file.h"
#include "platform/platform.h"

bool SearchFilterOn = false;
int32_t FilterPos = 0;
int32_t FilterBlockLines = 0;
int32_t FilterBlockBytes = 0;
int32_t FilterBlockCount = 0;
BlockCache FilterCache;

namespace {

int32_t Int32At(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

// The filter's header and the file's size; false when either cannot be read.
bool ReadFilterHeader(int64_t position, uint8_t (&header)[kFilterHeaderBytes], int64_t& file_size) {
  if (OpenDocFile(DocFile, ProgramPath, OpenModeShared) != 0) return false;
  file_size = platform::FileSize(DocFile.handle);
  const bool read = SeekDocFile(DocFile, position) == 0 &&
                    ReadDocBlock(DocFile, header, kFilterHeaderBytes) == kFilterHeaderBytes;
  CloseDocFile(DocFile);
  return read;
}

}  // namespace

void ResetSearchFilter() {
  delete[] FilterCache.buffer;
  FilterCache = BlockCache{};
  SearchFilterOn = false;
  FilterPos = FilterBlockLines = FilterBlockBytes = FilterBlockCount = 0;
}

void SetUpSearchFilter() {
  ResetSearchFilter();
  const int64_t line_count = HeaderImage.LineCount;
  const int64_t position = int64_t{HeaderImage.PageTablePos} + 4 * int64_t{HeaderImage.PageCount};
  if (line_count < 1 || HeaderImage.PageTablePos < 0 || HeaderImage.PageCount < 0) return;
  uint8_t header[kFilterHeaderBytes];
  int64_t file_size = -1;
  if (!ReadFilterHeader(position, header, file_size)) return;
  if (std::memcmp(header, kFilterSignature.data(), kFilterSignature.size()) != 0) return;
  const int32_t lines = Int32At(header + 16), bytes = Int32At(header + 20), count = Int32At(header + 24);
  if (!FilterShapeReadable(lines, bytes)) return;
  if (Int32At(header + 28) != line_count || count != (line_count + lines - 1) / lines) return;
  // Like the tables before it, the filter lies wholly in the file, and it ends the file.
  if (file_size > INT32_MAX || position + kFilterHeaderBytes + int64_t{count} * bytes != file_size) return;
  FilterPos = static_cast<int32_t>(position);
  FilterBlockLines = lines;
  FilterBlockBytes = bytes;
  FilterBlockCount = count;
  const uint16_t size = platform::LargestFreeBlock() > 100000 ? 32768 : 8192;
  FilterCache.buffer = new uint8_t[size];
  FilterCache.size = size;
  FilterCache.reserve = static_cast<uint16_t>(bytes);
  SearchFilterOn = true;
}

const uint8_t* ReadFilterBlock(int32_t b) {
  CacheSeek(FilterCache, FilterPos + kFilterHeaderBytes + b * FilterBlockBytes);
  const uint8_t* bitmap = FilterCache.buffer + FilterCache.read_position;
  FilterCache.read_position += FilterBlockBytes;
  return bitmap;
}
