// Test documents, made by the generator's own library: a list of lines and header options in,
// a document file out, opened by the viewer's start-up so that ReadLine, ReadKeyword,
// PageStart and the header image work as in a real run.
//
//   platform::script::Install();                   // OpenDocument needs a backend
//   testing_support::DocRecipe recipe;
//   recipe.lines = {"Erste Zeile", "\fSeite 2", "\xF8" "1Efarbig"};   // code page 437 bytes
//   recipe.options.keywords = {{"Zeile"}};           // BuildOptions: every header option
//   testing_support::TestDocument doc(recipe);
//   EXPECT_EQ(ReadLine(1), "Erste Zeile");
//
// Options are stored as given (code page 437 texts; scheme and output mode as any byte, so damaged
// values can be tested); field limits still hold and throw VelumarError. Documents with other
// damage: BuildTestDocument, change the bytes (EditHeader keeps the checksum right), then
// TestDocument(doc, Open::kNo) and OpenDocument in the test.
//
// The document lives in its own temporary directory (ProgramDir), under recipe.file_name
// (ProgramName), until the TestDocument is destroyed; files put beside it go with it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "document/doc_format.h"
#include "generator/document_builder.h"

namespace testing_support {

struct DocRecipe {
  std::vector<std::string> lines;  // code page 437; a first character 12 makes a page-break line
  BuildOptions options;            // title, maker and notice lines, help notes, keywords, ...
  size_t stub_size = 64;           // the stand-in viewer's length: the document's DataOffset
  // Keyword texts stored in place of built ones of the same length, as another generator may
  // write them (one that velumar refuses, such as "C++"): {built text, stored text}.
  std::vector<std::pair<std::string, std::string>> stored_keywords;
  std::string file_name = "testdoc";
};

// The whole file (stand-in viewer + document). Errors of the options throw VelumarError.
BuiltDocument BuildTestDocument(const DocRecipe& recipe);

// Changes header fields of a built document and makes its checksum right again (for documents
// with hostile values that the start-up still accepts).
void EditHeader(BuiltDocument& doc, const std::function<void(DocHeader&)>& edit);

// A document executable on the real viewer (the build's velumar-viewer), written to path and
// made executable, for the tests that run it in a pseudo-terminal; `edit` may change its
// header (the checksum is made right again).
void WriteViewerDocument(const std::string& path, const DocRecipe& recipe,
                         const std::function<void(DocHeader&)>& edit = {});

enum class Open { kNo, kYes };

class TestDocument {
 public:
  // Builds the document, writes it, points the program path and the stored offsets at it, and
  // (with Open::kYes) runs OpenDocument and SetUpCaches after resetting their modules.
  explicit TestDocument(const DocRecipe& recipe, Open open = Open::kYes);
  // The same for a file as given (damaged documents); with Open::kNo the test calls
  // OpenDocument itself, e.g. to see it fail.
  TestDocument(BuiltDocument doc, Open open, const std::string& file_name = "testdoc");
  ~TestDocument();
  TestDocument(const TestDocument&) = delete;
  TestDocument& operator=(const TestDocument&) = delete;

  const std::string& path() const { return path_; }
  const std::string& directory() const { return directory_; }
  const BuiltDocument& built() const { return doc_; }

 private:
  void Write(const std::string& file_name);
  void CleanUp();
  BuiltDocument doc_;
  std::string directory_, path_;
};

}  // namespace testing_support
