// The keyword list, the document's table of contents: its keywords in a list box, a typed
// letter scrolls to the first keyword of that letter, and a chosen keyword is searched for
// from its stored line, which shows its place and marks it on the page.
#pragma once
#include "page/navigation.h"
#include "screen/input_events.h"

// F5: does nothing when the document has no keyword; Esc leaves everything as it was.
void ShowKeywordList(ViewPosition& view);

// The list box's handler of other keys: a letter A-Z (either case) with keywords puts the
// first of them on the list's top row.
void LetterJump(EventCode e);
