// The message boxes over the window stack and the screen primitives.
#include "dialogs/message_boxes.h"

#include "screen/input_events.h"
#include "screen/screen_cells.h"
#include "screen/window_stack.h"
#include "text/short_string.h"
#include "text/ui_text.h"

namespace {

// Builds the dialog frames in layers: a window is opened first, then the decorated title is
// written over its top frame line, and message boxes add the Esc hint at the bottom. ShowError
// runs its own event loop and closes its window, whereas the other opening functions return with
// the window still open.
constexpr size_t kLongestError = 74;

// The title with the decoration of the style; with marker, preceded by the close marker.
ShortString DecoratedTitle(int style, std::string_view title, bool marker) {
  ShortString text;
  if (style != 1 && style != 2) {
    text.append(title);
    return text;
  }
  if (marker) text.append(CloseMarker);
  // With a marker the line continues for one more cell, joining the marker to the title's bracket;
  // the title text then starts at x1 + 7 instead of x1 + 3.
  text.append(style == 1 ? (marker ? "─┤ "_cp : "┤ "_cp) : (marker ? "═╡ "_cp : "╡ "_cp));
  text.append(title);
  text.append(style == 1 ? " ├"_cp : " ╞"_cp);
  return text;
}

}  // namespace

bool MouseInUse() { return MouseAvailable && MouseEnabled; }

bool OnCloseMarker(int x1, int y1) { return MouseRow == y1 && MouseCol >= x1 + 1 && MouseCol <= x1 + 3; }

void OpenTitledWindow(int x1, int y1, int x2, int y2, uint8_t attr, int style, std::string_view title) {
  OpenWindow(x1, y1, x2, y2, attr, style);
  bool marker = MouseInUse() && (style == 1 || style == 2);
  WriteAt(x1 + 1, y1, attr, DecoratedTitle(style, title, marker));
  // Must follow the title, whose text has just coloured all three marker cells with attr.
  if (marker) PaintAttr(x1 + 2, y1, x1 + 2, y1, WhiteOnGreen);
}

void OpenMessageBox(int x1, int y1, int x2, int y2, uint8_t attr, int style, std::string_view title) {
  OpenTitledWindow(x1, y1, x2, y2, attr, style, title);
  ShortString hint(style == 2 ? "═╡ "_cp : "─┤ "_cp);
  hint.append(Ui().PressEsc);
  hint.append(style == 2 ? " ╞"_cp : " ├"_cp);
  WriteCenteredIn(x1, x2, y2, attr, hint);
}

void DrawTitledBox(int x1, int y1, int x2, int y2, uint8_t attr, int style, std::string_view title) {
  DrawShadowBox(x1, y1, x2, y2, attr, style);
  WriteAt(x1 + 3, y1, attr, DecoratedTitle(style, title, false));
}

void ShowError(std::string_view text) {
  text = text.substr(0, kLongestError);
  // Twenty characters give columns 28..52. The longest text, 74, gives 1..79; one more character
  // would already put x1 at 0.
  int x1 = (80 - static_cast<int>(text.size())) / 2 - 2;
  int x2 = 80 - x1;
  OpenMessageBox(x1, 9, x2, 13, YellowOnRed, 1, Ui().ErrorTitle);
  WriteCentered(11, YellowOnRed, text);
  EventCode e;
  do {
    e = ReadEvent();
    // Turned into Esc so that both ways out end the loop; other events are ignored.
    if (e == evMouseClick && OnCloseMarker(x1, 9)) e = kKeyEsc;
  } while (e != kKeyEsc);
  CloseWindow();
}

void ShowWaitBox() {
  OpenWindow(20, 10, 60, 14, BlackOnGray, 1);
  WriteCentered(12, BlackOnGray, Ui().WaitText);
}
