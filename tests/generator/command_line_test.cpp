// velumar as users run it: the real binary, its files, messages and exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

using namespace std::string_literals;

#include "document/doc_file.h"
#include "generator/architecture.h"
#include "tests/support/support.h"

using testing_support::ReadFile;
using testing_support::RunProgram;
using testing_support::WriteFile;

namespace {

// Runs the built velumar as a separate process in a scratch directory. gtest makes a new fixture
// object for each test, so files written by one test are not there for the next.
class Velumar : public ::testing::Test {
 protected:
  void SetUp() override {
    // Looks like a viewer to the generator without being runnable: the signature and the eight
    // bytes after it form the offset block a build needs. The closing " end" marks where the
    // document begins, and a test below searches for it. Tests that run the finished document need
    // the real viewer instead.
    WriteFile(Path("stub"), "#stub " + std::string(kStoredOffsetSignature) + std::string(8, '\0') + " end");
  }

  std::string Path(const std::string& name) const { return scratch_.Path(name); }

  testing_support::ProgramResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), testing_support::BuildDir() + "/velumar");
    return RunProgram(args);
  }
  // build in.txt -o out with the test stub, plus the given options.
  testing_support::ProgramResult Build(std::vector<std::string> options = {}) {
    // The caller's options come last. A test can therefore pass --stub again, and the later one
    // must win for its expected message to appear.
    std::vector<std::string> args = {"build", Path("in.txt"), "-o", Path("out"), "--stub", Path("stub")};
    args.insert(args.end(), options.begin(), options.end());
    return Run(args);
  }
  // Counts the direct entries of the scratch directory, a subdirectory as one. The empty braces
  // make a default directory_iterator, which is the end of the range.
  size_t Files() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(scratch_.path()), {}));
  }

  testing_support::ScratchDir scratch_{"velumar-cli"};
};

// Six lines, two of them opening with a form feed, which dump counts as 2 pages. The literals are
// split where a hexadecimal digit follows an escape: without the break, the e after \x9F would
// become part of the escape.
constexpr const char* kText =
    "Handbuch\n"
    "\n"
    "\fKapitel 1: Gr\xC3\xBC\xC3\x9F" "e\n"
    "Text mit \xC2\xB0" "1EFarbe\xC2\xB0" "07 und\tTab, \xE2\x94\x80\xE2\x94\x80 Linien\n"
    "\fKapitel 2\n"
    "Ende\n";

// The input comes back as stored: its tab expanded (colour codes take no columns: 18
// characters stand before it), everything else unchanged.
TEST_F(Velumar, BuildThenExtractGivesTheInputBack) {
  WriteFile(Path("in.txt"), kText);
  std::string expanded = kText;
  // Tab stops lie 8 columns apart, so from column 18 the next is 24 and the tab becomes 6 spaces.
  // The colour codes before it take up bytes but must not shift that count.
  expanded.replace(expanded.find('\t'), 1, 6, ' ');
  // Coded and plain storage are different ways through the writer and the reader, and both must
  // give the same text.
  for (std::vector<std::string> options : {std::vector<std::string>{"--colour-codes"}, {"--colour-codes", "--no-compress"}}) {
    ASSERT_EQ(Build(options).exit_code, 0);
    auto extracted = Run({"extract", Path("out")});
    EXPECT_EQ(extracted.exit_code, 0);
    EXPECT_EQ(extracted.out, expanded);
  }
  struct stat st {};
  ASSERT_EQ(stat(Path("out").c_str(), &st), 0);
  // The document is itself a program, so it must come out executable, and writable by its owner
  // only.
  EXPECT_EQ(st.st_mode & 0777, 0755u);

  // In code page 437 the bytes 81, E1 and F8 are ü, ß and the degree sign. The escape sequence and
  // the form feed must also come through extract unchanged.
  const std::string cp437 = "Gr\x81\xE1" "e\n\f\xF8" "1Ex\x1B[2J\n";
  WriteFile(Path("in.txt"), cp437);
  ASSERT_EQ(Build({"--encoding", "cp437", "--colour-codes"}).exit_code, 0);
  EXPECT_EQ(Run({"extract", Path("out"), "--encoding=cp437"}).out, cp437);
  // Without --encoding, extract writes UTF-8, so each of those three stored bytes comes back as
  // two.
  ASSERT_EQ(Run({"extract", Path("out"), "-o", Path("back.txt")}).exit_code, 0);
  EXPECT_EQ(ReadFile(Path("back.txt")), "Gr\xC3\xBC\xC3\x9F" "e\n\f\xC2\xB0" "1Ex\x1B[2J\n");
}

