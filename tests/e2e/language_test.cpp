// The interface language of a document made with velumar, in the real viewer on a
// pseudo-terminal: as the author chose it, or by the reader's locale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/pty_harness.h"
#include "tests/support/support.h"

namespace {

using testing_support::RunProgram;

// A three-line document made by velumar with the given options.
std::string MakeDocument(const testing_support::ScratchDir& dir, const std::vector<std::string>& options) {
  // The names are fixed, so a second call in the same directory would write over the first
  // document. The text stays there for further builds.
  const std::string text = dir.Path("manual.txt"), doc = dir.Path("manual");
  testing_support::WriteFile(text, "First line\nSecond line\nThird line\n");
  std::vector<std::string> argv = {testing_support::BuildDir() + "/velumar", "build", text, "-o", doc};
  // An empty list adds nothing, which is how the default language gets tested.
  argv.insert(argv.end(), options.begin(), options.end());
  const testing_support::ProgramResult built = RunProgram(argv);
  // EXPECT, not ASSERT: a function that returns a string cannot use the bare return of a fatal
  // assertion.
  EXPECT_EQ(built.exit_code, 0) << built.err;
  return doc;
}

// The options and locale go in; the last three strings are what the screen must then show. The
// hint may be only the start of the bottom row.
struct Case {
  std::vector<std::string> options;
  std::string lang;  // the reader's LANG
  std::string hint, question, yes;
};

// Locale and expected language are set against each other where the locale must not count: no
// option and "de" stay German under en_US, "en" stays English under de_DE. Only "auto" follows
// LANG, and C.UTF-8 gives English. The last case shows that a question of the author's own
// replaces only the question: the answer is still YES.
TEST(InterfaceLanguage, ChosenByTheAuthorOrByTheReadersLocale) {
  const Case cases[] = {
      {{}, "en_US.UTF-8", "F1-Info F2-Farbe", "Programm beenden?", "JA"},
      {{"--language", "de"}, "en_US.UTF-8", "F1-Info F2-Farbe", "Programm beenden?", "JA"},
      {{"--language", "en"}, "de_DE.UTF-8", "F1-Help F2-Colour", "Quit the program?", "YES"},
      {{"--language", "auto"}, "de_DE.UTF-8", "F1-Info F2-Farbe", "Programm beenden?", "JA"},
      {{"--language", "auto"}, "en_US.UTF-8", "F1-Help F2-Colour", "Quit the program?", "YES"},
      {{"--language", "auto", "--exit-prompt", "Leave?"}, "C.UTF-8", "F1-Help", "Leave?", "YES"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options) + " LANG=" + c.lang);
    // A new directory for each case, since MakeDocument uses the same file names every time.
    testing_support::ScratchDir dir;
    const std::string doc = MakeDocument(dir, c.options);
    e2e::Pty pty;
    // LC_ALL and LC_MESSAGES outrank LANG by the POSIX rules, so values from the machine running
    // the tests could decide the language in its place. They are listed by name alone, without a
    // value.
    ASSERT_TRUE(pty.Start({doc}, {"LANG=" + c.lang, "LC_ALL", "LC_MESSAGES"}));
    ASSERT_TRUE(pty.WaitForText("First line")) << pty.Screen();
    // Compares only as many characters as the hint has, for example the first 7 of row 25 for
    // "F1-Help".
    EXPECT_EQ(pty.Row(25).substr(0, c.hint.size()), c.hint) << pty.Screen();
    pty.Send("\x1b");
    ASSERT_TRUE(pty.WaitForText(c.question)) << pty.Screen();
    EXPECT_TRUE(pty.WaitForText(c.yes)) << pty.Screen();
    pty.Send("\r");  // the first choice ends the viewer
    const std::optional<e2e::ExitStatus> end = pty.WaitExit();
    ASSERT_TRUE(end.has_value()) << pty.Screen();
    EXPECT_EQ(end->code, 0);
  }
}

// The terminal's own messages follow the document's language too.
TEST(InterfaceLanguage, TheRequestForALargerWindowAndWhyTheViewerEnds) {
  testing_support::ScratchDir dir;
  const std::string doc = MakeDocument(dir, {"--language", "en"});
  // 20 rows by 70 columns is too small both ways for 80x24, so the request comes up in place of
  // the text.
  e2e::Pty pty(20, 70);
  ASSERT_TRUE(pty.Start({doc}));
  ASSERT_TRUE(pty.WaitForText("Please enlarge the window to at least 80x24 characters (Esc: quit)")) << pty.Screen();
  pty.Send("\x1b");
  const std::optional<e2e::ExitStatus> end = pty.WaitExit();
  ASSERT_TRUE(end.has_value()) << pty.Screen();
  // Quitting at the request is not a normal end: the exit code must differ from the 0 that a
  // confirmed exit gives.
  EXPECT_NE(end->code, 0);
  // Looks through all the output received, not just the screen as it stands at the end.
  EXPECT_NE(pty.Output().find("The window is smaller than 80x24 characters."), std::string::npos) << pty.Output();
}

TEST(InterfaceLanguage, DumpNamesItAndAnUnknownOneIsRefused) {
  testing_support::ScratchDir dir;
  const std::string doc = MakeDocument(dir, {"--language", "en"});
  const testing_support::ProgramResult dump = RunProgram({testing_support::BuildDir() + "/velumar", "dump", doc});
  // The choice is stored in the document itself as a number, 1 for "en", and dump reads it back.
  EXPECT_NE(dump.out.find("LanguageWord      1 (English)"), std::string::npos) << dump.out;
  // Builds from the manual.txt that MakeDocument left, with the same kind of arguments, so that
  // "fr" is the only thing to refuse.
  const testing_support::ProgramResult bad = RunProgram(
      {testing_support::BuildDir() + "/velumar", "build", dir.Path("manual.txt"), "-o", dir.Path("x"), "--language", "fr"});
  EXPECT_EQ(bad.exit_code, 2);
  EXPECT_NE(bad.err.find("--language wants de, en or auto"), std::string::npos) << bad.err;
}

}  // namespace
