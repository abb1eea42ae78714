// The help screens.
#include "info/help_screen.h"

#include <algorithm>

#include "dialogs/message_boxes.h"
#include "document/doc_file.h"
#include "document/doc_format.h"
#include "info/info_screens.h"
#include "platform/platform.h"
#include "screen/input_events.h"
#include "screen/screen_cells.h"
#include "screen/window_stack.h"
#include "text/cp437.h"
#include "text/ui_text.h"

ShortString HelpFileLines[kHelpFileRows];

namespace {

// The bytes kept of each line: enough for kHelpLineWidth characters of UTF-8.
constexpr size_t kHelpLineBytes = 4 * kHelpLineWidth;

// A line of the file as read: its first kHelpLineBytes bytes, and whether there was more.
struct RawHelpLine {
  std::string bytes;
  bool cut = false;
};

// True when bytes are UTF-8; sets beyond_ascii for a character beyond ASCII. A line cut at
// the kept bytes may end inside a character; that does not count against it.
bool IsUtf8Line(std::string_view bytes, bool cut, bool& beyond_ascii) {
  for (size_t i = 0; i < bytes.size();) {
    char32_t u = 0;
    size_t n = cp437::DecodeUtf8(bytes, i, u);
    if (n == 0) return cut && bytes.size() - i < 4;
    beyond_ascii |= u >= 0x80;
    i += n;
  }
  return true;
}

// The first kHelpLineWidth columns of a line, converted from UTF-8 where the file is;
// characters without a code page 437 form show as '?', a byte order mark is dropped, a tab
// reaches the next multiple of 8 columns (a text editor's tabs, never the glyph of byte 9).
ShortString HelpLine(std::string_view line, bool utf8) {
  ShortString out;
  for (size_t i = 0; i < line.size() && out.size() < kHelpLineWidth;) {
    char32_t u = static_cast<uint8_t>(line[i]);
    size_t n = utf8 ? cp437::DecodeUtf8(line, i, u) : 1;
    if (n == 0) break;  // only at a cut at the read limit
    i += n;
    if (u == '\t') {
      do out.push_back(' ');
      while (out.size() % 8 != 0 && out.size() < kHelpLineWidth);
      continue;
    }
    if (!utf8) {
      out.push_back(static_cast<uint8_t>(u));
      continue;
    }
    if (u == 0xFEFF) continue;
    int b = cp437::FromUnicode(u);
    out.push_back(b < 0 ? '?' : static_cast<uint8_t>(b));
  }
  return out;
}

void WriteHelpRow(int y, std::string_view text) { WriteAt(10, y, BlackOnGray, text); }

}  // namespace

bool FileExists(std::string_view name) {
  bool not_a_file = false;
  return !name.empty() && platform::FileAttributes(std::string(name), not_a_file) && !not_a_file;
}

std::string HelpFileName() {
  const std::string base = ProgramDir + ProgramName;
  for (const char* extension : {".HLP", ".hlp"})
    if (FileExists(base + extension)) return base + extension;
  return {};
}

bool ReadHelpFile(const std::string& name) {
  ResetHelpScreen();
  int fd = platform::FileOpenRegular(name);
  if (fd < 0) return false;
  // Read in small blocks; of each line only its first bytes are kept, the rest is skipped,
  // so a line of any length costs no memory and hides none of the lines after it.
  RawHelpLine raw[kHelpFileRows];
  int row = 0;
  char block[8192];
  for (size_t total = 0; row < kHelpFileRows && total < kHelpReadLimit;) {
    const int32_t n = platform::FileRead(fd, block, static_cast<int32_t>(std::min(sizeof block, kHelpReadLimit - total)));
    if (n <= 0) break;
    total += static_cast<size_t>(n);
    for (std::string_view rest(block, static_cast<size_t>(n)); !rest.empty() && row < kHelpFileRows;) {
      const size_t end = rest.find('\n');
      RawHelpLine& line = raw[row];
      const std::string_view part = rest.substr(0, end);
      const size_t room = kHelpLineBytes - line.bytes.size();
      line.bytes.append(part.substr(0, room));
      line.cut |= part.size() > room;
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
      ++row;
    }
  }
  platform::FileClose(fd);
  // A CR before the LF, or before the file's end, is part of the line end.
  for (RawHelpLine& line : raw)
    if (!line.cut && !line.bytes.empty() && line.bytes.back() == '\r') line.bytes.pop_back();

  bool utf8 = true, beyond_ascii = false;
  for (const RawHelpLine& line : raw) utf8 = utf8 && IsUtf8Line(line.bytes, line.cut, beyond_ascii);
  utf8 = utf8 && beyond_ascii;
  for (int i = 0; i < kHelpFileRows; ++i) HelpFileLines[i] = HelpLine(raw[i].bytes, utf8);
  return true;
}

