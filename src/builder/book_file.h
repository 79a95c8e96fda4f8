// A book in a program file: its parts and table after the program, and the
// whole text read back from them for --extract.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "builder/book_cut.h"

// Appends the book's parts, table and trailer to `program`.
void AppendBook(std::vector<uint8_t>& program, const Book& book);

struct StoredPart {
  std::vector<uint8_t> Text;
  int LeadLines = 0, AuthorLines = 0, FirstLine = 1;
};

struct StoredBook {
  size_t ProgramEnd = 0;  // where the program before the book ends
  std::vector<StoredPart> Parts;
  std::vector<BookTargetLine> Targets;
  std::vector<uint8_t> TitleLine;
};

enum class BookRead { None, Found, Damaged };

BookRead ReadBook(const std::vector<uint8_t>& file, StoredBook& book, std::string& problem);

// The author's whole text again, links as whole-text line numbers, and the
// body line each part after the first begins at.
std::vector<uint8_t> WholeTextOf(const StoredBook& book, std::vector<int>& partStarts);

// Writes "{part}" on a line of its own before each of those body lines of
// `source`, a source written back from the whole text.
std::string WithPartMarks(const std::string& source, const std::vector<uint8_t>& wholeText,
                          const std::vector<int>& partStarts);
