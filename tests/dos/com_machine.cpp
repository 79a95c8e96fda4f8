/*
 * Runs a DOS .COM program on Unicorn's 16-bit x86 CPU, with a Machine object as its PC, and turns
 * its missteps into a fault text that a test can report. Run lays out memory, installs the hooks
 * and starts the CPU; until it stops, control comes back only through the hook callbacks. An
 * interrupt goes from OnInterrupt to Serve, which brings the PC's screen up to date, has
 * DosService or the PC's calls work on a copy of the registers, and writes that copy back. A
 * raised int 23h or 24h takes a detour: EnterHandler parks the DOS call, the program's handler
 * runs, and LeaveHandler settles the call. The memory end, the older CPU and counting must be
 * chosen before Run, which reads them while it sets up.
 */
#include "dos/com_machine.h"

#include <gtest/gtest.h>
#include <unicorn/unicorn.h>

#include <cstring>
#include <sstream>

#include "console/bios_clock.h"
#include "console/dos_error_codes.h"
#include "support/temp_dir.h"

namespace {

constexpr uint32_t MemorySize = 0x100000;
constexpr uint16_t LoadOffset = 0x100;
// Long enough for any scenario; a program that runs longer has hung.
constexpr uint64_t RunTimeoutMicros = 60'000'000;

// Bits of the device information word that IOCTL (int 21h, AH 44h) passes in DX.
constexpr uint16_t DeviceInfoDevice = 0x0080;
constexpr uint16_t DeviceInfoBinary = 0x0020;

// DOS's own handlers of int 23h and 24h, and the device header that a
// critical error names, in memory below the program that DOS keeps.
constexpr uint16_t DosSegment = 0x0070;
// Above the offsets DosVectorOffset gives (0x0123 and 0x0124), so the header and the vectors'
// targets do not overlap.
constexpr uint16_t DeviceHeaderOffset = 0x0200;
constexpr uint16_t CharacterDevice = 0x8000;
// Where a handler of the program returns to DOS: an interrupt of the
// harness's own in the program segment prefix, where a program has no code.
constexpr uint16_t HandlerReturnOffset = 0x5C;
// OnInterrupt accepts this number only while a handler is suspended; at other times it is an
// unexpected interrupt like the rest.
constexpr uint8_t HandlerReturn = 0xF1;

// Gives each vector an offset of its own, 0x23 becoming 0x0123. No code is placed there: the
// address serves to recognise an entry that is still DOS's.
constexpr uint16_t DosVectorOffset(uint8_t vector) {
  return static_cast<uint16_t>(0x0100 + vector);
}

// Takes the list as words in threes, whatever the line breaks, so an entry with a field missing
// would shift all that follow. The address is read as hex and cut to 16 bits.
uint16_t SymbolValue(const std::string& symbols, const std::string& name) {
  std::istringstream in(symbols);
  std::string address, type, symbol;
  while (in >> address >> type >> symbol)
    if (symbol == name) return static_cast<uint16_t>(std::stoul(address, nullptr, 16));
  ADD_FAILURE() << "the program's symbols have no " << name;
  return 0;
}

// Failures here do not end the test. A symbol that is not found leaves 0, and a BlockAddress of 0
// is below LoadOffset, so BlockFits then keeps the block from being copied.
ComProgram ReadBuiltProgram() {
  ComProgram program;
  const std::string image = ReadFile(SELFDOC_COM_BLANK);
  if (image.empty()) ADD_FAILURE() << "cannot read " << SELFDOC_COM_BLANK;
  program.Image.assign(image.begin(), image.end());
  const std::string symbols = ReadFile(SELFDOC_COM_BLANK ".syms");
  program.DataEnd = SymbolValue(symbols, "__bss_end");
  program.BlockAddress = SymbolValue(symbols, "EmbeddedDocument");
  return program;
}

// Ties an emulator register to its field, so that reading and writing share one table. CS, SS, SP
// and IP are left out: a served call cannot move them, and the handler code sets SP and IP by
// itself.
struct RegisterSlot {
  int Id;
  uint16_t Registers::*Field;
};
constexpr RegisterSlot RegisterSlots[] = {
    {UC_X86_REG_AX, &Registers::AX}, {UC_X86_REG_BX, &Registers::BX},
    {UC_X86_REG_CX, &Registers::CX}, {UC_X86_REG_DX, &Registers::DX},
    {UC_X86_REG_BP, &Registers::BP}, {UC_X86_REG_SI, &Registers::SI},
    {UC_X86_REG_DI, &Registers::DI}, {UC_X86_REG_DS, &Registers::DS},
    {UC_X86_REG_ES, &Registers::ES},
};

// Where the block starts in the file: the program is loaded at 0x100.
bool BlockFits(const ComProgram& program, size_t fileSize) {
  // The first test keeps the subtraction from going below zero. A block at 0x1200 starts at byte
  // 0x1100 of the file and must end within it.
  return program.BlockAddress >= LoadOffset &&
         program.BlockAddress - LoadOffset + sizeof(DocumentBlock) <= fileSize;
}

}  // namespace

