// The headings a page's reading view shows: one list a part (one for a
// one-block document), carried as JSON in an element of its own right
// after the page's document block. Other programs carry none.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include "builder/book_cut.h"
#include "builder/compiled_document.h"

constexpr std::string_view HeadingRecordOpening =
    R"(<script type="application/json" id="selfdoc-headings">)";

using PartHeadings = std::vector<std::vector<HeadingLine>>;

// Each part's headings on its own body lines, the builder's lines before
// the author's counted; for no book, the document's alone.
PartHeadings HeadingsOfParts(const CompiledDocument& doc, const Book& book);

// "[[[3,2],[7,3]]]": a part a list, a heading a pair of line and level.
std::string HeadingRecordText(const PartHeadings& parts);

// Takes out a record the page may carry already (a page packed again) and,
// where some part has headings, puts the new one after the document block.
// A page without a block, and any other program, is left as it is.
void PutHeadingRecord(std::vector<uint8_t>& program, const PartHeadings& parts);
