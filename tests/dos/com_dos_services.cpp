// The harness's DOS: the program segment prefix and DOS's own handlers
// in memory, the int 21h calls answered with the stand-in PC's files, the
// critical-error and Ctrl-Break handlers entered and left as DOS does, and
// the BIOS calls the program may make passed to the PC.
#include <cstring>
#include <sstream>

#include "console/dos_error_codes.h"
#include "console/dos_functions.h"
#include "console/dos_prefix.h"
#include "dos/com_emulator.h"
#include "dos/com_machine.h"

namespace {

// DOS's own handlers of int 23h and 24h, and the device header that a
// critical error names, in memory below the program that DOS keeps.
constexpr uint16_t DosSegment = 0x0070;
constexpr uint16_t DeviceHeaderOffset = 0x0200;
constexpr uint16_t CharacterDevice = 0x8000;
// Where a handler of the program returns to DOS: an interrupt of the
// harness's own in the program segment prefix, where a program has no code.
constexpr uint16_t HandlerReturnOffset = 0x5C;
constexpr uint8_t HandlerReturn = 0xF1;

// What DOS tells a critical-error handler in AH, and what it answers in AL.
constexpr uint8_t ErrorOnWrite = 0x01;
constexpr uint8_t MayFail = 0x08;
constexpr uint8_t MayRetry = 0x10;
constexpr uint8_t MayIgnore = 0x20;
constexpr uint8_t ErrorOnDevice = 0x80;
constexpr uint8_t DriveC = 2;
constexpr uint8_t AnswerIgnore = 0;
constexpr uint8_t AnswerAbort = 2;
constexpr uint8_t AnswerFail = 3;

constexpr uint16_t DosVectorOffset(uint8_t vector) {
  return static_cast<uint16_t>(0x0100 + vector);
}

}  // namespace

void ComMachine::SetUpDos(const std::vector<std::string>& params) {
  uc_engine* uc = emu_->Uc;
  // The program segment prefix: int 20h at 0, the memory's end, the tail.
  std::vector<uint8_t> prefix(LoadOffset, 0);
  prefix[0] = 0xCD;
  prefix[1] = 0x20;
  prefix[PrefixMemoryEnd] = memoryEnd_ & 0xFF;
  prefix[PrefixMemoryEnd + 1] = memoryEnd_ >> 8;
  std::string tail;
  for (const std::string& p : params) tail += " " + p;
  // Room is left for the CR.
  if (tail.size() >= PrefixTailCapacity) tail.resize(PrefixTailCapacity - 1);
  prefix[PrefixTailLength] = static_cast<uint8_t>(tail.size());
  std::memcpy(prefix.data() + PrefixTailStart, tail.data(), tail.size());
  prefix[PrefixTailStart + tail.size()] = '\r';
  prefix[HandlerReturnOffset] = 0xCD;
  prefix[HandlerReturnOffset + 1] = HandlerReturn;
  const uint32_t base = Linear(ProgramSegment, 0);
  uc_mem_write(uc, base, prefix.data(), prefix.size());
  for (const uint8_t vector : {BreakInterrupt, CriticalErrorInterrupt}) {
    const uint16_t entry[] = {DosVectorOffset(vector), DosSegment};
    uc_mem_write(uc, vector * 4u, entry, sizeof entry);
  }
  const uint16_t header[] = {0xFFFF, 0xFFFF, CharacterDevice};
  uc_mem_write(uc, Linear(DosSegment, DeviceHeaderOffset), header, sizeof header);
}

bool ComMachine::KnownBiosCall(uint8_t number, const Registers& regs) const {
  const uint8_t ah = regs.AH();
  switch (number) {
    case 0x10:
      return ah == 0x00 || ah == 0x01 || ah == 0x02 || ah == 0x03 || ah == 0x0E || ah == 0x0F ||
             (ah == 0x10 && regs.AL() == 0x03) || ah == 0x12 || (ah == 0x1C && regs.AL() == 0);
    case 0x15:
      return ah == 0x86;
    case 0x16:
      return ah == 0x00 || ah == 0x01;
    case 0x17:
      return ah == 0x02;
    case 0x28:
      return true;
    case 0x2F:
      return regs.AX == 0x1680;
    default:
      return false;
  }
}

void ComMachine::RaiseCriticalError(uint8_t function, uint8_t code, bool failAllowed) {
  raise_ = Raised{CriticalErrorInterrupt, function, code, failAllowed};
}

void ComMachine::RaiseBreak(uint8_t function) {
  raise_ = Raised{BreakInterrupt, function, 0, true};
}

bool ComMachine::VectorsAreDos(std::string& which) const {
  for (const uint8_t vector : {BreakInterrupt, CriticalErrorInterrupt}) {
    uint16_t entry[2] = {};
    uc_mem_read(emu_->Uc, vector * 4u, entry, sizeof entry);
    if (entry[0] == DosVectorOffset(vector) && entry[1] == DosSegment) continue;
    std::ostringstream what;
    what << "int " << std::hex << int(vector) << "h";
    which = what.str();
    return false;
  }
  return true;
}

