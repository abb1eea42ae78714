// The viewer in today's terminal windows, end to end: windows of several sizes, the mouse
// wheel, Ctrl-C, a resize with a box open, and a machine without a terminfo database.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/doc_fixture.h"
#include "tests/support/pty_harness.h"
#include "tests/support/support.h"

namespace {

using e2e::Pty;

constexpr const char* kF3 = "\x1bOR";
constexpr const char* kPgDn = "\x1b[6~";
constexpr const char* kEnd = "\x1bOF";
constexpr int kLines = 1000;
constexpr int kBlue = 4;  // the text page's background (scheme 1) as the terminal's palette index

struct Size {
  int cols, rows;
  int frame_left, frame_top;  // frame cell (x, y) is screen cell (frame_left + x, frame_top + y)
};
constexpr Size kSizes[] = {{80, 24, 0, -1}, {80, 25, 0, 0}, {100, 30, 10, 2}, {200, 60, 60, 17}};

std::string Name(const Size& s) { return std::to_string(s.cols) + "x" + std::to_string(s.rows); }

std::string Click(int col, int row) { return e2e::SgrMouse(0, col, row, false) + e2e::SgrMouse(0, col, row, true); }

class WindowSizes : public ::testing::Test {
 protected:
  // Lines "Zeile 1".."Zeile n", titled "Handbuch", without the exit question.
  std::string Document() {
    testing_support::DocRecipe recipe;
    for (int k = 1; k <= kLines; ++k) recipe.lines.push_back("Zeile " + std::to_string(k));
    recipe.options.title = "Handbuch";
    recipe.options.quiet_exit = true;
    const std::string path = scratch_.Path("handbuch");
    testing_support::WriteViewerDocument(path, recipe);
    return path;
  }

  static bool Shows(Pty& pty, int row, const std::string& prefix) {
    return pty.WaitUntil([&] { return pty.Row(row).rfind(prefix, 0) == 0; });
  }

  static void ExpectEndsRestored(Pty& pty, int code) {
    const auto status = pty.WaitExit(2000);
    ASSERT_TRUE(status) << "still running\n" << pty.Screen();
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, code);
    EXPECT_FALSE(pty.AltScreen());
    EXPECT_EQ(pty.MouseMode(), 0);
    EXPECT_TRUE(pty.CursorVisible());
  }

  testing_support::ScratchDir scratch_{"velumar-e2e-sizes"};
};

TEST_F(WindowSizes, PageKeysPromptAndClicksAtEverySize) {
  const std::string doc = Document();
  for (const Size& s : kSizes) {
    SCOPED_TRACE(Name(s));
    const int text_rows = s.rows - 2;
    Pty pty(s.rows, s.cols);
    ASSERT_TRUE(pty.Start({doc}));
    ASSERT_TRUE(pty.WaitForText("Zeile 1")) << pty.Screen();
    pty.WaitQuiet();

    // First screen: the bars over the whole width, text on every row between them.
    const std::string title = pty.Row(1);
    EXPECT_EQ(title.find("Handbuch"), static_cast<size_t>(s.cols / 2 - 4 - 1)) << title;
    EXPECT_EQ(pty.At(s.cols - 7, 1).ch, U'\u2193');
    EXPECT_EQ(pty.At(s.cols - 2, 1).ch, U'\u2191');
    EXPECT_EQ(pty.Row(2).rfind("Zeile 1 ", 0), 0u);
    EXPECT_EQ(pty.Row(s.rows - 1).rfind("Zeile " + std::to_string(text_rows) + " ", 0), 0u) << pty.Screen();
    EXPECT_EQ(pty.At(s.cols, s.rows - 1).bg, kBlue);
    EXPECT_EQ(pty.Row(s.rows).rfind("F1-Info F2-Farbe", 0), 0u) << pty.Screen();
    EXPECT_EQ(pty.Row(s.rows).substr(static_cast<size_t>(s.cols - 16)), "Zeile : 1       ");

    // PgDn steps by the rows on screen less one; End shows the last full page.
    pty.Send(kPgDn);
    EXPECT_TRUE(Shows(pty, 2, "Zeile " + std::to_string(text_rows) + " ")) << pty.Screen();
    pty.Send(kEnd);
    EXPECT_TRUE(Shows(pty, 2, "Zeile " + std::to_string(kLines - (text_rows - 1)) + " ")) << pty.Screen();
    EXPECT_TRUE(Shows(pty, s.rows - 1, "Zeile 1000")) << pty.Screen();

    // F3: the prompt in the frame, its cursor in the input field.
    const int x = s.frame_left, y = s.frame_top;
    pty.Send(kF3);
    ASSERT_TRUE(pty.WaitForText("Begriffe")) << pty.Screen();
    pty.WaitQuiet();
    EXPECT_EQ(pty.At(x + 4, y + 10).ch, U'\u250C') << pty.Screen();
    EXPECT_EQ(pty.At(x + 79, y + 12).ch, U'\u2518');
    EXPECT_EQ(pty.CursorCol(), x + 6);
    EXPECT_EQ(pty.CursorRow(), y + 11);

    // A click on its close marker closes it and leaves the page as it was.
    pty.Send(Click(x + 6, y + 10));
    ASSERT_TRUE(pty.WaitUntil([&] { return pty.Screen().find("Begriffe") == std::string::npos; })) << pty.Screen();
    EXPECT_EQ(pty.Row(y + 11).rfind("Zeile ", 0), 0u) << pty.Screen();

    // A click on F2-Farbe in the hint line: the next colour scheme (white on blue) on every
    // text row.
    const int yellow = pty.At(1, 2).fg;
    pty.Send(Click(12, s.rows));
    ASSERT_TRUE(pty.WaitUntil([&] { return pty.At(1, 2).fg != yellow; })) << pty.Screen();
    EXPECT_EQ(pty.At(1, s.rows - 1).fg, pty.At(1, 2).fg);
    EXPECT_EQ(pty.At(s.cols, s.rows - 1).bg, kBlue);

    pty.Send("\x1b");
    ExpectEndsRestored(pty, 0);
  }
}

