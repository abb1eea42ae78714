#include "core/auto_scroll.h"

#include <cstdlib>
#include <functional>

#include "tests/core/viewer_fixture.h"
#include "text/cp437.h"

namespace {

bool AutoScrollHintShown() { return script::Text(25, 1, 3) == "\"+\""; }

// The scripted backend seen through hooks: a callback at every key poll and every sleep (the
// auto-scroll pause), the length of each sleep, and idle calls that wait quietly while
// auto-scroll runs and the script is empty (the hooks feed it then).
class HookedBackend final : public platform::Backend {
 public:
  explicit HookedBackend(platform::Backend& inner) : inner_(inner) {}
  std::function<void()> on_poll, on_sleep;
  std::vector<uint32_t> sleeps;

  bool KeyPressed() override {
    if (on_poll) on_poll();
    return inner_.KeyPressed();
  }
  void SleepMs(uint32_t ms) override {
    sleeps.push_back(ms);
    if (on_sleep) on_sleep();
    inner_.SleepMs(ms);
  }
  void Idle() override {
    if (script::Pending() > 0 || !AutoScrollHintShown()) inner_.Idle();
  }

  int VideoMode() override { return inner_.VideoMode(); }
  void SetCursorPosition(int c, int r) override { inner_.SetCursorPosition(c, r); }
  void SetCursorScanLines(int s, int e) override { inner_.SetCursorScanLines(s, e); }
  void Flush() override { inner_.Flush(); }
  platform::BiosKey ReadKey() override { return inner_.ReadKey(); }
  bool AltHeld() override { return inner_.AltHeld(); }
  bool MouseReset() override { return inner_.MouseReset(); }
  void MouseShowPointer() override { inner_.MouseShowPointer(); }
  void MouseHidePointer() override { inner_.MouseHidePointer(); }
  void MouseSetHandler(uint16_t m, platform::MouseReportHandler h) override { inner_.MouseSetHandler(m, h); }
  uint32_t NowMs() override { return inner_.NowMs(); }
  void Bell() override { inner_.Bell(); }
  bool WaitForUsableScreen() override { return inner_.WaitForUsableScreen(); }
  bool IsInteractive() override { return inner_.IsInteractive(); }
  [[noreturn]] void Terminate(int code, std::string_view m) override {
    inner_.Terminate(code, m);
    std::abort();  // the scripted Terminate throws
  }

 private:
  platform::Backend& inner_;
};

class AutoScrollTest : public ViewerTest {
 protected:
  void TearDown() override {
    if (scripted_) platform::InstallBackend(scripted_);
    ViewerTest::TearDown();
  }
  HookedBackend& Hook() {
    if (!scripted_) scripted_ = &platform::CurrentBackend();
    hooked_ = std::make_unique<HookedBackend>(*scripted_);
    platform::InstallBackend(hooked_.get());
    return *hooked_;
  }
  // Space starts auto-scroll from the main loop; the keys given run inside it.
  static void Run(std::initializer_list<EventCode> keys) {
    script::KeyCode(kKeySpace);
    for (EventCode k : keys) script::KeyCode(k);
    script::KeyCode(kKeyEsc);
    ASSERT_TRUE(RunToEnd());
  }
  static int Top() { return LineOnRow(2); }

