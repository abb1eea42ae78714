// velumar as users run it: the real binary, its files, messages and exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "core/startup.h"
#include "generator/architecture.h"
#include "tests/support/support.h"

using testing_support::ReadFile;
using testing_support::RunProgram;
using testing_support::WriteFile;

namespace {

class Velumar : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(Path("stub"), "#stub " + std::string(kStoredOffsetSignature) + std::string(8, '\0') + " end");
  }

  std::string Path(const std::string& name) const { return scratch_.Path(name); }

  testing_support::ProgramResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), testing_support::BuildDir() + "/velumar");
    return RunProgram(args);
  }
  // build in.txt -o out with the test stub, plus the given options.
  testing_support::ProgramResult Build(std::vector<std::string> options = {}) {
    std::vector<std::string> args = {"build", Path("in.txt"), "-o", Path("out"), "--stub", Path("stub")};
    args.insert(args.end(), options.begin(), options.end());
    return Run(args);
  }
  size_t Files() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(scratch_.path()), {}));
  }

  testing_support::ScratchDir scratch_{"velumar-cli"};
};

constexpr const char* kText =
    "Handbuch\n"
    "\n"
    "\fKapitel 1: Gr\xC3\xBC\xC3\x9F" "e\n"
    "Text mit \xC2\xB0" "1EFarbe\xC2\xB0" "07 und\tTab, \xE2\x94\x80\xE2\x94\x80 Linien\n"
    "\fKapitel 2\n"
    "Ende\n";

TEST_F(Velumar, BuildThenExtractGivesTheInputBack) {
  WriteFile(Path("in.txt"), kText);
  for (std::vector<std::string> options : {std::vector<std::string>{}, {"--no-compress"}}) {
    ASSERT_EQ(Build(options).exit_code, 0);
    auto extracted = Run({"extract", Path("out")});
    EXPECT_EQ(extracted.exit_code, 0);
    EXPECT_EQ(extracted.out, kText);
  }
  struct stat st {};
  ASSERT_EQ(stat(Path("out").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);

  const std::string cp437 = "Gr\x81\xE1" "e\n\f\xF8" "1Ex\x1B[2J\n";
  WriteFile(Path("in.txt"), cp437);
  ASSERT_EQ(Build({"--encoding", "cp437"}).exit_code, 0);
  EXPECT_EQ(Run({"extract", Path("out"), "--encoding=cp437"}).out, cp437);
  ASSERT_EQ(Run({"extract", Path("out"), "-o", Path("back.txt")}).exit_code, 0);
  EXPECT_EQ(ReadFile(Path("back.txt")), "Gr\xC3\xBC\xC3\x9F" "e\n\f\xC2\xB0" "1Ex\x1B[2J\n");
}

TEST_F(Velumar, DumpShowsFieldsVerdictAndCounts) {
  WriteFile(Path("in.txt"), kText);
  WriteFile(Path("kw"), "Ende\n");
  ASSERT_EQ(Build({"--keywords", Path("kw"), "--no-exit-question", "--scheme=3", "--highlight", "text"}).exit_code, 0);
  auto dump = Run({"dump", Path("out")});
  EXPECT_EQ(dump.exit_code, 0);
  for (const char* want : {"checksum          ", ": valid", "Title             in.txt\n", "SchemeIndex       3\n",
                           "HighlightWords[1] TEXT\n", "(no exit question)", "LetterIndex       E=1\n",
                           "counts            6 lines, 2 pages, 1 keywords\n"})
    EXPECT_NE(dump.out.find(want), std::string::npos) << want << "\n" << dump.out;

  std::string bytes = ReadFile(Path("out"));
  bytes[bytes.find(" end") + 4 + 43] ^= 1;  // the title's second character
  WriteFile(Path("bad"), bytes);
  auto bad = Run({"dump", Path("bad")});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.out.find("INVALID"), std::string::npos);
  EXPECT_EQ(Run({"extract", Path("bad")}).exit_code, 1);
}

