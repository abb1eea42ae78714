#include "search/search_command.h"

#include "tests/search/search_fixture.h"

namespace {

using SearchCommandTest = SearchTest;

constexpr std::string_view kEndOfText = "Textende erreicht"_cp;

std::string Screen() { return script::ScreenDump() + script::AttrDump(); }

TEST_F(SearchCommandTest, ContinueBeforeAnySearchDoesNothing) {
  Start(Lines(50, {{10, "Haus"}}));
  const std::string before = Screen();
  EXPECT_TRUE(Next());
  // Every F3 so far cancelled: Esc, and an empty field confirmed.
  script::KeyCode(kKeyEsc);
  EXPECT_TRUE(Run(true));
  EXPECT_TRUE(Find(""));
  EXPECT_TRUE(Next());
  EXPECT_EQ(Screen(), before);
  EXPECT_TRUE(SearchExpression.empty());
  EXPECT_EQ(WindowCount, 0);
  EXPECT_EQ(script::Pending(), 0u);
}

TEST_F(SearchCommandTest, OneTermShowsItsLineOnTopOrTheLastPage) {
  Start(Lines(100, {{30, "Haus"}, {90, "Garten"}, {100, "Ende"}}));
  const struct {
    std::string_view typed;
    int top, next_line;
  } cases[] = {
      {"haus", 30, 31},
      {"GARTEN", 78, 91},  // past LineCount - 22: the last page
      {"ende", 78, 101},   // the very last line
  };
  for (const auto& c : cases) {
    ShowPage(view, 1);
    ASSERT_TRUE(Find(c.typed)) << c.typed;
    EXPECT_TRUE(ShowsPage(c.top, 100)) << c.typed;
    EXPECT_EQ(view.TopLine, c.top);
    EXPECT_EQ(SearchLine, c.next_line) << c.typed;
    EXPECT_EQ(WindowLines, 1);
  }
  // The default confirmed unchanged searches again from TopLine: the same hit.
  ShowPage(view, 1);
  ASSERT_TRUE(Find("haus"));
  ASSERT_TRUE(Find(""));
  EXPECT_EQ(SearchExpression, "HAUS");
  EXPECT_TRUE(ShowsPage(30, 100));
  EXPECT_EQ(SearchLine, 31);
}

TEST_F(SearchCommandTest, TwoTermsMatchWithinTheWindowAndFourGoesOnAfterTheHit) {
  Start(Lines(200, {{3, "Apfel"}, {5, "Birne"}, {10, "Apfel"}, {12, "Birne"}, {100, "Apfel"}, {103, "Birne"}}));
  ASSERT_TRUE(Find("apfel&birne"));
  EXPECT_EQ(WindowLines, 22);
  EXPECT_EQ(SearchLine, 6);  // the match came with line 5: ShowPage(-16)
  EXPECT_TRUE(ShowsPage(1, 200));
  // The hit's page is still shown: on after line 5, not from TopLine + 22 (which would skip
  // the pair on lines 10 and 12).
  ASSERT_TRUE(Next());
  EXPECT_EQ(SearchLine, 13);
  EXPECT_TRUE(ShowsPage(1, 200));
  ASSERT_TRUE(Next());
  EXPECT_EQ(SearchLine, 104);
  EXPECT_TRUE(ShowsPage(82, 200));
}

TEST_F(SearchCommandTest, FourAfterAHitOnTheLastPageReachesTheEnd) {
  Start(Lines(100, {{90, "Kirsche"}, {95, "Kirsche"}}));
  ASSERT_TRUE(Find("kirsche"));
  EXPECT_TRUE(ShowsPage(78, 100));
  ASSERT_TRUE(Next());
  EXPECT_EQ(SearchLine, 96);
  EXPECT_TRUE(ShowsPage(78, 100));
  // Nothing after line 95: the end-of-text question (answered with Esc), not line 90 again.
  ASSERT_TRUE(Next({kKeyEsc}));
  EXPECT_EQ(script::Pending(), 0u);
  EXPECT_EQ(SearchLine, 101);
  EXPECT_TRUE(ShowsPage(78, 100));
}

TEST_F(SearchCommandTest, FourOnAnotherPageStartsAfterItsTopLine) {
  Start(Lines(100, {{40, "Pflaume"}, {41, "Pflaume"}, {60, "Pflaume"}}));
  ASSERT_TRUE(Find("pflaume"));
  EXPECT_TRUE(ShowsPage(40, 100));
  LineDown(view);  // line 41 is now on top; F4 reads from 42
  ASSERT_TRUE(Next());
  EXPECT_TRUE(ShowsPage(60, 100));
}

TEST_F(SearchCommandTest, EndOfTextAsksAndGoesOnFromLineOne) {
  Start(Lines(100, {{5, "Pflaume"}, {2, "Birne"}, {100, "Apfel"}}));
  // The question, with its choices, while it waits.
  ShowPage(view, 50);
  EXPECT_FALSE(Find("pflaume"));
  EXPECT_TRUE(OnScreen(kEndOfText));
  EXPECT_TRUE(OnScreen("Ab Textanfang weitersuchen"));
  EXPECT_TRUE(OnScreen("Suche beenden"));
  EXPECT_FALSE(OnScreen("*** Moment ***"));

  Start(Lines(100, {{5, "Pflaume"}, {2, "Birne"}, {100, "Apfel"}}));
  ShowPage(view, 50);
  ASSERT_TRUE(Find("pflaume", {kKeyEnter}));
  EXPECT_TRUE(ShowsPage(5, 100));

  // The question comes again at every end; "Suche beenden" ends the command.
  ASSERT_TRUE(Find("zzqqxx", {kKeyEnter, kKeyEnter, kKeyDown, kKeyEnter}));
  EXPECT_EQ(script::Pending(), 0u);
  EXPECT_EQ(SearchLine, 101);
  EXPECT_TRUE(ShowsPage(5, 100));

  // The window is kept across the restart: the last line meets the first ones.
  ShowPage(view, 50);
  ASSERT_TRUE(Find("apfel&birne", {kKeyEnter}));
  EXPECT_EQ(SearchLine, 3);
  EXPECT_TRUE(ShowsPage(1, 100));
  EXPECT_EQ(WindowCount, 0);
}

TEST_F(SearchCommandTest, AStartBeyondTheEndGoesStraightToTheQuestion) {
  Start(Lines(10));
  ASSERT_TRUE(Find("apfel&birne", {kKeyEsc}));
  ASSERT_TRUE(Next({kKeyEsc}));  // from line 1 + 22: nothing to read
  EXPECT_EQ(script::Pending(), 0u);
}

TEST_F(SearchCommandTest, EscStopsTheScanWithinOneLineOtherKeysAreSwallowed) {
  // Keys typed ahead of the scan: there when it tests for a key after its first line.
  auto find_with_keys_waiting = [this](const std::vector<int>& waiting, const std::vector<int>& answers) {
    script::Type("haus");
    script::KeyCode(kKeyEnter);
    for (int key : waiting) script::KeyCode(key);
    Answers(answers);
    return Run(true);
  };
  Start(Lines(100, {{30, "Haus"}}));
  const std::string before = Screen();
  EXPECT_FALSE(find_with_keys_waiting({kKeyEsc}, {}));
  EXPECT_TRUE(OnScreen("* Suche abgebrochen *"));
  EXPECT_FALSE(OnScreen("*** Moment ***"));
  EXPECT_EQ(SearchLine, 1);  // line 1 was read, not counted

  Start(Lines(100, {{30, "Haus"}}));
  ASSERT_TRUE(find_with_keys_waiting({kKeyEsc}, {kKeyEsc}));
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(view.TopLine, 1);
  EXPECT_EQ(HighlightTermCount, 1);  // the terms stay after a stopped scan
  // F4 starts again from the page shown.
  ASSERT_TRUE(Next());
  EXPECT_TRUE(ShowsPage(30, 100));

  ShowPage(view, 1);
  ASSERT_TRUE(find_with_keys_waiting({'x', kKeyF1}, {}));
  EXPECT_EQ(script::Pending(), 0u);
  EXPECT_TRUE(ShowsPage(30, 100));
}

TEST_F(SearchCommandTest, TermsAreMarkedOnEveryPageUntilTheNextSearch) {
  BuildOptions options;
  options.highlight_words = {"Dach"};
  Start(Lines(100, {{10, "Haus"}, {50, "Haus"}, {53, "Dach"}, {55, "Garten"}}, options));
  ASSERT_TRUE(Find("haus|garten"));
  ASSERT_EQ(HighlightTermCount, 3);
  EXPECT_EQ(HighlightTerms[0], "DACH");
  EXPECT_EQ(HighlightTerms[1], "HAUS");
  EXPECT_EQ(HighlightTerms[2], "GARTEN");

  // Rows 7, 10 and 12 show lines 50, 53 and 55; each word stands from column 10.
  auto marked = [](int row, size_t length) {
    for (int col = 10; col < 10 + static_cast<int>(length); ++col)
      if (script::AttrAt(col, row) != HitAttr()) return false;
    return script::AttrAt(9, row) != HitAttr();
  };
  ShowPage(view, 45);
  EXPECT_TRUE(marked(7, 4)) << Dumps();
  EXPECT_TRUE(marked(10, 4));
  EXPECT_TRUE(marked(12, 6));

  // The next search command, even a cancelled one, keeps only the header's words.
  script::KeyCode(kKeyEsc);
  ASSERT_TRUE(Run(true));
  EXPECT_EQ(SearchExpression, "HAUS|GARTEN");  // kept for the next F3 and F4
  EXPECT_EQ(HighlightTermCount, 1);
  ShowPage(view, 45);
  EXPECT_FALSE(marked(7, 4));
  EXPECT_TRUE(marked(10, 4));
  EXPECT_FALSE(marked(12, 6));
}

TEST_F(SearchCommandTest, AParseErrorIsReportedAndRepeatedByFour) {
  Start(Lines(50, {{10, "Haus"}}));
  ASSERT_TRUE(Find("haus"));
  EXPECT_FALSE(Find("a|b&"));
  EXPECT_TRUE(OnScreen("Fehler beim Parsen des Suchausdrucks"));

  Start(Lines(50, {{10, "Haus"}}));
  ASSERT_TRUE(Find("a|b&", {kKeyEsc}));
  EXPECT_EQ(SearchExpression, "A|B&");
  EXPECT_EQ(WindowLines, 22);  // the two terms met before the failure
  EXPECT_EQ(HighlightTermCount, 0);
  EXPECT_TRUE(ShowsPage(1, 50));
  EXPECT_FALSE(Next());
  EXPECT_TRUE(OnScreen("Fehler beim Parsen des Suchausdrucks"));
}

TEST_F(SearchCommandTest, BadExpressionsOfFullLengthFailOrSearchCleanly) {
  Start(Lines(30, {{20, "(((x"}}));
  const std::string expressions[] = {
      std::string(73, '('),           std::string(73, ')'),  std::string(73, '&'),
      "~(" + std::string(71, 'A'),    "(X" + std::string(71, ')'),
      std::string(36, '(') + std::string(37, ')'),
  };
  // Ctrl-Y first: a default of full length takes no typed character.
  const std::string clear(1, static_cast<char>(kKeyCtrlY));
  for (const std::string& e : expressions) {
    ShowPage(view, 1);
    ASSERT_TRUE(Find(clear + e, {kKeyEsc})) << e;  // Esc closes the parse message or the end question
    EXPECT_EQ(SearchExpression, e);
    EXPECT_EQ(WindowCount, 0) << e;
  }
  ASSERT_TRUE(Find(clear + "(((x"));  // one term
  EXPECT_TRUE(ShowsPage(8, 30));
}

// The main loop starts the search by key and by a click on the hint-line labels.
TEST_F(SearchCommandTest, MainLoopKeysAndClickZones) {
  // Typed into the prompt after the click: the main loop would take keys before a click.
  static auto Type = [](std::string_view text) {
    uint32_t at = script::Now();
    for (char c : text) script::Key(static_cast<uint8_t>(c), 0, ++at);
    script::KeyCode(kKeyEnter, ++at);
  };
  Open(Lines(200, {{40, "Pflaume"}, {150, "Kirsche"}}));
  const struct {
    void (*events)();
    int top;
  } cases[] = {
      {[] { script::KeyCode(kKeyF3); Type("pflaume"); }, 40},
      {[] { script::Release(28, 25); }, 40},  // F4 from line 1
      {[] { script::Release(35, 25); }, 40},
      {[] { script::KeyCode(kKeyF4); }, 40},
      {[] { script::Release(26, 25); Type("kirsche"); }, 150},
      {[] { script::Release(18, 25); Type(""); }, 150},  // the default
      {[] { script::Release(27, 25); script::Release(37, 25); }, 1},          // between the labels
  };
  for (const auto& c : cases) {
    c.events();
    EXPECT_FALSE(RunToEnd());  // it waits for the next event
    EXPECT_TRUE(ShowsPage(c.top, 200)) << c.top;
  }
}

}  // namespace
