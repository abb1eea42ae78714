// The search over the filter against the search that reads every line: over random texts and
// expressions, the same F3 and F4s must leave the same page, marks and search state, and the
// filter must have let the search skip lines in a good share of them.
#include <random>

#include "document/doc_file.h"
#include "document/search_filter.h"
#include "search/filter_plan.h"
#include "text/folding.h"
#include "tests/search/search_fixture.h"

namespace {

using testing_support::DocRecipe;

// Words with umlauts, ß and words inside other words; "zzqq" and "qqz" occur nowhere.
const char* const kWords[] = {"apfel", "Birne", "haus", "GARTEN", "\x84pfel", "Stra\xE1" "e", "\x94l", "zug",
                              "zugang", "eis", "reis", "Preis", "ab", "x", "M\x81hle", "k\x84se"};
const char* const kOtherTerms[] = {"fel bir", "zzqq", "qqz", "s, z", "ab", "x", "l z", "PFELB", "reisz"};

class FilteredSearchTest : public SearchTest {
 protected:
  struct Outcome {
    bool returned;
    int32_t top;
    int64_t search_line;
    std::string screen;
    bool operator==(const Outcome&) const = default;
  };

  // Mostly a filler word of syllables that hold none of the words above, so that most words
  // stay out of most blocks.
  std::string Word() {
    if (Below(10) != 0) {
      std::string filler;
      for (size_t k = 0, n = 2 + Below(2); k < n; ++k) {
        filler += "dfhklmnptw"[Below(10)];
        filler += "aeiou"[Below(5)];
      }
      return filler;
    }
    std::string w = kWords[Below(std::size(kWords))];
    const size_t shape = Below(3);  // as it is, upper case, lower case
    for (char& c : w) {
      if (shape == 1 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      if (shape == 2 && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    if (Below(10) == 0 && w.size() > 1) {  // a colour code inside the word: the search joins its halves
      const char* hex = "0123456789abcdefABCDEF";
      w.insert(1 + Below(w.size() - 1), std::string("\xF8") + hex[Below(22)] + hex[Below(22)]);
    } else if (Below(40) == 0) {
      w += "\xF8" "1";  // not a colour code: an ordinary character
    }
    return w;
  }

  std::string Line() {
    const size_t kind = Below(40);
    std::string line = kind == 0 ? "\f" : "";  // a page-break line: its label is not searched
    if (kind == 1) return line;
    const size_t words = 1 + Below(8);
    for (size_t k = 0; k < words; ++k) {
      if (k > 0) line += Below(5) == 0 ? ", " : " ";
      line += Word();
    }
    return line;
  }

  std::string Term() {
    if (Below(4) == 0) return kOtherTerms[Below(std::size(kOtherTerms))];
    return kWords[Below(std::size(kWords))];
  }

  std::string Expression(int depth) {
    if (depth == 0 || Below(10) < 4) return Term();
    switch (Below(8)) {
      case 0:
        return "(" + Expression(depth - 1) + ")";
      case 1:
        return "~(" + Expression(depth - 1) + ")";
      default:
        return Expression(depth - 1) + "&+|*~!"[Below(6)] + Expression(depth - 1);
    }
  }

  // F3 with the expression from line `top`, then F4 three times; at the end of the text the
  // search goes on once from line 1, then stops. Answers a command did not need are taken
  // before the next one, so that no key waits during a scan.
  std::vector<Outcome> Session(const DocRecipe& recipe, int top, const std::string& typed) {
    Start(recipe);
    ShowPage(view, top);
    std::vector<Outcome> outcomes;
    bool returned = Find(typed, {kKeyEnter, kKeyEsc});
    for (int k = 0;; ++k) {
      outcomes.push_back({returned, view.TopLine, SearchLine, script::ScreenDump() + script::AttrDump()});
      if (k == 3 || !returned) return outcomes;
      while (script::Pending() > 0) ReadEvent();
      returned = Next({kKeyEnter, kKeyEsc});
    }
  }

  size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

  std::mt19937 random_{20261221};
};

TEST_F(FilteredSearchTest, FindsWhatTheFullScanFinds) {
  constexpr int kCases = 300;
  int skipped = 0;
  for (int c = 0; c < kCases; ++c) {
    DocRecipe recipe;
    const size_t lines = 20 + Below(380);
    for (size_t n = 0; n < lines; ++n) recipe.lines.push_back(Line());
    std::string typed;
    do typed = Expression(3);
    while (typed.size() > 73);
    const int top = 1 + static_cast<int>(Below(lines));

    recipe.options.search_filter = false;
    const std::vector<Outcome> full = Session(recipe, top, typed);
    recipe.options.search_filter = true;
    recipe.options.filter_block_lines = std::array{32, 40, 64}[Below(3)];
    recipe.options.filter_block_bytes = std::array{64, 256, 1024}[Below(3)];
    const std::vector<Outcome> filtered = Session(recipe, top, typed);
    ASSERT_TRUE(SearchFilterOn);
    ASSERT_EQ(filtered, full) << "case " << c << ": " << typed << " from line " << top << " of " << lines
                              << ", blocks of " << recipe.options.filter_block_lines << " lines and "
                              << recipe.options.filter_block_bytes << " bytes";

    const SearchTree tree = ParseSearchExpression(UpCaseText(typed).view());
    FilterPlan plan(tree.root());
    bool skips = false;  // somewhere in the text
    for (int64_t from = 1; plan.On() && from <= HeaderImage.LineCount && !skips;) {
      const FilterPlan::Probe probe = plan.Next(from, SearchTermCount > 1 ? kSearchWindowSlots : 1, 0);
      skips = probe.first > from;
      from = probe.last + 1;
    }
    skipped += skips;
  }
  // Else the comparison would hardly have met the filter.
  EXPECT_GT(skipped, kCases / 4);
}

}  // namespace
