// The list box.
#include "dialogs/list_box.h"

#include <algorithm>

#include "dialogs/message_boxes.h"
#include "screen/screen_cells.h"
#include "screen/window_stack.h"

// Runs a modal pick list that keeps no items, only a position: the chosen number is the top item's
// number plus the bar's row. ListBox opens the window, draws the view and then turns each event
// into a move of ListTop, ListRow or both, until Enter, Esc or a deciding click. A move inside the
// view only repaints the bar, while a change of ListTop fetches and redraws the rows. Both
// position variables are global so that the key handler can change them between events.
int32_t ListTop = 0;
int16_t ListRow = 0;

namespace {

// A held button repeats at most about ten times a second.
constexpr uint16_t kRepeatMs = 100;
constexpr int kWheelItems = 3;  // the selection moves by this per notch of the wheel

struct List {
  int x1, y1, x2, y2;
  int32_t first, last;
  int span;  // the view's last row, counted from 0
  int width;  // characters of an item row
  ListItemText text;
  // The bar's row before the current step. The event loop must set it before ListRow changes, or
  // Mark leaves the old bar standing.
  int previous_row = 0;

  int Row(int view_row) const { return y1 + 1 + view_row; }
  bool OnTopRow() const { return ListRow == 0; }
  bool OnBottomRow() const { return ListRow == span; }
  int32_t LastTop() const { return last - span; }

  // The old row is painted first, so when both rows are the same the bar's colour wins.
  void Mark() {
    PaintAttr(x1 + 1, Row(previous_row), x2 - 1, Row(previous_row), BlackOnGray);
    PaintAttr(x1 + 1, Row(ListRow), x2 - 1, Row(ListRow), WhiteOnRed);
  }

  void Redraw() {
    for (int r = 0; r <= span; ++r) {
      // Without a text callback the rows stay blank. Cutting and padding to width makes each row
      // cover what was drawn there before.
      ShortString row = text ? text(ListTop + r) : ShortString();
      row.truncate(static_cast<size_t>(width));
      row.append(RepeatChar(static_cast<uint8_t>(width - static_cast<int>(row.size())), ' '));
      WriteAt(x1 + 1, Row(r), BlackOnGray, row);
    }
    Mark();
  }

  // Up and Down on the top and the bottom row of the view scroll the list.
  void ScrollUp() {
    if (ListTop > first) {
      --ListTop;
      Redraw();
    }
  }
  void ScrollDown() {
    // The sum is widened to 64 bits so that item numbers near the int32 limit cannot overflow.
    ListTop = int64_t{ListTop} + span < last ? ListTop + 1 : LastTop();
    Redraw();
  }

  bool OnItemRow() const {
    return MouseRow >= y1 + 1 && MouseRow <= y2 - 1 && MouseCol >= x1 + 1 && MouseCol <= x2 - 1;
  }

  void MouseDown() {
    if (MouseRow == y1) {
      if (MouseCol >= x2 - 8 && MouseCol <= x2 - 6) {
        if (ListRow > 0) {
          --ListRow;
          Mark();
        } else {
          ScrollUp();
        }
      } else if (MouseCol >= x2 - 4 && MouseCol <= x2 - 2) {
        if (ListRow < span) {
          ++ListRow;
          Mark();
        } else {
          ScrollDown();
        }
      }
    } else if (OnItemRow()) {
      // Only moves the bar; picking the item is left to evMouseClick in the event loop.
      ListRow = static_cast<int16_t>(MouseRow - y1 - 1);
      Mark();
    }
    Delay(kRepeatMs);
  }

  // Up and Down as the keys move the selection: within the view, scrolling at its ends.
  void Up() {
    if (OnTopRow()) {
      ScrollUp();
    } else {
      --ListRow;
      Mark();
    }
  }
  void Down() {
    if (OnBottomRow()) {
      ScrollDown();
    } else {
      ++ListRow;
      Mark();
    }
  }

  // What onKey left, brought back into first..last - span and the view.
  void Correct() {
    // LastTop() is never below first, because ListBox limits span to last - first; std::clamp
    // needs that order.
    ListTop = std::clamp(ListTop, first, LastTop());
    ListRow = static_cast<int16_t>(std::clamp<int>(ListRow, 0, span));
  }
};

}  // namespace