TEST_F(Velumar, DumpShowsFieldsVerdictAndCounts) {
  WriteFile(Path("in.txt"), kText);
  WriteFile(Path("kw"), "Ende\n");
  // Each option shows up in a field below: the keyword Ende as E=1 in the letter index, the
  // highlight word in upper case. No --title is given, so the title is the input's file name.
  // --scheme=3 also covers the form with an equals sign.
  ASSERT_EQ(Build({"--keywords", Path("kw"), "--no-exit-question", "--scheme=3", "--highlight", "text"}).exit_code, 0);
  auto dump = Run({"dump", Path("out")});
  EXPECT_EQ(dump.exit_code, 0);
  for (const char* want : {"checksum          ", ": valid", "Title             in.txt\n", "SchemeIndex       3\n",
                           "HighlightWords[1] TEXT\n", "(no exit question)", "LetterIndex       E=1\n",
                           "counts            6 lines, 2 pages, 1 keywords\n"})
    EXPECT_NE(dump.out.find(want), std::string::npos) << want << "\n" << dump.out;

  std::string bytes = ReadFile(Path("out"));
  // The document starts right after the stub's " end", hence the 4, and the changed byte is 43
  // bytes into it. Flipping one bit leaves every length and offset as it was, so only the checksum
  // can tell.
  bytes[bytes.find(" end") + 4 + 43] ^= 1;  // the title's second character
  WriteFile(Path("bad"), bytes);
  auto bad = Run({"dump", Path("bad")});
  // dump still prints the fields of a damaged document, with the verdict, but reports it through
  // the exit code. extract must fail as well.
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
  // Builds once for each case. A refused build must name the reason and leave no file; an accepted
  // one must carry the expected viewer, and dump must name its architecture.
  void Expect(const std::vector<Case>& cases) {
    WriteFile(Path("in.txt"), kText);
    for (const Case& c : cases) {
      // The output of the case before would otherwise satisfy or break the checks on whether this
      // run wrote a file.
      std::filesystem::remove(Path("out"));
      std::vector<std::string> args = {"build", Path("in.txt"), "-o", Path("out")};
      args.insert(args.end(), c.options.begin(), c.options.end());
      // A label for failure messages: the first and the last option are enough to tell the cases
      // apart.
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
      // The line breaks on both sides pin the whole line, so a longer value that merely starts
      // with the expected one does not pass.
      EXPECT_NE(dump.out.find("\narchitecture      " + c.architecture_or_error + "\n"), std::string::npos)
          << what << ":\n" << dump.out;
    }
  }
  const std::string own_{OwnArchitecture()}, native_ = testing_support::BuildDir() + "/velumar-viewer";
};

TEST_F(VelumarArch, TheNativeViewerByDefaultOrByNameAndAStubOfAnyKind) {
  // With --stub alone any file holding an offset block will do, even one that is no ELF
  // executable, and dump says so. Adding --arch turns the architecture into a demand, and the same
  // stub is refused.
  Expect({
      {{}, native_, own_},
      {{"--arch", own_}, native_, own_},
      {{"--stub", Path("stub")}, Path("stub"), "not an ELF executable"},
      {{"--arch", own_, "--stub", Path("stub")}, "", "stub: not a viewer for " + own_ + " (not an ELF executable)"},
  });
}

TEST_F(VelumarArch, TheAarch64ViewerByNameOrAsStub) {
  const std::string aarch64 = testing_support::Aarch64Viewer();
  // The aarch64 viewer needs a cross tool chain, so a build without one skips these cases rather
  // than failing.
  if (aarch64.empty()) GTEST_SKIP() << "this build has no aarch64 viewer (its cross tool chain is missing)";
  // arm64 is accepted as another name for aarch64, but dump reports aarch64 for both. The two
  // refusals check the mismatch in both directions, and the message must name both the wanted and
  // the found architecture.
  Expect({
      {{"--arch", "aarch64"}, aarch64, "aarch64"},
      {{"--arch=arm64"}, aarch64, "aarch64"},
      {{"--stub", aarch64}, aarch64, "aarch64"},
      {{"--arch", "aarch64", "--stub", native_}, "", "not a viewer for aarch64 but for " + own_},
      {{"--arch", own_, "--stub", aarch64}, "", "not a viewer for " + own_ + " but for aarch64"},
  });
}

