// The keyword automaton.
#include "generator/keyword_matcher.h"

#include <algorithm>
#include <numeric>

namespace {
constexpr int32_t kDenseFrom = 8;  // edges from which a node gets a full table
}

KeywordMatcher::KeywordMatcher(const std::vector<std::string>& patterns, const std::vector<int32_t>& from)
    : from_(from), found_(patterns.size(), 0) {
  // The trie from the patterns in byte order: each shares the path of its common start with
  // the one before, and every node's edges come out in ascending byte order.
  std::vector<int32_t> order(patterns.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return patterns[a] < patterns[b]; });
  std::vector<int32_t> parent = {-1}, end_node(patterns.size()), path = {0};
  std::vector<uint8_t> byte = {0};
  std::string_view previous;
  for (int32_t p : order) {
    const std::string_view text = patterns[p];
    size_t common = 0;
    while (common < text.size() && common < previous.size() && text[common] == previous[common]) ++common;
    path.resize(common + 1);
    for (size_t k = common; k < text.size(); ++k) {
      parent.push_back(path.back());
      byte.push_back(static_cast<uint8_t>(text[k]));
      path.push_back(static_cast<int32_t>(parent.size() - 1));
    }
    end_node[p] = path[text.size()];
    previous = text;
  }
  const size_t n = parent.size();

  // The edges of each node, by byte (the patterns came in byte order). The numbers are those
  // of a walk through the trie depth first, so that the nodes of one word lie together.
  std::vector<int32_t> edge_begin(n + 1, 0);
  for (size_t v = 1; v < n; ++v) ++edge_begin[parent[v] + 1];
  std::partial_sum(edge_begin.begin(), edge_begin.end(), edge_begin.begin());
  edges_.resize(n > 0 ? n - 1 : 0);
  std::vector<int32_t> fill(edge_begin.begin(), edge_begin.end() - 1);
  for (size_t v = 1; v < n; ++v) {
    const int32_t at = fill[parent[v]]++;
    edges_[at] = {static_cast<int32_t>(v), byte[v]};
  }
  nodes_.resize(n);
  for (size_t v = 0; v < n; ++v) {
    nodes_[v].first_edge = edge_begin[v];
    nodes_[v].edge_count = edge_begin[v + 1] - edge_begin[v];
  }

  // The patterns that end at each node, by start line.
  ending_begin_.assign(n + 1, 0);
  for (int32_t node : end_node) ++ending_begin_[node + 1];
  std::partial_sum(ending_begin_.begin(), ending_begin_.end(), ending_begin_.begin());
  ending_.resize(patterns.size());
  std::iota(ending_.begin(), ending_.end(), 0);
  std::sort(ending_.begin(), ending_.end(), [&](int32_t a, int32_t b) {
    return end_node[a] != end_node[b] ? end_node[a] < end_node[b] : from_[a] < from_[b];
  });
  next_.assign(ending_begin_.begin(), ending_begin_.end() - 1);

  // Failure links breadth first: the longest proper suffix of a node's text that is a node. A
  // full table also holds where the failure links lead, so that a step from it never walks
  // them; they lead to shallower nodes, whose tables are complete by then.
  std::vector<int32_t> queue = {0};
  for (size_t q = 0; q < queue.size(); ++q) {
    const int32_t u = queue[q];
    Node& node = nodes_[u];
    if (u == 0 || node.edge_count >= kDenseFrom) {
      node.dense = static_cast<int32_t>(dense_tables_.size());
      dense_tables_.resize(dense_tables_.size() + 256, -1);
      for (int32_t k = node.first_edge; k < node.first_edge + node.edge_count; ++k)
        dense_tables_[static_cast<size_t>(node.dense) + edges_[k].byte] = edges_[k].node;
      for (size_t c = 0; c < 256; ++c) {
        int32_t& to = dense_tables_[static_cast<size_t>(node.dense) + c];
        if (to < 0) to = u == 0 ? 0 : Step(node.fail, static_cast<uint8_t>(c));
      }
    }
    for (int32_t k = node.first_edge; k < node.first_edge + node.edge_count; ++k) {
      nodes_[edges_[k].node].fail = u == 0 ? 0 : Step(node.fail, edges_[k].byte);
      queue.push_back(edges_[k].node);
    }
    const bool ends = ending_begin_[u + 1] > ending_begin_[u];
    node.output = ends ? u : u == 0 ? -1 : nodes_[node.fail].output;
  }
}

int32_t KeywordMatcher::Child(int32_t at, uint8_t c) const {
  const Node& node = nodes_[at];
  if (node.dense >= 0) return dense_tables_[static_cast<size_t>(node.dense) + c];
  for (int32_t k = node.first_edge, end = node.first_edge + node.edge_count; k < end; ++k)
    if (edges_[k].byte >= c) return edges_[k].byte == c ? edges_[k].node : -1;
  return -1;
}

int32_t KeywordMatcher::Step(int32_t node, uint8_t c) const {
  for (;;) {
    const int32_t next = Child(node, c);
    if (next >= 0) return next;  // a full table always answers
    node = nodes_[node].fail;
  }
}

void KeywordMatcher::Feed(int32_t line_number, std::string_view line) {
  int32_t state = 0;
  for (char ch : line) {
    state = Step(state, static_cast<uint8_t>(ch));
    // Every node on the output chain ends patterns here. A node visited before on this line
    // had its whole chain visited then.
    for (int32_t v = nodes_[state].output; v >= 0 && nodes_[v].stamp != line_number;
         v = nodes_[nodes_[v].fail].output) {
      nodes_[v].stamp = line_number;
      while (next_[v] < ending_begin_[v + 1] && from_[ending_[next_[v]]] <= line_number) {
        found_[ending_[next_[v]++]] = line_number;
        ++found_count_;
      }
      if (v == 0) break;
    }
  }
}
