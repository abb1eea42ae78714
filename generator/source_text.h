// The generator's input side: text files (UTF-8 or code page 437) turned into the code page
// 437 lines of a document, with their errors located by file, line and column.
#pragma once
#include <cstdint>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Bad input for velumar: the message names what is wrong and where.
struct VelumarError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Lines of code page 437 text in one buffer (a million lines cost two allocations, not a
// million).
class TextLines {
 public:
  void Add(std::string_view line) {
    bytes_.append(line);
    ends_.push_back(static_cast<uint32_t>(bytes_.size()));
  }
  size_t size() const { return ends_.size(); }
  std::string_view operator[](size_t i) const {
    size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_).substr(begin, ends_[i] - begin);
  }
  size_t TotalBytes() const { return bytes_.size(); }
  // Takes over lines laid out back to back in bytes, each ending at its entry of ends.
  void Assign(std::string bytes, std::vector<uint32_t> ends) {
    bytes_ = std::move(bytes);
    ends_ = std::move(ends);
  }

 private:
  std::string bytes_;
  std::vector<uint32_t> ends_;  // a document's text is far below 4 GiB
};

// The input's encoding. A file that begins with a UTF-16 byte order mark is read as UTF-16
// whatever is given.
enum class Encoding { kUtf8, kCp437, kLatin1, kWindows1252 };

inline constexpr size_t kMaxLineLength = 255;

// How the generator reads a text.
struct SourceOptions {
  Encoding encoding = Encoding::kUtf8;
  int wrap = 0;               // > 0: longer lines are wrapped at blanks
  int tab_width = 8;          // tabs expanded to the next multiple; 0 keeps them (keyword files)
  bool colour_codes = false;  // a degree sign and two hexadecimal digits are a colour code
  bool strict = false;        // a character without a code page 437 form is an error
};

// What reading and building found: errors (the build then writes nothing, but goes on to
// find the others) and warnings. Characters replaced by their closest form are reported once
// per kind with their count and first places.
class BuildMessages {
 public:
  static constexpr size_t kMaxErrors = 100;  // listed; the rest are counted
  static constexpr size_t kPlacesShown = 3;  // of each kind of replacement

  void Error(std::string message);
  void Warning(std::string message);
  // A replacement of one kind (`kind` says what became what) at place ("in.txt:3:7").
  void Replaced(const std::string& kind, std::string place);

  bool HasErrors() const { return error_count_ > 0; }
  // Every message in the order found, errors and warnings ("warning: " before a warning),
  // the replacements last.
  std::vector<std::string> Lines() const;
  // A VelumarError with the errors when there are any.
  void ThrowIfErrors() const;

 private:
  struct Kind {
    std::string what;
    size_t count = 0;
    std::vector<std::string> places;
  };
  std::vector<std::string> lines_;
  size_t error_count_ = 0;
  std::vector<Kind> kinds_;  // few kinds: a list
};

// Splits a file's bytes into lines (LF or CR LF; a last line without its line end counts) and
// converts them to code page 437: characters the code page lacks become their closest form
// (reported as warnings, or errors with strict), tabs are expanded, and with wrap > 0 longer
// lines are wrapped at blanks (colour codes are kept whole and carried to the continuation),
// otherwise a line over 255 characters is an error. NUL bytes, invalid input and characters
// without any stand-in are errors; all of them are reported, not just the first. The lines are
// converted in place, in the buffer they were read into, while they do not grow.
TextLines ReadSourceLines(std::string bytes, const SourceOptions& options, std::string_view file_name,
                          BuildMessages& messages);

// One line of text as code page 437 (for option values); `where` opens its messages.
std::string ToCp437(std::string_view text, const SourceOptions& options, std::string_view where,
                    BuildMessages& messages);

// Splits a line into pieces of at most `width` characters (see ReadSourceLines).
std::vector<std::string> WrapLine(std::string_view line, size_t width);

// Where reading a text gives up: past max_lines (a document has room for fewer), or after the
// line of the first NUL byte (a binary file). `stopped` then says why.
struct ReadLimits {
  size_t max_lines = SIZE_MAX;
  std::string stopped;
  bool at_nul = false;  // what was read ends with the line of the NUL byte
};

// Reads a whole file ("-": standard input); a missing file, a directory or a read error is a
// VelumarError. With limits, reading may stop early (see ReadLimits).
std::string ReadWholeFile(const std::string& path, ReadLimits* limits = nullptr);
