// The text output dialog and the writing of lines or of the word list.
#include "output/text_output.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "dialogs/choice_bars.h"
#include "dialogs/input_line.h"
#include "dialogs/message_boxes.h"
#include "document/doc_file.h"
#include "document/record_reader.h"
#include "page/navigation.h"
#include "platform/output_device.h"
#include "platform/platform.h"
#include "screen/input_events.h"
#include "screen/screen_cells.h"
#include "screen/window_stack.h"
#include "text/cp437.h"
#include "text/folding.h"
#include "text/ui_text.h"

std::function<void(int32_t line)> OutputProgressHook;

namespace {

constexpr std::string_view kFormFeedLine = "\f";

enum DeviceItem { kLpt1 = 2, kLpt2, kLpt3, kFile };  // 1 is the cancel item
enum ContentItem { kContentCancel = 1, kShownPage, kLineRange, kPageRange, kWholeText, kWordList };

// The first 10 characters as a number; false when empty, not all digits, or above int32.
bool ToNumber(std::string_view text, int32_t& value) {
  text = text.substr(0, 10);
  if (text.empty()) return false;
  int64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n > INT32_MAX) return false;
  value = static_cast<int32_t>(n);
  return true;
}

// One number input; false when it was cancelled or cannot be converted.
bool AskNumber(std::string_view prompt, std::string_view initial, int32_t& value) {
  ShortString answer = InputLine(40, 12, 70, 14, 28, prompt, initial, "0123456789");
  return ToNumber(answer, value);
}

// Both numbers, each converted as soon as it is given; the caller orders and limits them.
bool AskTwoNumbers(std::string_view prompt1, std::string_view prompt2, int32_t default2, int32_t& a, int32_t& b) {
  return AskNumber(prompt1, "1", a) && AskNumber(prompt2, NumberToText(default2), b);
}

bool AskLineRange(int64_t& from, int64_t& to) {
  int32_t a = 0, b = 0;
  if (!AskTwoNumbers(Ui().OutputFromLine, Ui().OutputToLine, HeaderImage.LineCount, a, b)) return false;
  from = std::min(a, b);
  to = std::max(a, b);
  return true;
}

// From the first line of the first page to the line before the page after the second.
bool AskPageRange(int64_t& from, int64_t& to) {
  const int32_t pages = HeaderImage.PageCount;
  int32_t a = 0, b = 0;
  if (!AskTwoNumbers(Ui().OutputFromPage, Ui().OutputToPage, pages, a, b)) return false;
  if (b < a) std::swap(a, b);
  auto limit = [pages](int32_t page) { return std::min(std::max(page, 1), pages); };
  a = limit(a);
  b = limit(b);
  from = PageStart(a);
  to = b >= pages ? int64_t{HeaderImage.LineCount} : int64_t{PageStart(b + 1)} - 1;
  return true;
}

// Esc was pressed since the last look; other keys are taken and dropped (as in the search).
// Looking also shows the screen now and then, so the progress reaches it, and ends the
// viewer on a signal, as every wait for input does.
bool EscPressed() {
  while (KeyWaiting())
    if (ReadKeyCode() == kKeyEsc) return true;
  return false;
}

// While a write waits for a full target: the screen is shown, input and signals are looked
// at, and Esc gives up.
bool KeepWaiting() {
  platform::Idle();
  return !EscPressed();
}

// A target that failed or was given up: what is not yet written is dropped, the message
// stands in the wait box (Esc: over it).
void EndOutput(platform::OutputDevice& out, int error) {
  platform::AbortOutput(out);
  if (error == platform::kOutputStopped) return ShowError(Ui().OutputStopped);
  ShowPrintError();
}

// Opens the device for the output in the wait box; false (the message shown) when it cannot.
bool OpenDevice(platform::OutputDevice& out, std::string_view device) {
  if (platform::OpenOutput(out, device) != 0) {
    ShowPrintError();
    return false;
  }
  out.keep_waiting = KeepWaiting;
  return true;
}

// The closing form feed and the close, where the rest of the text goes out and a spooler
// accepts or refuses the job: an error here counts too. True when all went out.
bool FinishOutput(platform::OutputDevice& out) {
  int error = platform::WriteOutputLine(out, kFormFeedLine);
  if (error == 0) error = platform::CloseOutput(out);
  if (error != 0) EndOutput(out, error);
  return error == 0;
}

