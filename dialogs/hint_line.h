// The one-line key help on the screen's last row (25 at 80x25), over the whole width. Key
// names are enclosed in an opening and a closing mark character; they appear in a second
// attribute, and the marks take no cell, so
// "{F1}-Info {F2}-Farbe" shows F1-Info in columns 1-7 and F2-Farbe in columns 9-16.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

// Clears the last row in normalAttr, then writes text (at most 255 characters) from column 1:
// characters after openMark in markAttr, after closeMark in normalAttr again. When both marks
// are the same character it ends in normalAttr, so nothing is highlighted.
void ShowHintLine(std::string_view text, char openMark, char closeMark, uint8_t normalAttr, uint8_t markAttr);
// Shows the latest hint line again (after a change of the screen's size); nothing before
// the first.
void RedrawHintLine();

// Start-up values (tests).
void ResetHintLine();


// The columns a label of a hint text covers: from its opening mark to the next blank.
struct HintLabel {
  int first, last;
};
// The labels of text in the order they stand, in the columns ShowHintLine gives them; click
// zones come from here, so they follow the text in any language.
std::vector<HintLabel> HintLabels(std::string_view text, char openMark, char closeMark);
// The index of the label whose columns hold col, or -1.
int HintLabelAt(std::string_view text, char openMark, char closeMark, int col);
