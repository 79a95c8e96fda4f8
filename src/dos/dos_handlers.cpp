// The program's own handlers of DOS's Ctrl-Break (23h) and critical-error
// (24h) interrupts: put in place at the start, and DOS's given back before
// every exit, though DOS would restore them from the prefix anyway.
#include "dos/dos_calls.h"

extern "C" void BreakHandler();
extern "C" void CriticalErrorHandler();

namespace {

struct Vector {
  uint8_t Number;
  void (*Handler)();
  uint16_t DosOffset, DosSegment;
};

constinit Vector Vectors[] = {
    {0x23, BreakHandler, 0, 0},
    {0x24, CriticalErrorHandler, 0, 0},
};

}  // namespace

void InstallHandlers() {
  for (Vector& vector : Vectors) {
    Registers regs;
    regs.SetAL(vector.Number);
    DosCall(0x35, regs);
    vector.DosOffset = regs.BX;
    vector.DosSegment = regs.ES;
    regs = Registers();
    regs.SetAL(vector.Number);
    regs.DX = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(vector.Handler));
    DosCall(0x25, regs);
  }
}

void RestoreHandlers() {
  for (const Vector& vector : Vectors) {
    Registers regs;
    regs.AX = static_cast<uint16_t>(0x2500 | vector.Number);
    regs.DX = vector.DosOffset;
    regs.DS = vector.DosSegment;
    regs.ES = DataSegment();
    RaiseInterrupt(0x21, regs);
  }
}
