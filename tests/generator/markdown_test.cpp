/*
 * Checks the way from Markdown to a finished document at three levels: short strings through
 * PlainInline, a whole text through MarkdownToPlain with its heading list, and manuals built by
 * running velumar as a separate program. The built documents are then opened in the test process,
 * where OpenDocumentFile sets up the shared HeaderImage and ReadKeyword leaves the line of the
 * keyword it read in KeywordLine. Heading lines are counted in the plain output, not in the
 * Markdown source.
 */
#include "generator/markdown.h"

#include <gtest/gtest.h>

#include "document/doc_file.h"
#include "document/record_reader.h"
#include "generator/document_file.h"
#include "tests/support/support.h"

namespace {

// Emphasis marks go only where they pair up: in "2*3*4 und *offen" the two stars between the
// digits vanish, while the last one has no partner and stays. Stars between blanks, underscores
// inside a word and characters after a backslash stay as text.
TEST(Markdown, InlineMarkupGoesTextStays) {
  const struct {
    std::string markdown, plain;
  } cases[] = {
      {"**fett** und *kursiv* und ***beides***", "fett und kursiv und beides"},
      {"__fett__ und _kursiv_, ~~gestrichen~~", "fett und kursiv, gestrichen"},
      {"snake_case_name und 2 * 3 und a*b", "snake_case_name und 2 * 3 und a*b"},
      {"2*3*4 und *offen", "234 und *offen"},
      {"`code *bleibt*` und `` a`b ``", "code *bleibt* und a`b"},
      {"\\*kein\\* \\[Link\\]", "*kein* [Link]"},
      {"[Text](https://example.org \"Titel\") und ![Bild](bild.png)", "Text (https://example.org) und Bild (bild.png)"},
      {"[**fett** verlinkt](<a b>) und <https://example.org/x>", "fett verlinkt (a b) und https://example.org/x"},
      {"[kein Link] und <b>html</b>", "[kein Link] und <b>html</b>"},
  };
  for (const auto& c : cases) EXPECT_EQ(PlainInline(c.markdown), c.plain) << c.markdown;
}

TEST(Markdown, BlocksHeadingsPagesAndFilling) {
  MarkdownOptions options;
  // Only level 1 headings start a page: Eins and Vier get a form feed line with their title before
  // them, Zwei and Drei do not.
  options.page_per_heading = 1;
  // Counted in characters, not bytes: "    eingerückt *blei" is exactly 20 although ü takes two
  // bytes in UTF-8. Paragraphs break at blanks, code is cut at the column.
  options.wrap = 20;
  const PlainMarkdown plain = MarkdownToPlain(
      "# Eins #\n\nein Absatz, der\nweiter geht und gefüllt wird\n\n## Zwei\n    eingerückt *bleibt*\n"
      "~~~\n# kein Titel\n~~~\n1. Punkt mit Text zum Füllen\n\nDrei\n---\n```\nÄußerst lange Codezeile, geteilt\n```\n"
      "# Vier\n",
      options);
  EXPECT_EQ(plain.text,
            "\fEins\nEins\n\nein Absatz, der\nweiter geht und\ngefüllt wird\n\nZwei\n    eingerückt *blei\nbt*\n"
            "# kein Titel\n1. Punkt mit Text\n   zum Füllen\n\nDrei\nÄußerst lange Codeze\nile, geteilt\n\fVier\nVier\n");
  // The line inside the tilde fence is no heading, which leaves four. A wrong size must end the
  // test before the elements are read.
  ASSERT_EQ(plain.headings.size(), 4u);
  EXPECT_EQ(plain.headings[0].text, "Eins");
  EXPECT_EQ(plain.headings[0].line, 2);  // after its page break
  EXPECT_EQ(plain.headings[1].line, 8);
  EXPECT_EQ(plain.headings[2].text, "Drei");
  EXPECT_EQ(plain.headings[2].line, 15);  // after the indented code cut in two
  EXPECT_EQ(plain.headings[3].line, 19);
  EXPECT_TRUE(IsMarkdownName("docs/x.md"));
  EXPECT_FALSE(IsMarkdownName("docs/md.txt"));
}

// The fixture manual through velumar: the text the document prints, and its keyword list,
// each keyword at its heading's line as the viewer's jump needs it.
TEST(Markdown, AManualBecomesADocumentWithItsKeywordList) {
  testing_support::ScratchDir dir("velumar-markdown");
  const auto built = testing_support::RunProgram(
      {testing_support::BuildDir() + "/velumar", "build", testing_support::SourceDir() + "/tests/generator/fixtures/handbuch.md",
       "-o", dir.Path("doc"), "--page-per-heading", "1", "--wrap", "40", "--stub",
       testing_support::BuildDir() + "/velumar-viewer"});
  ASSERT_EQ(built.exit_code, 0) << built.err;
  EXPECT_EQ(built.err, "");
  // The built document is a program itself; run without arguments, it writes its text to the
  // captured output.
  EXPECT_EQ(testing_support::RunProgram({dir.Path("doc")}).out,
            "\f\n"  // the page-break line of Einleitung, as the plain text writes it
            "Einleitung\n"
            "\n"
            "Dieses Handbuch ist kurz: es zeigt, wie\n"
            "man Dokumente baut, mit velumar build\n"
            "und einem Beispiel\n"
            "(https://example.org/beispiel).\n"
            "\n"
            "Fragen & Antworten\n"
            "\n"
            "- Wie sucht man? Mit F3 und einem\n"
            "  Begriff, der auf einer Seite steht.\n"
            "- Wie springt man? Mit F5.\n"
            "\n"
            "# Code bleibt, wie er ist\n"
            "**auch dies**\n"
            "\n"
            "\f\n"
            "Anhang\n"
            "\n"
            "| Taste | Wirkung |\n"
            "|-------|---------|\n"
            "| F1    | Hilfe   |\n"
            "\n"
            "> Ein Zitat mit Betonung und snake_case.\n");
  OpenDocumentFile(dir.Path("doc"));
  std::vector<std::pair<std::string, int32_t>> keywords;
  // KeywordCount is one more than the number of keywords, so the three of this manual are read as
  // 1 to 3.
  for (int32_t n = 1; n < HeaderImage.KeywordCount; ++n) {
    const ShortString text = ReadKeyword(n);
    // KeywordLine belongs to the keyword read last, so it is taken before the next ReadKeyword.
    keywords.emplace_back(std::string(text.view()), KeywordLine);
  }
  // Sorted; the stored line is the heading's minus the jump's window (22 for two terms).
  const std::vector<std::pair<std::string, int32_t>> expected = {
      {"Anhang", 19 - 1}, {"Einleitung", 2 - 1}, {"Fragen & Antworten", 9 - 22}};
  EXPECT_EQ(keywords, expected);
}

// A heading the viewer's search cannot find is no reason to refuse the manual: it stays out of
// the keyword list, and velumar says so.
TEST(Markdown, AnUnsearchableHeadingIsLeftOutOfTheList) {
  testing_support::ScratchDir dir("velumar-markdown");
  testing_support::WriteFile(dir.Path("text"), "# C++\n\nText\n\n# Achtung\n");
  // The name has no .md ending, so --markdown is given here; handbuch.md above does without it.
  const auto built = testing_support::RunProgram({testing_support::BuildDir() + "/velumar", "build", dir.Path("text"),
                                                  "--markdown", "-o", dir.Path("doc"), "--stub",
                                                  testing_support::BuildDir() + "/velumar-viewer"});
  ASSERT_EQ(built.exit_code, 0) << built.err;
  EXPECT_NE(built.err.find("warning: " + dir.Path("text") + ":1: keyword \"C++\" cannot be searched"), std::string::npos)
      << built.err;
  EXPECT_NE(built.err.find("it is left out of the keyword list"), std::string::npos) << built.err;
  OpenDocumentFile(dir.Path("doc"));
  // One keyword is left, plus the one that the count is always ahead.
  ASSERT_EQ(HeaderImage.KeywordCount, 2);
  EXPECT_EQ(ReadKeyword(1).view(), "Achtung");
}

}  // namespace
