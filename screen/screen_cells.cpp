// The screen primitives over the video buffer.
//
// Every write goes through one clipping rule: the cell (x, y) of the drawing area is number
// (top + y - 1) * W + left + x - 1 of the screen's W x H, computed wide enough that no
// argument can overflow it, and cells outside the screen are dropped. Row loops are cut to
// the rows that can reach the screen, so absurd coordinates cost nothing.
#include "screen/screen_cells.h"

#include <algorithm>
#include <array>
#include <cstring>


namespace {

constexpr std::array<uint8_t, 32> kColourColumn = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x0F, 0x07, 0x1F, 0x1B, 0x1E, 0x2F, 0x30, 0x31, 0x3E, 0x3F, 0x5F, 0x4E, 0x4F, 0x70, 0x71, 0x74};
constexpr std::array<uint8_t, 32> kMonoColumn = {
    0x00, 0x00, 0x00, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F,
    0x0F, 0x07, 0x0F, 0x07, 0x0F, 0x0F, 0x07, 0x07, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x70, 0x70, 0x70};

}  // namespace

// The colour values until start-up decides.
std::array<uint8_t, 32> ColourTable = kColourColumn;
bool MonoScreen = false;
int ScreenWidth = kScreenCols;
int ScreenHeight = kScreenRows;
int FrameLeft = 0;
int FrameTop = 0;
DrawingArea Area = {0, 0, kScreenCols, kScreenRows};

namespace {

struct FrameChars {
  uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};
constexpr FrameChars kFrames[] = {
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},
    {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA},
    {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3},
};

bool OnWholeScreen = false;  // a WholeScreen scope is open

// The cursor as last placed, so that a new screen size keeps it on the same cell of its area.
struct PlacedCursor {
  int x = 1, y = 1;
  bool whole = false;
} Cursor;

uint8_t* Video() { return platform::VideoMemory(); }

int64_t CellCount() { return int64_t{ScreenWidth} * ScreenHeight; }

int64_t CellNumber(int x, int y) {
  return (int64_t{Area.top} + y - 1) * ScreenWidth + (int64_t{Area.left} + x - 1);
}

// A run of count cells from cell number first, cut to the screen: the run's offsets
// [begin, end) that lie on it.
struct Run {
  int64_t first, begin, end;
  bool empty() const { return begin >= end; }
};
Run ClipRun(int64_t first, int64_t count) {
  int64_t begin = std::max<int64_t>(0, -first);
  int64_t end = std::min<int64_t>(count, CellCount() - first);
  return {first, begin, std::max(begin, end)};
}

int64_t FloorDiv(int64_t a, int64_t d) { return a / d - ((a % d != 0 && a < 0) ? 1 : 0); }

// The rows of y1..y2 whose run of width cells from column x reaches the screen, as a range
// [first, last] (empty when first > last).
struct Rows {
  int64_t first, last;
};
Rows VisibleRows(int x, int y1, int y2, int width) {
  if (width <= 0) return {1, 0};
  // Row r's run starts at cell W * r + base and touches the screen when
  // -width < start < W * H.
  int64_t base = CellNumber(x, 0);
  int64_t lowest = FloorDiv(-width - base, ScreenWidth) + 1;
  int64_t highest = FloorDiv(CellCount() - 1 - base, ScreenWidth);
  return {std::max<int64_t>(y1, lowest), std::min<int64_t>(y2, highest)};
}

uint8_t ByteWidth(int x1, int x2) { return static_cast<uint8_t>(int64_t{x2} - x1 + 1); }

void PutChar(int x, int y, uint8_t attr, uint8_t ch) {
  char c = static_cast<char>(ch);
  WriteRaw(x, y, attr, std::string_view(&c, 1));
}

}  // namespace

// ---- Texts ---------------------------------------------------------------------------------

ShortString RepeatChar(uint8_t count, uint8_t ch) {
  ShortString s;
  for (int i = 0; i < std::min<int>(count, Area.cols); ++i) s.push_back(ch);
  return s;
}

void WriteAt(int x, int y, uint8_t attr, std::string_view text) {
  ShortString copy(text);  // the viewer's strings hold at most 255 characters
  HideMousePointer();
  WriteRaw(x, y, attr, copy);
  ShowMousePointer();
}

