// scripts/setup against stand-ins for dpkg, dpkg-query, apt-get, id and sudo: it installs
// exactly what is missing of the groups asked for, says so, updates the package lists only
// when it installs, goes through sudo when it is not root, and adds a foreign architecture
// before a package that needs it.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/support.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunProgram;
using testing_support::ScratchDir;
using testing_support::WriteFile;

// The body comes without an interpreter line, since one is put in front here. The execute bits are
// needed because the script under test finds these tools on PATH and runs them as programs.
void WriteTool(const std::string& path, const std::string& body) {
  WriteFile(path, "#!/bin/sh\n" + body);
  chmod(path.c_str(), 0755);
}

// The script with a package list of the test's own in place of the project's.
class SetupScript : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string script = ReadFile(std::string(VELUMAR_SOURCE_DIR) + "/scripts/setup");
    // Cuts out the whole quoted list, from the assignment to the line that holds just the closing
    // quote. That end mark is three characters long (newline, quote, newline), hence end + 3.
    // Searching from start keeps an earlier quote line from matching. If either mark is gone from
    // the script, the fatal assertion stops the test before its body runs.
    const size_t start = script.find("package_groups='\n");
    ASSERT_NE(start, std::string::npos);
    const size_t end = script.find("\n'\n", start);
    ASSERT_NE(end, std::string::npos);
    script.replace(start, end + 3 - start,
                   "package_groups='\nbuild   cc-pkg make-pkg\ntests   test-pkg lib-dev:arm64 data-pkg\n'\n");
    WriteFile(dir_.Path("setup"), script);
    chmod(dir_.Path("setup").c_str(), 0755);
    mkdir(dir_.Path("bin").c_str(), 0755);
    // Adding an architecture writes to the log and also to the foreign list, so a second run in
    // the same directory finds it already there.
    WriteTool(dir_.Path("bin/dpkg"), R"(case $1 in
  --print-architecture) echo amd64 ;;
  --print-foreign-architectures) cat "$FAKE/foreign" 2>/dev/null ;;
  --add-architecture) echo "dpkg --add-architecture $2" >>"$FAKE/log"; echo "$2" >>"$FAKE/foreign" ;;
esac
)");
    // Prints "ARCH installed" for every line "NAME ARCH" of the installed list.
    WriteTool(dir_.Path("bin/dpkg-query"), R"(for last; do :; done
awk -v n="$last" '$1 == n { print $2 " installed"; found = 1 } END { exit !found }' "$FAKE/installed"
)");
    // Logs its arguments on one line and installs nothing: the installed list changes just when a
    // test writes it.
    WriteTool(dir_.Path("bin/apt-get"), "echo \"apt-get $*\" >>\"$FAKE/log\"\n");
    WriteTool(dir_.Path("bin/id"), "echo \"$FAKE_UID\"\n");
    WriteFile(dir_.Path("installed"), "");
  }

  testing_support::ProgramResult Run(std::vector<std::string> args, const std::string& uid = "0",
                                     bool sudo = true) {
    if (sudo) {
      // Logs the first argument alone, then becomes the command it was given, so a call through
      // sudo leaves two lines: "sudo env" and after it the line of apt-get itself.
      WriteTool(dir_.Path("bin/sudo"), "echo \"sudo $1\" >>\"$FAKE/log\"\nexec \"$@\"\n");
    } else {
      std::remove(dir_.Path("bin/sudo").c_str());
    }
    args.insert(args.begin(), dir_.Path("setup"));
    // The stand-ins first; the rest of the system for sh, awk, sed and grep.
    return RunProgram(args, {"PATH=" + dir_.Path("bin") + ":/usr/bin:/bin", "FAKE=" + dir_.Path(""), "FAKE_UID=" + uid});
  }
  // The log comes into being with the first logged call, so a missing file reads as an empty log.
  std::string Log() const {
    struct stat st {};
    return stat(dir_.Path("log").c_str(), &st) == 0 ? ReadFile(dir_.Path("log")) : "";
  }

  ScratchDir dir_;
};

constexpr const char* kUpdate = "apt-get update -qq\n";

