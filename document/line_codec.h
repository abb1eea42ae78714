// The Huffman decoding of text lines: the tree is built once at start-up from the header's
// bit description, with a table that decodes most codes a 12-bit peek at a time.
//
// Description: 2-bit pairs, most significant first within each byte. For the characters
// 0..255 in turn: a pair (0, b) per bit b of the character's code, then (1, 1). A
// character that never occurs has an empty code (just its (1, 1) at the root).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/short_string.h"

inline constexpr size_t kCodeTreeBytes = 1024;

struct HuffmanNode {
  uint8_t value;            // the character at a leaf; unused at an inner node
  HuffmanNode* child[2];    // reached by a 0 and a 1 bit; a leaf has neither
};

// The fixed root; every other node is allocated once by BuildCodeTree.
extern HuffmanNode CodeTreeRoot;

// Builds the tree under CodeTreeRoot from a 1024-byte description. A description that runs
// out before character 255 is placed stops where it ends.
void BuildCodeTree(const uint8_t (&description)[kCodeTreeBytes]);

// Decodes one coded record (byte 1: the character count, code bits from byte 2). Reads no
// further than `size` bytes; a bit that leads to a missing child ends the line there.
ShortString DecodeLine(const uint8_t* record, size_t size);
// The same walk one bit at a time, node by node: the definition DecodeLine is held to.
ShortString DecodeLineByBits(const uint8_t* record, size_t size);

// What DecodeLine uses: for every value of the next kPeekBits code bits, walked from the root,
// the characters they complete (at most 4) and the bits those take. A longer code is walked
// bit by bit. Built once by BuildCodeTree.
inline constexpr int kPeekBits = 12;
// Eight bytes, so that a step's place is the peeked bits shifted, not multiplied.
struct alignas(8) PeekStep {
  uint8_t chars[4];  // the first `count` are produced
  uint8_t count;
  uint8_t bits;      // the bits of the `count` codes; 0 when count is 0
  uint8_t stop;      // a bit led to a missing child: the line ends after `count`
};
extern std::vector<PeekStep> PeekSteps;

// Frees the tree and leaves the root without children, as at start-up.
void ResetLineCodec();
