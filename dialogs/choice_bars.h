// A vertical menu of short choices in a framed box, the items given as one string split at
// "|" (trailing blanks count towards the width). The bar moves with Up and Down (wrapping at
// both ends) or a mouse press; Enter, Tab or a mouse release over an item chooses. An item
// containing ".." leads to a further dialog and shows the pointer ► at its row's end.
#pragma once
#include <string_view>

// Opens a saved window at (x, y) (titled when title is not empty), asks, closes it. Returns
// the number of the chosen item (1-based), or 0 when Esc or the close marker cancelled,
// which only counts while escAllowed. An initial outside 1..n is taken as the nearest item.
int AskChoice(int x, int y, int initial, std::string_view items, bool escAllowed, std::string_view title);

// The same menu inside a window the caller has opened: drawn without saving, nothing closed.
// With drawOnly it is only drawn, initial selected, and -1 is returned at once.
int AskChoiceInPlace(bool drawOnly, int x, int y, int initial, std::string_view items, bool escAllowed,
                     std::string_view title);
