// The emulated machine itself: a program that does what no DOS program of
// ours should is stopped with a reason, and one that ends properly is not.
#include "dos/com_machine.h"

#include <gtest/gtest.h>

#include "console/dos_functions.h"
#include "support/scripted_keys.h"

namespace {

// A few bytes of 16-bit code at 0x100, its data taken to end at 0x8000.
ComProgram Tiny(std::vector<uint8_t> code) {
  ComProgram program;
  program.Image = std::move(code);
  program.DataEnd = 0x8000;
  return program;
}

struct TinyRun {
  int ExitCode;
  std::string Fault;
};

TinyRun RunTiny(std::vector<uint8_t> code, OlderCpu older = OlderCpu::None) {
  ScriptedKeys keys;
  FakeClock clock;
  Machine pc(DisplayKind::EgaVga, keys, clock);
  ComMachine cpu(pc, Tiny(std::move(code)));
  cpu.EmulateOlderCpu(older);
  const int exitCode = cpu.Run({});
  return TinyRun{exitCode, cpu.Fault()};
}

TEST(ComMachine, StopsAProgramThatOverstepsWithTheReason) {
  const struct {
    const char* Name;
    std::vector<uint8_t> Code;
    std::string Fault;
  } cases[] = {
      {"a BIOS disk call", {0xCD, 0x13}, "unexpected interrupt 0x13"},
      {"a DOS call it does not make",
       {0xB4, 0x2A, 0xCD, DosInterrupt},
       "unexpected DOS call AX 0x2a"},
      {"an unknown video function", {0xB4, 0x4F, 0xCD, 0x10}, "unexpected interrupt 0x10"},
      {"the keyboard port", {0xE4, 0x60}, "unexpected read of port 0x60"},
      {"a port write", {0xE6, 0x80}, "unexpected write to port 0x80"},
      // xor ax,ax; mov es,ax; mov [es:0],ax
      {"the interrupt vectors",
       {0x31, 0xC0, 0x8E, 0xC0, 0x26, 0xA3, 0x00, 0x00},
       "a write outside the program and the screen at 0x0"},
      // mov sp,0x8210; push ax; jmp back to the push
      {"a stack into the data", {0xBC, 0x10, 0x82, 0x50, 0xEB, 0xFD}, "the stack came within"},
      {"a return to the prefix", {0xC3}, "the program neither ended nor waited"},
      {"an invalid instruction", {0x0F, 0xFF}, "emulator: Invalid instruction"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TinyRun run = RunTiny(c.Code);
    EXPECT_EQ(run.ExitCode, -2);
    EXPECT_EQ(run.Fault.rfind(c.Fault, 0), 0u) << run.Fault;
  }
}

TEST(ComMachine, EndsAProgramThatHaltsWithItsCode) {
  ScriptedKeys keys;
  FakeClock clock;
  Machine pc(DisplayKind::Monochrome, keys, clock);
  // mov ax,0xB000; mov es,ax; mov word [es:0],0x0741; mov ax,0x4C03 (DosExit, code 3); int
  // DosInterrupt
  ComMachine cpu(pc, Tiny({0xB8, 0x00, 0xB0, 0x8E, 0xC0, 0x26, 0xC7, 0x06, 0x00, 0x00, 0x41, 0x07,
                           0xB8, 0x03, DosExit, 0xCD, DosInterrupt}));
  EXPECT_EQ(cpu.Run({}), 3);
  EXPECT_EQ(cpu.Fault(), "");
  EXPECT_EQ(pc.CellAt(1, 1), (Cell{'A', 0x07}));
}

// An older processor as the harness plays it: PUSHF gives its flags, and
// the first instruction it lacks stops the run.
TEST(ComMachine, PlaysAnOlderProcessor) {
  // pushf; pop ax; mov al,ah; mov ah,DosExit; int DosInterrupt: ends with
  // the flags' top
  const std::vector<uint8_t> flagsTop = {0x9C, 0x58, 0x88, 0xE0, 0xB4, DosExit, 0xCD, DosInterrupt};
  // push 0; pop ax; then the same end
  const std::vector<uint8_t> push186 = {0x6A, 0x00, 0x58, 0xB4, DosExit, 0xCD, DosInterrupt};
  const struct {
    const char* Name;
    OlderCpu Cpu;
    std::vector<uint8_t> Code;
    int ExitCode;
    std::string Fault;
  } cases[] = {
      {"flags on an 8086", OlderCpu::I8086, flagsTop, 0xF0, ""},
      {"flags on a 286", OlderCpu::I80286, flagsTop, 0x00, ""},
      {"a 186 push on a 286", OlderCpu::I80286, push186, 0, ""},
      {"a 186 push on an 8086", OlderCpu::I8086, push186, -2,
       "an instruction the 8086 lacks at 0x100"},
      // xor eax,eax
      {"a 32-bit operand",
       OlderCpu::I80286,
       {0x66, 0x31, 0xC0},
       -2,
       "an instruction the 286 lacks at 0x100"},
      // mov ax,[fs:0] behind a segment prefix
      {"FS",
       OlderCpu::I80286,
       {0x2E, 0x64, 0xA1, 0, 0},
       -2,
       "an instruction the 286 lacks at 0x100"},
      {"an escape",
       OlderCpu::I80286,
       {0x90, 0x0F, 0xA2},
       -2,
       "an instruction the 286 lacks at 0x101"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TinyRun run = RunTiny(c.Code, c.Cpu);
    EXPECT_EQ(run.Fault, c.Fault);
    EXPECT_EQ(run.ExitCode < 0 ? run.ExitCode : run.ExitCode & 0xF0, c.ExitCode);
  }
}

}  // namespace
