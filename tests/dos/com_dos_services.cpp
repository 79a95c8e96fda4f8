// The harness's DOS: the program segment prefix and DOS's own handlers
// in memory, the int 21h calls answered with the stand-in PC's files, the
// critical-error and Ctrl-Break handlers entered and left as DOS does, and
// the BIOS calls the program may make passed to the PC.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "console/bios_clock.h"
#include "console/bios_services.h"
#include "console/dos_error_codes.h"
#include "console/dos_functions.h"
#include "console/dos_prefix.h"
#include "dos/com_emulator.h"
#include "dos/com_machine.h"

namespace {

// DOS's own handlers of int 23h and 24h, and the device header that a
// critical error names, in memory below the program that DOS keeps.
constexpr uint16_t DosSegment = 0x0070;
// DosVectorOffset gives at most 0x01FF (0x0100 plus the highest vector, 0xFF), so the header
// starts just past the last address a vector could have in this segment.
constexpr uint16_t DeviceHeaderOffset = 0x0200;
constexpr uint16_t CharacterDevice = 0x8000;
// Where a handler of the program returns to DOS: an interrupt of the
// harness's own in the program segment prefix, where a program has no code.
constexpr uint16_t HandlerReturnOffset = 0x5C;
// OnInterrupt takes this number as a handler's return only while a handler is active. At other
// times it ends the run as an unexpected interrupt.
constexpr uint8_t HandlerReturn = 0xF1;

// What DOS tells a critical-error handler in AH, and what it answers in AL.
constexpr uint8_t ErrorOnWrite = 0x01;
constexpr uint8_t MayFail = 0x08;
constexpr uint8_t MayRetry = 0x10;
constexpr uint8_t MayIgnore = 0x20;
constexpr uint8_t ErrorOnDevice = 0x80;
// A critical error counts drives from 0 for A, so 2 is C.
constexpr uint8_t DriveC = 2;
constexpr uint8_t AnswerIgnore = 0;
constexpr uint8_t AnswerAbort = 2;
constexpr uint8_t AnswerFail = 3;

// The environment DOS gives the program, below it, and the DOS it says it
// is (5.0).
constexpr uint16_t EnvironmentSegment = 0x0F00;
constexpr const char* EnvironmentStrings[] = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS"};
constexpr uint8_t DosMajorVersion = 5;
// The program's own file, by the name after the environment; its handles
// are the harness's, above any the stand-in PC gives.
constexpr const char* OwnComName = "C:\\SELFDOC\\SELFDOC.COM";
constexpr const char* OwnExeName = "C:\\SELFDOC\\BOOK.EXE";
constexpr uint16_t FirstOwnHandle = 0x40;

// Gives each vector an address of its own in DosSegment: 0x23 lies at 0070:0123 and 0x24 at
// 0070:0124. SetUpDos writes these addresses and VectorsAreDos compares with them, so both must
// use this function. Nothing is run there: EnterHandler stops the run when a vector still points
// into DosSegment.
constexpr uint16_t DosVectorOffset(uint8_t vector) {
  return static_cast<uint16_t>(0x0100 + vector);
}

}  // namespace

