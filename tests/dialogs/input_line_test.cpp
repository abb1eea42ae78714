#include "dialogs/input_line.h"

#include <vector>

#include "tests/dialogs/dialog_fixture.h"

namespace {

// The output dialog's start-line field: 40, 12, 70, 14, 28 cells from column 42 of row 13.
constexpr int kX1 = 40, kY1 = 12, kX2 = 70, kY2 = 14, kLen = 28;
constexpr int kField = kX1 + 2, kRow = kY1 + 1;

class InputLineTest : public DialogTest {
 protected:
  static ShortString Ask(std::string_view initial, std::string_view allowed = {}, int max_len = kLen) {
    return InputLine(kX1, kY1, kX2, kY2, max_len, "Ab welcher Zeile", initial, allowed);
  }
  // Queues a script of keys; codes 1000 and above are keys without a character.
  static void Keys(const std::vector<int>& codes) {
    for (int code : codes) script::KeyCode(code);
  }
};

TEST_F(InputLineTest, DefaultIsShownFreshThenReplacedByTheFirstCharacter) {
  EXPECT_FALSE(Returns([] { Ask("1", "0123456789"); }));
  EXPECT_EQ(script::Text(kY2, kField, kField + 6), "<──┘ OK"_cp);
  EXPECT_EQ(script::AttrAt(kField, kY2), WhiteOnGreen);
  EXPECT_EQ(script::CharAt(kField, kRow), '1');
  EXPECT_EQ(script::AttrAt(kField, kRow), WhiteOnGreen);
  EXPECT_EQ(script::AttrAt(kField + 1, kRow), WhiteOnRed);
  EXPECT_EQ(script::AttrAt(kField + kLen - 1, kRow), WhiteOnRed);
  EXPECT_EQ(script::AttrAt(kField + kLen, kRow), BlackOnGray);
  EXPECT_EQ(script::CursorCol(), kField + 1);
  EXPECT_EQ(script::CursorRow(), kRow);

  Fresh();
  script::Type("7");
  EXPECT_FALSE(Returns([] { Ask("1", "0123456789"); }));
  EXPECT_EQ(script::Text(kRow, kField, kField + 1), "7 ");
  EXPECT_EQ(script::AttrAt(kField, kRow), WhiteOnRed);
}

// Each script ends with Enter; the result is what the field held.
TEST_F(InputLineTest, EditingKeys) {
  struct Case {
    std::string_view initial;
    std::vector<int> keys;
    std::string_view result;
  };
  const Case cases[] = {
      {"1", {'7'}, "7"},
      {"1", {kKeyRight, '7'}, "17"},
      {"12", {kKeyHome, '7'}, "712"},
      {"12", {kKeyLeft, '7'}, "172"},
      {"12", {kKeyHome, kKeyEnd, '7'}, "127"},
      {"12", {kKeyHome, kKeyLeft, kKeyRight, kKeyRight, kKeyRight, '7'}, "127"},
      {"abc", {kKeyBackspace}, "ab"},
      {"abc", {kKeyHome, kKeyBackspace}, "abc"},
      {"abc", {kKeyHome, kKeyDel}, "bc"},
      {"abc", {kKeyDel}, "abc"},
      {"abc", {kKeyLeft, kKeyBackspace, 'x'}, "axc"},
      {"abc", {kKeyCtrlY, 'x'}, "x"},
      {"abc", {kKeyCtrlBackspace}, ""},
      {"abc", {kKeyIns, kKeyHome, 'x', 'y'}, "xyc"},
      {"abc", {kKeyIns, 'x', 'y'}, "abcxy"},  // Ins ends the fresh state too
      {"abc", {kKeyIns, kKeyLeft, 'x', 'y'}, "abxy"},
      // Keys that are not in the table keep the default fresh.
      {"1", {kKeyF1, kKeyUp, kKeyPgDn, '7'}, "7"},
      // Tab is below 0x20; still an event of the table, so the default is no longer fresh.
      {"1", {kKeyTab, '7'}, "17"},
      {"", {}, ""},
  };
  for (const Case& c : cases) {
    Fresh();
    Keys(c.keys);
    script::KeyCode(kKeyEnter);
    ShortString result;
    ASSERT_TRUE(Returns([&] { result = Ask(c.initial); })) << c.initial;
    EXPECT_EQ(result.view(), c.result) << c.initial << " after " << c.keys.size() << " keys";
  }
}

TEST_F(InputLineTest, AcceptedCharacters) {
  struct Case {
    std::string_view allowed, typed, result;
  };
  const Case cases[] = {
      {"0123456789", "a1 b2", "12"},
      {"", "äß"_cp, "äß"_cp},
      {"", "x\xA0y", "xy"},                 // á
      {"", "\x9A\x9B\xE0\xFF", "\x9A"},     // Ü taken; ¢, α and the last code not
      {"", "a\tb\x01", "ab"},
      {"ab", "\xE1" "ab", "ab"},            // ß still needs the allowed set
  };
  for (const Case& c : cases) {
    Fresh();
    script::Type(c.typed);
    script::KeyCode(kKeyEnter);
    ShortString result;
    ASSERT_TRUE(Returns([&] { result = Ask("", c.allowed); }));
    EXPECT_EQ(result.view(), c.result) << c.typed;
  }
}

TEST_F(InputLineTest, FullFieldTakesNoMoreEvenInOverwriteMode) {
  Keys({kKeyIns, kKeyHome, 'x', kKeyEnter});
  EXPECT_EQ(Ask("abc", {}, 3).view(), "abc");
  Keys({kKeyHome, 'x', kKeyEnter});
  EXPECT_EQ(Ask("abc", {}, 3).view(), "abc");
  // Room again after a deletion.
  Keys({kKeyBackspace, 'x', 'y', kKeyEnter});
  EXPECT_EQ(Ask("abc", {}, 3).view(), "abx");
}

TEST_F(InputLineTest, CancelAndEmptyConfirmBothGiveTheEmptyString) {
  Keys({kKeyEsc});
  EXPECT_TRUE(Ask("abc").empty());
  Keys({kKeyCtrlY, kKeyEnter});
  EXPECT_TRUE(Ask("abc").empty());
}

TEST_F(InputLineTest, MouseClicksOnTheButtonAndTheMarker) {
  struct Case {
    int col, row;
    bool ends;
    std::string_view result;
  };
  const Case cases[] = {
      {kX1 + 2, kY2, true, "42"},  {kX1 + 8, kY2, true, "42"},  {kX1 + 9, kY2, true, "42"},
      {kX1 + 1, kY2, false, ""},   {kX1 + 10, kY2, false, ""},  {kX1 + 1, kY1, true, ""},
      {kX1 + 3, kY1, true, ""},    {kX1 + 4, kY1, false, ""},   {kField, kRow, false, ""},
  };
  for (const Case& c : cases) {
    Fresh();
    script::Release(c.col, c.row);
    ShortString result("unset");
    EXPECT_EQ(Returns([&] { result = Ask("42"); }), c.ends) << c.col << "," << c.row;
    if (c.ends) {
      EXPECT_EQ(result.view(), c.result) << c.col << "," << c.row;
    }
  }
}

TEST_F(InputLineTest, HeldButtonKeepsTheDefaultFreshAClickEndsIt) {
  script::Press(kField, kRow);
  script::KeyCode('7', 5);  // after a few repeats of the held button
  script::KeyCode(kKeyEnter);
  EXPECT_EQ(Ask("1").view(), "7");

  Fresh();
  script::Press(kField, kRow);
  script::Release(kField, kRow);
  script::KeyCode('7', 5);  // a key typed at once would come before the click
  script::KeyCode(kKeyEnter);
  EXPECT_EQ(Ask("1").view(), "17");
}

TEST_F(InputLineTest, InsertModeCarriesOverAndSetsTheCursorShape) {
  EXPECT_FALSE(Returns([] { Ask("abc"); }));
  EXPECT_EQ(script::CursorStart(), 0);  // block: insert
  EXPECT_EQ(script::CursorEnd(), 7);

  Fresh();
  Keys({kKeyIns});
  EXPECT_FALSE(Returns([] { Ask("abc"); }));
  EXPECT_EQ(script::CursorStart(), 6);  // underline: overwrite
  EXPECT_FALSE(InsertMode);

  Keys({kKeyHome, 'x', kKeyEnter});
  EXPECT_EQ(Ask("abc").view(), "xbc");  // still overwriting
  EXPECT_EQ(script::CursorStart(), 0x20);  // hidden after the end
  EXPECT_EQ(WindowCount, 1);               // the unfinished call's window, no more
}

TEST_F(InputLineTest, LongPasteStaysInsideTheField) {
  FillPattern();
  auto before = Snapshot();
  std::string paste;
  for (int i = 0; i < 10000; ++i) paste += static_cast<char>('a' + i % 26);
  script::Type(paste);
  EXPECT_FALSE(Returns([] { Ask("1"); }));
  EXPECT_EQ(script::Text(kRow, kField, kField + kLen - 1), paste.substr(0, kLen));
  EXPECT_EQ(script::Text(kRow, kX1, kField - 1), "│ "_cp);
  EXPECT_EQ(script::Text(kRow, kField + kLen, kX2), "│"_cp);
  // The default too is cut to the field.
  Fresh();
  FillPattern();
  script::KeyCode(kKeyEnter);
  EXPECT_EQ(Ask(paste.substr(0, 40)).view(), paste.substr(0, kLen));
  EXPECT_TRUE(ChangedCells(before).empty()) << Dumps();

  // The buffer never passes 80 characters, whatever maxLen says.
  script::Type(paste.substr(0, 300));
  script::KeyCode(kKeyEnter);
  EXPECT_EQ(InputLine(1, 1, 80, 3, 300, "", "", "").size(), 80u);
}

}  // namespace
