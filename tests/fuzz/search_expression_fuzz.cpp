// Fuzzing the search language: a random expression of up to 75 characters (what the search
// command lets through) is parsed and evaluated against a window of random lines, line after
// line as the search command fills its ring, and every answer is compared with a direct
// reading of the language's rules below. The tree is kept across the lines, so a stale
// per-slot memo shows up as a wrong answer.
//
// Input: flags (bit 0: fold the expression as the search command does; bit 1: one-line
// window), the expression length (mod 76), the expression, then lines separated by '\n'.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "search/search_expression.h"
#include "tests/fuzz/fuzz_support.h"
#include "text/folding.h"

namespace {

constexpr std::string_view kOperators = "&+|*~!";
constexpr size_t kMaxExpression = 75;
constexpr int kMaxLines = 200;

bool IsOperator(char c) { return kOperators.find(c) != std::string_view::npos; }

// The language read straight from its rules: split at the rightmost operator outside
// parentheses (never the first character), trying & + | * ~ ! in turn; else a group
// [operator](inner); else a term, which must not begin with an operator.
struct Reference {
  const std::vector<std::string>& lines;
  bool failed = false;
  int terms = 0;

  bool Occurs(std::string_view term) const {
    for (const std::string& line : lines)
      if (line.find(term) != std::string::npos) return true;
    return false;
  }

  bool Node(std::string_view s) {
    if (failed) return false;
    if (s.empty()) return failed = true, false;
    for (char c : kOperators) {
      int depth = 0;
      for (size_t i = s.size(); i-- > 1;) {
        depth += s[i] == ')' ? 1 : s[i] == '(' ? -1 : 0;
        if (depth != 0 || s[i] != c) continue;
        bool left = Node(s.substr(0, i));
        bool right = Node(s.substr(i + 1));
        if (c == '&' || c == '+') return left && right;
        if (c == '|' || c == '*') return left || right;
        return left && !right;
      }
    }
    size_t open = s.find('(');
    if (open != std::string_view::npos && (open == 0 || (open == 1 && IsOperator(s[0]))) && s.back() == ')') {
      bool inner = Node(s.substr(open + 1, s.size() - open - 2));
      return open == 1 && (s[0] == '~' || s[0] == '!') ? !inner : inner;
    }
    if (IsOperator(s[0])) return failed = true, false;
    ++terms;
    return Occurs(s);
  }
};

[[noreturn]] void Disagree(const char* what, std::string_view expression) {
  std::fprintf(stderr, "search language disagrees (%s) on \"%.*s\"\n", what, static_cast<int>(expression.size()),
               expression.data());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::Input in(data, size);
  const uint8_t flags = in.Byte();
  std::string expression(in.Take(in.Byte() % (kMaxExpression + 1)));
  if (flags & 1) expression = std::string(UpCaseText(expression).view());
  const bool one_line = flags & 2;

  ResetSearchExpression();
  const SearchTree tree = ParseSearchExpression(expression);
  UpdateWindowLines();
  std::vector<std::string> in_window;
  Reference parse_only{in_window};
  parse_only.Node(expression);
  if ((tree.root() == nullptr) != parse_only.failed) Disagree("parse", expression);
  if (SearchTermCount != parse_only.terms) Disagree("term count", expression);
  if (WindowLines != (SearchTermCount > 1 ? kSearchWindowSlots : 1)) Disagree("window lines", expression);
  (void)DumpSearchTree(tree.root());
  if (tree.root() == nullptr) {
    if (EvaluateSearchTree(nullptr, SearchWindow) != SearchResult::InvalidTree) Disagree("no root", expression);
    return 0;
  }

  // The ring as the search command fills it: slot k holds the k-th line mod 22.
  std::vector<std::string> slots(kSearchWindowSlots);
  std::vector<bool> used(kSearchWindowSlots);
  std::string_view rest = in.Rest();
  for (int k = 0; k < kMaxLines && !rest.empty(); ++k) {
    const size_t end = rest.find('\n');
    const std::string line(UpCaseText(rest.substr(0, end)).view());
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    in_window.clear();
    if (one_line) {
      SearchWindow.SetSingleLine(line);
      in_window.push_back(line);
    } else {
      const int slot = k % kSearchWindowSlots;
      SearchWindow.SetSlot(slot, line);
      slots[static_cast<size_t>(slot)] = line;
      used[static_cast<size_t>(slot)] = true;
      for (int s = 0; s < kSearchWindowSlots; ++s)
        if (used[static_cast<size_t>(s)]) in_window.push_back(slots[static_cast<size_t>(s)]);
    }
    Reference reference{in_window};
    const bool expected = reference.Node(expression);
    const SearchResult got = EvaluateSearchTree(tree.root(), SearchWindow);
    if (got != (expected ? SearchResult::Match : SearchResult::NoMatch)) Disagree("evaluation", expression);
  }
  return 0;
}
