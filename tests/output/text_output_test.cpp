// The F6 dialog on the scripted backend with documents from the generator: the menus by the
// header flags, the ranges, the bytes that reach a file or a printer, the messages, and the
// screen and window stack as they were after every way out.
#include "output/text_output.h"

#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <optional>

#include "core/startup.h"
#include "core/viewer_run.h"
#include "page/colour_schemes.h"
#include "page/navigation.h"
#include "page/page_renderer.h"
#include "platform/output_device.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;

// Device menu items and content menu items, as the menus number them.
enum { kLpt1 = 2, kLpt2, kLpt3, kFile };
enum { kShownPage = 2, kLineRange, kPageRange, kWholeText, kWordList };

std::vector<std::string> NumberedLines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("Zeile " + std::to_string(i));
  return lines;
}

// What a text file holds after the output of lines from..to of NumberedLines.
std::string NumberedOutput(int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) out += "Zeile " + std::to_string(i) + "\n";
  return out + "\f\n";
}

class TextOutputTest : public DialogTest {
 protected:
  void TearDown() override {
    if (!old_cwd_.empty()) fs::current_path(old_cwd_);
    platform::ResetPrinterRoutes();
    OutputProgressHook = nullptr;
  }

  // Opens the document and works in its directory. The printer ports lead to files there
  // that do not exist yet, and to no spooler, so that no test can reach a real printer.
  void Open(std::vector<std::string> lines, int output_mode = 2, std::vector<KeywordEntry> keywords = {},
            const std::string& file_name = "testdoc") {
    testing_support::DocRecipe recipe;
    recipe.file_name = file_name;
    recipe.lines = std::move(lines);
    recipe.options.output_mode = output_mode;
    recipe.options.keywords = std::move(keywords);
    doc_.reset();
    doc_.emplace(recipe);
    if (old_cwd_.empty()) old_cwd_ = fs::current_path();
    fs::current_path(doc_->directory());
    Route({Here("no-spooler")});
  }

  std::string Here(const std::string& name) const { return doc_->directory() + "/" + name; }

  void Route(std::vector<std::string> spooler) {
    platform::PrinterRoutes routes;
    routes.devices = {Here("lp0"), Here("lp1"), Here("lp2")};
    routes.spooler = std::move(spooler);
    routes.printers = {};  // the spooler's default printer for every port
    platform::SetPrinterRoutesForTest(routes);
  }

  // Moves a menu's bar from item `from` to item `to` and chooses it.
  static void Pick(int from, int to) {
    for (int i = from; i < to; ++i) script::KeyCode(kKeyDown);
    for (int i = to; i < from; ++i) script::KeyCode(kKeyUp);
    script::KeyCode(kKeyEnter);
  }
  // An input line's answer: nullptr keeps the default, "" empties the field.
  static void Answer(const char* text) {
    if (text && !*text) script::KeyCode(kKeyCtrlY);
    if (text) script::Type(text);
    script::KeyCode(kKeyEnter);
  }
  static void ToFile(const char* name, int content) {
    Pick(kLpt1, kFile);
    Answer(name);
    Pick(kShownPage, content);
  }
  // A key pressed once the writing is over (one typed while it runs is taken and dropped).
  static void KeyAfterOutput(int code = kKeyEnter) { script::KeyCode(code, script::Now() + 1); }
  static void Range(int content, const char* first, const char* second) {
    ToFile("OUT.TXT", content);
    Answer(first);
    Answer(second);
  }

  // True when the dialog returned, false when it still waited as the script ran out.
  bool Finishes() {
    return Returns([this] { TextOutput(view_); });
  }

  // Runs the dialog on the queued script to its end: the script must be used up and the
  // window stack and the screen below must be as before.
  void Run() {
    FillPattern();
    const auto before = Snapshot();
    const int windows = WindowCount;
    ASSERT_TRUE(Finishes()) << "still waiting" << Dumps();
    EXPECT_EQ(script::Pending(), 0u);
    EXPECT_EQ(WindowCount, windows);
    EXPECT_TRUE(Snapshot() == before) << Dumps();
  }

