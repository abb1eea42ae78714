/*
 * Checks how lines, keywords and page starts are read from a document file through block caches
 * that hold one window of the file each. A read looks up a table entry by its 1-based number,
 * moves the cache to that position with CacheSeek and refills it only when the position lies
 * outside the window. HeaderImage and the caches are globals filled when a TestDocument opens, so
 * a test that changes the file or the free memory afterwards calls SetUpCaches to drop the old
 * windows. The later tests feed damaged headers, tables and shortened files, where the readers
 * have to stay in bounds and return.
 */
#include "document/record_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "document/doc_file.h"
#include "platform/scripted.h"
#include "tests/support/doc_fixture.h"

using testing_support::DocRecipe;
using testing_support::EditHeader;
using testing_support::Open;
using testing_support::TestDocument;

namespace {

std::vector<std::string> NumberedLines(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back("Zeile " + std::to_string(i) + std::string(static_cast<size_t>(i % 40), '.'));
  return lines;
}

class RecordReader : public ::testing::Test {
 protected:
  void SetUp() override { platform::script::Install(); }
};

TEST_F(RecordReader, CacheWindowEdges) {
  DocRecipe recipe;
  recipe.lines = NumberedLines(3000);
  TestDocument doc(recipe);
  BlockCache& cache = LineIndexCache;  // 8192 bytes, reserve 4
  // Far enough into the index that the window neither starts before the file nor reaches the end
  // of the table: 3000 entries take 12000 bytes, and the window ends near 4000 + 6554.
  const int32_t p = HeaderImage.LineIndexPos + 4000;
  CacheSeek(cache, p);
  // A fifth of the buffer, 8192 / 5 = 1638 bytes, is kept before the wanted position, so that
  // reading backwards does not refill at every step.
  const int32_t back = cache.size / 5;
  ASSERT_EQ(cache.window_start, p - back);
  // The last 4 bytes are outside the window though they are in the buffer: an index entry that
  // starts at window_end - 1 can still be read whole.
  EXPECT_EQ(cache.window_end, cache.window_start + cache.size - cache.reserve);
  EXPECT_EQ(cache.read_position, back);
  EXPECT_EQ(DocFile.handle, -1);  // opened for the refill only

  // Served without a refill: from p - back to p + (size - back - reserve) - 1.
  for (int32_t q : {p - back, p, p + (cache.size - back - cache.reserve) - 1}) {
    CacheSeek(cache, q);
    EXPECT_EQ(cache.window_start, p - back) << q;
    EXPECT_EQ(cache.read_position, q - (p - back));
  }
  // window_end is p + 6550, so the new window starts at p + 6550 - 1638 = p + 4912.
  CacheSeek(cache, cache.window_end);  // the window end itself refills
  EXPECT_EQ(cache.window_start, p + (cache.size - back - cache.reserve) - back);
  // The position p - 1639 lies before the first window as well as the present one, and the start
  // becomes p - 1639 - 1638.
  CacheSeek(cache, p - back - 1 + 0);  // and so does a position before the start
  EXPECT_EQ(cache.window_start, p - 2 * back - 1);
}

// The bytes a refill hands out are the file's; near the file's end the rest reads as zeros.
TEST_F(RecordReader, LastRecordReads256BytesAndZerosBeyondTheFile) {
  DocRecipe recipe;
  recipe.lines = {"eins", "zwei"};
  recipe.options.compress = false;
  BuiltDocument built = testing_support::BuildTestDocument(recipe);
  // Taken before the append, so it is the position of the new record's length byte.
  const int32_t tail = static_cast<int32_t>(built.bytes.size());
  // The literal is split because "\x05ab" would be read as one long hex escape.
  built.bytes += "\x05" "ab";  // a record of 5 characters of which the file holds 2
  DocHeader h;
  std::memcpy(&h, built.bytes.data() + built.data_offset, sizeof h);
  std::memcpy(built.bytes.data() + h.LineIndexPos + 4, &tail, 4);  // line 2 points there
  TestDocument doc(std::move(built), Open::kYes);
  EXPECT_EQ(ReadLine(1), "eins");
  // The explicit length keeps the three zeros, which a plain literal would end at.
  EXPECT_EQ(ReadLine(2), std::string_view("ab\0\0\0", 5));
}

TEST_F(RecordReader, SmallDataOffsetStartsTheWindowAtZero) {
  DocRecipe recipe;
  recipe.lines = {"a", "b"};
  // The text now lies closer to the start of the file than the part a window keeps before its
  // position, so the start would be negative if it were not held at 0.
  recipe.stub_size = 24;
  TestDocument doc(recipe);
  EXPECT_EQ(ReadLine(2), "b");
  EXPECT_EQ(TextCache.window_start, 0);
  CacheSeek(TextCache, 100);  // inside that window
  EXPECT_EQ(TextCache.read_position, 100);
}

TEST_F(RecordReader, UnreadableFileReadsAsZeros) {
  DocRecipe recipe;
  recipe.lines = {"eins", "zwei"};
  recipe.options.keywords = {{"zwei"}};
  TestDocument doc(recipe);
  // The file is opened anew for a refill, so removing it after the start makes the next refills
  // fail.
  ASSERT_EQ(unlink(doc.path().c_str()), 0);
  EXPECT_EQ(ReadLine(1), "");
  EXPECT_EQ(ReadKeyword(1), "");
  EXPECT_EQ(KeywordLine, 0);
  EXPECT_EQ(PageStart(1), 0);
}

TEST_F(RecordReader, PlainLineDropsOnlyWholeColourCodes) {
  // Only 0xF8 with two hex digits behind it is dropped. In F8 F8 '1' '2' the first F8 has no digit
  // after it and stays, while the second goes with its digits. A line that starts with a form feed
  // is cut down to that one character.
  struct Case {
    std::string line, plain;
  } cases[] = {
      {"ab\xF8" "1Ecd\xF8" "a0", "abcd"},
      {"Ende\xF8" "1", "Ende\xF8" "1"},  // one digit: both kept
      {"\xF8x\xF8", "\xF8x\xF8"},
      {"\xF8" "1g", "\xF8" "1g"},
      {"\xF8\xF8" "12", "\xF8"},
      {"\fSeite 2", "\f"},
      {"\xF8" "12\fLabel", "\f"},  // the cut looks at the text without colour codes
      {"a\fb", "a\fb"},
      {"", ""},
  };
  DocRecipe recipe;
  for (const Case& c : cases) recipe.lines.push_back(c.line);
  TestDocument doc(recipe);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(ReadLine(static_cast<int32_t>(i + 1)), cases[i].line);
    EXPECT_EQ(ReadPlainLine(static_cast<int32_t>(i + 1)), cases[i].plain) << i;
  }
}

