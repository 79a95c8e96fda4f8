// A book's DOS program: the .COM's image behind an .EXE header, so that DOS
// loads the image alone and the parts after it stay in the file, read
// when the reader moves to them.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

// The .EXE of a filled .COM image: the same bytes, loaded at the same
// place and entered at its first byte.
std::vector<uint8_t> ExeOfImage(const std::vector<uint8_t>& image);

// Whether a DOS program's name says .COM, which a book cannot be; and the
// name with .EXE in its place.
bool NamesComFile(const std::string& path);
std::string ExeNameFor(const std::string& path);