// --arch picks the built viewer of that architecture, --stub overrides it, and a viewer for
// another machine than the one asked for is refused; dump names what the document runs on.
class VelumarArch : public Velumar {
 protected:
  struct Case {
    std::vector<std::string> options;
    std::string viewer;  // the viewer the document must carry; empty: refused
    std::string architecture_or_error;
  };
  void Expect(const std::vector<Case>& cases) {
    WriteFile(Path("in.txt"), kText);
    for (const Case& c : cases) {
      std::filesystem::remove(Path("out"));
      std::vector<std::string> args = {"build", Path("in.txt"), "-o", Path("out")};
      args.insert(args.end(), c.options.begin(), c.options.end());
      const std::string what = c.options.empty() ? "no options" : c.options.front() + " " + c.options.back();
      auto result = Run(args);
      if (c.viewer.empty()) {
        EXPECT_EQ(result.exit_code, 1) << what;
        EXPECT_NE(result.err.find(c.architecture_or_error), std::string::npos) << what << ": " << result.err;
        EXPECT_FALSE(std::filesystem::exists(Path("out"))) << what;
        continue;
      }
      ASSERT_EQ(result.exit_code, 0) << what << ": " << result.err;
      EXPECT_TRUE(testing_support::CarriesViewer(ReadFile(Path("out")), ReadFile(c.viewer))) << what;
      auto dump = Run({"dump", Path("out")});
      EXPECT_EQ(dump.exit_code, 0) << what;
      EXPECT_NE(dump.out.find("\narchitecture      " + c.architecture_or_error + "\n"), std::string::npos)
          << what << ":\n" << dump.out;
    }
  }
  const std::string own_{OwnArchitecture()}, native_ = testing_support::BuildDir() + "/velumar-viewer";
};

TEST_F(VelumarArch, TheNativeViewerByDefaultOrByNameAndAStubOfAnyKind) {
  Expect({
      {{}, native_, own_},
      {{"--arch", own_}, native_, own_},
      {{"--stub", Path("stub")}, Path("stub"), "not an ELF executable"},
      {{"--arch", own_, "--stub", Path("stub")}, "", "stub: not a viewer for " + own_ + " (not an ELF executable)"},
  });
}

TEST_F(VelumarArch, TheAarch64ViewerByNameOrAsStub) {
  const std::string aarch64 = testing_support::Aarch64Viewer();
  if (aarch64.empty()) GTEST_SKIP() << "this build has no aarch64 viewer (its cross tool chain is missing)";
  Expect({
      {{"--arch", "aarch64"}, aarch64, "aarch64"},
      {{"--arch=arm64"}, aarch64, "aarch64"},
      {{"--stub", aarch64}, aarch64, "aarch64"},
      {{"--arch", "aarch64", "--stub", native_}, "", "not a viewer for aarch64 but for " + own_},
      {{"--arch", own_, "--stub", aarch64}, "", "not a viewer for " + own_ + " but for aarch64"},
  });
}

