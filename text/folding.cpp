#include "text/folding.h"

#include <array>
#include <charconv>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

#if defined(__x86_64__)
// Sixteen bytes at a time where the processor has SSSE3: a-z by comparison, 80h-AFh by three
// lookups of sixteen entries, every other byte unchanged.
__attribute__((target("ssse3"))) inline void UpCaseSixteen(char* out, const char* in) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i is_lower = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('a' - 1)),
                                         _mm_cmpgt_epi8(_mm_set1_epi8('z' + 1), v));  // signed: 80h-FFh fail
  __m128i folded = _mm_sub_epi8(v, _mm_and_si128(is_lower, _mm_set1_epi8(0x20)));
  const __m128i low = _mm_and_si128(v, _mm_set1_epi8(0x0F));
  const __m128i high = _mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xF0)));
  for (int row = 0x80; row <= 0xA0; row += 0x10) {
    const __m128i table = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kUpCase.data() + row));
    const __m128i in_row = _mm_cmpeq_epi8(high, _mm_set1_epi8(static_cast<char>(row)));
    folded = _mm_or_si128(_mm_andnot_si128(in_row, folded), _mm_and_si128(in_row, _mm_shuffle_epi8(table, low)));
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), folded);
}

__attribute__((target("ssse3"))) void UpCaseBySixteen(char* out, const char* in, size_t n) {
  size_t i = 0;
  for (; i + 16 <= n; i += 16) UpCaseSixteen(out + i, in + i);
  if (i < n) UpCaseSixteen(out + n - 16, in + n - 16);  // the last sixteen again, overlapping
}

bool HasSsse3() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
  }();
  return has;
}
#endif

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
  out.len = static_cast<uint8_t>(n);
#if defined(__x86_64__)
  if (n >= 16 && HasSsse3()) {
    UpCaseBySixteen(out.chars, in, n);
    return;
  }
#endif
  for (size_t i = 0; i < n; ++i) out.chars[i] = static_cast<char>(kUpCase[static_cast<uint8_t>(in[i])]);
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
