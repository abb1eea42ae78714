// The hint line.
#include "dialogs/hint_line.h"

#include "screen/screen_cells.h"
#include "text/short_string.h"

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
  // Copied before Shown is overwritten, and the loop reads the copy, so text may point into
  // Shown.text.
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
    // column counts visible characters only, so the marks leave no gap.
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

std::vector<HintLabel> HintLabels(std::string_view text, char openMark, char closeMark) {
  std::vector<HintLabel> labels;
  bool in_label = false;
  int column = 0;
  for (char c : text) {
    // A label stays open past its closing mark, so "-Info" still belongs to "{F1}". In "{F1}-Info
    // {F2}-Farbe" the first label starts at column 1 and grows to 7; the blank in column 8 closes
    // it, and the second runs from 9 to 16.
    if (c == openMark && !in_label) {
      labels.push_back({column + 1, column + 1});
      in_label = true;
    }
    if (c == openMark || c == closeMark) continue;
    ++column;
    // Tested before last is extended, so the blank stays outside the label and a click on it finds
    // none.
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
