// The two tables of the viewer's texts.
#include "text/ui_text.h"

#include <algorithm>

#include "text/cp437.h"

// The entries follow the order in which UiTexts declares its members, as C++20 designated
// initializers require; one left out still compiles and takes its default. Texts with characters
// beyond ASCII carry _cp, so each character is one byte and size() counts characters: "[ Taste
// drücken ]" has 17 bytes, where UTF-8 would have 18. AutoScrollDelayColumn goes with
// AutoScrollHint: the hint without its braces has 54 characters, and the column is 3 more, 57.
constexpr UiTexts kGermanTexts = {
    .HintHelp = "{F1}-Info",
    .HintColours = "{F2}-Farbe",
    .HintSearch = "{F3}-suchen",
    .HintNext = "{F4}-weiter",
    .HintList = "{F5}-Liste",
    .HintPrint = "{F6}-Druck",
    .HintExit = "{ESC}-Ende",
    // Neither, output only, keyword list only, both.
    .HintExitZoneEnd = {56, 57, 56, 66},
    .AutoScrollHint = "{\"+\"}-schneller {\"-\"}-langsamer {ESC}-zurück   Verzögerung: "_cp,
    .AutoScrollDelayColumn = 57,
    .LineIndicator = "Zeile : ",
    .PageDivider = "[Seite : ",

    .PressEsc = "ESC drücken"_cp,
    .ErrorTitle = "FEHLER",
    .WaitText = "*** Moment ***",
    .ScreenError = "Bildschirmfehler : ",
    .TooManyWindows = "Zu viele Fenster geöffnet"_cp,
    .NoWindowOpen = "Alle Fenster sind bereits geschloßen"_cp,
    .NoMemory = "Zu wenig Speicher",
    .BadChecksum = "CRC-Fehler",
    .PlainTextWriteError = "Fehler beim Schreiben der Standardausgabe",

    .HelpTitle = "Programm-Bedienung",
    .HelpRows = {"         ↑↓→←  -- auf/ab, 10 Zeichen links/rechts"_cp,
                 "   Bild↑/Bild↓ -- Bildschirm(-Seite) vor/zurück"_cp,
                 "   Pos1/Ende   -- zum Textanfang/-ende",
                 "   Leer-Taste  -- automatisches Scrolling (Geschwindigkeit",
                 "                  ist über +/-einstellbar)"_cp,
                 " TAB/Shift-TAB -- zum (echten) nächsten/vorherigen Seitenanfang"_cp,
                 "        <F1>   -- dieser Hilfeschirm",
                 "        <F2>   -- zyklische Farbwechsel (16 Kombinationen)",
                 "        <F3>   -- Suchen (über mehrere verknüpfbare Begriffe)"_cp,
                 "        <F4>   -- Weitersuchen (nach Such-Treffer)",
                 "        <F5>   -- Begriffsliste (Inhaltsverzeichnis) aufschalgen",
                 "        <F6>   -- Text ausgeben (Datei/Drucker)"},
    .HelpMouseRows = {"      Maus-Rad -- 3 Zeilen auf/ab; Text markieren: Shift+Ziehen",
                      "     ohne Maus -- VELUMAR_NO_MOUSE=1 vor dem Aufruf setzen"},
    .HelpMadeBy = " wurde erstellt von :",
    .HelpContinue = "[ Weiter mit ESC ]",
    .AboutTitleRest = " wurde mit VELUMAR V 3.50 erstellt",
    .AboutToolIs = "VELUMAR V 3.50 ist ",
    .CreditLines = {"ein Anzeiger für Textdateien"_cp, "Volltextsuche", "Inhaltsübersicht"_cp,
                    "und Ausgabe auf Drucker oder Dateien"},
    // The blanks after NEIN widen the box to 29 columns, room for the question in its frame.
    .ExitChoices = "JA|NEIN                     ",
    .DefaultExitPrompt = "Programm beenden?",

    .SearchPrompt = "Begriffe mit &-[UND],|-[ODER],~-[NICHT],()-[Priorität] verknüpfen"_cp,
    .SearchParseError = "Fehler beim Parsen des Suchausdrucks",
    .SearchInternalError = "Dies sollte niemals erscheinen..(interner Parser-Fehler)",
    .SearchStopped = "* Suche abgebrochen *",
    .SearchEndChoices = "Ab Textanfang weitersuchen|Suche beenden",
    .SearchEndTitle = "Textende erreicht",

    .OutputTitle = "Text-Ausgabe",
    .OutputContentTitle = "Was drucken ?",
    .OutputContentItems = "Abbruch|Die angezeigte Seite |von..bis (Zeile)|von..bis (Seite)|gesamten Text",
    .OutputWordListItem = "|Wortliste",
    .OutputDeviceTitle = "Ausgabe",
    .OutputDeviceItems = "Abbruch      |LPT1|LPT2|LPT3",
    .OutputFileItem = "|Datei...",
    .OutputFileNamePrompt = "Dateiname",
    .OutputFromLine = "Ab welcher Zeile",
    .OutputToLine = "Bis zu Zeile",
    .OutputFromPage = "Ab welcher Seite",
    .OutputToPage = "Bis zu Seite",
    .OutputLinesWritten = " Zeilen geschrieben",
    .OutputDone = "     **** Fertig ****      ",
    .OutputPressKey = "[ Taste drücken ]"_cp,
    .OutputWordListDone = " *** Fertig ***",
    .OutputError = "Fehler beim Drucken",
    .OutputStopped = "* Ausgabe abgebrochen *",
    .EnlargeWindow = "Bitte das Fenster auf mindestens 80x24 Zeichen vergrößern"_cp,
    .EnlargeWindowEsc = " (Esc: Ende)",
    .WindowTooSmall = "Das Fenster ist kleiner als 80x24 Zeichen.",
    .NoCursorAddressingBefore = "Das Terminal \"",
    .NoCursorAddressingAfter = "\" (TERM) kann den Cursor nicht setzen: keine Vollbildanzeige möglich."_cp,
};

