// Any file taken for a built program: the extractor either refuses it with
// a reason or gives a source. That source packs to the document the file
// holds whenever the builder could have made that document; when it could
// not (a block edited by hand: a title with no line end, more lines than
// the viewer indexes, a margin wider than the row), packing the source says
// what is wrong and where.
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "builder/document_check.h"
#include "builder/extract.h"
#include "builder/markup.h"
#include "builder/markup_words.h"
#include "builder/program_image.h"

namespace {

[[noreturn]] void Finding(const std::string& what) {
  fprintf(stderr, "extract fuzz finding: %s\n", what.c_str());
  abort();
}

// The builder's own checks of a finished document, run on the stored one.
bool BuilderRefuses(const StoredDocument& doc) {
  // The checks measure lines beside a margin the builder would allow.
  if (doc.LeftMargin > MaxLeftMargin) return true;
  DocumentText text;
  for (uint8_t byte : doc.Text) text.Add(byte, SourcePos{1, 1});
  Diagnostics messages;
  CheckDocument(text, doc.LeftMargin, messages);
  return HasErrors(messages);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> image(data, data + size);
  size_t offset = 0;
  std::string problem;
  StoredDocument doc;
  if (!LocateBlock(image, offset, problem) || !ReadBlock(image, offset, doc, problem)) {
    if (problem.empty()) Finding("a refusal without a reason");
    return 0;
  }
  const std::string source = SourceOfDocument(doc);
  const CompiledDocument again = CompileMarkup(source);
  if (again.HasErrors()) {
    if (!BuilderRefuses(doc))
      Finding("the extracted source does not pack: " + again.Messages[0].Message + "\n" + source);
    for (const Diagnostic& d : again.Messages)
      if (d.Kind == Severity::Error && (d.Pos.Line < 1 || d.Pos.Column < 1))
        Finding("error \"" + d.Message + "\" without its place");
    return 0;
  }
  if (again.Text.Bytes != doc.Text || again.LeftMargin != doc.LeftMargin ||
      again.NormalAttr != doc.NormalAttr || again.HighlightAttr != doc.HighlightAttr ||
      again.StatusAttr != doc.StatusAttr)
    Finding("the extracted source packs to another document:\n" + source);
  return 0;
}
