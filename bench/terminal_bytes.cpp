// Bytes written to the terminal: one line down (rows 2-24 scrolled up, a new row 24, the
// line indicator) and one page down (23 new rows) at 80x25, side by side with what less
// writes for the same moves over the same German text in the same pseudo-terminal.
//
// Run without arguments (or with a terminal type, default xterm-256color). The program runs
// itself as a small viewer on the terminal backend (--view FILE) and less, each in its own
// pty, and prints the figures.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/terminal.h"
#include "screen/screen_cells.h"
#include "tests/support/pty_harness.h"

namespace {

// ---- The viewer side: the screen layer's primitives on the terminal backend ----------------

constexpr uint8_t kTextAttr = 0x1F, kBarAttr = 0x70;
constexpr int kTextRows = 23;  // rows 2-24
std::vector<std::string> g_lines;
size_t g_top = 0;

// A text row as the page renderer puts it: 80 cells with one PutCells.
void DrawLine(int row, size_t line) {
  ScreenCell cells[kScreenCols];
  std::string_view text = line < g_lines.size() ? std::string_view(g_lines[line]) : std::string_view();
  bool divider = text == "\f";  // a page break
  for (int c = 0; c < kScreenCols; ++c) {
    size_t i = static_cast<size_t>(c);
    cells[c] = ScreenCell{static_cast<uint8_t>(divider ? 0xC4 : i < text.size() ? text[i] : ' '), kTextAttr};
  }
  PutCells(1, row, kScreenCols, row, cells);
}

void DrawIndicator() {
  char text[16];
  std::snprintf(text, sizeof text, "Zeile %6zu", g_top + 1);
  WriteAt(68, 1, kBarAttr, text);
}

void LineDown() {
  if (g_top + kTextRows >= g_lines.size()) return;
  ++g_top;
  ScrollAreaUp(1, 2, kScreenCols, 24);
  DrawLine(24, g_top + kTextRows - 1);
  DrawIndicator();
}

void PageDown() {
  g_top = std::min(g_top + kTextRows, g_lines.size() > kTextRows ? g_lines.size() - kTextRows : 0);
  for (int r = 0; r < kTextRows; ++r) DrawLine(2 + r, g_top + static_cast<size_t>(r));
  DrawIndicator();
}

[[noreturn]] void View(const char* path) {
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) g_lines.push_back(line);
  platform::InstallTerminalBackend();
  HideCursor();
  FillArea(1, 1, kScreenCols, 1, kBarAttr, ' ');
  WriteAt(2, 1, kBarAttr, "Benchmark-Text");
  FillArea(1, 25, kScreenCols, 25, kBarAttr, ' ');
  WriteAt(2, 25, kBarAttr, "F1 Hilfe  F2 Farben  F3 Suchen  F4 Weitersuchen  F5 Stichworte  Esc Ende");
  for (int r = 0; r < kTextRows; ++r) DrawLine(2 + r, static_cast<size_t>(r));
  DrawIndicator();
  for (;;) {
    platform::Idle();
    while (platform::KeyPressed()) {
      uint8_t ch = platform::ReadKey().ch;
      if (ch == 'j') LineDown();
      if (ch == ' ') PageDown();
      if (ch == 'q') platform::Terminate(0);
    }
  }
}

// ---- The measuring side ------------------------------------------------------------------

struct Figures {
  size_t first = 0;
  double line = 0, page = 0;
};

constexpr int kLineSteps = 40, kPageSteps = 10;

// Bytes the program writes for each of `steps` presses of `key`, on average.
double Average(e2e::Pty& pty, const char* key, int steps) {
  size_t total = 0;
  for (int i = 0; i < steps; ++i) {
    pty.ClearOutput();
    pty.Send(key);
    pty.WaitQuiet(40, 3000);
    total += pty.Output().size();
  }
  return static_cast<double>(total) / steps;
}

bool Measure(const std::vector<std::string>& argv, const std::vector<std::string>& env, Figures& out) {
  e2e::Pty pty;
  if (!pty.Start(argv, env)) return false;
  pty.WaitQuiet(150, 5000);
  out.first = pty.Output().size();
  out.line = Average(pty, "j", kLineSteps);
  out.page = Average(pty, " ", kPageSteps);
  pty.Send("q");
  return pty.WaitExit(3000).has_value();
}

bool MakeCorpus(const std::string& path, const char* encoding) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && st.st_size > 0) return true;
  std::string command = std::string("'") + VELUMAR_MAKE_CORPUS + "' --lines 2000 --enc " + encoding +
                        " --out '" + path + "' >/dev/null";
  return std::system(command.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--view") == 0) View(argv[2]);
  std::string term = argc == 2 ? argv[1] : "xterm-256color";

  std::string dir = VELUMAR_BENCH_DIR;
  std::string cp437 = dir + "/corpus-2000.cp437.txt", utf8 = dir + "/corpus-2000.utf8.txt";
  if (!MakeCorpus(cp437, "cp437") || !MakeCorpus(utf8, "utf8")) {
    std::fprintf(stderr, "cannot make the corpus with %s\n", VELUMAR_MAKE_CORPUS);
    return 1;
  }
  std::string self = platform::ExecutablePath();
  Figures ours, less;
  if (!Measure({self, "--view", cp437}, {"TERM=" + term}, ours)) {
    std::fprintf(stderr, "the viewer did not run to its end\n");
    return 1;
  }
  if (!Measure({"/usr/bin/less", utf8}, {"TERM=" + term, "LESS", "LESSOPEN", "LESSCLOSE", "LESSHISTFILE=-"}, less)) {
    std::fprintf(stderr, "less did not run to its end\n");
    return 1;
  }
  std::printf("Bytes written to an 80x25 pseudo-terminal (TERM=%s), 2000-line German text\n", term.c_str());
  std::printf("%-28s %10s %10s %8s\n", "", "ours", "less", "ratio");
  std::printf("%-28s %10zu %10zu %8.2f\n", "full repaint (first screen)", ours.first, less.first,
              static_cast<double>(ours.first) / static_cast<double>(less.first));
  std::printf("%-28s %10.1f %10.1f %8.2f\n", "line down (average of 40)", ours.line, less.line, ours.line / less.line);
  std::printf("%-28s %10.1f %10.1f %8.2f\n", "page down (average of 10)", ours.page, less.page, ours.page / less.page);
  std::printf("target: line down at most 1.5 x less: %s\n", ours.line <= 1.5 * less.line ? "met" : "NOT met");
  return 0;
}
