// Writes a document back as a source that compiles to the same bytes:
// settings first, then the title, emphasis and links as markup, and every
// byte that no character can stand for as {xHH}. Links come back with line
// numbers, since the anchors were resolved when the document was built.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct StoredDocument {
  std::vector<uint8_t> Text;
  uint8_t LeftMargin = 0;
  uint8_t NormalAttr = 0;
  uint8_t HighlightAttr = 0;
  uint8_t StatusAttr = 0;
};

std::string SourceOfDocument(const StoredDocument& doc);
