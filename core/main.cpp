// The entry: the subsystems' start-ups in their fixed order, the video-mode test, the document
// check, then the viewer run (or, when standard output is not a terminal, the document as
// plain text) and the way out.
#include <cstdio>

#include "core/plain_text.h"
#include "core/startup.h"
#include "core/viewer_run.h"
#include "info/info_screens.h"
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
  if (!platform::IsInteractive()) return WritePlainText(stdout);
  RunViewer();
  ShowExitBanner();
  platform::Terminate(0);
}
