// Building document executables.
#include "generator/document_builder.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "document/doc_file.h"
#include "document/doc_format.h"
#include "document/record_reader.h"
#include "generator/huffman_code.h"
#include "text/folding.h"

#ifndef VELUMAR_VERSION
#define VELUMAR_VERSION "0"
#endif

namespace {

void CheckLength(std::string_view text, size_t limit, const std::string& what) {
  if (text.size() > limit)
    throw VelumarError(what + " is " + std::to_string(text.size()) + " characters long, at most " +
                       std::to_string(limit) + " fit");
}

template <size_t N>
void SetField(StringField<N>& field, std::string_view text, bool scrambled, const std::string& what) {
  CheckLength(text, N, what);
  ShortString stored = scrambled ? UnscrambleText(text) : ShortString(text);
  field.length = stored.len;
  std::memcpy(field.chars, stored.chars, stored.len);
}

void PutInt32(std::string& out, int32_t value) {
  char bytes[4];
  std::memcpy(bytes, &value, 4);
  out.append(bytes, 4);
}

void PutUint32At(std::string& out, size_t at, uint32_t value) { std::memcpy(out.data() + at, &value, 4); }

// Every position in a document is an int32.
void CheckSize(const std::string& document) {
  if (document.size() > static_cast<size_t>(INT32_MAX)) throw VelumarError("the document would be 2 GiB or larger");
}

// How often each character occurs in the lines. Four tables, one per byte of every four: the
// increments of a run of equal characters then do not wait for each other.
std::array<uint64_t, 256> CharacterCounts(const TextLines& lines) {
  std::array<std::array<uint64_t, 256>, 4> tables{};
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const auto* bytes = reinterpret_cast<const uint8_t*>(line.data());
    size_t k = 0;
    for (; k + 4 <= line.size(); k += 4) {
      ++tables[0][bytes[k]];
      ++tables[1][bytes[k + 1]];
      ++tables[2][bytes[k + 2]];
      ++tables[3][bytes[k + 3]];
    }
    for (; k < line.size(); ++k) ++tables[0][bytes[k]];
  }
  std::array<uint64_t, 256> counts{};
  for (int c = 0; c < 256; ++c) counts[c] = tables[0][c] + tables[1][c] + tables[2][c] + tables[3][c];
  return counts;
}

// Appends the text records of all lines to out, coded when asked and when every line's codes
// fit a record (else plain, and `compress` turns off).
void AppendRecords(const TextLines& lines, bool& compress, DocHeader& header, std::string& out) {
  const size_t start = out.size();
  LineCode code;
  if (compress) {
    code = MakeLineCode(CharacterCounts(lines));
    for (size_t i = 0; i < lines.size() && compress; ++i) {
      compress = AppendCodedRecord(code, lines[i], out);
      if (i % 4096 == 0) CheckSize(out);
    }
  }
  if (!compress) {
    out.resize(start);
    code = LineCode{};  // every character with an empty code
    for (size_t i = 0; i < lines.size(); ++i) {
      out += static_cast<char>(lines[i].size());
      out.append(lines[i]);
      if (i % 4096 == 0) CheckSize(out);
    }
  }
  CheckSize(out);
  WriteCodeDescription(code, header.CodeTree);
}

// The stored line of each keyword: the line before its place, because the keyword jump searches
// from the line after the stored one. The place is the first line, from the given one on,
// whose text without colour codes holds the keyword in folded form.
void LocateKeywords(std::vector<KeywordEntry>& keywords, const TextLines& lines) {
  struct Pending {
    KeywordEntry* entry;
    std::string folded;
    int32_t from;
  };
  std::vector<Pending> pending;
  for (KeywordEntry& k : keywords) {
    if (k.line < 0 || k.line > static_cast<int64_t>(lines.size()))
      throw VelumarError(k.origin + ": keyword \"" + k.text + "\": line " + std::to_string(k.line) +
                         " is not in the text (1 to " + std::to_string(lines.size()) + ")");
    pending.push_back({&k, std::string(UpCaseText(k.text).view()), k.line > 0 ? k.line : 1});
  }
  for (size_t i = 0; i < lines.size() && !pending.empty(); ++i) {
    const auto line_number = static_cast<int32_t>(i + 1);
    const ShortString folded = UpCaseText(PlainText(lines[i]));
    std::erase_if(pending, [&](const Pending& p) {
      if (line_number < p.from || folded.view().find(p.folded) == std::string_view::npos) return false;
      p.entry->line = line_number - 1;
      return true;
    });
  }
  if (!pending.empty()) {
    const KeywordEntry& k = *pending.front().entry;
    std::string message = k.origin + ": keyword \"" + k.text + "\" does not occur in the text" +
                          (k.line > 0 ? " from line " + std::to_string(k.line) + " on" : std::string());
    for (size_t i = 0; i < lines.size(); ++i)  // the viewer's search sees a page-break line as its form feed only
      if (PlainText(lines[i]).view() == "\f" &&
          UpCaseText(lines[i]).view().find(pending.front().folded) != std::string_view::npos) {
        message += " (only in a page label, which the search does not see)";
        break;
      }
    throw VelumarError(message);
  }
}

