/*
 * Drives the external help window and the built-in help screen with scripted input and checks the
 * text screen cell by cell. A test starts from the screen and document made by Fresh, writes help
 * files beside that document, queues events and runs ShowHelp or ShowBuiltinHelp through Returns,
 * which yields false while the screen still waits for input and true once it has closed. Tests of
 * reading alone call ReadHelpFile and look at the shared HelpFileLines. Fresh replaces the
 * document and so must come before the files of a round.
 */
#include "info/help_screen.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "info/info_screens.h"
#include "tests/info/info_fixture.h"
#include "text/ui_text.h"

namespace {

using HelpScreen = InfoTest;
using testing_support::DocRecipe;

// n lines "Zeile 01", "Zeile 02", ... each with its line end.
std::string NumberedLines(int n) {
  std::string text;
  // The added zero keeps the lines eight characters long up to n = 99, so tests can compare fixed
  // column ranges.
  for (int i = 1; i <= n; ++i) text += (i < 10 ? "Zeile 0" : "Zeile ") + std::to_string(i) + "\n";
  return text;
}

// The external help window is open (its frame from column 2 of row 2).
bool ExternalHelpShown() { return script::CharAt(2, 2) == 0xDA && script::CharAt(79, 25) == 0xD9; }
// Text takes the row first, then the first and last column, both included: 11 to 28 are the 18
// cells of the title. CharAt and AttrAt take the column first.
bool BuiltinHelpShown() { return script::Text(3, 11, 28) == "Programm-Bedienung"; }

// ---- FileExists and the help file's name ----------------------------------------------------

TEST_F(HelpScreen, OnlyARegularFileExists) {
  PutBeside("datei", "x");
  std::filesystem::create_directory(Beside("ordner"));
  ASSERT_EQ(mkfifo(Beside("fifo").c_str(), 0600), 0);
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FileExists(Beside("fehlt")));
  EXPECT_TRUE(FileExists(Beside("datei")));
  EXPECT_FALSE(FileExists(Beside("ordner")));
  EXPECT_FALSE(FileExists(Beside("fifo")));
  // A device that never runs out of bytes: existing as a path is not enough.
  EXPECT_FALSE(FileExists("/dev/zero"));
  // Even when asked directly, nothing but a regular file is read (and a FIFO does not block).
  EXPECT_FALSE(ReadHelpFile(Beside("fifo")));
  EXPECT_FALSE(ReadHelpFile("/dev/zero"));
  EXPECT_FALSE(ReadHelpFile(Beside("ordner")));
}

// Both spellings must be able to exist side by side, so this needs a file system that tells upper
// from lower case; otherwise the second PutBeside would overwrite the first file.
TEST_F(HelpScreen, TheHelpFileIsFoundByItsUpperThenLowerCaseExtension) {
  EXPECT_EQ(HelpFileName(), "");
  PutBeside("testdoc.hlp", "klein\n");
  EXPECT_EQ(HelpFileName(), Beside("testdoc.hlp"));
  PutBeside("testdoc.HLP", "GROSS\n");
  EXPECT_EQ(HelpFileName(), Beside("testdoc.HLP"));
  // A directory of the first name does not count; the second name is taken.
  std::filesystem::remove(Beside("testdoc.HLP"));
  // The file had to be removed first, because create_directory cannot replace an existing file.
  std::filesystem::create_directory(Beside("testdoc.HLP"));
  EXPECT_EQ(HelpFileName(), Beside("testdoc.hlp"));
}

// ---- The external help ----------------------------------------------------------------------

TEST_F(HelpScreen, WithoutAHelpFileF1ShowsTheBuiltinScreen) {
  for (bool directory : {false, true}) {
    Fresh();
    if (directory) std::filesystem::create_directory(Beside("testdoc.HLP"));
    EXPECT_FALSE(Returns(ShowHelp));
    EXPECT_TRUE(BuiltinHelpShown()) << Dumps();
    // One window means the built-in screen stands alone, with no empty external window opened
    // beneath it.
    EXPECT_EQ(WindowCount, 1);
  }
}

