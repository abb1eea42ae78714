// velumar-first-screen DOCUMENT FONT: the first screen of a document as the viewer draws it,
// written as an ImageMagick vector drawing (MVG) on standard output, for the README's picture:
//
//   velumar-first-screen handbuch DejaVuSansMono.ttf > screen.mvg && convert mvg:screen.mvg out.png
//
// The document runs on the scripted backend (a colour screen with a mouse) until the viewer
// first waits for input; what it has drawn then is read from the cell buffer, 80x25 cells of
// character and attribute, and each cell becomes a 10x20 pixel rectangle in its background
// colour with its code page 437 glyph in its foreground colour.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "core/startup.h"
#include "core/viewer_run.h"
#include "mouse/mouse_driver.h"
#include "platform/platform.h"
#include "platform/scripted.h"
#include "screen/screen_cells.h"
#include "screen/screen_startup.h"
#include "text/cp437.h"

namespace {

constexpr int kCellWidth = 10, kCellHeight = 20;
constexpr double kFontSize = 17, kBaseline = 15.8;  // DejaVu Sans Mono fills the cell's height

// The sixteen colours of a PC text screen; backgrounds 8-15 are bright, not blinking.
constexpr const char* kPalette[16] = {"#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA",
                                      "#AA5500", "#AAAAAA", "#555555", "#5555FF", "#55FF55", "#55FFFF",
                                      "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};

// A glyph as MVG text: quotes and backslashes escaped, and % (ImageMagick's escapes) doubled.
std::string MvgText(uint8_t ch) {
  std::string utf8;
  cp437::AppendUtf8(utf8, cp437::kGlyph[ch]);
  if (utf8 == "'" || utf8 == "\\") return "\\" + utf8;
  if (utf8 == "%") return "%%";
  return utf8;
}

bool ShowsNothing(uint8_t ch) { return cp437::kGlyph[ch] == U' ' || cp437::kGlyph[ch] == U'\u00A0'; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: velumar-first-screen DOCUMENT FONT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad()) return std::fprintf(stderr, "%s: cannot read\n", argv[1]), 1;
  const size_t block = bytes.find(kStoredOffsetSignature);
  if (block == std::string::npos || block + sizeof(StoredOffsetBlock) > bytes.size())
    return std::fprintf(stderr, "%s: not a document\n", argv[1]), 1;

  // The start-up of the entry, with the stored offsets taken from the document's viewer.
  platform::script::Install(platform::kModeColourText, /*mouse_present=*/true);
  platform::SetExecutablePathForTest(argv[1]);
  uint32_t words[2];
  std::memcpy(words, bytes.data() + block + offsetof(StoredOffsetBlock, DataOffset), sizeof words);
  StoredOffsets.DataOffset = words[0];
  StoredOffsets.QuietExitWord = words[1];
  MouseStartUp();
  ScreenStartUp();
  DetectNetWare();
  try {
    CheckVideoMode();
    OpenDocument();
    RunViewer();
  } catch (const platform::script::ScriptEnded&) {
    // The first wait for input: the first screen is complete.
  } catch (const platform::script::ProgramEnded& end) {
    std::fprintf(stderr, "%s: the viewer ended with %d: %s\n", argv[1], end.code, end.message.c_str());
    return 1;
  }

  std::cout << "viewbox 0 0 " << kScreenCols * kCellWidth << " " << kScreenRows * kCellHeight << "\n"
            << "font '" << argv[2] << "'\nfont-size " << kFontSize << "\nstroke none\n";
  for (int row = 1; row <= kScreenRows; ++row)
    for (int col = 1; col <= kScreenCols; ++col) {
      const int x = (col - 1) * kCellWidth, y = (row - 1) * kCellHeight;
      const uint8_t attr = platform::script::AttrAt(col, row), ch = platform::script::CharAt(col, row);
      std::cout << "fill '" << kPalette[attr >> 4] << "' rectangle " << x << "," << y << " " << x + kCellWidth - 1
                << "," << y + kCellHeight - 1 << "\n";
      if (!ShowsNothing(ch))
        std::cout << "fill '" << kPalette[attr & 0x0F] << "' text " << x << "," << y + kBaseline << " '" << MvgText(ch)
                  << "'\n";
    }
  return 0;
}
