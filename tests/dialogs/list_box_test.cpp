#include "dialogs/list_box.h"

#include <cstdio>
#include <vector>

#include "tests/dialogs/dialog_fixture.h"

namespace {

ShortString ItemText(int32_t n) {
  char text[32];
  std::snprintf(text, sizeof text, "Eintrag %d", static_cast<int>(n));
  return ShortString(text);
}

ShortString LongText(int32_t n) { return ShortString(std::string(60, static_cast<char>('A' + n % 26))); }

// Stands in for a letter jump: moves the list wherever the test asks.
std::vector<EventCode> KeysHandedOn;
void MoveList(EventCode e) {
  KeysHandedOn.push_back(e);
  if (e == 'x') ListTop = 98;
  if (e == 'y') ListTop = -5;
  if (e == 'z') ListRow = 50;
}

class ListBoxTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    KeysHandedOn.clear();
  }
  // Items 1..last in a box at 10, 2, 50, 12: 9 rows (span 8) on rows 3..11, scroll buttons
  // at 42..44 and 46..48 of row 2.
  static int32_t List(int32_t last, std::string_view title = "Stichworte") {
    return ListBox(10, 2, 50, 12, 1, last, ItemText, title, MoveList);
  }
  static void Keys(const std::vector<int>& codes) {
    for (int code : codes) script::KeyCode(code);
  }
  static void ExpectBarOnRow(int row) {
    for (int y = 3; y <= 11; ++y)
      for (int x : {11, 49}) EXPECT_EQ(script::AttrAt(x, y), y == row ? WhiteOnRed : BlackOnGray) << x << "," << y;
  }
};

TEST_F(ListBoxTest, OpensWithButtonsItemsAndTheBarOnTheFirstRow) {
  EXPECT_FALSE(Returns([] { List(100); }));
  EXPECT_EQ(script::Text(2, 10, 28), "┌[■]─┤ Stichworte ├"_cp);
  EXPECT_EQ(script::Text(2, 41, 50), "─[\x18]─[\x19]─┐"_cp);
  EXPECT_EQ(script::AttrAt(42, 2), WhiteOnGreen);
  EXPECT_EQ(script::AttrAt(48, 2), WhiteOnGreen);
  EXPECT_EQ(script::AttrAt(45, 2), BlackOnGray);
  EXPECT_EQ(script::Text(3, 10, 50), std::string("│Eintrag 1"_cp) + std::string(30, ' ') + std::string("│"_cp));
  EXPECT_EQ(script::Text(11, 11, 20), "Eintrag 9 ");
  EXPECT_EQ(script::CharAt(10, 12), 0xC0);
  ExpectBarOnRow(3);

  Fresh(false);
  EXPECT_FALSE(Returns([] { List(100, ""); }));
  EXPECT_EQ(script::Text(2, 40, 50), "──────────┐"_cp);
}

// Each script ends with Enter; checks the chosen item and where the view stood.
TEST_F(ListBoxTest, Keys) {
  struct Case {
    int32_t last;
    std::vector<int> keys;
    int32_t result, top;
  };
  const Case cases[] = {
      {100, {kKeyDown, kKeyDown, kKeyDown}, 4, 1},
      {100, {kKeyUp}, 1, 1},                                   // top row of the first view
      {100, {kKeyDown, kKeyUp}, 1, 1},
      {100, {kKeyPgDn}, 9, 1},                                 // bar to the bottom row
      {100, {kKeyPgDn, kKeyPgDn}, 17, 9},                      // then a page of span items
      {100, {kKeyPgDn, kKeyDown}, 10, 2},
      {100, {kKeyPgDn, kKeyDown, kKeyUp}, 9, 2},
      {100, {kKeyPgDn, kKeyDown, kKeyPgUp}, 2, 2},
      {100, {kKeyPgDn, kKeyPgDn, kKeyPgUp, kKeyPgUp}, 1, 1},
      {100, {kKeyEnd}, 100, 92},
      {100, {kKeyEnd, kKeyDown}, 100, 92},                     // bottom row of the last view
      {100, {kKeyEnd, kKeyUp}, 99, 92},
      {100, {kKeyEnd, kKeyPgUp, kKeyPgUp}, 84, 84},
      {100, {kKeyEnd, kKeyHome}, 1, 1},
      {12, {kKeyPgDn, kKeyPgDn}, 12, 4},                       // the page stops at last
      {12, {kKeyPgDn, kKeyPgDn, kKeyPgDn}, 12, 4},
      {100, {kKeyEsc}, -1, 1},
  };
  for (const Case& c : cases) {
    Fresh();
    Keys(c.keys);
    if (c.keys.back() != kKeyEsc) script::KeyCode(kKeyEnter);
    int32_t result = 0;
    ASSERT_TRUE(Returns([&] { result = List(c.last); }));
    EXPECT_EQ(result, c.result) << c.last << ", " << c.keys.size() << " keys";
    EXPECT_EQ(ListTop, c.top) << c.last << ", " << c.keys.size() << " keys";
    EXPECT_TRUE(KeysHandedOn.empty());
    EXPECT_EQ(WindowCount, 0);
  }
}