  // Runs the dialog until it waits after the queued script; the text of row 13 inside the
  // wait box then, without its blanks. The screen must be made fresh before the next run.
  std::string WaitingMessage() {
    EXPECT_FALSE(Finishes());
    std::string row = script::Text(13, 21, 59);
    size_t first = row.find_first_not_of(' ');
    return first == std::string::npos ? "" : row.substr(first, row.find_last_not_of(' ') - first + 1);
  }

  // What a run wrote into OUT.TXT; "<none>" when it made no file.
  std::string Output(const std::string& name = "OUT.TXT") const {
    return fs::exists(Here(name)) ? ReadFile(Here(name)) : "<none>";
  }

  ViewPosition view_;  // the page on screen
  std::optional<testing_support::TestDocument> doc_;
  fs::path old_cwd_;
};

TEST_F(TextOutputTest, MenusFollowTheHeaderFlags) {
  struct Case {
    int output_mode;
    bool keywords;
    int devices, contents;
  } cases[] = {{1, false, 4, 5}, {2, false, 5, 5}, {1, true, 4, 6}, {2, true, 5, 6}};
  for (const Case& c : cases) {
    Fresh();
    Open({"Eins Zwei"}, c.output_mode, c.keywords ? std::vector<KeywordEntry>{{"Zwei"}} : std::vector<KeywordEntry>{});
    EXPECT_FALSE(Finishes());  // waits in the device menu
    SCOPED_TRACE(c.output_mode * 10 + c.keywords);
    EXPECT_EQ(script::Text(10, 7, 26), "[■]═╡ Text-Ausgabe ╞"_cp);
    EXPECT_EQ(script::AttrAt(62, 19), WhiteOnCyan);
    // Device menu at 8, 11: items from row 12, the bottom frame after the last.
    const char* devices[] = {"Abbruch", "LPT1", "LPT2", "LPT3", "Datei..."};
    for (int i = 0; i < c.devices; ++i) EXPECT_EQ(script::Text(12 + i, 10, 9 + int(strlen(devices[i]))), devices[i]);
    EXPECT_EQ(script::CharAt(8, 12 + c.devices), 0xC0);
    EXPECT_EQ(script::AttrAt(9, 13), WhiteOnRed);  // LPT1 selected
    const char* contents[] = {"Abbruch", "Die angezeigte Seite", "von..bis (Zeile)", "von..bis (Seite)",
                              "gesamten Text", "Wortliste"};
    for (int i = 0; i < c.contents; ++i)
      EXPECT_EQ(script::Text(12 + i, 32, 31 + int(strlen(contents[i]))), contents[i]);
    EXPECT_EQ(script::CharAt(30, 12 + c.contents), 0xC0);
    EXPECT_EQ(script::AttrAt(31, 12), WhiteOnRed);  // drawn with its first item selected
  }
}

TEST_F(TextOutputTest, NoOutputModeDoesNothing) {
  Open({"Eins"}, 0);
  Run();  // nothing queued: it must not even wait
}

TEST_F(TextOutputTest, LineRanges) {
  Open(NumberedLines(2137));
  struct Case {
    const char* first;
    const char* second;  // nullptr: the default, LineCount
    int from, to;        // to < from: no text line
  } cases[] = {
      {"50", "20", 20, 50},       {"0", "5", 1, 5},           {"2000", nullptr, 2000, 2137},
      {"3000", "2500", 1, 0},     {"7", "7", 7, 7},           {"2137", "2138", 2137, 2137},
      {"00000000051234", "6", 5, 6},    // only the first 10 characters count
      {"21474836470", "2", 2, 2137},    // 2147483647, the largest number
  };
  for (const Case& c : cases) {
    Range(kLineRange, c.first, c.second);
    KeyAfterOutput();  // closes the finish message
    Run();
    EXPECT_EQ(Output(), NumberedOutput(c.from, c.to)) << c.first;
  }
}

