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
#include "document/search_filter.h"
#include "info/help_screen.h"
#include "info/info_screens.h"
#include "mouse/mouse_driver.h"
#include "output/keyword_list.h"
#include "output/text_output.h"
#include "page/colour_schemes.h"
#include "page/page_renderer.h"
#include "screen/input_events.h"
#include "screen/screen_cells.h"
#include "screen/window_stack.h"
#include "search/search_command.h"
#include "text/ui_text.h"

// Runs the interactive viewer from the first page drawn to the closing of the document file.
// RunViewer owns the ViewPosition and reads one event at a time, which Dispatch either applies to
// that position directly or passes on as a ViewerCommand. The loop ends once the exit command has
// set ExitRequested. A page painter, registered after the first page is up, redraws through
// RunningView, a pointer to RunViewer's local position, so it has to be withdrawn before that
// function returns. The hint text and its click zones are composed from the same header options,
// which keeps columns and commands in step.
bool ExitRequested = false;
ShortString MainHintText;

namespace {

using Command = ViewerCommand;

constexpr uint16_t kButtonPressWaitMs = 100;
constexpr int kWheelLines = 3;  // lines per notch of the mouse wheel

// The main hint line for the document's options in the interface language, with the command
// of each of its labels.
struct MainHint {
  ShortString text;
  // commands[i] belongs to the label with index i that HintLabels finds in text, so each label
  // string must yield exactly one label there.
  std::vector<ViewerCommand> commands;
};

MainHint ComposeMainHint() {
  const UiTexts& ui = Ui();
  MainHint hint;
  auto add = [&hint](std::string_view label, ViewerCommand command) {
    // The blank is what ends a label in HintLabels; without it the next opening mark would be
    // ignored and two labels would share one click zone.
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
  // The limit counts the braces although they take no cell: the German text with all seven labels
  // is 77 characters long and fills 63 columns.
  hint.text.truncate(kScreenCols);
  return hint;
}

void BuildMainHintText() { MainHintText = ComposeMainHint().text; }

void ShowMainHint() { ShowHintLine(MainHintText, '{', '}', BarAttr, AccentAttr); }

// The mouse scroll buttons at the right end of row 1: down at 72-74, up at 77-79 at 80x25.
int DownButton() { return ScreenWidth - 8; }
int UpButton() { return ScreenWidth - 3; }

void DrawScrollButtons() {
  WholeScreen whole;
  WriteAt(DownButton(), 1, WhiteOnGreen, "[\x19]");
  WriteAt(UpButton(), 1, WhiteOnGreen, "[\x18]");
}

void LoadHighlightWords() {
  // Fills the terms first and sets the count last; entries from count upwards keep what they held.
  // Each term is cut to kHighlightTermLength after unscrambling, not before.
  const int count = HighlightWordCount(HeaderImage);
  for (int k = 0; k < count; ++k) {
    HighlightTerms[k] = UnscrambleText(HeaderImage.HighlightWords[k].Stored());
    HighlightTerms[k].truncate(kHighlightTermLength);
  }
  HighlightTermCount = static_cast<uint8_t>(count);
}

}  // namespace

// Composes the hint afresh because MainHintText keeps no commands. In German, column 40 lies in
// the fifth label, columns 38 to 45: that is F5-Liste with the keyword list on, F6-Druck with text
// output alone, and ESC-Ende with neither.
ViewerCommand HintLineZone(int col) {
  const MainHint hint = ComposeMainHint();
  std::vector<HintLabel> labels = HintLabels(hint.text, '{', '}');
  // The exit label's zone may reach past the label (the German hint line's own zones).
  const int options = (HeaderImage.KeywordListOn ? 2 : 0) + (HeaderImage.OutputMode != 0 ? 1 : 0);
  // The index runs from 0 to 3: the list adds 2 and text output 1. Taking the larger value means
  // the table can widen the exit zone but never cut into the label.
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
      // The optional is tested for holding an answer, not for its value, so an empty one leaves
      // ExitRequested as it was.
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
      // F5 leads here even when the hint line offers no list, so the option is tested again.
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
    // The run puts up its own hint line, so it is given the text to show when it ends.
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
    case evWheelDown:
      for (int k = 0; k < kWheelLines; ++k) LineDown(view);
      break;
    case evWheelUp:
      for (int k = 0; k < kWheelLines; ++k) LineUp(view);
      break;
    case kKeyShiftF1:
    case kKeyCtrlF1:
    case kKeyAltF1: RunCommand(view, Command::kAbout); break;
    case evMouseDown:
      // The wait paces the scrolling while the button rests on an arrow.
      Delay(kButtonPressWaitMs);
      if (MouseRow == 1 && MouseCol >= DownButton() && MouseCol <= DownButton() + 3) LineDown(view);
      if (MouseRow == 1 && MouseCol >= UpButton() && MouseCol <= UpButton() + 3) LineUp(view);
      break;
    case evMouseClick:
      // A column between labels gives kNone, which RunCommand ignores.
      if (MouseRow == ScreenHeight) RunCommand(view, HintLineZone(MouseCol));
      break;
    default: break;
  }
}

}  // namespace

