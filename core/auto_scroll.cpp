// Auto-scroll. The pause is taken only when no input waits, so a key is answered after at most
// one pause; mouse presses change the speed, the release on "ESC-zurück" ends the run.
#include "core/auto_scroll.h"

#include "core/startup.h"
#include "dialogs/hint_line.h"
#include "page/colour_schemes.h"
#include "page/page_renderer.h"
#include "screen/input_events.h"
#include "screen/screen_cells.h"
#include "text/folding.h"
#include "text/ui_text.h"

uint16_t ScrollDelay = 300;

namespace {

constexpr uint16_t kDelayStep = 10;
constexpr uint16_t kLongestDelay = 1000;

void Faster() {
  if (ScrollDelay > 1) ScrollDelay -= kDelayStep;
}

void Slower() {
  if (ScrollDelay < kLongestDelay) ScrollDelay += kDelayStep;
}

// The hint line's labels, in their order.
enum { kFasterLabel, kSlowerLabel, kBackLabel };

int LabelUnderMouse() { return HintLabelAt(Ui().AutoScrollHint, '{', '}', MouseCol); }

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
      if (MouseRow != ScreenHeight) return false;
      if (LabelUnderMouse() == kFasterLabel) Faster();
      if (LabelUnderMouse() == kSlowerLabel) Slower();
      return false;
    case evMouseClick:
      return MouseRow == ScreenHeight && LabelUnderMouse() == kBackLabel;
    default:
      return false;
  }
}

}  // namespace

void AutoScroll(ViewPosition& view, std::string_view hint) {
  WholeScreen whole;  // the run draws and is clicked on the page's hint line only
  const UiTexts& ui = Ui();
  ShowHintLine(ui.AutoScrollHint, '{', '}', BarAttr, AccentAttr);
  bool done = false;
  while (!done) {
    WriteAt(ui.AutoScrollDelayColumn, ScreenHeight, AccentAttr, RepeatChar(7, ' '));
    WriteAt(ui.AutoScrollDelayColumn, ScreenHeight, AccentAttr, NumberToText(ScrollDelay));
    if (view.BottomLine >= HeaderImage.LineCount) ShowPage(view, 1);  // starts over
    LineDown(view);
    DrawLineIndicator(view.TopLine);
    if (!KeyWaiting()) Delay(ScrollDelay);
    if (KeyWaiting() || MouseHeld || MouseReleased) done = HandleEvent(ReadEvent());
  }
  ShowHintLine(hint, '{', '}', BarAttr, AccentAttr);
}

void ResetAutoScroll() { ScrollDelay = 300; }
