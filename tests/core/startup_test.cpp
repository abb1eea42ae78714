#include "core/startup.h"

#include <gtest/gtest.h>

#include "document/line_codec.h"
#include "document/record_reader.h"
#include "platform/scripted.h"
#include "tests/support/doc_fixture.h"
#include "text/cp437.h"

using platform::script::ProgramEnded;
using testing_support::DocRecipe;
using testing_support::Open;
using testing_support::TestDocument;

namespace {

class StartUp : public ::testing::Test {
 protected:
  void SetUp() override { platform::script::Install(); }
  void TearDown() override { platform::SetLargestFreeBlockForTest(-1); }

  // The exit code and message OpenDocument ends the program with, or -1 when it returns.
  static ProgramEnded Outcome() {
    try {
      OpenDocument();
    } catch (const ProgramEnded& end) {
      return end;
    }
    return {-1, ""};
  }
};

BuiltDocument Sample(size_t stub_size = 64) {
  DocRecipe recipe;
  recipe.lines = {"Hallo", "\fSeite 2", "Ende"};
  recipe.stub_size = stub_size;
  return testing_support::BuildTestDocument(recipe);
}

TEST_F(StartUp, OpensAValidDocument) {
  TestDocument doc(Sample(), Open::kNo, "handbuch.bin");
  EXPECT_EQ(Outcome().code, -1);
  EXPECT_EQ(ProgramPath, doc.path());
  EXPECT_EQ(ProgramDir, doc.directory() + "/");
  EXPECT_EQ(ProgramName, "handbuch");
  EXPECT_EQ(HeaderImage.LineCount, 3);
  EXPECT_NE(CodeTreeRoot.child[0], nullptr);  // the tree is built
  EXPECT_EQ(DocFile.handle, -1);              // and the file closed again
  SetUpCaches();
  EXPECT_EQ(ReadLine(3), "Ende");
}

TEST_F(StartUp, ChecksumOffByOneIsFatal) {
  BuiltDocument built = Sample();
  DocHeader* header = reinterpret_cast<DocHeader*>(built.bytes.data() + built.data_offset);
  header->HeaderSum = header->HeaderSum + 1;
  TestDocument doc(std::move(built), Open::kNo);
  ProgramEnded end = Outcome();
  EXPECT_EQ(end.code, 255);
  EXPECT_EQ(end.message, "CRC-Fehler"_cp);
  EXPECT_EQ(DocFile.handle, -1);
}

// A header that cannot be read in full fails even when its zeros would sum right, as for a
// viewer with nothing appended (DataOffset 0: the viewer's own first bytes).
TEST_F(StartUp, IncompleteHeaderIsFatal) {
  for (size_t keep : {size_t{0}, size_t{1}, kDocHeaderSize - 1}) {
    BuiltDocument built = Sample();
    built.bytes.resize(built.data_offset + keep);
    TestDocument doc(std::move(built), Open::kNo);
    EXPECT_EQ(Outcome().message, "CRC-Fehler"_cp) << keep;
  }
  BuiltDocument unpatched{std::string(kStoredOffsetSignature) + std::string(8, '\0'), 0, false};
  TestDocument doc(std::move(unpatched), Open::kNo);
  EXPECT_EQ(DataOffset, 0u);
  EXPECT_EQ(Outcome().message, "CRC-Fehler"_cp);
}

// The memory needed is (DataOffset + 32768) mod 65536: 56158 bytes for an offset of 23390.
// It is checked before the file is touched.
TEST_F(StartUp, TooLittleMemoryIsFatalAtTheExactBoundary) {
  TestDocument doc(Sample(23390), Open::kNo);
  ASSERT_EQ(DataOffset, 23390u);
  platform::SetLargestFreeBlockForTest(56157);
  ProgramEnded end = Outcome();
  EXPECT_EQ(end.code, 255);
  EXPECT_EQ(end.message, "Zu wenig Speicher"_cp);
  EXPECT_TRUE(ProgramPath.empty());
  platform::SetLargestFreeBlockForTest(56158);
  EXPECT_EQ(Outcome().code, -1);
}

TEST_F(StartUp, TextModesTakeTheStoredOffsetsAndHideTheCursor) {
  for (int mode : {2, 3, 7}) {
    platform::script::Install(mode);
    ResetStartUp();
    StoredOffsets.DataOffset = 1234;
    StoredOffsets.QuietExitWord = 1234;
    CheckVideoMode();
    EXPECT_EQ(DataOffset, 1234u);
    EXPECT_EQ(QuietExitWord, 1234u);
    EXPECT_EQ(platform::script::CursorStart() & 0x20, 0x20);
    EXPECT_EQ(platform::script::Bells(), 0);
  }
  StoredOffsets.DataOffset = 0;
  StoredOffsets.QuietExitWord = 0;
}

// Any other mode: three 300 ms tones with 300 ms between them, then the wait for a usable
// screen; giving up there ends the program with its own exit code, before any offset is taken.
TEST_F(StartUp, OtherModesBeepThreeTimesThenWaitForTheScreen) {
  StoredOffsets.DataOffset = 99;
  for (bool usable : {false, true}) {
    platform::script::Install(platform::kModeUnsupported);
    platform::script::SetScreenUsableAnswer(usable);
    ResetStartUp();
    int code = -1;
    try {
      CheckVideoMode();
    } catch (const ProgramEnded& end) {
      code = end.code;
    }
    EXPECT_EQ(platform::script::Bells(), 3);
    EXPECT_EQ(platform::script::Now(), 5 * 300u);
    EXPECT_EQ(code, usable ? -1 : platform::kExitNoScreen);
    EXPECT_EQ(DataOffset, usable ? 99u : 0u);
  }
  StoredOffsets.DataOffset = 0;
}

TEST_F(StartUp, ProgramDirEndsInOneSlashAndNameHasNoExtension) {
  struct Case {
    std::string_view path, dir, name;
  } cases[] = {
      {"/usr/local/bin/handbuch", "/usr/local/bin/", "handbuch"},
      {"/handbuch.exe", "/", "handbuch"},
      {"/doc/hand.buch.v2", "/doc/", "hand.buch"},
      {"/doc.d/handbuch", "/doc.d/", "handbuch"},
      {"/home/x/.versteckt", "/home/x/", ".versteckt"},
      {"handbuch", "/", "handbuch"},
  };
  for (const Case& c : cases) {
    SplitProgramPath(c.path);
    EXPECT_EQ(ProgramDir, c.dir) << c.path;
    EXPECT_EQ(ProgramName, c.name) << c.path;
  }
}

TEST_F(StartUp, NoNetWareMeansNothingIsMarked) {
  NetWareLoggedIn = true;
  DetectNetWare();
  EXPECT_FALSE(NetWareLoggedIn);
  EXPECT_EQ(MarkShareable("/nonexistent/file"), 255);
}

TEST_F(StartUp, FileOperationsReportAndNeverRaise) {
  TestDocument doc(Sample(), Open::kNo);
  DocFileVar file;
  EXPECT_NE(OpenDocFile(file, doc.path() + ".missing", OpenModeShared), 0);
  EXPECT_EQ(ReadDocBlock(file, nullptr, 10), 0);
  EXPECT_NE(SeekDocFile(file, 0), 0);
  EXPECT_NE(CloseDocFile(file), 0);

  ASSERT_EQ(OpenDocFile(file, doc.path(), OpenModeShared), 0);
  EXPECT_EQ(file.mode, OpenModeShared);
  const auto size = static_cast<int32_t>(doc.built().bytes.size());
  EXPECT_EQ(SeekDocFile(file, size - 3), 0);
  char tail[10];
  EXPECT_EQ(ReadDocBlock(file, tail, 10), 3);  // fewer at the end, without error
  EXPECT_NE(SeekDocFile(file, -1), 0);
  EXPECT_EQ(CloseDocFile(file), 0);
  EXPECT_EQ(file.handle, -1);
}

}  // namespace
