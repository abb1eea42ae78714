// The text screen and every primitive that draws on it: the colour table all other modules
// draw with, strings, frames, boxes, fills, attribute runs, cell rectangles, one-row
// scrolling and the hardware cursor.
//
// The screen is ScreenWidth x ScreenHeight cells, at least 80x24 (80x25 is the screen every
// window was laid out for). Coordinates are those of the drawing area: normally the 80x25
// frame, centred on the screen, that every window, box and menu is drawn in (and mouse
// clicks are read in); the main page draws on the whole screen inside a WholeScreen scope.
// At 80x25 the two are the same.
//
// Primitives write cells straight into the video buffer (platform::VideoMemory()); there is
// no off-screen copy. The screen is one run of ScreenWidth x ScreenHeight cells, so a text
// that passes the screen's last column goes on at column 1 of the next row, and whatever
// would fall before the first or after the last cell is dropped. Texts are code page 437 bytes (at most
// 255 are used, as the viewer's strings hold no more). Where a width is worked out from two
// coordinates it is taken as a byte, as the viewer's callers expect; callers keep rectangles
// inside the screen with x1 <= x2 and y1 <= y2.
//
// Drawing primitives hide the mouse pointer while they write and show it again afterwards
// (HideMousePointer / ShowMousePointer); the low-level ones, RepeatChar, MakeAttr and the
// cursor operations do not.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "mouse/mouse_driver.h"
#include "platform/platform.h"
#include "text/short_string.h"

// One cell as the video buffer holds it: character, then attribute.
struct ScreenCell {
  uint8_t ch;
  uint8_t attr;
  friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};
static_assert(sizeof(ScreenCell) == 2);

// The frame: the text's 80x25 screen.
inline constexpr int kScreenCols = platform::kScreenCols;
inline constexpr int kScreenRows = platform::kScreenRows;
inline constexpr int kScreenCellCount = kScreenCols * kScreenRows;

// ---- Size ----------------------------------------------------------------------------------
// The screen in cells, as the video buffer is laid out.
extern int ScreenWidth;
extern int ScreenHeight;
// The frame's top-left cell is screen cell (FrameLeft + 1, FrameTop + 1): (W - 80) div 2
// and (H - 25) div 2, so -1 at 80x24, whose frame row 1 is not shown.
extern int FrameLeft;
extern int FrameTop;

// Where coordinates count from: cell (x, y) is screen cell (left + x, top + y); cols and
// rows are the area's size, the limit of RepeatChar, ClearArea and WriteCentered.
struct DrawingArea {
  int left, top, cols, rows;
};
extern DrawingArea Area;

// The main page's scope: while one lives, coordinates are the whole screen's.
class WholeScreen {
 public:
  WholeScreen();
  ~WholeScreen();
  WholeScreen(const WholeScreen&) = delete;
  WholeScreen& operator=(const WholeScreen&) = delete;

 private:
  bool before_;
};

// Lays the screen out as cols x rows (at least 80x24, at most the buffer's limit): the video
// buffer cleared, the frame centred, the mouse told. The caller redraws.
void SetScreenSize(int cols, int rows);

// ---- Colours -------------------------------------------------------------------------------
// Entries 0-15 are colour numbers (for MakeAttr and the colour schemes), 16-31 ready
// attribute bytes. Loaded once at start-up with the colour or the monochrome column.
extern std::array<uint8_t, 32> ColourTable;

// The entries by name, as every module draws with them (WriteAt(1, 1, WhiteOnGreen, ...));
// bound at compile time, so they are usable from any initialiser.
constinit inline uint8_t& Black = ColourTable[0];
constinit inline uint8_t& Blue = ColourTable[1];
constinit inline uint8_t& Green = ColourTable[2];
constinit inline uint8_t& Cyan = ColourTable[3];
constinit inline uint8_t& Red = ColourTable[4];
constinit inline uint8_t& Magenta = ColourTable[5];
constinit inline uint8_t& Brown = ColourTable[6];
constinit inline uint8_t& LightGray = ColourTable[7];
constinit inline uint8_t& DarkGray = ColourTable[8];
constinit inline uint8_t& LightBlue = ColourTable[9];
constinit inline uint8_t& LightGreen = ColourTable[10];
constinit inline uint8_t& LightCyan = ColourTable[11];
constinit inline uint8_t& LightRed = ColourTable[12];
constinit inline uint8_t& LightMagenta = ColourTable[13];
constinit inline uint8_t& Yellow = ColourTable[14];
constinit inline uint8_t& White = ColourTable[15];
constinit inline uint8_t& WhiteOnBlack = ColourTable[16];
constinit inline uint8_t& GrayOnBlack = ColourTable[17];
constinit inline uint8_t& WhiteOnBlue = ColourTable[18];
constinit inline uint8_t& LightCyanOnBlue = ColourTable[19];
constinit inline uint8_t& YellowOnBlue = ColourTable[20];
constinit inline uint8_t& WhiteOnGreen = ColourTable[21];
constinit inline uint8_t& BlackOnCyan = ColourTable[22];
constinit inline uint8_t& BlueOnCyan = ColourTable[23];
constinit inline uint8_t& YellowOnCyan = ColourTable[24];
constinit inline uint8_t& WhiteOnCyan = ColourTable[25];
constinit inline uint8_t& WhiteOnMagenta = ColourTable[26];
constinit inline uint8_t& YellowOnRed = ColourTable[27];
constinit inline uint8_t& WhiteOnRed = ColourTable[28];
constinit inline uint8_t& BlackOnGray = ColourTable[29];
constinit inline uint8_t& BlueOnGray = ColourTable[30];
constinit inline uint8_t& RedOnGray = ColourTable[31];

