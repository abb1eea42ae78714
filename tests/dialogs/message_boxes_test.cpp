/*
 * Draws the message boxes on a scripted screen and checks them cell by cell: frame, title, hint,
 * colours and the input that closes them. A test queues keys or mouse events, runs ShowError
 * through Returns and then reads characters and attributes back; Returns gives false when the
 * queued input ran out with the box still open. WindowCount and the screen are shared state, so a
 * test that shows a second box starts over with Fresh first, whose argument false takes away the
 * mouse and with it the close marker.
 */
#include "dialogs/message_boxes.h"

#include "tests/dialogs/dialog_fixture.h"

namespace {

using MessageBoxes = DialogTest;

constexpr std::string_view k19 = "Suchbegriff fehlt !";
constexpr std::string_view k56 = "Dies sollte niemals erscheinen..(interner Parser-Fehler)";

TEST_F(MessageBoxes, ErrorBoxGeometryWithMouse) {
  // The columns below hold for this length only: x1 = (80 - 19) div 2 - 2 = 28 and x2 = 80 - 28 =
  // 52.
  ASSERT_EQ(k19.size(), 19u);
  EXPECT_FALSE(Returns([] { ShowError(k19); }));
  EXPECT_EQ(WindowCount, 1);
  // Frame 28..52 x 9..13, the title from column 29 with the marker.
  EXPECT_EQ(script::CharAt(28, 9), 0xDA);
  EXPECT_EQ(script::CharAt(52, 9), 0xBF);
  EXPECT_EQ(script::CharAt(28, 13), 0xC0);
  EXPECT_EQ(script::CharAt(52, 13), 0xD9);
  EXPECT_EQ(script::Text(9, 28, 43), "┌[■]─┤ FEHLER ├─"_cp) << Dumps();
  // In the whole top row only the square at column 30 is green; the brackets around it keep the
  // frame's colour.
  for (int x = 28; x <= 52; ++x)
    EXPECT_EQ(script::AttrAt(x, 9), x == 30 ? WhiteOnGreen : YellowOnRed) << x;
  EXPECT_EQ(script::Text(11, 30, 50), " " + std::string(k19) + " ");
  EXPECT_EQ(script::AttrAt(31, 11), YellowOnRed);
  // The 16-cell hint from column 32 of the bottom row.
  EXPECT_EQ(script::Text(13, 31, 48), "──┤ ESC drücken ├─"_cp);
}

TEST_F(MessageBoxes, LongestUsualErrorTextGivesColumns10To70) {
  ASSERT_EQ(k56.size(), 56u);
  EXPECT_FALSE(Returns([] { ShowError(k56); }));
  EXPECT_EQ(script::CharAt(10, 9), 0xDA);
  EXPECT_EQ(script::CharAt(70, 13), 0xD9);
  EXPECT_EQ(script::Text(11, 12, 67), k56);
  // Hint at 10 + (61 - 16) div 2 = 32.
  EXPECT_EQ(script::Text(13, 32, 33), "─┤"_cp);
  EXPECT_EQ(script::CharAt(34, 13), ' ');
}

TEST_F(MessageBoxes, ErrorBoxWithoutMouseHasPlainTitleAndOnlyEscCloses) {
  Fresh(false);
  // Enter, a letter, a space and F1 are taken from the queue without ending the box.
  script::KeyCode(kKeyEnter);
  script::Type("x ");
  script::KeyCode(kKeyF1);
  EXPECT_FALSE(Returns([] { ShowError(k19); }));
  EXPECT_EQ(script::Text(9, 29, 38), "┤ FEHLER ├"_cp);
  EXPECT_EQ(script::AttrAt(30, 9), YellowOnRed);

  Fresh(false);
  // On a patterned screen a cell that closing the box fails to restore shows up in ChangedCells.
  FillPattern();
  auto before = Snapshot();
  script::KeyCode(kKeyEnter);
  script::KeyCode(kKeyEsc);
  EXPECT_TRUE(Returns([] { ShowError(k19); }));
  EXPECT_EQ(WindowCount, 0);
  EXPECT_TRUE(ChangedCells(before).empty()) << Dumps();
}

TEST_F(MessageBoxes, OnlyAReleaseOnTheMarkerCellsClosesTheErrorBox) {
  struct Case {
    int col, row;
    bool press_only;
    bool closes;
  };
  // x1 = 28: the marker is 29..31 of row 9.
  const Case cases[] = {{29, 9, false, true},  {30, 9, false, true},  {31, 9, false, true},
                        {28, 9, false, false}, {32, 9, false, false}, {30, 11, false, false},
                        {30, 10, false, false}, {30, 9, true, false}};
  for (const Case& c : cases) {
    // A box left open by one case would still count in WindowCount for the next.
    Fresh();
    if (c.press_only)
      script::Press(c.col, c.row);
    else
      script::Release(c.col, c.row);
    EXPECT_EQ(Returns([] { ShowError(k19); }), c.closes) << c.col << "," << c.row;
    EXPECT_EQ(WindowCount, c.closes ? 0 : 1);
  }
}

TEST_F(MessageBoxes, DoubleLineStyleUsesTheDoublePieces) {
  OpenMessageBox(10, 5, 50, 9, BlackOnGray, 2, "Titel");
  EXPECT_EQ(script::Text(5, 10, 24), "╔[■]═╡ Titel ╞═"_cp);
  EXPECT_EQ(script::AttrAt(12, 5), WhiteOnGreen);
  // 16 cells centred in 41: from column 10 + 25 div 2 = 22.
  EXPECT_EQ(script::Text(9, 21, 38), "══╡ ESC drücken ╞═"_cp);
  EXPECT_EQ(WindowCount, 1);

  // Without the mouse the title moves up to column 11, right behind the corner.
  Fresh(false);
  OpenTitledWindow(10, 5, 50, 9, BlackOnGray, 2, "Titel");
  EXPECT_EQ(script::Text(5, 10, 21), "╔╡ Titel ╞══"_cp);
}

TEST_F(MessageBoxes, OtherFrameStylesGetThePlainTitle) {
  // Style 0 has no line pieces to join the title to, and it gets no marker although the mouse is
  // on.
  OpenTitledWindow(10, 5, 50, 9, BlackOnGray, 0, "Titel");
  EXPECT_EQ(script::Text(5, 10, 17), " Titel  ");
  EXPECT_EQ(script::AttrAt(12, 5), BlackOnGray);
}

TEST_F(MessageBoxes, TitledBoxInsideAWindowNeverHasAMarkerAndSavesNothing) {
  OpenWindow(5, 3, 75, 20, BlackOnGray, 2);
  DrawTitledBox(10, 5, 40, 10, BlackOnGray, 1, "Ausgabe");
  // The one window is OpenWindow's; DrawTitledBox adds none that would have to be closed.
  EXPECT_EQ(WindowCount, 1);
  EXPECT_EQ(script::Text(5, 10, 24), "┌──┤ Ausgabe ├─"_cp);
  EXPECT_EQ(script::AttrAt(12, 5), BlackOnGray);
  EXPECT_EQ(script::AttrAt(8, 11), kShadowAttr);  // shadow below, two columns to the left
}

TEST_F(MessageBoxes, WaitBoxStaysOpenForItsCaller) {
  FillPattern();
  auto before = Snapshot();
  // Returns without waiting for a key, so the caller has to end the box with CloseWindow.
  ShowWaitBox();
  EXPECT_EQ(WindowCount, 1);
  // 16 cells centred in the 41 of columns 20..60: 20 + 25 div 2 = 32.
  EXPECT_EQ(script::Text(12, 32, 47), " *** Moment *** ");
  EXPECT_EQ(script::AttrAt(33, 12), BlackOnGray);
  EXPECT_EQ(script::CharAt(20, 10), 0xDA);
  EXPECT_EQ(script::CharAt(60, 14), 0xD9);
  CloseWindow();
  EXPECT_TRUE(ChangedCells(before).empty());
}

TEST_F(MessageBoxes, OverlongErrorTextIsCutSoTheBoxFits) {
  // Uncut, this length would give x1 = (80 - 120) div 2 - 2 = -22, left of the screen.
  std::string text(120, 'x');
  EXPECT_FALSE(Returns([&] { ShowError(text); }));
  EXPECT_EQ(script::CharAt(1, 9), 0xDA);  // x1 = (80 - 74) div 2 - 2
  EXPECT_EQ(script::CharAt(79, 9), 0xBF);
  EXPECT_EQ(script::Text(11, 3, 76), std::string(74, 'x'));
  EXPECT_EQ(script::CharAt(77, 11), ' ');
}

}  // namespace
