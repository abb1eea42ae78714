// The search command over the expression language, the record reader and the dialogs.
#include "search/search_command.h"

#include <algorithm>

#include "dialogs/choice_bars.h"
#include "dialogs/input_line.h"
#include "dialogs/message_boxes.h"
#include "document/doc_file.h"
#include "document/record_reader.h"
#include "page/navigation.h"
#include "page/page_renderer.h"
#include "screen/input_events.h"
#include "screen/window_stack.h"
#include "search/search_expression.h"
#include "text/cp437.h"
#include "text/folding.h"
#include "text/ui_text.h"

ShortString SearchExpression;
int64_t SearchLine = 0;
int32_t HitTopLine = 0;
int64_t HitNextLine = 0;

void ResetSearchCommand() {
  SearchExpression = ShortString();
  SearchLine = 0;
  HitTopLine = 0;
  HitNextLine = 0;
}

namespace {

enum class Start { kTopLine, kContinue, kKeyword };

// A start line computed from a stored line number and a window size: never before line 1,
// never further than just past the end (the pass then reads nothing).
int64_t StartLine(int64_t line) {
  return std::clamp<int64_t>(line, 1, std::max<int64_t>(1, int64_t{HeaderImage.LineCount} + 1));
}

// The wait box is closed only while it is open, wherever the scan ends.
struct WaitBox {
  bool open = false;
  void Show() {
    ShowWaitBox();
    open = true;
  }
  void Close() {
    if (open) CloseWindow();
    open = false;
  }
};

// Header words first, then the expression's terms (at most 20), folded.
void SetHighlightTerms() {
  const int header_words = HighlightWordCount(HeaderImage);
  const int m = std::min(SearchTermCount, kMaxSearchTerms);
  for (int i = 0; i < m; ++i) HighlightTerms[header_words + i] = UpCaseText(SearchTerms[i].view());
  HighlightTermCount = static_cast<uint8_t>(header_words + m);
}

enum class PassEnd { kHit, kStopped, kEndOfText };

// Scans from SearchLine to the end of the text; a hit shows its page.
PassEnd ScanPass(ViewPosition& view, const SearchNode* root, int& slot) {
  WaitBox wait;
  wait.Show();
  while (SearchLine <= HeaderImage.LineCount) {
    const ShortString line = ReadPlainLine(static_cast<int32_t>(SearchLine));
    if (KeyWaiting() && ReadEvent() == kKeyEsc) {  // any other key is dropped
      wait.Close();
      ShowError(Ui().SearchStopped);
      return PassEnd::kStopped;
    }
    ++SearchLine;
    if (WindowLines == 1) {  // the window folds the line
      SearchWindow.SetSingleLine(line.view());
    } else {
      slot = slot % kSearchWindowSlots + 1;
      SearchWindow.SetSlot(slot - 1, line.view());
    }
    switch (EvaluateSearchTree(root, SearchWindow)) {
      case SearchResult::Match:
        wait.Close();
        ShowPage(view, SearchLine - WindowLines);
        HitTopLine = view.TopLine;
        HitNextLine = SearchLine;
        return PassEnd::kHit;
      case SearchResult::InvalidTree:
        wait.Close();
        ShowError(Ui().SearchInternalError);
        break;
      case SearchResult::NoMatch:
        break;
    }
  }
  wait.Close();
  return PassEnd::kEndOfText;
}

void RunSearch(ViewPosition& view, Start start, int32_t keyword_line) {
  int slot = 0;  // the last slot filled, 1..22; 0 before the first
  SearchLine = view.TopLine;
  HighlightTermCount = static_cast<uint8_t>(HighlightWordCount(HeaderImage));
  SearchWindow.Clear();

  if (start == Start::kTopLine) {
    const ShortString text = UpCaseText(InputLine(4, 10, 79, 12, 73, Ui().SearchPrompt, SearchExpression.view(), "").view());
    if (text.empty()) return;
    SearchExpression = text;
  } else if (start == Start::kContinue) {
    // The page of the last hit is still on screen: on after the line that completed it.
    SearchLine = HitNextLine != 0 && view.TopLine == HitTopLine ? HitNextLine
                                                                   : StartLine(int64_t{view.TopLine} + WindowLines);
  }
  if (SearchExpression.empty()) return;

  // Released as a whole when the command ends, whatever the outcome.
  const SearchTree tree = ParseSearchExpression(SearchExpression.view());
  UpdateWindowLines();
  HitTopLine = 0;
  HitNextLine = 0;
  if (start == Start::kKeyword) SearchLine = StartLine(int64_t{keyword_line} + WindowLines);
  if (tree.root() == nullptr) {
    ShowError(Ui().SearchParseError);
    return;
  }
  SetHighlightTerms();

  while (ScanPass(view, tree.root(), slot) == PassEnd::kEndOfText) {
    if (AskChoice(10, 10, 1, Ui().SearchEndChoices, true, Ui().SearchEndTitle) != 1) return;
    SearchLine = 1;  // the window is kept: the text's last lines meet its first ones
  }
}

}  // namespace

void SearchCommand(ViewPosition& view, bool askForExpression) {
  RunSearch(view, askForExpression ? Start::kTopLine : Start::kContinue, 0);
}

void SearchFromKeyword(ViewPosition& view, int32_t keywordLine) { RunSearch(view, Start::kKeyword, keywordLine); }
