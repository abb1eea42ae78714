// A fresh scripted screen with the dialog modules at their start values, and a way to look
// at a dialog while it waits for input.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "dialogs/input_line.h"
#include "dialogs/list_box.h"
#include "tests/screen/screen_fixture.h"
#include "tests/support/script_run.h"
#include "text/cp437.h"

using testing_support::Returns;

class DialogTest : public ScreenTest {
 protected:
  void SetUp() override { Fresh(); }

  // A screen with or without a mouse, the viewer started (with a mouse: in use).
  static void Fresh(bool mouse = true) {
    ScreenTest::Fresh(platform::kModeColourText, mouse);
    ResetInputLine();
    ResetListBox();
    StartViewer();
  }
};

inline std::string Bytes(std::string_view s) { return std::string(s); }
