// Case-blind comparison of code page 437 text: upper-case folding of German and the other
// Latin letters of the code page, the byte search the search and the highlighting use, and
// the decimal text of a number. No state, no start-up.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/short_string.h"

// The upper-case form of a code page 437 byte: a-z, and the accented letters 81h-A7h.
// Umlauts, é, å, ç, æ and ñ keep their accent; the other accented vowels and ª, º become
// plain letters; ß and everything else stay as they are.
uint8_t UpCaseChar(uint8_t c);

// s (cut to 255 bytes) with every byte through UpCaseChar; same length.
ShortString UpCaseText(std::string_view s);
// The same into a string that exists already (s must not overlap it).
void UpCaseTextInto(ShortString& out, std::string_view s);

// 0-based offset of the first occurrence of pattern in block, or -1 when there is none.
// An empty pattern is never found.
ptrdiff_t FindBytes(std::string_view block, std::string_view pattern);

// Decimal text of n: no leading zeros or blanks, "-" before a negative number.
ShortString NumberToText(int32_t n);
