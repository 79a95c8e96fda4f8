/*
 * Keeps the three running attributes, which start as scheme 0 and are replaced together from one
 * row of the table.
 */
#include "viewer/colour_schemes.h"

constinit uint8_t NormalAttr = ColourSchemes[0].Normal;
constinit uint8_t HighlightAttr = ColourSchemes[0].Highlight;
constinit uint8_t StatusAttr = ColourSchemes[0].Status;

void SetColourScheme(uint8_t scheme) {
  if (scheme >= SchemeCount) return;
  NormalAttr = ColourSchemes[scheme].Normal;
  HighlightAttr = ColourSchemes[scheme].Highlight;
  StatusAttr = ColourSchemes[scheme].Status;
}
