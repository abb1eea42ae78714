// Markdown to plain text.
#include "generator/markdown.h"

#include <cctype>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }
bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || static_cast<unsigned char>(c) >= 0x80; }
bool IsPunct(char c) { return std::ispunct(static_cast<unsigned char>(c)) != 0; }

bool IsBlank(std::string_view line) {
  for (char c : line)
    if (!IsSpace(c)) return false;
  return true;
}

size_t LeadingSpaces(std::string_view line) {
  size_t n = 0;
  while (n < line.size() && line[n] == ' ') ++n;
  return n;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// "# Title ##": the level, and the title without its marks.
bool AtxHeading(std::string_view line, int& level, std::string_view& text) {
  const size_t indent = LeadingSpaces(line);
  if (indent > 3) return false;
  size_t hashes = 0;
  while (indent + hashes < line.size() && line[indent + hashes] == '#') ++hashes;
  if (hashes == 0 || hashes > 6) return false;
  const size_t after = indent + hashes;
  if (after < line.size() && !IsSpace(line[after])) return false;
  text = Trimmed(line.substr(after));
  // A closing sequence of "#" goes when a blank stands before it (or it is all there is).
  size_t end = text.size();
  while (end > 0 && text[end - 1] == '#') --end;
  if (end == 0 || IsSpace(text[end - 1])) text = Trimmed(text.substr(0, end));
  level = static_cast<int>(hashes);
  return true;
}

// A fence of three or more "`" or "~"; marker is the fence's run.
bool Fence(std::string_view line, std::string_view& marker) {
  const size_t indent = LeadingSpaces(line);
  if (indent > 3 || indent >= line.size() || (line[indent] != '`' && line[indent] != '~')) return false;
  size_t n = 0;
  while (indent + n < line.size() && line[indent + n] == line[indent]) ++n;
  if (n < 3) return false;
  marker = line.substr(indent, n);
  return true;
}

// The width of a list item's marker with its indent and blank ("- ", "  12. "), 0 for none.
size_t ListMarker(std::string_view line) {
  size_t i = LeadingSpaces(line);
  if (i < line.size() && (line[i] == '-' || line[i] == '*' || line[i] == '+')) {
    ++i;
  } else {
    const size_t digits = i;
    while (i < line.size() && i - digits < 9 && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
    if (i == digits || i >= line.size() || (line[i] != '.' && line[i] != ')')) return 0;
    ++i;
  }
  return i < line.size() && line[i] == ' ' ? i + 1 : 0;
}

// "===" under a line makes it a heading of level 1, "---" of level 2.
int SetextLevel(std::string_view line) {
  const std::string_view t = Trimmed(line);
  if (t.empty() || LeadingSpaces(line) > 3 || (t[0] != '=' && t[0] != '-')) return 0;
  for (char c : t)
    if (c != t[0]) return 0;
  return t[0] == '=' ? 1 : 2;
}

size_t Utf8Length(std::string_view s) {
  size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Fills text into lines of at most width characters at blanks (a longer word stands alone);
// lines after the first are indented by hang.
void Fill(std::string_view text, size_t width, size_t hang, std::vector<std::string>& out) {
  const std::string indent(hang, ' ');
  const size_t lead = LeadingSpaces(text);
  std::string line(text.substr(0, lead));
  size_t length = lead;
  size_t i = lead;
  bool first_word = true;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t end = i;
    while (end < text.size() && text[end] != ' ') ++end;
    if (end == i) break;
    const std::string_view word = text.substr(i, end - i);
    const size_t word_length = Utf8Length(word);
    if (!first_word && length + 1 + word_length > width) {
      out.push_back(line);
      line = indent;
      length = hang;
      first_word = true;
    }
    if (!first_word) {
      line += ' ';
      ++length;
    }
    line += word;
    length += word_length;
    first_word = false;
    i = end;
  }
  out.push_back(line);
}

// "[text](address)" from at (the "["): the end of it, the text and the address; false when
// it is no such link.
bool InlineLink(std::string_view s, size_t at, size_t& end, std::string_view& text, std::string_view& address) {
  int depth = 0;
  size_t close = at;
  for (; close < s.size(); ++close) {
    if (s[close] == '\\') {
      ++close;
      continue;
    }
    if (s[close] == '[') ++depth;
    if (s[close] == ']' && --depth == 0) break;
  }
  if (close + 1 >= s.size() || s[close + 1] != '(') return false;
  depth = 0;
  size_t paren = close + 1;
  for (; paren < s.size(); ++paren) {
    if (s[paren] == '(') ++depth;
    if (s[paren] == ')' && --depth == 0) break;
  }
  if (paren >= s.size()) return false;
  text = s.substr(at + 1, close - at - 1);
  address = Trimmed(s.substr(close + 2, paren - close - 2));
  if (!address.empty() && address.front() == '<' && address.find('>') != std::string_view::npos)
    address = address.substr(1, address.find('>') - 1);  // <may hold blanks>
  else if (size_t blank = address.find(' '); blank != std::string_view::npos)
    address = address.substr(0, blank);  // a title follows
  end = paren + 1;
  return true;
}

}  // namespace

std::string PlainInline(std::string_view s) {
  // First escapes, code spans and links; the runs of "*", "_" and "~~" that may be emphasis are
  // noted where they land in out, then removed in matching pairs.
  struct Run {
    size_t at, length;
    char c;
    bool opens, closes, matched = false;
  };
  std::string out;
  std::vector<Run> runs;
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '\\' && i + 1 < s.size() && IsPunct(s[i + 1])) {
      out += s[i + 1];
      i += 2;
    } else if (c == '`') {
      size_t ticks = 0;
      while (i + ticks < s.size() && s[i + ticks] == '`') ++ticks;
      const size_t close = s.find(std::string(ticks, '`'), i + ticks);
      if (close == std::string_view::npos) {
        out.append(ticks, '`');
        i += ticks;
        continue;
      }
      std::string_view code = s.substr(i + ticks, close - i - ticks);
      if (code.size() >= 2 && code.front() == ' ' && code.back() == ' ') code = code.substr(1, code.size() - 2);
      out += code;
      i = close + ticks;
    } else if ((c == '[' || (c == '!' && i + 1 < s.size() && s[i + 1] == '['))) {
      size_t end = 0;
      std::string_view text, address;
      if (InlineLink(s, c == '!' ? i + 1 : i, end, text, address)) {
        out += PlainInline(text);
        if (!address.empty()) out += (text.empty() ? "" : " ") + std::string("(") + std::string(address) + ")";
        i = end;
      } else {
        out += c;
        ++i;
      }
    } else if (c == '<' && s.find('>', i) != std::string_view::npos) {
      const size_t close = s.find('>', i);
      const std::string_view inside = s.substr(i + 1, close - i - 1);
      const bool autolink = inside.find(' ') == std::string_view::npos &&
                            (inside.find("://") != std::string_view::npos || inside.find('@') != std::string_view::npos);
      if (autolink) {
        out += inside;
        i = close + 1;
      } else {
        out += c;
        ++i;
      }
    } else if (c == '*' || c == '_' || c == '~') {
      size_t n = 0;
      while (i + n < s.size() && s[i + n] == c) ++n;
      const char before = i > 0 ? s[i - 1] : ' ', after = i + n < s.size() ? s[i + n] : ' ';
      bool opens = !IsSpace(after), closes = !IsSpace(before);
      if (c == '_') {  // within a word, snake_case
        opens = opens && !IsAlnum(before);
        closes = closes && !IsAlnum(after);
      }
      if ((c != '~' || n == 2) && n <= 3 && (opens || closes)) runs.push_back({out.size(), n, c, opens, closes});
      out.append(n, c);
      i += n;
    } else {
      out += c;
      ++i;
    }
  }
  for (size_t k = 0; k < runs.size(); ++k) {
    if (!runs[k].closes) continue;
    for (size_t o = k; o-- > 0;)
      if (!runs[o].matched && runs[o].opens && runs[o].c == runs[k].c && runs[o].length == runs[k].length) {
        runs[o].matched = runs[k].matched = true;
        break;
      }
  }
  std::string plain;
  size_t from = 0;
  for (const Run& r : runs) {
    if (!r.matched) continue;
    plain.append(out, from, r.at - from);
    from = r.at + r.length;
  }
  plain.append(out, from, std::string::npos);
  return plain;
}

