// Any source, compiled as markup, as Markdown and as plain text, cut and
// wrapped: either errors that say where (line and column), or a document
// whose block gives back, through the extractor, a source that packs to the
// same bytes.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <string_view>
#include <vector>

#include "builder/extract.h"
#include "builder/markdown.h"
#include "builder/markup.h"
#include "builder/plain_text.h"
#include "builder/program_image.h"
#include "document/stored_values.h"

namespace {

[[noreturn]] void Finding(const std::string& what) {
  fprintf(stderr, "pack fuzz finding: %s\n", what.c_str());
  abort();
}

std::vector<uint8_t> BlockImage(const CompiledDocument& doc) {
  static constexpr DocumentBlock delivered = MakeDeliveredBlock();
  std::vector<uint8_t> image(sizeof delivered);
  memcpy(image.data(), &delivered, sizeof delivered);
  if (doc.Text.Bytes.size() > TextCapacity) Finding("a document larger than the text area");
  FillBlock(image, 0, doc);
  return image;
}

// An author's line count: LF, CR LF and a lone CR each end a line.
int LinesIn(std::string_view source) {
  int lines = 1;
  for (size_t i = 0; i < source.size(); ++i)
    if (source[i] == '\n' ||
        (source[i] == '\r' && (i + 1 >= source.size() || source[i + 1] != '\n')))
      ++lines;
  return lines;
}

void CheckCompiled(std::string_view source, const CompiledDocument& doc) {
  if (doc.HasErrors()) {
    for (const Diagnostic& d : doc.Messages) {
      if (d.Message.empty()) Finding("a message without text");
      if (d.Kind == Severity::Error &&
          (d.Pos.Line < 1 || d.Pos.Column < 1 || d.Pos.Line > LinesIn(source)))
        Finding("error \"" + d.Message + "\" at line " + std::to_string(d.Pos.Line) + " column " +
                std::to_string(d.Pos.Column));
    }
    return;
  }
  const std::vector<uint8_t> image = BlockImage(doc);
  StoredDocument stored;
  std::string problem;
  if (!ReadBlock(image, 0, stored, problem))
    Finding("a packed block does not read back: " + problem);
  const std::string again = SourceOfDocument(stored);
  const CompiledDocument rebuilt = CompileMarkup(again);
  if (rebuilt.HasErrors())
    Finding("the extracted source does not pack: " + rebuilt.Messages[0].Message + "\n" + again);
  if (BlockImage(rebuilt) != image) Finding("the extracted source packs to other bytes:\n" + again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  CheckCompiled(source, CompileMarkup(source));
  CheckCompiled(source, CompileMarkdown(source, {std::nullopt, 'f', "fuzzed.md"}));
  CheckCompiled(source, CompilePlain(source, PlainOptions{"Fuzzed", 'f'}));
  CheckCompiled(source, CompilePlain(source, PlainOptions{"Fuzzed", 'f', true}));
  return 0;
}
