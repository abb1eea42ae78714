// Bytes written to the terminal: one line down (rows 2-24 scrolled up, a new row 24, the
// line indicator) and one page down (23 new rows) at 80x25, side by side with what less
// writes for the same moves over the same German text in the same pseudo-terminal.
//
// Run without arguments. The program runs itself as a small viewer on the terminal
// backend (--view FILE) and less, each in its own pty, and prints the figures.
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
#include "tests/support/pty_harness.h"

namespace {

// ---- The viewer side ---------------------------------------------------------------------

constexpr uint8_t kTextAttr = 0x1F, kBarAttr = 0x70;
constexpr int kTextRows = 23;  // rows 2-24
std::vector<std::string> g_lines;
size_t g_top = 0;

uint8_t* Cell(int col, int row) {
  return platform::VideoMemory() + ((row - 1) * platform::kScreenCols + col - 1) * 2;
}

void PutRow(int row, std::string_view text, uint8_t attr) {
  for (int c = 1; c <= platform::kScreenCols; ++c) {
    size_t i = static_cast<size_t>(c - 1);
    Cell(c, row)[0] = static_cast<uint8_t>(i < text.size() ? text[i] : ' ');
    Cell(c, row)[1] = attr;
  }
}

void DrawLine(int row, size_t line) {
  if (line >= g_lines.size()) return PutRow(row, "", kTextAttr);
  if (g_lines[line] == "\f") return PutRow(row, std::string(platform::kScreenCols, '\xC4'), kTextAttr);
  PutRow(row, g_lines[line], kTextAttr);
}

void DrawIndicator() {
  char text[16];
  std::snprintf(text, sizeof text, "Zeile %6zu", g_top + 1);
  for (int i = 0; text[i]; ++i) Cell(68 + i, 1)[0] = static_cast<uint8_t>(text[i]);
}

// As the viewer scrolls: the cells of rows 3-24 move up one row, row 24's characters become
// blanks in its attributes, then the new line is put there.
void LineDown() {
  if (g_top + kTextRows >= g_lines.size()) return;
  ++g_top;
  constexpr int kRow = platform::kScreenCols * 2;
  std::memmove(Cell(1, 2), Cell(1, 3), (kTextRows - 1) * kRow);
  for (int c = 1; c <= platform::kScreenCols; ++c) Cell(c, 24)[0] = ' ';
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
  platform::SetCursorScanLines(0x20, 0x20);
  PutRow(1, " Benchmark-Text", kBarAttr);
  PutRow(25, " F1 Hilfe  F2 Farben  F3 Suchen  F4 Weitersuchen  F5 Stichworte  Esc Ende", kBarAttr);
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
  std::string command = std::string("bash '") + VELUMAR_CORPUS_SCRIPT + "' --lines 2000 --enc " + encoding +
                        " --out '" + path + "' >/dev/null";
  return std::system(command.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--view") == 0) View(argv[2]);

  std::string dir = VELUMAR_BENCH_DIR;
  std::string cp437 = dir + "/corpus-2000.cp437.txt", utf8 = dir + "/corpus-2000.utf8.txt";
  if (!MakeCorpus(cp437, "cp437") || !MakeCorpus(utf8, "utf8")) {
    std::fprintf(stderr, "cannot make the corpus with %s\n", VELUMAR_CORPUS_SCRIPT);
    return 1;
  }
  std::string self = platform::ExecutablePath();
  Figures ours, less;
  if (!Measure({self, "--view", cp437}, {}, ours)) {
    std::fprintf(stderr, "the viewer did not run to its end\n");
    return 1;
  }
  if (!Measure({"/usr/bin/less", utf8}, {"LESS", "LESSOPEN", "LESSCLOSE", "LESSHISTFILE=-"}, less)) {
    std::fprintf(stderr, "less did not run to its end\n");
    return 1;
  }
  std::printf("Bytes written to an 80x25 pseudo-terminal (TERM=xterm-256color), 2000-line German text\n");
  std::printf("%-28s %10s %10s %8s\n", "", "ours", "less", "ratio");
  std::printf("%-28s %10zu %10zu %8.2f\n", "first screen", ours.first, less.first,
              static_cast<double>(ours.first) / static_cast<double>(less.first));
  std::printf("%-28s %10.1f %10.1f %8.2f\n", "line down (average of 40)", ours.line, less.line, ours.line / less.line);
  std::printf("%-28s %10.1f %10.1f %8.2f\n", "page down (average of 10)", ours.page, less.page, ours.page / less.page);
  std::printf("target: line down at most 1.5 x less: %s\n", ours.line <= 1.5 * less.line ? "met" : "NOT met");
  return 0;
}
