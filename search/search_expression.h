// Boolean search expressions: terms joined by "&" / "+" (and), "|" / "*" (or), "~" / "!"
// (and not) and grouped by parentheses, parsed straight from the raw text (spaces belong to
// the terms), and evaluated against a window of folded document lines.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "text/short_string.h"

inline constexpr int kMaxSearchTerms = 20;     // entries kept in SearchTerms
inline constexpr int kSearchTermChars = 25;    // each entry cut to this
inline constexpr int kSearchWindowSlots = 22;  // window lines of an expression with several terms

enum class SearchNodeKind : uint8_t { OperatorNode = 0, GroupNode = 1, TermNode = 2 };

class SearchLineWindow;

// One node of a parse tree. The pointers do not own: every node belongs to its SearchTree.
struct SearchNode {
  SearchNodeKind kind = SearchNodeKind::TermNode;
  char op = 0;                         // OperatorNode: & + | * ~ !
  char prefix = 0;                     // GroupNode: 0, or the operator character before "("
  const SearchNode* left = nullptr;    // OperatorNode
  const SearchNode* right = nullptr;   // OperatorNode
  const SearchNode* inner = nullptr;   // GroupNode
  std::string_view text;               // TermNode: exactly as it stood in the expression

  // TermNode: what evaluation learnt about each window slot. A slot is searched again only
  // when its line has changed, so the 22-line window costs one search per new line, not 22;
  // when one line came since the last look at the same window, only its slot is looked at.
  struct SlotMemo {
    std::array<uint64_t, kSearchWindowSlots> stamp{};  // of the line last searched, 0 none
    uint32_t found = 0;                                 // bit n: the term is in slot n
    const SearchLineWindow* window = nullptr;           // looked at last, at its generation
    uint64_t generation = 0;
  };
  mutable SlotMemo memo;
};

// All nodes of one parse, in one block that is released as a whole with the tree, also
// the partial tree of a failed parse. Terms point into the tree's own copy of the text.
class SearchTree {
 public:
  SearchTree();
  SearchTree(SearchTree&&) noexcept;
  SearchTree& operator=(SearchTree&&) noexcept;
  ~SearchTree();

  // The root, or none when the parse failed.
  const SearchNode* root() const { return root_; }

  struct Arena;  // the text and the nodes

 private:
  friend SearchTree ParseSearchExpression(std::string_view expression);
  std::unique_ptr<Arena> arena_;
  const SearchNode* root_ = nullptr;
};

// The lines a tree is evaluated against, each in folded form (the window folds what it is
// given): one slot in one-line mode, otherwise a ring of 22 slots whose order the search
// command keeps.
class SearchLineWindow {
 public:
  // Empties every slot.
  void Clear();
  // Replaces slot (0-based) with a line, folded as it is stored; the slot is then in use.
  void SetSlot(int slot, std::string_view line);
  // One-line mode: the line goes into slot 0, folded, which becomes the only slot in use.
  void SetSingleLine(std::string_view line);

  bool InUse(int slot) const {
    return slot >= 0 && slot < kSearchWindowSlots && ((in_use_ >> slot) & 1);
  }
  // Slots 0 to 21; only the slots in use take part in a match.
  const ShortString& Slot(int slot) const { return lines_[slot]; }
  // Bit n set: slot n is in use.
  uint32_t InUseMask() const { return in_use_; }
  // Changes with every line put into the slot, unique across all windows.
  uint64_t Stamp(int slot) const { return stamps_[slot]; }
  // The stamp of the window's latest change (a Clear takes one too), and the slot that change
  // filled (-1 after a Clear).
  uint64_t Generation() const { return generation_; }
  int LastSlot() const { return last_slot_; }

 private:
  std::array<ShortString, kSearchWindowSlots> lines_;
  std::array<uint64_t, kSearchWindowSlots> stamps_{};
  uint32_t in_use_ = 0;
  uint64_t generation_ = 0;
  int last_slot_ = -1;
};

enum class SearchResult : uint8_t { NoMatch = 0, Match = 1, InvalidTree = 2 };

// The first 20 terms of the last parse, left to right, each cut to 25 characters.
extern std::array<ShortString, kMaxSearchTerms> SearchTerms;
// Every term of the last parse, also those past the 20th and repeated ones.
extern int SearchTermCount;
// 1 while the last parse had at most one term, 22 with two or more (UpdateWindowLines).
extern int WindowLines;
extern SearchLineWindow SearchWindow;

// Start-up values: no terms, WindowLines 1, an empty window.
void ResetSearchExpression();

// Parses an expression of at most 255 characters (a longer one fails). SearchTerms and
// SearchTermCount then hold the terms met, also those met before a failure.
SearchTree ParseSearchExpression(std::string_view expression);

// WindowLines := 22 when SearchTermCount is above 1, else 1. The search command calls it
// after each parse, once it has taken the start line from the old value.
void UpdateWindowLines();

// Match when the tree is true for the window's lines in use, InvalidTree for no root.
// A term is true when it occurs inside one line; right operands are evaluated only when
// the left one does not decide.
SearchResult EvaluateSearchTree(const SearchNode* root, const SearchLineWindow& window);

// Prefix form for tests and diagnostics: (& (| A B) C), a group as [X] or ~[X], a term
// quoted when it holds a space, a bracket or a quote; "none" for no root.
std::string DumpSearchTree(const SearchNode* root);
