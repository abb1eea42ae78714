#include <gtest/gtest.h>

#include "screen/screen_startup.h"
#include "tests/screen/screen_fixture.h"

namespace {

using InputEvents = ScreenTest;

// A later item keeps the script from ending while the button rests.
constexpr uint32_t kLater = 1000;

TEST_F(InputEvents, KeysArriveAsEventCodes) {
  struct Case {
    uint8_t ch, scan;
    EventCode code;
  };
  const Case cases[] = {
      {0, 59, kKeyF1},   {13, 28, kKeyEnter},   {27, 1, kKeyEsc},  {0, 15, kKeyShiftTab},
      {0, 45, kKeyAltX}, {0, 104, kKeyAltF1},   {0x84, 0, 0x84},   {8, 14, kKeyBackspace},
  };
  for (const Case& c : cases) script::Key(c.ch, c.scan);
  for (const Case& c : cases) EXPECT_EQ(ReadEvent(), c.code);
  EXPECT_THROW(ReadEvent(), script::ScriptEnded);  // then it waits
}

TEST_F(InputEvents, PendingScanHandsOutTheSecondHalfAtOnce) {
  script::KeyCode(kKeyF1);
  EXPECT_EQ(ReadKeyChar(), 0);
  EXPECT_EQ(PendingScan, 59);
  EXPECT_EQ(script::Pending(), 0u);
  EXPECT_TRUE(KeyWaiting());
  int flushes = script::Flushes();
  EXPECT_EQ(ReadKeyChar(), 59);  // no wait: the script is empty and would end a wait
  EXPECT_EQ(script::Flushes(), flushes);
  EXPECT_FALSE(KeyWaiting());

  // A key with character and scan code 0 leaves nothing pending: the next key completes it.
  script::Key(0, 0);
  script::Key('a', 30);
  EXPECT_EQ(ReadKeyCode(), 1000 + 'a');
  EXPECT_EQ(PendingScan, 0);
}

class MouseEvents : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    StartViewer();
  }
};

TEST_F(MouseEvents, HeldButtonRepeatsThenReleaseClicksOnce) {
  script::Press(10, 5);
  script::Release(10, 5, false, 3);
  EXPECT_EQ(ReadEvent(), evMouseDown);
  EXPECT_EQ(MouseCol, 10);
  EXPECT_EQ(MouseRow, 5);
  EXPECT_TRUE(MouseHeld);
  // The button rests: every call gives evMouseDown after one idle call.
  EXPECT_EQ(ReadEvent(), evMouseDown);
  EXPECT_EQ(ReadEvent(), evMouseDown);
  EXPECT_EQ(ReadEvent(), evMouseDown);
  EXPECT_EQ(ReadEvent(), evMouseClick);
  EXPECT_FALSE(MouseHeld);
  EXPECT_FALSE(MouseReleased);
  EXPECT_THROW(ReadEvent(), script::ScriptEnded);
  EXPECT_TRUE(MousePointerShown);  // visible while waiting
}

// A press and its release both in before the reader looks (a quick click): the press still
// comes first, where it was pressed, then the click, each once.
TEST_F(MouseEvents, QuickClickGivesItsPressThenTheClick) {
  script::Press(10, 5);
  script::Release(12, 5);
  script::KeyCode('x', kLater);
  platform::Idle();
  platform::Idle();  // both delivered
  EXPECT_FALSE(MouseHeld);
  EXPECT_EQ(ReadEvent(), evMouseDown);
  EXPECT_EQ(MouseCol, 10);
  EXPECT_EQ(ReadEvent(), evMouseClick);
  EXPECT_EQ(MouseCol, 12);
  EXPECT_EQ(ReadEvent(), 'x');
}

// Wheel notches: ReadEventOrWheel gives one event per notch, after keys and before clicks;
// ReadEvent drops them.
TEST_F(MouseEvents, WheelNotchesAreEventsOnlyWhereAsked) {
  script::Wheel(10, 5, true);
  script::Wheel(10, 5, true);
  script::Wheel(10, 5, false);
  script::Release(10, 5);
  script::Key('k', 0, 5);
  for (int k = 0; k < 4; ++k) platform::Idle();
  EXPECT_EQ(MouseWheelNotches, 1);  // two down, one up
  EXPECT_EQ(ReadEventOrWheel(), evWheelDown);
  EXPECT_EQ(ReadEventOrWheel(), evMouseClick);
  EXPECT_EQ(ReadEventOrWheel(), 'k');

  script::Wheel(10, 5, false);
  script::Wheel(10, 5, false);
  script::Key('k', 0, script::Now() + 5);
  EXPECT_EQ(ReadEvent(), 'k');  // the notches went by unseen
  EXPECT_EQ(MouseWheelNotches, 0);

  script::Wheel(10, 5, false);
  script::Key('k', 0, script::Now() + 5);
  EXPECT_EQ(ReadEventOrWheel(), evWheelUp);
  EXPECT_EQ(ReadEventOrWheel(), 'k');
}

TEST_F(MouseEvents, DragMovesTheHeldPosition) {
  script::Press(10, 5);
  script::Mouse(1, 1, 30, 7);  // movement with the button down
  script::Release(31, 7, false, kLater);
  EXPECT_EQ(ReadEvent(), evMouseDown);
  EXPECT_EQ(ReadEvent(), evMouseDown);
  EXPECT_EQ(MouseCol, 30);
  EXPECT_EQ(MouseRow, 7);
  EXPECT_EQ(MousePos.col, 30);
}

