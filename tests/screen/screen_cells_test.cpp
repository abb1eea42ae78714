#include <gtest/gtest.h>

#include <climits>

#include "screen/screen_startup.h"
#include "tests/screen/screen_fixture.h"
#include "text/cp437.h"

namespace {

using ScreenCells = ScreenTest;

std::vector<int> Range(int first, int count) {
  std::vector<int> cells;
  for (int i = 0; i < count; ++i) cells.push_back(first + i);
  return cells;
}

TEST_F(ScreenCells, RepeatCharStopsAt80) {
  EXPECT_EQ(RepeatChar(0, 'x').size(), 0u);
  EXPECT_EQ(RepeatChar(5, 'x'), std::string_view("xxxxx"));
  EXPECT_EQ(RepeatChar(200, 'x'), std::string_view(std::string(80, 'x')));
}

// Which cells a write reaches: the screen is one run of 2000 cells, nothing outside it.
TEST_F(ScreenCells, WriteAtRunsOnAcrossRowsAndStaysOnTheScreen) {
  struct Case {
    int x, y;
    int length;
    std::vector<int> cells;
  };
  const Case cases[] = {
      {75, 3, 10, Range(Cell(75, 3), 10)},      // columns 75-80 of row 3, 1-4 of row 4
      {78, 25, 10, Range(Cell(78, 25), 3)},     // past the last cell: dropped
      {-2, 1, 10, Range(0, 7)},                 // before the first cell: dropped
      {1, 0, 85, Range(0, 5)},                  // row 0 falls before the screen
      {1, 26, 10, {}},
      {INT_MAX, INT_MAX, 10, {}},
      {INT_MIN, INT_MIN, 10, {}},
      {1, 1, 300, Range(0, 255)},               // at most 255 characters, as the strings hold
  };
  for (const Case& c : cases) {
    Fresh();
    FillPattern();
    auto before = Snapshot();
    std::string text(static_cast<size_t>(c.length), '\xDB');
    WriteAt(c.x, c.y, 0x4E, text);
    EXPECT_EQ(ChangedCells(before), c.cells) << c.x << "," << c.y;
    for (int cell : c.cells) EXPECT_EQ(platform::VideoMemory()[cell * 2 + 1], 0x4E);
  }
  Fresh();
  WriteAt(75, 3, 0x1E, "ABCDEFGHIJ");
  EXPECT_EQ(script::Text(3, 75, 80), "ABCDEF");
  EXPECT_EQ(script::Text(4, 1, 4), "GHIJ");
}

TEST_F(ScreenCells, CentredTexts) {
  WriteCentered(3, 0x07, "0123456789");
  EXPECT_EQ(script::Text(3, 35, 44), "0123456789");
  WriteCentered(4, 0x07, std::string(79, 'y'));
  EXPECT_EQ(script::CharAt(1, 4), 'y');
  EXPECT_EQ(script::CharAt(80, 4), 0);
  auto before = Snapshot();
  WriteCentered(5, 0x07, "");
  EXPECT_TRUE(ChangedCells(before).empty());

  WriteCenteredIn(10, 19, 6, 0x07, "0123456789");
  EXPECT_EQ(script::Text(6, 10, 19), "0123456789");
  WriteCenteredIn(10, 19, 7, 0x07, "abcd");
  EXPECT_EQ(script::Text(7, 12, 17), std::string("\0abcd\0", 6));
  WriteCenteredIn(10, 19, 8, 0x07, "too long for it");  // starts at x1, not cut
  EXPECT_EQ(script::Text(8, 10, 24), "too long for it");
}

TEST_F(ScreenCells, ClearAreaStopsAtColumn80) {
  FillPattern();
  auto before = Snapshot();
  ClearArea(70, 3, 90, 4, 0x17);
  std::vector<int> expected = Range(Cell(70, 3), 11);
  for (int cell : Range(Cell(70, 4), 11)) expected.push_back(cell);
  EXPECT_EQ(ChangedCells(before), expected);
  EXPECT_EQ(script::Text(3, 70, 80), std::string(11, ' '));
  EXPECT_EQ(script::AttrAt(80, 4), 0x17);
}

TEST_F(ScreenCells, FramesOfEveryStyle) {
  struct Case {
    int style;
    std::string_view corners_and_lines;  // top left, top right, bottom left, bottom right, -, |
  };
  const Case cases[] = {
      {0, "      "},        {1, "┌┐└┘─│"_cp},       {2, "╔╗╚╝═║"_cp},
      {3, "╓╖╙╜─║"_cp},     {4, "╒╕╘╛═│"_cp},       {0xB0, "░░░░░░"_cp},
      {0x1B0, "░░░░░░"_cp},  // the low byte of the style
      {5, "\x05\x05\x05\x05\x05\x05"},
  };
  for (const Case& c : cases) {
    Fresh();
    FillPattern();
    auto before = Snapshot();
    DrawFrame(10, 5, 20, 9, 0x3F, c.style);
    std::string_view f = c.corners_and_lines;
    EXPECT_EQ(script::CharAt(10, 5), static_cast<uint8_t>(f[0])) << c.style;
    EXPECT_EQ(script::CharAt(20, 5), static_cast<uint8_t>(f[1]));
    EXPECT_EQ(script::CharAt(10, 9), static_cast<uint8_t>(f[2]));
    EXPECT_EQ(script::CharAt(20, 9), static_cast<uint8_t>(f[3]));
    EXPECT_EQ(script::Text(5, 11, 19), std::string(9, f[4]));
    EXPECT_EQ(script::Text(9, 11, 19), std::string(9, f[4]));
    for (int row = 6; row <= 8; ++row) {
      EXPECT_EQ(script::CharAt(10, row), static_cast<uint8_t>(f[5]));
      EXPECT_EQ(script::CharAt(20, row), static_cast<uint8_t>(f[5]));
    }
    // The frame's 28 cells in the attribute, nothing else touched.
    std::vector<int> changed = ChangedCells(before);
    EXPECT_EQ(changed.size(), 28u) << c.style;
    for (int cell : changed) {
      int x = cell % 80 + 1, y = cell / 80 + 1;
      EXPECT_TRUE(y == 5 || y == 9 || x == 10 || x == 20) << x << "," << y;
      EXPECT_EQ(platform::VideoMemory()[cell * 2 + 1], 0x3F);
    }
  }
}

TEST_F(ScreenCells, NarrowAndFlatBoxes) {
  FillPattern();
  auto before = Snapshot();
  DrawBox(10, 5, 11, 8, 0x70, 1);  // two columns wide: corners and sides, no run, no interior
  EXPECT_EQ(ChangedCells(before).size(), 8u);
  EXPECT_EQ(script::Text(5, 10, 11), "┌┐"_cp);
  EXPECT_EQ(script::Text(8, 10, 11), "└┘"_cp);

  DrawFrame(30, 12, 35, 12, 0x70, 2);  // one row: the bottom written over the top
  EXPECT_EQ(script::Text(12, 30, 35), "╚════╝"_cp);

  DrawBox(40, 14, 50, 18, 0x1F, 1);
  for (int row = 15; row <= 17; ++row) EXPECT_EQ(script::Text(row, 41, 49), std::string(9, ' '));
  EXPECT_EQ(script::AttrAt(45, 16), 0x1F);
}

TEST_F(ScreenCells, ShadowFallsLeftAndBelow) {
  FillPattern();
  auto before = Snapshot();
  DrawShadowBox(20, 10, 60, 14, 0x70, 1);
  for (int row = 11; row <= 15; ++row)
    for (int x : {18, 19}) EXPECT_EQ(script::AttrAt(x, row), 0x07) << x << "," << row;
  for (int x = 18; x <= 59; ++x) EXPECT_EQ(script::AttrAt(x, 15), 0x07) << x;
  // Characters under the shadow stay; the corners beyond it keep their attributes.
  for (int cell : ChangedCells(before)) {
    int x = cell % 80 + 1, y = cell / 80 + 1;
    bool in_box = x >= 20 && x <= 60 && y >= 10 && y <= 14;
    if (!in_box) {
      EXPECT_EQ(platform::VideoMemory()[cell * 2], before[cell * 2]) << x << "," << y;
    }
  }
  for (auto [x, y] : {std::pair{60, 15}, {18, 10}, {19, 10}, {61, 11}})
    EXPECT_EQ(script::AttrAt(x, y), before[Cell(x, y) * 2 + 1]) << x << "," << y;
  EXPECT_EQ(script::AttrAt(20, 10), 0x70);
}

TEST_F(ScreenCells, PaintKeepsCharactersAndFillKeepsNothing) {
  FillPattern();
  auto before = Snapshot();
  PaintAttr(5, 2, 8, 3, 0x4F);
  EXPECT_EQ(ChangedCells(before).size(), 8u);
  EXPECT_EQ(script::CharAt(5, 2), before[Cell(5, 2) * 2]);
  EXPECT_EQ(script::AttrAt(8, 3), 0x4F);

  before = Snapshot();
  FillArea(1, 1, 80, 25, 0x1E, 0xB1);
  EXPECT_EQ(script::RowText(13), std::string(80, '\xB1'));
  EXPECT_EQ(script::AttrAt(80, 25), 0x1E);
  EXPECT_EQ(ChangedCells(before).size(), 2000u);

  auto after_fill = Snapshot();
  PaintAttr(1, 3, 80, 2, 0x00);  // y1 > y2: no rows
  FillArea(1, 3, 80, 2, 0x00, 'x');
  PaintAttr(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0x00);  // a width of 2^32 is 0 as a byte
  EXPECT_TRUE(ChangedCells(after_fill).empty());
  // Rows far above and below the screen cost nothing and write nothing outside it.
  PaintAttr(-1000, -1000000, 1000, 1000000, 0x00);
  EXPECT_EQ(ChangedCells(after_fill).size(), 2000u);
}

TEST_F(ScreenCells, CellRectanglesRoundTripWithinTheirBuffers) {
  FillPattern();
  auto before = Snapshot();
  std::vector<ScreenCell> saved(static_cast<size_t>(AreaCellCount(70, 3, 80, 5)));
  ASSERT_EQ(saved.size(), 33u);
  GetCells(70, 3, 80, 5, saved);
  EXPECT_EQ(saved[11].ch, before[Cell(70, 4) * 2]);  // rows packed, row y1 first
  EXPECT_EQ(saved[32].attr, before[Cell(80, 5) * 2 + 1]);
  ClearArea(1, 1, 80, 25, 0x00);
  PutCells(70, 3, 80, 5, saved);
  for (int row = 3; row <= 5; ++row)
    for (int x = 70; x <= 80; ++x) EXPECT_EQ(script::CharAt(x, row), before[Cell(x, row) * 2]);

  // A buffer shorter than the rectangle: only what it holds is read or written.
  std::vector<ScreenCell> small(5, ScreenCell{'#', 0x12});
  auto cleared = Snapshot();
  PutCells(1, 1, 80, 25, small);
  EXPECT_EQ(ChangedCells(cleared), Range(0, 5));
  GetCells(1, 10, 80, 25, small);  // must not run past the 5 cells (sanitizer build)
  EXPECT_EQ(small[4], (ScreenCell{' ', 0x00}));
}

TEST_F(ScreenCells, ScrollingMovesRowsAndBlanksTheFreedRow) {
  FillPattern();
  auto before = Snapshot();
  auto old_char = [&](int x, int y) { return before[Cell(x, y) * 2]; };
  auto old_attr = [&](int x, int y) { return before[Cell(x, y) * 2 + 1]; };

  ScrollAreaUp(1, 2, 80, 24);
  for (int x = 1; x <= 80; ++x) {
    EXPECT_EQ(script::CharAt(x, 1), old_char(x, 1));
    EXPECT_EQ(script::CharAt(x, 25), old_char(x, 25));
    EXPECT_EQ(script::CharAt(x, 2), old_char(x, 3));
    EXPECT_EQ(script::AttrAt(x, 23), old_attr(x, 24));
    EXPECT_EQ(script::CharAt(x, 24), ' ');
    EXPECT_EQ(script::AttrAt(x, 24), old_attr(x, 24));
  }

  Fresh();
  FillPattern();
  before = Snapshot();
  ScrollAreaDown(10, 5, 20, 8);
  for (int x = 10; x <= 20; ++x) {
    EXPECT_EQ(script::CharAt(x, 5), ' ');
    EXPECT_EQ(script::AttrAt(x, 5), old_attr(x, 5));
    for (int row = 6; row <= 8; ++row) EXPECT_EQ(script::CharAt(x, row), old_char(x, row - 1));
  }
  for (int cell : ChangedCells(before)) {
    int x = cell % 80 + 1, y = cell / 80 + 1;
    EXPECT_TRUE(x >= 10 && x <= 20 && y >= 5 && y <= 8) << x << "," << y;
  }
}

TEST_F(ScreenCells, OverlappingMovesCopyInTheSafeOrder) {
  FillPattern();
  auto before = Snapshot();
  MoveRowsDown(5, 2, 14, 6, 7, 4);  // two rows down and two columns right
  for (int row = 4; row <= 8; ++row)
    for (int x = 7; x <= 16; ++x)
      ASSERT_EQ(script::CharAt(x, row), before[Cell(x - 2, row - 2) * 2]) << x << "," << row << Dumps();

  Fresh();
  FillPattern();
  before = Snapshot();
  MoveRowsUp(1, 10, 80, 20, 1, 7);
  for (int row = 7; row <= 17; ++row)
    for (int x = 1; x <= 80; ++x) ASSERT_EQ(script::CharAt(x, row), before[Cell(x, row + 3) * 2]);
  for (int x = 1; x <= 80; ++x) EXPECT_EQ(script::CharAt(x, 20), before[Cell(x, 20) * 2]);
  MoveRowsDown(1, 20, 80, 25, 1, 24);  // rows pushed past the end are dropped
  MoveRowsUp(1, 1, 80, 3, INT_MAX, INT_MAX);
}

TEST_F(ScreenCells, ColourTableAndCursorFollowTheVideoMode) {
  struct Case {
    int mode;
    uint8_t yellow_on_blue, white_on_green, red_on_gray;
    int block_end, normal_start;
  };
  const Case cases[] = {
      {platform::kModeColourText, 0x1E, 0x2F, 0x74, 7, 6},
      {platform::kModeMonoText, 0x0F, 0x0F, 0x70, 14, 13},
      {platform::kModeMonoText | 0x80, 0x0F, 0x0F, 0x70, 14, 13},  // bit 7 is not the mode
  };
  for (const Case& c : cases) {
    Fresh(c.mode);
    ScreenStartUp();
    EXPECT_EQ(MakeAttr(Yellow, Blue), c.yellow_on_blue) << c.mode;
    EXPECT_EQ(WhiteOnGreen, c.white_on_green);
    EXPECT_EQ(RedOnGray, c.red_on_gray);
    BlockCursor();
    EXPECT_EQ(script::CursorStart(), 0);
    EXPECT_EQ(script::CursorEnd(), c.block_end);
    NormalCursor();
    EXPECT_EQ(script::CursorStart(), c.normal_start);
    EXPECT_EQ(script::CursorEnd(), c.normal_start + 1);
    HideCursor();
    EXPECT_EQ(script::CursorStart(), 0x20);
  }
  GotoXY(12, 7);
  EXPECT_EQ(script::CursorCol(), 12);
  EXPECT_EQ(script::CursorRow(), 7);
}

TEST_F(ScreenCells, DrawingHidesThePointerOnlyWhenTheMouseIsEnabled) {
  MouseStartUp();
  ScreenStartUp();
  WriteAt(1, 1, 0x07, "x");  // not enabled yet: the pointer is left alone
  EXPECT_EQ(script::MouseShows() + script::MouseHides(), 0);

  EnableMouseEvents();
  ShowMousePointer();
  ASSERT_TRUE(MousePointerShown);
  int shows = script::MouseShows(), hides = script::MouseHides();
  DrawShadowBox(20, 5, 40, 10, 0x70, 2);
  EXPECT_TRUE(MousePointerShown);
  EXPECT_GE(script::MouseHides(), hides + 1);
  EXPECT_EQ(script::MouseShows() - shows, script::MouseHides() - hides);

  // The guards are one flag: nested hides need one show.
  HideMousePointer();
  HideMousePointer();
  EXPECT_FALSE(MousePointerShown);
  ShowMousePointer();
  EXPECT_TRUE(MousePointerShown);
}

}  // namespace

