// The window stack over the screen primitives.
#include "screen/window_stack.h"

#include "platform/platform.h"
#include "text/cp437.h"
#include "text/ui_text.h"

WindowRecord WindowStack[kMaxWindows];
int WindowCount = 0;

void PushWindowArea(int x1, int y1, int x2, int y2) {
  HideMousePointer();
  ++WindowCount;
  if (WindowCount > kMaxWindows) ScreenError(4);
  WindowRecord& record = WindowStack[WindowCount - 1];
  int cells = AreaCellCount(x1, y1, x2, y2);
  record.x1 = x1;
  record.x2 = x2;
  record.y1 = y1;
  record.y2 = y2;
  record.size = cells * 2;
  record.cells.assign(static_cast<size_t>(cells), ScreenCell{});
  GetCells(x1, y1, x2, y2, record.cells);
  ShowMousePointer();
}

void OpenWindow(int x1, int y1, int x2, int y2, uint8_t attr, int style) {
  HideMousePointer();
  PushWindowArea(x1 - 2, y1, x2, y2 + 1);
  PaintAttr(x1 - 2, y1 + 1, x2 - 1, y2 + 1, kShadowAttr);
  DrawBox(x1, y1, x2, y2, attr, style);
  ShowMousePointer();
}

void OpenPlainWindow(int x1, int y1, int x2, int y2, uint8_t attr, int style) {
  PushWindowArea(x1, y1, x2, y2);
  DrawBox(x1, y1, x2, y2, attr, style);
}

void CloseWindow() {
  HideMousePointer();
  if (WindowCount == 0) ScreenError(5);
  WindowRecord& record = WindowStack[WindowCount - 1];
  PutCells(record.x1, record.y1, record.x2, record.y2, record.cells);
  record = WindowRecord{};
  --WindowCount;
  ShowMousePointer();
}

void ScreenError(int code) {
  WriteAtColours(1, 1, White, Black, Ui().ScreenError);
  if (code == 4) WriteAtColours(1, 2, White, Black, Ui().TooManyWindows);
  if (code == 5) WriteAtColours(1, 2, White, Black, Ui().NoWindowOpen);
  HideMousePointer();
  platform::KeepRowsAfterExit(2);
  platform::Terminate(0);
}

void ResetWindowStack() {
  for (WindowRecord& record : WindowStack) record = WindowRecord{};
  WindowCount = 0;
}
