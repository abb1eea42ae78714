// The hint line.
#include "dialogs/hint_line.h"

#include "text/short_string.h"
#include "screen/screen_cells.h"

void ShowHintLine(std::string_view text, char openMark, char closeMark, uint8_t normalAttr, uint8_t markAttr) {
  WriteAt(1, kScreenRows, normalAttr, RepeatChar(kScreenCols, ' '));
  ShortString hint(text);
  uint8_t attr = normalAttr;
  int column = 0;
  for (char c : hint.view()) {
    if (c == openMark || c == closeMark) {
      if (c == openMark) attr = markAttr;
      if (c == closeMark) attr = normalAttr;
      continue;
    }
    WriteAt(column + 1, kScreenRows, attr, std::string_view(&c, 1));
    ++column;
  }
}