TEST_F(HelpScreen, AHelpFileOf30LinesShowsItsFirst22) {
  PutBeside("testdoc.HLP", NumberedLines(30));
  EXPECT_FALSE(Returns(ShowHelp));
  ASSERT_TRUE(ExternalHelpShown()) << Dumps();
  for (int i = 1; i <= 22; ++i) {
    // Ten cells for columns 2 to 11: the frame, eight characters of text and a blank. The _cp
    // suffix turns the frame character into one code page 437 byte, so bytes and cells agree.
    std::string expected = std::string("│"_cp) + (i < 10 ? "Zeile 0" : "Zeile ") + std::to_string(i) + " ";
    EXPECT_EQ(script::Text(i + 2, 2, 11), expected) << i;
  }
  // The lines are stored from index 0, so index 21 is the last one shown.
  EXPECT_EQ(HelpFileLines[21], "Zeile 22");
  EXPECT_EQ(script::ScreenDump().find("Zeile 23"), std::string::npos);
  for (int x = 2; x <= 79; ++x) EXPECT_EQ(script::AttrAt(x, 3), BlackOnGray) << x;
}

// Text fills columns 3 to 77, which is 75 cells; column 78 stays blank and column 79 holds the
// frame.
TEST_F(HelpScreen, LongLinesAreCutAt75Characters) {
  std::string line100, other100;
  // The running alphabet makes a cut at the wrong place visible: the last character kept has index
  // 74, and 74 % 26 = 22 gives 'w'.
  for (int i = 0; i < 100; ++i) line100 += static_cast<char>('a' + i % 26), other100 += 'Z';
  PutBeside("testdoc.HLP", line100 + "\r\n" + other100 + "\nkurz");
  EXPECT_FALSE(Returns(ShowHelp));
  EXPECT_EQ(script::Text(3, 3, 77), line100.substr(0, 75)) << Dumps();
  EXPECT_EQ(script::Text(3, 78, 79), " │"_cp);
  EXPECT_EQ(script::Text(4, 3, 77), std::string(75, 'Z'));
  EXPECT_EQ(script::Text(5, 3, 7), "kurz ");  // a last line without its line end counts
  EXPECT_EQ(script::Text(6, 3, 78), std::string(76, ' '));
}

// The rest of a long line is skipped while reading: the lines after it are still shown.
TEST_F(HelpScreen, ALineOfAnyLengthHidesNoLineAfterIt) {
  struct Case {
    const char* what;
    std::string first;
    // The limit counts characters, not bytes: the two-byte "Ü" takes one cell as \x9A and leaves
    // room for 74 of the letters after it.
    std::string shown;  // row 3 from column 3
  } cases[] = {
      {"40,000 characters", std::string(40000, 'x'), std::string(75, 'x')},
      {"1,000,000 characters of UTF-8", "Ü" + std::string(1000000, 'a') + "ä", "\x9A" + std::string(74, 'a')},
      {"40,000 characters with CR LF", std::string(40000, 'y') + "\r", std::string(75, 'y')},
  };
  for (const Case& c : cases) {
    Fresh();
    PutBeside("testdoc.HLP", c.first + "\n" + NumberedLines(30));
    EXPECT_FALSE(Returns(ShowHelp));
    EXPECT_EQ(script::Text(3, 3, 77), c.shown) << c.what;
    // The long line takes row 3, so only 21 numbered lines fit, the last of them on row 24.
    for (int i = 1; i <= 21; ++i)
      EXPECT_EQ(script::Text(i + 3, 3, 11), (i < 10 ? "Zeile 0" : "Zeile ") + std::to_string(i) + " ") << c.what << i;
  }
}

