/*
 * Checks that WritePlainText writes the open document as UTF-8 lines without colour codes or page
 * labels, and reports success as 0 and a failed write as 1.
 */
#include "core/plain_text.h"

#include <cstdio>
#include <string>

#include "tests/core/viewer_fixture.h"

namespace {

class PlainText : public ViewerTest {};

std::string WrittenBy(int& code) {
  std::FILE* out = std::tmpfile();
  code = WritePlainText(out);
  std::string text;
  // Between writing and reading the same stream C requires a repositioning; this also goes back to
  // the start.
  std::rewind(out);
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
  std::fclose(out);
  return text;
}

TEST_F(PlainText, EveryLineWithoutColourCodesInUtf8) {
  testing_support::DocRecipe recipe;
  // F8h with two hex digits is a colour code and disappears; before G it is an ordinary CP437
  // degree sign, C2 B0 in UTF-8.
  recipe.lines = {"Gr\x81\xE1" "e", "\fKapitel 2", "a\xF8" "1Eb\xF8" "G", "", "\x1B" "Ende"};
  Open(recipe);
  int code = -1;
  EXPECT_EQ(WrittenBy(code), "Grüße\n\f\nab\xC2\xB0G\n\n\x1B" "Ende\n");
  EXPECT_EQ(code, 0);
}

TEST_F(PlainText, ALargeDocumentComesOutWhole) {
  testing_support::DocRecipe recipe;
  for (int k = 1; k <= 20000; ++k) recipe.lines.push_back("Zeile " + std::to_string(k) + std::string(k % 200, 'x'));
  Open(recipe);
  int code = -1;
  std::string text = WrittenBy(code);
  std::string expected;
  for (const std::string& line : recipe.lines) expected += line + "\n";
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(text == expected) << text.size() << " bytes, expected " << expected.size();
}

TEST_F(PlainText, AnOutputThatCannotBeWrittenIsAnError) {
  OpenLines(10);
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  // Ten short lines can fit in the stream's buffer, so the error may appear only when it is
  // flushed.
  EXPECT_EQ(WritePlainText(full), 1);
  std::fclose(full);
}

}  // namespace
