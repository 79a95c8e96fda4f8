// The harness's CPU: the emulator set up, run and stopped, its hooks, the
// screen kept in step with the PC's, and the older processors played.
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <utility>

#include "console/bios_clock.h"
#include "dos/com_emulator.h"
#include "dos/com_machine.h"

namespace {

constexpr uint32_t MemorySize = 0x100000;
// Long enough for any scenario; a program that runs longer has hung.
constexpr uint64_t RunTimeoutMicros = 60'000'000;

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

ComMachine& Self(void* user) {
  return *static_cast<ComMachine*>(user);
}

void InterruptHook(uc_engine*, uint32_t number, void* user) {
  Self(user).OnInterrupt(static_cast<uint8_t>(number));
}

uint32_t PortInHook(uc_engine*, uint32_t port, int size, void* user) {
  return Self(user).OnPortIn(static_cast<uint16_t>(port), size);
}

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

ComMachine::ComMachine(Machine& pc, ComProgram program)
    : pc_(pc), program_(std::move(program)), emu_(new Emulator) {}

ComMachine::~ComMachine() {
  for (const auto& [handle, fd] : ownHandles_) close(fd);
  if (emu_->Uc != nullptr) {
    // Pages where the program both runs and writes (the document block's
    // flags share one with the code's end) keep a bitmap that only a flush
    // of the translated code gives back; uc_close forgets it.
    uc_ctl_flush_tlb(emu_->Uc);
    uc_close(emu_->Uc);
  }
  delete emu_;
}

uint32_t ComMachine::Linear(uint16_t segment, uint16_t offset) const {
  return (static_cast<uint32_t>(segment) << 4) + offset;
}

void ComMachine::Stop(const std::string& fault) {
  if (fault_.empty()) fault_ = fault;
  exitCode_ = -2;
  uc_emu_stop(emu_->Uc);
}

void ComMachine::End(int exitCode) {
  exitCode_ = exitCode;
  ended_ = true;
  uc_emu_stop(emu_->Uc);
}

int ComMachine::Run(const std::vector<std::string>& params) {
  uc_engine*& uc = emu_->Uc;
  if (uc_open(UC_ARCH_X86, UC_MODE_16, &uc) != UC_ERR_OK) {
    fault_ = "no emulator";
    return -2;
  }
  uc_mem_map(uc, 0, MemorySize, UC_PROT_ALL);

  // What DOS has put in memory before the program, then the program.
  uint32_t entry = 0;
  if (!Load(entry)) return -2;
  SetUpDos(params);
  const uint32_t base = Linear(ProgramSegment, 0);
  uc_mem_write(uc, base + LoadOffset, program_.Image.data(), program_.Image.size());
  PcToScreen();

  uc_hook* hook = emu_->Hooks;
  uc_hook_add(uc, hook++, UC_HOOK_INTR, reinterpret_cast<void*>(InterruptHook), this, 1, 0);
  uc_hook_add(uc, hook++, UC_HOOK_INSN, reinterpret_cast<void*>(PortInHook), this, 1, 0,
              UC_X86_INS_IN);
  uc_hook_add(uc, hook++, UC_HOOK_INSN, reinterpret_cast<void*>(PortOutHook), this, 1, 0,
              UC_X86_INS_OUT);
  // Below the program's segment, between it and the screen, and past the
  // screen; and the margin between the data and the stack.
  const uint32_t video = Linear(pc_.VideoSegment(), 0);
  const uint32_t dataEnd = Linear(ProgramSegment, program_.DataEnd);
  const std::pair<uint64_t, uint64_t> strayRanges[] = {
      {0, base + LoadOffset - 1},
      {Linear(std::min<uint16_t>(memoryEnd_, ProgramSegment + 0x1000), 0), video - 1},
      {video + Machine::BufferBytes, MemorySize - 1},
      {dataEnd, dataEnd + StackMargin - 1},
  };
  for (const auto& [first, last] : strayRanges)
    uc_hook_add(uc, hook++, UC_HOOK_MEM_WRITE, reinterpret_cast<void*>(StrayWriteHook), this, first,
                last);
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

  const uc_err err = uc_emu_start(uc, entry, base, RunTimeoutMicros, 0);
  ScreenToPc();
  if (err != UC_ERR_OK && fault_.empty()) fault_ = std::string("emulator: ") + uc_strerror(err);
  if (fault_.empty() && !ended_)
    fault_ = "the program neither ended nor waited (a hang, or a return)";
  return fault_.empty() ? exitCode_ : -2;
}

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

void ComMachine::PcToScreen() {
  uc_mem_write(emu_->Uc, Linear(pc_.VideoSegment(), 0), pc_.TextBuffer(), Machine::BufferBytes);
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
  afterPushf_ = opcode == 0x9C;
}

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
  if (size != 2 || old != static_cast<uint16_t>(value)) ++cellChanges_;
}

void ComMachine::OnStrayWrite(uint64_t address) {
  const uint64_t dataEnd = Linear(ProgramSegment, program_.DataEnd);
  std::ostringstream what;
  if (address >= dataEnd && address < dataEnd + StackMargin)
    what << "the stack came within " << address - dataEnd << " bytes of the data";
  else
    what << "a write outside the program and the screen at 0x" << std::hex << address;
  Stop(what.str());
}
