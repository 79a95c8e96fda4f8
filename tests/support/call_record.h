// Records what a program asks of the stand-in PC through its interrupts,
// ports and memory: every BIOS call with the registers before and after,
// every port write, the reads of the CGA's status port, the bells rung and
// the reads and writes that miss the text buffer. Put around a machine for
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

// A long run (a soak, a fuzzer's) keeps only the counts, so that its heap
// stays as the program leaves it.
enum class Keeping : uint8_t { Everything, CountsOnly };

class CallRecord : public MachineCalls {
 public:
  // VideoSegment is where the display's text buffer lies (0xB000 or 0xB800).
  CallRecord(MachineCalls& inner, uint16_t videoSegment, Keeping keeping = Keeping::Everything)
      : inner_(inner), videoSegment_(videoSegment), keepCalls_(keeping == Keeping::Everything) {}
  explicit CallRecord(Machine& pc, Keeping keeping = Keeping::Everything)
      : CallRecord(pc, pc.VideoSegment(), keeping) {}

  void Interrupt(uint8_t number, Registers& regs) override;
  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;
  uint16_t Peek(uint16_t segment, uint16_t offset) override;
  void Poke(uint16_t segment, uint16_t offset, uint16_t value) override;

  const std::vector<BiosCall>& BiosCalls() const { return biosCalls_; }
  const std::vector<PortWrite>& PortWrites() const { return portWrites_; }
  uint64_t StatusPortReads() const { return statusReads_; }
  // Teletype writes of character 7: the only way the PC rings.
  int Bells() const { return bells_; }
  // Reads and writes outside the text buffer (but for a read of the BIOS
  // tick count): always a fault of the program.
  uint64_t StrayAccesses() const { return strayAccesses_; }

 private:
  bool InTextBuffer(uint16_t segment, uint16_t offset) const;

  MachineCalls& inner_;
  uint16_t videoSegment_;
  bool keepCalls_;
  std::vector<BiosCall> biosCalls_;
  std::vector<PortWrite> portWrites_;
  uint64_t statusReads_ = 0;
  int bells_ = 0;
  uint64_t strayAccesses_ = 0;
};
