// velumar and its documents on a terminal: keyword jumps end to end (a document built by velumar
// with keywords that hold the search's operator characters, and the jump to each through the
// pseudo-terminal as a reader makes it), and a build that would write a document to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/pty_harness.h"
#include "tests/support/support.h"

namespace {

using e2e::Pty;

constexpr int kLines = 60;

struct Keyword {
  std::string text;
  int place;  // the line it stands on
  int top;    // the first line of the page the jump shows
};

// In the order of the list: A to Z, then the others. A keyword with several terms shows its
// place at the bottom of a 22-line window (clamped to the text); one term shows its place on top.
const std::vector<Keyword> kKeywords = {
    {"Anhang (A)", 50, 38},          // parentheses inside one term; the last page begins at 38
    {"Fragen & Antworten", 45, 24},  // AND; both words stand alone a few lines before
    {"Ja | Nein", 10, 1},            // OR, within the first 22 lines
    {"Laden + Speichern", 20, 1},    // AND's alias
    {"Stern * Punkt", 55, 34},       // OR's alias
    {"(Einleitung)", 3, 3},          // a group
};

std::string Text() {
  std::vector<std::string> lines;
  for (int n = 1; n <= kLines; ++n) lines.push_back("Zeile " + std::to_string(n));
  for (const Keyword& k : kKeywords) lines[k.place - 1] += " " + k.text;
  lines[29] += " Fragen";     // the terms of "Fragen & Antworten" within 22 lines of each other,
  lines[34] += " Antworten";  // before its place
  lines[7] += " Nein";
  lines[1] += " Einleitung";
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string Trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

TEST(KeywordJump, EveryOperatorCharacterFindsItsPlace) {
  testing_support::ScratchDir dir("velumar-keywords");
  testing_support::WriteFile(dir.Path("text.txt"), Text());
  std::string list;
  for (const Keyword& k : kKeywords) list += k.text + "\n";
  testing_support::WriteFile(dir.Path("keywords.txt"), list);
  const auto built = testing_support::RunProgram({testing_support::BuildDir() + "/velumar", "build", dir.Path("text.txt"),
                                                  "-o", dir.Path("doc"), "--keywords", dir.Path("keywords.txt"),
                                                  "--no-exit-question"});
  ASSERT_EQ(built.exit_code, 0) << built.err;

  for (size_t n = 0; n < kKeywords.size(); ++n) {
    const Keyword& k = kKeywords[n];
    Pty pty;
    ASSERT_TRUE(pty.Start({dir.Path("doc")}));
    ASSERT_TRUE(pty.WaitForText("F5-Liste")) << pty.Screen();
    pty.WaitQuiet();
    pty.Send("\x1b[15~");  // F5
    ASSERT_TRUE(pty.WaitForText("Anhang (A)")) << pty.Screen();
    for (size_t down = 0; down < n; ++down) pty.Send("\x1b[B");
    pty.WaitQuiet();
    pty.Send("\r");
    const std::string indicator = "Zeile : " + std::to_string(k.top);
    const bool shown = pty.WaitUntil([&] { return Trimmed(pty.Row(25)).ends_with(indicator); });
    EXPECT_TRUE(shown) << k.text << "\n" << pty.Screen();
    const int row = 2 + k.place - k.top;
    EXPECT_EQ(Trimmed(pty.Row(row)), "Zeile " + std::to_string(k.place) + " " + k.text) << k.text << "\n" << pty.Screen();
    pty.Send("\x1b");
    EXPECT_TRUE(pty.WaitExit().has_value()) << k.text;
  }
}

// A document written to standard output would only garble a terminal: velumar refuses.
TEST(VelumarOnATerminal, RefusesToWriteADocumentThere) {
  testing_support::ScratchDir dir("velumar-terminal");
  testing_support::WriteFile(dir.Path("text.txt"), "Zeile\n");
  Pty pty;
  ASSERT_TRUE(pty.Start({testing_support::BuildDir() + "/velumar", "build", dir.Path("text.txt"), "-o", "-"}));
  const auto status = pty.WaitExit();
  ASSERT_TRUE(status.has_value()) << pty.Screen();
  EXPECT_EQ(status->code, 1);
  EXPECT_NE(pty.Screen().find("-o -: standard output is a terminal"), std::string::npos) << pty.Screen();
}

}  // namespace