void WriteAtColours(int x, int y, uint8_t foreground, uint8_t background, std::string_view text) {
  HideMousePointer();
  WriteAt(x, y, MakeAttr(foreground, background), text);
  ShowMousePointer();
}

void WriteCentered(int y, uint8_t attr, std::string_view text) {
  ShortString copy(text);
  WriteAt(Area.cols / 2 - static_cast<int>(copy.size() / 2), y, attr, copy);
}

void WriteCenteredIn(int x1, int x2, int y, uint8_t attr, std::string_view text) {
  ShortString copy(text);
  int width = ByteWidth(x1, x2);
  int length = static_cast<int>(copy.size());
  WriteAt(length >= width ? x1 : x1 + (width - length) / 2, y, attr, copy);
}

// ---- Areas ---------------------------------------------------------------------------------

void ClearArea(int x1, int y1, int x2, int y2, uint8_t attr) {
  x2 = std::min(x2, Area.cols);
  ShortString blanks = RepeatChar(ByteWidth(x1, x2), ' ');
  Rows rows = VisibleRows(x1, y1, y2, static_cast<int>(blanks.size()));
  for (int64_t row = rows.first; row <= rows.last; ++row)
    WriteAt(x1, static_cast<int>(row), attr, blanks);
}

void DrawFrame(int x1, int y1, int x2, int y2, uint8_t attr, int style) {
  HideMousePointer();
  FrameChars f;
  if (style >= 0 && style <= 4) {
    f = kFrames[style];
  } else {
    uint8_t n = static_cast<uint8_t>(style);
    f = {n, n, n, n, n, n};
  }
  ShortString horizontal = RepeatChar(static_cast<uint8_t>(x2 - x1 - 1), f.horizontal);
  PutChar(x1, y1, attr, f.top_left);
  WriteRaw(x1 + 1, y1, attr, horizontal);
  PutChar(x2, y1, attr, f.top_right);
  Rows left = VisibleRows(x1, y1 + 1, y2 - 1, 1);
  for (int64_t row = left.first; row <= left.last; ++row)
    PutChar(x1, static_cast<int>(row), attr, f.vertical);
  Rows right = VisibleRows(x2, y1 + 1, y2 - 1, 1);
  for (int64_t row = right.first; row <= right.last; ++row)
    PutChar(x2, static_cast<int>(row), attr, f.vertical);
  PutChar(x1, y2, attr, f.bottom_left);
  WriteRaw(x1 + 1, y2, attr, horizontal);
  PutChar(x2, y2, attr, f.bottom_right);
  ShowMousePointer();
}

void DrawBox(int x1, int y1, int x2, int y2, uint8_t attr, int style) {
  HideMousePointer();
  DrawFrame(x1, y1, x2, y2, attr, style);
  ClearArea(x1 + 1, y1 + 1, x2 - 1, y2 - 1, attr);
  ShowMousePointer();
}

void DrawShadowBox(int x1, int y1, int x2, int y2, uint8_t attr, int style) {
  HideMousePointer();
  PaintAttr(x1 - 2, y1 + 1, x2 - 1, y2 + 1, kShadowAttr);
  DrawBox(x1, y1, x2, y2, attr, style);
  ShowMousePointer();
}

void PaintAttr(int x1, int y1, int x2, int y2, uint8_t attr) {
  HideMousePointer();
  int width = ByteWidth(x1, x2);
  Rows rows = VisibleRows(x1, y1, y2, width);
  for (int64_t row = rows.first; row <= rows.last; ++row)
    SetAttrRun(x1, static_cast<int>(row), attr, width);
  ShowMousePointer();
}

void FillArea(int x1, int y1, int x2, int y2, uint8_t attr, uint8_t ch) {
  HideMousePointer();
  PaintAttr(x1, y1, x2, y2, attr);
  ShortString run = RepeatChar(ByteWidth(x1, x2), ch);
  Rows rows = VisibleRows(x1, y1, y2, static_cast<int>(run.size()));
  for (int64_t row = rows.first; row <= rows.last; ++row) WriteChars(x1, static_cast<int>(row), run);
  ShowMousePointer();
}

// ---- Cell rectangles -----------------------------------------------------------------------

int AreaCellCount(int x1, int y1, int x2, int y2) {
  int64_t rows = std::max<int64_t>(0, int64_t{y2} - y1 + 1);
  return static_cast<int>(std::min<int64_t>(rows * ByteWidth(x1, x2), INT32_MAX));
}

