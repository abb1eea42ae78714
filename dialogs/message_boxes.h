// Framed pop-up boxes of the dialog layer: a window with its title set into the top frame
// line, the same with an Esc hint in the bottom frame line, a titled box inside a window
// that is already open, the modal error box and the wait box.
//
// Titles are decorated for frame style 1 (single line) and 2 (double line); with any other
// style the title stands plain at its usual column. While the mouse is in use the title of
// a saved window begins with the close marker, and a click on its three cells acts as Esc.
#pragma once
#include <cstdint>
#include <string_view>

#include "text/cp437.h"

// The three cells at x1 + 1..x1 + 3 of a dialog's top frame row; the middle one carries
// WhiteOnGreen.
inline constexpr std::string_view CloseMarker = "[■]"_cp;

// MouseAvailable and MouseEnabled: only then are mouse-only items drawn.
bool MouseInUse();
// The latest mouse event (MouseCol, MouseRow) lies on the close marker of a box whose
// top-left corner is (x1, y1), whether or not the marker is drawn.
bool OnCloseMarker(int x1, int y1);

// OpenWindow (shadow, frame, filled interior; one window pushed), then the decorated title
// from column x1 + 1 of row y1, with the close marker when the mouse is in use.
void OpenTitledWindow(int x1, int y1, int x2, int y2, uint8_t attr, int style, std::string_view title);
// OpenTitledWindow, then the hint "─┤ ESC drücken ├" (style 2: "═╡ ESC drücken ╞") centred
// in the bottom frame row.
void OpenMessageBox(int x1, int y1, int x2, int y2, uint8_t attr, int style, std::string_view title);
// For a box inside a window the caller has opened: DrawShadowBox and the title from column
// x1 + 3, never a close marker. Nothing is saved; the caller's CloseWindow restores it.
void DrawTitledBox(int x1, int y1, int x2, int y2, uint8_t attr, int style, std::string_view title);

// The "FEHLER" box on rows 9..13, centred on the screen about the text, until Esc or a click
// on its close marker. Texts longer than 74 characters are cut to 74 so the box fits.
void ShowError(std::string_view text);
// "*** Moment ***" in a window at 20, 10, 60, 14; returns at once, the caller closes it with
// CloseWindow.
void ShowWaitBox();
