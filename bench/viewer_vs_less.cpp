// Figures for the viewer against less in the same pseudo-terminal (80x25): the time from start
// to the complete first screen, the bytes written for one line down and one page down, the
// time from End until the last page is complete, and the peak memory after End, on the
// generated 1,000,000-line German corpus (and the 100,000-line one, to show memory stays flat
// in the document's size); and the bytes for one line and one page down again in a 200x60
// window, where both show more of the text. less reads the document's own plain text.
//
//   bench_viewer_vs_less [--large 1m-corpus] [--small 100k-corpus] [--runs N] [--tsv]
//
// The corpus is made with bench_make_corpus into the build tree on first use, the document
// with velumar build --encoding cp437.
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

#include "bench/figures.h"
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
  std::fflush(stdout);
  return std::system(command.c_str());
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

struct Document {
  int lines;
  std::string doc, plain;
};

// The document built from a corpus (made once when it is missing) and its plain text for less,
// both beside the corpus.
bool Prepare(int lines, std::string corpus, Document& d) {
  if (corpus.empty()) {
    const std::string dir = kBuild + "/corpus";
    corpus = dir + "/korpus-" + std::to_string(lines) + "-cp437.txt";
    Run("mkdir -p " + Quote(dir));
  }
  const std::string stem = corpus.substr(0, corpus.rfind('.'));
  d = {lines, stem + ".view.doc", stem + ".view.txt"};
  if (!Exists(corpus)) {
    if (Run(Quote(VELUMAR_MAKE_CORPUS) + " --lines " + std::to_string(lines) + " --enc cp437 --out " + Quote(corpus) +
            " >&2") != 0)
      return false;
  }
  return Run(Quote(kBuild + "/velumar") + " build " + Quote(corpus) + " --encoding cp437 --title Korpus" +
             " --no-exit-question -o " + Quote(d.doc)) == 0 &&
         Run(Quote(d.doc) + " > " + Quote(d.plain)) == 0;
}

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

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
  const char* name;  // the subject of its figures
  std::vector<std::string> argv;
  std::function<bool(const e2e::Pty&)> first_screen, one_down, end_shown;
  std::string down, page_down, end, quit;
};

bool Start(e2e::Pty& pty, const Subject& s) {
  return pty.Start(s.argv, {"LESS", "LESSOPEN", "LESSCLOSE", "LESSHISTFILE=-"}) &&
         pty.WaitUntil([&] { return s.first_screen(pty); }, 20000);
}

// The bytes of one line down and one page down, added as "<figure><at>" for the subject.
bool MeasureSteps(const Subject& s, e2e::Pty& pty, const std::string& at, bench::Figures& figures) {
  pty.WaitQuiet(100, 5000);
  pty.ClearOutput();
  pty.Send(s.down);
  if (!pty.WaitUntil([&] { return s.one_down(pty); })) return false;
  pty.WaitQuiet(100);
  figures.Add("down_bytes" + at, s.name, static_cast<double>(pty.Output().size()));
  pty.ClearOutput();
  pty.Send(s.page_down);
  pty.WaitQuiet(200);
  figures.Add("pgdn_bytes" + at, s.name, static_cast<double>(pty.Output().size()));
  return true;
}

// The same in a window of another size: "<figure>_<cols>x<rows>/<lines>".
bool MeasureStepsAt(const Subject& s, int lines, int cols, int rows, bench::Figures& figures) {
  e2e::Pty pty(rows, cols);
  if (!Start(pty, s)) return false;
  const std::string at = "_" + std::to_string(cols) + "x" + std::to_string(rows) + "/" + std::to_string(lines);
  const bool done = MeasureSteps(s, pty, at, figures);
  pty.Send(s.quit);
  pty.WaitExit(5000);
  return done;
}

