// The text output (F6, "Datei...", the whole text) of a large document on the scripted
// backend, against the plain text that the same document writes when its output is not a
// terminal: both write every line, converted to UTF-8, to a file. It prints each one's time
// (median, min and max of the runs) and the ratio of the medians.
//
//   bench_text_output [LINES [RUNS]]     (default 1000000 lines, 5 runs)
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/figures.h"
#include "core/plain_text.h"
#include "core/startup.h"
#include "document/doc_file.h"
#include "document/record_reader.h"
#include "generator/document_builder.h"
#include "mouse/mouse_driver.h"
#include "output/text_output.h"
#include "page/navigation.h"
#include "platform/platform.h"
#include "platform/scripted.h"
#include "screen/input_events.h"
#include "screen/screen_startup.h"

namespace script = platform::script;

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The viewer's start-up on the scripted backend, up to the open document and its caches.
void Open(const std::string& document, uint32_t data_offset) {
  script::Install();
  platform::SetExecutablePathForTest(document);
  StoredOffsets.DataOffset = data_offset;
  MouseStartUp();
  ScreenStartUp();
  LoadStoredOffsets();
  OpenDocument();
  SetUpCaches();
}

}  // namespace

int main(int argc, char** argv) {
  const int lines = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  if (lines < 1 || runs < 1) {
    std::fprintf(stderr, "usage: bench_text_output [LINES [RUNS]]\n");
    return 2;
  }
  std::string dir = (std::filesystem::temp_directory_path() / "velumar-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) return 1;
  TextLines text;
  for (int i = 1; i <= lines; ++i)
    text.Add("Zeile " + std::to_string(i) + " mit etwas Text \x81" "ber Haus und Garten, Gr\x94\xE1" "e");
  BuildOptions options;
  const std::string stub = "#stub " + std::string(kStoredOffsetSignature) + std::string(12, '\0') + " end";
  const BuiltDocument doc = BuildDocument(text, options, stub);
  const std::string document = dir + "/dokument", out = dir + "/ausgabe.txt";
  std::FILE* f = std::fopen(document.c_str(), "wb");
  if (!f || std::fwrite(doc.bytes.data(), 1, doc.bytes.size(), f) != doc.bytes.size() || std::fclose(f) != 0) return 1;

  bench::Figures figures(false);
  uintmax_t written = 0;
  for (int run = 0; run < runs; ++run) {
    Open(document, doc.data_offset);
    for (int k = 0; k < 3; ++k) script::KeyCode(kKeyDown);  // LPT1 -> "Datei..."
    script::KeyCode(kKeyEnter);
    script::KeyCode(kKeyCtrlY);
    script::Type(out);
    script::KeyCode(kKeyEnter);
    for (int k = 0; k < 3; ++k) script::KeyCode(kKeyDown);  // the page on screen -> the whole text
    script::KeyCode(kKeyEnter);
    auto start = std::chrono::steady_clock::now();
    try {
      TextOutput(ViewPosition{});
    } catch (const script::ScriptEnded&) {  // waits under "Fertig"
    }
    figures.Add("seconds", "F6", Seconds(start));
    written = std::filesystem::file_size(out);

    std::FILE* plain = std::fopen(out.c_str(), "wb");
    start = std::chrono::steady_clock::now();
    const int code = WritePlainText(plain);
    std::fclose(plain);
    figures.Add("seconds", "plain", Seconds(start));
    if (code != 0 || std::filesystem::file_size(out) + 2 != written) {
      std::fprintf(stderr, "bench_text_output: the two outputs differ in size\n");
      return 1;
    }
  }
  std::filesystem::remove_all(dir);
  const double ours = figures.Get("seconds", "F6").Median(), peer = figures.Get("seconds", "plain").Median();
  std::printf("text output of %d lines (%.1f MB of UTF-8), %d runs\n", lines, static_cast<double>(written) / 1e6, runs);
  std::printf("  %-42s %s\n", "F6, the whole text to a file, s", figures.Spread("seconds", "F6", "%.3f").c_str());
  std::printf("  %-42s %s\n", "plain text to a file (not a terminal), s", figures.Spread("seconds", "plain", "%.3f").c_str());
  std::printf("  %-42s %.2f\n", "F6 / plain text", peer > 0 ? ours / peer : 0);
  return 0;
}
