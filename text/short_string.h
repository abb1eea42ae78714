// A length-prefixed byte string of at most 255 characters in code page 437: the one string
// kind of the viewer. It lives in place (no heap), so reading and decoding a line allocates
// nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

struct ShortString {
  static constexpr size_t kMax = 255;

  uint8_t len = 0;
  char chars[kMax];

  ShortString() = default;
  // Takes the first 255 bytes of s.
  ShortString(std::string_view s) { assign(s); }  // NOLINT: implicit on purpose

  void assign(std::string_view s) {
    len = static_cast<uint8_t>(s.size() < kMax ? s.size() : kMax);
    std::memcpy(chars, s.data(), len);
  }
  size_t size() const { return len; }
  bool empty() const { return len == 0; }
  // 0-based byte access, unsigned.
  uint8_t operator[](size_t i) const { return static_cast<uint8_t>(chars[i]); }
  std::string_view view() const { return {chars, len}; }
  operator std::string_view() const { return view(); }  // NOLINT
  // Appends while there is room; a full string stays as it is.
  void push_back(uint8_t c) {
    if (len < kMax) chars[len++] = static_cast<char>(c);
  }
  void append(std::string_view s) {
    for (char c : s) push_back(static_cast<uint8_t>(c));
  }
  void truncate(size_t n) {
    if (n < len) len = static_cast<uint8_t>(n);
  }
  friend bool operator==(const ShortString& a, const ShortString& b) { return a.view() == b.view(); }
  friend bool operator==(const ShortString& a, std::string_view b) { return a.view() == b; }
};
