// A file the viewer saved, turned back into text for a UTF-8 editor: each
// byte the glyph the screen shows for it, so arrows and the other low bytes
// stay glyphs instead of becoming control characters.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

// LF line ends, style bytes left out.
std::string Utf8OfSavedFile(const std::vector<uint8_t>& bytes);
