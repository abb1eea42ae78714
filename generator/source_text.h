// The generator's input side: text files (UTF-8 or code page 437) turned into the code page
// 437 lines of a document, with their errors located by file, line and column.
#pragma once
#include <cstdint>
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
    ends_.push_back(bytes_.size());
  }
  size_t size() const { return ends_.size(); }
  std::string_view operator[](size_t i) const {
    size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_).substr(begin, ends_[i] - begin);
  }
  size_t TotalBytes() const { return bytes_.size(); }
  // Takes over lines laid out back to back in bytes, each ending at its entry of ends.
  void Assign(std::string bytes, std::vector<size_t> ends) {
    bytes_ = std::move(bytes);
    ends_ = std::move(ends);
  }

 private:
  std::string bytes_;
  std::vector<size_t> ends_;
};

enum class Encoding { kUtf8, kCp437 };

inline constexpr size_t kMaxLineLength = 255;

// Splits a file's bytes into lines (LF or CR LF; a last line without its line end counts) and
// converts them to code page 437. With wrap > 0 longer lines are wrapped at blanks (colour
// codes are kept whole and carried to the continuation), otherwise a line over 255 characters
// is an error. NUL bytes, invalid UTF-8 and characters without a code page 437 form are errors.
// The lines are converted in place, in the buffer they were read into.
TextLines ReadSourceLines(std::string bytes, Encoding encoding, std::string_view file_name, int wrap = 0);

// One line of text as code page 437 (for option values and small files); `where` opens the
// error message.
std::string ToCp437(std::string_view text, Encoding encoding, std::string_view where);

// Splits a line into pieces of at most `width` characters (see ReadSourceLines).
std::vector<std::string> WrapLine(std::string_view line, size_t width);

// Reads a whole file; a missing file, a directory or a read error is a VelumarError.
std::string ReadWholeFile(const std::string& path);
