// The viewer run: caches and colours, the first screen (title bar, text page, hint line), the
// opening notice, then the main loop that turns each event into a command until the exit is
// confirmed, and the document file closed at the end.
#pragma once
#include "page/navigation.h"
#include "text/short_string.h"

// Set by the exit confirmation; the main loop ends after the command that set it.
extern bool ExitRequested;
// The key help of the main loop on the last row (at most 80 characters), built from the
// header's options in the interface language when the viewer starts; in German
// "{F1}-Info {F2}-Farbe {F3}-suchen {F4}-weiter", then " {F5}-Liste" with the keyword list,
// " {F6}-Druck" with text output, then " {ESC}-Ende".
extern ShortString MainHintText;

// What a key or a click on a hint-line label starts.
enum class ViewerCommand { kNone, kHelp, kColours, kSearchNew, kSearchNext, kKeywordList, kTextOutput, kExit, kAbout };

// The command behind column col of the hint line, by the visible labels of MainHintText
// (what follows the F4 label depends on which of F5 and F6 are offered).
ViewerCommand HintLineZone(int col);

// Called once by the entry after OpenDocument; returns when the viewer ends.
void RunViewer();
// The full redraw after a colour change: page, hint line, title bar, mouse scroll buttons.
void RedrawScreen(ViewPosition& view);

// Start-up values (tests).
void ResetViewerRun();