// Read at the first call and kept for the whole process; callers share the one object and copy it
// to change it, as WithDocument does.
const ComProgram& BuiltProgram() {
  static const ComProgram program = ReadBuiltProgram();
  return program;
}

// A size mismatch is only recorded, so the bounds are still checked before the copy; a file too
// short for the block gives a zeroed one.
DocumentBlock DocumentOf(const std::string& programPath) {
  const std::string file = ReadFile(programPath);
  DocumentBlock block{};
  const ComProgram& built = BuiltProgram();
  EXPECT_EQ(file.size(), built.Image.size()) << programPath << " is not of this build";
  if (BlockFits(built, file.size()))
    std::memcpy(&block, file.data() + built.BlockAddress - LoadOffset, sizeof block);
  return block;
}

ComProgram WithDocument(const ComProgram& program, const DocumentBlock& block) {
  ComProgram filled = program;
  EXPECT_TRUE(BlockFits(filled, filled.Image.size()));
  if (BlockFits(filled, filled.Image.size()))
    std::memcpy(filled.Image.data() + filled.BlockAddress - LoadOffset, &block, sizeof block);
  return filled;
}

// Defined here so that the header needs no Unicorn types. ComMachine creates it and deletes it.
struct ComMachine::Emulator {
  uc_engine* Uc = nullptr;
  // Run fills these in order and uses at most 11: three for interrupts and ports, four for stray
  // writes, one for ticks, one for the older CPU and two for counting.
  uc_hook Hooks[16] = {};

  uint16_t Reg16(int id) const {
    uint16_t value = 0;
    uc_reg_read(Uc, id, &value);
    return value;
  }
  void SetReg16(int id, uint16_t value) { uc_reg_write(Uc, id, &value); }
};

namespace {

// The pointer is the one Run gave to uc_hook_add, so the ComMachine must stay at its address while
// the CPU runs.
ComMachine& Self(void* user) {
  return *static_cast<ComMachine*>(user);
}

void InterruptHook(uc_engine*, uint32_t number, void* user) {
  Self(user).OnInterrupt(static_cast<uint8_t>(number));
}

uint32_t PortInHook(uc_engine*, uint32_t port, int size, void* user) {
  return Self(user).OnPortIn(static_cast<uint16_t>(port), size);
}

// Cutting the value to a byte loses nothing that is used, as OnPortOut refuses writes of another
// size.
void PortOutHook(uc_engine*, uint32_t port, int size, uint32_t value, void* user) {
  Self(user).OnPortOut(static_cast<uint16_t>(port), size, static_cast<uint8_t>(value));
}

void StrayWriteHook(uc_engine*, uc_mem_type, uint64_t address, int, int64_t, void* user) {
  Self(user).OnStrayWrite(address);
}

void CountHook(uc_engine*, uint64_t, uint32_t, void* user) {
  Self(user).OnInstruction();
}

void OlderCpuHook(uc_engine*, uint64_t address, uint32_t, void* user) {
  Self(user).OnOlderCpuInstruction(address);
}

void TickReadHook(uc_engine*, uc_mem_type, uint64_t, int, int64_t, void* user) {
  Self(user).OnTickRead();
}

void ScreenWriteHook(uc_engine*, uc_mem_type, uint64_t address, int size, int64_t value,
                     void* user) {
  Self(user).OnScreenWrite(address, size, value);
}

}  // namespace

// Keeps a reference to the PC, which must outlive this object. The engine itself is opened in Run,
// so the destructor may find none.
ComMachine::ComMachine(Machine& pc, ComProgram program)
    : pc_(pc), program_(std::move(program)), emu_(new Emulator) {}

