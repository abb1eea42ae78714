// The velumar command line.
#include "generator/command_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "document/doc_format.h"
#include "generator/architecture.h"
#include "generator/document_builder.h"
#include "generator/document_file.h"
#include "generator/html_page.h"
#include "generator/markdown.h"
#include "generator/source_text.h"
#include "platform/platform.h"
#include "text/cp437.h"
#include "text/ui_text.h"

namespace {

constexpr int kExitBadInput = 1;
constexpr int kExitUsage = 2;

struct UsageError {
  std::string message;
};

constexpr const char* kHelp =
    "Usage: velumar build INPUT [-o OUTPUT] [options]\n"
    "       velumar dump FILE\n"
    "       velumar extract FILE [-o OUTPUT] [--encoding utf8|cp437]\n"
    "\n"
    "build turns a text file into a document that shows itself: a copy of the viewer with the\n"
    "text appended. A line that starts with a form feed begins a page (the rest is its label).\n"
    "Characters code page 437 lacks become their closest form (\"\xE2\x80\xA6\" ..., \"\xE2\x82\xAC\" EUR), each\n"
    "kind reported once; tabs are expanded. With --colour-codes the degree sign followed by two\n"
    "hexadecimal digits sets the foreground and background colour of what follows on the line.\n"
    "\n"
    "Options of build:\n"
    "  -o, --out FILE        the document to write (mode 0755); - for standard output;\n"
    "                        default: INPUT without its extension. INPUT - is standard input\n"
    "  --encoding ENC        the input's encoding: utf8 (default), cp437, latin1 or\n"
    "                        windows-1252; a UTF-16 file is known by its byte order mark\n"
    "  --strict              refuse characters without a code page 437 form, listing each\n"
    "  --colour-codes        read \"\xC2\xB0" "1E\" (degree sign, two hexadecimal digits) as a colour code\n"
    "  --tab-width N         expand tabs to the next multiple of N columns (default 8)\n"
    "  --markdown            the input is Markdown (so is an INPUT named .md): its headings\n"
    "                        become the keyword list, its markup goes; --wrap fills paragraphs\n"
    "  --page-per-heading N  a page for each heading of level N or above (Markdown)\n"
    "  --title TEXT          the title row (default: the input's file name), up to 70 characters\n"
    "  --maker TEXT          a line about the document's maker (up to two, 70 characters each)\n"
    "  --use-maker-lines     show the maker lines in the help screens\n"
    "  --notice FILE         an opening notice of up to five lines of 40 characters\n"
    "  --help-note TEXT      an extra line of the help screen (up to two, 40 characters)\n"
    "  --exit-prompt TEXT    the exit question (20 characters; default \"Programm beenden?\",\n"
    "                        in English \"Quit the program?\")\n"
    "  --no-exit-question    end the viewer without asking\n"
    "  --highlight WORD      a word marked on every page (up to 20, 20 characters each)\n"
    "  --keywords FILE       the keyword list: one keyword a line, optionally a TAB and the\n"
    "                        line where the keyword's place is (default: its first occurrence)\n"
    "  --scheme N            the colour scheme at start, 1 to 16 (default 1)\n"
    "  --output MODE         text output: none, printer or file (default file)\n"
    "  --language LANG       the viewer's keys, menus and messages: de (German, default), en\n"
    "                        (English) or auto (German where the reader's locale is German:\n"
    "                        LC_ALL, LC_MESSAGES or LANG starting with de; else English)\n"
    "  --no-compress         store the lines uncompressed\n"
    "  --no-search-filter    leave out the filter that lets the search skip blocks of lines\n"
    "                        that cannot match (about a tenth of the document's size)\n"
    "  --wrap N              wrap lines longer than N characters (colour codes count), N <= 255\n"
    "  --arch ARCH           the machine the document runs on: x86_64 or aarch64 (default: this\n"
    "                        machine's, " VELUMAR_OWN_ARCH ")\n"
    "  --stub PATH           the viewer to copy instead of the one for --arch (default: from\n"
    "                        velumar's directory, velumar-viewer or ARCH/velumar-viewer, else\n"
    "                        " VELUMAR_VIEWER_FROM_BINDIR "/ARCH/velumar-viewer)\n"
    "  --html                write one web page that shows the document in a browser on any\n"
    "                        machine, opened from disk or any server; it loads nothing (the\n"
    "                        viewer for the page, velumar-viewer.wasm with its .js and .html\n"
    "                        beside it, is found as the viewer is, in " VELUMAR_VIEWER_FROM_BINDIR "\n"
    "                        when installed; --stub names the .wasm)\n"
    "\n"
    "dump prints a document's architecture, header, checksum verdict and counts.\n"
    "extract writes a document's text back (UTF-8 unless --encoding cp437), to standard output\n"
    "unless -o is given.\n"
    "\n"
    "Exit codes: 0 done, 1 bad input, 2 wrong usage.\n";

// The temporary output while it is written, removed should the build be interrupted.
char g_temp_path[4096];

// An interrupted build is a failed build: its temporary output goes, the user hears why,
// and the exit code is that of any other failure. So is one that reaches the file size limit
// (SIGXFSZ), which would otherwise end velumar with the temporary file left behind.
void RemoveTempAndExit(int sig) {
  const bool temporary = g_temp_path[0] != '\0';
  if (temporary) unlink(g_temp_path);
  static const char kInterrupted[] = "velumar: interrupted, no output written\n";
  static const char kTooLarge[] = "velumar: the output reached the file size limit, no output written\n";
  static const char kStdoutTooLarge[] = "velumar: standard output reached the file size limit\n";
  const std::string_view message = sig != SIGXFSZ ? kInterrupted : temporary ? kTooLarge : kStdoutTooLarge;
  ssize_t ignored = write(STDERR_FILENO, message.data(), message.size());
  (void)ignored;
  _exit(1);
}

void CatchInterrupts() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) std::signal(sig, RemoveTempAndExit);
}

