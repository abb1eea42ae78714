/*
 * Splits an expression recursively at its operators, loosest first, into a tree, then tests that
 * tree against a window of folded lines. Nodes and text live in one arena owned by the returned
 * tree, while the terms met go into globals that each parse replaces. Terms and lines meet through
 * stamps: filling a slot takes a new number, and a term remembers which numbers it has searched.
 * The expression is not folded here, so it must arrive in the same form as the lines.
 */
#include "search/search_expression.h"

#include <bit>

#include "text/folding.h"

std::array<ShortString, kMaxSearchTerms> SearchTerms;
int SearchTermCount = 0;
int WindowLines = 1;
SearchLineWindow SearchWindow;

void ResetSearchExpression() {
  SearchTerms = {};
  SearchTermCount = 0;
  WindowLines = 1;
  SearchWindow.Clear();
}

// ---- The window ----

namespace {
uint64_t last_stamp = 0;  // never reset: a stamp must not name two different lines
}

void SearchLineWindow::Clear() {
  for (ShortString& line : lines_) line = ShortString();
  // The slots keep their old stamps and the terms their found bits; a zero mask hides both until
  // SetSlot gives a slot a new stamp.
  in_use_ = 0;
  generation_ = ++last_stamp;
  last_slot_ = -1;
}

void SearchLineWindow::SetSlot(int slot, std::string_view line) {
  if (slot < 0 || slot >= kSearchWindowSlots) return;
  UpCaseTextInto(lines_[slot], line);
  // Slot and window share the new number, so OccursInWindow can tell that exactly one change lies
  // between two looks.
  stamps_[slot] = generation_ = ++last_stamp;
  last_slot_ = slot;
  in_use_ |= 1u << slot;
}

void SearchLineWindow::SetSingleLine(std::string_view line) {
  UpCaseTextInto(lines_[0], line);
  stamps_[0] = generation_ = ++last_stamp;
  last_slot_ = 0;
  // Assigned, not or-ed: lines an earlier ring left in slots 1 to 21 drop out of the match without
  // being erased.
  in_use_ = 1;
}

// ---- The tree ----

// Every node owns at least one character of the text that none of its descendants owns
// (an operator its character, a group its "(", a term its text), so a text of n
// characters never needs more than n nodes.
struct SearchTree::Arena {
  ShortString text;
  std::array<SearchNode, ShortString::kMax> nodes;
  size_t used = 0;
};

// Defaulted here rather than in the header because unique_ptr needs the complete Arena to delete
// it.
SearchTree::SearchTree() = default;
SearchTree::SearchTree(SearchTree&&) noexcept = default;
SearchTree& SearchTree::operator=(SearchTree&&) noexcept = default;
SearchTree::~SearchTree() = default;

namespace {

constexpr std::string_view kOperators = "&+|*~!";  // also the order of the split tries

bool IsOperator(char c) { return kOperators.find(c) != std::string_view::npos; }

// State shared by the whole recursion. Once failed is set, every further ParseSearchNode call
// returns at once and the half-built tree gets no root.
struct Parse {
  SearchTree::Arena& arena;
  bool failed = false;