TEST_F(RecordReader, KeywordsComeInLetterOrderWithTheirLines) {
  DocRecipe recipe;
  recipe.lines = {"Ein Zebra", "zwei Birnen", "\xC4pfel und Äpfel", "Apfel", "1984"};
  recipe.options.keywords = {{"Zebra"}, {"apfel"}, {"\x8E" "pfel"}, {"1984"}, {"Birne"}};
  TestDocument doc(recipe);
  // One more than the five keywords; the entries are numbered 1 to KeywordCount - 1.
  ASSERT_EQ(HeaderImage.KeywordCount, 6);
  EXPECT_TRUE(HeaderImage.KeywordListOn);
  // KeywordLine counts from 0, unlike the argument of ReadLine: "Birne" is found in the second
  // line and gives 1. Keywords that start with A to Z come first, the others behind them.
  struct Want {
    std::string_view text;
    int32_t line;
  } want[] = {{"apfel", 3}, {"Birne", 1}, {"Zebra", 0}, {"1984", 4}, {"\x8E" "pfel", 2}};
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(ReadKeyword(n), want[n - 1].text) << n;
    EXPECT_EQ(KeywordLine, want[n - 1].line) << n;
  }
  // The number of the first keyword with that letter, or 0 if there is none.
  EXPECT_EQ(HeaderImage.LetterIndex['A' - 'A'], 1);
  EXPECT_EQ(HeaderImage.LetterIndex['B' - 'A'], 2);
  EXPECT_EQ(HeaderImage.LetterIndex['Z' - 'A'], 3);
  EXPECT_EQ(HeaderImage.LetterIndex['C' - 'A'], 0);
}

