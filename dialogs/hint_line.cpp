// The hint line.
#include "dialogs/hint_line.h"

#include "text/short_string.h"
#include "screen/screen_cells.h"

namespace {

// What the hint line shows, so that a new screen size can show it again.
struct ShownHint {
  ShortString text;
  char open = 0, close = 0;
  uint8_t normal = 0, mark = 0;
  bool shown = false;
} Shown;

}  // namespace

void ShowHintLine(std::string_view text, char openMark, char closeMark, uint8_t normalAttr, uint8_t markAttr) {
  WholeScreen whole;
  ShortString hint(text);
  Shown = {hint, openMark, closeMark, normalAttr, markAttr, true};
  WriteAt(1, ScreenHeight, normalAttr, RepeatChar(static_cast<uint8_t>(ScreenWidth), ' '));
  uint8_t attr = normalAttr;
  int column = 0;
  for (char c : hint.view()) {
    if (c == openMark || c == closeMark) {
      if (c == openMark) attr = markAttr;
      if (c == closeMark) attr = normalAttr;
      continue;
    }
    WriteAt(column + 1, ScreenHeight, attr, std::string_view(&c, 1));
    ++column;
  }
}

void RedrawHintLine() {
  if (Shown.shown) {
    const ShownHint hint = Shown;
    ShowHintLine(hint.text, hint.open, hint.close, hint.normal, hint.mark);
  }
}

void ResetHintLine() { Shown = {}; }