// A tab gives at least one blank: after "ab" it adds six, but after "12345678" it adds eight,
// since column 8 is already a multiple. The cut at 75 applies to the widened text, so after 73
// letters only two of the tab's seven blanks remain, and ten tabs push the "x" out altogether.
TEST_F(HelpScreen, TabsReachTheNextMultipleOf8Columns) {
  struct Case {
    std::string bytes;
    std::string first_line;
  } cases[] = {
      {"\tA", std::string(8, ' ') + "A"},
      {"ab\tc\td", "ab      c       d"},
      {"12345678\tx", "12345678        x"},
      {"\t\t", std::string(16, ' ')},
      {"Gr\x81\xE1" "e\t!", "Gr\x81\xE1" "e   !"},  // code page 437
      {"Grüße\t!", "Gr\x81\xE1" "e   !"},           // UTF-8, each character one column
      {std::string(10, '\t') + "x", std::string(75, ' ')},
      {std::string(73, 'z') + "\tx", std::string(73, 'z') + "  "},
  };
  // Columns are counted after conversion to code page 437. "Grüße" is five columns and its tab
  // adds three blanks; counted as seven UTF-8 bytes it would add only one.
  for (const Case& c : cases) {
    const std::string name = Beside("tabs.txt");
    testing_support::WriteFile(name, c.bytes + "\nweiter\n");
    ASSERT_TRUE(ReadHelpFile(name));
    EXPECT_EQ(HelpFileLines[0], c.first_line) << c.bytes;
    // Shows that widening or cutting the first line does not disturb where the next one starts.
    EXPECT_EQ(HelpFileLines[1], "weiter");
  }
}

// A CR before a line's end belongs to the line end, also on a last line that has no LF.
TEST_F(HelpScreen, TheCarriageReturnOfALineEndIsNotShown) {
  struct Case {
    std::string bytes;
    std::string second_line;
  } cases[] = {
      {"eins\r\nzwei\r\n", "zwei"},
      {"eins\r\nzwei\r", "zwei"},
      {"eins\r\nzw\rei", "zw\rei"},  // inside a line it is a character like any other
      {"eins\r\n\r", ""},
  };
  for (const Case& c : cases) {
    const std::string name = Beside("crlf.txt");
    testing_support::WriteFile(name, c.bytes);
    ASSERT_TRUE(ReadHelpFile(name));
    EXPECT_EQ(HelpFileLines[0], "eins") << c.bytes;
    // For "eins\r\n\r" the second line consists of nothing but the CR, which counts as its line
    // end, so an empty line is left.
    EXPECT_EQ(HelpFileLines[1], c.second_line) << c.bytes;
  }
}

TEST_F(HelpScreen, AShortHelpFileLeavesTheRestOfTheWindowBlank) {
  PutBeside("testdoc.HLP", NumberedLines(5));
  // Covers the screen beforehand, so that a blank cell found later was really written by the
  // window and is not left over from an empty screen.
  FillPattern();
  EXPECT_FALSE(Returns(ShowHelp));
  EXPECT_EQ(script::Text(7, 3, 11), "Zeile 05 ");
  for (int y = 8; y <= 24; ++y) EXPECT_EQ(script::Text(y, 3, 78), std::string(76, ' ')) << y;
  // The bottom frame carries the credit line, centred.
  const std::string credit(Ui().CreditLines[0]);
  // Columns 25 to 54 are 30 cells, a frame character on either side of the text, so the credit
  // line has to be exactly 28 characters long here.
  EXPECT_EQ(script::Text(25, 25, 54), std::string("─"_cp) + credit + std::string("─"_cp)) << Dumps();
}

TEST_F(HelpScreen, TheBottomFrameNamesTheMakerWhenTheDocumentAsks) {
  DocRecipe recipe = Recipe();
  recipe.options.maker_lines = {"Redaktion Technik", "Abteilung 3"};
  recipe.options.use_maker_lines = true;
  Fresh(recipe);
  PutBeside("testdoc.HLP", "eins\n");
  EXPECT_FALSE(Returns(ShowHelp));
  // The first maker line has 17 characters and starts at 40 - 17 / 2 = 32; with one frame
  // character on either side that makes columns 31 to 49.
  EXPECT_EQ(script::Text(25, 31, 49), "─Redaktion Technik─"_cp) << Dumps();
}

