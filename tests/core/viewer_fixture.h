// A fresh scripted screen with the start-ups of a real run, documents of numbered lines, and
// reading back which line each text row shows.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/auto_scroll.h"
#include "core/startup.h"
#include "core/viewer_run.h"
#include "mouse/mouse_driver.h"
#include "page/colour_schemes.h"
#include "page/navigation.h"
#include "page/page_renderer.h"
#include "platform/platform.h"
#include "platform/scripted.h"
#include "screen/input_events.h"
#include "screen/screen_cells.h"
#include "screen/window_stack.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/fresh_viewer.h"
#include "tests/support/script_run.h"

namespace script = platform::script;

// Lines "Zeile 1" .. "Zeile n": every row tells which line it shows.
inline std::vector<std::string> NumberedLines(int n) {
  std::vector<std::string> lines;
  for (int k = 1; k <= n; ++k) lines.push_back("Zeile " + std::to_string(k));
  return lines;
}

// The line a text row shows (0 for an empty row), read from its "Zeile n" text.
inline int LineOnRow(int row) {
  std::string text = script::RowText(row);
  if (text.rfind("Zeile ", 0) != 0) return text.find_first_not_of(' ') == std::string::npos ? 0 : -1;
  return std::stoi(text.substr(6));
}

// Rows 2..last_row (24 at 80x25) show lines first.., rows past line_count empty.
inline ::testing::AssertionResult ShowsPage(int first, int line_count, int last_row = 24) {
  for (int row = 2; row <= last_row; ++row) {
    int line = first + row - 2;
    int expected = line <= line_count ? line : 0;
    if (LineOnRow(row) != expected)
      return ::testing::AssertionFailure() << "row " << row << " shows " << LineOnRow(row) << ", expected "
                                           << expected << "\n" << script::ScreenDump();
  }
  return ::testing::AssertionSuccess();
}

inline std::string Dumps() { return "\n" + script::ScreenDump() + script::AttrDump(); }

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override { doc_.reset(); }

  // The scripted backend and every module at its start-up values, then the entry's start-ups.
  static void Fresh(int mode = platform::kModeColourText, bool mouse = true) {
    testing_support::FreshViewer(mode, mouse);
  }

  // Documents without the exit question, so that Esc ends a run at once (the question has
  // tests of its own).
  void Open(testing_support::DocRecipe recipe) {
    recipe.options.quiet_exit = true;
    doc_.reset();  // its clean-up resets the document modules
    doc_ = std::make_unique<testing_support::TestDocument>(recipe);
  }
  void OpenLines(int n, BuildOptions options = {}) {
    testing_support::DocRecipe recipe;
    recipe.lines = NumberedLines(n);
    recipe.options = options;
    Open(recipe);
  }

  // Runs the viewer over the queued events; they should end it (Esc). False when the script
  // ran out first.
  static bool RunToEnd() { return testing_support::Returns(RunViewer); }

  std::unique_ptr<testing_support::TestDocument> doc_;
};
