// Turns an author's source into a document: UTF-8 text in which "{" opens
// markup (titles, emphasis, anchors, links, raw bytes, settings) and "{{"
// stands for the brace. Everything else passes through as it is, each
// character becoming its code page 437 byte and each line end a CR.
#pragma once

#include <string_view>
#include <vector>

#include "builder/compiled_document.h"

CompiledDocument CompileMarkup(std::string_view source);
