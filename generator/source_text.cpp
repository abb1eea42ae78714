// Reading the generator's text input and converting it to code page 437.
#include "generator/source_text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "document/doc_format.h"
#include "generator/typography.h"
#include "text/cp437.h"

namespace {

// Unicode -> code page 437 for every character up to the last glyph; the search of
// cp437::FromUnicode would cost a table scan per umlaut.
constexpr char32_t kTableEnd = 0x2670;
const std::array<int16_t, kTableEnd>& FromUnicodeTable() {
  static const auto table = [] {
    std::array<int16_t, kTableEnd> t{};
    for (char32_t u = 0; u < kTableEnd; ++u) t[u] = static_cast<int16_t>(cp437::FromUnicode(u));
    return t;
  }();
  return table;
}

int ToCp437Byte(char32_t u) { return u < kTableEnd ? FromUnicodeTable()[u] : cp437::FromUnicode(u); }

constexpr uint8_t kMasculineOrdinal = 0xA7;  // º, the degree sign's look-alike

std::string CodePoint(char32_t u) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(u));
  return code;
}

std::string Utf8Of(char32_t u) {
  std::string s;
  cp437::AppendUtf8(s, u);
  return s;
}

// The length of the start of raw that is stored as it stands: no NUL, no tab to expand, in
// code page 437 no degree sign that might need care, elsewhere only ASCII.
size_t PlainPrefix(std::string_view raw, const SourceOptions& o) {
  size_t plain = 0;
  if (o.encoding == Encoding::kCp437) {
    while (plain < raw.size()) {
      const auto b = static_cast<uint8_t>(raw[plain]);
      if (b == 0 || (b == '\t' && o.tab_width > 0) || (b == kColourMark && !o.colour_codes)) break;
      ++plain;
    }
    return plain;
  }
  while (plain < raw.size()) {
    const auto b = static_cast<uint8_t>(raw[plain]);
    if (b == 0 || b >= 0x80 || (b == '\t' && o.tab_width > 0)) break;
    ++plain;
  }
  return plain;
}

// The characters of a line on screen: colour codes take no room.
size_t ScreenWidth(std::string_view line, bool colour_codes) {
  if (!colour_codes) return line.size();
  size_t width = 0;
  for (size_t i = 0; i < line.size();) {
    size_t n = IsColourCode(line, i) ? 3 : 1;
    width += n == 1;
    i += n;
  }
  return width;
}

// Turns raw lines into code page 437, reporting to messages; its buffers are kept from line to
// line.
class LineConverter {
 public:
  LineConverter(const SourceOptions& options, BuildMessages& messages) : o_(options), messages_(messages) {}

