#include "support/call_record.h"

void CallRecord::Interrupt(uint8_t number, Registers& regs) {
  const Registers in = regs;
  // A call that ends the run (a halt, the script's end) is not recorded.
  inner_.Interrupt(number, regs);
  biosCalls_.push_back(BiosCall{number, in, regs});
}

uint8_t CallRecord::In(uint16_t port) {
  if (port == CgaStatusPort) ++statusReads_;
  return inner_.In(port);
}

void CallRecord::Out(uint16_t port, uint8_t value) {
  portWrites_.push_back(PortWrite{port, value});
  inner_.Out(port, value);
}
