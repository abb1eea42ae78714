#include "search/folding.h"

#include <array>
#include <charconv>
#include <cstring>

namespace {

// Upper case of the accented letters 81h-A7h, one entry per byte from 81h.
constexpr uint8_t kAccentedUpper[0xA7 - 0x80] = {
    0x9A, 0x90, 0x41, 0x8E, 0x41, 0x8F, 0x80, 0x45,  // 81-88 ü é â ä à å ç ê
    0x45, 0x45, 0x49, 0x49, 0x49, 0x8E, 0x8F, 0x90,  // 89-90 ë è ï î ì Ä Å É
    0x92, 0x92, 0x4F, 0x99, 0x4F, 0x55, 0x55, 0x59,  // 91-98 æ Æ ô ö ò û ù ÿ
    0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0x41,  // 99-A0 Ö Ü ¢ £ ¥ ₧ ƒ á
    0x49, 0x4F, 0x55, 0xA5, 0xA5, 0x41, 0x4F,        // A1-A7 í ó ú ñ Ñ ª º
};

// One lookup per byte: lines are folded once each while a search reads them.
constexpr std::array<uint8_t, 256> kUpCase = [] {
  std::array<uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    if (c >= 'a' && c <= 'z')
      table[c] = static_cast<uint8_t>(c - 0x20);
    else if (c >= 0x81 && c <= 0xA7)
      table[c] = kAccentedUpper[c - 0x81];
    else
      table[c] = static_cast<uint8_t>(c);
  }
  return table;
}();

}  // namespace

uint8_t UpCaseChar(uint8_t c) { return kUpCase[c]; }

ShortString UpCaseText(std::string_view s) {
  ShortString out;
  UpCaseTextInto(out, s);
  return out;
}

void UpCaseTextInto(ShortString& out, std::string_view s) {
  const size_t n = s.size() < ShortString::kMax ? s.size() : ShortString::kMax;
  const char* in = s.data();
  // Eight bytes at a time while they are plain ASCII (a-z lose their 20h bit), the table for
  // the rest: the search folds every line it reads.
  constexpr uint64_t kHigh = 0x8080808080808080u;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, in + i, 8);
    if ((w & kHigh) == 0) {
      // Bytes below 80h: adding 1Fh sets the high bit from 'a' on, adding 05h from '{' on.
      const uint64_t lower = (w + 0x1F1F1F1F1F1F1F1Fu) & ~(w + 0x0505050505050505u) & kHigh;
      w ^= lower >> 2;
      std::memcpy(out.chars + i, &w, 8);
    } else {
      for (size_t k = i; k < i + 8; ++k) out.chars[k] = static_cast<char>(kUpCase[static_cast<uint8_t>(in[k])]);
    }
  }
  for (; i < n; ++i) out.chars[i] = static_cast<char>(kUpCase[static_cast<uint8_t>(in[i])]);
  out.len = static_cast<uint8_t>(n);
}

ptrdiff_t FindBytes(std::string_view block, std::string_view pattern) {
  if (pattern.empty() || block.size() < pattern.size()) return -1;
  const char* start = block.data();
  const char* last = start + (block.size() - pattern.size());  // last possible start
  const char first = pattern[0];
  const size_t rest = pattern.size() - 1;
  for (const char* p = start; p <= last; ++p) {
    p = static_cast<const char*>(std::memchr(p, first, static_cast<size_t>(last - p) + 1));
    if (p == nullptr) return -1;
    if (std::memcmp(p + 1, pattern.data() + 1, rest) == 0) return p - start;
  }
  return -1;
}

ShortString NumberToText(int32_t n) {
  char digits[12];  // "-2147483648" is the longest
  auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  return ShortString(std::string_view(digits, static_cast<size_t>(end - digits)));
}
