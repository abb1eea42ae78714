// A search planned over the document's filter (document/search_filter.h): for each line at
// which the search command evaluates its expression, whether any line of the window then can
// make it true. A term with three word characters in a row can occur only in a block whose
// bitmap holds all its word triples; from that the expression tree gives an upper bound: "&"
// needs both sides, "|" either, "~" its left side (the right one can only make it false), and
// anything else (a term without a word triple, a negated group) counts as possible everywhere.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "search/search_expression.h"

class FilterPlan {
 public:
  // The plan of a parsed tree; off when the document has no filter or the expression could be
  // true in any block (then the search reads every line).
  explicit FilterPlan(const SearchNode* root);
  bool On() const { return on_; }

  // What a look from line `from` on found, for a window of window_lines lines.
  struct Probe {
    int64_t first;  // the first line at or after `from` whose evaluation may match, LineCount + 1
                    // when none may up to the end, or the first line not looked at
    int64_t last;   // the last line of the run of such lines that begins at first; first - 1
                    // when the look ended before it found one, LineCount at the end
  };
  // Looks at the lines from `from` (1..LineCount) on, a bounded number of blocks at a time, so
  // that the caller sees the keyboard in between. Lines up to carried_until always may match:
  // their window still holds lines of the pass before.
  Probe Next(int64_t from, int window_lines, int64_t carried_until);

 private:
  // Bit n set: term n of the plan may occur in block b.
  uint64_t TermsIn(int32_t b);

  enum Op : uint8_t { kTerm, kTrue, kAnd, kOr };
  struct Step {
    Op op;
    uint8_t term;
  };
  void Compile(const SearchNode& node);
  bool MayMatch(uint64_t terms) const;

  bool on_ = false;
  std::vector<Step> program_;                 // postfix
  std::vector<std::vector<uint32_t>> bits_;   // of each term's triples
  std::array<int32_t, 2> cached_block_{-1, -1};
  std::array<uint64_t, 2> cached_terms_{};
};
