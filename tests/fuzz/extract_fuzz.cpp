// Any file taken for a built program: the extractor either refuses it with
// a reason or gives a source, and that source packs to the document the
// file holds.
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "builder/extract.h"
#include "builder/markup.h"
#include "builder/program_image.h"

namespace {

[[noreturn]] void Finding(const std::string& what) {
  fprintf(stderr, "extract fuzz finding: %s\n", what.c_str());
  abort();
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
  if (again.HasErrors())
    Finding("the extracted source does not pack: " + again.Messages[0].Message + "\n" + source);
  if (again.Text.Bytes != doc.Text || again.LeftMargin != doc.LeftMargin ||
      again.NormalAttr != doc.NormalAttr || again.HighlightAttr != doc.HighlightAttr ||
      again.StatusAttr != doc.StatusAttr)
    Finding("the extracted source packs to another document:\n" + source);
  return 0;
}
