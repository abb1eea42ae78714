// The installed velumar and the documents it makes, as someone else's machine meets them:
// `cmake --install` into a temporary prefix, velumar run from there (and through a link, and
// moved away from its viewer), the viewer's ELF file checked for what it needs at run time,
// and a document run from an empty directory with almost no environment.
#include <elf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "generator/architecture.h"
#include "tests/support/pty_harness.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;
using testing_support::Aarch64Viewer;
using testing_support::BuildDir;
using testing_support::ReadFile;
using testing_support::RunProgram;
using testing_support::SourceDir;
using testing_support::WriteFile;
using e2e::Which;

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR);
}

std::string TempDir(const char* what) {
  std::string pattern = std::string("/tmp/velumar-") + what + "-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

constexpr const char* kText = "Erste Zeile mit \xC3\xA4 und \xC3\x9F\n\fZwei\nLetzte Zeile\n";
// The same as the document writes it to a pipe: UTF-8, the page-break line as its form feed.
constexpr const char* kPlain = "Erste Zeile mit \xC3\xA4 und \xC3\x9F\n\f\nLetzte Zeile\n";

class InstallTree : public ::testing::Test {
 protected:
  void SetUp() override {
    prefix_ = TempDir("prefix");
    work_ = TempDir("work");
    auto result = RunProgram({VELUMAR_CMAKE_COMMAND, "--install", BuildDir(), "--prefix", prefix_});
    ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
    WriteFile(Work("text.txt"), kText);
  }
  void TearDown() override {
    fs::remove_all(prefix_);
    fs::remove_all(work_);
  }
  std::string Installed(const std::string& path) const { return prefix_ + "/" + path; }
  std::string Work(const std::string& name) const { return work_ + "/" + name; }
  // The installed viewer of an architecture.
  std::string Viewer(std::string_view arch) const {
    return Installed("libexec/velumar/" + std::string(arch) + "/velumar-viewer");
  }
  // Each viewer this build installs, with the one it was built from.
  struct BuiltViewer {
    std::string arch, built;
  };
  static std::vector<BuiltViewer> Viewers() {
    std::vector<BuiltViewer> viewers = {{std::string(OwnArchitecture()), BuildDir() + "/velumar-viewer"}};
    if (!Aarch64Viewer().empty()) viewers.push_back({"aarch64", Aarch64Viewer()});
    return viewers;
  }

  // velumar build of the test text into the work directory, with extra arguments.
  testing_support::ProgramResult Build(const std::string& velumar, const std::string& out,
                                       std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {velumar, "build", Work("text.txt"), "-o", Work(out)};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(args);
  }
  // The made document's text through a pipe.
  std::string PlainTextOf(const std::string& document) {
    auto result = RunProgram({Work(document)});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result.out;
  }

  std::string prefix_, work_;
};

TEST_F(InstallTree, PutsTheProgramsAndManPagesInTheirPlaces) {
  EXPECT_TRUE(IsExecutableFile(Installed("bin/velumar")));
  // The installed viewers are the ones built; the man pages are the sources, compressed or not.
  for (const BuiltViewer& v : Viewers()) {
    EXPECT_TRUE(IsExecutableFile(Viewer(v.arch))) << v.arch;
    EXPECT_EQ(ReadFile(Viewer(v.arch)), ReadFile(v.built)) << v.arch;
  }
  EXPECT_FALSE(fs::exists(Installed("libexec/velumar/velumar-viewer")));
  const std::string gzip = Which("gzip");
  for (const char* page : {"velumar.1", "velumar-viewer.1"}) {
    const std::string source = ReadFile(SourceDir() + "/docs/man/" + page);
    const std::string plain = Installed(std::string("share/man/man1/") + page);
    if (fs::exists(plain)) {
      EXPECT_EQ(ReadFile(plain), source) << page;
    } else {
      ASSERT_TRUE(fs::exists(plain + ".gz")) << page << " is not installed";
      ASSERT_FALSE(gzip.empty()) << "a compressed man page but no gzip to read it";
      auto unpacked = RunProgram({gzip, "-dc", plain + ".gz"});
      EXPECT_EQ(unpacked.exit_code, 0);
      EXPECT_EQ(unpacked.out, source) << page;
    }
  }
}

TEST_F(InstallTree, InstalledVelumarFindsItsViewerAndTheDocumentWorks) {
  auto result = Build(Installed("bin/velumar"), "doc");
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const auto viewer_size = fs::file_size(Viewer(OwnArchitecture()));
  EXPECT_GT(fs::file_size(Work("doc")), viewer_size);
  EXPECT_EQ(ReadFile(Work("doc")).substr(0, 64), ReadFile(Viewer(OwnArchitecture())).substr(0, 64));
  EXPECT_EQ(PlainTextOf("doc"), kPlain);
}

// The document is its viewer byte for byte but for the words the generator fills in, whichever
// of them the options set (the interface language, no exit question); a byte changed anywhere
// else is not its viewer.
TEST_F(InstallTree, TheDocumentIsItsViewerButForTheStoredWords) {
  const std::string viewer = ReadFile(Viewer(OwnArchitecture()));
  const std::vector<std::vector<std::string>> options = {
      {}, {"--language", "en"}, {"--no-exit-question"}, {"--language", "en", "--no-exit-question"}};
  for (const std::vector<std::string>& extra : options) {
    std::string what;
    for (const std::string& o : extra) what += o + " ";
    auto result = Build(Installed("bin/velumar"), "doc", extra);
    ASSERT_EQ(result.exit_code, 0) << what << result.err;
    const std::string doc = ReadFile(Work("doc"));
    EXPECT_TRUE(testing_support::CarriesViewer(doc, viewer)) << what;
    std::string changed = doc;
    changed[64] ^= 1;
    EXPECT_FALSE(testing_support::CarriesViewer(changed, viewer)) << what;
  }
}

// --arch picks each installed viewer; the aarch64 document shows the same text under the
// emulator.
TEST_F(InstallTree, InstalledVelumarMakesADocumentForEachInstalledViewer) {
  if (Aarch64Viewer().empty()) GTEST_SKIP() << "this build has no aarch64 viewer (its cross tool chain is missing)";
  for (const BuiltViewer& v : Viewers()) {
    const std::string doc = "doc-" + v.arch;
    auto result = Build(Installed("bin/velumar"), doc, {"--arch", v.arch});
    ASSERT_EQ(result.exit_code, 0) << v.arch << ": " << result.err;
    EXPECT_TRUE(testing_support::CarriesViewer(ReadFile(Work(doc)), ReadFile(Viewer(v.arch)))) << v.arch;
    auto dump = RunProgram({Installed("bin/velumar"), "dump", Work(doc)});
    EXPECT_NE(dump.out.find("architecture      " + v.arch + "\n"), std::string::npos) << dump.out;
  }
  const std::string qemu = Which("qemu-aarch64-static");
  if (qemu.empty()) GTEST_SKIP() << "no qemu-aarch64-static to run the aarch64 document with";
  auto piped = RunProgram({qemu, Work("doc-aarch64")});
  EXPECT_EQ(piped.exit_code, 0) << piped.err;
  EXPECT_EQ(piped.out, kPlain);
}

TEST_F(InstallTree, ALinkToTheInstalledVelumarFindsTheViewerOfThatInstall) {
  fs::create_directory(Work("bin"));
  fs::create_symlink(Installed("bin/velumar"), Work("bin/velumar"));
  auto result = Build(Work("bin/velumar"), "doc");
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(PlainTextOf("doc"), kPlain);
}

TEST_F(InstallTree, InstalledVelumarMakesThePageFromTheInstalledBrowserViewer) {
  if (!fs::exists(BuildDir() + "/velumar-viewer.wasm")) GTEST_SKIP() << "built without emscripten: no page viewer";
  for (const char* file : {"velumar-viewer.wasm", "velumar-viewer.js", "velumar-viewer.html"})
    EXPECT_EQ(ReadFile(Installed(std::string("libexec/velumar/") + file)), ReadFile(BuildDir() + "/" + file)) << file;
  auto installed = Build(Installed("bin/velumar"), "doc.html", {"--html"});
  ASSERT_EQ(installed.exit_code, 0) << installed.err;
  auto built = Build(BuildDir() + "/velumar", "built.html", {"--html"});
  ASSERT_EQ(built.exit_code, 0) << built.err;
  EXPECT_EQ(ReadFile(Work("doc.html")), ReadFile(Work("built.html")));
}

TEST_F(InstallTree, VelumarWithoutAViewerNamesWhereItLookedAndStubStillWorks) {
  // A copy of velumar far from any viewer.
  fs::create_directories(Work("alone/bin"));
  fs::copy_file(Installed("bin/velumar"), Work("alone/bin/velumar"));
  fs::permissions(Work("alone/bin/velumar"), fs::perms::owner_all);
  auto result = Build(Work("alone/bin/velumar"), "doc");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find(work_ + "/alone/bin/velumar-viewer"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find(work_ + "/alone/libexec/velumar/" + std::string(OwnArchitecture()) + "/velumar-viewer"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("--stub"), std::string::npos) << result.err;
  EXPECT_FALSE(fs::exists(Work("doc")));
  // For a page it names the viewer for the page, and why a velumar may have none.
  result = Build(Work("alone/bin/velumar"), "doc.html", {"--html"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find(work_ + "/alone/libexec/velumar/velumar-viewer.wasm"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("emscripten"), std::string::npos) << result.err;
  EXPECT_FALSE(fs::exists(Work("doc.html")));
  // Another architecture's viewer: in its folder beside velumar, or in its folder of the install.
  const std::string other = OwnArchitecture() == "aarch64" ? "x86_64" : "aarch64";
  result = Build(Work("alone/bin/velumar"), "doc", {"--arch", other});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find(work_ + "/alone/bin/" + other + "/velumar-viewer"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find(work_ + "/alone/libexec/velumar/" + other + "/velumar-viewer"), std::string::npos)
      << result.err;
  EXPECT_FALSE(fs::exists(Work("doc")));

  result = Build(Work("alone/bin/velumar"), "doc", {"--stub", Viewer(OwnArchitecture())});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(PlainTextOf("doc"), kPlain);

  // --stub wins over a viewer that would be found: this one is no viewer at all.
  result = Build(Installed("bin/velumar"), "doc2", {"--stub", Work("text.txt")});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("not a viewer"), std::string::npos) << result.err;
}

// What an ELF executable asks of the system that runs it.
struct ElfNeeds {
  bool read = false;
  bool interpreter = false;           // a dynamic loader (PT_INTERP)
  std::vector<std::string> needed;    // shared libraries (DT_NEEDED)
  bool symbols = false, debug = false;  // .symtab, .debug_info
};

ElfNeeds ReadElf(const std::string& path) {
  ElfNeeds needs;
  const std::string bytes = ReadFile(path);
  Elf64_Ehdr eh;
  if (bytes.size() < sizeof eh || bytes.compare(0, 4, ELFMAG) != 0 || bytes[EI_CLASS] != ELFCLASS64) return needs;
  std::memcpy(&eh, bytes.data(), sizeof eh);
  auto at = [&](uint64_t offset, uint64_t size) { return offset <= bytes.size() && size <= bytes.size() - offset; };
  if (!at(eh.e_phoff, uint64_t{eh.e_phnum} * sizeof(Elf64_Phdr)) ||
      !at(eh.e_shoff, uint64_t{eh.e_shnum} * sizeof(Elf64_Shdr)))
    return needs;
  std::vector<Elf64_Phdr> ph(eh.e_phnum);
  std::memcpy(ph.data(), bytes.data() + eh.e_phoff, ph.size() * sizeof(Elf64_Phdr));
  std::vector<Elf64_Shdr> sh(eh.e_shnum);
  std::memcpy(sh.data(), bytes.data() + eh.e_shoff, sh.size() * sizeof(Elf64_Shdr));
  for (const Elf64_Phdr& p : ph) needs.interpreter |= p.p_type == PT_INTERP;
  for (const Elf64_Shdr& s : sh) {
    if (s.sh_type == SHT_SYMTAB) needs.symbols = true;
    if (s.sh_type != SHT_DYNAMIC || s.sh_link >= sh.size() || !at(s.sh_offset, s.sh_size)) continue;
    const Elf64_Shdr& strings = sh[s.sh_link];
    for (uint64_t k = 0; k + sizeof(Elf64_Dyn) <= s.sh_size; k += sizeof(Elf64_Dyn)) {
      Elf64_Dyn d;
      std::memcpy(&d, bytes.data() + s.sh_offset + k, sizeof d);
      if (d.d_tag == DT_NEEDED && d.d_un.d_val < strings.sh_size && at(strings.sh_offset, strings.sh_size))
        needs.needed.emplace_back(bytes.c_str() + strings.sh_offset + d.d_un.d_val);
    }
  }
  if (eh.e_shstrndx < sh.size() && at(sh[eh.e_shstrndx].sh_offset, sh[eh.e_shstrndx].sh_size))
    for (const Elf64_Shdr& s : sh)
      if (s.sh_name < sh[eh.e_shstrndx].sh_size &&
          std::strcmp(bytes.c_str() + sh[eh.e_shstrndx].sh_offset + s.sh_name, ".debug_info") == 0)
        needs.debug = true;
  needs.read = true;
  return needs;
}

// A document carries the static C library, ncurses and the C++ runtime: the install holds
// their notices beside velumar's licence, and the package's copyright file names them all.
TEST_F(InstallTree, ShipsTheNoticesOfWhatADocumentCarries) {
  const std::vector<std::pair<std::string, std::string>> shipped = {
      {"share/velumar/notices/velumar.txt", "LICENSE"},
      {"share/velumar/notices/README", "docs/licenses/README"},
      {"share/velumar/notices/glibc.txt", "docs/licenses/glibc.txt"},
      {"share/velumar/notices/ncurses.txt", "docs/licenses/ncurses.txt"},
      {"share/velumar/notices/gcc-runtime.txt", "docs/licenses/gcc-runtime.txt"},
      {"share/velumar/notices/LGPL-2.1.txt", "docs/licenses/LGPL-2.1.txt"},
      {"share/velumar/notices/GPL-3.txt", "docs/licenses/GPL-3.txt"},
      {"share/doc/velumar/copyright", "docs/copyright"},
  };
  for (const auto& [installed, source] : shipped) {
    ASSERT_TRUE(fs::exists(Installed(installed))) << installed;
    EXPECT_EQ(ReadFile(Installed(installed)), ReadFile(SourceDir() + "/" + source)) << installed;
  }
  // The notices README names every file beside it.
  const std::string readme = ReadFile(Installed("share/velumar/notices/README"));
  for (const auto& entry : fs::directory_iterator(Installed("share/velumar/notices"))) {
    const std::string name = entry.path().filename();
    if (name != "README") {
      EXPECT_NE(readme.find(name), std::string::npos) << name << " is not in the README";
    }
  }
  for (const char* needle : {"Copyright (c) 2026 the velumar developers", "MIT License"})
    EXPECT_NE(ReadFile(SourceDir() + "/LICENSE").find(needle), std::string::npos) << needle;
  EXPECT_NE(ReadFile(Installed("share/velumar/notices/gcc-runtime.txt")).find("GCC RUNTIME LIBRARY EXCEPTION"),
            std::string::npos);
}

// The copyright file in the machine-readable form: a Format line first, and every licence a
// Files paragraph names ("A and B with C exception") has a stand-alone License paragraph.
TEST_F(InstallTree, CopyrightFileDefinesEveryLicenceItsFilesName) {
  const std::string text = ReadFile(Installed("share/doc/velumar/copyright"));
  ASSERT_EQ(text.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u);
  std::vector<std::string> used, defined;
  bool in_files = false;
  size_t paragraphs = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find("\n\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string paragraph = text.substr(start, end - start);
    start = end + 2;
    if (paragraph.empty()) continue;
    ++paragraphs;
    in_files = paragraph.rfind("Files: ", 0) == 0;
    const size_t at = paragraph.rfind("License: ", 0) == 0 ? 0 : paragraph.find("\nLicense: ");
    if (at == std::string::npos) continue;
    const size_t from = paragraph.find(' ', at + 1) + 1;
    const std::string expression = paragraph.substr(from, paragraph.find('\n', from) - from);
    if (!in_files) {
      defined.push_back(expression);
      continue;
    }
    // "A and B with C exception": each name, with its exception, must be defined.
    for (size_t k = 0; k <= expression.size();) {
      size_t stop = expression.find(" and ", k);
      if (stop == std::string::npos) stop = expression.size();
      used.push_back(expression.substr(k, stop - k));
      k = stop + 5;
    }
  }
  EXPECT_GE(paragraphs, 4u);
  ASSERT_FALSE(used.empty());
  for (const char* licence : {"Expat", "LGPL-2.1+", "X11", "GPL-3+ with GCC-Runtime-Library-3.1 exception"})
    EXPECT_NE(std::find(used.begin(), used.end(), licence), used.end()) << licence << " is named by no Files";
  for (const std::string& licence : used)
    EXPECT_NE(std::find(defined.begin(), defined.end(), licence), defined.end()) << licence << " has no License paragraph";
}

// The LGPL's relinking: the installed archive of a viewer's objects, linked as its README says,
// makes a viewer whose documents work.
class RelinkArchive : public InstallTree {
 protected:
  // Links the archive of arch with compiler (the README names it `named`) and makes a document
  // with the result, whose text on a pipe (through the emulator `run` when given) must be the
  // test text.
  void ExpectRelinked(const std::string& arch, const std::string& named, const std::string& compiler,
                      const std::string& run = {}) {
    const std::string folder = Installed("share/velumar/relink/" + arch + "/");
    const std::string readme = ReadFile(folder + "README");
    const std::string command = "-static -Wl,--gc-sections -o velumar-viewer velumar-viewer.a -lncursesw -ltinfo";
    ASSERT_NE(readme.find("\n  " + named + " " + command), std::string::npos) << readme;
    ASSERT_TRUE(fs::exists(folder + "velumar-viewer.a"));
    const std::string viewer = Work("velumar-viewer-" + arch);
    auto link = RunProgram({compiler, "-static", "-Wl,--gc-sections", "-o", viewer, folder + "velumar-viewer.a",
                            "-lncursesw", "-ltinfo"});
    ASSERT_EQ(link.exit_code, 0) << link.out << link.err;
    const ElfNeeds needs = ReadElf(viewer);
    ASSERT_TRUE(needs.read);
    EXPECT_FALSE(needs.interpreter);
    const std::string doc = "doc-" + arch;
    auto result = Build(Installed("bin/velumar"), doc, {"--arch", arch, "--stub", viewer});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_TRUE(testing_support::CarriesViewer(ReadFile(Work(doc)), ReadFile(viewer)));
    if (run.empty()) {
      EXPECT_EQ(PlainTextOf(doc), kPlain);
      return;
    }
    auto piped = RunProgram({run, Work(doc)});
    EXPECT_EQ(piped.exit_code, 0) << piped.err;
    EXPECT_EQ(piped.out, kPlain);
  }
};

TEST_F(RelinkArchive, OfTheNativeViewerLinksIntoAWorkingViewer) {
#if !VELUMAR_TEST_STATIC_VIEWER
  GTEST_SKIP() << "the objects of a sanitizer or dynamic build need that build's link options";
#endif
  ExpectRelinked(std::string(OwnArchitecture()), "g++", VELUMAR_CXX_COMPILER);
}

// The cross-built viewer's archive, linked with the cross compiler, run under the emulator.
TEST_F(RelinkArchive, OfTheAarch64ViewerLinksIntoAWorkingViewer) {
  if (Aarch64Viewer().empty()) GTEST_SKIP() << "this build has no aarch64 viewer (its cross tool chain is missing)";
  const std::string qemu = Which("qemu-aarch64-static");
  if (qemu.empty()) GTEST_SKIP() << "no qemu-aarch64-static to run the aarch64 document with";
  ExpectRelinked("aarch64", "aarch64-linux-gnu-g++", Which("aarch64-linux-gnu-g++"), qemu);
}

TEST_F(InstallTree, TheViewersNeedNoLibrariesAndCarryNoDebuggingData) {
  // The reader itself: velumar links the C library at least.
  const ElfNeeds velumar = ReadElf(Installed("bin/velumar"));
  ASSERT_TRUE(velumar.read);
  EXPECT_TRUE(velumar.interpreter);
  EXPECT_FALSE(velumar.needed.empty());
  for (const BuiltViewer& v : Viewers()) {
    const ElfNeeds viewer = ReadElf(Viewer(v.arch));
    ASSERT_TRUE(viewer.read) << v.arch;
    EXPECT_EQ(ExecutableArchitecture(ReadFile(Viewer(v.arch))), v.arch);
#if VELUMAR_TEST_STATIC_VIEWER
    EXPECT_FALSE(viewer.interpreter) << v.arch;
    EXPECT_TRUE(viewer.needed.empty()) << v.arch << ": " << viewer.needed.front();
#endif
#if VELUMAR_TEST_STRIPPED_VIEWER
    EXPECT_FALSE(viewer.symbols) << v.arch;
    EXPECT_FALSE(viewer.debug) << v.arch;
#endif
  }
  if (!VELUMAR_TEST_STATIC_VIEWER || !VELUMAR_TEST_STRIPPED_VIEWER)
    GTEST_SKIP() << "a build whose viewer is dynamic or keeps its debugging data";
}

// A document moved away from everything it was made with, started the way a stranger would:
// from an empty directory, with no environment but the terminal type.
TEST(PortableDocument, ShowsItsFirstScreenFromAnEmptyDirectoryWithOnlyTerm) {
  const std::string env = Which("env");
  ASSERT_FALSE(env.empty());
  const std::string dir = TempDir("portable");
  fs::create_directory(dir + "/empty");
  fs::create_directory(dir + "/elsewhere");
  const std::string document = dir + "/elsewhere/handbuch";
  fs::copy_file(BuildDir() + "/handbuch", document);
  fs::permissions(document, fs::perms::owner_all);

  e2e::Pty pty;
  ASSERT_TRUE(pty.Start({env, "-i", "-C", dir + "/empty", "TERM=xterm-256color", document}));
  ASSERT_TRUE(pty.WaitForText("Willkommen zum Handbuch!")) << pty.Screen();  // the opening notice
  pty.Send("\r");
  ASSERT_TRUE(pty.WaitForText("Zeile : 1")) << pty.Screen();
  pty.WaitQuiet();
  EXPECT_NE(pty.Row(1).find("Handbuch: Dokumente lesen, suchen, drucken und erstellen"), std::string::npos)
      << pty.Screen();
  EXPECT_EQ(pty.Row(2).rfind("Über dieses Handbuch", 0), 0u) << pty.Screen();
  EXPECT_EQ(pty.Row(25).substr(0, 8), "F1-Info ") << pty.Screen();
  EXPECT_EQ(pty.At(1, 2).bg, 4) << "blue, the first scheme's background, in the terminal's palette";

  pty.Send("\x1b");
  ASSERT_TRUE(pty.WaitForText("Handbuch schließen?")) << pty.Screen();
  pty.Send("\r");
  auto status = pty.WaitExit();
  ASSERT_TRUE(status.has_value()) << pty.Screen();
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
  EXPECT_TRUE(fs::is_empty(dir + "/empty"));
  fs::remove_all(dir);
}

// The generator's man page against the generator: every option its --help lists.
TEST(ManPages, VelumarPageNamesEveryOptionOfTheHelp) {
  auto help = RunProgram({BuildDir() + "/velumar", "--help"});
  ASSERT_EQ(help.exit_code, 0);
  std::string page = ReadFile(SourceDir() + "/docs/man/velumar.1");
  for (size_t at; (at = page.find("\\-")) != std::string::npos;) page.replace(at, 2, "-");
  // Options as the help shows them: "-o", "--out FILE", "[--encoding utf8|cp437]".
  std::vector<std::string> options;
  const std::regex option_pattern(R"((^|[ ,\[])(--?[a-z][a-z-]*))");
  for (std::sregex_iterator m(help.out.begin(), help.out.end(), option_pattern), end; m != end; ++m)
    options.push_back((*m)[2]);
  ASSERT_GT(options.size(), 15u) << help.out;
  for (const std::string& option : options) EXPECT_NE(page.find(option), std::string::npos) << option << " is not in velumar.1";
}

// Both pages format without a warning (a typo in a macro, an unknown escape).
TEST(ManPages, FormatWithoutWarnings) {
  const std::string groff = Which("groff");
  if (groff.empty()) GTEST_SKIP() << "no groff to format the man pages with";
  for (const char* page : {"velumar.1", "velumar-viewer.1"}) {
    auto result = RunProgram({groff, "-man", "-Tutf8", "-ww", "-z", SourceDir() + "/docs/man/" + page});
    EXPECT_EQ(result.exit_code, 0) << page;
    EXPECT_EQ(result.err, "") << page;
  }
}

}  // namespace
