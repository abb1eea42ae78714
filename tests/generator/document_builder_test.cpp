/*
 * Builds small documents from recipes and checks the bytes BuildDocument writes and the errors it
 * raises. The path runs from a DocRecipe through BuildTestDocument to a BuiltDocument, whose
 * header, keyword table or offset block is then copied out of the raw bytes and compared. Texts
 * are stored scrambled, so they pass through UnscrambleText first. Refusals surface as
 * VelumarError, and several tests compare its wording, so a changed message breaks them.
 * ParseKeywordFile is tested by itself at the end and reports through BuildMessages instead.
 */
#include "generator/document_builder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "document/doc_file.h"
#include "tests/support/doc_fixture.h"

using testing_support::BuildTestDocument;
using testing_support::DocRecipe;

namespace {

// The header starts at data_offset, behind the viewer's bytes. It is copied with memcpy because
// that offset need not be aligned for a DocHeader.
DocHeader HeaderOf(const BuiltDocument& doc) {
  DocHeader h;
  std::memcpy(&h, doc.bytes.data() + doc.data_offset, sizeof h);
  return h;
}

// Turns a build's outcome into text: a build that unexpectedly succeeds yields "no error", which
// then fails the comparison. Exceptions of other types pass through and fail the test.
std::string BuildError(const DocRecipe& recipe) {
  try {
    BuildTestDocument(recipe);
  } catch (const VelumarError& e) {
    return e.what();
  }
  return "no error";
}

DocRecipe Recipe() {
  DocRecipe recipe;
  recipe.lines = {"Ein Haus mit Garten", "\fSeite 2", "Gr\x81\xE1" "e aus dem Garten", "Ha\xF8" "1Eus"};
  return recipe;
}

TEST(BuildDocument, HeaderFieldsAreStoredScrambledAndSummed) {
  DocRecipe recipe = Recipe();
  BuildOptions& o = recipe.options;
  o.title = "Handbuch";
  o.maker_lines = {"Erste", "Zweite"};
  o.use_maker_lines = true;
  o.notice_lines = {"Hinweis"};
  o.help_notes = {"Hilfe"};
  o.highlight_words = {"gr\x81\xE1" "e", "Haus"};
  o.scheme = 7;
  o.output_mode = 1;
  BuiltDocument doc = BuildTestDocument(recipe);
  DocHeader h = HeaderOf(doc);
  EXPECT_EQ(UnscrambleText(h.Title.Stored()), "Handbuch");
  // Without this check, a builder and an UnscrambleText that both left the text unchanged would
  // pass.
  EXPECT_NE(h.Title.Stored(), "Handbuch");
  EXPECT_EQ(UnscrambleText(h.MakerLine2.Stored()), "Zweite");
  EXPECT_TRUE(h.UseMakerLines);
  EXPECT_TRUE(h.ShowNotice);
  EXPECT_EQ(UnscrambleText(h.NoticeLines[0].Stored()), "Hinweis");
  EXPECT_EQ(UnscrambleText(h.HelpNote1.Stored()), "Hilfe");
  EXPECT_EQ(UnscrambleText(h.ExitPrompt.Stored()), "Programm beenden?");
  EXPECT_EQ(h.HighlightCount, 2);
  EXPECT_EQ(UnscrambleText(h.HighlightWords[0].Stored()), "GR\x9A\xE1" "E");  // folded: ü to Ü, ß stays
  EXPECT_EQ(UnscrambleText(h.HighlightWords[1].Stored()), "HAUS");
  EXPECT_EQ(h.SchemeIndex, 7);
  EXPECT_EQ(h.OutputMode, 1);
  // The label line counts as a line too, and it alone makes the one page.
  EXPECT_EQ(h.LineCount, 4);
  EXPECT_EQ(h.PageCount, 1);
  EXPECT_EQ(static_cast<uint32_t>(h.HeaderSum), ComputeHeaderSum(h));
  EXPECT_EQ(BuildTestDocument(recipe).bytes, doc.bytes);  // the same input, the same bytes
}

TEST(BuildDocument, PatchesTheOneOffsetBlock) {
  DocRecipe recipe = Recipe();
  recipe.stub_size = 100;
  for (bool quiet : {false, true}) {
    recipe.options.quiet_exit = quiet;
    BuiltDocument doc = BuildTestDocument(recipe);
    ASSERT_EQ(doc.data_offset, 100u);
    StoredOffsetBlock block;
    std::memcpy(&block, doc.bytes.data(), sizeof block);
    EXPECT_EQ(block.DataOffset, 100u);
    // The word holds the data offset itself when quiet exit is on, here 100, and 0 otherwise; it
    // is not a 0 or 1 flag.
    EXPECT_EQ(block.QuietExitWord, quiet ? 100u : 0u);
  }
  TextLines lines;
  EXPECT_THROW(BuildDocument(lines, {}, "no block here"), VelumarError);
  // A complete old-style block: the signature, then eight bytes for DataOffset and QuietExitWord.
  // Doubled, it leaves no single block to patch, which must be refused just like a stub with none.
  std::string two = std::string(kStoredOffsetSignature) + std::string(8, '\0');
  EXPECT_THROW(BuildDocument(lines, {}, two + two), VelumarError);
  EXPECT_THROW(BuildDocument(lines, {}, kStoredOffsetSignature), VelumarError);  // block cut short
}

// The language word follows QuietExitWord in a viewer that has it; a viewer made before it
// keeps its bytes and can only be German.
TEST(BuildDocument, PatchesTheLanguageWordWhereTheViewerHasOne) {
  DocRecipe recipe = Recipe();
  for (uint32_t language : {0u, 1u, 2u}) {
    recipe.options.language = language;
    BuiltDocument doc = BuildTestDocument(recipe);
    StoredOffsetBlock block;
    std::memcpy(&block, doc.bytes.data(), sizeof block);
    EXPECT_EQ(block.LanguageWord, language);
  }
  const std::string old_stub = std::string(kStoredOffsetSignature) + std::string(8, '\0') + "OLDVIEWER";
  TextLines lines;
  lines.Add("Zeile");
  BuildOptions german;
  // The signature takes 16 bytes and the two words 8, so offset 24 is where a language word would
  // go. In this stub the viewer's own bytes stand there and must survive.
  EXPECT_EQ(BuildDocument(lines, german, old_stub).bytes.substr(24, 9), "OLDVIEWER");
  BuildOptions english;
  english.language = 1;
  // The stub has nowhere to record language 1, so the build fails instead of silently giving a
  // German viewer.
  EXPECT_THROW(BuildDocument(lines, english, old_stub), VelumarError);
}

// The keyword jump searches from the line after the stored one, in the text without colour
// codes and folded: a keyword is stored with the line before its place.
TEST(BuildDocument, KeywordLinesPointBeforeTheirPlace) {
  DocRecipe recipe = Recipe();
  recipe.options.keywords = {{"garten"}, {"HAUS"}, {"Garten", 3}, {"haus", 2}, {"Gr\x9A\xE1" "e"}};
  BuiltDocument doc = BuildTestDocument(recipe);
  DocHeader h = HeaderOf(doc);
  // The count is one more than the number of keywords, so five keywords give 6 and loops over the
  // table stop one short of it.
  ASSERT_EQ(h.KeywordCount, 6);
  // The longest keyword has 6 characters, and one byte in front holds the length.
  EXPECT_EQ(h.KeywordFieldSize, 7);
  const size_t record = h.KeywordFieldSize + 4;
  std::map<std::string, std::vector<int32_t>> lines;
  for (int n = 0; n < 5; ++n) {
    // KeywordTablePos counts from the start of the whole file, not from data_offset. Records are 7
    // + 4 = 11 bytes here, so the third one starts 22 bytes into the table.
    const char* at = doc.bytes.data() + h.KeywordTablePos + n * record;
    int32_t line;
    std::memcpy(&line, at + h.KeywordFieldSize, 4);
    lines[std::string(UnscrambleText({at + 1, static_cast<uint8_t>(at[0])}).view())].push_back(line);
  }
  EXPECT_EQ(lines["garten"], std::vector<int32_t>{0});
  EXPECT_EQ(lines["Garten"], std::vector<int32_t>{2});
  EXPECT_EQ((lines["HAUS"]), (std::vector<int32_t>{0}));
  EXPECT_EQ((lines["haus"]), (std::vector<int32_t>{3}));  // "Ha°1Eus" on line 4
  EXPECT_EQ((lines["Gr\x9A\xE1" "e"]), (std::vector<int32_t>{2}));
}

// Finds a keyword by its exact stored spelling. Stored lines can be zero or negative, so INT32_MIN
// marks a missing keyword.
int32_t StoredLine(const BuiltDocument& doc, std::string_view keyword) {
  const DocHeader h = HeaderOf(doc);
  for (int n = 0; n + 1 < h.KeywordCount; ++n) {
    const char* at = doc.bytes.data() + h.KeywordTablePos + n * (h.KeywordFieldSize + 4);
    int32_t line;
    std::memcpy(&line, at + h.KeywordFieldSize, 4);
    if (UnscrambleText({at + 1, static_cast<uint8_t>(at[0])}).view() == keyword) return line;
  }
  return INT32_MIN;
}

// A keyword of several terms is searched with the 22-line window from its stored line + 22:
// it is stored 22 lines before its place (below 1 for an early place), so that the jump's
// scan begins at the place and not among terms that stand alone before it.
TEST(BuildDocument, KeywordsOfSeveralTermsAreStoredAWindowBeforeTheirPlace) {
  DocRecipe recipe;
  for (int n = 1; n <= 60; ++n) recipe.lines.push_back("Zeile " + std::to_string(n));
  recipe.lines[4] += " Ja | Nein";
  recipe.lines[29] += " Fragen";
  recipe.lines[39] += " Fragen & Antworten";
  recipe.lines[44] += " (Anhang)";
  recipe.options.keywords = {{"Ja | Nein"}, {"Fragen & Antworten"}, {"(Anhang)"}, {"fragen", 31}};
  const BuiltDocument doc = BuildTestDocument(recipe);
  EXPECT_EQ(StoredLine(doc, "Ja | Nein"), 5 - 22);
  EXPECT_EQ(StoredLine(doc, "Fragen & Antworten"), 40 - 22);
  EXPECT_EQ(StoredLine(doc, "(Anhang)"), 45 - 1);  // a group of one term: the one-line window
  EXPECT_EQ(StoredLine(doc, "fragen"), 40 - 1);
}

// Keywords the viewer cannot search, and every bad keyword of a build in one message.
TEST(BuildDocument, UnsearchableKeywordsAreRefusedWithTheCharacterAndTheWayOut) {
  DocRecipe recipe;
  recipe.lines = {"C++ und C", "Achtung! Heiss", "Haus ~ Garten", "a&&b"};
  recipe.options.keywords = {
      {"C++", 0, "kw:1"}, {"Achtung!", 0, "kw:2"}, {"Haus ~ Garten", 0, "kw:3"}, {"a&&b", 0, "kw:4"}, {"Dach", 0, "kw:5"}};
  const std::string message = BuildError(recipe);
  for (const char* want : {
           "kw:1: keyword \"C++\" cannot be searched: the viewer's search reads \"+\" as AND and finds no term beside "
           "it; leave it out, or write words on both sides of it",
           "kw:2: keyword \"Achtung!\" cannot be searched: the viewer's search reads \"!\" as AND NOT",
           "kw:3: keyword \"Haus ~ Garten\" is not found at its place, line 3: the viewer's search reads \"~\" as AND "
           "NOT; leave it out",
           "kw:4: keyword \"a&&b\" cannot be searched: the viewer's search reads \"&\" as AND",
           "kw:5: keyword \"Dach\" does not occur in the text"})
    EXPECT_NE(message.find(want), std::string::npos) << want << "\n" << message;
}

TEST(BuildDocument, BadOptionsAreNamed) {
  struct Case {
    void (*edit)(DocRecipe&);
    std::string message;
  } cases[] = {
      {[](DocRecipe& s) { s.options.title = std::string(71, 't'); }, "the title is 71 characters long, at most 70 fit"},
      {[](DocRecipe& s) { s.options.notice_lines.assign(6, "x"); }, "notice: more than 5 lines"},
      {[](DocRecipe& s) { s.options.notice_lines = {"a", std::string(41, 'n')}; },
       "notice:2: the line is 41 characters long, at most 40 fit"},
      {[](DocRecipe& s) { s.options.exit_prompt = std::string(21, 'e'); }, "the exit prompt is 21 characters long, at most 20 fit"},
      {[](DocRecipe& s) { s.options.highlight_words.assign(21, "w"); }, "at most 20 highlight words"},
      {[](DocRecipe& s) { s.options.highlight_words = {""}; }, "an empty highlight word"},
      {[](DocRecipe& s) { s.options.keywords = {{"Dach", 0, "kw:3"}}; }, "kw:3: keyword \"Dach\" does not occur in the text"},
      {[](DocRecipe& s) { s.options.keywords = {{"seite", 0, "kw:2"}}; },
       "kw:2: keyword \"seite\" does not occur in the text (only in a page label, which the search does not see)"},
      {[](DocRecipe& s) { s.options.keywords = {{"Garten", 4, "kw:1"}}; },
       "kw:1: keyword \"Garten\" does not occur in the text from line 4 on"},
      {[](DocRecipe& s) { s.options.keywords = {{"Haus", 5, "kw:1"}}; }, "kw:1: keyword \"Haus\": line 5 is not in the text (1 to 4)"},
      {[](DocRecipe& s) { s.options.keywords = {{std::string(255, 'a'), 0, "kw:1"}}; s.lines = {std::string(255, 'a')}; },
       "kw:1: keyword is 255 characters long, at most 254 fit"},
  };
  for (const Case& c : cases) {
    DocRecipe recipe = Recipe();
    c.edit(recipe);
    EXPECT_EQ(BuildError(recipe), c.message);
  }
}

TEST(ParseKeywordFile, KeywordsWithOptionalLines) {
  BuildMessages messages;
  // Blank lines are skipped but still counted: "Garten" is the second keyword, yet its origin is
  // kw:3. The UTF-8 ü arrives as the single byte \x81.
  auto keywords = ParseKeywordFile("Haus\n\nGarten\t12\n  \nT\xC3\xBCr\n", {}, "kw", messages);
  EXPECT_FALSE(messages.HasErrors());
  ASSERT_EQ(keywords.size(), 3u);
  EXPECT_EQ(keywords[1].text, "Garten");
  EXPECT_EQ(keywords[1].line, 12);
  EXPECT_EQ(keywords[1].origin, "kw:3");
  EXPECT_EQ(keywords[2].text, "T\x81r");
  for (std::string bad : {"Haus\t", "Haus\tzwölf", "Haus\t0", "Haus\t99999999999", "\t5"}) {
    BuildMessages bad_messages;
    ParseKeywordFile(bad, {}, "kw", bad_messages);
    EXPECT_TRUE(bad_messages.HasErrors()) << bad;
  }
}

}  // namespace
