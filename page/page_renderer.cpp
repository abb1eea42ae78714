// The page renderer. Nothing is cached between calls: every redraw decodes and interprets the
// line again, so a colour change or a new search needs no invalidation.
#include "page/page_renderer.h"

#include <array>

#include "document/doc_file.h"
#include "document/doc_format.h"
#include "document/record_reader.h"
#include "page/colour_schemes.h"
#include "screen/screen_cells.h"
#include "text/folding.h"
#include "text/ui_text.h"

uint8_t LeftColumn = 1;
ShortString HighlightTerms[kMaxHighlightTerms];
uint8_t HighlightTermCount = 0;

namespace {

constexpr uint8_t kDividerDot = 0xFA;
constexpr int kDividerLabelColumn = 63;
// The label is cut so that the divider ends by column 80 (8 bytes in German); longer labels
// would run onto the next row.
size_t MaxLabelLength(std::string_view open) { return kScreenCols - kDividerLabelColumn + 1 - open.size() - 1; }

// Expects a byte IsColourCode has already accepted: anything outside 0-9 and a-f is computed as if
// it were A-F, with no range check.
uint8_t HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

uint8_t PageAttr() { return PlainTextMode ? WhiteOnBlack : MakeAttr(TextForeground, TextBackground); }

// The text still begins with its form feed, which substr(1) steps over, so it must not be empty.
// The dots go down first and the label then overwrites them from column 63. With a nine-byte
// opening, eight bytes of text and the bracket end exactly at column 80.
void DrawDivider(int row, std::string_view text) {
  const uint8_t attr = PageAttr();
  WriteAt(1, row, attr, RepeatChar(static_cast<uint8_t>(ScreenWidth), kDividerDot));
  const std::string_view open = Ui().PageDivider;
  ShortString label(open);
  label.append(text.substr(1, MaxLabelLength(open)));
  label.push_back(']');
  WriteAt(kDividerLabelColumn, row, attr, label);
}

}  // namespace

// PlainTextMode is not consulted, so marks keep the scheme's colours even there.
uint8_t HitAttr() { return MakeAttr(AccentAttr, BarAttr); }

void DrawTextLine(int row, std::string_view text) {
  WholeScreen whole;
  // Dividers leave here, so they neither shift with LeftColumn nor receive highlight marks.
  if (!text.empty() && static_cast<uint8_t>(text[0]) == kFormFeed) {
    DrawDivider(row, text);
    return;
  }
  const int width = ScreenWidth;
  std::array<ScreenCell, platform::kMaxScreenCols> cells;
  char folded[platform::kMaxScreenCols];
  uint8_t foreground = TextForeground;
  uint8_t background = TextBackground;
  int shown = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsColourCode(text, i)) {
      // Takes effect from the next position on, also before LeftColumn.
      foreground = HexValue(static_cast<uint8_t>(text[i + 1]));
      background = HexValue(static_cast<uint8_t>(text[i + 2]));
      i += 2;
      continue;
    }
    // i counts the bytes of colour codes too. With LeftColumn 11, bytes 0 to 9 are skipped; if
    // three of them are a code, only seven characters disappear.
    if (i + 1 < LeftColumn) continue;
    if (shown == width) break;
    const uint8_t c = static_cast<uint8_t>(text[i]);
    cells[shown] = {c, PlainTextMode ? WhiteOnBlack : MakeAttr(foreground, background)};
    // Kept in step with cells, so an offset in folded is always the screen column less one.
    folded[shown] = static_cast<char>(UpCaseChar(c));
    ++shown;
  }
  // The tail takes the page's own colours, not those of the last code in the line.
  const ScreenCell blank = {' ', PageAttr()};
  for (int k = shown; k < width; ++k) cells[k] = blank;
  PutCells(1, row, width, row, std::span<const ScreenCell>(cells.data(), static_cast<size_t>(width)));

  // Codes are absent here, so a term matches across a colour change, but one cut off by either
  // screen edge is not found.
  const std::string_view visible(folded, shown);
  const uint8_t hit = HitAttr();
  const int terms = HighlightTermCount < kMaxHighlightTerms ? HighlightTermCount : kMaxHighlightTerms;
  for (int k = 0; k < terms; ++k) {
    const ShortString& term = HighlightTerms[k];
    ptrdiff_t p = FindBytes(visible, term);
    // PaintAttr takes inclusive columns: a three-byte term at offset 4 covers columns 5 to 7.
    if (p >= 0) PaintAttr(static_cast<int>(p) + 1, row, static_cast<int>(p + term.size()), row, hit);
  }
}

// The range test comes before the narrowing cast, so a line number beyond 32 bits gives an empty
// row instead of wrapping.
void DrawDocumentLine(int row, int64_t n) {
  if (n >= 1 && n <= HeaderImage.LineCount)
    DrawTextLine(row, ReadLine(static_cast<int32_t>(n)));
  else
    DrawTextLine(row, {});
}

void DrawRows(int32_t first) {
  for (int row = kFirstTextRow; row <= LastTextRow(); ++row)
    DrawDocumentLine(row, int64_t{first} + row - kFirstTextRow);
}

void DrawTitleRow() {
  WholeScreen whole;
  WriteAt(1, 1, AccentAttr, RepeatChar(static_cast<uint8_t>(ScreenWidth), ' '));
  WriteCentered(1, AccentAttr, UnscrambleText(HeaderImage.Title.Stored()));
}

void DrawLineIndicator(int32_t line) {
  constexpr int kWidth = 16;
  WholeScreen whole;
  const int column = ScreenWidth - kWidth + 1;
  WriteAt(column, ScreenHeight, BarAttr, RepeatChar(kWidth, ' '));
  ShortString text(Ui().LineIndicator);
  text.append(NumberToText(line));
  WriteAt(column, ScreenHeight, AccentAttr, text);
}

void ResetPageRenderer() {
  LeftColumn = 1;
  for (ShortString& term : HighlightTerms) term = {};
  HighlightTermCount = 0;
}
