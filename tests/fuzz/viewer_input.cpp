/*
 * Turns fuzz bytes into a viewer run's input and back. The layout is a setup byte, a fault byte, a
 * key count, the keys low byte first, then raw bytes laid over a delivered block. Decoding accepts
 * input of any length, and encoding writes the same layout for the seeds, so both must change
 * together.
 */
#include "fuzz/viewer_input.h"

#include <string.h>

#include <iterator>

#include "document/stored_values.h"

namespace {

// Bits 0 and 1 hold the display, bit 2 type-ahead, and the upper five the colour parameter, 0 to
// 31: 61 is Cga, typed ahead, parameter 7.
constexpr uint8_t TypeAheadBit = 0x04;
constexpr int ParamShift = 3;

DisplayKind DisplayOf(uint8_t setup) {
  switch (setup & 0x03) {
    case 0:
      return DisplayKind::Monochrome;
    case 1:
      return DisplayKind::Cga;
    default:
      return DisplayKind::EgaVga;
  }
}

// The index is the stored number, so reordering would change what saved inputs mean.
constexpr Fault FaultKinds[] = {Fault::None, Fault::DiskFull, Fault::IoError, Fault::CommandQuits,
                                Fault::DeviceGone};
constexpr int FaultShift = 5;
constexpr uint8_t CallBits = 0x1F;

// 0x23 gives kind 1, DiskFull, at call 3. Kinds 5 to 7 have no entry and mean no fault.
FaultPlan FaultOf(uint8_t byte) {
  const size_t kind = byte >> FaultShift;
  if (kind >= std::size(FaultKinds) || kind == 0) return FaultPlan{};
  return FaultPlan{byte & CallBits, FaultKinds[kind]};
}

uint8_t FaultBits(const FaultPlan& plan) {
  for (size_t kind = 1; kind < std::size(FaultKinds); ++kind)
    if (FaultKinds[kind] == plan.Kind)
      return static_cast<uint8_t>((kind << FaultShift) | (plan.FailingCall & CallBits));
  return 0;
}

uint8_t DisplayBits(DisplayKind kind) {
  return kind == DisplayKind::Monochrome ? 0 : kind == DisplayKind::Cga ? 1 : 2;
}

}  // namespace

ViewerInput DecodeViewerInput(const uint8_t* data, size_t size) {
  ViewerInput input;
  input.Block = MakeDeliveredBlock();
  if (size < 3) return input;
  input.Display = DisplayOf(data[0]);
  input.TypeAhead = (data[0] & TypeAheadBit) != 0;
  input.ColourParam = static_cast<uint8_t>(data[0] >> ParamShift);
  input.Faults = FaultOf(data[1]);
  size_t keys = data[2];
  // With 10 bytes and a count of 9, only 3 keys fit, and the last byte goes to the block.
  if (keys > (size - 3) / 2) keys = (size - 3) / 2;
  const uint8_t* p = data + 3;
  for (size_t i = 0; i < keys; ++i, p += 2)
    input.Keys.push_back(static_cast<uint16_t>(p[0] | (p[1] << 8)));
  const size_t rest = size - 3 - 2 * keys;
  memcpy(&input.Block, p, rest < sizeof input.Block ? rest : sizeof input.Block);
  return input;
}

std::string EncodeViewerInput(const ViewerInput& input) {
  std::string bytes;
  bytes += static_cast<char>(DisplayBits(input.Display) | (input.TypeAhead ? TypeAheadBit : 0) |
                             (input.ColourParam << ParamShift));
  bytes += static_cast<char>(FaultBits(input.Faults));
  const size_t keys = input.Keys.size() < 255 ? input.Keys.size() : 255;
  bytes += static_cast<char>(keys);
  for (size_t i = 0; i < keys; ++i) {
    bytes += static_cast<char>(input.Keys[i] & 0xFF);
    bytes += static_cast<char>(input.Keys[i] >> 8);
  }
  uint16_t length = DocLengthOf(input.Block);
  if (length > MaxDocLength) length = MaxDocLength;
  // Unused text is left out; decoding fills it from the delivered block. A length of 0 must not
  // wrap below zero.
  const size_t used = offsetof(DocumentBlock, Text) + (length > 0 ? length - 1u : 0u);
  bytes.append(reinterpret_cast<const char*>(&input.Block), used);
  return bytes;
}