TEST_F(HelpScreen, F1InTheExternalHelpLeadsOnAndEscClosesBoth) {
  PutBeside("testdoc.HLP", NumberedLines(3));
  FillPattern();
  const auto before = Snapshot();
  // Only F1 is queued, so the run stops with the built-in screen waiting and both windows can be
  // examined.
  script::KeyCode(kKeyF1);
  EXPECT_FALSE(Returns(ShowHelp));
  EXPECT_TRUE(BuiltinHelpShown()) << Dumps();
  EXPECT_TRUE(ExternalHelpShown());  // still beneath
  // Column 3 lies just left of the built-in box, which starts at column 4, so the "Z" of "Zeile
  // 01" still shows from the window beneath.
  EXPECT_EQ(script::CharAt(3, 3), 'Z');
  EXPECT_EQ(WindowCount, 2);

  Fresh();
  PutBeside("testdoc.HLP", NumberedLines(3));
  FillPattern();
  script::KeyCode(kKeyF1);
  script::KeyCode(kKeyEsc);
  // The one Esc after F1 is enough: when the built-in screen closes on it, ShowHelp returns too,
  // without waiting for another event.
  EXPECT_TRUE(Returns(ShowHelp));
  EXPECT_EQ(WindowCount, 0);
  // The snapshot comes from the first half of the test, so the comparison relies on Fresh and
  // FillPattern producing the same screen both times.
  EXPECT_TRUE(ChangedCells(before).empty()) << Dumps();
}

TEST_F(HelpScreen, AnyOtherEventClosesTheExternalHelp) {
  // Kept as functions because the events have to be queued anew in each round, after Fresh has set
  // up the screen.
  const std::function<void()> events[] = {
      [] { script::KeyCode(kKeyEsc); }, [] { script::Type("x"); }, [] { script::KeyCode(kKeyF2); },
      [] { script::Press(40, 12), script::Release(40, 12, false, script::Now() + 3); },
      [] { script::Release(5, 3); },
  };
  for (const auto& queue : events) {
    Fresh();
    PutBeside("testdoc.HLP", NumberedLines(3));
    FillPattern();
    const auto before = Snapshot();
    queue();
    EXPECT_TRUE(Returns(ShowHelp));
    EXPECT_EQ(WindowCount, 0);
    EXPECT_TRUE(ChangedCells(before).empty());
  }
}

// ---- Reading the help file ------------------------------------------------------------------

TEST_F(HelpScreen, UnicodeHelpFilesAreConvertedAndCodePage437FilesKept) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string first_line;
  };
  // The bytes decide the encoding. The code page 437 sample is not valid UTF-8, as \x81 cannot
  // begin a character, and is kept as it is. In UTF-8 the leading mark vanishes, and the dash and
  // the euro sign, which code page 437 lacks, become "?".
  const Case cases[] = {
      {"UTF-8", "Grüße ─ Maß\n", std::string("Grüße ─ Maß"_cp)},
      {"UTF-8 with a mark and a character outside code page 437", "\xEF\xBB\xBFÄ – €\n", std::string("Ä ? ?"_cp)},
      {"code page 437", "Gr\x81\xE1" "e \xC4\n", "Gr\x81\xE1" "e \xC4"},
      {"ASCII", "plain\n", "plain"},
  };
  for (const Case& c : cases) {
    const std::string name = Beside("hilfe.txt");
    testing_support::WriteFile(name, c.bytes);
    ASSERT_TRUE(ReadHelpFile(name)) << c.what;
    EXPECT_EQ(HelpFileLines[0], c.first_line) << c.what;
  }
}