  // Converts raw into out; place(column) names a place for messages.
  template <typename Place>
  void Convert(std::string_view raw, std::string& out, const Place& place) {
    out.clear();
    out_ = &out;
    columns_.clear();
    size_t column = 0;
    char32_t base = 0;  // the character the last byte of out stands for, when it may take an accent
    bool nul_reported = false;
    for (size_t i = 0; i < raw.size();) {
      ++column;
      const auto b = static_cast<uint8_t>(raw[i]);
      char32_t u = b;
      size_t n = 1;
      if (b == 0) {
        if (!nul_reported) messages_.Error(place(column) + ": NUL character");  // once a line: a binary line has many
        nul_reported = true;
      } else if (b == '\t' && o_.tab_width > 0) {
        const size_t width = ScreenWidth(out, o_.colour_codes);
        for (size_t k = width % static_cast<size_t>(o_.tab_width); k < static_cast<size_t>(o_.tab_width); ++k)
          Append(" ", column);
      } else if (b < 0x80 || o_.encoding == Encoding::kCp437) {
        Append(std::string_view(raw.data() + i, 1), column);
      } else {
        if (o_.encoding == Encoding::kLatin1) {
          u = b;
        } else if (o_.encoding == Encoding::kWindows1252) {
          u = FromWindows1252(b);
          if (u == 0) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%02Xh", b);
            messages_.Error(place(column) + ": byte " + hex + " is no Windows-1252 character");
          }
        } else {
          n = cp437::DecodeUtf8(raw, i, u);
          if (n == 0) {
            messages_.Error(place(column) + ": invalid UTF-8" +
                            (hinted_ ? ""
                                     : " (a Latin-1 or Windows-1252 file wants --encoding latin1 or "
                                       "--encoding windows-1252, a DOS file --encoding cp437)"));
            hinted_ = true;
            n = 1;
            u = 0;
            base = 0;
          }
        }
        if (u != 0) AppendCharacter(u, base, column, place);
      }
      if (b < 0x80) base = b;
      i += n;
    }
    if (!o_.colour_codes) ShowDegreeSigns(out, place);
  }

 private:
  void Append(std::string_view bytes, size_t column) {
    columns_.insert(columns_.end(), bytes.size(), static_cast<uint32_t>(column));
    out_->append(bytes);
  }

  template <typename Place>
  void AppendCharacter(char32_t u, char32_t& base, size_t column, const Place& place) {
    const int cp = ToCp437Byte(u);
    if (cp >= 0) {
      Append(std::string(1, static_cast<char>(cp)), column);
      base = u;
      return;
    }
    if (IsCombiningMark(u) && base != 0) {
      const char32_t letter = ComposeWithMark(base, u);
      const int joined = letter != 0 ? ToCp437Byte(letter) : -1;
      if (joined >= 0) {  // the letter code page 437 has: no loss, nothing to report
        out_->back() = static_cast<char>(joined);
        base = 0;
        return;
      }
    }
    std::string_view form;
    if (!ClosestCp437Form(u, form)) {
      messages_.Error(place(column) + ": character " + CodePoint(u) + " has no code page 437 form");
      return;
    }
    const bool invisible = form.empty() || u == 0x00AD || (u >= 0x2000 && u <= 0x200F) || u == 0xFEFF;
    const std::string shown = invisible ? CodePoint(u) : "\"" + Utf8Of(u) + "\" (" + CodePoint(u) + ")";
    if (o_.strict) {
      messages_.Error(place(column) + ": " + shown + " has no code page 437 form (without --strict: " +
                      (form.empty() ? std::string("left out") : "\"" + std::string(form) + "\"") + ")");
      return;
    }
    messages_.Replaced(form.empty() ? shown + " left out" : shown + " replaced by \"" + std::string(form) + "\"",
                       place(column));
    Append(form, column);
    base = 0;
  }

  // A degree sign before two hexadecimal digits would be a colour code in a document: it is
  // shown as its look-alike º.
  template <typename Place>
  void ShowDegreeSigns(std::string& out, const Place& place) {
    for (size_t i = 0; i < out.size(); ++i) {
      if (!IsColourCode(out, i)) continue;
      const std::string digits = out.substr(i + 1, 2);
      if (o_.strict) {
        messages_.Error(place(columns_[i]) + ": \"\xC2\xB0" + digits +
                        "\" would be a colour code in the document (write \"\xC2\xBA" + digits +
                        "\", or give --colour-codes)");
      } else {
        messages_.Replaced("a degree sign before two hexadecimal digits, which would be a colour code, shown as "
                           "\"\xC2\xBA\" (--colour-codes makes them colour codes)",
                           place(columns_[i]));
      }
      out[i] = static_cast<char>(kMasculineOrdinal);
    }
  }

  const SourceOptions& o_;
  BuildMessages& messages_;
  std::string* out_ = nullptr;
  std::vector<uint32_t> columns_;  // the source column of each byte of out
  bool hinted_ = false;            // the encoding hint is given once
};

// A UTF-16 byte order mark, little- or big-endian, at the start of bytes.
bool HasUtf16Mark(std::string_view bytes) {
  return bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
}

// UTF-16 with its byte order mark -> UTF-8; an unpaired surrogate becomes U+FFFD, which then
// has no code page 437 form and is reported where it stands.
std::string Utf16ToUtf8(std::string_view bytes, bool little_endian, std::string_view file_name,
                        BuildMessages& messages) {
  std::string out;
  out.reserve(bytes.size());
  auto unit = [&](size_t k) -> char32_t {
    const auto a = static_cast<uint8_t>(bytes[k]), b = static_cast<uint8_t>(bytes[k + 1]);
    return little_endian ? char32_t(a | (b << 8)) : char32_t((a << 8) | b);
  };
  for (size_t k = 2; k + 1 < bytes.size(); k += 2) {
    char32_t u = unit(k);
    if (u >= 0xD800 && u < 0xDC00 && k + 3 < bytes.size() && unit(k + 2) >= 0xDC00 && unit(k + 2) < 0xE000) {
      u = 0x10000 + ((u - 0xD800) << 10) + (unit(k + 2) - 0xDC00);
      k += 2;
    } else if (u >= 0xD800 && u < 0xE000) {
      u = 0xFFFD;
    }
    cp437::AppendUtf8(out, u);
  }
  if (bytes.size() % 2 != 0) messages.Error(std::string(file_name) + ": UTF-16 with an odd number of bytes");
  return out;
}

}  // namespace