// 253 different characters in one 255-character line need about 8 bits each: more code bytes
// than a record holds, so the document is stored plain, and velumar says so.
TEST_F(Velumar, LineTooLongForCodesIsStoredPlain) {
  // The two letters and the 253 characters of the loop add up to 255, the longest line allowed.
  // NUL is left out because reading stops there, the line feed because it would end the line, and
  // the tab because it would be expanded.
  std::string line = "aa";
  for (int c = 1; c < 256; ++c)
    if (c != '\n' && c != '\t') line += static_cast<char>(c);
  WriteFile(Path("in.txt"), line + "\n");
  auto result = Build({"--encoding", "cp437"});
  // Storing plain is a fallback and not an error: the exit code stays 0 and standard error carries
  // the notice.
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.err.find("is stored uncompressed"), std::string::npos) << result.err;
  EXPECT_NE(Run({"dump", Path("out")}).out.find("Compressed        off"), std::string::npos);
  EXPECT_EQ(Run({"extract", Path("out"), "--encoding", "cp437"}).out, line + "\n");
}

// A document is written to its file as it is built, to standard output from memory: the same
// bytes, also when a last line's codes do not fit and the records already written are written
// again uncompressed.
TEST_F(Velumar, StreamedAndHeldDocumentsAreTheSame) {
  std::string text;
  // Adds numbered lines until there are at least 3 MiB. Their few, often repeated characters get
  // short codes, so this text on its own can be stored compressed.
  for (int n = 0; text.size() < 3u << 20; ++n) text += "Zeile " + std::to_string(n) + " mit etwas Text darin, der sich wiederholt\n";
  std::string last;
  // Leaves 252 characters, of which 250 are used below. Nearly all of them are very rare beside 3
  // MiB of ordinary text, so their codes are long and the line does not fit a record.
  for (int c = 1; c < 256; ++c)
    if (c != '\n' && c != '\t' && c != '\r') last += static_cast<char>(c);
  const std::string viewer = testing_support::BuildDir() + "/velumar-viewer";
  // The second input differs only by its last line, so the codes fail after all the other records
  // have been dealt with.
  for (const std::string& input : {text, text + last.substr(0, 250) + "\n"}) {
    WriteFile(Path("in.txt"), input);
    auto streamed = Run({"build", Path("in.txt"), "--encoding", "cp437", "--colour-codes", "-o", Path("doc"), "--stub", viewer});
    ASSERT_EQ(streamed.exit_code, 0) << streamed.err;
    // The shell sends standard output straight to a file. The paths are passed as $0 to $3 and not
    // pasted into the script, so blanks or quotes in them do no harm.
    auto held = RunProgram({"/bin/sh", "-c", "\"$0\" build \"$1\" --encoding cp437 --colour-codes -o - --stub \"$2\" > \"$3\"",
                            testing_support::BuildDir() + "/velumar", Path("in.txt"), viewer, Path("held")});
    ASSERT_EQ(held.exit_code, 0) << held.err;
    EXPECT_EQ(ReadFile(Path("doc")), ReadFile(Path("held")));
    EXPECT_EQ(Run({"extract", Path("doc"), "--encoding", "cp437"}).out, input);
    // The size comparison is true for the second input only: the notice must appear there and must
    // be absent for the first.
    EXPECT_EQ(streamed.err.find("stored uncompressed") != std::string::npos, input.size() > text.size()) << streamed.err;
  }
}

TEST_F(Velumar, WrapSplitsLongLines) {
  WriteFile(Path("in.txt"), std::string(300, 'x') + "\n");
  // A line over 255 characters is refused unless wrapping is asked for, not cut or wrapped
  // silently.
  EXPECT_EQ(Build().exit_code, 1);
  // The line has no blank to break at, so it is cut at the width itself: 300 characters give three
  // lines of 80 and one of 60.
  ASSERT_EQ(Build({"--wrap", "80"}).exit_code, 0);
  EXPECT_EQ(Run({"extract", Path("out")}).out, std::string(80, 'x') + "\n" + std::string(80, 'x') + "\n" +
                                                   std::string(80, 'x') + "\n" + std::string(60, 'x') + "\n");
}