bool IsLetter(uint8_t c) { return c >= 'A' && c <= 'Z'; }

// Keywords beginning with A to Z by letter, then all others; within both by folded text.
std::string MakeKeywordTable(std::vector<KeywordEntry> keywords, const TextLines& lines, DocHeader& header) {
  for (const KeywordEntry& k : keywords) CheckLength(k.text, 254, k.origin + ": keyword");
  LocateKeywords(keywords, lines);
  struct Sorted {
    std::string folded;
    const KeywordEntry* entry;
  };
  std::vector<Sorted> sorted;
  size_t longest = 0;
  for (const KeywordEntry& k : keywords) {
    sorted.push_back({std::string(UpCaseText(k.text).view()), &k});
    longest = std::max(longest, k.text.size());
  }
  auto group = [](const Sorted& s) { return IsLetter(static_cast<uint8_t>(s.folded[0])) ? 0 : 1; };
  std::stable_sort(sorted.begin(), sorted.end(), [&](const Sorted& a, const Sorted& b) {
    if (group(a) != group(b)) return group(a) < group(b);
    if (a.folded != b.folded) return a.folded < b.folded;
    return a.entry->text < b.entry->text;
  });
  header.KeywordCount = static_cast<int32_t>(sorted.size() + 1);
  header.KeywordListOn = sorted.empty() ? 0 : 1;
  header.KeywordFieldSize = sorted.empty() ? 0 : static_cast<uint8_t>(longest + 1);
  std::string table;
  for (size_t n = 0; n < sorted.size(); ++n) {
    auto first = static_cast<uint8_t>(sorted[n].folded[0]);
    if (IsLetter(first) && header.LetterIndex[first - 'A'] == 0)
      header.LetterIndex[first - 'A'] = static_cast<int32_t>(n + 1);
    std::string field(header.KeywordFieldSize, '\0');
    const ShortString scrambled = UnscrambleText(sorted[n].entry->text);
    field[0] = static_cast<char>(scrambled.len);
    std::memcpy(field.data() + 1, scrambled.chars, scrambled.len);
    table += field;
    PutInt32(table, sorted[n].entry->line);
  }
  return table;
}

// A viewer whose block ends after QuietExitWord (made before the language word) is German
// whatever is asked; it is told only when another language was asked.
void PatchLanguageWord(std::string& out, size_t block, uint32_t language) {
  const size_t at = block + offsetof(StoredOffsetBlock, LanguageWord);
  uint32_t word = 0;
  if (at + 4 <= out.size()) std::memcpy(&word, out.data() + at, 4);
  if (at + 4 <= out.size() && word == kLanguageWordUnset) return PutUint32At(out, at, language);
  if (language != 0) throw VelumarError("stub: the viewer knows no interface language but German (--language)");
}

}  // namespace

size_t FindOffsetBlock(std::string_view stub, std::string_view stub_name) {
  size_t first = stub.find(kStoredOffsetSignature);
  if (first == std::string_view::npos || first + kStoredOffsetBlockBase > stub.size())
    throw VelumarError(std::string(stub_name) + ": not a viewer (no offset block)");
  if (stub.find(kStoredOffsetSignature, first + 1) != std::string_view::npos)
    throw VelumarError(std::string(stub_name) + ": more than one offset block");
  return first;
}

std::vector<KeywordEntry> ParseKeywordFile(std::string_view bytes, Encoding encoding, std::string_view file_name) {
  std::vector<KeywordEntry> keywords;
  const TextLines lines = ReadSourceLines(std::string(bytes), encoding, file_name);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string origin = std::string(file_name) + ":" + std::to_string(i + 1);
    std::string_view text = lines[i];
    int32_t line = 0;
    if (size_t tab = text.find('\t'); tab != std::string_view::npos) {
      std::string_view number = text.substr(tab + 1);
      text = text.substr(0, tab);
      int64_t value = 0;
      bool ok = !number.empty() && number.size() <= 10;
      for (char c : number) {
        ok = ok && c >= '0' && c <= '9';
        value = value * 10 + (c - '0');
      }
      if (!ok || value < 1 || value > INT32_MAX)
        throw VelumarError(origin + ": \"" + std::string(number) + "\" is not a line number");
      line = static_cast<int32_t>(value);
    }
    if (text.find_first_not_of(' ') == std::string_view::npos) {
      if (line != 0) throw VelumarError(origin + ": a line number without a keyword");
      continue;
    }
    keywords.push_back({std::string(text), line, std::move(origin)});
  }
  return keywords;
}