TEST_F(HelpScreen, ReadingStopsAtTheLimitWithoutLosingTheEncoding) {
  // The limit falls inside a two-byte character: the file still reads as UTF-8.
  std::string text = "Größe\nx";
  while (text.size() < kHelpReadLimit + 100) text += "ä";
  // "Größe\nx" takes nine bytes and each "ä" after it two, so an odd remainder proves that the
  // limit splits an "ä". If the limit changes parity, this stops the test before it passes without
  // testing anything.
  ASSERT_EQ((kHelpReadLimit - 9) % 2, 1u);
  const std::string name = Beside("lang.hlp");
  testing_support::WriteFile(name, text);
  ASSERT_TRUE(ReadHelpFile(name));
  EXPECT_EQ(HelpFileLines[0], "Größe"_cp);
  // The 75 characters are the "x" and 74 times "ä", which is \x84 in code page 437.
  EXPECT_EQ(HelpFileLines[1], "x" + std::string(74, '\x84'));
  EXPECT_TRUE(HelpFileLines[2].empty());

  // 100 MB without a line end: one line of 75 characters.
  testing_support::WriteFile(name, "");
  // The file has just been emptied, so truncate extends it with zero bytes alone. They contain no
  // line end, and reading must still stop after a bounded amount.
  ASSERT_EQ(truncate(name.c_str(), 100 << 20), 0);
  ASSERT_TRUE(ReadHelpFile(name));
  EXPECT_EQ(HelpFileLines[0].size(), kHelpLineWidth);
  EXPECT_TRUE(HelpFileLines[1].empty());
}

// ---- The built-in screen --------------------------------------------------------------------

const std::string kKeyRows[] = {
    std::string("         \x18\x19\x1A\x1B  -- auf/ab, 10 Zeichen links/rechts"),
    std::string("   Bild\x18/Bild\x19 -- Bildschirm(-Seite) vor/zurück"_cp),
    "   Pos1/Ende   -- zum Textanfang/-ende",
    "   Leer-Taste  -- automatisches Scrolling (Geschwindigkeit",
    std::string("                  ist über +/-einstellbar)"_cp),
    std::string(" TAB/Shift-TAB -- zum (echten) nächsten/vorherigen Seitenanfang"_cp),
    "        <F1>   -- dieser Hilfeschirm",
    "        <F2>   -- zyklische Farbwechsel (16 Kombinationen)",
    std::string("        <F3>   -- Suchen (über mehrere verknüpfbare Begriffe)"_cp),
    "        <F4>   -- Weitersuchen (nach Such-Treffer)",
};
const std::string kF5Row = "        <F5>   -- Begriffsliste (Inhaltsverzeichnis) aufschalgen";
const std::string kF6Row = "        <F6>   -- Text ausgeben (Datei/Drucker)";

// The n cells of row y where WriteCentered puts a text of length n.
std::string Centred(int y, size_t n) {
  // Integer division decides the side for odd lengths: 17 characters start at 40 - 8 = 32 and end
  // at 48.
  const int x = 40 - static_cast<int>(n) / 2;
  return script::Text(y, x, x + static_cast<int>(n) - 1);
}

// Row y from column 10 to the box's right inner edge.
std::string HelpRow(int y) { return script::Text(y, 10, 75); }
// Columns 10 to 75 are 66 cells. s must not be longer, because the unsigned subtraction would wrap
// around, and it must already be in code page 437 so that one byte is one cell.
std::string Padded(const std::string& s) { return s + std::string(66 - s.size(), ' '); }

TEST_F(HelpScreen, BuiltinKeyRowsFollowTheHeaderFlags) {
  struct Case {
    bool keywords;
    int output_mode;
  };
  // Covers both flags off, keywords alone, and two different nonzero output modes, which must give
  // the same F6 row.
  for (const Case& c : {Case{false, 0}, Case{true, 0}, Case{false, 1}, Case{true, 2}}) {
    DocRecipe recipe = Recipe();
    if (c.keywords) recipe.options.keywords = {{"Zeile"}};
    recipe.options.output_mode = c.output_mode;
    Fresh(recipe);
    EXPECT_FALSE(Returns(ShowBuiltinHelp));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(HelpRow(5 + i), Padded(kKeyRows[i])) << 5 + i << Dumps();
    // A row whose flag is off stays blank and the next does not move up: with output but no
    // keywords, F6 is still on row 16 and row 15 is empty.
    EXPECT_EQ(HelpRow(15), Padded(c.keywords ? kF5Row : "")) << c.keywords;
    EXPECT_EQ(HelpRow(16), Padded(c.output_mode ? kF6Row : "")) << c.output_mode;
  }
}