// What the author wrote, and what the built document prints back as plain text (`./doc | cat`):
// typography, encodings, degree signs and tabs, each with the report velumar gives.
TEST_F(Velumar, DocumentPrintsBackTheClosestForms) {
  // Places count characters, not bytes: in the second case the later dash is the 11th character,
  // though earlier ones took three bytes each. A combining mark counts as a character too, hence
  // 1:8 for U+0300. A degree sign is changed only when two hexadecimal digits follow: in "Celsius"
  // C and e are such digits, while in "C," the comma is not, so that sign stays.
  struct Case {
    std::string input;
    std::vector<std::string> options;
    std::string printed;  // UTF-8
    std::string warning;  // part of standard error; empty: no warning at all
  } cases[] = {
      {"\xE2\x80\x9EZitat\xE2\x80\x9C \xE2\x80\x9Ahalb\xE2\x80\x98 it\xE2\x80\x99s\n", {}, "\"Zitat\" 'halb' it's\n",
       "warning: \"\xE2\x80\x9E\" (U+201E) replaced by \"\"\" once, at in.txt:1:1"},
      {"a \xE2\x80\x93 b \xE2\x80\x94 c \xE2\x80\x93 d\n", {}, "a - b - c - d\n",
       "warning: \"\xE2\x80\x93\" (U+2013) replaced by \"-\", 2 times, first at in.txt:1:3, in.txt:1:11"},
      {"Moment\xE2\x80\xA6 5 \xE2\x82\xAC\n", {}, "Moment... 5 EUR\n", "(U+20AC) replaced by \"EUR\" once, at in.txt:1:11"},
      {"\xC2\xA9 \xC2\xAE \xE2\x84\xA2 3\xC3\x97" "4\n", {}, "(c) (R) (TM) 3x4\n", "(U+2122) replaced by \"(TM)\""},
      {"Caf" "e\xCC\x81 A\xCC\x80" "b\n", {}, "Caf\xC3\xA9 Ab\n", "U+0300 left out once, at in.txt:1:8"},
      {"\xC3\x80la \xC5\x81\xC3\xB3" "d\xC5\xBA\n", {}, "Ala L\xC3\xB3" "dz\n", "(U+0141) replaced by \"L\""},
      {"Gr\xFC\xDF" "e \xA9\n", {"--encoding", "latin1"}, "Gr\xC3\xBC\xC3\x9F" "e (c)\n", "(U+00A9) replaced by \"(c)\""},
      {"\x84Hallo\x93 \x80 \x96\n", {"--encoding", "windows-1252"}, "\"Hallo\" EUR -\n", "(U+201E)"},
      {std::string("\xFF\xFEH\0\xE4\0\n\0\x1E \n\0", 12), {}, "H\xC3\xA4\n\"\n", "(U+201E)"},
      {std::string("\xFE\xFF\0H\0\xFC", 6), {}, "H\xC3\xBC\n", ""},
      {"52\xC2\xB0" "31'N, 20 \xC2\xB0" "C, 10 \xC2\xB0" "Celsius\n", {}, "52\xC2\xBA" "31'N, 20 \xC2\xB0" "C, 10 \xC2\xBA" "Celsius\n",
       "a degree sign before two hexadecimal digits, which would be a colour code, shown as \"\xC2\xBA\" "
       "(--colour-codes makes them colour codes), 2 times, first at in.txt:1:3, in.txt:1:20"},
      {"\xF8" "1EFarbe\xF8" "07 ist \xF8" "C\n", {"--encoding", "cp437"}, "\xC2\xBA" "1EFarbe\xC2\xBA" "07 ist \xC2\xB0" "C\n",
       "2 times, first at in.txt:1:1, in.txt:1:9"},
      {"\xC2\xB0" "1EFarbe\xC2\xB0" "07 ist 52\xC2\xB0" "N\n", {"--colour-codes"}, "Farbe ist 52\xC2\xB0" "N\n", ""},
      {"a\tb\n12345678\tc\n\t\xC3\xA4\td\n", {}, "a       b\n12345678        c\n        \xC3\xA4       d\n", ""},
      {"ab\tc\n", {"--tab-width", "4"}, "ab  c\n", ""},
      {"\xC2\xB0" "1Eab\tc\n", {"--colour-codes", "--tab-width", "4"}, "ab  c\n", ""},
  };
  // These documents are run, so they need the real viewer and not the fixture's stub.
  const std::string viewer = testing_support::BuildDir() + "/velumar-viewer";
  for (const Case& c : cases) {
    WriteFile(Path("in.txt"), c.input);
    std::vector<std::string> args = {"build", "in.txt", "-o", Path("doc"), "--stub", viewer};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.begin(), testing_support::BuildDir() + "/velumar");
    // Run from the scratch directory, so that places read "in.txt:1:3".
    std::vector<std::string> in_dir = {"/bin/sh", "-c", "cd \"$0\" && shift && exec \"$@\"", scratch_.path(), "-"};
    // The shell takes the scratch directory as $0 and "-" as $1. The shift drops the "-", leaving
    // velumar and its arguments for exec, so the exit code checked below is velumar's own.
    in_dir.insert(in_dir.end(), args.begin(), args.end());
    auto result = RunProgram(in_dir);
    ASSERT_EQ(result.exit_code, 0) << c.printed << result.err;
    // A case without a warning demands an empty standard error, so a needless notice fails the
    // test too.
    if (c.warning.empty()) EXPECT_EQ(result.err, "") << c.printed;
    else EXPECT_NE(result.err.find(c.warning), std::string::npos) << result.err;
    auto printed = RunProgram({Path("doc")});
    EXPECT_EQ(printed.exit_code, 0);
    // Colour codes vanish from the printed text. In the last case they take no columns before the
    // tab either: "ab" ends at column 2 and the next stop of width 4 is two spaces on.
    EXPECT_EQ(printed.out, c.printed) << c.input;
  }
}

