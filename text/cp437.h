// Code page 437, the character set of every text the viewer shows: the table to Unicode and
// back, UTF-8 conversion, and the literal suffix _cp that turns a UTF-8 source literal into
// its code page 437 bytes at compile time ("Verzögerung"_cp), so German texts stand readable
// in the source and exact in the program.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cp437 {

// Every byte as the glyph the PC shows for it, control bytes included (0x1B is an arrow,
// never an escape).
inline constexpr std::array<char32_t, 256> kGlyph = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// The Unicode character a byte stands for in a text file: control bytes (tab, form feed,
// line ends) stay themselves, everything else is its glyph.
constexpr char32_t ToUnicode(uint8_t b) { return (b < 0x20 || b == 0x7F) ? b : kGlyph[b]; }

// The byte for a Unicode character, or -1 when code page 437 has no form for it. Control
// characters map to themselves; the glyphs of 0x01-0x1F and 0x7F are accepted as well.
constexpr int FromUnicode(char32_t u) {
  if (u < 0x80) return static_cast<int>(u);
  for (int b = 0x80; b < 0x100; ++b)
    if (kGlyph[b] == u) return b;
  for (int b = 1; b < 0x20; ++b)
    if (kGlyph[b] == u) return b;
  if (u == 0x2302) return 0x7F;
  return -1;
}

// Appends the UTF-8 form of u.
void AppendUtf8(std::string& out, char32_t u);
// Code page 437 bytes -> UTF-8 text (control bytes kept, as in a text file).
std::string ToUtf8(std::string_view cp437_text);
// A name of the file system (UTF-8, or any bytes) in code page 437, for the screen: a
// character without a code page 437 form, a NUL and a byte that is not UTF-8 become '?'.
std::string FromUtf8Lossy(std::string_view name);

// Decodes one UTF-8 character from s at i; returns its length (1-4) and sets u, or 0 when the
// bytes at i are not valid UTF-8 (overlong forms, surrogates and truncation included).
constexpr size_t DecodeUtf8(std::string_view s, size_t i, char32_t& u) {
  auto at = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t b0 = at(i);
  if (b0 < 0x80) { u = b0; return 1; }
  size_t n = b0 >= 0xF0 && b0 < 0xF5 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC2 && b0 < 0xE0 ? 2 : 0;
  if (n == 0 || b0 >= 0xF5 || i + n > s.size()) return 0;
  char32_t v = b0 & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    uint8_t b = at(i + k);
    if ((b & 0xC0) != 0x80) return 0;
    v = (v << 6) | (b & 0x3F);
  }
  if ((n == 3 && v < 0x800) || (n == 4 && (v < 0x10000 || v > 0x10FFFF)) ||
      (v >= 0xD800 && v <= 0xDFFF))
    return 0;
  u = v;
  return n;
}

namespace detail {
template <size_t N>
struct Utf8Literal {
  char s[N];
  constexpr Utf8Literal(const char (&a)[N]) {  // NOLINT: literal operator template
    for (size_t i = 0; i < N; ++i) s[i] = a[i];
  }
};

template <size_t N>
struct Bytes {
  char b[N] = {};
  size_t len = 0;
};

template <Utf8Literal L>
consteval auto Convert() {
  Bytes<sizeof(L.s)> out;
  std::string_view s(L.s, sizeof(L.s) - 1);
  for (size_t i = 0; i < s.size();) {
    char32_t u = 0;
    size_t n = DecodeUtf8(s, i, u);
    if (n == 0) throw "invalid UTF-8 in a _cp literal";
    int b = FromUnicode(u);
    if (b < 0) throw "character without a code page 437 form in a _cp literal";
    out.b[out.len++] = static_cast<char>(b);
    i += n;
  }
  return out;
}

template <Utf8Literal L>
inline constexpr auto kConverted = Convert<L>();
}  // namespace detail

}  // namespace cp437

// "Verzögerung: "_cp is the code page 437 byte string of the text.
template <cp437::detail::Utf8Literal L>
constexpr std::string_view operator""_cp() {
  return {cp437::detail::kConverted<L>.b, cp437::detail::kConverted<L>.len};
}
