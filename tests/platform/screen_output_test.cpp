/*
 * Drives the screen renderer against a terminal emulator and checks that the emulator ends up
 * showing what a grid of character and attribute cells holds. The helper class owns the cells, the
 * renderer and the emulator: a test edits cells, Update turns the edits into terminal output and
 * feeds it on, and ExpectShown compares the result. An update sends only what differs from the
 * screen already drawn, so the output has to reach the same emulator, in order. Further tests
 * limit the bytes sent, follow the cursor and check where a notice lands.
 */
#include "platform/screen_output.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "tests/support/pty_harness.h"

namespace {

using platform::kScreenCols;
using platform::kScreenRows;
using platform::output::CursorShape;
using platform::output::Depth;
using platform::output::Renderer;
using platform::output::StyleOf;
using platform::output::Traits;

Traits XtermLike() {
  Traits t;
  t.bce = t.scroll_region = t.erase_chars = true;
  t.cursor_hide = "\x1b[?25l";
  t.cursor_show = "\x1b[?25h";
  t.cursor_block = "\x1b[2 q";
  t.cursor_underline = "\x1b[4 q";
  return t;
}

// The renderer's bytes fed to an emulator: the emulator must show what the cells hold.
class Screen {
 public:
  explicit Screen(const Traits& traits) : traits_(traits), emulator_(traits.rows, traits.cols) {
    renderer_.Reset(traits);
    // Cells that no test has written are compared too, so they need a defined value.
    std::memset(cells_, 0, sizeof cells_);
  }

  // Columns and rows count from 1 and must lie inside the grid. A cell is two bytes, character
  // then attribute: with 80 columns, column 5 of row 3 starts at (2 * 80 + 4) * 2 = 328.
  uint8_t* Cell(int col, int row) { return cells_ + ((row - 1) * kScreenCols + col - 1) * 2; }
  void Put(int col, int row, uint8_t ch, uint8_t attr) { Cell(col, row)[0] = ch, Cell(col, row)[1] = attr; }
  void Text(int row, std::string_view text, uint8_t attr) {
    for (int c = 1; c <= kScreenCols; ++c)
      Put(c, row, c <= static_cast<int>(text.size()) ? static_cast<uint8_t>(text[c - 1]) : ' ', attr);
  }
  // As the viewer scrolls a row block: cells move, the freed row keeps its attributes.
  void ScrollUp(int top, int bottom) {
    // Rows 2 to 24 move 22 rows of cells; source and destination overlap, hence memmove.
    std::memmove(Cell(1, top), Cell(1, top + 1), static_cast<size_t>(bottom - top) * kScreenCols * 2);
    for (int c = 1; c <= kScreenCols; ++c) Cell(c, bottom)[0] = ' ';
  }
  void ScrollDown(int top, int bottom) {
    std::memmove(Cell(1, top + 1), Cell(1, top), static_cast<size_t>(bottom - top) * kScreenCols * 2);
    for (int c = 1; c <= kScreenCols; ++c) Cell(c, top)[0] = ' ';
  }

  // Renders, feeds the emulator, returns the number of bytes.
  size_t Update(int col = 1, int row = 1, CursorShape shape = CursorShape::kHidden) {
    std::string out;
    renderer_.Update(cells_, platform::kScreenCols, platform::kScreenRows, col, row, shape, out);
    emulator_.Feed(out);
    return out.size();
  }

