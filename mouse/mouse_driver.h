// The program's thin layer over the resident mouse driver: the presence test, pointer
// visibility as one flag (never the driver's hide counter), the text window the reports are
// counted in, and the event handler that turns the driver's pixel reports into text cells
// for the one callback of the input layer (screen/input_events.h).
//
// Every operation except MouseReset does nothing unless MousePresent.
#pragma once
#include <cstdint>

// ---- State ---------------------------------------------------------------------------------
extern bool MousePresent;           // the last MouseReset found a driver
extern bool MousePointerShown;      // this layer's idea of the pointer's visibility
extern bool MouseHandlerInstalled;  // MouseEventHandler is registered with the driver
// Set by the screen layer's start-up from MousePresent; decides whether mouse-only items
// (close markers, scroll buttons) are drawn.
extern bool MouseAvailable;
// Set by the viewer once it has hooked the mouse, cleared at exit. While false, the drawing
// guards and ReadEvent leave the pointer alone.
extern bool MouseEnabled;

// The one callback and the condition mask it wants.
using MouseCallback = void (*)();
extern MouseCallback MouseCallbackRoutine;  // nullptr: none
extern uint8_t MouseCallbackMask;

// The latest driver report, position already in text cells (1-based).
struct MouseReport {
  uint8_t condition;  // bit 0 movement, 1 left pressed, 2 left released, 3/4 right, 5/6 middle
  uint8_t buttons;    // bit 0 left, 1 right, 2 middle; 0 when no button is down
  uint8_t col;
  uint8_t row;
};
extern MouseReport LastMouseEvent;
// The wheel's notches since the input layer last took them: positive towards the user (the
// text moves on). Wheel reports reach no callback and leave LastMouseEvent alone.
extern int MouseWheelNotches;

// The text window the pointer is confined to. left and top are kept less one (the driver
// counts from 0); right and bottom are 1-based.
struct MouseRect {
  uint8_t left, top, right, bottom;
};
extern MouseRect MouseWindow;

// The screen size the driver works with, set by MouseStartUp (0 before).
extern uint8_t MouseScreenCols;
extern uint8_t MouseScreenRows;

// ---- Driver calls --------------------------------------------------------------------------
// Clears the three flags, the callback, its mask and LastMouseEvent's condition and buttons,
// then resets the driver: afterwards the pointer is hidden, no handler is installed and the
// driver is at its defaults. Sets MousePresent from the driver's answer. MouseAvailable and
// MouseEnabled are not touched.
void MouseReset();
void MouseShow();  // only when not shown
void MouseHide();  // only when shown
// Confines the pointer to columns x1..x2, rows y1..y2; ignored unless
// 1 <= x1 <= x2 <= MouseScreenCols and 1 <= y1 <= y2 <= MouseScreenRows (80 x 25 before
// the start-up).
void MouseSetWindow(int x1, int y1, int x2, int y2);
// The terminal draws its own pointer and moves it at its own speed: these two keep the
// driver interface complete but have nothing to program here.
void MouseSetTextPointer(uint16_t screen_mask, uint16_t pointer_mask);
void MouseSetSpeed(uint16_t horizontal, uint16_t vertical);
// Sets the callback (none when mask is 0), then MouseInstallHandler.
void MouseSetCallback(uint8_t mask, MouseCallback routine);
// Registers MouseEventHandler with the driver for every condition (0xFF), once.
void MouseInstallHandler();
// Unregisters it; clears the flag, the callback, its mask and LastMouseEvent's condition and
// buttons.
void MouseRemoveHandler();

// What the driver calls per report: condition mask, button state and pointer position in
// virtual pixels (x = (column - 1) * 8). Stores the report with column = x div 8 -
// MouseWindow.left + 1 and row = y div 8 - MouseWindow.top + 1 (1 when that is 0 or below,
// at most the screen size), then calls the callback when its mask shares a bit with the
// condition.
void MouseEventHandler(uint16_t condition, uint16_t buttons, int16_t x, int16_t y);

// A new screen size (the terminal window was resized): the sizes above, and the window
// becomes the whole screen. Nothing without a driver.
void MouseSetScreenSize(int cols, int rows);

// The mouse layer's start-up, run before the screen layer's: MouseReset; with a driver, an
// exit procedure that resets it at every end of the program, and the screen size 80 x 25.
void MouseStartUp();

// Back to the values at load (tests).
void ResetMouseDriver();
