#include "search/search_expression.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace {

class SearchExpression : public ::testing::Test {
 protected:
  void SetUp() override { ResetSearchExpression(); }
};

std::string Parsed(std::string_view expression) {
  SearchTree tree = ParseSearchExpression(expression);
  return DumpSearchTree(tree.root());
}

// Lines in slots 0, 1, ...; one line in one-line mode.
SearchLineWindow Window(std::initializer_list<std::string_view> lines) {
  SearchLineWindow window;
  if (lines.size() == 1) {
    window.SetSingleLine(*lines.begin());
    return window;
  }
  int slot = 0;
  for (std::string_view line : lines) window.SetSlot(slot++, line);
  return window;
}

SearchResult Evaluate(std::string_view expression, const SearchLineWindow& window) {
  SearchTree tree = ParseSearchExpression(expression);
  return EvaluateSearchTree(tree.root(), window);
}

std::vector<std::string> Terms() {
  std::vector<std::string> terms;
  for (int i = 0; i < SearchTermCount && i < kMaxSearchTerms; ++i)
    terms.emplace_back(SearchTerms[i].view());
  return terms;
}

TEST_F(SearchExpression, ParsesIntoTheseTrees) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      // Binding, loosest first: and, or, and not; repeats group from the left.
      {"a|b&c", "(& (| a b) c)"},
      {"a&b|c", "(& a (| b c))"},
      {"a|b~c", "(| a (~ b c))"},
      {"a~b~c", "(~ (~ a b) c)"},
      {"a&b&c", "(& (& a b) c)"},
      // A primary character is taken before its alias wherever they stand.
      {"a~b!c", "(~ a (! b c))"},
      {"a!b~c", "(~ (! a b) c)"},
      {"a&b+c", "(& a (+ b c))"},
      {"a+b*c", "(+ a (* b c))"},
      {"a*b+c", "(+ (* a b) c)"},
      // Groups, with and without an operator in front.
      {"(a)", "[a]"},
      {"&(a)", "&[a]"},
      {"((a|b))&c", "(& [[(| a b)]] c)"},
      {"(a|b)&(c|d)", "(& [(| a b)] [(| c d)])"},
      {"a|(b&c)", "(| a [(& b c)])"},
      {"~(a|b)", "~[(| a b)]"},
      {"a&!(b)", "(& a ![b])"},
      // Unpaired parentheses only shift the depth; what stays unsplit is term text.
      {"a(b", "\"a(b\""},
      {"(a)b", "\"(a)b\""},
      {"a)|(b", "\"a)|(b\""},
      {"a(b|c", "(| \"a(b\" c)"},
      {"(a)(b)", "[\"a)(b\"]"},
      // Spaces belong to the terms; nothing is trimmed.
      {"a & b", "(& \"a \" \" b\")"},
      {"zwei Worte", "\"zwei Worte\""},
      // Failures: empty pieces, terms that start with an operator.
      {"", "none"},
      {"a&", "none"},
      {"&a", "none"},
      {"a&&b", "none"},
      {"()", "none"},
      {"a|~b", "none"},
      {"|", "none"},
      {"(a&)", "none"},
      {"~~(a)", "none"},
  };
  for (auto [expression, tree] : cases) EXPECT_EQ(Parsed(expression), tree) << expression;
}

TEST_F(SearchExpression, CollectsTermsLeftToRightAndCountsAll) {
  std::string expression = "T1";
  for (int i = 2; i <= 21; ++i) expression += "|T" + std::to_string(i);
  SearchTree tree = ParseSearchExpression(expression);
  EXPECT_EQ(SearchTermCount, 21);
  std::vector<std::string> first20;
  for (int i = 1; i <= 20; ++i) first20.push_back("T" + std::to_string(i));
  EXPECT_EQ(Terms(), first20);
  // The 21st term is not listed but still searched.
  EXPECT_EQ(EvaluateSearchTree(tree.root(), Window({"NUR T21 HIER"})), SearchResult::Match);

  // a|a has two terms.
  tree = ParseSearchExpression("a|a");
  EXPECT_EQ(SearchTermCount, 2);
  EXPECT_EQ(Terms(), (std::vector<std::string>{"a", "a"}));
}

TEST_F(SearchExpression, ALongTermIsListedCutButMatchedInFull) {
  const std::string term = "DONAUDAMPFSCHIFFAHRTSGESELLSCHAFT";  // 33 characters
  SearchTree tree = ParseSearchExpression(term);
  EXPECT_EQ(Terms(), std::vector<std::string>{term.substr(0, 25)});
  EXPECT_EQ(EvaluateSearchTree(tree.root(), Window({term.substr(0, 25)})), SearchResult::NoMatch);
  EXPECT_EQ(EvaluateSearchTree(tree.root(), Window({"DIE " + term})), SearchResult::Match);
}

