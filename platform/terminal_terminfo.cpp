// The terminal backend's probe: what this terminal can do, from its terminfo entry (ncurses'
// database), without touching the terminal: colours, the strings for the alternate screen,
// the keypad and the cursor, and its key sequences.
//
// This is the only file that includes the curses headers (their macros clash with names
// used elsewhere).
#include <cstdlib>
#include <string>

#include "platform/terminal_backend.h"

#include <curses.h>
#include <term.h>
// Capability macros of term.h that are names of fields here.
#undef buttons
#undef erase_chars

namespace platform::tty {
namespace {

using output::Depth;

std::string Parameterised(const char* name, int value) {
  std::string cap = Capability(name);
  return cap.empty() ? cap : std::string(tiparm(cap.c_str(), value));
}

}  // namespace

std::string Capability(const char* name) {
  const char* s = tigetstr(name);
  return s == nullptr || s == reinterpret_cast<const char*>(-1) ? std::string() : std::string(s);
}

void TerminalBackend::Probe() {
  if (probed_) return;
  probed_ = true;
  interactive_ = isatty(STDOUT_FILENO);
  if (!interactive_) return;
  int err = 0;
  const char* term = std::getenv("TERM");
  if (term && *term && setupterm(term, STDOUT_FILENO, &err) == OK) {
    term_name_ = term;
  } else if (setupterm("xterm-256color", STDOUT_FILENO, &err) == OK) {
    term_name_ = "xterm-256color";  // an unknown TERM is most likely a modern emulator
  } else {
    return;
  }
  terminfo_ = !Capability("cup").empty();  // without cursor addressing, no full screen
  if (!terminfo_) return;
  int colours = tigetnum("colors");
  const char* no_color = std::getenv("NO_COLOR");
  traits_.depth = (no_color && *no_color) || colours < 8 ? Depth::kMono
                  : colours < 16                          ? Depth::kEight
                                                          : Depth::kSixteen;
  traits_.bce = tigetflag("bce") > 0;
  traits_.scroll_region = !Capability("csr").empty();
  traits_.erase_chars = !Capability("ech").empty();
  traits_.cursor_hide = Capability("civis");
  traits_.cursor_show = Capability("cnorm");
  traits_.cursor_block = Parameterised("Ss", 2);  // steady block
  traits_.cursor_underline = Parameterised("Ss", 4);
  // The linux console sends no SGR mouse reports.
  mouse_present_ = !Capability("kmous").empty() && term_name_.rfind("linux", 0) != 0;
  decoder_.extra.clear();
  for (const input::TerminfoKey& k : input::TerminfoKeys()) {
    std::string s = Capability(k.capability);
    if (s.size() >= 2 && s[0] == '\x1b') decoder_.extra.push_back({s, k.key});
  }
}

}  // namespace platform::tty
