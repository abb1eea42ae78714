// The interface language: one walk over every screen of the viewer, in German and in English.
#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "core/startup.h"
#include "info/info_screens.h"
#include "output/text_output.h"
#include "tests/core/viewer_fixture.h"
#include "tests/support/support.h"
#include "text/ui_text.h"

namespace {

// Words of the German interface, as the screens show them (UTF-8). None belongs to the English
// interface; the German walk must meet every one, which shows that the walk reaches every screen.
const std::vector<std::string> kGermanWords = {
    "Info", "Farbe", "suchen", "weiter", "Liste", "Druck", "Ende", "Zeile",
    "schneller", "langsamer", "zurück", "Verzögerung", "drücken", "FEHLER",
    "Bedienung", "Bild↑", "Pos1", "Leer", "Hilfeschirm", "Weitersuchen",
    "erstellt", "Weiter", "Anzeiger", "Volltextsuche", "JA", "NEIN", "Begriffe", "verknüpfen",
    "Parsen", "Textende", "erreicht", "weitersuchen", "Ausgabe", "Abbruch",
    "angezeigte", "gesamten", "Wortliste", "Datei", "Dateiname", "welcher", "geschrieben",
    "Fertig", "Taste", "Moment", "Seite"};

bool IsWordChar(unsigned char c) { return std::isalnum(c) || c >= 0x80; }

// The German words that stand as whole words on any of the screens.
std::set<std::string> GermanWordsOn(const std::set<std::string>& screens) {
  std::set<std::string> found;
  for (const std::string& screen : screens)
    for (const std::string& word : kGermanWords)
      for (size_t at = screen.find(word); at != std::string::npos; at = screen.find(word, at + 1)) {
        const bool starts = at == 0 || !IsWordChar(screen[at - 1]);
        const size_t end = at + word.size();
        const bool ends = end == screen.size() || !IsWordChar(screen[end]);
        if (starts && ends) found.insert(word);
      }
  return found;
}

class LanguageWalk : public ViewerTest {
 protected:
  // Every screen the viewer shows while the events run, as text.
  std::set<std::string> Walk(UiLanguage language) {
    SetUiLanguage(language);
    testing_support::DocRecipe recipe;
    for (int k = 1; k <= 60; ++k) recipe.lines.push_back("line " + std::to_string(k));
    recipe.lines.insert(recipe.lines.begin() + 10, "\fsecond part");
    recipe.options.title = "Manual";
    recipe.options.exit_prompt = "Quit?";
    recipe.options.notice_lines = {"Welcome"};
    recipe.options.help_notes = {"A note"};
    recipe.options.keywords = {{"line 5", 0, "test"}};
    recipe.file_name = "manual";
    doc_.reset();  // its clean-up resets the document modules
    doc_ = std::make_unique<testing_support::TestDocument>(recipe);
    const std::string out = doc_->directory() + "/out.txt";

    std::set<std::string> screens;
    script::OnKeyPoll([&screens] { screens.insert(script::ScreenDump()); });
    OutputProgressHook = [&screens](int32_t) { screens.insert(script::ScreenDump()); };
    script::KeyCode('x');                                   // closes the opening notice
    script::KeyCode(kKeyF1), script::KeyCode(kKeyEsc);      // help
    script::KeyCode(kKeyShiftF1), script::KeyCode('x');     // about
    script::KeyCode(kKeySpace), script::KeyCode(kKeySpace, 500);  // auto-scroll
    script::KeyCode(kKeyHome);
    // The scan takes no time: a key due later is not an Esc that stops it.
    script::KeyCode(kKeyF3), script::Type("zzqq"), script::KeyCode(kKeyEnter);  // to the end
    script::KeyCode(kKeyEsc, 2000);
    script::KeyCode(kKeyF3), script::Type("&"), script::KeyCode(kKeyEnter);  // parse error
    script::KeyCode(kKeyEsc);
    script::KeyCode(kKeyF5), script::KeyCode(kKeyEsc);      // keyword list
    // Output: the device menu, the file name, then lines 1 to 3 of the content menu.
    script::KeyCode(kKeyF6);
    for (int k = 0; k < 3; ++k) script::KeyCode(kKeyDown);
    script::KeyCode(kKeyEnter);
    script::Type(out), script::KeyCode(kKeyEnter);  // replaces the proposed name
    script::KeyCode(kKeyDown), script::KeyCode(kKeyEnter);
    script::KeyCode(kKeyEnter), script::Type("3"), script::KeyCode(kKeyEnter);
    script::KeyCode('x', 3000);  // after "done"; keys typed while the output runs are dropped
    script::KeyCode(kKeyF6), script::KeyCode(kKeyEsc);      // the content menu, cancelled
    script::KeyCode(kKeyEsc), script::KeyCode(kKeyDown), script::KeyCode(kKeyEnter);  // exit: no
    script::KeyCode(kKeyEsc), script::KeyCode(kKeyEnter);   // exit: yes
    EXPECT_TRUE(RunToEnd()) << Dumps();
    script::OnKeyPoll(nullptr);
    OutputProgressHook = nullptr;
    EXPECT_EQ(testing_support::ReadFile(out).substr(0, 6), "line 1");
    return screens;
  }
};

TEST_F(LanguageWalk, GermanScreensShowEveryGermanWordAndEnglishScreensNone) {
  const std::set<std::string> german = GermanWordsOn(Walk(UiLanguage::kGerman));
  std::vector<std::string> missing;
  for (const std::string& word : kGermanWords)
    if (!german.count(word)) missing.push_back(word);
  EXPECT_TRUE(missing.empty()) << "the German walk did not show: " << ::testing::PrintToString(missing);

  Fresh();
  const std::set<std::string> english_screens = Walk(UiLanguage::kEnglish);
  const std::set<std::string> left = GermanWordsOn(english_screens);
  EXPECT_TRUE(left.empty()) << "German on English screens: " << ::testing::PrintToString(left) << "\n"
                            << *english_screens.rbegin();
  SetUiLanguage(UiLanguage::kGerman);
}

// Each label of the English hint line, as the screen shows it, opens its own command.
TEST_F(LanguageWalk, EnglishHintLabelsAreTheirClickZones) {
  SetUiLanguage(UiLanguage::kEnglish);
  BuildOptions options;
  options.keywords = {{"Zeile", 0, "test"}};
  OpenLines(10, options);
  script::KeyCode(kKeyEsc);
  ASSERT_TRUE(RunToEnd());
  const std::string row = script::Text(25, 1, 64);
  ASSERT_EQ(row.substr(0, 61), "F1-Help F2-Colour F3-Search F4-Next F5-List F6-Print ESC-Quit");
  const ViewerCommand commands[] = {ViewerCommand::kHelp,        ViewerCommand::kColours,    ViewerCommand::kSearchNew,
                                    ViewerCommand::kSearchNext,  ViewerCommand::kKeywordList, ViewerCommand::kTextOutput,
                                    ViewerCommand::kExit};
  size_t label = 0;
  for (int col = 1; col <= 64; ++col) {
    const bool blank = row[col - 1] == ' ';
    EXPECT_EQ(HintLineZone(col), blank ? ViewerCommand::kNone : commands[label]) << "column " << col;
    if (blank && col > 1 && row[col - 2] != ' ') ++label;
  }
  EXPECT_EQ(label, 7u);
  SetUiLanguage(UiLanguage::kGerman);
}

TEST(InterfaceLanguageWord, TheReadersLocaleDecidesOnlyWhereTheDocumentAsksIt) {
  struct Case {
    const char *lc_all, *lc_messages, *lang;
    uint32_t word;
    UiLanguage expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, "de_DE.UTF-8", 2, UiLanguage::kGerman},
      {nullptr, nullptr, "en_US.UTF-8", 2, UiLanguage::kEnglish},
      {nullptr, nullptr, nullptr, 2, UiLanguage::kEnglish},
      {"", "de_AT.UTF-8", "en_US.UTF-8", 2, UiLanguage::kGerman},   // an empty one does not count
      {"en_GB.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", 2, UiLanguage::kEnglish},
      {nullptr, nullptr, "en_US.UTF-8", 0, UiLanguage::kGerman},
      {nullptr, nullptr, "de_DE.UTF-8", 1, UiLanguage::kEnglish},
      {nullptr, nullptr, "en_US.UTF-8", kLanguageWordUnset, UiLanguage::kGerman},
  };
  for (const Case& c : cases) {
    auto set = [](const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); };
    set("LC_ALL", c.lc_all), set("LC_MESSAGES", c.lc_messages), set("LANG", c.lang);
    EXPECT_EQ(InterfaceLanguage(c.word), c.expected) << c.word << " " << (c.lang ? c.lang : "-");
  }
  unsetenv("LC_ALL"), unsetenv("LC_MESSAGES"), unsetenv("LANG");
}

TEST_F(LanguageWalk, EnglishFatalMessages) {
  SetUiLanguage(UiLanguage::kEnglish);
  try {
    FatalError(kFatalChecksum);
    FAIL() << "FatalError returned";
  } catch (const script::ProgramEnded& end) {
    EXPECT_EQ(end.code, 255);
    EXPECT_EQ(end.message, "CRC error");
  }
  SetUiLanguage(UiLanguage::kGerman);
}

}  // namespace