// Writes everything straight into emulated memory, so the engine must exist and have that memory
// mapped. The memory's end in the prefix is memoryEnd_ as it stands at this call; a later change
// does not reach the prefix.
void ComMachine::SetUpDos(const std::vector<std::string>& params) {
  uc_engine* uc = emu_->Uc;
  // The program segment prefix: int 20h at 0, the memory's end, the tail.
  std::vector<uint8_t> prefix(LoadOffset, 0);
  prefix[0] = 0xCD;
  prefix[1] = 0x20;
  // Words in the prefix are stored low byte first: a memory end of 0xA000 becomes 00 A0.
  prefix[PrefixMemoryEnd] = memoryEnd_ & 0xFF;
  prefix[PrefixMemoryEnd + 1] = memoryEnd_ >> 8;
  std::string tail;
  for (const std::string& p : params) tail += " " + p;
  // Room is left for the CR.
  if (tail.size() >= PrefixTailCapacity) tail.resize(PrefixTailCapacity - 1);
  // The length leaves out the CR that follows the tail. Parameters "a" and "b" give the tail " a
  // b" and length 4; no parameters give length 0 and a CR at once.
  prefix[PrefixTailLength] = static_cast<uint8_t>(tail.size());
  std::memcpy(prefix.data() + PrefixTailStart, tail.data(), tail.size());
  prefix[PrefixTailStart + tail.size()] = '\r';
  prefix[PrefixEnvironment] = EnvironmentSegment & 0xFF;
  prefix[PrefixEnvironment + 1] = EnvironmentSegment >> 8;
  // The two bytes are the instruction int F1h. A handler's IRET lands on it through the frame that
  // EnterHandler builds, and OnInterrupt then calls LeaveHandler.
  prefix[HandlerReturnOffset] = 0xCD;
  prefix[HandlerReturnOffset + 1] = HandlerReturn;
  const uint32_t base = Linear(ProgramSegment, 0);
  uc_mem_write(uc, base, prefix.data(), prefix.size());
  // A vector takes four bytes at the bottom of memory, offset before segment, so 0x23 lies at
  // address 0x8C and 0x24 at 0x90.
  for (const uint8_t vector : {BreakInterrupt, CriticalErrorInterrupt}) {
    const uint16_t entry[] = {DosVectorOffset(vector), DosSegment};
    uc_mem_write(uc, vector * 4u, entry, sizeof entry);
  }
  ownName_ = program_.Exe ? OwnExeName : OwnComName;
  std::string environment;
  for (const char* string : EnvironmentStrings) environment += std::string(string) + '\0';
  // The first zero is the empty string that ends the environment, and the next two bytes are the
  // word 1, the count of strings that follow. The length 3 is passed because the literal holds
  // zeros, at the first of which a plain C string would end.
  environment += std::string("\0\1\0", 3) + ownName_ + '\0';
  uc_mem_write(uc, Linear(EnvironmentSegment, 0), environment.data(), environment.size());
  if (enhancedKeyboard_) {
    const uint8_t flags = EnhancedKeyboardFitted;
    uc_mem_write(uc, Linear(BiosDataSegment, KeyboardFlags3), &flags, 1);
  }
  // The two 0xFFFF words are the link to the next driver and mark the end of the chain; the third
  // word is the attributes. EnterHandler passes this header's address in BP:SI.
  const uint16_t header[] = {0xFFFF, 0xFFFF, CharacterDevice};
  uc_mem_write(uc, Linear(DosSegment, DeviceHeaderOffset), header, sizeof header);
}

