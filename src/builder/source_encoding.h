// An author's text as UTF-8, whatever it was written in: a byte order mark
// says UTF-16 or UTF-8, and an author names any other encoding that iconv
// knows. For a text that is not UTF-8, a guess at what it is, to advise.
#pragma once

#include <string>
#include <string_view>

#include "builder/diagnostic.h"

// `bytes` in UTF-8 without a byte order mark: as they are when they carry
// none, or from UTF-16 when they carry its mark.
std::string Utf8OfMarkedText(std::string_view bytes);

bool IsKnownEncoding(const std::string& encoding);

// `bytes` read as `encoding` and written as UTF-8, up to the first byte
// that is not in it, which an error names.
std::string Utf8OfEncoding(std::string_view bytes, const std::string& encoding,
                           Diagnostics& messages);

// The encoding that a text that is not UTF-8 most likely is in, by the
// bytes it holds: "UTF-16LE", "CP437", "WINDOWS-1252" or "ISO-8859-1".
const char* LikelyEncoding(std::string_view bytes);
