/*
 * Exercises the window stack by comparing whole-screen snapshots: a test fills the screen, takes a
 * snapshot, opens windows, and expects no changed cell once they are closed again. WindowCount and
 * WindowStack are shared state, so opens and closes must balance within a test. The misuse test
 * instead expects the program to end, which arrives here as a ProgramEnded exception.
 */
#include <gtest/gtest.h>

#include "tests/screen/screen_fixture.h"
#include "text/cp437.h"

namespace {

using WindowStackTest = ScreenTest;

TEST_F(WindowStackTest, OpenWindowSavesBoxAndShadowAndCloseRestoresEveryCell) {
  FillPattern();
  auto before = Snapshot();
  OpenWindow(20, 10, 60, 14, 0x70, 1);
  ASSERT_EQ(WindowCount, 1);
  const WindowRecord& top = WindowStack[0];
  EXPECT_EQ(top.x1, 18);
  EXPECT_EQ(top.x2, 60);
  EXPECT_EQ(top.y1, 10);
  EXPECT_EQ(top.y2, 15);
  // The size is in bytes: columns 18 to 60 and rows 10 to 15 make 43 * 6 = 258 cells of two bytes,
  // character and attribute.
  EXPECT_EQ(top.size, 516);
  EXPECT_EQ(top.cells.size(), 258u);
  EXPECT_EQ(script::CharAt(20, 10), 0xDA);
  EXPECT_EQ(script::AttrAt(18, 15), 0x07);
  EXPECT_EQ(script::AttrAt(60, 15), before[Cell(60, 15) * 2 + 1]);  // beyond the shadow

  // Whatever is drawn inside meanwhile is gone once the window closes.
  WriteAt(22, 12, 0x1F, "scrolled list line");
  ScrollAreaUp(21, 11, 59, 13);
  CloseWindow();
  EXPECT_EQ(WindowCount, 0);
  EXPECT_TRUE(ChangedCells(before).empty()) << Dumps();
}

TEST_F(WindowStackTest, PlainWindowSavesExactlyTheBox) {
  FillPattern();
  auto before = Snapshot();
  OpenPlainWindow(2, 2, 79, 25, 0x1F, 2);
  EXPECT_EQ(WindowStack[0].x1, 2);
  EXPECT_EQ(WindowStack[0].y2, 25);
  EXPECT_EQ(WindowStack[0].size, 78 * 24 * 2);
  for (int cell : ChangedCells(before)) {
    // Cell indexes count from 0 along rows of 80, screen positions from 1: cell 81 is column 2,
    // row 2.
    int x = cell % 80 + 1, y = cell / 80 + 1;
    EXPECT_TRUE(x >= 2 && x <= 79 && y >= 2) << x << "," << y;  // no shadow
  }
  CloseWindow();
  EXPECT_TRUE(ChangedCells(before).empty());
}

TEST_F(WindowStackTest, ThirtyNestedWindowsCloseBackToTheFirstScreen) {
  FillPattern();
  auto before = Snapshot();
  // The windows overlap, so later ones save cells drawn by earlier ones, and only closing in
  // reverse order brings back the first screen. The last, i = 29, spans columns 32 to 69 and rows
  // 10 to 13.
  for (int i = 0; i < kMaxWindows; ++i) OpenWindow(3 + i, 1 + i % 20, 40 + i, 4 + i % 20, static_cast<uint8_t>(i), i % 5);
  EXPECT_EQ(WindowCount, 30);
  for (int i = 0; i < kMaxWindows; ++i) CloseWindow();
  EXPECT_EQ(WindowCount, 0);
  EXPECT_TRUE(ChangedCells(before).empty()) << Dumps();
}

// Both misuses end the program with code 0 and leave exactly their two lines, white on
// black, visible after the end.
TEST_F(WindowStackTest, MisuseEndsTheProgramWithTwoLines) {
  struct Case {
    bool too_many;
    std::string_view reason;
  };
  const Case cases[] = {{true, "Zu viele Fenster geöffnet"_cp},
                        {false, "Alle Fenster sind bereits geschloßen"_cp}};
  for (int mode : {platform::kModeColourText, platform::kModeMonoText}) {
    for (const Case& c : cases) {
      Fresh(mode);
      StartViewer();
      ASSERT_TRUE(script::MouseInstalled());
      if (c.too_many)
        for (int i = 0; i < kMaxWindows; ++i) OpenWindow(10, 5, 30, 9, 0x70, 1);
      // Taken after the 30 windows are open, so that only the output of the failing call counts as
      // changed.
      auto before = Snapshot();
      try {
        if (c.too_many)
          OpenWindow(10, 5, 30, 9, 0x70, 1);
        else
          CloseWindow();
        FAIL() << "the program went on";
      } catch (const script::ProgramEnded& end) {
        EXPECT_EQ(end.code, 0);
        EXPECT_TRUE(end.message.empty());
      }
      EXPECT_EQ(platform::RowsKeptAfterExit(), 2);
      EXPECT_EQ(script::Text(1, 1, 19), "Bildschirmfehler : "_cp);
      EXPECT_EQ(script::Text(2, 1, static_cast<int>(c.reason.size())), c.reason);
      std::vector<int> changed = ChangedCells(before);
      // An upper bound, because a cell that already held the same character and attribute does not
      // count as changed.
      EXPECT_LE(changed.size(), 19 + c.reason.size());  // nothing saved or drawn besides
      for (int cell : changed) {
        EXPECT_LT(cell, 80 + static_cast<int>(c.reason.size()));
        EXPECT_EQ(platform::VideoMemory()[cell * 2 + 1], 0x0F);
      }
      EXPECT_FALSE(script::MouseInstalled());  // the mouse layer's exit procedure ran
      EXPECT_FALSE(MousePointerShown);
    }
  }
}

TEST_F(WindowStackTest, WindowsAtTheScreenEdgeStayInsideTheBuffer) {
  FillPattern();
  auto before = Snapshot();
  OpenWindow(1, 20, 80, 25, 0x70, 1);  // a caller's fault: shadow left of column 1, below row 25
  // Lies over the first window and past all four screen edges, so saving and restoring must both
  // stay within 80 by 25 cells.
  OpenWindow(-5, -5, 200, 300, 0x70, 2);
  CloseWindow();
  CloseWindow();
  EXPECT_TRUE(ChangedCells(before).empty()) << Dumps();
}

}  // namespace