void RedrawScreen(ViewPosition& view) {
  ShowPage(view, view.TopLine);
  // The hint is shown anew with the present BarAttr and AccentAttr; RedrawHintLine would bring
  // back the attributes stored before the colour change.
  ShowMainHint();
  DrawTitleRow();
  if (MouseAvailable) DrawScrollButtons();
}

namespace {

// Points to RunViewer's local view while its loop runs and is null otherwise, which makes
// RepaintPage do nothing.
ViewPosition* RunningView = nullptr;

void FillPage() {
  WholeScreen whole;
  FillArea(1, 1, ScreenWidth, ScreenHeight, MakeAttr(TextForeground, TextBackground), ' ');
  WriteAt(1, 1, AccentAttr, RepeatChar(static_cast<uint8_t>(ScreenWidth), ' '));
}

// The page at a new screen size, with the hint line that was showing (the auto-scroll's
// one, say) and the line indicator.
void RepaintPage() {
  if (!RunningView) return;
  FillPage();
  ShowPage(*RunningView, RunningView->TopLine);
  RedrawHintLine();
  DrawTitleRow();
  if (MouseAvailable) DrawScrollButtons();
  DrawLineIndicator(RunningView->TopLine);
}

}  // namespace

void RunViewer() {
  // Cleared here so that a second run does not end at once on the answer of the first.
  ExitRequested = false;
  SetUpCaches();
  SetUpSearchFilter();
  HideCursor();
  ApplyColourScheme();
  ViewPosition view;  // from line 1
  LoadHighlightWords();

  FollowWindowSize();
  FillPage();
  EnableMouseEvents();
  DrawTitleRow();
  if (MouseAvailable) DrawScrollButtons();
  BuildMainHintText();
  ShowMainHint();
  ShowPage(view, 1);
  // Set before the painter is registered, so a repaint, even one during the opening notice, finds
  // the position.
  RunningView = &view;
  SetPagePainter(RepaintPage);
  if (HeaderImage.ShowNotice) ShowOpeningNotice();

  while (!ExitRequested) {
    // Drawn before each wait, so the indicator shows where the last command left the page.
    DrawLineIndicator(view.TopLine);
    EventCode event;
    {
      WholeScreen whole;  // the main loop's clicks are on the page
      event = ReadEventOrWheel();
    }
    Dispatch(view, event);
  }
  // The painter goes first and the pointer next, both while view still exists; a later repaint
  // would otherwise read a dead local.
  SetPagePainter(nullptr);
  RunningView = nullptr;
  CloseDocFile(DocFile);
}

void ResetViewerRun() {
  ExitRequested = false;
  MainHintText = {};
  RunningView = nullptr;
}
