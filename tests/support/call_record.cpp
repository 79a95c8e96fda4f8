/*
 * Sits between the program and the inner machine: each call is counted or stored here and passed
 * on, so results are the inner machine's own.
 */
#include "support/call_record.h"

#include "console/bios_clock.h"

void CallRecord::Interrupt(uint8_t number, Registers& regs) {
  // The inner call changes regs in place, so the values before it must be copied first.
  const Registers in = regs;
  if (number == 0x10 && in.AH() == 0x0E && in.AL() == 7) ++bells_;
  // A call that ends the run (a halt, the script's end) is not recorded.
  inner_.Interrupt(number, regs);
  if (keepCalls_) biosCalls_.push_back(BiosCall{number, in, regs});
}

uint8_t CallRecord::In(uint16_t port) {
  if (port == CgaStatusPort) ++statusReads_;
  return inner_.In(port);
}

void CallRecord::Out(uint16_t port, uint8_t value) {
  if (keepCalls_) portWrites_.push_back(PortWrite{port, value});
  inner_.Out(port, value);
}

bool CallRecord::InTextBuffer(uint16_t segment, uint16_t offset) const {
  // A word takes two bytes, so the second must fit too. The unsigned sum keeps offset 0xFFFF from
  // wrapping to 0.
  return segment == videoSegment_ && offset + 1u < Machine::BufferBytes;
}

uint16_t CallRecord::Peek(uint16_t segment, uint16_t offset) {
  const bool ticks =
      segment == BiosDataSegment && (offset == TickCountLow || offset == TickCountHigh);
  if (!ticks && !InTextBuffer(segment, offset)) ++strayAccesses_;
  return inner_.Peek(segment, offset);
}

void CallRecord::Poke(uint16_t segment, uint16_t offset, uint16_t value) {
  if (!InTextBuffer(segment, offset)) ++strayAccesses_;
  inner_.Poke(segment, offset, value);
}