int32_t ListBox(int x1, int y1, int x2, int y2, int32_t first, int32_t last, ListItemText getItemText,
                std::string_view title, ListKeyHandler onKey) {
  // A last below first is raised to it, which leaves a list of one item.
  last = std::max(first, last);
  // Rows beyond the screen's height could never be seen.
  int span = std::clamp(y2 - y1 - 2, 0, kScreenRows);
  // With y1 = 5, y2 = 15 and items 1..4, span starts at 8, becomes 3, and y2 moves up to 10. The
  // view then has no row without an item, so any bar row gives a valid number.
  if (int64_t{last} - first < span) {
    span = static_cast<int>(int64_t{last} - first);
    y2 = y1 + span + 2;
  }
  // The text is one column narrower than the interior; the bar still covers that last column.
  List list{x1, y1, x2, y2, first, last, span, std::clamp(x2 - x1 - 2, 0, kScreenCols), getItemText};
  ListTop = first;
  ListRow = 0;

  if (title.empty())
    OpenWindow(x1, y1, x2, y2, BlackOnGray, 1);
  else
    OpenTitledWindow(x1, y1, x2, y2, BlackOnGray, 1, title);
  if (MouseInUse()) {
    WriteAt(x2 - 8, y1, WhiteOnGreen, "[\x18]");
    WriteAt(x2 - 4, y1, WhiteOnGreen, "[\x19]");
  }
  list.Redraw();

  int32_t result = -1;
  EventCode e;
  do {
    list.previous_row = ListRow;
    e = ReadEventOrWheel();
    switch (e) {
      case kKeyEnter:
        result = ListTop + ListRow;
        break;
      case kKeyEsc:
        result = -1;
        break;
      case kKeyHome:
        ListTop = first;
        ListRow = 0;
        list.Redraw();
        break;
      case kKeyEnd:
        ListTop = list.LastTop();
        ListRow = static_cast<int16_t>(span);
        list.Redraw();
        break;
      case kKeyUp:
        list.Up();
        break;
      case kKeyDown:
        list.Down();
        break;
      case evWheelUp:
      case evWheelDown:
        for (int k = 0; k < kWheelItems; ++k) {
          // Each of the three steps can move the bar, so the old row is taken anew every time.
          list.previous_row = ListRow;
          e == evWheelUp ? list.Up() : list.Down();
        }
        break;
      case kKeyPgUp:
        if (list.OnTopRow()) {
          // Paging by span rather than span + 1 keeps one item of the old view visible.
          ListTop = int64_t{first} + span <= ListTop ? ListTop - span : first;
          list.Redraw();
        } else {
          ListRow = 0;
          list.Mark();
        }
        break;
      case kKeyPgDn:
        if (list.OnBottomRow()) {
          // ListRow equals span here, so this asks whether a full further page fits. With items
          // 1..100 and span 9, top 1 goes to 10, but top 85 goes to 91, the last top.
          ListTop = int64_t{ListTop} + span + ListRow < last ? ListTop + span : list.LastTop();
          list.Redraw();
        } else {
          ListRow = static_cast<int16_t>(span);
          list.Mark();
        }
        break;
      case evMouseDown:
        list.MouseDown();
        break;
      case evMouseClick:
        if (OnCloseMarker(x1, y1)) {
          result = -1;
          // Rewriting the event ends the loop just as the key would.
          e = kKeyEsc;
        } else if (list.OnItemRow()) {
          result = ListTop + (MouseRow - y1 - 1);
          e = kKeyEnter;
        }
        break;
      default:
        if (onKey) onKey(e);
        // The handler may have changed the position or what the items show, so the position is
        // corrected before any item is fetched, and then all rows are redrawn.
        list.Correct();
        list.Redraw();
        break;
    }
  } while (e != kKeyEnter && e != kKeyEsc);

  CloseWindow();
  return result;
}

void ResetListBox() {
  ListTop = 0;
  ListRow = 0;
}
