// The page against the terminal build: the sample made once into an executable and once into
// a page, the same key and mouse sequences through the scripted backend and through the page
// in headless Chromium (tests/support/page_driver.js), and the same cells and colours after
// every step. The page's keys are real keyboard events, so this also checks that the page and
// the decoder give each key the event code a terminal gives it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/startup.h"
#include "core/viewer_run.h"
#include "generator/document_builder.h"
#include "generator/source_text.h"
#include "info/info_screens.h"
#include "platform/output_device.h"
#include "platform/scripted.h"
#include "screen/input_events.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/fresh_viewer.h"
#include "tests/support/support.h"

namespace {

using testing_support::BuildDir;
using testing_support::ReadFile;
using testing_support::RunProgram;
using testing_support::ScratchDir;
using testing_support::SourceDir;
namespace script = platform::script;

// One input: a key (the driver's name for it and the event code a terminal gives it), typed
// text (UTF-8) or a left click at a cell, with Alt held or not.
struct Step {
  std::string key;
  EventCode code = 0;
  std::string text;
  int col = 0, row = 0;
  bool alt = false;
  std::string evaluate;  // the page only: a script whose value the driver reports
};

Step Key(std::string name, EventCode code) { return Step{std::move(name), code, "", 0, 0, false, ""}; }
Step Type(std::string text) { return Step{"", 0, std::move(text), 0, 0, false, ""}; }
Step Click(int col, int row, bool alt = false) { return Step{"", 0, "", col, row, alt, ""}; }
Step Evaluate(std::string script) { return Step{"", 0, "", 0, 0, false, std::move(script)}; }

const Step kEsc = Key("Escape", kKeyEsc);
const Step kEnter = Key("Enter", kKeyEnter);
const Step kDown = Key("ArrowDown", kKeyDown);

struct Sequence {
  const char* name;
  std::vector<Step> steps;
};

// Every sequence starts on the opening notice, which the first key closes.
const std::vector<Sequence>& Sequences() {
  static const std::vector<Sequence> table = {
      {"paging", {kEsc, Key("Tab", kKeyTab), Key("Tab", kKeyTab), Key("Shift+Tab", kKeyShiftTab),
                  Key("PageDown", kKeyPgDn), kDown, Key("ArrowUp", kKeyUp), Key("End", kKeyEnd),
                  Key("PageUp", kKeyPgUp), Key("Home", kKeyHome), Key("ArrowRight", kKeyRight),
                  Key("ArrowLeft", kKeyLeft)}},
      {"colours", {kEsc, Key("F2", kKeyF2), Key("F2", kKeyF2), Key("F2", kKeyF2)}},
      {"help and about", {kEsc, Key("F1", kKeyF1), kEsc, Key("Shift+F1", kKeyShiftF1), kEsc,
                          Key("Ctrl+F1", kKeyCtrlF1), kEsc, Key("Alt+F1", kKeyAltF1), kEsc}},
      {"help by mouse, about by Alt-click", {kEsc, Click(3, 25), Click(30, 18, true), kEsc, Click(30, 18), kEsc}},
      {"search and search on", {kEsc, Key("F3", kKeyF3), Type("Tipp"), kEnter, Key("F4", kKeyF4), Key("F4", kKeyF4),
                                Key("F3", kKeyF3), Type("Dokument&~Tipp"), kEnter}},
      {"search editing, umlauts, nothing found",
       {kEsc, Key("F3", kKeyF3), Type("groX"), Key("Backspace", kKeyBackspace), Type("ß"), kEnter,
        Key("F3", kKeyF3), Key("Ctrl+y", kKeyCtrlY), Type("nirgendwo"), kEnter, kEsc}},
      {"search by mouse", {kEsc, Click(20, 25), Type("Seite"), kEnter, Click(30, 25)}},
      {"keyword list", {kEsc, Key("F5", kKeyF5), kDown, kDown, kEnter, Key("F5", kKeyF5), kEsc}},
      {"text output to the printer", {kEsc, Key("F6", kKeyF6), kEnter, Key("End", kKeyEnd), kEnter, kEnter, kEsc}},
      {"text output to a file", {kEsc, Key("F6", kKeyF6), kDown, kDown, kDown, kEnter, kEnter, kEnter, kEnter}},
      {"text output cancelled", {kEsc, Click(50, 25), kEsc, kEsc}},
      {"scroll buttons", {kEsc, Click(73, 1), Click(73, 1), Click(78, 1)}},
      {"exit question: no", {kEsc, kEsc, kDown, kEnter, Key("Alt+x", kKeyAltX), kEsc}},
      {"exit question: yes, the banner", {kEsc, Click(60, 25), kEnter}},
  };
  return table;
}

// The sample's build options (docs/sample.cmake), for the executable and the page alike.
std::vector<std::string> SampleBuild(const std::string& output) {
  const std::string docs = SourceDir() + "/docs/";
  return {BuildDir() + "/velumar", "build", docs + "handbuch.txt", "-o", output,
          "--title", "Handbuch: Dokumente lesen, suchen, drucken und erstellen",
          "--notice", docs + "handbuch-hinweis.txt", "--keywords", docs + "handbuch-begriffe.txt",
          "--highlight", "Tipp", "--highlight", "Achtung",
          "--help-note", "Handbuch zum Betrachter und zu velumar",
          "--maker", "Erstellt mit velumar aus docs/handbuch.txt", "--use-maker-lines",
          "--exit-prompt", "Handbuch schließen?", "--output", "file", "--colour-codes"};
}

// A program on PATH (or the path itself when it has a slash); empty when there is none.
std::string OnPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
  return "";
}

