// Text lines into screen rows: colour codes, page-break dividers, the horizontal view, the
// cut at the screen's width and the highlight marks; also the title row and the line
// indicator. The main page covers the whole screen (W x H, 80x25 on the screen the windows
// were laid out for): row 1 is the title bar, rows 2 to H-1 the text page, row H the hint
// line with the indicator at its right end. Every function here draws on the whole screen,
// whatever window is open.
#pragma once
#include <cstdint>
#include <string_view>

#include "screen/screen_cells.h"
#include "text/short_string.h"

inline constexpr int kFirstTextRow = 2;
// The last text row and the number of text rows: 24 and 23 at 80x25, 23 and 22 at 80x24.
inline int LastTextRow() { return ScreenHeight - 1; }
inline int PageRows() { return LastTextRow() - kFirstTextRow + 1; }
inline constexpr int kMaxHighlightTerms = 40;
inline constexpr int kHighlightTermLength = 25;

// The position in a line (1-based, colour codes counted) shown in screen column 1:
// 1, 11, ..., 71.
extern uint8_t LeftColumn;
// Terms marked on every text row, compared with the row's folded text. Entries 0..H-1 are
// the header's highlight words, the search appends its terms after them.
extern ShortString HighlightTerms[kMaxHighlightTerms];
extern uint8_t HighlightTermCount;

// Draws one line (colour codes and all) on a screen row with one cell copy, then marks the
// first occurrence of each highlight term in the hit attribute.
void DrawTextLine(int row, std::string_view text);
// Line n of the document on a row; an empty row when n lies outside 1..LineCount.
void DrawDocumentLine(int row, int64_t n);
// The text rows with the lines first..first + PageRows() - 1.
void DrawRows(int32_t first);
// Row 1: blanks in AccentAttr over the screen's width and the document title centred on them.
void DrawTitleRow();
// "Zeile : " and the line number in the last 16 columns of the last row (65-80 at 80x25).
void DrawLineIndicator(int32_t line);

// The attribute of the highlight marks: AccentAttr as foreground on BarAttr as background.
uint8_t HitAttr();

// Start-up values (tests).
void ResetPageRenderer();
