#include "page/page_renderer.h"

#include "document/doc_format.h"
#include "tests/core/viewer_fixture.h"
#include "text/cp437.h"

namespace {

// Default scheme: text 0x1E, bars 0x70 / 0x74, hits 0x74.
class PageRenderer : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    HeaderImage.SchemeIndex = 1;
    ApplyColourScheme();
  }
  static void Terms(std::initializer_list<std::string_view> terms) {
    HighlightTermCount = 0;
    for (std::string_view t : terms) HighlightTerms[HighlightTermCount++] = t;
  }
};

std::string Repeat(size_t n, char c) { return std::string(n, c); }

TEST_F(PageRenderer, CutsPadsAndShiftsTheLine) {
  struct Case {
    const char* name;
    std::string text;
    int left;
    std::string shown;  // the row's characters, trailing blanks in the text colour
    uint8_t attr = 0x1E;  // of the shown characters
  };
  const std::string digits = "1234567890123456789012345678901234567890123456789012345678901234567890123456789012345";
  const Case cases[] = {
      {"empty", "", 1, ""},
      {"80 characters fill the row", digits.substr(0, 80), 1, digits.substr(0, 80)},
      {"the 81st is dropped", digits.substr(0, 81), 1, digits.substr(0, 80)},
      {"LeftColumn 11 starts at position 11", digits, 11, digits.substr(10, 75)},
      // A leading colour code takes three positions: position 11 is the 8th visible character.
      {"code counts in the position", "\xF8" "1E" + digits, 11, digits.substr(7, 78), 0xE1},
      {"F8h last", "ab\xF8", 1, "ab\xF8"},
      {"F8h next to last", "ab\xF8" "1", 1, "ab\xF8" "1"},
      {"F8h before a non-digit", "ab\xF8" "G1x", 1, "ab\xF8" "G1x"},
      {"F8h and one digit before a non-digit", "\xF8" "1Zx", 1, "\xF8" "1Zx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LeftColumn = static_cast<uint8_t>(c.left);
    DrawTextLine(5, c.text);
    EXPECT_EQ(script::RowText(5), c.shown + Repeat(80 - c.shown.size(), ' '));
    for (int col = 1; col <= 80; ++col)
      ASSERT_EQ(script::AttrAt(col, 5), col <= static_cast<int>(c.shown.size()) ? c.attr : 0x1E) << col;
  }
}

TEST_F(PageRenderer, ColourCodesColourWhatFollowsWhereverTheyStand) {
  // Blue on yellow (E1h) from the code on; a later lower-case code changes it again.
  DrawTextLine(3, "ab\xF8" "1Ecd\xF8" "a0ef");
  EXPECT_EQ(script::Text(3, 1, 6), "abcdef");
  const uint8_t expected[] = {0x1E, 0x1E, 0xE1, 0xE1, 0x0A, 0x0A};
  for (int col = 1; col <= 6; ++col) EXPECT_EQ(script::AttrAt(col, 3), expected[col - 1]) << col;
  // The padding keeps the scheme's colours, not the code's.
  EXPECT_EQ(script::AttrAt(7, 3), 0x1E);

  // A code before LeftColumn still colours the shown part; codes never carry to the next line.
  LeftColumn = 11;
  DrawTextLine(4, "\xF8" "4F" + Repeat(20, 'x'));
  EXPECT_EQ(script::Text(4, 1, 13), Repeat(13, 'x'));
  EXPECT_EQ(script::AttrAt(1, 4), 0xF4);
  EXPECT_EQ(script::AttrAt(14, 4), 0x1E);
  DrawTextLine(5, "y");
  EXPECT_EQ(script::AttrAt(1, 5), 0x1E);
}

TEST_F(PageRenderer, PlainModeConsumesCodesAndDrawsAllInWhiteOnBlack) {
  HeaderImage.SchemeIndex = 16;
  ApplyColourScheme();
  DrawTextLine(2, "a\xF8" "1Eb");
  EXPECT_EQ(script::Text(2, 1, 3), "ab ");
  for (int col = 1; col <= 80; ++col) ASSERT_EQ(script::AttrAt(col, 2), 0x0F) << col;

  HeaderImage.SchemeIndex = 1;
  ApplyColourScheme();
  DrawTextLine(2, "a\xF8" "1Eb");
  EXPECT_EQ(script::AttrAt(2, 2), 0xE1);
}

TEST_F(PageRenderer, PageBreakLineIsADividerWithItsLabel) {
  Terms({"SEITE", "12"});
  LeftColumn = 11;  // plays no part
  DrawTextLine(6, "\f12");
  EXPECT_EQ(script::Text(6, 1, 62), Repeat(62, '\xFA'));
  EXPECT_EQ(script::Text(6, 63, 74), "[Seite : 12]");
  EXPECT_EQ(script::Text(6, 75, 80), Repeat(6, '\xFA'));
  for (int col = 1; col <= 80; ++col) ASSERT_EQ(script::AttrAt(col, 6), 0x1E) << "no marks, col " << col;

  // A label of more than 8 characters is cut so that the divider ends at column 80.
  DrawTextLine(7, "\fKapitel 12");
  EXPECT_EQ(script::Text(7, 63, 80), "[Seite : Kapitel ]");
  EXPECT_EQ(script::RowText(8), Repeat(80, '\0')) << "nothing ran onto the next row";
}

TEST_F(PageRenderer, MarksTheFirstOccurrenceOfEachTermInTheFoldedText) {
  LeftColumn = 1;
  Terms({"HAUS", "", "GARTEN", "USGA"});
  // "Haus" twice: only the first is marked; "usga" overlaps both and paints last.
  DrawTextLine(10, "Ein Hausgarten und ein Haus");
  std::string attrs;
  for (int col = 1; col <= 27; ++col) attrs += script::AttrAt(col, 10) == 0x74 ? 'x' : '.';
  EXPECT_EQ(attrs, "....xxxxxxxxxx.............");
  EXPECT_EQ(script::Text(10, 1, 14), "Ein Hausgarten") << "characters stay";

  // Umlauts are folded; a term past the 80 shown characters is not found.
  Terms({"\x8E" "RGER", "ENDE"});  // ÄRGER
  DrawTextLine(11, "\x84rger" + Repeat(76, '.') + "Ende");
  EXPECT_EQ(script::AttrAt(1, 11), 0x74);
  EXPECT_EQ(script::AttrAt(5, 11), 0x74);
  EXPECT_EQ(script::AttrAt(6, 11), 0x1E);
  EXPECT_EQ(script::AttrAt(80, 11), 0x1E);

  // The hit attribute is AccentAttr on BarAttr: 0x30 on 0x3F gives 0xF0 in scheme 7.
  HeaderImage.SchemeIndex = 7;
  ApplyColourScheme();
  Terms({"ZZ"});
  DrawTextLine(12, "zz");
  EXPECT_EQ(script::AttrAt(1, 12), 0xF0);
}

TEST_F(PageRenderer, DrawRowsLeavesRowsPastTheEndEmpty) {
  OpenLines(10);
  DrawRows(5);
  EXPECT_TRUE(ShowsPage(5, 10));
  for (int col = 1; col <= 80; ++col) ASSERT_EQ(script::AttrAt(col, 24), 0x1E);
}

TEST_F(PageRenderer, TitleRowAndLineIndicator) {
  testing_support::DocRecipe recipe;
  recipe.lines = {"x"};
  recipe.options.title = "Handbuch";
  Open(recipe);
  ApplyColourScheme();
  DrawTitleRow();
  // A title of length 8 starts at column 40 - 4.
  EXPECT_EQ(script::RowText(1), Repeat(35, ' ') + "Handbuch" + Repeat(37, ' '));
  for (int col = 1; col <= 80; ++col) ASSERT_EQ(script::AttrAt(col, 1), 0x74) << col;

  WriteAt(60, 25, 0x00, Repeat(21, '#'));
  DrawLineIndicator(2137);
  EXPECT_EQ(script::Text(25, 60, 80), "#####Zeile : 2137    ");
  for (int col = 65; col <= 76; ++col) EXPECT_EQ(script::AttrAt(col, 25), 0x74) << col;
  for (int col = 77; col <= 80; ++col) EXPECT_EQ(script::AttrAt(col, 25), 0x70) << col;
}

}  // namespace