TEST_F(WindowSizes, WheelScrollsThreeLinesANotch) {
  Pty pty(30, 100);
  ASSERT_TRUE(pty.Start({Document()}));
  ASSERT_TRUE(pty.WaitForText("Zeile 1")) << pty.Screen();
  pty.WaitQuiet();
  pty.Send(e2e::SgrMouse(65, 40, 10, false));  // down
  EXPECT_TRUE(Shows(pty, 2, "Zeile 4 ")) << pty.Screen();
  pty.Send(e2e::SgrMouse(65, 40, 10, false) + e2e::SgrMouse(65, 40, 10, false));
  EXPECT_TRUE(Shows(pty, 2, "Zeile 10 ")) << pty.Screen();
  pty.Send(e2e::SgrMouse(64, 40, 10, false));  // up
  EXPECT_TRUE(Shows(pty, 2, "Zeile 7 ")) << pty.Screen();
  pty.Send("\x1b");
  ExpectEndsRestored(pty, 0);
}

TEST_F(WindowSizes, CtrlCEndsAsTheInterruptDoesAndRestoresTheTerminal) {
  for (const char* where : {"page", "prompt"}) {
    SCOPED_TRACE(where);
    Pty pty;
    ASSERT_TRUE(pty.Start({Document()}));
    ASSERT_TRUE(pty.WaitForText("Zeile 1")) << pty.Screen();
    if (std::string(where) == "prompt") {
      pty.Send(kF3);
      ASSERT_TRUE(pty.WaitForText("Begriffe")) << pty.Screen();
    }
    pty.Send("\x03");
    ExpectEndsRestored(pty, 128 + 2);
  }
}

// VELUMAR_NO_MOUSE leaves the mouse to the terminal: no reports asked for, no scroll buttons,
// no close markers.
TEST_F(WindowSizes, MouseReportingCanBeSwitchedOff) {
  for (bool off : {false, true}) {
    SCOPED_TRACE(off);
    Pty pty;
    ASSERT_TRUE(pty.Start({Document()}, {off ? "VELUMAR_NO_MOUSE=1" : "VELUMAR_NO_MOUSE"}));
    ASSERT_TRUE(pty.WaitForText("Zeile 1")) << pty.Screen();
    pty.Send(kF3);
    ASSERT_TRUE(pty.WaitForText("Begriffe")) << pty.Screen();
    pty.WaitQuiet();
    EXPECT_EQ(pty.MouseMode() != 0, !off);
    EXPECT_EQ(pty.Row(1).find("[\u2193]") != std::string::npos, !off) << pty.Row(1);
    EXPECT_EQ(pty.Row(10).find("[\u25A0]") != std::string::npos, !off) << pty.Row(10);
    pty.Send("\x1b");
    ASSERT_TRUE(pty.WaitUntil([&] { return pty.Screen().find("Begriffe") == std::string::npos; }));
    pty.Send("\x1b");
    ExpectEndsRestored(pty, 0);
  }
}

