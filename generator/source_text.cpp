// Reading the generator's text input and converting it to code page 437.
#include "generator/source_text.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "document/doc_format.h"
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

struct ConvertFailure {
  size_t column = 0;  // 1-based, in characters
  std::string what;
};

// The length of the start of raw that is stored as it stands: up to the first NUL, and in
// UTF-8 up to the first byte that is not ASCII.
size_t PlainPrefix(std::string_view raw, Encoding encoding) {
  if (encoding == Encoding::kCp437) {
    const void* nul = std::memchr(raw.data(), 0, raw.size());
    return nul ? static_cast<size_t>(static_cast<const char*>(nul) - raw.data()) : raw.size();
  }
  size_t plain = 0;
  while (plain < raw.size() && raw[plain] != '\0' && static_cast<uint8_t>(raw[plain]) < 0x80) ++plain;
  return plain;
}

// Appends the code page 437 form of raw to out; false (with the place and the reason) when a
// character cannot be stored.
bool Convert(std::string_view raw, Encoding encoding, std::string& out, ConvertFailure& failure) {
  const size_t plain = PlainPrefix(raw, encoding);
  out.append(raw.substr(0, plain));
  size_t column = plain;
  for (size_t i = plain; i < raw.size();) {
    ++column;
    auto b = static_cast<uint8_t>(raw[i]);
    if (b == 0) {
      failure = {column, "NUL character"};
      return false;
    }
    if (b < 0x80 || encoding == Encoding::kCp437) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    char32_t u = 0;
    size_t n = cp437::DecodeUtf8(raw, i, u);
    if (n == 0) {
      failure = {column, "invalid UTF-8"};
      return false;
    }
    int cp = ToCp437Byte(u);
    if (cp < 0) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(u));
      failure = {column, std::string("character ") + code + " has no code page 437 form"};
      return false;
    }
    out += static_cast<char>(cp);
    i += n;
  }
  return true;
}

}  // namespace

std::string ToCp437(std::string_view text, Encoding encoding, std::string_view where) {
  std::string out;
  ConvertFailure failure;
  if (!Convert(text, encoding, out, failure))
    throw VelumarError(std::string(where) + ": column " + std::to_string(failure.column) + ": " + failure.what);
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

TextLines ReadSourceLines(std::string bytes, Encoding encoding, std::string_view file_name, int wrap) {
  // Converting never makes a line longer, so without wrapping each line is written back over
  // the bytes it came from: a large input is held once.
  std::string wrapped;
  size_t kept = 0;
  std::vector<size_t> ends;
  auto keep = [&](std::string_view line) {
    if (wrap > 0) {
      wrapped.append(line);
      ends.push_back(wrapped.size());
    } else {
      std::memmove(bytes.data() + kept, line.data(), line.size());
      kept += line.size();
      ends.push_back(kept);
    }
  };
  size_t pos = 0;
  if (encoding == Encoding::kUtf8 && std::string_view(bytes).substr(0, 3) == "\xEF\xBB\xBF") pos = 3;  // byte order mark
  std::string converted;
  for (size_t line_number = 1; pos < bytes.size(); ++line_number) {
    size_t newline = bytes.find('\n', pos);
    size_t end = newline == std::string::npos ? bytes.size() : newline;
    std::string_view raw = std::string_view(bytes).substr(pos, end - pos);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    pos = end + 1;

    auto where = [&](size_t column) {
      return std::string(file_name) + ":" + std::to_string(line_number) + ":" + std::to_string(column) + ": ";
    };
    std::string_view line = raw;  // most lines need no conversion at all
    if (PlainPrefix(raw, encoding) < raw.size()) {
      converted.clear();
      ConvertFailure failure;
      if (!Convert(raw, encoding, converted, failure)) throw VelumarError(where(failure.column) + failure.what);
      line = converted;
    }
    if (wrap > 0 && line.size() > static_cast<size_t>(wrap)) {
      for (const std::string& piece : WrapLine(line, static_cast<size_t>(wrap))) keep(piece);
    } else if (line.size() > kMaxLineLength) {
      throw VelumarError(where(kMaxLineLength + 1) + "line is longer than 255 characters (see --wrap)");
    } else {
      keep(line);
    }
  }
  if (wrap > 0) {
    bytes = std::move(wrapped);
  } else {
    bytes.resize(kept);
  }
  TextLines lines;
  lines.Assign(std::move(bytes), std::move(ends));
  return lines;
}

std::string ReadWholeFile(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) throw VelumarError(path + ": cannot open: no such file");
  if (S_ISDIR(st.st_mode)) throw VelumarError(path + ": is a directory");
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throw VelumarError(path + ": cannot open for reading: " + std::strerror(errno));
  std::string content;
  // A regular file is read in one go; pipes and the like in pieces until their end.
  size_t chunk = S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : size_t{1} << 16;
  for (;;) {
    size_t had = content.size();
    content.resize(had + chunk);
    size_t got = std::fread(content.data() + had, 1, chunk, file);
    content.resize(had + got);
    if (got < chunk) break;
  }
  bool failed = std::ferror(file);
  std::fclose(file);
  if (failed) throw VelumarError(path + ": read error");
  return content;
}
