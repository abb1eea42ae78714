/*
 * Drives the about box, opening notice, exit question and exit banner with scripted keys and mouse
 * events, then compares cells, colours and global state with fixed expectations. Returns runs a
 * screen function on the queued events and tells whether it came back; false means it was still
 * waiting when the queue ran dry, which leaves its window up for checking. Tests of closing take
 * the other path: fill the screen with a pattern, take a snapshot, queue events, and require that
 * no cell has changed and no window is left. The banner takes no events, so its tests call it
 * directly. Text takes the row first and then an inclusive column range, whereas CharAt and AttrAt
 * take the column first.
 */
#include "info/info_screens.h"

#include <functional>
#include <optional>

#include "core/viewer_run.h"
#include "page/colour_schemes.h"
#include "tests/info/info_fixture.h"
#include "text/ui_text.h"

namespace {

using InfoScreens = InfoTest;
using testing_support::DocRecipe;

// ---- About box ----------------------------------------------------------------------------

TEST_F(InfoScreens, AboutBoxTitleAndCreditRows) {
  EXPECT_FALSE(Returns(ShowAbout));
  // Frame 10..70 x 5..12, the title from column 11 behind the close marker.
  EXPECT_EQ(script::Text(5, 10, 60), "┌[■]─┤ testdoc wurde mit VELUMAR V 3.50 erstellt ├─"_cp) << Dumps();
  EXPECT_EQ(script::Text(5, 68, 70), "──┐"_cp);
  EXPECT_EQ(script::Text(12, 10, 11), "└─"_cp);
  EXPECT_EQ(script::CharAt(70, 12), 0xD9);
  // Only the square of the close marker is green: the corner is column 10, the bracket 11, the
  // square 12.
  for (int x = 10; x <= 70; ++x) EXPECT_EQ(script::AttrAt(x, 5), x == 12 ? WhiteOnGreen : WhiteOnMagenta) << x;

  // The credit lines centred on rows 7-10, rows 6 and 11 blank.
  struct Row {
    int y, x;
    std::string text;
  };
  const Row rows[] = {{7, 17, std::string("VELUMAR V 3.50 ist ") + std::string(Ui().CreditLines[0])},
                      {8, 34, std::string(Ui().CreditLines[1])},
                      {9, 32, std::string(Ui().CreditLines[2])},
                      {10, 22, std::string(Ui().CreditLines[3])}};
  for (const Row& r : rows) {
    // Last column of the text. The comparison reaches one cell further on both sides, so a line
    // that is shifted or too long fails as well.
    int end = r.x + static_cast<int>(r.text.size()) - 1;
    EXPECT_EQ(script::Text(r.y, r.x - 1, end + 1), " " + r.text + " ") << r.y;
    EXPECT_EQ(script::AttrAt(r.x, r.y), WhiteOnMagenta);
  }
  // Columns 11 to 69 are the 59 cells between the side borders.
  EXPECT_EQ(script::Text(6, 11, 69), std::string(59, ' '));
  EXPECT_EQ(script::Text(11, 11, 69), std::string(59, ' '));
}

TEST_F(InfoScreens, AboutBoxCutsALongProgramNameInsideItsFrame) {
  DocRecipe recipe = Recipe();
  // The name without its extension has 40 characters, more than the frame can hold in either mouse
  // mode.
  recipe.file_name = "abcdefghijklmnopqrstuvwxyz0123456789ABCD.exe";
  for (bool mouse : {true, false}) {
    Fresh(recipe, mouse);
    EXPECT_FALSE(Returns(ShowAbout));
    // The decorated title ends on column 69, the corner at 70 stays.
    const std::string name = mouse ? "abcdefghijklmnopq" : "abcdefghijklmnopqrstu";
    // The converted text has one byte per cell, so size() counts columns. The part after the name
    // takes 36 cells: with the mouse 6 + 17 + 36 fill the 59 inside the frame, without it 2 + 21 +
    // 36 do. The four cells of marker and line are what the name gains.
    const std::string title = name + std::string(" wurde mit VELUMAR V 3.50 erstellt ├"_cp);
    EXPECT_EQ(script::Text(5, 70 - static_cast<int>(title.size()), 70), title + std::string("┐"_cp)) << mouse << Dumps();
    EXPECT_EQ(script::Text(5, 11, mouse ? 16 : 12), mouse ? "[■]─┤ "_cp : "┤ "_cp);
  }
}

TEST_F(InfoScreens, AboutBoxClosesOnAnyEvent) {
  FillPattern();
  // Taken once for all cases, so each pass has to put back the same pattern for the next one to
  // succeed.
  const auto before = Snapshot();
  const std::function<void()> events[] = {
      [] { script::KeyCode(kKeyEsc); }, [] { script::KeyCode(kKeyF1); }, [] { script::Type("q"); },
      [] { script::Press(40, 8), script::Release(40, 8, false, script::Now() + 3); },
      [] { script::Release(1, 25); },
  };
  for (const auto& queue : events) {
    // Drops input left over from the case before, which could otherwise close the box in place of
    // the event under test.
    ResetInputEvents();
    queue();
    EXPECT_TRUE(Returns(ShowAbout));
    EXPECT_EQ(WindowCount, 0);
    EXPECT_TRUE(ChangedCells(before).empty()) << Dumps();
  }
}

// ---- Opening notice -------------------------------------------------------------------------

TEST_F(InfoScreens, OpeningNoticeShowsTheFiveLinesAndSwallowsOneEvent) {
  DocRecipe recipe = Recipe();
  recipe.options.notice_lines = {"Willkommen", "", "Dritte Zeile", "", std::string("Fünfte"_cp)};
  Fresh(recipe);
  // The notice is drawn in AccentAttr; a known value here lets the colour check below cover frame
  // and text rows alike.
  AccentAttr = YellowOnBlue;
  EXPECT_FALSE(Returns(ShowOpeningNotice));
  // The four corners are the double-line ones of code page 437, at columns 18 and 62, rows 8 and
  // 16.
  EXPECT_EQ(script::CharAt(18, 8), 0xC9);
  EXPECT_EQ(script::CharAt(62, 8), 0xBB);
  EXPECT_EQ(script::CharAt(18, 16), 0xC8);
  EXPECT_EQ(script::CharAt(62, 16), 0xBC);
  // Notice line i (from 0) stands on row 10 + i from column 20, and an empty line keeps its row:
  // the third is on row 12, the fifth on row 14.
  EXPECT_EQ(script::Text(10, 19, 30), " Willkommen ");
  EXPECT_EQ(script::Text(11, 19, 61), std::string(43, ' '));
  EXPECT_EQ(script::Text(12, 20, 31), "Dritte Zeile");
  EXPECT_EQ(script::Text(14, 20, 25), "Fünfte"_cp);
  for (int y = 8; y <= 16; ++y) EXPECT_EQ(script::AttrAt(40, y), YellowOnBlue) << y;

  for (bool mouse_event : {false, true}) {
    Fresh(recipe);
    FillPattern();
    const auto before = Snapshot();
    if (mouse_event)
      script::Release(40, 12);
    else
      script::KeyCode(kKeyEsc);
    script::KeyCode(kKeyDown, 10);  // later, or it would come first
    EXPECT_TRUE(Returns(ShowOpeningNotice));
    EXPECT_TRUE(ChangedCells(before).empty()) << Dumps();
    EXPECT_EQ(ReadEvent(), kKeyDown);  // the closing event was not passed on
  }
}

// A press closes a screen that any event closes; its release goes with it and never reaches
// the screen beneath as a click (the hint line's labels act on a click).
TEST_F(InfoScreens, APressThatClosesAScreenTakesItsReleaseWithIt) {
  DocRecipe recipe = Recipe();
  recipe.options.notice_lines = {"Willkommen"};
  struct Case {
    const char* name;
    void (*screen)();
  } cases[] = {{"opening notice", ShowOpeningNotice}, {"about box", ShowAbout}, {"help file", ShowHelp}};
  for (const Case& c : cases) {
    Fresh(recipe);
    // With this file present ShowHelp opens the help text; without it the built-in screen would be
    // tested instead.
    PutBeside("testdoc.HLP", "Hilfe\n");
    script::Press(40, 12);
    script::Release(40, 12, false, script::Now() + 5);
    // Timed after the release at +5, so the next event read shows whether that release was
    // consumed.
    script::KeyCode(kKeyDown, script::Now() + 10);
    EXPECT_TRUE(Returns(c.screen)) << c.name;
    EXPECT_EQ(WindowCount, 0) << c.name;
    EXPECT_FALSE(MouseReleased) << c.name;
    EXPECT_EQ(ReadEvent(), kKeyDown) << c.name << ": the release came as a click";
  }
}

// ---- Exit question --------------------------------------------------------------------------

TEST_F(InfoScreens, QuietExitWordEqualToDataOffsetEndsAtOnce) {
  DocRecipe recipe = Recipe();
  recipe.options.quiet_exit = true;
  Fresh(recipe);
  // The rest depends on this match: the stored word counts as "quiet" by being equal to
  // DataOffset, not by being nonzero.
  ASSERT_EQ(QuietExitWord, DataOffset);
  FillPattern();
  const auto before = Snapshot();
  // Starts empty, so a call that never assigned an answer cannot pass for true.
  std::optional<bool> answer;
  EXPECT_TRUE(Returns([&] { answer = ConfirmExit(); }));  // nothing queued: it read no event
  EXPECT_EQ(answer, true);
  EXPECT_TRUE(ChangedCells(before).empty());

  Fresh();  // the generator left the word 0: the question is asked
  ASSERT_NE(QuietExitWord, DataOffset);
  EXPECT_FALSE(Returns([] { ConfirmExit(); }));
  EXPECT_EQ(WindowCount, 1);
}

TEST_F(InfoScreens, ExitQuestionGeometry) {
  EXPECT_FALSE(Returns([] { ConfirmExit(); }));
  // Columns 10-38, rows 10-13; the question in the top frame, JA preselected.
  EXPECT_EQ(script::Text(10, 10, 38), "┌[■]─┤ Programm beenden? ├──┐"_cp) << Dumps();
  EXPECT_EQ(script::Text(11, 10, 38), "│►JA                        │"_cp);
  EXPECT_EQ(script::Text(12, 10, 38), "│ NEIN                      │"_cp);
  EXPECT_EQ(script::CharAt(10, 13), 0xC0);
  EXPECT_EQ(script::CharAt(38, 13), 0xD9);
  // The selection bar spans the whole inside, columns 11 to 37, and leaves the border at 38 in the
  // normal colour.
  EXPECT_EQ(script::AttrAt(11, 11), WhiteOnRed);
  EXPECT_EQ(script::AttrAt(37, 11), WhiteOnRed);
  EXPECT_EQ(script::AttrAt(38, 11), BlackOnGray);
  EXPECT_EQ(script::AttrAt(12, 12), BlackOnGray);
}

TEST_F(InfoScreens, EmptyExitPromptGivesAnUntitledQuestionBox) {
  DocRecipe recipe = Recipe();
  recipe.options.exit_prompt = "";
  for (bool mouse : {true, false}) {
    Fresh(recipe, mouse);
    EXPECT_FALSE(Returns([] { ConfirmExit(); }));
    // Both variants fill columns 10 to 38: 4 + 24 + 1 cells with the close marker, 1 + 27 + 1
    // without. The box keeps its width and the brackets around the title disappear with it.
    const std::string top = mouse ? std::string("┌[■]"_cp) + std::string(24, '\xC4') : std::string("┌"_cp) + std::string(27, '\xC4');
    EXPECT_EQ(script::Text(10, 10, 38), top + std::string("┐"_cp)) << Dumps();
    EXPECT_EQ(script::Text(11, 10, 14), "│►JA "_cp);
  }
}

TEST_F(InfoScreens, ExitQuestionAnswers) {
  struct Case {
    const char* what;
    std::function<void()> queue;
    std::optional<bool> answer;  // nothing: cancelled, the caller keeps its state
  };
  const Case cases[] = {
      {"Enter on JA", [] { script::KeyCode(kKeyEnter); }, true},
      {"Tab confirms JA", [] { script::KeyCode(kKeyTab); }, true},
      {"Down, Enter: NEIN", [] { script::KeyCode(kKeyDown), script::KeyCode(kKeyEnter); }, false},
      {"Up wraps to NEIN", [] { script::KeyCode(kKeyUp), script::KeyCode(kKeyEnter); }, false},
      {"click on NEIN", [] { script::Release(12, 12); }, false},
      {"Esc cancels", [] { script::KeyCode(kKeyEsc); }, std::nullopt},
      {"close marker cancels", [] { script::Release(12, 10); }, std::nullopt},
  };
  // Mouse cases queue a release alone, since that is what counts as a click: row 12 is the NEIN
  // line, and column 12 of row 10 is the close marker.
  for (const Case& c : cases) {
    Fresh();
    FillPattern();
    const auto before = Snapshot();
    c.queue();
    // For an expected true this starts as false, for false as true, and for a cancelled question
    // as false, so the empty result must really be assigned.
    std::optional<bool> answer = !c.answer.value_or(true);  // unlike the expected one
    EXPECT_TRUE(Returns([&] { answer = ConfirmExit(); })) << c.what;
    EXPECT_EQ(answer, c.answer) << c.what;
    EXPECT_EQ(WindowCount, 0) << c.what;
    EXPECT_TRUE(ChangedCells(before).empty()) << c.what;
  }
}

// ---- Exit banner ----------------------------------------------------------------------------

DocRecipe BannerSpec(std::vector<std::string> maker_lines) {
  DocRecipe recipe = InfoTest::Recipe();
  // Differs from the program's name, so that row 2 can show which of the two the banner uses.
  recipe.options.title = "Handbuch der Geräte"_cp;
  recipe.options.maker_lines = std::move(maker_lines);
  return recipe;
}

void ExpectBlankFrom(int first_row) {
  for (int y = first_row; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) {
      // ASSERT leaves this helper at the first wrong cell, which avoids up to 2000 failure
      // messages; the calling test still goes on.
      ASSERT_EQ(script::CharAt(x, y), ' ') << x << "," << y;
      ASSERT_EQ(script::AttrAt(x, y), GrayOnBlack) << x << "," << y;
    }
}

TEST_F(InfoScreens, ExitBannerWithBothMakerLines) {
  Fresh(BannerSpec({"Redaktion Technik", "Ausgabe 2"}));
  FillPattern();
  ShowExitBanner();
  EXPECT_EQ(script::Text(1, 1, 80), std::string("┌"_cp) + std::string(78, '\xC4') + std::string("┐"_cp)) << Dumps();
  EXPECT_EQ(script::Text(2, 1, 10), "│ testdoc "_cp);  // the program's name, not the title
  EXPECT_EQ(script::Text(3, 1, 20), "│ Redaktion Technik "_cp);
  EXPECT_EQ(script::Text(4, 1, 12), "│ Ausgabe 2 "_cp);
  EXPECT_EQ(script::CharAt(80, 4), 0xB3);
  EXPECT_EQ(script::Text(5, 1, 2), "└─"_cp);
  EXPECT_EQ(script::CharAt(80, 5), 0xD9);
  for (int y = 1; y <= 5; ++y)
    for (int x = 1; x <= 80; ++x) ASSERT_EQ(script::AttrAt(x, y), WhiteOnBlack) << x << "," << y;
  ExpectBlankFrom(6);
  EXPECT_EQ(script::CursorCol(), 1);
  // The cursor is left on the frame's bottom row, matching the five rows kept on the terminal
  // after exit.
  EXPECT_EQ(script::CursorRow(), 5);
  EXPECT_EQ(script::CursorStart(), 6);  // the underline cursor again
  EXPECT_EQ(script::CursorEnd(), 7);
  EXPECT_EQ(platform::RowsKeptAfterExit(), 5);
  EXPECT_FALSE(MouseEnabled);
  EXPECT_FALSE(script::MouseInstalled());
}

// Row 2 names the executable as it is called now, its UTF-8 name in code page 437, cut to
// stay inside the frame.
TEST_F(InfoScreens, ExitBannerNamesTheExecutable) {
  // The extension is dropped, and a character without a code page 437 form becomes one question
  // mark however many UTF-8 bytes it had. The literal with the sharp s is split because the
  // following "e" would be read as another hex digit.
  struct Case {
    std::string file_name;
    std::string shown;  // columns 3..79 of row 2, code page 437
  } cases[] = {
      {"kopie.bin", "kopie"},
      {"Grüße-Handbuch", "Gr\x81\xE1" "e-Handbuch"},
      {"Preis-€.exe", "Preis-?"},  // no code page 437 form
      {std::string(90, 'n'), std::string(77, 'n')},
  };
  for (const Case& c : cases) {
    DocRecipe recipe = BannerSpec({"Redaktion"});
    recipe.file_name = c.file_name;
    Fresh(recipe);
    ShowExitBanner();
    // Columns 3 to 79 are 77 cells, so "kopie" is followed by 72 blanks, while 90 letters are cut
    // to 77 and leave the border at column 80 intact.
    EXPECT_EQ(script::Text(2, 3, 79), c.shown + std::string(77 - c.shown.size(), ' ')) << c.file_name;
    EXPECT_EQ(script::CharAt(80, 2), 0xB3) << c.file_name;
  }
}

TEST_F(InfoScreens, ExitBannerWithAnEmptySecondMakerLineLeavesRow4Empty) {
  Fresh(BannerSpec({"Redaktion Technik"}));
  FillPattern();
  ShowExitBanner();
  EXPECT_EQ(script::Text(3, 3, 19), "Redaktion Technik");
  // The frame does not shrink: row 4 keeps its side borders, and five rows are still kept.
  EXPECT_EQ(script::Text(4, 1, 80), std::string("│"_cp) + std::string(78, ' ') + std::string("│"_cp));
  EXPECT_EQ(platform::RowsKeptAfterExit(), 5);
}

TEST_F(InfoScreens, ExitBannerWithoutFirstMakerLineIsABlankScreen) {
  // An empty first line suppresses the whole banner, even though a second line is given.
  Fresh(BannerSpec({"", "nur die zweite"}));
  FillPattern();
  // A nonzero count set beforehand makes the final 0 prove that ShowExitBanner resets it.
  platform::KeepRowsAfterExit(3);
  ShowExitBanner();
  ExpectBlankFrom(1);
  EXPECT_EQ(script::CursorCol(), 1);
  EXPECT_EQ(script::CursorRow(), 1);
  EXPECT_EQ(platform::RowsKeptAfterExit(), 0);
  EXPECT_FALSE(MouseEnabled);
}

}  // namespace
