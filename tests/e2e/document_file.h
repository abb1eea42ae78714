// A document executable built on the real viewer by the generator's library, in a
// directory of its own that goes with it, for the tests that run it on a pseudo-terminal.
#pragma once
#include <string>
#include <vector>

#include "generator/document_builder.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/support.h"

namespace e2e {

class DocumentFile {
 public:
  explicit DocumentFile(const BuildOptions& options,
                        const std::vector<std::string>& text = {"Erste Zeile", "Zweite Zeile", "Dritte Zeile"})
      : dir_("velumar-e2e"), path_(dir_.Path("handbuch")) {
    testing_support::DocRecipe recipe;
    recipe.lines = text;
    recipe.options = options;
    testing_support::WriteViewerDocument(path_, recipe);
  }
  const std::string& path() const { return path_; }
  const std::string& directory() const { return dir_.path(); }

 private:
  testing_support::ScratchDir dir_;
  std::string path_;
};

}  // namespace e2e