// Gives in entry the linear address to start at, and leaves the segment registers and the stack
// ready in the CPU. On false fault_ says why, and the registers are only partly set.
bool ComMachine::Load(uint32_t& entry) {
  for (int id : {UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS})
    emu_->SetReg16(id, ProgramSegment);
  emu_->SetReg16(UC_X86_REG_FS, 0);
  emu_->SetReg16(UC_X86_REG_GS, 0);
  // Segments count units of 16 bytes: from 0x1000 to 0xA000 there are 0x9000 of them, or 0x90000
  // bytes.
  const uint32_t available = (memoryEnd_ - ProgramSegment) * 16u;
  if (!program_.Exe) {
    // DOS puts the stack at the end of the segment, or of the memory when
    // there is less, and enters past the prefix.
    const uint32_t sp = available < 0x10000 ? available - 2 : 0xFFFE;
    uc_reg_write(emu_->Uc, UC_X86_REG_ESP, &sp);
    entry = Linear(ProgramSegment, LoadOffset);
    return true;
  }
  // An .EXE's image lies where a .COM's does, at the load segment.
  const ComProgram::ExeEntry& exe = *program_.Exe;
  const uint16_t loadSegment = ProgramSegment + LoadOffset / 16;
  // Rounds up to whole paragraphs, so a partly filled last one counts: 1001 bytes take 63.
  const uint32_t image = (static_cast<uint32_t>(program_.Image.size()) + 15) / 16;
  if (LoadOffset / 16 + image + exe.MinExtra > available / 16) {
    fault_ = "DOS has too little memory to load the .EXE";
    return false;
  }
  // The .EXE gets what it asks for at most, or all there is when it asks for more. A MaxExtra of
  // 0xFFFF is always more than there is and leaves memoryEnd_ alone. A lowered memoryEnd_ is also
  // the limit that DosResizeMemory checks against.
  const uint32_t wanted = LoadOffset / 16 + image + exe.MaxExtra;
  if (wanted < available / 16) memoryEnd_ = static_cast<uint16_t>(ProgramSegment + wanted);
  emu_->SetReg16(UC_X86_REG_SS, static_cast<uint16_t>(loadSegment + exe.SS));
  const uint32_t sp = exe.SP;
  uc_reg_write(emu_->Uc, UC_X86_REG_ESP, &sp);
  // Segments wrap at 64 KiB, as DOS adds them.
  const uint16_t cs = static_cast<uint16_t>(loadSegment + exe.CS);
  emu_->SetReg16(UC_X86_REG_CS, cs);
  entry = Linear(cs, exe.IP);
  return true;
}

// The list of BIOS calls let through to the PC; OnInterrupt stops the run on others. A call the
// program newly needs must be added here, with its AL as well where only one subfunction is meant.
bool ComMachine::KnownBiosCall(uint8_t number, const Registers& regs) const {
  const uint8_t ah = regs.AH();
  switch (number) {
    case VideoInterrupt:
      return ah == VideoSetMode || ah == VideoSetCursorShape || ah == VideoSetCursor ||
             ah == VideoGetCursor || ah == VideoTeletype || ah == VideoGetMode ||
             (ah == VideoPalette && regs.AL() == PaletteBlink) || ah == VideoAlternateSelect ||
             (ah == VideoState && regs.AL() == StateBufferSize);
    case SystemInterrupt:
      return ah == SystemWait;
    case KeyboardInterrupt:
      // With the enhanced bit masked off, the calls for both kinds of keyboard match. Serve
      // decides afterwards whether the plain ones suit the keyboard fitted.
      return (ah & ~KeyboardEnhanced) == KeyboardRead || (ah & ~KeyboardEnhanced) == KeyboardPeek;
    case PrinterInterrupt:
      return ah == PrinterInitialise || ah == PrinterGetStatus;
    case DosIdleInterrupt:
      return true;
    case MultiplexInterrupt:
      return regs.AX == ReleaseTimeSlice;
    default:
      return false;
  }
}

// Only arms the error: OnInterrupt raises it at the next int 21h whose AH is function. There is
// one slot, so arming again, here or in RaiseBreak, replaces what was armed before.
void ComMachine::RaiseCriticalError(uint8_t function, uint8_t code, bool failAllowed) {
  raise_ = Raised{CriticalErrorInterrupt, function, code, failAllowed};
}

void ComMachine::RaiseBreak(uint8_t function) {
  raise_ = Raised{BreakInterrupt, function, 0, true};
}

// Reads the vectors from memory, so it sees them however they were changed. On false, which names
// the first one that differs, such as "int 23h".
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

// Compares the segment alone, and both vectors must pass. One handler installed without the other
// still counts as false.
bool ComMachine::HandlersAreProgram() const {
  for (const uint8_t vector : {BreakInterrupt, CriticalErrorInterrupt}) {
    uint16_t entry[2] = {};
    uc_mem_read(emu_->Uc, vector * 4u, entry, sizeof entry);
    if (entry[1] != ProgramSegment) return false;
  }
  return true;
}