ComMachine::~ComMachine() {
  if (emu_->Uc != nullptr) {
    // Pages where the program both runs and writes (the document block's
    // flags share one with the code's end) keep a bitmap that only a flush
    // of the translated code gives back; uc_close forgets it.
    uc_ctl_flush_tlb(emu_->Uc);
    uc_close(emu_->Uc);
  }
  delete emu_;
}

// Real-mode address: 0x1000:0x0100 gives 0x10100. The sum is not wrapped at 1 MB.
uint32_t ComMachine::Linear(uint16_t segment, uint16_t offset) const {
  return (static_cast<uint32_t>(segment) << 4) + offset;
}

// Keeps the first fault, since later ones may only follow from it. The stop is a request to the
// emulator and the callback goes on after it, so callers must return without doing further work.
void ComMachine::Stop(const std::string& fault) {
  if (fault_.empty()) fault_ = fault;
  exitCode_ = -2;
  uc_emu_stop(emu_->Uc);
}

// Fault text decides the result: once there is any, -2 is returned whatever exit code was stored.
// The set-up below has to be complete before uc_emu_start, because the program can read all of it
// from its first instruction.
int ComMachine::Run(const std::vector<std::string>& params) {
  uc_engine*& uc = emu_->Uc;
  if (uc_open(UC_ARCH_X86, UC_MODE_16, &uc) != UC_ERR_OK) {
    fault_ = "no emulator";
    return -2;
  }
  uc_mem_map(uc, 0, MemorySize, UC_PROT_ALL);

  // The program segment prefix: int 20h at 0, the memory's end, the tail.
  std::vector<uint8_t> prefix(LoadOffset, 0);
  prefix[0] = 0xCD;
  prefix[1] = 0x20;
  // Low byte first: the default 0xA000 is stored as 00 A0.
  prefix[2] = memoryEnd_ & 0xFF;
  prefix[3] = memoryEnd_ >> 8;
  std::string tail;
  for (const std::string& p : params) tail += " " + p;
  // The tail's length is at 0x80 and its text from 0x81. With 126 characters the closing carriage
  // return lands at 0xFF, the last byte of the prefix; one more would write past the vector. The
  // parameters "a" and "b" give " a b", length 4.
  if (tail.size() > 126) tail.resize(126);
  prefix[0x80] = static_cast<uint8_t>(tail.size());
  std::memcpy(prefix.data() + 0x81, tail.data(), tail.size());
  prefix[0x81 + tail.size()] = '\r';
  prefix[HandlerReturnOffset] = 0xCD;
  prefix[HandlerReturnOffset + 1] = HandlerReturn;
  const uint32_t base = Linear(ProgramSegment, 0);
  uc_mem_write(uc, base, prefix.data(), prefix.size());
  for (const uint8_t vector : {uint8_t{0x23}, uint8_t{0x24}}) {
    // A vector holds the offset first, then the segment; that of int 23h is at 0x23 * 4 = 0x8C.
    const uint16_t entry[] = {DosVectorOffset(vector), DosSegment};
    uc_mem_write(uc, vector * 4u, entry, sizeof entry);
  }
  // The link FFFF:FFFF marks the last header of a chain; the attribute word comes after it.
  const uint16_t header[] = {0xFFFF, 0xFFFF, CharacterDevice};
  uc_mem_write(uc, Linear(DosSegment, DeviceHeaderOffset), header, sizeof header);
  uc_mem_write(uc, base + LoadOffset, program_.Image.data(), program_.Image.size());
  // The program must start with the PC's screen, or the first ScreenToPc would take the difference
  // for the program's work and poke it into the PC.
  PcToScreen();

  for (int id : {UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS})
    emu_->SetReg16(id, ProgramSegment);
  emu_->SetReg16(UC_X86_REG_FS, 0);
  emu_->SetReg16(UC_X86_REG_GS, 0);
  // Newly mapped memory is zero, so a near return from the program's top level pops 0 and goes to
  // offset 0 of the segment. That is the address where uc_emu_start is told to stop.
  const uint32_t sp = 0xFFFE;
  uc_reg_write(uc, UC_X86_REG_ESP, &sp);

  uc_hook* hook = emu_->Hooks;
  // A range that begins at 1 and ends at 0 is Unicorn's way to ask for every address.
  uc_hook_add(uc, hook++, UC_HOOK_INTR, reinterpret_cast<void*>(InterruptHook), this, 1, 0);
  uc_hook_add(uc, hook++, UC_HOOK_INSN, reinterpret_cast<void*>(PortInHook), this, 1, 0,
              UC_X86_INS_IN);
  uc_hook_add(uc, hook++, UC_HOOK_INSN, reinterpret_cast<void*>(PortOutHook), this, 1, 0,
              UC_X86_INS_OUT);
  // Below the program's segment, between it and the screen, and past the
  // screen; and the margin between the data and the stack.
  const uint32_t video = Linear(pc_.VideoSegment(), 0);
  const uint32_t dataEnd = Linear(ProgramSegment, program_.DataEnd);
  // Both ends of a range are inclusive. The first covers the prefix too, up to 0x100FF, and the
  // second starts at 0x20000, just past the program's 64 KB. The harness's own uc_mem_write calls
  // do not set these hooks off.
  const std::pair<uint64_t, uint64_t> strayRanges[] = {
      {0, base + LoadOffset - 1},
      {Linear(ProgramSegment + 0x1000, 0), video - 1},
      {video + Machine::BufferBytes, MemorySize - 1},
      {dataEnd, dataEnd + StackMargin - 1},
  };
  for (const auto& [first, last] : strayRanges)
    uc_hook_add(uc, hook++, UC_HOOK_MEM_WRITE, reinterpret_cast<void*>(StrayWriteHook), this, first,
                last);
  // The low and high words of the count are four bytes in a row, and a read of either sets off the
  // hook.
  const uint32_t ticks = Linear(BiosDataSegment, TickCountLow);
  uc_hook_add(uc, hook++, UC_HOOK_MEM_READ, reinterpret_cast<void*>(TickReadHook), this, ticks,
              ticks + 3);
  if (olderCpu_ != OlderCpu::None)
    uc_hook_add(uc, hook++, UC_HOOK_CODE, reinterpret_cast<void*>(OlderCpuHook), this, 1, 0);
  if (counting_) {
    uc_hook_add(uc, hook++, UC_HOOK_CODE, reinterpret_cast<void*>(CountHook), this, 1, 0);
    uc_hook_add(uc, hook++, UC_HOOK_MEM_WRITE, reinterpret_cast<void*>(ScreenWriteHook), this,
                video, video + Machine::BufferBytes - 1);
  }

  // Reaching the address base and running out of time both come back as UC_ERR_OK, which is why
  // ended_ is needed to tell them from a proper end.
  const uc_err err = uc_emu_start(uc, base + LoadOffset, base, RunTimeoutMicros, 0);
  // Picks up what the program stored on the screen after its last served call.
  ScreenToPc();
  if (err != UC_ERR_OK && fault_.empty()) fault_ = std::string("emulator: ") + uc_strerror(err);
  if (fault_.empty() && !ended_)
    fault_ = "the program neither ended nor waited (a hang, or a return)";
  return fault_.empty() ? exitCode_ : -2;
}