  // Stops at the first wrong cell. FAIL() leaves only this function, so a caller that loops has to
  // ask HasFatalFailure() itself.
  void ExpectShown(const std::string& when) {
    for (int r = 1; r <= traits_.rows; ++r)
      for (int c = 1; c <= traits_.cols; ++c) {
        e2e::Cell got = emulator_.At(c, r);
        e2e::Cell want;  // outside the grid: left alone
        // On a terminal of 30 rows and 100 columns, everything beyond the grid must still be a
        // default cell, which catches an erase or a scroll that spills over.
        if (r <= kScreenRows && c <= kScreenCols) {
          // The expected look comes from the platform's own StyleOf and GlyphOf; those mappings
          // are taken as given, and the test is whether the bytes sent reproduce them.
          platform::output::Style style = StyleOf(Cell(c, r)[1], traits_.depth);
          want.ch = platform::output::GlyphOf(Cell(c, r)[0], style);
          want.fg = style.fg, want.bg = style.bg;
          want.bold = style.bold, want.blink = style.blink;
          want.reverse = style.reverse, want.underline = style.underline;
        }
        // This leaves the renderer free to erase a run of blanks whatever foregrounds they carry.
        // Reverse is compared even so, because it changes the colour a blank shows.
        bool blank = want.ch == U' ';  // a blank shows only its background
        if (got.ch != want.ch || got.bg != want.bg || got.reverse != want.reverse ||
            (!blank && (got.fg != want.fg || got.bold != want.bold || got.blink != want.blink ||
                        got.underline != want.underline)))
          FAIL() << when << ": cell " << c << "," << r << " shows U+" << std::hex
                 << static_cast<uint32_t>(got.ch) << " fg " << std::dec << got.fg << " bg " << got.bg
                 << ", wanted U+" << std::hex << static_cast<uint32_t>(want.ch) << " fg " << std::dec
                 << want.fg << " bg " << want.bg << "\n" << emulator_.Screen();
      }
  }

  const e2e::Emulator& emulator() const { return emulator_; }

