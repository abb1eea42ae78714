// The input line editor.
#include "dialogs/input_line.h"

#include <algorithm>
#include <cstring>

#include "dialogs/message_boxes.h"
#include "screen/input_events.h"
#include "screen/screen_cells.h"
#include "screen/window_stack.h"

// Edits one line of text in a titled window and returns it on Enter, or an empty string on Esc.
// Each turn of InputLine redraws the whole field from its EditBuffer, reads one event and applies
// it, with clicks on the close marker and the OK label turned into the matching keys. InsertMode
// is shared by all calls, so a switch made with Ins holds for the next input line too.
bool InsertMode = true;

namespace {

constexpr int kWidestField = 80;
constexpr uint8_t kSharpS = 0xE1;

// The edit buffer and the cursor, P as the text counts it (1..length + 1).
struct EditBuffer {
  ShortString s;
  size_t p = 1;

  // Needs p within 1 to length + 1 and room for one more character. With "abd" and p = 3, one byte
  // moves up and 'c' lands in between, giving "abcd"; p is left for the caller to advance.
  void Insert(uint8_t ch) {
    std::memmove(s.chars + p, s.chars + p - 1, s.len - (p - 1));
    s.chars[p - 1] = static_cast<char>(ch);
    ++s.len;
  }
  void Erase(size_t at) {  // 1-based, at <= length
    std::memmove(s.chars + at - 1, s.chars + at, s.len - at);
    --s.len;
  }
};

bool Acceptable(uint8_t ch, std::string_view allowed) {
  if (!allowed.empty() && allowed.find(static_cast<char>(ch)) == std::string_view::npos) return false;
  // In code page 437 this range takes in the German umlauts, while ß lies apart at 0xE1.
  return ch >= 0x20 && (ch <= 0x9A || ch == kSharpS);
}

}  // namespace

ShortString InputLine(int x1, int y1, int x2, int y2, int maxLen, std::string_view title,
                      std::string_view initial, std::string_view allowed) {
  const size_t max_len = static_cast<size_t>(std::clamp(maxLen, 0, kWidestField));
  EditBuffer b;
  b.s.assign(initial.substr(0, max_len));
  b.p = b.s.size() + 1;
  // True until the first handled event; while it holds, an accepted character replaces the initial
  // text instead of joining it.
  bool fresh = true;

  OpenTitledWindow(x1, y1, x2, y2, BlackOnGray, 1, title);
  WriteAt(x1 + 2, y2, WhiteOnGreen, "<──┘ OK"_cp);

  EventCode e;
  do {
    InsertMode ? BlockCursor() : NormalCursor();
    WriteAt(x1 + 2, y1 + 1, WhiteOnRed, RepeatChar(static_cast<uint8_t>(max_len), ' '));
    WriteAt(x1 + 2, y1 + 1, fresh ? WhiteOnGreen : WhiteOnRed, b.s);
    GotoXY(x1 + 2 + static_cast<int>(b.p) - 1, y1 + 1);

    e = ReadEvent();
    switch (e) {
      case kKeyEnter:
      case kKeyEsc:
        break;
      case kKeyHome:
        b.p = 1;
        break;
      case kKeyEnd:
        b.p = b.s.size() + 1;
        break;
      case kKeyIns:
        InsertMode = !InsertMode;
        break;
      case kKeyLeft:
        if (b.p > 1) --b.p;
        break;
      case kKeyRight:
        if (b.p <= b.s.size()) ++b.p;
        break;
      case kKeyBackspace:
        // Steps back first, then erases the character the cursor has reached.
        if (b.p > 1) b.Erase(--b.p);
        break;
      case kKeyDel:
        if (b.p <= b.s.size()) b.Erase(b.p);
        break;
      case kKeyCtrlBackspace:
      case kKeyCtrlY:
        b.s = ShortString();
        b.p = 1;
        break;
      case evMouseClick:
        if (OnCloseMarker(x1, y1)) e = kKeyEsc;
        if (MouseRow == y2 && MouseCol >= x1 + 2 && MouseCol <= x1 + 9) e = kKeyEnter;
        break;
      default: {
        // In a do-while loop, continue goes to the condition and skips the reset of fresh, so such
        // events leave the initial text replaceable.
        if (e > 256) continue;  // function keys, other cursor keys, a held button
        uint8_t ch = static_cast<uint8_t>(e);
        if (!Acceptable(ch, allowed) || b.s.size() >= max_len) break;
        if (fresh) b = EditBuffer();
        // Past the last character there is nothing to overwrite, so the text grows in either mode.
        if (InsertMode || b.p > b.s.size())
          b.Insert(ch);
        else
          b.s.chars[b.p - 1] = static_cast<char>(ch);
        ++b.p;
      }
    }
    fresh = false;
  } while (e != kKeyEnter && e != kKeyEsc);

  HideCursor();
  CloseWindow();
  // An empty result also comes from Enter on an empty field.
  return e == kKeyEnter ? b.s : ShortString();
}

void ResetInputLine() { InsertMode = true; }