TEST_F(TextOutputTest, PageRangesAndTheExactBytes) {
  // Pages at lines 1, 4, 7 and 9; colour codes are left out, a page-break line becomes a
  // lone form feed, the text is UTF-8 with LF line ends.
  Open({"\fTitelseite", "Erste \x8Enderung", "\xF8" "1Efarbig\xF8" "70 normal", "\fKapitel 2", "Zweite Seite",
        "F8 am Ende \xF8" "1", "\fKapitel 3", "Schlu\xE1", "\fAnhang", "Ende"});
  const std::string pages[] = {"\f\nErste Änderung\nfarbig normal\n", "\f\nZweite Seite\nF8 am Ende °1\n",
                               "\f\nSchluß\n", "\f\nEnde\n"};
  const std::string all = pages[0] + pages[1] + pages[2] + pages[3] + "\f\n";
  struct Case {
    const char* first;
    const char* second;
    std::string expected;
  } cases[] = {
      {"2", "3", pages[1] + pages[2] + "\f\n"},
      {"3", "2", pages[1] + pages[2] + "\f\n"},
      {nullptr, nullptr, all},  // 1 and PageCount
      {"0", "99", all},
      {"4", "4", pages[3] + "\f\n"},
  };
  for (const Case& c : cases) {
    Range(kPageRange, c.first, c.second);
    KeyAfterOutput();
    Run();
    EXPECT_EQ(Output(), c.expected) << (c.first ? c.first : "default");
  }
  ToFile("OUT.TXT", kWholeText);
  KeyAfterOutput();
  Run();
  EXPECT_EQ(Output(), all);
}

TEST_F(TextOutputTest, PageRangesWithoutPages) {
  Open({"Eins", "Zwei"});  // PageCount 0: the default is "0" and every page is the text
  Range(kPageRange, nullptr, nullptr);
  KeyAfterOutput();
  Run();
  EXPECT_EQ(Output(), "Eins\nZwei\n\f\n");
}

TEST_F(TextOutputTest, ThePageOnScreen) {
  Open(NumberedLines(2137));
  view_ = {2137 - 22, 2137};  // the last page
  ToFile("OUT.TXT", kShownPage);
  KeyAfterOutput();
  Run();
  EXPECT_EQ(Output(), NumberedOutput(2115, 2137));

  Open(NumberedLines(10));
  view_ = {1, 23};
  ToFile("OUT.TXT", kShownPage);
  KeyAfterOutput();
  Run();
  EXPECT_EQ(Output(), NumberedOutput(1, 10));
}

TEST_F(TextOutputTest, WordListHoldsTheKeywordTextsAlone) {
  Open({"Zweite Kapitel", "Schluss"}, 2, {{"Zweite"}, {"Schluss"}, {"Kapitel"}});
  ToFile("OUT.TXT", kWordList);
  EXPECT_EQ(WaitingMessage(), "*** Fertig ***");
  Fresh();
  ToFile("OUT.TXT", kWordList);
  KeyAfterOutput(kKeyEsc);
  Run();
  EXPECT_EQ(Output(), "Kapitel\nSchluss\nZweite\n\f\n");
}

TEST_F(TextOutputTest, ProgressShowsEachLineNumber) {
  Open(NumberedLines(200));
  std::vector<std::string> shown;
  OutputProgressHook = [&](int32_t line) {
    std::string text = std::to_string(line) + " Zeilen geschrieben";
    int x = 40 - int(text.size()) / 2;
    EXPECT_EQ(script::Text(13, x, x + int(text.size()) - 1), text);
    EXPECT_EQ(script::AttrAt(x, 13), BlackOnGray);
    shown.push_back(script::Text(13, 21, 59));
  };
  Range(kLineRange, "100", "120");
  EXPECT_EQ(WaitingMessage(), "**** Fertig ****");
  EXPECT_EQ(script::Text(14, 22, 38), "[ Taste drücken ]"_cp);
  EXPECT_EQ(script::AttrAt(22, 14), BlackOnGray);
  ASSERT_EQ(shown.size(), 21u);
  EXPECT_NE(shown.front().find(" 100 Zeilen geschrieben "), std::string::npos);
  EXPECT_NE(shown.back().find(" 120 Zeilen geschrieben "), std::string::npos);
  EXPECT_EQ(Output(), NumberedOutput(100, 120));
}

