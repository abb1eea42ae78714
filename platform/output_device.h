// Text output to a printer port or a text file, shaped like the DOS calls it replaces:
// open a name for writing, write a line, close, each answering 0 or an error code.
//
// LPT1-LPT3 and PRN (any case; PRN is LPT1) are the printer: the port's device file, or the
// system print spooler where that device does not exist or may not be written; LPT1 is the
// spooler's default printer, LPT2 and LPT3 its second and third where it has them. Any other name is a text file
// relative to the current directory, created or truncated. A name that resolves to the
// running executable is refused, so a document can never overwrite itself.
//
// What each target gets is what its reader expects: a text file and the spooler UTF-8 with
// LF line ends (what editors, pagers and the spooler's text filters read on this system), a
// printer device the text's own bytes, code page 437 with CR LF, as a line printer takes
// them.
#pragma once
#include <array>
#include <cerrno>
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

// Called while a write waits for a target that is full (a stalled pipe, a printer that is
// off line), every few milliseconds and after a signal; false gives up the wait, and the
// write then answers kOutputStopped.
using OutputWaitHook = bool (*)();
inline constexpr int kOutputStopped = ECANCELED;

struct OutputDevice {
  int fd = -1;           // the file, the device or the spooler's pipe; -1 when closed
  int spooler_pid = -1;  // the spooler reading the pipe, -1 for none
  bool utf8 = false;     // UTF-8 with LF (file, spooler); else code page 437 with CR LF
  std::string pending;   // lines not yet written: they go out in large pieces
  OutputWaitHook keep_waiting = nullptr;  // none: a stalled target is waited for
};

// Where the printer ports lead. Tests point them at files and commands of their own.
struct PrinterRoutes {
  std::array<std::string, 3> devices{"/dev/lp0", "/dev/lp1", "/dev/lp2"};  // LPT1..LPT3
  // The spooler's program and fixed arguments; the text arrives on its standard input, and
  // "-d" with a printer's name follows for LPT2 and LPT3.
  std::vector<std::string> spooler{"lp", "-s"};
  // Lists the spooler's printers, a name at the start of each line of its output.
  std::vector<std::string> printers{"lpstat", "-e"};
};
void SetPrinterRoutesForTest(PrinterRoutes routes);
void ResetPrinterRoutes();

// Error codes are errno values; a refused name (the executable itself) gives EPERM, a
// spooler that ended with a failure EIO.
// name is code page 437 (as typed); the file system sees its UTF-8 form.
int OpenOutput(OutputDevice& out, std::string_view name);
// One line (code page 437) in the target's form: UTF-8 then LF, or the bytes as they are
// then CR LF. Lines are gathered and written in pieces of kOutputPieceBytes, so a failure
// shows at the write of the piece that holds the line, or at the close.
inline constexpr size_t kOutputPieceBytes = 64 * 1024;
int WriteOutputLine(OutputDevice& out, std::string_view line);
// Writes what is gathered, then closes the output; for the spooler also waits for it and
// answers its result. Given up (kOutputStopped), it ends as AbortOutput.
int CloseOutput(OutputDevice& out);
// Drops what is not yet written and closes the output; a spooler is stopped, so that it
// cannot keep the program waiting.
void AbortOutput(OutputDevice& out);

}  // namespace platform
