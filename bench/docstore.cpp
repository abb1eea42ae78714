// Figures for the document store on the 1,000,000-line German corpus: `velumar build` against
// gzip -6 on the same input, reading every line in order through ReadLine against gzip -dc of
// the same text, and the viewer's peak memory while it reads the whole document.
//
//   bench_docstore [--script make-corpus.sh] [--stub viewer] [--lines N]
//
// The corpus is made once into the build tree (deterministic) and reused.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/startup.h"
#include "document/line_codec.h"
#include "document/record_reader.h"
#include "platform/platform.h"
#include "platform/scripted.h"

namespace fs = std::filesystem;

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Runs a shell command; its wall time in seconds, or a negative value when it failed.
double Timed(const std::string& command) {
  auto start = std::chrono::steady_clock::now();
  int status = std::system(command.c_str());
  double seconds = Seconds(start);
  return status == 0 ? seconds : -1;
}

// The best of n runs, against the noise of a shared machine.
double Best(const std::string& command, int n) {
  double best = -1;
  for (int i = 0; i < n; ++i) {
    double t = Timed(command);
    if (t < 0) return t;
    if (best < 0 || t < best) best = t;
  }
  return best;
}

std::string FindCorpusScript() {
  for (fs::path dir = VELUMAR_SOURCE_DIR; !dir.empty(); dir = dir.parent_path()) {
    fs::path candidate = dir / "shared" / "bench" / "make-corpus.sh";
    if (fs::exists(candidate)) return candidate;
    if (dir == dir.root_path()) break;
  }
  return {};
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

struct ReadFigures {
  double seconds;
  int64_t lines, bytes;
  uint64_t checksum;
  long rss_half_kb;  // peak RSS after half of the lines
  long rss_all_kb;   // and after all of them
};

// In a child process, so that its memory is the viewer's alone: start-up, caches and every
// line in order, as the viewer reads them.
ReadFigures ReadAllLines(const std::string& document) {
  int channel[2];
  if (pipe(channel) != 0) std::exit(1);
  pid_t pid = fork();
  if (pid == 0) {
    close(channel[0]);
    platform::script::Install();
    platform::SetExecutablePathForTest(document);
    std::ifstream in(document, std::ios::binary);
    std::string head(1 << 20, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    size_t block = head.find(kStoredOffsetSignature);
    if (block == std::string::npos) _exit(2);
    std::memcpy(const_cast<uint32_t*>(&StoredOffsets.DataOffset), head.data() + block + 16, 4);
    head = std::string();
    in.close();
    ReadFigures f{};
    auto start = std::chrono::steady_clock::now();
    LoadStoredOffsets();
    OpenDocument();
    SetUpCaches();
    for (int32_t n = 1; n <= HeaderImage.LineCount; ++n) {
      const ShortString line = ReadLine(n);
      f.bytes += line.size();
      for (size_t i = 0; i < line.size(); ++i) f.checksum = f.checksum * 31 + line[i];
      if (n == HeaderImage.LineCount / 2) {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        f.rss_half_kb = usage.ru_maxrss;
      }
    }
    f.seconds = Seconds(start);
    f.lines = HeaderImage.LineCount;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    f.rss_all_kb = usage.ru_maxrss;
    if (write(channel[1], &f, sizeof f) != sizeof f) _exit(3);
    _exit(0);
  }
  close(channel[1]);
  ReadFigures f{};
  ssize_t got = read(channel[0], &f, sizeof f);
  close(channel[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (got != sizeof f || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "bench_docstore: reading the document failed\n");
    std::exit(1);
  }
  return f;
}

// Every record of the document decoded by the step table and by the bit walk; the number of
// records where they differ.
int64_t DecoderDifferences(const std::string& document, int64_t& records) {
  std::ifstream in(document, std::ios::binary);
  std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t block = file.find(kStoredOffsetSignature);
  uint32_t data_offset = 0;
  std::memcpy(&data_offset, file.data() + block + 16, 4);
  DocHeader header;
  std::memcpy(&header, file.data() + data_offset, sizeof header);
  file.append(256, '\0');
  BuildCodeTree(header.CodeTree);
  int64_t differences = 0;
  records = header.LineCount;
  for (int32_t n = 0; n < header.LineCount; ++n) {
    int32_t position;
    std::memcpy(&position, file.data() + header.LineIndexPos + 4 * int64_t{n}, 4);
    const auto* record = reinterpret_cast<const uint8_t*>(file.data() + position);
    if (!(DecodeLine(record, 256) == DecodeLineByBits(record, 256))) ++differences;
  }
  ResetLineCodec();
  return differences;
}

// The same checksum over the corpus's lines, to see that every line came back as it went in.
uint64_t CorpusChecksum(const std::string& corpus, int64_t& bytes) {
  std::ifstream in(corpus, std::ios::binary);
  uint64_t checksum = 0;
  bytes = 0;
  std::vector<char> buffer(1 << 20);
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      auto c = static_cast<uint8_t>(buffer[static_cast<size_t>(i)]);
      if (c == '\n') continue;
      checksum = checksum * 31 + c;
      ++bytes;
    }
  }
  return checksum;
}

}  // namespace

