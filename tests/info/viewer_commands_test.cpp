// The help and information screens as the viewer's main loop starts them.
#include <functional>

#include "core/viewer_run.h"
#include "tests/info/info_fixture.h"

namespace {

using ViewerCommands = InfoTest;
using testing_support::DocRecipe;

bool QuestionShown() { return script::Text(10, 17, 33) == "Programm beenden?"; }
bool AboutShown() { return script::Text(5, 17, 41) == "testdoc wurde mit VELUMAR"; }
bool BuiltinHelpShown() { return script::Text(3, 11, 28) == "Programm-Bedienung"; }
bool TextShown() { return script::Text(2, 1, 11) == "Erste Zeile" && WindowCount == 0; }

TEST_F(ViewerCommands, EachCommandOpensItsScreen) {
  struct Case {
    const char* what;
    std::function<void()> queue;
    bool (*shown)();
  };
  // The default document offers text output, not the keyword list: ESC-Ende at 47-57.
  const Case cases[] = {
      {"F1", [] { script::KeyCode(kKeyF1); }, BuiltinHelpShown},
      {"click on F1-Info", [] { script::Release(7, 25); }, BuiltinHelpShown},
      {"Shift-F1", [] { script::KeyCode(kKeyShiftF1); }, AboutShown},
      {"Ctrl-F1", [] { script::KeyCode(kKeyCtrlF1); }, AboutShown},
      {"Alt-F1", [] { script::KeyCode(kKeyAltF1); }, AboutShown},
      {"Esc", [] { script::KeyCode(kKeyEsc); }, QuestionShown},
      {"Alt-X", [] { script::KeyCode(kKeyAltX); }, QuestionShown},
      {"click on ESC-Ende", [] { script::Release(57, 25); }, QuestionShown},
  };
  for (const Case& c : cases) {
    Fresh();
    c.queue();
    EXPECT_FALSE(Returns(RunViewer)) << c.what;
    EXPECT_TRUE(c.shown()) << c.what << Dumps();
  }
}

TEST_F(ViewerCommands, HelpAndAboutReturnToTheText) {
  PutBeside("testdoc.HLP", "Hilfe\n");
  script::KeyCode(kKeyF1);
  script::KeyCode(kKeyF1);   // on to the built-in screen
  script::KeyCode(kKeyEsc);  // closes both
  script::KeyCode(kKeyAltF1);
  script::KeyCode(kKeyEsc);  // closes the about box only
  EXPECT_FALSE(Returns(RunViewer));
  EXPECT_TRUE(TextShown()) << Dumps();
  EXPECT_FALSE(ExitRequested);
}

TEST_F(ViewerCommands, TheExitQuestionEndsTheRunOnlyOnJa) {
  script::KeyCode(kKeyEsc);
  script::KeyCode(kKeyEsc);  // cancelled: the viewer goes on
  script::KeyCode(kKeyAltX);
  script::KeyCode(kKeyDown);
  script::KeyCode(kKeyEnter);  // NEIN
  EXPECT_FALSE(Returns(RunViewer));
  EXPECT_TRUE(TextShown()) << Dumps();

  Fresh();
  script::KeyCode(kKeyEsc);
  script::KeyCode(kKeyEnter);  // JA
  script::Type("x");
  EXPECT_TRUE(Returns(RunViewer));
  EXPECT_EQ(script::Pending(), 1u);
  EXPECT_EQ(DocFile.handle, -1);

  DocRecipe quiet = Recipe();
  quiet.options.quiet_exit = true;
  Fresh(quiet);
  script::KeyCode(kKeyEsc);
  script::Type("x");
  EXPECT_TRUE(Returns(RunViewer));
  EXPECT_EQ(script::Pending(), 1u);
}

TEST_F(ViewerCommands, TheOpeningNoticeComesBeforeTheFirstEventAndTakesIt) {
  DocRecipe recipe = Recipe();
  recipe.options.notice_lines = {"Bitte beachten"};
  Fresh(recipe);
  EXPECT_FALSE(Returns(RunViewer));
  EXPECT_EQ(script::Text(10, 20, 33), "Bitte beachten") << Dumps();
  EXPECT_EQ(script::Text(2, 1, 11), "Erste Zeile");  // the first page is drawn beneath

  Fresh(recipe);
  script::KeyCode(kKeyEsc);  // closes the notice; no exit question follows
  EXPECT_FALSE(Returns(RunViewer));
  EXPECT_TRUE(TextShown()) << Dumps();

  Fresh();  // without notice lines nothing is shown
  EXPECT_FALSE(Returns(RunViewer));
  EXPECT_TRUE(TextShown());
}

}  // namespace