// The shadow's attribute, light grey on black on every kind of screen.
inline constexpr uint8_t kShadowAttr = 0x07;

// True when start-up chose the monochrome buffer (video mode 7): the mono column of the
// colour table and the mono cursor lines.
extern bool MonoScreen;

// (background shl 4) or foreground, kept to 8 bits.
constexpr uint8_t MakeAttr(uint8_t foreground, uint8_t background) {
  return static_cast<uint8_t>((background << 4) | foreground);
}

// min(count, the area's width) copies of ch.
ShortString RepeatChar(uint8_t count, uint8_t ch);

// ---- Texts ---------------------------------------------------------------------------------
// Writes the text from (x, y) on, every cell in attr, continuing on the next row past
// the screen's last column.
void WriteAt(int x, int y, uint8_t attr, std::string_view text);
void WriteAtColours(int x, int y, uint8_t foreground, uint8_t background, std::string_view text);
// WriteAt at x = the area's width div 2 - length div 2 (40 - length div 2 in the frame).
void WriteCentered(int y, uint8_t attr, std::string_view text);
// Centred in columns x1..x2; a text at least as wide as that starts at x1, not cut.
void WriteCenteredIn(int x1, int x2, int y, uint8_t attr, std::string_view text);

// ---- Areas ---------------------------------------------------------------------------------
// Spaces in attr, x2 lowered to the area's width first.
void ClearArea(int x1, int y1, int x2, int y2, uint8_t attr);
// Frame styles: 0 spaces, 1 single, 2 double, 3 single across / double down, 4 double
// across / single down; any other value n draws all six positions with the character n
// (its low byte). The interior is not touched. Needs x2 >= x1 + 1; with y2 = y1 the bottom
// row is written over the top row.
void DrawFrame(int x1, int y1, int x2, int y2, uint8_t attr, int style);
// DrawFrame, then the interior cleared in attr.
void DrawBox(int x1, int y1, int x2, int y2, uint8_t attr, int style);
// The shadow of a window (x1 - 2..x2 - 1, y1 + 1..y2 + 1 painted 0x07, characters kept),
// then DrawBox; nothing is saved.
void DrawShadowBox(int x1, int y1, int x2, int y2, uint8_t attr, int style);
// Sets the attribute of every cell of the rectangle; characters stay.
void PaintAttr(int x1, int y1, int x2, int y2, uint8_t attr);
// PaintAttr, then every row gets the character ch (attributes stay).
void FillArea(int x1, int y1, int x2, int y2, uint8_t attr, uint8_t ch);

// ---- Cell rectangles -----------------------------------------------------------------------
// The number of cells of a rectangle as GetCells lays it out: (y2 - y1 + 1) rows of
// (x2 - x1 + 1) cells, the width taken as a byte; 0 when y1 > y2.
int AreaCellCount(int x1, int y1, int x2, int y2);
// Copies the rectangle's cells into buffer, row y1 first, rows packed. Nothing is copied
// beyond the buffer's end; cells off the screen leave their buffer cells as they were.
void GetCells(int x1, int y1, int x2, int y2, std::span<ScreenCell> buffer);
// The reverse. The page renderer puts a text row with PutCells(1, y, ScreenWidth, y, row).
void PutCells(int x1, int y1, int x2, int y2, std::span<const ScreenCell> buffer);
// Moves rows y1 + 1..y2 (columns x1..x2) up one row; row y2 gets spaces in the attributes
// it had.
void ScrollAreaUp(int x1, int y1, int x2, int y2);
// Moves rows y1..y2 - 1 down one row; row y1 gets spaces in the attributes it had.
void ScrollAreaDown(int x1, int y1, int x2, int y2);
// Copies the rectangle so that its top-left cell lands on (x, y), top row first (for moves
// upwards) or bottom row first (for moves downwards), one row of at most the area's width
// at a time.
void MoveRowsUp(int x1, int y1, int x2, int y2, int x, int y);
void MoveRowsDown(int x1, int y1, int x2, int y2, int x, int y);

// ---- Cursor --------------------------------------------------------------------------------
void GotoXY(int x, int y);
void SetCursorShape(int start_line, int end_line);
void BlockCursor();
void NormalCursor();  // underline
void HideCursor();

// ---- Mouse-pointer guards ------------------------------------------------------------------
// Hide the pointer only when MouseEnabled and it is shown; show it only when MouseEnabled
// and it is hidden. One flag, not a count.
void HideMousePointer();
void ShowMousePointer();

// ---- Low level (this layer and the window stack; no pointer handling) -----------------------
// Each character with attr into consecutive cells from (x, y).
void WriteRaw(int x, int y, uint8_t attr, std::string_view text);
// Only the characters; the cells keep their attributes.
void WriteChars(int x, int y, std::string_view text);
// The attribute of count consecutive cells from (x, y); characters stay.
void SetAttrRun(int x, int y, uint8_t attr, int count);
// Copies cells between the screen, starting at (x, y), and a buffer, first cell first;
// as many cells as the buffer holds.
void CopyCells(int x, int y, std::span<ScreenCell> destination);        // screen -> buffer
void CopyCells(std::span<const ScreenCell> source, int x, int y);  // buffer -> screen

// ---- Start-up ------------------------------------------------------------------------------
// Chooses the screen and loads the colour table from the video mode (part of ScreenStartUp,
// screen/screen_startup.h).
void LoadColourTable();

// Back to the values at load (tests): colour column, colour screen, 80x25.
void ResetScreenCells();