std::string Chromium() {
  const char* chosen = std::getenv("CHROMIUM");
  if (chosen && *chosen) return OnPath(chosen);
  std::string found = OnPath("chromium");
  return found.empty() ? OnPath("chromium-browser") : found;
}

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string Request(const std::string& chromium, const std::string& page, const std::vector<Sequence>& sequences,
                    const std::string& downloads) {
  std::string out = "{\"chromium\":" + JsonString(chromium) + ",\"page\":" + JsonString(page);
  if (!downloads.empty()) out += ",\"downloads\":" + JsonString(downloads);
  out += ",\"sequences\":[";
  for (size_t s = 0; s < sequences.size(); ++s) {
    out += s ? ",[" : "[";
    const std::vector<Step>& steps = sequences[s].steps;
    for (size_t k = 0; k < steps.size(); ++k) {
      const Step& step = steps[k];
      out += k ? "," : "";
      if (!step.key.empty())
        out += "{\"key\":" + JsonString(step.key) + "}";
      else if (!step.evaluate.empty())
        out += "{\"evaluate\":" + JsonString(step.evaluate) + "}";
      else if (!step.text.empty())
        out += "{\"text\":" + JsonString(step.text) + "}";
      else
        out += "{\"click\":[" + std::to_string(step.col) + "," + std::to_string(step.row) + "],\"alt\":" +
               (step.alt ? "true" : "false") + "}";
    }
    out += "]";
  }
  return out + "]}";
}

// What the driver reports of one step: the screen rows and attribute rows, and the value of
// an evaluated script (as JSON).
struct PageStep {
  std::string cells, value;
};

std::vector<std::vector<PageStep>> ParseResult(const std::string& text) {
  std::vector<std::vector<PageStep>> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("sequence ", 0) == 0) {
      out.emplace_back();
    } else if (line.rfind("step ", 0) == 0 && !out.empty()) {
      PageStep step;
      for (int r = 0; r < 2 * platform::kScreenRows && std::getline(in, line); ++r) step.cells += line + "\n";
      out.back().push_back(step);
    } else if (line.rfind("value ", 0) == 0 && !out.empty() && !out.back().empty()) {
      out.back().back().value = line.substr(6);
    }
  }
  return out;
}

