// Packs a text file as it is: every character literal, only the code page
// mapping and the line ends applied. The title line and its print flag come
// from the caller, so the file itself needs no editing.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>

#include "builder/compiled_document.h"

struct PlainOptions {
  std::string Title;
  uint8_t Flag = '#';
};

CompiledDocument CompilePlain(std::string_view source, const PlainOptions& options);
