// The benchmarks' corpus: the shape every benchmark relies on (first-screen and end markers,
// line lengths, page breaks, the encoding), its manifest, and the same bytes for the same seed.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "text/cp437.h"
#include "tests/support/support.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunProgram;
using testing_support::ScratchDir;

// The newline ends a line rather than separating two: "a\nb\n" and "a\nb" both give two lines, and
// blank lines in between are kept. A missing final newline therefore has to be checked apart.
std::vector<std::string> Lines(const std::string& text, const std::string& newline) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find(newline, start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + newline.size();
  }
  return lines;
}

std::map<std::string, std::string> Manifest(const std::string& path) {
  std::map<std::string, std::string> fields;
  for (const std::string& line : Lines(ReadFile(path), "\n")) {
    // Split at the first "=", so a value may contain more of them; lines without one are skipped.
    const size_t eq = line.find('=');
    if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return fields;
}

// Characters of one line in its encoding.
size_t Characters(const std::string& line, const std::string& enc) {
  // The other encodings used here take one byte per character.
  if (enc != "utf8") return line.size();
  size_t count = 0;
  for (size_t i = 0; i < line.size(); ++count) {
    char32_t u = 0;
    const size_t n = cp437::DecodeUtf8(line, i, u);
    if (n == 0) return 0;  // not UTF-8: no length fits
    i += n;
  }
  return count;
}

struct Case {
  const char* enc;
  const char* eol;
  std::string umlaut;  // "ä" in the encoding
};

// Runs the generator once per encoding, with CRLF tried on the Latin-1 file, and checks the text
// first and then the manifest against what was counted in it.
TEST(MakeCorpus, HasTheShapeTheBenchmarksRelyOnInEveryEncoding) {
  const std::vector<Case> cases = {{"cp437", "lf", "\x84"}, {"latin1", "crlf", "\xE4"}, {"utf8", "lf", "\xC3\xA4"}};
  ScratchDir dir;
  for (const Case& c : cases) {
    const std::string out = dir.Path(std::string("korpus.") + c.enc);
    auto made = RunProgram({VELUMAR_MAKE_CORPUS, "--lines", "3000", "--seed", "7", "--enc", c.enc, "--eol", c.eol,
                            "--out", out});
    ASSERT_EQ(made.exit_code, 0) << c.enc << made.err;
    const std::string text = ReadFile(out);
    const std::string newline = std::string(c.eol) == "crlf" ? "\r\n" : "\n";
    // Lines would give the same result without the final newline, so it is checked here.
    ASSERT_EQ(text.substr(text.size() - newline.size()), newline) << c.enc;
    const std::vector<std::string> lines = Lines(text, newline);
    ASSERT_EQ(lines.size(), 3000u) << c.enc;
    EXPECT_EQ(lines.front(), std::string("KORPUS seed=7 lines=3000 enc=") + c.enc + " eol=" + c.eol);
    EXPECT_EQ(lines.back(), "ENDE DES KORPUS QQMARKE");
    // 7 is the length of QQMARKE. The first occurrence must already be the one in the last line,
    // so a search for it has to go through the whole text.
    EXPECT_EQ(text.find("QQMARKE"), text.size() - newline.size() - 7) << c.enc << ": the end marker is elsewhere too";
    // With LF no carriage return may occur at all; with CRLF the first one must belong to a line
    // end.
    EXPECT_EQ(text.find("\r"), std::string(c.eol) == "crlf" ? text.find("\r\n") : std::string::npos) << c.enc;
    EXPECT_NE(text.find(c.umlaut), std::string::npos) << c.enc << ": no umlaut in its encoding";

    size_t form_feeds = 0, since_break = 0;
    bool break_gaps_fit = true;
    // Skips the header line and the end marker, whose lengths are not bound to the 20 to 100
    // characters.
    for (size_t k = 1; k + 1 < lines.size(); ++k) {
      if (lines[k] == "\f") {
        ++form_feeds;
        // since_break counts the lines between two form feeds without the form feed itself, so 54
        // to 64 here is a break every 55 to 65 lines. The stretch before the first break is not
        // checked.
        if (form_feeds > 1 && (since_break < 54 || since_break > 64)) break_gaps_fit = false;
        since_break = 0;
        continue;
      }
      ++since_break;
      const size_t length = Characters(lines[k], c.enc);
      EXPECT_GE(length, 20u) << c.enc << " line " << k + 1 << ": " << lines[k];
      EXPECT_LE(length, 100u) << c.enc << " line " << k + 1 << ": " << lines[k];
      // One bad line is enough; going on could report thousands. The form feed counts below then
      // cover only the part read.
      if (length < 20 || length > 100) break;
    }
    EXPECT_TRUE(break_gaps_fit) << c.enc << ": a page break every 55 to 65 lines";
    // Whole-number division gives 45 as the lower bound and 54 as the upper.
    EXPECT_GE(form_feeds, 3000u / 66);
    EXPECT_LE(form_feeds, 3000u / 55);

    const auto manifest = Manifest(out + ".manifest");
    // at() throws when a field is missing, which fails the test too.
    EXPECT_EQ(manifest.at("lines"), "3000");
    EXPECT_EQ(manifest.at("enc"), c.enc);
    EXPECT_EQ(manifest.at("bytes"), std::to_string(text.size()));
    EXPECT_EQ(manifest.at("formfeeds"), std::to_string(form_feeds));
    // Only the length of the digest is checked, 256 bits as 64 hex digits, not its value.
    EXPECT_EQ(manifest.at("sha256").size(), 64u);
  }
}

// The figures of one run compare with another's only on the same text: the same seed gives the
// same bytes, another seed other bytes; without a word list the words come from syllables.
TEST(MakeCorpus, TheSameSeedGivesTheSameBytes) {
  ScratchDir dir;
  // Makes a corpus of 500 lines and returns its bytes. It uses EXPECT, as gtest's ASSERT macros
  // cannot be used in a function that returns a value.
  auto make = [&](const std::string& name, const std::string& seed, std::vector<std::string> extra = {}) {
    std::vector<std::string> argv = {VELUMAR_MAKE_CORPUS, "--lines", "500", "--seed", seed, "--out", dir.Path(name)};
    argv.insert(argv.end(), extra.begin(), extra.end());
    auto made = RunProgram(argv);
    EXPECT_EQ(made.exit_code, 0) << made.err;
    return ReadFile(dir.Path(name));
  };
  const std::string first = make("a", "1"), again = make("b", "1"), other = make("c", "2");
  EXPECT_EQ(first, again);
  // The first line names the seed and would differ anyway, so the comparison starts after it.
  EXPECT_NE(first.substr(first.find('\n')), other.substr(other.find('\n')));
  // The list does not exist in the new scratch folder: the run must still succeed, and the
  // manifest must say where the words came from.
  const std::string syllables = make("d", "1", {"--words", dir.Path("no-such-list")});
  EXPECT_EQ(Manifest(dir.Path("d.manifest")).at("words_source"), "syllables");
  EXPECT_EQ(Lines(syllables, "\n").size(), 500u);
  // The syllable words must depend on the seed alone as well.
  EXPECT_EQ(syllables, make("e", "1", {"--words", dir.Path("no-such-list")}));
}

// Each refusal needs both a nonzero exit code and a message on the error output.
TEST(MakeCorpus, RefusesWhatItCannotMake) {
  ScratchDir dir;
  const std::vector<std::vector<std::string>> wrong = {
      {"--lines", "100"},                                            // no output
      {"--out", dir.Path("x"), "--enc", "ebcdic"},                   // unknown encoding
      {"--out", dir.Path("x"), "--eol", "cr"},                       // unknown line end
      {"--out", dir.Path("x"), "--lines"},                           // an option without its value
      {"--out", dir.Path("x"), "--colour", "blue"},                  // an unknown option
      {"--out", dir.Path("no-such-dir/x"), "--lines", "10"},         // nowhere to write
  };
  for (const auto& args : wrong) {
    std::vector<std::string> argv = {VELUMAR_MAKE_CORPUS};
    argv.insert(argv.end(), args.begin(), args.end());
    auto made = RunProgram(argv);
    // The last argument differs in every case, so it tells which one failed.
    EXPECT_NE(made.exit_code, 0) << args.back();
    EXPECT_FALSE(made.err.empty()) << args.back();
  }
}

}  // namespace