bool ComMachine::HandlersAreProgram() const {
  for (const uint8_t vector : {BreakInterrupt, CriticalErrorInterrupt}) {
    uint16_t entry[2] = {};
    uc_mem_read(emu_->Uc, vector * 4u, entry, sizeof entry);
    if (entry[1] != ProgramSegment) return false;
  }
  return true;
}

void ComMachine::EnterHandler(const Registers& regs) {
  const uint8_t vector = raise_.Vector;
  uint16_t entry[2] = {};
  uc_mem_read(emu_->Uc, vector * 4u, entry, sizeof entry);
  if (entry[1] == DosSegment) {
    Stop(vector == CriticalErrorInterrupt
             ? "DOS's own critical-error handler: Abort, Retry, Fail over the viewer"
             : "DOS's own Ctrl-Break handler: the program ends without its shutdown");
    return;
  }
  if (entry[1] != ProgramSegment) {
    Stop("a handler outside the program");
    return;
  }
  suspended_ = Suspended{true,
                         vector,
                         raise_.FailAllowed,
                         regs,
                         regs,
                         emu_->Reg16(UC_X86_REG_IP),
                         emu_->Reg16(UC_X86_REG_SP)};
  Registers& given = suspended_.Given;
  if (vector == CriticalErrorInterrupt) {
    const bool device = regs.AH() == DosWrite && pc_.IsDevice(static_cast<FileHandle>(regs.BX));
    uint8_t allowed = MayIgnore | MayRetry | ErrorOnWrite;
    if (raise_.FailAllowed) allowed |= MayFail;
    if (device) allowed |= ErrorOnDevice;
    given.AX = static_cast<uint16_t>((allowed << 8) | DriveC);
    given.DI = raise_.Code;
    given.BP = DosSegment;
    given.SI = DeviceHeaderOffset;
  }
  raise_ = Raised{};
  // The interrupt's frame: flags, then the return to DOS.
  const uint16_t frame[] = {HandlerReturnOffset, ProgramSegment, regs.Flags};
  const uint16_t sp = static_cast<uint16_t>(suspended_.Sp - sizeof frame);
  uc_mem_write(emu_->Uc, Linear(emu_->Reg16(UC_X86_REG_SS), sp), frame, sizeof frame);
  emu_->SetReg16(UC_X86_REG_SP, sp);
  given.Flags = static_cast<uint16_t>(regs.Flags & ~0x0300);  // IF and TF clear
  WriteRegisters(given);
  emu_->SetReg16(UC_X86_REG_IP, entry[0]);
}

void ComMachine::LeaveHandler() {
  const Suspended was = suspended_;
  suspended_ = Suspended{};
  Registers back = ReadRegisters();
  const uint8_t answer = back.AL();
  // A handler keeps every register but AL (and AX of a Ctrl-Break).
  back.SetAL(was.Given.AL());
  back.Flags = was.Given.Flags;
  const bool kept =
      emu_->Reg16(UC_X86_REG_SP) == was.Sp && std::memcmp(&back, &was.Given, sizeof back) == 0;
  if (!kept) {
    Stop("the handler did not keep the registers that DOS needs back");
    return;
  }
  emu_->SetReg16(UC_X86_REG_IP, was.Ip);
  if (was.Vector == BreakInterrupt) {
    // DOS makes the call it was in.
    Serve(DosInterrupt, was.Call);
    return;
  }
  Registers result = was.Call;
  if (answer == AnswerFail && was.FailAllowed) {
    result.Flags = static_cast<uint16_t>(result.Flags | CarryFlag);
    result.AX = DosFailOnCriticalError;
  } else if (answer == AnswerIgnore && !was.FailAllowed) {
    // Ignored: DOS goes on as if the call had done its work.
    result.Flags = static_cast<uint16_t>(result.Flags & ~CarryFlag);
    if (was.Call.AH() == DosWrite) result.AX = was.Call.CX;
  } else {
    std::ostringstream what;
    what << "the critical-error handler answered " << int(answer)
         << (answer == AnswerAbort ? ": DOS ends the program without its shutdown" : "");
    Stop(what.str());
    return;
  }
  WriteRegisters(result);
}

void ComMachine::OnInterrupt(uint8_t number) {
  const Registers regs = ReadRegisters();
  const uint16_t sp = emu_->Reg16(UC_X86_REG_SP);
  if (sp < lowestStack_) lowestStack_ = sp;

  if (number == HandlerReturn && suspended_.Active) {
    LeaveHandler();
    return;
  }
  if (number != DosInterrupt && !KnownBiosCall(number, regs)) {
    std::ostringstream what;
    what << "unexpected interrupt 0x" << std::hex << int(number) << " with AX 0x" << regs.AX;
    Stop(what.str());
    return;
  }
  if (number == DosInterrupt && raise_.Vector != 0 && regs.AH() == raise_.Function) {
    EnterHandler(regs);
    return;
  }
  Serve(number, regs);
}

