// Text output in the page: a file name becomes a download of the text, a printer port the
// browser's print dialog with the text, both in UTF-8 with LF as the terminal build writes
// a file. The lines are collected until the output is closed, then handed to the page at
// once.
#include <emscripten.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/output_device.h"
#include "text/cp437.h"

EM_JS(void, velumar_js_output, (int to_printer, const char* name, int name_length, const char* text, int length), {
  Module.velumarOutput(to_printer != 0, UTF8ToString(name, name_length), UTF8ToString(text, length));
});

namespace platform {
namespace {

struct PendingOutput {
  bool open = false;
  bool printer = false;
  std::string name;  // UTF-8, without any directory
  std::string text;  // UTF-8
};

std::vector<PendingOutput> g_outputs;

void AppendUtf8(std::string& out, std::string_view cp437_bytes) {
  for (char c : cp437_bytes) cp437::AppendUtf8(out, cp437::ToUnicode(static_cast<uint8_t>(c)));
}

PendingOutput* Find(const OutputDevice& out) {
  if (out.fd < 0 || static_cast<size_t>(out.fd) >= g_outputs.size() || !g_outputs[static_cast<size_t>(out.fd)].open)
    return nullptr;
  return &g_outputs[static_cast<size_t>(out.fd)];
}

}  // namespace

int OpenOutput(OutputDevice& out, std::string_view name) {
  PendingOutput pending;
  pending.open = true;
  pending.printer = PrinterPortOf(name) >= 0;
  std::string_view file = name.substr(name.find_last_of("/\\") + 1);  // a download has no folder
  if (!pending.printer && file.empty()) return ENOENT;
  AppendUtf8(pending.name, file);
  size_t slot = 0;
  while (slot < g_outputs.size() && g_outputs[slot].open) ++slot;
  if (slot == g_outputs.size()) g_outputs.emplace_back();
  g_outputs[slot] = std::move(pending);
  out = OutputDevice{};
  out.fd = static_cast<int>(slot);
  out.utf8 = true;
  return 0;
}

int WriteOutputLine(OutputDevice& out, std::string_view line) {
  PendingOutput* pending = Find(out);
  if (!pending) return EBADF;
  AppendUtf8(pending->text, line);
  pending->text += '\n';
  return 0;
}

int CloseOutput(OutputDevice& out) {
  PendingOutput* pending = Find(out);
  if (!pending) return EBADF;
  velumar_js_output(pending->printer, pending->name.data(), static_cast<int>(pending->name.size()),
                    pending->text.data(), static_cast<int>(pending->text.size()));
  *pending = PendingOutput{};
  out.fd = -1;
  return 0;
}

void AbortOutput(OutputDevice& out) {
  if (PendingOutput* pending = Find(out)) *pending = PendingOutput{};
  out.fd = -1;
}

}  // namespace platform
