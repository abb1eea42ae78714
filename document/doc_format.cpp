// The header checksum and the text scrambling of the appended document.
#include "document/doc_format.h"

namespace {

// A string field adds its length byte as stored and its characters (as stored, still
// scrambled); the filler behind them does not count.
template <size_t N>
void AddField(uint32_t& sum, const StringField<N>& field) {
  sum += field.length;
  for (char c : field.Stored()) sum += static_cast<uint8_t>(c);
}

void AddInt(uint32_t& sum, int32_t value) { sum += static_cast<uint32_t>(value); }

uint32_t ShiftLeft(uint32_t sum, unsigned bits) { return bits >= 32 ? 0 : sum << bits; }

}  // namespace

uint32_t ComputeHeaderSum(const DocHeader& h) {
  uint32_t s = 0;
  AddField(s, h.PlainNotice);
  AddField(s, h.Title);
  AddField(s, h.MakerLine1);
  AddField(s, h.MakerLine2);
  if (h.UseMakerLines) s = ShiftLeft(s, 1);
  AddInt(s, h.LineCount);
  AddInt(s, h.LineIndexPos);
  AddInt(s, h.KeywordCount);
  AddInt(s, h.KeywordTablePos);
  AddInt(s, h.PageTablePos);
  AddInt(s, h.PageCount);
  s += h.KeywordFieldSize;
  for (int32_t entry : h.LetterIndex) AddInt(s, entry);
  for (uint8_t b : h.CodeTree) s += b;
  if (h.KeywordListOn) s = ShiftLeft(s, 1);
  s = ShiftLeft(s, h.OutputMode);
  if (h.Compressed) s = ShiftLeft(s, 1);
  if (h.ShowNotice) s = ShiftLeft(s, 1);
  for (const auto& line : h.NoticeLines) AddField(s, line);
  s *= static_cast<uint32_t>(h.SchemeIndex) + 1;
  AddField(s, h.HelpNote1);
  AddField(s, h.HelpNote2);
  for (char c : h.ExitPrompt.Stored()) s += static_cast<uint8_t>(c);  // no length byte here
  s += h.HighlightCount;
  for (int k = 0; k < HighlightWordCount(h); ++k) AddField(s, h.HighlightWords[k]);
  return s;
}

ShortString UnscrambleText(std::string_view stored) {
  ShortString out;
  out.len = static_cast<uint8_t>(stored.size() < ShortString::kMax ? stored.size() : ShortString::kMax);
  for (size_t i = 0; i < out.len; ++i)
    out.chars[i] = static_cast<char>(static_cast<uint8_t>(stored[i]) ^ static_cast<uint8_t>(i + 1 + kScrambleAddend));
  return out;
}

int HighlightWordCount(const DocHeader& header) {
  return header.HighlightCount < kHighlightWordMax ? header.HighlightCount : kHighlightWordMax;
}
