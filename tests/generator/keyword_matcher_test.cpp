/*
 * Checks a matcher that looks for many patterns at once, comparing the first line it reports for
 * each pattern with a known answer. Patterns and their start lines go to the constructor, lines go
 * to Feed with 1-based numbers in ascending order, and Found is read after the last line. A fixed
 * table covers awkward overlaps between patterns, and a random text is checked against a plain
 * find over the same lines.
 */
#include "generator/keyword_matcher.h"

#include <gtest/gtest.h>

namespace {

// Each case: the lines, the patterns with their start lines, the lines they are found on.
TEST(KeywordMatcher, FindsEachPatternOnItsFirstLineFromItsStart) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> patterns;
    // Both run parallel to patterns; a found of 0 means that the pattern did not occur from its
    // start line on.
    std::vector<int32_t> from, found;
  } cases[] = {
      {"one pattern", {"abc", "xhausy", "haus"}, {"HAUS"}, {1}, {2}},
      {"from a later line", {"haus", "x", "das haus"}, {"HAUS"}, {2}, {3}},
      {"the same text from two lines", {"haus", "haus", "haus"}, {"HAUS", "HAUS", "HAUS"}, {3, 1, 2}, {3, 1, 2}},
      {"suffixes of one another end together", {"xx", "garten haus"}, {"HAUS", "AUS", "S", "N H"}, {1, 1, 1, 1},
       {2, 2, 2, 2}},
      {"a failure link into a longer pattern", {"abcabd", "abd"}, {"ABD", "BCA", "CAB"}, {1, 1, 1}, {1, 1, 1}},
      {"patterns never span lines", {"ha", "us"}, {"HAUS", "HA"}, {1, 1}, {0, 1}},
      {"prefixes of one another", {"abc", "ab", "a"}, {"ABC", "AB", "A"}, {2, 2, 2}, {0, 2, 2}},
      {"not in the text", {"abc"}, {"D"}, {1}, {0}},
      {"bytes above 127", {"gr\x9A\xE1" "e"}, {"\x9A\xE1"}, {1}, {1}},
      {"many edges from one node", {"qz", "qa qb qc qd qe qf qg qh qi qj"}, {"QA", "QJ", "QZ", "QE"}, {1, 1, 2, 1},
       {2, 2, 0, 2}},
  };
  for (const Case& c : cases) {
    KeywordMatcher matcher(c.patterns, c.from);
    for (size_t i = 0; i < c.lines.size(); ++i) {
      std::string folded = c.lines[i];
      // The patterns are upper case, so a to z are folded to match; bytes above 127 reach the
      // matcher unchanged.
      for (char& ch : folded)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
      matcher.Feed(static_cast<int32_t>(i + 1), folded);
    }
    EXPECT_EQ(matcher.Found(), c.found) << c.name;
    EXPECT_EQ(matcher.AllFound(), std::find(c.found.begin(), c.found.end(), 0) == c.found.end()) << c.name;
  }
}

// Against the plain search: every pattern's first line, from its start line on, in a text of
// random words.
TEST(KeywordMatcher, AgreesWithTheLineByLineSearch) {
  std::srand(7);
  auto word = [] {
    std::string w;
    for (int k = 1 + std::rand() % 4; k > 0; --k) w += static_cast<char>('A' + std::rand() % 4);
    return w;
  };
  std::vector<std::string> lines(300), patterns(400);
  for (std::string& line : lines)
    for (int k = std::rand() % 6; k > 0; --k) line += word() + " ";
  std::vector<int32_t> from(patterns.size());
  for (size_t p = 0; p < patterns.size(); ++p) {
    // Every third pattern joins two words and has 2 to 8 letters. Words in the text have at most 4
    // and are parted by blanks, so longer patterns must stay at 0.
    patterns[p] = word() + (p % 3 == 0 ? word() : "");
    from[p] = 1 + std::rand() % 300;
  }
  KeywordMatcher matcher(patterns, from);
  for (size_t i = 0; i < lines.size(); ++i) matcher.Feed(static_cast<int32_t>(i + 1), lines[i]);
  for (size_t p = 0; p < patterns.size(); ++p) {
    int32_t expected = 0;
    // from is 1-based and the index 0-based; the loop ends at the first hit, as expected is then
    // no longer 0.
    for (size_t i = static_cast<size_t>(from[p] - 1); i < lines.size() && expected == 0; ++i)
      if (lines[i].find(patterns[p]) != std::string::npos) expected = static_cast<int32_t>(i + 1);
    EXPECT_EQ(matcher.Found()[p], expected) << patterns[p] << " from " << from[p];
  }
}

}  // namespace
