// F6 in the real viewer to a FIFO whose reader takes nothing: the progress reaches the
// screen while the output waits, and Esc or a signal still ends it.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/document_file.h"
#include "tests/support/pty_harness.h"

namespace {

using e2e::DocumentFile;
using e2e::Pty;

constexpr std::string_view kF6 = "\x1b[17~", kDown = "\x1bOB", kEnter = "\r", kCtrlY = "\x19";

std::vector<std::string> ManyLines() {
  std::vector<std::string> lines;
  for (int i = 1; i <= 20000; ++i) lines.push_back("Zeile " + std::to_string(i));
  return lines;
}

// Starts the viewer and the whole text's output to the FIFO path, whose reader never reads.
void StartStalledOutput(Pty& pty, const DocumentFile& doc, const std::string& fifo) {
  ASSERT_TRUE(pty.Start({doc.path()}));
  ASSERT_TRUE(pty.WaitForText("Zeile 1")) << pty.Screen();
  pty.Send(kF6);
  ASSERT_TRUE(pty.WaitForText("Text-Ausgabe")) << pty.Screen();
  for (int i = 0; i < 3; ++i) pty.Send(kDown);  // LPT1 -> "Datei..."
  pty.Send(kEnter);
  ASSERT_TRUE(pty.WaitForText("Dateiname")) << pty.Screen();
  pty.Send(kCtrlY);
  pty.Send(fifo);
  pty.Send(kEnter);
  pty.WaitQuiet();
  for (int i = 0; i < 3; ++i) pty.Send(kDown);  // the page on screen -> the whole text
  pty.Send(kEnter);
}

TEST(OutputThatCannotGoOn, ShowsItsProgressAndEndsOnEscOrASignal) {
  struct Case {
    const char* what;
    int signal;  // 0: Esc
  } cases[] = {{"Esc", 0}, {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};
  DocumentFile doc(BuildOptions{}, ManyLines());
  const std::string fifo = doc.directory() + "/rohr";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    Pty pty;
    StartStalledOutput(pty, doc, fifo);
    // Stalled in the output with the wait box and its count on the screen.
    ASSERT_TRUE(pty.WaitForText(" Zeilen geschrieben")) << pty.Screen();
    EXPECT_TRUE(pty.WaitForText("*** Moment ***")) << pty.Screen();
    EXPECT_FALSE(pty.WaitForText("Fertig", 300)) << pty.Screen();
    if (c.signal == 0) {
      pty.Send("\x1b");
      ASSERT_TRUE(pty.WaitForText("* Ausgabe abgebrochen *")) << pty.Screen();
      pty.Send("\x1b");  // closes the message: back in the text
      pty.Pump(60);
      EXPECT_TRUE(pty.WaitUntil([&] { return pty.Row(2).rfind("Zeile 1", 0) == 0; })) << pty.Screen();
      EXPECT_FALSE(pty.WaitExit(100));
      pty.Signal(SIGTERM);
    } else {
      pty.Signal(c.signal);
    }
    const auto status = pty.WaitExit();
    ASSERT_TRUE(status.has_value()) << "still running";
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 128 + (c.signal ? c.signal : SIGTERM));
    EXPECT_FALSE(pty.AltScreen());
    close(reader);
  }
}

}  // namespace