// --strict refuses what would be replaced, every place in one run; errors of every kind come
// together, and the invalid UTF-8 message names the way out.
TEST_F(Velumar, StrictAndErrorsListEveryPlace) {
  WriteFile(Path("in.txt"), "\xE2\x80\x9E" "a\xE2\x80\x9C\nok\n52\xC2\xB0" "31\n\xE2\x80\x9E\n");
  auto strict = Build({"--strict"});
  EXPECT_EQ(strict.exit_code, 1);
  for (const char* place : {"in.txt:1:1: \"\xE2\x80\x9E\" (U+201E) has no code page 437 form (without --strict: \"\"\")",
                            "in.txt:1:3: \"\xE2\x80\x9C\" (U+201C)", "in.txt:4:1: \"\xE2\x80\x9E\"",
                            "in.txt:3:3: \"\xC2\xB0" "31\" would be a colour code in the document"})
    EXPECT_NE(strict.err.find(place), std::string::npos) << place << "\n" << strict.err;
  EXPECT_FALSE(std::filesystem::exists(Path("out")));

  // A NUL byte ends the reading: no text file holds one.
  WriteFile(Path("in.txt"), "a\xFF" "b\n" + std::string(256, 'x') + "\n\xE4\xB8\xAD\ne\xFE\nc\0d\0\nnever read\xFF\n"s);
  auto errors = Build();
  EXPECT_EQ(errors.exit_code, 1);
  EXPECT_EQ(errors.err.find("in.txt:6:"), std::string::npos) << errors.err;
  EXPECT_EQ(errors.err.find("in.txt:5:4:"), std::string::npos) << errors.err;  // one NUL error a line
  // The hint about --encoding belongs to the first invalid byte only: for 4:2 the expected text
  // ends right after "UTF-8".
  for (const char* place : {"in.txt:1:2: invalid UTF-8 (a Latin-1 or Windows-1252 file wants --encoding latin1",
                            "in.txt:2:256: line is longer", "in.txt:3:1: character U+4E2D", "in.txt:4:2: invalid UTF-8\n",
                            "in.txt:5:2: NUL character", "in.txt: reading stopped at its first NUL byte: it is no text file"})
    EXPECT_NE(errors.err.find(place), std::string::npos) << place << "\n" << errors.err;

  std::string many;
  // Of 150 faulty lines the first 100 are listed and the remaining 50 only counted, so a file in
  // the wrong encoding does not flood the terminal.
  for (int i = 0; i < 150; ++i) many += "\xFF\n";
  WriteFile(Path("in.txt"), many);
  auto capped = Build();
  EXPECT_NE(capped.err.find("in.txt:100:1: invalid UTF-8"), std::string::npos);
  EXPECT_EQ(capped.err.find("in.txt:101:1:"), std::string::npos);
  EXPECT_NE(capped.err.find("... and 50 more errors"), std::string::npos) << capped.err;
}

