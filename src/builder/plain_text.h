// Packs a text file as it is: every character literal, laid out as a
// terminal shows it (tabs to the next multiple of 8, backspace overstrikes
// as bold and underline), long lines wrapped when asked. The title line and
// its print flag come from the caller, so the file itself needs no editing.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>

#include "builder/compiled_document.h"

struct PlainOptions {
  std::string Title;
  uint8_t Flag = '#';
  bool Wrap = false;  // long lines wrapped at word boundaries, not cut
};

CompiledDocument CompilePlain(std::string_view source, const PlainOptions& options);
