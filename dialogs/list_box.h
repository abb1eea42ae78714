// A long numbered list in a framed window with a selection bar: cursor and page keys, the
// mouse and the scroll buttons "[↑]" "[↓]" move it; Enter or a click picks an item. The box
// never holds the items: it asks getItemText for each number it draws, and hands every
// event it does not handle to onKey, which may move the list through ListTop.
#pragma once
#include <cstdint>
#include <string_view>

#include "screen/input_events.h"
#include "text/short_string.h"

// The number of the item on the first row of the view, and the bar's row in the view
// counted from 0. Meaningful, and writable by onKey, only while ListBox runs.
extern int32_t ListTop;
extern int16_t ListRow;

using ListItemText = ShortString (*)(int32_t item);
using ListKeyHandler = void (*)(EventCode e);

// Shows items first..last (first <= last) in the window x1..x2, y1..y2, frame included, at
// least 3 x 3; a list shorter than the view shrinks the box to fit. Returns the chosen
// item's number, or -1 when cancelled (Esc, a click on the close marker). onKey may be
// null; whatever it leaves in ListTop and ListRow is brought back into the list and view.
int32_t ListBox(int x1, int y1, int x2, int y2, int32_t first, int32_t last, ListItemText getItemText,
                std::string_view title, ListKeyHandler onKey);

// ListTop and ListRow back to their values at load (tests).
void ResetListBox();
