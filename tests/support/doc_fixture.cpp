// Test documents built with the generator's library and opened by the viewer's start-up.
#include "tests/support/doc_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/startup.h"
#include "document/line_codec.h"
#include "document/record_reader.h"
#include "document/search_filter.h"
#include "platform/platform.h"
#include "tests/support/support.h"

namespace testing_support {
namespace {

// A stand-in viewer: the offset block, then filler up to the asked length.
std::string Stub(size_t size) {
  // The block's signature stands at offset 0. A size smaller than the block does not cut it, so
  // the result can be longer than asked for.
  std::string stub(kStoredOffsetSignature);
  stub.append(kStoredOffsetBlockBase - stub.size(), '\0');
  stub.append(4, '\xFF');  // the language word, unset
  if (size > stub.size()) stub.append(size - stub.size(), 'S');
  return stub;
}

// The offset counts from the first byte of the signature, as offsetof on StoredOffsetBlock gives
// it. A file without the signature yields 0. The copy by memcpy is needed because the word may lie
// at any alignment.
uint32_t StoredWord(const BuiltDocument& doc, size_t offset_in_block) {
  uint32_t value = 0;
  size_t block = doc.bytes.find(kStoredOffsetSignature);
  if (block != std::string::npos) std::memcpy(&value, doc.bytes.data() + block + offset_in_block, 4);
  return value;
}

// These modules keep their state in globals, so one TestDocument can be in use at a time; the
// reset runs before a document is opened and again when it goes.
void ResetDocumentModules() {
  ResetSearchFilter();
  ResetRecordReader();
  ResetLineCodec();
  ResetStartUp();
}

}  // namespace

BuiltDocument BuildTestDocument(const DocRecipe& recipe) {
  TextLines lines;
  for (const std::string& line : recipe.lines) lines.Add(line);
  BuiltDocument doc = BuildDocument(lines, recipe.options, Stub(recipe.stub_size));
  DocHeader h;
  std::memcpy(&h, doc.bytes.data() + doc.data_offset, sizeof h);
  for (const auto& [built, stored] : recipe.stored_keywords) {
    // The text is replaced in place and its length byte stays as it is, so both texts must have
    // the same length.
    if (built.size() != stored.size()) std::abort();
    for (int32_t n = 1; n < h.KeywordCount; ++n) {
      // Records count from 1 and the table position counts from the start of the file. With a
      // field size of 20 a record takes 24 bytes, so record 3 begins 48 bytes after the table's
      // start.
      char* field = doc.bytes.data() + h.KeywordTablePos + static_cast<size_t>(n - 1) * (h.KeywordFieldSize + 4u);
      // Through plain char, a length above 127 could turn negative.
      const auto length = static_cast<uint8_t>(field[0]);
      if (UnscrambleText({field + 1, length}).view() == built)
        std::memcpy(field + 1, UnscrambleText(stored).chars, length);
    }
  }
  return doc;
}

// Of the recipe, the lines and the options count here; the real viewer takes the place of the
// stub, and path takes the place of the file name.
void WriteViewerDocument(const std::string& path, const DocRecipe& recipe,
                         const std::function<void(DocHeader&)>& edit) {
  TextLines lines;
  for (const std::string& line : recipe.lines) lines.Add(line);
  BuiltDocument doc = BuildDocument(lines, recipe.options, ReadFile(BuildDir() + "/velumar-viewer"));
  if (edit) EditHeader(doc, edit);
  WriteFile(path, doc.bytes);
  chmod(path.c_str(), 0755);
}

void EditHeader(BuiltDocument& doc, const std::function<void(DocHeader&)>& edit) {
  DocHeader header;
  std::memcpy(&header, doc.bytes.data() + doc.data_offset, sizeof header);
  edit(header);
  // The sum must follow the edit, since it is computed over the changed header. A value that the
  // edit gives to HeaderSum itself is overwritten.
  header.HeaderSum = static_cast<int32_t>(ComputeHeaderSum(header));
  std::memcpy(doc.bytes.data() + doc.data_offset, &header, sizeof header);
}

TestDocument::TestDocument(const DocRecipe& recipe, Open open) : TestDocument(BuildTestDocument(recipe), open, recipe.file_name) {}

TestDocument::TestDocument(BuiltDocument doc, Open open, const std::string& file_name) : doc_(std::move(doc)) {
  Write(file_name);
  ResetDocumentModules();
  platform::SetExecutablePathForTest(path_);
  // The test program is not the document, so the words are taken from the built bytes and put
  // where LoadStoredOffsets expects them. This happens for Open::kNo too, so that the test can
  // call OpenDocument itself.
  StoredOffsets.DataOffset = StoredWord(doc_, offsetof(StoredOffsetBlock, DataOffset));
  StoredOffsets.QuietExitWord = StoredWord(doc_, offsetof(StoredOffsetBlock, QuietExitWord));
  StoredOffsets.LanguageWord = StoredWord(doc_, offsetof(StoredOffsetBlock, LanguageWord));
  LoadStoredOffsets();
  if (open == Open::kYes) {
    try {
      OpenDocument();
    } catch (...) {  // the destructor will not run
      CleanUp();
      throw;
    }
    SetUpCaches();
    SetUpSearchFilter();
  }
}

void TestDocument::Write(const std::string& file_name) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velumar-test-XXXXXX";
  // mkdtemp writes the chosen name over the X characters, so pattern holds the real directory
  // afterwards.
  if (!mkdtemp(pattern.data())) std::abort();
  directory_ = pattern;
  path_ = directory_ + "/" + file_name;
  std::ofstream(path_, std::ios::binary).write(doc_.bytes.data(), static_cast<std::streamsize>(doc_.bytes.size()));
}

TestDocument::~TestDocument() { CleanUp(); }

// Runs from the destructor, or from the constructor when OpenDocument throws. The error code form
// of remove_all is used so that a failed removal does not throw out of the destructor.
void TestDocument::CleanUp() {
  ResetDocumentModules();
  platform::SetExecutablePathForTest("");
  StoredOffsets.DataOffset = 0;
  StoredOffsets.QuietExitWord = 0;
  StoredOffsets.LanguageWord = kLanguageWordUnset;
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

}  // namespace testing_support
