// The viewer end to end: the sample document in a pseudo-terminal as a user reads it, and as
// a pipe reads it.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "document/doc_format.h"
#include "tests/support/pty_harness.h"
#include "tests/support/support.h"
#include "text/cp437.h"

namespace {

using e2e::Pty;

// DOS colour numbers -> the palette indices a terminal reports.
constexpr int kAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

std::string Handbuch() { return testing_support::BuildDir() + "/handbuch"; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::u32string> SourceLines() {
  std::vector<std::u32string> lines;
  std::istringstream in(ReadFile(testing_support::SourceDir() + "/docs/handbuch.txt"));
  for (std::string line; std::getline(in, line);) {
    std::u32string wide;
    for (size_t i = 0; i < line.size();) {
      char32_t u = 0;
      size_t n = cp437::DecodeUtf8(line, i, u);
      wide += u;
      i += n ? n : 1;
    }
    lines.push_back(wide);
  }
  return lines;
}

bool IsColourCode(const std::u32string& s, size_t i) {
  auto hex = [](char32_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); };
  return s[i] == U'\u00B0' && i + 2 < s.size() && hex(s[i + 1]) && hex(s[i + 2]);
}

// A source line (UTF-8, colour codes as the degree sign and two hexadecimal digits) as the
// viewer shows it from position left on: codes count as positions but show nothing.
std::string Shown(const std::u32string& line, size_t left, size_t width) {
  std::string out;
  size_t shown = 0;
  for (size_t i = 0; i < line.size() && shown < width; ++i) {
    if (IsColourCode(line, i)) {
      i += 2;
      continue;
    }
    if (i + 1 < left) continue;
    cp437::AppendUtf8(out, line[i]);
    ++shown;
  }
  return out;
}

// The text row of a line: a page-break line is a divider of dots with its label at column 63.
std::string RowOf(const std::u32string& line, size_t left) {
  if (line.empty() || line[0] != U'\f') return Shown(line, left, 80);
  std::u32string row(80, U'\u00B7');
  std::u32string label = U"[Seite : " + line.substr(1, 8) + U"]";
  row.replace(62, label.size(), label);
  return Shown(row, 1, 80);
}

// The sample's text as the viewer writes it to a pipe: no colour codes, a page-break line
// cut to its form feed.
std::string PlainText() {
  std::string out;
  for (const std::u32string& line : SourceLines())
    out += (!line.empty() && line[0] == U'\f' ? std::string("\f") : Shown(line, 1, 255)) + "\n";
  return out;
}

std::string Trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Text columns from..to of a screen row, as UTF-8.
std::string Cols(const Pty& pty, int row, int from, int to) {
  std::string out;
  for (int c = from; c <= to; ++c) cp437::AppendUtf8(out, pty.At(c, row).ch);
  return out;
}

bool Indicator(Pty& pty, int line) {
  std::string want = "Zeile : " + std::to_string(line);
  return pty.WaitUntil([&] { return Trimmed(Cols(pty, 25, 65, 80)) == want; });
}

class SampleDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    lines_ = SourceLines();
    ASSERT_GT(lines_.size(), 200u);
    ASSERT_TRUE(pty_.Start({Handbuch()}));
    // The opening notice comes first; the key that closes it is not a command.
    ASSERT_TRUE(pty_.WaitForText("Willkommen zum Handbuch!")) << pty_.Screen();
    pty_.Send("\r");
    ASSERT_TRUE(Indicator(pty_, 1)) << pty_.Screen();
    pty_.WaitQuiet();
  }
  // Rows 2-24 show the lines from top on, from position left on (page-break lines as
  // dividers).
  void ExpectPage(int top, size_t left = 1) {
    auto expected = [&](int row) { return Trimmed(RowOf(lines_[top + row - 3], left)); };
    pty_.WaitUntil([&] {
      for (int row = 2; row <= 24; ++row)
        if (Trimmed(pty_.Row(row)) != expected(row)) return false;
      return true;
    });
    for (int row = 2; row <= 24; ++row)
      EXPECT_EQ(Trimmed(pty_.Row(row)), expected(row)) << "row " << row << "\n" << pty_.Screen();
  }
  std::vector<std::u32string> lines_;
  Pty pty_;
};

