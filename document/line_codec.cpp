// Building the decoding tree from its description and decoding records with it.
#include "document/line_codec.h"

#include <vector>

HuffmanNode CodeTreeRoot = {0, {nullptr, nullptr}};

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
      if (next_char == 255) return;
      ++next_char;
    }
  }
}

ShortString DecodeLine(const uint8_t* record, size_t size) {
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
