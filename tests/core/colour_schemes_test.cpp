/*
 * Checks the screen attributes that each colour scheme yields and the order in which schemes
 * follow one another. The scheme index in the shared HeaderImage is the input: a test writes it,
 * lets the viewer apply it or step on from it, then reads the resulting global attributes. Writing
 * the index alone changes no colours, so an apply or a step has to come before the checks.
 */
#include "page/colour_schemes.h"

#include "tests/core/viewer_fixture.h"

namespace {

struct SchemeRow {
  // An int, so that the trace prints a number; a uint8_t would be streamed as a character.
  int index;
  uint8_t colour_text, mono_text;
  bool cyan_bars, plain;
};

// Text attribute on a colour and a monochrome screen, by scheme; 0, 17 and 255 take the
// default colours.
constexpr SchemeRow kSchemes[] = {
    {1, 0x1E, 0x0F, false, false},  {2, 0x1F, 0x0F, false, false},  {3, 0x1B, 0x0F, false, false},
    {4, 0x0F, 0x0F, false, false},  {5, 0x0E, 0x0F, false, false},  {6, 0x02, 0x00, false, false},
    {7, 0x70, 0x70, true, false},   {8, 0x71, 0x70, true, false},   {9, 0x74, 0x77, true, false},
    {10, 0x5F, 0x7F, false, false}, {11, 0x2F, 0x0F, false, false}, {12, 0x30, 0x70, false, false},
    {13, 0x3E, 0x7F, false, false}, {14, 0x31, 0x70, false, false}, {15, 0x3F, 0x7F, false, false},
    {16, 0x0F, 0x0F, false, true},  {0, 0x1E, 0x0F, false, false},  {17, 0x1E, 0x0F, false, false},
    {255, 0x1E, 0x0F, false, false},
};

class ColourSchemes : public ViewerTest {};

TEST_F(ColourSchemes, EverySchemeOnAColourAndAMonochromeScreen) {
  for (bool mono : {false, true}) {
    Fresh(mono ? platform::kModeMonoText : platform::kModeColourText);
    for (const SchemeRow& s : kSchemes) {
      SCOPED_TRACE(testing::Message() << "scheme " << s.index << (mono ? " mono" : " colour"));
      // Schemes follow each other without a fresh start, so each must set every value itself: the
      // row for 0 comes after 16 and fails if plain mode stays on.
      HeaderImage.SchemeIndex = static_cast<uint8_t>(s.index);
      ApplyColourScheme();
      EXPECT_EQ(MakeAttr(TextForeground, TextBackground), mono ? s.mono_text : s.colour_text);
      EXPECT_EQ(PlainTextMode, s.plain);
      // Bars: 0x3F / 0x30 in schemes 7-9, else 0x70 / 0x74; monochrome 0x0F / 0x07 and 0x70.
      const uint8_t bar = s.cyan_bars ? (mono ? 0x0F : 0x3F) : 0x70;
      const uint8_t accent = s.cyan_bars ? (mono ? 0x07 : 0x30) : (mono ? 0x70 : 0x74);
      EXPECT_EQ(BarAttr, bar);
      EXPECT_EQ(AccentAttr, accent);
    }
  }
}

TEST_F(ColourSchemes, NextSchemeWrapsAfterSixteen) {
  HeaderImage.SchemeIndex = 2;
  ApplyColourScheme();
  // From 2, fourteen presses reach 16 and the fifteenth wraps to 1.
  for (int press = 1; press <= 15; ++press) NextColourScheme();
  EXPECT_EQ(HeaderImage.SchemeIndex, 1);
  EXPECT_EQ(MakeAttr(TextForeground, TextBackground), 0x1E);
  NextColourScheme();
  EXPECT_EQ(HeaderImage.SchemeIndex, 2);
  EXPECT_EQ(MakeAttr(TextForeground, TextBackground), 0x1F);
}

TEST_F(ColourSchemes, OutOfRangeIndexReachesSchemeOne) {
  HeaderImage.SchemeIndex = 0;
  NextColourScheme();
  EXPECT_EQ(HeaderImage.SchemeIndex, 1);

  // 255 counts as a byte: it goes to 0 (default colours) first.
  HeaderImage.SchemeIndex = 255;
  NextColourScheme();
  EXPECT_EQ(HeaderImage.SchemeIndex, 0);
  EXPECT_EQ(MakeAttr(TextForeground, TextBackground), 0x1E);
  EXPECT_FALSE(PlainTextMode);
  NextColourScheme();
  EXPECT_EQ(HeaderImage.SchemeIndex, 1);

  // 200 steps to 201, which is past 16 and so becomes 1 at once, without the stop at 0 that 255
  // makes.
  HeaderImage.SchemeIndex = 200;
  NextColourScheme();
  EXPECT_EQ(HeaderImage.SchemeIndex, 1);
}

}  // namespace
