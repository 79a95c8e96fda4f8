// What the DOS platform functions share: the program's own segment and
// DOS's function call.
#pragma once

#include <stdint.h>

#include "console/dos_functions.h"
#include "console/platform.h"

// The one segment that holds the program's code, data and stack.
inline uint16_t DataSegment() {
  uint16_t segment;
  asm volatile("movw %%ds, %0" : "=r"(segment));
  return segment;
}

// The interrupt itself, as start.S raises it; Intr is this with the key
// reader's view of a Ctrl-Break that DOS saw.
void RaiseInterrupt(uint8_t number, Registers& regs);

// Set by the program's own handlers of DOS's critical-error (24h) and
// Ctrl-Break (23h) interrupts.
extern "C" volatile uint8_t CriticalErrorSeen;
extern "C" volatile uint8_t BreakSeen;

// int 21h with AH = Function; true when DOS reports success (carry clear).
inline bool DosCall(uint8_t function, Registers& regs) {
  regs.SetAH(function);
  regs.DS = DataSegment();
  regs.ES = regs.DS;
  RaiseInterrupt(DosInterrupt, regs);
  return (regs.Flags & CarryFlag) == 0;
}

// A call on a file or device. A critical error during it fails it, even one
// that DOS let pass only as ignored: what was asked did not happen.
inline bool DosFileCall(uint8_t function, Registers& regs) {
  CriticalErrorSeen = 0;
  const bool done = DosCall(function, regs);
  if (!done || CriticalErrorSeen == 0) return done;
  regs.AX = DosWriteFault;
  return false;
}

// Set by start.S when DOS entered the program as an .EXE: a book's, whose
// parts follow the image in the program's own file.
extern "C" const uint8_t EnteredAsExe;

// Int 23h and 24h are the program's own from its start to its end.
void InstallHandlers();
void RestoreHandlers();

// Finds the program's own file and the book in it; without one (or on a DOS
// that does not name the file) the viewer shows its block alone.
void OpenOwnBook();