// Bad input: a message naming the file and place, exit code 1, no output and no temporary file.
TEST_F(Velumar, BadInputLeavesNothingBehind) {
  // Words in capitals among the options are placeholders, replaced in the loop below by paths in
  // the scratch directory.
  struct Case {
    std::string input;
    std::vector<std::string> options;
    std::string message;
  } cases[] = {
      {"ok\n" + std::string(256, 'x'), {}, "in.txt:2:256: line is longer than 255 characters"},
      {"a\nb\xC3(\n", {}, "in.txt:2:2: invalid UTF-8"},
      {"5 \xE4\xB8\xAD\n", {}, "in.txt:1:3: character U+4E2D has no code page 437 form"},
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
    // Counted after the inputs are written, so a difference after the build can only be something
    // velumar left behind, whatever its name.
    const size_t files = Files();
    auto result = Build(options);
    EXPECT_EQ(result.exit_code, 1) << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(Path("out")));
    EXPECT_EQ(Files(), files);
  }
  std::vector<std::string> many;
  // 21 words, one more than allowed.
  for (int i = 0; i < 21; ++i) many.insert(many.end(), {"--highlight", "w" + std::to_string(i)});
  EXPECT_NE(Build(many).err.find("at most 20 highlight words"), std::string::npos);
}

