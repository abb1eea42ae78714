// Dump and extraction of finished documents.
#include "generator/document_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <vector>

#include "document/doc_file.h"
#include "document/doc_format.h"
#include "document/line_codec.h"
#include "document/record_reader.h"
#include "generator/architecture.h"
#include "text/cp437.h"

namespace {

// The first offset block of the file: the viewer's initialised data comes before anything
// appended, and a text line may well hold the same bytes further on.
bool FindFirstOffsetBlock(const std::string& path, uint32_t& data_offset, uint32_t& quiet_exit_word,
                          uint32_t& language_word) {
  // Reads the file in 1 MiB chunks until the first whole block is found. The three output words
  // are written only on success, so a false return leaves them as the caller set them.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::vector<char> buffer(1 << 20);
  std::string window;  // the tail of the previous chunk, so that a block across chunks is found
  bool found = false;
  while (!found) {
    size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
    if (got == 0) break;
    window.append(buffer.data(), got);
    size_t at = window.find(kStoredOffsetSignature);
    // The signature alone is not enough, as its block may run past what has been read. In that
    // case neither branch fires: the window is kept whole and the next chunk is appended to
    // complete the block.
    if (at != std::string::npos && at + sizeof(StoredOffsetBlock) <= window.size()) {
      // memcpy is used because the block can start at any address in the window, aligned or not.
      // Offsets count from the signature, which opens the block.
      std::memcpy(&data_offset, window.data() + at + offsetof(StoredOffsetBlock, DataOffset), 4);
      std::memcpy(&quiet_exit_word, window.data() + at + offsetof(StoredOffsetBlock, QuietExitWord), 4);
      std::memcpy(&language_word, window.data() + at + offsetof(StoredOffsetBlock, LanguageWord), 4);
      found = true;
    } else if (at == std::string::npos && window.size() > sizeof(StoredOffsetBlock)) {
      // Keeping one block's length of tail is enough: a signature cut off by the chunk's end is
      // shorter than the block, so its beginning stays in the window.
      window.erase(0, window.size() - sizeof(StoredOffsetBlock));
    }
  }
  std::fclose(file);
  return found;
}

// The first bytes of a file (fewer when it is shorter).
std::string FileHead(const std::string& path, size_t size) {
  std::string head(size, '\0');
  std::FILE* file = std::fopen(path.c_str(), "rb");
  // When the file cannot be opened the result is an empty string rather than an error.
  head.resize(file ? std::fread(head.data(), 1, size, file) : 0);
  if (file) std::fclose(file);
  return head;
}

// Header texts for a terminal: every byte as its glyph, so that no control byte of a document
// reaches the terminal.
std::string Shown(std::string_view cp437_text) {
  std::string out;
  // The cast keeps bytes from 128 up as indexes 128 to 255; a signed char would give a negative
  // index.
  for (char c : cp437_text) cp437::AppendUtf8(out, cp437::kGlyph[static_cast<uint8_t>(c)]);
  return out;
}

// The view taken from UnscrambleText's temporary lives until the end of this expression, and Shown
// copies it into its own string by then. Don't split this by storing the view in a variable.
template <size_t N>
std::string ShownField(const StringField<N>& field, bool scrambled) {
  return Shown(scrambled ? UnscrambleText(field.Stored()).view() : field.Stored());
}

// Only nodes without children count as characters, and their depth is the code length. A root with
// a leaf on one side and a node with two leaves on the other gives leaves 3 and longest 2. The
// caller must start both counters at 0.
void CountLeaves(const HuffmanNode* node, int depth, int& leaves, int& longest) {
  if (!node) return;
  if (!node->child[0] && !node->child[1]) {
    ++leaves;
    longest = depth > longest ? depth : longest;
    return;
  }
  CountLeaves(node->child[0], depth + 1, leaves, longest);
  CountLeaves(node->child[1], depth + 1, leaves, longest);
}

const char* OnOff(uint8_t flag) { return flag ? "on" : "off"; }

}  // namespace

// A bad checksum is not an exception here: it only leaves header_valid false, so that the dump can
// still show such a header while the extraction refuses it. Callers have to look at header_valid
// before they use ReadLine.
OpenedDocumentFile OpenDocumentFile(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) throw VelumarError(path + ": cannot open: no such file");
  // Refuses directories and pipes before the search below tries to read them.
  if (!S_ISREG(st.st_mode)) throw VelumarError(path + ": not a regular file");
  OpenedDocumentFile doc;
  doc.file_size = st.st_size;
  if (!FindFirstOffsetBlock(path, doc.data_offset, doc.quiet_exit_word, doc.language_word))
    throw VelumarError(path + ": not a viewer (no offset block)");
  doc.header_valid = OpenDocumentAt(path, doc.data_offset, doc.quiet_exit_word);
  return doc;
}

