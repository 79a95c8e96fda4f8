// A document as the builder makes it from a source: the text of the block,
// the settings that go beside it, and what the author should hear about.
#pragma once

#include <stdint.h>

#include <vector>

#include "builder/diagnostic.h"
#include "builder/document_check.h"
#include "document/stored_values.h"

// A body line that shows a heading, for a reader that can tell one: its
// level from 2 (the title row is the first) to 6.
struct HeadingLine {
  int Line = 1;
  int Level = 2;

  bool operator==(const HeadingLine&) const = default;
};

struct CompiledDocument {
  DocumentText Text;
  uint8_t LeftMargin = 0;
  uint8_t NormalAttr = StoredNormalAttr;
  uint8_t HighlightAttr = StoredHighlightAttr;
  uint8_t StatusAttr = StoredStatusAttr;
  Diagnostics Messages;
  // Body lines before which the author asked for a new part.
  std::vector<int> PartMarks;
  // Known for Markdown only; other sources have no headings to tell.
  std::vector<HeadingLine> Headings;

  bool HasErrors() const { return ::HasErrors(Messages); }
};
