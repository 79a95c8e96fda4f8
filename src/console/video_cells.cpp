#include "console/video_cells.h"

#include "console/platform.h"

uint16_t VideoSegment = ColourSegment;
uint8_t SnowCheck = 0;

namespace {

constexpr uint8_t VerticalRetrace = 0x08;
constexpr uint8_t HorizontalRetrace = 0x01;

// Returns inside a retrace interval: at once in a vertical one, else at the
// start of the next horizontal one (one already under way may be nearly
// over).
void WaitForRetrace() {
  for (;;) {
    const uint8_t status = PortIn(CgaStatusPort);
    if (status & VerticalRetrace) return;
    if (!(status & HorizontalRetrace)) break;
  }
  while (!(PortIn(CgaStatusPort) & HorizontalRetrace)) {
  }
}

}  // namespace

uint16_t LoadCell(uint16_t offset) {
  return PeekWord(VideoSegment, offset);
}

void StoreCellInRetrace(uint16_t offset, uint16_t cell) {
  DisableInterrupts();
  WaitForRetrace();
  PokeWord(VideoSegment, offset, cell);
  EnableInterrupts();
}
