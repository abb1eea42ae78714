/*
 * Checks how raw bytes become the code page 437 lines of a document, and what is reported when
 * they cannot. ReadAll runs ReadSourceLines and gathers lines and messages; Lines and Error build
 * on it, the first demanding that no message came, the second returning the first one. WrapLine is
 * also tested directly, with widths small enough to force breaks around colour codes.
 */
#include "generator/source_text.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {

// A wrap of 0 leaves lines uncut, so one of more than 255 characters is an error.
SourceOptions With(Encoding encoding, int wrap = 0) {
  SourceOptions o;
  o.encoding = encoding;
  o.wrap = wrap;
  return o;
}

// The lines read, and every message in the order given.
struct Read {
  std::vector<std::string> lines;
  std::vector<std::string> messages;
};

Read ReadAll(std::string_view bytes, const SourceOptions& options = {}) {
  BuildMessages messages;
  TextLines lines = ReadSourceLines(std::string(bytes), options, "in.txt", messages);
  Read read;
  for (size_t i = 0; i < lines.size(); ++i) read.lines.emplace_back(lines[i]);
  read.messages = messages.Lines();
  return read;
}

std::vector<std::string> Lines(std::string_view bytes, Encoding encoding = Encoding::kUtf8, int wrap = 0) {
  Read read = ReadAll(bytes, With(encoding, wrap));
  EXPECT_EQ(read.messages, std::vector<std::string>{}) << bytes;
  return read.lines;
}

// The first message (errors come first), or "no error".
std::string Error(std::string_view bytes, Encoding encoding = Encoding::kUtf8) {
  Read read = ReadAll(bytes, With(encoding));
  return read.messages.empty() ? "no error" : read.messages.front();
}

using V = std::vector<std::string>;

TEST(SourceText, SplitsAndConverts) {
  EXPECT_EQ(Lines(""), V{});
  EXPECT_EQ(Lines("\n"), V{""});
  EXPECT_EQ(Lines("a\nb"), (V{"a", "b"}));  // a last line without its line end
  EXPECT_EQ(Lines("a\r\nb\r\n"), (V{"a", "b"}));
  // The literal is split before the e, which would otherwise be read as a further hex digit of the
  // escape.
  EXPECT_EQ(Lines("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e\n"), V{"Gr\x81\xE1" "e"});  // BOM, ü, ß
  EXPECT_EQ(Lines("\f\xC2\xB0" "C\n"), V{"\f\xF8" "C"});  // page break, degree sign
  EXPECT_EQ(Lines("\x84\xF8\r\n", Encoding::kCp437), V{"\x84\xF8"});
  EXPECT_EQ(Lines(std::string(255, 'x')), V{std::string(255, 'x')});
}

TEST(SourceText, ErrorsNameLineAndColumn) {
  EXPECT_EQ(Error("ok\nab\xC3(\n"),
            "in.txt:2:3: invalid UTF-8 (a Latin-1 or Windows-1252 file wants --encoding latin1 or --encoding "
            "windows-1252, a DOS file --encoding cp437)");
  EXPECT_EQ(Error("\xE4\xB8\xAD"), "in.txt:1:1: character U+4E2D has no code page 437 form");
  // Columns count characters, not bytes: ä is column 1, a is column 2, the NUL column 3. The s
  // suffix keeps the literal from ending at the NUL.
  EXPECT_EQ(Error("\xC3\xA4" "a\0b"s), "in.txt:1:3: NUL character");
  EXPECT_EQ(Error("a\n" + std::string(256, 'x')), "in.txt:2:256: line is longer than 255 characters (see --wrap)");
  EXPECT_EQ(Error("\xC3\xA4" + std::string(255, 'x')), "in.txt:1:256: line is longer than 255 characters (see --wrap)");
  EXPECT_EQ(Error("a\0"s, Encoding::kCp437), "in.txt:1:2: NUL character");
}

TEST(SourceText, WrapsAtBlanksAndKeepsColourCodesWhole) {
  struct Case {
    std::string line;
    // In bytes, with the three of a colour code counted. At width 3 the code carried over already
    // fills a piece, so pieces grow to 6 and 4 bytes to take in the next code or character.
    size_t width;
    V pieces;
  } cases[] = {
      {"eins zwei drei", 10, {"eins zwei ", "drei"}},
      {"abcdefghijkl", 5, {"abcde", "fghij", "kl"}},
      {"ab \xF8" "1Ecd ef", 5, {"ab ", "\xF8" "1Ecd", "\xF8" "1E ", "\xF8" "1Eef"}},  // the colour goes on
      {"abcd\xF8" "1Eef", 5, {"abcd", "\xF8" "1Eef"}},  // never split inside the code
      {"\xF8" "1E\xF8" "2Fx", 3, {"\xF8" "1E", "\xF8" "1E\xF8" "2F", "\xF8" "2Fx"}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapLine(c.line, c.width), c.pieces) << c.line;
  EXPECT_EQ(Lines("kurz\n" + std::string(300, 'x'), Encoding::kUtf8, 255),
            (V{"kurz", std::string(255, 'x'), std::string(45, 'x')}));
}

}  // namespace
