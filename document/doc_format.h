// The document appended behind the viewer's program image: the byte layout of its header,
// the header checksum and the scrambling of the header's texts. The viewer and the generator
// both build on this one description.
//
// File layout, every position absolute in the executable, every integer little-endian:
//   DataOffset          DocHeader, 2146 bytes (below)
//   DataOffset + 2146   one text record per line, in line order:
//                         plain:      length byte L, then L characters
//                         compressed: L, character count C, then L - 1 bytes of Huffman codes
//   LineIndexPos        LineCount int32: position of each line's record
//   KeywordTablePos     KeywordCount - 1 records of KeywordFieldSize + 4 bytes:
//                         scrambled string (length byte included), int32 line number
//   PageTablePos        PageCount int32: the line number where each page begins; ends the file
//
// Inside a line: a first character 12 (form feed) makes a page-break line whose rest is the
// page's label; F8h followed by two hexadecimal digits is a colour code (foreground,
// background) for the characters after it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/short_string.h"

inline constexpr size_t kDocHeaderSize = 2146;
inline constexpr int kNoticeLineCount = 5;
inline constexpr int kHighlightWordMax = 20;
// The addend of UnscrambleText, shared with every generator.
inline constexpr uint8_t kScrambleAddend = 0x33;
inline constexpr uint8_t kFormFeed = 12;
inline constexpr uint8_t kColourMark = 0xF8;

// A length-prefixed string field of N + 1 bytes. A length byte above N (a damaged header)
// reads as N, so nothing reads outside the field.
template <size_t N>
struct StringField {
  uint8_t length;
  char chars[N];

  size_t Length() const { return length < N ? length : N; }
  // The characters as stored (still scrambled where the field is).
  std::string_view Stored() const { return {chars, Length()}; }
};

// A little-endian int32 of the header: the header's integers lie at odd offsets, so they are
// kept as bytes and read and written whole.
struct Int32Field {
  uint8_t bytes[4];

  operator int32_t() const {  // NOLINT: reads like the integer it is
    return static_cast<int32_t>(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                                uint32_t{bytes[3]} << 24);
  }
  Int32Field& operator=(int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    bytes[0] = static_cast<uint8_t>(v), bytes[1] = static_cast<uint8_t>(v >> 8);
    bytes[2] = static_cast<uint8_t>(v >> 16), bytes[3] = static_cast<uint8_t>(v >> 24);
    return *this;
  }
};

// The document header as it lies in the file; the viewer reads it into one image and every
// module reads its fields from there. Flags: 0 off, anything else on.
struct DocHeader {
  StringField<40> PlainNotice;      //    0  plain; only enters the checksum
  StringField<70> Title;            //   41  scrambled
  StringField<70> MakerLine1;       //  112  scrambled
  StringField<70> MakerLine2;       //  183  scrambled
  uint8_t UseMakerLines;            //  254
  Int32Field LineCount;             //  255
  Int32Field LineIndexPos;          //  259
  uint8_t KeywordListOn;            //  263
  Int32Field KeywordCount;          //  264  keyword records + 1
  Int32Field KeywordTablePos;       //  268
  Int32Field PageTablePos;          //  272
  Int32Field PageCount;             //  276
  uint8_t KeywordFieldSize;         //  280  keyword text field, length byte included
  uint8_t Compressed;               //  281
  uint8_t OutputMode;               //  282  0 none, 1 printer ports, 2 printer ports or file
  Int32Field LetterIndex[26];       //  283  first keyword record of 'A'..'Z', 0 for none
  uint8_t CodeTree[1024];           //  387  the Huffman tree's bit description
  uint8_t ShowNotice;               // 1411
  StringField<40> NoticeLines[kNoticeLineCount];  // 1412  scrambled
  uint8_t SchemeIndex;              // 1617  colour scheme 1..16
  StringField<40> HelpNote1;        // 1618  scrambled
  StringField<40> HelpNote2;        // 1659  scrambled
  StringField<20> ExitPrompt;       // 1700  scrambled
  uint8_t HighlightCount;           // 1721
  StringField<20> HighlightWords[kHighlightWordMax];  // 1722  scrambled, stored folded
  Int32Field HeaderSum;             // 2142
};

static_assert(sizeof(DocHeader) == kDocHeaderSize);
static_assert(offsetof(DocHeader, LineCount) == 255);
static_assert(offsetof(DocHeader, LetterIndex) == 283);
static_assert(offsetof(DocHeader, CodeTree) == 387);
static_assert(offsetof(DocHeader, NoticeLines) == 1412);
static_assert(offsetof(DocHeader, SchemeIndex) == 1617);
static_assert(offsetof(DocHeader, ExitPrompt) == 1700);
static_assert(offsetof(DocHeader, HighlightWords) == 1722);
static_assert(offsetof(DocHeader, HeaderSum) == 2142);

// The checksum the header's HeaderSum must equal.
uint32_t ComputeHeaderSum(const DocHeader& header);

// The text of a scrambled string: character i (from 1) XOR (i + kScrambleAddend). The same
// operation scrambles a plain text.
ShortString UnscrambleText(std::string_view stored);

// True when a colour code (F8h and two hexadecimal digits) begins at s[i].
inline bool IsColourCode(std::string_view s, size_t i) {
  auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
  return static_cast<uint8_t>(s[i]) == kColourMark && i + 2 < s.size() && hex(s[i + 1]) && hex(s[i + 2]);
}

// HighlightCount as far as the header holds entries (a damaged count above 20 reads as 20).
int HighlightWordCount(const DocHeader& header);
