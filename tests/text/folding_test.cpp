#include "text/folding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "text/cp437.h"

// Every byte against the folding rules, with the accented letters written out as pairs of
// lower and upper case; all other bytes (ß, 7Bh-80h, all above A7h) stay themselves.
TEST(Folding, UpCaseCharFollowsTheTableForEveryByte) {
  constexpr std::string_view kPairs =
      "üÜéÉâAäÄàAåÅçÇêEëEèEïIîIìIæÆôOöÖòOûUùUÿYáAíIóOúUñÑªAºO"_cp;
  uint8_t expected[256];
  for (int c = 0; c < 256; ++c) expected[c] = static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 32 : c);
  for (size_t i = 0; i < kPairs.size(); i += 2)
    expected[static_cast<uint8_t>(kPairs[i])] = static_cast<uint8_t>(kPairs[i + 1]);
  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(UpCaseChar(static_cast<uint8_t>(c)), expected[c]) << std::hex << c;
}

TEST(Folding, UpCaseTextKeepsLengthAndCutsAt255) {
  EXPECT_EQ(UpCaseText(""), "");
  EXPECT_EQ(UpCaseText("Größe der Gärten, ça va"_cp), "GRÖßE DER GÄRTEN, ÇA VA"_cp);
  EXPECT_EQ(UpCaseText(std::string_view("a\0b", 3)), std::string_view("A\0B", 3));
  ShortString cut = UpCaseText(std::string(300, 'x'));
  EXPECT_EQ(cut, std::string(255, 'X'));
}

// Text folds byte by byte like UpCaseChar, whatever its neighbours, its start and its length
// (texts of 16 bytes and more go sixteen at a time, the last sixteen overlapping).
TEST(Folding, UpCaseTextAgreesWithUpCaseCharEverywhere) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  for (size_t start = 0; start < 16; ++start) {
    for (size_t length : {1, 15, 16, 17, 31, 32, 33, 240}) {
      const std::string_view piece = std::string_view(all).substr(start, length);
      const ShortString folded = UpCaseText(piece);
      ASSERT_EQ(folded.size(), piece.size());
      for (size_t i = 0; i < piece.size(); ++i)
        ASSERT_EQ(folded[i], UpCaseChar(static_cast<uint8_t>(piece[i]))) << start << " " << length << " " << i;
    }
  }
}

TEST(Folding, FindBytesReturnsTheFirstOccurrence) {
  struct Case {
    std::string_view block, pattern;
    ptrdiff_t expected;
  };
  const Case cases[] = {
      {"abc", "", -1},                     // an empty pattern is never found
      {"", "", -1},
      {"", "a", -1},
      {"abc", "abc", 0},                   // as long as the block
      {"abc", "abd", -1},
      {"ab", "abc", -1},                   // one byte longer than the block
      {"abcabc", "bc", 1},                 // the earliest of several
      {"aab", "ab", 1},                    // a failed start does not skip the next one
      {"xxxab", "ab", 3},                  // at the very end
      {"xxxa", "ab", -1},                  // a prefix at the end is no match
      {"HAUSGARTEN", "N", 9},
      {"\x94\x81\x94", "\x81\x94", 1},     // bytes above 7Fh
      {std::string_view("a\0b\0c", 5), std::string_view("b\0c", 3), 2},  // NUL is a byte like any
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindBytes(c.block, c.pattern), c.expected) << c.block << " / " << c.pattern;
}

TEST(Folding, NumberToTextGivesPlainDecimals) {
  const std::pair<int32_t, std::string_view> cases[] = {
      {0, "0"}, {7, "7"}, {10, "10"}, {-5, "-5"}, {-10, "-10"},
      {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"},
  };
  for (auto [n, text] : cases) EXPECT_EQ(NumberToText(n), text) << n;
}
