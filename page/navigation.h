// Moving the text page (23 lines at 80x25, PageRows() in general) over the document: one-row
// scrolling, whole pages, start and end, and from page start to page start. Every command that
// moves the page goes through ShowPage, LineUp or LineDown.
#pragma once
#include <cstdint>

// Which lines are on the page: TopLine on row 2, BottomLine on the last text row. After
// every move BottomLine = TopLine + PageRows() - 1 (22 at 80x25); BottomLine may lie past
// LineCount (empty rows).
struct ViewPosition {
  int32_t TopLine = 1;
  int32_t BottomLine = 23;
};

// Clamps first to 1 and, in a document longer than a page step (22 lines at 80x25), to the
// last full page; draws the page from it and sets the position.
void ShowPage(ViewPosition& view, int64_t first);
// One row down (the page moves up a line) when BottomLine < LineCount; otherwise nothing.
void LineDown(ViewPosition& view);
// One row up when TopLine > 1; otherwise nothing.
void LineUp(ViewPosition& view);
// Tab: the first page start after TopLine (the last page start when there is none).
void NextPageStart(ViewPosition& view);
// Shift-Tab: the start of the page holding TopLine - 1.
void PrevPageStart(ViewPosition& view);

// The keys the main loop handles with the operations above.
void PageUp(ViewPosition& view);
void PageDown(ViewPosition& view);
void GoToStart(ViewPosition& view);  // Home: also back to column 1
void GoToEnd(ViewPosition& view);
void ShiftLeft(ViewPosition& view);
void ShiftRight(ViewPosition& view);
