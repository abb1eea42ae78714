// The opening notice, the about box, the exit question and the exit banner.
#include "info/info_screens.h"

#include "dialogs/choice_bars.h"
#include "dialogs/message_boxes.h"
#include "document/doc_file.h"
#include "document/doc_format.h"
#include "mouse/mouse_driver.h"
#include "page/colour_schemes.h"
#include "platform/platform.h"
#include "screen/input_events.h"
#include "screen/screen_cells.h"
#include "screen/window_stack.h"
#include "text/cp437.h"
#include "text/ui_text.h"

namespace {

// The about box; its decorated title runs from column 11 and ends before the corner at 70.
constexpr int kAboutLeft = 10, kAboutTop = 5, kAboutRight = 70, kAboutBottom = 12;
constexpr size_t kAboutTitleRoom = kAboutRight - 1 - kAboutLeft;

// The rows the banner box covers, kept on the terminal after the end.
constexpr int kBannerRows = 5;

}  // namespace

ShortString DisplayedProgramName(size_t room) {
  return ShortString(std::string_view(cp437::FromUtf8Lossy(ProgramName)).substr(0, room));
}

void ShowOpeningNotice() {
  OpenWindow(18, 8, 62, 16, AccentAttr, 2);
  for (int k = 1; k <= kNoticeLineCount; ++k)
    WriteAt(20, 9 + k, AccentAttr, UnscrambleText(HeaderImage.NoticeLines[k - 1].Stored()));
  ReadClosingEvent();
  CloseWindow();
}

void ShowAbout() {
  // Decoration "[■]─┤ " or "┤ " before the title and " ├" after it.
  const size_t decoration = MouseInUse() ? 8 : 4;
  const UiTexts& ui = Ui();
  ShortString title = DisplayedProgramName(kAboutTitleRoom - decoration - ui.AboutTitleRest.size());
  title.append(ui.AboutTitleRest);
  OpenTitledWindow(kAboutLeft, kAboutTop, kAboutRight, kAboutBottom, WhiteOnMagenta, 1, title);

  ShortString first(ui.AboutToolIs);
  first.append(ui.CreditLines[0]);
  const std::string_view rows[] = {first, ui.CreditLines[1], ui.CreditLines[2], ui.CreditLines[3]};
  // Four rows in the six inside the box, one blank row above and below.
  int y = kAboutTop + 2;
  for (std::string_view text : rows) WriteCenteredIn(kAboutLeft, kAboutRight, y++, WhiteOnMagenta, text);

  ReadClosingEvent();
  CloseWindow();
}

std::optional<bool> ConfirmExit() {
  if (QuietExitWord == DataOffset) return true;
  ShortString prompt = UnscrambleText(HeaderImage.ExitPrompt.Stored());
  // A document for the reader's language leaves the question to the viewer.
  if (prompt.empty() && LanguageWord == static_cast<uint32_t>(UiLanguage::kFromLocale)) prompt = ShortString(Ui().DefaultExitPrompt);
  switch (AskChoice(10, 10, 1, Ui().ExitChoices, true, prompt)) {
    case 1: return true;
    case 2: return false;
    default: return std::nullopt;  // cancelled: the viewer goes on
  }
}

void ShowExitBanner() {
  HideMousePointer();
  MouseRemoveHandler();
  MouseEnabled = false;
  WholeScreen whole;  // the banner's rows are the screen's first, kept after the end
  FillArea(1, 1, ScreenWidth, ScreenHeight, GrayOnBlack, ' ');
  ShortString line1 = UnscrambleText(HeaderImage.MakerLine1.Stored());
  if (!line1.empty()) {
    DrawBox(1, 1, kScreenCols, kBannerRows, WhiteOnBlack, 1);
    // The name the executable has now: a copy under another name shows that name.
    WriteAt(3, 2, WhiteOnBlack, DisplayedProgramName(kScreenCols - 3));
    WriteAt(3, 3, WhiteOnBlack, line1);
    WriteAt(3, 4, WhiteOnBlack, UnscrambleText(HeaderImage.MakerLine2.Stored()));
    GotoXY(1, kBannerRows);
    platform::KeepRowsAfterExit(kBannerRows);
  } else {
    GotoXY(1, 1);
    platform::KeepRowsAfterExit(0);
  }
  NormalCursor();
}
