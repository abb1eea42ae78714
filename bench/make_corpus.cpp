// The benchmarks' corpus: deterministic German prose, the same for the same arguments.
//
//   bench_make_corpus --out FILE [--lines N] [--seed S] [--enc cp437|latin1|utf8] [--eol lf|crlf]
//                     [--words FILE]
//
// Line 1 is "KORPUS seed=S lines=N enc=E eol=L" (the marker of the first screen), the last line
// "ENDE DES KORPUS QQMARKE" (the marker of the end: QQMARKE is nowhere else, and neither are
// the search benchmarks' terms). Between them sentences of common German words and words of
// the word list (/usr/share/dict/ngerman, from the Debian package wngerman; without it, words
// made of syllables), every text line 20 to 100 characters, and a line holding only a form
// feed every 55 to 65 lines. Umlauts and sharp s are single bytes in code page 437 or
// Latin-1. Beside the corpus FILE.manifest records what it is made of, with its SHA-256; it
// is printed too.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "text/cp437.h"

namespace {

// splitmix64: small, fast and the same everywhere.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  size_t Below(size_t n) { return static_cast<size_t>(Next() % n); }

 private:
  uint64_t state_;
};

constexpr const char* kCommonWords =
    "der die das und ist nicht mit für über dass ein eine zu von auf im den dem sich es auch als wie "
    "bei nach aus wird sind war noch nur so können müssen würde schön größer Bücher Straße Mädchen "
    "Frühling Öl Ärger Übung natürlich während außerdem später möglich zurück hören gehört fünf Tür "
    "Käse König Mühle Füße Grüße Größe wir ihr sie er hat haben werden oder aber wenn dann doch schon "
    "sehr mehr hier dort heute Zeit Jahr Menschen Arbeit";

std::u32string Decode(std::string_view utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    char32_t u = 0;
    const size_t n = cp437::DecodeUtf8(utf8, i, u);
    if (n == 0) return {};
    out += u;
    i += n;
  }
  return out;
}

bool IsLetter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7);
}

// A word every encoding can write, of 2 to 24 letters (or hyphens), and none that could meet
// the markers or the search benchmarks' terms.
bool Usable(const std::u32string& word) {
  if (word.size() < 2 || word.size() > 24) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    const char32_t c = word[i];
    if (!(IsLetter(c) || c == U'-') || cp437::FromUnicode(c) < 0) return false;
    if (i > 0 && (c == U'q' || c == U'Q') && (word[i - 1] == U'q' || word[i - 1] == U'Q')) return false;
  }
  return true;
}

std::vector<std::u32string> Split(std::string_view text, char separator) {
  std::vector<std::u32string> words;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    std::u32string word = Decode(text.substr(start, end - start));
    if (Usable(word)) words.push_back(std::move(word));
    start = end + 1;
  }
  return words;
}

std::vector<std::u32string> SyllableWords(Random& random) {
  static const char* const kSyllables[] = {
      "ba", "be", "bi", "bo", "bu", "da", "de", "di", "do", "ka", "ke", "ki", "ko", "la", "le",  "li",
      "lo", "ma", "me", "mi", "mo", "na", "ne", "ni", "no", "ra", "re", "ri", "ro", "sa", "se",  "si",
      "ta", "te", "ti", "to", "ä",  "ö",  "ü",  "ß",  "sch", "ch", "ei", "au", "eu", "en", "er", "ung"};
  std::vector<std::u32string> words;
  for (int k = 0; k < 40000; ++k) {
    std::string word;
    for (size_t n = 1 + random.Below(4); n > 0; --n)
      word += kSyllables[random.Below(std::size(kSyllables))];
    std::u32string decoded = Decode(word);
    if (Usable(decoded)) words.push_back(std::move(decoded));
  }
  return words;
}

char32_t Upper(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  return c;
}

// The words one after another, in sentences of 4 to 14 words: the first capitalised, the
// last with a full stop, a comma after one word in twelve or so.
class Sentences {
 public:
  Sentences(Random& random, const std::vector<std::u32string>& common, const std::vector<std::u32string>& words)
      : random_(random), common_(common), words_(words) {}

  std::u32string Next() {
    if (left_ == 0) {
      left_ = 4 + random_.Below(11);
      first_ = true;
    }
    std::u32string word = random_.Below(100) < 45 ? common_[random_.Below(common_.size())]
                                                  : words_[random_.Below(words_.size())];
    if (first_) word[0] = Upper(word[0]);
    first_ = false;
    if (--left_ == 0) {
      word += U'.';
    } else if (random_.Below(100) < 8) {
      word += U',';
    }
    return word;
  }

 private:
  Random& random_;
  const std::vector<std::u32string>& common_;
  const std::vector<std::u32string>& words_;
  size_t left_ = 0;
  bool first_ = false;
};

enum class Encoding { kCp437, kLatin1, kUtf8 };

