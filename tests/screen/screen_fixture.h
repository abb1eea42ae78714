// A fresh scripted screen for each test, and cell-level comparison of the video buffer.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mouse/mouse_driver.h"
#include "platform/platform.h"
#include "platform/scripted.h"
#include "screen/input_events.h"
#include "screen/screen_cells.h"
#include "screen/screen_startup.h"
#include "screen/window_stack.h"

namespace script = platform::script;

// The video buffer as it is now.
inline std::vector<uint8_t> Snapshot() {
  const uint8_t* v = platform::VideoMemory();
  return {v, v + platform::kScreenBytes};
}

// The numbers (0..1999) of the cells whose character or attribute differ from before.
inline std::vector<int> ChangedCells(const std::vector<uint8_t>& before) {
  std::vector<int> changed;
  const uint8_t* v = platform::VideoMemory();
  for (int i = 0; i < kScreenCellCount; ++i)
    if (std::memcmp(v + i * 2, before.data() + i * 2, 2) != 0) changed.push_back(i);
  return changed;
}

inline int Cell(int x, int y) { return (y - 1) * kScreenCols + (x - 1); }

// Every cell distinct enough that a misplaced copy shows: characters cycle through the
// printable range, attributes through all 256 values.
inline void FillPattern() {
  uint8_t* v = platform::VideoMemory();
  for (int i = 0; i < kScreenCellCount; ++i) {
    v[i * 2] = static_cast<uint8_t>('!' + i % 90);
    v[i * 2 + 1] = static_cast<uint8_t>(i * 7);
  }
}

inline std::string Dumps() { return "\n" + script::ScreenDump() + script::AttrDump(); }

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }

  static void Fresh(int mode = platform::kModeColourText, bool mouse = true) {
    script::Install(mode, mouse);
    platform::RunExitProcedures();  // left over from an earlier test's start-up
    ResetMouseDriver();
    ResetScreenCells();
    ResetWindowStack();
    ResetInputEvents();
  }

  // The entry's start-ups and the viewer's mouse enabling, as a running viewer has them.
  static void StartViewer() {
    MouseStartUp();
    ScreenStartUp();
    EnableMouseEvents();
  }
};