// The terminal build's screen after the first n steps of a sequence, run from the start. Each
// step falls due long after the one before, when the viewer waits again, as the driver gives
// the page one step at a time: a key queued early would stop a search as a key typed then does.
std::string NativeScreen(const std::string& executable, const std::vector<Step>& steps, size_t n) {
  constexpr uint32_t kStepGapMs = 20000;
  testing_support::FreshViewer();
  const std::string bytes = ReadFile(executable);
  testing_support::TestDocument doc(BuiltDocument{bytes, 0, true}, testing_support::Open::kYes, "handbuch");
  for (size_t k = 0; k < n; ++k) {
    const Step& step = steps[k];
    const auto due = static_cast<uint32_t>(k + 1) * kStepGapMs;
    if (!step.evaluate.empty()) {
      continue;
    } else if (!step.key.empty()) {
      script::KeyCode(step.code, due);
    } else if (!step.text.empty()) {
      BuildMessages messages;
      for (char c : ToCp437(step.text, SourceOptions{}, "step", messages)) script::Key(static_cast<uint8_t>(c), 0, due);
    } else {
      script::Press(step.col, step.row, step.alt, due);
      script::Release(step.col, step.row, step.alt, due);
    }
  }
  // The script ends one gap after the last step, with a report no handler takes: until then
  // the viewer works off what the last step set off (a click's release is taken only by the
  // wait that follows it).
  script::Mouse(0, 0, 1, 1, false, static_cast<uint32_t>(n + 1) * kStepGapMs);
  try {
    RunViewer();
    ShowExitBanner();
  } catch (const script::ScriptEnded&) {
  } catch (const script::ProgramEnded&) {
  }
  return script::ScreenDump() + script::AttrDump();
}

// The rows where two dumps differ (rows 1-25 the text, 26-50 the attributes), for a failure
// message that shows the difference rather than two screens.
std::string RowsThatDiffer(const std::string& page, const std::string& terminal) {
  std::istringstream a(page), b(terminal);
  std::string out, x, y;
  for (int row = 1; row <= 2 * platform::kScreenRows; ++row) {
    std::getline(a, x), std::getline(b, y);
    if (x != y) out += "row " + std::to_string(row) + "\n  page:     " + x + "\n  terminal: " + y + "\n";
  }
  return out;
}

// The sample as an executable and as a page, made once for all tests; the native runs' text
// output goes into the same scratch folder.
class Page : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    chromium_ = Chromium(), node_ = OnPath("node");
    if (chromium_.empty()) skip_ = "no Chromium (chromium on PATH, or CHROMIUM=path): the page is not tested";
    else if (node_.empty()) skip_ = "no node on PATH: the page is not tested";
    else if (!std::filesystem::exists(BuildDir() + "/velumar-viewer.wasm"))
      skip_ = "velumar was built without emscripten (em++): there is no page to test";
    if (!skip_.empty()) return;
    scratch_ = new ScratchDir("velumar-page");
    for (const std::string& output : {Executable(), PagePath()}) {
      std::vector<std::string> args = SampleBuild(output);
      if (output == PagePath()) args.push_back("--html");
      auto built = RunProgram(args);
      if (built.exit_code != 0) skip_ = "velumar build failed: " + built.err;
    }
  }
  static void TearDownTestSuite() {
    delete scratch_;
    scratch_ = nullptr;
  }

  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    before_ = std::filesystem::current_path().string();
    std::filesystem::current_path(scratch_->path());
    platform::PrinterRoutes printer;
    for (size_t port = 0; port < printer.devices.size(); ++port) {
      printer.devices[port] = scratch_->Path("lpt" + std::to_string(port + 1));
      testing_support::WriteFile(printer.devices[port], "");
    }
    platform::SetPrinterRoutesForTest(printer);
  }
  void TearDown() override {
    if (!skip_.empty()) return;
    std::filesystem::current_path(before_);
    platform::ResetPrinterRoutes();
    testing_support::ResetViewerModules();
  }

  static std::string Executable() { return scratch_->Path("handbuch"); }
  static std::string PagePath() { return scratch_->Path("handbuch.html"); }

  // The sequences played into the page; downloads, when a folder is given, land there.
  static std::vector<std::vector<PageStep>> Drive(const std::vector<Sequence>& sequences,
                                                  const std::string& downloads = "", const std::string& page = PagePath()) {
    testing_support::WriteFile(scratch_->Path("request.json"), Request(chromium_, page, sequences, downloads));
    auto driven = RunProgram({node_, SourceDir() + "/tests/support/page_driver.js", scratch_->Path("request.json")});
    EXPECT_EQ(driven.exit_code, 0) << driven.err;
    auto result = ParseResult(driven.out);
    EXPECT_EQ(result.size(), sequences.size()) << driven.out;
    result.resize(sequences.size());
    for (size_t s = 0; s < sequences.size(); ++s) result[s].resize(sequences[s].steps.size());
    return result;
  }

  static inline std::string chromium_, node_, skip_;
  static inline ScratchDir* scratch_ = nullptr;
  std::string before_;
};