// Blanks pad some entries so that SameLayout holds: "Cancel" takes 7 to reach the 13 characters of
// "Abbruch" with its 6, and "The page shown" takes 7 to match the 21 of "Die angezeigte Seite ". A
// new wording has to keep these lengths or the build stops. Plain ASCII needs no _cp; the arrows
// of the first help row do, and become the bytes 18h, 19h, 1Ah and 1Bh. AutoScrollDelayColumn is
// again 3 more than the hint without braces, 40 + 3 = 43; no assertion checks it.
constexpr UiTexts kEnglishTexts = {
    .HintHelp = "{F1}-Help",
    .HintColours = "{F2}-Colour",
    .HintSearch = "{F3}-Search",
    .HintNext = "{F4}-Next",
    .HintList = "{F5}-List",
    .HintPrint = "{F6}-Print",
    .HintExit = "{ESC}-Quit",
    .HintExitZoneEnd = {0, 0, 0, 0},
    .AutoScrollHint = "{\"+\"}-faster {\"-\"}-slower {ESC}-back   Delay: ",
    .AutoScrollDelayColumn = 43,
    .LineIndicator = "Line : ",
    .PageDivider = "[Page : ",

    .PressEsc = "press ESC",
    .ErrorTitle = "ERROR",
    .WaitText = "*** One moment ***",
    .ScreenError = "Screen error : ",
    .TooManyWindows = "Too many windows open",
    .NoWindowOpen = "All windows are already closed",
    .NoMemory = "Not enough memory",
    .BadChecksum = "CRC error",
    .PlainTextWriteError = "Error writing to standard output",

    .HelpTitle = "Using the program",
    .HelpRows = {"         ↑↓→←  -- up/down, 10 characters left/right"_cp,
                 "   PgUp/PgDn   -- one screen (page) back/forward",
                 "   Home/End    -- to the start/end of the text",
                 "   Space       -- automatic scrolling (the speed is",
                 "                  set with +/-)",
                 " TAB/Shift-TAB -- to the next/previous (real) page start",
                 "        <F1>   -- this help screen",
                 "        <F2>   -- the next colour scheme (16 combinations)",
                 "        <F3>   -- search (for terms that can be combined)",
                 "        <F4>   -- search again (after a hit)",
                 "        <F5>   -- open the keyword list (table of contents)",
                 "        <F6>   -- output the text (file/printer)"},
    .HelpMouseRows = {"   mouse wheel -- 3 lines up/down; select text: Shift+drag",
                      "  no mouse use -- set VELUMAR_NO_MOUSE=1 when starting it"},
    .HelpMadeBy = " was made by :",
    .HelpContinue = "[ Continue with ESC ]",
    .AboutTitleRest = " was made with VELUMAR V 3.50",
    .AboutToolIs = "VELUMAR V 3.50 is ",
    .CreditLines = {"a viewer for text files", "full-text search", "a table of contents",
                    "and output to printers or files"},
    .ExitChoices = "YES|NO                       ",
    .DefaultExitPrompt = "Quit the program?",

    .SearchPrompt = "Join terms with &-[AND],|-[OR],~-[NOT],()-[priority]",
    .SearchParseError = "Error in the search expression",
    .SearchInternalError = "This should never appear..(internal parser error)",
    .SearchStopped = "* Search stopped *",
    .SearchEndChoices = "Search on from the start|End the search",
    .SearchEndTitle = "End of text reached",

    .OutputTitle = "Text output",
    .OutputContentTitle = "What to print ?",
    .OutputContentItems = "Cancel|The page shown       |from..to (line)|from..to (page)|whole text",
    .OutputWordListItem = "|Word list",
    .OutputDeviceTitle = "Output",
    .OutputDeviceItems = "Cancel       |LPT1|LPT2|LPT3",
    .OutputFileItem = "|File...",
    .OutputFileNamePrompt = "File name",
    .OutputFromLine = "From line",
    .OutputToLine = "To line",
    .OutputFromPage = "From page",
    .OutputToPage = "To page",
    .OutputLinesWritten = " lines written",
    .OutputDone = "     ****  Done  ****      ",
    .OutputPressKey = "[ Press any key ]",
    .OutputWordListDone = " *** Done ***",
    .OutputError = "Error while printing",
    .OutputStopped = "* Output stopped *",
    .EnlargeWindow = "Please enlarge the window to at least 80x24 characters",
    .EnlargeWindowEsc = " (Esc: quit)",
    .WindowTooSmall = "The window is smaller than 80x24 characters.",
    .NoCursorAddressingBefore = "The terminal \"",
    .NoCursorAddressingAfter = "\" (TERM) cannot place the cursor: no full-screen display.",
};

