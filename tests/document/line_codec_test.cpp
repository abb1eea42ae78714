#include "document/line_codec.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// A description from a prefix code given as bit strings (characters not listed: empty codes).
void Describe(const std::map<uint8_t, std::string>& codes, uint8_t (&out)[kCodeTreeBytes]) {
  std::fill(std::begin(out), std::end(out), uint8_t{0});
  size_t pair = 0;
  auto put = [&](unsigned bits) {
    out[pair / 4] = static_cast<uint8_t>(out[pair / 4] | (bits << (6 - 2 * (pair % 4))));
    ++pair;
  };
  for (int c = 0; c < 256; ++c) {
    auto it = codes.find(static_cast<uint8_t>(c));
    if (it != codes.end())
      for (char bit : it->second) put(bit == '1' ? 1 : 0);
    put(3);
  }
}

// A record (L, C, code bytes) from a string of '0' and '1', padded with `pad` bits.
std::vector<uint8_t> Record(uint8_t count, std::string bits, char pad = '0') {
  while (bits.size() % 8) bits += pad;
  std::vector<uint8_t> record = {static_cast<uint8_t>(1 + bits.size() / 8), count};
  for (size_t i = 0; i < bits.size(); i += 8) record.push_back(static_cast<uint8_t>(std::stoi(bits.substr(i, 8), nullptr, 2)));
  return record;
}

std::string Decode(const std::vector<uint8_t>& record) {
  return std::string(DecodeLine(record.data(), record.size()).view());
}

class LineCodec : public ::testing::Test {
 protected:
  void SetUp() override { ResetLineCodec(); }
  void TearDown() override { ResetLineCodec(); }
  void Build(const std::map<uint8_t, std::string>& codes) {
    uint8_t description[kCodeTreeBytes];
    Describe(codes, description);
    BuildCodeTree(description);
  }
};

TEST_F(LineCodec, DecodesBitsMostSignificantFirstAcrossBytes) {
  Build({{'a', "0"}, {'b', "10"}, {'c', "110"}, {'d', "111"}});
  struct Case {
    uint8_t count;
    std::string bits;
    std::string expected;
  } cases[] = {
      {3, "0" "10" "110", "abc"},
      {0, "", ""},                                  // no code byte read at all
      {4, "111" "111" "10" "0", "ddba"},            // the 8th bit ends a code: next from bit 7
      {2, "0" "0", "aa"},                           // the rest of the last byte is ignored
      {5, "110" "110" "110" "110" "110", "ccccc"},  // codes across byte borders
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(Record(c.count, c.bits, '1')), c.expected) << c.bits;
}

TEST_F(LineCodec, SixteenBitCodeReadsExactlyTwoBytes) {
  Build({{'x', "1010101010101010"}, {'y', "0"}});
  // Exactly 4 bytes: the sanitizer would see a read beyond them.
  EXPECT_EQ(Decode(Record(1, "1010101010101010")), "x");
}

TEST_F(LineCodec, RecordLengthByteIsNotConsulted) {
  Build({{'a', "0"}, {'b', "1"}});
  std::vector<uint8_t> record = Record(3, "010");
  std::string first = Decode(record);
  record[0] = 200;
  EXPECT_EQ(Decode(record), first);
  EXPECT_EQ(first, "aba");
}

TEST_F(LineCodec, AllEmptyCodesBuildNoNodes) {
  Build({});
  EXPECT_EQ(CodeTreeRoot.child[0], nullptr);
  EXPECT_EQ(CodeTreeRoot.child[1], nullptr);
  EXPECT_EQ(Decode(Record(5, "0101")), "");  // a character count with no tree to walk
}

TEST_F(LineCodec, LaterCharacterOnTheSamePathWins) {
  Build({{'a', "0"}, {'b', "1"}, {'c', "1"}});
  EXPECT_EQ(Decode(Record(2, "01")), "ac");
}

// A bit into a missing child ends the line with what was decoded, and a record that ends
// before its characters do is read no further.
TEST_F(LineCodec, MissingChildOrShortRecordEndsTheLine) {
  Build({{'a', "0"}});  // the 1 child is missing
  EXPECT_EQ(Decode(Record(4, "0010")), "aa");
  std::vector<uint8_t> short_record = Record(200, "00000000");
  EXPECT_EQ(Decode(short_record), std::string(8, 'a'));
  EXPECT_EQ(Decode({1}), "");
}

// Hostile descriptions: all zero bits (4096 pairs deep, nothing placed) and all one bits
// (every character at the root).
TEST_F(LineCodec, DegenerateDescriptionsStayBounded) {
  uint8_t zeros[kCodeTreeBytes] = {};
  BuildCodeTree(zeros);
  std::vector<uint8_t> record(256, 0);
  record[1] = 255;
  EXPECT_EQ(DecodeLine(record.data(), record.size()).size(), 0u);  // 2032 bits never reach the leaf
  uint8_t ones[kCodeTreeBytes];
  std::fill(std::begin(ones), std::end(ones), uint8_t{0xFF});
  BuildCodeTree(ones);
  EXPECT_EQ(CodeTreeRoot.child[0], nullptr);
  EXPECT_EQ(CodeTreeRoot.value, 255);
}

// The table decoder against the bit walk: descriptions of every kind (random bits, random
// prefix codes, deep chains) with records of every length and content.
TEST_F(LineCodec, StepTableDecodesExactlyAsTheBitWalk) {
  std::mt19937 random(1);
  for (int tree = 0; tree < 300; ++tree) {
    uint8_t description[kCodeTreeBytes] = {};
    if (tree % 3 == 0) {
      for (uint8_t& b : description) b = static_cast<uint8_t>(random());
    } else {
      std::map<uint8_t, std::string> codes;  // a random set of random paths, often not prefix-free
      int n = static_cast<int>(random() % 40) + 1;
      for (int k = 0; k < n; ++k) {
        std::string path(random() % (tree % 3 == 1 ? 6 : 20) + 1, '0');
        for (char& bit : path) bit = static_cast<char>('0' + random() % 2);
        codes[static_cast<uint8_t>(random())] = path;
      }
      Describe(codes, description);
    }
    BuildCodeTree(description);
    for (int r = 0; r < 200; ++r) {
      std::vector<uint8_t> record(2 + random() % 255);
      for (uint8_t& b : record) b = static_cast<uint8_t>(random());
      if (r % 4 == 0) record[1] = static_cast<uint8_t>(record.size());  // counts that can be met
      ASSERT_EQ(DecodeLine(record.data(), record.size()), DecodeLineByBits(record.data(), record.size()))
          << "tree " << tree << " record " << r;
    }
  }
}

}  // namespace