// A file and the spooler get UTF-8 with LF, a printer device code page 437 with CR LF.
TEST_F(TextOutputTest, DestinationsAndThePrinterPorts) {
  Open({"Er\x94" "ffnung", "\fKapitel"}, 2, {{"Er\x94" "ffnung"}});
  const std::string utf8 = "Eröffnung\n\f\n\f\n", cp437 = "Er\x94" "ffnung\r\n\f\r\n\f\r\n";
  const std::string words_utf8 = "Eröffnung\n\f\n", words_cp437 = "Er\x94" "ffnung\r\n\f\r\n";
  testing_support::WriteFile(Here("lp1"), "");  // LPT2 has its device, LPT3 has none
  Route({"tee", Here("spooled")});
  struct Case {
    std::function<void()> destination;  // chooses it in the device menu
    const char* written;
    const std::string& text;
    const std::string& words;
  } cases[] = {
      {[] { Pick(kLpt1, kFile), Answer(nullptr); }, nullptr, utf8, words_utf8},  // the default name
      {[] { Pick(kLpt1, kLpt2); }, "lp1", cp437, words_cp437},
      {[] { Pick(kLpt1, kLpt3); }, "spooled", utf8, words_utf8},
  };
  for (const Case& c : cases) {
    const std::string written = c.written ? c.written : ProgramName + ".TXT";
    for (int content : {kWholeText, kWordList}) {
      c.destination();
      Pick(kShownPage, content);
      KeyAfterOutput();
      Run();
      EXPECT_EQ(Output(written), content == kWholeText ? c.text : c.words) << written;
    }
  }
  EXPECT_FALSE(fs::exists(Here("lp2")));
}

// The default file name is the program's name in code page 437, as typed names are; the
// file system gets it back in UTF-8.
TEST_F(TextOutputTest, TheDefaultFileNameOfAUtf8ProgramName) {
  Open({"Eins"}, 2, {}, "Grüße");
  Pick(kLpt1, kFile);
  EXPECT_FALSE(Finishes());  // waits in the file name's input line
  EXPECT_EQ(script::Text(13, 12, 21), "Gr\x81\xE1" "e.TXT ") << Dumps();
  Fresh();
  ToFile(nullptr, kWholeText);
  KeyAfterOutput();
  Run();
  EXPECT_EQ(Output("Grüße.TXT"), "Eins\n\f\n");
}

// F6 and its label on row 25 start the dialog from the main loop, on the page shown there,
// and the loop goes on afterwards.
TEST_F(TextOutputTest, TheMainLoopStartsItByKeyAndByClick) {
  struct Case {
    bool keywords;
    std::function<void()> start;
  } cases[] = {
      {true, [] { script::KeyCode(kKeyF6); }},
      {true, [] { script::Release(47, 25); }},  // "F6-Druck" after "F5-Liste"
      {true, [] { script::Release(54, 25); }},
      {false, [] { script::Release(38, 25); }},  // right after "F4-weiter"
  };
  for (const Case& c : cases) {
    Fresh();
    ResetColourSchemes();
    ResetPageRenderer();
    ResetViewerRun();
    Open(NumberedLines(100), 2, c.keywords ? std::vector<KeywordEntry>{{"Zeile 5"}} : std::vector<KeywordEntry>{});
    script::KeyCode(kKeyPgDn);  // lines 23..45 on screen
    c.start();
    // The menu ignores Home; due later, it lets a click come before the keys that follow.
    script::KeyCode(kKeyHome, 1000);
    ToFile("OUT.TXT", kShownPage);
    script::KeyCode(kKeyEnter, 1001);  // after the output, which runs at 1000
    EXPECT_FALSE(Returns(RunViewer));  // back in the main loop, waiting
    EXPECT_EQ(script::Pending(), 0u);
    EXPECT_EQ(WindowCount, 0);
    EXPECT_EQ(Output(), NumberedOutput(23, 45)) << c.keywords;
    EXPECT_EQ(script::Text(2, 1, 8), "Zeile 23");
  }
}

