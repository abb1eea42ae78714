// Building the decoding tree from its description and decoding records with it.
#include "document/line_codec.h"

#include <cstring>
#include <unordered_map>
#include <vector>

HuffmanNode CodeTreeRoot = {0, {nullptr, nullptr}};

namespace {

constexpr DecodeStep kStopStep = {{0, 0, 0, 0}, 0, 1, 0};

bool IsLeaf(const HuffmanNode* node) { return !node->child[0] && !node->child[1]; }

// One table row of 16 steps per inner node, found breadth first from the root.
void BuildDecodeSteps() {
  std::vector<const HuffmanNode*> inner = {&CodeTreeRoot};
  std::unordered_map<const HuffmanNode*, uint16_t> number = {{&CodeTreeRoot, 0}};
  for (size_t k = 0; k < inner.size(); ++k)
    for (const HuffmanNode* child : inner[k]->child)
      if (child && !IsLeaf(child)) {
        number.emplace(child, static_cast<uint16_t>(inner.size()));
        inner.push_back(child);
      }
  DecodeSteps.assign(inner.size() * 16, kStopStep);
  for (size_t k = 0; k < inner.size(); ++k) {
    for (unsigned bits = 0; bits < 16; ++bits) {
      DecodeStep& step = DecodeSteps[k * 16 + bits];
      step.stop = 0;
      const HuffmanNode* node = inner[k];
      for (int bit = 3; bit >= 0; --bit) {
        node = node->child[(bits >> bit) & 1u];
        if (!node) {
          step.stop = 1;
          break;
        }
        if (IsLeaf(node)) {
          step.chars[step.count++] = node->value;
          node = &CodeTreeRoot;
        }
      }
      if (!step.stop) step.next = number.at(node);
    }
  }
}

}  // namespace

std::vector<DecodeStep> DecodeSteps(16, kStopStep);

void ResetLineCodec() {
  std::vector<HuffmanNode*> pending = {CodeTreeRoot.child[0], CodeTreeRoot.child[1]};
  while (!pending.empty()) {
    HuffmanNode* node = pending.back();
    pending.pop_back();
    if (!node) continue;
    pending.push_back(node->child[0]);
    pending.push_back(node->child[1]);
    delete node;
  }
  CodeTreeRoot = {0, {nullptr, nullptr}};
  DecodeSteps.assign(16, kStopStep);
}

void BuildCodeTree(const uint8_t (&description)[kCodeTreeBytes]) {
  ResetLineCodec();  // the tree is built once; a second build must not leave the first behind
  HuffmanNode* node = &CodeTreeRoot;
  unsigned next_char = 0;
  for (size_t pair = 0; pair < kCodeTreeBytes * 4; ++pair) {
    unsigned bits = (description[pair / 4] >> (6 - 2 * (pair % 4))) & 3u;
    if ((bits & 2u) == 0) {
      HuffmanNode*& child = node->child[bits & 1u];
      if (!child) child = new HuffmanNode{0, {nullptr, nullptr}};
      node = child;
    } else {
      node->value = static_cast<uint8_t>(next_char);
      node = &CodeTreeRoot;
      if (next_char == 255) break;
      ++next_char;
    }
  }
  BuildDecodeSteps();
}

ShortString DecodeLine(const uint8_t* record, size_t size) {
  ShortString out;
  if (size < 2) return out;
  unsigned remaining = record[1];
  uint8_t chars[ShortString::kMax + 4];  // a step always copies 4
  size_t length = 0;
  unsigned node = 0;
  const DecodeStep* steps = DecodeSteps.data();
  // Four bits at a time from byte 2 on, high half first.
  for (size_t half = 4; remaining > 0 && half < 2 * size; ++half) {
    const unsigned bits = (half & 1u) ? record[half / 2] & 15u : record[half / 2] >> 4;
    const DecodeStep& step = steps[node * 16 + bits];
    std::memcpy(chars + length, step.chars, 4);
    const unsigned taken = step.count < remaining ? step.count : remaining;
    length += taken;
    remaining -= taken;
    if (step.stop) break;
    node = step.next;
  }
  std::memcpy(out.chars, chars, length);
  out.len = static_cast<uint8_t>(length);
  return out;
}

ShortString DecodeLineByBits(const uint8_t* record, size_t size) {
  ShortString out;
  if (size < 2) return out;
  const unsigned count = record[1];
  const HuffmanNode* node = &CodeTreeRoot;
  for (size_t next = 2; out.len < count && next < size; ++next) {
    const unsigned byte = record[next];
    for (int bit = 7; bit >= 0; --bit) {
      node = node->child[(byte >> bit) & 1u];
      if (!node) return out;
      if (!node->child[0] && !node->child[1]) {
        out.chars[out.len++] = static_cast<char>(node->value);
        if (out.len == count) return out;
        node = &CodeTreeRoot;
      }
    }
  }
  return out;
}