void Encode(const std::u32string& text, Encoding encoding, std::string& out) {
  for (char32_t c : text) {
    if (encoding == Encoding::kUtf8) {
      cp437::AppendUtf8(out, c);
    } else {
      out += static_cast<char>(encoding == Encoding::kCp437 ? cp437::FromUnicode(c) : static_cast<int>(c));
    }
  }
}

std::string Sha256Of(const std::string& path) {
  std::string command = "sha256sum '" + path + "'";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "-";
  char digest[65] = {};
  const bool read = std::fscanf(pipe, "%64s", digest) == 1;
  return pclose(pipe) == 0 && read ? digest : "-";
}

int Usage() {
  std::fprintf(stderr,
               "usage: bench_make_corpus --out FILE [--lines N] [--seed S] [--enc cp437|latin1|utf8] "
               "[--eol lf|crlf] [--words FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  long lines = 1000000;
  uint64_t seed = 42;
  std::string enc = "cp437", eol = "lf", out, words_path = "/usr/share/dict/ngerman";
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    if (option == "--lines") lines = std::atol(value.c_str());
    else if (option == "--seed") seed = std::strtoull(value.c_str(), nullptr, 10);
    else if (option == "--enc") enc = value;
    else if (option == "--eol") eol = value;
    else if (option == "--out") out = value;
    else if (option == "--words") words_path = value;
    else return Usage();
  }
  if (out.empty() || lines < 2 || (enc != "cp437" && enc != "latin1" && enc != "utf8") ||
      (eol != "lf" && eol != "crlf"))
    return Usage();
  const Encoding encoding = enc == "cp437" ? Encoding::kCp437 : enc == "latin1" ? Encoding::kLatin1 : Encoding::kUtf8;
  const std::string newline = eol == "crlf" ? "\r\n" : "\n";

  Random random(seed);
  const std::vector<std::u32string> common = Split(kCommonWords, ' ');
  std::ifstream list(words_path, std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
  std::vector<std::u32string> words = Split(raw, '\n');
  std::string source = words_path, source_sha = Sha256Of(words_path);
  if (words.empty()) {
    words = SyllableWords(random);
    source = "syllables";
    source_sha = "-";
  }

  const std::string temporary = out + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) {
    std::perror(temporary.c_str());
    return 1;
  }
  std::string buffer;
  uint64_t bytes = 0;
  auto emit = [&](bool last = false) {
    if (buffer.size() >= (1 << 16) || last) {
      std::fwrite(buffer.data(), 1, buffer.size(), file);
      bytes += buffer.size();
      buffer.clear();
    }
  };
  buffer = "KORPUS seed=" + std::to_string(seed) + " lines=" + std::to_string(lines) + " enc=" + enc + " eol=" + eol +
           newline;
  Sentences sentences(random, common, words);
  std::u32string carried;  // the word that did not fit on the line before
  long form_feeds = 0;
  long next_form_feed = 55 + static_cast<long>(random.Below(11));
  for (long number = 2; number < lines; ++number) {
    if (number == next_form_feed) {
      buffer += '\f' + newline;
      ++form_feeds;
      next_form_feed = number + 55 + static_cast<long>(random.Below(11));
      continue;
    }
    // Up to a length drawn for the line; a line still short of 20 takes the word that overruns
    // it (a word has at most 25 characters, so the line stays within 100).
    const size_t target = 20 + random.Below(81);
    std::u32string line;
    for (;;) {
      std::u32string word = carried.empty() ? sentences.Next() : std::move(carried);
      carried.clear();
      const size_t length = line.size() + (line.empty() ? 0 : 1) + word.size();
      if (length > target && line.size() >= 20) {
        carried = std::move(word);
        break;
      }
      if (!line.empty()) line += U' ';
      line += word;
      if (length > target) break;
    }
    Encode(line, encoding, buffer);
    buffer += newline;
    emit();
  }
  buffer += "ENDE DES KORPUS QQMARKE" + newline;
  emit(true);
  if (std::fclose(file) != 0 || std::rename(temporary.c_str(), out.c_str()) != 0) {
    std::perror(out.c_str());
    return 1;
  }

  const std::string name = out.substr(out.rfind('/') + 1);
  const std::string manifest = "file=" + name + "\nlines=" + std::to_string(lines) + "\nseed=" + std::to_string(seed) +
                               "\nenc=" + enc + "\neol=" + eol + "\nbytes=" + std::to_string(bytes) +
                               "\nformfeeds=" + std::to_string(form_feeds) + "\nsha256=" + Sha256Of(out) +
                               "\nwords_source=" + source + "\nwords_sha256=" + source_sha +
                               "\nwords_used=" + std::to_string(words.size()) + "\n";
  std::FILE* m = std::fopen((out + ".manifest").c_str(), "w");
  if (!m || std::fputs(manifest.c_str(), m) < 0 || std::fclose(m) != 0) {
    std::perror((out + ".manifest").c_str());
    return 1;
  }
  std::fputs(manifest.c_str(), stdout);
  return 0;
}
