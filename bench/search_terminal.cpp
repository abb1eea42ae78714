// Figures for the search command as a user meets it: the viewer on a pseudo-terminal with a
// 1,000,000-line document, F3 for a term that is nowhere in it, timed from the Enter that
// confirms the prompt until "Textende erreicht" is on screen; then a three-term expression,
// searched with the 22-line window. Beside it: less searching its plain text for the same
// pattern until it says so, and grep counting (-F, and -i) as the floor of raw scanning.
//
//   bench_search_terminal [corpus.txt]
//
// Without an argument the corpus is made in the build tree with the corpus script, and the
// document is built from it with velumar (both kept for the next run).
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

#include "tests/support/pty_harness.h"

namespace {

constexpr int kRuns = 3;
constexpr int kScanLimitMs = 120000;
const std::string kSingle = "zzqqxx";
const std::string kTriple[] = {"zzqqxx", "qqzzyy", "xxyyqq"};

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

// The viewer: F3, the expression, Enter; the time until the end-of-text question shows.
double ViewerSearch(const std::string& document, const std::string& expression) {
  e2e::Pty pty;
  if (!pty.Start({document}) || !pty.WaitForText("KORPUS", 10000)) {
    std::fprintf(stderr, "the viewer did not show its first page\n%s\n", pty.Screen().c_str());
    return -1;
  }
  pty.WaitQuiet(50, 2000);
  pty.Send("\x1bOR");  // F3
  if (!pty.WaitForText("Begriffe mit", 5000)) return -1;
  pty.Send(expression);
  pty.WaitQuiet(30, 2000);
  auto t0 = Clock::now();
  pty.Send("\r");
  bool done = pty.WaitForText("Textende erreicht", kScanLimitMs);
  double ms = MsSince(t0);
  pty.Send("\x1b");
  EndProgram(pty);
  return done ? ms : -1;
}

// less: the search pattern typed after "/", the time until it reports it was not found.
double LessSearch(const std::string& text, const std::string& pattern) {
  e2e::Pty pty;
  if (!pty.Start({"less", text}, {"LESS", "LESSOPEN", "LESSCLOSE"}) || !pty.WaitForText("KORPUS", 10000)) {
    std::fprintf(stderr, "less did not show its first page\n%s\n", pty.Screen().c_str());
    return -1;
  }
  pty.WaitQuiet(50, 2000);
  pty.Send("/" + pattern);
  pty.WaitQuiet(30, 2000);
  auto t0 = Clock::now();
  pty.Send("\r");
  bool done = pty.WaitForText("Pattern not found", kScanLimitMs);
  double ms = MsSince(t0);
  pty.Send("q");
  EndProgram(pty);
  return done ? ms : -1;
}

template <typename Measure>
double Best(Measure measure) {
  double best = -1;
  for (int i = 0; i < kRuns; ++i) {
    double ms = measure();
    if (ms >= 0 && (best < 0 || ms < best)) best = ms;
  }
  return best;
}

void Row(const char* what, double ms, double ours) {
  if (ms < 0) {
    std::printf("  %-44s      failed\n", what);
    return;
  }
  std::printf("  %-44s %9.1f ms", what, ms);
  if (ours > 0) std::printf("   %6.1f times ours", ms / ours);
  std::printf("\n");
}

std::vector<std::string> GrepArgs(const char* option, const std::vector<std::string>& terms, const std::string& file) {
  std::vector<std::string> args = {"grep", "-c", option};
  for (const std::string& t : terms) {
    args.push_back("-e");
    args.push_back(t);
  }
  args.push_back(file);
  return args;
}

void Compare(const char* title, const std::string& document, const std::string& text,
             const std::vector<std::string>& terms) {
  std::string expression, pattern;
  for (const std::string& t : terms) {
    expression += (expression.empty() ? "" : "|") + t;
    pattern += (pattern.empty() ? "" : "|") + t;
  }
  std::printf("%s: %s\n", title, expression.c_str());
  const double ours = Best([&] { return ViewerSearch(document, expression); });
  Row("viewer, F3 until \"Textende erreicht\"", ours, -1);
  Row("less, / until \"Pattern not found\"", Best([&] { return LessSearch(text, pattern); }), ours);
  Row("grep -c -F", Best([&] { return TimeCommand(GrepArgs("-F", terms, text)); }), ours);
  Row("grep -c -i", Best([&] { return TimeCommand(GrepArgs("-i", terms, text)); }), ours);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = std::string(VELUMAR_BUILD_DIR) + "/bench/corpus";
  std::string text = argc > 1 ? argv[1] : dir + "/corpus-1m-cp437.txt";
  const std::string document = text + ".doc";
  if (!Exists(text)) {
    if (argc > 1) {
      std::fprintf(stderr, "no corpus at %s\n", text.c_str());
      return 1;
    }
    Shell("mkdir -p '" + dir + "'");
    if (Shell("bash '" VELUMAR_CORPUS_SCRIPT "' --lines 1000000 --enc cp437 --out '" + text + "'") != 0) return 1;
  }
  if (!Exists(document) &&
      Shell("'" VELUMAR_GENERATOR "' build '" + text + "' -o '" + document + "' --encoding cp437") != 0)
    return 1;

  std::printf("corpus %s, best of %d runs\n", text.c_str(), kRuns);
  Compare("one term", document, text, {kSingle});
  Compare("three terms, 22-line window", document, text, {std::begin(kTriple), std::end(kTriple)});
  return 0;
}