void BuildMessages::Error(std::string message) {
  if (++error_count_ <= kMaxErrors) lines_.push_back(std::move(message));
}

void BuildMessages::Warning(std::string message) { lines_.push_back("warning: " + std::move(message)); }

void BuildMessages::Replaced(const std::string& kind, std::string place) {
  auto it = std::find_if(kinds_.begin(), kinds_.end(), [&](const Kind& k) { return k.what == kind; });
  if (it == kinds_.end()) it = kinds_.insert(kinds_.end(), Kind{kind, 0, {}});
  ++it->count;
  if (it->places.size() < kPlacesShown) it->places.push_back(std::move(place));
}

std::vector<std::string> BuildMessages::Lines() const {
  std::vector<std::string> lines = lines_;
  if (error_count_ > kMaxErrors)
    lines.push_back("... and " + std::to_string(error_count_ - kMaxErrors) + " more errors");
  for (const Kind& k : kinds_) {
    std::string line = "warning: " + k.what + (k.count == 1 ? " once, at " : ", " + std::to_string(k.count) + " times, first at ");
    for (size_t i = 0; i < k.places.size(); ++i) line += (i ? ", " : "") + k.places[i];
    lines.push_back(std::move(line));
  }
  return lines;
}

void BuildMessages::ThrowIfErrors() const {
  if (!HasErrors()) return;
  std::string all;
  for (const std::string& line : Lines())
    if (line.rfind("warning: ", 0) != 0) all += (all.empty() ? "" : "\n") + line;
  throw VelumarError(all);
}

std::string ToCp437(std::string_view text, const SourceOptions& options, std::string_view where,
                    BuildMessages& messages) {
  std::string out;
  if (PlainPrefix(text, options) == text.size()) return std::string(text);
  LineConverter converter(options, messages);
  converter.Convert(text, out, [&](size_t column) { return std::string(where) + ", column " + std::to_string(column); });
  return out;
}

std::vector<std::string> WrapLine(std::string_view line, size_t width) {
  // Colour codes are atoms: splitting one would turn it into ordinary characters.
  struct Atom {
    size_t offset, length;
  };
  std::vector<Atom> atoms;
  for (size_t i = 0; i < line.size();) {
    size_t n = IsColourCode(line, i) ? 3 : 1;
    atoms.push_back({i, n});
    i += n;
  }
  std::vector<std::string> pieces;
  std::string carry;  // the colour code in force where the next piece begins
  for (size_t start = 0; start < atoms.size();) {
    size_t used = carry.size(), end = start, after_blank = 0;
    while (end < atoms.size() && used + atoms[end].length <= width) {
      used += atoms[end].length;
      if (line[atoms[end].offset] == ' ') after_blank = end + 1;
      ++end;
    }
    if (end < atoms.size()) {
      if (end == start)
        end = start + 1;  // not even one atom fits beside the carried colour: take it anyway
      else if (after_blank > start)
        end = after_blank;
    }
    std::string piece = carry;
    for (size_t k = start; k < end; ++k) {
      std::string_view atom = line.substr(atoms[k].offset, atoms[k].length);
      piece += atom;
      if (atom.size() == 3) carry = atom;
    }
    pieces.push_back(std::move(piece));
    start = end;
  }
  return pieces;
}