void ShowHelp() {
  const std::string name = HelpFileName();
  if (name.empty() || !ReadHelpFile(name)) {
    ShowBuiltinHelp();
    return;
  }
  OpenPlainWindow(2, 2, 79, 25, BlackOnGray, 1);
  for (int i = 1; i <= kHelpFileRows; ++i) WriteAt(3, i + 2, BlackOnGray, HelpFileLines[i - 1]);
  WriteCentered(25, BlackOnGray,
                HeaderImage.UseMakerLines ? UnscrambleText(HeaderImage.MakerLine1.Stored()) : ShortString(Ui().CreditLines[0]));
  if (ReadClosingEvent() == kKeyF1) ShowBuiltinHelp();
  CloseWindow();
}

void ShowBuiltinHelp() {
  const UiTexts& ui = Ui();
  OpenMessageBox(4, 3, 76, 24, BlackOnGray, 1, ui.HelpTitle);

  // Rows 5-14 always, then the F5 and F6 rows for the document's options.
  for (int row = 5; row <= 14; ++row) WriteHelpRow(row, ui.HelpRows[row - 5]);
  if (HeaderImage.KeywordListOn) WriteHelpRow(15, ui.HelpRows[10]);
  if (HeaderImage.OutputMode != 0) WriteHelpRow(16, ui.HelpRows[11]);
  // The mouse beyond the DOS screen, on two rows it leaves free.
  if (MouseInUse()) {
    WriteHelpRow(17, ui.HelpMouseRows[0]);
    WriteHelpRow(20, ui.HelpMouseRows[1]);
  }

  const ShortString note1 = UnscrambleText(HeaderImage.HelpNote1.Stored());
  const ShortString note2 = UnscrambleText(HeaderImage.HelpNote2.Stored());
  if (!note1.empty() || !note2.empty()) DrawBox(18, 18, 62, 19, WhiteOnGreen, 0);
  WriteCentered(18, WhiteOnGreen, note1);
  WriteCentered(19, WhiteOnGreen, note2);

  // The name row keeps inside the block's 69 columns.
  ShortString made_by = DisplayedProgramName(69 - ui.HelpMadeBy.size());
  made_by.append(ui.HelpMadeBy);
  DrawBox(6, 21, 74, 23, WhiteOnRed, 0);
  WriteCentered(21, WhiteOnRed, made_by);
  WriteCentered(22, WhiteOnRed, UnscrambleText(HeaderImage.MakerLine1.Stored()));
  WriteCentered(23, WhiteOnRed,
                HeaderImage.UseMakerLines ? UnscrambleText(HeaderImage.MakerLine2.Stored()) : ShortString(ui.CreditLines[0]));

  WriteCentered(24, BlackOnGray, ui.HelpContinue);

  for (;;) {
    EventCode e = ReadEvent();
    if (e == kKeyEsc) break;
    if (e != evMouseClick) continue;
    if (OnCloseMarker(4, 3)) break;
    // Live whether or not the notes block is painted.
    if ((MouseRow == 18 || MouseRow == 19) && MouseCol >= 18 && MouseCol <= 62 && AltKeyDown()) ShowAbout();
  }
  CloseWindow();
}

void ResetHelpScreen() {
  for (ShortString& line : HelpFileLines) line = {};
}
