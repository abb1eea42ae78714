/*
 * Checks the code page 437 conversions in both directions, at compile time through the _cp
 * literals and at run time through the glyph table and the UTF-8 functions, and the 255-byte limit
 * of ShortString.
 */
#include "text/cp437.h"

#include <gtest/gtest.h>

#include "text/short_string.h"

TEST(Cp437, LiteralsConvertAtCompileTime) {
  static_assert("Verzögerung"_cp == "Verz\x94gerung");
  static_assert("ß"_cp == "\xE1");
  static_assert("[■]─┤ "_cp == "[\xFE]\xC4\xB4 ");
  EXPECT_EQ("Alle Fenster sind bereits geschloßen"_cp.size(), 36u);
}

TEST(Cp437, EveryByteHasAGlyphAndComesBack) {
  for (int b = 0; b < 256; ++b) {
    char32_t u = cp437::kGlyph[b];
    if (b == 0 || b == 0x20) continue;  // both show as a blank
    EXPECT_EQ(cp437::FromUnicode(u), b) << b;
  }
  EXPECT_EQ(cp437::kGlyph[0x1B], U'\u2190');  // escape is a glyph
  EXPECT_EQ(cp437::FromUnicode(U'\u20AC'), -1);  // the euro sign has no form
}

TEST(Cp437, Utf8RoundTripKeepsControlBytes) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string utf8 = cp437::ToUtf8(all);
  std::string back;
  for (size_t i = 0; i < utf8.size();) {
    char32_t u = 0;
    size_t n = cp437::DecodeUtf8(utf8, i, u);
    // A length of 0 would leave i where it is, so this fatal assertion is what ends the loop.
    ASSERT_GT(n, 0u);
    back += static_cast<char>(cp437::FromUnicode(u));
    i += n;
  }
  EXPECT_EQ(back, all);
}

TEST(Cp437, InvalidUtf8IsRejected) {
  char32_t u = 0;
  // In order: overlong NUL, overlong three-byte form, surrogate D800h, 110000h just past the last
  // code point, truncated pair, lone continuation byte.
  for (std::string_view bad : {"\xC0\x80", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC3", "\x80"})
    EXPECT_EQ(cp437::DecodeUtf8(bad, 0, u), 0u) << bad.size();
}

TEST(ShortString, CutsAt255AndStopsAppending) {
  ShortString s(std::string(300, 'x'));
  EXPECT_EQ(s.size(), 255u);
  s.push_back('y');
  EXPECT_EQ(s.size(), 255u);
  EXPECT_EQ(s[254], 'x');
}
