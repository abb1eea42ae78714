// velumar given what it cannot build, and velumar interrupted: the real binary must refuse
// with a message that names the culprit, exit with 1, and leave no output and no temporary
// file behind; an interrupted build leaves nothing either.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace std::string_literals;

#include "tests/support/support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::WriteFile;

class HostileVelumar : public ::testing::Test {
 protected:

  std::string Path(const std::string& name) const { return scratch_.Path(name); }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(scratch_.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string Velumar() { return testing_support::BuildDir() + "/velumar"; }

  testing_support::ScratchDir scratch_{"velumar-hostile"};
};

TEST_F(HostileVelumar, RefusesWithAMessageExitCode1AndNoOutput) {
  struct Case {
    const char* name;
    std::string input;        // written to in.txt unless empty
    std::string input_path;   // "" for in.txt
    std::string output_path;  // "" for out
    std::string message;      // part of the error
  };
  fs::create_directory(Path("ordner"));
  const Case cases[] = {
      {"invalid UTF-8", "gut\nschlecht \xC3\x28\n", "", "", "in.txt:2:10: invalid UTF-8"},
      {"a NUL byte", "eins\nzw\0ei\n"s, "", "", "in.txt:2:3: NUL character"},
      {"a 10 MB single line", std::string(10 << 20, 'x'), "", "", "in.txt:1:256: line is longer than 255"},
      {"an input that is a directory", "", Path("ordner"), "", "ordner: is a directory"},
      {"an input that does not exist", "", Path("fehlt.txt"), "", "fehlt.txt: cannot open"},
      {"an output in a missing directory", "x\n", "", Path("fehlt/out"), "fehlt/out: cannot create"},
      {"an output that is a directory", "x\n", "", Path("ordner"), "ordner: is a directory"},
  };
  for (const Case& c : cases) {
    if (!c.input.empty()) WriteFile(Path("in.txt"), c.input);
    const std::vector<std::string> before = Entries();
    const auto result = testing_support::RunProgram(
        {Velumar(), "build", c.input_path.empty() ? Path("in.txt") : c.input_path, "-o",
         c.output_path.empty() ? Path("out") : c.output_path});
    EXPECT_EQ(result.exit_code, 1) << c.name;
    EXPECT_NE(result.err.find("velumar: "), std::string::npos) << c.name << ": " << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.name << ": " << result.err;
    EXPECT_LT(result.err.size(), 400u) << c.name << ": one clear line, not a dump";
    EXPECT_EQ(Entries(), before) << c.name;
    fs::remove(Path("in.txt"));
  }
}

// Output that cannot be written in full: standard output on a full disk, a file size limit
// (ulimit -f) reached while the output is written. Each is a failure with a message, and
// a written file never stays behind half made.
TEST_F(HostileVelumar, OutputThatCannotBeWrittenIsAFailureWithAMessage) {
  std::string text;
  while (text.size() < (200 << 10)) text += "Zeile mit etwas Text im Haus und Garten\n";
  WriteFile(Path("in.txt"), text);
  ASSERT_EQ(testing_support::RunProgram({Velumar(), "build", Path("in.txt"), "-o", Path("doc")}).exit_code, 0);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    testing_support::RunOptions options;
    const char* message;
  };
  const Case cases[] = {
      {"dump to a full disk", {"dump", Path("doc")}, {{}, "/dev/full", -1}, "standard output: cannot write"},
      {"extract to a full disk", {"extract", Path("doc")}, {{}, "/dev/full", -1}, "standard output: cannot write"},
      {"build at the file size limit", {"build", Path("in.txt"), "-o", Path("out")}, {{}, "", 100 << 10},
       "file size limit"},
      {"extract -o at the file size limit", {"extract", Path("doc"), "-o", Path("out")}, {{}, "", 100 << 10},
       "file size limit, no output written"},
      {"extract to standard output at the file size limit", {"extract", Path("doc")},
       {{}, Path("stdout.txt"), 100 << 10}, "standard output reached the file size limit"},
  };
  WriteFile(Path("stdout.txt"), "");
  const std::vector<std::string> before = Entries();
  for (const Case& c : cases) {
    std::vector<std::string> argv = c.args;
    argv.insert(argv.begin(), Velumar());
    const auto result = testing_support::RunProgram(argv, c.options);
    EXPECT_EQ(result.exit_code, 1) << c.name;
    EXPECT_NE(result.err.find("velumar: "), std::string::npos) << c.name << ": " << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.name << ": " << result.err;
    EXPECT_EQ(Entries(), before) << c.name << ": no output, no temporary file";
  }
}

// Whether the process has a handler of its own for the signal (the SigCgt mask in /proc).
bool CatchesSignal(pid_t pid, int sig) {
  std::istringstream status(testing_support::ReadFile("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
  return false;
}

// SIGINT and SIGTERM while reading and building, and again the moment the temporary output
// appears (while it is written): no output, no temporary file, and the exit status says so.
TEST_F(HostileVelumar, AnInterruptedBuildLeavesNoPartialOutput) {
  std::string text;
  for (int i = 0; text.size() < (16 << 20); ++i) text += "Zeile " + std::to_string(i) + " mit etwas Text im Haus und Garten\n";
  WriteFile(Path("in.txt"), text);
  text.clear();
  const std::vector<std::string> inputs_only = Entries();

  // Starts a build, signals it when `moment` says so, and checks what it left. True when the
  // signal ended it (rather than coming after the build had finished).
  auto interrupt = [&](int sig, const std::function<void(pid_t)>& moment) {
    const pid_t pid = fork();
    if (pid == 0) {
      const std::string velumar = Velumar(), in = Path("in.txt"), out = Path("out");
      execl(velumar.c_str(), velumar.c_str(), "build", in.c_str(), "-o", out.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    moment(pid);
    kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (code == 0) {  // it finished first: then the output is whole
      EXPECT_TRUE(fs::exists(Path("out")));
      fs::remove(Path("out"));
      return false;
    }
    EXPECT_EQ(code, 1) << "an interrupted build fails like any other";
    EXPECT_EQ(Entries(), inputs_only) << "signal " << sig;
    return true;
  };
  // Early: as soon as velumar has taken over the signals (a slow start under the sanitizers
  // must not let the signal arrive before velumar runs at all), while it still reads.
  const auto early = [](pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!CatchesSignal(pid, SIGTERM) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  };
  bool writing = false;  // the temporary output was there when the signal was sent
  const auto once_writing = [&](pid_t) {
    // Bounded: at most 30 s of looking every 0.1 ms for the temporary file.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Entries().size() == inputs_only.size() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    writing = Entries().size() > inputs_only.size() && !fs::exists(Path("out"));
  };
  for (int sig : {SIGINT, SIGTERM}) {
    EXPECT_TRUE(interrupt(sig, early)) << "the build ended within 20 ms: the test proved nothing";
    // The write is short; a few tries catch it in the act.
    bool caught = false;
    for (int attempt = 0; attempt < 5 && !caught; ++attempt) caught = interrupt(sig, once_writing) && writing;
    EXPECT_TRUE(caught) << "never caught a build while it wrote its output";
  }
}

}  // namespace