// Below 80x24 the viewer asks for a larger window; keys typed meanwhile are kept and act once
// the page is back, and Esc there ends the viewer with the reason.
TEST_F(WindowSizes, TooSmallWindowKeepsTheKeysAndEscEnds) {
  Pty pty;
  ASSERT_TRUE(pty.Start({Document()}));
  ASSERT_TRUE(pty.WaitForText("Zeile 1")) << pty.Screen();
  pty.Resize(20, 60);
  ASSERT_TRUE(pty.WaitForText("80x24")) << pty.Screen();
  pty.Send(kPgDn);
  pty.WaitQuiet();
  EXPECT_EQ(pty.Screen().find("Zeile"), std::string::npos) << pty.Screen();
  pty.Resize(25, 80);
  EXPECT_TRUE(Shows(pty, 2, "Zeile 23 ")) << pty.Screen();

  pty.Resize(20, 60);
  ASSERT_TRUE(pty.WaitForText("80x24")) << pty.Screen();
  pty.Send("\x1b");
  ExpectEndsRestored(pty, 3);
  EXPECT_NE(pty.Output().find("kleiner als 80x24"), std::string::npos);
}

// A resize while the search prompt is open: the prompt follows the frame and still takes
// keys; once it is closed the page fills the new window.
TEST_F(WindowSizes, ResizeWithThePromptOpen) {
  Pty pty;
  ASSERT_TRUE(pty.Start({Document()}));
  ASSERT_TRUE(pty.WaitForText("Zeile 1")) << pty.Screen();
  pty.Send(kF3);
  ASSERT_TRUE(pty.WaitForText("Begriffe")) << pty.Screen();
  pty.Send("zeile 9");
  pty.WaitQuiet();
  pty.Resize(30, 100);
  ASSERT_TRUE(pty.WaitUntil([&] { return pty.At(14, 12).ch == U'\u250C'; })) << pty.Screen();
  EXPECT_NE(pty.Row(13).find("zeile 9"), std::string::npos) << pty.Screen();
  EXPECT_TRUE(pty.WaitUntil([&] { return pty.CursorCol() == 10 + 13 && pty.CursorRow() == 2 + 11; }))
      << pty.CursorCol() << "," << pty.CursorRow();  // after the text, before any key
  EXPECT_TRUE(Shows(pty, 29, "Zeile 28 ")) << pty.Screen();
  pty.Send("0\r");  // "zeile 90"
  ASSERT_TRUE(Shows(pty, 2, "Zeile 90 ")) << pty.Screen();
  EXPECT_EQ(pty.Screen().find("Begriffe"), std::string::npos) << pty.Screen();
  EXPECT_EQ(pty.Row(30).substr(84), "Zeile : 90      ");
  pty.Send("\x1b");
  ExpectEndsRestored(pty, 0);
}

// No terminfo database: the directories ncurses knows are covered by empty ones in a mount
// namespace of the test's own, TERMINFO and TERMINFO_DIRS point at an empty folder, and the
// document still shows in colour and takes its keys from the descriptions built into it.
TEST_F(WindowSizes, RunsWithoutATerminfoDatabase) {
  const std::string doc = Document();
  const std::string empty = scratch_.Path("leer");
  ASSERT_EQ(mkdir(empty.c_str(), 0755), 0);
  std::string hide;
  for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo", "/usr/lib/terminfo"})
    hide += std::string("if [ -d ") + dir + " ]; then mount -t tmpfs none " + dir + " || exit 97; fi; ";
  // The probe proves the database gone before the document starts.
  const std::string script = hide + "infocmp \"$TERM\" >/dev/null 2>&1 && exit 98; exec \"$0\"";
  const std::string unshare = e2e::FindProgram("unshare");
  if (access(unshare.c_str(), X_OK) != 0) GTEST_SKIP() << "no unshare here";
  for (const char* term : {"xterm-256color", "tmux-256color"}) {
    SCOPED_TRACE(term);
    const std::vector<std::string> env = {std::string("TERM=") + term, "TERMINFO=" + empty, "TERMINFO_DIRS=" + empty,
                                          "HOME=" + empty};
    {
      const testing_support::ProgramResult probe =
          testing_support::RunProgram({unshare, "-m", "sh", "-c", hide + "exit 0"}, env);
      if (probe.exit_code != 0) GTEST_SKIP() << "no mount namespace here (unshare -m needs root): " << probe.err;
    }
    Pty pty;
    ASSERT_TRUE(pty.Start({unshare, "-m", "sh", "-c", script, doc}, env));
    ASSERT_TRUE(pty.WaitForText("Zeile 1", 3000)) << pty.Screen() << pty.Output();
    pty.WaitQuiet();
    EXPECT_EQ(pty.At(1, 2).bg, kBlue);
    EXPECT_TRUE(pty.AltScreen());
    pty.Send("\x1bOP");  // F1 as the built-in description has it
    ASSERT_TRUE(pty.WaitForText("Programm-Bedienung")) << pty.Screen();
    pty.Send("\x1b");
    ASSERT_TRUE(pty.WaitUntil([&] { return pty.Screen().find("Programm-Bedienung") == std::string::npos; }));
    pty.Send("\x1b");
    ExpectEndsRestored(pty, 0);
  }
}

}  // namespace
