// The scripted backend for tests: keys and mouse reports come from a queue, time is a
// virtual clock that SleepMs advances without sleeping (mouse reports that fall due during a
// sleep are delivered then, as at interrupt time), the cell buffer is read back as text, and
// a program that waits when the script has run out ends with ScriptEnded.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform::script {

// Thrown out of a wait for input when the script holds nothing more.
struct ScriptEnded {};
// Thrown by Terminate: the program would end here.
struct ProgramEnded {
  int code;
  std::string message;  // code page 437, as given to Terminate
};

// Installs a fresh scripted backend: empty queue, clock at 0, cleared cell buffer.
void Install(int video_mode = kModeColourText, bool mouse_present = true, bool interactive = true);

// Queues a key as the BIOS gives it. at_ms: not available before that virtual time.
void Key(uint8_t ch, uint8_t scan = 0, uint32_t at_ms = 0);
// Queues a key by its event code: 1..255 a character key, 1000 + s a key with scan code s.
void KeyCode(int event_code, uint32_t at_ms = 0);
// Queues several character keys (code page 437 bytes).
void Type(std::string_view text);
// Queues a mouse report at a text cell: condition mask, button state, 1-based column/row.
void Mouse(uint16_t condition, uint16_t buttons, int col, int row, bool alt = false, uint32_t at_ms = 0);
// Shorthands: a plain press (condition 2, left down), a release (condition 4, none down).
void Press(int col, int row, bool alt = false, uint32_t at_ms = 0);
void Release(int col, int row, bool alt = false, uint32_t at_ms = 0);
// One notch of the wheel at a cell: down (towards the user) or up.
void Wheel(int col, int row, bool down, uint32_t at_ms = 0);
// Called at every poll for a key, while the program runs on (a walk over its screens).
void OnKeyPoll(std::function<void()> hook);
// Queues a change of the answer WaitForUsableScreen gives.
void SetScreenUsableAnswer(bool usable);
// The window's size from now on, as WindowSize reports it (80x25 after Install).
void SetWindowSize(int cols, int rows);
// Queues a change of the window's size, taken at the idle call that reaches it.
void Resize(int cols, int rows);

size_t Pending();        // queued items not yet taken
uint32_t Now();          // the virtual clock
int Bells();             // bells rung so far
int Flushes();           // flushes so far
int CursorCol();
int CursorRow();
int CursorStart();       // scan lines last set
int CursorEnd();
bool MouseInstalled();   // a handler is installed
int MouseShows();        // pointer shows and hides asked of the driver
int MouseHides();

// The cell buffer read back.
uint8_t CharAt(int col, int row);  // 1-based
uint8_t AttrAt(int col, int row);
std::string RowText(int row);      // a row of the buffer (80 bytes at 80x25), code page 437
std::string ScreenDump();          // every row as UTF-8 text, one per line
std::string AttrDump();            // every row as two-digit hex attributes
// A range of a row: the text of columns c1..c2.
std::string Text(int row, int c1, int c2);

}  // namespace platform::script
