// The output device service: files created and replaced, the printer ports through their
// devices or the spooler, write failures seen at once, the executable never written.
#include "platform/output_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/platform.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;
using platform::OutputDevice;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

class OutputDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("velumar-out-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    old_cwd_ = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(old_cwd_);
    platform::ResetPrinterRoutes();
    platform::SetExecutablePathForTest("");
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Opens, writes the lines, closes; the first error, or 0.
  static int WriteLines(const std::string& name, const std::vector<std::string>& lines) {
    OutputDevice out;
    if (int e = platform::OpenOutput(out, name)) return e;
    int error = 0;
    for (const std::string& line : lines)
      if (error == 0) error = platform::WriteOutputLine(out, line);
    int closed = platform::CloseOutput(out);
    return error != 0 ? error : closed;
  }

  // LPT1..LPT3 lead to these paths; the spooler is the given command, its printers those
  // the printer command lists (none: the default printer for every port).
  void Route(std::vector<std::string> spooler, std::vector<std::string> printers = {}) {
    platform::PrinterRoutes routes;
    routes.devices = {Path("lp0"), Path("lp1"), Path("lp2")};
    routes.spooler = std::move(spooler);
    routes.printers = std::move(printers);
    platform::SetPrinterRoutesForTest(routes);
  }

  fs::path dir_, old_cwd_;
};

TEST_F(OutputDeviceTest, FileIsCreatedOrReplaced) {
  fs::current_path(dir_);
  WriteFile(Path("OUT.TXT"), std::string(5000, 'x'));
  ASSERT_EQ(WriteLines("OUT.TXT", {"Zeile"}), 0);
  EXPECT_EQ(ReadFile(Path("OUT.TXT")), "Zeile\n");
  ASSERT_EQ(WriteLines("neu.txt", {"a"}), 0);  // relative to the current directory
  EXPECT_EQ(ReadFile(Path("neu.txt")), "a\n");
  // A typed name is code page 437; the file system sees UTF-8.
  ASSERT_EQ(WriteLines("B\x81" "cher.txt", {"b"}), 0);
  EXPECT_TRUE(fs::exists(Path("Bücher.txt")));
}

// Files and the spooler get UTF-8 with LF, a printer device code page 437 with CR LF.
TEST_F(OutputDeviceTest, EachTargetGetsTheFormItsReaderExpects) {
  const std::vector<std::string> lines = {"Er\x94" "ffnung \xE1\x10", "", "\f"};
  const std::string utf8 = "Eröffnung ß\x10\n\n\f\n";  // control bytes stay, as on standard output
  const std::string cp437 = "Er\x94" "ffnung \xE1\x10\r\n\r\n\f\r\n";
  struct Case {
    const char* name;
    const char* device;  // made as a file before the run; nullptr: the device is missing
    const char* written;
    const std::string& expected;
  } cases[] = {
      {"text.txt", nullptr, "text.txt", utf8},
      {"LPT1", "lp0", "lp0", cp437},
      {"LPT2", nullptr, "spooled", utf8},  // no device: the spooler
  };
  fs::current_path(dir_);
  Route({"tee", Path("spooled")});
  for (const Case& c : cases) {
    if (c.device) WriteFile(Path(c.device), "");
    ASSERT_EQ(WriteLines(c.name, lines), 0) << c.name;
    EXPECT_EQ(ReadFile(Path(c.written)), c.expected) << c.name;
  }
}

int g_hook_calls = 0;

