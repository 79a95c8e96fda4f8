/*
 * Two fixed tables turn a code page byte into a character for terminals without UTF-8. PutGlyph in
 * the painter asks LineDrawingOf first and falls back to StandInOf when that, or the terminal's
 * own map, gives 0.
 */
#include "host/terminal_glyphs.h"

namespace {

// Set is an index into the painter's caps_.LineDrawing, not the character sent.
struct LineGlyph {
  uint8_t Byte;
  char Set;
};
// Double lines draw as single ones; shades as the checkerboard.
constexpr LineGlyph LineGlyphs[] = {
    {0x04, '`'}, {0x18, '-'}, {0x19, '.'}, {0x1A, '+'}, {0x1B, ','}, {0x10, '+'}, {0x11, ','},
    {0x1E, '-'}, {0x1F, '.'}, {0x9C, '}'}, {0xB0, 'a'}, {0xB1, 'a'}, {0xB2, 'a'}, {0xB3, 'x'},
    {0xB4, 'u'}, {0xB5, 'u'}, {0xB6, 'u'}, {0xB7, 'k'}, {0xB8, 'k'}, {0xB9, 'u'}, {0xBA, 'x'},
    {0xBB, 'k'}, {0xBC, 'j'}, {0xBD, 'j'}, {0xBE, 'j'}, {0xBF, 'k'}, {0xC0, 'm'}, {0xC1, 'v'},
    {0xC2, 'w'}, {0xC3, 't'}, {0xC4, 'q'}, {0xC5, 'n'}, {0xC6, 't'}, {0xC7, 't'}, {0xC8, 'm'},
    {0xC9, 'l'}, {0xCA, 'v'}, {0xCB, 'w'}, {0xCC, 't'}, {0xCD, 'q'}, {0xCE, 'n'}, {0xCF, 'v'},
    {0xD0, 'v'}, {0xD1, 'w'}, {0xD2, 'w'}, {0xD3, 'm'}, {0xD4, 'm'}, {0xD5, 'l'}, {0xD6, 'l'},
    {0xD7, 'n'}, {0xD8, 'n'}, {0xD9, 'j'}, {0xDA, 'l'}, {0xDB, '0'}, {0xE3, '{'}, {0xF1, 'g'},
    {0xF2, 'z'}, {0xF3, 'y'}, {0xF8, 'f'}, {0xF9, '~'}, {0xFA, '~'},
};

// The control range's glyphs, then 0x7F .. 0xFF: letters without their
// accents, boxes of + - | and shades of #.
constexpr char LowStandIns[] = " oo*+***#o#oodd*><|!PS_|^v><L-^v";
// After 0x7F each piece covers sixteen bytes: 0xCD is index 78, the '=' in the "++++-" piece.
constexpr char HighStandIns[] =
    "^"
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutOOOd8oen"
    "=+><||/~o..vn2# ";
static_assert(sizeof LowStandIns == 0x20 + 1 && sizeof HighStandIns == 0x81 + 1);

}  // namespace

char LineDrawingOf(uint8_t byte) {
  for (const LineGlyph& glyph : LineGlyphs)
    if (glyph.Byte == byte) return glyph.Set;
  return 0;
}

// The three ranges cover all 256 bytes, so neither table is read out of bounds.
char StandInOf(uint8_t byte) {
  if (byte < 0x20) return LowStandIns[byte];
  if (byte < 0x7F) return static_cast<char>(byte);
  return HighStandIns[byte - 0x7F];
}