// Writes one line; on Esc before it, the lines before it still go out (no form feed follows).
// False when the output ended, its message shown.
bool PutLine(platform::OutputDevice& out, std::string_view line) {
  int error = 0;
  if (EscPressed()) {
    error = platform::CloseOutput(out);
    if (error == 0) error = platform::kOutputStopped;
  } else {
    error = platform::WriteOutputLine(out, line);
  }
  if (error != 0) EndOutput(out, error);
  return error == 0;
}

// Writes the lines with a progress count, in the wait box that replaces the dialog window.
void WriteLines(std::string_view device, int64_t from, int64_t to) {
  HideCursor();
  CloseWindow();
  ShowWaitBox();
  from = std::max<int64_t>(from, 1);
  to = std::min<int64_t>(to, HeaderImage.LineCount);
  platform::OutputDevice out;
  if (!OpenDevice(out, device)) return;
  for (int64_t i = from; i <= to; ++i) {
    const auto line = static_cast<int32_t>(i);
    if (!PutLine(out, ReadPlainLine(line))) return;
    ShortString progress = NumberToText(line);
    AppendText(progress, Ui().OutputLinesWritten);
    WriteCentered(13, BlackOnGray, progress);
    if (OutputProgressHook) OutputProgressHook(line);
  }
  if (!FinishOutput(out)) return;
  WriteCentered(13, BlackOnGray, Ui().OutputDone);
  WriteAt(22, 14, BlackOnGray, Ui().OutputPressKey);
  ReadEvent();
}

// The keyword texts alone, in the order of the keyword table.
void WriteWordList(std::string_view device) {
  CloseWindow();
  ShowWaitBox();
  platform::OutputDevice out;
  if (!OpenDevice(out, device)) return;
  // Failed writes are reported here as well: a full disk must not end in "Fertig".
  for (int64_t k = 1; k < HeaderImage.KeywordCount; ++k)
    if (!PutLine(out, ReadKeyword(static_cast<int32_t>(k)))) return;
  if (!FinishOutput(out)) return;
  WriteCentered(13, BlackOnGray, Ui().OutputWordListDone);
  ReadEvent();
}

// The device chosen in the device menu; empty for every kind of cancel.
ShortString AskDevice() {
  const UiTexts& ui = Ui();
  ShortString items(ui.OutputDeviceItems);
  if (HeaderImage.OutputMode == 2) AppendText(items, ui.OutputFileItem);
  int choice = AskChoiceInPlace(false, 8, 11, kLpt1, items, true, ui.OutputDeviceTitle);
  switch (choice) {
    case kLpt1:
    case kLpt2:
    case kLpt3:
      return ShortString(std::string("LPT") + static_cast<char>('1' + choice - kLpt1));
    case kFile:
      // Typed names are code page 437 (the file system gets them back as UTF-8).
      return InputLine(10, 12, 76, 14, 60, ui.OutputFileNamePrompt, cp437::FromUtf8Lossy(ProgramName) + ".TXT", "");
    default:
      return ShortString();
  }
}

// Everything after the output window is open; returns with one window open, the
// dialog window or the wait box that replaced it.
void RunDialog(const ViewPosition& view) {
  const UiTexts& ui = Ui();
  ShortString contents(ui.OutputContentItems);
  if (HeaderImage.KeywordListOn) AppendText(contents, ui.OutputWordListItem);
  AskChoiceInPlace(true, 30, 11, kContentCancel, contents, true, ui.OutputContentTitle);
  const ShortString device = AskDevice();
  if (device.empty()) return;
  int64_t from = 0, to = 0;
  switch (AskChoiceInPlace(false, 30, 11, kShownPage, contents, true, ui.OutputContentTitle)) {
    case kShownPage:
      from = view.TopLine;
      to = view.BottomLine;
      break;
    case kLineRange:
      if (!AskLineRange(from, to)) return;
      break;
    case kPageRange:
      if (!AskPageRange(from, to)) return;
      break;
    case kWholeText:
      from = 1;
      to = HeaderImage.LineCount;
      break;
    case kWordList:
      return WriteWordList(device);
    default:
      return;
  }
  WriteLines(device, from, to);
}

}  // namespace

void ShowPrintError() {
  // Clears the row first: the message is shorter than a progress text it may stand over.
  WriteAt(21, 13, BlackOnGray, RepeatChar(39, ' '));
  WriteCentered(13, BlackOnGray, Ui().OutputError);
  ReadEvent();
}

void TextOutput(const ViewPosition& view) {
  if (HeaderImage.OutputMode == 0) return;
  OpenTitledWindow(6, 10, 65, 20, WhiteOnCyan, 2, Ui().OutputTitle);
  RunDialog(view);
  CloseWindow();
  HideCursor();
}
