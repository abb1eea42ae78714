// Cached access to the appended document: four windowed block caches over the program's own
// file (text records, line index, keyword table, page table) and the readers of a line, a
// keyword and a page start on top of them. After start-up nothing here reports an error: data
// that cannot be read reads as zeros.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "text/short_string.h"

// A window of `size` bytes of the program's file, starting at window_start. A position below
// window_end can be read for `reserve` bytes without leaving the buffer.
struct BlockCache {
  uint8_t* buffer = nullptr;  // allocated by SetUpCaches
  bool valid = false;         // off until the first fill
  uint16_t size = 0;
  int32_t read_position = 0;  // offset in buffer of the next byte CacheRead hands out
  int32_t window_start = 0;   // file position of buffer[0]
  uint16_t reserve = 0;       // the most its users read after one CacheSeek
  int32_t window_end = 0;     // window_start + size - reserve
};

extern BlockCache TextCache;
extern BlockCache LineIndexCache;
extern BlockCache KeywordCache;
extern BlockCache PageCache;
// The line number of the keyword last read by ReadKeyword.
extern int32_t KeywordLine;

// Sizes and allocates the four caches by the free memory (TextCache 49152 bytes and the others
// 8192 above 100000 bytes free, else 8192 and 2048). Needs the header image.
void SetUpCaches();
// Makes the byte at a file position the next one CacheRead hands out, refilling the window
// when the position lies outside it.
void CacheSeek(BlockCache& cache, int32_t position);
// Copies n bytes (at most the cache's reserve since the last CacheSeek) and moves on.
void CacheRead(BlockCache& cache, void* destination, int32_t n);

// Line n (1..LineCount) with its colour codes.
ShortString ReadLine(int32_t n);
// Line n without colour codes; a page-break line comes back as the single form feed.
ShortString ReadPlainLine(int32_t n);
// A line's text without its colour codes, a page-break line cut to its form feed.
ShortString PlainText(std::string_view line);
// Keyword n (1..KeywordCount - 1), unscrambled; sets KeywordLine.
ShortString ReadKeyword(int32_t n);
// The line where page k begins; 1 for k <= 0, without reading.
int32_t PageStart(int32_t k);
// Narrows lo and hi by binary search until page lo begins at or before the line and page hi
// after it (hi stays where it was when the line lies on or after page hi's start).
void FindPageBracket(int32_t line, int32_t& lo, int32_t& hi);

// Append within the 255 characters; a full string stays as it is.
void AppendChar(ShortString& s, uint8_t c);
void AppendText(ShortString& s, std::string_view t);

// Opens the document that a file holds at data_offset as the viewer would: the document's
// state and the record reader start anew, the header is read into HeaderImage and, when it
// is valid, the decoding tree and the caches are set up so that ReadLine works. True for a
// valid header.
bool OpenDocumentAt(const std::string& path, uint32_t data_offset, uint32_t quiet_exit_word);

// Frees the buffers and leaves the caches as before SetUpCaches.
void ResetRecordReader();
