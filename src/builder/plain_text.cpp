#include "builder/plain_text.h"

#include "builder/char_bytes.h"
#include "builder/source_text.h"
#include "document/document_block.h"

namespace {

// The title comes from the command line: its characters have no place in
// the file, so they are reported at line 0.
void AddTitle(CompiledDocument& doc, const PlainOptions& options) {
  const SourcePos commandLine{0, 0};
  doc.Text.Add(options.Flag, commandLine);
  Diagnostics ignored;
  CharWriter writer(doc.Messages, "--title: ", false);
  for (const SourceChar& c : DecodeSource(options.Title, ignored)) {
    if (c.CodePoint == '\n') {
      doc.Messages.push_back({commandLine, Severity::Error, "--title: a title is one line"});
      continue;
    }
    for (const char byte : writer.BytesOf(c.CodePoint, TextPlace::Title, commandLine))
      doc.Text.Add(static_cast<uint8_t>(byte), commandLine);
  }
  if (!ignored.empty())
    doc.Messages.push_back({commandLine, Severity::Error, "--title: not UTF-8 text"});
  doc.Text.Add(CR, commandLine);
}

}  // namespace

CompiledDocument CompilePlain(std::string_view source, const PlainOptions& options) {
  CompiledDocument doc;
  AddTitle(doc, options);
  CharWriter writer(doc.Messages, "", false);
  for (const SourceChar& c : DecodeSource(source, doc.Messages)) {
    if (c.CodePoint == '\n') {
      doc.Text.Add(CR, c.Pos);
      continue;
    }
    for (const char byte : writer.BytesOf(c.CodePoint, TextPlace::Body, c.Pos))
      doc.Text.Add(static_cast<uint8_t>(byte), c.Pos);
  }
  // A file whose last line has no line end still shows that line whole.
  if (doc.Text.Bytes.back() != CR) doc.Text.Add(CR, doc.Text.Origins.back());
  CheckDocument(doc.Text, doc.LeftMargin, doc.Messages);
  return doc;
}
