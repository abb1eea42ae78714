// Building the search filter: the triples of every line as the viewer's search sees it.
#include "generator/search_filter_builder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <future>
#include <thread>
#include <string_view>
#include <vector>

#include "document/doc_format.h"
#include "document/record_reader.h"
#include "document/search_filter.h"
#include "text/folding.h"

namespace {

void PutInt32(std::string& out, int32_t value) {
  char bytes[4];
  std::memcpy(bytes, &value, 4);
  out.append(bytes, 4);
}

// For every byte its folded form and whether that is a word character: table lookups, so the
// loop over the text has no branch to mispredict at every blank.
struct FoldTables {
  std::array<uint8_t, 256> fold, word;
};
FoldTables MakeFoldTables() {
  FoldTables t{};
  for (int c = 0; c < 256; ++c) {
    t.fold[c] = UpCaseChar(static_cast<uint8_t>(c));
    t.word[c] = IsFilterWordChar(t.fold[c]) ? 1 : 0;
  }
  return t;
}

// Sets the bits of every word triple of the folded text in the bitmap (64-bit words,
// little-endian, so bit n is bit n % 8 of byte n / 8 as stored); true when the text holds a
// colour mark. The other triples OR nothing in: no branch at every blank.
bool AddTriples(std::string_view text, const FoldTables& t, int32_t bytes, uint64_t* bitmap) {
  uint32_t triple = 0, words = 0;  // words: bit k set when the character k back is a word character
  bool marked = false;
  for (const char ch : text) {
    const auto c = static_cast<uint8_t>(ch);
    marked |= c == kColourMark;
    triple = (triple << 8 | t.fold[c]) & 0xFFFFFFu;
    words = (words << 1 | t.word[c]) & 7u;
    const FilterBits bits = FilterTripleBits(triple, bytes);
    const uint64_t counts = words == 7u;
    bitmap[bits.first >> 6] |= counts << (bits.first & 63);
    bitmap[bits.second >> 6] |= counts << (bits.second & 63);
  }
  return marked;
}

// The triples of a line as the search sees it: colour codes removed, a page-break line cut to
// its form feed. Most lines hold no colour mark and are their own plain text; in the others
// the triples across a colour code are added as well (a bit too many only lets a block
// through).
void AddLine(std::string_view line, const FoldTables& t, int32_t bytes, uint64_t* bitmap) {
  if (!line.empty() && static_cast<uint8_t>(line[0]) == kFormFeed) return;
  if (AddTriples(line, t, bytes, bitmap)) AddTriples(PlainText(line).view(), t, bytes, bitmap);
}

// The bitmaps of blocks first to end (exclusive), into `bitmaps` (the block's place in it).
void AddBlocks(const TextLines& lines, int32_t block_lines, int32_t block_bytes, size_t first, size_t end,
               const FoldTables& tables, char* bitmaps) {
  std::vector<uint64_t> bitmap(static_cast<size_t>(block_bytes) / 8);
  const auto per_block = static_cast<size_t>(block_lines);
  for (size_t b = first; b < end; ++b) {
    std::fill(bitmap.begin(), bitmap.end(), 0);
    for (size_t i = b * per_block; i < std::min(lines.size(), (b + 1) * per_block); ++i)
      AddLine(lines[i], tables, block_bytes, bitmap.data());
    std::memcpy(bitmaps + b * static_cast<size_t>(block_bytes), bitmap.data(), static_cast<size_t>(block_bytes));
  }
}

}  // namespace

void AppendSearchFilter(const TextLines& lines, int32_t block_lines, int32_t block_bytes, std::string& out) {
  const auto line_count = static_cast<int64_t>(lines.size());
  const auto blocks = static_cast<size_t>((line_count + block_lines - 1) / block_lines);
  out.append(kFilterSignature);
  PutInt32(out, block_lines);
  PutInt32(out, block_bytes);
  PutInt32(out, static_cast<int32_t>(blocks));
  PutInt32(out, static_cast<int32_t>(line_count));
  const size_t start = out.size();
  out.resize(start + blocks * static_cast<size_t>(block_bytes));
  const FoldTables tables = MakeFoldTables();
  // The blocks are independent: a large text is shared out among a few threads, so that the
  // filter is ready no later than the records it is made beside.
  constexpr size_t kBlocksPerThread = 1024;
  const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency() / 2, 1, 4);
  const size_t parts = std::clamp<size_t>(blocks / kBlocksPerThread, 1, threads);
  std::vector<std::future<void>> done;
  for (size_t part = 1; part < parts; ++part)
    done.push_back(std::async(std::launch::async, AddBlocks, std::cref(lines), block_lines, block_bytes,
                              blocks * part / parts, blocks * (part + 1) / parts, std::cref(tables),
                              out.data() + start));
  AddBlocks(lines, block_lines, block_bytes, 0, blocks / parts, tables, out.data() + start);
  for (std::future<void>& part : done) part.get();
}
