// The entry: the subsystems' start-ups in their fixed order, the video-mode test, the document
// check, then the viewer run (or, when standard output is not a terminal, the document as
// plain text) and the way out.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "core/plain_text.h"
#include "core/startup.h"
#include "core/viewer_run.h"
#include "info/info_screens.h"
#include "mouse/mouse_driver.h"
#include "platform/platform.h"
#ifdef __EMSCRIPTEN__
#include "platform/browser.h"
#else
#include "platform/terminal.h"
#endif
#include "screen/screen_cells.h"
#include "screen/screen_startup.h"
#include "text/cp437.h"
#include "text/ui_text.h"

int main() {
#ifdef __EMSCRIPTEN__
  platform::InstallBrowserBackend();
#else
  platform::InstallTerminalBackend();
#endif
  MouseStartUp();
  ScreenStartUp();
  DetectNetWare();
  CheckVideoMode();
  OpenDocument();
  if (!platform::IsInteractive()) {
    if (WritePlainText(stdout) == 0) return 0;
    // A full disk or a closed pipe: the text did not arrive, which the user must hear of.
    const std::string message = ProgramName + ": " + cp437::ToUtf8(Ui().PlainTextWriteError) + "\n";
    std::fputs(message.c_str(), stderr);
    return 1;
  }
  RunViewer();
  ShowExitBanner();
  platform::Terminate(0);
}

// What std::terminate calls for an uncaught exception. The library's own handler names the
// exception's type through the C++ name demangler, which would add some 50 KB to every
// document; this one prints the exception's text and aborts (the terminal backend restores
// the terminal on SIGABRT).
namespace __gnu_cxx {
void __verbose_terminate_handler() {
  static bool entered = false;  // a throw from what() ends here again
  if (!entered) {
    entered = true;
    const char* what = "not a std::exception";
    try {
      if (std::exception_ptr current = std::current_exception()) std::rethrow_exception(current);
      what = "no exception";
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    std::fprintf(stderr, "velumar-viewer: terminated: %s\n", what);
  }
  std::abort();
}
}  // namespace __gnu_cxx