TEST_F(SampleDocument, FirstScreenThenPagingColoursShiftAutoScrollAndEnd) {
  // Title bar: the title centred in red on grey, the scroll buttons in white on green.
  const std::string title = "Handbuch: Dokumente lesen, suchen, drucken und erstellen";
  EXPECT_EQ(Trimmed(Cols(pty_, 1, 40 - static_cast<int>(title.size()) / 2, 71)), title);
  EXPECT_EQ(pty_.At(1, 1).bg, kAnsi[7]);
  EXPECT_EQ(pty_.At(40, 1).fg, kAnsi[4]);
  EXPECT_EQ(Cols(pty_, 1, 72, 79), "[\u2193]  [\u2191]");
  EXPECT_EQ(pty_.At(73, 1).fg, kAnsi[15]);
  EXPECT_EQ(pty_.At(73, 1).bg, kAnsi[2]);
  ExpectPage(1);
  EXPECT_EQ(pty_.At(1, 4).fg, kAnsi[14]);  // yellow on blue
  EXPECT_EQ(pty_.At(1, 4).bg, kAnsi[1]);
  EXPECT_EQ(pty_.Row(25).substr(0, 63), "F1-Info F2-Farbe F3-suchen F4-weiter F5-Liste F6-Druck ESC-Ende");
  EXPECT_EQ(pty_.At(1, 25).fg, kAnsi[4]);  // key names in red on grey, the rest black on grey
  EXPECT_EQ(pty_.At(3, 25).fg, kAnsi[0]);
  EXPECT_EQ(pty_.At(3, 25).bg, kAnsi[7]);

  pty_.Send("\x1b[6~");  // PgDn
  ASSERT_TRUE(Indicator(pty_, 23)) << pty_.Screen();
  pty_.WaitQuiet();
  ExpectPage(23);

  const int last_top = static_cast<int>(lines_.size()) - 22;
  pty_.Send("\x1bOF");  // End
  ASSERT_TRUE(Indicator(pty_, last_top)) << pty_.Screen();
  pty_.WaitQuiet();
  ExpectPage(last_top);

  pty_.Send("\x1bOQ");  // F2: white on blue
  ASSERT_TRUE(pty_.WaitUntil([&] { return pty_.At(1, 3).fg == kAnsi[15]; })) << pty_.Screen();
  EXPECT_EQ(pty_.At(1, 3).bg, kAnsi[1]);
  EXPECT_TRUE(Indicator(pty_, last_top));

  pty_.Send("\x1bOC");  // Right: from position 11 on
  pty_.WaitQuiet(50);
  ExpectPage(last_top, 11);

  // Space at the end: auto-scroll starts over at line 1 and moves on to line 2.
  pty_.Send(" ");
  ASSERT_TRUE(pty_.WaitForText("\"+\"-schneller")) << pty_.Screen();
  EXPECT_TRUE(Indicator(pty_, 2)) << pty_.Screen();
  pty_.Send("\x1b");  // ends auto-scroll
  ASSERT_TRUE(pty_.WaitForText("F1-Info")) << pty_.Screen();
  pty_.WaitQuiet(80);
  pty_.Send("\x1b");  // asks first
  ASSERT_TRUE(pty_.WaitForText("Handbuch schließen?")) << pty_.Screen();
  pty_.Send("\r");  // JA
  auto status = pty_.WaitExit();
  ASSERT_TRUE(status.has_value()) << pty_.Screen();
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
  EXPECT_FALSE(pty_.AltScreen());
  EXPECT_EQ(pty_.MouseMode(), 0);
}

int RunToPipe(const std::string& path, std::string& out) {
  std::FILE* p = popen(("'" + path + "' 2>/dev/null").c_str(), "r");
  if (!p) return -1;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SampleDocumentPiped, WritesItsPlainTextAndEnds) {
  std::string out;
  EXPECT_EQ(RunToPipe(Handbuch(), out), 0);
  EXPECT_EQ(out, PlainText());
}

TEST(SampleDocumentPiped, AnOutputThatCannotBeWrittenEndsWithAMessage) {
  const auto result = testing_support::RunProgram({Handbuch()}, testing_support::RunOptions{{}, "/dev/full", -1});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "handbuch: Fehler beim Schreiben der Standardausgabe\n");
}

// A damaged document ends with "CRC-Fehler" and 255 in both modes, on a pipe and on a
// terminal: a wrong checksum, and a file whose tables the header places outside it (cut
// short, or a line count the file cannot hold behind a valid checksum).
TEST(SampleDocumentDamaged, EndsWithCrcFehlerOnAPipeAndOnATerminal) {
  const std::string bytes = ReadFile(Handbuch());
  const std::string signature("VELUMAR-DATAOFS", 16);
  size_t block = bytes.find(signature);
  ASSERT_NE(block, std::string::npos);
  uint32_t data_offset = 0;
  std::memcpy(&data_offset, bytes.data() + block + 16, 4);
  ASSERT_LT(data_offset + kDocHeaderSize + 1000, bytes.size());
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
  } cases[] = {
      {"a title character changed", [&](std::string& b) { b[data_offset + 50] ^= 1; }},
      {"cut by 1000 bytes", [](std::string& b) { b.resize(b.size() - 1000); }},
      {"LineCount 2^31-1 with a valid checksum",
       [&](std::string& b) {
         DocHeader h;
         std::memcpy(&h, b.data() + data_offset, sizeof h);
         h.LineCount = INT32_MAX;
         h.HeaderSum = static_cast<int32_t>(ComputeHeaderSum(h));
         std::memcpy(b.data() + data_offset, &h, sizeof h);
       }},
  };
  const std::string path = testing_support::BuildDir() + "/handbuch-damaged";
  for (const Case& c : cases) {
    std::string damaged = bytes;
    c.damage(damaged);
    std::ofstream(path, std::ios::binary) << damaged;
    ASSERT_EQ(chmod(path.c_str(), 0755), 0);
    std::string out;
    EXPECT_EQ(RunToPipe(path, out), 255) << c.name;
    EXPECT_EQ(out, "CRC-Fehler\n") << c.name;
    Pty pty;
    ASSERT_TRUE(pty.Start({path}));
    const auto status = pty.WaitExit();
    ASSERT_TRUE(status.has_value()) << c.name << ": still running\n" << pty.Screen();
    EXPECT_EQ(status->code, 255) << c.name;
    EXPECT_EQ(pty.Output(), "CRC-Fehler\r\n") << c.name;
  }
  std::remove(path.c_str());
}

}  // namespace
