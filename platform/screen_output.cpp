// The renderer: a model of the terminal's screen and the bytes that bring it up to date.
#include "platform/screen_output.h"

#include "text/cp437.h"

namespace platform::output {
namespace {

// DOS colour numbers -> ANSI colour numbers (the table is its own inverse).
constexpr int kDosToAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

constexpr int kBridge = 3;    // equal cells between changes rewritten rather than skipped
constexpr int kMinErase = 5;  // shorter blank tails are written as spaces
constexpr int kPlainBlank = 0;  // blank key of a cell erased in the default colours

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

std::string Csi(int n, char final) { return "\x1b[" + std::to_string(n) + final; }

// SGR parameters that change `from` into `to`, or "" when nothing changes.
std::string SgrChange(const Style& from, const Style& to) {
  std::string p;
  auto add = [&](int code) {
    if (!p.empty()) p += ';';
    AppendNumber(p, code);
  };
  if (from.bold && !to.bold) add(22);
  if (from.underline && !to.underline) add(24);
  if (from.blink && !to.blink) add(25);
  if (from.reverse && !to.reverse) add(27);
  if (!from.bold && to.bold) add(1);
  if (!from.underline && to.underline) add(4);
  if (!from.blink && to.blink) add(5);
  if (!from.reverse && to.reverse) add(7);
  if (from.fg != to.fg) add(to.fg < 0 ? 39 : to.fg < 8 ? 30 + to.fg : 90 + to.fg - 8);
  if (from.bg != to.bg) add(to.bg < 0 ? 49 : to.bg < 8 ? 40 + to.bg : 100 + to.bg - 8);
  return p.empty() ? p : "\x1b[" + p + "m";
}

}  // namespace

Style StyleOf(uint8_t attr, Depth depth) {
  Style s;
  int fg = attr & 15, bg = attr >> 4;
  switch (depth) {
    case Depth::kSixteen:
      s.fg = kDosToAnsi[fg], s.bg = kDosToAnsi[bg];
      break;
    case Depth::kEight:
      s.fg = kDosToAnsi[fg & 7], s.bg = kDosToAnsi[bg & 7];
      s.bold = fg & 8, s.blink = bg & 8;
      break;
    case Depth::kMono:
      fg &= 7, bg &= 7;
      s.hidden = fg == 0 && bg == 0;
      s.reverse = bg > fg;
      s.underline = fg == 1 && bg == 0;
      s.bold = attr & 8;
      break;
  }
  return s;
}

std::string Sgr(const Style& style) {
  std::string change = SgrChange(Style{}, style);
  return change.empty() ? "\x1b[0m" : "\x1b[0;" + change.substr(2);
}

char32_t GlyphOf(uint8_t ch, const Style& style) { return style.hidden ? U' ' : cp437::kGlyph[ch]; }

// ---- Renderer ----------------------------------------------------------------------------

void Renderer::Reset(const Traits& traits) {
  traits_ = traits;
  traits_.cols = traits.cols < 1 ? 1 : traits.cols > kMaxScreenCols ? kMaxScreenCols : traits.cols;
  traits_.rows = traits.rows < 1 ? 1 : traits.rows > kMaxScreenRows ? kMaxScreenRows : traits.rows;
  shown_.assign(static_cast<size_t>(traits_.cols * traits_.rows), Shown{});
  cols_ = rows_ = stride_ = 0;
  for (int a = 0; a < 256; ++a) {
    styles_[a] = StyleOf(static_cast<uint8_t>(a), traits.depth);
    const Style& s = styles_[a];
    // A blank shows its background, or on a monochrome screen reverse and underline.
    blank_key_[a] = (s.bg + 1) | (s.reverse ? 0x100 : 0) | (s.underline ? 0x200 : 0);
  }
  valid_ = false;
  row_ = col_ = -1;
  sgr_ = kUnknown;
  region_top_ = region_bottom_ = -1;
  shape_.reset();
}

bool Renderer::IsBlank(uint8_t ch, uint8_t attr) const { return GlyphOf(ch, styles_[attr]) == U' '; }

bool Renderer::Same(const Shown& shown, uint8_t ch, uint8_t attr) const {
  if (!shown.plain && shown.ch == ch && shown.attr == attr) return true;
  if (!IsBlank(ch, attr)) return false;
  if (shown.plain) return blank_key_[attr] == kPlainBlank;
  return IsBlank(shown.ch, shown.attr) && blank_key_[shown.attr] == blank_key_[attr];
}

bool Renderer::RowShows(int shown_row, const uint8_t* cells, int row) const {
  const uint8_t* w = Row(cells, row);
  for (int c = 0; c < cols_; ++c)
    if (!Same(At(shown_row, c), w[c * 2], w[c * 2 + 1])) return false;
  return true;
}

void Renderer::Update(const uint8_t* cells, int cols, int rows, int cursor_col, int cursor_row, CursorShape shape,
                      std::string& out) {
  const int covered_cols = cols < traits_.cols ? cols : traits_.cols;
  const int covered_rows = rows < traits_.rows ? rows : traits_.rows;
  if (covered_cols != cols_ || covered_rows != rows_ || cols != stride_) valid_ = false;  // a new layout
  cols_ = covered_cols, rows_ = covered_rows, stride_ = cols;
  if (!valid_) Clear(out);
  // The row a scroll brought in first: the cursor and the colours are there already.
  int fresh = ScrollIfMoved(cells, out);
  if (fresh >= 0) UpdateRow(fresh, cells, out);
  for (int r = 0; r < rows_; ++r) UpdateRow(r, cells, out);
  if (shape != CursorShape::kHidden) MoveTo(cursor_row - 1, cursor_col - 1, out);
  if (shape_ != shape) {
    if (shape == CursorShape::kHidden) {
      out += traits_.cursor_hide;
    } else {
      if (shape_ != CursorShape::kUnderline && shape_ != CursorShape::kBlock) out += traits_.cursor_show;
      out += shape == CursorShape::kBlock ? traits_.cursor_block : traits_.cursor_underline;
    }
    shape_ = shape;
  }
}

void Renderer::Notice(std::string_view utf8, std::string& out) {
  // Every character takes one column; the text is cut after the last that fits.
  size_t end = 0;
  int width = 0;
  for (; end < utf8.size() && width < traits_.cols; ++width) {
    do {
      ++end;
    } while (end < utf8.size() && (static_cast<uint8_t>(utf8[end]) & 0xC0) == 0x80);
  }
  SetPlain(out);
  out += "\x1b[2J";
  out += "\x1b[" + std::to_string(traits_.rows / 2 + 1) + ";" + std::to_string((traits_.cols - width) / 2 + 1) + "H";
  out += utf8.substr(0, end);
  if (shape_ != CursorShape::kHidden) out += traits_.cursor_hide;
  shape_ = CursorShape::kHidden;
  valid_ = false;
  row_ = col_ = -1;
}

void Renderer::Clear(std::string& out) {
  SetPlain(out);
  out += "\x1b[2J";
  for (Shown& cell : shown_) cell = Shown{};
  valid_ = true;
}

// A block of rows that now shows what the terminal has one row lower (or higher) is
// scrolled by the terminal: a few bytes instead of the whole block. Returns the row that
// came in blank, or -1.
int Renderer::ScrollIfMoved(const uint8_t* cells, std::string& out) {
  if (!traits_.scroll_region) return -1;
  int best_gain = 1, best_top = 0, best_bottom = 0;  // worth it from two rows on
  bool best_up = true;
  for (bool up : {true, false}) {
    int start = -1, gain = 0;
    for (int r = 0; r <= rows_; ++r) {
      int from = up ? r + 1 : r - 1;
      bool moved = r < rows_ && from >= 0 && from < rows_ && RowShows(from, cells, r);
      if (moved) {
        if (start < 0) start = r, gain = 0;
        if (!RowShows(r, cells, r)) ++gain;
      } else if (start >= 0) {
        if (gain > best_gain) best_gain = gain, best_top = start, best_bottom = r - 1, best_up = up;
        start = -1;
      }
    }
  }
  if (best_gain < 2) return -1;
  // Rows best_top..best_bottom take what is now one row lower (up) or higher (down); the
  // row that comes in at the other end of the region is blank.
  int top = best_up ? best_top : best_top - 1, bottom = best_up ? best_bottom + 1 : best_bottom;
  int fresh = best_up ? bottom : top;
  SetRegion(top, bottom, out);
  bool filled = traits_.bce && traits_.cols == cols_;  // wider: keep the rest default
  if (filled)
    SetAttr(Row(cells, fresh)[(cols_ - 1) * 2 + 1], out);
  else
    SetPlain(out);
  MoveTo(fresh, 0, out);
  out += best_up ? "\n" : "\x1bM";
  // The whole width of the terminal moves, beyond the buffer too.
  if (best_up)
    for (int r = top; r < bottom; ++r)
      for (int c = 0; c < traits_.cols; ++c) At(r, c) = At(r + 1, c);
  else
    for (int r = bottom; r > top; --r)
      for (int c = 0; c < traits_.cols; ++c) At(r, c) = At(r - 1, c);
  const Shown blank = filled ? Shown{' ', static_cast<uint8_t>(sgr_), false} : Shown{};
  for (int c = 0; c < traits_.cols; ++c) At(fresh, c) = blank;
  return fresh;
}

void Renderer::UpdateRow(int row, const uint8_t* cells, std::string& out) {
  const uint8_t* w = Row(cells, row);
  auto differs = [&](int c) { return !Same(At(row, c), w[c * 2], w[c * 2 + 1]); };
  for (int c = 0; c < cols_;) {
    if (!differs(c)) {
      ++c;
      continue;
    }
    int last = c;
    for (int j = c + 1; j < cols_ && j - last <= kBridge; ++j)
      if (differs(j)) last = j;
    int end = last + 1;
    // A tail of blanks that look alike is erased rather than written.
    uint8_t tail_attr = w[last * 2 + 1];
    int tail = end;
    while (tail > c && IsBlank(w[(tail - 1) * 2], w[(tail - 1) * 2 + 1]) &&
           blank_key_[w[(tail - 1) * 2 + 1]] == blank_key_[tail_attr])
      --tail;
    bool to_edge = end == cols_ && traits_.cols == cols_;
    bool erase = traits_.bce && end - tail >= kMinErase && (traits_.erase_chars || to_edge);
    int write_end = erase ? tail : end;
    MoveTo(row, c, out);
    for (int j = c; j < write_end; ++j) {
      uint8_t ch = w[j * 2], attr = w[j * 2 + 1];
      SetAttr(attr, out);
      cp437::AppendUtf8(out, GlyphOf(ch, styles_[attr]));
      At(row, j) = Shown{ch, attr, false};
    }
    col_ = write_end < traits_.cols ? write_end : -1;  // after the last column: not sure where
    if (erase) {
      MoveTo(row, tail, out);
      SetAttr(tail_attr, out);
      out += to_edge ? "\x1b[K" : Csi(end - tail, 'X');
      for (int j = tail; j < end; ++j) At(row, j) = Shown{' ', tail_attr, false};
    }
    c = end;
  }
}

void Renderer::MoveTo(int row, int col, std::string& out) {
  if (row == row_ && col == col_) return;
  std::string move;
  if (row == row_ && col_ >= 0) {
    if (col == 0)
      move = "\r";
    else if (col > col_)
      move = col - col_ == 1 ? std::string("\x1b[C") : Csi(col - col_, 'C');
    if (move.empty() || move.size() > Csi(col + 1, 'G').size()) move = Csi(col + 1, 'G');
  } else if (col == col_ && col_ >= 0 && row_ >= 0) {
    move = Csi(row + 1, 'd');
  } else {
    move = col == 0 ? Csi(row + 1, 'H') : "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
  }
  out += move;
  row_ = row, col_ = col;
}

void Renderer::SetAttr(uint8_t attr, std::string& out) {
  if (sgr_ == attr) return;
  const Style& to = styles_[attr];
  std::string full = Sgr(to);
  if (sgr_ != kUnknown) {
    std::string change = SgrChange(sgr_ == kPlain ? Style{} : styles_[sgr_], to);
    if (change.size() < full.size()) full = change;
  }
  out += full;
  sgr_ = attr;
}

void Renderer::SetPlain(std::string& out) {
  if (sgr_ == kPlain) return;
  out += "\x1b[0m";
  sgr_ = kPlain;
}

void Renderer::SetRegion(int top, int bottom, std::string& out) {
  if (top == region_top_ && bottom == region_bottom_) return;
  out += "\x1b[" + std::to_string(top + 1) + ";" + std::to_string(bottom + 1) + "r";
  region_top_ = top, region_bottom_ = bottom;
  row_ = col_ = -1;  // setting the region homes the cursor
}

}  // namespace platform::output
