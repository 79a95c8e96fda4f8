// The platform functions of the core, served by the current stand-in PC or
// whatever stands in front of it: every call the core makes passes here.
#include "console/platform.h"

#include <cstdlib>

#include "pc/machine.h"

void Intr(uint8_t number, Registers& regs) {
  MachineCalls::Current().Interrupt(number, regs);
}
uint8_t PortIn(uint16_t port) {
  return MachineCalls::Current().In(port);
}
void PortOut(uint16_t port, uint8_t value) {
  MachineCalls::Current().Out(port, value);
}
void DisableInterrupts() {
  MachineCalls::Current().SetInterruptsEnabled(false);
}
void EnableInterrupts() {
  MachineCalls::Current().SetInterruptsEnabled(true);
}

uint16_t PeekWord(uint16_t segment, uint16_t offset) {
  return MachineCalls::Current().Peek(segment, offset);
}
void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
  MachineCalls::Current().Poke(segment, offset, value);
}

uint8_t PlatformParamCount() {
  return MachineCalls::Current().ParamCount();
}
ShortString<255> PlatformParamStr(uint8_t number) {
  return MachineCalls::Current().ParamStr(number);
}

void PlatformHalt(uint8_t exitCode) {
  MachineCalls::Current().Halt(exitCode);
  // The compiler cannot see through a virtual call that it never returns.
  std::abort();
}

uint16_t PlatformOpenRead(TextRef name, FileHandle& handle) {
  return MachineCalls::Current().OpenRead(name, handle);
}
uint16_t PlatformCreate(TextRef name, FileHandle& handle) {
  return MachineCalls::Current().Create(name, handle);
}
uint16_t PlatformWrite(FileHandle handle, const uint8_t* data, uint16_t count, uint16_t& written) {
  return MachineCalls::Current().Write(handle, data, count, written);
}
uint16_t PlatformClose(FileHandle handle) {
  return MachineCalls::Current().Close(handle);
}
