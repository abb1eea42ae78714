// A small program on the terminal backend for the end-to-end tests. It shows a test pattern
// (row 1 a status line, rows 2-17 all 256 glyphs in columns 1-16 and every foreground on
// every background in columns 21-36), then echoes each key and mouse report it receives as
// a numbered line in rows 19-25 ("#3 K 00 3B", "#4 M 2 1 72 32 0": condition, buttons,
// x, y, Alt), and ends on Ctrl-Q. Ctrl-G rings the bell; Ctrl-S moves rows 2-24 up one
// row as the viewer scrolls its text (row 24 gets a new line, nothing is echoed).
// With --events it runs the mouse and screen layers' start-ups as the viewer does and
// echoes what ReadEvent returns instead ("#5 E 1059", "#6 E 9999 10 5": code, MouseCol,
// MouseRow; a held button's repeated evMouseDown only when it moved).
//
// Options:
//   --keep N            rows kept visible after the end
//   --exit CODE         exit code on Ctrl-Q (default 0)
//   --message TEXT      message given to Terminate on Ctrl-Q
//   --file PATH         show the file's lines (raw bytes) from row 2 instead of the pattern
//   --cursor SHAPE      block, underline or hidden (default hidden), --at COL ROW
//   --fatal             end at once with "CRC-Fehler" as a failed start-up does
//   --crash             crash with SIGSEGV once the screen shows
//   --ignore-hup        ignore SIGHUP as nohup does: only the closed input ends it
//   --events            echo ReadEvent's codes (see above)
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "mouse/mouse_driver.h"
#include "platform/platform.h"
#include "platform/terminal.h"
#include "screen/input_events.h"
#include "screen/screen_startup.h"

namespace {

struct Report {
  uint16_t condition, buttons;
  int16_t x, y;
  bool alt;
};
Report g_reports[64];
int g_report_count = 0;  // the handler runs inside the idle call, not at interrupt time

void OnReport(uint16_t condition, uint16_t buttons, int16_t x, int16_t y) {
  if (g_report_count < 64) g_reports[g_report_count++] = Report{condition, buttons, x, y, platform::AltHeld()};
}

void Put(int col, int row, uint8_t attr, const std::string& text) {
  uint8_t* v = platform::VideoMemory();
  for (size_t i = 0; i < text.size() && col + static_cast<int>(i) <= platform::kScreenCols; ++i) {
    uint8_t* cell = v + ((row - 1) * platform::kScreenCols + col - 1 + static_cast<int>(i)) * 2;
    cell[0] = static_cast<uint8_t>(text[i]);
    cell[1] = attr;
  }
}

void ClearRow(int row, uint8_t attr) { Put(1, row, attr, std::string(platform::kScreenCols, ' ')); }

int g_events = 0;

void Echo(const char* text) {
  ++g_events;
  int row = 19 + (g_events - 1) % 7;
  ClearRow(row, 0x07);
  Put(1, row, 0x07, "#" + std::to_string(g_events) + " " + text);
}

void ScrollUp() {
  uint8_t* v = platform::VideoMemory();
  constexpr int kRow = platform::kScreenCols * 2;
  std::memmove(v + 1 * kRow, v + 2 * kRow, 22 * kRow);
  static int line = 0;
  ClearRow(24, 0x1E);
  Put(1, 24, 0x1E, "neue Zeile " + std::to_string(++line));
}

}  // namespace

int main(int argc, char** argv) {
  int keep = 0, exit_code = 0, at_col = 1, at_row = 1;
  std::string message, file, cursor = "hidden";
  bool fatal = false, crash = false, events = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
    if (a == "--keep") keep = std::atoi(next().c_str());
    else if (a == "--exit") exit_code = std::atoi(next().c_str());
    else if (a == "--message") message = next();
    else if (a == "--file") file = next();
    else if (a == "--cursor") cursor = next();
    else if (a == "--at") at_col = std::atoi(next().c_str()), at_row = std::atoi(next().c_str());
    else if (a == "--fatal") fatal = true;
    else if (a == "--crash") crash = true;
    else if (a == "--events") events = true;
    else if (a == "--ignore-hup") signal(SIGHUP, SIG_IGN);
  }

  platform::InstallTerminalBackend();
  // The start-up services, which must leave the terminal alone.
  int mode = platform::VideoMode();
  bool mouse = platform::MouseDriverReset();
  platform::MouseDriverSetHandler(0x7F, OnReport);
  if (fatal) platform::Terminate(255, "CRC-Fehler");
  if (!platform::IsInteractive())
    platform::Terminate(0, "nicht interaktiv mode=" + std::to_string(mode) +
                               " taste=" + std::to_string(platform::KeyPressed()));
  if (mode == platform::kModeUnsupported) {
    if (!platform::WaitForUsableScreen())
      platform::Terminate(platform::kExitNoScreen, platform::UnusableScreenReason());
    mode = platform::VideoMode();
  }

  for (int r = 1; r <= platform::kScreenRows; ++r) ClearRow(r, 0x07);
  if (file.empty()) {
    for (int i = 0; i < 256; ++i) Put(1 + i % 16, 2 + i / 16, 0x07, std::string(1, static_cast<char>(i)));
    for (int bg = 0; bg < 16; ++bg)
      for (int fg = 0; fg < 16; ++fg) Put(21 + fg, 2 + bg, static_cast<uint8_t>(bg << 4 | fg), "#");
  } else {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    for (int row = 2; row <= 24 && std::getline(in, line); ++row) Put(1, row, 0x1F, line);
  }
  Put(1, 1, 0x70, "bereit mode=" + std::to_string(mode) + " maus=" + std::to_string(mouse));
  platform::SetCursorPosition(at_col, at_row);
  if (cursor == "block") platform::SetCursorScanLines(0, 7);
  else if (cursor == "underline") platform::SetCursorScanLines(6, 7);
  else platform::SetCursorScanLines(0x20, 0x20);
  platform::KeepRowsAfterExit(keep);

  if (crash) {
    platform::Flush();
    raise(SIGSEGV);
  }
  if (events) {
    MouseStartUp();
    ScreenStartUp();
    EnableMouseEvents();
    std::string last;
    for (;;) {
      EventCode e = ReadEvent();
      if (e == 17) platform::Terminate(exit_code, message);
      std::string text = "E " + std::to_string(e);
      if (e == evMouseDown || e == evMouseClick) text += " " + std::to_string(MouseCol) + " " + std::to_string(MouseRow);
      if (e != evMouseDown || text != last) Echo(text.c_str());
      last = text;
    }
  }
  for (;;) {
    platform::Idle();
    for (int i = 0; i < g_report_count; ++i) {
      const Report& r = g_reports[i];
      char text[64];
      std::snprintf(text, sizeof text, "M %d %d %d %d %d", r.condition, r.buttons, r.x, r.y, r.alt);
      Echo(text);
    }
    g_report_count = 0;
    while (platform::KeyPressed()) {
      platform::BiosKey k = platform::ReadKey();
      if (k.ch == 17) platform::Terminate(exit_code, message);
      if (k.ch == 7) {
        platform::Bell();
      } else if (k.ch == 19) {
        ScrollUp();
        continue;
      }
      char text[32];
      std::snprintf(text, sizeof text, "K %02X %02X", k.ch, k.scan);
      Echo(text);
    }
  }
}
