// A document made here for aarch64, run under the user-mode emulator beside the same document
// made for this machine: what it writes to a pipe, and its screens in the pseudo-terminal, cell
// by cell, must be the same. Skipped when the build has no aarch64 viewer or qemu is missing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "text/cp437.h"
#include "tests/support/pty_harness.h"
#include "tests/support/support.h"

namespace {

using e2e::Pty;
using testing_support::RunProgram;

// Under the emulator every step takes longer than natively.
constexpr int kEmulatedMs = 15000;

// A screen as comparable text: each row's characters, then its colours and attributes as
// runs, then the cursor.
std::vector<std::string> Snapshot(const e2e::Emulator& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= screen.rows(); ++row) {
    std::string text, attributes;
    std::string run;
    int length = 0;
    for (int col = 1; col <= screen.cols(); ++col) {
      const e2e::Cell cell = screen.At(col, row);
      cp437::AppendUtf8(text, cell.ch);
      const std::string look = std::to_string(cell.fg) + "/" + std::to_string(cell.bg) + (cell.bold ? "b" : "") +
                               (cell.blink ? "k" : "") + (cell.reverse ? "r" : "") + (cell.underline ? "u" : "");
      if (look != run && length > 0) {
        attributes += " " + run + "x" + std::to_string(length);
        length = 0;
      }
      run = look;
      ++length;
    }
    attributes += " " + run + "x" + std::to_string(length);
    rows.push_back("row " + std::to_string(row) + ": " + text + " |" + attributes);
  }
  rows.push_back("cursor " + std::string(screen.CursorVisible() ? "shown" : "hidden") + " at " +
                 std::to_string(screen.CursorCol()) + "," + std::to_string(screen.CursorRow()));
  return rows;
}

class Aarch64Document : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testing_support::Aarch64Viewer().empty())
      GTEST_SKIP() << "this build has no aarch64 viewer (its cross tool chain, g++-aarch64-linux-gnu and "
                      "libncurses-dev:arm64, is missing)";
    qemu_ = e2e::Which("qemu-aarch64-static");
    if (qemu_.empty()) GTEST_SKIP() << "no qemu-aarch64-static to run aarch64 documents with (qemu-user-static)";
    // The sample's text with an opening notice, a keyword list, a highlighted word and an exit
    // question of its own, once for each machine.
    const std::string docs = testing_support::SourceDir() + "/docs/";
    for (const char* arch : {"", "aarch64"}) {
      std::vector<std::string> args = {testing_support::BuildDir() + "/velumar", "build", docs + "handbuch.txt",
                                       "-o", Document(arch), "--title", "Handbuch", "--notice",
                                       docs + "handbuch-hinweis.txt", "--keywords", docs + "handbuch-begriffe.txt",
                                       "--highlight", "Tipp", "--exit-prompt", "Handbuch schließen?", "--colour-codes"};
      if (*arch) args.insert(args.end(), {"--arch", arch});
      auto made = RunProgram(args);
      ASSERT_EQ(made.exit_code, 0) << made.err;
    }
  }
  std::string Document(const std::string& arch) const { return scratch_.Path(arch.empty() ? "native" : arch); }

  // Types the same keys on both; once the native viewer is ready and quiet, the emulated one must
  // come to the same screen.
  void Step(Pty& native, Pty& emulated, const std::string& keys, const std::function<bool()>& ready,
            const char* what) {
    native.Send(keys);
    emulated.Send(keys);
    ASSERT_TRUE(native.WaitUntil(ready)) << what << "\n" << native.Screen();
    native.WaitQuiet(50);
    const std::vector<std::string> want = Snapshot(native);
    emulated.WaitUntil([&] { return Snapshot(emulated) == want; }, kEmulatedMs);
    emulated.WaitQuiet(100);
    const std::vector<std::string> got = Snapshot(emulated);
    for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(got[k], want[k]) << what;
  }

  std::string qemu_;
  testing_support::ScratchDir scratch_{"velumar-aarch64"};
};

TEST_F(Aarch64Document, WritesTheSamePlainTextToAPipe) {
  auto native = RunProgram({Document("")});
  auto emulated = RunProgram({qemu_, Document("aarch64")});
  ASSERT_EQ(native.exit_code, 0) << native.err;
  EXPECT_EQ(emulated.exit_code, 0) << emulated.err;
  EXPECT_NE(native.out.find("Über dieses Handbuch\n"), std::string::npos);
  EXPECT_EQ(emulated.out, native.out);
  EXPECT_EQ(emulated.err, native.err);
}

TEST_F(Aarch64Document, ShowsTheSameScreensCellForCell) {
  Pty native, emulated;
  ASSERT_TRUE(native.Start({Document("")}));
  ASSERT_TRUE(emulated.Start({qemu_, Document("aarch64")}));
  auto on_screen = [&native](const char* text) { return native.Screen().find(text) != std::string::npos; };
  const char* search_line = "Begriffe mit &-[UND]";
  auto at_line = [&native](int line) {
    return native.Row(25).find("Zeile : " + std::to_string(line) + " ") != std::string::npos;
  };
  const struct {
    const char* keys;
    std::function<bool()> ready;
    const char* what;
  } steps[] = {
      {"", [&] { return on_screen("Willkommen zum Handbuch!"); }, "the opening notice"},
      {"\r", [&] { return at_line(1); }, "the first page"},
      {"\x1b[6~", [&] { return at_line(23); }, "PgDn"},
      {"\x1bOR", [&] { return on_screen(search_line); }, "F3: the search line"},
      // The first hit: the search line gone, the text moved on from line 23, the term marked.
      {"Drucker\r", [&] { return !on_screen(search_line) && !at_line(23); }, "F3: the first hit"},
      {"\x1b", [&] { return on_screen("Handbuch schließen?"); }, "the exit question"},
  };
  for (const auto& step : steps) ASSERT_NO_FATAL_FAILURE(Step(native, emulated, step.keys, step.ready, step.what));

  native.Send("\r");
  emulated.Send("\r");
  auto native_end = native.WaitExit();
  auto emulated_end = emulated.WaitExit(kEmulatedMs);
  ASSERT_TRUE(native_end && emulated_end) << emulated.Screen();
  EXPECT_TRUE(emulated_end->exited);
  EXPECT_EQ(emulated_end->code, native_end->code);
  EXPECT_EQ(emulated.AltScreen(), native.AltScreen());
  EXPECT_EQ(emulated.MouseMode(), native.MouseMode());
}

}  // namespace
