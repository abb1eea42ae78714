// Documents built by the generator's library read back through the viewer's reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "document/doc_file.h"
#include "document/line_codec.h"
#include "document/record_reader.h"
#include "platform/scripted.h"
#include "tests/support/doc_fixture.h"

using testing_support::DocRecipe;
using testing_support::TestDocument;

namespace {

// A fixed seed gives the same lines in every run, so a failure can be repeated.
std::vector<std::string> RandomLines(int count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    std::string line(random() % 120, ' ');
    // The two literals are joined before the index applies. With 0xF8 and hex digits in the mix,
    // whole and broken colour codes turn up in the lines.
    for (char& c : line) c = static_cast<char>("aeinrstlhuÄöüß.,\xF8" "0123456789ABCDEF"[random() % 35]);
    // About one line in 60 starts a page; with the form feed a line has at most 120 characters,
    // well under the limit of 255.
    if (random() % 60 == 0) line = "\f" + line;
    lines.push_back(line);
  }
  return lines;
}

struct Document {
  const char* name;
  std::vector<std::string> lines;
};

std::vector<Document> Documents() {
  // Stops at 254 because a line holds at most 255 characters; 0xFF comes in with the second line
  // of that document.
  std::string all_bytes;
  for (int c = 0; c < 255; ++c) all_bytes += static_cast<char>(c);
  return {
      {"no lines", {}},
      {"empty lines", {"", "", "x", ""}},
      {"255 characters", {std::string(255, 'a'), std::string(254, 'b') + "a", "ab"}},
      {"all 256 characters", {all_bytes, std::string(10, '\xFF'), "\f" + all_bytes.substr(100)}},
      {"one distinct character", {"aaaa", "a", "", "aaaaaaaaa"}},
      {"no pages, no keywords", {"Erste Zeile", "Zweite Zeile mit \xF8" "1Efarbe"}},
      {"pages", {"\fTitel", "Text", "\f", "mehr", "\fEnde"}},
      {"many lines", RandomLines(3000, 7)},
  };
}

// Every record of a document, as the reader hands it to the decoder (256 bytes, zeros past
// the file's end), decoded by the step table and by the bit walk.
void ExpectBothDecodersAgree(const BuiltDocument& doc) {
  // Even a record that starts at the last byte of the file can be given as 256 readable bytes.
  std::string file = doc.bytes + std::string(256, '\0');
  for (int32_t n = 1; n <= HeaderImage.LineCount; ++n) {
    int32_t position;
    // Copied out because the entry need not be aligned for an int32_t.
    std::memcpy(&position, file.data() + HeaderImage.LineIndexPos + 4 * (n - 1), 4);
    const auto* record = reinterpret_cast<const uint8_t*>(file.data() + position);
    ASSERT_EQ(DecodeLine(record, 256), DecodeLineByBits(record, 256)) << n;
  }
}

class RoundTrip : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { platform::script::Install(); }
};

TEST_P(RoundTrip, EveryLineAndPageReadsBackAsBuilt) {
  for (const Document& d : Documents()) {
    SCOPED_TRACE(d.name);
    DocRecipe recipe;
    recipe.lines = d.lines;
    recipe.options.compress = GetParam();
    TestDocument doc(recipe);
    ASSERT_EQ(HeaderImage.LineCount, static_cast<int32_t>(d.lines.size()));
    for (size_t i = 0; i < d.lines.size(); ++i) ASSERT_EQ(ReadLine(static_cast<int32_t>(i + 1)), d.lines[i]) << i + 1;
    std::vector<int32_t> pages;
    // The expected page starts come from the lines alone: a page begins at each line whose first
    // character is a form feed, counted from 1.
    for (size_t i = 0; i < d.lines.size(); ++i)
      if (!d.lines[i].empty() && d.lines[i][0] == '\f') pages.push_back(static_cast<int32_t>(i + 1));
    ASSERT_EQ(HeaderImage.PageCount, static_cast<int32_t>(pages.size()));
    for (size_t k = 0; k < pages.size(); ++k) EXPECT_EQ(PageStart(static_cast<int32_t>(k + 1)), pages[k]);
    // Without keywords the count is still 1, as it is one more than the number of entries.
    EXPECT_EQ(HeaderImage.KeywordCount, 1);
    EXPECT_FALSE(HeaderImage.KeywordListOn);
    // Asks the header rather than GetParam, since a document can be stored plain although
    // compression was requested.
    if (HeaderImage.Compressed) ExpectBothDecodersAgree(doc.built());
  }
}

// Reading backwards and at random moves the windows every way; the lines stay right.
TEST_P(RoundTrip, AnyReadingOrder) {
  DocRecipe recipe;
  // About 3000 * 60 = 180000 characters, several times the largest text window of 49152 bytes when
  // stored plain, so the windows have to move.
  recipe.lines = RandomLines(3000, 11);
  recipe.options.compress = GetParam();
  TestDocument doc(recipe);
  // Going backwards, each refill is caused by a position before the window's start, the opposite
  // of ordinary reading.
  for (int32_t n = 3000; n >= 1; --n) ASSERT_EQ(ReadLine(n), recipe.lines[static_cast<size_t>(n - 1)]) << n;
  std::mt19937 random(3);
  for (int i = 0; i < 3000; ++i) {
    auto n = static_cast<int32_t>(random() % 3000 + 1);
    ASSERT_EQ(ReadLine(n), recipe.lines[static_cast<size_t>(n - 1)]) << n;
  }
}

// Bool() runs each test twice, with false for plain and true for compressed documents.
INSTANTIATE_TEST_SUITE_P(CompressedAndPlain, RoundTrip, ::testing::Bool());

TEST(RoundTripCodes, OneDistinctCharacterHasAOneBitCode) {
  platform::script::Install();
  DocRecipe recipe;
  recipe.lines = {"aaa", "a"};
  TestDocument doc(recipe);
  ASSERT_TRUE(HeaderImage.Compressed);
  // A lone character at the root would have a code of no bits, so it sits one step down at bit 0
  // and "aaa" takes three bits. The other child stays empty.
  ASSERT_NE(CodeTreeRoot.child[0], nullptr);
  EXPECT_EQ(CodeTreeRoot.child[0]->value, 'a');
  EXPECT_EQ(CodeTreeRoot.child[0]->child[0], nullptr);
  EXPECT_EQ(CodeTreeRoot.child[1], nullptr);
}

// 256 characters equally often get 8-bit codes, so a 255-character line needs 255 code bytes,
// one more than a record holds: the document is stored plain.
TEST(RoundTripCodes, LineTooLongForARecordMakesThePlainDocument) {
  platform::script::Install();
  DocRecipe recipe;
  std::string all;
  for (int c = 0; c < 255; ++c) all += static_cast<char>(c);
  // The second line adds the one character missing from the first, so all 256 occur exactly once.
  recipe.lines = {all, "\xFF"};
  TestDocument doc(recipe);
  EXPECT_FALSE(doc.built().compressed);
  EXPECT_FALSE(HeaderImage.Compressed);
  // The line begins with a zero byte, which must come back as text and not end it.
  EXPECT_EQ(ReadLine(1), all);
}

}  // namespace