// Diverts the CPU into the program's handler in place of the DOS call it has just made. The call
// is kept in suspended_, and nothing of it is done until LeaveHandler decides how it ends.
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
  // Call keeps the registers as the program made the call. Given starts as a copy and becomes what
  // the handler receives, which LeaveHandler compares with what comes back.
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
    // Builds AH. A write to a device with Fail allowed gives 0x20 + 0x10 + 0x01 + 0x08 + 0x80 =
    // 0xB9, so AX is 0xB902; a write to a file with Fail not allowed gives 0x3102.
    uint8_t allowed = MayIgnore | MayRetry | ErrorOnWrite;
    if (raise_.FailAllowed) allowed |= MayFail;
    if (device) allowed |= ErrorOnDevice;
    given.AX = static_cast<uint16_t>((allowed << 8) | DriveC);
    given.DI = raise_.Code;
    given.BP = DosSegment;
    given.SI = DeviceHeaderOffset;
  }
  // Disarmed before the handler runs, so one arming raises one interrupt and a DOS call of the
  // same function inside the handler is served normally.
  raise_ = Raised{};
  // The interrupt's frame: flags, then the return to DOS.
  const uint16_t frame[] = {HandlerReturnOffset, ProgramSegment, regs.Flags};
  const uint16_t sp = static_cast<uint16_t>(suspended_.Sp - sizeof frame);
  uc_mem_write(emu_->Uc, Linear(emu_->Reg16(UC_X86_REG_SS), sp), frame, sizeof frame);
  emu_->SetReg16(UC_X86_REG_SP, sp);
  // The CPU clears these two when it enters an interrupt; the frame above keeps the caller's own
  // flags.
  given.Flags = static_cast<uint16_t>(regs.Flags & ~0x0300);  // IF and TF clear
  WriteRegisters(given);
  // Only the offset is set. CS stays that of the call, so the handler is taken to run in the same
  // code segment.
  emu_->SetReg16(UC_X86_REG_IP, entry[0]);
}

// Ends the suspended DOS call according to the handler's answer. The state is copied and cleared
// first, so a further int F1h is not taken for another return.
void ComMachine::LeaveHandler() {
  const Suspended was = suspended_;
  suspended_ = Suspended{};
  Registers back = ReadRegisters();
  // Read before AL is overwritten for the comparison below.
  const uint8_t answer = back.AL();
  // A handler keeps every register but AL (and AX of a Ctrl-Break).
  back.SetAL(was.Given.AL());
  back.Flags = was.Given.Flags;
  // SP must be exactly where the call left it. A handler that ends with a far return instead of
  // IRET leaves the flags on the stack, SP two bytes low, and stops the run here.
  const bool kept =
      emu_->Reg16(UC_X86_REG_SP) == was.Sp && std::memcmp(&back, &was.Given, sizeof back) == 0;
  if (!kept) {
    Stop("the handler did not keep the registers that DOS needs back");
    return;
  }
  // The CPU stands behind the int F1h in the prefix; this sends it back to the program, after its
  // DOS call.
  emu_->SetReg16(UC_X86_REG_IP, was.Ip);
  if (was.Vector == BreakInterrupt) {
    // DOS makes the call it was in.
    Serve(DosInterrupt, was.Call);
    return;
  }
  Registers result = was.Call;
  // Fail and Ignore are each accepted in one case only: Fail where it was allowed, Ignore where it
  // was not. Any other answer, Retry among them, ends the run.
  if (answer == AnswerFail && was.FailAllowed) {
    result.Flags = static_cast<uint16_t>(result.Flags | CarryFlag);
    result.AX = DosFailOnCriticalError;
  } else if (answer == AnswerIgnore && !was.FailAllowed) {
    // Ignored: DOS goes on as if the call had done its work.
    result.Flags = static_cast<uint16_t>(result.Flags & ~CarryFlag);
    // A write reports all the bytes asked for: with CX 512 the program sees AX 512, though nothing
    // was written. Other calls return with the AX they were made with.
    if (was.Call.AH() == DosWrite) result.AX = was.Call.CX;
  } else {
    std::ostringstream what;
    what << "the critical-error handler answered " << int(answer)
         << (answer == AnswerAbort ? ": DOS ends the program without its shutdown" : "");
    Stop(what.str());
    return;
  }
  // The call itself is not served after a critical error, so it does not appear in dosCalls_
  // either.
  WriteRegisters(result);
}