TEST_F(Velumar, UsageErrorsExitWithTwo) {
  WriteFile(Path("in.txt"), "x\n");
  // Exit code 2 means the command line itself is wrong, 1 that the input or a file is. The numbers
  // lie just outside what is accepted, such as a wrap of 256 when lines hold 255. Some values are
  // wrong only in their place: latin1 is an encoding for build but not for extract, and --arch
  // does not go with --html.
  const std::vector<std::vector<std::string>> cases = {
      {"build", "-"},                         // standard input has no name to take
      {"build", Path("stub")},                 // nor has a file without an extension
      {"build", "-o", Path("out")},
      {"build", Path("in.txt"), "-o", Path("out"), "--frobnicate"},
      {"build", Path("in.txt"), "-o", Path("out"), "--scheme", "17"},
      {"build", Path("in.txt"), "-o", Path("out"), "--scheme", "0"},
      {"build", Path("in.txt"), "-o", Path("out"), "--wrap", "256"},
      {"build", Path("in.txt"), "-o", Path("out"), "--output", "paper"},
      {"build", Path("in.txt"), "-o", Path("out"), "--encoding", "ebcdic"},
      {"extract", Path("out"), "--encoding", "latin1"},
      {"build", Path("in.txt"), "-o", Path("out"), "--tab-width", "0"},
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
  // Most of the cases name this output, so one check at the end covers them.
  EXPECT_FALSE(std::filesystem::exists(Path("out")));
  // Help that was asked for is a success and goes to standard output; after a usage error,
  // standard error only points to it.
  auto help = Run({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("Usage: velumar build INPUT [-o OUTPUT]"), std::string::npos);
  EXPECT_EQ(Run({"build", "--help"}).exit_code, 0);
  EXPECT_EQ(Run({"--version"}).out, "velumar " VELUMAR_VERSION "\n");
}

// Standard input and output: "-" reads the text, "-o -" writes the document; without -o the
// document is named after the input.
TEST_F(Velumar, StandardInputOutputAndTheDefaultName) {
  WriteFile(Path("text.txt"), "Erste Zeile\nZweite\n");
  const std::string velumar = testing_support::BuildDir() + "/velumar";
  const std::string viewer = testing_support::BuildDir() + "/velumar-viewer";
  auto piped = RunProgram({"/bin/sh", "-c", "\"$0\" build - -o - --stub \"$1\" < \"$2\" > \"$3\"", velumar, viewer,
                           Path("text.txt"), Path("doc")});
  ASSERT_EQ(piped.exit_code, 0) << piped.err;
  // The shell created this file for the redirection, without execute permission. With "-o -"
  // velumar never sees a file whose mode it could set.
  ASSERT_EQ(chmod(Path("doc").c_str(), 0755), 0);
  EXPECT_EQ(RunProgram({Path("doc")}).out, "Erste Zeile\nZweite\n");
  EXPECT_NE(Run({"dump", Path("doc")}).out.find("Title             \n"), std::string::npos);  // no name to show

  // The document's name is the input's without its extension, in the same directory, while the
  // title keeps the full name text.txt.
  auto named = Run({"build", Path("text.txt"), "--stub", viewer});
  ASSERT_EQ(named.exit_code, 0) << named.err;
  EXPECT_EQ(RunProgram({Path("text")}).out, "Erste Zeile\nZweite\n");
  EXPECT_NE(Run({"dump", Path("text")}).out.find("Title             text.txt\n"), std::string::npos);

  WriteFile(Path("bad.txt"), "a\n\xFF\n");
  auto bad = RunProgram({"/bin/sh", "-c", "\"$0\" build - -o \"$1\" --stub \"$2\" < \"$3\"", velumar, Path("out"), viewer,
                         Path("bad.txt")});
  EXPECT_EQ(bad.exit_code, 1);
  // Standard input has no file name, so places in it are given under "stdin".
  EXPECT_NE(bad.err.find("stdin:2:1: invalid UTF-8"), std::string::npos) << bad.err;

}

// One run reports every problem of a build: options, files, the text and the keywords.
TEST_F(Velumar, EveryProblemOfABuildInOneRun) {
  // The first line is invalid UTF-8, yet the keywords must still be checked against the text. C++
  // fails because the search language reads + as an operator, Dach because it does not occur.
  WriteFile(Path("in.txt"), "a\xFF\nHaus\n");
  WriteFile(Path("kw.txt"), "C++\nDach\n");
  // The title and the first help note are each one character too long, the third help note is one
  // too many, and the notice file does not exist.
  auto result = Build({"--title", std::string(71, 't'), "--keywords", Path("kw.txt"), "--notice", Path("missing"),
                       "--help-note", std::string(41, 'h'), "--help-note", "b", "--help-note", "c"});
  EXPECT_EQ(result.exit_code, 1);
  for (const char* want : {"in.txt:1:2: invalid UTF-8", "missing: cannot open", "the title is 71 characters long",
                           "help note 1 is 41 characters long", "at most two help notes",
                           "kw.txt:1: keyword \"C++\" cannot be searched", "kw.txt:2: keyword \"Dach\" does not occur"})
    EXPECT_NE(result.err.find(want), std::string::npos) << want << "\n" << result.err;
}

TEST_F(Velumar, NeverOverwritesItsInputOrTheStub) {
  WriteFile(Path("in.txt"), "x\n");
  const std::string stub = ReadFile(Path("stub"));
  EXPECT_EQ(Run({"build", Path("in.txt"), "-o", Path("in.txt"), "--stub", Path("stub")}).exit_code, 1);
  EXPECT_EQ(Run({"build", Path("in.txt"), "-o", Path("stub"), "--stub", Path("stub")}).exit_code, 1);
  // The link has another name but leads to the input, so comparing the paths as text would not be
  // enough to protect it.
  std::filesystem::create_symlink(Path("in.txt"), Path("link"));
  EXPECT_EQ(Run({"build", Path("in.txt"), "-o", Path("link"), "--stub", Path("stub")}).exit_code, 1);
  EXPECT_EQ(ReadFile(Path("in.txt")), "x\n");
  EXPECT_EQ(ReadFile(Path("stub")), stub);
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);  // not replaced by a regular file
  // Nobody reads from the pipe, so simply opening it for writing would block.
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
  // Collects 6 bits for each digit; count says how many of the low bits have not been written yet.
  // Older bits stay above them and are cut off by the cast to char.
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    if (c == '=') break;
    // The text must hold nothing but base64 digits and the closing "=": line breaks are not
    // skipped.
    bits = bits << 6 | static_cast<uint32_t>(kDigits.find(c));
    // For "TW" the digits are 19 and 22. After the first, count is 6 and nothing is written; after
    // the second it is 12, so it drops to 4 and 1238 >> 4 = 77, the letter M, goes out.
    if ((count += 6) >= 8) out += static_cast<char>(bits >> (count -= 8));
  }
  return out;
}

