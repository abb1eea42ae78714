// The Huffman decoding of text lines: the tree is built once at start-up from the header's
// bit description and every coded record is decoded by walking it bit by bit.
//
// Description: 2-bit pairs, most significant first within each byte. For the characters
// 0..255 in turn: a pair (0, b) per bit b of the character's code, then (1, 1). A
// character that never occurs has an empty code (just its (1, 1) at the root).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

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
// The same walk one bit at a time, node by node: the definition DecodeLine is held to.
ShortString DecodeLineByBits(const uint8_t* record, size_t size);

// What DecodeLine uses: for every inner node of the tree (the root first) and every 4 code
// bits, the characters those bits complete and the node they end at. Built once by
// BuildCodeTree, at most 4095 nodes x 16 steps.
struct DecodeStep {
  uint8_t chars[4];  // the first `count` are produced
  uint8_t count;
  uint8_t stop;      // a bit led to a missing child: the line ends after `count`
  uint16_t next;     // the inner node the 4 bits end at
};
extern std::vector<DecodeStep> DecodeSteps;

// Frees the tree and leaves the root without children, as at start-up.
void ResetLineCodec();