TEST_F(RecordReader, PageStartsAndBrackets) {
  DocRecipe recipe;
  recipe.lines = NumberedLines(130);
  for (int line : {1, 62, 123}) recipe.lines[static_cast<size_t>(line - 1)] = "\fSeite";
  TestDocument doc(recipe);
  ASSERT_EQ(HeaderImage.PageCount, 3);
  EXPECT_EQ(PageStart(0), 1);
  EXPECT_EQ(PageStart(-3), 1);
  EXPECT_FALSE(PageCache.valid);  // neither read the table
  int32_t lo = 2, hi = 3;
  FindPageBracket(100, lo, hi);  // hi - lo <= 1: nothing to narrow
  EXPECT_FALSE(PageCache.valid);
  EXPECT_EQ(PageStart(2), 62);

  struct Case {
    int32_t line, lo, hi;
  } cases[] = {{1, 1, 2}, {61, 1, 2}, {62, 2, 3}, {122, 2, 3}, {123, 2, 3}, {200, 2, 3}};
  for (const Case& c : cases) {
    lo = 0, hi = HeaderImage.PageCount;
    FindPageBracket(c.line, lo, hi);
    EXPECT_EQ(lo, c.lo) << c.line;
    EXPECT_EQ(hi, c.hi) << c.line;
  }
}

TEST_F(RecordReader, CachesAreSizedByFreeMemory) {
  DocRecipe recipe;
  recipe.lines = {"x"};
  recipe.options.keywords = {{"x"}};
  TestDocument doc(recipe);
  // The large text window needs more than 100000 free bytes; at exactly 100000 it is the small
  // one. The setting has no effect before the next SetUpCaches.
  platform::SetLargestFreeBlockForTest(100001);
  SetUpCaches();
  EXPECT_EQ(TextCache.size, 49152);
  EXPECT_EQ(LineIndexCache.size, 8192);
  EXPECT_EQ(KeywordCache.reserve, HeaderImage.KeywordFieldSize + 4);
  platform::SetLargestFreeBlockForTest(100000);
  SetUpCaches();
  EXPECT_EQ(TextCache.size, 8192);
  EXPECT_EQ(PageCache.size, 2048);
  EXPECT_EQ(TextCache.reserve, 256);
  EXPECT_FALSE(TextCache.valid);
  // The setting would otherwise carry over into the tests that run after this one.
  platform::SetLargestFreeBlockForTest(-1);
}

TEST_F(RecordReader, AppendStopsAt255) {
  ShortString s("ab");
  AppendChar(s, 'c');
  AppendText(s, "de");
  EXPECT_EQ(s, "abcde");
  // 250 of the 300 characters fit behind the five already there, and the rest is dropped.
  AppendText(s, std::string(300, 'x'));
  EXPECT_EQ(s.size(), 255u);
}

// Hostile bodies behind a valid header: every reader stays in bounds and ends.
TEST_F(RecordReader, HostileHeaderValuesNeverLeaveTheBuffers) {
  using Edit = void (*)(DocHeader&);
  const Edit edits[] = {
      [](DocHeader& h) { h.LineIndexPos = -100; },
      [](DocHeader& h) { h.LineIndexPos = INT32_MAX; },
      [](DocHeader& h) { h.LineIndexPos = INT32_MAX - 3; },
      [](DocHeader& h) { h.LineCount = INT32_MAX; },
      [](DocHeader& h) { h.KeywordTablePos = INT32_MIN; },
      [](DocHeader& h) { h.KeywordFieldSize = 0; },
      [](DocHeader& h) { h.KeywordFieldSize = 1; },
      [](DocHeader& h) { h.KeywordFieldSize = 255; },
      [](DocHeader& h) { h.PageTablePos = INT32_MAX - 1; },
      [](DocHeader& h) { h.PageCount = INT32_MAX; },
      [](DocHeader& h) { h.Compressed = 0; },
      [](DocHeader& h) { std::memset(h.CodeTree, 0, sizeof h.CodeTree); },
  };
  DocRecipe recipe;
  recipe.lines = NumberedLines(40);
  recipe.lines[9] = "\fSeite";
  recipe.options.keywords = {{"Zeile 3"}};
  for (const Edit& edit : edits) {
    BuiltDocument built = testing_support::BuildTestDocument(recipe);
    EditHeader(built, edit);
    // Opened as the generator opens documents, without the start-up's refusal of tables
    // outside the file: the reader must hold on its own.
    TestDocument doc(std::move(built), Open::kNo);
    ASSERT_TRUE(OpenDocumentAt(doc.path(), DataOffset, QuietExitWord));
    // First, second and last line, one past the end, then numbers no caller should pass.
    for (int32_t n : {1, 2, 40, 41, 0, -1, INT32_MAX, INT32_MIN}) {
      EXPECT_LE(ReadLine(n).size(), 255u);
      ReadPlainLine(n);
      ReadKeyword(n);
      PageStart(n);
    }
    int32_t lo = 0, hi = HeaderImage.PageCount;
    FindPageBracket(20, lo, hi);
    EXPECT_LE(lo, hi);
  }
}