// One run from a fresh start: the time to the first complete screen, the bytes of one line and
// one page down, the time from End until the last page is complete and the peak memory then.
// Each figure is added as "<figure>/<lines>" for the subject.
bool Measure(const Subject& s, int lines, bench::Figures& figures) {
  const std::string at = "/" + std::to_string(lines);
  e2e::Pty pty;
  auto t0 = Clock::now();
  if (!Start(pty, s)) return false;
  figures.Add("first_screen_ms" + at, s.name, Ms(t0, Clock::now()));
  if (!MeasureSteps(s, pty, at, figures)) return false;
  t0 = Clock::now();
  pty.Send(s.end);
  if (!pty.WaitUntil([&] { return s.end_shown(pty); }, 60000)) return false;
  figures.Add("end_ms" + at, s.name, Ms(t0, Clock::now()));
  pty.WaitQuiet(100);
  figures.Add("rss_kb" + at, s.name, static_cast<double>(PeakRssKb(pty.pid())));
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

int main(int argc, char** argv) {
  std::string large_corpus, small_corpus;
  int runs = 9;
  bool tsv = false;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool has_value = i + 1 < argc;
    if (option == "--tsv") tsv = true;
    else if (option == "--large" && has_value) large_corpus = argv[++i];
    else if (option == "--small" && has_value) small_corpus = argv[++i];
    else if (option == "--runs" && has_value) runs = std::max(1, std::atoi(argv[++i]));
    else {
      std::fprintf(stderr, "usage: bench_viewer_vs_less [--large 1m-corpus] [--small 100k-corpus] [--runs N] [--tsv]\n");
      return 2;
    }
  }
  Document large, small;
  if (!Prepare(1000000, large_corpus, large) || !Prepare(100000, small_corpus, small)) return 1;
  const std::string second_line = LineOf(large.plain, 2);
  auto viewer = [&](const Document& d) {
    const std::string last_top = "Zeile : " + std::to_string(d.lines - 22);
    return Subject{
        "ours",
        {d.doc},
        [](const e2e::Pty& p) { return RowStarts(p, 2, "KORPUS") && RowHas(p, p.rows(), "Zeile : 1 "); },
        [](const e2e::Pty& p) { return RowHas(p, p.rows(), "Zeile : 2 "); },
        [last_top](const e2e::Pty& p) { return RowStarts(p, 24, "ENDE DES KORPUS") && RowHas(p, 25, last_top); },
        "\x1bOB", "\x1b[6~", "\x1bOF", "\x1b"};
  };
  auto less = [&](const Document& d) {
    return Subject{
        "less",
        {"/usr/bin/less", d.plain},
        [](const e2e::Pty& p) {
          return RowStarts(p, 1, "KORPUS") && p.Row(p.rows()).find_first_not_of(' ') != std::string::npos;
        },
        [second_line](const e2e::Pty& p) { return RowStarts(p, 1, second_line); },
        [](const e2e::Pty& p) { return RowHas(p, 24, "ENDE DES KORPUS") && RowHas(p, 25, "(END)"); },
        "j", " ", "G", "q"};
  };

  // The viewer and less in turn, so that a noisy moment of the machine falls on both.
  bench::Figures figures(tsv);
  for (int run = 0; run < runs; ++run) {
    for (const Document* d : {&large, &small}) {
      if (!Measure(viewer(*d), d->lines, figures) || !Measure(less(*d), d->lines, figures)) {
        std::fprintf(stderr, "a measurement did not complete\n");
        return 1;
      }
    }
    if (!MeasureStepsAt(viewer(large), large.lines, 200, 60, figures) ||
        !MeasureStepsAt(less(large), large.lines, 200, 60, figures)) {
      std::fprintf(stderr, "a measurement at 200x60 did not complete\n");
      return 1;
    }
  }
  if (tsv) return 0;

  auto row = [&](const char* what, const std::string& figure, const char* format, const char* unit) {
    std::printf("%-40s %24s %24s %s\n", what, figures.Spread(figure, "ours", format).c_str(),
                figures.Spread(figure, "less", format).c_str(), unit);
  };
  std::printf("80x25 pseudo-terminal, median (min-max) of %d runs %24s %24s\n", runs, "viewer", "less");
  row("start to complete first screen", "first_screen_ms/1000000", "%.1f", "ms");
  row("bytes for one line down (Down / j)", "down_bytes/1000000", "%.0f", "");
  row("bytes for one page down (PgDn / space)", "pgdn_bytes/1000000", "%.0f", "");
  row("bytes for one line down, 200x60", "down_bytes_200x60/1000000", "%.0f", "");
  row("bytes for one page down, 200x60", "pgdn_bytes_200x60/1000000", "%.0f", "");
  row("End / G until the last page is complete", "end_ms/1000000", "%.1f", "ms");
  row("peak RSS after End / G, 1,000,000 lines", "rss_kb/1000000", "%.0f", "kB");
  row("peak RSS after End / G,   100,000 lines", "rss_kb/100000", "%.0f", "kB");
  return 0;
}