namespace {

// Screens beyond 80x25: the frame of the windows in the middle, the whole screen for the page.
struct FrameCase {
  int cols, rows, left, top;
};
constexpr FrameCase kFrames[] = {{80, 24, 0, -1}, {80, 25, 0, 0}, {100, 30, 10, 2}, {200, 60, 60, 17}};

int CellNumberOf(int x, int y) { return (y - 1) * ScreenWidth + (x - 1); }

std::vector<int> Changed(const std::vector<uint8_t>& before) {
  std::vector<int> cells;
  const uint8_t* v = platform::VideoMemory();
  for (int i = 0; i < ScreenWidth * ScreenHeight; ++i)
    if (v[i * 2] != before[static_cast<size_t>(i) * 2] || v[i * 2 + 1] != before[static_cast<size_t>(i) * 2 + 1])
      cells.push_back(i);
  return cells;
}

std::vector<uint8_t> Whole() {
  const uint8_t* v = platform::VideoMemory();
  return {v, v + ScreenWidth * ScreenHeight * 2};
}

TEST_F(ScreenCells, WindowsDrawInTheFramePagesOnTheWholeScreen) {
  for (const FrameCase& c : kFrames) {
    SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
    Fresh();
    StartViewer();
    script::SetWindowSize(c.cols, c.rows);
    EXPECT_EQ(FollowWindowSize(), c.cols != 80 || c.rows != 25);
    EXPECT_EQ(FrameLeft, c.left);
    EXPECT_EQ(FrameTop, c.top);
    EXPECT_EQ(platform::VideoCols(), c.cols);

    std::vector<uint8_t> before = Whole();
    WriteAt(2, 1, 0x4E, "A");  // frame row 1: off the screen at 80x24
    if (c.top < 0) {
      EXPECT_TRUE(Changed(before).empty());
    } else {
      EXPECT_EQ(Changed(before), std::vector<int>{CellNumberOf(c.left + 2, c.top + 1)});
    }
    WriteCentered(5, 0x4E, "Mitte");  // 40 - 5 div 2 = 38 in the frame
    EXPECT_EQ(script::Text(c.top + 5, c.left + 38, c.left + 42), "Mitte");
    EXPECT_EQ(RepeatChar(255, '-').size(), 80u);
    GotoXY(3, 4);
    EXPECT_EQ(script::CursorCol(), c.left + 3);
    EXPECT_EQ(script::CursorRow(), c.top + 4);
    {
      WholeScreen whole;
      before = Whole();
      WriteAt(1, 1, 0x4E, "B");
      EXPECT_EQ(Changed(before), std::vector<int>{0});
      WriteCentered(c.rows, 0x4E, "Mitte");
      EXPECT_EQ(script::Text(c.rows, c.cols / 2 - 2, c.cols / 2 + 2), "Mitte");
      EXPECT_EQ(RepeatChar(255, '-').size(), static_cast<size_t>(c.cols));
      ClearArea(1, 2, 255, 2, 0x30);
      EXPECT_EQ(script::AttrAt(c.cols, 2), 0x30);
      {
        WholeScreen nested;  // scopes nest
      }
      WriteAt(c.cols, 3, 0x4E, "C");
      EXPECT_EQ(script::CharAt(c.cols, 3), 'C');
    }
    WriteAt(80, 6, 0x4E, "D");  // back in the frame
    EXPECT_EQ(script::CharAt(c.left + 80, c.top + 6), 'D');

    // Clicks count in the area the reader draws in.
    script::Press(c.left + 5, c.top + 9);
    script::Release(c.left + 5, c.top + 9);
    EXPECT_EQ(ReadEvent(), evMouseDown);
    EXPECT_EQ(MouseCol, 5);
    EXPECT_EQ(MouseRow, 9);
    WholeScreen whole;
    EXPECT_EQ(ReadEvent(), evMouseClick);
    EXPECT_EQ(MouseCol, c.left + 5);
    EXPECT_EQ(MouseRow, c.top + 9);
  }
}

// The page painter of a resize: every cell of the new page carries its own position, so any
// cell a window puts back from its old place shows.
void PaintPattern() {
  WholeScreen whole;
  for (int y = 1; y <= ScreenHeight; ++y)
    for (int x = 1; x <= ScreenWidth; ++x)
      WriteAt(x, y, static_cast<uint8_t>((x + y) % 7 + 1), std::string(1, static_cast<char>('a' + (x * 3 + y) % 26)));
}

TEST_F(ScreenCells, AResizeKeepsTheWindowsAndTheirClosingShowsTheNewPage) {
  Fresh();
  StartViewer();
  SetPagePainter(PaintPattern);
  PaintPattern();
  OpenWindow(20, 8, 60, 14, 0x70, 1);
  WriteAt(22, 9, 0x70, "unten");
  OpenPlainWindow(30, 10, 50, 12, 0x1F, 2);
  WriteAt(32, 11, 0x1F, "oben");

  script::SetWindowSize(120, 40);
  ASSERT_TRUE(FollowWindowSize());
  EXPECT_FALSE(FollowWindowSize());  // the same size again: nothing to do
  EXPECT_EQ(ScreenWidth, 120);
  ASSERT_EQ(WindowCount, 2);
  // Both windows where the frame now is, as they were.
  EXPECT_EQ(script::Text(FrameTop + 9, FrameLeft + 22, FrameLeft + 26), "unten");
  EXPECT_EQ(script::Text(FrameTop + 11, FrameLeft + 32, FrameLeft + 35), "oben");
  EXPECT_EQ(script::CharAt(FrameLeft + 30, FrameTop + 10), 0xC9);
  EXPECT_EQ(script::AttrAt(FrameLeft + 19, FrameTop + 9), kShadowAttr);  // the shadow, on the new page's character
  // The page alone at the new size, for comparison.
  const std::vector<uint8_t> now = Whole();
  PaintPattern();
  const std::vector<uint8_t> page = Whole();
  std::memcpy(platform::VideoMemory(), now.data(), now.size());
  const size_t shadow_cell = static_cast<size_t>(CellNumberOf(FrameLeft + 19, FrameTop + 9));
  EXPECT_EQ(script::CharAt(FrameLeft + 19, FrameTop + 9), page[shadow_cell * 2]);
  // Outside the frame the new page.
  EXPECT_EQ(script::CharAt(1, 1), page[0]);
  CloseWindow();
  CloseWindow();
  EXPECT_EQ(Whole(), page) << "closing the windows leaves the new page, cell for cell";
}

}  // namespace
