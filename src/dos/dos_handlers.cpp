// The program's own handlers of DOS's Ctrl-Break (23h) and critical-error
// (24h) interrupts: put in place at the start, and DOS's given back before
// every exit, though DOS would restore them from the prefix anyway.
#include "console/dos_functions.h"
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
    {BreakInterrupt, BreakHandler, 0, 0},
    {CriticalErrorInterrupt, CriticalErrorHandler, 0, 0},
};

}  // namespace

void InstallHandlers() {
  for (Vector& vector : Vectors) {
    Registers regs;
    regs.SetAL(vector.Number);
    DosCall(DosGetVector, regs);
    vector.DosOffset = regs.BX;
    vector.DosSegment = regs.ES;
    regs = Registers();
    regs.SetAL(vector.Number);
    regs.DX = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(vector.Handler));
    DosCall(DosSetVector, regs);
  }
}

void RestoreHandlers() {
  for (const Vector& vector : Vectors) {
    Registers regs;
    regs.AX = static_cast<uint16_t>((DosSetVector << 8) | vector.Number);
    regs.DX = vector.DosOffset;
    regs.DS = vector.DosSegment;
    regs.ES = DataSegment();
    RaiseInterrupt(DosInterrupt, regs);
  }
}
