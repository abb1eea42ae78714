// The viewer run and its main loop. Keys and the row-25 click zones are both turned into one
// Command first, so every command is started from one place (RunCommand).
#include "core/viewer_run.h"

#include <algorithm>
#include <vector>

#include "core/auto_scroll.h"
#include "core/startup.h"
#include "dialogs/hint_line.h"
#include "document/doc_format.h"
#include "document/record_reader.h"
#include "info/help_screen.h"
#include "info/info_screens.h"
#include "mouse/mouse_driver.h"
#include "output/keyword_list.h"
#include "output/text_output.h"
#include "page/colour_schemes.h"
#include "page/page_renderer.h"
#include "screen/input_events.h"
#include "screen/screen_cells.h"
#include "search/search_command.h"
#include "text/ui_text.h"

bool ExitRequested = false;
ShortString MainHintText;

namespace {

using Command = ViewerCommand;

constexpr uint16_t kButtonPressWaitMs = 100;

// The main hint line for the document's options in the interface language, with the command
// of each of its labels.
struct MainHint {
  ShortString text;
  std::vector<ViewerCommand> commands;
};

MainHint ComposeMainHint() {
  const UiTexts& ui = Ui();
  MainHint hint;
  auto add = [&hint](std::string_view label, ViewerCommand command) {
    if (!hint.text.empty()) hint.text.append(" ");
    hint.text.append(label);
    hint.commands.push_back(command);
  };
  add(ui.HintHelp, ViewerCommand::kHelp);
  add(ui.HintColours, ViewerCommand::kColours);
  add(ui.HintSearch, ViewerCommand::kSearchNew);
  add(ui.HintNext, ViewerCommand::kSearchNext);
  if (HeaderImage.KeywordListOn) add(ui.HintList, ViewerCommand::kKeywordList);
  if (HeaderImage.OutputMode != 0) add(ui.HintPrint, ViewerCommand::kTextOutput);
  add(ui.HintExit, ViewerCommand::kExit);
  hint.text.truncate(kScreenCols);
  return hint;
}

void BuildMainHintText() { MainHintText = ComposeMainHint().text; }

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
  const MainHint hint = ComposeMainHint();
  std::vector<HintLabel> labels = HintLabels(hint.text, '{', '}');
  // The exit label's zone may reach past the label (the German hint line's own zones).
  const int options = (HeaderImage.KeywordListOn ? 2 : 0) + (HeaderImage.OutputMode != 0 ? 1 : 0);
  if (!labels.empty()) labels.back().last = std::max(labels.back().last, Ui().HintExitZoneEnd[options]);
  for (size_t i = 0; i < labels.size() && i < hint.commands.size(); ++i)
    if (col >= labels[i].first && col <= labels[i].last) return hint.commands[i];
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
      if (std::optional<bool> answer = ConfirmExit()) ExitRequested = *answer;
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
    case kKeySpace: AutoScroll(view, MainHintText); break;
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
