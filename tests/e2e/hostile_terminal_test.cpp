// The viewer under a hostile terminal, end to end: a real document executable in a
// pseudo-terminal (tests/support/pty_harness.h). Document bytes that are terminal controls,
// a flood of typed text, a storm of resizes, mouse reports off the grid, signals at every
// kind of moment and a terminal that goes away: the terminal must come back as it was and the
// process must end within a second when told to, and never burn the processor while it
// waits.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "generator/document_builder.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/pty_harness.h"
#include "tests/support/support.h"

namespace {

using e2e::Pty;

constexpr const char* kF3 = "\x1bOR";
constexpr int kEndWithinMs = 1000;

void ExpectRestored(const Pty& pty, const std::string& what) {
  EXPECT_FALSE(pty.AltScreen()) << what;
  EXPECT_EQ(pty.MouseMode(), 0) << what;
  EXPECT_TRUE(pty.CursorVisible()) << what;
}

// Processor time (user + system) the process has used, in clock ticks, from /proc.
long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string field;
  long utime = 0, stime = 0;
  for (int k = 1; k <= 15 && stat >> field; ++k) {
    if (k == 14) utime = std::stol(field);
    if (k == 15) stime = std::stol(field);
  }
  return utime + stime;
}

class HostileTerminal : public ::testing::Test {
 protected:

  // A document executable on the real viewer; `edit` may change its header (the checksum is
  // made right again).
  std::string Build(const std::vector<std::string>& lines, BuildOptions options = {},
                    const std::function<void(DocHeader&)>& edit = {}) {
    options.quiet_exit = true;  // Esc ends it at once
    const std::string path = scratch_.path() + "/dokument";
    testing_support::DocRecipe recipe;
    recipe.lines = lines;
    recipe.options = options;
    testing_support::WriteViewerDocument(path, recipe, edit);
    return path;
  }

  static std::vector<std::string> Numbered(int n) {
    std::vector<std::string> lines;
    for (int k = 1; k <= n; ++k) lines.push_back("Zeile " + std::to_string(k));
    return lines;
  }

  void Start(Pty& pty, const std::string& path, const char* first_text = "Zeile 1") {
    ASSERT_TRUE(pty.Start({path}));
    ASSERT_TRUE(pty.WaitForText(first_text)) << pty.Screen();
    pty.WaitQuiet();
  }

  // Esc ends the viewer with exit code 0 and the terminal restored.
  void ExpectEscEnds(Pty& pty, const std::string& what) {
    pty.Send("\x1b");
    const auto status = pty.WaitExit(2000);
    ASSERT_TRUE(status) << what << ": still running\n" << pty.Screen();
    EXPECT_TRUE(status->exited && status->code == 0) << what;
    ExpectRestored(pty, what);
  }

  testing_support::ScratchDir scratch_{"velumar-e2e-hostile"};
};

TEST_F(HostileTerminal, ControlBytesInTheDocumentShowAsGlyphsAndReachNoTerminal) {
  BuildOptions o;
  o.title = "Titel \x1b]2;Boese\x07 Ende";
  const std::string path = Build({"Zeile 1", "A\x1b[2JB", "\x1b]0;Boese\x07" "C", "Klingel \x07\x07\x07", "\x1b[?1049l\x1b" "c"}, o);
  Pty pty;
  Start(pty, path);
  EXPECT_NE(pty.Row(3).find("A\u2190[2JB"), std::string::npos) << pty.Screen();
  EXPECT_NE(pty.Row(4).find("\u2190]0;Boese\u2022C"), std::string::npos) << pty.Screen();
  EXPECT_NE(pty.Row(5).find("Klingel \u2022\u2022\u2022"), std::string::npos) << pty.Screen();
  EXPECT_NE(pty.Row(1).find("Titel \u2190]2;Boese\u2022 Ende"), std::string::npos) << pty.Screen();
  EXPECT_EQ(pty.Bells(), 0);
  EXPECT_TRUE(pty.AltScreen());  // the document's "leave the alternate screen" did nothing
  for (std::string_view raw : {"\x1b]0;Boese", "\x1b]2;Boese", "Boese\x07", "\x07\x07", "\x1b" "c", "\x1b[2JB"})
    EXPECT_EQ(pty.Output().find(raw), std::string::npos) << "the document's bytes reached the terminal: " << raw;
  ExpectEscEnds(pty, "after the control bytes");
}