TextLines ReadSourceLines(std::string bytes, const SourceOptions& options, std::string_view file_name,
                          BuildMessages& messages) {
  if (HasUtf16Mark(bytes)) {
    bytes = Utf16ToUtf8(bytes, bytes[0] == '\xFF', file_name, messages);
    SourceOptions utf8 = options;
    utf8.encoding = Encoding::kUtf8;
    return ReadSourceLines(std::move(bytes), utf8, file_name, messages);
  }
  // Each line is written back over the bytes it came from while the lines do not grow, so a
  // large input is held once; lines that would overtake their source (tabs, stand-ins longer
  // than their characters, wrapped pieces with their colour) go to `grown` from then on.
  size_t kept = 0;
  std::string grown;
  std::vector<uint32_t> ends;
  ends.reserve(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);  // grown once, not doubled
  size_t pos = 0;
  auto keep = [&](std::string_view line) {
    if (grown.empty() && kept + line.size() <= pos) {
      if (!line.empty()) std::memmove(bytes.data() + kept, line.data(), line.size());
      kept += line.size();
    } else {
      grown.append(line);
    }
    if (kept + grown.size() > UINT32_MAX) throw VelumarError(std::string(file_name) + ": more than 4 GiB of text");
    ends.push_back(static_cast<uint32_t>(kept + grown.size()));
  };
  if (options.encoding == Encoding::kUtf8 && std::string_view(bytes).substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
  LineConverter converter(options, messages);
  std::string converted;
  for (size_t line_number = 1; pos < bytes.size(); ++line_number) {
    size_t newline = bytes.find('\n', pos);
    size_t end = newline == std::string::npos ? bytes.size() : newline;
    std::string_view raw = std::string_view(bytes).substr(pos, end - pos);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    pos = std::min(end + 1, bytes.size());  // the source of later lines begins here

    auto place = [&](size_t column) {
      return std::string(file_name) + ":" + std::to_string(line_number) + ":" + std::to_string(column);
    };
    std::string_view line = raw;  // most lines need no conversion at all
    if (PlainPrefix(raw, options) < raw.size()) {
      converter.Convert(raw, converted, place);
      line = converted;
    }
    if (options.wrap > 0 && line.size() > static_cast<size_t>(options.wrap)) {
      for (const std::string& piece : WrapLine(line, static_cast<size_t>(options.wrap))) keep(piece);
    } else if (line.size() > kMaxLineLength) {
      messages.Error(place(kMaxLineLength + 1) + ": line is longer than 255 characters (see --wrap)");
      keep({});
    } else {
      keep(line);
    }
  }
  bytes.resize(kept);
  bytes += grown;
  TextLines lines;
  lines.Assign(std::move(bytes), std::move(ends));
  return lines;
}

std::string ReadWholeFile(const std::string& path, ReadLimits* limits) {
  const bool standard_input = path == "-";
  const std::string name = standard_input ? "stdin" : path;
  struct stat st {};
  if (standard_input ? fstat(STDIN_FILENO, &st) != 0 : stat(path.c_str(), &st) != 0)
    throw VelumarError(path + ": cannot open: no such file");
  if (S_ISDIR(st.st_mode)) throw VelumarError(path + ": is a directory");
  std::FILE* file = standard_input ? stdin : std::fopen(path.c_str(), "rb");
  if (!file) throw VelumarError(path + ": cannot open for reading: " + std::strerror(errno));
  std::string content;
  if (S_ISREG(st.st_mode) && st.st_size > 0) content.reserve(static_cast<size_t>(st.st_size) + 1);
  // In pieces, so that a file that cannot become a document is given up as soon as that shows.
  constexpr size_t kPiece = size_t{1} << 20;
  size_t lines = 0;
  for (;;) {
    const size_t had = content.size();
    // Within what was reserved for a regular file (its size and one byte, to see its end), so
    // that the text is never copied; a pipe's grows as it comes.
    const size_t piece = content.capacity() > had ? std::min(kPiece, content.capacity() - had) : kPiece;
    content.resize(had + piece);
    const size_t got = std::fread(content.data() + had, 1, piece, file);
    content.resize(had + got);
    if (limits) {
      const std::string_view fresh = std::string_view(content).substr(had);
      lines += static_cast<size_t>(std::count(fresh.begin(), fresh.end(), '\n'));
      if (lines > limits->max_lines) {
        limits->stopped = name + ": more than " + std::to_string(limits->max_lines) +
                          " lines, each of which takes at least 5 bytes: the document would be 2 GiB or larger";
        break;
      }
      if (const size_t nul = HasUtf16Mark(content) ? std::string_view::npos : fresh.find('\0'); nul != std::string_view::npos) {
        // The line of the first NUL byte is kept, for the message that says where it is.
        const size_t line_end = content.find('\n', had + nul);
        if (line_end != std::string::npos) content.resize(line_end + 1);
        limits->stopped = name + ": reading stopped at its first NUL byte: it is no text file";
        limits->at_nul = true;
        break;
      }
    }
    if (got < piece) break;
  }
  bool failed = std::ferror(file);
  if (!standard_input) std::fclose(file);
  if (failed) throw VelumarError(name + ": read error");
  return content;
}