// Each notch of the wheel moves the bar by three, as three presses of Down or Up would.
TEST_F(ListBoxTest, WheelMovesTheBarByThree) {
  struct Case {
    int downs, ups;
    int32_t result, top;
  };
  const Case cases[] = {
      {1, 0, 4, 1}, {2, 0, 7, 1}, {3, 0, 10, 2},  // on past the view's bottom row: it scrolls
      {4, 1, 10, 5}, {0, 1, 1, 1},
  };
  for (const Case& c : cases) {
    Fresh();
    for (int k = 0; k < c.downs; ++k) script::Wheel(20, 5, true);
    for (int k = 0; k < c.ups; ++k) script::Wheel(20, 5, false);
    script::KeyCode(kKeyEnter, 100);
    int32_t result = 0;
    ASSERT_TRUE(Returns([&] { result = List(100); }));
    EXPECT_EQ(result, c.result) << c.downs << " down, " << c.ups << " up";
    EXPECT_EQ(ListTop, c.top) << c.downs << " down, " << c.ups << " up";
    EXPECT_TRUE(KeysHandedOn.empty());
  }
}

TEST_F(ListBoxTest, ShortListShrinksTheBox) {
  FillPattern();
  auto before = Snapshot();
  Keys({kKeyEnd});
  EXPECT_FALSE(Returns([] { ListBox(10, 2, 50, 21, 1, 5, ItemText, "", nullptr); }));
  EXPECT_EQ(script::CharAt(10, 8), 0xC0);  // y2 = 2 + 4 + 2
  EXPECT_EQ(script::CharAt(50, 8), 0xD9);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(script::Text(2 + i, 11, 19), ItemText(i).view());
  EXPECT_EQ(script::AttrAt(11, 7), WhiteOnRed);
  EXPECT_EQ(script::AttrAt(11, 6), BlackOnGray);
  EXPECT_EQ(script::AttrAt(20, 10), before[Cell(20, 10) * 2 + 1]);  // below the shadow
  // A click on the old area below the shrunk box picks nothing.
  Fresh();
  script::Release(20, 12);
  script::KeyCode(kKeyEnter, 1);  // a key typed at once would come before the click
  int32_t result = 0;
  ASSERT_TRUE(Returns([&] { result = ListBox(10, 2, 50, 21, 1, 5, ItemText, "", nullptr); }));
  EXPECT_EQ(result, 1);
}

TEST_F(ListBoxTest, OneItemListStaysPut) {
  Keys({kKeyUp, kKeyDown, kKeyPgUp, kKeyPgDn, kKeyEnd, kKeyHome, kKeyDown, kKeyEnter});
  int32_t result = 0;
  ASSERT_TRUE(Returns([&] { result = ListBox(10, 2, 50, 21, 7, 7, ItemText, "", nullptr); }));
  EXPECT_EQ(result, 7);
  EXPECT_EQ(ListTop, 7);
  EXPECT_EQ(ListRow, 0);
}

TEST_F(ListBoxTest, ItemTextsAreCutBeforeTheLastInteriorColumn) {
  EXPECT_FALSE(Returns([] { ListBox(10, 2, 50, 12, 0, 30, LongText, "", nullptr); }));
  EXPECT_EQ(script::Text(4, 11, 48), std::string(38, 'B'));
  EXPECT_EQ(script::CharAt(49, 4), ' ');
  EXPECT_EQ(script::CharAt(50, 4), 0xB3);
}

TEST_F(ListBoxTest, HeldButtonOnTheDownArrowWalksThenScrollsEvery100Ms) {
  // A held button gives one event per pass, each pass about 100 ms: the press at 0 and six
  // repeats by 656 ms walk the bar to the bottom row (4 passes) and scroll 3 items.
  struct Case {
    uint32_t release_at;
    int32_t result, top;
  };
  const Case cases[] = {{0, 2, 1}, {656, 8, 4}, {5000, 20, 16}};
  for (const Case& c : cases) {
    Fresh();
    script::Press(47, 2);
    script::Release(47, 2, false, c.release_at);
    script::KeyCode(kKeyEnter);
    int32_t result = 0;
    ASSERT_TRUE(Returns([&] { result = ListBox(10, 2, 50, 8, 1, 20, ItemText, "", nullptr); }));
    EXPECT_EQ(result, c.result) << c.release_at;
    EXPECT_EQ(ListTop, c.top) << c.release_at;
  }
  EXPECT_GE(script::Now(), 5000u);

  Fresh();
  script::Press(47, 2);
  script::Release(47, 2, false, 656);
  EXPECT_FALSE(Returns([] { ListBox(10, 2, 50, 8, 1, 20, ItemText, "", nullptr); }));
  // Seven passes of 100 ms, and an idle millisecond in each of the six waits that found
  // the release not yet due.
  EXPECT_EQ(script::Now(), 706u);
  EXPECT_EQ(script::Text(3, 11, 19), "Eintrag 4");
  EXPECT_EQ(script::AttrAt(11, 7), WhiteOnRed);
}

