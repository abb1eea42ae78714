// The keyword list over the list box, the record reader and the search command.
#include "output/keyword_list.h"

#include <algorithm>

#include "dialogs/list_box.h"
#include "document/doc_file.h"
#include "document/record_reader.h"
#include "search/search_command.h"
#include "text/folding.h"

namespace {
// The corner at 45, the cancel zone 46-48, a frame cell, "[↑]", a frame cell, "[↓]", a frame
// cell, the corner.
constexpr int kNarrowestRight = 45 + 13;
}  // namespace

void LetterJump(EventCode e) {
  if (e > 255) return;  // a key without a character is no letter, whatever its low byte
  const uint8_t c = UpCaseChar(static_cast<uint8_t>(e));
  if (c < 'A' || c > 'Z') return;
  const int32_t first = HeaderImage.LetterIndex[c - 'A'];
  if (first != 0) ListTop = first;
}

void ShowKeywordList(ViewPosition& view) {
  const int64_t count = int64_t{HeaderImage.KeywordCount} - 1;
  if (count < 1) return;
  // Each row is as wide as the keyword field; a field too wide for the screen is cut at
  // column 80 (the rows then cut the longest texts). A short field still gets a box wide
  // enough for the cancel zone and the two scroll buttons in its top frame, each apart.
  const int x2 = std::clamp(HeaderImage.KeywordFieldSize + 47, kNarrowestRight, 80);
  const int32_t n = ListBox(45, 2, x2, 23, 1, static_cast<int32_t>(count), ReadKeyword, "", LetterJump);
  if (n == -1) return;
  ShortString text = ReadKeyword(n);
  text.truncate(kSearchExpressionMax);
  // Folded like a typed expression, since the lines are compared folded.
  SearchExpression = UpCaseText(text.view());
  SearchFromKeyword(view, KeywordLine);
}
