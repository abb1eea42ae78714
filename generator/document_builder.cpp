// Building document executables.
#include "generator/document_builder.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <future>

#include "document/doc_file.h"
#include "document/doc_format.h"
#include "document/record_reader.h"
#include "document/search_filter.h"
#include "generator/huffman_code.h"
#include "generator/keyword_matcher.h"
#include "generator/search_filter_builder.h"
#include "search/search_command.h"
#include "search/search_expression.h"
#include "text/folding.h"

#ifndef VELUMAR_VERSION
#define VELUMAR_VERSION "0"
#endif

namespace {

// False, with the error in messages, when text is longer than limit.
bool CheckLength(std::string_view text, size_t limit, const std::string& what, BuildMessages& messages) {
  if (text.size() <= limit) return true;
  messages.Error(what + " is " + std::to_string(text.size()) + " characters long, at most " + std::to_string(limit) +
                 " fit");
  return false;
}

template <size_t N>
void SetField(StringField<N>& field, std::string_view text, bool scrambled, const std::string& what,
              BuildMessages& messages) {
  if (!CheckLength(text, N, what, messages)) return;
  ShortString stored = scrambled ? UnscrambleText(text) : ShortString(text);
  field.length = stored.len;
  std::memcpy(field.chars, stored.chars, stored.len);
}

// The document as it is written: held in a string, or written to a file as it grows (a large
// text is then not held twice). Only the last bytes written can be changed (their buffer), the
// header's placeholder with WriteAt, and the records cut back with Truncate.
class DocumentOut {
 public:
  explicit DocumentOut(std::string& memory, int fd = -1) : buffer_(memory), fd_(fd) {}
  size_t size() const { return flushed_ + buffer_.size(); }
  void Append(std::string_view bytes) {
    buffer_.append(bytes);
    if (fd_ >= 0 && buffer_.size() >= kFlushAt) Flush();
  }
  void Append(size_t n, char c) { Append(std::string(n, c)); }
  void PutInt32(int32_t value) {
    char bytes[4];
    std::memcpy(bytes, &value, 4);
    Append(std::string_view(bytes, 4));
  }
  // Over bytes written before: those in the file, then those still in the buffer.
  void WriteAt(size_t at, std::string_view bytes) {
    if (at < flushed_) {
      const std::string_view in_file = bytes.substr(0, flushed_ - at);
      if (pwrite(fd_, in_file.data(), in_file.size(), static_cast<off_t>(at)) != static_cast<ssize_t>(in_file.size()))
        Failed();
      bytes.remove_prefix(in_file.size());
      at = flushed_;
    }
    std::memcpy(buffer_.data() + (at - flushed_), bytes.data(), bytes.size());
  }
  void Truncate(size_t n) {
    if (n >= flushed_) {
      buffer_.resize(n - flushed_);
      return;
    }
    buffer_.clear();
    if (ftruncate(fd_, static_cast<off_t>(n)) != 0 || lseek(fd_, static_cast<off_t>(n), SEEK_SET) < 0) Failed();
    flushed_ = n;
  }
  void Flush() {
    if (fd_ < 0) return;
    if (!WriteBytes(fd_, buffer_)) Failed();
    flushed_ += buffer_.size();
    buffer_.clear();
  }