TEST_F(Velumar, HtmlCarriesTheDocumentBehindTheModuleAsTheExecutableCarriesIt) {
  WriteFile(Path("in.txt"), kText);
  // A stand-in module with the offset block, and its script and page template beside it.
  WriteFile(Path("viewer.wasm"), ReadFile(Path("stub")));
  WriteFile(Path("viewer.js"), "var glue;");
  // The brackets and braces around the placeholders let the test cut the size and the program back
  // out of the page.
  WriteFile(Path("viewer.html"), "<title>@VELUMAR_TITLE@</title>[@VELUMAR_WASM_SIZE@]{@VELUMAR_PROGRAM@}<pre>@VELUMAR_TEXT@</pre>");
  auto built = Run({"build", Path("in.txt"), "-o", Path("page.html"), "--html", "--stub", Path("viewer.wasm"),
                    "--title", "Grüße <1>", "--colour-codes"});
  ASSERT_EQ(built.exit_code, 0) << built.err;
  const std::string page = ReadFile(Path("page.html"));
  // The title is escaped for HTML. The size is that of the module alone, without the document
  // behind it, so the page can tell where one ends and the other begins.
  EXPECT_EQ(page.substr(0, page.find('{')), "<title>Grüße &lt;1&gt;</title>[" + std::to_string(ReadFile(Path("stub")).size()) + "]");
  // The page's text has no form feeds and no colour codes, and its tab is already expanded.
  EXPECT_NE(page.find("<pre>Handbuch\n\nKapitel 1: Grüße\nText mit Farbe und      Tab, ── Linien\n"), std::string::npos)
      << page;
  struct stat st {};
  ASSERT_EQ(stat(Path("page.html").c_str(), &st), 0);
  // A page is opened and not run, so unlike an executable document it gets no execute permission.
  EXPECT_EQ(st.st_mode & 0777, 0644u);

  // The program place holds the module with its offsets set and the document behind it: the
  // same bytes an executable built from the module carries, which the reader reads back.
  const size_t open = page.find('{'), close = page.find('}');
  // Base64 has no braces, so the first "}" after the opening one is sure to end the program.
  WriteFile(Path("program"), FromBase64(page.substr(open + 1, close - open - 1)));
  ASSERT_EQ(Run({"build", Path("in.txt"), "-o", Path("exe"), "--stub", Path("viewer.wasm"), "--title", "Grüße <1>",
                 "--colour-codes"})
                .exit_code,
            0);
  // Text, title and options are the same in both builds, so the files must match byte for byte.
  // The title is stored as given: only the page escapes it.
  EXPECT_EQ(ReadFile(Path("program")), ReadFile(Path("exe")));
  std::string expanded = kText;  // its tab expanded
  expanded.replace(expanded.find('\t'), 1, 6, ' ');
  EXPECT_EQ(Run({"extract", Path("program")}).out, expanded);
}

TEST_F(Velumar, HtmlWithoutTheModulesScriptOrTemplateSaysWhatIsMissing) {
  WriteFile(Path("in.txt"), kText);
  WriteFile(Path("viewer.wasm"), ReadFile(Path("stub")));
  for (const char* present : {"viewer.js", "viewer.html"}) {
    // Both are removed on each round, so exactly one of the two is present and the message can
    // only be about the other.
    std::filesystem::remove(Path("viewer.js"));
    std::filesystem::remove(Path("viewer.html"));
    WriteFile(Path(present), "@VELUMAR_PROGRAM@");
    auto built = Run({"build", Path("in.txt"), "-o", Path("page.html"), "--html", "--stub", Path("viewer.wasm")});
    EXPECT_EQ(built.exit_code, 1);
    const char* missing = std::string(present) == "viewer.js" ? "viewer.html" : "viewer.js";
    // The message must give the full path, which tells the user that the file is looked for beside
    // the module.
    EXPECT_NE(built.err.find(Path(missing)), std::string::npos) << built.err;
    EXPECT_FALSE(std::filesystem::exists(Path("page.html")));
  }
}

}  // namespace