  platform::Backend* scripted_ = nullptr;
  std::unique_ptr<HookedBackend> hooked_;
};

TEST_F(AutoScrollTest, HintLineAndPauseWhileRunningThenTheMainHintAgain) {
  OpenLines(100);
  HookedBackend& hook = Hook();
  std::string text, attrs;
  hook.on_sleep = [&] {
    if (!text.empty()) return;
    text = script::RowText(25);
    for (int col = 1; col <= 80; ++col) attrs += script::AttrAt(col, 25) == 0x74 ? 'a' : script::AttrAt(col, 25) == 0x70 ? 'b' : '?';
  };
  script::KeyCode(kKeySpace);
  script::KeyCode(kKeySpace, 1);  // during the first pause
  script::KeyCode(kKeyEsc);
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(text, "\"+\"-schneller \"-\"-langsamer ESC-zurück   Verzögerung:   300     Zeile : 2       "_cp);
  EXPECT_EQ(attrs, "aaabbbbbbbbbbbaaabbbbbbbbbbbaaabbbbbbbbbbbbbbbbbbbbbbbbbaaaaaaabaaaaaaaaabbbbbbb");
  EXPECT_EQ(script::Text(25, 1, 16), "F1-Info F2-Farbe");
  EXPECT_EQ(script::Text(25, 65, 80), "Zeile : 2       ") << "the page stays where the run left it";
  EXPECT_EQ(hook.sleeps, (std::vector<uint32_t>{300})) << "the key took effect when the pause was over";
}

TEST_F(AutoScrollTest, PlusAndMinusStopAtTheirLimitsAndTheDelayIsKept) {
  OpenLines(2000);
  struct Case {
    EventCode key;
    int presses;
    int delay;
  };
  const Case cases[] = {{'+', 29, 10}, {'+', 30, 0}, {'+', 35, 0}, {'-', 69, 990}, {'-', 70, 1000}, {'-', 75, 1000}};
  for (const Case& c : cases) {
    ResetAutoScroll();
    script::KeyCode(kKeySpace);
    for (int k = 0; k < c.presses; ++k) script::KeyCode(c.key);
    script::KeyCode(kKeySpace);
    script::KeyCode(kKeyEsc);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(ScrollDelay, c.delay) << c.presses << " x " << static_cast<char>(c.key);
    // One tick per key, and every waiting key is taken without a pause.
    EXPECT_EQ(Top(), c.presses + 2);
    EXPECT_EQ(script::Now(), 0u);
  }
  // The next run starts with the pause the last one left.
  HookedBackend& hook = Hook();
  script::KeyCode(kKeySpace);
  script::KeyCode(kKeySpace, 1);
  script::KeyCode(kKeyEsc);
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(hook.sleeps, std::vector<uint32_t>{1000});
}

TEST_F(AutoScrollTest, WithoutAPauseTheTextRunsWithoutWaiting) {
  OpenLines(2000);
  for (uint16_t delay : {uint16_t{0}, uint16_t{10}}) {
    SCOPED_TRACE(delay);
    ScrollDelay = delay;
    const uint32_t start = script::Now();
    HookedBackend& hook = Hook();
    int polls = 0;
    // Two polls per tick; after twenty ticks the user presses Space.
    hook.on_poll = [&] {
      if (AutoScrollHintShown() && ++polls == 40) {
        script::KeyCode(kKeySpace);
        script::KeyCode(kKeyEsc);
      }
    };
    script::KeyCode(kKeySpace);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(Top(), 21);
    EXPECT_EQ(script::Now() - start, 20u * delay);
    EXPECT_EQ(hook.sleeps.size(), delay == 0 ? 0u : 20u);
  }
}

TEST_F(AutoScrollTest, StartsOverAtLineOneAfterTheEnd) {
  OpenLines(30);
  ScrollDelay = 10;
  // Ticks at 0, 10, ..., 60 reach the end (lines 8-30); the tick at 70 draws from line 1 and
  // moves on to line 2.
  script::KeyCode(kKeySpace);
  script::KeyCode(kKeySpace, 75);
  script::KeyCode(kKeyEsc, 75);
  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(ShowsPage(2, 30));
  EXPECT_EQ(script::Now(), 80u);
}

TEST_F(AutoScrollTest, AShortDocumentStaysAtLineOne) {
  OpenLines(10);
  script::KeyCode(kKeySpace);
  script::KeyCode(kKeySpace, 1000);
  script::KeyCode(kKeyEsc, 1000);
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(script::Now(), 1200u);  // four ticks
  EXPECT_TRUE(ShowsPage(1, 10));
  EXPECT_EQ(script::Text(25, 65, 80), "Zeile : 1       ");
}

TEST_F(AutoScrollTest, OtherKeysAreIgnoredWhileItRuns) {
  OpenLines(100);
  Run({kKeyDown, kKeyF2, 'a', kKeyPgDn, kKeyEnd, kKeyHome, kKeyRight, kKeyTab, kKeyAltX, kKeySpace});
  EXPECT_EQ(Top(), 11);  // ten ticks, one line each
  EXPECT_EQ(HeaderImage.SchemeIndex, 1);
  EXPECT_EQ(LeftColumn, 1);
}

TEST_F(AutoScrollTest, MouseZonesOnTheHintLine) {
  OpenLines(2000);
  using Report = std::function<void()>;
  auto press = [](int col, int row = 25) { return Report([=] { script::Press(col, row); }); };
  auto release = [](int col, int row = 25) { return Report([=] { script::Release(col, row); }); };
  // One report per tick, delivered during its pause: a press counts once, as it is released
  // in the next tick.
  const std::vector<Report> reports = {
      press(1),  release(1),  press(13), release(13), press(14), release(14), press(15), release(15),
      press(27), release(27), press(28), release(28), press(5, 24), release(5, 24), release(39),
      release(30, 24), release(29),
  };
  const std::vector<uint32_t> expected = {300, 290, 290, 280, 280, 280, 280, 290, 290,
                                          300, 300, 300, 300, 300, 300, 300, 300};
  HookedBackend& hook = Hook();
  size_t next = 0;
  hook.on_sleep = [&] {
    if (next < reports.size())
      reports[next++]();
    else
      script::KeyCode(kKeyEsc);  // the zones failed to end the run
  };
  script::KeyCode(kKeySpace);
  ASSERT_FALSE(RunToEnd()) << "the script ends in the main loop, after the click on ESC-zurück";
  EXPECT_EQ(hook.sleeps, expected);
  EXPECT_FALSE(AutoScrollHintShown());

  // The end zone reaches to column 38.
  hook.sleeps.clear();
  bool released = false;
  hook.on_sleep = [&] {
    released ? script::KeyCode(kKeyEsc) : script::Release(38, 25);
    released = true;
  };
  script::KeyCode(kKeySpace);
  ASSERT_FALSE(RunToEnd());
  EXPECT_EQ(hook.sleeps, std::vector<uint32_t>{300});
}

}  // namespace

namespace {

// A click quicker than the pause (press and release both within one) on "+" still counts,
// once.
TEST_F(AutoScrollTest, AQuickClickOnASpeedLabelCountsOnce) {
  for (int col : {5, 20}) {  // faster, slower
    SCOPED_TRACE(col);
    Fresh();
    OpenLines(2000);
    HookedBackend& hook = Hook();
    int sleeps = 0;
    hook.on_sleep = [&] {
      if (++sleeps == 1) {
        script::Press(col, 25);
        script::Release(col, 25);
      } else if (sleeps == 4) {
        script::KeyCode(kKeyEsc);
      }
    };
    script::KeyCode(kKeySpace);
    ASSERT_FALSE(RunToEnd());
    const uint32_t changed = col == 5 ? 290 : 310;
    ASSERT_GE(hook.sleeps.size(), 4u);
    EXPECT_EQ(std::vector<uint32_t>(hook.sleeps.begin(), hook.sleeps.begin() + 4),
              (std::vector<uint32_t>{300, changed, changed, changed}));
    ResetAutoScroll();
  }
}

}  // namespace
