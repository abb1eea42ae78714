// Closest forms for characters outside code page 437.
#include "generator/typography.h"

#include <array>
#include <cstdint>

namespace {

// Each form is plain ASCII, so its bytes read the same in code page 437. It may be empty or longer
// than one character: U+2026 becomes three bytes, which is how a converted line can outgrow its
// source.
struct StandIn {
  char32_t u;
  std::string_view form;
};

// In code point order, for the binary search.
constexpr StandIn kStandIns[] = {
    {0x00A6, "|"},    {0x00A8, "\""},   {0x00A9, "(c)"},  {0x00AD, ""},     {0x00AE, "(R)"},  {0x00AF, "-"},
    {0x00B3, "3"},    {0x00B4, "'"},    {0x00B8, ","},    {0x00B9, "1"},    {0x00BE, "3/4"},  {0x00D7, "x"},
    {0x00DE, "Th"},   {0x00FE, "th"},   {0x0132, "IJ"},   {0x0133, "ij"},   {0x0149, "'n"},   {0x0152, "OE"},
    {0x0153, "oe"},   {0x02C6, "^"},    {0x02DC, "~"},    {0x2002, " "},    {0x2003, " "},    {0x2004, " "},
    {0x2005, " "},    {0x2006, " "},    {0x2007, " "},    {0x2008, " "},    {0x2009, " "},    {0x200A, " "},
    {0x200B, ""},     {0x200C, ""},     {0x200D, ""},     {0x2010, "-"},    {0x2011, "-"},    {0x2012, "-"},
    {0x2013, "-"},    {0x2014, "-"},    {0x2015, "-"},    {0x2018, "'"},    {0x2019, "'"},    {0x201A, "'"},
    {0x201B, "'"},    {0x201C, "\""},   {0x201D, "\""},   {0x201E, "\""},   {0x201F, "\""},   {0x2020, "+"},
    {0x2026, "..."},  {0x202F, " "},    {0x2030, "o/oo"}, {0x2032, "'"},    {0x2033, "\""},   {0x2039, "<"},
    {0x203A, ">"},    {0x2044, "/"},    {0x2060, ""},     {0x20AC, "EUR"},  {0x2122, "(TM)"}, {0x2212, "-"},
    {0xFEFF, ""},
};

// The base letters of U+00C0 to U+017F ('?' where kStandIns has a longer form or code page
// 437 has the letter itself).
constexpr std::string_view kLatinBase =
    "AAAAAAACEEEEIIIIDNOOOOO?OUUUUY?s"
    "aaaaaaaceeeeiiiidnooooo?ouuuuy?y"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGg"
    "GgGgHhHhIiIiIiIiIi??JjKkkLlLlLlL"
    "lLlNnNnNn?NnOoOoOo??RrRrRrSsSsSs"
    "SsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

// Canonical decompositions of the upper-case Latin-1 letters; the lower-case ones are 0x20
// above letter and base alike.
struct Decomposition {
  char32_t letter;
  char base;
  char32_t mark;
};
// Scanned from start to end, so the order of rows carries no meaning. A new row must also hold for
// the lower-case pair, since ComposeWithMark derives that by adding 0x20.
constexpr Decomposition kDecompositions[] = {
    {0xC0, 'A', 0x300}, {0xC1, 'A', 0x301}, {0xC2, 'A', 0x302}, {0xC3, 'A', 0x303}, {0xC4, 'A', 0x308},
    {0xC5, 'A', 0x30A}, {0xC7, 'C', 0x327}, {0xC8, 'E', 0x300}, {0xC9, 'E', 0x301}, {0xCA, 'E', 0x302},
    {0xCB, 'E', 0x308}, {0xCC, 'I', 0x300}, {0xCD, 'I', 0x301}, {0xCE, 'I', 0x302}, {0xCF, 'I', 0x308},
    {0xD1, 'N', 0x303}, {0xD2, 'O', 0x300}, {0xD3, 'O', 0x301}, {0xD4, 'O', 0x302}, {0xD5, 'O', 0x303},
    {0xD6, 'O', 0x308}, {0xD9, 'U', 0x300}, {0xDA, 'U', 0x301}, {0xDB, 'U', 0x302}, {0xDC, 'U', 0x308},
    {0xDD, 'Y', 0x301},
};

// Indexed by byte minus 0x80; 0 marks an unassigned byte, which LineConverter reports as an error.
constexpr std::array<char32_t, 32> kWindows1252 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

// Looks in kStandIns first, then in kLatinBase, and last drops a combining mark. The form points
// into these constant tables, so it stays valid; on false it is left untouched.
bool ClosestCp437Form(char32_t u, std::string_view& form) {
  size_t lo = 0, hi = std::size(kStandIns);
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (kStandIns[mid].u < u) lo = mid + 1;
    else hi = mid;
  }
  // The search ends at the first entry not below u, which is past the table for a u above U+FEFF,
  // so the bound is tested before the entry is read.
  if (lo < std::size(kStandIns) && kStandIns[lo].u == u) {
    form = kStandIns[lo].form;
    return true;
  }
  // One letter per code point: U+0160 gives index 0xA0, the first letter of the sixth row, 'S'.
  if (u >= 0xC0 && u < 0xC0 + kLatinBase.size() && kLatinBase[u - 0xC0] != '?') {
    form = kLatinBase.substr(u - 0xC0, 1);
    return true;
  }
  if (IsCombiningMark(u)) {  // one that joins no letter: the accent goes
    form = {};
    return true;
  }
  return false;
}

// The result is Unicode and may itself be outside code page 437, so the caller checks it before
// replacing the letter already written.
char32_t ComposeWithMark(char32_t base, char32_t mark) {
  // The 0x20 rule fails here: 0xFF less 0x20 is 0xDF, which is no capital of this letter.
  if (base == 'y' && mark == 0x308) return 0xFF;
  const bool lower = base >= 'a' && base <= 'z';
  // For 'a' with U+0308 the row of 'A' gives 0xC4, and adding 0x20 makes 0xE4.
  const char32_t upper = lower ? base - 0x20 : base;
  for (const Decomposition& d : kDecompositions)
    if (static_cast<char32_t>(d.base) == upper && d.mark == mark) return lower ? d.letter + 0x20 : d.letter;
  return 0;
}

char32_t FromWindows1252(unsigned char b) {
  // Only 0x80 to 0x9F differ from Latin-1; other bytes are their own code points.
  if (b >= 0x80 && b < 0xA0) return kWindows1252[b - 0x80];
  return b;
}
