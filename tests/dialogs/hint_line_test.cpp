/*
 * Checks how a hint text with marked stretches lands on row 25: which characters appear, which
 * take the mark attribute, and that the rows above stay untouched. The row's attributes are turned
 * into letters, so a stretch of them compares as one string.
 */
#include "dialogs/hint_line.h"

#include "tests/dialogs/dialog_fixture.h"

namespace {

using HintLine = DialogTest;

constexpr uint8_t kNormal = 0x70, kMark = 0x74;

// The row-25 attributes as a string: 'n' normal, 'm' marked, '?' anything else.
std::string Attrs(int c1, int c2) {
  std::string s;
  for (int x = c1; x <= c2; ++x) {
    uint8_t a = script::AttrAt(x, 25);
    s += a == kNormal ? 'n' : a == kMark ? 'm' : '?';
  }
  return s;
}

TEST_F(HintLine, MarksTakeNoColumn) {
  struct Case {
    std::string_view text;
    char open, close;
    std::string_view shown, attrs;
  };
  // An opening mark left open colours to the end of the text, so "ab{cd" gives nnmm. When both
  // marks are the same character they are still taken out, but nothing is coloured.
  const Case cases[] = {
      {"{F1}-Info {F2}-Farbe", '{', '}', "F1-Info F2-Farbe", "mmnnnnnnmmnnnnnn"},
      {"{\"+\"}-schneller", '{', '}', "\"+\"-schneller", "mmmnnnnnnnnnn"},
      {"ab}cd", '{', '}', "abcd", "nnnn"},                // a lone closing mark
      {"ab{cd", '{', '}', "abcd", "nnmm"},                // an opening mark left open
      {"|F1|-Info |F2|", '|', '|', "F1-Info F2", "nnnnnnnnnn"},  // same character: never marked
      {"{}{x}", '{', '}', "x", "m"},
      {"", '{', '}', "", ""},
  };
  for (const Case& c : cases) {
    Fresh();
    ShowHintLine(c.text, c.open, c.close, kNormal, kMark);
    // For the empty text n is 0: the range 1..0 holds no cells, and the last two checks then cover
    // the whole row.
    int n = static_cast<int>(c.shown.size());
    EXPECT_EQ(script::Text(25, 1, n), c.shown) << c.text;
    EXPECT_EQ(Attrs(1, n), c.attrs) << c.text;
    EXPECT_EQ(script::Text(25, n + 1, 80), std::string(80 - n, ' ')) << c.text;
    EXPECT_EQ(Attrs(n + 1, 80), std::string(80 - n, 'n')) << c.text;
  }
}

TEST_F(HintLine, ClearsTheWholeRowAndWritesNothingElse) {
  FillPattern();
  auto before = Snapshot();
  // The long line fills 63 columns, so the one-character line after it shows whether the leftovers
  // in columns 2..63 are blanked.
  ShowHintLine("{F1}-Info {F2}-Farbe {F3}-suchen {F4}-weiter {F5}-Liste {F6}-Druck {ESC}-Ende", '{', '}',
               kNormal, kMark);
  ShowHintLine("{+}", '{', '}', kNormal, kMark);
  EXPECT_EQ(script::Text(25, 1, 80), "+" + std::string(79, ' '));
  EXPECT_EQ(Attrs(1, 80), "m" + std::string(79, 'n'));
  for (int cell : ChangedCells(before)) EXPECT_GE(cell, Cell(1, 25));

  // Past column 80 nothing is written.
  ShowHintLine(std::string(200, 'x'), '{', '}', kNormal, kMark);
  EXPECT_EQ(script::Text(25, 1, 80), std::string(80, 'x'));
  for (int cell : ChangedCells(before)) EXPECT_GE(cell, Cell(1, 25));
}

}  // namespace
