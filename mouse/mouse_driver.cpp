// The mouse layer over the platform's driver stand-in.
#include "mouse/mouse_driver.h"

#include <algorithm>

#include "platform/platform.h"

// Turns the driver's pixel reports into text cells and passes them to one callback that takes no
// arguments and finds the report in LastMouseEvent. MouseStartUp comes first, since its reset sets
// MousePresent, on which the other driver calls depend. MouseSetCallback then installs
// MouseEventHandler, which reads the shared window, screen size and mask afresh on each report.
bool MousePresent = false;
bool MousePointerShown = false;
bool MouseHandlerInstalled = false;
bool MouseAvailable = false;
bool MouseEnabled = false;
MouseCallback MouseCallbackRoutine = nullptr;
uint8_t MouseCallbackMask = 0;
MouseReport LastMouseEvent = {};
int MouseWheelNotches = 0;
MouseRect MouseWindow = {};
uint8_t MouseScreenCols = 0;
uint8_t MouseScreenRows = 0;

namespace {

// Every condition the driver knows: movement, the three buttons' presses and releases, the
// wheel.
constexpr uint16_t kAllConditions = 0xFF;

// The last col and row stay as they were.
void ForgetCallback() {
  MouseCallbackRoutine = nullptr;
  MouseCallbackMask = 0;
  LastMouseEvent.condition = 0;
  LastMouseEvent.buttons = 0;
}

// One pixel coordinate to a 1-based cell of the window, kept on the screen: a terminal
// larger than 80 x 25 can report cells beyond it, which a byte would wrap.
uint8_t PixelToCell(int pixel, int window_start, int screen_size) {
  // With window_start 10, pixel 80 gives 80 / 8 - 10 + 1 = 1; with 0 it gives 11.
  int cell = pixel / 8 - window_start + 1;
  if (cell < 1) return 1;
  // A screen_size of 0 means not yet set, so only the byte limit of 255 applies.
  if (screen_size > 0 && cell > screen_size) return static_cast<uint8_t>(screen_size);
  return static_cast<uint8_t>(cell > 255 ? 255 : cell);
}

void MouseExitProcedure() { MouseReset(); }

}  // namespace

void MouseReset() {
  MousePresent = false;
  MousePointerShown = false;
  MouseHandlerInstalled = false;
  ForgetCallback();
  MousePresent = platform::MouseDriverReset();
}

void MouseShow() {
  // Repeated calls reach the driver once, so a single MouseHide is enough to undo them.
  if (!MousePresent || MousePointerShown) return;
  MousePointerShown = true;
  platform::MouseDriverShow();
}

void MouseHide() {
  if (!MousePresent || !MousePointerShown) return;
  MousePointerShown = false;
  platform::MouseDriverHide();
}

void MouseSetWindow(int x1, int y1, int x2, int y2) {
  if (!MousePresent) return;
  const int cols = MouseScreenCols > 0 ? MouseScreenCols : platform::kScreenCols;
  const int rows = MouseScreenRows > 0 ? MouseScreenRows : platform::kScreenRows;
  if (x1 < 1 || x1 > x2 || x2 > cols || y1 < 1 || y1 > y2 || y2 > rows) return;
  // A window starting at column 11 stores left as 10, the amount PixelToCell subtracts.
  MouseWindow = {static_cast<uint8_t>(x1 - 1), static_cast<uint8_t>(y1 - 1),
                 static_cast<uint8_t>(x2), static_cast<uint8_t>(y2)};
}

void MouseSetTextPointer(uint16_t, uint16_t) {}

void MouseSetSpeed(uint16_t, uint16_t) {}

void MouseSetCallback(uint8_t mask, MouseCallback routine) {
  if (!MousePresent) return;
  // Routine and mask are set or cleared together. The handler stays installed without a callback,
  // so LastMouseEvent and the wheel count keep updating.
  MouseCallbackRoutine = mask != 0 ? routine : nullptr;
  MouseCallbackMask = MouseCallbackRoutine ? mask : 0;
  MouseInstallHandler();
}

void MouseInstallHandler() {
  if (!MousePresent || MouseHandlerInstalled) return;
  platform::MouseDriverSetHandler(kAllConditions, MouseEventHandler);
  MouseHandlerInstalled = true;
}

void MouseRemoveHandler() {
  if (!MousePresent || !MouseHandlerInstalled) return;
  platform::MouseDriverSetHandler(0, nullptr);
  MouseHandlerInstalled = false;
  ForgetCallback();
}

void MouseEventHandler(uint16_t condition, uint16_t buttons, int16_t x, int16_t y) {
  if (condition & platform::kWheelMoved) {
    // The high byte is a signed count: 0x0100 adds 1, 0xFF00 adds -1.
    MouseWheelNotches += static_cast<int8_t>(buttons >> 8);
    return;
  }
  LastMouseEvent.condition = static_cast<uint8_t>(condition);
  LastMouseEvent.buttons = static_cast<uint8_t>(buttons);
  LastMouseEvent.col = PixelToCell(x, MouseWindow.left, MouseScreenCols);
  LastMouseEvent.row = PixelToCell(y, MouseWindow.top, MouseScreenRows);
  if ((MouseCallbackMask & condition) != 0 && MouseCallbackRoutine) MouseCallbackRoutine();
}

void MouseSetScreenSize(int cols, int rows) {
  if (!MousePresent) return;
  // Clamped before the cast, as a width of 256 would otherwise wrap to 0.
  MouseScreenCols = static_cast<uint8_t>(std::clamp(cols, 1, 255));
  MouseScreenRows = static_cast<uint8_t>(std::clamp(rows, 1, 255));
  MouseWindow = {0, 0, MouseScreenCols, MouseScreenRows};
}

void MouseStartUp() {
  MouseReset();
  // Without a driver the sizes stay 0 and no exit procedure is added.
  if (!MousePresent) return;
  platform::AddExitProcedure(MouseExitProcedure);
  MouseScreenCols = platform::kScreenCols;
  MouseScreenRows = platform::kScreenRows;
}

// Changes only this layer's variables and makes no driver call.
void ResetMouseDriver() {
  MousePresent = false;
  MousePointerShown = false;
  MouseHandlerInstalled = false;
  MouseAvailable = false;
  MouseEnabled = false;
  ForgetCallback();
  LastMouseEvent = {};
  MouseWheelNotches = 0;
  MouseWindow = {};
  MouseScreenCols = 0;
  MouseScreenRows = 0;
}
