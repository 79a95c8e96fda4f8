// A book in a page: the same parts, table and trailer that follow a Linux
// program, as a file of their own (no program before them), carried as
// gzip pieces in one JSON element: the parts' texts, then the table. The
// page unpacks the parts only as far as the reader moves.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include "builder/book_cut.h"

constexpr std::string_view PageBookOpening =
    R"(<script type="application/json" id="selfdoc-book">)";

// Fills the page's book element with Book's pieces, or empties it for a
// one-block document (Book null). False when a book is to go into a page
// that has no such element.
bool PutBookInPage(std::vector<uint8_t>& page, const Book* book, std::string& problem);

// The book file a page carries: empty for a page without one, or for a
// program that is no page; false when the element is damaged.
bool BookFileOfPage(const std::vector<uint8_t>& page, std::vector<uint8_t>& file,
                    std::string& problem);
