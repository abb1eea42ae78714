// Building the decoding tree from its description and decoding records with it.
#include "document/line_codec.h"

#include <cstring>
#include <vector>

HuffmanNode CodeTreeRoot = {0, {nullptr, nullptr}};

namespace {

// The table of a tree without codes: every bit leads nowhere.
constexpr PeekStep kStopStep = {{}, 0, 0, 1};

bool IsLeaf(const HuffmanNode* node) { return !node->child[0] && !node->child[1]; }

// Every value of the next kPeekBits code bits walked from the root.
void BuildPeekSteps() {
  PeekSteps.assign(size_t{1} << kPeekBits, PeekStep{});
  for (unsigned bits = 0; bits < PeekSteps.size(); ++bits) {
    PeekStep& step = PeekSteps[bits];
    const HuffmanNode* node = &CodeTreeRoot;
    for (int bit = kPeekBits - 1; bit >= 0 && step.count < sizeof step.chars; --bit) {
      node = node->child[(bits >> bit) & 1u];
      if (!node) {
        step.stop = 1;
        break;
      }
      if (IsLeaf(node)) {
        step.chars[step.count++] = node->value;
        step.bits = static_cast<uint8_t>(kPeekBits - bit);
        node = &CodeTreeRoot;
      }
    }
  }
}

// The code bits of a record, most significant first, in a 64-bit buffer: `valid` bits from
// the top. Below them the buffer holds either zeros or the record's next bits themselves, so
// a refill may OR the same bits in again.
struct BitReader {
  const uint8_t* data;
  size_t size;       // bytes of code
  size_t next = 0;   // the first byte not yet in the buffer
  uint64_t buffer = 0;
  int valid = 0;

  void LoadBits() {
    if (next + 8 <= size) {
      uint64_t word;
      std::memcpy(&word, data + next, 8);
      buffer |= __builtin_bswap64(word) >> valid;
      const int bytes = (63 - valid) >> 3;
      next += static_cast<size_t>(bytes);
      valid += bytes * 8;
      return;
    }
    for (; valid <= 55 && next < size; ++next, valid += 8) buffer |= uint64_t{data[next]} << (56 - valid);
  }
  void Skip(int n) {
    buffer <<= n;
    valid -= n;
  }
};

// One character by the tree, bit by bit; none when a bit leads nowhere or the bits run out.
const HuffmanNode* WalkOne(BitReader& in) {
  const HuffmanNode* node = &CodeTreeRoot;
  for (;;) {
    if (in.valid == 0) in.LoadBits();
    if (in.valid == 0) return nullptr;
    node = node->child[in.buffer >> 63];
    in.Skip(1);
    if (!node || IsLeaf(node)) return node;
  }
}

}  // namespace

std::vector<PeekStep> PeekSteps(size_t{1} << kPeekBits, kStopStep);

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
  PeekSteps.assign(size_t{1} << kPeekBits, kStopStep);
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
  BuildPeekSteps();
}

ShortString DecodeLine(const uint8_t* record, size_t size) {
  ShortString out;
  if (size < 2) return out;
  const size_t count = record[1];
  // Steps copy all their characters and may pass the count; the line is cut to it at the end.
  char chars[ShortString::kMax + sizeof(PeekStep::chars)];
  size_t length = 0;
  BitReader in{record + 2, size - 2};
  const PeekStep* steps = PeekSteps.data();
  while (length < count) {
    if (in.valid < kPeekBits) in.LoadBits();  // a refill lasts several steps
    const PeekStep* step = in.valid >= kPeekBits ? &steps[in.buffer >> (64 - kPeekBits)] : nullptr;
    if (step && step->count > 0) {
      std::memcpy(chars + length, step->chars, sizeof step->chars);
      length += step->count;
      if (step->stop) break;
      in.Skip(step->bits);
      continue;
    }
    if (step && step->stop) break;
    // A code longer than the peek, or the record's last bits: one character bit by bit.
    const HuffmanNode* leaf = WalkOne(in);
    if (!leaf) break;
    chars[length++] = static_cast<char>(leaf->value);
  }
  if (length > count) length = count;
  // All of it, a copy of constant size: cheaper than one of the line's length.
  std::memcpy(out.chars, chars, sizeof out.chars);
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
