// Help files that are not what they claim: F1 must read only a regular file, never more than
// it can show, and never block. Each case puts something under the help file's name beside
// the document, presses F1 in a bounded child, and looks at what the screen shows and at how
// many bytes the process read meanwhile (rchar of /proc/self/io).
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "info/help_screen.h"
#include "platform/scripted.h"
#include "tests/hardening/bounded_run.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/fresh_viewer.h"
#include "tests/support/script_run.h"
#include "tests/support/support.h"

namespace {

namespace script = platform::script;

int64_t BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  int64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

enum class Shown { kBuiltin, kHelpFile };

struct Case {
  const char* name;
  std::function<void(const std::string& path)> make;  // puts it at the help file's path
  Shown shown;
  const char* row3;  // columns 3-12 of row 3 when the help file is shown
};

void Sparse(const std::string& path, const std::string& head, off_t size) {
  testing_support::WriteFile(path, head);
  ASSERT_EQ(truncate(path.c_str(), size), 0);
}

const Case kCases[] = {
    {"a directory", [](const std::string& p) { std::filesystem::create_directory(p); }, Shown::kBuiltin, ""},
    {"a FIFO without a writer", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, Shown::kBuiltin, ""},
    {"a link to /dev/zero", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }, Shown::kBuiltin, ""},
    {"a link to /dev/tty", [](const std::string& p) { std::filesystem::create_symlink("/dev/tty", p); }, Shown::kBuiltin, ""},
    {"no line ends", [](const std::string& p) { testing_support::WriteFile(p, std::string(1 << 20, 'x')); },
     Shown::kHelpFile, "xxxxxxxxxx"},
    {"a 100 MB sparse file", [](const std::string& p) { Sparse(p, "Hilfe\n", 100 << 20); }, Shown::kHelpFile,
     "Hilfe     "},
    {"a 100 MB file of line ends", [](const std::string& p) { testing_support::WriteFile(p, std::string(100 << 20, '\n')); },
     Shown::kHelpFile, "          "},
};

std::string RunCase(const Case& c) {
  testing_support::FreshViewer();
  testing_support::DocRecipe recipe;
  recipe.lines = {"Text"};
  testing_support::TestDocument doc(recipe);
  c.make(doc.directory() + "/testdoc.HLP");
  const int64_t before = BytesReadSoFar();
  if (before < 0) return "cannot read /proc/self/io";
  // No key queued: it is caught waiting, its window on the screen.
  if (testing_support::Returns(ShowHelp)) return "returned without a key";
  const int64_t read = BytesReadSoFar() - before;
  if (read > static_cast<int64_t>(kHelpReadLimit) + 4096)
    return "read " + std::to_string(read) + " bytes for a screen of 22 lines";
  const bool builtin = script::RowText(3).find("Programm-Bedienung") != std::string::npos;
  if (builtin != (c.shown == Shown::kBuiltin))
    return (builtin ? "showed the built-in screen:\n" : "showed a help file:\n") + script::ScreenDump();
  if (c.shown == Shown::kHelpFile && script::Text(3, 3, 12) != c.row3)
    return "row 3 shows \"" + script::Text(3, 3, 12) + "\"";
  return "";
}

TEST(HostileHelpFile, OnlyARegularFileIsReadAndNeverMoreThanIsShown) {
  for (const Case& c : kCases) EXPECT_TRUE(hardening::RunBounded([&] { return RunCase(c); })) << c.name;
}

}  // namespace
