// F6: document text to a printer port or a text file. One dialog, "Text-Ausgabe", with the
// device menu and the content menu side by side, then the file name or the range as
// needed, then the writing with a progress count in the wait box. The viewer's state is
// left as it was, and so is the window stack.
#pragma once
#include <cstdint>
#include <functional>

#include "page/navigation.h"

// The F6 command; does nothing when the document's OutputMode is 0. The page on screen is
// the one view shows; view itself is not changed.
void TextOutput(const ViewPosition& view);
// "Fehler beim Drucken" on row 13 of the wait box; waits for one key or click.
void ShowPrintError();

// Called after each line's progress text is on screen (tests look at the wait box there).
extern std::function<void(int32_t line)> OutputProgressHook;
