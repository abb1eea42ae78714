// The generator's side of the line codec: optimal prefix codes of at most 15 bits from the
// character counts of a text, their description for the header's CodeTree, and coded records.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "document/line_codec.h"

inline constexpr int kMaxCodeLength = 15;  // 256 + 256 * 15 pairs fill the 1024 bytes exactly
inline constexpr size_t kMaxCodeBytes = 254;  // a record's length byte counts them plus one

struct LineCode {
  std::array<uint8_t, 256> length{};  // 0: the character does not occur
  std::array<uint16_t, 256> bits{};   // the code, in the low `length` bits, first bit highest
};

// Length-limited optimal code for the counts (package-merge), canonical in character order.
// A single distinct character gets a 1-bit code; no characters at all give no codes.
LineCode MakeLineCode(const std::array<uint64_t, 256>& counts);

// The code as the header's bit description; no codes at all is the description in which every
// character has an empty code.
void WriteCodeDescription(const LineCode& code, uint8_t (&description)[kCodeTreeBytes]);

// Appends the coded record of a line (L, C, code bytes); false, with nothing appended, when
// its codes take more than 254 bytes.
bool AppendCodedRecord(const LineCode& code, std::string_view line, std::string& out);

// The length of that record, with its length byte.
size_t CodedRecordSize(const LineCode& code, std::string_view line);
