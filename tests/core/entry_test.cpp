// The viewer's start-up as users meet it: the real binary, with standard output not a
// terminal, so the fatal messages can be read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/startup.h"
#include "tests/support/support.h"

using testing_support::BuildDir;
using testing_support::ReadFile;
using testing_support::RunProgram;
using testing_support::WriteFile;

namespace {

class Entry : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(Path("text.txt"), "Erste Zeile\n\fSeite 2\nLetzte Zeile\n");
  }
  std::string Path(const std::string& name) const { return scratch_.Path(name); }

  // Builds a document with velumar, from the viewer beside it unless a stub is given.
  std::string Build(const std::string& name, const std::string& stub = "") {
    std::vector<std::string> args = {BuildDir() + "/velumar", "build", Path("text.txt"), "-o", Path(name)};
    if (!stub.empty()) args.insert(args.end(), {"--stub", stub});
    auto result = RunProgram(args);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return Path(name);
  }

  testing_support::ScratchDir scratch_{"velumar-entry"};
};

TEST_F(Entry, ValidDocumentStartsAndEndsWithZero) {
  auto result = RunProgram({Build("handbuch")});
  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  EXPECT_EQ(result.out.find("CRC-Fehler"), std::string::npos);
}

TEST_F(Entry, BadChecksumEndsWithCrcFehler) {
  // A viewer with nothing appended, and a document with one header byte changed.
  auto bare = RunProgram({BuildDir() + "/velumar-viewer"});
  EXPECT_EQ(bare.exit_code, 255);
  EXPECT_EQ(bare.out, "CRC-Fehler\n");

  std::string document = Build("handbuch");
  std::string bytes = ReadFile(document);
  const auto viewer_size = static_cast<size_t>(std::filesystem::file_size(BuildDir() + "/velumar-viewer"));
  bytes[viewer_size + offsetof(DocHeader, LineCount)] ^= 1;
  WriteFile(document, bytes);
  auto result = RunProgram({document});
  EXPECT_EQ(result.exit_code, 255);
  EXPECT_EQ(result.out, "CRC-Fehler\n");
}

// The memory check asks for (DataOffset + 32768) mod 65536 bytes. A viewer padded so that this
// is 65535 meets a system that reports one free page.
TEST_F(Entry, TooLittleMemoryEndsWithZuWenigSpeicher) {
  std::string viewer = ReadFile(VELUMAR_DYNAMIC_VIEWER);  // a static viewer takes no preload
  viewer.append((32767 - viewer.size() % 65536 + 65536) % 65536, '\0');
  WriteFile(Path("padded-viewer"), viewer);
  std::string document = Build("handbuch", Path("padded-viewer"));
  const std::vector<std::string> preload = {"LD_PRELOAD=" VELUMAR_FREE_MEMORY_PRELOAD,
                                            "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"};
  auto result = RunProgram({document}, preload);
  EXPECT_EQ(result.exit_code, 255) << result.err;
  EXPECT_EQ(result.out, "Zu wenig Speicher\n");
  EXPECT_EQ(RunProgram({document}).exit_code, 0);  // the same document with memory to spare
}

}  // namespace
