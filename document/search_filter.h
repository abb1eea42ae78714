// The search filter a generator may store behind the page table: for every block of lines a
// bitmap of the character triples that occur in the lines as the search sees them (colour
// codes removed, a page-break line cut to its form feed, folded to upper case). A term of
// three characters or more can occur in a block only when the bits of all its triples are
// set, so the search decodes only the blocks that can hold a match. A bit may be set by
// another triple as well (the filter lets a block through that holds no match), but never
// left clear for a triple that occurs.
//
// Layout at FilterPos = PageTablePos + 4 * PageCount, integers little-endian:
//   16 bytes  the signature "VELUMAR-FILTER1" and its NUL
//   int32     FilterBlockLines   lines per block, the last block may hold fewer
//   int32     FilterBlockBytes   bitmap bytes per block, a power of two
//   int32     FilterBlockCount   LineCount divided by FilterBlockLines, rounded up
//   int32     LineCount          of the document, as its header says
//   then FilterBlockCount bitmaps of FilterBlockBytes bytes, block 0 (lines 1 to
//   FilterBlockLines) first; the last bitmap ends the file.
// A triple's bit is FilterTripleBit below: bit n of a bitmap is bit n % 8 of its byte n / 8.
// A document whose filter is missing, damaged or does not end the file exactly is searched
// without it.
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

// The bit of three folded characters (first in the high byte of `triple`, third in the low)
// in a bitmap of `bytes` bytes.
inline uint32_t FilterTripleBit(uint32_t triple, int32_t bytes) {
  const int bits_log2 = __builtin_ctz(static_cast<uint32_t>(bytes)) + 3;
  return (triple * 0x9E3779B1u) >> (32 - bits_log2);
}

// On when the document carries a filter that passed every check.
extern bool SearchFilterOn;
extern int32_t FilterPos;
extern int32_t FilterBlockLines;
extern int32_t FilterBlockBytes;
extern int32_t FilterBlockCount;
// A window on the bitmaps, like the caches of the record reader.
extern BlockCache FilterCache;

// Reads and checks the filter behind the tables of the opened document (needs the header
// image and the program's path); allocates FilterCache when it is on.
void SetUpSearchFilter();
// The bitmap of block b (0-based, below FilterBlockCount), FilterBlockBytes bytes; valid until
// the next call.
const uint8_t* ReadFilterBlock(int32_t b);
// Off, the cache freed: as before SetUpSearchFilter.
void ResetSearchFilter();
