// One line of text asked for in a framed window: the title in the top frame, the edit field
// on the first interior row, the OK button "<──┘ OK" in the bottom frame. A default text is
// shown in WhiteOnGreen and replaced by the first typed character; Ins switches between
// insert and overwrite for this and every later input line.
#pragma once
#include <string_view>

#include "text/short_string.h"

// True: typed characters are inserted; false: they overwrite. Start value true.
extern bool InsertMode;

// The field starts at column x1 + 2 of row y1 + 1 and is maxLen cells wide (maxLen is taken
// within 0..80); callers make the window 3 rows high and wide enough for the field. Only
// characters of allowed (all, when it is empty) from 0x20 to 0x9A and ß are taken. Returns
// the text on Enter or a click on the OK button, the empty string on Esc or a click on the
// close marker. A default longer than maxLen is cut to it.
ShortString InputLine(int x1, int y1, int x2, int y2, int maxLen, std::string_view title,
                      std::string_view initial, std::string_view allowed);

// InsertMode back to its start value (tests).
void ResetInputLine();