// Entry point for every interrupt the CPU takes. The order of the tests matters: a handler's
// return comes first, since its number would otherwise be refused as unknown, and an armed
// interrupt is raised before the call is served.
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
  // Vector 0 means that nothing is armed, so Function is compared only when it holds a real
  // request.
  if (number == DosInterrupt && raise_.Vector != 0 && regs.AH() == raise_.Function) {
    EnterHandler(regs);
    return;
  }
  Serve(number, regs);
}

// Takes the registers by value, lets the service change the copy and writes it to the CPU at the
// end. LeaveHandler relies on this to resume a call with registers other than those the CPU holds.
void ComMachine::Serve(uint8_t number, Registers regs) {
  ScreenToPc();
  // The PC's keyboard answers a 101-key keyboard's calls with the key words
  // as the script gives them; its first calls would drop some of them.
  if (number == KeyboardInterrupt && enhancedKeyboard_ && (regs.AH() & KeyboardEnhanced) == 0) {
    Stop("a 101-key keyboard read with the calls that drop its own keys");
    return;
  }
  if (number == KeyboardInterrupt) regs.SetAH(static_cast<uint8_t>(regs.AH() & ~KeyboardEnhanced));
  try {
    if (number == DosInterrupt)
      DosService(regs);
    else
      MachineCalls::Current().Interrupt(number, regs);
  } catch (const ProgramHalted& halted) {
    // The program's exit arrives as an exception, out of whatever service was running, and carries
    // the exit code.
    End(halted.ExitCode);
    return;
  } catch (const RunStopped&) {
    End(-1);
    return;
  }
  if (number == VideoInterrupt) PcToScreen();
  // After a fault the CPU keeps the registers the call was made with, which show the call that
  // failed.
  if (fault_.empty()) WriteRegisters(regs);
}

// Reads one byte at a time so that the offset wraps within the segment, and gives up after 256
// characters when no zero ends the name.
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

// In the switch a case that returns has answered the call, while one that breaks reaches the end
// and stops the run as an unexpected call. Refused subfunctions use this: an open for anything but
// reading breaks.
void ComMachine::DosService(Registers& regs) {
  // Follows DOS's convention: success clears the carry flag and leaves AX for the caller to fill,
  // an error sets it and puts the code in AX.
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
                       regs.AH() == DosWrite || regs.AH() == DosIoctl || regs.AH() == DosRead ||
                       regs.AH() == DosSeek;
  if (onFiles && !HandlersAreProgram()) {
    Stop("a call on files while DOS's own handlers of int 23h and 24h are in place");
    return;
  }
  const bool named = regs.AH() == DosCreate || regs.AH() == DosOpen;
  const std::string name = named ? NameAt(regs.DS, regs.DX) : "";
  // Recorded before the call is served, so calls that fail and calls on the program's own file are
  // listed too.
  dosCalls_.push_back({regs.AH(), name});
  // Comes before the switch because the handles of the program's own file are not known to the PC.
  if (OwnFileService(regs)) return;
  switch (regs.AH()) {
    case DosGetVersion:
      // DOS returns the major version in AL and the minor in AH, so a plain 5 reads as 5.0.
      regs.AX = DosMajorVersion;
      regs.BX = 0;
      regs.CX = 0;
      return;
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
        // A device may only be set to binary mode; asking for text mode ends the run as an
        // unexpected call.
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
      // The two vectors that DOS restores itself are the only ones the program may touch; another
      // number ends the run.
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
      // A refusal gives in BX the largest size possible. With memoryEnd_ at 0x2000, a request for
      // 0x1800 paragraphs fails and answers 0x1000. As a successful call lowers memoryEnd_, a
      // block once shrunk cannot grow back.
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
      // Must not return: the code after it is the default case, which would report the exit as an
      // unexpected call.
      pc_.Halt(regs.AL());
    }
    default:
      break;
  }
  std::ostringstream what;
  what << "unexpected DOS call AX 0x" << std::hex << regs.AX;
  Stop(what.str());
}

