// Checks on a finished document text that hold whatever the source looked
// like: the block's capacity, the viewer's line table, the screen's width.
#pragma once

#include <stdint.h>

#include <vector>

#include "builder/diagnostic.h"

// The bytes of a document and, for each, where in the source it came from.
struct DocumentText {
  std::vector<uint8_t> Bytes;
  std::vector<SourcePos> Origins;

  void Add(uint8_t byte, SourcePos from) {
    Bytes.push_back(byte);
    Origins.push_back(from);
  }
};

// What the viewer's index will make of a text.
struct DocumentFacts {
  bool HasTitle = false;
  int LastLine = 0;
  int MenuPicks = 0;
};

DocumentFacts FactsOf(const std::vector<uint8_t>& text);

// `wideAdvice`, when given, is added to the warning about a line too wide.
void CheckDocument(const DocumentText& text, uint8_t leftMargin, Diagnostics& diagnostics,
                   const char* wideAdvice = nullptr);
