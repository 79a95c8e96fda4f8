// The document block inside a built program. The block is found by its
// fixed bytes (offsets 0 through the marker, the margin and length aside),
// which every viewer carries as they were delivered, and filled in place.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "builder/compiled_document.h"
#include "builder/extract.h"

struct BlockSearch {
  size_t Count = 0;   // blocks found
  size_t Offset = 0;  // where the first one starts
};

BlockSearch FindBlocks(const std::vector<uint8_t>& image);

// The one block of a program, or a message that says why there is none.
bool LocateBlock(const std::vector<uint8_t>& image, size_t& offset, std::string& problem);

// Writes text, length, margin and colours; every byte after the text is a
// space. The document must fit.
void FillBlock(std::vector<uint8_t>& image, size_t offset, const CompiledDocument& doc);

bool ReadBlock(const std::vector<uint8_t>& image, size_t offset, StoredDocument& doc,
               std::string& problem);
