// Text lines into screen rows: colour codes, page-break dividers, the horizontal view, the
// 80-cell cut and the highlight marks; also the title row and the line indicator. Row 1 is the
// title bar, rows 2-24 the text page, row 25 the hint line with the indicator at its right end.
#pragma once
#include <cstdint>
#include <string_view>

#include "text/short_string.h"

inline constexpr int kFirstTextRow = 2;
inline constexpr int kLastTextRow = 24;
inline constexpr int kPageRows = kLastTextRow - kFirstTextRow + 1;  // 23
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
// Rows 2-24 with the lines first..first + 22.
void DrawRows(int32_t first);
// Row 1: blanks in AccentAttr and the document title centred on them.
void DrawTitleRow();
// "Zeile : " and the line number at columns 65-80 of row 25.
void DrawLineIndicator(int32_t line);

// The attribute of the highlight marks: AccentAttr as foreground on BarAttr as background.
uint8_t HitAttr();

// Start-up values (tests).
void ResetPageRenderer();
