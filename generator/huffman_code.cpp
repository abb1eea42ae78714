// Length-limited Huffman codes for the generator.
#include "generator/huffman_code.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// One coin of package-merge: its weight and how often each character is in it.
struct Item {
  uint64_t weight;
  std::vector<uint8_t> uses;  // per character of `symbols`
};

}  // namespace

LineCode MakeLineCode(const std::array<uint64_t, 256>& counts) {
  LineCode code;
  std::vector<int> symbols;
  for (int c = 0; c < 256; ++c)
    if (counts[c] > 0) symbols.push_back(c);
  const size_t n = symbols.size();
  if (n == 1) code.length[symbols[0]] = 1;
  if (n >= 2) {
    std::stable_sort(symbols.begin(), symbols.end(), [&](int a, int b) { return counts[a] < counts[b]; });
    std::vector<Item> leaves;
    for (size_t k = 0; k < n; ++k) {
      Item leaf{counts[symbols[k]], std::vector<uint8_t>(n, 0)};
      leaf.uses[k] = 1;
      leaves.push_back(std::move(leaf));
    }
    // Package the level below in pairs and merge with the leaves, once per further bit; the
    // cheapest 2n - 2 items of the last level give each character's code length.
    std::vector<Item> level = leaves;
    for (int depth = 1; depth < kMaxCodeLength; ++depth) {
      std::vector<Item> next = leaves;
      for (size_t k = 0; k + 1 < level.size(); k += 2) {
        Item package{level[k].weight + level[k + 1].weight, level[k].uses};
        for (size_t s = 0; s < n; ++s) package.uses[s] = static_cast<uint8_t>(package.uses[s] + level[k + 1].uses[s]);
        next.push_back(std::move(package));
      }
      std::stable_sort(next.begin(), next.end(), [](const Item& a, const Item& b) { return a.weight < b.weight; });
      level = std::move(next);
    }
    for (size_t k = 0; k < 2 * n - 2; ++k)
      for (size_t s = 0; s < n; ++s) code.length[symbols[s]] = static_cast<uint8_t>(code.length[symbols[s]] + level[k].uses[s]);
  }
  // Canonical codes: shorter first, equal lengths in character order.
  uint32_t next_code = 0;
  int previous_length = 0;
  for (int len = 1; len <= kMaxCodeLength; ++len) {
    for (int c = 0; c < 256; ++c) {
      if (code.length[c] != len) continue;
      next_code <<= (len - previous_length);
      previous_length = len;
      code.bits[c] = static_cast<uint16_t>(next_code++);
    }
  }
  return code;
}

void WriteCodeDescription(const LineCode& code, uint8_t (&description)[kCodeTreeBytes]) {
  std::fill(std::begin(description), std::end(description), uint8_t{0});
  size_t pair = 0;
  auto put = [&](unsigned bits) {
    description[pair / 4] = static_cast<uint8_t>(description[pair / 4] | (bits << (6 - 2 * (pair % 4))));
    ++pair;
  };
  for (int c = 0; c < 256; ++c) {
    for (int k = code.length[c] - 1; k >= 0; --k) put((code.bits[c] >> k) & 1u);  // (0, bit)
    put(3);  // (1, 1): the character sits where the path ended
  }
}

bool AppendCodedRecord(const LineCode& code, std::string_view line, std::string& out) {
  // Longest possible record: 255 codes of 15 bits, and the 8 bytes the last store reaches.
  uint8_t record[2 + (255 * kMaxCodeLength + 7) / 8 + 8];
  uint8_t* next = record + 2;  // the byte that holds the first bits not yet complete
  uint64_t pending = 0;        // those bits in the low `held` bits (below 8 after a store)
  unsigned held = 0;
  auto put = [&](char ch) {
    const auto c = static_cast<uint8_t>(ch);
    pending = (pending << code.length[c]) | code.bits[c];
    held += code.length[c];
  };
  // Eight bytes from `next` on, first bit highest: the whole bytes stay, the last one is
  // written again by the next store. Three codes (at most 45 bits) fit beside 7 held bits.
  auto store = [&] {
    const uint64_t big_endian = __builtin_bswap64((pending << (63 - held)) << 1);
    std::memcpy(next, &big_endian, 8);
    next += held / 8;
    held %= 8;
  };
  size_t k = 0;
  for (; k + 3 <= line.size(); k += 3) {
    put(line[k]);
    put(line[k + 1]);
    put(line[k + 2]);
    store();
  }
  for (; k < line.size(); ++k) {
    put(line[k]);
    store();
  }
  if (held > 0) ++next;  // the last bits, padded with zeros by the shift
  const auto size = static_cast<size_t>(next - record);
  if (size - 2 > kMaxCodeBytes) return false;
  record[0] = static_cast<uint8_t>(size - 1);
  record[1] = static_cast<uint8_t>(line.size());
  out.append(reinterpret_cast<const char*>(record), size);
  return true;
}

size_t CodedRecordSize(const LineCode& code, std::string_view line) {
  size_t bits = 0;
  for (char c : line) bits += code.length[static_cast<uint8_t>(c)];
  return 2 + (bits + 7) / 8;
}
