// The viewer's entry: the start-ups in their fixed order, the document check, the viewer run
// and the way out.
#include "core/startup.h"
#include "mouse/mouse_driver.h"
#include "platform/platform.h"
#include "platform/terminal.h"
#include "screen/screen_cells.h"

int main() {
  platform::InstallTerminalBackend();
  MouseStartUp();
  ScreenStartUp();
  DetectNetWare();
  CheckVideoMode();
  OpenDocument();
  // The viewer run (RunViewer) and the exit banner (ShowExitBanner) come here.
  platform::Terminate(0);
}
