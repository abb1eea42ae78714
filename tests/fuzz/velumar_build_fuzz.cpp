// Fuzzing `velumar build` through the generator library: random input bytes in either
// encoding become a document, which is then read back through the viewer's own reader. Bad
// input must be refused with a VelumarError, and whatever is accepted must come back
// unchanged: every line, the page table and the keyword table.
//
// Input: flags (bit 0: code page 437 input, else UTF-8; bit 1: store uncompressed; bit 2:
// the words of the first line are keywords; bit 3: colour codes; bit 4: strict; bit 5: the
// text is Markdown, its headings keywords too; bit 6: Windows-1252), the wrap width (0: no
// wrapping), the text.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/startup.h"
#include "document/doc_format.h"
#include "document/line_codec.h"
#include "document/record_reader.h"
#include "generator/document_builder.h"
#include "generator/document_file.h"
#include "generator/markdown.h"
#include "generator/source_text.h"
#include "search/search_command.h"
#include "search/search_expression.h"
#include "tests/fuzz/fuzz_support.h"
#include "text/folding.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "velumar build: %s\n", what);
  std::abort();
}

std::vector<KeywordEntry> FirstLineWords(const TextLines& lines) {
  std::vector<KeywordEntry> keywords;
  if (lines.size() == 0) return keywords;
  std::string_view first = lines[0];
  for (size_t at = 0; at < first.size() && keywords.size() < 8;) {
    size_t end = first.find(' ', at);
    if (end == std::string_view::npos) end = first.size();
    if (end > at) keywords.emplace_back(std::string(first.substr(at, end - at)));
    at = end + 1;
  }
  return keywords;
}

void ResetDocumentModules() {
  ResetRecordReader();
  ResetLineCodec();
  ResetStartUp();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::Input in(data, size);
  const uint8_t flags = in.Byte();
  const int wrap = in.Byte();
  SourceOptions source;
  source.encoding = flags & 1 ? Encoding::kCp437 : Encoding::kUtf8;
  source.wrap = wrap;
  source.colour_codes = (flags & 8) != 0;
  source.strict = (flags & 16) != 0;
  if (flags & 64) source.encoding = Encoding::kWindows1252;

  TextLines lines;
  BuildOptions options;
  options.title = "Fuzz";
  options.compress = (flags & 2) == 0;
  BuiltDocument doc{};
  try {
    BuildMessages messages;
    std::string text(in.Rest());
    std::vector<MarkdownHeading> headings;
    if (flags & 32) {
      PlainMarkdown plain = MarkdownToPlain(text, MarkdownOptions{3, wrap});
      text = std::move(plain.text);
      headings = std::move(plain.headings);
      source.wrap = 0;
    }
    lines = ReadSourceLines(std::move(text), source, "fuzz.txt", messages);
    if (messages.HasErrors()) return 0;
    if (flags & 4) options.keywords = FirstLineWords(lines);
    for (const MarkdownHeading& h : headings) {
      if (static_cast<size_t>(h.line) > lines.size()) Fail("a heading's line lies outside the text");
      options.keywords.emplace_back(ToCp437(h.text, source, "heading", messages), h.line, "heading", true);
    }
    if (messages.HasErrors()) return 0;
    doc = BuildDocument(lines, options, fuzz_support::Stub());
  } catch (const VelumarError&) {
    return 0;  // refused with a message: what bad input should get
  }

  const std::string path = fuzz_support::ScratchDir() + "/built";
  fuzz_support::WriteFileOrDie(path, doc.bytes);
  const OpenedDocumentFile opened = OpenDocumentFile(path);
  if (!opened.header_valid) Fail("the header of a built document does not pass its checksum");
  const DocHeader& h = HeaderImage;
  if (h.LineCount != static_cast<int32_t>(lines.size())) Fail("line count");
  int32_t pages = 0;
  for (int32_t n = 1; n <= h.LineCount; ++n) {
    const std::string_view expected = lines[static_cast<size_t>(n - 1)];
    if (expected.size() > kMaxLineLength) Fail("a line longer than 255 characters was accepted");
    if (ReadLine(n).view() != expected) Fail("a line does not read back as it was given");
    if (!expected.empty() && expected[0] == '\x0c' && PageStart(++pages) != n) Fail("page table");
  }
  if (h.PageCount != pages) Fail("page count");
  // Headings the search cannot find are left out; every other keyword is stored.
  const auto required = std::count_if(options.keywords.begin(), options.keywords.end(),
                                      [](const KeywordEntry& k) { return !k.optional; });
  if (h.KeywordCount - 1 < required || h.KeywordCount - 1 > static_cast<int32_t>(options.keywords.size()))
    Fail("keyword count");
  for (int32_t k = 1; k < h.KeywordCount; ++k) {
    const ShortString folded = UpCaseText(ReadKeyword(k));
    // The jump scans from the stored line plus the keyword's window.
    ShortString searched = folded;
    searched.truncate(kSearchExpressionMax);
    if (ParseSearchExpression(searched.view()).root() == nullptr) Fail("a keyword the search cannot parse was accepted");
    UpdateWindowLines();
    const int64_t place = int64_t{KeywordLine} + WindowLines;
    ResetSearchExpression();
    if (place < 1 || place > h.LineCount) Fail("a keyword's place lies outside the text");
    if (FindBytes(UpCaseText(PlainText(lines[static_cast<size_t>(place - 1)])), folded) < 0)
      Fail("a keyword's place does not hold it");
  }
  ResetDocumentModules();
  return 0;
}