// Every cancel closes the dialog without writing anything and without a message.
TEST_F(TextOutputTest, EveryCancelWritesNothing) {
  Open(NumberedLines(30));
  const std::vector<std::function<void()>> cancels = {
      [] { script::KeyCode(kKeyEsc); },
      [] { Pick(kLpt1, 1); },                       // "Abbruch"
      [] { script::Release(10, 11); },              // the device menu's close marker
      [] { Pick(kLpt1, kFile), script::KeyCode(kKeyEsc); },
      [] { Pick(kLpt1, kFile), Answer(""); },       // an empty file name
      [] { Pick(kLpt1, kLpt1), script::KeyCode(kKeyEsc); },
      [] { Pick(kLpt1, kLpt1), Pick(kShownPage, 1); },
      [] { Pick(kLpt1, kLpt1), script::Release(32, 11); },  // the content menu's close marker
      [] { ToFile("OUT.TXT", kLineRange), script::KeyCode(kKeyEsc); },
      [] { Range(kLineRange, "5", ""); },
      // Above the largest number: the first ends the dialog before the second is asked.
      [] { ToFile("OUT.TXT", kLineRange), Answer("2147483648"); },
      [] { Range(kLineRange, "1", "9999999999"); },
      [] { ToFile("OUT.TXT", kPageRange), Answer("4294967296"); },
  };
  for (size_t i = 0; i < cancels.size(); ++i) {
    SCOPED_TRACE(i);
    Fresh();
    cancels[i]();
    Run();
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(doc_->directory())) ++files;
    EXPECT_EQ(files, 1u);  // the document alone
  }
}

// A target that cannot be written shows the message in the wait box, a key ends the dialog.
TEST_F(TextOutputTest, UnwritableTargetsShowTheMessage) {
  Open({"Eins", "Zwei"}, 2, {{"Eins"}});
  const std::string document = ReadFile(doc_->path());
  fs::create_directory(Here("sub"));
  struct Case {
    std::function<void()> script;
    std::vector<std::string> spooler;
  } cases[] = {
      {[] { ToFile("/dev/full", kWholeText); }, {}},
      {[] { ToFile("/dev/full", kWordList); }, {}},  // word-list writes are checked too
      {[] { ToFile("sub", kWholeText); }, {}},
      {[] { ToFile("nowhere/x.txt", kWholeText); }, {}},
      {[] { ToFile("testdoc", kWholeText); }, {}},  // the document itself
      {[this] { ToFile(doc_->path().c_str(), kWordList); }, {}},
      {[] { Pick(kLpt1, kLpt1), Pick(kShownPage, kWholeText); }, {}},  // no device, no spooler
      {[] { Pick(kLpt1, kLpt1), Pick(kShownPage, kWholeText); }, {"false"}},  // a refused job
  };
  for (const Case& c : cases) {
    if (!c.spooler.empty()) Route(c.spooler);
    Fresh();
    c.script();
    EXPECT_EQ(WaitingMessage(), "Fehler beim Drucken");
    EXPECT_EQ(script::Text(13, 31, 49), "Fehler beim Drucken");
    Fresh();
    c.script();
    script::Release(1, 1);  // a click closes it as well as a key
    Run();
    EXPECT_EQ(ReadFile(doc_->path()), document);
  }
}

// A write that fails part-way: what was written stays, no closing form feed follows.
TEST_F(TextOutputTest, WhatWasWrittenBeforeAFailureStays) {
  Open(NumberedLines(20));
  ToFile("OUT.TXT", kWholeText);
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &before);
  rlimit old_limit{};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit limit = old_limit;
  limit.rlim_cur = 50;  // lines 1..6 and two bytes of line 7
  setrlimit(RLIMIT_FSIZE, &limit);
  std::string message = WaitingMessage();
  setrlimit(RLIMIT_FSIZE, &old_limit);
  sigaction(SIGXFSZ, &before, nullptr);
  EXPECT_EQ(message, "Fehler beim Drucken");
  EXPECT_EQ(Output(), NumberedOutput(1, 20).substr(0, 50));
}

}  // namespace
