// Auto-scroll. The pause is taken only when no input waits, so a key is answered after at most
// one pause; mouse presses change the speed, the release on "ESC-zurück" ends the run.
#include "core/auto_scroll.h"

#include "page/colour_schemes.h"
#include "page/page_renderer.h"
#include "core/startup.h"
#include "core/viewer_run.h"
#include "dialogs/hint_line.h"
#include "text/cp437.h"
#include "screen/input_events.h"
#include "screen/screen_cells.h"
#include "text/folding.h"

uint16_t ScrollDelay = 300;

namespace {

constexpr uint16_t kDelayStep = 10;
constexpr uint16_t kLongestDelay = 1000;
constexpr int kDelayColumn = 57;

void Faster() {
  if (ScrollDelay > 1) ScrollDelay -= kDelayStep;
}

void Slower() {
  if (ScrollDelay < kLongestDelay) ScrollDelay += kDelayStep;
}

// Handles one event; true when it ends the run.
bool HandleEvent(EventCode event) {
  switch (event) {
    case '+':
      Faster();
      return false;
    case '-':
      Slower();
      return false;
    case kKeySpace:
    case kKeyEsc:
      return true;
    case evMouseDown:
      if (MouseRow == ScreenHeight && MouseCol >= 1 && MouseCol <= 13) Faster();
      if (MouseRow == ScreenHeight && MouseCol >= 15 && MouseCol <= 27) Slower();
      return false;
    case evMouseClick:
      return MouseRow == ScreenHeight && MouseCol >= 29 && MouseCol <= 38;
    default:
      return false;
  }
}

}  // namespace

void AutoScroll(ViewPosition& view) {
  WholeScreen whole;  // the run draws and is clicked on the page's hint line only
  ShowHintLine("{\"+\"}-schneller {\"-\"}-langsamer {ESC}-zurück   Verzögerung: "_cp, '{', '}', BarAttr,
               AccentAttr);
  bool done = false;
  while (!done) {
    WriteAt(kDelayColumn, ScreenHeight, AccentAttr, RepeatChar(7, ' '));
    WriteAt(kDelayColumn, ScreenHeight, AccentAttr, NumberToText(ScrollDelay));
    if (view.BottomLine >= HeaderImage.LineCount) ShowPage(view, 1);  // starts over
    LineDown(view);
    DrawLineIndicator(view.TopLine);
    if (!KeyWaiting()) Delay(ScrollDelay);
    if (KeyWaiting() || MouseHeld || MouseReleased) done = HandleEvent(ReadEvent());
  }
  ShowHintLine(MainHintText, '{', '}', BarAttr, AccentAttr);
}

void ResetAutoScroll() { ScrollDelay = 300; }
