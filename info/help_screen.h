// The help command (F1): the program's own help file beside the executable, when there is
// one, with F1 leading on to the built-in screen of keys, the document's help notes and its
// maker.
//
// The help file is ProgramDir + ProgramName + ".HLP" (or ".hlp"), a text file in code page
// 437 or UTF-8 (converted), its tabs reaching the next multiple of 8 columns. It is read
// with care, since anyone who can write beside the program can put anything there: only a
// regular file, at most kHelpReadLimit bytes of it, and of those only the first 22 lines of
// at most 75 characters are kept; the rest of a longer line is skipped.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "text/short_string.h"

inline constexpr int kHelpFileRows = 22;
inline constexpr size_t kHelpLineWidth = 75;
inline constexpr size_t kHelpReadLimit = 4 << 20;

// The help file's lines as shown on rows 3-24; empty before reading and past the file's end.
extern ShortString HelpFileLines[kHelpFileRows];

// False for an empty name, a name that does not exist, and anything but a regular file.
bool FileExists(std::string_view name);
// The help file beside the program: ".HLP", else ".hlp"; empty when neither exists.
std::string HelpFileName();
// Fills HelpFileLines from the file; false when it cannot be opened as a regular file.
bool ReadHelpFile(const std::string& name);

// F1: the help file in a window, F1 there opening the built-in screen on top; without a
// help file the built-in screen at once. Returns when the user has closed the help.
void ShowHelp();
// The built-in screen, until Esc or a click on its close marker; an Alt-click on the help
// notes block opens the about box.
void ShowBuiltinHelp();

// No help file read (tests).
void ResetHelpScreen();
