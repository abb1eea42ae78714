// The work per line, counted in instructions under callgrind, which a busy machine does not
// disturb: every line of a document read in order through ReadLine, or the search command's
// scan (F3 with an expression found nowhere, until "Textende erreicht") on the scripted
// backend. Only the loop or the command is counted:
//
//   valgrind --tool=callgrind --instr-atstart=no bench_per_line read DOCUMENT
//   valgrind --tool=callgrind --instr-atstart=no bench_per_line search DOCUMENT EXPRESSION
//
// It prints the document's line count ("lines<TAB>n"); the instructions are callgrind's total.
// Without valgrind it runs the same work uncounted.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "core/startup.h"
#include "document/record_reader.h"
#include "mouse/mouse_driver.h"
#include "page/navigation.h"
#include "platform/platform.h"
#include "platform/scripted.h"
#include "screen/input_events.h"
#include "screen/screen_cells.h"
#include "screen/screen_startup.h"
#include "search/search_command.h"
#include "text/cp437.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

namespace script = platform::script;

namespace {

// The viewer's start-up on the scripted backend, up to the open document and its caches.
bool Open(const std::string& document) {
  std::ifstream in(document, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t block = file.find(kStoredOffsetSignature);
  if (block == std::string::npos) return false;
  uint32_t offset = 0;
  std::memcpy(&offset, file.data() + block + 16, 4);
  StoredOffsets.DataOffset = offset;
  script::Install();
  platform::SetExecutablePathForTest(document);
  MouseStartUp();
  ScreenStartUp();
  LoadStoredOffsets();
  OpenDocument();
  SetUpCaches();
  return true;
}

bool OnScreen(std::string_view text) {
  for (int row = 1; row <= 25; ++row)
    if (script::RowText(row).find(text) != std::string::npos) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[1] : "";
  if (!((mode == "read" && argc == 3) || (mode == "search" && argc == 4))) {
    std::fprintf(stderr, "usage: bench_per_line read DOCUMENT | search DOCUMENT EXPRESSION\n");
    return 2;
  }
  if (!Open(argv[2])) {
    std::fprintf(stderr, "bench_per_line: %s is not a document\n", argv[2]);
    return 1;
  }
  const int32_t lines = HeaderImage.LineCount;
  if (mode == "read") {
    size_t bytes = 0;
    CALLGRIND_START_INSTRUMENTATION;
    for (int32_t n = 1; n <= lines; ++n) bytes += ReadLine(n).size();
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("lines\t%d\nbytes\t%zu\n", lines, bytes);
    return 0;
  }
  ViewPosition view;
  ShowPage(view, 1);
  script::Type(argv[3]);
  script::KeyCode(kKeyEnter);
  CALLGRIND_START_INSTRUMENTATION;
  try {
    SearchCommand(view, true);
  } catch (const script::ScriptEnded&) {
    // The end-of-text question waits for an answer the script does not hold.
  }
  CALLGRIND_STOP_INSTRUMENTATION;
  if (!OnScreen("Textende erreicht"_cp)) {
    std::fprintf(stderr, "bench_per_line: the search did not reach the end of the text\n%s",
                 script::ScreenDump().c_str());
    return 1;
  }
  std::printf("lines\t%d\n", lines);
  return 0;
}
