// Finding the places of many keywords in one pass over a text (an Aho-Corasick automaton):
// for each keyword the first line, from the keyword's own start line on, that holds it.
// The work is linear in the text and the keywords, not lines x keywords.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class KeywordMatcher {
 public:
  // patterns: non-empty texts as the lines will be fed (folded); from: the first line each may
  // be found on (1-based), one per pattern.
  KeywordMatcher(const std::vector<std::string>& patterns, const std::vector<int32_t>& from);

  // Feeds the next line, in ascending order of line numbers; a pattern never spans two lines.
  void Feed(int32_t line_number, std::string_view line);
  bool AllFound() const { return found_count_ == found_.size(); }
  // The line each pattern was found on, 0 where it was not (yet).
  const std::vector<int32_t>& Found() const { return found_; }

 private:
  // The node an edge leads to, -1 when there is none; a full table's answer for every byte.
  int32_t Child(int32_t node, uint8_t c) const;
  int32_t Step(int32_t node, uint8_t c) const;

  // A trie node: its edges are edges_[first_edge .. + edge_count - 1], by byte.
  struct Node {
    int32_t first_edge = 0;
    int32_t edge_count = 0;
    int32_t dense = -1;   // where its table of all 256 steps begins in dense_tables_, or -1
    int32_t fail = 0;     // the longest proper suffix of its text that is a node
    int32_t output = -1;  // the first node on its failure chain (itself included) where patterns end
    int32_t stamp = 0;    // the line whose matches last visited it
  };
  std::vector<Node> nodes_;
  struct Edge {
    int32_t node;
    uint8_t byte;
  };
  std::vector<Edge> edges_;
  std::vector<int32_t> dense_tables_;
  // The patterns that end at node n, by start line: ending_[ending_begin_[n] .. ending_begin_[n+1]);
  // those before next_[n] are found.
  std::vector<int32_t> ending_begin_, ending_, next_;
  std::vector<int32_t> from_, found_;
  size_t found_count_ = 0;
};
