// The machine's ports, interrupt flag and text buffer, reached directly.
#include "console/bios_clock.h"
#include "console/bios_services.h"
#include "console/dos_functions.h"
#include "console/platform.h"
#include "dos/dos_calls.h"

uint8_t PortIn(uint16_t port) {
  uint8_t value;
  asm volatile("inb %1, %0" : "=a"(value) : "Nd"(port));
  return value;
}

void PortOut(uint16_t port, uint8_t value) {
  asm volatile("outb %0, %1" : : "a"(value), "Nd"(port));
}

void DisableInterrupts() {
  asm volatile("cli" ::: "memory");
}

void EnableInterrupts() {
  asm volatile("sti" ::: "memory");
}

// FS reaches the other segment; the compiler keeps DS, ES and SS on ours.
uint16_t PeekWord(uint16_t segment, uint16_t offset) {
  uint16_t value;
  asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%k2), %0"
               : "=r"(value)
               : "r"(segment), "r"(static_cast<uint32_t>(offset))
               : "memory");
  return value;
}

void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
  asm volatile("movw %w0, %%fs\n\tmovw %w1, %%fs:(%k2)"
               :
               : "r"(segment), "r"(value), "r"(static_cast<uint32_t>(offset))
               : "memory");
}

void Intr(uint8_t number, Registers& regs) {
  // A Ctrl-Break that DOS saw during one of its calls reaches the key
  // reader as the key itself, as the BIOS gives it.
  if (number == KeyboardInterrupt && BreakSeen != 0 &&
      (regs.AH() == KeyboardRead || regs.AH() == KeyboardPeek)) {
    if (regs.AH() == KeyboardRead) BreakSeen = 0;
    regs.AX = CtrlBreakKeyWord;
    regs.Flags = static_cast<uint16_t>(regs.Flags & ~ZeroFlag);
    return;
  }
  if (number != KeyboardInterrupt || (regs.AH() != KeyboardRead && regs.AH() != KeyboardPeek) ||
      (PeekWord(BiosDataSegment, KeyboardFlags3) & EnhancedKeyboardFitted) == 0) {
    RaiseInterrupt(number, regs);
    return;
  }
  // A book's part keys are Alt-PgDn and Alt-PgUp, which only these calls
  // give; the grey keys then read as the first calls give them.
  regs.SetAH(static_cast<uint8_t>(regs.AH() | KeyboardEnhanced));
  RaiseInterrupt(number, regs);
  if (regs.AL() == GreyKeyMark && regs.AH() != 0) regs.SetAL(0);
  // The keypad's Enter and /.
  if (regs.AH() == GreyKeyMark) regs.SetAH(regs.AL() == '\r' ? 0x1C : 0x35);
}

void PlatformHalt(uint8_t exitCode) {
  RestoreHandlers();
  Registers regs;
  regs.SetAL(exitCode);
  DosCall(DosExit, regs);
  for (;;) {
  }
}