// 254 different characters in one 255-character line need about 8 bits each: more code bytes
// than a record holds, so the document is stored plain, and velumar says so.
TEST_F(Velumar, LineTooLongForCodesIsStoredPlain) {
  std::string line = "a";
  for (int c = 1; c < 256; ++c)
    if (c != '\n') line += static_cast<char>(c);
  WriteFile(Path("in.txt"), line + "\n");
  auto result = Build({"--encoding", "cp437"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.err.find("is stored uncompressed"), std::string::npos) << result.err;
  EXPECT_NE(Run({"dump", Path("out")}).out.find("Compressed        off"), std::string::npos);
  EXPECT_EQ(Run({"extract", Path("out"), "--encoding", "cp437"}).out, line + "\n");
}

TEST_F(Velumar, WrapSplitsLongLines) {
  WriteFile(Path("in.txt"), std::string(300, 'x') + "\n");
  EXPECT_EQ(Build().exit_code, 1);
  ASSERT_EQ(Build({"--wrap", "80"}).exit_code, 0);
  EXPECT_EQ(Run({"extract", Path("out")}).out, std::string(80, 'x') + "\n" + std::string(80, 'x') + "\n" +
                                                   std::string(80, 'x') + "\n" + std::string(60, 'x') + "\n");
}

// Bad input: a message naming the file and place, exit code 1, no output and no temporary file.
TEST_F(Velumar, BadInputLeavesNothingBehind) {
  struct Case {
    std::string input;
    std::vector<std::string> options;
    std::string message;
  } cases[] = {
      {"ok\n" + std::string(256, 'x'), {}, "in.txt:2:256: line is longer than 255 characters"},
      {"a\nb\xC3(\n", {}, "in.txt:2:2: invalid UTF-8"},
      {"5 \xE2\x82\xAC\n", {}, "in.txt:1:3: character U+20AC has no code page 437 form"},
      {"x\n", {"--title", std::string(71, 't')}, "the title is 71 characters long, at most 70 fit"},
      {"x\n", {"--maker", "a", "--maker", "b", "--maker", "c"}, "at most two maker lines"},
      {"x\n", {"--notice", "NOTICE"}, "notice.txt: more than 5 lines"},
      {"x\n", {"--keywords", "KEYWORDS"}, "kw.txt:2: keyword \"Dach\" does not occur in the text"},
      {"x\n", {"--stub", "IN"}, "in.txt: not a viewer (no offset block)"},
      {"x\n", {"--stub", "DIR"}, ": is a directory"},
  };
  WriteFile(Path("notice.txt"), "1\n2\n3\n4\n5\n6\n");
  WriteFile(Path("kw.txt"), "x\nDach\n");
  std::filesystem::create_directory(Path("sub"));
  for (const Case& c : cases) {
    WriteFile(Path("in.txt"), c.input);
    std::vector<std::string> options;
    for (const std::string& o : c.options)
      options.push_back(o == "NOTICE" ? Path("notice.txt") : o == "KEYWORDS" ? Path("kw.txt") : o == "IN" ? Path("in.txt")
                        : o == "DIR"  ? Path("sub") : o);
    const size_t files = Files();
    auto result = Build(options);
    EXPECT_EQ(result.exit_code, 1) << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(Path("out")));
    EXPECT_EQ(Files(), files);
  }
  std::vector<std::string> many;
  for (int i = 0; i < 21; ++i) many.insert(many.end(), {"--highlight", "w" + std::to_string(i)});
  EXPECT_NE(Build(many).err.find("at most 20 highlight words"), std::string::npos);
}

TEST_F(Velumar, UsageErrorsExitWithTwo) {
  WriteFile(Path("in.txt"), "x\n");
  const std::vector<std::vector<std::string>> cases = {
      {"build", Path("in.txt")},
      {"build", "-o", Path("out")},
      {"build", Path("in.txt"), "-o", Path("out"), "--frobnicate"},
      {"build", Path("in.txt"), "-o", Path("out"), "--scheme", "17"},
      {"build", Path("in.txt"), "-o", Path("out"), "--scheme", "0"},
      {"build", Path("in.txt"), "-o", Path("out"), "--wrap", "256"},
      {"build", Path("in.txt"), "-o", Path("out"), "--output", "paper"},
      {"build", Path("in.txt"), "-o", Path("out"), "--encoding", "latin1"},
      {"build", Path("in.txt"), "-o", Path("out"), "--title"},
      {"build", Path("in.txt"), "-o", Path("out"), "--arch", "ppc64el"},
      {"build", Path("in.txt"), "-o", Path("out"), "--arch"},
      {"build", Path("in.txt"), "-o", Path("out"), "--no-compress=yes"},
      {"build", Path("in.txt"), "-o", Path("out"), "--html=yes"},
      {"build", Path("in.txt"), "-o", Path("out"), "--html", "--arch", "aarch64"},
      {"frobnicate"},
      {},
  };
  for (const auto& args : cases) {
    auto result = Run(args);
    EXPECT_EQ(result.exit_code, 2) << (args.empty() ? "" : args.back());
    EXPECT_NE(result.err.find("velumar --help"), std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(Path("out")));
  auto help = Run({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("Usage: velumar build INPUT -o OUTPUT"), std::string::npos);
  EXPECT_EQ(Run({"build", "--help"}).exit_code, 0);
  EXPECT_EQ(Run({"--version"}).out, "velumar " VELUMAR_VERSION "\n");
}

TEST_F(Velumar, NeverOverwritesItsInputOrTheStub) {
  WriteFile(Path("in.txt"), "x\n");
  const std::string stub = ReadFile(Path("stub"));
  EXPECT_EQ(Run({"build", Path("in.txt"), "-o", Path("in.txt"), "--stub", Path("stub")}).exit_code, 1);
  EXPECT_EQ(Run({"build", Path("in.txt"), "-o", Path("stub"), "--stub", Path("stub")}).exit_code, 1);
  std::filesystem::create_symlink(Path("in.txt"), Path("link"));
  EXPECT_EQ(Run({"build", Path("in.txt"), "-o", Path("link"), "--stub", Path("stub")}).exit_code, 1);
  EXPECT_EQ(ReadFile(Path("in.txt")), "x\n");
  EXPECT_EQ(ReadFile(Path("stub")), stub);
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);  // not replaced by a regular file
  EXPECT_EQ(Run({"build", Path("in.txt"), "-o", Path("fifo"), "--stub", Path("stub")}).exit_code, 1);
  EXPECT_TRUE(std::filesystem::is_fifo(Path("fifo")));
  WriteFile(Path("out"), "an older document");
  EXPECT_EQ(Build().exit_code, 0);  // any other file is replaced
  EXPECT_NE(ReadFile(Path("out")), "an older document");
}

// Standard base64 back to bytes (the page's program place).
std::string FromBase64(std::string_view text) {
  static const std::string kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    if (c == '=') break;
    bits = bits << 6 | static_cast<uint32_t>(kDigits.find(c));
    if ((count += 6) >= 8) out += static_cast<char>(bits >> (count -= 8));
  }
  return out;
}

