// The search command: asks for an expression (F3) or takes the last one (F4, the keyword
// jump), scans the document line by line under a wait box, and shows the page of the first
// line where the expression is true. Its terms join the header's words in HighlightTerms,
// so every page drawn until the next search marks them.
#pragma once
#include <cstdint>

#include "page/navigation.h"
#include "text/short_string.h"

inline constexpr size_t kSearchExpressionMax = 75;

// The expression of the last search, folded to upper case; empty at start-up. The default
// of the next F3 and the expression of every F4.
extern ShortString SearchExpression;
// The number of the next line the scan reads; just past the end, LineCount + 1, may be 2^31.
extern int64_t SearchLine;
// The page the last hit showed (its TopLine) and the line after the one that completed the
// match; 0 when the last parse was not followed by a hit. F4 goes on from there while that
// page is still on screen, so a hit that ShowPage moved near either end is neither found
// again nor skipped past.
extern int32_t HitTopLine;
extern int64_t HitNextLine;

// F3 (askForExpression) or F4: search and, on a hit, show the page through ShowPage.
void SearchCommand(ViewPosition& view, bool askForExpression);

// The keyword jump: searches SearchExpression (already set by the caller) from the line
// after keywordLine, or from 22 lines on when the expression has several terms. TopLine
// changes only when a page is shown.
void SearchFromKeyword(ViewPosition& view, int32_t keywordLine);

// Start-up values: no expression, no hit.
void ResetSearchCommand();