// What went to standard output must have arrived: a full disk or a closed pipe is a failure
// that the user hears of, not a silent success.
int CheckStdout(int code) {
  errno = 0;
  std::cout.flush();
  if (std::cout) return code;
  const int error = errno;
  std::cerr << "velumar: standard output: cannot write" << (error != 0 ? std::string(": ") + std::strerror(error) : "")
            << "\n";
  return kExitBadInput;
}

bool SameFile(const struct stat& a, const std::string& path) {
  struct stat b {};
  return stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void WriteAll(int fd, std::string_view bytes, const std::string& name) {
  if (!WriteBytes(fd, bytes)) throw VelumarError(name + ": cannot write: " + std::strerror(errno));
}

// Writes bytes to path through a temporary file beside it and a rename, so that a failed or
// interrupted build leaves no partial output and never touches the files it reads.
// write_to fills the temporary file, given its descriptor and name; false when it could not.
void WriteAtomically(const std::string& path, const std::vector<std::string>& inputs, mode_t mode,
                     const std::function<bool(int fd, const char* temp_path)>& write_to) {
  struct stat existing {};
  if (stat(path.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) throw VelumarError(path + ": is a directory");
    // A device or a pipe would be replaced by the rename, not written to.
    if (!S_ISREG(existing.st_mode)) throw VelumarError(path + ": not a regular file");
    for (const std::string& input : inputs)
      if (!input.empty() && SameFile(existing, input))
        throw VelumarError(path + ": is the same file as " + input + ", which velumar does not overwrite");
  }
  const std::string pattern = path + ".XXXXXX";
  if (pattern.size() >= sizeof g_temp_path) throw VelumarError(path + ": the name is too long");
  std::memcpy(g_temp_path, pattern.c_str(), pattern.size() + 1);
  int fd = mkstemp(g_temp_path);  // fills in the name where the signal handler finds it
  if (fd < 0) {
    g_temp_path[0] = '\0';
    throw VelumarError(path + ": cannot create: " + std::strerror(errno));
  }
  const char* failed = nullptr;
  try {
    if (!write_to(fd, g_temp_path)) failed = "cannot write";
  } catch (...) {  // a damaged document found on the way
    close(fd);
    unlink(g_temp_path);
    g_temp_path[0] = '\0';
    throw;
  }
  if (!failed && fchmod(fd, mode) != 0) failed = "cannot set its mode";
  if (close(fd) != 0 && !failed) failed = "cannot write";
  // An interrupt between the rename and the end of the run would report a failed build for an
  // output that is whole: from the rename on the interrupts wait, and once the output is in
  // place they stay blocked, since the run has nothing left to lose.
  sigset_t interrupts, before;
  sigemptyset(&interrupts);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&interrupts, sig);
  sigprocmask(SIG_BLOCK, &interrupts, &before);
  if (!failed && rename(g_temp_path, path.c_str()) != 0) failed = "cannot write";
  const int error = errno;
  if (failed) unlink(g_temp_path);
  g_temp_path[0] = '\0';
  if (failed) {
    sigprocmask(SIG_SETMASK, &before, nullptr);
    throw VelumarError(path + ": " + failed + ": " + std::strerror(error));
  }
}

