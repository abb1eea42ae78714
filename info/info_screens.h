// The small screens around the viewer's main loop: the opening notice, the about box with the
// built-in credit lines, the exit question and the banner the program leaves on the screen
// after its end.
#pragma once
#include <cstddef>
#include <optional>

#include "text/short_string.h"

// ProgramName in code page 437 (the file system's UTF-8 converted, '?' for what has no
// form), cut to at most room characters: the name is the executable's full file name, and
// the boxes that show it have a fixed width.
ShortString DisplayedProgramName(size_t room);

// The header's five notice lines in a double frame (18, 8, 62, 16) in the accent colour,
// until one key or mouse event, which is not passed on.
void ShowOpeningNotice();
// The tool the document was made with and the credit lines in a box (10, 5, 70, 12), until
// any key or mouse event.
void ShowAbout();
// The exit question (German "JA|NEIN") under the header's ExitPrompt: true for the first
// choice, false for the second, nothing for Esc or the close marker (the caller keeps what it
// had). With QuietExitWord = DataOffset nothing is asked and the answer is true.
std::optional<bool> ConfirmExit();
// Mouse off, the screen blank, and with a first maker line a box over rows 1-5 with the
// executable's name (DisplayedProgramName) and both maker lines, kept visible after the
// program ends.
void ShowExitBanner();
