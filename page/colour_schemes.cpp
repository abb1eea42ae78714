// The scheme table. Schemes name colours only through the colour table's entries, so one table
// serves the colour and the monochrome screen.
#include "page/colour_schemes.h"

#include "document/doc_file.h"
#include "screen/screen_cells.h"

uint8_t TextForeground = 0;
uint8_t TextBackground = 0;
uint8_t BarAttr = 0;
uint8_t AccentAttr = 0;
bool PlainTextMode = false;

namespace {

struct SchemeColours {
  uint8_t& foreground;
  uint8_t& background;
};

// Schemes 1..16, then the row for any other index.
const SchemeColours kSchemes[17] = {
    {Yellow, Blue},     {White, Blue},      {LightCyan, Blue}, {White, Black},
    {Yellow, Black},    {Green, Black},     {Black, LightGray}, {Blue, LightGray},
    {Red, LightGray},   {White, Magenta},   {White, Green},    {Black, Cyan},
    {Yellow, Cyan},     {Blue, Cyan},       {White, Cyan},     {White, Black},
    {Yellow, Blue},
};

}  // namespace

void ApplyColourScheme() {
  const uint8_t index = HeaderImage.SchemeIndex;
  AccentAttr = RedOnGray;
  BarAttr = BlackOnGray;
  PlainTextMode = false;
  const SchemeColours& row = kSchemes[index >= 1 && index <= 16 ? index - 1 : 16];
  TextForeground = row.foreground;
  TextBackground = row.background;
  if (index >= 7 && index <= 9) {
    BarAttr = WhiteOnCyan;
    AccentAttr = BlackOnCyan;
  } else if (index == 16) {
    PlainTextMode = true;
  }
}

void NextColourScheme() {
  uint8_t index = static_cast<uint8_t>(HeaderImage.SchemeIndex + 1);
  if (index > 16) index = 1;
  HeaderImage.SchemeIndex = index;
  ApplyColourScheme();
}

void ResetColourSchemes() {
  TextForeground = 0;
  TextBackground = 0;
  BarAttr = 0;
  AccentAttr = 0;
  PlainTextMode = false;
}
