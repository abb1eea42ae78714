// A fresh scripted screen with the dialog modules at their start values, and a way to look
// at a dialog while it waits for input.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "dialogs/input_line.h"
#include "dialogs/list_box.h"
#include "text/cp437.h"
#include "tests/screen/screen_fixture.h"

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

  // Runs a dialog on the queued script: true when it returned, false when it was still
  // waiting for input when the script ran out (its window is then still on screen).
  template <typename Dialog>
  static bool Returns(Dialog dialog) {
    try {
      dialog();
      return true;
    } catch (const script::ScriptEnded&) {
      return false;
    }
  }
};

inline std::string Bytes(std::string_view s) { return std::string(s); }
