/*
 * Checks how the movement functions change a ViewPosition and what they leave on a scripted 80x25
 * screen. Each test opens a document, places a view with At, calls the functions directly and then
 * compares positions, drawn rows or both. Where nothing may be redrawn, the text rows are first
 * filled with # signs that must survive. The horizontal position is the global LeftColumn, not
 * part of the view, so it carries over between calls.
 */
#include "page/navigation.h"

#include "tests/core/viewer_fixture.h"

namespace {

class Navigation : public ViewerTest {
 protected:
  ViewPosition At(int first) {
    ViewPosition view;
    ShowPage(view, first);
    return view;
  }
  static void Scribble() { FillArea(1, 2, 80, 24, 0x00, '#'); }
  // A page redraw puts the top line's text on row 2, so this row is enough to tell whether the
  // page was drawn again.
  static bool Scribbled() { return script::RowText(2) == std::string(80, '#'); }
};

TEST_F(Navigation, ShowPageClampsAndKeepsTwentyTwoLinesBetweenTopAndBottom) {
  OpenLines(100);
  struct Case {
    int64_t first;
    int top;
  };
  const Case cases[] = {{1, 1}, {0, 1}, {-5, 1}, {78, 78}, {79, 78}, {5000, 78}, {INT64_MAX / 2, 78}};
  for (const Case& c : cases) {
    ViewPosition view = At(0);
    ShowPage(view, c.first);
    EXPECT_EQ(view.TopLine, c.top) << c.first;
    EXPECT_EQ(view.BottomLine, c.top + 22) << c.first;
    EXPECT_TRUE(ShowsPage(c.top, 100));
  }
}

TEST_F(Navigation, PagingOnAHundredLines) {
  OpenLines(100);
  ViewPosition view = At(1);
  GoToEnd(view);
  EXPECT_EQ(view.TopLine, 78);
  EXPECT_TRUE(ShowsPage(78, 100));

  // A page step is 22 lines, one less than the 23 visible: 70 + 22 = 92, cut to 78.
  view = At(70);
  PageDown(view);
  EXPECT_EQ(view.TopLine, 78);
  // From 78 (78 < 81) the same page is drawn again.
  Scribble();
  PageDown(view);
  EXPECT_EQ(view.TopLine, 78);
  EXPECT_TRUE(ShowsPage(78, 100));

  // 81 is not below 100 - 19: nothing happens. (A document longer than 22 lines cannot
  // reach it through ShowPage; the check holds for any position.)
  view.TopLine = 81;
  Scribble();
  PageDown(view);
  EXPECT_EQ(view.TopLine, 81);
  EXPECT_TRUE(Scribbled());

  view = At(10);
  PageUp(view);
  EXPECT_EQ(view.TopLine, 1);
  view = At(60);
  PageUp(view);
  EXPECT_EQ(view.TopLine, 38);
}

TEST_F(Navigation, ShortDocuments) {
  // Ten lines: rows 12-24 empty; End, PgDn and Down change nothing.
  OpenLines(10);
  ViewPosition view = At(1);
  EXPECT_TRUE(ShowsPage(1, 10));
  GoToEnd(view);
  EXPECT_EQ(view.TopLine, 1);
  Scribble();
  PageDown(view);
  LineDown(view);
  EXPECT_EQ(view.TopLine, 1);
  EXPECT_TRUE(Scribbled()) << "neither redrew nor scrolled";

  // 21 and 22 lines: PgDn from line 1 shows the empty page from 23; PgUp and Home come back.
  for (int n : {21, 22}) {
    SCOPED_TRACE(n);
    OpenLines(n);
    view = At(1);
    PageDown(view);
    EXPECT_EQ(view.TopLine, 23);
    EXPECT_TRUE(ShowsPage(23, n));
    PageUp(view);
    EXPECT_EQ(view.TopLine, 1);
    PageDown(view);
    GoToStart(view);
    EXPECT_TRUE(ShowsPage(1, n));
    GoToEnd(view);
    EXPECT_EQ(view.TopLine, 1);
  }
}

TEST_F(Navigation, LineUpAndDownScrollOneRow) {
  OpenLines(24);
  ViewPosition view = At(1);
  Scribble();
  LineUp(view);
  EXPECT_TRUE(Scribbled()) << "LineUp at line 1 does nothing";

  // Draws the page over the # signs, which a scroll would carry along.
  view = At(1);
  LineDown(view);
  EXPECT_EQ(view.TopLine, 2);
  EXPECT_EQ(view.BottomLine, 24);
  EXPECT_TRUE(ShowsPage(2, 24));
  Scribble();
  LineDown(view);  // BottomLine is LineCount
  EXPECT_TRUE(Scribbled());

  view = At(2);
  WriteAt(1, 24, 0x00, "unten");
  LineUp(view);
  EXPECT_EQ(view.TopLine, 1);
  EXPECT_EQ(view.BottomLine, 23);
  EXPECT_TRUE(ShowsPage(1, 24));
}

TEST_F(Navigation, PageStartsByTabAndShiftTab) {
  testing_support::DocRecipe recipe;
  recipe.lines = NumberedLines(150);
  for (int start : {1, 62, 123}) recipe.lines[start - 1] = "\fS" + std::to_string(start);
  Open(recipe);
  ASSERT_EQ(HeaderImage.PageCount, 3);
  struct Case {
    bool next;
    int from, to;
  };
  // 150 lines allow a top of up to 128, so all three starts can be reached. Shift-Tab inside a
  // page goes to that page's start (70 to 62), on a start to the one before (62 to 1).
  const Case cases[] = {
      {true, 1, 62},   {true, 70, 123}, {true, 123, 123}, {true, 128, 123},  // back to the last start
      {false, 62, 1},  {false, 70, 62}, {false, 1, 1},    {false, 123, 62},   {false, 128, 123},
  };
  for (const Case& c : cases) {
    ViewPosition view = At(c.from);
    ASSERT_EQ(view.TopLine, c.from);
    c.next ? NextPageStart(view) : PrevPageStart(view);
    EXPECT_EQ(view.TopLine, c.to) << (c.next ? "Tab from " : "Shift-Tab from ") << c.from;
  }
}

TEST_F(Navigation, NoPageTableMeansNoPageStartMoves) {
  OpenLines(100);
  ASSERT_EQ(HeaderImage.PageCount, 0);
  ViewPosition view = At(40);
  Scribble();
  NextPageStart(view);
  PrevPageStart(view);
  EXPECT_EQ(view.TopLine, 40);
  EXPECT_TRUE(Scribbled());
}

TEST_F(Navigation, SidewaysInStepsOfTen) {
  testing_support::DocRecipe recipe;
  std::string wide;
  for (int k = 0; k < 250; ++k) wide += static_cast<char>('A' + k % 26);
  recipe.lines = {wide.substr(0, 255)};
  Open(recipe);
  ViewPosition view = At(1);
  std::vector<int> seen;
  for (int press = 0; press < 8; ++press) {
    ShiftRight(view);
    seen.push_back(LeftColumn);
  }
  EXPECT_EQ(seen, (std::vector<int>{11, 21, 31, 41, 51, 61, 71, 71}));
  EXPECT_EQ(script::CharAt(1, 2), 'A' + 70 % 26) << "redrawn from position 71";

  seen.clear();
  for (int press = 0; press < 8; ++press) {
    ShiftLeft(view);
    seen.push_back(LeftColumn);
  }
  EXPECT_EQ(seen, (std::vector<int>{61, 51, 41, 31, 21, 11, 1, 1}));
  // 5 - 10 would fall below 1, so the step stops at column 1.
  LeftColumn = 5;
  ShiftLeft(view);
  EXPECT_EQ(LeftColumn, 1);

  // PgDn, End and the page keys keep the column; Home resets it.
  LeftColumn = 31;
  GoToEnd(view);
  PageDown(view);
  EXPECT_EQ(LeftColumn, 31);
  GoToStart(view);
  EXPECT_EQ(LeftColumn, 1);
}

}  // namespace
