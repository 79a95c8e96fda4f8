// The DOS program on an emulated CPU in real mode, served by a stand-in PC:
// its BIOS calls, ports and screen go to the PC, its DOS calls are answered
// here with the host's files in their place. Anything the program does that
// a DOS machine would not expect of it (an interrupt, a function or a port
// it has no business with, a write outside its segment and the screen, a
// stack that comes close to its data, a call on files while DOS's own
// Ctrl-Break and critical-error handlers are in place, an end that does not
// give them back) is a fault that ends the run.
#pragma once

#include <stdint.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "console/dos_prefix.h"
#include "document/document_block.h"
#include "pc/machine.h"

// The built program as it was linked, before any document is packed in,
// and the places in it that the emulator watches.
struct ComProgram {
  std::vector<uint8_t> Image;
  uint16_t DataEnd = 0;       // first byte past the zeroed data
  uint16_t StackTop = 0;      // first byte past the stack: all it uses
  uint16_t BlockAddress = 0;  // the document block
  // A book's .EXE: the same image behind a header, which says where DOS
  // enters it and puts its first stack (from the load segment) and how
  // much memory past the image it needs and takes.
  struct ExeEntry {
    uint16_t CS = 0, IP = 0, SS = 0, SP = 0, MinExtra = 0, MaxExtra = 0;
  };
  std::optional<ExeEntry> Exe;
  // The program's file on the host, which it may open by its DOS name (the
  // one after its environment) and read.
  std::string File;
};

// The blank program of this build; fails the test when it cannot be read.
const ComProgram& BuiltProgram();
// A program file that the builder made from this build, a .COM or an .EXE.
ComProgram ProgramFile(const std::string& path);
// The block a built program carries: one of this build's, its document
// packed in or not.
DocumentBlock DocumentOf(const std::string& programPath);
// The program with Block in place of its own.
ComProgram WithDocument(const ComProgram& program, const DocumentBlock& block);

// A processor older than the emulated one, as the program finds it: what
// PUSHF gives, and which instructions it lacks.
enum class OlderCpu : uint8_t { None, I8086, I80286 };

// A DOS call the program made: its function and, for the calls that take
// one, the name asked for.
struct DosCallMade {
  uint8_t Function = 0;
  std::string Name;
  bool operator==(const DosCallMade&) const = default;
};
inline void PrintTo(const DosCallMade& call, std::ostream* out) {
  *out << std::hex << "0x" << int(call.Function) << std::dec;
  if (!call.Name.empty()) *out << " " << call.Name;
}

class ComMachine {
 public:
  // The program runs in the segment after the interrupt vectors and DOS.
  static constexpr uint16_t ProgramSegment = 0x1000;
  // Where in it the program is loaded, past its segment prefix.
  static constexpr uint16_t LoadOffset = PrefixBytes;
  // Closer than this to the data, the stack counts as having run into it.
  static constexpr uint16_t StackMargin = 512;

  ComMachine(Machine& pc, ComProgram program);
  ~ComMachine();
  ComMachine(const ComMachine&) = delete;
  ComMachine& operator=(const ComMachine&) = delete;

  // Runs the program until it ends (its exit code), waits for a key the
  // script does not have (-1), or faults (-2, with Fault() saying why).
  // Once only.
  int Run(const std::vector<std::string>& params);
  const std::string& Fault() const { return fault_; }

  // The first segment past the memory DOS gives the program; by default
  // all of it up to the screen. The program may resize its block.
  void SetMemoryEnd(uint16_t segment) { memoryEnd_ = segment; }
  uint16_t MemoryEnd() const { return memoryEnd_; }
  // What the program wrote through DOS's console output.
  const std::string& ConsoleOutput() const { return console_; }
  // Every DOS call, in order.
  const std::vector<DosCallMade>& DosCalls() const { return dosCalls_; }
  // The name DOS gives the program after its environment.
  const std::string& OwnName() const { return ownName_; }

  // PUSHF gives what Cpu's would, and the first instruction Cpu lacks (a
  // 32-bit operand or address, FS or GS, a 0x0F escape, on an 8086 also
  // the 186's) is a fault.
  void EmulateOlderCpu(OlderCpu cpu) { olderCpu_ = cpu; }

