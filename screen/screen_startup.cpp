// The screen layer's start-up.
#include "screen/screen_startup.h"

#include "screen/input_events.h"
#include "screen/screen_cells.h"
#include "screen/window_stack.h"

// Empties the window stack before sizing the screen, so FollowWindowSize finds no windows or
// painter.
void ScreenStartUp() {
  LoadColourTable();
  ResetWindowStack();
  FollowWindowSize();
  MouseSetUp();
}