TEST_F(HostileTerminal, APasteOf10000CharactersIntoTheSearchLine) {
  Pty pty;
  Start(pty, Build(Numbered(30)));
  pty.Send(kF3);
  ASSERT_TRUE(pty.WaitForText("Begriffe")) << pty.Screen();
  pty.Send(std::string(10000, 'q'));
  pty.Send("\r");
  // The line took what fits; the search ran and found nothing.
  ASSERT_TRUE(pty.WaitForText("Textende", 5000)) << pty.Screen();
  pty.Send("\x1b");
  ASSERT_TRUE(pty.WaitUntil([&] { return pty.Screen().find("Textende") == std::string::npos; })) << pty.Screen();
  ExpectEscEnds(pty, "after the paste");
}

TEST_F(HostileTerminal, AStormOfResizes) {
  Pty pty;
  Start(pty, Build(Numbered(100)));
  const int sizes[][2] = {{40, 120}, {20, 60}, {25, 80}, {10, 30}, {60, 200}, {24, 80}, {25, 79}};
  for (int k = 0; k < 300; ++k) {
    pty.Resize(sizes[k % 7][0], sizes[k % 7][1]);
    if (k % 10 == 0) pty.Pump(1);
  }
  pty.Resize(25, 80);
  ASSERT_TRUE(pty.WaitForText("Zeile 1", 3000)) << pty.Screen();
  pty.WaitQuiet();
  EXPECT_EQ(pty.Screen().find("80x24"), std::string::npos) << pty.Screen();
  pty.Send("\x1b[B");  // still answers: one line down
  ASSERT_TRUE(pty.WaitUntil([&] { return pty.Row(2).rfind("Zeile 2", 0) == 0; })) << pty.Screen();
  ExpectEscEnds(pty, "after the resizes");
}

TEST_F(HostileTerminal, MouseReportsOffTheGridChangeNothing) {
  Pty pty(40, 120);
  Start(pty, Build(Numbered(100)));
  const std::string before = pty.Screen();
  for (auto [col, row] : std::vector<std::pair<int, int>>{{81, 1}, {100, 30}, {1, 26}, {120, 40}, {9999, 9999}}) {
    for (int button : {0, 1, 2, 32, 8})
      pty.Send(e2e::SgrMouse(button, col, row, false) + e2e::SgrMouse(button, col, row, true));
  }
  pty.Send("\x1b[<0;100;30M\x1b[<32;70;20M\x1b[<0;70;20m");  // pressed outside, dragged in
  pty.Send("\x1b[<0;999999999999;5M\x1b[M\xff\xff\xff");  // numbers past any bound, X10 at the edge
  pty.WaitQuiet(100, 2000);
  EXPECT_EQ(pty.Screen(), before);
  ExpectEscEnds(pty, "after the mouse reports");
}

TEST_F(HostileTerminal, SignalsWhileWaitingSearchingAndScrolling) {
  // Two million lines: a search for two letters that are not there reads every line (the
  // search filter knows only triples) and runs until it is stopped. (A header that claims
  // more lines than its file holds is refused at start-up.)
  const std::string endless = Build(Numbered(2000000));
  enum State { kWaiting, kSearching, kAutoScrolling };
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    for (State state : {kWaiting, kSearching, kAutoScrolling}) {
      const std::string what = "signal " + std::to_string(sig) + " while " +
                               (state == kWaiting ? "waiting" : state == kSearching ? "searching" : "auto-scrolling");
      Pty pty;
      Start(pty, endless);
      if (state == kSearching) {
        pty.Send(kF3);
        ASSERT_TRUE(pty.WaitForText("Begriffe")) << what;
        pty.Send("zz\r");
        ASSERT_TRUE(pty.WaitForText("Moment")) << what << "\n" << pty.Screen();
      } else if (state == kAutoScrolling) {
        pty.Send(" ");
        ASSERT_TRUE(pty.WaitUntil([&] { return pty.Row(2).rfind("Zeile 1 ", 0) != 0; }, 3000)) << what;
      }
      pty.Pump(100);
      pty.Signal(sig);
      const auto status = pty.WaitExit(kEndWithinMs);
      ASSERT_TRUE(status) << what << ": still running after " << kEndWithinMs << " ms";
      EXPECT_TRUE(status->exited) << what;
      EXPECT_EQ(status->code, 128 + sig) << what;
      ExpectRestored(pty, what);
    }
  }
}

TEST_F(HostileTerminal, AClosedTerminalEndsTheViewerAndWaitingCostsNoProcessor) {
  Pty pty;
  Start(pty, Build(Numbered(100)));
  const long before = CpuTicks(pty.pid());
  pty.Pump(2000);  // two seconds of waiting for a key
  const long used = CpuTicks(pty.pid()) - before;
  EXPECT_LE(used, sysconf(_SC_CLK_TCK) / 5) << "ticks used in 2 s of waiting";  // at most 10%
  pty.HangUp();
  const auto status = pty.WaitExit(kEndWithinMs);
  ASSERT_TRUE(status) << "still running after the terminal closed";
  EXPECT_TRUE(status->exited);
}

}  // namespace
