// The terminal backend's probe: what this terminal can do, from its terminfo entry (ncurses'
// database) or, where the database has none, from the descriptions built into the program
// (terminal_builtin.cpp), without touching the terminal: colours, the strings for the
// alternate screen, the keypad and the cursor, and its key sequences.
//
// This is the only file that includes the curses headers (their macros clash with names
// used elsewhere).
#include <cstdlib>
#include <string>

#include "platform/terminal_backend.h"
#include "platform/terminal_builtin.h"

#include <curses.h>
#include <term.h>
// Capability macros of term.h that are names of fields here.
#undef buttons
#undef erase_chars

namespace platform::tty {
namespace {

using output::Depth;

// The description in use when the database has none for the terminal.
const BuiltinTerminal* g_builtin = nullptr;

std::string Parameterised(const char* name, int value) {
  std::string cap = Capability(name);
  if (cap.empty() || !g_builtin) return cap.empty() ? cap : std::string(tiparm(cap.c_str(), value));
  // The built-in strings take their one number as "%p1%d".
  size_t at = cap.find("%p1%d");
  return at == std::string::npos ? cap : cap.replace(at, 5, std::to_string(value));
}

// Padding ("$<5>") is for terminals on slow lines; written raw it would show as text.
std::string WithoutPadding(std::string s) {
  for (size_t at = s.find("$<"); at != std::string::npos; at = s.find("$<", at)) {
    size_t end = s.find('>', at);
    if (end == std::string::npos) break;
    s.erase(at, end - at + 1);
  }
  return s;
}

}  // namespace

std::string Capability(const char* name) {
  if (g_builtin) return std::string(g_builtin->Capability(name));
  const char* s = tigetstr(name);
  return s == nullptr || s == reinterpret_cast<const char*>(-1) ? std::string() : WithoutPadding(s);
}

void TerminalBackend::Probe() {
  if (probed_) return;
  probed_ = true;
  interactive_ = isatty(STDOUT_FILENO);
  if (!interactive_) return;
  int err = 0;
  const char* term = std::getenv("TERM");
  term_name_ = term && *term ? term : "";
  g_builtin = nullptr;
  if (!term_name_.empty() && setupterm(term, STDOUT_FILENO, &err) == OK) {
    // The database describes it.
  } else if ((g_builtin = FindBuiltinTerminal(term_name_)) != nullptr) {
    // One of the common terminals on a machine without its database entry.
  } else if (setupterm("xterm-256color", STDOUT_FILENO, &err) == OK ||
             (g_builtin = FindBuiltinTerminal("xterm-256color")) != nullptr) {
    // An unknown TERM is most likely a modern emulator.
    term_name_ = "xterm-256color";
  }
  terminfo_ = !Capability("cup").empty();  // without cursor addressing, no full screen
  if (!terminfo_) return;
  int colours = g_builtin ? g_builtin->colours : tigetnum("colors");
  const char* no_color = std::getenv("NO_COLOR");
  traits_.depth = (no_color && *no_color) || colours < 8 ? Depth::kMono
                  : colours < 16                          ? Depth::kEight
                                                          : Depth::kSixteen;
  traits_.bce = g_builtin ? g_builtin->bce : tigetflag("bce") > 0;
  traits_.scroll_region = !Capability("csr").empty();
  traits_.erase_chars = !Capability("ech").empty();
  traits_.cursor_hide = Capability("civis");
  traits_.cursor_show = Capability("cnorm");
  traits_.cursor_block = Parameterised("Ss", 2);  // steady block
  traits_.cursor_underline = Parameterised("Ss", 4);
  // The linux console sends no SGR mouse reports. VELUMAR_NO_MOUSE leaves the mouse to the
  // terminal, whose own selection then works.
  const char* no_mouse = std::getenv("VELUMAR_NO_MOUSE");
  mouse_present_ = !Capability("kmous").empty() && term_name_.rfind("linux", 0) != 0 && !(no_mouse && *no_mouse);
  decoder_.extra.clear();
  for (const input::TerminfoKey& k : input::TerminfoKeys()) {
    std::string s = Capability(k.capability);
    if (s.size() >= 2 && s[0] == '\x1b') decoder_.extra.push_back({s, k.key});
  }
}

}  // namespace platform::tty