void ComMachine::Serve(uint8_t number, Registers regs) {
  ScreenToPc();
  try {
    if (number == DosInterrupt)
      DosService(regs);
    else
      MachineCalls::Current().Interrupt(number, regs);
  } catch (const ProgramHalted& halted) {
    End(halted.ExitCode);
    return;
  } catch (const RunStopped&) {
    End(-1);
    return;
  }
  if (number == 0x10) PcToScreen();
  if (fault_.empty()) WriteRegisters(regs);
}

std::string ComMachine::NameAt(uint16_t segment, uint16_t offset) {
  std::string name;
  for (uint16_t i = 0; i < 256; ++i) {
    char ch = 0;
    uc_mem_read(emu_->Uc, Linear(segment, static_cast<uint16_t>(offset + i)), &ch, 1);
    if (ch == 0) break;
    name += ch;
  }
  return name;
}

void ComMachine::DosService(Registers& regs) {
  const auto answer = [&regs](uint16_t code) {
    if (code == 0) {
      regs.Flags = static_cast<uint16_t>(regs.Flags & ~CarryFlag);
    } else {
      regs.Flags = static_cast<uint16_t>(regs.Flags | CarryFlag);
      regs.AX = code;
    }
  };
  const auto isDevice = [this](uint16_t handle) {
    return pc_.IsDevice(static_cast<FileHandle>(handle));
  };
  const bool onFiles = regs.AH() == DosCreate || regs.AH() == DosOpen || regs.AH() == DosClose ||
                       regs.AH() == DosWrite || regs.AH() == DosIoctl;
  if (onFiles && !HandlersAreProgram()) {
    Stop("a call on files while DOS's own handlers of int 23h and 24h are in place");
    return;
  }
  const bool named = regs.AH() == DosCreate || regs.AH() == DosOpen;
  const std::string name = named ? NameAt(regs.DS, regs.DX) : "";
  dosCalls_.push_back({regs.AH(), name});
  switch (regs.AH()) {
    case DosCreate:
    case DosOpen: {
      if (regs.AH() == DosOpen && regs.AL() != DosOpenForReading) break;
      const TextRef text(reinterpret_cast<const uint8_t*>(name.data()),
                         static_cast<uint8_t>(name.size()));
      FileHandle handle = NoFile;
      const uint16_t code =
          regs.AH() == DosCreate ? PlatformCreate(text, handle) : PlatformOpenRead(text, handle);
      answer(code);
      if (code == 0) regs.AX = static_cast<uint16_t>(handle);
      return;
    }
    case DosClose:
      answer(PlatformClose(static_cast<FileHandle>(regs.BX)));
      return;
    case DosWrite: {
      std::vector<uint8_t> bytes(regs.CX);
      uc_mem_read(emu_->Uc, Linear(regs.DS, regs.DX), bytes.data(), bytes.size());
      uint16_t written = 0;
      const uint16_t code =
          PlatformWrite(static_cast<FileHandle>(regs.BX), bytes.data(), regs.CX, written);
      answer(code);
      if (code == 0) regs.AX = written;
      return;
    }
    case DosIoctl:
      if (regs.AL() == IoctlGetDeviceInfo) {
        answer(0);
        regs.DX = isDevice(regs.BX) ? DeviceInfoIsDevice : 0;
        return;
      }
      if (regs.AL() == IoctlSetDeviceInfo) {
        const bool device = isDevice(regs.BX);
        if (device && (regs.DX & DeviceInfoBinary) == 0) break;
        answer(device ? 0 : DosInvalidFunction);
        return;
      }
      break;
    case DosPrintString:
      for (uint16_t offset = regs.DX;; ++offset) {
        char ch = 0;
        uc_mem_read(emu_->Uc, Linear(regs.DS, offset), &ch, 1);
        if (ch == '$') break;
        console_ += ch;
      }
      return;
    case DosSetVector:
    case DosGetVector: {
      if (regs.AL() != BreakInterrupt && regs.AL() != CriticalErrorInterrupt) break;
      const uint32_t at = regs.AL() * 4u;
      if (regs.AH() == DosSetVector) {
        const uint16_t entry[] = {regs.DX, regs.DS};
        uc_mem_write(emu_->Uc, at, entry, sizeof entry);
      } else {
        uint16_t entry[2] = {};
        uc_mem_read(emu_->Uc, at, entry, sizeof entry);
        regs.BX = entry[0];
        regs.ES = entry[1];
      }
      return;
    }
    case DosResizeMemory:
      if (regs.ES != ProgramSegment) break;
      if (ProgramSegment + regs.BX > memoryEnd_) {
        answer(DosInsufficientMemory);
        regs.BX = static_cast<uint16_t>(memoryEnd_ - ProgramSegment);
        return;
      }
      if (regs.BX * 16u < program_.StackTop) {
        Stop("the program gives back memory its stack uses");
        return;
      }
      memoryEnd_ = static_cast<uint16_t>(ProgramSegment + regs.BX);
      answer(0);
      return;
    case DosExit: {
      std::string which;
      if (!VectorsAreDos(which)) {
        Stop(which + " left to the program at its end");
        return;
      }
      pc_.Halt(regs.AL());
    }
    default:
      break;
  }
  std::ostringstream what;
  what << "unexpected DOS call AX 0x" << std::hex << regs.AX;
  Stop(what.str());
}
