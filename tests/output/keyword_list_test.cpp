#include "output/keyword_list.h"

#include "tests/search/search_fixture.h"
#include "text/folding.h"

namespace {

// Sorted as the list shows them: A 1-3, B 4-6, D 7-9, E 10-12, F 13-15, G 16-17, H 18-20,
// K 21-23, M 24-27, N 28-29, O 30-32, P 33-34, Q 35, R 36-37, S 38-40, T 41-42, U 43,
// V 44, W 45-46, Z 47-49; no C, I, J, L, X, Y.
constexpr std::string_view kWords[] = {
    "Aal",    "Ahorn",  "Ameise", "Bach",    "Berg",     "Birke",  "Dach",   "Distel", "Dorf",
    "Efeu",   "Eiche",  "Esche",  "Farn",    "Feld",     "Fluss",  "Garten", "Gras",   "Haus",
    "Hecke",  "Hof",    "Kamm",   "Kiefer",  "Klee",     "Mango",  "Marille", "Melone", "Moos",
    "Nelke",  "Nuss",   "Ocker",  "Olive",   "Orchidee", "Pappel", "Pilz",   "Quitte", "Rose",
    "Rübe"_cp,"Salbei", "Senf",   "Sonne",   "Tanne",    "Teich",  "Ulme",   "Veilchen", "Weide",
    "Wiese",  "Zeder",  "Zitrone", "Zwiebel",
};
constexpr int kWordCount = static_cast<int>(std::size(kWords));

class KeywordListTest : public SearchTest {
 protected:
  // 160 lines; word i (from 0) stands on line 3i + 5 and is stored with the line before it.
  // Mango occurs once more, on line 150.
  static testing_support::DocRecipe Herbarium() {
    std::vector<std::pair<int, std::string>> words;
    BuildOptions options;
    for (int i = 0; i < kWordCount; ++i) {
      const std::string word(kWords[i]);
      words.emplace_back(3 * i + 5, word);
      options.keywords.emplace_back(word);
    }
    words.emplace_back(150, "Mango");
    return Lines(160, words, options);
  }
  static int PlaceOf(std::string_view word) {
    for (int i = 0; i < kWordCount; ++i)
      if (kWords[i] == word) return 3 * i + 5;
    return 0;
  }

