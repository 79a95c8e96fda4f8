// Turns an author's source (UTF-8 text with brace markup) into the bytes of
// a document block: code page 437 text with CR line ends, style codes, link
// markers and resolved link targets.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

struct Diagnostic {
  int Line = 0;
  int Column = 0;
  bool IsError = true;
  std::string Message;
};

struct CompiledDocument {
  std::vector<uint8_t> Text;
  uint8_t LeftMargin = 0;
  uint8_t StatusAttr = 0x70;
  uint8_t NormalAttr = 0x07;
  uint8_t HighlightAttr = 0x0E;
  std::vector<Diagnostic> Diagnostics;

  bool HasErrors() const;
};

CompiledDocument CompileSource(std::string_view source);
