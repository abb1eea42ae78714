// Figures for the document store on the 1,000,000-line German corpus: `velumar build` against
// gzip -6 on the same input, reading every line in order through ReadLine against gzip -dc of
// the same text, and the viewer's peak memory while it reads the whole document.
//
//   bench_docstore [--corpus FILE | --lines N] [--stub viewer] [--runs N] [--tsv]
//
// Without --corpus the corpus is made once into the build tree (deterministic, with
// bench_make_corpus) and reused.
// The document and the gzip file are written beside the corpus.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/figures.h"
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

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// The header's position as the generator stored it. The block lies in the viewer's data,
// which a static release build places beyond its first megabyte, so the whole file is
// searched (by the parent, whose memory is not measured). 0 when there is none.
uint32_t StoredDataOffset(const std::string& document) {
  std::ifstream in(document, std::ios::binary);
  std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t block = file.find(kStoredOffsetSignature);
  uint32_t offset = 0;
  if (block != std::string::npos) std::memcpy(&offset, file.data() + block + 16, 4);
  return offset;
}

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
  const uint32_t data_offset = StoredDataOffset(document);
  int channel[2];
  if (pipe(channel) != 0) std::exit(1);
  pid_t pid = fork();
  if (pid == 0) {
    close(channel[0]);
    platform::script::Install();
    platform::SetExecutablePathForTest(document);
    if (data_offset == 0) _exit(2);
    StoredOffsets.DataOffset = data_offset;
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
  std::string stub = std::string(VELUMAR_BUILD_DIR) + "/velumar-viewer";
  std::string lines = "1000000", corpus;
  int runs = 3;
  bool tsv = false;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool has_value = i + 1 < argc;
    if (option == "--tsv") tsv = true;
    else if (option == "--stub" && has_value) stub = argv[++i];
    else if (option == "--lines" && has_value) lines = argv[++i];
    else if (option == "--corpus" && has_value) corpus = argv[++i];
    else if (option == "--runs" && has_value) runs = std::max(1, std::atoi(argv[++i]));
    else {
      std::fprintf(stderr, "usage: bench_docstore [--corpus FILE | --lines N] [--stub viewer] "
                           "[--runs N] [--tsv]\n");
      return 2;
    }
  }
  const fs::path dir = corpus.empty() ? fs::path(VELUMAR_BUILD_DIR) / "bench-corpus" : fs::path(corpus).parent_path();
  fs::create_directories(dir);
  if (corpus.empty()) corpus = dir / ("de-" + lines + ".cp437.txt");
  const std::string stem = fs::path(corpus).stem();
  const std::string document = dir / (stem + ".store.doc");
  const std::string gz = dir / (stem + ".gz");
  if (!fs::exists(corpus)) {
    std::fprintf(stderr, "making the corpus (once) ...\n");
    if (Timed(Quote(VELUMAR_MAKE_CORPUS) + " --lines " + lines + " --enc cp437 --out " + Quote(corpus) + " >/dev/null") < 0) {
      std::fprintf(stderr, "bench_docstore: bench_make_corpus failed\n");
      return 1;
    }
  }
  const double mb = static_cast<double>(fs::file_size(corpus)) / 1e6;
  const std::string velumar = std::string(VELUMAR_BUILD_DIR) + "/velumar";
  const std::string build_command =
      Quote(velumar) + " build " + Quote(corpus) + " --encoding cp437 -o " + Quote(document) + " --stub " + Quote(stub);

  // Ours and the peer in turn, so that a noisy moment of the machine falls on both.
  bench::Figures figures(tsv);
  ReadFigures read{};
  for (int run = 0; run < runs; ++run) {
    const double build = Timed(build_command);
    const double gzip = Timed("gzip -6 -c " + Quote(corpus) + " > " + Quote(gz));
    const double gunzip = Timed("gzip -dc " + Quote(gz) + " > /dev/null");
    if (build < 0 || gzip < 0 || gunzip < 0) {
      std::fprintf(stderr, "bench_docstore: a command failed\n");
      return 1;
    }
    read = ReadAllLines(document);
    figures.Add("build_mbps", "ours", mb / build);
    figures.Add("build_mbps", "gzip-6", mb / gzip);
    figures.Add("read_mbps", "ours", mb / read.seconds);
    figures.Add("read_mbps", "gzip-dc", mb / gunzip);
    figures.Add("read_rss_kb", "ours", static_cast<double>(read.rss_all_kb));
  }
  int64_t corpus_bytes = 0;
  const bool same = CorpusChecksum(corpus, corpus_bytes) == read.checksum && corpus_bytes == read.bytes;
  int64_t records = 0;
  const int64_t differences = DecoderDifferences(document, records);

  const double document_mb = static_cast<double>(fs::file_size(document)) / 1e6;
  const double viewer_mb = static_cast<double>(fs::file_size(stub)) / 1e6;
  const double gz_mb = static_cast<double>(fs::file_size(gz)) / 1e6;
  figures.Add("size_mb", "document", document_mb);
  figures.Add("size_mb", "viewer", viewer_mb);
  figures.Add("size_mb", "plain", mb);
  figures.Add("size_mb", "gzip-6", gz_mb);
  figures.Add("check", "lines_as_in_corpus", same ? 1 : 0);
  figures.Add("check", "step_table_as_bit_walk", differences == 0 ? 1 : 0);
  if (tsv) return same && differences == 0 ? 0 : 1;

  auto median = [&](const char* figure, const char* subject) { return figures.Get(figure, subject).Median(); };
  std::printf("corpus            %s: %.1f MB, %s lines; median (min-max) of %d runs\n", corpus.c_str(), mb,
              std::to_string(read.lines).c_str(), runs);
  std::printf("document          %.1f MB: the viewer %.1f MB and the appended text %.1f MB (%.0f%% of the corpus); "
              "gzip -6 %.1f MB\n",
              document_mb, viewer_mb, document_mb - viewer_mb, 100.0 * (document_mb - viewer_mb) / mb, gz_mb);
  std::printf("velumar build     %s MB/s\n", figures.Spread("build_mbps", "ours", "%.1f").c_str());
  std::printf("gzip -6           %s MB/s   build is %.1fx as fast (target 10x)\n",
              figures.Spread("build_mbps", "gzip-6", "%.1f").c_str(),
              median("build_mbps", "ours") / median("build_mbps", "gzip-6"));
  std::printf("ReadLine, all     %s MB/s   %lld lines%s\n", figures.Spread("read_mbps", "ours", "%.1f").c_str(),
              static_cast<long long>(read.lines), same ? ", every line as in the corpus" : ", LINES DIFFER");
  std::printf("gzip -dc          %s MB/s   reading is %.2fx as fast (target 1x)\n",
              figures.Spread("read_mbps", "gzip-dc", "%.1f").c_str(),
              median("read_mbps", "ours") / median("read_mbps", "gzip-dc"));
  std::printf("viewer peak RSS   %ld kB after half of the lines, %ld kB after all of them\n", read.rss_half_kb, read.rss_all_kb);
  std::printf("step table        decodes %lld of %lld records as the bit walk does\n",
              static_cast<long long>(records - differences), static_cast<long long>(records));
  return same && differences == 0 ? 0 : 1;
}