// Line index entries and a page table that point anywhere.
TEST_F(RecordReader, IndexEntriesPointingAnywhere) {
  DocRecipe recipe;
  recipe.lines = NumberedLines(8);
  for (int line : {2, 5, 7}) recipe.lines[static_cast<size_t>(line - 1)] = "\fS";
  BuiltDocument built = testing_support::BuildTestDocument(recipe);
  DocHeader h;
  std::memcpy(&h, built.bytes.data() + built.data_offset, sizeof h);
  const int32_t targets[] = {-1, 0, INT32_MAX, INT32_MAX - 100, static_cast<int32_t>(built.bytes.size()) - 1,
                             h.LineIndexPos, 3, INT32_MIN};
  std::memcpy(built.bytes.data() + h.LineIndexPos, targets, sizeof targets);
  // The search for a page relies on ascending starts; in this order it may find a wrong page but
  // must still narrow the bracket to neighbours.
  const int32_t pages[] = {7, 5, 2};  // descending
  std::memcpy(built.bytes.data() + h.PageTablePos, pages, sizeof pages);
  TestDocument doc(std::move(built), Open::kYes);
  for (int32_t n = 1; n <= 8; ++n) EXPECT_LE(ReadLine(n).size(), 255u);
  // Entries before the text records (the viewer's image, the header) read as empty lines.
  for (int32_t n : {1, 2, 7, 8}) EXPECT_EQ(ReadLine(n), "") << n;
  for (int32_t line = 0; line <= 9; ++line) {
    int32_t lo = 0, hi = 3;
    FindPageBracket(line, lo, hi);
    EXPECT_TRUE(lo >= 0 && hi <= 3 && hi - lo <= 1) << line;
  }
}

// Truncated at every length behind the header: everything still reads, in bounds.
TEST_F(RecordReader, TruncatedAtEveryLength) {
  DocRecipe recipe;
  recipe.lines = NumberedLines(12);
  recipe.lines[4] = "\fSeite 2";
  recipe.options.keywords = {{"Zeile 7"}, {"Zeile 1"}};
  TestDocument doc(recipe);
  const auto header_end = static_cast<off_t>(doc.built().data_offset + kDocHeaderSize);
  for (off_t length = static_cast<off_t>(doc.built().bytes.size()); length >= header_end; --length) {
    ASSERT_EQ(truncate(doc.path().c_str(), length), 0);
    // The windows still hold bytes of the longer file, which would hide the cut.
    SetUpCaches();
    // HeaderImage keeps the counts from the opening, so entries that are now cut off are asked for
    // too.
    for (int32_t n = 1; n <= HeaderImage.LineCount; ++n) ReadPlainLine(n);
    for (int32_t n = 1; n < HeaderImage.KeywordCount; ++n) ReadKeyword(n);
    for (int32_t k = 1; k <= HeaderImage.PageCount; ++k) PageStart(k);
  }
  SetUpCaches();  // nothing behind the header is left: the tables read as zeros
  EXPECT_EQ(PageStart(1), 0);
  EXPECT_EQ(ReadKeyword(1), "");
  EXPECT_EQ(KeywordLine, 0);
}

}  // namespace