TEST_F(MouseEvents, PressWithMovementSetsNoFlag) {
  script::Mouse(3, 1, 10, 5);  // press and movement in one report
  script::Type("x");
  EXPECT_EQ(ReadEvent(), 'x');
  EXPECT_FALSE(MouseHeld);
  script::Press(11, 5);  // only a plain press counts
  script::Key('y', 0, kLater);
  EXPECT_EQ(ReadEvent(), evMouseDown);
  EXPECT_EQ(MouseCol, 11);
}

TEST_F(MouseEvents, ReleaseWithMovementGivesNoClickAndStepTwoBClearsTheButton) {
  script::Press(10, 5);
  EXPECT_EQ(ReadEvent(), evMouseDown);
  script::Mouse(5, 0, 12, 5);  // release and movement: no flag changes
  script::Type("k");
  EXPECT_EQ(ReadEvent(), 'k');
  EXPECT_FALSE(MouseHeld);  // cleared: the latest report has no button down
  EXPECT_FALSE(MouseReleased);
  EXPECT_THROW(ReadEvent(), script::ScriptEnded);  // no evMouseDown, no evMouseClick
}

TEST_F(MouseEvents, KeyWhileHeldComesFirstAndRightButtonIsIgnored) {
  script::Press(10, 5);
  script::Key('a', 30, 1);       // typed while the button rests
  script::Mouse(8, 3, 50, 20);   // right pressed, left still down
  script::Mouse(16, 1, 50, 20);  // right released
  script::Release(10, 5, false, 5);
  EXPECT_EQ(ReadEvent(), evMouseDown);
  EXPECT_EQ(ReadEvent(), 'a');  // before the next evMouseDown
  int downs = 0;
  EventCode e;
  while ((e = ReadEvent()) == evMouseDown) {
    ++downs;
    EXPECT_EQ(MouseCol, 10);  // the right-button reports never reached the flags
  }
  EXPECT_EQ(e, evMouseClick);
  EXPECT_GE(downs, 2);
  EXPECT_THROW(ReadEvent(), script::ScriptEnded);
}

TEST_F(MouseEvents, AltKeyDownFollowsTheLatestReport) {
  script::Press(20, 18, true);
  script::Release(20, 18, true);
  script::Press(21, 18, false);
  script::Release(21, 18, false, kLater);
  EXPECT_EQ(ReadEvent(), evMouseDown);
  EXPECT_EQ(ReadEvent(), evMouseClick);
  EXPECT_TRUE(AltKeyDown());
  EXPECT_EQ(ReadEvent(), evMouseDown);
  EXPECT_FALSE(AltKeyDown());
}

TEST_F(InputEvents, StartUpAndEnablingSetUpTheMouse) {
  MouseStartUp();
  ScreenStartUp();
  EXPECT_TRUE(MouseAvailable);
  EXPECT_FALSE(MouseEnabled);
  EXPECT_TRUE(script::MouseInstalled());
  EXPECT_EQ(MouseCallbackRoutine, &OnMouseEvent);
  EXPECT_EQ(MouseCallbackMask, 7);
  EXPECT_EQ(MouseWindow.right, 80);
  EXPECT_EQ(MouseWindow.bottom, 25);
  EXPECT_FALSE(MousePointerShown);

  // Without MouseEnabled, ReadEvent leaves the pointer alone but still takes clicks.
  script::Press(4, 4);
  script::Release(4, 4);
  EXPECT_EQ(ReadEvent(), evMouseDown);
  EXPECT_EQ(ReadEvent(), evMouseClick);
  EXPECT_EQ(script::MouseShows(), 0);

  EnableMouseEvents();
  EXPECT_TRUE(MouseEnabled);
  EXPECT_TRUE(MouseHandlerInstalled);
  EXPECT_EQ(MouseCallbackRoutine, &OnMouseEvent);
}

TEST_F(InputEvents, WithoutADriverOnlyKeysArrive) {
  Fresh(platform::kModeColourText, false);
  MouseStartUp();
  ScreenStartUp();
  EnableMouseEvents();
  EXPECT_FALSE(MouseAvailable);
  EXPECT_FALSE(MouseEnabled);
  EXPECT_FALSE(script::MouseInstalled());
  script::Press(5, 5);
  script::Release(5, 5);
  script::Type("q");
  EXPECT_EQ(ReadEvent(), 'q');
  EXPECT_THROW(ReadEvent(), script::ScriptEnded);
}

TEST_F(InputEvents, DelayAdvancesTheClock) {
  Delay(300);
  EXPECT_EQ(script::Now(), 300u);
  int flushes = script::Flushes();
  Delay(0);
  EXPECT_EQ(script::Now(), 300u);
  EXPECT_EQ(script::Flushes(), flushes);
  Delay(65535);
  EXPECT_EQ(script::Now(), 300u + 65535u);
}

TEST_F(InputEvents, SoundRingsOncePerTone) {
  Sound(18);
  EXPECT_EQ(script::Bells(), 0);
  Sound(19);
  EXPECT_EQ(script::Bells(), 1);
  Sound(500);  // while the tone sounds: only its pitch would change
  EXPECT_EQ(script::Bells(), 1);
  NoSound();
  // The unsupported-screen warning: three 300 ms tones with pauses between.
  for (int i = 0; i < 3; ++i) {
    Sound(500);
    Delay(300);
    NoSound();
    if (i < 2) Delay(300);
  }
  EXPECT_EQ(script::Bells(), 4);
  EXPECT_EQ(script::Now(), 1500u);
}

}  // namespace
