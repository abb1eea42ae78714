// The window stack: every pop-up saves the screen area it covers before it draws, and
// CloseWindow puts those cells back exactly, whatever was drawn meanwhile. Windows close in
// the reverse order of opening; at most 30 are open. Misuse (a 31st window, closing with none
// open) is a screen error that leaves two lines at the top of the screen and ends the
// program with exit code 0.
#pragma once
#include <cstdint>
#include <vector>

#include "screen/screen_cells.h"

inline constexpr int kMaxWindows = 30;

// The saved area of one open window.
struct WindowRecord {
  int x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  int size = 0;                   // bytes of saved cells: rows x columns x 2
  std::vector<ScreenCell> cells;  // the area in the layout of GetCells
};

// Records 1..30 are WindowStack[0..29]; record WindowCount is the top.
extern WindowRecord WindowStack[kMaxWindows];
extern int WindowCount;

// Saves the rectangle's cells as a new top record; a 31st ends the program (ScreenError 4).
void PushWindowArea(int x1, int y1, int x2, int y2);
// Saves the box with the place of its shadow (x1 - 2..x2, y1..y2 + 1), paints the shadow
// and draws the box (DrawBox). Callers keep x1 >= 3 and y2 <= 24.
void OpenWindow(int x1, int y1, int x2, int y2, uint8_t attr, int style);
// Saves exactly the box's area and draws the box; no shadow.
void OpenPlainWindow(int x1, int y1, int x2, int y2, uint8_t attr, int style);
// Puts the top record's cells back and pops it; with none open the program ends
// (ScreenError 5).
void CloseWindow();
// Writes "Bildschirmfehler : " on row 1 and the reason of code 4 or 5 on row 2, white on
// black, keeps those two rows visible after the end and ends the program with exit code 0.
[[noreturn]] void ScreenError(int code);

// ---- Window size ---------------------------------------------------------------------------
// Draws the main page anew on the whole screen (set by the viewer while it runs).
using PagePainter = void (*)();
void SetPagePainter(PagePainter painter);
// Follows the terminal window to a new size of at least 80x24: the screen is laid out anew,
// the page painter redraws the page, and every open window is put back in the centred frame
// as it was, the cells it saved taken from the new page (so closing it shows the page at
// the new size). A smaller window is left to the terminal (it asks to enlarge it). True
// when the size changed.
bool FollowWindowSize();

// No window open, every saved block freed (start-up and tests).
void ResetWindowStack();
