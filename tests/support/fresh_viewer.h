// The scripted screen with every viewer module at its start-up values and the entry's
// start-ups done, as a real run has them before OpenDocument. Header-only, so that the fuzz
// targets (which link no test library) share it with the tests.
#pragma once
#include "core/auto_scroll.h"
#include "core/viewer_run.h"
#include "dialogs/hint_line.h"
#include "dialogs/input_line.h"
#include "dialogs/list_box.h"
#include "info/help_screen.h"
#include "mouse/mouse_driver.h"
#include "page/colour_schemes.h"
#include "page/page_renderer.h"
#include "platform/platform.h"
#include "platform/scripted.h"
#include "screen/input_events.h"
#include "screen/screen_cells.h"
#include "screen/screen_startup.h"
#include "screen/window_stack.h"
#include "search/search_command.h"
#include "search/search_expression.h"

namespace testing_support {

inline void ResetViewerModules() {
  platform::RunExitProcedures();
  ResetMouseDriver();
  ResetScreenCells();
  ResetWindowStack();
  ResetInputEvents();
  ResetColourSchemes();
  ResetPageRenderer();
  ResetAutoScroll();
  ResetViewerRun();
  ResetSearchCommand();
  ResetSearchExpression();
  ResetListBox();
  ResetInputLine();
  ResetHelpScreen();
  ResetHintLine();
}

inline void FreshViewer(int mode = platform::kModeColourText, bool mouse = true) {
  platform::script::Install(mode, mouse);
  ResetViewerModules();
  MouseStartUp();
  ScreenStartUp();
}

}  // namespace testing_support
