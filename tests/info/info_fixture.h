// A running viewer's screen (mouse in use unless asked otherwise) over a test document, and a
// way to look at a screen while it waits for input.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/auto_scroll.h"
#include "core/startup.h"
#include "core/viewer_run.h"
#include "info/help_screen.h"
#include "page/colour_schemes.h"
#include "page/page_renderer.h"
#include "tests/screen/screen_fixture.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/script_run.h"
#include "tests/support/support.h"
#include "text/cp437.h"

using testing_support::Returns;

class InfoTest : public ScreenTest {
 public:
  static testing_support::DocRecipe Recipe() {
    testing_support::DocRecipe recipe;
    recipe.lines = {"Erste Zeile", "Zweite Zeile"};
    return recipe;
  }

 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override { doc_.reset(); }

  // A fresh screen, the viewer's start-ups done, and the document of recipe opened.
  void Fresh(const testing_support::DocRecipe& recipe = Recipe(), bool mouse = true) {
    doc_.reset();
    ScreenTest::Fresh(platform::kModeColourText, mouse);
    ResetHelpScreen();
    ResetColourSchemes();
    ResetPageRenderer();
    ResetAutoScroll();
    ResetViewerRun();
    StartViewer();
    doc_ = std::make_unique<testing_support::TestDocument>(recipe);
  }

  // A file beside the document (the program's directory).
  void PutBeside(const std::string& name, const std::string& bytes) const {
    testing_support::WriteFile(doc_->directory() + "/" + name, bytes);
  }
  std::string Beside(const std::string& name) const { return doc_->directory() + "/" + name; }

  std::unique_ptr<testing_support::TestDocument> doc_;
};