namespace {

// Calls copy(row, offset, count) for each row of the rectangle that reaches the screen, with
// the row's cells in a buffer of size cells: offset and count, cut to the buffer.
template <typename Copy>
void ForEachBufferRow(int x1, int y1, int x2, int y2, size_t size, Copy copy) {
  int width = ByteWidth(x1, x2);
  Rows rows = VisibleRows(x1, y1, y2, width);
  for (int64_t row = rows.first; row <= rows.last; ++row) {
    auto offset = static_cast<size_t>((row - y1) * width);
    if (offset >= size) break;
    copy(static_cast<int>(row), offset, std::min<size_t>(width, size - offset));
  }
}

}  // namespace

void GetCells(int x1, int y1, int x2, int y2, std::span<ScreenCell> buffer) {
  HideMousePointer();
  ForEachBufferRow(x1, y1, x2, y2, buffer.size(), [&](int row, size_t offset, size_t count) {
    CopyCells(x1, row, buffer.subspan(offset, count));
  });
  ShowMousePointer();
}

void PutCells(int x1, int y1, int x2, int y2, std::span<const ScreenCell> buffer) {
  HideMousePointer();
  ForEachBufferRow(x1, y1, x2, y2, buffer.size(), [&](int row, size_t offset, size_t count) {
    CopyCells(buffer.subspan(offset, count), x1, row);
  });
  ShowMousePointer();
}

namespace {

// One row of a move through a row buffer, so that source and destination may overlap.
void MoveRow(int x1, int64_t row, int width, int64_t to_x, int64_t to_row) {
  std::array<ScreenCell, platform::kMaxScreenCols> buffer{};
  std::span<ScreenCell> cells(buffer.data(), static_cast<size_t>(width));
  CopyCells(x1, static_cast<int>(row), cells);
  // Destinations far off the screen are dropped rather than narrowed into range.
  if (to_x < INT32_MIN || to_x > INT32_MAX || to_row < INT32_MIN || to_row > INT32_MAX) return;
  CopyCells(cells, static_cast<int>(to_x), static_cast<int>(to_row));
}

int MoveWidth(int x1, int x2) { return std::min<int>(ByteWidth(x1, x2), Area.cols); }

}  // namespace

void MoveRowsUp(int x1, int y1, int x2, int y2, int x, int y) {
  HideMousePointer();
  int width = MoveWidth(x1, x2);
  Rows rows = VisibleRows(x1, y1, y2, width);
  for (int64_t row = rows.first; row <= rows.last; ++row) MoveRow(x1, row, width, x, row + y - y1);
  ShowMousePointer();
}

void MoveRowsDown(int x1, int y1, int x2, int y2, int x, int y) {
  HideMousePointer();
  int width = MoveWidth(x1, x2);
  Rows rows = VisibleRows(x1, y1, y2, width);
  for (int64_t row = rows.last; row >= rows.first; --row) MoveRow(x1, row, width, x, row + y - y1);
  ShowMousePointer();
}

void ScrollAreaUp(int x1, int y1, int x2, int y2) {
  HideMousePointer();
  MoveRowsUp(x1, y1 + 1, x2, y2, x1, y1);
  WriteChars(x1, y2, RepeatChar(ByteWidth(x1, x2), ' '));
  ShowMousePointer();
}

void ScrollAreaDown(int x1, int y1, int x2, int y2) {
  HideMousePointer();
  MoveRowsDown(x1, y1, x2, y2 - 1, x1, y1 + 1);
  WriteChars(x1, y1, RepeatChar(ByteWidth(x1, x2), ' '));
  ShowMousePointer();
}

// ---- Cursor --------------------------------------------------------------------------------

void GotoXY(int x, int y) {
  Cursor = {x, y, OnWholeScreen};
  platform::SetCursorPosition(Area.left + x, Area.top + y);
}

void SetCursorShape(int start_line, int end_line) { platform::SetCursorScanLines(start_line, end_line); }

void BlockCursor() { MonoScreen ? SetCursorShape(0, 14) : SetCursorShape(0, 7); }

void NormalCursor() { MonoScreen ? SetCursorShape(13, 14) : SetCursorShape(6, 7); }

