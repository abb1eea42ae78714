// The help screens.
#include "info/help_screen.h"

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

// True when bytes are UTF-8 with at least one character beyond ASCII. A text cut at the read
// limit may end inside a character; that does not count against it.
bool IsUtf8Text(std::string_view bytes, bool cut) {
  bool beyond_ascii = false;
  for (size_t i = 0; i < bytes.size();) {
    char32_t u = 0;
    size_t n = cp437::DecodeUtf8(bytes, i, u);
    if (n == 0) return cut && bytes.size() - i < 4 && beyond_ascii;
    beyond_ascii |= u >= 0x80;
    i += n;
  }
  return beyond_ascii;
}

// The first kHelpLineWidth characters of a line, converted from UTF-8 where the file is;
// characters without a code page 437 form show as '?', a byte order mark is dropped.
ShortString HelpLine(std::string_view line, bool utf8) {
  if (!utf8) return ShortString(line.substr(0, kHelpLineWidth));
  ShortString out;
  for (size_t i = 0; i < line.size() && out.size() < kHelpLineWidth;) {
    char32_t u = 0;
    size_t n = cp437::DecodeUtf8(line, i, u);
    if (n == 0) break;  // only at a cut at the read limit
    i += n;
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
  std::string bytes(kHelpReadLimit, '\0');
  bytes.resize(static_cast<size_t>(platform::FileRead(fd, bytes.data(), static_cast<int32_t>(bytes.size()))));
  platform::FileClose(fd);

  const bool utf8 = IsUtf8Text(bytes, bytes.size() == kHelpReadLimit);
  std::string_view rest = bytes;
  for (int i = 0; i < kHelpFileRows && !rest.empty(); ++i) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    HelpFileLines[i] = HelpLine(line, utf8);
  }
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
  if (ReadEvent() == kKeyF1) ShowBuiltinHelp();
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
