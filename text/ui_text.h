// The viewer's own texts in its two interface languages, every one in code page 437. German
// is the viewer's native set and the default; the English set keeps the German layout: where
// a German text's length fixes a box or a column, its English form has the same length.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

// Stored in the offset block after QuietExitWord; a block without the word means German.
enum class UiLanguage : uint32_t { kGerman = 0, kEnglish = 1, kFromLocale = 2 };

struct UiTexts {
  // Hint line labels: the key between the marks '{' and '}', the label up to the next blank.
  std::string_view HintHelp, HintColours, HintSearch, HintNext, HintList, HintPrint, HintExit;
  // The last column of the exit label's click zone by keyword list (on 2) and output (on 1);
  // 0 ends the zone with the label.
  std::array<int, 4> HintExitZoneEnd;
  std::string_view AutoScrollHint;
  int AutoScrollDelayColumn;
  std::string_view LineIndicator, PageDivider;

  std::string_view PressEsc, ErrorTitle, WaitText;
  std::string_view ScreenError, TooManyWindows, NoWindowOpen;
  std::string_view NoMemory, BadChecksum;
  std::string_view PlainTextWriteError;  // standard output (not a terminal) took not all text

  std::string_view HelpTitle;
  std::array<std::string_view, 12> HelpRows;  // rows 5..16; the last two for F5 and F6
  // Rows 17 and 20, free on the DOS screen, while the mouse is in use: the wheel, selecting
  // text, and leaving the mouse to the terminal.
  std::array<std::string_view, 2> HelpMouseRows;
  std::string_view HelpMadeBy, HelpContinue;
  std::string_view AboutTitleRest, AboutToolIs;
  // The about box's rows in this order; line 1 is also the credit line of the help screens
  // where the document does not name its maker there.
  std::array<std::string_view, 4> CreditLines;
  std::string_view ExitChoices, DefaultExitPrompt;

  std::string_view SearchPrompt, SearchParseError, SearchInternalError, SearchStopped;
  std::string_view SearchEndChoices, SearchEndTitle;

  std::string_view OutputTitle, OutputContentTitle, OutputContentItems, OutputWordListItem;
  std::string_view OutputDeviceTitle, OutputDeviceItems, OutputFileItem, OutputFileNamePrompt;
  std::string_view OutputFromLine, OutputToLine, OutputFromPage, OutputToPage;
  std::string_view OutputLinesWritten, OutputDone, OutputPressKey, OutputWordListDone, OutputError;
  std::string_view OutputStopped;

  // The terminal's own messages: the request for a larger window (and its way out) and why a
  // terminal cannot show the screen (the terminal's name stands between the two parts).
  std::string_view EnlargeWindow, EnlargeWindowEsc, WindowTooSmall;
  std::string_view NoCursorAddressingBefore, NoCursorAddressingAfter;
};

extern const UiTexts kGermanTexts;
extern const UiTexts kEnglishTexts;

// The language the texts are in; German until SetUiLanguage.
extern UiLanguage CurrentUiLanguage;
// Picks the texts; kFromLocale is resolved by the caller before (it knows the environment).
void SetUiLanguage(UiLanguage language);
const UiTexts& Ui();