  SearchNode* NewNode(SearchNodeKind kind) {
    if (arena.used == arena.nodes.size()) {  // cannot happen (see Arena); fail, not overflow
      failed = true;
      return nullptr;
    }
    SearchNode* node = &arena.nodes[arena.used++];
    node->kind = kind;
    return node;
  }
};

// s splits at its rightmost c outside parentheses, never at its first character (-1: none).
int FindSplitOperator(char c, std::string_view s) {
  int depth = 0;
  // Taking the rightmost operator groups to the left: A~B~C becomes (~ (~ A B) C), neither B nor C
  // allowed, where a leftmost split would negate B~C as a whole. Going backwards, ")" enters a
  // level and "(" leaves it.
  for (size_t i = s.size(); i-- > 0;) {
    if (s[i] == ')') {
      ++depth;
    } else if (s[i] == '(') {
      --depth;
    } else if (depth == 0 && s[i] == c && i > 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// s splits at the first of & + | * ~ ! found, else is [operator](inner), else is a term.
SearchNode* ParseSearchNode(Parse& parse, std::string_view s) {
  if (parse.failed) return nullptr;
  if (s.empty()) {
    parse.failed = true;
    return nullptr;
  }
  // The operator tried first binds loosest, so A|B&C becomes (& (| A B) C). "&" and "+" mean the
  // same but still differ in rank, as do the other pairs.
  for (char c : kOperators) {
    int p = FindSplitOperator(c, s);
    if (p < 0) continue;
    SearchNode* node = parse.NewNode(SearchNodeKind::OperatorNode);
    if (node == nullptr) return nullptr;
    node->op = c;
    node->left = ParseSearchNode(parse, s.substr(0, static_cast<size_t>(p)));
    // A trailing operator leaves an empty right side, which fails the parse.
    node->right = ParseSearchNode(parse, s.substr(static_cast<size_t>(p) + 1));
    return node;
  }
  size_t open = s.find('(');
  if (open != std::string_view::npos && (open == 0 || (open == 1 && IsOperator(s[0]))) &&
      s.back() == ')') {
    SearchNode* node = parse.NewNode(SearchNodeKind::GroupNode);
    if (node == nullptr) return nullptr;
    // Only "~" and "!" change the group's value later; the other prefixes are kept just for the
    // dump.
    node->prefix = open == 1 ? s[0] : 0;
    node->inner = ParseSearchNode(parse, s.substr(open + 1, s.size() - open - 2));
    return node;
  }
  // A leading operator without a parenthesis after it cannot start a term: ~A fails, and with it
  // all of A&~B, while A~B and A&~(B) parse.
  if (IsOperator(s[0])) {
    parse.failed = true;
    return nullptr;
  }
  SearchNode* node = parse.NewNode(SearchNodeKind::TermNode);
  if (node == nullptr) return nullptr;
  node->text = s;
  ++SearchTermCount;
  // Only this list is cut and limited; the node keeps the full text, and the count goes on past
  // the 20th term.
  if (SearchTermCount <= kMaxSearchTerms)
    SearchTerms[SearchTermCount - 1] = s.substr(0, kSearchTermChars);
  return node;
}

bool OccursInWindow(const SearchNode& term, const SearchLineWindow& window) {
  SearchNode::SlotMemo& memo = term.memo;
  auto look = [&](int slot) {
    if (memo.stamp[slot] == window.Stamp(slot)) return;
    memo.stamp[slot] = window.Stamp(slot);
    if (FindBytes(window.Slot(slot).view(), term.text) >= 0)
      memo.found |= 1u << slot;
    else
      memo.found &= ~(1u << slot);
  };
  // Stamps are unique: the one change after the generation seen last is this window's last.
  if (memo.window == &window && memo.generation + 1 == window.Generation() && window.LastSlot() >= 0) {
    look(window.LastSlot());
  } else if (memo.window != &window || memo.generation != window.Generation()) {
    // Reached when the term missed several changes, for instance because a left operand decided
    // without it. Slots whose stamp it already knows are still skipped.
    for (uint32_t m = window.InUseMask(); m != 0; m &= m - 1) look(std::countr_zero(m));
  }
  memo.window = &window;
  memo.generation = window.Generation();
  // The mask drops found bits of slots no longer in use.
  return (memo.found & window.InUseMask()) != 0;
}

// Each term is looked for in the whole window, so A&B is true with A in slot 2 and B in slot 9,
// and A~B needs B to be absent from every slot in use.
bool Value(const SearchNode& node, const SearchLineWindow& window) {
  switch (node.kind) {
    case SearchNodeKind::TermNode:
      return OccursInWindow(node, window);
    case SearchNodeKind::GroupNode: {
      bool inner = Value(*node.inner, window);
      return node.prefix == '~' || node.prefix == '!' ? !inner : inner;
    }
    case SearchNodeKind::OperatorNode:
      switch (node.op) {
        case '&':
        case '+':
          return Value(*node.left, window) && Value(*node.right, window);
        case '|':
        case '*':
          return Value(*node.left, window) || Value(*node.right, window);
        default:  // ~ !
          return Value(*node.left, window) && !Value(*node.right, window);
      }
  }
  return false;
}

// A&~(B|C) comes out as (& A ~[(| B C)]).
void Dump(const SearchNode& node, std::string& out) {
  switch (node.kind) {
    case SearchNodeKind::TermNode:
      if (node.text.find_first_of(" ()[]\"") == std::string_view::npos) {
        out += node.text;
      } else {
        out += '"';
        out += node.text;
        out += '"';
      }
      break;
    case SearchNodeKind::GroupNode:
      if (node.prefix != 0) out += node.prefix;
      out += '[';
      Dump(*node.inner, out);
      out += ']';
      break;
    case SearchNodeKind::OperatorNode:
      out += '(';
      out += node.op;
      out += ' ';
      Dump(*node.left, out);
      out += ' ';
      Dump(*node.right, out);
      out += ')';
      break;
  }
}

}  // namespace

SearchTree ParseSearchExpression(std::string_view expression) {
  // Cleared before the length check, so an expression that is too long also leaves no terms
  // behind.
  SearchTerms = {};
  SearchTermCount = 0;
  SearchTree tree;
  if (expression.size() > ShortString::kMax) return tree;  // cut, it would search for other terms
  tree.arena_ = std::make_unique<SearchTree::Arena>();
  // Parsing runs on this copy, not on the caller's text: the terms are views into it, and they
  // stay valid when the tree is moved because the arena itself stays where it is.
  tree.arena_->text = ShortString(expression);
  Parse parse{*tree.arena_};
  const SearchNode* root = ParseSearchNode(parse, tree.arena_->text.view());
  if (!parse.failed) tree.root_ = root;
  return tree;
}

void UpdateWindowLines() { WindowLines = SearchTermCount > 1 ? kSearchWindowSlots : 1; }

SearchResult EvaluateSearchTree(const SearchNode* root, const SearchLineWindow& window) {
  if (root == nullptr) return SearchResult::InvalidTree;
  return Value(*root, window) ? SearchResult::Match : SearchResult::NoMatch;
}

std::string DumpSearchTree(const SearchNode* root) {
  if (root == nullptr) return "none";
  std::string out;
  Dump(*root, out);
  return out;
}
