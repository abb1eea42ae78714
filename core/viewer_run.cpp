// The viewer run and its main loop. Keys and the row-25 click zones are both turned into one
// Command first, so every command is started from one place (RunCommand).
#include "core/viewer_run.h"

#include "core/auto_scroll.h"
#include "page/colour_schemes.h"
#include "page/page_renderer.h"
#include "core/startup.h"
#include "dialogs/hint_line.h"
#include "document/doc_format.h"
#include "document/record_reader.h"
#include "info/help_screen.h"
#include "info/info_screens.h"
#include "mouse/mouse_driver.h"
#include "output/keyword_list.h"
#include "output/text_output.h"
#include "screen/input_events.h"
#include "screen/screen_cells.h"
#include "search/search_command.h"

bool ExitRequested = false;
ShortString MainHintText;

namespace {

using Command = ViewerCommand;

constexpr uint16_t kButtonPressWaitMs = 100;

void BuildMainHintText() {
  MainHintText.assign("{F1}-Info {F2}-Farbe {F3}-suchen {F4}-weiter");
  if (HeaderImage.KeywordListOn) MainHintText.append(" {F5}-Liste");
  if (HeaderImage.OutputMode != 0) MainHintText.append(" {F6}-Druck");
  MainHintText.append(" {ESC}-Ende");
  MainHintText.truncate(kScreenCols);
}

void ShowMainHint() { ShowHintLine(MainHintText, '{', '}', BarAttr, AccentAttr); }

// The mouse scroll buttons on row 1: down at 72-74, up at 77-79.
void DrawScrollButtons() {
  WriteAt(72, 1, WhiteOnGreen, "[\x19]");
  WriteAt(77, 1, WhiteOnGreen, "[\x18]");
}

void LoadHighlightWords() {
  const int count = HighlightWordCount(HeaderImage);
  for (int k = 0; k < count; ++k) {
    HighlightTerms[k] = UnscrambleText(HeaderImage.HighlightWords[k].Stored());
    HighlightTerms[k].truncate(kHighlightTermLength);
  }
  HighlightTermCount = static_cast<uint8_t>(count);
}

}  // namespace

ViewerCommand HintLineZone(int col) {
  if (col >= 1 && col <= 7) return Command::kHelp;
  if (col >= 9 && col <= 16) return Command::kColours;
  if (col >= 18 && col <= 26) return Command::kSearchNew;
  if (col >= 28 && col <= 36) return Command::kSearchNext;
  const bool keywords = HeaderImage.KeywordListOn != 0;
  const bool output = HeaderImage.OutputMode != 0;
  auto in = [col](int from, int to) { return col >= from && col <= to; };
  if (keywords && output) {
    if (in(38, 45)) return Command::kKeywordList;
    if (in(47, 54)) return Command::kTextOutput;
    if (in(56, 66)) return Command::kExit;
  } else if (keywords) {
    if (in(38, 45)) return Command::kKeywordList;
    if (in(47, 56)) return Command::kExit;
  } else if (output) {
    if (in(38, 45)) return Command::kTextOutput;
    if (in(47, 57)) return Command::kExit;
  } else if (in(38, 56)) {
    return Command::kExit;
  }
  return Command::kNone;
}

namespace {

void RunCommand(ViewPosition& view, Command command) {
  switch (command) {
    case Command::kColours:
      NextColourScheme();
      RedrawScreen(view);
      break;
    case Command::kExit:
      ConfirmExit();
      break;
    case Command::kHelp:
      ShowHelp();
      break;
    case Command::kAbout:
      ShowAbout();
      break;
    case Command::kSearchNew:
      SearchCommand(view, true);
      break;
    case Command::kSearchNext:
      SearchCommand(view, false);
      break;
    case Command::kTextOutput:
      TextOutput(view);
      break;
    case Command::kKeywordList:
      if (HeaderImage.KeywordListOn) ShowKeywordList(view);
      break;
    case Command::kNone:
      break;
  }
}

void Dispatch(ViewPosition& view, EventCode event) {
  switch (event) {
    case kKeyEsc:
    case kKeyAltX: RunCommand(view, Command::kExit); break;
    case kKeyTab: NextPageStart(view); break;
    case kKeyShiftTab: PrevPageStart(view); break;
    case kKeySpace: AutoScroll(view); break;
    case kKeyF1: RunCommand(view, Command::kHelp); break;
    case kKeyF2: RunCommand(view, Command::kColours); break;
    case kKeyF3: RunCommand(view, Command::kSearchNew); break;
    case kKeyF4: RunCommand(view, Command::kSearchNext); break;
    case kKeyF5: RunCommand(view, Command::kKeywordList); break;
    case kKeyF6: RunCommand(view, Command::kTextOutput); break;
    case kKeyHome: GoToStart(view); break;
    case kKeyUp: LineUp(view); break;
    case kKeyPgUp: PageUp(view); break;
    case kKeyLeft: ShiftLeft(view); break;
    case kKeyRight: ShiftRight(view); break;
    case kKeyEnd: GoToEnd(view); break;
    case kKeyDown: LineDown(view); break;
    case kKeyPgDn: PageDown(view); break;
    case kKeyShiftF1:
    case kKeyCtrlF1:
    case kKeyAltF1: RunCommand(view, Command::kAbout); break;
    case evMouseDown:
      // The wait paces the scrolling while the button rests on an arrow.
      Delay(kButtonPressWaitMs);
      if (MouseRow == 1 && MouseCol >= 72 && MouseCol <= 75) LineDown(view);
      if (MouseRow == 1 && MouseCol >= 77 && MouseCol <= 80) LineUp(view);
      break;
    case evMouseClick:
      if (MouseRow == kScreenRows) RunCommand(view, HintLineZone(MouseCol));
      break;
    default: break;
  }
}

}  // namespace

void RedrawScreen(ViewPosition& view) {
  ShowPage(view, view.TopLine);
  ShowMainHint();
  DrawTitleRow();
  if (MouseAvailable) DrawScrollButtons();
}

void RunViewer() {
  ExitRequested = false;
  SetUpCaches();
  HideCursor();
  ApplyColourScheme();
  ViewPosition view;  // from line 1
  LoadHighlightWords();

  FillArea(1, 1, kScreenCols, kScreenRows, MakeAttr(TextForeground, TextBackground), ' ');
  WriteAt(1, 1, AccentAttr, RepeatChar(kScreenCols, ' '));
  EnableMouseEvents();
  DrawTitleRow();
  if (MouseAvailable) DrawScrollButtons();
  BuildMainHintText();
  ShowMainHint();
  ShowPage(view, 1);
  if (HeaderImage.ShowNotice) ShowOpeningNotice();

  while (!ExitRequested) {
    DrawLineIndicator(view.TopLine);
    Dispatch(view, ReadEvent());
  }
  CloseDocFile(DocFile);
}

void ResetViewerRun() {
  ExitRequested = false;
  MainHintText = {};
}
