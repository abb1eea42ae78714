// Planning the search over the filter.
#include "search/filter_plan.h"

#include <algorithm>

#include "document/doc_file.h"
#include "document/search_filter.h"

namespace {
constexpr int kMaxPlanTerms = 64;  // one bit each
constexpr int kBlocksPerLook = 1024;
}  // namespace

FilterPlan::FilterPlan(const SearchNode* root) {
  if (!SearchFilterOn || root == nullptr) return;
  Compile(*root);
  on_ = !MayMatch(0);  // true without any term: true everywhere, nothing to skip
}

void FilterPlan::Compile(const SearchNode& node) {
  switch (node.kind) {
    case SearchNodeKind::TermNode: {
      // Matched as stored against folded lines, so the term's own bytes make its triples.
      std::vector<uint32_t> bits;
      uint32_t triple = 0;
      int run = 0;
      for (const char ch : node.text) {
        const auto c = static_cast<uint8_t>(ch);
        run = IsFilterWordChar(c) ? run + 1 : 0;
        triple = (triple << 8 | c) & 0xFFFFFFu;
        if (run < kFilterTripleChars) continue;
        const FilterBits pair = FilterTripleBits(triple, FilterBlockBytes);
        bits.push_back(pair.first);
        bits.push_back(pair.second);
      }
      if (bits.empty() || bits_.size() == kMaxPlanTerms) {  // no word triple: no bound
        program_.push_back({kTrue, 0});
        return;
      }
      std::sort(bits.begin(), bits.end());
      bits.erase(std::unique(bits.begin(), bits.end()), bits.end());
      program_.push_back({kTerm, static_cast<uint8_t>(bits_.size())});
      bits_.push_back(std::move(bits));
      return;
    }
    case SearchNodeKind::GroupNode:
      if (node.prefix == '~' || node.prefix == '!')
        program_.push_back({kTrue, 0});  // true where the group is false: no bound
      else
        Compile(*node.inner);
      return;
    case SearchNodeKind::OperatorNode:
      Compile(*node.left);
      if (node.op == '~' || node.op == '!') return;  // true only where the left side is
      Compile(*node.right);
      program_.push_back({node.op == '&' || node.op == '+' ? kAnd : kOr, 0});
      return;
  }
}

bool FilterPlan::MayMatch(uint64_t terms) const {
  std::array<bool, ShortString::kMax + 1> stack;
  size_t depth = 0;
  for (const Step& step : program_) {
    switch (step.op) {
      case kTerm:
        stack[depth++] = (terms >> step.term) & 1u;
        break;
      case kTrue:
        stack[depth++] = true;
        break;
      case kAnd:
        --depth;
        stack[depth - 1] = stack[depth - 1] && stack[depth];
        break;
      case kOr:
        --depth;
        stack[depth - 1] = stack[depth - 1] || stack[depth];
        break;
    }
  }
  return stack[0];
}

uint64_t FilterPlan::TermsIn(int32_t b) {
  // The last two blocks looked at: the lines at a block's start see the block before, too.
  for (int k = 0; k < 2; ++k)
    if (cached_block_[k] == b) return cached_terms_[k];
  const uint8_t* bitmap = ReadFilterBlock(b);
  uint64_t terms = 0;
  for (size_t t = 0; t < bits_.size(); ++t) {
    bool all = true;
    for (uint32_t bit : bits_[t]) {
      if (((bitmap[bit >> 3] >> (bit & 7)) & 1u) == 0) {
        all = false;
        break;
      }
    }
    if (all) terms |= uint64_t{1} << t;
  }
  const int k = cached_block_[0] < cached_block_[1] ? 0 : 1;  // the older one goes
  cached_block_[k] = b;
  cached_terms_[k] = terms;
  return terms;
}

FilterPlan::Probe FilterPlan::Next(int64_t from, int window_lines, int64_t carried_until) {
  const int64_t line_count = HeaderImage.LineCount;
  if (from <= carried_until) return {from, std::min(carried_until, line_count)};
  int64_t line = from;
  for (int looked = 0; line <= line_count; ++looked) {
    if (looked == kBlocksPerLook) return {line, line - 1};
    const auto b = static_cast<int32_t>((line - 1) / FilterBlockLines);
    const int64_t first = int64_t{b} * FilterBlockLines + 1;
    const int64_t last = std::min(line_count, first + FilterBlockLines - 1);
    // The window of a line among the block's first window_lines - 1 reaches into the block
    // before (never further: a block holds more lines than the window).
    const int64_t reaching = b > 0 ? std::min(last, first + window_lines - 2) : first - 1;
    if (line <= reaching) {
      if (MayMatch(TermsIn(b - 1) | TermsIn(b))) return {line, reaching};
      line = reaching + 1;
    }
    if (line <= last && MayMatch(TermsIn(b))) return {line, last};
    line = last + 1;
  }
  return {line_count + 1, line_count};
}
