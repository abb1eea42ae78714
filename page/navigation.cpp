// Navigation. Line arithmetic is done in 64 bits: a damaged or hostile header can hold any
// LineCount, and no step may overflow.
#include "page/navigation.h"

#include <algorithm>

#include "document/doc_file.h"
#include "document/record_reader.h"
#include "page/page_renderer.h"
#include "screen/screen_cells.h"

namespace {

// 22 at 80x25: one line of the old page stays in view.
int PageStep() { return PageRows() - 1; }

int64_t LineCount() { return HeaderImage.LineCount; }

}  // namespace

void ShowPage(ViewPosition& view, int64_t first) {
  const int step = PageStep();
  if (first < 1) first = 1;
  if (first > LineCount() - step && LineCount() > step) first = LineCount() - step;
  first = std::min<int64_t>(first, INT32_MAX - step);
  DrawRows(static_cast<int32_t>(first));
  view.TopLine = static_cast<int32_t>(first);
  view.BottomLine = static_cast<int32_t>(first + step);
}

void LineDown(ViewPosition& view) {
  if (view.BottomLine >= LineCount()) return;
  WholeScreen whole;
  ScrollAreaUp(1, kFirstTextRow, ScreenWidth, LastTextRow());
  ++view.TopLine;
  ++view.BottomLine;
  DrawDocumentLine(LastTextRow(), view.BottomLine);
}

void LineUp(ViewPosition& view) {
  if (view.TopLine <= 1) return;
  WholeScreen whole;
  ScrollAreaDown(1, kFirstTextRow, ScreenWidth, LastTextRow());
  --view.TopLine;
  --view.BottomLine;
  DrawDocumentLine(kFirstTextRow, view.TopLine);
}

void NextPageStart(ViewPosition& view) {
  const int32_t pages = HeaderImage.PageCount;
  if (pages <= 0) return;
  int32_t lo = 0, hi = pages;
  FindPageBracket(view.TopLine, lo, hi);
  ShowPage(view, PageStart(hi));
}

void PrevPageStart(ViewPosition& view) {
  const int32_t pages = HeaderImage.PageCount;
  if (pages <= 0) return;
  int32_t lo = 0, hi = pages;
  const int32_t line = view.TopLine - 1;
  FindPageBracket(line, lo, hi);
  // The search never tests the last page itself: a line on it belongs to that page, not to
  // the one before.
  if (hi == pages && PageStart(pages) <= line) lo = pages;
  ShowPage(view, PageStart(lo));
}

void PageUp(ViewPosition& view) { ShowPage(view, int64_t{view.TopLine} - PageStep()); }

// Acts while TopLine < LineCount - 19 at 80x25: three rows short of the last full page.
void PageDown(ViewPosition& view) {
  if (view.TopLine < LineCount() - (PageRows() - 4)) ShowPage(view, int64_t{view.TopLine} + PageStep());
}

void GoToStart(ViewPosition& view) {
  LeftColumn = 1;
  ShowPage(view, 1);
}

void GoToEnd(ViewPosition& view) { ShowPage(view, LineCount() - (PageStep() - 1)); }

void ShiftLeft(ViewPosition& view) {
  LeftColumn = LeftColumn < 11 ? 1 : static_cast<uint8_t>(LeftColumn - 10);
  ShowPage(view, view.TopLine);
}

void ShiftRight(ViewPosition& view) {
  if (LeftColumn < 70) LeftColumn = static_cast<uint8_t>(LeftColumn + 10);
  ShowPage(view, view.TopLine);
}
