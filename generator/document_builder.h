// Building a document executable: a copy of the viewer with its offset block patched, then
// the header, the text records, the line index, the keyword table and the page table.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "generator/source_text.h"

struct KeywordEntry {
  KeywordEntry(std::string text_, int32_t line_ = 0, std::string origin_ = "keyword", bool optional_ = false)
      : text(std::move(text_)), line(line_), origin(std::move(origin_)), optional(optional_) {}
  std::string text;    // code page 437, as the list shows it
  int32_t line;        // the first line its place may be on; 0: its first occurrence
  std::string origin;  // where it came from, for messages ("words.txt:4")
  bool optional;       // one velumar chose (a heading): a problem leaves it out with a warning
};

// Every text in code page 437.
struct BuildOptions {
  std::string title;
  std::vector<std::string> maker_lines;      // at most 2
  bool use_maker_lines = false;
  std::vector<std::string> notice_lines;     // at most 5; any sets ShowNotice
  std::string notice_origin = "notice";      // names the notice in messages
  std::vector<std::string> help_notes;       // at most 2
  std::string exit_prompt = kDefaultExitPrompt;
  bool quiet_exit = false;                   // no exit question
  std::vector<std::string> highlight_words;  // at most 20; stored folded
  std::vector<KeywordEntry> keywords;
  int scheme = 1;                            // 1..16 from the command line; stored as a byte
  int output_mode = 2;                       // 0 none, 1 printer, 2 printer or file
  bool compress = true;
  uint32_t language = 0;                     // the viewer's language word: 0 de, 1 en, 2 the locale
  // The search filter behind the tables: lines per block and bitmap bytes per block; no
  // filter when search_filter is off.
  bool search_filter = true;
  int32_t filter_block_lines = kDefaultFilterBlockLines;
  int32_t filter_block_bytes = kDefaultFilterBlockBytes;

  static constexpr const char* kDefaultExitPrompt = "Programm beenden?";
  // 4,096 bits for every 144 lines: about a tenth of a document's size.
  static constexpr int32_t kDefaultFilterBlockLines = 144;
  static constexpr int32_t kDefaultFilterBlockBytes = 512;
};

struct BuiltDocument {
  std::string bytes;      // the whole executable
  uint32_t data_offset;   // where the header begins (the stub's length)
  bool compressed;        // false also when a line's codes did not fit a record
};

// Builds the executable from the viewer stub; bad options are a VelumarError, and so are bad
// keywords, all of them in its message.
BuiltDocument BuildDocument(const TextLines& lines, const BuildOptions& options, std::string_view stub);
// The same with the errors of the options and keywords in messages; with any there, the result
// is empty and nothing is written. With a file descriptor (a new, empty file) the document is
// written there as it is built instead of held in bytes.
BuiltDocument BuildDocument(const TextLines& lines, const BuildOptions& options, std::string_view stub,
                            BuildMessages& messages, int fd = -1);

// Writes all of bytes to fd; false (errno set) when that fails.
bool WriteBytes(int fd, std::string_view bytes);

// Where the stub's offset block begins; a VelumarError unless there is exactly one.
size_t FindOffsetBlock(std::string_view stub, std::string_view stub_name);

// Parses a keywords file: one keyword a line, optionally a TAB and the line of its place;
// blank lines are skipped. Its errors go to messages.
std::vector<KeywordEntry> ParseKeywordFile(std::string bytes, const SourceOptions& options, std::string_view file_name,
                                           BuildMessages& messages);
