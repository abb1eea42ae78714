/*
 * Runs the choice menus on scripted keys and mouse events and compares the screen, the returned
 * item number and the open windows with fixed expectations. Input is queued before the menu is
 * called, because the call itself consumes it. A menu that runs out of input makes Returns give
 * false, and its drawing stays on the screen to be checked. Looped cases begin with Fresh, so
 * nothing carries over from the case before.
 */
#include "dialogs/choice_bars.h"

#include <vector>

#include "tests/dialogs/dialog_fixture.h"

namespace {

using ChoiceBars = DialogTest;

// The blanks after NEIN count as item width: 4 letters and 21 blanks give w = 25, which puts the
// right frame at 10 + 25 + 3 = 38.
constexpr std::string_view kExitItems = "JA|NEIN                     ";

TEST_F(ChoiceBars, ExitQuestionGeometry) {
  EXPECT_FALSE(Returns([] { AskChoice(10, 10, 1, kExitItems, true, "Programm beenden ?"); }));
  // Box 10..38 x 10..13 (w = 25).
  EXPECT_EQ(script::CharAt(10, 10), 0xDA);
  EXPECT_EQ(script::CharAt(38, 10), 0xBF);
  EXPECT_EQ(script::CharAt(10, 13), 0xC0);
  EXPECT_EQ(script::CharAt(38, 13), 0xD9);
  EXPECT_EQ(script::Text(10, 10, 38), "┌[■]─┤ Programm beenden ? ├─┐"_cp);
  EXPECT_EQ(script::Text(11, 11, 14), "\x10JA ");
  EXPECT_EQ(script::Text(12, 11, 16), " NEIN ");
  for (int x = 10; x <= 38; ++x) {
    bool bar = x >= 11 && x <= 37;
    EXPECT_EQ(script::AttrAt(x, 11), bar ? WhiteOnRed : BlackOnGray) << x;
    EXPECT_EQ(script::AttrAt(x, 12), BlackOnGray) << x;
  }
}

TEST_F(ChoiceBars, Keys) {
  struct Case {
    int initial;
    std::vector<int> keys;  // the last one ends the menu
    bool escAllowed;
    int result;
  };
  // Where Esc is refused it is swallowed: the bar stays on 3, Down wraps it to 1 and Enter returns
  // 1.
  const Case cases[] = {
      {1, {kKeyDown, kKeyEnter}, true, 2},
      {3, {kKeyDown, kKeyEnter}, true, 1},          // wraps to the first
      {1, {kKeyUp, kKeyEnter}, true, 3},            // and to the last
      {2, {kKeyUp, kKeyUp, kKeyUp, kKeyEnter}, true, 2},
      {2, {kKeyHome, kKeyEnd, kKeyPgUp, kKeyPgDn, 'b', ' ', kKeyEnter}, true, 2},
      {3, {kKeyTab}, true, 3},                      // Tab confirms like Enter
      {3, {kKeyEsc}, true, 0},
      {3, {kKeyEsc, kKeyDown, kKeyEnter}, false, 1},
      {9, {kKeyEnter}, true, 3},                    // initial outside: the nearest item
  };
  for (const Case& c : cases) {
    Fresh();
    for (int k : c.keys) script::KeyCode(k);
    int result = -2;
    ASSERT_TRUE(Returns([&] { result = AskChoice(20, 5, c.initial, "Eins|Zwei|Drei", c.escAllowed, ""); }));
    EXPECT_EQ(result, c.result) << c.initial << ", " << c.keys.size() << " keys";
    EXPECT_EQ(script::Pending(), 0u);
    EXPECT_EQ(WindowCount, 0);
  }
}

// A menu at 20, 5 of "Eins|Zwei|Drei": items on rows 6..8, item zone columns 21..24.
TEST_F(ChoiceBars, PressMovesReleaseChooses) {
  script::Press(22, 7);
  EXPECT_FALSE(Returns([] { AskChoice(20, 5, 1, "Eins|Zwei|Drei", true, ""); }));
  EXPECT_EQ(script::AttrAt(21, 7), WhiteOnRed);
  EXPECT_EQ(script::CharAt(21, 7), 0x10);
  EXPECT_EQ(script::AttrAt(21, 6), BlackOnGray);
  EXPECT_EQ(script::CharAt(21, 6), ' ');

  struct Case {
    int col, row;
    int result;  // -1: nothing chosen, the menu goes on
  };
  // The release decides, not the press: pressed on row 7 but let go at 21, 8, the menu returns 3.
  // Columns 25 and 26 lie inside the box, whose right frame is at 20 + 4 + 3 = 27, yet choose
  // nothing. On row 5 the marker's columns 21..23 cancel with 0.
  const Case cases[] = {
      {21, 8, 3}, {24, 7, 2}, {25, 7, -1}, {26, 7, -1}, {20, 7, -1}, {22, 9, -1},
      {21, 5, 0}, {22, 5, 0}, {23, 5, 0}, {24, 5, -1},
  };
  for (const Case& c : cases) {
    Fresh();
    script::Press(22, 7);
    script::Release(c.col, c.row);
    int result = -2;
    EXPECT_EQ(Returns([&] { result = AskChoice(20, 5, 1, "Eins|Zwei|Drei", true, ""); }), c.result >= 0)
        << c.col << "," << c.row;
    if (c.result >= 0) {
      EXPECT_EQ(result, c.result) << c.col << "," << c.row;
    }
  }
}

TEST_F(ChoiceBars, MarkerOnlyWhileEscIsAllowed) {
  EXPECT_FALSE(Returns([] { AskChoice(20, 5, 1, "Eins|Zwei", true, ""); }));
  EXPECT_EQ(script::Text(5, 20, 24), "┌[■]─"_cp);
  EXPECT_EQ(script::AttrAt(22, 5), WhiteOnGreen);

  Fresh();
  // Clicks where the marker would be. With Esc refused this must not cancel, so the menu goes on
  // until Enter takes item 2.
  script::Release(22, 5);
  script::KeyCode(kKeyEnter, 1);  // a key typed at once would come before the click
  int result = -2;
  ASSERT_TRUE(Returns([&] { result = AskChoice(20, 5, 2, "Eins|Zwei", false, ""); }));
  EXPECT_EQ(result, 2);
  EXPECT_FALSE(Returns([] { AskChoice(20, 5, 1, "Eins|Zwei", false, ""); }));
  EXPECT_EQ(script::Text(5, 20, 24), "┌────"_cp);

  Fresh(false);
  EXPECT_FALSE(Returns([] { AskChoice(20, 5, 1, "Eins|Zwei", true, ""); }));
  EXPECT_EQ(script::Text(5, 20, 24), "┌────"_cp);
}

// Two dots in a row bring the pointer, whether at the end of an item or in its middle; the
// separate dots of "a.b." do not.
TEST_F(ChoiceBars, ItemsThatLeadFurtherGetThePointer) {
  EXPECT_FALSE(Returns([] { AskChoice(5, 3, 3, "Datei...|von..bis (Zeile)|Bildschirm|a.b.", true, ""); }));
  // w = 16: the pointer column is 5 + 18 = 23, the right frame 24.
  EXPECT_EQ(script::CharAt(23, 4), 0x10);
  EXPECT_EQ(script::CharAt(23, 5), 0x10);
  EXPECT_EQ(script::CharAt(23, 6), ' ');
  EXPECT_EQ(script::CharAt(23, 7), ' ');
  EXPECT_EQ(script::CharAt(24, 4), 0xB3);
  EXPECT_EQ(script::AttrAt(23, 6), WhiteOnRed);  // the selected row's bar reaches it
}

// Down wraps from the only item onto itself, so Enter returns 1 and not 0, the result of a cancel.
TEST_F(ChoiceBars, EmptyItemStringIsOneEmptyItem) {
  script::KeyCode(kKeyDown);
  script::KeyCode(kKeyEnter);
  int result = -2;
  ASSERT_TRUE(Returns([&] { result = AskChoice(20, 5, 1, "", true, ""); }));
  EXPECT_EQ(result, 1);
}

TEST_F(ChoiceBars, InPlaceDrawsIntoTheCallersWindowAndClosesNothing) {
  OpenWindow(3, 2, 78, 20, BlackOnGray, 2);
  FillArea(4, 3, 77, 19, BlueOnGray, '.');
  script::KeyCode(kKeyEnter);
  // With true as the first argument the box is drawn and -1 comes back at once, so the Enter stays
  // queued for the second call below.
  EXPECT_EQ(AskChoiceInPlace(true, 10, 5, 2, "Bildschirm|Datei...|Drucker LPT1", true, "Ausgabe"), -1);
  EXPECT_EQ(script::Pending(), 1u);  // nothing read
  EXPECT_EQ(WindowCount, 1);
  // The marker's closing bracket covers the title's first decoration character.
  EXPECT_EQ(script::Text(5, 10, 25), "┌[■] Ausgabe ├─┐"_cp);
  EXPECT_EQ(script::AttrAt(12, 5), WhiteOnGreen);
  // The shadow falls to the left: column 8 is two left of the frame at 10, and row 9 is the bottom
  // frame row, 5 + 3 + 1.
  EXPECT_EQ(script::AttrAt(8, 9), kShadowAttr);
  EXPECT_EQ(script::AttrAt(11, 7), WhiteOnRed);
  EXPECT_EQ(script::CharAt(24, 7), 0x10);

  // Without a title: a plain box, no shadow.
  auto with_title = Snapshot();
  EXPECT_EQ(AskChoiceInPlace(false, 40, 5, 1, "Zeilen|Seiten", false, ""), 1);
  EXPECT_EQ(script::CharAt(40, 5), 0xDA);
  EXPECT_EQ(script::AttrAt(38, 6), BlueOnGray);
  EXPECT_EQ(WindowCount, 1);
  // Cells count from 0 in rows of 80, so cell 359 is column 40, row 5. With w = 6 and two items
  // the box spans 40..49 by 5..8.
  for (int cell : ChangedCells(with_title)) {
    int x = cell % 80 + 1, y = cell / 80 + 1;
    EXPECT_TRUE(x >= 40 && x <= 49 && y >= 5 && y <= 8) << x << "," << y;
  }
}

}  // namespace