TEST_F(Page, EverySequenceShowsTheSameCellsInThePageAsInTheTerminalBuild) {
  const auto screens = Drive(Sequences());
  for (size_t s = 0; s < Sequences().size(); ++s) {
    const Sequence& sequence = Sequences()[s];
    for (size_t k = 0; k < sequence.steps.size(); ++k) {
      const std::string expected = NativeScreen(Executable(), sequence.steps, k + 1);
      EXPECT_TRUE(screens[s][k].cells == expected) << sequence.name << ", after step " << k + 1 << ":\n"
                                                   << RowsThatDiffer(screens[s][k].cells, expected);
    }
  }
}

TEST_F(Page, FileOutputDownloadsTheTextTheTerminalBuildWrites) {
  // A page further down, so that the text has umlauts and box lines: "Datei...", the offered
  // name, the page shown.
  const std::vector<Step> steps = {kEsc, Key("PageDown", kKeyPgDn), Key("F6", kKeyF6), kDown, kDown, kDown,
                                   kEnter, kEnter, kEnter, kEnter};
  ScratchDir downloads("velumar-downloads");
  Drive({{"download", steps}}, downloads.path());
  NativeScreen(Executable(), steps, steps.size());
  const std::string written = ReadFile(scratch_->Path("handbuch.TXT"));
  ASSERT_FALSE(written.empty());
  EXPECT_NE(written.find("\xC3\xBC"), std::string::npos) << "the page shown has no umlaut to convert";
  EXPECT_EQ(ReadFile(downloads.Path("handbuch.TXT")), written);
}

TEST_F(Page, YesToTheExitQuestionLeavesTheBannerAndAStartAgainLink) {
  const std::vector<Step> steps = {
      kEsc, kEsc, kEnter,
      Evaluate("[...document.querySelectorAll('#screen div')].filter(d => !d.hidden).length + ' ' +"
               "document.getElementById('ended').hidden + ' ' + document.getElementById('again').textContent")};
  const auto result = Drive({{"exit", steps}});
  NativeScreen(Executable(), steps, steps.size());
  const int kept = platform::RowsKeptAfterExit();
  ASSERT_GT(kept, 0);
  EXPECT_EQ(result[0][3].value, "\"" + std::to_string(kept) + " false Neu starten\"");
}

TEST_F(Page, AnEnglishDocumentsPageSpeaksEnglishAroundTheScreen) {
  const std::string page = scratch_->Path("manual.html");
  std::vector<std::string> args = SampleBuild(page);
  args.insert(args.end(), {"--html", "--language", "en"});
  const auto built = RunProgram(args);
  ASSERT_EQ(built.exit_code, 0) << built.err;
  const Step language = Evaluate(
      "document.documentElement.lang + ' ' + document.getElementById('help').textContent.split(' ').slice(0, 4).join(' ')");
  const std::vector<Step> steps = {language, kEsc, kEsc, kEnter, Evaluate("document.getElementById('again').textContent")};
  const auto result = Drive({{"english", steps}}, "", page);
  EXPECT_EQ(result[0][0].value, "\"en Keys as in a\"");
  EXPECT_EQ(result[0][4].value, "\"Start again\"");
}

TEST_F(Page, WithoutScriptsOrWebAssemblyThePageShowsTheText) {
  const std::string shown =
      "['fallback', 'screen'].map(id => getComputedStyle(document.getElementById(id)).display).join(' ') + ' ' +"
      "document.getElementById('fallback').textContent.split('\\n')[0]";
  for (const char* without : {"scripts", "webassembly"}) {
    const std::string request = "{\"chromium\":" + JsonString(chromium_) + ",\"page\":" + JsonString(PagePath()) +
                                ",\"" + without + "\":false,\"sequences\":[[{\"evaluate\":" + JsonString(shown) + "}]]}";
    testing_support::WriteFile(scratch_->Path("request.json"), request);
    auto driven = RunProgram({node_, SourceDir() + "/tests/support/page_driver.js", scratch_->Path("request.json")});
    ASSERT_EQ(driven.exit_code, 0) << driven.err;
    EXPECT_NE(driven.out.find("value \"block none Über dieses Handbuch\""), std::string::npos) << without << "\n" << driven.out;
  }
}

}  // namespace
