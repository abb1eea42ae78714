// Reading the search filter behind the document's tables.
#include "document/search_filter.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "document/doc_file.h"
#include "platform/platform.h"

// These globals describe the bitmaps behind the page table of the opened document. ExamineFilter
// reads and judges the filter's header for both the yes/no check and the setup, and only a whole
// filter makes SetUpSearchFilter fill the globals and allocate the cache. ReadFilterBlock relies
// on all of them, so it needs SearchFilterOn to be true.
bool SearchFilterOn = false;
int32_t FilterPos = 0;
int32_t FilterBlockLines = 0;
int32_t FilterBlockBytes = 0;
int32_t FilterBlockCount = 0;
BlockCache FilterCache;

namespace {

// Each byte is widened to unsigned before its shift, so a top byte of 80h or more gives a negative
// number, which the shape check then rejects.
int32_t Int32At(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

// What lies behind the document's tables.
enum class Behind { kNoFilter, kWholeFilter, kCutFilter };

struct FilterShape {
  int64_t position = 0;
  int32_t lines = 0, bytes = 0, count = 0;
};

// Nothing, or bytes that do not begin like a filter: no filter (the document of another
// generator). A filter's beginning: a whole filter when it fits the document and lies inside
// the file, like the tables before it; else a damaged one.
Behind ExamineFilter(FilterShape& shape) {
  const int64_t line_count = HeaderImage.LineCount;
  shape.position = int64_t{HeaderImage.PageTablePos} + 4 * int64_t{HeaderImage.PageCount};
  if (HeaderImage.PageTablePos < 0 || HeaderImage.PageCount < 0) return Behind::kNoFilter;
  uint8_t header[kFilterHeaderBytes] = {};
  if (OpenDocFile(DocFile, DocumentPath, OpenModeShared) != 0) return Behind::kNoFilter;
  const int64_t file_size = platform::FileSize(DocFile.handle);
  const int32_t got = SeekDocFile(DocFile, shape.position) == 0 ? ReadDocBlock(DocFile, header, kFilterHeaderBytes) : 0;
  CloseDocFile(DocFile);
  // Only the bytes that were read are compared: a file ending after 5 matching signature bytes
  // counts as cut, not as having no filter.
  const auto signature = static_cast<size_t>(std::min<int32_t>(got, static_cast<int32_t>(kFilterSignature.size())));
  if (got <= 0 || std::memcmp(header, kFilterSignature.data(), signature) != 0) return Behind::kNoFilter;
  if (got < kFilterHeaderBytes) return Behind::kCutFilter;
  shape.lines = Int32At(header + 16);
  shape.bytes = Int32At(header + 20);
  shape.count = Int32At(header + 24);
  // The shape test comes first because it rules out a division by zero lines. The count rounds up:
  // 100 lines in blocks of 32 give (100 + 31) / 32 = 4.
  const bool fits = FilterShapeReadable(shape.lines, shape.bytes) &&
                    Int32At(header + 28) == line_count && shape.count == (line_count + shape.lines - 1) / shape.lines &&
                    file_size <= INT32_MAX &&
                    shape.position + kFilterHeaderBytes + int64_t{shape.count} * shape.bytes <= file_size;
  return fits ? Behind::kWholeFilter : Behind::kCutFilter;
}

}  // namespace

void ResetSearchFilter() {
  delete[] FilterCache.buffer;
  // Clearing the valid flag too makes the next document's first seek refill the window.
  FilterCache = BlockCache{};
  SearchFilterOn = false;
  FilterPos = FilterBlockLines = FilterBlockBytes = FilterBlockCount = 0;
}

bool SearchFilterFitsItsFile() {
  FilterShape shape;
  return ExamineFilter(shape) != Behind::kCutFilter;
}

void SetUpSearchFilter() {
  ResetSearchFilter();
  FilterShape shape;
  if (ExamineFilter(shape) != Behind::kWholeFilter) return;
  // The cast loses nothing, since a whole filter ends within a file of at most INT32_MAX bytes.
  FilterPos = static_cast<int32_t>(shape.position);
  FilterBlockLines = shape.lines;
  FilterBlockBytes = shape.bytes;
  FilterBlockCount = shape.count;
  const uint16_t size = platform::LargestFreeBlock() > 100000 ? 32768 : 8192;
  FilterCache.buffer = new uint8_t[size];
  FilterCache.size = size;
  // With one bitmap as the reserve, a block found by CacheSeek lies entirely in the window.
  FilterCache.reserve = static_cast<uint16_t>(shape.bytes);
  SearchFilterOn = true;
}

const uint8_t* ReadFilterBlock(int32_t b) {
  CacheSeek(FilterCache, FilterPos + kFilterHeaderBytes + b * FilterBlockBytes);
  const uint8_t* bitmap = FilterCache.buffer + FilterCache.read_position;
  FilterCache.read_position += FilterBlockBytes;
  return bitmap;
}
