// The cell buffer -> bytes for the terminal.
//
// The renderer remembers what the terminal shows (cells, cursor position, colours, scroll
// region, cursor shape) and sends only the difference: the rows of a block that moved up or
// down one row are scrolled by the terminal itself, changed cells are written with the
// shortest cursor moves and colour changes, blank tails are erased. It does no I/O and knows
// no terminal library: the terminal backend hands it the terminal's traits (from terminfo)
// and writes what it appends, and a test can feed those bytes to a terminal emulator.
//
// Sequences are the ECMA-48 ones every terminal of this century understands (cursor
// address, erase, SGR colours); the optional ones are used only where the traits allow.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace platform::output {

enum class Depth { kMono, kEight, kSixteen };

// How an attribute byte looks.
struct Style {
  int fg = -1, bg = -1;  // ANSI colour numbers 0-15; -1 the terminal's default (monochrome)
  bool bold = false, blink = false, reverse = false, underline = false;
  bool hidden = false;  // the character cannot be seen (black on black on a monochrome screen)
};

// 16 colours with bright backgrounds; 8 colours with bright foregrounds as bold and bright
// backgrounds as blink; monochrome as an MDA shows it (reverse, bright, underline).
Style StyleOf(uint8_t attr, Depth depth);
// SGR from the terminal's defaults to the style.
std::string Sgr(const Style& style);
// The character a cell shows: every byte through the code page 437 table, control bytes
// as their glyphs, so no text byte reaches the terminal raw.
char32_t GlyphOf(uint8_t ch, const Style& style);

enum class CursorShape { kHidden, kUnderline, kBlock };

struct Traits {
  Depth depth = Depth::kSixteen;
  int rows = kScreenRows, cols = kScreenCols;  // the terminal's size
  bool bce = false;            // erased and scrolled-in cells take the current background
  bool scroll_region = false;  // DECSTBM, index and reverse index
  bool erase_chars = false;    // ECH
  std::string cursor_hide, cursor_show, cursor_block, cursor_underline;  // may be empty
};

class Renderer {
 public:
  // Forgets what the terminal shows: the next Update clears it and paints every cell.
  void Reset(const Traits& traits);
  // Appends the bytes that make the terminal show `cells` (a buffer of cols x rows cells,
  // at the terminal's top left, cut to its size) and the cursor (1-based column and row).
  void Update(const uint8_t* cells, int cols, int rows, int cursor_col, int cursor_row, CursorShape shape,
              std::string& out);
  // Appends a cleared screen with one centred line of UTF-8 text (cut to the terminal's
  // width); the next Update repaints.
  void Notice(std::string_view utf8, std::string& out);

 private:
  struct Shown {
    uint8_t ch = ' ', attr = 0;
    bool plain = true;  // erased with the terminal's default colours
  };

  Shown& At(int row, int col) { return shown_[static_cast<size_t>(row * traits_.cols + col)]; }
  const Shown& At(int row, int col) const { return shown_[static_cast<size_t>(row * traits_.cols + col)]; }
  const uint8_t* Row(const uint8_t* cells, int row) const { return cells + static_cast<size_t>(row * stride_ * 2); }
  bool IsBlank(uint8_t ch, uint8_t attr) const;
  bool Same(const Shown& shown, uint8_t ch, uint8_t attr) const;
  bool RowShows(int shown_row, const uint8_t* cells, int row) const;
  void Clear(std::string& out);
  int ScrollIfMoved(const uint8_t* cells, std::string& out);
  void UpdateRow(int row, const uint8_t* cells, std::string& out);
  void MoveTo(int row, int col, std::string& out);
  void SetAttr(uint8_t attr, std::string& out);
  void SetPlain(std::string& out);
  void SetRegion(int top, int bottom, std::string& out);

  Traits traits_;
  Style styles_[256];
  int blank_key_[256] = {};  // what a blank cell of that attribute shows
  bool valid_ = false;
  std::vector<Shown> shown_;  // the terminal's cells, row after row
  int cols_ = 0, rows_ = 0;   // the part of the terminal the buffer covers
  int stride_ = 0;            // cells to a row of the buffer
  int row_ = -1, col_ = -1;  // the terminal's cursor, 0-based; -1 unknown
  static constexpr int kUnknown = -1, kPlain = -2;
  int sgr_ = kUnknown;  // the attribute byte the terminal draws with, or kUnknown, kPlain
  int region_top_ = -1, region_bottom_ = -1;
  std::optional<CursorShape> shape_;
};

}  // namespace platform::output