// Compares whole cells, character and attribute, and pokes a cell as one word with the character
// in the low byte: 'A' with attribute 07 is 0x0741.
void ComMachine::ScreenToPc() {
  uint8_t screen[Machine::BufferBytes];
  uc_mem_read(emu_->Uc, Linear(pc_.VideoSegment(), 0), screen, sizeof screen);
  const uint8_t* known = pc_.TextBuffer();
  // Only what changed, so the PC counts work where the program did some.
  for (uint16_t offset = 0; offset < Machine::BufferBytes; offset += 2)
    if (screen[offset] != known[offset] || screen[offset + 1] != known[offset + 1])
      pc_.Poke(pc_.VideoSegment(), offset,
               static_cast<uint16_t>(screen[offset] | (screen[offset + 1] << 8)));
}

// Overwrites the emulated buffer whole, so stores the PC has not seen would be lost; Serve calls
// ScreenToPc first for that reason.
void ComMachine::PcToScreen() {
  uc_mem_write(emu_->Uc, Linear(pc_.VideoSegment(), 0), pc_.TextBuffer(), Machine::BufferBytes);
}

// Lists the functions the program may use, some down to their AL, so that a new one shows up as a
// fault until it is added here. Int 21h is not listed, as DosService sorts its own functions; int
// 20h is refused.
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

