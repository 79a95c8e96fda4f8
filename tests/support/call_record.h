// Records what a program asks of the stand-in PC: every BIOS call with the
// registers before and after, every port write, the reads of the CGA's
// status port, the bells rung, the reads and writes that miss the text
// buffer, and every other service (the interrupt flag, the command line,
// the files, the end) with its answer. Put around a machine for
// as long as both live; the machine itself keeps no record.
#pragma once

#include <stdint.h>

#include <string>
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

// A service besides the interrupts, ports and memory. Name is an open's
// file name, what a write sent or the parameter given; Value the handle,
// the parameter number or the exit code; Result the DOS code of a file
// call, the count or the parameter's length.
struct ServiceCall {
  enum class Kind : uint8_t {
    InterruptsOff,
    InterruptsOn,
    ParamCount,
    ParamStr,
    Halt,
    OpenRead,
    Create,
    Write,
    Close
  };
  Kind What;
  std::string Name;
  int Value;
  int Result;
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
  void SetInterruptsEnabled(bool enabled) override;
  uint8_t ParamCount() override;
  ShortString<255> ParamStr(uint8_t number) override;
  [[noreturn]] void Halt(uint8_t exitCode) override;
  uint16_t OpenRead(TextRef name, FileHandle& handle) override;
  uint16_t Create(TextRef name, FileHandle& handle) override;
  uint16_t Write(FileHandle handle, const uint8_t* data, uint16_t count,
                 uint16_t& written) override;
  uint16_t Close(FileHandle handle) override;

  const std::vector<BiosCall>& BiosCalls() const { return biosCalls_; }
  const std::vector<PortWrite>& PortWrites() const { return portWrites_; }
  const std::vector<ServiceCall>& ServiceCalls() const { return serviceCalls_; }
  uint64_t StatusPortReads() const { return statusReads_; }
  // Teletype writes of character 7: the only way the PC rings.
  int Bells() const { return bells_; }
  // Reads and writes outside the text buffer (but for a read of the BIOS
  // tick count): always a fault of the program.
  uint64_t StrayAccesses() const { return strayAccesses_; }

 private:
  bool InTextBuffer(uint16_t segment, uint16_t offset) const;
  void Note(ServiceCall::Kind what, std::string name, int value, int result);

  MachineCalls& inner_;
  uint16_t videoSegment_;
  bool keepCalls_;
  std::vector<BiosCall> biosCalls_;
  std::vector<PortWrite> portWrites_;
  std::vector<ServiceCall> serviceCalls_;
  uint64_t statusReads_ = 0;
  int bells_ = 0;
  uint64_t strayAccesses_ = 0;
};