int main(int argc, char** argv) {
  std::string script = FindCorpusScript();
  std::string stub = std::string(VELUMAR_BUILD_DIR) + "/velumar-viewer";
  std::string lines = "1000000";
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    if (option == "--script") script = argv[i + 1];
    else if (option == "--stub") stub = argv[i + 1];
    else if (option == "--lines") lines = argv[i + 1];
  }
  if (script.empty()) {
    std::fprintf(stderr, "bench_docstore: make-corpus.sh not found (give --script)\n");
    return 1;
  }
  const fs::path dir = fs::path(VELUMAR_BUILD_DIR) / "bench-corpus";
  fs::create_directories(dir);
  const std::string corpus = dir / ("de-" + lines + ".cp437.txt");
  const std::string document = dir / ("de-" + lines + ".doc");
  const std::string gz = corpus + ".gz";
  if (!fs::exists(corpus)) {
    std::printf("making the corpus (once) ...\n");
    if (Timed("bash " + Quote(script) + " --lines " + lines + " --enc cp437 --out " + Quote(corpus) + " >/dev/null") < 0) {
      std::fprintf(stderr, "bench_docstore: make-corpus.sh failed\n");
      return 1;
    }
  }
  const double mb = static_cast<double>(fs::file_size(corpus)) / 1e6;
  const std::string velumar = std::string(VELUMAR_BUILD_DIR) + "/velumar";

  const double build = Best(Quote(velumar) + " build " + Quote(corpus) + " --encoding cp437 -o " + Quote(document) +
                                " --stub " + Quote(stub),
                            3);
  const double gzip = Best("gzip -6 -c " + Quote(corpus) + " > " + Quote(gz), 1);
  const double gunzip = Best("gzip -dc " + Quote(gz) + " > /dev/null", 3);
  if (build < 0 || gzip < 0 || gunzip < 0) {
    std::fprintf(stderr, "bench_docstore: a command failed\n");
    return 1;
  }
  ReadFigures read = ReadAllLines(document);
  for (int i = 0; i < 2; ++i) {  // best of three, like the others
    ReadFigures again = ReadAllLines(document);
    if (again.seconds < read.seconds) read = again;
  }
  int64_t corpus_bytes = 0;
  const bool same = CorpusChecksum(corpus, corpus_bytes) == read.checksum && corpus_bytes == read.bytes;

  std::printf("corpus            %s: %.1f MB, %s lines\n", corpus.c_str(), mb, lines.c_str());
  const double document_mb = static_cast<double>(fs::file_size(document)) / 1e6;
  const double viewer_mb = static_cast<double>(fs::file_size(stub)) / 1e6;
  std::printf("document          %.1f MB: the viewer %.1f MB and the appended text %.1f MB (%.0f%% of the corpus)\n",
              document_mb, viewer_mb, document_mb - viewer_mb, 100.0 * (document_mb - viewer_mb) / mb);
  std::printf("velumar build     %6.3f s  %6.1f MB/s\n", build, mb / build);
  std::printf("gzip -6           %6.3f s  %6.1f MB/s   build is %.1fx as fast (target 10x)\n", gzip, mb / gzip,
              gzip / build);
  std::printf("ReadLine, all     %6.3f s  %6.1f MB/s   %lld lines%s\n", read.seconds, mb / read.seconds,
              static_cast<long long>(read.lines), same ? ", every line as in the corpus" : ", LINES DIFFER");
  std::printf("gzip -dc          %6.3f s  %6.1f MB/s   reading is %.2fx as fast (target 1x)\n", gunzip, mb / gunzip,
              gunzip / read.seconds);
  std::printf("viewer peak RSS   %ld kB after half of the lines, %ld kB after all of them\n", read.rss_half_kb, read.rss_all_kb);
  int64_t records = 0;
  const int64_t differences = DecoderDifferences(document, records);
  std::printf("step table        decodes %lld of %lld records as the bit walk does\n",
              static_cast<long long>(records - differences), static_cast<long long>(records));
  return same && differences == 0 ? 0 : 1;
}