TEST_F(SearchExpression, AFailedParseKeepsTheTermsMetBeforeTheFailure) {
  ParseSearchExpression("x&y&z");
  // a|b&&c splits into a|b& and c; a and b are met, the empty piece after b fails, c is
  // never reached.
  SearchTree tree = ParseSearchExpression("a|b&&c");
  EXPECT_EQ(tree.root(), nullptr);
  EXPECT_EQ(SearchTermCount, 2);
  EXPECT_EQ(Terms(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(SearchTerms[2], "");  // nothing left of the earlier parse

  ParseSearchExpression("&a|b");
  EXPECT_EQ(SearchTermCount, 0);
  EXPECT_EQ(SearchTerms[0], "");
}

TEST_F(SearchExpression, WindowLinesFollowTheTermCount) {
  const std::pair<std::string_view, int> cases[] = {
      {"EIN BEGRIFF MIT LEERZEICHEN", 1}, {"a|a", 22}, {"a&b|c", 22}, {"(a)", 1},
      {"a&", 1},  // failed, one term met
      {"a|b&", 22}, {"", 1},
  };
  for (auto [expression, lines] : cases) {
    ParseSearchExpression(expression);
    UpdateWindowLines();
    EXPECT_EQ(WindowLines, lines) << expression;
  }
}

TEST_F(SearchExpression, EvaluatesAgainstTheLinesInUse) {
  struct Case {
    std::string_view expression;
    std::initializer_list<std::string_view> lines;
    SearchResult expected;
  };
  const SearchResult yes = SearchResult::Match, no = SearchResult::NoMatch;
  const Case cases[] = {
      {"HAUS", {"IM HAUSGANG"}, yes},  // not a whole-word match
      {"HAUS", {"HAU S"}, no},
      {"HAUS&GARTEN", {"HAUS UND GARTEN"}, yes},
      {"HAUS+GARTEN", {"HAUS"}, no},
      {"HAUS|GARTEN", {"GARTEN"}, yes},
      {"HAUS*GARTEN", {"BAUM"}, no},
      {"HAUS~GARTEN", {"HAUS"}, yes},
      {"HAUS!GARTEN", {"HAUS UND GARTEN"}, no},
      {"HAUS~GARTEN", {"GARTEN"}, no},
      {"A & B", {"A B"}, yes},
      {"A & B", {"A&B"}, no},  // the spaces are part of the terms
      {"(A)", {"A"}, yes},
      {"&(A)", {"A"}, yes},
      {"((A|B))&C", {"B C"}, yes},
      {"((A|B))&C", {"B"}, no},
      // The negated group: true where none of its terms occurs.
      {"~(A|B)", {"C"}, yes},
      {"~(A|B)", {"XB"}, no},
      {"!(A)", {"A"}, no},
      {"C&~(A|B)", {"C"}, yes},
      // Several lines: each term may be in a different one, but never across two.
      {"HAUS&GARTEN", {"DAS HAUS", "", "IM GARTEN"}, yes},
      {"HAUS~GARTEN", {"DAS HAUS", "", "IM GARTEN"}, no},
      {"HAUSGARTEN", {"HAUS", "GARTEN"}, no},
      {"~(A|B)", {"C", "A"}, no},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Evaluate(c.expression, Window(c.lines)), c.expected) << c.expression;
  EXPECT_EQ(EvaluateSearchTree(nullptr, SearchWindow), SearchResult::InvalidTree);
}

// The way the search command feeds the window: one slot after the other, starting again
// at the first after the 22nd.
TEST_F(SearchExpression, TermsOnDifferentLinesMatchWhileBothAreInTheRing) {
  SearchTree tree = ParseSearchExpression("HAUS&GARTEN");
  UpdateWindowLines();
  ASSERT_EQ(WindowLines, kSearchWindowSlots);
  std::vector<int> matching, single_line_matching;
  SearchLineWindow single;
  for (int line = 1; line <= 40; ++line) {
    std::string text = line == 3 ? "DAS HAUS" : line == 5 ? "DER GARTEN" : "ZEILE " + std::to_string(line);
    SearchWindow.SetSlot((line - 1) % kSearchWindowSlots, text);
    if (EvaluateSearchTree(tree.root(), SearchWindow) == SearchResult::Match) matching.push_back(line);
    single.SetSingleLine(text);
    if (EvaluateSearchTree(tree.root(), single) == SearchResult::Match) single_line_matching.push_back(line);
  }
  // From line 5 until line 25 takes the slot of line 3.
  std::vector<int> expected;
  for (int line = 5; line <= 24; ++line) expected.push_back(line);
  EXPECT_EQ(matching, expected);
  EXPECT_TRUE(single_line_matching.empty());

  // The same lines through the ring alone, as the search command feeds it: the tree then looks
  // only at the slot of each new line, and must come to the same matches.
  SearchTree again = ParseSearchExpression("HAUS&GARTEN");
  SearchWindow.Clear();
  std::vector<int> ring_only;
  for (int line = 1; line <= 40; ++line) {
    SearchWindow.SetSlot((line - 1) % kSearchWindowSlots,
                         line == 3 ? "DAS HAUS" : line == 5 ? "DER GARTEN" : "ZEILE " + std::to_string(line));
    if (EvaluateSearchTree(again.root(), SearchWindow) == SearchResult::Match) ring_only.push_back(line);
  }
  EXPECT_EQ(ring_only, expected);
}

TEST_F(SearchExpression, OnlyTheCurrentTextOfASlotCounts) {
  SearchLineWindow window;
  window.SetSlot(4, "HAUSGARTEN");
  window.SetSlot(4, "HAUS");  // no leftover of the longer line
  EXPECT_EQ(Evaluate("GARTEN", window), SearchResult::NoMatch);
  EXPECT_EQ(Evaluate("HAUS", window), SearchResult::Match);

  window.SetSlot(9, "GARTEN");
  window.SetSingleLine("BAUM");  // one-line mode drops the other slots
  EXPECT_EQ(Evaluate("GARTEN|HAUS", window), SearchResult::NoMatch);
  EXPECT_EQ(window.InUseMask(), 1u);

  window.SetSlot(21, "HAUS");
  window.Clear();
  EXPECT_EQ(Evaluate("HAUS|BAUM", window), SearchResult::NoMatch);
  EXPECT_FALSE(window.InUse(21));
}

// The expression text again, from the tree: a successful parse neither loses nor invents
// a character.
std::string Rebuild(const SearchNode& node) {
  switch (node.kind) {
    case SearchNodeKind::TermNode:
      return std::string(node.text);
    case SearchNodeKind::GroupNode:
      return (node.prefix ? std::string(1, node.prefix) : "") + "(" + Rebuild(*node.inner) + ")";
    case SearchNodeKind::OperatorNode:
      return Rebuild(*node.left) + node.op + Rebuild(*node.right);
  }
  return "?";
}

TEST_F(SearchExpression, ExtremeTextsParseOrFailCleanly) {
  const std::string nested = std::string(127, '(') + "A" + std::string(127, ')');
  SearchTree tree = ParseSearchExpression(nested);
  ASSERT_NE(tree.root(), nullptr);
  EXPECT_EQ(Rebuild(*tree.root()), nested);
  EXPECT_EQ(EvaluateSearchTree(tree.root(), Window({"A"})), SearchResult::Match);

  std::string chain = "A";
  while (chain.size() < 255) chain += "~A";
  tree = ParseSearchExpression(chain);
  EXPECT_EQ(SearchTermCount, 128);
  EXPECT_EQ(EvaluateSearchTree(tree.root(), Window({"A"})), SearchResult::NoMatch);

  EXPECT_EQ(Parsed(std::string(255, '(')), "\"" + std::string(255, '(') + "\"");
  EXPECT_EQ(Parsed(std::string(255, ')')), "\"" + std::string(255, ')') + "\"");
  for (char c : std::string_view("&+|*~!")) EXPECT_EQ(Parsed(std::string(255, c)), "none") << c;
  EXPECT_EQ(Parsed("~" + std::string(254, '(')), "none");

  // Longer than any expression can be: refused rather than cut to other terms.
  EXPECT_EQ(Parsed(std::string(256, 'A')), "none");
  EXPECT_EQ(SearchTermCount, 0);
}

// Random texts over the operator alphabet: each parses or fails, a parsed tree gives back
// its text exactly, the listed terms stand in the text in order, and evaluation ends with
// a plain answer.
TEST_F(SearchExpression, RandomExpressionsParseOrFailCleanly) {
  std::mt19937 random(20240611);
  const std::string_view alphabet = "&+|*~!()()AB ";
  const SearchLineWindow window = Window({"A", "B A", "", "C"});
  int parsed = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string expression(random() % 76, ' ');
    for (char& c : expression) c = alphabet[random() % alphabet.size()];
    SearchTree tree = ParseSearchExpression(expression);

    size_t from = 0;
    for (int i = 0; i < SearchTermCount && i < kMaxSearchTerms; ++i) {
      std::string_view term = SearchTerms[i].view();
      ASSERT_FALSE(term.empty()) << expression;
      ASSERT_LE(term.size(), static_cast<size_t>(kSearchTermChars)) << expression;
      size_t at = expression.find(term, from);
      ASSERT_NE(at, std::string::npos) << expression;
      from = at + 1;
    }
    if (tree.root() == nullptr) continue;
    ++parsed;
    ASSERT_GE(SearchTermCount, 1) << expression;
    ASSERT_EQ(Rebuild(*tree.root()), expression);
    SearchResult r = EvaluateSearchTree(tree.root(), window);
    ASSERT_TRUE(r == SearchResult::Match || r == SearchResult::NoMatch) << expression;
  }
  // The generator must reach the parser's successful paths, not only its failures.
  EXPECT_GT(parsed, 1000);
}

}  // namespace
