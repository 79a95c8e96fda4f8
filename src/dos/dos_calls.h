// What the DOS platform functions share: the program's own segment and
// DOS's function call.
#pragma once

#include <stdint.h>

#include "console/platform.h"

// The one segment that holds the program's code, data and stack.
inline uint16_t DataSegment() {
  uint16_t segment;
  asm volatile("movw %%ds, %0" : "=r"(segment));
  return segment;
}

// int 21h with AH = Function; true when DOS reports success (carry clear).
inline bool DosCall(uint8_t function, Registers& regs) {
  regs.SetAH(function);
  regs.DS = DataSegment();
  regs.ES = regs.DS;
  Intr(0x21, regs);
  return (regs.Flags & CarryFlag) == 0;
}
