// Figures for the viewer against less in the same pseudo-terminal (80x25): the time from start
// to the complete first screen, the bytes written for one line down and one page down, the
// time from End until the last page is complete, and the peak memory after End, on the
// generated 1,000,000-line German corpus (and the 100,000-line one, to show memory stays flat
// in the document's size). less reads the document's own plain text.
//
// The corpus is made with the shared make-corpus.sh into the build tree on first use (the
// environment variable VELUMAR_CORPUS_SCRIPT names it when the build did not find it beside the
// checkout), the document with velumar build --encoding cp437.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/pty_harness.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kBuild = VELUMAR_BUILD_DIR;
const std::string kSource = VELUMAR_SOURCE_DIR;

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

int Run(const std::string& command) {
  std::fprintf(stderr, "+ %s\n", command.c_str());
  return std::system(command.c_str());
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

std::string CorpusScript() {
  if (const char* env = std::getenv("VELUMAR_CORPUS_SCRIPT")) return env;
  const std::string found = VELUMAR_CORPUS_SCRIPT;  // found by the build, or ...-NOTFOUND
  return Exists(found) ? found : std::string();
}

struct Document {
  int lines;
  std::string doc, plain;
};

// The corpus (made once), the document built from it and its plain text for less.
bool Prepare(int lines, Document& d) {
  const std::string dir = kBuild + "/corpus";
  const std::string corpus = dir + "/korpus-" + std::to_string(lines) + "-cp437.txt";
  d = {lines, dir + "/korpus-" + std::to_string(lines) + ".doc", dir + "/korpus-" + std::to_string(lines) + ".txt"};
  Run("mkdir -p " + Quote(dir));
  if (!Exists(corpus)) {
    std::string script = CorpusScript();
    if (script.empty()) {
      std::fprintf(stderr, "make-corpus.sh not found; set VELUMAR_CORPUS_SCRIPT\n");
      return false;
    }
    if (Run("bash " + Quote(script) + " --lines " + std::to_string(lines) + " --enc cp437 --out " + Quote(corpus)) != 0)
      return false;
  }
  return Run(Quote(kBuild + "/velumar") + " build " + Quote(corpus) + " --encoding cp437 --title Korpus" +
             " --no-exit-question -o " + Quote(d.doc)) == 0 &&
         Run(Quote(d.doc) + " > " + Quote(d.plain)) == 0;
}

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

long PeakRssKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

bool RowStarts(const e2e::Pty& pty, int row, const std::string& text) { return pty.Row(row).rfind(text, 0) == 0; }
bool RowHas(const e2e::Pty& pty, int row, const std::string& text) { return pty.Row(row).find(text) != std::string::npos; }

// One program under test: how to start it, when its first screen is complete, its keys.
struct Subject {
  const char* name;
  std::vector<std::string> argv;
  std::function<bool(const e2e::Pty&)> first_screen, one_down, end_shown;
  std::string down, page_down, end, quit;
};

struct Figures {
  double first_screen_ms = 0, end_ms = 0;
  size_t down_bytes = 0, page_down_bytes = 0;
  long rss_kb = 0;
};

bool Start(e2e::Pty& pty, const Subject& s) {
  return pty.Start(s.argv, {"LESS", "LESSOPEN", "LESSCLOSE", "LESSHISTFILE=-"}) &&
         pty.WaitUntil([&] { return s.first_screen(pty); }, 20000);
}

bool Measure(const Subject& s, bool timing, Figures& f) {
  if (timing) {
    std::vector<double> times;
    for (int round = 0; round < 9; ++round) {
      e2e::Pty pty;
      auto t0 = Clock::now();
      if (!Start(pty, s)) return false;
      times.push_back(Ms(t0, Clock::now()));
      pty.Send(s.quit);
      pty.WaitExit(5000);
    }
    f.first_screen_ms = Median(times);
  }
  e2e::Pty pty;
  if (!Start(pty, s)) return false;
  pty.WaitQuiet(100, 5000);
  if (timing) {
    pty.ClearOutput();
    pty.Send(s.down);
    if (!pty.WaitUntil([&] { return s.one_down(pty); })) return false;
    pty.WaitQuiet(100);
    f.down_bytes = pty.Output().size();
    pty.ClearOutput();
    pty.Send(s.page_down);
    pty.WaitQuiet(200);
    f.page_down_bytes = pty.Output().size();
  }
  auto t0 = Clock::now();
  pty.Send(s.end);
  if (!pty.WaitUntil([&] { return s.end_shown(pty); }, 60000)) return false;
  f.end_ms = Ms(t0, Clock::now());
  pty.WaitQuiet(100);
  f.rss_kb = PeakRssKb(pty.pid());
  pty.Send(s.quit);
  pty.WaitExit(5000);
  return true;
}

std::string LineOf(const std::string& path, int n) {
  std::ifstream in(path);
  std::string line;
  for (int k = 1; k <= n && std::getline(in, line); ++k) {}
  return line.substr(0, 40);
}

}  // namespace

int main() {
  Document large, small;
  if (!Prepare(1000000, large) || !Prepare(100000, small)) return 1;
  const std::string second_line = LineOf(large.plain, 2);
  auto viewer = [&](const Document& d) {
    const std::string last_top = "Zeile : " + std::to_string(d.lines - 22);
    return Subject{
        "viewer",
        {d.doc},
        [](const e2e::Pty& p) { return RowStarts(p, 2, "KORPUS") && RowHas(p, 25, "Zeile : 1 "); },
        [](const e2e::Pty& p) { return RowHas(p, 25, "Zeile : 2 "); },
        [last_top](const e2e::Pty& p) { return RowStarts(p, 24, "ENDE DES KORPUS") && RowHas(p, 25, last_top); },
        "\x1bOB", "\x1b[6~", "\x1bOF", "\x1b"};
  };
  auto less = [&](const Document& d) {
    return Subject{
        "less",
        {"/usr/bin/less", d.plain},
        [](const e2e::Pty& p) { return RowStarts(p, 1, "KORPUS") && p.Row(25).find_first_not_of(' ') != std::string::npos; },
        [second_line](const e2e::Pty& p) { return RowStarts(p, 1, second_line); },
        [](const e2e::Pty& p) { return RowHas(p, 24, "ENDE DES KORPUS") && RowHas(p, 25, "(END)"); },
        "j", " ", "G", "q"};
  };

  Figures v, l, v_small, l_small;
  if (!Measure(viewer(large), true, v) || !Measure(less(large), true, l) || !Measure(viewer(small), false, v_small) ||
      !Measure(less(small), false, l_small)) {
    std::fprintf(stderr, "a measurement did not complete\n");
    return 1;
  }
  std::printf("1,000,000-line corpus, 80x25 pseudo-terminal     viewer        less\n");
  std::printf("start to complete first screen (median of 9) %8.1f ms %8.1f ms\n", v.first_screen_ms, l.first_screen_ms);
  std::printf("bytes for one line down (Down / j)           %8zu    %8zu\n", v.down_bytes, l.down_bytes);
  std::printf("bytes for one page down (PgDn / space)       %8zu    %8zu\n", v.page_down_bytes, l.page_down_bytes);
  std::printf("End / G until the last page is complete      %8.1f ms %8.1f ms\n", v.end_ms, l.end_ms);
  std::printf("peak RSS after End / G, 1,000,000 lines      %8ld kB %8ld kB\n", v.rss_kb, l.rss_kb);
  std::printf("peak RSS after End / G,   100,000 lines      %8ld kB %8ld kB\n", v_small.rss_kb, l_small.rss_kb);
  return 0;
}