// Prints as it goes, so a false return still leaves output behind: just the opening lines when the
// header is cut short, all the fields when only the checksum is wrong.
bool DumpDocument(const std::string& path, std::ostream& out) {
  const OpenedDocumentFile doc = OpenDocumentFile(path);
  // This refers to the one shared header image that OpenDocumentFile has just filled; opening
  // another document would change the values under h.
  const DocHeader& h = HeaderImage;
  // Computed again only to show both sums side by side; the verdict printed below is header_valid.
  const uint32_t sum = ComputeHeaderSum(h);
  char hex[64];
  std::snprintf(hex, sizeof hex, "stored %08X, computed %08X", static_cast<uint32_t>(h.HeaderSum), sum);
  out << "file              " << path << " (" << doc.file_size << " bytes)\n"
      << "architecture      " << ExecutableArchitecture(FileHead(path, 64)) << "\n"
      << "DataOffset        " << doc.data_offset << "\n"
      << "QuietExitWord     " << doc.quiet_exit_word
      << (doc.quiet_exit_word == doc.data_offset ? " (no exit question)" : " (exit question asked)") << "\n"
      << "LanguageWord      " << doc.language_word
      << (doc.language_word == 1 ? " (English)" : doc.language_word == 2 ? " (the reader's locale)" : " (German)") << "\n"
      << "checksum          " << hex << ": "
      << (doc.header_valid ? "valid" : "INVALID (the viewer ends with \"CRC-Fehler\")") << "\n";
  // A header that lies wholly inside the file is dumped even with a wrong sum, since its fields
  // may help to find the damage.
  if (!doc.header_valid && doc.data_offset + kDocHeaderSize > static_cast<uint64_t>(doc.file_size)) {
    out << "                  (no complete header at DataOffset)\n";
    return false;
  }
  // PlainNotice is the one text here that is stored unscrambled, hence false. Byte-sized numbers
  // pass through int{}, because a stream would print a uint8_t as a character.
  out << "PlainNotice       " << ShownField(h.PlainNotice, false) << "\n"
      << "Title             " << ShownField(h.Title, true) << "\n"
      << "MakerLine1        " << ShownField(h.MakerLine1, true) << "\n"
      << "MakerLine2        " << ShownField(h.MakerLine2, true) << "\n"
      << "UseMakerLines     " << OnOff(h.UseMakerLines) << "\n"
      << "LineCount         " << h.LineCount << "\n"
      << "LineIndexPos      " << h.LineIndexPos << "\n"
      << "KeywordListOn     " << OnOff(h.KeywordListOn) << "\n"
      << "KeywordCount      " << h.KeywordCount << "\n"
      << "KeywordTablePos   " << h.KeywordTablePos << "\n"
      << "PageTablePos      " << h.PageTablePos << "\n"
      << "PageCount         " << h.PageCount << "\n"
      << "KeywordFieldSize  " << int{h.KeywordFieldSize} << "\n"
      << "Compressed        " << OnOff(h.Compressed) << "\n"
      << "OutputMode        " << int{h.OutputMode} << "\n"
      << "LetterIndex      ";
  // A zero entry means there is nothing to show for that letter, so it is left out.
  for (int k = 0; k < 26; ++k)
    if (h.LetterIndex[k] != 0) out << " " << static_cast<char>('A' + k) << "=" << h.LetterIndex[k];
  int leaves = 0, longest = 0;
  // Without a valid header the tree has not been built for this document, so both numbers stay 0.
  if (doc.header_valid) CountLeaves(&CodeTreeRoot, 0, leaves, longest);
  out << "\nCodeTree          " << leaves << " characters coded, longest code " << longest << " bits\n"
      << "ShowNotice        " << OnOff(h.ShowNotice) << "\n";
  for (int k = 0; k < kNoticeLineCount; ++k) out << "NoticeLines[" << k + 1 << "]    " << ShownField(h.NoticeLines[k], true) << "\n";
  out << "SchemeIndex       " << int{h.SchemeIndex} << "\n"
      << "HelpNote1         " << ShownField(h.HelpNote1, true) << "\n"
      << "HelpNote2         " << ShownField(h.HelpNote2, true) << "\n"
      << "ExitPrompt        " << ShownField(h.ExitPrompt, true) << "\n"
      << "HighlightCount    " << int{h.HighlightCount} << "\n";
  for (int k = 0; k < HighlightWordCount(h); ++k)
    out << "HighlightWords[" << k + 1 << "] " << ShownField(h.HighlightWords[k], true) << "\n";
  // KeywordCount is one higher than the number of keywords reported: a stored 5 is shown as 4, and
  // a stored 0 stays 0 instead of becoming -1.
  out << "counts            " << h.LineCount << " lines, " << h.PageCount << " pages, "
      << (h.KeywordCount > 0 ? h.KeywordCount - 1 : 0) << " keywords\n";
  return doc.header_valid;
}

// Both refusals come before the first write, so a document rejected by them leaves out untouched.
void ExtractDocument(const std::string& path, std::ostream& out, Encoding encoding) {
  const OpenedDocumentFile doc = OpenDocumentFile(path);
  if (!doc.header_valid) throw VelumarError(path + ": the header's checksum does not match");
  const DocHeader& h = HeaderImage;
  // The checksum speaks for the header alone, so the table positions are checked against the file
  // as well before ReadLine follows them.
  if (!DocumentFitsItsFile()) throw VelumarError(path + ": damaged document (its tables lie outside the file)");
  std::string text;
  // ReadLine counts lines from 1, so the last one is LineCount itself.
  for (int32_t n = 1; n <= h.LineCount; ++n) {
    const ShortString line = ReadLine(n);
    if (encoding == Encoding::kUtf8)
      for (char c : line.view()) cp437::AppendUtf8(text, cp437::ToUnicode(static_cast<uint8_t>(c)));
    else
      text.append(line.view());
    text += '\n';
    // Text is handed on once it passes 65,536 bytes, which keeps memory small for long documents;
    // the write after the loop delivers the remainder.
    if (text.size() > (1 << 16)) {
      out << text;
      text.clear();
    }
  }
  out << text;
}