Registers ComMachine::ReadRegisters() const {
  Registers regs;
  for (const RegisterSlot& slot : RegisterSlots) regs.*slot.Field = emu_->Reg16(slot.Id);
  regs.Flags = emu_->Reg16(UC_X86_REG_FLAGS);
  return regs;
}

void ComMachine::WriteRegisters(const Registers& regs) {
  for (const RegisterSlot& slot : RegisterSlots) emu_->SetReg16(slot.Id, regs.*slot.Field);
  emu_->SetReg16(UC_X86_REG_FLAGS, regs.Flags);
}

// There is one slot for a raised interrupt: raising another before it is used replaces it, be it
// an error or a break.
void ComMachine::RaiseCriticalError(uint8_t function, uint8_t code, bool failAllowed) {
  raise_ = Raised{0x24, function, code, failAllowed};
}

void ComMachine::RaiseBreak(uint8_t function) {
  raise_ = Raised{0x23, function, 0, true};
}

// Compares offset and segment, so both vectors must be back exactly as Run wrote them. Which
// receives the first that differs, for example "int 23h".
bool ComMachine::VectorsAreDos(std::string& which) const {
  for (const uint8_t vector : {uint8_t{0x23}, uint8_t{0x24}}) {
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

// The segment is enough here: a handler may be anywhere in the program.
bool ComMachine::HandlersAreProgram() const {
  for (const uint8_t vector : {uint8_t{0x23}, uint8_t{0x24}}) {
    uint16_t entry[2] = {};
    uc_mem_read(emu_->Uc, vector * 4u, entry, sizeof entry);
    if (entry[1] != ProgramSegment) return false;
  }
  return true;
}

// Builds by hand what DOS would do on the raised interrupt: saves the call, loads the handler's
// registers, pushes a frame and jumps. It runs inside the interrupt hook, so the handler starts
// when that hook returns. The DOS call has not been served or logged at this point.
void ComMachine::EnterHandler(const Registers& regs) {
  const uint8_t vector = raise_.Vector;
  uint16_t entry[2] = {};
  uc_mem_read(emu_->Uc, vector * 4u, entry, sizeof entry);
  if (entry[1] == DosSegment) {
    Stop(vector == 0x24 ? "DOS's own critical-error handler: Abort, Retry, Fail over the viewer"
                        : "DOS's own Ctrl-Break handler: the program ends without its shutdown");
    return;
  }
  if (entry[1] != ProgramSegment) {
    Stop("a handler outside the program");
    return;
  }
  // Call keeps the registers of the DOS call for later; Given starts as the same values and is
  // changed below to what the handler sees.
  suspended_ = Suspended{true,
                         vector,
                         raise_.FailAllowed,
                         regs,
                         regs,
                         emu_->Reg16(UC_X86_REG_IP),
                         emu_->Reg16(UC_X86_REG_SP)};
  Registers& given = suspended_.Given;
  if (vector == 0x24) {
    const bool device = regs.AH() == 0x40 && pc_.IsDevice(static_cast<FileHandle>(regs.BX));
    // Retry and Ignore allowed, Fail as asked; a write; device or disk C:.
    uint8_t allowed = 0x30 | 0x01;
    if (raise_.FailAllowed) allowed |= 0x08;
    if (device) allowed |= 0x80;
    // AH holds the flags and AL the drive, 2 for C:. A disk write that may fail gives 0x3902; a
    // device write that may not fail gives 0xB102.
    given.AX = static_cast<uint16_t>((allowed << 8) | 2);
    given.DI = raise_.Code;
    given.BP = DosSegment;
    given.SI = DeviceHeaderOffset;
  }
  // Disarmed before the handler runs, so that a DOS call it makes is not interrupted in turn.
  raise_ = Raised{};
  // The interrupt's frame: flags, then the return to DOS.
  const uint16_t frame[] = {HandlerReturnOffset, ProgramSegment, regs.Flags};
  // Six bytes below the old stack pointer, 0xFFF0 becoming 0xFFEA. The handler's IRET pops them
  // and arrives at HandlerReturnOffset, whose interrupt brings control to LeaveHandler.
  const uint16_t sp = static_cast<uint16_t>(suspended_.Sp - sizeof frame);
  uc_mem_write(emu_->Uc, Linear(emu_->Reg16(UC_X86_REG_SS), sp), frame, sizeof frame);
  emu_->SetReg16(UC_X86_REG_SP, sp);
  given.Flags = static_cast<uint16_t>(regs.Flags & ~0x0300);  // IF and TF clear
  WriteRegisters(given);
  emu_->SetReg16(UC_X86_REG_IP, entry[0]);
}

// Checks the state the handler left, resumes the program after its DOS call and gives that call
// its outcome.
void ComMachine::LeaveHandler() {
  const Suspended was = suspended_;
  suspended_ = Suspended{};
  Registers back = ReadRegisters();
  const uint8_t answer = back.AL();
  // A handler keeps every register but AL (and AX of a Ctrl-Break).
  back.SetAL(was.Given.AL());
  // The IRET restored the caller's flags, while Given has IF and TF cleared, so the flags are
  // taken out of the comparison.
  back.Flags = was.Given.Flags;
  // SP is back at its old value only if the handler popped all it pushed and ended with an IRET.
  const bool kept =
      emu_->Reg16(UC_X86_REG_SP) == was.Sp && std::memcmp(&back, &was.Given, sizeof back) == 0;
  if (!kept) {
    Stop("the handler did not keep the registers that DOS needs back");
    return;
  }
  emu_->SetReg16(UC_X86_REG_IP, was.Ip);
  if (was.Vector == 0x23) {
    // DOS makes the call it was in.
    Serve(0x21, was.Call);
    return;
  }
  Registers result = was.Call;
  // 3 is Fail and 0 is Ignore. Retry (1) and Abort (2) end in the fault below, as does Fail where
  // it is not allowed. The call itself is not carried out in either accepted case.
  if (answer == 3 && was.FailAllowed) {
    result.Flags = static_cast<uint16_t>(result.Flags | CarryFlag);
    result.AX = DosFailOnCriticalError;
  } else if (answer == 0 && !was.FailAllowed) {
    // Ignored: DOS goes on as if the call had done its work.
    result.Flags = static_cast<uint16_t>(result.Flags & ~CarryFlag);
    // An ignored write reports all the bytes asked for as written.
    if (was.Call.AH() == 0x40) result.AX = was.Call.CX;
  } else {
    std::ostringstream what;
    what << "the critical-error handler answered " << int(answer)
         << (answer == 2 ? ": DOS ends the program without its shutdown" : "");
    Stop(what.str());
    return;
  }
  WriteRegisters(result);
}

void ComMachine::OnInterrupt(uint8_t number) {
  const Registers regs = ReadRegisters();
  const uint16_t sp = emu_->Reg16(UC_X86_REG_SP);
  // Sampled at interrupts only, so a deeper point between two of them is not seen here.
  if (sp < lowestStack_) lowestStack_ = sp;

  // Must come before the check for known calls, which would refuse this number.
  if (number == HandlerReturn && suspended_.Active) {
    LeaveHandler();
    return;
  }
  if (number != 0x21 && !KnownBiosCall(number, regs)) {
    std::ostringstream what;
    what << "unexpected interrupt 0x" << std::hex << int(number) << " with AX 0x" << regs.AX;
    Stop(what.str());
    return;
  }
  // Only the armed function sets it off; other DOS calls are served as usual in the meantime.
  if (number == 0x21 && raise_.Vector != 0 && regs.AH() == raise_.Function) {
    EnterHandler(regs);
    return;
  }
  Serve(number, regs);
}

// The halt and stop exceptions are caught here because they must not unwind through Unicorn's C
// code, which called the hook. They mark the run as ended, and the registers are then left as they
// were.
void ComMachine::Serve(uint8_t number, Registers regs) {
  ScreenToPc();
  try {
    if (number == 0x21)
      DosService(regs);
    else
      MachineCalls::Current().Interrupt(number, regs);
  } catch (const ProgramHalted& halted) {
    exitCode_ = halted.ExitCode;
    ended_ = true;
    uc_emu_stop(emu_->Uc);
    return;
  } catch (const RunStopped&) {
    exitCode_ = -1;
    ended_ = true;
    uc_emu_stop(emu_->Uc);
    return;
  }
  // Of the served calls, only video calls have their screen changes copied back to the emulated
  // memory.
  if (number == 0x10) PcToScreen();
  // After a fault the program's registers stay as they were at the call.
  if (fault_.empty()) WriteRegisters(regs);
}

// Reads up to the zero byte. The offset is cut to 16 bits, so a name that reaches 0xFFFF goes on
// at the start of the same segment.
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

// Each case either returns with Regs filled in or breaks, and a break leads to the "unexpected DOS
// call" fault at the end. A supported function with an unsupported AL is therefore a fault too.
void ComMachine::DosService(Registers& regs) {
  // Success clears carry and leaves AX alone, so a call that returns something in AX sets it
  // afterwards.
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
  const bool onFiles = regs.AH() == 0x3C || regs.AH() == 0x3D || regs.AH() == 0x3E ||
                       regs.AH() == 0x40 || regs.AH() == 0x44;
  if (onFiles && !HandlersAreProgram()) {
    Stop("a call on files while DOS's own handlers of int 23h and 24h are in place");
    return;
  }
  std::ostringstream call;
  call << std::hex << int(regs.AH());
  const bool named = regs.AH() == 0x3C || regs.AH() == 0x3D;
  const std::string name = named ? NameAt(regs.DS, regs.DX) : "";
  if (named) call << " " << name;
  // Logged before the switch, so a function that is then refused is in the list as well.
  dosCalls_.push_back(call.str());
  switch (regs.AH()) {
    case 0x3C:
    case 0x3D: {
      // Only opening for reading is supported.
      if (regs.AH() == 0x3D && regs.AL() != 0) break;
      const TextRef text(reinterpret_cast<const uint8_t*>(name.data()),
                         static_cast<uint8_t>(name.size()));
      FileHandle handle = NoFile;
      const uint16_t code =
          regs.AH() == 0x3C ? PlatformCreate(text, handle) : PlatformOpenRead(text, handle);
      answer(code);
      if (code == 0) regs.AX = static_cast<uint16_t>(handle);
      return;
    }
    case 0x3E:
      answer(PlatformClose(static_cast<FileHandle>(regs.BX)));
      return;
    case 0x40: {
      std::vector<uint8_t> bytes(regs.CX);
      uc_mem_read(emu_->Uc, Linear(regs.DS, regs.DX), bytes.data(), bytes.size());
      uint16_t written = 0;
      const uint16_t code =
          PlatformWrite(static_cast<FileHandle>(regs.BX), bytes.data(), regs.CX, written);
      answer(code);
      // The count comes from the platform and can be below CX; the program has to compare the two
      // itself.
      if (code == 0) regs.AX = written;
      return;
    }
    case 0x44:
      if (regs.AL() == 0x00) {
        answer(0);
        regs.DX = isDevice(regs.BX) ? DeviceInfoDevice : 0;
        return;
      }
      if (regs.AL() == 0x01) {
        const bool device = isDevice(regs.BX);
        // A device may only be switched to binary mode; asking for anything else is a fault. A
        // disk file gets an ordinary DOS error instead.
        if (device && (regs.DX & DeviceInfoBinary) == 0) break;
        answer(device ? 0 : DosInvalidFunction);
        return;
      }
      break;
    case 0x09:
      for (uint16_t offset = regs.DX;; ++offset) {
        char ch = 0;
        uc_mem_read(emu_->Uc, Linear(regs.DS, offset), &ch, 1);
        if (ch == '$') break;
        console_ += ch;
      }
      return;
    case 0x25:
    case 0x35: {
      // Only the two vectors that the harness watches may be read or set.
      if (regs.AL() != 0x23 && regs.AL() != 0x24) break;
      const uint32_t at = regs.AL() * 4u;
      if (regs.AH() == 0x25) {
        // Set takes the handler from DS:DX and get returns it in ES:BX, offset first in memory in
        // both directions.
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
    case 0x4C: {
      std::string which;
      // Checked before the PC is halted, because handlers left behind would point into memory that
      // DOS has taken back.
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

// Only byte reads of the CGA status port reach the PC. The 0xFF merely gives the instruction a
// value while the stop takes effect.
uint8_t ComMachine::OnPortIn(uint16_t port, int size) {
  if (port == CgaStatusPort && size == 1) return MachineCalls::Current().In(port);
  std::ostringstream what;
  what << "unexpected read of port 0x" << std::hex << port;
  Stop(what.str());
  return 0xFF;
}

void ComMachine::OnPortOut(uint16_t port, int size, uint8_t value) {
  if (port == CgaModePort && size == 1) {
    MachineCalls::Current().Out(port, value);
    return;
  }
  std::ostringstream what;
  what << "unexpected write to port 0x" << std::hex << port;
  Stop(what.str());
}

namespace {

// The segment overrides ES, CS, SS and DS, then LOCK, REPNE and REP.
bool IsPrefixOf8086(uint8_t byte) {
  return byte == 0x26 || byte == 0x2E || byte == 0x36 || byte == 0x3E || byte == 0xF0 ||
         byte == 0xF2 || byte == 0xF3;
}

// The 386's operand and address sizes, FS and GS, and the 0x0F escapes.
bool NewIn386(uint8_t opcode) {
  return opcode == 0x66 || opcode == 0x67 || opcode == 0x64 || opcode == 0x65 || opcode == 0x0F;
}

// PUSHA, POPA, BOUND, PUSH and IMUL with an immediate, INS and OUTS, shifts
// by an immediate, ENTER and LEAVE.
bool NewIn186(uint8_t opcode) {
  return (opcode >= 0x60 && opcode <= 0x62) || (opcode >= 0x68 && opcode <= 0x6F) ||
         opcode == 0xC0 || opcode == 0xC1 || opcode == 0xC8 || opcode == 0xC9;
}

}  // namespace

// Runs before each instruction, so a PUSHF can be corrected only at the one that follows it, when
// its word is on top of the stack. With 0x7246 pushed, an 8086 program finds 0xF246 and a 286 one
// 0x0246.
void ComMachine::OnOlderCpuInstruction(uint64_t address) {
  const bool is8086 = olderCpu_ == OlderCpu::I8086;
  if (afterPushf_) {
    afterPushf_ = false;
    const uint32_t top = Linear(emu_->Reg16(UC_X86_REG_SS), emu_->Reg16(UC_X86_REG_SP));
    uint16_t flags = 0;
    uc_mem_read(emu_->Uc, top, &flags, sizeof flags);
    flags = static_cast<uint16_t>(is8086 ? flags | 0xF000 : flags & 0x0FFF);
    uc_mem_write(emu_->Uc, top, &flags, sizeof flags);
  }
  uint8_t bytes[8] = {};
  uc_mem_read(emu_->Uc, address, bytes, sizeof bytes);
  // Skips prefixes to find the opcode: F3 A4 gives A4. The bound keeps the index within the eight
  // bytes even if all are prefixes.
  size_t at = 0;
  while (at + 1 < sizeof bytes && IsPrefixOf8086(bytes[at])) ++at;
  const uint8_t opcode = bytes[at];
  if (NewIn386(opcode) || (is8086 && NewIn186(opcode))) {
    std::ostringstream what;
    what << "an instruction the " << (is8086 ? "8086" : "286") << " lacks at 0x" << std::hex
         << address - Linear(ProgramSegment, 0);
    Stop(what.str());
    return;
  }
  // 0x9C is PUSHF; the next call of this hook then corrects the flags.
  afterPushf_ = opcode == 0x9C;
}

// The count is copied from the PC at each read, so the program sees it advance with no timer
// interrupt in the emulator.
void ComMachine::OnTickRead() {
  // The hook runs before the read: what it stores is what the program reads.
  const uint16_t words[] = {pc_.Peek(BiosDataSegment, TickCountLow),
                            pc_.Peek(BiosDataSegment, TickCountHigh)};
  uc_mem_write(emu_->Uc, Linear(BiosDataSegment, TickCountLow), words, sizeof words);
}

void ComMachine::OnScreenWrite(uint64_t address, int size, int64_t value) {
  // The hook runs before the store: memory still holds the old cell.
  uint16_t old = 0;
  uc_mem_read(emu_->Uc, address, &old, sizeof old);
  ++cellStores_;
  // Storing 0x0741 over 0x0741 counts as a store but not as a change. A store that is not a word
  // counts as a change without being compared.
  if (size != 2 || old != static_cast<uint16_t>(value)) ++cellChanges_;
}

// Serves all four watched ranges and tells them apart by the address. A push at 510 bytes past the
// data's end falls in the margin and reports "within 510 bytes"; any other address is reported in
// hex.
void ComMachine::OnStrayWrite(uint64_t address) {
  const uint64_t dataEnd = Linear(ProgramSegment, program_.DataEnd);
  std::ostringstream what;
  if (address >= dataEnd && address < dataEnd + StackMargin)
    what << "the stack came within " << address - dataEnd << " bytes of the data";
  else
    what << "a write outside the program and the screen at 0x" << std::hex << address;
  Stop(what.str());
}
