// The choice bars.
#include "dialogs/choice_bars.h"

#include <algorithm>

#include "dialogs/message_boxes.h"
#include "screen/input_events.h"
#include "screen/screen_cells.h"
#include "screen/window_stack.h"
#include "text/short_string.h"

namespace {

// The pointer character ►, on the selected row and after items that lead further.
constexpr std::string_view kPointer("\x10", 1);

// State and geometry of one menu, with (x, y) as the frame's upper left corner. For "Ja|Nein" at
// (10, 5), n is 2 and w is 4: the pointer stands in column 11, the text in 12 to 15, a trailing
// pointer in 16 and the right frame in 17; the items take rows 6 and 7 and the bottom frame row 8.
struct Menu {
  ShortString items;  // the item string, at most 255 characters
  int x, y;
  int n = 0, w = 0;   // number of items, longest item
  int cur = 1, prev = 1;

  int Right() const { return x + w + 3; }
  int Bottom() const { return y + n + 1; }

  // Item i of the string, counting from 1.
  template <typename Each>
  void ForEachItem(Each each) const {
    // An empty string still yields one empty item, and a trailing "|" adds one, so n is at least
    // 1.
    std::string_view rest = items;
    for (int i = 1;; ++i) {
      size_t bar = rest.find('|');
      each(i, rest.substr(0, bar));
      if (bar == std::string_view::npos) return;
      rest.remove_prefix(bar + 1);
    }
  }

  // The old row is cleared before the new one is painted, so the first draw, where prev equals
  // cur, still ends with the row highlighted.
  void DrawSelection() {
    PaintAttr(x + 1, y + prev, x + w + 2, y + prev, BlackOnGray);
    WriteAt(x + 1, y + prev, BlackOnGray, " ");
    prev = cur;
    PaintAttr(x + 1, y + cur, x + w + 2, y + cur, WhiteOnRed);
    WriteAt(x + 1, y + cur, WhiteOnRed, kPointer);
  }

  bool OverItem() const { return MouseCol >= x + 1 && MouseCol <= x + w && MouseRow >= y + 1 && MouseRow <= y + n; }
};

Menu MakeMenu(int x, int y, int initial, std::string_view items) {
  Menu m{ShortString(items), x, y};
  m.ForEachItem([&](int i, std::string_view item) {
    m.n = i;
    m.w = std::max(m.w, static_cast<int>(item.size()));
  });
  // The clamp needs the final n, so it follows the pass over the items.
  m.cur = m.prev = std::clamp(initial, 1, m.n);
  return m;
}

void DrawMenu(Menu& m, bool escAllowed) {
  m.ForEachItem([&](int i, std::string_view item) {
    WriteAt(m.x + 2, m.y + i, BlackOnGray, item);
    if (item.find("..") != std::string_view::npos)
      WriteAt(m.x + m.w + 2, m.y + i, BlackOnGray, kPointer);
  });
  m.DrawSelection();
  if (MouseInUse() && escAllowed) {
    WriteAt(m.x + 1, m.y, BlackOnGray, CloseMarker);
    PaintAttr(m.x + 2, m.y, m.x + 2, m.y, WhiteOnGreen);
  }
}

// Returns the chosen number or 0. Mouse actions are rewritten as keys, so one test at the end of
// the loop decides for both.
int Ask(Menu& m, bool escAllowed) {
  EventCode e;
  for (;;) {
    // Brought level before each event, so that a difference afterwards means this event moved the
    // bar.
    m.prev = m.cur;
    e = ReadEvent();
    switch (e) {
      case kKeyDown:
        m.cur = m.cur == m.n ? 1 : m.cur + 1;
        break;
      case kKeyUp:
        m.cur = m.cur == 1 ? m.n : m.cur - 1;
        break;
      case evMouseDown:
        if (m.OverItem()) m.cur = MouseRow - m.y;
        break;
      case evMouseClick:
        if (m.OverItem()) {
          m.cur = MouseRow - m.y;
          e = kKeyEnter;
        }
        // Without escAllowed this Esc fails the test below, so a click on that corner is ignored.
        if (OnCloseMarker(m.x, m.y)) e = kKeyEsc;
        break;
      default:
        break;
    }
    // Redrawn before the loop may end, so a clicked item is highlighted even when the click also
    // chooses it.
    if (m.cur != m.prev) m.DrawSelection();
    if (e == kKeyEnter || e == kKeyTab || (e == kKeyEsc && escAllowed)) break;
  }
  return e == kKeyEsc ? 0 : m.cur;
}

}  // namespace

int AskChoice(int x, int y, int initial, std::string_view items, bool escAllowed, std::string_view title) {
  Menu m = MakeMenu(x, y, initial, items);
  if (title.empty())
    OpenWindow(x, y, m.Right(), m.Bottom(), BlackOnGray, 1);
  else
    OpenTitledWindow(x, y, m.Right(), m.Bottom(), BlackOnGray, 1, title);
  DrawMenu(m, escAllowed);
  int result = Ask(m, escAllowed);
  CloseWindow();
  return result;
}

int AskChoiceInPlace(bool drawOnly, int x, int y, int initial, std::string_view items, bool escAllowed,
                     std::string_view title) {
  Menu m = MakeMenu(x, y, initial, items);
  if (title.empty())
    DrawBox(x, y, m.Right(), m.Bottom(), BlackOnGray, 1);
  else
    DrawTitledBox(x, y, m.Right(), m.Bottom(), BlackOnGray, 1, title);
  DrawMenu(m, escAllowed);
  // -1 cannot be mistaken for an answer, as Ask returns 0 to n.
  if (drawOnly) return -1;
  return Ask(m, escAllowed);
}