 private:
  Traits traits_;
  e2e::Emulator emulator_;
  Renderer renderer_;
  uint8_t cells_[platform::kScreenBytes];
};

struct Variant {
  const char* name;
  Traits traits;
};

std::vector<Variant> Variants() {
  std::vector<Variant> v;
  v.push_back({"xterm", XtermLike()});
  Traits eight = XtermLike();
  eight.depth = Depth::kEight;
  v.push_back({"eight colours", eight});
  Traits mono = XtermLike();
  mono.depth = Depth::kMono;
  v.push_back({"monochrome", mono});
  Traits bare;  // no erase with colours, no scroll region, no ECH
  v.push_back({"bare", bare});
  Traits large = XtermLike();
  large.rows = 30, large.cols = 100;
  v.push_back({"larger terminal", large});
  // Erasing to the end of the line would also colour the columns right of the grid, so without ECH
  // the blanks ending a grid row need another way.
  Traits large_no_ech = large;
  large_no_ech.erase_chars = false;
  v.push_back({"larger terminal without ECH", large_no_ech});
  return v;
}

TEST(ScreenOutput, RandomChangesShowExactly) {
  for (const Variant& variant : Variants()) {
    SCOPED_TRACE(variant.name);
    Screen s(variant.traits);
    // The fixed seed gives each variant the same changes within one build, so a reported step can
    // be reached again.
    std::mt19937 random(11);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int step = 0; step < 300; ++step) {
      int row = 1 + pick(kScreenRows), col = 1 + pick(kScreenCols);
      uint8_t attr = static_cast<uint8_t>(pick(256));
      switch (pick(8)) {
        case 0:  // a few cells anywhere
          for (int i = pick(6); i >= 0; --i)
            s.Put(1 + pick(kScreenCols), 1 + pick(kScreenRows), static_cast<uint8_t>(pick(256)),
                  static_cast<uint8_t>(pick(256)));
          break;
        case 1:  // a text row, blanks after it
          s.Text(row, std::string(static_cast<size_t>(pick(80)), static_cast<char>('A' + pick(26))), attr);
          break;
        case 2: {  // scrolling a block up or down, a new row coming in
          // top is at most the last row but one, so pick() never gets 0 and bottom is at least top
          // + 1: with 25 rows, top 24 leaves only bottom 25.
          int top = 1 + pick(kScreenRows - 1), bottom = top + 1 + pick(kScreenRows - top);
          if (pick(2)) {
            s.ScrollUp(top, bottom);
            s.Text(bottom, "neu", attr);
          } else {
            s.ScrollDown(top, bottom);
          }
          break;
        }
        case 3:  // blanks that differ only in their foreground
          // The high nibble, the background, stays: attr 0x1F yields 0x10 to 0x1F.
          for (int c = col; c <= kScreenCols; ++c) s.Put(c, row, pick(2) ? 0 : ' ', static_cast<uint8_t>((attr & 0xF0) | pick(16)));
          break;
        case 4:  // a whole new page
          for (int r = 1; r <= kScreenRows; ++r)
            s.Text(r, std::string(static_cast<size_t>(pick(81)), static_cast<char>(pick(256))), attr);
          break;
        case 5:  // every glyph
          // Four rows of 64 glyphs; row % 20 is at most 19, so the last of them is row 23 at the
          // furthest.
          for (int i = 0; i < 256; ++i) s.Put(1 + i % 64, 1 + i / 64 + row % 20, static_cast<uint8_t>(i), attr);
          break;
        default:  // the bottom right cell and its neighbours
          // Writing the last cell can make a terminal wrap and scroll the whole screen, so it gets
          // cases of its own.
          s.Put(kScreenCols, kScreenRows, static_cast<uint8_t>(pick(256)), attr);
          s.Put(kScreenCols - 1, kScreenRows, 'x', attr);
          break;
      }
      s.Update();
      s.ExpectShown("step " + std::to_string(step));
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

// A text page as the viewer shows it: title row, 23 text rows, hint row.
void ViewerPage(Screen& s) {
  s.Text(1, " Titel", 0x70);
  for (int r = 2; r <= 24; ++r) s.Text(r, "Zeile " + std::to_string(r) + " mit etwas Text darin", 0x1F);
  s.Text(25, " F1 Hilfe", 0x70);
}

TEST(ScreenOutput, WritesOnlyWhatChanged) {
  Screen s(XtermLike());
  ViewerPage(s);
  size_t full = s.Update();
  EXPECT_EQ(s.Update(), 0u);  // nothing changed, nothing sent
  s.Put(40, 12, 'X', 0x1F);
  EXPECT_LE(s.Update(), 20u);
  s.ExpectShown("one cell");

  // A line scroll of rows 2-24: the terminal scrolls, one new row and the indicator.
  s.ScrollUp(2, 24);
  s.Text(24, "die neue Zeile", 0x1F);
  s.Put(79, 1, '7', 0x70);
  size_t scroll = s.Update();
  s.ExpectShown("scroll up");
  // The new text is 14 bytes, so the limit is 46. Correcting 22 shifted rows one by one would
  // exceed it.
  EXPECT_LE(scroll, std::string("die neue Zeile").size() + 32) << "full page " << full;
  s.ScrollDown(2, 24);
  s.Text(2, "oben", 0x1F);
  EXPECT_LE(s.Update(), 40u);
  s.ExpectShown("scroll down");
}

TEST(ScreenOutput, CursorFollowsShapeAndPosition) {
  Screen s(XtermLike());
  ViewerPage(s);
  s.Update(5, 3, CursorShape::kBlock);
  EXPECT_TRUE(s.emulator().CursorVisible());
  // The emulator has its own numbers, 1 for a block and 2 for an underline, not the 2 and 4 in the
  // escape sequences.
  EXPECT_EQ(s.emulator().CursorShape(), 1);
  EXPECT_EQ(s.emulator().CursorCol(), 5);
  EXPECT_EQ(s.emulator().CursorRow(), 3);
  s.Put(70, 20, 'x', 0x1F);  // drawing elsewhere puts it back afterwards
  s.Update(5, 3, CursorShape::kUnderline);
  EXPECT_EQ(s.emulator().CursorShape(), 2);
  EXPECT_EQ(s.emulator().CursorCol(), 5);
  EXPECT_EQ(s.emulator().CursorRow(), 3);
  s.Update(5, 3, CursorShape::kHidden);
  EXPECT_FALSE(s.emulator().CursorVisible());
}

TEST(ScreenOutput, NoticeIsCentredAndCut) {
  Traits t = XtermLike();
  t.rows = 20, t.cols = 30;
  Renderer r;
  r.Reset(t);
  e2e::Emulator emulator(20, 30);
  std::string out;
  r.Notice("Bitte vergr\u00f6\u00dfern", out);
  emulator.Feed(out);
  // Width counts characters, not bytes: the text has 16, leaving (30 - 16) / 2 = 7 blanks on each
  // side.
  EXPECT_EQ(emulator.Row(11), "       Bitte vergr\u00f6\u00dfern       ");
  out.clear();
  r.Notice(std::string(29, 'x') + "\u00e4\u00f6", out);
  emulator.Feed(out);
  EXPECT_EQ(emulator.Row(11), std::string(29, 'x') + "\u00e4");
}

}  // namespace
