// The one-line key help on screen row 25. Key names are enclosed in an opening and a closing
// mark character; they appear in a second attribute, and the marks take no cell, so
// "{F1}-Info {F2}-Farbe" shows F1-Info in columns 1-7 and F2-Farbe in columns 9-16.
#pragma once
#include <cstdint>
#include <string_view>

// Clears row 25 in normalAttr, then writes text (at most 255 characters) from column 1:
// characters after openMark in markAttr, after closeMark in normalAttr again. When both marks
// are the same character it ends in normalAttr, so nothing is highlighted.
void ShowHintLine(std::string_view text, char openMark, char closeMark, uint8_t normalAttr, uint8_t markAttr);
