// The terminal backend end to end: tests/e2e_probe runs in a pseudo-terminal and libvterm
// reads back what a user would see.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/platform.h"
#include "tests/support/pty_harness.h"
#include "text/cp437.h"

namespace {

using e2e::Pty;

// DOS colour numbers -> the palette indices a terminal reports.
constexpr int kAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

void StartProbe(Pty& pty, std::vector<std::string> args = {}, const std::vector<std::string>& env = {}) {
  args.insert(args.begin(), E2E_PROBE);
  ASSERT_TRUE(pty.Start(args, env));
  ASSERT_TRUE(pty.WaitForText("bereit")) << pty.Screen();
}

// The text of the probe's n-th echo line ("K 00 3B"), or "" when it did not come.
std::string Event(Pty& pty, int n) {
  std::string tag = "#" + std::to_string(n) + " ";
  auto line = [&]() -> std::string {
    for (int r = 19; r <= 25; ++r) {
      std::string row = pty.Row(r);
      if (row.rfind(tag, 0) == 0) {
        row.erase(row.find_last_not_of(' ') + 1);
        return row.substr(tag.size());
      }
    }
    return {};
  };
  if (!pty.WaitUntil([&] { return !line().empty(); })) return {};
  pty.WaitQuiet(5, 500);  // the rest of the update, which may come in several writes
  return line();
}

void ExpectNormalMode(const Pty& pty) {
  EXPECT_FALSE(pty.AltScreen());
  EXPECT_EQ(pty.MouseMode(), 0);
  EXPECT_TRUE(pty.CursorVisible());
}

std::string Utf8(char32_t c) {
  std::string s;
  cp437::AppendUtf8(s, c);
  return s;
}

// ---- Output ------------------------------------------------------------------------------

struct Palette {
  const char* term;
  bool sixteen;  // else bright colours arrive as bold (foreground) and blink (background)
};

class PatternTest : public ::testing::TestWithParam<Palette> {};

TEST_P(PatternTest, GlyphsAndColoursArriveAsTheCellBufferHoldsThem) {
  Pty pty;
  StartProbe(pty, {}, {std::string("TERM=") + GetParam().term});
  pty.WaitQuiet();
  for (int i = 0; i < 256; ++i) {
    e2e::Cell c = pty.At(1 + i % 16, 2 + i / 16);
    EXPECT_EQ(c.ch, cp437::kGlyph[i]) << "byte " << i;
    EXPECT_EQ(c.bg, 0) << "byte " << i;  // DOS black is black, not the default colour
  }
  bool sixteen = GetParam().sixteen;
  for (int bg = 0; bg < 16; ++bg)
    for (int fg = 0; fg < 16; ++fg) {
      e2e::Cell c = pty.At(21 + fg, 2 + bg);
      SCOPED_TRACE(testing::Message() << "fg " << fg << " bg " << bg);
      EXPECT_EQ(c.ch, U'#');
      EXPECT_EQ(c.fg, kAnsi[sixteen ? fg : fg & 7]);
      EXPECT_EQ(c.bg, kAnsi[sixteen ? bg : bg & 7]);
      EXPECT_EQ(c.bold, !sixteen && fg >= 8);
      EXPECT_EQ(c.blink, !sixteen && bg >= 8);
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, PatternTest,
                         ::testing::Values(Palette{"xterm-256color", true}, Palette{"tmux-256color", true},
                                           Palette{"xterm-16color", true}, Palette{"xterm", false}),
                         [](const auto& test_param) {
                           std::string name = test_param.param.term;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

TEST(Terminal, NoColorGivesMonochromeMode) {
  Pty pty;
  StartProbe(pty, {}, {"NO_COLOR=1"});
  EXPECT_NE(pty.Row(1).find("mode=7"), std::string::npos) << pty.Row(1);
  e2e::Cell status = pty.At(1, 1);  // 0x70: dark on light, shown reversed
  EXPECT_TRUE(status.reverse);
  EXPECT_EQ(status.fg, e2e::kDefaultColour);
  EXPECT_TRUE(pty.At(21 + 15, 2).bold);  // 0x0F: bright
}

TEST(Terminal, EscapeBytesInATextShowAsGlyphs) {
  char path[] = "/tmp/e2e_textXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  std::string text = "A\x1b[31mROT\x1b[0m\x1b]0;Titel\x07\x1b[2J\x9b" "5n\r\n";
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
  Pty pty;
  StartProbe(pty, {"--file", path});
  unlink(path);
  std::string row = pty.Row(2);
  EXPECT_EQ(row.rfind("A\u2190[31mROT\u2190[0m\u2190]0;Titel\u2022\u2190[2J\u00A25n\u266A", 0), 0u) << row;
  for (int c = 1; c <= 20; ++c) EXPECT_EQ(pty.At(c, 2).fg, 15) << c;  // the text's own colours
  EXPECT_NE(pty.Row(1).find("bereit"), std::string::npos);            // nothing was erased
}

TEST(Terminal, OneChangeWritesLittleAndAScrollAboutOneRow) {
  Pty pty;
  StartProbe(pty);
  pty.WaitQuiet();
  size_t full = pty.Output().size();
  pty.ClearOutput();
  pty.Send("a");
  ASSERT_EQ(Event(pty, 1), "K 61 1E");
  pty.WaitQuiet();
  size_t echo = pty.Output().size();
  pty.ClearOutput();
  pty.Send("\x13");  // rows 2-24 up one row, a new row 24
  ASSERT_TRUE(pty.WaitForText("neue Zeile 1"));
  pty.WaitQuiet();
  size_t scroll = pty.Output().size();
  EXPECT_LT(echo, 60u);
  EXPECT_LT(scroll, full / 4) << "full " << full;
  EXPECT_LT(scroll, 200u);
  EXPECT_EQ(pty.Row(1).rfind("bereit", 0), 0u);                          // row 1 stays
  EXPECT_EQ(pty.Row(2).rfind(Utf8(cp437::kGlyph[0x10]), 0), 0u);       // glyph row 2 moved up
}

// ---- Cursor, bell, screen size -----------------------------------------------------------

TEST(Terminal, CursorShapesAndPosition) {
  struct Case {
    const char* shape;
    bool visible;
    int vterm_shape;
  } cases[] = {{"block", true, 1}, {"underline", true, 2}, {"hidden", false, 0}};
  for (const Case& c : cases) {
    Pty pty;
    StartProbe(pty, {"--cursor", c.shape, "--at", "5", "3"});
    pty.WaitQuiet();
    EXPECT_EQ(pty.CursorVisible(), c.visible) << c.shape;
    if (!c.visible) continue;
    EXPECT_EQ(pty.CursorShape(), c.vterm_shape) << c.shape;
    EXPECT_EQ(pty.CursorCol(), 5) << c.shape;
    EXPECT_EQ(pty.CursorRow(), 3) << c.shape;
  }
}

TEST(Terminal, Bell) {
  Pty pty;
  StartProbe(pty);
  pty.Send("\x07");
  ASSERT_EQ(Event(pty, 1), "K 07 22");
  EXPECT_EQ(pty.Bells(), 1);
}

TEST(Terminal, ResizeRepaintsAndATooSmallTerminalShowsTheNotice) {
  Pty pty;
  StartProbe(pty);
  auto resize = [&](int rows, int cols, const char* shows) {
    pty.ClearOutput();
    pty.Resize(rows, cols);
    return pty.WaitUntil([&] { return pty.Output().find(shows) != std::string::npos; }) && pty.WaitQuiet();
  };
  ASSERT_TRUE(resize(30, 100, "bereit"));
  EXPECT_EQ(pty.At(1 + 0x41 % 16, 2 + 0x41 / 16).ch, U'A');  // the grid at the top left
  EXPECT_EQ(pty.At(21 + 14, 2 + 1).fg, kAnsi[14]);
  EXPECT_EQ(pty.At(81, 2).bg, e2e::kDefaultColour);  // nothing beyond it

  ASSERT_TRUE(resize(20, 60, "80x24")) << pty.Screen();
  EXPECT_EQ(pty.Screen().find("bereit"), std::string::npos);

  ASSERT_TRUE(resize(25, 80, "bereit")) << pty.Screen();
  EXPECT_EQ(pty.At(21 + 14, 2 + 1).fg, kAnsi[14]);
  EXPECT_EQ(pty.Screen().find("80x24"), std::string::npos);
  pty.Send("b");
  EXPECT_EQ(Event(pty, 1), "K 62 30");
}

TEST(Terminal, TooSmallAtStartWaitsForAResizeOrEsc) {
  {
    Pty pty(20, 70);
    ASSERT_TRUE(pty.Start({E2E_PROBE}));
    ASSERT_TRUE(pty.WaitForText("(Esc: Ende)")) << pty.Screen();
    pty.Resize(25, 80);
    ASSERT_TRUE(pty.WaitForText("bereit mode=3")) << pty.Screen();
  }
  Pty pty(23, 80);  // one row short of the smallest window
  ASSERT_TRUE(pty.Start({E2E_PROBE}));
  ASSERT_TRUE(pty.WaitForText("80x24")) << pty.Screen();
  pty.Send("\x1b");
  auto status = pty.WaitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, platform::kExitNoScreen);
  EXPECT_NE(pty.Output().find("kleiner als 80x24"), std::string::npos) << pty.Output();
  ExpectNormalMode(pty);
}

// ---- Keys --------------------------------------------------------------------------------

struct Key {
  const char* name;
  std::string_view bytes;
  uint8_t ch, scan;
};
// The keys the viewer uses, as xterm, tmux and the linux console send them.
constexpr Key kKeys[] = {
    {"F1", "\x1bOP", 0, 0x3B},          {"F2", "\x1bOQ", 0, 0x3C},
    {"F3", "\x1bOR", 0, 0x3D},          {"F4", "\x1bOS", 0, 0x3E},
    {"F5", "\x1b[15~", 0, 0x3F},        {"F6", "\x1b[17~", 0, 0x40},
    {"Shift-F1", "\x1b[1;2P", 0, 0x54}, {"Ctrl-F1", "\x1b[1;5P", 0, 0x5E},
    {"Alt-F1", "\x1b[1;3P", 0, 0x68},   {"Shift-Tab", "\x1b[Z", 0, 0x0F},
    {"Alt-X", "\x1bx", 0, 0x2D},        {"Backspace", "\x7f", 0x08, 0x0E},
    {"Ctrl-Backspace", "\x08", 0x7F, 0x0E}, {"Ctrl-Y", "\x19", 0x19, 0x15},
    {"Ins", "\x1b[2~", 0, 0x52},        {"Del", "\x1b[3~", 0, 0x53},
    {"PgUp", "\x1b[5~", 0, 0x49},       {"PgDn", "\x1b[6~", 0, 0x51},
    {"Home", "\x1bOH", 0, 0x47},        {"Home (tmux)", "\x1b[1~", 0, 0x47},
    {"End", "\x1bOF", 0, 0x4F},         {"End (tmux)", "\x1b[4~", 0, 0x4F},
    {"Up", "\x1bOA", 0, 0x48},          {"Down", "\x1bOB", 0, 0x50},
    {"Left", "\x1bOD", 0, 0x4B},        {"Right", "\x1bOC", 0, 0x4D},
    {"F1 (linux)", "\x1b[[A", 0, 0x3B}, {"Enter", "\r", 0x0D, 0x1C},
    {"Tab", "\t", 0x09, 0x0F},          {"ä", "\xc3\xa4", 0x84, 0},
    {"Ä", "\xc3\x84", 0x8E, 0},         {"ö", "\xc3\xb6", 0x94, 0},
    {"ü", "\xc3\xbc", 0x81, 0},         {"ß", "\xc3\x9f", 0xE1, 0},
    {"€ (dropped), then x", "\xe2\x82\xac" "x", 'x', 0x2D},
    {"Esc, alone for a moment", "\x1b", 0x1B, 0x01},
};

TEST(Terminal, EachKeyOfTheTableArrivesAsItsBiosKey) {
  Pty pty;
  StartProbe(pty);
  int n = 0;
  for (const Key& k : kKeys) {
    pty.Send(k.bytes);
    char echo[16];
    std::snprintf(echo, sizeof echo, "K %02X %02X", k.ch, k.scan);
    EXPECT_EQ(Event(pty, ++n), echo) << k.name;
  }
}

TEST(Terminal, EachKeyOfTheTableArrivesAsItsEventCode) {
  Pty pty;
  StartProbe(pty, {"--events"});
  int n = 0;
  for (const Key& k : kKeys) {
    pty.Send(k.bytes);
    EXPECT_EQ(Event(pty, ++n), "E " + std::to_string(k.ch ? k.ch : 1000 + k.scan)) << k.name;
  }
}

// ---- Mouse -------------------------------------------------------------------------------

TEST(Terminal, MouseReportsArriveInTheDriversTerms) {
  Pty pty(30, 100);
  StartProbe(pty);
  pty.WaitQuiet();
  EXPECT_EQ(pty.MouseMode(), 2);  // button-event tracking: drags are reported
  struct Step {
    std::string bytes;
    const char* echo;  // condition, buttons, x, y, Alt
  } steps[] = {
      {e2e::SgrMouse(0, 10, 5, false), "M 2 1 72 32 0"},
      {e2e::SgrMouse(32, 12, 5, false), "M 1 1 88 32 0"},
      {e2e::SgrMouse(0, 20, 5, true), "M 4 0 152 32 0"},
      {e2e::SgrMouse(8, 30, 8, false), "M 2 1 232 56 1"},      // with Alt
      {e2e::SgrMouse(8, 30, 8, true), "M 4 0 232 56 1"},
      {e2e::SgrMouse(0, 40, 3, true), "M 4 0 312 16 0"},       // a release without a press
      {e2e::SgrMouse(0, 1, 1, false), "M 2 1 0 0 0"},
      {e2e::SgrMouse(32, 95, 28, false), "M 1 1 632 192 0"},   // dragged off the grid: its edge
      {e2e::SgrMouse(0, 95, 28, true), "M 4 0 632 192 0"},
      {e2e::SgrMouse(2, 80, 25, false) + e2e::SgrMouse(2, 80, 25, true), "M 8 2 632 192 0"},
  };
  int n = 0;
  for (const Step& s : steps) {
    pty.Send(s.bytes);
    EXPECT_EQ(Event(pty, ++n), s.echo) << s.bytes.substr(1);
  }
  EXPECT_EQ(Event(pty, ++n), "M 16 0 632 192 0");
  // A press outside the grid and its release are dropped.
  pty.Send(e2e::SgrMouse(0, 90, 5, false) + e2e::SgrMouse(0, 90, 5, true) + "z");
  EXPECT_EQ(Event(pty, ++n), "K 7A 2C");
}

TEST(Terminal, PressDragReleaseArriveAsMouseDownThenClick) {
  Pty pty;
  StartProbe(pty, {"--events"});
  pty.Send(e2e::SgrMouse(0, 10, 5, false));
  EXPECT_EQ(Event(pty, 1), "E 9999 10 5");
  pty.Send(e2e::SgrMouse(32, 12, 6, false));
  EXPECT_EQ(Event(pty, 2), "E 9999 12 6");  // held and moved
  pty.Send(e2e::SgrMouse(0, 20, 7, true));
  EXPECT_EQ(Event(pty, 3), "E 10000 20 7");
  pty.Send("a");  // the click came once: the next event is the key
  EXPECT_EQ(Event(pty, 4), "E 97");
  pty.Send(e2e::SgrMouse(2, 30, 8, false) + e2e::SgrMouse(2, 30, 8, true) + "b");  // right button
  EXPECT_EQ(Event(pty, 5), "E 98");
}

// ---- Ending ------------------------------------------------------------------------------

TEST(Terminal, TerminateRestoresTheTerminalAndKeepsRowsInTheirColours) {
  Pty pty;
  StartProbe(pty, {"--keep", "2", "--exit", "7", "--message", "Ende \x84\x1b"});
  pty.Send("\x11");
  auto status = pty.WaitExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 7);
  ExpectNormalMode(pty);
  std::string screen = pty.Screen();
  size_t at = screen.find("bereit mode=3");
  ASSERT_NE(at, std::string::npos) << screen;
  int row = 1 + static_cast<int>(std::count(screen.begin(), screen.begin() + static_cast<long>(at), '\n'));
  EXPECT_EQ(pty.At(1, row).bg, kAnsi[7]);  // 0x70 as it was
  EXPECT_EQ(pty.At(1, row).fg, kAnsi[0]);
  EXPECT_EQ(pty.Row(row + 1).rfind(" \u263A\u263B", 0), 0u) << pty.Row(row + 1);
  EXPECT_EQ(pty.Row(row + 2).rfind("Ende \u00E4\u2190", 0), 0u) << screen;
}

TEST(Terminal, SignalsEndWithTheTerminalRestored) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    Pty pty;
    StartProbe(pty, {"--keep", "1"});
    pty.Signal(sig);
    auto status = pty.WaitExit();
    ASSERT_TRUE(status) << sig;
    EXPECT_TRUE(status->exited) << sig;
    EXPECT_EQ(status->code, 128 + sig);
    ExpectNormalMode(pty);
    EXPECT_TRUE(pty.WaitForText("bereit")) << pty.Screen();  // the kept row
  }
}

TEST(Terminal, ClosedTerminalEndsTheProgram) {
  for (bool ignore_hup : {false, true}) {
    Pty pty;
    StartProbe(pty, ignore_hup ? std::vector<std::string>{"--ignore-hup"} : std::vector<std::string>{});
    pty.HangUp();
    auto status = pty.WaitExit(1000);
    ASSERT_TRUE(status) << "still running; ignoring SIGHUP: " << ignore_hup;
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 129);
  }
}

TEST(Terminal, SuspendGivesTheTerminalBackAndTakesItAgain) {
  Pty pty;
  StartProbe(pty);
  pty.WaitQuiet();
  pty.ClearOutput();
  // The probe's process group has no parent in its session, so the kernel does not stop it:
  // what shows is the terminal given back and taken again.
  pty.Signal(SIGTSTP);
  ASSERT_TRUE(pty.WaitUntil([&] { return pty.Output().find("bereit") != std::string::npos; })) << pty.Screen();
  size_t left = pty.Output().find("\x1b[?1049l"), back = pty.Output().rfind("\x1b[?1049h");
  EXPECT_NE(left, std::string::npos);
  EXPECT_NE(back, std::string::npos);
  EXPECT_LT(left, back);
  pty.WaitQuiet();
  EXPECT_TRUE(pty.AltScreen());
  EXPECT_EQ(pty.MouseMode(), 2);
  pty.Send("a");
  EXPECT_EQ(Event(pty, 1), "K 61 1E");
}

TEST(Terminal, CrashRestoresTheTerminalAndStillCrashes) {
  Pty pty;
  // A sanitizer's handler ends the program with an exit code unless it is told to abort.
  ASSERT_TRUE(pty.Start({E2E_PROBE, "--crash"}, {"ASAN_OPTIONS=abort_on_error=1"}));
  auto status = pty.WaitExit();
  EXPECT_NE(pty.Output().find("bereit"), std::string::npos);  // it crashed with the screen up
  ASSERT_TRUE(status);
  EXPECT_FALSE(status->exited);
  // The handler that was there before takes over: the default one, or a sanitizer's,
  // which reports and aborts.
  EXPECT_TRUE(status->signal == SIGSEGV || status->signal == SIGABRT) << status->signal;
  ExpectNormalMode(pty);
}

TEST(Terminal, FatalStartUpErrorLeavesTheScreenAlone) {
  Pty pty;
  ASSERT_TRUE(pty.Start({E2E_PROBE, "--fatal"}));
  auto status = pty.WaitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 255);
  EXPECT_EQ(pty.Output(), "CRC-Fehler\r\n");
}

TEST(Terminal, TerminalTypes) {
  {
    Pty pty;  // unknown to terminfo: taken for a modern emulator
    StartProbe(pty, {}, {"TERM=no-such-terminal"});
  }
  Pty pty;  // a terminal without cursor addressing: said so, the screen left alone
  ASSERT_TRUE(pty.Start({E2E_PROBE}, {"TERM=dumb"}));
  auto status = pty.WaitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, platform::kExitNoScreen);
  // The cause by name: this terminal cannot place the cursor.
  EXPECT_NE(pty.Output().find("Das Terminal \"dumb\" (TERM) kann den Cursor nicht setzen"), std::string::npos)
      << pty.Output();
  EXPECT_EQ(pty.Output().find('\x1b'), std::string::npos) << pty.Output();
}

TEST(Terminal, NotATerminalIsNeverSetUp) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execl(E2E_PROBE, E2E_PROBE, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string got;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  EXPECT_EQ(got, "nicht interaktiv mode=3 taste=0\n");
}

}  // namespace
