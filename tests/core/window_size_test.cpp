// The viewer in windows of other sizes than 80x25: the main page over the whole screen,
// windows in the centred frame, clicks in both, and a resize while a window is open.
#include <gtest/gtest.h>

#include <string>

#include "page/navigation.h"
#include "dialogs/input_line.h"
#include "search/search_command.h"
#include "tests/core/viewer_fixture.h"

namespace {

struct Size {
  int cols, rows;
  int frame_left, frame_top;  // where frame cell (1, 1) lies, less one
};

// 80x24 puts the frame one row above the screen.
constexpr Size kSizes[] = {{80, 24, 0, -1}, {80, 25, 0, 0}, {100, 30, 10, 2}, {200, 60, 60, 17}};

std::string Name(const Size& s) { return std::to_string(s.cols) + "x" + std::to_string(s.rows); }

class WindowSize : public ViewerTest {
 protected:
  // The viewer's window from the start.
  void Open(const Size& s, int lines = 1000, BuildOptions options = {}) {
    OpenLines(lines, options);
    script::SetWindowSize(s.cols, s.rows);
  }

  // Rows 2..H-1 show first.. in order, rows past the end empty.
  static ::testing::AssertionResult PageFrom(int first, int line_count, const Size& s) {
    return ShowsPage(first, line_count, s.rows - 1);
  }
};

TEST_F(WindowSize, FirstScreenFillsTheWindow) {
  for (const Size& s : kSizes) {
    SCOPED_TRACE(Name(s));
    Fresh();
    BuildOptions options;
    options.title = "Handbuch";
    Open(s, 1000, options);
    script::KeyCode(kKeyEsc);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(ScreenWidth, s.cols);
    EXPECT_EQ(ScreenHeight, s.rows);
    EXPECT_EQ(FrameLeft, s.frame_left);
    EXPECT_EQ(FrameTop, s.frame_top);

    // Title bar: the title centred over the width, the scroll buttons at the right end.
    const std::string title_row = script::RowText(1);
    ASSERT_EQ(title_row.size(), static_cast<size_t>(s.cols));
    EXPECT_EQ(title_row.find("Handbuch"), static_cast<size_t>(s.cols / 2 - 4 - 1));
    EXPECT_EQ(title_row.substr(s.cols - 9), "[\x19]  [\x18] ");
    for (int col = 1; col <= s.cols; ++col) {
      if (col < s.cols - 8 || col == s.cols - 5 || col == s.cols - 4 || col == s.cols) {
        ASSERT_EQ(script::AttrAt(col, 1), AccentAttr) << col;
      }
    }

    // Every text row over the whole width, in the text colours.
    EXPECT_TRUE(PageFrom(1, 1000, s));
    for (int col = 1; col <= s.cols; ++col) ASSERT_EQ(script::AttrAt(col, s.rows - 1), 0x1E) << col;

    // The hint line on the last row, the indicator 16 columns from its end.
    const std::string hint = script::RowText(s.rows);
    EXPECT_EQ(hint.rfind("F1-Info F2-Farbe", 0), 0u) << hint;
    EXPECT_EQ(hint.substr(s.cols - 16), "Zeile : 1       ");
    for (int col = 1; col <= s.cols; ++col) ASSERT_NE(script::AttrAt(col, s.rows), 0x1E) << col;
  }
}

TEST_F(WindowSize, PagingStepsByTheRowsOnScreen) {
  for (const Size& s : kSizes) {
    SCOPED_TRACE(Name(s));
    const int rows = s.rows - 2;  // text rows
    Fresh();
    Open(s);
    script::KeyCode(kKeyPgDn);
    ASSERT_FALSE(RunToEnd());
    EXPECT_TRUE(PageFrom(1 + rows - 1, 1000, s));  // one line of the old page stays in view

    Fresh();
    Open(s);
    script::KeyCode(kKeyEnd);
    ASSERT_FALSE(RunToEnd());
    EXPECT_TRUE(PageFrom(1000 - (rows - 1), 1000, s));
    std::string indicator = "Zeile : " + std::to_string(1000 - (rows - 1));
    EXPECT_EQ(script::Text(s.rows, s.cols - 15, s.cols), indicator + std::string(16 - indicator.size(), ' '));

    // Down and Up scroll the rows between the bars.
    Fresh();
    Open(s);
    script::KeyCode(kKeyDown);
    script::KeyCode(kKeyDown);
    script::KeyCode(kKeyUp);
    ASSERT_FALSE(RunToEnd());
    EXPECT_TRUE(PageFrom(2, 1000, s));
  }
}

TEST_F(WindowSize, PageDownStopsThreeRowsShortOfTheLastPage) {
  for (const Size& s : kSizes) {
    SCOPED_TRACE(Name(s));
    const int rows = s.rows - 2;
    // PgDn acts while TopLine < LineCount - (rows - 4) (19 at 80x25): from line 1 of a
    // document of rows - 2 lines it shows the empty page from line rows; of rows - 3 lines
    // it does nothing.
    struct Case {
      int lines, first;
    };
    for (const Case& c : {Case{rows - 2, rows}, Case{rows - 3, 1}}) {
      SCOPED_TRACE(c.lines);
      Fresh();
      Open(s, c.lines);
      script::KeyCode(kKeyPgDn);
      ASSERT_FALSE(RunToEnd());
      EXPECT_TRUE(PageFrom(c.first, c.lines, s));
    }
  }
}

TEST_F(WindowSize, LongLinesShowAcrossTheWidth) {
  const std::string long_line = std::string(150, 'a') + "ENDE";
  for (const Size& s : kSizes) {
    SCOPED_TRACE(Name(s));
    Fresh();
    testing_support::DocRecipe recipe;
    recipe.lines = {long_line, "\fII"};
    ViewerTest::Open(recipe);
    script::SetWindowSize(s.cols, s.rows);
    script::KeyCode(kKeyEsc);
    ASSERT_TRUE(RunToEnd());
    const std::string shown = long_line.substr(0, static_cast<size_t>(s.cols));
    EXPECT_EQ(script::RowText(2), shown + std::string(static_cast<size_t>(s.cols) - shown.size(), ' '));
    // The divider's dots run to the last column.
    EXPECT_EQ(script::CharAt(s.cols, 3), 0xFA);
    EXPECT_EQ(script::Text(3, 63, 74), "[Seite : II]");
  }
}

TEST_F(WindowSize, SearchPromptSitsInTheFrame) {
  for (const Size& s : kSizes) {
    SCOPED_TRACE(Name(s));
    Fresh();
    Open(s);
    script::KeyCode(kKeyF3);
    ASSERT_FALSE(RunToEnd());  // ends waiting in the prompt
    // The input box of frame columns 4-79, rows 10-12, its close marker at 5-7.
    const int x = s.frame_left, y = s.frame_top;
    EXPECT_EQ(script::CharAt(x + 4, y + 10), 0xDA);
    EXPECT_EQ(script::CharAt(x + 79, y + 12), 0xD9);
    EXPECT_EQ(script::Text(y + 10, x + 5, x + 7), "[\xFE]");
    EXPECT_EQ(script::CursorCol(), x + 6);
    EXPECT_EQ(script::CursorRow(), y + 11);
    // The page around it stays.
    EXPECT_EQ(LineOnRow(2), 1);
    EXPECT_EQ(LineOnRow(s.rows - 1), s.rows - 2);
  }
}

TEST_F(WindowSize, ClicksOnTheHintLineAndOnACloseMarker) {
  for (const Size& s : kSizes) {
    SCOPED_TRACE(Name(s));
    // F2-Farbe at columns 9-16 of the last row: the next colour scheme.
    Fresh();
    Open(s);
    script::Press(12, s.rows);
    script::Release(12, s.rows);
    script::KeyCode('x', 100000);  // never read: the click is taken first
    ASSERT_FALSE(RunToEnd());
    EXPECT_EQ(HeaderImage.SchemeIndex, 2);
    EXPECT_NE(script::AttrAt(s.cols, 2), 0x1E);

    // F3-suchen at 18-26, then a click on the prompt's close marker: no search, the page back.
    Fresh();
    Open(s);
    script::Press(20, s.rows);
    script::Release(20, s.rows);
    script::Press(s.frame_left + 6, s.frame_top + 10);
    script::Release(s.frame_left + 6, s.frame_top + 10);
    script::KeyCode(kKeyEsc);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(WindowCount, 0);
    EXPECT_TRUE(PageFrom(1, 1000, s));
    EXPECT_EQ(SearchExpression.view(), "");

    // The same cell of the screen, not of the frame, is no close marker on a larger screen.
    if (s.frame_left == 0 && s.frame_top == 0) continue;
    Fresh();
    Open(s);
    script::KeyCode(kKeyF3);
    script::Press(6, 10);
    script::Release(6, 10);
    ASSERT_FALSE(RunToEnd());
    EXPECT_EQ(WindowCount, 1);
  }
}

TEST_F(WindowSize, ScrollButtonsAtTheRightEnd) {
  for (const Size& s : kSizes) {
    SCOPED_TRACE(Name(s));
    Fresh();
    Open(s);
    script::Press(s.cols - 7, 1);  // on the down arrow
    script::Release(s.cols - 7, 1);
    ASSERT_FALSE(RunToEnd());
    EXPECT_EQ(LineOnRow(2), 2);
  }
}

// A resize while the search prompt is open: the prompt moves with the frame, keeps what was
// typed and works on; closing it shows the page at the new size.
TEST_F(WindowSize, ResizeWithTheSearchPromptOpen) {
  const Size from = kSizes[1], to = kSizes[3];
  Fresh();
  Open(from);
  script::KeyCode(kKeyF3);
  script::Type("ZEILE 5");
  script::Resize(to.cols, to.rows);
  script::KeyCode(kKeyEnd);  // any key after the resize: the prompt must have moved before it
  ASSERT_FALSE(RunToEnd());
  EXPECT_EQ(ScreenWidth, to.cols);
  EXPECT_EQ(WindowCount, 1);
  const int x = to.frame_left, y = to.frame_top;
  EXPECT_EQ(script::CharAt(x + 4, y + 10), 0xDA);
  EXPECT_EQ(script::Text(y + 11, x + 6, x + 12), "ZEILE 5");
  // The shadow of the box, on the new page.
  EXPECT_EQ(script::AttrAt(x + 2, y + 11), kShadowAttr);
  EXPECT_EQ(script::AttrAt(x + 78, y + 13), kShadowAttr);
  // The page outside the frame is there, hint line and indicator at the new size.
  EXPECT_EQ(LineOnRow(to.rows - 1), to.rows - 2);
  EXPECT_EQ(script::Text(to.rows, to.cols - 15, to.cols), "Zeile : 1       ");

  // The same with the search carried out and the prompt closed by Enter.
  Fresh();
  Open(from);
  script::KeyCode(kKeyF3);
  script::Type("ZEILE 500");
  script::Resize(to.cols, to.rows);
  script::KeyCode(kKeyEnter);
  script::KeyCode(kKeyEsc, 1);  // due once the search is done: it would cancel it
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(WindowCount, 0);
  EXPECT_EQ(LineOnRow(2), 500);  // the hit on the first text row
  for (int row = 2; row <= to.rows - 1; ++row) {
    const std::string text = script::RowText(row);
    ASSERT_EQ(text.rfind("Zeile ", 0), 0u) << row << "\n" << script::ScreenDump();
    ASSERT_EQ(text.find_first_not_of(' ', text.find(' ', 6)), std::string::npos) << row;
  }
}

// Shrinking to 80x24 while a box is open and closing it: every cell of the page comes back,
// the box's cells included.
TEST_F(WindowSize, ResizeSmallerThenCloseLeavesNoTrace) {
  Fresh();
  Open(kSizes[2]);
  script::KeyCode(kKeyF3);
  script::Resize(80, 24);
  script::KeyCode(kKeyEsc);  // closes the prompt
  ASSERT_FALSE(RunToEnd());
  EXPECT_EQ(WindowCount, 0);
  EXPECT_TRUE(PageFrom(1, 1000, kSizes[0]));
  EXPECT_EQ(script::Text(24, 65, 80), "Zeile : 1       ");
}

}  // namespace
