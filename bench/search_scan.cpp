// Figures for the per-line work of a search: fold a line, put it into the window, evaluate
// the tree; over 1,000,000 generated German lines, for one term and for three terms with
// the 22-line window (in brackets: the number of matching lines). A plain memmem over the
// same lines is the floor.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "search/search_expression.h"
#include "text/cp437.h"
#include "text/folding.h"

namespace {

constexpr int kLines = 1000000;

struct Corpus {
  std::string bytes;
  std::vector<uint32_t> starts;  // kLines + 1 offsets
  std::string_view Line(int i) const { return {bytes.data() + starts[i], starts[i + 1] - starts[i]}; }
};

Corpus MakeCorpus() {
  const std::string_view words[] = {
      "der"_cp, "die"_cp, "und"_cp, "Haus"_cp, "Garten"_cp, "Straße"_cp, "Größe"_cp,
      "über"_cp, "Verzögerung"_cp, "Zeile"_cp, "Seite"_cp, "Drucker"_cp, "Fenster"_cp,
      "schließen"_cp, "Begriff"_cp, "Suche"_cp, "Tür"_cp, "Menü"_cp, "wählen"_cp, "mit"_cp};
  std::mt19937 random(7);
  Corpus c;
  c.starts.push_back(0);
  for (int i = 0; i < kLines; ++i) {
    size_t target = 20 + random() % 60;
    std::string line;
    while (line.size() < target) {
      if (!line.empty()) line += ' ';
      line += words[random() % std::size(words)];
    }
    c.bytes += line.substr(0, 79);
    c.starts.push_back(static_cast<uint32_t>(c.bytes.size()));
  }
  return c;
}

template <class F>
void Report(const char* what, F&& run) {
  auto t0 = std::chrono::steady_clock::now();
  long result = run();
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  std::printf("%-48s %8.1f ms %7.1f ns/line  (%ld)\n", what, ms, ms * 1e6 / kLines, result);
}

long Scan(const Corpus& c, std::string_view expression) {
  SearchTree tree = ParseSearchExpression(UpCaseText(expression));
  UpdateWindowLines();
  SearchWindow.Clear();
  long hits = 0;
  for (int i = 0; i < kLines; ++i) {
    if (WindowLines == 1)  // the window folds the line
      SearchWindow.SetSingleLine(c.Line(i));
    else
      SearchWindow.SetSlot(i % kSearchWindowSlots, c.Line(i));
    hits += EvaluateSearchTree(tree.root(), SearchWindow) == SearchResult::Match;
  }
  return hits;
}

}  // namespace

int main() {
  Corpus c = MakeCorpus();
  std::printf("%d lines, %zu bytes\n", kLines, c.bytes.size());
  Report("memmem per line, absent term (floor)", [&] {
    long hits = 0;
    for (int i = 0; i < kLines; ++i) {
      std::string_view line = c.Line(i);
      hits += memmem(line.data(), line.size(), "ZAUNK", 5) != nullptr;
    }
    return hits;
  });
  Report("fold only (sum of first bytes)", [&] {
    long sum = 0;
    for (int i = 0; i < kLines; ++i) sum += UpCaseText(c.Line(i))[0];
    return sum;
  });
  Report("one term, absent: zaunkönig", [&] { return Scan(c, "zaunkönig"_cp); });
  Report("one term, frequent: garten", [&] { return Scan(c, "garten"_cp); });
  Report("three terms, 22 lines: zaun|hecke&mauer", [&] { return Scan(c, "zaun|hecke&mauer"); });
  Report("three terms, 22 lines: haus&tür~zaun", [&] { return Scan(c, "haus&tür~zaun"_cp); });
  Report("three terms, 22 lines: haus&tür&zaun", [&] { return Scan(c, "haus&tür&zaun"_cp); });
  return 0;
}
