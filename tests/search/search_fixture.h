// The search command and the keyword list on a started viewer page: documents of numbered
// lines with words put into some of them, the search modules at their start values, and a
// way to look at a dialog that still waits for input.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialogs/input_line.h"
#include "dialogs/list_box.h"
#include "search/search_command.h"
#include "search/search_expression.h"
#include "tests/core/viewer_fixture.h"
#include "tests/support/script_run.h"
#include "text/cp437.h"

using testing_support::Returns;

class SearchTest : public ViewerTest {
 protected:
  void SetUp() override { FreshSearch(); }

  static void FreshSearch() {
    Fresh();
    ResetSearchExpression();
    ResetSearchCommand();
    ResetInputLine();
    ResetListBox();
  }

  // n lines "Zeile k", with " " + text appended to the given ones (code page 437).
  static testing_support::DocRecipe Lines(int n, const std::vector<std::pair<int, std::string>>& words = {},
                                        BuildOptions options = {}) {
    testing_support::DocRecipe recipe;
    recipe.lines = NumberedLines(n);
    for (const auto& [line, text] : words) recipe.lines[line - 1] += " " + text;
    recipe.options = std::move(options);
    return recipe;
  }

  // Every module fresh, the document opened and its first page shown as the viewer run shows
  // it: colours, mouse in use, the header's highlight words.
  void Start(const testing_support::DocRecipe& recipe) {
    FreshSearch();
    Open(recipe);
    ApplyColourScheme();
    EnableMouseEvents();
    const int words = HighlightWordCount(HeaderImage);
    for (int k = 0; k < words; ++k) HighlightTerms[k] = UnscrambleText(HeaderImage.HighlightWords[k].Stored());
    HighlightTermCount = static_cast<uint8_t>(words);
    view = {};
    ShowPage(view, 1);
  }

  // Keys for the dialogs that come up once the scan has begun (the end-of-text question, a
  // message box): each is due only when the program waits again, so the scan's test for a
  // waiting key does not see them.
  static void Answers(const std::vector<int>& keys) {
    uint32_t at = script::Now();
    for (int key : keys) script::KeyCode(key, ++at);
  }
  bool Run(bool askForExpression) {
    return Returns([&] { SearchCommand(view, askForExpression); });
  }
  // F3 with a typed expression (nothing typed: the default confirmed), then the answers.
  bool Find(std::string_view typed, const std::vector<int>& answers = {}) {
    script::Type(typed);
    script::KeyCode(kKeyEnter);
    Answers(answers);
    return Run(true);
  }
  bool Next(const std::vector<int>& answers = {}) {
    Answers(answers);
    return Run(false);
  }

  // A text (code page 437) somewhere on the screen.
  static bool OnScreen(std::string_view text) {
    for (int row = 1; row <= 25; ++row)
      if (script::RowText(row).find(text) != std::string::npos) return true;
    return false;
  }

  ViewPosition view;
};
