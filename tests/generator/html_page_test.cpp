// The page velumar writes with --html: base64, the filled template, the plain text for a
// browser without scripts, and the templates and scripts it refuses.
#include "generator/html_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Base64, EncodesWithPaddingAsTheStandardSays) {
  // Inputs of one, two and three bytes leave two, one and no padding signs. The cases with high
  // bytes catch sign extension of char and reach the "+" and "/" digits; their lengths are given
  // explicitly where a zero byte would otherwise end the literal.
  const struct {
    std::string in, out;
  } cases[] = {
      {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xFF\x00\x80", 3), "/wCA"},
      {std::string("\xFB\xFF", 2), "+/8="},
  };
  for (const auto& c : cases) EXPECT_EQ(Base64(c.in), c.out) << c.in;
}

TextLines Lines(std::initializer_list<std::string> lines) {
  TextLines out;
  for (const std::string& line : lines) out.Add(line);
  return out;
}

TEST(HtmlPage, FillsEveryPlaceOnceAndEscapesTheTexts) {
  // The script contains a place name of its own, which must come out unfilled and unescaped:
  // inserted text is not scanned again. The single "@" at the end is no place and stays.
  const PageParts parts{"<t>@VELUMAR_TITLE@</t><s>@VELUMAR_GLUE@</s><n>@VELUMAR_WASM_SIZE@</n>"
                        "<p>@VELUMAR_PROGRAM@</p><pre>@VELUMAR_TEXT@</pre>@",
                        "var glue = '@VELUMAR_TITLE@';"};
  // The size on the page is this 3, not the 6 bytes of the program.
  const BuiltDocument program{"foobar", 3, true};
  // A page's label stays as text, colour codes go, code page 437 becomes UTF-8.
  const TextLines lines = Lines({"\f\xF8" "1EKapitel 1", "a<b & \"c\" \x84", ""});
  const std::string page = BuildHtmlPage(parts, program, lines, "Gr\x81\xE1" "e <&>");
  EXPECT_EQ(page,
            "<t>Gr\xC3\xBC\xC3\x9F" "e &lt;&amp;&gt;</t><s>var glue = '@VELUMAR_TITLE@';</s><n>3</n>"
            "<p>Zm9vYmFy</p><pre>Kapitel 1\na&lt;b &amp; &quot;c&quot; \xC3\xA4\n\n</pre>@");
}

TEST(HtmlPage, RefusesWhatWouldBreakThePage) {
  const BuiltDocument program{"x", 1, true};
  const struct {
    const char* what;
    PageParts parts;
  } cases[] = {
      {"a script that ends the script element", {"@VELUMAR_PROGRAM@", "a = '</script>';"}},
      {"an unknown place", {"@VELUMAR_PROGRAM@ @VELUMAR_LOGO@", ""}},
      {"an unfinished place", {"@VELUMAR_PROGRAM@ @VELUMAR_TITLE", ""}},
      {"no place for the program", {"<html>@VELUMAR_TITLE@</html>", ""}},
  };
  // Apart from the last case, each template has a place for the program, so the fault named in the
  // case is what makes the build throw.
  for (const auto& c : cases) EXPECT_THROW(BuildHtmlPage(c.parts, program, Lines({"x"}), "t"), VelumarError) << c.what;
}

}  // namespace