TEST_F(SetupScript, InstallsWhatIsMissingOfTheGroupsAskedFor) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string installed;  // "NAME ARCH" lines
    std::string says;       // the package list it announces and installs; empty: nothing to do
  };
  // The build group is asked for in every case and --tests adds the second group. With "cc-pkg
  // arm64" and "make-pkg all" on an amd64 machine, make-pkg counts as there and cc-pkg does not,
  // which leaves "cc-pkg" to install.
  const std::vector<Case> cases = {
      {"nothing there", {}, "", "cc-pkg make-pkg"},
      {"one there", {}, "make-pkg amd64\n", "cc-pkg"},
      {"all there", {}, "cc-pkg amd64\nmake-pkg amd64\n", ""},
      {"another architecture's copy does not count", {}, "cc-pkg arm64\nmake-pkg all\n", "cc-pkg"},
      {"with the tests", {"--tests"}, "cc-pkg amd64\nlib-dev arm64\n", "make-pkg test-pkg data-pkg"},
      {"the arm64 package is what counts for it", {"--tests"},
       "cc-pkg amd64\nmake-pkg amd64\ntest-pkg all\ndata-pkg all\nlib-dev amd64\n", "lib-dev:arm64"},
  };
  for (const Case& c : cases) {
    WriteFile(dir_.Path("installed"), c.installed);
    // With arm64 known beforehand, no case logs or announces the adding of an architecture.
    WriteFile(dir_.Path("foreign"), "arm64\n");
    std::remove(dir_.Path("log").c_str());
    auto result = Run(c.args);
    EXPECT_EQ(result.exit_code, 0) << c.name << ": " << result.err;
    if (c.says.empty()) {
      EXPECT_EQ(result.out, "") << c.name;
      EXPECT_EQ(Log(), "") << c.name << ": no apt-get at all, not even an update";
    } else {
      EXPECT_EQ(result.out, "scripts/setup: installing " + c.says + "\n") << c.name;
      EXPECT_EQ(Log(), std::string(kUpdate) + "apt-get install -y -qq --no-install-recommends " + c.says + "\n")
          << c.name;
    }
  }
}

TEST_F(SetupScript, AddsAForeignArchitectureFirstAndOnlyOnce) {
  // No foreign list is written here, so dpkg reports no foreign architecture at first.
  WriteFile(dir_.Path("installed"), "cc-pkg amd64\nmake-pkg amd64\ntest-pkg all\n");
  auto result = Run({"--tests"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out,
            "scripts/setup: adding the architecture arm64\nscripts/setup: installing lib-dev:arm64 data-pkg\n");
  // The architecture has to come before the update, because the update fetches the package lists
  // of the architectures known at that time.
  EXPECT_EQ(Log(), "dpkg --add-architecture arm64\n" + std::string(kUpdate) +
                       "apt-get install -y -qq --no-install-recommends lib-dev:arm64 data-pkg\n");
  std::remove(dir_.Path("log").c_str());
  // data-pkg is still left out, so the second run has something to install and would show a
  // repeated adding of the architecture in its log.
  WriteFile(dir_.Path("installed"), ReadFile(dir_.Path("installed")) + "lib-dev arm64\n");
  result = Run({"--tests"});
  EXPECT_EQ(result.out, "scripts/setup: installing data-pkg\n");
  EXPECT_EQ(Log().find("--add-architecture"), std::string::npos) << Log();
}

TEST_F(SetupScript, WithoutRootItGoesThroughSudoOrSaysWhatIsMissing) {
  auto result = Run({}, "1000");
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // The update and the install each go through sudo on their own.
  EXPECT_EQ(Log(), "sudo env\napt-get update -qq\nsudo env\napt-get install -y -qq --no-install-recommends cc-pkg make-pkg\n");

  std::remove(dir_.Path("log").c_str());
  result = Run({}, "1000", false);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("cc-pkg make-pkg"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("sudo"), std::string::npos) << result.err;
  EXPECT_EQ(Log(), "");
}

TEST_F(SetupScript, RefusesUnknownGroupsAndArguments) {
  // An unknown option, a group name without its dashes, and bare dashes. All three must end with
  // 2, not with the 1 that stands for a missing sudo, and before any logged tool has run.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"--nope"}, {"tests"}, {"--"}}) {
    auto result = Run(args);
    EXPECT_EQ(result.exit_code, 2) << args[0];
    EXPECT_NE(result.err.find("scripts/setup --tests"), std::string::npos) << args[0] << ": " << result.err;
    EXPECT_EQ(Log(), "") << args[0];
  }
}

}  // namespace
