// Opens one window more than the window stack holds, on the terminal backend, so that the
// end-to-end tests see what a screen error leaves on a real terminal. It waits for one key
// first, so a test knows the screen is set up.
#include "mouse/mouse_driver.h"
#include "platform/terminal.h"
#include "screen/input_events.h"
#include "screen/screen_cells.h"
#include "screen/screen_startup.h"
#include "screen/window_stack.h"

int main() {
  platform::InstallTerminalBackend();
  MouseStartUp();
  ScreenStartUp();
  FillArea(1, 1, kScreenCols, kScreenRows, WhiteOnBlue, ' ');
  WriteAt(1, 12, WhiteOnBlue, "bereit");
  ReadEvent();
  for (int i = 0; i <= kMaxWindows; ++i) OpenWindow(3 + i, 2, 40 + i, 10 + i % 10, BlackOnGray, 1);
  return 1;  // the window past the last ends the program before this
}
