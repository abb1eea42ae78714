// What a document's bytes are: the sample document, the viewer it carries, and the viewer's
// loaded sections by the library they came from, read from the viewer's link map
// (build/velumar-viewer.map, written by the link of a non-sanitizer build); the same for each
// cross-built viewer (build/<arch>/). Figures, not a test.
//
//   bench_viewer_size [--tsv]     --tsv: only the sizes, "viewer_bytes<TAB>arch<TAB>bytes" and
//                                 "sample_bytes<TAB>arch<TAB>bytes", for bench/run
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Sections that end up in the file: code, constants, initialised data, unwinding tables.
bool Loaded(const std::string& section) {
  for (const char* kind : {".text", ".rodata", ".data", ".tdata", ".eh_frame", ".gcc_except_table", ".init_array",
                           ".fini_array", "__libc_"})
    if (section.rfind(kind, 0) == 0) return true;
  return false;
}

// "/usr/lib/x86_64-linux-gnu/libc.a(malloc.o)" -> "libc.a", "malloc.o"
void Origin(const std::string& file, std::string& library, std::string& member) {
  const std::string base = file.substr(file.rfind('/') + 1);
  if (base.find(".ltrans") != std::string::npos) {  // a release build's own code, optimised as one
    library = member = "velumar's libraries (link-time optimised)";
    return;
  }
  const size_t paren = base.find('(');
  library = paren == std::string::npos ? base : base.substr(0, paren);
  member = paren == std::string::npos ? base : base.substr(paren + 1, base.size() - paren - 2);
}

void Print(const char* heading, const std::map<std::string, uint64_t>& sizes, uint64_t total, size_t count) {
  std::vector<std::pair<std::string, uint64_t>> sorted(sizes.begin(), sizes.end());
  std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.second > b.second; });
  std::printf("\n%s\n", heading);
  for (size_t k = 0; k < sorted.size() && k < count; ++k)
    std::printf("  %-40s %8llu bytes  %5.1f %%\n", sorted[k].first.c_str(),
                static_cast<unsigned long long>(sorted[k].second), 100.0 * static_cast<double>(sorted[k].second) / static_cast<double>(total));
}

}  // namespace

// The link map's loaded sections by library and by object.
void Breakdown(const fs::path& map) {
  std::ifstream in(map);
  if (!in) {
    std::printf("no link map (%s): a sanitizer build has none\n", map.c_str());
    return;
  }
  std::map<std::string, uint64_t> by_library, by_member;
  uint64_t total = 0;
  bool in_memory_map = false;
  std::string pending;  // a section name whose address, size and file follow on the next line
  for (std::string line; std::getline(in, line);) {
    if (!in_memory_map) {
      in_memory_map = line.rfind("Linker script and memory map", 0) == 0;
      continue;
    }
    std::istringstream words(line);
    std::string section, address, size, file;
    if (line.size() > 1 && line[0] == ' ' && line[1] == '.') {
      words >> section;
      if (!(words >> address)) {
        pending = section;
        continue;
      }
    } else if (!pending.empty() && line.rfind("                ", 0) == 0) {
      section = pending;
      words >> address;
    } else {
      pending.clear();
      continue;
    }
    pending.clear();
    if (!(words >> size >> file) || address.rfind("0x", 0) != 0 || size.rfind("0x", 0) != 0 || !Loaded(section))
      continue;
    const uint64_t bytes = std::stoull(size, nullptr, 16);
    std::string library, member;
    Origin(file, library, member);
    by_library[library] += bytes;
    by_member[library + "(" + member + ")"] += bytes;
    total += bytes;
  }
  std::printf("viewer sections from the link map: %llu bytes\n", static_cast<unsigned long long>(total));
  if (total == 0) return;
  Print("by library:", by_library, total, 20);
  Print("largest objects:", by_member, total, 15);
}

int main(int argc, char** argv) {
  const bool tsv = argc > 1 && std::string(argv[1]) == "--tsv";
  const std::string build = VELUMAR_BUILD_DIR;
  const fs::path sample = build + "/handbuch";
  // The native viewer lies in the build tree, the cross-built ones in a folder of their name.
  std::vector<std::pair<std::string, fs::path>> viewers = {{VELUMAR_OWN_ARCH, build}};
  std::istringstream cross(VELUMAR_CROSS_VIEWERS);
  for (std::string arch; cross >> arch;) viewers.emplace_back(arch, build + "/" + arch);
  if (!fs::exists(build + "/velumar-viewer") || !fs::exists(sample)) {
    std::fprintf(stderr, "build the viewer and the sample document first\n");
    return 1;
  }
  // A document for any architecture is its viewer and the same appended bytes.
  const auto document_bytes = fs::file_size(sample) - fs::file_size(build + "/velumar-viewer");
  for (const auto& [arch, dir] : viewers) {
    const fs::path viewer = dir / "velumar-viewer";
    if (!fs::exists(viewer)) {
      std::fprintf(stderr, "no %s viewer: %s\n", arch.c_str(), viewer.c_str());
      return 1;
    }
    const auto viewer_bytes = fs::file_size(viewer);
    if (tsv) {
      std::printf("viewer_bytes\t%s\t%llu\nsample_bytes\t%s\t%llu\n", arch.c_str(),
                  static_cast<unsigned long long>(viewer_bytes), arch.c_str(),
                  static_cast<unsigned long long>(viewer_bytes + document_bytes));
      continue;
    }
    std::printf("%s: the sample document for it is %llu bytes = viewer %s %llu + document %llu\n", arch.c_str(),
                static_cast<unsigned long long>(viewer_bytes + document_bytes), viewer.c_str(),
                static_cast<unsigned long long>(viewer_bytes), static_cast<unsigned long long>(document_bytes));
    Breakdown(dir / "velumar-viewer.map");
    std::printf("\n");
  }
  return 0;
}
