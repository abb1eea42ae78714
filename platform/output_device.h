// Text output to a printer port or a text file, shaped like the DOS calls it replaces:
// open a name for writing, write a line, close, each answering 0 or an error code.
//
// LPT1-LPT3 and PRN (any case; PRN is LPT1) are the printer: the port's device file, or the
// system print spooler where that device does not exist. Any other name is a text file
// relative to the current directory, created or truncated. A name that resolves to the
// running executable is refused, so a document can never overwrite itself.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// 0..2 for LPT1..LPT3 and PRN, -1 for a file name.
inline int PrinterPortOf(std::string_view name) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  std::string n;
  for (char c : name) n += upper(c);
  if (n == "PRN") return 0;
  if (n.size() == 4 && n.starts_with("LPT") && n[3] >= '1' && n[3] <= '3') return n[3] - '1';
  return -1;
}

struct OutputDevice {
  int fd = -1;           // the file, the device or the spooler's pipe; -1 when closed
  int spooler_pid = -1;  // the spooler reading the pipe, -1 for none
};

// Where the printer ports lead. Tests point them at files and commands of their own.
struct PrinterRoutes {
  std::array<std::string, 3> devices{"/dev/lp0", "/dev/lp1", "/dev/lp2"};  // LPT1..LPT3
  // The spooler's program and fixed arguments; the text arrives on its standard input.
  std::vector<std::string> spooler{"lp", "-s"};
};
void SetPrinterRoutesForTest(PrinterRoutes routes);
void ResetPrinterRoutes();

// Error codes are errno values; a refused name (the executable itself) gives EACCES, a
// spooler that ended with a failure EIO.
// name is code page 437 (as typed); the file system sees its UTF-8 form.
int OpenOutput(OutputDevice& out, std::string_view name);
// The bytes of line as they are, then CR LF. Nothing is buffered: a failure shows here.
int WriteOutputLine(OutputDevice& out, std::string_view line);
// Closes the output; for the spooler also waits for it and answers its result.
int CloseOutput(OutputDevice& out);

}  // namespace platform
