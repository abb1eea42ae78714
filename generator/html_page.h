// The document as one web page: the viewer for the page (a WebAssembly module and its script)
// with the document behind the module, exactly as a terminal document carries it behind its
// viewer, all inside the page, and the text itself for a browser that runs no scripts.
#pragma once
#include <string>
#include <string_view>

#include "generator/document_builder.h"
#include "generator/source_text.h"

// The page's parts as velumar-viewer.html, .js and .wasm hold them.
struct PageParts {
  std::string page_template;  // with the @VELUMAR_...@ places to fill
  std::string glue;           // the module's script
};

// Fills the template: the title (code page 437), the script, the program bytes (the module
// with the document after it, data_offset its length) as base64, the lines as plain text.
// A template or script that does not fit is a VelumarError.
std::string BuildHtmlPage(const PageParts& parts, const BuiltDocument& program, const TextLines& lines,
                          std::string_view title);

// Standard base64 with padding, in one line.
std::string Base64(std::string_view bytes);