TEST_F(Velumar, HtmlCarriesTheDocumentBehindTheModuleAsTheExecutableCarriesIt) {
  WriteFile(Path("in.txt"), kText);
  // A stand-in module with the offset block, and its script and page template beside it.
  WriteFile(Path("viewer.wasm"), ReadFile(Path("stub")));
  WriteFile(Path("viewer.js"), "var glue;");
  WriteFile(Path("viewer.html"), "<title>@VELUMAR_TITLE@</title>[@VELUMAR_WASM_SIZE@]{@VELUMAR_PROGRAM@}<pre>@VELUMAR_TEXT@</pre>");
  auto built = Run({"build", Path("in.txt"), "-o", Path("page.html"), "--html", "--stub", Path("viewer.wasm"),
                    "--title", "Grüße <1>"});
  ASSERT_EQ(built.exit_code, 0) << built.err;
  const std::string page = ReadFile(Path("page.html"));
  EXPECT_EQ(page.substr(0, page.find('{')), "<title>Grüße &lt;1&gt;</title>[" + std::to_string(ReadFile(Path("stub")).size()) + "]");
  EXPECT_NE(page.find("<pre>Handbuch\n\nKapitel 1: Grüße\nText mit Farbe und\tTab, ── Linien\n"), std::string::npos) << page;
  struct stat st {};
  ASSERT_EQ(stat(Path("page.html").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);

  // The program place holds the module with its offsets set and the document behind it: the
  // same bytes an executable built from the module carries, which the reader reads back.
  const size_t open = page.find('{'), close = page.find('}');
  WriteFile(Path("program"), FromBase64(page.substr(open + 1, close - open - 1)));
  ASSERT_EQ(Run({"build", Path("in.txt"), "-o", Path("exe"), "--stub", Path("viewer.wasm"), "--title", "Grüße <1>"}).exit_code, 0);
  EXPECT_EQ(ReadFile(Path("program")), ReadFile(Path("exe")));
  EXPECT_EQ(Run({"extract", Path("program")}).out, kText);
}

TEST_F(Velumar, HtmlWithoutTheModulesScriptOrTemplateSaysWhatIsMissing) {
  WriteFile(Path("in.txt"), kText);
  WriteFile(Path("viewer.wasm"), ReadFile(Path("stub")));
  for (const char* present : {"viewer.js", "viewer.html"}) {
    std::filesystem::remove(Path("viewer.js"));
    std::filesystem::remove(Path("viewer.html"));
    WriteFile(Path(present), "@VELUMAR_PROGRAM@");
    auto built = Run({"build", Path("in.txt"), "-o", Path("page.html"), "--html", "--stub", Path("viewer.wasm")});
    EXPECT_EQ(built.exit_code, 1);
    const char* missing = std::string(present) == "viewer.js" ? "viewer.html" : "viewer.js";
    EXPECT_NE(built.err.find(Path(missing)), std::string::npos) << built.err;
    EXPECT_FALSE(std::filesystem::exists(Path("page.html")));
  }
}

}  // namespace