  // F5 with these keys pressed in the list.
  bool List(const std::vector<int>& keys) {
    for (int key : keys) script::KeyCode(key);
    return Returns([this] { ShowKeywordList(view); });
  }
  // The keyword on a row of the list (columns 46 on).
  static std::string Row(int row) {
    std::string text = script::Text(row, 46, 46 + HeaderImage.KeywordFieldSize - 1);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
};

TEST_F(KeywordListTest, BoxGeometry) {
  Start(Herbarium());
  ASSERT_EQ(HeaderImage.KeywordFieldSize, 9);  // "Orchidee" and "Veilchen"
  EXPECT_FALSE(List({}));
  const int x2 = 58;  // the narrowest box, wider than 9 + 47: room for the buttons
  EXPECT_EQ(script::CharAt(45, 2), 0xDA);
  EXPECT_EQ(script::CharAt(x2, 2), 0xBF);
  EXPECT_EQ(script::CharAt(45, 23), 0xC0);
  EXPECT_EQ(script::CharAt(x2, 23), 0xD9);
  EXPECT_EQ(script::Text(2, x2 - 8, x2 - 6), "[\x18]");
  EXPECT_EQ(script::Text(2, x2 - 4, x2 - 2), "[\x19]");
  EXPECT_EQ(Row(3), "Aal");
  EXPECT_EQ(Row(22), "Hof");  // 20 item rows

  // Fewer than 20 keywords shrink the box; a field too wide for the screen ends at column 80.
  const std::string long_keyword = "Ein sehr langes Stichwort " + std::string(150, 'x') + " am Ende";
  testing_support::DocRecipe recipe = Lines(30, {{10, "Apfel"}, {20, "Birne"}, {25, long_keyword}});
  recipe.options.keywords = {{"Apfel"}, {"Birne"}, {long_keyword}};
  Start(recipe);
  EXPECT_FALSE(List({}));
  EXPECT_EQ(script::CharAt(45, 6), 0xC0);
  EXPECT_EQ(script::CharAt(80, 6), 0xD9);
  EXPECT_EQ(script::CharAt(80, 2), 0xBF);
  EXPECT_EQ(script::Text(5, 46, 78), long_keyword.substr(0, 33));

  // The long keyword is searched for with its first 75 characters.
  Start(recipe);
  ASSERT_TRUE(List({kKeyEnd, kKeyEnter}));
  EXPECT_EQ(SearchExpression, UpCaseText(long_keyword.substr(0, 75)).view());
  EXPECT_TRUE(ShowsPage(8, 30));  // line 25, on the last page
}

// However short the keywords, the scroll buttons stand inside the frame and apart from the
// cancel zone (columns 46 to 48 of the top frame): a click on them scrolls, only the zone
// cancels.
TEST_F(KeywordListTest, AShortFieldStillHoldsTheButtonsApartFromTheCloseMarker) {
  struct Case {
    std::vector<std::string> words;
    int field, x2;
  } cases[] = {{{"Ab", "Cd"}, 3, 58}, {{"Abcdefghij"}, 11, 58}, {{"Abcdefghijk"}, 12, 59}};
  for (const Case& c : cases) {
    std::vector<std::pair<int, std::string>> places;
    for (const std::string& w : c.words) places.emplace_back(10 + static_cast<int>(places.size()), w);
    testing_support::DocRecipe recipe = Lines(30, places);
    for (const std::string& w : c.words) recipe.options.keywords.emplace_back(w);
    Start(recipe);
    ASSERT_EQ(HeaderImage.KeywordFieldSize, c.field);
    script::Release(c.x2 - 7, 2);  // on "[↑]"
    script::Release(c.x2 - 3, 2);  // on "[↓]"
    EXPECT_FALSE(List({})) << c.field << ": a click on a button closed the list";
    EXPECT_EQ(script::Text(2, 45, 49), "┌────"_cp) << c.field;
    EXPECT_EQ(script::Text(2, c.x2 - 9, c.x2), "─[\x18]─[\x19]─┐"_cp) << c.field;
    EXPECT_EQ(Row(3), c.words[0]);
    script::Release(47, 2);  // the cancel zone
    EXPECT_TRUE(List({})) << c.field;
  }
}

TEST_F(KeywordListTest, LetterJumps) {
  const struct {
    std::vector<int> keys;
    std::string_view top_row, bottom_row;
  } cases[] = {
      {{'m'}, "Mango", "Ulme"},
      {{'M'}, "Mango", "Ulme"},
      // Z is among the last 20: the list ends with the last keyword on the bottom row.
      {{'z'}, "Ocker", "Zwiebel"},
      {{'j'}, "Aal", "Hof"},  // no keyword with J
      {{'m', 'j'}, "Mango", "Ulme"},
      {{'t', 'h'}, "Haus", "Rübe"_cp},
      {{'h', 0x84}, "Haus", "Rübe"_cp},       // ä folds to Ä: no letter A-Z
      {{'h', kKeyAltF1}, "Haus", "Rübe"_cp},  // a function key whose code ends in the byte of P
  };
  for (const auto& c : cases) {
    Start(Herbarium());
    EXPECT_FALSE(List(c.keys));
    EXPECT_EQ(Row(3), c.top_row) << c.keys[0];
    EXPECT_EQ(Row(22), c.bottom_row) << c.keys[0];
  }
}

TEST_F(KeywordListTest, AJumpSearchesTheKeywordFromItsLineAndFourFindsTheNext) {
  Start(Herbarium());
  // The bar keeps its row: two rows down, then M selects the second keyword after Mango.
  ASSERT_TRUE(List({kKeyDown, kKeyDown, 'm', kKeyEnter}));
  EXPECT_EQ(SearchExpression, "MELONE");
  EXPECT_TRUE(ShowsPage(PlaceOf("Melone"), 160));

  ASSERT_TRUE(List({'m', kKeyEnter}));
  EXPECT_EQ(SearchExpression, "MANGO");
  EXPECT_TRUE(ShowsPage(PlaceOf("Mango"), 160));
  ASSERT_EQ(HighlightTermCount, 1);
  EXPECT_EQ(HighlightTerms[0], "MANGO");
  for (int col = 10; col <= 14; ++col) EXPECT_EQ(script::AttrAt(col, 2), HitAttr()) << col;
  ASSERT_TRUE(Next());
  EXPECT_TRUE(ShowsPage(138, 160));  // line 150, on the last page
}

TEST_F(KeywordListTest, AJumpAfterASearchWithSeveralTermsStartsRightAfterTheKeywordLine) {
  Start(Herbarium());
  ASSERT_TRUE(Find("aal&ahorn"));
  ASSERT_EQ(WindowLines, 22);
  ASSERT_TRUE(List({'m', kKeyEnter}));
  EXPECT_EQ(WindowLines, 1);
  EXPECT_TRUE(ShowsPage(PlaceOf("Mango"), 160));  // not line 150
}

TEST_F(KeywordListTest, EscLeavesEverythingAsItWas) {
  Start(Herbarium());
  ASSERT_TRUE(Find("haus"));
  const std::string screen = script::ScreenDump() + script::AttrDump();
  const ViewPosition position = view;
  ASSERT_TRUE(List({'m', kKeyDown, kKeyEsc}));
  EXPECT_EQ(script::ScreenDump() + script::AttrDump(), screen);
  EXPECT_EQ(view.TopLine, position.TopLine);
  EXPECT_EQ(SearchExpression, "HAUS");
  ASSERT_EQ(HighlightTermCount, 1);
  EXPECT_EQ(HighlightTerms[0], "HAUS");
}

// When the jump shows no page, the page on screen stays the current one. The document holds a
// keyword that does not parse, as another generator may write it.
TEST_F(KeywordListTest, AJumpThatShowsNoPageKeepsTheTopLine) {
  testing_support::DocRecipe recipe = Lines(100, {{10, "Apfel"}, {20, "Cxx"}});
  recipe.options.keywords = {{"Apfel"}, {"Cxx"}};
  recipe.stored_keywords = {{"Cxx", "C++"}};
  const struct {
    std::vector<int> keys;
    std::vector<int> answers;
    std::string_view message;
  } cases[] = {
      {{kKeyDown, kKeyEnter}, {kKeyEsc}, "Fehler beim Parsen des Suchausdrucks"},
      {{kKeyEnter, kKeyEsc}, {kKeyEsc}, "* Suche abgebrochen *"},  // Esc waiting at the scan
  };
  for (const auto& c : cases) {
    Start(recipe);
    ShowPage(view, 50);
    for (int key : c.keys) script::KeyCode(key);
    EXPECT_FALSE(Returns([this] { ShowKeywordList(view); }));
    EXPECT_TRUE(OnScreen(c.message)) << c.message;

    Start(recipe);
    ShowPage(view, 50);
    for (int key : c.keys) script::KeyCode(key);
    Answers(c.answers);
    ASSERT_TRUE(Returns([this] { ShowKeywordList(view); })) << c.message;
    EXPECT_EQ(view.TopLine, 50);
    EXPECT_TRUE(ShowsPage(50, 100));
  }
}

TEST_F(KeywordListTest, NoKeywordsNoList) {
  Start(Lines(30));
  const std::string screen = script::ScreenDump();
  EXPECT_TRUE(List({}));
  EXPECT_EQ(script::ScreenDump(), screen);
}

// F5 and the click on its label open the list only with the header's flag on.
TEST_F(KeywordListTest, MainLoopKeyAndClickZone) {
  for (bool on : {true, false}) {
    BuiltDocument doc = testing_support::BuildTestDocument(Herbarium());
    testing_support::EditHeader(doc, [on](DocHeader& h) { h.KeywordListOn = on; });
    for (auto events : {+[] { script::KeyCode(kKeyF5); }, +[] { script::Release(38, 25); },
                        +[] { script::Release(45, 25); }}) {
      FreshSearch();
      doc_.reset();
      doc_ = std::make_unique<testing_support::TestDocument>(doc, testing_support::Open::kYes);
      events();
      EXPECT_FALSE(RunToEnd());
      EXPECT_EQ(OnScreen("Hof"), on);  // keyword 20, on line 62
    }
  }
}

}  // namespace