namespace {

// Length of the longest item in a list separated by '|', padding blanks included. In "Cancel
// |LPT1|LPT2|LPT3" the bars are at 13, 18 and 23 and the end is at 28, so the items measure 13, 4,
// 4 and 4 and the result is 13. An empty list counts as one empty item and gives 0.
constexpr size_t LongestItem(std::string_view items) {
  size_t longest = 0;
  for (size_t start = 0;;) {
    size_t bar = items.find('|', start);
    // The last item has no bar after it and is measured to the end of the list instead.
    longest = std::max(longest, (bar == std::string_view::npos ? items.size() : bar) - start);
    if (bar == std::string_view::npos) return longest;
    // After a bar at the very end, start equals items.size(); find then returns npos, the last
    // item counts as 0 long and the loop ends.
    start = bar + 1;
  }
}

// Where a German text's length fixes a box, the English one keeps it.
constexpr bool SameLayout(const UiTexts& a, const UiTexts& b) {
  // Only the longest item of each list is compared, so the shorter items and their number may
  // differ. OutputDone and OutputPressKey must match exactly, here at 27 and 17 bytes. The help
  // rows are checked on b alone, so the argument order matters: with the tables swapped, the
  // English rows would go unchecked.
  return LongestItem(a.ExitChoices) == LongestItem(b.ExitChoices) &&
         LongestItem(a.OutputDeviceItems) == LongestItem(b.OutputDeviceItems) &&
         LongestItem(a.OutputContentItems) == LongestItem(b.OutputContentItems) &&
         a.OutputDone.size() == b.OutputDone.size() && a.OutputPressKey.size() == b.OutputPressKey.size() &&
         std::all_of(b.HelpRows.begin(), b.HelpRows.end(), [](std::string_view row) { return row.size() <= 66; }) &&
         std::all_of(b.HelpMouseRows.begin(), b.HelpMouseRows.end(),
                     [](std::string_view row) { return row.size() <= 66; });
}

// Evaluated by the compiler, which is why both tables and the two functions above are constexpr: a
// text of the wrong length stops the build instead of changing a box on the screen.
static_assert(SameLayout(kGermanTexts, kEnglishTexts));
// The credit lines' lengths are part of the German about box.
static_assert(kGermanTexts.CreditLines[0].size() == 28 && kGermanTexts.CreditLines[1].size() == 13 &&
              kGermanTexts.CreditLines[2].size() == 16 && kGermanTexts.CreditLines[3].size() == 36);

// Starts from a constant address, so it is set before any dynamic initialization runs and is never
// null. Only SetUiLanguage moves it, between two tables that live as long as the program.
const UiTexts* CurrentTexts = &kGermanTexts;

}  // namespace

// Has external linkage, unlike CurrentTexts. Writing to it directly would leave Ui() on the old
// table, so a switch of language goes through SetUiLanguage, which sets both.
UiLanguage CurrentUiLanguage = UiLanguage::kGerman;

void SetUiLanguage(UiLanguage language) {
  // Any value other than kEnglish becomes kGerman. The table is then chosen from this stored
  // value, not from the argument, so the two variables agree.
  CurrentUiLanguage = language == UiLanguage::kEnglish ? UiLanguage::kEnglish : UiLanguage::kGerman;
  CurrentTexts = CurrentUiLanguage == UiLanguage::kEnglish ? &kEnglishTexts : &kGermanTexts;
}

// Gives a reference to the whole table, without a copy. One kept across a call of SetUiLanguage
// stays valid but still holds the earlier language, so the current texts have to be fetched again
// after a switch.
const UiTexts& Ui() { return *CurrentTexts; }