TEST_F(ListBoxTest, UpArrowWalksUpThenScrolls) {
  script::KeyCode(kKeyEnd);  // view 92..100, bar on 100
  script::Press(43, 2);
  script::Release(43, 2, false, 1000);  // ten passes: 8 rows up, then 2 items
  script::KeyCode(kKeyEnter);
  EXPECT_EQ(List(100), 90);
}

TEST_F(ListBoxTest, ClicksPickTheItemUnderThePointerOrCancel) {
  struct Case {
    int col, row;
    std::vector<int> keys;
    int32_t result;  // 0: nothing picked, Enter then takes the bar's item
  };
  const Case cases[] = {
      {30, 6, {}, 4},         {11, 3, {kKeyPgDn}, 1},  {49, 11, {kKeyPgDn, kKeyPgDn}, 17},
      {11, 2, {}, -1},        {13, 2, {}, -1},         {14, 2, {}, 0},
      {10, 6, {}, 0},         {50, 6, {}, 0},          {30, 12, {}, 0},
  };
  for (const Case& c : cases) {
    Fresh();
    Keys(c.keys);
    script::Release(c.col, c.row);
    script::KeyCode(kKeyEnter, 1);  // a key typed at once would come before the click
    int32_t result = 0;
    ASSERT_TRUE(Returns([&] { result = List(100); }));
    int32_t bar_item = ListTop + ListRow;
    EXPECT_EQ(result, c.result == 0 ? bar_item : c.result) << c.col << "," << c.row;
    EXPECT_EQ(script::Pending(), c.result == 0 ? 0u : 1u) << c.col << "," << c.row;
  }
}

TEST_F(ListBoxTest, PressOnAnItemMovesTheBarOnly) {
  script::Press(30, 8);
  EXPECT_FALSE(Returns([] { List(100); }));
  ExpectBarOnRow(8);
  EXPECT_EQ(ListRow, 5);
}

TEST_F(ListBoxTest, OtherKeysGoToOnKeyAndAMovedListIsBroughtBack) {
  Keys({kKeyDown, kKeyDown, 'x'});
  EXPECT_FALSE(Returns([] { List(100); }));
  EXPECT_EQ(KeysHandedOn, std::vector<EventCode>{'x'});
  EXPECT_EQ(ListTop, 92);  // not 98: last stays on the bottom row
  EXPECT_EQ(script::Text(11, 11, 21), "Eintrag 100");
  ExpectBarOnRow(5);  // the bar keeps its row

  struct Case {
    std::vector<int> keys;
    int32_t result;
  };
  const Case cases[] = {
      {{kKeyDown, kKeyDown, 'x'}, 94},
      {{kKeyPgDn, kKeyPgDn, 'y'}, 9},
      {{'z'}, 9},  // a bar row outside the view goes to its bottom row
      {{kKeyF1, kKeyTab, 'q'}, 1},
  };
  for (const Case& c : cases) {
    Fresh();
    KeysHandedOn.clear();
    Keys(c.keys);
    script::KeyCode(kKeyEnter);
    int32_t result = 0;
    ASSERT_TRUE(Returns([&] { result = List(100); }));
    EXPECT_EQ(result, c.result);
  }
  EXPECT_EQ(KeysHandedOn, (std::vector<EventCode>{kKeyF1, kKeyTab, 'q'}));
}

TEST_F(ListBoxTest, ListsNearTheEndsOfTheNumberRange) {
  Keys({kKeyEnd, kKeyPgUp, kKeyPgUp, kKeyEnter});
  EXPECT_EQ(ListBox(10, 2, 50, 12, INT32_MIN, INT32_MAX, ItemText, "", nullptr), INT32_MAX - 16);
  Keys({kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyEnter});
  EXPECT_EQ(ListBox(10, 2, 50, 12, INT32_MAX - 10, INT32_MAX, ItemText, "", nullptr), INT32_MAX);
}

}  // namespace