// A start line with bit 5 set switches the cursor off.
void HideCursor() { SetCursorShape(0x20, 0x20); }

// ---- Mouse-pointer guards ------------------------------------------------------------------

void HideMousePointer() {
  if (MouseEnabled && MousePointerShown) MouseHide();
}

void ShowMousePointer() {
  if (MouseEnabled && !MousePointerShown) MouseShow();
}

// ---- Low level -----------------------------------------------------------------------------

void WriteRaw(int x, int y, uint8_t attr, std::string_view text) {
  Run run = ClipRun(CellNumber(x, y), static_cast<int64_t>(text.size()));
  for (int64_t i = run.begin; i < run.end; ++i) {
    uint8_t* cell = Video() + (run.first + i) * 2;
    cell[0] = static_cast<uint8_t>(text[static_cast<size_t>(i)]);
    cell[1] = attr;
  }
}

void WriteChars(int x, int y, std::string_view text) {
  Run run = ClipRun(CellNumber(x, y), static_cast<int64_t>(text.size()));
  for (int64_t i = run.begin; i < run.end; ++i)
    Video()[(run.first + i) * 2] = static_cast<uint8_t>(text[static_cast<size_t>(i)]);
}

void SetAttrRun(int x, int y, uint8_t attr, int count) {
  Run run = ClipRun(CellNumber(x, y), count);
  for (int64_t i = run.begin; i < run.end; ++i) Video()[(run.first + i) * 2 + 1] = attr;
}

void CopyCells(int x, int y, std::span<ScreenCell> destination) {
  Run run = ClipRun(CellNumber(x, y), static_cast<int64_t>(destination.size()));
  if (run.empty()) return;
  std::memmove(destination.data() + run.begin, Video() + (run.first + run.begin) * 2,
               static_cast<size_t>(run.end - run.begin) * sizeof(ScreenCell));
}

void CopyCells(std::span<const ScreenCell> source, int x, int y) {
  Run run = ClipRun(CellNumber(x, y), static_cast<int64_t>(source.size()));
  if (run.empty()) return;
  std::memmove(Video() + (run.first + run.begin) * 2, source.data() + run.begin,
               static_cast<size_t>(run.end - run.begin) * sizeof(ScreenCell));
}

// ---- Size --------------------------------------------------------------------------------

namespace {


void SelectArea(bool whole) {
  OnWholeScreen = whole;
  Area = whole ? DrawingArea{0, 0, ScreenWidth, ScreenHeight}
               : DrawingArea{FrameLeft, FrameTop, kScreenCols, kScreenRows};
}

}  // namespace

WholeScreen::WholeScreen() : before_(OnWholeScreen) { SelectArea(true); }

WholeScreen::~WholeScreen() { SelectArea(before_); }

void SetScreenSize(int cols, int rows) {
  ScreenWidth = std::clamp(cols, platform::kMinScreenCols, platform::kMaxScreenCols);
  ScreenHeight = std::clamp(rows, platform::kMinScreenRows, platform::kMaxScreenRows);
  FrameLeft = (ScreenWidth - kScreenCols) / 2;
  // Rounded down, also below 25 rows.
  FrameTop = ScreenHeight < kScreenRows ? ScreenHeight - kScreenRows : (ScreenHeight - kScreenRows) / 2;
  SelectArea(OnWholeScreen);
  platform::SetVideoSize(ScreenWidth, ScreenHeight);
  MouseSetScreenSize(ScreenWidth, ScreenHeight);
  const int left = Cursor.whole ? 0 : FrameLeft, top = Cursor.whole ? 0 : FrameTop;
  platform::SetCursorPosition(left + Cursor.x, top + Cursor.y);
}

// ---- Start-up ------------------------------------------------------------------------------

void LoadColourTable() {
  // There are no display pages here: mode 7 is the monochrome buffer, any other mode the
  // colour buffer's page 0.
  MonoScreen = (platform::VideoMode() & 0x7F) == platform::kModeMonoText;
  ColourTable = MonoScreen ? kMonoColumn : kColourColumn;
}

void ResetScreenCells() {
  MonoScreen = false;
  ColourTable = kColourColumn;
  ScreenWidth = kScreenCols;
  ScreenHeight = kScreenRows;
  FrameLeft = FrameTop = 0;
  SelectArea(false);
  Cursor = {};
}
