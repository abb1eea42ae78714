#include "core/viewer_run.h"

#include <map>

#include "tests/core/viewer_fixture.h"

namespace {

class ViewerRun : public ViewerTest {
 protected:
  // One keyword entry is enough to bring up F5-Liste, and output mode 2 brings up F6-Druck. The
  // click zone test uses mode 1, which counts as on too.
  static BuildOptions Options(bool keywords, bool output) {
    BuildOptions o;
    o.title = "Handbuch";
    if (keywords) o.keywords = {{"Zeile", 0, "test"}};
    o.output_mode = output ? 2 : 0;
    return o;
  }
};

// A row's attributes as letters: what each letter stands for is given per call.
std::string AttrLetters(int row, int c1, int c2, const std::map<uint8_t, char>& letters) {
  std::string out;
  for (int col = c1; col <= c2; ++col) {
    auto it = letters.find(script::AttrAt(col, row));
    // A colour missing from the map becomes '?', so it fails the comparison and the printed string
    // shows its column.
    out += it == letters.end() ? '?' : it->second;
  }
  return out;
}

TEST_F(ViewerRun, FirstScreenWithBothOptionsAndAMouse) {
  OpenLines(100, Options(true, true));
  script::KeyCode(kKeyEsc);
  ASSERT_TRUE(RunToEnd());
  // Title centred in AccentAttr, the scroll buttons in WhiteOnGreen.
  EXPECT_EQ(script::RowText(1), std::string(35, ' ') + "Handbuch" + std::string(28, ' ') + "[\x19]  [\x18]" + " ");
  // The title takes columns 36-43. The down button lies on 72-74 and the up button on 77-79, with
  // the title bar's colour between them and on column 80.
  const std::map<uint8_t, char> bars = {{0x74, 'a'}, {0x70, 'b'}, {0x2F, 'g'}};
  EXPECT_EQ(AttrLetters(1, 1, 80, bars), std::string(71, 'a') + "gggaaggga");
  EXPECT_TRUE(ShowsPage(1, 100));
  for (int col = 1; col <= 80; ++col) ASSERT_EQ(script::AttrAt(col, 2), 0x1E);
  // With both options the labels and their blanks fill columns 1-64 exactly, and the indicator
  // takes the 16 columns from 65.
  EXPECT_EQ(script::RowText(25),
            "F1-Info F2-Farbe F3-suchen F4-weiter F5-Liste F6-Druck ESC-Ende " "Zeile : 1       ");
  EXPECT_EQ(AttrLetters(25, 1, 80, bars),
            "aabbbbbbaabbbbbbbaabbbbbbbbaabbbbbbbbaabbbbbbbaabbbbbbbaaabbbbbb" "aaaaaaaaabbbbbbb");
  EXPECT_EQ(DocFile.handle, -1);
}

TEST_F(ViewerRun, FirstScreenWithoutOptionsOrMouse) {
  // SetUp has already run Fresh with a mouse; this call replaces that state before the document is
  // opened. Without a mouse the title row has no scroll buttons.
  Fresh(platform::kModeColourText, /*mouse=*/false);
  OpenLines(100, Options(false, false));
  script::KeyCode(kKeyEsc);
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(script::RowText(1), std::string(35, ' ') + "Handbuch" + std::string(37, ' '));
  const std::map<uint8_t, char> bars = {{0x74, 'a'}, {0x70, 'b'}};
  EXPECT_EQ(AttrLetters(1, 1, 80, bars), std::string(80, 'a'));
  EXPECT_EQ(script::RowText(25), "F1-Info F2-Farbe F3-suchen F4-weiter ESC-Ende" + std::string(19, ' ') +
                                     "Zeile : 1       ");
  EXPECT_EQ(AttrLetters(25, 1, 45, bars), "aabbbbbbaabbbbbbbaabbbbbbbbaabbbbbbbbaaabbbbb");
}

TEST_F(ViewerRun, ClickZonesForAllFourOptionCombinations) {
  using C = ViewerCommand;
  struct Zone {
    int from, to;
    C command;
  };
  const std::vector<Zone> common = {{1, 7, C::kHelp}, {9, 16, C::kColours}, {18, 26, C::kSearchNew},
                                    {28, 36, C::kSearchNext}};
  struct Combination {
    bool keywords, output;
    std::vector<Zone> rest;
  };
  const Combination combinations[] = {
      {true, true, {{38, 45, C::kKeywordList}, {47, 54, C::kTextOutput}, {56, 66, C::kExit}}},
      {true, false, {{38, 45, C::kKeywordList}, {47, 56, C::kExit}}},
      {false, true, {{38, 45, C::kTextOutput}, {47, 57, C::kExit}}},
      {false, false, {{38, 56, C::kExit}}},
  };
  for (const Combination& c : combinations) {
    // The zones follow from these two header fields and the column, so no document is opened.
    HeaderImage.KeywordListOn = c.keywords;
    HeaderImage.OutputMode = c.output ? 1 : 0;
    // Indexed by screen column, so element 0 is unused. Columns outside the listed zones must give
    // kNone, such as 46 and 55 with both options on.
    std::vector<C> expected(81, C::kNone);
    for (const auto* zones : {&common, &c.rest})
      for (const Zone& z : *zones)
        for (int col = z.from; col <= z.to; ++col) expected[col] = z.command;
    for (int col = 1; col <= 80; ++col)
      EXPECT_EQ(HintLineZone(col), expected[col]) << "column " << col << " keywords " << c.keywords << " output "
                                                  << c.output;
    for (int gap : {8, 17, 27, 37}) EXPECT_EQ(HintLineZone(gap), C::kNone);
  }
}

TEST_F(ViewerRun, ClicksOnTheHintLine) {
  OpenLines(100, Options(false, false));
  script::Release(8, 25);   // the blank between F1 and F2: nothing
  script::Release(9, 24);   // another row: nothing
  script::Release(12, 25);  // F2: next scheme
  // With neither option the exit zone is 38-56, well past the end of its label at column 45.
  script::Release(56, 25);  // the end of the exit zone
  script::KeyCode('x', 100000);  // never read (a key due now would come before the click)
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(HeaderImage.SchemeIndex, 2);
  EXPECT_EQ(script::AttrAt(1, 2), 0x1F);
  EXPECT_EQ(script::Pending(), 1u);
}

TEST_F(ViewerRun, EscAndAltXEndTheViewer) {
  OpenLines(30);
  for (EventCode key : {kKeyEsc, kKeyAltX}) {
    script::KeyCode(key);
    // This key must still be queued after the run, which proves that the key before it ended the
    // viewer at once.
    script::KeyCode('x');
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(script::Pending(), 1u);
    script::Install();  // empties the queue
  }
}

TEST_F(ViewerRun, ColourChangeRedrawsEverythingAndTheIndicator) {
  testing_support::DocRecipe recipe;
  recipe.lines = NumberedLines(100);
  recipe.options = Options(true, true);
  recipe.options.scheme = 6;
  Open(recipe);
  script::KeyCode(kKeyDown);
  script::KeyCode(kKeyF2);
  script::KeyCode(kKeyEsc);
  ASSERT_TRUE(RunToEnd());
  // Scheme 7: black on grey text, title 0x30, hint line 0x3F with its keys in 0x30.
  EXPECT_TRUE(ShowsPage(2, 100));
  EXPECT_EQ(script::AttrAt(1, 2), 0x70);
  EXPECT_EQ(script::AttrAt(1, 1), 0x30);
  EXPECT_EQ(script::AttrAt(72, 1), 0x2F);
  const std::map<uint8_t, char> bars = {{0x30, 'a'}, {0x3F, 'b'}};
  EXPECT_EQ(AttrLetters(25, 1, 16, bars), "aabbbbbbaabbbbbb");
  EXPECT_EQ(script::Text(25, 65, 80), "Zeile : 2       ");
  EXPECT_EQ(AttrLetters(25, 65, 80, bars), "aaaaaaaaabbbbbbb");
}

TEST_F(ViewerRun, KeysOfTheMainLoop) {
  testing_support::DocRecipe recipe;
  recipe.lines = NumberedLines(150);
  for (int start : {1, 62, 123}) recipe.lines[start - 1] = "\fS" + std::to_string(start);
  Open(recipe);
  struct Case {
    std::vector<EventCode> keys;
    int top, left;
  };
  // PgDn gives 1 + 22 = 23 and End 150 - 22 = 128. Two Tabs reach 123, and Shift-Tab goes back to
  // 62.
  const Case cases[] = {
      {{kKeyDown}, 2, 1},
      {{kKeyDown, kKeyUp}, 1, 1},
      {{kKeyPgDn}, 23, 1},
      {{kKeyPgDn, kKeyPgUp}, 1, 1},
      {{kKeyEnd}, 128, 1},
      {{kKeyRight, kKeyEnd, kKeyHome}, 1, 1},
      {{kKeyTab}, 62, 1},
      {{kKeyTab, kKeyTab, kKeyShiftTab}, 62, 1},
      {{kKeyRight, kKeyRight}, 1, 21},
      {{kKeyRight, kKeyLeft}, 1, 1},
      {{kKeyF5, kKeyF6, kKeyEsc, kKeyF4, 'q', kKeyIns}, 1, 1},  // Esc leaves the F6 dialog
  };
  for (const Case& c : cases) {
    // LeftColumn is global and the case before may have left it at 21. The expected columns count
    // from 1, so it is reset before each run.
    ResetPageRenderer();
    for (EventCode key : c.keys) script::KeyCode(key);
    // An Esc inside a case's own list is used up by the dialog it closes; this one ends the run.
    script::KeyCode(kKeyEsc);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(script::Text(25, 65, 80), "Zeile : " + std::to_string(c.top) + std::string(8 - std::to_string(c.top).size(), ' '))
        << "after " << c.keys.size() << " keys, first " << c.keys[0];
    EXPECT_EQ(LeftColumn, c.left);
  }
}

// A notch of the wheel scrolls three lines, as Down or Up three times; in a window that has
// no use for it (the help screen) it changes nothing.
TEST_F(ViewerRun, WheelScrollsThreeLines) {
  OpenLines(100);
  // Three notches, down, down and up: the top line goes from 1 to 4, 7 and back to 4.
  script::Wheel(40, 10, true);
  script::Wheel(40, 10, true);
  script::Wheel(40, 10, false);
  // Due later than the wheel events, as a key due now would be taken before them and end the run.
  script::KeyCode(kKeyEsc, 100);
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(LineOnRow(2), 4);

  script::KeyCode(kKeyEnd);
  script::Wheel(40, 10, true);  // nothing below the last page
  script::KeyCode(kKeyEsc, script::Now() + 100);
  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(ShowsPage(78, 100));

  script::KeyCode(kKeyPgDn);
  script::KeyCode(kKeyF1);
  script::Wheel(40, 10, true, script::Now() + 10);  // while the help shows
  script::KeyCode(kKeyEsc, script::Now() + 100);    // closes the help
  script::KeyCode(kKeyEsc, script::Now() + 200);
  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(ShowsPage(23, 100));
}

TEST_F(ViewerRun, HeldButtonOnTheArrowsScrollsOneLinePerEvent) {
  OpenLines(100);
  // Held on the down arrow until 350 ms: an event every 100 ms wait, each one line.
  script::Press(72, 1);
  script::Release(72, 1, false, 350);
  script::KeyCode(kKeyEsc, 351);
  ASSERT_TRUE(RunToEnd());
  // Four lines, from 1 to 5: one for the press and one for each full 100 ms within the 350 ms.
  EXPECT_EQ(LineOnRow(2), 5);
  // The release and the Esc fall inside the wait from 300 to 400 ms, so the run ends no earlier
  // than 400.
  EXPECT_GE(script::Now(), 400u);

  for (int col : {71, 76}) {  // beside the buttons: nothing
    script::Press(col, 1);
    script::Release(col, 1, false, script::Now() + 1);
    script::KeyCode(kKeyEsc, script::Now() + 2);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(LineOnRow(2), 1) << col;
  }

  script::KeyCode(kKeyPgDn);
  script::Press(80, 1);  // the up arrow's zone reaches to column 80
  script::Release(80, 1, false, script::Now() + 150);
  script::KeyCode(kKeyEsc, script::Now() + 151);
  ASSERT_TRUE(RunToEnd());
  // The press and one full wait within 150 ms give two lines: 23 - 2 = 21.
  EXPECT_EQ(LineOnRow(2), 21);
}

}  // namespace
