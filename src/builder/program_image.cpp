/*
 * Finds a program's document block by its fixed bytes, then fills it or reads it back. LocateBlock
 * comes first: it insists on exactly one match and yields the offset that FillBlock and ReadBlock
 * take without checking it again. Both of those work on a local copy of the block, and only
 * FillBlock copies it back into the image.
 */
#include "builder/program_image.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "document/document_block.h"
#include "document/stored_values.h"

namespace {

// The margin and the length, side by side, are the document's own; every
// other byte up to the text is as delivered in every viewer.
constexpr size_t VariableStart = offsetof(DocumentBlock, LeftMargin);
constexpr size_t VariableEnd = offsetof(DocumentBlock, DocMarker);
constexpr size_t SignatureEnd = offsetof(DocumentBlock, Text);
// A field added or resized between the margin and the marker stops the build here, before the
// search could skip bytes that it has to compare.
static_assert(VariableEnd - VariableStart == 3);

const DocumentBlock& Delivered() {
  static constexpr DocumentBlock block = MakeDeliveredBlock();
  return block;
}

const uint8_t* DeliveredBytes() {
  return reinterpret_cast<const uint8_t*>(&Delivered());
}

bool SignatureAt(const std::vector<uint8_t>& image, size_t at) {
  // The whole block must fit, not just its signature, so that the later copies of
  // sizeof(DocumentBlock) bytes at this offset stay inside the image.
  if (at + sizeof(DocumentBlock) > image.size()) return false;
  const uint8_t* expected = DeliveredBytes();
  return std::equal(expected, expected + VariableStart, image.begin() + static_cast<long>(at)) &&
         std::equal(expected + VariableEnd, expected + SignatureEnd,
                    image.begin() + static_cast<long>(at + VariableEnd));
}

}  // namespace

BlockSearch FindBlocks(const std::vector<uint8_t>& image) {
  BlockSearch result;
  const uint8_t* prefix = DeliveredBytes();
  // Searches for the bytes before the margin only; SignatureAt then also compares those from the
  // marker up to the text, so a chance match of the prefix is not counted.
  const std::boyer_moore_horspool_searcher searcher(prefix, prefix + VariableStart);
  auto from = image.begin();
  while (true) {
    const auto hit = std::search(from, image.end(), searcher);
    if (hit == image.end()) break;
    const size_t at = static_cast<size_t>(hit - image.begin());
    if (SignatureAt(image, at)) {
      if (result.Count++ == 0) result.Offset = at;
    }
    // Goes on one byte after the hit, so a failed candidate cannot hide a block that starts inside
    // it.
    from = hit + 1;
  }
  return result;
}

bool LocateBlock(const std::vector<uint8_t>& image, size_t& offset, std::string& problem) {
  const BlockSearch search = FindBlocks(image);
  if (search.Count == 0) {
    problem = "holds no document block; it is not a viewer built by this project";
    return false;
  }
  if (search.Count > 1) {
    problem = "holds " + std::to_string(search.Count) +
              " document blocks, so the one to fill is not clear";
    return false;
  }
  offset = search.Offset;
  return true;
}

void FillBlock(std::vector<uint8_t>& image, size_t offset, const CompiledDocument& doc) {
  DocumentBlock block;
  // Starting from the block as it stands keeps the fields that are not set below, and the copy
  // needs no alignment at the offset.
  std::memcpy(&block, image.data() + offset, sizeof block);
  const std::vector<uint8_t>& text = doc.Text.Bytes;
  // Blanks the whole text area first, so a shorter document leaves nothing of a longer one behind
  // it.
  std::fill(std::begin(block.Text), std::end(block.Text), ' ');
  std::copy(text.begin(), text.end(), block.Text);
  // The stored length is one more than the text: 100 bytes are stored as 101, an empty text as 1.
  // ReadBlock takes the one off again.
  SetDocLength(block, static_cast<uint16_t>(text.size() + 1));
  block.LeftMargin = doc.LeftMargin;
  block.BlockNormalAttr = doc.NormalAttr;
  block.BlockHighlightAttr = doc.HighlightAttr;
  block.BlockStatusAttr = doc.StatusAttr;
  std::memcpy(image.data() + offset, &block, sizeof block);
}

bool ReadBlock(const std::vector<uint8_t>& image, size_t offset, StoredDocument& doc,
               std::string& problem) {
  DocumentBlock block;
  std::memcpy(&block, image.data() + offset, sizeof block);
  const uint16_t length = DocLengthOf(block);
  // Checked before the text is copied, since a length of 0 would put the end of the range before
  // its start.
  if (length < 1 || length > MaxDocLength) {
    problem = "has a document block with a damaged length (" + std::to_string(length) + ")";
    return false;
  }
  doc.Text.assign(block.Text, block.Text + (length - 1));
  doc.LeftMargin = block.LeftMargin;
  doc.NormalAttr = block.BlockNormalAttr;
  doc.HighlightAttr = block.BlockHighlightAttr;
  doc.StatusAttr = block.BlockStatusAttr;
  return true;
}
