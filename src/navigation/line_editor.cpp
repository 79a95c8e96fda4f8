/*
 * Ends every entry as Esc does: not accepted, the initial text returned.
 */
#include "navigation/line_editor.h"

ShortString<255> EditLine(uint8_t, uint8_t, TextRef initialText, uint8_t, uint16_t& accepted) {
  accepted = 0;
  return ShortString<255>(initialText);
}
