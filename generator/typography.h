// The closest code page 437 forms of characters the code page lacks: today's typography
// (quotes, dashes, ellipsis, currency and trade marks, spaces of other widths), accented
// Latin letters without their accent, and combining accents joined with their letter.
#pragma once
#include <string_view>

// Sets form to what stands in for u in a document (code page 437 bytes; empty for characters
// that take no room, such as a zero-width space or a soft hyphen); false when there is no
// sensible stand-in. Only for characters without a code page 437 form of their own.
bool ClosestCp437Form(char32_t u, std::string_view& form);

// Combining accents (U+0300 to U+036F) follow the letter they belong to.
constexpr bool IsCombiningMark(char32_t u) { return u >= 0x300 && u <= 0x36F; }

// The precomposed letter of base followed by the combining mark, or 0 when there is none.
char32_t ComposeWithMark(char32_t base, char32_t mark);

// The character a Windows-1252 byte stands for; 0 for the five bytes it leaves unassigned.
char32_t FromWindows1252(unsigned char b);