TEST_F(HelpScreen, BuiltinFrameMarkerAndHint) {
  EXPECT_FALSE(Returns(ShowBuiltinHelp));
  EXPECT_EQ(script::Text(3, 4, 32), "┌[■]─┤ Programm-Bedienung ├──"_cp) << Dumps();
  // Column 6 is the square inside the marker "[■]", which has its own colour.
  EXPECT_EQ(script::AttrAt(6, 3), WhiteOnGreen);
  // The right-hand corners, here and on row 24, fix the box at columns 4 to 76 and rows 3 to 24.
  EXPECT_EQ(script::CharAt(76, 3), 0xBF);
  EXPECT_EQ(script::Text(24, 29, 50), "──[ Weiter mit ESC ]──"_cp);
  EXPECT_EQ(script::CharAt(76, 24), 0xD9);
}

// With the mouse in use, the two free rows tell about the wheel, selecting text and how to
// leave the mouse to the terminal; without it they stay blank.
TEST_F(HelpScreen, MouseHintsOnTheFreeRows) {
  for (bool mouse : {true, false}) {
    SCOPED_TRACE(mouse);
    Fresh(Recipe(), mouse);
    EXPECT_FALSE(Returns(ShowBuiltinHelp));
    // Columns 5 to 75 are the 71 cells between the side frames, so the check without a mouse
    // covers the whole inner row.
    const std::string row17 = script::Text(17, 5, 75), row20 = script::Text(20, 5, 75);
    if (mouse) {
      EXPECT_NE(row17.find("Maus-Rad -- 3 Zeilen auf/ab; Text markieren: Shift+Ziehen"), std::string::npos) << row17;
      EXPECT_NE(row20.find("ohne Maus -- VELUMAR_NO_MOUSE=1"), std::string::npos) << row20;
    } else {
      EXPECT_EQ(row17, std::string(71, ' '));
      EXPECT_EQ(row20, std::string(71, ' '));
    }
  }
}

TEST_F(HelpScreen, HelpNotesAndMakerBlock) {
  DocRecipe recipe = Recipe();
  recipe.file_name = "handbuch";
  recipe.options.help_notes = {"Hinweis eins", "Hinweis Nummer zwei"};
  recipe.options.maker_lines = {"Redaktion Technik", "Abteilung 3"};
  // The maker lines are set in both rounds and only the flag changes. Row 22 shows the first maker
  // line either way; the flag decides whether row 23 holds the second one or the credit line.
  for (bool use_maker_lines : {false, true}) {
    recipe.options.use_maker_lines = use_maker_lines;
    Fresh(recipe);
    EXPECT_FALSE(Returns(ShowBuiltinHelp));
    // The green block over columns 18-62 of rows 18-19, the notes centred.
    EXPECT_EQ(script::Text(18, 17, 63), std::string(17, ' ') + "Hinweis eins" + std::string(18, ' '));
    EXPECT_EQ(script::Text(19, 31, 49), "Hinweis Nummer zwei");
    for (int x = 17; x <= 63; ++x) {
      // The loop goes one column beyond the block on each side, so a block painted too wide fails
      // as well as one too narrow.
      const uint8_t inside = x >= 18 && x <= 62 ? WhiteOnGreen : BlackOnGray;
      EXPECT_EQ(script::AttrAt(x, 18), inside) << x;
      EXPECT_EQ(script::AttrAt(x, 19), inside) << x;
    }
    // The red block over columns 6-74 of rows 21-23.
    EXPECT_EQ(Centred(21, 29), "handbuch wurde erstellt von :");
    EXPECT_EQ(Centred(22, 17), "Redaktion Technik");
    const std::string row23 = use_maker_lines ? "Abteilung 3" : std::string(Ui().CreditLines[0]);
    EXPECT_EQ(Centred(23, row23.size()), row23) << Dumps();
    for (int y = 21; y <= 23; ++y) {
      EXPECT_EQ(script::AttrAt(5, y), BlackOnGray);
      EXPECT_EQ(script::AttrAt(6, y), WhiteOnRed);
      EXPECT_EQ(script::AttrAt(74, y), WhiteOnRed);
      EXPECT_EQ(script::AttrAt(75, y), BlackOnGray);
    }
  }
}

