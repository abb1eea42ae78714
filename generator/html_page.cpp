/*
 * Turns a built document into a single HTML page by filling the named places of a template.
 * BuildHtmlPage copies the template piece by piece and puts the title, the script, the stub's
 * length, the whole program in Base64 or the readable text where each place stands. Title and text
 * pass through AppendHtml for escaping, while the script goes in unchanged. A template that is
 * malformed or lacks the program's place ends in a VelumarError, not in a partial page.
 */
#include "generator/html_page.h"

#include "document/doc_format.h"
#include "document/record_reader.h"
#include "text/cp437.h"

namespace {

constexpr std::string_view kMark = "@VELUMAR_";

// Code page 437 as UTF-8, escaped for the page's text and attribute values.
void AppendHtml(std::string& out, std::string_view cp437_text) {
  for (char c : cp437_text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: cp437::AppendUtf8(out, cp437::ToUnicode(static_cast<uint8_t>(c))); break;
    }
  }
}

}  // namespace

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Going through uint8_t first stops a negative char from spreading its sign bits over the
  // neighbouring bytes of v.
  auto byte = [&](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[k])); };
  for (; i + 3 <= bytes.size(); i += 3) {
    uint32_t v = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    out += kDigits[v >> 18], out += kDigits[(v >> 12) & 63], out += kDigits[(v >> 6) & 63], out += kDigits[v & 63];
  }
  // One or two bytes left over still give four characters: the single byte "M" becomes "TQ==", and
  // "Ma" becomes "TWE=".
  if (size_t rest = bytes.size() - i; rest > 0) {
    uint32_t v = byte(i) << 16 | (rest == 2 ? byte(i + 1) << 8 : 0);
    out += kDigits[v >> 18], out += kDigits[(v >> 12) & 63];
    out += rest == 2 ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// The program must have been built in memory: with a file descriptor, BuildDocument leaves bytes
// unfilled.
std::string BuildHtmlPage(const PageParts& parts, const BuiltDocument& program, const TextLines& lines,
                          std::string_view title) {
  // Inside a script element, only its end tag would end the script early.
  if (parts.glue.find("</script") != std::string::npos)
    throw VelumarError("the viewer's script contains </script and cannot go into the page");
  const std::string_view tpl = parts.page_template;
  std::string out;
  bool seen_program = false;
  size_t at = 0;
  for (size_t mark; (mark = tpl.find(kMark, at)) != std::string_view::npos;) {
    const size_t end = tpl.find('@', mark + kMark.size());
    if (end == std::string_view::npos) throw VelumarError("the page template has an unfinished @VELUMAR_ place");
    out.append(tpl.substr(at, mark - at));
    // With "@VELUMAR_TITLE@" at 10, end is 24, so the name starts at 19 and has 24 - 10 - 9 = 5
    // characters.
    const std::string_view name = tpl.substr(mark + kMark.size(), end - mark - kMark.size());
    if (name == "TITLE") {
      AppendHtml(out, title);
    } else if (name == "GLUE") {
      out += parts.glue;
    } else if (name == "WASM_SIZE") {
      out += std::to_string(program.data_offset);
    } else if (name == "PROGRAM") {
      out += Base64(program.bytes);
      seen_program = true;
    } else if (name == "TEXT") {
      for (size_t k = 0; k < lines.size(); ++k) {
        std::string_view line = lines[k];
        if (!line.empty() && line[0] == kFormFeed) line.remove_prefix(1);  // a page's label as text
        AppendHtml(out, PlainText(line).view());
        out += '\n';
      }
    } else {
      throw VelumarError("the page template has an unknown place @VELUMAR_" + std::string(name) + "@");
    }
    // The search goes on in the template only, so a mark inside inserted text is never expanded.
    at = end + 1;
  }
  out.append(tpl.substr(at));
  if (!seen_program) throw VelumarError("the page template has no place for the program (@VELUMAR_PROGRAM@)");
  return out;
}
