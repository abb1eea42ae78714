// Reading a finished document executable back through the viewer's own reader: the header
// dump and the extraction of the text.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

#include "generator/source_text.h"

struct OpenedDocumentFile {
  int64_t file_size = 0;
  uint32_t data_offset = 0;
  uint32_t quiet_exit_word = 0;
  uint32_t language_word = 0;
  bool header_valid = false;  // read in full and the checksum matches
};

// Finds the offset block (the first one: the viewer's data lies before the document), reads the
// header into the viewer's header image and, when it is valid, builds the decoding tree and
// the caches so that ReadLine works. A file without an offset block is a VelumarError.
OpenedDocumentFile OpenDocumentFile(const std::string& path);

// Prints the header fields, the checksum verdict and the counts; false for a bad checksum.
bool DumpDocument(const std::string& path, std::ostream& out);

// Writes every line back as text (colour codes and page breaks as stored), one per line,
// UTF-8 or code page 437. A damaged document is a VelumarError.
void ExtractDocument(const std::string& path, std::ostream& out, Encoding encoding);
