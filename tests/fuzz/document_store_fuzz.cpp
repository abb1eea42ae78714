// Fuzzing the document store: documents whose header passes its checksum, with hostile
// contents, opened by the start-up and then read through every reader: each line (with and
// without colour codes), each keyword, each page start and the page bracket of lines. Then
// the viewer runs on the scripted screen with the navigation keys, and, in a document short
// enough to scan, a search and a keyword-list jump. The start-up refuses a document whose
// tables lie outside its file ("CRC-Fehler"), and only such a one; the readers are then run
// on it all the same (opened as the generator opens documents), since they must hold alone.
//
// Input: one mode byte, then
//   mode 0  a valid header, the rest of the input as the body behind it;
//   mode 1  the input laid over the header from its first byte (the rest of the header and
//           the body from the base document);
//   mode 2  patches of the header: (offset low, offset high, count 1-4, count bytes)...
// Bits 2-3 of the mode byte choose one of four base documents. Modes 1 and 2 make the
// checksum right again, so every input passes the checksum.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/startup.h"
#include "document/doc_format.h"
#include "document/line_codec.h"
#include "document/record_reader.h"
#include "generator/document_builder.h"
#include "platform/platform.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/fresh_viewer.h"
#include "text/ui_text.h"

namespace {

using fuzz_support::Input;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "document store: %s\n", what);
  std::abort();
}

std::string BaseDocument(int which) {
  TextLines lines;
  for (const char* line : {"Erste Zeile", "\x0c" "Seite 2", "\xF8" "1Efarbig \xF8" "x", "Haus und Garten",
                           "\x0c", "", "\x84\x94\x81 \xE1 Ende"})
    lines.Add(line);
  BuildOptions o;
  o.title = "Fuzz";
  o.compress = (which & 1) == 0;
  if (which & 2) o.keywords = {{"Haus"}, {"Garten"}, {"Ende"}, {"farbig"}};
  o.highlight_words = {"haus"};
  return BuildDocument(lines, o, fuzz_support::Stub()).bytes;
}

const std::string& Base(int which) {
  static const std::vector<std::string> bases = {BaseDocument(0), BaseDocument(1), BaseDocument(2), BaseDocument(3)};
  return bases[static_cast<size_t>(which)];
}

constexpr size_t kHeaderAt = fuzz_support::kStubSize;
constexpr size_t kBodyAt = kHeaderAt + kDocHeaderSize;

void FixChecksum(std::string& file) {
  DocHeader h;
  std::memcpy(&h, file.data() + kHeaderAt, sizeof h);
  h.HeaderSum = static_cast<int32_t>(ComputeHeaderSum(h));
  std::memcpy(file.data() + kHeaderAt, &h, sizeof h);
}

std::string MakeFile(Input& in) {
  const uint8_t mode = in.Byte();
  std::string file = Base((mode >> 2) & 3);
  switch (mode & 3) {
    case 0:
      file.resize(kBodyAt);
      file.append(in.Rest());
      break;
    case 1: {
      std::string_view header = in.Take(kDocHeaderSize);
      file.replace(kHeaderAt, header.size(), header);
      FixChecksum(file);
      break;
    }
    default:
      while (!in.empty()) {
        size_t offset = in.Byte();
        offset = (offset | size_t{in.Byte()} << 8) % kDocHeaderSize;
        std::string_view bytes = in.Take(1 + in.Byte() % 4);
        for (size_t i = 0; i < bytes.size() && offset + i < kDocHeaderSize; ++i) file[kHeaderAt + offset + i] = bytes[i];
      }
      FixChecksum(file);
      break;
  }
  return file;
}

// The numbers 1..count a reader is asked for: all of a small table, else its first and last
// few dozen (a hostile count of 2^31 - 1 must not make one input run for hours).
template <typename Read>
void ForEachNumber(int32_t count, Read read) {
  constexpr int64_t kEdge = 64;
  for (int64_t n = 1; n <= count && n <= kEdge; ++n) read(static_cast<int32_t>(n));
  for (int64_t n = std::max(int64_t{count} - kEdge + 1, kEdge + 1); n <= count; ++n) read(static_cast<int32_t>(n));
}

volatile size_t g_sink;  // keeps the reads from being optimised away