BuiltDocument BuildDocument(const TextLines& lines, const BuildOptions& o, std::string_view stub) {
  DocHeader h{};
  SetField(h.PlainNotice, "velumar " VELUMAR_VERSION, false, "notice");
  SetField(h.Title, o.title, true, "the title");
  if (o.maker_lines.size() > 2) throw VelumarError("at most two maker lines");
  if (o.maker_lines.size() > 0) SetField(h.MakerLine1, o.maker_lines[0], true, "maker line 1");
  if (o.maker_lines.size() > 1) SetField(h.MakerLine2, o.maker_lines[1], true, "maker line 2");
  h.UseMakerLines = o.use_maker_lines;
  if (o.notice_lines.size() > kNoticeLineCount)
    throw VelumarError(o.notice_origin + ": more than " + std::to_string(kNoticeLineCount) + " lines");
  for (size_t k = 0; k < o.notice_lines.size(); ++k)
    SetField(h.NoticeLines[k], o.notice_lines[k], true, o.notice_origin + ":" + std::to_string(k + 1) + ": the line");
  h.ShowNotice = !o.notice_lines.empty();
  if (o.help_notes.size() > 2) throw VelumarError("at most two help notes");
  if (o.help_notes.size() > 0) SetField(h.HelpNote1, o.help_notes[0], true, "help note 1");
  if (o.help_notes.size() > 1) SetField(h.HelpNote2, o.help_notes[1], true, "help note 2");
  SetField(h.ExitPrompt, o.exit_prompt, true, "the exit prompt");
  if (o.highlight_words.size() > kHighlightWordMax)
    throw VelumarError("at most " + std::to_string(kHighlightWordMax) + " highlight words");
  for (size_t k = 0; k < o.highlight_words.size(); ++k) {
    if (o.highlight_words[k].empty()) throw VelumarError("an empty highlight word");
    SetField(h.HighlightWords[k], UpCaseText(o.highlight_words[k]), true,
             "highlight word \"" + o.highlight_words[k] + "\"");
  }
  h.HighlightCount = static_cast<uint8_t>(o.highlight_words.size());
  h.SchemeIndex = static_cast<uint8_t>(o.scheme);
  h.OutputMode = static_cast<uint8_t>(o.output_mode);

  const size_t block = FindOffsetBlock(stub, "stub");
  BuiltDocument doc{std::string(), static_cast<uint32_t>(stub.size()), o.compress};
  std::string& out = doc.bytes;
  out.reserve(stub.size() + kDocHeaderSize + lines.TotalBytes() + 5 * lines.size());  // the plain size
  out.append(stub);
  PutUint32At(out, block + offsetof(StoredOffsetBlock, DataOffset), doc.data_offset);
  PutUint32At(out, block + offsetof(StoredOffsetBlock, QuietExitWord), o.quiet_exit ? doc.data_offset : 0);
  PatchLanguageWord(out, block, o.language);
  out.append(kDocHeaderSize, '\0');  // filled in at the end
  CheckSize(out);
  const size_t text_start = out.size();

  AppendRecords(lines, doc.compressed, h, out);
  h.Compressed = doc.compressed;
  h.LineCount = static_cast<int32_t>(lines.size());
  h.LineIndexPos = static_cast<int32_t>(out.size());
  for (size_t i = 0, pos = text_start; i < lines.size(); ++i) {
    PutInt32(out, static_cast<int32_t>(pos));
    pos += 1 + static_cast<uint8_t>(out[pos]);  // both kinds: a length byte, then that many
  }
  CheckSize(out);
  h.KeywordTablePos = static_cast<int32_t>(out.size());
  out += MakeKeywordTable(o.keywords, lines, h);
  CheckSize(out);
  h.PageTablePos = static_cast<int32_t>(out.size());
  int32_t pages = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].empty() && static_cast<uint8_t>(lines[i][0]) == kFormFeed) {
      PutInt32(out, static_cast<int32_t>(i + 1));
      ++pages;
    }
  }
  h.PageCount = pages;
  CheckSize(out);
  h.HeaderSum = static_cast<int32_t>(ComputeHeaderSum(h));
  std::memcpy(out.data() + doc.data_offset, &h, sizeof h);
  return doc;
}
