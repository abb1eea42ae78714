// The search filter `velumar build` stores behind the page table (its layout: the viewer's
// document/search_filter.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "document/search_filter.h"
#include "generator/source_text.h"

// Appends the filter of the lines to out: header and one bitmap per block of block_lines
// lines, each of block_bytes bytes (the limits of the viewer's check hold).
void AppendSearchFilter(const TextLines& lines, int32_t block_lines, int32_t block_bytes, std::string& out);
// The bytes AppendSearchFilter appends for `lines` lines.
inline size_t SearchFilterSize(size_t lines, int32_t block_lines, int32_t block_bytes) {
  const size_t per_block = static_cast<size_t>(block_lines);
  return kFilterHeaderBytes + (lines + per_block - 1) / per_block * static_cast<size_t>(block_bytes);
}
