// The search filter as velumar build stores it and the viewer's checks of it: a filter that
// does not fit the document or its file makes the document damaged.
#include "document/search_filter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "document/doc_file.h"
#include "platform/scripted.h"
#include "text/folding.h"
#include "tests/support/doc_fixture.h"

namespace {

using testing_support::BuildTestDocument;
using testing_support::DocRecipe;
using testing_support::Open;
using testing_support::TestDocument;

class SearchFilterTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::script::Install(); }

  static DocRecipe Recipe(int lines) {
    DocRecipe recipe;
    for (int n = 1; n <= lines; ++n) recipe.lines.push_back("Zeile " + std::to_string(n) + " Apfelbaum");
    recipe.options.filter_block_lines = 40;
    recipe.options.filter_block_bytes = 64;
    return recipe;
  }

  static bool BitSet(const uint8_t* bitmap, uint32_t bit) { return (bitmap[bit >> 3] >> (bit & 7)) & 1u; }
};

void PutInt32(std::string& bytes, size_t at, int32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

// What the start-up makes of the bytes behind the tables: a filter in use, no filter, or a
// damaged document.
enum class Verdict { kFilterOn, kNoFilter, kRefused };

Verdict Open(BuiltDocument doc) {
  try {
    TestDocument opened(std::move(doc), Open::kYes);
    return SearchFilterOn ? Verdict::kFilterOn : Verdict::kNoFilter;
  } catch (const platform::script::ProgramEnded& end) {
    EXPECT_EQ(end.code, 255);
    return Verdict::kRefused;
  }
}

TEST_F(SearchFilterTest, AFilterIsUsedWhenItFitsTheDocumentAndTheFileAndRefusedWhenItDoesNot) {
  const struct {
    const char* what;
    std::function<void(std::string& bytes, size_t filter)> damage;
    Verdict verdict;
  } cases[] = {
      {"as built", [](std::string&, size_t) {}, Verdict::kFilterOn},
      {"bytes behind it", [](std::string& b, size_t) { b += "abc"; }, Verdict::kFilterOn},
      {"other bytes behind the tables", [](std::string& b, size_t f) { b[f] = 'W'; }, Verdict::kNoFilter},
      {"nothing behind the tables", [](std::string& b, size_t f) { b.resize(f); }, Verdict::kNoFilter},
      {"cut in its signature", [](std::string& b, size_t f) { b.resize(f + 7); }, Verdict::kRefused},
      {"its last byte missing", [](std::string& b, size_t) { b.pop_back(); }, Verdict::kRefused},
      {"blocks shorter than the window", [](std::string& b, size_t f) { PutInt32(b, f + 16, 31); }, Verdict::kRefused},
      {"blocks of 50 lines, the count left", [](std::string& b, size_t f) { PutInt32(b, f + 16, 50); }, Verdict::kRefused},
      {"bitmaps of 48 bytes", [](std::string& b, size_t f) { PutInt32(b, f + 20, 48); }, Verdict::kRefused},
      {"bitmaps of 2048 bytes", [](std::string& b, size_t f) {
         PutInt32(b, f + 20, 2048);
         b.resize(f + 32 + 3 * 2048);
       }, Verdict::kRefused},
      {"one block more", [](std::string& b, size_t f) {
         PutInt32(b, f + 24, 4);
         b.append(64, '\0');
       }, Verdict::kRefused},
      {"another line count", [](std::string& b, size_t f) { PutInt32(b, f + 28, 99); }, Verdict::kRefused},
  };
  for (const auto& c : cases) {
    BuiltDocument doc = BuildTestDocument(Recipe(100));
    const size_t filter = doc.bytes.rfind(kFilterSignature);
    ASSERT_NE(filter, std::string::npos);
    ASSERT_EQ(doc.bytes.size(), filter + 32 + 3 * 64);  // 100 lines in blocks of 40: three bitmaps
    c.damage(doc.bytes, filter);
    EXPECT_EQ(Open(std::move(doc)), c.verdict) << c.what;
  }
  // The shape of a filter in use.
  TestDocument doc(Recipe(100));
  ASSERT_TRUE(SearchFilterOn);
  EXPECT_EQ(FilterPos, static_cast<int32_t>(doc.built().bytes.rfind(kFilterSignature)));
  EXPECT_EQ(FilterBlockLines, 40);
  EXPECT_EQ(FilterBlockBytes, 64);
  EXPECT_EQ(FilterBlockCount, 3);
  // Without one, the document ends with its page table, as any other generator writes it.
  DocRecipe recipe = Recipe(100);
  recipe.options.search_filter = false;
  TestDocument plain(recipe);
  EXPECT_FALSE(SearchFilterOn);
  EXPECT_EQ(plain.built().bytes.find(kFilterSignature), std::string::npos);
}

TEST_F(SearchFilterTest, EveryWordTripleTheSearchSeesHasItsBitsInItsBlock) {
  DocRecipe recipe;
  recipe.lines = {
      "Apfel, Birne und K\x84se",  // folded: APFEL, BIRNE UND K\x8eSE
      "Stra\xe1" "e \x94lfarben",
      "zer\xF8" "1Ebr" "\xF8" "F1ochen",  // the search sees ZERBROCHEN: triples across the codes
      "\xF8" "1",                          // not a colour code
      "\fSeite mit Etikett",               // a page break: only its form feed is searched
  };
  // Enough blocks for the generator to share them out among its threads.
  for (int n = 0; n < 70000; ++n) recipe.lines.push_back("Reihe " + std::to_string(n) + " Gartenhaus");
  recipe.lines.push_back("Schlusswort");
  recipe.options.filter_block_lines = 32;
  recipe.options.filter_block_bytes = 128;
  TestDocument doc(recipe);
  ASSERT_TRUE(SearchFilterOn);
  ASSERT_EQ(FilterBlockCount, (70006 + 31) / 32);
  int triples = 0;
  for (size_t i = 0; i < recipe.lines.size(); ++i) {
    const ShortString seen = UpCaseText(PlainText(recipe.lines[i]).view());
    const uint8_t* bitmap = ReadFilterBlock(static_cast<int32_t>(i / 32));
    for (size_t k = 0; k + 3 <= seen.size(); ++k) {
      const auto a = seen[k], b = seen[k + 1], c = seen[k + 2];
      if (!IsFilterWordChar(a) || !IsFilterWordChar(b) || !IsFilterWordChar(c)) continue;
      const FilterBits bits = FilterTripleBits(uint32_t{a} << 16 | uint32_t{b} << 8 | c, FilterBlockBytes);
      EXPECT_TRUE(BitSet(bitmap, bits.first) && BitSet(bitmap, bits.second))
          << "line " << i + 1 << ", triple at " << k << ": " << seen.view().substr(k, 3);
      ++triples;
    }
  }
  EXPECT_GT(triples, 70000 * 12);
  // A block holds only what its lines make: the first lines' words are not in the second
  // block's bitmap, nor the label of the page break or the last word in the first one's (only
  // with bad luck of both bits at once, which these words do not have).
  const auto absent = [](std::string_view word, int32_t block) {
    const uint8_t* bitmap = ReadFilterBlock(block);
    for (size_t k = 0; k + 3 <= word.size(); ++k) {
      const uint32_t t = uint32_t{static_cast<uint8_t>(word[k])} << 16 |
                         uint32_t{static_cast<uint8_t>(word[k + 1])} << 8 | static_cast<uint8_t>(word[k + 2]);
      const FilterBits bits = FilterTripleBits(t, FilterBlockBytes);
      if (!BitSet(bitmap, bits.first) || !BitSet(bitmap, bits.second)) return true;
    }
    return false;
  };
  EXPECT_TRUE(absent("ZERBROCHEN", 1));
  EXPECT_TRUE(absent("ETIKETT", 0));
  EXPECT_TRUE(absent("SCHLUSSWORT", 0));
  EXPECT_FALSE(absent("SCHLUSSWORT", FilterBlockCount - 1));
}

TEST_F(SearchFilterTest, TheGeneratorRefusesAFilterTheViewerCannotRead) {
  const std::pair<int32_t, int32_t> refused[] = {{31, 64}, {40, 4}, {40, 96}, {40, 2048}};
  for (const auto& [lines, bytes] : refused) {
    DocRecipe recipe = Recipe(10);
    recipe.options.filter_block_lines = lines;
    recipe.options.filter_block_bytes = bytes;
    EXPECT_THROW(BuildTestDocument(recipe), VelumarError) << lines << " lines, " << bytes << " bytes";
  }
}

}  // namespace