TEST_F(HelpScreen, ALongProgramNameIsCutToStayInsideTheMakerBlock) {
  DocRecipe recipe = Recipe();
  recipe.file_name = std::string(60, 'n') + ".bin";
  Fresh(recipe);
  EXPECT_FALSE(Returns(ShowBuiltinHelp));
  // The block is 69 columns wide, 6 to 74, and " wurde erstellt von :" takes 21 of them, which
  // leaves 48 for the name. The blanks at both ends are columns 5 and 75, outside the block.
  EXPECT_EQ(script::Text(21, 5, 75), " " + std::string(48, 'n') + " wurde erstellt von : ") << Dumps();
}

TEST_F(HelpScreen, AUtf8ProgramNameShowsInCodePage437) {
  DocRecipe recipe = Recipe();
  recipe.file_name = "Grüße";
  Fresh(recipe);
  EXPECT_FALSE(Returns(ShowBuiltinHelp));
  // The width must be that of the converted name: 5 + 21 = 26 characters start at column 27.
  // Centring by the 28 UTF-8 bytes would start at column 26.
  EXPECT_EQ(Centred(21, 26), "Gr\x81\xE1" "e wurde erstellt von :") << Dumps();
}

TEST_F(HelpScreen, AltClickOnTheNotesBlockOpensTheAboutBoxEvenWhenItIsNotPainted) {
  // No help notes: the block stays grey.
  EXPECT_FALSE(Returns(ShowBuiltinHelp));
  EXPECT_EQ(script::AttrAt(18, 18), BlackOnGray);

  struct Case {
    int col, row;
    bool alt;
    bool opens;
  };
  // The clicks sit on two opposite corners of the block and one cell beyond each edge, with one
  // click inside but without Alt.
  const Case cases[] = {{18, 18, true, true},  {62, 19, true, true},  {40, 18, false, false},
                        {17, 18, true, false}, {63, 19, true, false}, {40, 17, true, false},
                        {40, 20, true, false}};
  for (const Case& c : cases) {
    Fresh();
    script::Release(c.col, c.row, c.alt);
    EXPECT_FALSE(Returns(ShowBuiltinHelp));
    // The document's name on row 5 is taken as the sign of the about box; the window count below
    // confirms it.
    const bool about = script::Text(5, 17, 23) == "testdoc";
    EXPECT_EQ(about, c.opens) << c.col << "," << c.row << " alt " << c.alt << Dumps();
    EXPECT_EQ(WindowCount, c.opens ? 2 : 1);
  }

  // The about box closes on its own event; the help screen goes on until Esc.
  Fresh();
  FillPattern();
  const auto before = Snapshot();
  script::Release(30, 19, true);
  // The first Esc goes to the about box, the second to the help screen under it. With only one,
  // Returns would be false.
  script::KeyCode(kKeyEsc);
  script::KeyCode(kKeyEsc);
  EXPECT_TRUE(Returns(ShowBuiltinHelp));
  EXPECT_TRUE(ChangedCells(before).empty());
}

TEST_F(HelpScreen, BuiltinScreenClosesOnlyOnEscOrItsMarker) {
  struct Case {
    const char* what;
    std::function<void()> queue;
    bool closes;
  };
  // The marker covers columns 5 to 7 of row 3, so a release on 7 is the last that closes and one
  // on 8 must not. Pressing the button alone does nothing; the release is what counts.
  const Case cases[] = {
      {"Esc", [] { script::KeyCode(kKeyEsc); }, true},
      {"click on the marker", [] { script::Release(7, 3); }, true},
      {"F1 and Enter", [] { script::KeyCode(kKeyF1), script::KeyCode(kKeyEnter); }, false},
      {"press on the marker", [] { script::Press(5, 3); }, false},
      {"click beside the marker", [] { script::Release(8, 3); }, false},
  };
  for (const Case& c : cases) {
    Fresh();
    c.queue();
    EXPECT_EQ(Returns(ShowBuiltinHelp), c.closes) << c.what;
    EXPECT_EQ(WindowCount, c.closes ? 0 : 1) << c.what;
  }
}

}  // namespace