 private:
  static constexpr size_t kFlushAt = size_t{1} << 20;
  [[noreturn]] static void Failed() { throw VelumarError(std::string("cannot write the document: ") + std::strerror(errno)); }
  std::string& buffer_;
  int fd_;
  size_t flushed_ = 0;
};

void PutUint32At(std::string& out, size_t at, uint32_t value) { std::memcpy(out.data() + at, &value, 4); }

// Every position in a document is an int32.
void CheckSize(const DocumentOut& document) {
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
// fit a record (else plain, and `compress` turns off); the code, for the records' sizes.
LineCode AppendRecords(const TextLines& lines, bool& compress, DocHeader& header, DocumentOut& out) {
  const size_t start = out.size();
  LineCode code;
  std::string record;
  if (compress) {
    code = MakeLineCode(CharacterCounts(lines));
    for (size_t i = 0; i < lines.size() && compress; ++i) {
      record.clear();
      compress = AppendCodedRecord(code, lines[i], record);
      out.Append(record);
      if (i % 4096 == 0) CheckSize(out);
    }
  }
  if (!compress) {
    out.Truncate(start);
    code = LineCode{};  // every character with an empty code
    for (size_t i = 0; i < lines.size(); ++i) {
      out.Append(1, static_cast<char>(lines[i].size()));
      out.Append(lines[i]);
      if (i % 4096 == 0) CheckSize(out);
    }
  }
  CheckSize(out);
  WriteCodeDescription(code, header.CodeTree);
  return code;
}

// What the viewer makes of a keyword's text when it jumps: folded and cut like a typed
// expression.
ShortString SearchedText(std::string_view keyword) {
  ShortString text(keyword);
  text.truncate(kSearchExpressionMax);
  return UpCaseText(text.view());
}

constexpr std::string_view kSearchSyntax = "&+|*~!()";

// Without these characters a keyword is one search term: its own text.
bool HasSearchSyntax(std::string_view text) { return text.find_first_of(kSearchSyntax) != std::string_view::npos; }

// The first of the search's operator characters in a keyword, and what the search makes of it.
std::string OperatorIn(std::string_view text) {
  const size_t at = text.find_first_of(kSearchSyntax);
  if (at == std::string_view::npos) return "";
  const char c = text[at];
  const char* meaning = c == '&' || c == '+' ? "AND" : c == '|' || c == '*' ? "OR" : c == '~' || c == '!' ? "AND NOT" : "a group";
  return std::string("\"") + c + "\" as " + meaning;
}

// A keyword that cannot be stored: an error, or for one velumar chose a warning and its removal.
constexpr int32_t kLeftOut = INT32_MIN;
void Refuse(KeywordEntry& k, std::string message, BuildMessages& messages) {
  if (!k.optional) {
    messages.Error(std::move(message));
    return;
  }
  messages.Warning(std::move(message) + "; it is left out of the keyword list");
  k.line = kLeftOut;
}

void ReportPlace(KeywordEntry& k, const TextLines& lines, std::string_view folded, BuildMessages& messages) {
  std::string message = k.origin + ": keyword \"" + k.text + "\" does not occur in the text" +
                        (k.line > 0 ? " from line " + std::to_string(k.line) + " on" : std::string());
  for (size_t i = 0; i < lines.size(); ++i)  // the viewer's search sees a page-break line as its form feed only
    if (PlainText(lines[i]).view() == "\f" && UpCaseText(lines[i]).view().find(folded) != std::string_view::npos) {
      message += " (only in a page label, which the search does not see)";
      break;
    }
  Refuse(k, std::move(message), messages);
}

// The stored line of each keyword. The viewer's jump parses the keyword as a search expression
// and scans from the stored line plus its window (1 line, or 22 for several terms) in the
// lines' text without colour codes, folded. The place is the first line, from the given one
// on, that holds the keyword's text; the stored line is the place minus the window, so that the
// scan begins at the place, and there the expression must be true on that line alone. One pass
// over the text places every keyword.
void LocateKeywords(std::vector<KeywordEntry>& keywords, const TextLines& lines, BuildMessages& messages) {
  std::vector<std::string> patterns;
  std::vector<int32_t> from;
  std::vector<KeywordEntry*> entries;
  for (KeywordEntry& k : keywords) {
    if (k.line < 0 || k.line > static_cast<int64_t>(lines.size())) {
      Refuse(k, k.origin + ": keyword \"" + k.text + "\": line " + std::to_string(k.line) +
                    " is not in the text (1 to " + std::to_string(lines.size()) + ")", messages);
      continue;
    }
    if (HasSearchSyntax(k.text) && ParseSearchExpression(SearchedText(k.text).view()).root() == nullptr) {
      Refuse(k, k.origin + ": keyword \"" + k.text + "\" cannot be searched: the viewer's search reads " +
                    OperatorIn(k.text) + " and finds no term beside it; leave it out, or write words on both sides of it",
             messages);
      continue;
    }
    patterns.emplace_back(UpCaseText(k.text).view());
    from.push_back(k.line > 0 ? k.line : 1);
    entries.push_back(&k);
  }
  KeywordMatcher matcher(patterns, from);
  for (size_t i = 0; i < lines.size() && !matcher.AllFound(); ++i)
    matcher.Feed(static_cast<int32_t>(i + 1), UpCaseText(PlainText(lines[i]).view()).view());

  for (size_t n = 0; n < entries.size(); ++n) {
    KeywordEntry& k = *entries[n];
    const int32_t place = matcher.Found()[n];
    if (place == 0) {
      ReportPlace(k, lines, patterns[n], messages);
      continue;
    }
    if (!HasSearchSyntax(k.text)) {  // one term, the text itself, which the place holds
      k.line = place - 1;
      continue;
    }
    // The jump's first look, as the viewer takes it: the window holds the place's line only.
    const SearchTree tree = ParseSearchExpression(SearchedText(k.text).view());
    UpdateWindowLines();
    const ShortString line = PlainText(lines[static_cast<size_t>(place - 1)]);
    SearchWindow.Clear();
    if (WindowLines == 1) SearchWindow.SetSingleLine(line.view());
    else SearchWindow.SetSlot(0, line.view());
    if (EvaluateSearchTree(tree.root(), SearchWindow) != SearchResult::Match) {
      Refuse(k, k.origin + ": keyword \"" + k.text + "\" is not found at its place, line " + std::to_string(place) +
                    ": the viewer's search reads " + OperatorIn(k.text) + "; leave it out",
             messages);
      continue;
    }
    k.line = place - WindowLines;  // below 1 for an early place: the jump starts at line 1 at least
  }
  ResetSearchExpression();  // the search's own state, as the viewer starts with it
  std::erase_if(keywords, [](const KeywordEntry& k) { return k.line == kLeftOut; });
}

bool IsLetter(uint8_t c) { return c >= 'A' && c <= 'Z'; }

// Keywords beginning with A to Z by letter, then all others; within both by folded text.
std::string MakeKeywordTable(std::vector<KeywordEntry> keywords, const TextLines& lines, DocHeader& header,
                             BuildMessages& messages) {
  std::erase_if(keywords, [&](const KeywordEntry& k) {
    if (k.text.size() <= 254) return false;
    messages.Error(k.origin + ": keyword is " + std::to_string(k.text.size()) + " characters long, at most 254 fit");
    return true;
  });
  LocateKeywords(keywords, lines, messages);
  if (messages.HasErrors()) return {};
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
    const ShortString scrambled = UnscrambleText(sorted[n].entry->text);
    const size_t field = table.size();
    table.append(header.KeywordFieldSize, '\0');
    table[field] = static_cast<char>(scrambled.len);
    std::memcpy(table.data() + field + 1, scrambled.chars, scrambled.len);
    const int32_t line = sorted[n].entry->line;
    table.append(reinterpret_cast<const char*>(&line), 4);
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

bool WriteBytes(int fd, std::string_view bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

size_t FindOffsetBlock(std::string_view stub, std::string_view stub_name) {
  size_t first = stub.find(kStoredOffsetSignature);
  if (first == std::string_view::npos || first + kStoredOffsetBlockBase > stub.size())
    throw VelumarError(std::string(stub_name) + ": not a viewer (no offset block)");
  if (stub.find(kStoredOffsetSignature, first + 1) != std::string_view::npos)
    throw VelumarError(std::string(stub_name) + ": more than one offset block");
  return first;
}

std::vector<KeywordEntry> ParseKeywordFile(std::string bytes, const SourceOptions& options, std::string_view file_name,
                                           BuildMessages& messages) {
  std::vector<KeywordEntry> keywords;
  SourceOptions keyword_options = options;
  keyword_options.tab_width = 0;  // the tab before a line number is the separator
  keyword_options.wrap = 0;
  keyword_options.colour_codes = false;
  const TextLines lines = ReadSourceLines(std::move(bytes), keyword_options, file_name, messages);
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
      if (!ok || value < 1 || value > INT32_MAX) {
        messages.Error(origin + ": \"" + std::string(number) + "\" is not a line number");
        continue;
      }
      line = static_cast<int32_t>(value);
    }
    if (text.find_first_not_of(' ') == std::string_view::npos) {
      if (line != 0) messages.Error(origin + ": a line number without a keyword");
      continue;
    }
    keywords.push_back({std::string(text), line, std::move(origin)});
  }
  return keywords;
}

BuiltDocument BuildDocument(const TextLines& lines, const BuildOptions& options, std::string_view stub) {
  BuildMessages messages;
  BuiltDocument doc = BuildDocument(lines, options, stub, messages);
  messages.ThrowIfErrors();
  return doc;
}

BuiltDocument BuildDocument(const TextLines& lines, const BuildOptions& o, std::string_view stub,
                            BuildMessages& messages, int fd) {
  DocHeader h{};
  SetField(h.PlainNotice, "velumar " VELUMAR_VERSION, false, "notice", messages);
  SetField(h.Title, o.title, true, "the title", messages);
  if (o.maker_lines.size() > 2) messages.Error("at most two maker lines");
  if (o.maker_lines.size() > 0) SetField(h.MakerLine1, o.maker_lines[0], true, "maker line 1", messages);
  if (o.maker_lines.size() > 1) SetField(h.MakerLine2, o.maker_lines[1], true, "maker line 2", messages);
  h.UseMakerLines = o.use_maker_lines;
  if (o.notice_lines.size() > kNoticeLineCount)
    messages.Error(o.notice_origin + ": more than " + std::to_string(kNoticeLineCount) + " lines");
  for (size_t k = 0; k < std::min(o.notice_lines.size(), size_t{kNoticeLineCount}); ++k)
    SetField(h.NoticeLines[k], o.notice_lines[k], true, o.notice_origin + ":" + std::to_string(k + 1) + ": the line", messages);
  h.ShowNotice = !o.notice_lines.empty();
  if (o.help_notes.size() > 2) messages.Error("at most two help notes");
  if (o.help_notes.size() > 0) SetField(h.HelpNote1, o.help_notes[0], true, "help note 1", messages);
  if (o.help_notes.size() > 1) SetField(h.HelpNote2, o.help_notes[1], true, "help note 2", messages);
  SetField(h.ExitPrompt, o.exit_prompt, true, "the exit prompt", messages);
  if (o.highlight_words.size() > kHighlightWordMax)
    messages.Error("at most " + std::to_string(kHighlightWordMax) + " highlight words");
  for (size_t k = 0; k < std::min(o.highlight_words.size(), size_t{kHighlightWordMax}); ++k) {
    if (o.highlight_words[k].empty()) messages.Error("an empty highlight word");
    SetField(h.HighlightWords[k], UpCaseText(o.highlight_words[k]), true,
             "highlight word \"" + o.highlight_words[k] + "\"", messages);
  }
  h.HighlightCount = static_cast<uint8_t>(std::min(o.highlight_words.size(), size_t{kHighlightWordMax}));
  h.SchemeIndex = static_cast<uint8_t>(o.scheme);
  h.OutputMode = static_cast<uint8_t>(o.output_mode);

  // Every bad option and keyword is reported before anything is built.
  const std::string keyword_table = MakeKeywordTable(o.keywords, lines, h, messages);
  if (messages.HasErrors()) return {};

  const size_t block = FindOffsetBlock(stub, "stub");
  // The filter is made beside the records, on another core where there is one.
  std::future<std::string> filter;
  if (o.search_filter) {
    const int32_t lines_per_block = o.filter_block_lines, bytes = o.filter_block_bytes;
    if (!FilterShapeReadable(lines_per_block, bytes))
      throw VelumarError("a search filter of " + std::to_string(bytes) + " bytes per " +
                         std::to_string(lines_per_block) + " lines cannot be read by the viewer");
    filter = std::async(std::launch::async, [&lines, lines_per_block, bytes] {
      std::string section;
      AppendSearchFilter(lines, lines_per_block, bytes, section);
      return section;
    });
  }
  BuiltDocument doc{std::string(), static_cast<uint32_t>(stub.size()), o.compress};
  const size_t filter_size =
      o.search_filter ? SearchFilterSize(lines.size(), o.filter_block_lines, o.filter_block_bytes) : 0;
  if (fd < 0) doc.bytes.reserve(stub.size() + kDocHeaderSize + lines.TotalBytes() + 6 * lines.size() +
                                keyword_table.size() + filter_size);  // at most, so that it is never copied
  DocumentOut out(doc.bytes, fd);
  std::string viewer(stub);
  PutUint32At(viewer, block + offsetof(StoredOffsetBlock, DataOffset), doc.data_offset);
  PutUint32At(viewer, block + offsetof(StoredOffsetBlock, QuietExitWord), o.quiet_exit ? doc.data_offset : 0);
  PatchLanguageWord(viewer, block, o.language);
  out.Append(viewer);
  out.Append(kDocHeaderSize, '\0');  // filled in at the end
  CheckSize(out);
  const size_t text_start = out.size();

  const LineCode code = AppendRecords(lines, doc.compressed, h, out);
  h.Compressed = doc.compressed;
  h.LineCount = static_cast<int32_t>(lines.size());
  h.LineIndexPos = static_cast<int32_t>(out.size());
  for (size_t i = 0, pos = text_start; i < lines.size(); ++i) {
    out.PutInt32(static_cast<int32_t>(pos));
    pos += doc.compressed ? CodedRecordSize(code, lines[i]) : 1 + lines[i].size();
  }
  CheckSize(out);
  h.KeywordTablePos = static_cast<int32_t>(out.size());
  out.Append(keyword_table);
  CheckSize(out);
  h.PageTablePos = static_cast<int32_t>(out.size());
  int32_t pages = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].empty() && static_cast<uint8_t>(lines[i][0]) == kFormFeed) {
      out.PutInt32(static_cast<int32_t>(i + 1));
      ++pages;
    }
  }
  h.PageCount = pages;
  CheckSize(out);
  if (filter.valid()) {
    out.Append(filter.get());
    CheckSize(out);
  }
  h.HeaderSum = static_cast<int32_t>(ComputeHeaderSum(h));
  out.WriteAt(doc.data_offset, std::string_view(reinterpret_cast<const char*>(&h), sizeof h));
  out.Flush();
  return doc;
}