// The default title: the input's file name, with characters code page 437 lacks as "?".
std::string DefaultTitle(const std::string& input) {
  std::string_view name = input;
  if (size_t slash = name.rfind('/'); slash != std::string_view::npos) name = name.substr(slash + 1);
  return cp437::FromUtf8Lossy(name).substr(0, 70);
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The viewer for arch when no --stub is given: beside velumar in a build tree (the native
// one as velumar-viewer, the others in a folder of their architecture's name), or where the
// install put it relative to bin. velumar's own path has its symbolic links resolved, so a
// link to an installed velumar finds the viewer of that install.
// One of velumar's own files: beside velumar, or where the install put it relative to bin;
// the error names both places.
std::string OwnFile(const std::string& beside_name, const std::string& installed_name, const std::string& what,
                    const std::string& why_missing) {
  const std::string self = platform::ExecutablePath();
  if (self.empty()) throw VelumarError("cannot tell where velumar itself is; give the viewer with --stub PATH");
  const std::string dir = DirectoryOf(self);
  const std::string beside = dir + beside_name;
  if (IsRegularFile(beside)) return beside;
  // Lexically normal: the real path has no links left, so "bin/.." is the install prefix.
  const std::string installed =
      std::filesystem::path(dir + VELUMAR_VIEWER_FROM_BINDIR "/" + installed_name).lexically_normal().string();
  if (IsRegularFile(installed)) return installed;
  throw VelumarError("no " + what + " found, neither " + beside + " nor " + installed + why_missing +
                     "; give one with --stub PATH");
}

std::string DefaultStub(std::string_view arch) {
  const std::string name = std::string(arch) + "/velumar-viewer";
  return OwnFile(arch == OwnArchitecture() ? "velumar-viewer" : name, name, "viewer for " + std::string(arch),
                 arch == OwnArchitecture() ? "" : " (velumar built without the cross tool chain has none)");
}

// The viewer for the page is one for every machine.
std::string DefaultPageStub() {
  return OwnFile("velumar-viewer.wasm", "velumar-viewer.wasm", "viewer for the page",
                 " (velumar built without emscripten's em++ has none)");
}

// The page's parts beside its module: the same name with .js and .html.
PageParts ReadPageParts(const std::string& wasm) {
  std::string base = wasm;
  if (base.size() > 5 && base.ends_with(".wasm")) base.resize(base.size() - 5);
  return PageParts{ReadWholeFile(base + ".html"), ReadWholeFile(base + ".js")};
}

// The arguments after the command, option by option; "--name=value" and "--name value" both.
class Arguments {
 public:
  Arguments(int argc, char** argv) : args_(argv + (argc > 2 ? 2 : argc), argv + argc) {}
  bool Done() const { return next_ >= args_.size(); }
  // The next argument; for "--name=value" just the name, its value kept for Value().
  std::string Next() {
    std::string arg = args_[next_++];
    inline_value_.reset();
    if (arg.rfind("--", 0) == 0) {
      if (size_t eq = arg.find('='); eq != std::string::npos) {
        inline_value_ = arg.substr(eq + 1);
        arg.resize(eq);
      }
    }
    return arg;
  }
  std::string Value(const std::string& option) {
    if (inline_value_) {
      std::string v = *inline_value_;
      inline_value_.reset();
      return v;
    }
    if (Done()) throw UsageError{option + " needs a value"};
    return args_[next_++];
  }
  void NoValue(const std::string& option) const {
    if (inline_value_) throw UsageError{option + " takes no value"};
  }

 private:
  std::vector<std::string> args_;
  size_t next_ = 0;
  std::optional<std::string> inline_value_;
};

int Number(const std::string& option, const std::string& text, int lo, int hi) {
  int value = 0;
  bool ok = !text.empty() && text.size() <= 4;
  for (char c : text) {
    ok = ok && c >= '0' && c <= '9';
    value = value * 10 + (c - '0');
  }
  if (!ok || value < lo || value > hi)
    throw UsageError{option + " wants a number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not \"" +
                     text + "\""};
  return value;
}

// The document's name without -o: the input's without its extension, beside it.
std::string DefaultOutput(const std::string& input) {
  if (input == "-") throw UsageError{"build from standard input needs -o OUTPUT (or -o - for standard output)"};
  const size_t slash = input.rfind('/');
  const size_t name = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = input.rfind('.');
  if (dot == std::string::npos || dot <= name)
    throw UsageError{"build needs -o OUTPUT: " + input + " has no extension to leave out"};
  return input.substr(0, dot);
}

// The input encodings of build; extract writes UTF-8 or code page 437 only.
Encoding ParseEncoding(const std::string& text, bool input) {
  if (text == "utf8" || text == "utf-8" || text == "UTF-8") return Encoding::kUtf8;
  if (text == "cp437") return Encoding::kCp437;
  if (input && (text == "latin1" || text == "iso-8859-1" || text == "ISO-8859-1")) return Encoding::kLatin1;
  if (input && (text == "windows-1252" || text == "cp1252")) return Encoding::kWindows1252;
  throw UsageError{"--encoding wants " + std::string(input ? "utf8, cp437, latin1 or windows-1252" : "utf8 or cp437") +
                   ", not \"" + text + "\""};
}

void Report(const BuildMessages& messages) {
  for (const std::string& line : messages.Lines()) std::cerr << "velumar: " << line << "\n";
}

uint32_t ParseLanguage(const std::string& text) {
  if (text == "de") return static_cast<uint32_t>(UiLanguage::kGerman);
  if (text == "en") return static_cast<uint32_t>(UiLanguage::kEnglish);
  if (text == "auto") return static_cast<uint32_t>(UiLanguage::kFromLocale);
  throw UsageError{"--language wants de, en or auto, not \"" + text + "\""};
}

int Build(Arguments& args) {
  std::string input, output, stub, notice_file, keyword_file;
  std::optional<std::string> title;
  SourceOptions source;
  std::string_view arch;
  bool html = false;
  BuildOptions o;
  std::vector<std::string> makers, notes, highlights;
  std::optional<std::string> exit_prompt;
  bool markdown = false;
  MarkdownOptions markdown_options;
  while (!args.Done()) {
    std::string a = args.Next();
    if (a == "-o" || a == "--out") output = args.Value(a);
    else if (a == "--encoding") source.encoding = ParseEncoding(args.Value(a), true);
    else if (a == "--strict") args.NoValue(a), source.strict = true;
    else if (a == "--colour-codes") args.NoValue(a), source.colour_codes = true;
    else if (a == "--tab-width") source.tab_width = Number(a, args.Value(a), 1, 32);
    else if (a == "--markdown") args.NoValue(a), markdown = true;
    else if (a == "--page-per-heading") markdown_options.page_per_heading = Number(a, args.Value(a), 1, 6);
    else if (a == "--title") title = args.Value(a);
    else if (a == "--maker") makers.push_back(args.Value(a));
    else if (a == "--use-maker-lines") args.NoValue(a), o.use_maker_lines = true;
    else if (a == "--notice") notice_file = args.Value(a);
    else if (a == "--help-note") notes.push_back(args.Value(a));
    else if (a == "--exit-prompt") exit_prompt = args.Value(a);
    else if (a == "--no-exit-question") args.NoValue(a), o.quiet_exit = true;
    else if (a == "--highlight") highlights.push_back(args.Value(a));
    else if (a == "--keywords") keyword_file = args.Value(a);
    else if (a == "--scheme") o.scheme = Number(a, args.Value(a), 1, 16);
    else if (a == "--output") {
      std::string mode = args.Value(a);
      if (mode == "none") o.output_mode = 0;
      else if (mode == "printer") o.output_mode = 1;
      else if (mode == "file") o.output_mode = 2;
      else throw UsageError{"--output wants none, printer or file, not \"" + mode + "\""};
    } else if (a == "--no-compress") args.NoValue(a), o.compress = false;
    else if (a == "--no-search-filter") args.NoValue(a), o.search_filter = false;
    else if (a == "--language") o.language = ParseLanguage(args.Value(a));
    else if (a == "--wrap") source.wrap = Number(a, args.Value(a), 1, 255);
    else if (a == "--stub") stub = args.Value(a);
    else if (a == "--html") args.NoValue(a), html = true;
    else if (a == "--arch") {
      const std::string name = args.Value(a);
      arch = ParseArchitecture(name);
      if (arch.empty()) throw UsageError{"--arch wants x86_64 or aarch64, not \"" + name + "\""};
    }
    else if (a.size() > 1 && a[0] == '-') throw UsageError{"unknown option " + a};
    else if (input.empty()) input = a;
    else throw UsageError{"more than one input: " + input + ", " + a};
  }
  if (input.empty()) throw UsageError{"build needs an INPUT (- for standard input)"};
  if (html && !arch.empty()) throw UsageError{"--html makes a page for every machine and takes no --arch"};
  markdown = markdown || IsMarkdownName(input);
  if (markdown_options.page_per_heading > 0 && !markdown) throw UsageError{"--page-per-heading is for Markdown input"};
  if (markdown) {  // Markdown fills its paragraphs itself, so that its lines stay where its headings say
    markdown_options.wrap = source.wrap;
    source.wrap = 0;
  }
  if (output.empty()) output = DefaultOutput(input) + (html ? ".html" : "");
  if (output == "-" && !html && isatty(STDOUT_FILENO))
    throw VelumarError("-o -: standard output is a terminal, which a document would only garble; redirect it");
  // A viewer picked by architecture, and a --stub for an explicit --arch, must be for that
  // architecture: a document for the wrong machine would only fail where it is read.
  const bool check_arch = !html && (stub.empty() || !arch.empty());
  if (arch.empty()) arch = OwnArchitecture();
  if (stub.empty()) stub = html ? DefaultPageStub() : DefaultStub(arch);
  const std::string input_name = input == "-" ? "stdin" : input;  // in messages

  // Everything is read and checked before anything is written, so that one run reports every
  // problem.
  BuildMessages messages;
  auto attempt = [&](const auto& step) {
    try {
      step();
    } catch (const VelumarError& e) {
      messages.Error(e.what());
    }
  };
  SourceOptions text_options;  // option values come from the command line: UTF-8, no colour codes
  text_options.strict = source.strict;
  o.title = title ? ToCp437(*title, text_options, "--title", messages) : input == "-" ? "" : DefaultTitle(input);
  for (const std::string& m : makers) o.maker_lines.push_back(ToCp437(m, text_options, "--maker", messages));
  for (const std::string& n : notes) o.help_notes.push_back(ToCp437(n, text_options, "--help-note", messages));
  // Without one, the question is the language's own; with the locale's, the viewer picks it.
  if (exit_prompt) o.exit_prompt = ToCp437(*exit_prompt, text_options, "--exit-prompt", messages);
  else if (o.language == static_cast<uint32_t>(UiLanguage::kEnglish)) o.exit_prompt = kEnglishTexts.DefaultExitPrompt;
  else if (o.language == static_cast<uint32_t>(UiLanguage::kFromLocale)) o.exit_prompt.clear();
  for (const std::string& w : highlights)
    o.highlight_words.push_back(ToCp437(w, text_options, "--highlight", messages));
  if (!notice_file.empty()) {
    attempt([&] {
      SourceOptions notice_options = source;
      notice_options.wrap = 0;
      const TextLines notice = ReadSourceLines(ReadWholeFile(notice_file), notice_options, notice_file, messages);
      for (size_t k = 0; k < notice.size(); ++k) o.notice_lines.emplace_back(notice[k]);
      o.notice_origin = notice_file;
    });
  }
  if (!keyword_file.empty())
    attempt([&] { o.keywords = ParseKeywordFile(ReadWholeFile(keyword_file), source, keyword_file, messages); });
  std::string stub_bytes;
  PageParts page;
  attempt([&] {
    stub_bytes = ReadWholeFile(stub);
    FindOffsetBlock(stub_bytes, stub);
    if (html) page = ReadPageParts(stub);
    // (A velumar built on a machine the names do not cover can only take its own viewer.)
    if (check_arch && !ParseArchitecture(arch).empty()) {
      const std::string stub_arch = ExecutableArchitecture(stub_bytes);
      if (stub_arch != arch) {
        stub_bytes.clear();
        throw VelumarError(stub + ": not a viewer for " + std::string(arch) +
                           (ParseArchitecture(stub_arch).empty() ? " (" + stub_arch + ")" : " but for " + stub_arch));
      }
    }
  });
  TextLines lines;
  attempt([&] {
    // Every line takes at least a length byte and its index entry.
    ReadLimits limits;
    limits.max_lines = (size_t{INT32_MAX} - kDocHeaderSize - stub_bytes.size()) / 5;
    std::string text = ReadWholeFile(input, &limits);
    if (limits.stopped.empty() && markdown) {
      // Markdown is UTF-8 (or the encoding given), its markup ASCII: the markup goes first.
      PlainMarkdown plain = MarkdownToPlain(text, markdown_options);
      text = std::move(plain.text);
      lines = ReadSourceLines(std::move(text), source, input_name, messages);
      for (const MarkdownHeading& h : plain.headings) {
        std::string keyword = ToCp437(h.text, source, input_name + ":" + std::to_string(h.line), messages);
        if (keyword.size() > 254) keyword.resize(254);
        o.keywords.emplace_back(std::move(keyword), h.line, input_name + ":" + std::to_string(h.line), true);
      }
    } else if (limits.stopped.empty()) {
      lines = ReadSourceLines(std::move(text), source, input_name, messages);
    } else {
      if (limits.at_nul) ReadSourceLines(std::move(text), source, input_name, messages);  // the NUL's place
      messages.Error(limits.stopped);
    }
  });
  BuiltDocument doc{};
  if (stub_bytes.empty() || messages.HasErrors()) {
    if (!stub_bytes.empty()) attempt([&] { BuildDocument(lines, o, stub_bytes, messages); });  // its errors too
  } else if (html || output == "-") {  // a page holds the document; a pipe cannot be written out of order
    attempt([&] {
      doc = BuildDocument(lines, o, stub_bytes, messages);
      if (messages.HasErrors()) return;
      const std::string bytes = html ? BuildHtmlPage(page, doc, lines, o.title) : std::move(doc.bytes);
      if (output == "-")
        WriteAll(STDOUT_FILENO, bytes, "standard output");
      else
        WriteAtomically(output, {input, stub, notice_file, keyword_file}, 0644,
                        [&](int fd, const char*) { return WriteBytes(fd, bytes); });
    });
  } else {
    // Written to the file as it is built; with an error found on the way, the file goes.
    struct Refused {};
    try {
      attempt([&] {
        WriteAtomically(output, {input, stub, notice_file, keyword_file}, 0755, [&](int fd, const char*) {
          doc = BuildDocument(lines, o, stub_bytes, messages, fd);
          if (messages.HasErrors()) throw Refused{};
          return true;
        });
      });
    } catch (const Refused&) {
    }
  }
  Report(messages);
  if (messages.HasErrors()) return kExitBadInput;
  if (o.compress && !doc.compressed)
    std::cerr << "velumar: note: a line's codes do not fit a record; " << output << " is stored uncompressed\n";
  return 0;
}

int Dump(Arguments& args) {
  std::string file;
  while (!args.Done()) {
    std::string a = args.Next();
    if (a.size() > 1 && a[0] == '-') throw UsageError{"unknown option " + a};
    if (!file.empty()) throw UsageError{"dump takes one FILE"};
    file = a;
  }
  if (file.empty()) throw UsageError{"dump needs a FILE"};
  return CheckStdout(DumpDocument(file, std::cout) ? 0 : kExitBadInput);
}

int Extract(Arguments& args) {
  std::string file, output;
  Encoding encoding = Encoding::kUtf8;
  while (!args.Done()) {
    std::string a = args.Next();
    if (a == "-o" || a == "--out") output = args.Value(a);
    else if (a == "--encoding") encoding = ParseEncoding(args.Value(a), false);
    else if (a.size() > 1 && a[0] == '-') throw UsageError{"unknown option " + a};
    else if (file.empty()) file = a;
    else throw UsageError{"extract takes one FILE"};
  }
  if (file.empty()) throw UsageError{"extract needs a FILE"};
  if (output.empty()) {
    ExtractDocument(file, std::cout, encoding);
    return CheckStdout(0);
  }
  // Streamed to the file as it is read, like the text to standard output.
  WriteAtomically(output, {file}, 0644, [&](int, const char* temp_path) {
    std::ofstream out(temp_path, std::ios::binary | std::ios::trunc);
    ExtractDocument(file, out, encoding);
    out.close();
    return !out.fail();
  });
  return 0;
}

}  // namespace

int VelumarMain(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  CatchInterrupts();
  const std::string command = argc > 1 ? argv[1] : "";
  try {
    if (command == "--help" || command == "-h" || command == "help") {
      std::cout << kHelp;
      return 0;
    }
    if (command == "--version") {
      std::cout << "velumar " VELUMAR_VERSION "\n";
      return 0;
    }
    Arguments args(argc, argv);
    for (int i = 2; i < argc; ++i)
      if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
        std::cout << kHelp;
        return 0;
      }
    if (command == "build") return Build(args);
    if (command == "dump") return Dump(args);
    if (command == "extract") return Extract(args);
    throw UsageError{command.empty() ? "no command given" : "unknown command " + command};
  } catch (const UsageError& e) {
    std::cerr << "velumar: " << e.message << "\nTry 'velumar --help'.\n";
    return kExitUsage;
  } catch (const VelumarError& e) {
    std::cerr << "velumar: " << e.what() << "\n";
    return kExitBadInput;
  } catch (const std::bad_alloc&) {
    std::cerr << "velumar: out of memory\n";
    return kExitBadInput;
  }
}
