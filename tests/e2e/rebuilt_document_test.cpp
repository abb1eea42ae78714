// A document rebuilt under its name while its viewer runs: the viewer reads its own
// executable to the end, not the new file that now has the name.
#include <stdio.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generator/document_builder.h"
#include "tests/e2e/document_file.h"
#include "tests/support/pty_harness.h"
#include "tests/support/support.h"

namespace {

using e2e::DocumentFile;
using e2e::Pty;

constexpr std::string_view kEnd = "\x1bOF", kHome = "\x1bOH";

std::vector<std::string> Lines(const std::string& word, int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back(word + " " + std::to_string(i));
  return lines;
}

TEST(RebuiltDocument, TheRunningViewerKeepsReadingWhatItStartedWith) {
  // Far more text than one cache window: End must read the file again.
  constexpr int kLines = 20000;
  DocumentFile doc(BuildOptions{}, Lines("Alt", kLines));
  Pty pty;
  ASSERT_TRUE(pty.Start({doc.path()}));
  ASSERT_TRUE(pty.WaitForText("Alt 1")) << pty.Screen();

  // Rebuilt as velumar writes a document: a new file renamed over the old name.
  DocumentFile other(BuildOptions{}, Lines("Neu", 500));
  ASSERT_EQ(rename(other.path().c_str(), doc.path().c_str()), 0);

  pty.Send(kEnd);
  const std::string last = "Alt " + std::to_string(kLines);
  EXPECT_TRUE(pty.WaitUntil([&] { return pty.Row(24).rfind(last, 0) == 0; })) << pty.Screen();
  pty.Send(kHome);
  EXPECT_TRUE(pty.WaitUntil([&] { return pty.Row(2).rfind("Alt 1 ", 0) == 0; })) << pty.Screen();
  EXPECT_EQ(pty.Screen().find("Neu"), std::string::npos) << pty.Screen();
  pty.Signal(SIGTERM);
  EXPECT_TRUE(pty.WaitExit().has_value());
}

}  // namespace
