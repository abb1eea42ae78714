// Text output to targets that must not or cannot be written, beyond those the output tests
// cover: without permission (as an unprivileged user, since root writes anywhere), a
// read-only file, links to the document itself and a FIFO nobody reads. Each must end in
// "Fehler beim Drucken" with the document and its directory exactly as they were.
//
// And targets that take nothing once the writing has begun (a FIFO, a printer device or a
// spooler whose reader stalls): Esc must still end the output, as it does between lines.
#include <fcntl.h>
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

// The keys of F6's dialog that write the whole text to device: LPT1, or a file of that name.
void QueueWholeTextTo(const std::string& device) {
  const bool printer = device == "LPT1";
  for (int k = 0; k < (printer ? 0 : 3); ++k) script::KeyCode(kKeyDown);  // LPT1 or "Datei..."
  script::KeyCode(kKeyEnter);
  if (!printer) {
    script::KeyCode(kKeyCtrlY);
    script::Type(device);
    script::KeyCode(kKeyEnter);
  }
  for (int k = 0; k < 3; ++k) script::KeyCode(kKeyDown);  // the page on screen -> the whole text
  script::KeyCode(kKeyEnter);
}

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

  QueueWholeTextTo(target);
  // It waits under its message.
  if (testing_support::Returns([] { TextOutput(ViewPosition{}); })) return "the dialog ended without waiting for a key";
  if (script::Text(13, 31, 49) != "Fehler beim Drucken") return "row 13 shows \"" + script::RowText(13) + "\"";
  if (Listing(dir) != before) return "the files changed";
  return "";
}

TEST(HostileOutput, UnwritableTargetsFailAndChangeNothing) {
  for (const Case& c : kCases) EXPECT_TRUE(hardening::RunBounded([&] { return RunCase(c); })) << c.name;
}

// ---- Output that cannot go on ----------------------------------------------------------------

constexpr int kStallLines = 20000;  // more than a pipe and a piece of output hold

std::string NumberedText(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += "Zeile " + std::to_string(i) + "\n";
  return text;
}

struct StallCase {
  const char* name;
  const char* device;  // "LPT1", or a file name below the directory
  // Prepares the target below dir: the printer routes and a reader that never reads (its
  // descriptor is returned and kept open), or -1 for none.
  std::function<int(const std::string& dir)> target;
  bool esc_between_lines;  // Esc at line 100, else while the output waits
};

platform::PrinterRoutes RoutesTo(const std::string& device, std::vector<std::string> spooler) {
  platform::PrinterRoutes routes;
  routes.devices = {device, device, device};
  routes.spooler = std::move(spooler);
  routes.printers = {};
  return routes;
}

// A FIFO with a reader that never reads.
int StalledFifo(const std::string& path) {
  if (mkfifo(path.c_str(), 0600) != 0) return -1;
  return open(path.c_str(), O_RDONLY | O_NONBLOCK);
}

const StallCase kStallCases[] = {
    {"Esc between lines, to a file", "aus.txt", [](const std::string&) { return -1; }, true},
    {"a FIFO whose reader stalls", "rohr",
     [](const std::string& d) { return StalledFifo(d + "/rohr"); }, false},
    {"a printer device that takes nothing", "LPT1",
     [](const std::string& d) {
       platform::SetPrinterRoutesForTest(RoutesTo(d + "/lp", {"false"}));
       return StalledFifo(d + "/lp");
     },
     false},
    {"a spooler that reads nothing", "LPT1",
     [](const std::string& d) {
       platform::SetPrinterRoutesForTest(RoutesTo(d + "/kein-lp", {"sleep", "30"}));
       return -1;
     },
     false},
};

std::string RunStallCase(const StallCase& c) {
  testing_support::FreshViewer();
  testing_support::DocRecipe recipe;
  for (int i = 1; i <= kStallLines; ++i) recipe.lines.push_back("Zeile " + std::to_string(i));
  recipe.options.output_mode = 2;
  testing_support::TestDocument doc(recipe);
  const std::string dir = doc.directory();
  const int reader = c.target(dir);
  const std::string device = c.device[0] == 'L' ? std::string(c.device) : dir + "/" + c.device;

  QueueWholeTextTo(device);
  int last_line = 0;
  OutputProgressHook = [&](int32_t line) {
    last_line = line;
    if (c.esc_between_lines && line == 100) script::KeyCode(kKeyEsc);
  };
  if (!c.esc_between_lines) script::KeyCode(kKeyEsc, script::Now() + 1);  // due once it waits
  // It waits under its message.
  if (testing_support::Returns([] { TextOutput(ViewPosition{}); })) return "the dialog ended without waiting for a key";
  OutputProgressHook = nullptr;
  if (script::Text(11, 29, 51) != "* Ausgabe abgebrochen *") return "row 11 shows \"" + script::RowText(11) + "\"";
  if (last_line >= kStallLines) return "every line was written";
  if (c.esc_between_lines) {
    if (last_line != 100) return "went on to line " + std::to_string(last_line);
    // The lines before the Esc went out, without the closing form feed.
    if (testing_support::ReadFile(device) != NumberedText(1, 100)) return "the file holds other text";
  }
  if (reader >= 0) close(reader);
  return "";
}

TEST(HostileOutput, EscEndsAnOutputThatCannotGoOn) {
  for (const StallCase& c : kStallCases) EXPECT_TRUE(hardening::RunBounded([&] { return RunStallCase(c); })) << c.name;
}

}  // namespace
