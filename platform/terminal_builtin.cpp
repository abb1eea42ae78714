// The built-in terminal descriptions: the capabilities the backend reads, as the terminfo
// database has them for these terminals (padding left out: no terminal of today needs it).
#include "platform/terminal_builtin.h"

#include <span>

namespace platform::tty {
namespace {

// Answers two questions from constant tables: which built-in terminal has a given name, and what
// string one of its capabilities holds. A caller gets a description from FindBuiltinTerminal, then
// asks it for capabilities. The description's index picks a row of up to four lists, searched in
// order. Terminals share lists where they behave alike, so an edit to a shared list changes each
// terminal whose row uses it. Nothing is modified at run time, so no call order matters beyond
// finding the terminal first.
struct Cap {
  // Values stay in terminfo's parameter language: in cup, %i adds one to both parameters, so row
  // 4, column 9 counted from zero becomes ESC [5;10H.
  std::string_view name, value;
};

// Screen handling of xterm and the emulators that follow it.
constexpr Cap kXtermScreen[] = {
    {"cup", "\x1b[%i%p1%d;%p2%dH"},
    {"csr", "\x1b[%i%p1%d;%p2%dr"},
    {"ech", "\x1b[%p1%dX"},
    {"civis", "\x1b[?25l"},
    {"cnorm", "\x1b[?12l\x1b[?25h"},
    {"Ss", "\x1b[%p1%d q"},
    {"Se", "\x1b[2 q"},
    {"kmous", "\x1b[<"},
    {"smcup", "\x1b[?1049h\x1b[22;0;0t"},
    {"rmcup", "\x1b[?1049l\x1b[23;0;0t"},
    {"smkx", "\x1b[?1h\x1b="},
    {"rmkx", "\x1b[?1l\x1b>"},
    {"rmam", "\x1b[?7l"},
    {"smam", "\x1b[?7h"},
    {"sgr0", "\x1b(B\x1b[m"},
};

// F1-F12, then with Shift (F13-F24), Ctrl (F25-F36) and Alt (F49-F60).
constexpr Cap kXtermFunctionKeys[] = {
    {"kf1", "\x1bOP"},        {"kf2", "\x1bOQ"},        {"kf3", "\x1bOR"},        {"kf4", "\x1bOS"},
    {"kf5", "\x1b[15~"},      {"kf6", "\x1b[17~"},      {"kf7", "\x1b[18~"},      {"kf8", "\x1b[19~"},
    {"kf9", "\x1b[20~"},      {"kf10", "\x1b[21~"},     {"kf11", "\x1b[23~"},     {"kf12", "\x1b[24~"},
    {"kf13", "\x1b[1;2P"},    {"kf14", "\x1b[1;2Q"},    {"kf15", "\x1b[1;2R"},    {"kf16", "\x1b[1;2S"},
    {"kf17", "\x1b[15;2~"},   {"kf18", "\x1b[17;2~"},   {"kf19", "\x1b[18;2~"},   {"kf20", "\x1b[19;2~"},
    {"kf21", "\x1b[20;2~"},   {"kf22", "\x1b[21;2~"},   {"kf23", "\x1b[23;2~"},   {"kf24", "\x1b[24;2~"},
    {"kf25", "\x1b[1;5P"},    {"kf26", "\x1b[1;5Q"},    {"kf27", "\x1b[1;5R"},    {"kf28", "\x1b[1;5S"},
    {"kf29", "\x1b[15;5~"},   {"kf30", "\x1b[17;5~"},   {"kf31", "\x1b[18;5~"},   {"kf32", "\x1b[19;5~"},
    {"kf33", "\x1b[20;5~"},   {"kf34", "\x1b[21;5~"},   {"kf35", "\x1b[23;5~"},   {"kf36", "\x1b[24;5~"},
    {"kf49", "\x1b[1;3P"},    {"kf50", "\x1b[1;3Q"},    {"kf51", "\x1b[1;3R"},    {"kf52", "\x1b[1;3S"},
    {"kf53", "\x1b[15;3~"},   {"kf54", "\x1b[17;3~"},   {"kf55", "\x1b[18;3~"},   {"kf56", "\x1b[19;3~"},
    {"kf57", "\x1b[20;3~"},   {"kf58", "\x1b[21;3~"},   {"kf59", "\x1b[23;3~"},   {"kf60", "\x1b[24;3~"},
};
// Takes the first 12 entries by position, kf1 to kf12, so the order of the table above matters.
constexpr std::span<const Cap> kPlainFunctionKeys(kXtermFunctionKeys, 12);

// The arrows, Home and End have the ESC O form because smkx switches the cursor keys to
// application mode; without it xterm sends ESC [ instead.
constexpr Cap kXtermCursorKeys[] = {
    {"kcuu1", "\x1bOA"}, {"kcud1", "\x1bOB"},  {"kcuf1", "\x1bOC"}, {"kcub1", "\x1bOD"},
    {"khome", "\x1bOH"}, {"kend", "\x1bOF"},   {"kich1", "\x1b[2~"}, {"kdch1", "\x1b[3~"},
    {"kpp", "\x1b[5~"},  {"knp", "\x1b[6~"},   {"kcbt", "\x1b[Z"},
};

// tmux and screen: no erase of characters, no back colour erase, X10 mouse reports.
constexpr Cap kTmuxScreen[] = {
    {"cup", "\x1b[%i%p1%d;%p2%dH"},
    {"csr", "\x1b[%i%p1%d;%p2%dr"},
    {"civis", "\x1b[?25l"},
    {"cnorm", "\x1b[34h\x1b[?25h"},
    {"Ss", "\x1b[%p1%d q"},
    {"Se", "\x1b[2 q"},
    {"kmous", "\x1b[M"},
    {"smcup", "\x1b[?1049h"},
    {"rmcup", "\x1b[?1049l"},
    {"smkx", "\x1b[?1h\x1b="},
    {"rmkx", "\x1b[?1l\x1b>"},
    {"sgr0", "\x1b[m\x0f"},
};
// screen has no cursor shapes.
constexpr std::span<const Cap> kScreenScreen(kTmuxScreen, 4);
// Starting at entry 6 skips Ss and Se, entries 4 and 5. Both spans count positions, so an entry
// added to or moved in kTmuxScreen needs these numbers adjusted.
constexpr std::span<const Cap> kScreenScreenRest(kTmuxScreen + 6, 6);

// Differs from the xterm list only in Home and End.
constexpr Cap kVtCursorKeys[] = {
    {"kcuu1", "\x1bOA"},  {"kcud1", "\x1bOB"}, {"kcuf1", "\x1bOC"},  {"kcub1", "\x1bOD"},
    {"khome", "\x1b[1~"}, {"kend", "\x1b[4~"}, {"kich1", "\x1b[2~"}, {"kdch1", "\x1b[3~"},
    {"kpp", "\x1b[5~"},   {"knp", "\x1b[6~"},  {"kcbt", "\x1b[Z"},
};

// With no smkx here the cursor keys stay in normal mode, hence arrows as ESC [ and a letter.
constexpr Cap kLinux[] = {
    {"cup", "\x1b[%i%p1%d;%p2%dH"},
    {"csr", "\x1b[%i%p1%d;%p2%dr"},
    {"ech", "\x1b[%p1%dX"},
    {"civis", "\x1b[?25l\x1b[?1c"},
    {"cnorm", "\x1b[?25h\x1b[?0c"},
    {"kmous", "\x1b[M"},
    {"rmam", "\x1b[?7l"},
    {"smam", "\x1b[?7h"},
    {"sgr0", "\x1b[m\x0f"},
    {"kf1", "\x1b[[A"},   {"kf2", "\x1b[[B"},   {"kf3", "\x1b[[C"},   {"kf4", "\x1b[[D"},
    {"kf5", "\x1b[[E"},   {"kf6", "\x1b[17~"},  {"kf7", "\x1b[18~"},  {"kf8", "\x1b[19~"},
    {"kf9", "\x1b[20~"},  {"kf10", "\x1b[21~"}, {"kf11", "\x1b[23~"}, {"kf12", "\x1b[24~"},
    {"kf13", "\x1b[25~"}, {"kf14", "\x1b[26~"}, {"kf15", "\x1b[28~"}, {"kf16", "\x1b[29~"},
    {"kf17", "\x1b[31~"}, {"kf18", "\x1b[32~"}, {"kf19", "\x1b[33~"}, {"kf20", "\x1b[34~"},
    {"kcuu1", "\x1b[A"},  {"kcud1", "\x1b[B"},  {"kcuf1", "\x1b[C"},  {"kcub1", "\x1b[D"},
    {"khome", "\x1b[1~"}, {"kend", "\x1b[4~"},  {"kich1", "\x1b[2~"}, {"kdch1", "\x1b[3~"},
    {"kpp", "\x1b[5~"},   {"knp", "\x1b[6~"},   {"kcbt", "\x1b\x09"},
};

// No smcup, civis or kmous: a lookup of these gives an empty string, so appending it to the output
// sends nothing.
constexpr Cap kVt100[] = {
    {"cup", "\x1b[%i%p1%d;%p2%dH"},
    {"csr", "\x1b[%i%p1%d;%p2%dr"},
    {"smkx", "\x1b[?1h\x1b="},
    {"rmkx", "\x1b[?1l\x1b>"},
    {"rmam", "\x1b[?7l"},
    {"smam", "\x1b[?7h"},
    {"sgr0", "\x1b[m\x0f"},
    {"kf1", "\x1bOP"},   {"kf2", "\x1bOQ"},   {"kf3", "\x1bOR"},   {"kf4", "\x1bOS"},   {"kf5", "\x1bOt"},
    {"kf6", "\x1bOu"},   {"kf7", "\x1bOv"},   {"kf8", "\x1bOl"},   {"kf9", "\x1bOw"},   {"kf10", "\x1bOx"},
    {"kcuu1", "\x1bOA"}, {"kcud1", "\x1bOB"}, {"kcuf1", "\x1bOC"}, {"kcub1", "\x1bOD"},
};

using Lists = std::span<const Cap>[4];
// Rows are matched to kTerminals by position, through index. An empty span fills an unused place
// and adds nothing to the search.
const Lists kLists[] = {
    {kXtermScreen, kXtermFunctionKeys, kXtermCursorKeys, {}},
    {kXtermScreen, kXtermFunctionKeys, kXtermCursorKeys, {}},
    {kTmuxScreen, kXtermFunctionKeys, kVtCursorKeys, {}},
    {kScreenScreen, kScreenScreenRest, kPlainFunctionKeys, kVtCursorKeys},
    {kLinux, {}, {}, {}},
    {kVt100, {}, {}, {}},
};

// The last number is the row in kLists: screen-256color has 3, the row that joins four lists. The
// two xterm entries use equal rows and differ in colours alone.
constexpr BuiltinTerminal kTerminals[] = {
    {"xterm-256color", 256, true, 0}, {"xterm", 8, true, 1}, {"tmux-256color", 256, false, 2},
    {"screen-256color", 256, false, 3}, {"linux", 8, true, 4}, {"vt100", -1, false, 5},
};

}  // namespace

std::string_view BuiltinTerminal::Capability(std::string_view capability) const {
  // The first match wins, so a name repeated in a later list would be hidden. The index is not
  // range-checked.
  for (const std::span<const Cap>& list : kLists[index])
    for (const Cap& cap : list)
      if (cap.name == capability) return cap.value;
  // This view's data() is null, unlike that of a found value, which points at a string literal.
  return {};
}

// The match is exact and case-sensitive: "tmux" finds nothing although "tmux-256color" is there.
// The pointer refers to a static table, so it stays valid and must not be freed.
const BuiltinTerminal* FindBuiltinTerminal(std::string_view name) {
  for (const BuiltinTerminal& t : kTerminals)
    if (t.name == name) return &t;
  return nullptr;
}

}  // namespace platform::tty
