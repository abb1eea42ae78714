#include "generator/huffman_code.h"

#include <gtest/gtest.h>

#include <queue>
#include <random>

namespace {

using Counts = std::array<uint64_t, 256>;

uint64_t Cost(const Counts& counts, const LineCode& code) {
  uint64_t cost = 0;
  for (int c = 0; c < 256; ++c) cost += counts[c] * code.length[c];
  return cost;
}

// The cost of an unlimited Huffman code: the sum of all merged weights.
uint64_t HuffmanCost(const Counts& counts) {
  std::priority_queue<uint64_t, std::vector<uint64_t>, std::greater<>> queue;
  for (uint64_t c : counts)
    if (c) queue.push(c);
  uint64_t cost = 0;
  while (queue.size() > 1) {
    uint64_t a = queue.top();
    queue.pop();
    uint64_t b = queue.top();
    queue.pop();
    cost += a + b;
    queue.push(a + b);
  }
  return cost;
}

// Kraft sum scaled by 2^15: exactly 2^15 for a complete code.
uint64_t Kraft(const LineCode& code) {
  uint64_t sum = 0;
  for (uint8_t len : code.length)
    if (len) sum += uint64_t{1} << (kMaxCodeLength - len);
  return sum;
}

// A code is right when every line coded with it decodes back through the viewer's tree.
void ExpectDecodes(const LineCode& code, const std::string& line) {
  uint8_t description[kCodeTreeBytes];
  WriteCodeDescription(code, description);
  BuildCodeTree(description);
  std::string record;
  ASSERT_TRUE(AppendCodedRecord(code, line, record));
  EXPECT_EQ(static_cast<uint8_t>(record[0]), record.size() - 1);
  EXPECT_EQ(DecodeLine(reinterpret_cast<const uint8_t*>(record.data()), record.size()), line);
  ResetLineCodec();
}

TEST(LineCode, OptimalWhereHuffmanNeedsNoMoreThan15Bits) {
  std::mt19937 random(5);
  std::vector<Counts> cases(4, Counts{});
  for (int c = 0; c < 256; ++c) cases[0][c] = 1000;             // uniform: 8 bits each
  cases[1]['a'] = 5, cases[1]['b'] = 1;                          // two characters
  for (int c = 32; c < 128; ++c) cases[2][c] = random() % 5000 + 1;  // a text's spread
  for (int c = 0; c < 20; ++c) cases[3][c] = uint64_t{1} << (c % 12);
  for (const Counts& counts : cases) {
    LineCode code = MakeLineCode(counts);
    EXPECT_EQ(Cost(counts, code), HuffmanCost(counts));
    EXPECT_EQ(Kraft(code), uint64_t{1} << kMaxCodeLength);
    std::string line;
    for (int c = 0; c < 256 && line.size() < 255; ++c)
      if (counts[c]) line += static_cast<char>(c);
    ExpectDecodes(code, line.substr(0, 100));
  }
}

// Fibonacci counts make a plain Huffman code 39 bits deep; the limited one stays complete,
// within 15 bits and no cheaper than the unlimited optimum.
TEST(LineCode, DeepCodesAreLimitedTo15Bits) {
  Counts counts{};
  uint64_t a = 1, b = 1;
  for (int c = 0; c < 40; ++c) {
    counts[c + 60] = a;
    uint64_t next = a + b;
    a = b;
    b = next;
  }
  LineCode code = MakeLineCode(counts);
  int longest = 0;
  for (uint8_t len : code.length) longest = std::max<int>(longest, len);
  EXPECT_EQ(longest, kMaxCodeLength);
  EXPECT_EQ(Kraft(code), uint64_t{1} << kMaxCodeLength);
  EXPECT_GE(Cost(counts, code), HuffmanCost(counts));
  std::string line;
  for (int c = 60; c < 100; ++c) line += static_cast<char>(c);
  ExpectDecodes(code, line);
}

TEST(LineCode, OneOrNoCharacters) {
  Counts counts{};
  LineCode none = MakeLineCode(counts);
  EXPECT_EQ(Kraft(none), 0u);
  counts['x'] = 9;
  LineCode one = MakeLineCode(counts);
  EXPECT_EQ(one.length['x'], 1);
  ExpectDecodes(one, "xxxxxxxxxxx");
}

TEST(LineCode, SameCountsGiveTheSameCode) {
  Counts counts{};
  for (int c = 0; c < 256; ++c) counts[c] = static_cast<uint64_t>((c * 37) % 11 + 1);
  LineCode first = MakeLineCode(counts), second = MakeLineCode(counts);
  EXPECT_EQ(first.length, second.length);
  EXPECT_EQ(first.bits, second.bits);
}

// The longest possible description, 256 codes of 15 bits, fills the 1024 bytes exactly.
TEST(LineCode, LongestDescriptionFitsExactly) {
  LineCode code;
  code.length.fill(kMaxCodeLength);
  uint8_t description[kCodeTreeBytes];
  WriteCodeDescription(code, description);
  EXPECT_EQ(description[kCodeTreeBytes - 1] & 3, 3);  // character 255's closing pair
  LineCode empty;
  WriteCodeDescription(empty, description);
  EXPECT_EQ(description[63], 0xFF);  // 256 pairs (1, 1), then zeros
  EXPECT_EQ(description[64], 0);
}

TEST(LineCode, RecordOverItsCodeBytesIsRefused) {
  LineCode code;
  code.length['a'] = 15;
  code.bits['a'] = 0x7FFF;
  std::string out = "kept";
  EXPECT_TRUE(AppendCodedRecord(code, std::string(135, 'a'), out));  // 2025 bits: 254 bytes
  EXPECT_EQ(out.size(), 4u + 2 + 254);
  out = "kept";
  EXPECT_FALSE(AppendCodedRecord(code, std::string(136, 'a'), out));
  EXPECT_EQ(out, "kept");
}

}  // namespace
