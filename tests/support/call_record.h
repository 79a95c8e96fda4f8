// Records what a program asks of the stand-in PC through its interrupts and
// ports: every BIOS call with the registers before and after, every port
// write, and the reads of the CGA's status port. Put around a machine for
// as long as both live; the machine itself keeps no record.
#pragma once

#include <stdint.h>

#include <vector>

#include "pc/machine.h"

struct BiosCall {
  uint8_t Number;
  Registers In;
  Registers Out;
};

struct PortWrite {
  uint16_t Port;
  uint8_t Value;
};

class CallRecord : public MachineCalls {
 public:
  explicit CallRecord(MachineCalls& inner) : inner_(inner) {}

  void Interrupt(uint8_t number, Registers& regs) override;
  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;

  const std::vector<BiosCall>& BiosCalls() const { return biosCalls_; }
  const std::vector<PortWrite>& PortWrites() const { return portWrites_; }
  uint64_t StatusPortReads() const { return statusReads_; }

 private:
  MachineCalls& inner_;
  std::vector<BiosCall> biosCalls_;
  std::vector<PortWrite> portWrites_;
  uint64_t statusReads_ = 0;
};
