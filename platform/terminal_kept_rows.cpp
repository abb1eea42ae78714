// The terminal backend's last output: the rows the program keeps visible after its end and
// its closing message, written on the normal screen once the terminal is restored.
#include <string>

#include "platform/terminal_backend.h"
#include "text/cp437.h"

namespace platform::tty {

// In their colours on a terminal, as plain text otherwise.
void TerminalBackend::WriteKeptRows() {
  int rows = RowsKeptAfterExit();
  if (rows <= 0) return;
  std::string out;
  const uint8_t* video = VideoMemory();
  for (int r = 0; r < rows; ++r) {
    const uint8_t* row = video + r * VideoCols() * 2;
    int last_attr = -1;
    size_t line_start = out.size(), content_end = out.size();
    for (int c = 0; c < kScreenCols; ++c) {
      uint8_t ch = row[c * 2], attr = row[c * 2 + 1];
      output::Style s = output::StyleOf(attr, traits_.depth);
      if (interactive_ && attr != last_attr) out += output::Sgr(s);
      last_attr = attr;
      char32_t glyph = output::GlyphOf(ch, s);
      cp437::AppendUtf8(out, glyph);
      if (glyph != U' ') content_end = out.size();
    }
    if (interactive_)
      out += "\x1b[0m";
    else
      out.resize(content_end > line_start ? content_end : line_start);  // no trailing blanks
    out += '\n';
  }
  WriteOut(out);
}

void TerminalBackend::WriteMessage(std::string_view message) {
  if (message.empty()) return;
  std::string out;
  for (char c : message) {
    uint8_t b = static_cast<uint8_t>(c);
    if (b == '\n' || b == '\t')
      out += c;
    else
      cp437::AppendUtf8(out, cp437::kGlyph[b]);
  }
  out += '\n';
  WriteOut(out);
}

}  // namespace platform::tty
