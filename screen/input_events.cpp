// Event codes from the keyboard stand-in and the mouse flags; delay and tone.
#include "screen/input_events.h"

#include "platform/platform.h"
#include "screen/window_stack.h"

uint8_t PendingScan = 0;
MouseCell MousePos = {};
bool MouseHeld = false;
bool MouseReleased = false;
bool MousePressPending = false;
MouseCell MousePressPos = {};
int MouseCol = 0;
int MouseRow = 0;

namespace {

// The condition masks OnMouseEvent acts on, and the ones it is registered for.
constexpr uint8_t kLeftPressed = 2;
constexpr uint8_t kLeftReleased = 4;
constexpr uint8_t kMovementAndLeft = 7;

// The speaker is sounding (the tone started and NoSound has not ended it).
bool SpeakerOn = false;

// MouseCol and MouseRow count in the drawing area, as the caller draws.
void TakeMousePosition(MouseCell at) {
  MouseCol = at.col - Area.left;
  MouseRow = at.row - Area.top;
}

bool WheelTurned(bool wanted) {
  if (!wanted) MouseWheelNotches = 0;
  return MouseWheelNotches != 0;
}

}  // namespace

// ---- Keyboard and events -------------------------------------------------------------------

uint8_t ReadKeyChar() {
  if (PendingScan != 0) {
    uint8_t scan = PendingScan;
    PendingScan = 0;
    return scan;
  }
  do {
    platform::Idle();
  } while (!platform::KeyPressed());
  platform::BiosKey key = platform::ReadKey();
  if (key.ch == 0) PendingScan = key.scan;
  return key.ch;
}

EventCode ReadKeyCode() {
  uint8_t c = ReadKeyChar();
  if (c != 0) return c;
  return static_cast<EventCode>(1000 + ReadKeyChar());
}

bool KeyWaiting() {
  FollowWindowSize();
  return PendingScan != 0 || platform::KeyPressed();
}

bool AltKeyDown() { return platform::AltHeld(); }

namespace {

EventCode NextEvent(bool wheel) {
  for (;;) {
    if (MouseEnabled && MouseAvailable) ShowMousePointer();
    do {  // each KeyWaiting also follows a new size of the window
      platform::Idle();
      // A release that never reached the flags must not leave the button held for ever.
      if (MouseEnabled && (MouseHeld || MouseReleased) && MousePointerShown &&
          LastMouseEvent.buttons == 0)
        MouseHeld = false;
    } while (!KeyWaiting() && !MouseHeld && !MouseReleased && !WheelTurned(wheel));
    if (KeyWaiting()) return ReadKeyCode();
    if (WheelTurned(wheel)) {
      const bool down = MouseWheelNotches > 0;
      MouseWheelNotches += down ? -1 : 1;
      return down ? evWheelDown : evWheelUp;
    }
    if (MousePressPending) {  // the press of a click that was quicker than this caller
      MousePressPending = false;
      TakeMousePosition(MousePressPos);
      return evMouseDown;
    }
    if (MouseReleased) {
      MouseReleased = false;
      MouseHeld = false;
      TakeMousePosition(MousePos);
      return evMouseClick;
    }
    if (MouseHeld) {
      TakeMousePosition(MousePos);
      MouseReleased = false;
      return evMouseDown;
    }
  }
}

}  // namespace

EventCode ReadEvent() { return NextEvent(false); }

EventCode ReadEventOrWheel() { return NextEvent(true); }

EventCode ReadClosingEvent() {
  EventCode e = ReadEvent();
  while (e == evMouseDown) e = ReadEvent();
  return e;
}

// ---- Mouse ---------------------------------------------------------------------------------

void OnMouseEvent() {
  MousePos = {LastMouseEvent.col, LastMouseEvent.row};
  if (LastMouseEvent.condition == kLeftPressed) {
    MouseHeld = true;
    MouseReleased = false;
    MousePressPending = true;
    MousePressPos = MousePos;
  } else if (LastMouseEvent.condition == kLeftReleased) {
    MouseReleased = true;
    MouseHeld = false;
  }
}

void HookMouseEvents() {
  MouseSetCallback(kMovementAndLeft, OnMouseEvent);
  MouseInstallHandler();
}

void MouseSetUp() {
  MouseReset();
  MouseAvailable = MousePresent;
  if (!MouseAvailable) return;
  MouseSetWindow(1, 1, ScreenWidth, ScreenHeight);
  MouseSetTextPointer(0xFFFF, 0x7700);
  MouseSetSpeed(6, 12);
  HookMouseEvents();
  if (MousePointerShown) MouseHide();
}

void EnableMouseEvents() {
  if (!MouseAvailable && !MousePresent) return;
  MouseReset();
  MouseInstallHandler();
  HookMouseEvents();
  MouseEnabled = true;
}

// ---- Time and sound ------------------------------------------------------------------------

void Delay(uint16_t ms) {
  if (ms == 0) return;
  platform::SleepMs(ms);
}

void Sound(uint16_t frequency) {
  if (frequency <= 18) return;
  if (!SpeakerOn) {
    SpeakerOn = true;
    platform::Bell();
  }
}

void NoSound() { SpeakerOn = false; }

void ResetInputEvents() {
  PendingScan = 0;
  MousePos = {};
  MouseHeld = false;
  MouseReleased = false;
  MousePressPending = false;
  MousePressPos = {};
  MouseCol = 0;
  MouseRow = 0;
  SpeakerOn = false;
}
