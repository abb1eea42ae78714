// The help, the exit question and the exit banner in the real viewer, and what a screen
// error leaves behind, on a pseudo-terminal.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "generator/document_builder.h"
#include "tests/e2e/document_file.h"
#include "tests/support/pty_harness.h"
#include "tests/support/support.h"

namespace {

using e2e::DocumentFile;
using e2e::Pty;

// The ESC O form a terminal sends for F1 and Down, and the carriage return of Enter. F1 and Down
// begin with the same byte as a lone Esc, which is why Esc goes through SendEsc.
constexpr std::string_view kF1 = "\x1bOP", kDown = "\x1bOB", kEnter = "\r";

// Leaves quiet_exit unset, so Esc asks before it ends the viewer. The two maker lines make the
// exit banner five rows high: border, name, two lines, border.
BuildOptions Options() {
  BuildOptions o;
  o.title = "Handbuch der Technik";
  o.maker_lines = {"Redaktion Technik", "Ausgabe 2"};
  return o;
}

// Returns once the first text line is drawn, so that keys sent next reach a viewer that is ready
// for them. It is void because ASSERT_TRUE leaves by a plain return.
void StartViewer(Pty& pty, const DocumentFile& doc) {
  ASSERT_TRUE(pty.Start({doc.path()}));
  ASSERT_TRUE(pty.WaitForText("Erste Zeile")) << pty.Screen();
}

// Esc alone: the decoder tells it from the start of a sequence by a short pause.
void SendEsc(Pty& pty) {
  pty.Send("\x1b");
  pty.Pump(60);
}

// Also true at once for a text that never appeared, so callers first wait until they have seen it.
bool Gone(Pty& pty, std::string_view text) {
  return pty.WaitUntil([&] { return pty.Screen().find(text) == std::string::npos; });
}

// The first row that begins with text (UTF-8), or 0.
int RowStartingWith(const Pty& pty, std::string_view text) {
  // Rows count from 1, which leaves 0 free to mean "not found".
  for (int row = 1; row <= pty.rows(); ++row)
    if (pty.Row(row).rfind(text, 0) == 0) return row;
  return 0;
}

// Needs a document that asks before it ends. JA is the choice already marked, so Enter alone
// confirms it.
void EndWithJa(Pty& pty) {
  SendEsc(pty);
  ASSERT_TRUE(pty.WaitForText("Programm beenden?")) << pty.Screen();
  pty.Send(kEnter);
  auto status = pty.WaitExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
}

TEST(InfoScreens, F1ShowsTheHelpAndEscReturnsToTheText) {
  DocumentFile doc(Options());
  Pty pty;
  StartViewer(pty, doc);
  pty.Send(kF1);
  ASSERT_TRUE(pty.WaitForText("Programm-Bedienung")) << pty.Screen();
  EXPECT_TRUE(pty.WaitForText("[ Weiter mit ESC ]"));
  SendEsc(pty);
  ASSERT_TRUE(Gone(pty, "Programm-Bedienung")) << pty.Screen();
  // Row 1 belongs to the title line; the text begins on row 2.
  EXPECT_EQ(pty.Row(2).rfind("Erste Zeile", 0), 0u) << pty.Screen();
  EndWithJa(pty);
}

TEST(InfoScreens, EscThenNeinGoesOnWithTheText) {
  DocumentFile doc(Options());
  Pty pty;
  StartViewer(pty, doc);
  SendEsc(pty);
  ASSERT_TRUE(pty.WaitForText("Programm beenden?")) << pty.Screen();
  // Moves the mark from JA to NEIN; without it Enter would end the viewer.
  pty.Send(kDown);
  pty.Send(kEnter);
  ASSERT_TRUE(Gone(pty, "Programm beenden?")) << pty.Screen();
  // Gives a wrong exit 200 ms to show; an empty result means the viewer still runs.
  EXPECT_FALSE(pty.WaitExit(200)) << "the viewer ended on NEIN";
  EXPECT_EQ(pty.Row(3).rfind("Zweite Zeile", 0), 0u) << pty.Screen();
  EndWithJa(pty);
}

TEST(InfoScreens, EscThenJaLeavesTheBannerOnTheNormalScreen) {
  DocumentFile doc(Options());
  Pty pty;
  StartViewer(pty, doc);
  EndWithJa(pty);
  EXPECT_FALSE(pty.AltScreen());
  // The banner has no fixed row, so its upper border is looked for and the other rows are counted
  // from there.
  const int top = RowStartingWith(pty, "┌──");
  ASSERT_GT(top, 0) << pty.Screen();
  EXPECT_EQ(pty.Row(top + 1).rfind("│ handbuch ", 0), 0u) << pty.Screen();  // the executable's name
  EXPECT_EQ(pty.Row(top + 2).rfind("│ Redaktion Technik ", 0), 0u);
  EXPECT_EQ(pty.Row(top + 3).rfind("│ Ausgabe 2 ", 0), 0u);
  EXPECT_EQ(pty.Row(top + 4).rfind("└──", 0), 0u);
  // The lower right corner in column 80 shows that the frame spans the full width.
  EXPECT_EQ(pty.At(80, top + 4).ch, U'┘');
  // Column 1 is the frame and column 2 a blank, so column 3 is the "h" of "handbuch".
  EXPECT_EQ(pty.At(3, top + 1).fg, 15);  // white on black
  EXPECT_EQ(pty.At(3, top + 1).bg, 0);
  EXPECT_EQ(pty.Screen().find("Erste Zeile"), std::string::npos);  // the viewer's screen is gone
}

TEST(InfoScreens, QuietDocumentEndsOnEscWithoutMakerLinesLeavingNothing) {
  BuildOptions o = Options();
  // With quiet_exit the Esc ends the viewer without a question, and with no maker lines there is
  // no banner, so not even a frame corner may be left.
  o.quiet_exit = true;
  o.maker_lines = {};
  DocumentFile doc(o);
  Pty pty;
  StartViewer(pty, doc);
  SendEsc(pty);
  auto status = pty.WaitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 0);
  EXPECT_FALSE(pty.AltScreen());
  EXPECT_EQ(pty.Screen().find("┌"), std::string::npos) << pty.Screen();
}

TEST(InfoScreens, A31stWindowEndsWithTheTwoScreenErrorLines) {
  Pty pty;
  // Runs a program of its own instead of a document. Waiting for "bereit" makes sure it is up
  // before the key that sets off the error.
  ASSERT_TRUE(pty.Start({E2E_OVERFLOW}));
  ASSERT_TRUE(pty.WaitForText("bereit")) << pty.Screen();
  pty.Send("x");
  auto status = pty.WaitExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exited);
  // Even after the screen error the program ends normally with code 0, so only the two lines tell
  // of it.
  EXPECT_EQ(status->code, 0);
  EXPECT_FALSE(pty.AltScreen());
  const int row = RowStartingWith(pty, "Bildschirmfehler : ");
  ASSERT_GT(row, 0) << pty.Screen();
  EXPECT_EQ(pty.Row(row + 1).rfind("Zu viele Fenster geöffnet", 0), 0u) << pty.Screen();
  EXPECT_EQ(pty.At(1, row).fg, 15);
  EXPECT_EQ(pty.At(1, row).bg, 0);
}

}  // namespace
