// The book above the key loop: a text of several parts, each an ordinary
// block swapped into the one block the viewer shows. The screens below
// never learn of the other parts; this layer answers where they give up:
// a link past the block's last line, a key they do not use, a search with
// no later match.
#pragma once

#include <stdint.h>

// Reads bytes of the program's file, where the book lies after the
// program; false when they cannot be read.
using BookFileRead = bool (*)(uint32_t offset, uint8_t* to, uint16_t length);

// Looks for a book at the end of a file of FileSize bytes; true when there
// is one, and the viewer's block then shows its first part. A file without
// one leaves the viewer a one-block viewer.
bool OpenBook(BookFileRead read, uint32_t fileSize);
void CloseBook();

// Whether an open book acts on a BIOS key word that the key loop leaves
// alone (the keys to the next and previous part).
bool BookTakesKey(uint16_t keyWord);

// The part in view, 1 for the first; 0 without a book.
uint16_t CurrentPart();
uint16_t BookPartCount();