// Lines are gathered into pieces; a target that takes nothing is waited for in slices, each
// asking the hook, until it gives up.
TEST_F(OutputDeviceTest, LinesGoOutInPiecesAndAStalledTargetAsksTheHook) {
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  const int reader = open(Path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  OutputDevice out;
  ASSERT_EQ(platform::OpenOutput(out, Path("fifo")), 0);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(platform::WriteOutputLine(out, "Zeile"), 0);
  char buffer[256];
  EXPECT_EQ(read(reader, buffer, sizeof buffer), -1);  // nothing written yet
  ASSERT_EQ(platform::CloseOutput(out), 0);
  EXPECT_EQ(read(reader, buffer, sizeof buffer), 60);

  ASSERT_EQ(platform::OpenOutput(out, Path("fifo")), 0);
  g_hook_calls = 0;
  out.keep_waiting = [] { return ++g_hook_calls < 3; };
  int error = 0;
  for (int i = 0; error == 0 && i < 100000; ++i) error = platform::WriteOutputLine(out, std::string(99, 'x'));
  EXPECT_EQ(error, platform::kOutputStopped);
  EXPECT_EQ(g_hook_calls, 3);
  platform::AbortOutput(out);
  EXPECT_EQ(out.fd, -1);
  close(reader);
}

TEST_F(OutputDeviceTest, UnwritableTargetsFail) {
  fs::create_directory(Path("sub"));
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  for (const std::string& name : {Path("nowhere/x.txt"), Path("sub"), Path("fifo"), std::string()}) {
    OutputDevice out;
    EXPECT_NE(platform::OpenOutput(out, name), 0) << name;
    EXPECT_EQ(out.fd, -1);
  }
  // A full disk fails at the write of the first piece, or at the close when the text is
  // shorter than a piece.
  OutputDevice out;
  ASSERT_EQ(platform::OpenOutput(out, "/dev/full"), 0);
  EXPECT_EQ(platform::WriteOutputLine(out, "x"), 0);
  EXPECT_EQ(platform::CloseOutput(out), ENOSPC);
  ASSERT_EQ(platform::OpenOutput(out, "/dev/full"), 0);
  int error = 0;
  for (size_t written = 0; error == 0 && written <= platform::kOutputPieceBytes; written += 201)
    error = platform::WriteOutputLine(out, std::string(200, 'x'));
  EXPECT_EQ(error, ENOSPC);
  platform::AbortOutput(out);
  EXPECT_EQ(out.fd, -1);
}

TEST_F(OutputDeviceTest, ReadOnlyDirectoryFails) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  fs::create_directory(Path("ro"));
  fs::permissions(Path("ro"), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(WriteLines(Path("ro/x.txt"), {"a"}), EACCES);
}

TEST_F(OutputDeviceTest, TheExecutableIsNeverWritten) {
  WriteFile(Path("doc"), "PROGRAM");
  platform::SetExecutablePathForTest(Path("doc"));
  fs::create_symlink(Path("doc"), Path("link"));
  fs::create_hard_link(Path("doc"), Path("hard"));
  fs::current_path(dir_);
  for (const std::string& name : {Path("doc"), std::string("doc"), std::string("./link"), Path("hard")})
    EXPECT_EQ(WriteLines(name, {"x"}), EPERM) << name;
  EXPECT_EQ(ReadFile(Path("doc")), "PROGRAM");
  // Through the printer route as well.
  platform::PrinterRoutes routes;
  routes.devices = {Path("doc"), Path("doc"), Path("doc")};
  routes.spooler = {"false"};
  platform::SetPrinterRoutesForTest(routes);
  EXPECT_EQ(WriteLines("LPT1", {"x"}), EPERM);  // refused, not handed to the spooler
  EXPECT_EQ(ReadFile(Path("doc")), "PROGRAM");
}

TEST_F(OutputDeviceTest, PrinterNamesInAnyCaseReachTheirDevice) {
  Route({"false"});
  for (const char* dev : {"lp0", "lp1", "lp2"}) WriteFile(Path(dev), "");
  struct Case {
    const char* name;
    const char* device;
  } cases[] = {{"LPT1", "lp0"}, {"lpt2", "lp1"}, {"Lpt3", "lp2"}, {"prn", "lp0"}, {"PRN", "lp0"}};
  for (const Case& c : cases) {
    ASSERT_EQ(WriteLines(c.name, {c.name}), 0) << c.name;
    EXPECT_EQ(ReadFile(Path(c.device)), std::string(c.name) + "\r\n") << c.name;
  }
  // Near misses are plain file names.
  fs::current_path(dir_);
  for (const char* name : {"LPT4", "LPT1.TXT", "PRN1"}) {
    ASSERT_EQ(WriteLines(name, {"f"}), 0);
    EXPECT_EQ(ReadFile(Path(name)), "f\n") << name;
  }
}

TEST_F(OutputDeviceTest, MissingDeviceGoesToTheSpooler) {
  Route({"tee", Path("spooled")});
  ASSERT_EQ(WriteLines("LPT2", {"eins", "\f"}), 0);
  EXPECT_EQ(ReadFile(Path("spooled")), "eins\n\f\n");
  EXPECT_FALSE(fs::exists(Path("lp1")));  // no device file was made
}

// LPT1 is the spooler's default printer, LPT2 and LPT3 its second and third where it lists
// them; a port beyond its list prints on the default one.
TEST_F(OutputDeviceTest, EachPortReachesItsOwnSpoolerPrinter) {
  const std::vector<std::string> spooler = {"sh", "-c", "echo \"$*\" > " + Path("args") + "; cat > /dev/null", "lp"};
  struct Case {
    std::vector<std::string> printers;  // what the printer command writes, a line each
    const char* port;
    const char* args;  // the spooler's arguments
  } cases[] = {
      {{"eins", "zwei ist bereit", "drei"}, "LPT1", ""},
      {{"eins", "zwei ist bereit", "drei"}, "LPT2", "-d zwei"},
      {{"eins", "zwei ist bereit", "drei"}, "LPT3", "-d drei"},
      {{"eins", "zwei"}, "LPT3", ""},
      {{}, "LPT2", ""},
  };
  for (const Case& c : cases) {
    std::string list;
    for (const std::string& p : c.printers) list += p + "\n";
    Route(spooler, {"printf", "%s", list});
    ASSERT_EQ(WriteLines(c.port, {"x"}), 0) << c.port;
    EXPECT_EQ(ReadFile(Path("args")), std::string(c.args) + "\n") << c.port << " of " << c.printers.size();
  }
  // A printer command that does not answer costs a bounded wait and leaves the default.
  Route(spooler, {"sleep", "30"});
  ASSERT_EQ(WriteLines("LPT2", {"x"}), 0);
  EXPECT_EQ(ReadFile(Path("args")), "\n");
}

// A device this user may not write prints through the spooler, as a missing one does.
TEST_F(OutputDeviceTest, ADeviceWithoutPermissionGoesToTheSpooler) {
  WriteFile(Path("lp0"), "");
  ASSERT_EQ(chmod(Path("lp0").c_str(), 0600), 0);
  ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
  Route({"tee", Path("spooled")});
  const pid_t child = fork();
  if (child == 0) {  // as an ordinary user (the tests may run as root, who writes anywhere)
    if (geteuid() == 0 && setuid(65534) != 0) _exit(2);
    _exit(WriteLines("LPT1", {"gedruckt"}) == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(Path("spooled")), "gedruckt\n");
  EXPECT_EQ(ReadFile(Path("lp0")), "");
}

TEST_F(OutputDeviceTest, NoDeviceAndNoSpoolerFails) {
  Route({Path("no-such-spooler")});
  OutputDevice out;
  EXPECT_EQ(platform::OpenOutput(out, "LPT1"), ENOENT);
  // A spooler that refuses the job fails by the time the output is closed, and a pipe it
  // left does not end the program.
  Route({"false"});
  EXPECT_NE(WriteLines("LPT1", std::vector<std::string>(2000, std::string(200, 'p'))), 0);
}

}  // namespace
