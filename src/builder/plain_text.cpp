#include "builder/plain_text.h"

#include <set>

#include "builder/char_bytes.h"
#include "builder/source_text.h"
#include "document/document_block.h"

namespace {

// Marks that plain text uses often and the code page lacks, written with
// what it has, so that a README goes in as it is.
struct StandIn {
  uint32_t CodePoint;
  const char* Text;
};
constexpr StandIn StandIns[] = {
    {0x2013, "-"}, {0x2014, "--"}, {0x2212, "-"},  {0x2026, "..."}, {0x00D7, "x"},   {0x2018, "'"},
    {0x2019, "'"}, {0x201C, "\""}, {0x201D, "\""}, {0x2022, "*"},   {0x20AC, "EUR"},
};

const char* StandInOf(uint32_t codePoint) {
  for (const StandIn& s : StandIns)
    if (s.CodePoint == codePoint) return s.Text;
  return nullptr;
}

// The title comes from the command line: its characters have no place in
// the file, so they are reported at line 0.
void AddTitle(CompiledDocument& doc, const PlainOptions& options) {
  const SourcePos commandLine{0, 0};
  doc.Text.Add(options.Flag, commandLine);
  Diagnostics ignored;
  for (const SourceChar& c : DecodeSource(options.Title, ignored)) {
    const ByteOrProblem b = ByteOfChar(c.CodePoint, TextPlace::Title);
    if (c.CodePoint == '\n' || b.Byte < 0)
      doc.Messages.push_back(
          {commandLine, Severity::Error,
           "--title: " + (c.CodePoint == '\n' ? "a title is one line" : b.Problem)});
    else
      doc.Text.Add(static_cast<uint8_t>(b.Byte), commandLine);
  }
  if (!ignored.empty())
    doc.Messages.push_back({commandLine, Severity::Error, "--title: not UTF-8 text"});
  doc.Text.Add(CR, commandLine);
}

}  // namespace

CompiledDocument CompilePlain(std::string_view source, const PlainOptions& options) {
  CompiledDocument doc;
  AddTitle(doc, options);
  std::set<uint32_t> warned;
  for (const SourceChar& c : DecodeSource(source, doc.Messages)) {
    if (c.CodePoint == '\n') {
      doc.Text.Add(CR, c.Pos);
      continue;
    }
    const ByteOrProblem b = ByteOfChar(c.CodePoint, TextPlace::Body);
    const char* standIn = b.Byte < 0 ? StandInOf(c.CodePoint) : nullptr;
    if (standIn != nullptr) {
      // Said once for each character, where it first stands.
      if (warned.insert(c.CodePoint).second)
        doc.Messages.push_back(
            {c.Pos, Severity::Warning, b.Problem + "; written as " + standIn + " here and after"});
      for (const char* ch = standIn; *ch != 0; ++ch) doc.Text.Add(static_cast<uint8_t>(*ch), c.Pos);
    } else if (b.Byte < 0) {
      doc.Messages.push_back({c.Pos, Severity::Error, b.Problem});
    } else {
      doc.Text.Add(static_cast<uint8_t>(b.Byte), c.Pos);
    }
  }
  // A file whose last line has no line end still shows that line whole.
  if (doc.Text.Bytes.back() != CR) doc.Text.Add(CR, doc.Text.Origins.back());
  CheckDocument(doc.Text, doc.LeftMargin, doc.Messages);
  return doc;
}
