// Markdown input: a manual written in Markdown made into the plain text of a document, with
// its headings as the keyword list.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct MarkdownOptions {
  int page_per_heading = 0;  // headings of this level or above begin a page (0: none)
  int wrap = 0;              // > 0: paragraphs and list items are filled to this width
};

struct MarkdownHeading {
  std::string text;  // UTF-8, its markup removed
  int32_t line;      // its line in the plain text (from 1)
};

struct PlainMarkdown {
  std::string text;  // UTF-8 lines, each ending in LF
  std::vector<MarkdownHeading> headings;
};

// The text without its markup: the "#" of headings, emphasis and code markers and link syntax
// go (a link's address follows its text in parentheses), backslash escapes are resolved, code
// blocks stay verbatim without their fences, lists, tables and quotes stay as text. With
// page_per_heading, a page-break line labelled by the heading stands before each heading of
// that level or above.
PlainMarkdown MarkdownToPlain(std::string_view markdown, const MarkdownOptions& options);

// Inline markup removed from one line of text (see MarkdownToPlain).
std::string PlainInline(std::string_view line);

// A file name that says Markdown (.md, .markdown).
bool IsMarkdownName(std::string_view path);
