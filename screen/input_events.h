// Keyboard and mouse as one stream of event codes, the millisecond delay, the speaker tone
// and the Alt-key test.
//
// The mouse layer calls OnMouseEvent for every report of movement or a left press or
// release; it only sets flags and a position, which ReadEvent turns into evMouseDown (the
// left button is held, repeated on every call) and evMouseClick (released, once). Keys come
// before mouse actions, a release before a held button. A caller that must not block tests
// KeyWaiting(), MouseHeld and MouseReleased itself and calls ReadEvent only when one is set.
#pragma once
#include <cstdint>

#include "mouse/mouse_driver.h"
#include "screen/screen_cells.h"

// 1..255: a key that gives a character (its code page 437 code); 1000 + s: a key without a
// character, s its scan code; evMouseDown, evMouseClick.
using EventCode = uint16_t;

inline constexpr EventCode evMouseDown = 9999;
inline constexpr EventCode evMouseClick = 10000;
// One notch of the mouse wheel, from ReadEventOrWheel only.
inline constexpr EventCode evWheelUp = 10001;
inline constexpr EventCode evWheelDown = 10002;

// The codes the viewer uses.
inline constexpr EventCode kKeyBackspace = 8;
inline constexpr EventCode kKeyTab = 9;
inline constexpr EventCode kKeyEnter = 13;
inline constexpr EventCode kKeyCtrlY = 25;
inline constexpr EventCode kKeyEsc = 27;
inline constexpr EventCode kKeySpace = 32;
inline constexpr EventCode kKeyCtrlBackspace = 127;
inline constexpr EventCode kKeyShiftTab = 1015;
inline constexpr EventCode kKeyAltX = 1045;
inline constexpr EventCode kKeyF1 = 1059;
inline constexpr EventCode kKeyF2 = 1060;
inline constexpr EventCode kKeyF3 = 1061;
inline constexpr EventCode kKeyF4 = 1062;
inline constexpr EventCode kKeyF5 = 1063;
inline constexpr EventCode kKeyF6 = 1064;
inline constexpr EventCode kKeyHome = 1071;
inline constexpr EventCode kKeyUp = 1072;
inline constexpr EventCode kKeyPgUp = 1073;
inline constexpr EventCode kKeyLeft = 1075;
inline constexpr EventCode kKeyRight = 1077;
inline constexpr EventCode kKeyEnd = 1079;
inline constexpr EventCode kKeyDown = 1080;
inline constexpr EventCode kKeyPgDn = 1081;
inline constexpr EventCode kKeyIns = 1082;
inline constexpr EventCode kKeyDel = 1083;
inline constexpr EventCode kKeyShiftF1 = 1084;
inline constexpr EventCode kKeyCtrlF1 = 1094;
inline constexpr EventCode kKeyAltF1 = 1104;

// ---- State ---------------------------------------------------------------------------------
// The scan code of a character-less key whose first half (the 0) was already handed out;
// 0 when empty.
extern uint8_t PendingScan;

// Column and row (1-based) of the latest report that reached OnMouseEvent.
struct MouseCell {
  uint8_t col, row;
};
extern MouseCell MousePos;
// The left button was pressed and no release has been taken yet.
extern bool MouseHeld;
// The left button was released and the click has not been returned yet.
extern bool MouseReleased;
// A press that no evMouseDown has answered yet, and where it was: a click quicker than the
// caller's reading still gives its evMouseDown first.
extern bool MousePressPending;
extern MouseCell MousePressPos;
// Where ReadEvent last returned evMouseDown or evMouseClick (0 before the first), counted
// in the drawing area ReadEvent was called in: the frame for windows, the whole screen for
// the main page.
extern int MouseCol;
extern int MouseRow;

// ---- Keyboard and events -------------------------------------------------------------------
// Waits for and returns one event. Waiting, it follows a change of the window's size
// (FollowWindowSize), as KeyWaiting does. Wheel notches are dropped.
EventCode ReadEvent();
// ReadEvent, and each wheel notch as evWheelUp or evWheelDown (after keys, before clicks):
// for the text page and the list box, where the wheel scrolls.
EventCode ReadEventOrWheel();
// One event for a screen that any event closes: a press counts with its release, which is
// taken too (evMouseClick), so that the release cannot act on what lies beneath as a click.
EventCode ReadClosingEvent();
// A key is waiting (PendingScan included); removes nothing.
bool KeyWaiting();
// One key as an event code; waits if needed.
EventCode ReadKeyCode();
// One byte of key input: the character byte, or for a key without a character its 0 and
// then, at once, its scan code. Waits if needed.
uint8_t ReadKeyChar();
// An Alt key was held at the latest mouse report.
bool AltKeyDown();

// ---- Mouse ---------------------------------------------------------------------------------
// The callback of the mouse layer (condition mask 7): takes the position of LastMouseEvent;
// a report of exactly a left press sets MouseHeld and MousePressPending and clears
// MouseReleased, exactly a left release sets MouseReleased and clears MouseHeld; anything
// else (movement, a press or release together with movement) changes neither.
void OnMouseEvent();
// Registers OnMouseEvent for movement, left press and left release, installs the handler.
void HookMouseEvents();
// The mouse set-up of the screen layer's start-up: resets the driver, sets MouseAvailable,
// and with a mouse sets window, pointer and speed and hooks the events, pointer hidden.
void MouseSetUp();
// The viewer's enabling sequence, before its main loop: with a mouse, resets the driver
// (back to its defaults), installs the handler, hooks the events and sets MouseEnabled.
void EnableMouseEvents();

// ---- Time and sound ------------------------------------------------------------------------
// Waits about ms milliseconds (the screen is shown first); 0 returns at once.
void Delay(uint16_t ms);
// Starts a tone of frequency Hz; below 19 Hz nothing changes. A terminal has one sound, the
// bell: it rings when a tone starts, not again while the tone lasts.
void Sound(uint16_t frequency);
// Ends the tone.
void NoSound();

// Back to the values at load (tests).
void ResetInputEvents();
