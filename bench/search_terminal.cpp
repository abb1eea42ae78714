// Figures for the search command as a user meets it: the viewer on a pseudo-terminal with a
// 1,000,000-line document, F3 for a term that is nowhere in it, timed from the Enter that
// confirms the prompt until "Textende erreicht" is on screen; then a three-term expression,
// searched with the 22-line window; then the corpus's last word, which occurs once, until its
// line is on screen; and Esc pressed 50 ms into a search that reads every line (a term of
// two letters), until "* Suche abgebrochen *" shows. Beside it: less searching its plain
// text for the same pattern until it says so (or shows the line), and grep counting (-F,
// and -i) as the floor of raw scanning.
//
//   bench_search_terminal [corpus.txt] [--keywords FILE] [--runs N] [--cores LIST] [--tag T]
//                         [--tsv]
//
// --cores runs the viewer (not less or grep) under taskset -c LIST; --tag is appended to
// every figure's name, so that runs on several corpora share one table.
//
// Without a corpus the 1,000,000-line corpus of the build tree is used, made on first use
// with bench_make_corpus. The document is built from the corpus with velumar (with the
// keyword list given) on every run, so it carries the viewer as it is now; less and grep read
// the document's own plain text, so colour codes in the corpus are not text to them either.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "tests/support/pty_harness.h"

