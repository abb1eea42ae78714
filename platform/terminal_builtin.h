// Descriptions of the common terminals carried in the program, so that a document shows on
// a machine without a terminfo database (a container, a rescue system): the capabilities the
// backend asks for, as the database describes these terminals.
#pragma once
#include <string_view>

namespace platform::tty {

struct BuiltinTerminal {
  std::string_view name;
  int colours;  // -1: none
  bool bce;
  // The string capability by its terminfo name; empty when the terminal has none.
  std::string_view Capability(std::string_view capability) const;
  int index;  // into the table of capability lists
};

// The description of the terminal of that name (xterm-256color, xterm, tmux-256color,
// screen-256color, linux, vt100), or nullptr.
const BuiltinTerminal* FindBuiltinTerminal(std::string_view name);

}  // namespace platform::tty
