// The Huffman decoding of text lines: the tree is built once at start-up from the header's
// bit description and every coded record is decoded by walking it bit by bit.
//
// Description: 2-bit pairs, most significant first within each byte. For the characters
// 0..255 in turn: a pair (0, b) per bit b of the character's code, then (1, 1). A
// character that never occurs has an empty code (just its (1, 1) at the root).
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/short_string.h"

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

// Frees the tree and leaves the root without children, as at start-up.
void ResetLineCodec();
