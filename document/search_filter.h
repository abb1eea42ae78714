// The search filter a generator may store behind the page table: for every block of lines a
// bitmap of the character triples that occur in the lines as the search sees them (colour
// codes removed, a page-break line cut to its form feed, folded to upper case). Only triples
// of three word characters count (digits, letters, and every byte from 80h on): blanks and
// punctuation would make the commonest triples and fill the bitmap. A term can occur in a
// block only when the bits of all its word triples are set, so the search decodes only the
// blocks that can hold a match. A bit may be set by other triples as well (the filter then
// lets a block through that holds no match), but it is never left clear for a triple that
// occurs.
//
// Layout at FilterPos = PageTablePos + 4 * PageCount, integers little-endian:
//   16 bytes  the signature "VELUMAR-FILTER1" and its NUL
//   int32     FilterBlockLines   lines per block, the last block may hold fewer
//   int32     FilterBlockBytes   bitmap bytes per block, a power of two
//   int32     FilterBlockCount   LineCount divided by FilterBlockLines, rounded up
//   int32     LineCount          of the document, as its header says
//   then FilterBlockCount bitmaps of FilterBlockBytes bytes, block 0 (lines 1 to
//   FilterBlockLines) first; velumar build ends the file with the last one.
// A triple sets the two bits FilterTripleBits gives; bit n of a bitmap is bit n % 8 of its
// byte n / 8.
// A document with nothing behind its tables, or bytes that do not begin with the signature,
// has no filter and is searched without it. A filter that does not fit the document or does
// not lie inside the file is damaged, like a table outside the file: the start-up refuses
// the document.
#pragma once
#include <cstdint>
#include <string_view>

#include "document/record_reader.h"

inline constexpr std::string_view kFilterSignature{"VELUMAR-FILTER1", 16};
inline constexpr int32_t kFilterHeaderBytes = 32;
// A block holds at least the search's 22-line window, so a window spans at most two blocks.
inline constexpr int32_t kFilterMinBlockLines = 32;
inline constexpr int32_t kFilterMaxBlockLines = 1 << 20;
inline constexpr int32_t kFilterMinBlockBytes = 8;
inline constexpr int32_t kFilterMaxBlockBytes = 1024;
inline constexpr int kFilterTripleChars = 3;

// Blocks the viewer can read: kFilterMinBlockLines to kFilterMaxBlockLines lines, bitmaps of
// a power of two from kFilterMinBlockBytes to kFilterMaxBlockBytes bytes.
inline bool FilterShapeReadable(int32_t block_lines, int32_t block_bytes) {
  return block_lines >= kFilterMinBlockLines && block_lines <= kFilterMaxBlockLines &&
         block_bytes >= kFilterMinBlockBytes && block_bytes <= kFilterMaxBlockBytes &&
         (block_bytes & (block_bytes - 1)) == 0;
}

// Digits, letters and the bytes from 80h on (the accented letters among them).
inline bool IsFilterWordChar(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}

// The two bits of three folded word characters (the first in bits 16-23 of `triple`, the third
// in bits 0-7) in a bitmap of `bytes` bytes: two bits make a rare triple that shares one of
// them with a common one still tell blocks apart.
struct FilterBits {
  uint32_t first, second;
};
inline FilterBits FilterTripleBits(uint32_t triple, int32_t bytes) {
  const int shift = 32 - (__builtin_ctz(static_cast<uint32_t>(bytes)) + 3);
  return {(triple * 0x9E3779B1u) >> shift, (triple * 0x85EBCA77u) >> shift};
}

// On when the document carries a filter that passed every check.
extern bool SearchFilterOn;
extern int32_t FilterPos;
extern int32_t FilterBlockLines;
extern int32_t FilterBlockBytes;
extern int32_t FilterBlockCount;
// A window on the bitmaps, like the caches of the record reader.
extern BlockCache FilterCache;

// False when a filter begins behind the tables but does not fit the document or the file (a
// cut document). Needs the header image and the document's path.
bool SearchFilterFitsItsFile();
// Reads and checks the filter behind the tables of the opened document; allocates FilterCache
// when it is on.
void SetUpSearchFilter();
// The bitmap of block b (0-based, below FilterBlockCount), FilterBlockBytes bytes; valid until
// the next call.
const uint8_t* ReadFilterBlock(int32_t b);
// Off, the cache freed: as before SetUpSearchFilter.
void ResetSearchFilter();
