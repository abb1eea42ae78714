// The document as plain text, for a standard output that is not a terminal (a pipe or a file):
// one line per document line without colour codes, a page-break line as a lone form feed,
// converted from code page 437 to UTF-8.
#pragma once
#include <cstdio>

// Sets up the caches and writes every line to out; the exit code: 0, or 1 when the output
// could not be written.
int WritePlainText(std::FILE* out);
