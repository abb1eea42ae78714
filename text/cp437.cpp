/*
 * Converts text between code page 437 and UTF-8 at run time: ToUtf8 sends each byte through
 * ToUnicode and AppendUtf8, and FromUtf8Lossy goes the other way with DecodeUtf8 and FromUnicode,
 * putting '?' where no usable byte results.
 */
#include "text/cp437.h"

namespace cp437 {

void AppendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

std::string ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (char c : text) AppendUtf8(out, ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

std::string FromUtf8Lossy(std::string_view name) {
  std::string out;
  for (size_t i = 0; i < name.size();) {
    char32_t u = 0;
    size_t n = DecodeUtf8(name, i, u);
    int b = n == 0 ? -1 : FromUnicode(u);
    out += b > 0 ? static_cast<char>(b) : '?';
    // After an invalid byte decoding resumes at the very next one, so C3h 41h gives "?A".
    i += n == 0 ? 1 : n;
  }
  return out;
}

}  // namespace cp437
