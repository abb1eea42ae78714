// Fuzzing the help-file reader: random bytes as the help file beside the program, read and
// shown by F1. Every kept line must fit its row; a file of plain ASCII must come back line
// by line as it stands, cut at 75 characters.
//
// Input: flags (bit 0: repeat the rest until the file passes the read limit), then the
// file's bytes.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/startup.h"
#include "info/help_screen.h"
#include "platform/scripted.h"
#include "screen/input_events.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/fresh_viewer.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "help file: %s\n", what);
  std::abort();
}

// The lines of an ASCII file as the help window must show them.
void CheckAscii(std::string_view bytes) {
  if (bytes.size() > kHelpReadLimit) bytes = bytes.substr(0, kHelpReadLimit);
  for (int i = 0; i < kHelpFileRows; ++i) {
    const size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes = end == std::string_view::npos ? std::string_view{} : bytes.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string shown;  // tabs to the next multiple of 8 columns
    for (size_t k = 0; k < line.size() && shown.size() < kHelpLineWidth; ++k) {
      if (line[k] != '\t') {
        shown += line[k];
        continue;
      }
      do shown += ' ';
      while (shown.size() % 8 != 0 && shown.size() < kHelpLineWidth);
    }
    if (HelpFileLines[i].view() != shown) Fail("an ASCII line is not shown as it stands");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::Input in(data, size);
  const uint8_t flags = in.Byte();
  const std::string_view rest = in.Rest();
  std::string file(rest);
  if ((flags & 1) && !rest.empty())
    while (file.size() <= kHelpReadLimit) file.append(rest);

  const std::string path = fuzz_support::ScratchDir() + "/help.HLP";
  fuzz_support::WriteFileOrDie(path, file);
  testing_support::FreshViewer();
  if (!ReadHelpFile(path)) Fail("a regular file was not read");
  bool ascii = true;
  for (char c : file) ascii = ascii && static_cast<uint8_t>(c) < 0x80;
  for (const ShortString& line : HelpFileLines)
    if (line.size() > kHelpLineWidth) Fail("a line longer than its row");
  if (ascii) CheckAscii(file);

  ProgramDir = fuzz_support::ScratchDir() + "/";  // where F1 looks for the help file
  ProgramName = "help";
  platform::script::KeyCode(kKeyEsc);  // F1's window over the file, closed again
  ShowHelp();
  testing_support::ResetViewerModules();
  ResetStartUp();
  return 0;
}
