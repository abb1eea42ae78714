// Text output to targets that must not or cannot be written, beyond those the output tests
// cover: without permission (as an unprivileged user, since root writes anywhere), a
// read-only file, links to the document itself and a FIFO nobody reads. Each must end in
// "Fehler beim Drucken" with the document and its directory exactly as they were.
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "output/text_output.h"
#include "page/navigation.h"
#include "platform/output_device.h"
#include "platform/scripted.h"
#include "screen/input_events.h"
#include "tests/hardening/bounded_run.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/fresh_viewer.h"
#include "tests/support/script_run.h"
#include "tests/support/support.h"

namespace {

namespace fs = std::filesystem;
namespace script = platform::script;
constexpr uid_t kNobody = 65534;

// Contents and mode of every entry below dir, to see that nothing changed.
std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> entries;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    struct stat st {};
    lstat(e.path().c_str(), &st);
    const bool regular = S_ISREG(st.st_mode);
    entries.push_back(e.path().string() + " " + std::to_string(st.st_mode) + " " +
                      (regular ? testing_support::ReadFile(e.path()) : std::string()));
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

struct Case {
  const char* name;
  // Prepares the target below dir (as root where that is who runs the tests) and names it.
  std::function<std::string(const std::string& dir)> target;
  bool unprivileged;  // the dialog runs as an ordinary user
};

const Case kCases[] = {
    {"a directory without write permission",
     [](const std::string& d) {
       fs::create_directory(d + "/ro");
       chmod((d + "/ro").c_str(), 0555);
       return d + "/ro/aus.txt";
     },
     true},
    {"a read-only file",
     [](const std::string& d) {
       testing_support::WriteFile(d + "/fest.txt", "bleibt\n");
       chmod((d + "/fest.txt").c_str(), 0444);
       return d + "/fest.txt";
     },
     true},
    {"a hard link to the document",
     [](const std::string& d) {
       fs::create_hard_link(d + "/testdoc", d + "/hart");
       return d + "/hart";
     },
     false},
    {"a symbolic link to the document",
     [](const std::string& d) {
       fs::create_symlink(d + "/testdoc", d + "/weich");
       return d + "/weich";
     },
     false},
    {"the document by a longer path", [](const std::string& d) { return d + "/./../" + fs::path(d).filename().string() + "/testdoc"; },
     false},
    {"a FIFO that nobody reads",
     [](const std::string& d) {
       mkfifo((d + "/rohr").c_str(), 0666);
       return d + "/rohr";
     },
     false},
};

std::string RunCase(const Case& c) {
  testing_support::FreshViewer();
  testing_support::DocRecipe recipe;
  recipe.lines = {"Eins", "Zwei"};
  recipe.options.output_mode = 2;
  testing_support::TestDocument doc(recipe);
  const std::string dir = doc.directory();
  chmod(dir.c_str(), 0755);
  chmod(doc.path().c_str(), 0644);
  platform::PrinterRoutes no_printer;
  no_printer.devices = {dir + "/lp0", dir + "/lp1", dir + "/lp2"};
  platform::SetPrinterRoutesForTest(no_printer);
  const std::string target = c.target(dir);
  if (target.size() > 60) return "the target's name does not fit the input line: " + target;
  const std::vector<std::string> before = Listing(dir);
  if (c.unprivileged && geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
    return "cannot become an ordinary user";

  for (int k = 0; k < 3; ++k) script::KeyCode(kKeyDown);  // LPT1 -> "Datei..."
  script::KeyCode(kKeyEnter);
  script::KeyCode(kKeyCtrlY);
  script::Type(target);
  script::KeyCode(kKeyEnter);
  for (int k = 0; k < 3; ++k) script::KeyCode(kKeyDown);  // the page on screen -> the whole text
  script::KeyCode(kKeyEnter);
  // It waits under its message.
  if (testing_support::Returns([] { TextOutput(ViewPosition{}); })) return "the dialog ended without waiting for a key";
  if (script::Text(13, 31, 49) != "Fehler beim Drucken") return "row 13 shows \"" + script::RowText(13) + "\"";
  if (Listing(dir) != before) return "the files changed";
  return "";
}

TEST(HostileOutput, UnwritableTargetsFailAndChangeNothing) {
  for (const Case& c : kCases) EXPECT_TRUE(hardening::RunBounded([&] { return RunCase(c); })) << c.name;
}

}  // namespace