PlainMarkdown MarkdownToPlain(std::string_view markdown, const MarkdownOptions& options) {
  PlainMarkdown result;
  int32_t line_number = 0;
  auto emit = [&](std::string_view line) {
    result.text.append(line);
    result.text += '\n';
    ++line_number;
  };
  // Code, tables and quotes keep their lines; with wrap, one longer than that is cut into
  // pieces here, so that the line numbers of the headings stay those of the document.
  auto emit_as_is = [&](std::string_view line) {
    const auto width = static_cast<size_t>(options.wrap);
    while (width > 0 && Utf8Length(line) > width) {
      size_t cut = 0, chars = 0;  // the byte where character width + 1 begins
      for (; cut < line.size(); ++cut) {
        if ((static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) continue;
        if (chars == width) break;
        ++chars;
      }
      emit(line.substr(0, cut));
      line.remove_prefix(cut);
    }
    emit(line);
  };
  // The paragraph or list item being gathered: its lines, their markup removed, and the indent
  // of its continuation lines.
  std::vector<std::string> paragraph;
  size_t hang = 0;
  bool list_item = false;
  auto flush = [&] {
    if (paragraph.empty()) return;
    if (options.wrap > 0) {
      std::string joined = paragraph[0];
      for (size_t k = 1; k < paragraph.size(); ++k) joined += " " + std::string(Trimmed(paragraph[k]));
      std::vector<std::string> filled;
      Fill(joined, static_cast<size_t>(options.wrap), hang, filled);
      for (const std::string& line : filled) emit(line);
    } else {
      for (const std::string& line : paragraph) emit(line);
    }
    paragraph.clear();
    hang = 0;
    list_item = false;
  };
  auto heading = [&](const std::string& text, int level) {
    if (level <= options.page_per_heading) emit("\f" + text);
    emit(text);
    if (!Trimmed(text).empty()) result.headings.push_back({text, line_number});
  };

  std::string_view fence;  // the open code fence, if any
  for (size_t pos = 0; pos < markdown.size();) {
    size_t newline = markdown.find('\n', pos);
    if (newline == std::string_view::npos) newline = markdown.size();
    std::string_view line = markdown.substr(pos, newline - pos);
    pos = newline + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    std::string_view marker;
    if (!fence.empty()) {
      if (Fence(line, marker) && marker[0] == fence[0] && marker.size() >= fence.size() &&
          IsBlank(line.substr(line.find(marker) + marker.size())))
        fence = {};
      else
        emit_as_is(line);  // code as it stands
      continue;
    }
    int level = 0;
    std::string_view text;
    if (Fence(line, marker)) {
      flush();
      fence = marker;
    } else if (IsBlank(line)) {
      flush();
      emit("");
    } else if (paragraph.empty() && LeadingSpaces(line) >= 4) {
      emit_as_is(line);  // indented code
    } else if (AtxHeading(line, level, text)) {
      flush();
      heading(PlainInline(text), level);
    } else if ((level = SetextLevel(line)) != 0 && paragraph.size() == 1 && !list_item) {
      const std::string title(Trimmed(paragraph[0]));
      paragraph.clear();
      heading(title, level);
    } else if (const std::string_view t = Trimmed(line); !t.empty() && (t[0] == '|' || t[0] == '>')) {
      flush();
      emit_as_is(PlainInline(line));  // table rows and quotes keep their lines
    } else if (const size_t width = ListMarker(line); width > 0) {
      flush();
      list_item = true;
      hang = width;
      paragraph.push_back(PlainInline(line));
    } else {
      paragraph.push_back(PlainInline(line));
    }
  }
  flush();
  return result;
}

bool IsMarkdownName(std::string_view path) {
  return path.ends_with(".md") || path.ends_with(".markdown") || path.ends_with(".MD");
}
