// The 16 colour combinations of the text page and the two bars. The scheme index lives in the
// header image (SchemeIndex), where F2 advances it; the outputs below are what every routine
// that draws the page or the bars reads.
#pragma once
#include <cstdint>

// Colour numbers of the text page (cell attribute MakeAttr(TextForeground, TextBackground)).
extern uint8_t TextForeground;
extern uint8_t TextBackground;
// The hint line's body (the last row).
extern uint8_t BarAttr;
// The title bar, the key names of the hint line, the line indicator and the auto-scroll pause.
extern uint8_t AccentAttr;
// Scheme 16: every text cell in WhiteOnBlack, colour codes consumed but ignored.
extern bool PlainTextMode;

// Sets the outputs from HeaderImage.SchemeIndex; an index outside 1..16 gives the colours of
// scheme 1 without plain mode.
void ApplyColourScheme();
// The next scheme (16 is followed by 1; the index counts as a byte, so 255 goes to 0 first),
// then ApplyColourScheme. The caller redraws.
void NextColourScheme();

// The values before the first ApplyColourScheme (tests).
void ResetColourSchemes();
