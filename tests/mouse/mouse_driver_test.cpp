/*
 * Checks the mouse module on a scripted platform, where the test decides whether a driver is
 * present. Reports reach the module either by a direct call to its event handler with pixel
 * coordinates, or from the script's queue while the program idles. The module keeps its state in
 * globals, so the fixture starts it afresh before each test.
 */
#include "mouse/mouse_driver.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/platform.h"
#include "platform/scripted.h"

namespace {

namespace script = platform::script;

int g_calls = 0;
void CountCall() { ++g_calls; }

class MouseDriver : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(true); }
  // Exit procedures left by an earlier start run before the reset, so they cannot disturb the new
  // state. Start-up comes last because it reads the screen mode and the driver's presence
  // installed here.
  static void Fresh(bool present) {
    script::Install(platform::kModeColourText, present);
    platform::RunExitProcedures();
    ResetMouseDriver();
    g_calls = 0;
    MouseStartUp();
  }
};

TEST_F(MouseDriver, PixelsBecomeCellsOfTheWindow) {
  struct Case {
    int x1, y1;  // window's top-left (right and bottom 80, 25)
    int16_t x, y;
    int col, row;
  };
  // A cell is 8 pixels each way and cells count from 1 inside the window. With the window at 11,6,
  // pixel 160,48 is screen cell 21,7 and so window cell 11,2. Pixel 72,32 is cell 10,5, outside
  // the window, and is clamped to 1,1.
  const Case cases[] = {
      {1, 1, 0, 0, 1, 1},       {1, 1, 7, 15, 1, 2},     {1, 1, 632, 192, 80, 25},
      {1, 1, -9, -1, 1, 1},     {11, 6, 80, 40, 1, 1},   {11, 6, 72, 32, 1, 1},
      {11, 6, 160, 48, 11, 2},  {1, 1, 800, 400, 80, 25},  // beyond a 80x25 screen
      {1, 1, 32767, 32767, 80, 25},
  };
  for (const Case& c : cases) {
    MouseSetWindow(c.x1, c.y1, 80, 25);
    MouseEventHandler(2, 1, c.x, c.y);
    EXPECT_EQ(LastMouseEvent.col, c.col) << c.x << "," << c.y;
    EXPECT_EQ(LastMouseEvent.row, c.row) << c.x << "," << c.y;
    EXPECT_EQ(LastMouseEvent.condition, 2);
    EXPECT_EQ(LastMouseEvent.buttons, 1);
  }
}

TEST_F(MouseDriver, WindowOutsideTheScreenIsIgnored) {
  MouseSetWindow(1, 1, 80, 25);
  // Each set breaks one rule: left below 1, right above 80, left past right, top past bottom,
  // bottom above 25.
  for (auto [x1, y1, x2, y2] : {std::array{0, 1, 80, 25}, {1, 1, 81, 25}, {10, 1, 9, 25}, {1, 5, 80, 4}, {1, 1, 80, 26}})
    MouseSetWindow(x1, y1, x2, y2);
  // The left edge is stored from zero, so column 1 reads as 0, while right and bottom stay as
  // given.
  EXPECT_EQ(MouseWindow.left, 0);
  EXPECT_EQ(MouseWindow.right, 80);
  EXPECT_EQ(MouseWindow.bottom, 25);
}

TEST_F(MouseDriver, CallbackOnlyForItsConditions) {
  // Mask 7 is 1 + 2 + 4. Conditions 8 and 64 share no bit with it, so two of the four reports
  // below count. Setting a callback also installs the handler.
  MouseSetCallback(7, CountCall);
  EXPECT_TRUE(script::MouseInstalled());
  script::Mouse(8, 2, 5, 5);   // right pressed
  script::Mouse(1, 0, 6, 5);   // movement
  script::Press(7, 5);
  script::Mouse(64, 0, 7, 5);  // middle released
  while (script::Pending() > 0) platform::Idle();
  EXPECT_EQ(g_calls, 2);
  EXPECT_EQ(LastMouseEvent.condition, 64);  // every report is stored
  EXPECT_EQ(LastMouseEvent.col, 7);

  MouseSetCallback(0, CountCall);  // mask 0: no callback
  EXPECT_EQ(MouseCallbackRoutine, nullptr);
  MouseEventHandler(2, 1, 0, 0);
  EXPECT_EQ(g_calls, 2);
}

TEST_F(MouseDriver, PointerVisibilityIsOneFlag) {
  MouseShow();
  MouseShow();
  EXPECT_EQ(script::MouseShows(), 1);
  MouseHide();
  MouseHide();
  EXPECT_EQ(script::MouseHides(), 1);
  MouseShow();
  MouseReset();  // hides without asking the driver
  EXPECT_FALSE(MousePointerShown);
}

TEST_F(MouseDriver, ResetAndRemoveForgetTheHandler) {
  MouseAvailable = true;
  MouseEnabled = true;
  MouseSetCallback(7, CountCall);
  // Leaves a non-zero event behind, so the zeros checked below prove that removal clears it.
  MouseEventHandler(2, 1, 8, 8);
  MouseRemoveHandler();
  EXPECT_FALSE(MouseHandlerInstalled);
  EXPECT_FALSE(script::MouseInstalled());
  EXPECT_EQ(MouseCallbackRoutine, nullptr);
  EXPECT_EQ(LastMouseEvent.condition, 0);
  EXPECT_EQ(LastMouseEvent.buttons, 0);

  MouseInstallHandler();
  MouseReset();
  EXPECT_TRUE(MousePresent);
  EXPECT_FALSE(MouseHandlerInstalled);
  EXPECT_FALSE(script::MouseInstalled());
  EXPECT_TRUE(MouseAvailable);  // the screen layer's and the viewer's flags stay
  EXPECT_TRUE(MouseEnabled);
}

TEST_F(MouseDriver, ExitProcedureResetsTheDriver) {
  EXPECT_EQ(MouseScreenCols, 80);
  EXPECT_EQ(MouseScreenRows, 25);
  MouseInstallHandler();
  ASSERT_TRUE(script::MouseInstalled());
  // The scripted platform throws instead of ending the process, which lets the checks below see
  // what the exit procedures did.
  EXPECT_THROW(platform::Terminate(0), script::ProgramEnded);
  EXPECT_FALSE(script::MouseInstalled());
  EXPECT_FALSE(MouseHandlerInstalled);
}

TEST_F(MouseDriver, WithoutADriverNothingIsAsked) {
  Fresh(false);
  EXPECT_FALSE(MousePresent);
  EXPECT_EQ(MouseScreenCols, 0);
  MouseShow();
  MouseSetCallback(7, CountCall);
  // If accepted, this window would store 9 as its left edge.
  MouseSetWindow(10, 10, 20, 20);
  EXPECT_FALSE(MousePointerShown);
  EXPECT_EQ(script::MouseShows(), 0);
  EXPECT_FALSE(script::MouseInstalled());
  EXPECT_EQ(MouseCallbackRoutine, nullptr);
  EXPECT_EQ(MouseWindow.left, 0);
}

}  // namespace