  // DOS raises its critical-error interrupt (24h) at the next call of
  // Function, with the error Code (0 write-protected, 2 not ready, 9 out of
  // paper, 0x0A write fault), for a disk or a device as the call's target
  // is; FailAllowed says whether the handler may answer Fail. The call
  // ends as DOS ends it on the handler's answer; any answer but Fail, or
  // Ignore where Fail is not allowed, is a fault.
  void RaiseCriticalError(uint8_t function, uint8_t code, bool failAllowed = true);
  // DOS raises its Ctrl-Break interrupt (23h) at the next call of Function,
  // and makes the call once the handler returns.
  void RaiseBreak(uint8_t function);

  // The BIOS says a 101-key keyboard is fitted.
  void FitEnhancedKeyboard() { enhancedKeyboard_ = true; }

  // Counting costs a hook on every instruction, so it is off by default.
  void CountInstructions() { counting_ = true; }
  uint64_t Instructions() const { return instructions_; }
  // Stores into the text buffer, and those of them that changed a cell,
  // while counting.
  uint64_t CellStores() const { return cellStores_; }
  uint64_t CellChanges() const { return cellChanges_; }
  uint16_t LowestStack() const { return lowestStack_; }

  // Emulator callbacks.
  void OnInterrupt(uint8_t number);
  uint8_t OnPortIn(uint16_t port, int size);
  void OnPortOut(uint16_t port, int size, uint8_t value);
  void OnStrayWrite(uint64_t address);
  void OnInstruction() { ++instructions_; }
  void OnOlderCpuInstruction(uint64_t address);
  void OnScreenWrite(uint64_t address, int size, int64_t value);
  // The BIOS data area is the PC's: a read of the tick count gets its count.
  void OnTickRead();

 private:
  struct Emulator;

  void Stop(const std::string& fault);
  // The program has ended with ExitCode, or waits (-1).
  void End(int exitCode);
  // The program segment prefix, with Params as its tail, and DOS's own
  // handlers and device header in memory.
  void SetUpDos(const std::vector<std::string>& params);
  // Services Regs (a BIOS or DOS call) and hands the result to the CPU.
  void Serve(uint8_t number, Registers regs);
  void DosService(Registers& regs);
  // The calls on the program's own file, served from the host's file
  // itself; false when Regs is no such call.
  bool OwnFileService(Registers& regs);
  // The registers DOS enters the program with, and where it enters; false
  // when there is too little memory to load it.
  bool Load(uint32_t& entry);
  // Enters the program's handler of the raised interrupt from a DOS call
  // (Regs), and ends that call once the handler is back.
  void EnterHandler(const Registers& regs);
  void LeaveHandler();
  Registers ReadRegisters() const;
  void WriteRegisters(const Registers& regs);
  bool VectorsAreDos(std::string& which) const;
  bool HandlersAreProgram() const;
  bool KnownBiosCall(uint8_t number, const Registers& regs) const;
  std::string NameAt(uint16_t segment, uint16_t offset);
  uint32_t Linear(uint16_t segment, uint16_t offset) const;
  // The emulated text buffer and the PC's agree again.
  void ScreenToPc();
  void PcToScreen();

  Machine& pc_;
  ComProgram program_;
  Emulator* emu_;
  OlderCpu olderCpu_ = OlderCpu::None;
  bool afterPushf_ = false;
  bool counting_ = false;
  bool enhancedKeyboard_ = false;
  uint64_t instructions_ = 0;
  uint64_t cellStores_ = 0;
  uint64_t cellChanges_ = 0;
  uint16_t lowestStack_ = 0xFFFF;
  int exitCode_ = -1;
  bool ended_ = false;
  uint16_t memoryEnd_ = 0xA000;
  std::string console_;
  std::string ownName_;
  std::map<uint16_t, int> ownHandles_;  // DOS handle: the host's descriptor
  std::vector<DosCallMade> dosCalls_;
  struct Raised {
    uint8_t Vector = 0;  // 0: none armed
    uint8_t Function = 0;
    uint8_t Code = 0;
    bool FailAllowed = true;
  };
  Raised raise_;
  // The DOS call that a handler interrupts, and what the handler was given.
  struct Suspended {
    bool Active = false;
    uint8_t Vector = 0;
    bool FailAllowed = true;
    Registers Call, Given;
    uint16_t Ip = 0, Sp = 0;
  };
  Suspended suspended_;
  std::string fault_;
};