// Returns true when the call has been answered, even with an error, and false to leave it to
// DosService with the registers unchanged.
bool ComMachine::OwnFileService(Registers& regs) {
  const auto answer = [&regs](bool done) {
    regs.Flags = static_cast<uint16_t>(done ? regs.Flags & ~CarryFlag : regs.Flags | CarryFlag);
    // Uses errno, so answer has to follow the host call directly, with nothing between that could
    // change it. A missing file gets its own code, other failures count as access denied.
    if (!done) regs.AX = static_cast<uint16_t>(errno == ENOENT ? DosFileNotFound : DosAccessDenied);
  };
  if (regs.AH() == DosOpen) {
    if (regs.AL() != DosOpenForReading || NameAt(regs.DS, regs.DX) != ownName_) return false;
    // Opened afresh each time, so a file renamed or cut short meanwhile is
    // what the program finds.
    const int fd = open(program_.File.c_str(), O_RDONLY | O_CLOEXEC);
    answer(fd >= 0);
    if (fd < 0) return true;
    // Takes the lowest free number: with 0x40 and 0x41 open the next is 0x42, and a closed handle
    // is given out again.
    uint16_t handle = FirstOwnHandle;
    while (ownHandles_.contains(handle)) ++handle;
    ownHandles_[handle] = fd;
    regs.AX = handle;
    return true;
  }
  // BX is a handle only for some functions. If another call happens to hold one of these numbers
  // there, the default case below passes it on.
  const auto own = ownHandles_.find(regs.BX);
  if (own == ownHandles_.end()) return false;
  const int fd = own->second;
  switch (regs.AH()) {
    case DosClose:
      close(fd);
      ownHandles_.erase(own);
      answer(true);
      return true;
    case DosSeek: {
      const int whence = regs.AL() == SeekFromStart ? SEEK_SET
                         : regs.AL() == SeekFromEnd ? SEEK_END
                                                    : SEEK_CUR;
      // The offset comes in two halves, CX high and DX low: CX 1 and DX 0x0200 mean 0x10200. CX is
      // widened first so that the shift keeps its bits. The new position goes back the same way,
      // DX high and AX low.
      const off_t at = lseek(fd, static_cast<off_t>((uint32_t{regs.CX} << 16) | regs.DX), whence);
      answer(at >= 0);
      if (at >= 0) {
        regs.AX = static_cast<uint16_t>(at);
        regs.DX = static_cast<uint16_t>(at >> 16);
      }
      return true;
    }
    case DosRead: {
      std::vector<uint8_t> bytes(regs.CX);
      // At the end of the file this gives 0, which is a success with AX 0. Only the bytes read are
      // copied, so the rest of the program's buffer stays as it was.
      const ssize_t got = read(fd, bytes.data(), bytes.size());
      answer(got >= 0);
      if (got >= 0) {
        uc_mem_write(emu_->Uc, Linear(regs.DS, regs.DX), bytes.data(), static_cast<size_t>(got));
        regs.AX = static_cast<uint16_t>(got);
      }
      return true;
    }
    case DosIoctl:
      if (regs.AL() != IoctlGetDeviceInfo) return false;
      answer(true);
      // Zero has the device bit clear, so the program sees an ordinary file.
      regs.DX = 0;
      return true;
    default:
      return false;
  }
}
