// A text too long for one block, cut into a book: parts that are each an
// ordinary block's text, with the lines the builder adds to join them (the
// book's contents, each part's own contents, the links to the previous and
// next part) and the table of targets that links across parts go through.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include "builder/compiled_document.h"

enum class SourceKind { Markup, Plain, Markdown };

struct BookPart {
  DocumentText Text;
  int LeadLines = 0;    // body lines the builder put before the author's
  int AuthorLines = 0;  // the author's lines, from the whole text's FirstLine
  int FirstLine = 1;
  std::string Section;  // the part's first words, as its title names them
  int SectionLine = 1;  // the whole text's body line it is named for
  SourcePos From, To;   // the source lines of the author's text in it
};

struct BookTargetLine {
  int Part = 1;  // 1 for the first
  int Line = 1;
};

struct Book {
  std::vector<BookPart> Parts;
  std::vector<BookTargetLine> Targets;  // number FirstBookTarget + index
  std::vector<uint8_t> TitleLine;       // the whole text's, flag and CR included
};

// True when `doc` cannot be one block: too long, too many lines, or parts
// marked by the author.
bool NeedsBook(const CompiledDocument& doc);

// Cuts the whole compiled text; `source` is what it was compiled from, so
// that the cut can find headings, code and form feeds. Errors go to
// `messages`; the book is empty then.
Book CutBook(const CompiledDocument& doc, std::string_view source, SourceKind kind,
             Diagnostics& messages);
