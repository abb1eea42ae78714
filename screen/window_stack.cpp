// The window stack over the screen primitives.
#include "screen/window_stack.h"

#include <algorithm>

#include "platform/platform.h"
#include "text/ui_text.h"

WindowRecord WindowStack[kMaxWindows];
int WindowCount = 0;

void PushWindowArea(int x1, int y1, int x2, int y2) {
  HideMousePointer();
  ++WindowCount;
  if (WindowCount > kMaxWindows) ScreenError(4);
  WindowRecord& record = WindowStack[WindowCount - 1];
  int cells = AreaCellCount(x1, y1, x2, y2);
  record.x1 = x1;
  record.x2 = x2;
  record.y1 = y1;
  record.y2 = y2;
  record.size = cells * 2;
  record.cells.assign(static_cast<size_t>(cells), ScreenCell{});
  GetCells(x1, y1, x2, y2, record.cells);
  ShowMousePointer();
}

void OpenWindow(int x1, int y1, int x2, int y2, uint8_t attr, int style) {
  HideMousePointer();
  PushWindowArea(x1 - 2, y1, x2, y2 + 1);
  PaintAttr(x1 - 2, y1 + 1, x2 - 1, y2 + 1, kShadowAttr);
  DrawBox(x1, y1, x2, y2, attr, style);
  ShowMousePointer();
}

void OpenPlainWindow(int x1, int y1, int x2, int y2, uint8_t attr, int style) {
  PushWindowArea(x1, y1, x2, y2);
  DrawBox(x1, y1, x2, y2, attr, style);
}

void CloseWindow() {
  HideMousePointer();
  if (WindowCount == 0) ScreenError(5);
  WindowRecord& record = WindowStack[WindowCount - 1];
  PutCells(record.x1, record.y1, record.x2, record.y2, record.cells);
  record = WindowRecord{};
  --WindowCount;
  ShowMousePointer();
}

void ScreenError(int code) {
  WholeScreen whole;  // the two rows kept after the end are the screen's first
  WriteAtColours(1, 1, White, Black, Ui().ScreenError);
  if (code == 4) WriteAtColours(1, 2, White, Black, Ui().TooManyWindows);
  if (code == 5) WriteAtColours(1, 2, White, Black, Ui().NoWindowOpen);
  HideMousePointer();
  platform::KeepRowsAfterExit(2);
  platform::Terminate(0);
}

namespace {

PagePainter Painter = nullptr;

// The frame's 80x25 cells as one block, row after row, in frame coordinates.
using FrameCells = std::vector<ScreenCell>;

ScreenCell& At(FrameCells& frame, int x, int y) {
  return frame[static_cast<size_t>((y - 1) * kScreenCols + (x - 1))];
}

// Calls each(x, y, k) for the cells of the record's area that lie in the frame, k the
// cell's index in the record's saved block.
template <typename Each>
void ForEachFrameCell(const WindowRecord& r, Each each) {
  const int width = AreaCellCount(r.x1, r.y1, r.x2, r.y1);
  for (int y = r.y1; y <= r.y2; ++y)
    for (int x = r.x1; x < r.x1 + width; ++x) {
      const size_t k = static_cast<size_t>((y - r.y1) * width + (x - r.x1));
      if (x >= 1 && x <= kScreenCols && y >= 1 && y <= kScreenRows && k < r.cells.size()) each(x, y, k);
    }
}

// The frame as the screen shows it (screen coordinates, so any drawing area will do).
FrameCells ReadFrame() {
  FrameCells frame(static_cast<size_t>(kScreenCellCount), ScreenCell{' ', kShadowAttr});
  WholeScreen whole;
  GetCells(FrameLeft + 1, FrameTop + 1, FrameLeft + kScreenCols, FrameTop + kScreenRows, frame);
  return frame;
}

void WriteFrame(const FrameCells& frame) {
  WholeScreen whole;
  PutCells(FrameLeft + 1, FrameTop + 1, FrameLeft + kScreenCols, FrameTop + kScreenRows, frame);
}

}  // namespace

void SetPagePainter(PagePainter painter) { Painter = painter; }

bool FollowWindowSize() {
  int cols = 0, rows = 0;
  platform::WindowSize(cols, rows);
  cols = std::min(cols, platform::kMaxScreenCols);
  rows = std::min(rows, platform::kMaxScreenRows);
  if (cols < platform::kMinScreenCols || rows < platform::kMinScreenRows) return false;
  if (cols == ScreenWidth && rows == ScreenHeight) return false;

  // Peel the windows off the frame, top first: what each one shows, and below it what it
  // saved.
  FrameCells frame = ReadFrame();
  std::vector<FrameCells> shown(static_cast<size_t>(WindowCount));
  for (int w = WindowCount - 1; w >= 0; --w) {
    const WindowRecord& r = WindowStack[w];
    FrameCells& own = shown[static_cast<size_t>(w)];
    own = r.cells;
    ForEachFrameCell(r, [&](int x, int y, size_t k) {
      own[k] = At(frame, x, y);
      At(frame, x, y) = r.cells[k];
    });
  }

  HideMousePointer();
  SetScreenSize(cols, rows);
  if (Painter) Painter();

  // Lay them on the new page again, bottom first.
  frame = ReadFrame();
  for (int w = 0; w < WindowCount; ++w) {
    WindowRecord& r = WindowStack[w];
    const FrameCells& own = shown[static_cast<size_t>(w)];
    ForEachFrameCell(r, [&](int x, int y, size_t k) {
      const ScreenCell before = r.cells[k], page = At(frame, x, y);
      r.cells[k] = page;
      if (own[k] == before) return;  // the window left this cell as it was
      // A shadow keeps the page's character.
      const bool shadow = own[k].ch == before.ch && own[k].attr == kShadowAttr;
      At(frame, x, y) = shadow ? ScreenCell{page.ch, kShadowAttr} : own[k];
    });
  }
  WriteFrame(frame);
  ShowMousePointer();
  return true;
}

void ResetWindowStack() {
  for (WindowRecord& record : WindowStack) record = WindowRecord{};
  WindowCount = 0;
  Painter = nullptr;
}
