// The hint line.
#include "dialogs/hint_line.h"

#include "screen/screen_cells.h"
#include "text/short_string.h"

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

std::vector<HintLabel> HintLabels(std::string_view text, char openMark, char closeMark) {
  std::vector<HintLabel> labels;
  bool in_label = false;
  int column = 0;
  for (char c : text) {
    if (c == openMark && !in_label) {
      labels.push_back({column + 1, column + 1});
      in_label = true;
    }
    if (c == openMark || c == closeMark) continue;
    ++column;
    if (c == ' ') in_label = false;
    if (in_label) labels.back().last = column;
  }
  return labels;
}

int HintLabelAt(std::string_view text, char openMark, char closeMark, int col) {
  const std::vector<HintLabel> labels = HintLabels(text, openMark, closeMark);
  for (size_t i = 0; i < labels.size(); ++i)
    if (col >= labels[i].first && col <= labels[i].last) return static_cast<int>(i);
  return -1;
}
