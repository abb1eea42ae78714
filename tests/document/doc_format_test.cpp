#include "document/doc_format.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

template <size_t N>
void Set(StringField<N>& field, std::string_view text) {
  field.length = static_cast<uint8_t>(text.size());
  std::memcpy(field.chars, text.data(), text.size());
}

}  // namespace

// Every step of the sum in one header, worked out by hand: the order of additions, shifts and
// the product matters.
TEST(ComputeHeaderSum, FollowsTheStepsInOrder) {
  DocHeader h{};
  Set(h.PlainNotice, "AB");  // 2 + 65 + 66 = 133
  h.UseMakerLines = 1;       // 266
  h.LineCount = 10;          // 276
  h.KeywordFieldSize = 5;    // 281
  h.KeywordListOn = 1;       // 562
  h.OutputMode = 2;          // 2248
  h.Compressed = 1;          // 4496
  h.SchemeIndex = 3;         // * 4 = 17984
  Set(h.ExitPrompt, "x");    // + 120, no length byte = 18104
  h.HighlightCount = 1;      // 18105
  Set(h.HighlightWords[0], "Z");  // + 1 + 90 = 18196
  Set(h.HighlightWords[1], "ignored: beyond the count");
  EXPECT_EQ(ComputeHeaderSum(h), 18196u);
}

TEST(ComputeHeaderSum, EmptyHeaderIsThePlainSumOfItsNumbers) {
  DocHeader h{};
  h.LineCount = 1000;
  h.LineIndexPos = -1;  // enters as its 32-bit pattern
  h.KeywordCount = 1;
  h.KeywordTablePos = 7;
  h.PageTablePos = 8;
  h.PageCount = 9;
  h.KeywordFieldSize = 200;
  h.LetterIndex[0] = 3;
  h.LetterIndex[25] = 4;
  h.CodeTree[0] = 0xFF;
  h.CodeTree[1023] = 1;
  EXPECT_EQ(ComputeHeaderSum(h), 1000u + 0xFFFFFFFFu + 1 + 7 + 8 + 9 + 200 + 3 + 4 + 0xFF + 1);
}

TEST(ComputeHeaderSum, StringFieldsCountTheirLengthByteExceptTheExitPrompt) {
  DocHeader h{};
  Set(h.Title, "\x01\x02");
  EXPECT_EQ(ComputeHeaderSum(h), 2u + 1 + 2);
  h = {};
  Set(h.ExitPrompt, "\x01\x02");
  EXPECT_EQ(ComputeHeaderSum(h), 1u + 2);
  h = {};
  h.HelpNote2.chars[0] = 50;  // filler behind the length does not count
  EXPECT_EQ(ComputeHeaderSum(h), 0u);
}

TEST(ComputeHeaderSum, OutputModeOneToTwoDoublesTheSumAtItsStep) {
  DocHeader h{};
  h.LineCount = 21;
  h.OutputMode = 1;
  uint32_t one = ComputeHeaderSum(h);
  h.OutputMode = 2;
  EXPECT_EQ(ComputeHeaderSum(h), 2 * one);
}

// Damaged headers: lengths over their fields and counts over 20 are clamped, shifts of 32 or
// more give 0; nothing reads outside its field.
TEST(ComputeHeaderSum, DamagedFieldsAreClamped) {
  DocHeader h{};
  h.ExitPrompt.length = 255;
  std::memset(h.ExitPrompt.chars, 1, sizeof h.ExitPrompt.chars);
  h.HighlightCount = 1;  // the byte right behind the prompt: not part of it
  EXPECT_EQ(ComputeHeaderSum(h), 20u + 1);

  h = {};
  h.HighlightCount = 255;
  for (auto& word : h.HighlightWords) word.length = 1;
  EXPECT_EQ(ComputeHeaderSum(h), 255u + 20);
  EXPECT_EQ(HighlightWordCount(h), 20);

  h = {};
  h.LineCount = 5;
  h.OutputMode = 40;
  EXPECT_EQ(ComputeHeaderSum(h), 0u);
}

TEST(UnscrambleText, XorsWithPositionPlusAddendAndUndoesItself) {
  EXPECT_EQ(UnscrambleText("A"), "\x75");               // 0x41 ^ (1 + 0x33)
  EXPECT_EQ(UnscrambleText(std::string_view("\0\0", 2)), "\x34\x35");
  std::string all;
  for (int i = 0; i < 255; ++i) all += static_cast<char>(i * 7);
  ShortString once = UnscrambleText(all);
  EXPECT_EQ(once.size(), 255u);
  EXPECT_EQ(UnscrambleText(once), all);
  EXPECT_TRUE(UnscrambleText("").empty());
}

TEST(IsColourCode, NeedsTheMarkAndTwoHexDigits) {
  struct Case {
    std::string_view text;
    bool expected;
  } cases[] = {{"\xF8" "1E", true}, {"\xF8" "af", true}, {"\xF8" "Fg", false}, {"\xF8" "1", false},
               {"\xF8", false},     {"x1E", false},      {"\xF8" "G0", false}};
  for (const Case& c : cases) EXPECT_EQ(IsColourCode(c.text, 0), c.expected) << c.text;
}