namespace {

constexpr int kScanLimitMs = 120000;
const std::string kSingle = "zzqqxx";
const std::string kTriple[] = {"zzqqxx", "qqzzyy", "xxyyqq"};
// The corpus's last line is "ENDE DES KORPUS QQMARKE", and QQMARKE occurs nowhere else.
const std::string kOnce = "qqmarke", kOnceForLess = "QQMARKE", kLastLine = "ENDE DES KORPUS";
const std::string kEveryLine = "qq";  // no triple to look for: the search reads every line
std::string Cores;  // taskset's list for the viewer; empty: all cores
std::string Tag;

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

bool Exists(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0;
}

int Shell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A program's wall time, its output thrown away.
double TimeCommand(const std::vector<std::string>& argv) {
  std::fflush(stdout);  // the child must not write our buffered figures a second time
  auto t0 = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (!freopen("/dev/null", "w", stdout)) _exit(127);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return MsSince(t0);
}

void EndProgram(e2e::Pty& pty) {
  if (!pty.WaitExit(200)) {
    pty.Signal(SIGTERM);
    pty.WaitExit(2000);
  }
}

// With the search typed in: the time from Enter until `outcome` is on screen (-1 when it
// never comes), then the program is left with `quit`.
double TimeSearch(e2e::Pty& pty, const char* outcome, const char* quit) {
  pty.WaitQuiet(30, 2000);
  auto t0 = Clock::now();
  pty.Send("\r");
  bool done = pty.WaitForText(outcome, kScanLimitMs);
  double ms = MsSince(t0);
  pty.Send(quit);
  EndProgram(pty);
  return done ? ms : -1;
}

// The viewer with F3 and the expression typed in, under taskset when --cores asks.
bool StartViewerSearch(e2e::Pty& pty, const std::string& document, const std::string& expression) {
  std::fflush(stdout);
  std::vector<std::string> argv = {document};
  if (!Cores.empty()) argv = {e2e::FindProgram("taskset"), "-c", Cores, document};
  if (!pty.Start(argv) || !pty.WaitForText("KORPUS", 10000)) {
    std::fprintf(stderr, "the viewer did not show its first page\n%s\n", pty.Screen().c_str());
    return false;
  }
  pty.WaitQuiet(50, 2000);
  pty.Send("\x1bOR");  // F3
  if (!pty.WaitForText("Begriffe mit", 5000)) return false;
  pty.Send(expression);
  return true;
}

// The viewer: F3, the expression, Enter; the time until `outcome` shows.
double ViewerSearch(const std::string& document, const std::string& expression,
                    const char* outcome = "Textende erreicht") {
  e2e::Pty pty;
  if (!StartViewerSearch(pty, document, expression)) return -1;
  return TimeSearch(pty, outcome, "\x1b");
}

// The viewer: a search that reads every line, Esc 50 ms after Enter; the time from Esc until
// the message that the search was stopped shows.
double ViewerEsc(const std::string& document) {
  e2e::Pty pty;
  if (!StartViewerSearch(pty, document, kEveryLine)) return -1;
  pty.WaitQuiet(30, 2000);
  pty.Send("\r");
  if (!pty.WaitForText("Moment", 2000)) {
    EndProgram(pty);
    return -1;
  }
  usleep(50000);
  const auto t0 = Clock::now();
  pty.Send("\x1b");
  const bool done = pty.WaitForText("abgebrochen", 10000);  // not when the search ended first
  const double ms = MsSince(t0);
  pty.Send("\x1b");
  pty.Send("\x1b");
  EndProgram(pty);
  return done ? ms : -1;
}

// less: the search pattern typed after "/", the time until `outcome` shows.
double LessSearch(const std::string& text, const std::string& pattern, const char* outcome = "Pattern not found") {
  std::fflush(stdout);
  e2e::Pty pty;
  if (!pty.Start({e2e::FindProgram("less"), text}, {"LESS", "LESSOPEN", "LESSCLOSE"}) ||
      !pty.WaitForText("KORPUS", 10000)) {
    std::fprintf(stderr, "less did not show its first page\n%s\n", pty.Screen().c_str());
    return -1;
  }
  pty.WaitQuiet(50, 2000);
  pty.Send("/" + pattern);
  return TimeSearch(pty, outcome, "q");
}

std::vector<std::string> GrepArgs(const char* option, const std::vector<std::string>& terms, const std::string& file) {
  std::vector<std::string> args = {e2e::FindProgram("grep"), "-c", option};
  for (const std::string& t : terms) {
    args.push_back("-e");
    args.push_back(t);
  }
  args.push_back(file);
  return args;
}

// One run of each program for the terms joined by "|"; the figure is "search_ms/<terms>".
bool Compare(const std::string& document, const std::string& text, const std::vector<std::string>& terms,
             bench::Figures& figures) {
  // The same text is the viewer's OR expression and less's regular expression.
  std::string expression;
  for (const std::string& t : terms) expression += (expression.empty() ? "" : "|") + t;
  const std::string figure = "search_ms/" + std::to_string(terms.size()) + Tag;
  const double ours = ViewerSearch(document, expression);
  const double less = LessSearch(text, expression);
  if (ours < 0 || less < 0) return false;
  figures.Add(figure, "ours", ours);
  figures.Add(figure, "less", less);
  figures.Add(figure, "grep-F", TimeCommand(GrepArgs("-F", terms, text)));
  figures.Add(figure, "grep-i", TimeCommand(GrepArgs("-i", terms, text)));
  return true;
}

// The term that occurs once, in the last line, and Esc during a search.
bool CompareOnceAndEsc(const std::string& document, const std::string& text, bench::Figures& figures) {
  const double ours = ViewerSearch(document, kOnce, kLastLine.c_str());
  const double less = LessSearch(text, kOnceForLess, kLastLine.c_str());
  const double esc = ViewerEsc(document);
  if (ours < 0 || less < 0 || esc < 0) return false;
  figures.Add("search_ms/once" + Tag, "ours", ours);
  figures.Add("search_ms/once" + Tag, "less", less);
  figures.Add("search_ms/once" + Tag, "grep-F", TimeCommand(GrepArgs("-F", {kOnceForLess}, text)));
  figures.Add("esc_ms" + Tag, "ours", esc);
  return true;
}

void Report(const char* title, const bench::Figures& figures, const std::string& name,
            const char* viewer = "viewer, F3 until \"Textende erreicht\"",
            const char* less = "less, / until \"Pattern not found\"") {
  const std::string figure = "search_ms/" + name + Tag;
  const double ours = figures.Get(figure, "ours").Median();
  std::printf("%s\n", title);
  const std::pair<const char*, const char*> rows[] = {{"ours", viewer},
                                                      {"less", less},
                                                      {"grep-F", "grep -c -F"},
                                                      {"grep-i", "grep -c -i"}};
  for (const auto& [subject, what] : rows) {
    if (figures.Get(figure, subject).values.empty()) continue;
    const double ms = figures.Get(figure, subject).Median();
    std::printf("  %-40s %30s ms", what, figures.Spread(figure, subject, "%.1f").c_str());
    if (std::string(subject) != "ours" && ms >= ours) std::printf("   the viewer %.1f times as fast", ms / ours);
    if (std::string(subject) != "ours" && ms < ours) std::printf("   the viewer takes %.1f times as long", ours / ms);
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string corpus, keywords;
  int runs = 3;
  bool tsv = false;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool has_value = i + 1 < argc;
    if (option == "--tsv") tsv = true;
    else if (option == "--runs" && has_value) runs = std::max(1, std::atoi(argv[++i]));
    else if (option == "--keywords" && has_value) keywords = argv[++i];
    else if (option == "--cores" && has_value) Cores = argv[++i];
    else if (option == "--tag" && has_value) Tag = argv[++i];
    else if (option[0] != '-' && corpus.empty()) corpus = option;
    else {
      std::fprintf(stderr,
                   "usage: bench_search_terminal [corpus.txt] [--keywords FILE] [--runs N] [--cores LIST] "
                   "[--tag T] [--tsv]\n");
      return 2;
    }
  }
  const std::string build = VELUMAR_BUILD_DIR;
  const bool given = !corpus.empty();
  if (!given) corpus = build + "/corpus/korpus-1000000-cp437.txt";
  const std::string stem = corpus.substr(0, corpus.rfind('.'));
  const std::string document = stem + ".search.doc", text = stem + ".search.txt";
  if (!Exists(corpus)) {
    if (given) {
      std::fprintf(stderr, "no corpus at %s\n", corpus.c_str());
      return 1;
    }
    Shell("mkdir -p '" + build + "/corpus'");
    if (Shell(std::string("'") + VELUMAR_MAKE_CORPUS + "' --lines 1000000 --enc cp437 --out '" + corpus + "' >&2") != 0)
      return 1;
  }
  std::string velumar = "'" + build + "/velumar' build '" + corpus + "' -o '" + document + "' --encoding cp437 --colour-codes";
  if (!keywords.empty()) velumar += " --keywords '" + keywords + "'";
  if (Shell(velumar) != 0 || Shell("'" + document + "' > '" + text + "'") != 0) return 1;

  const std::vector<std::string> single = {kSingle}, triple = {std::begin(kTriple), std::end(kTriple)};
  bench::Figures figures(tsv);
  for (int run = 0; run < runs; ++run) {
    if (!Compare(document, text, single, figures) || !Compare(document, text, triple, figures) ||
        !CompareOnceAndEsc(document, text, figures)) {
      std::fprintf(stderr, "a search did not reach its end\n");
      return 1;
    }
  }
  if (tsv) return 0;
  std::printf("corpus %s, median (min-max) of %d runs%s%s\n", corpus.c_str(), runs,
              Cores.empty() ? "" : ", the viewer on cores ", Cores.c_str());
  Report(("one term: " + kSingle).c_str(), figures, "1");
  Report(("three terms, 22-line window: " + kTriple[0] + "|" + kTriple[1] + "|" + kTriple[2]).c_str(), figures, "3");
  Report(("once, in the last line: " + kOnce).c_str(), figures, "once", "viewer, F3 until the line shows",
         "less, / until the line shows");
  std::printf("Esc 50 ms into a search that reads every line, until it says it stopped: %s ms\n",
              figures.Spread("esc_ms" + Tag, "ours", "%.1f").c_str());
  return 0;
}