void ReadEverything() {
  const DocHeader& h = HeaderImage;
  size_t sink = 0;
  ForEachNumber(h.LineCount, [&](int32_t n) {
    const ShortString line = ReadLine(n);
    sink += line.size() + PlainText(line).size();
  });
  ForEachNumber(static_cast<int32_t>(std::max<int64_t>(0, int64_t{h.KeywordCount} - 1)), [&](int32_t n) {
    sink += ReadKeyword(n).size();
    sink += static_cast<size_t>(KeywordLine);
  });
  ForEachNumber(h.PageCount, [&](int32_t k) { sink += static_cast<size_t>(PageStart(k)); });
  for (int32_t line : {int32_t{1}, int32_t{2}, h.LineCount / 2, int32_t{h.LineCount}}) {
    int32_t lo = 0, hi = h.PageCount;
    FindPageBracket(line, lo, hi);
    sink += static_cast<size_t>(lo) + static_cast<size_t>(hi);
  }
  for (int k = 0; k < HighlightWordCount(h); ++k) sink += UnscrambleText(h.HighlightWords[k].Stored()).size();
  g_sink = sink;
}

void ResetDocumentModules() {
  ResetRecordReader();
  ResetLineCodec();
  ResetStartUp();
}

// A search scans until it finds or the text ends; past this many lines only a user's Esc
// ends it, which a script cannot time, so longer documents get no search.
constexpr int32_t kScannableLines = 5000;

// One viewer run per group of keys, each from a fresh screen, so that a dialog that did or did
// not open cannot shift the rest. Keys after the first `now` come due only once the program
// waits; a last row of Esc keys ends the run whatever is open.
void RunViewerWith(std::initializer_list<EventCode> now, std::string_view typed = {},
                   std::initializer_list<EventCode> later = {}) {
  namespace script = platform::script;
  testing_support::FreshViewer();
  for (EventCode e : now) script::KeyCode(e);
  for (char c : typed) script::KeyCode(static_cast<uint8_t>(c));
  uint32_t at = 1;  // script time passes a millisecond per idle call
  for (EventCode e : later) script::KeyCode(e, at++);
  for (int k = 0; k < 8; ++k) script::KeyCode(kKeyEsc, at++);
  RunViewer();
}

void RunTheViewer() {
  RunViewerWith({EventCode{'q'}, kKeyEnd, kKeyHome, kKeyPgDn, kKeyPgDn, kKeyPgUp, kKeyTab, kKeyTab, kKeyShiftTab,
                 kKeyDown, kKeyUp, kKeyRight, kKeyRight, kKeyLeft, kKeyEnd, kKeyUp, kKeyShiftTab, kKeyF2, kKeyF1});
  if (HeaderImage.LineCount > kScannableLines) return;
  RunViewerWith({EventCode{'q'}, kKeyF3}, "haus|(~garten)", {kKeyEnter, kKeyEsc, kKeyF4});
  RunViewerWith({EventCode{'q'}, kKeyF5, EventCode{'g'}, kKeyEnd, kKeyUp, kKeyEnter});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const std::string file = MakeFile(in);
  const std::string path = fuzz_support::ScratchDir() + "/document";
  fuzz_support::WriteFileOrDie(path, file);

  platform::script::Install();
  platform::SetExecutablePathForTest(path);
  platform::SetLargestFreeBlockForTest(INT32_MAX);
  ResetDocumentModules();
  StoredOffsets.DataOffset = kHeaderAt;
  StoredOffsets.QuietExitWord = kHeaderAt;  // no exit question: Esc ends the viewer
  LoadStoredOffsets();
  try {
    OpenDocument();
    if (!DocumentFitsItsFile()) Fail("a document whose tables lie outside its file was opened");
  } catch (const platform::script::ProgramEnded& end) {
    if (end.code != 255 || end.message != Ui().BadChecksum || DocumentFitsItsFile())
      Fail("the start-up refused a document that fits its file, or not as a bad checksum");
    if (!OpenDocumentAt(path, kHeaderAt, kHeaderAt)) Fail("the generator's open refused a valid checksum");
  }
  SetUpCaches();
  ReadEverything();
  RunTheViewer();  // the script's last keys end it; running out would escape as a crash
  testing_support::ResetViewerModules();
  ResetDocumentModules();
  return 0;
}
