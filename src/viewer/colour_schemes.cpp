#include "viewer/colour_schemes.h"

constinit uint8_t NormalAttr = 0x07;
constinit uint8_t HighlightAttr = 0x0E;
constinit uint8_t StatusAttr = 0x70;

void SetColourScheme(uint8_t scheme) {
  if (scheme >= SchemeCount) return;
  NormalAttr = ColourSchemes[scheme].Normal;
  HighlightAttr = ColourSchemes[scheme].Highlight;
  StatusAttr = ColourSchemes[scheme].Status;
}
