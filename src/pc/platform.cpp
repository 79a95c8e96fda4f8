// The platform functions of the core, served by the current stand-in PC.
#include "console/platform.h"

#include "pc/machine.h"

// Served by the newest live MachineCalls, so an object made after the machine sees this call
// first; the port and memory functions below take the same route.
void Intr(uint8_t number, Registers& regs) {
  MachineCalls::Current().Interrupt(number, regs);
}
uint8_t PortIn(uint16_t port) {
  return MachineCalls::Current().In(port);
}
void PortOut(uint16_t port, uint8_t value) {
  MachineCalls::Current().Out(port, value);
}
// Goes straight to the Machine, so a MachineCalls object standing in front of it does not see this
// call.
void DisableInterrupts() {
  Machine::Current().SetInterruptsEnabled(false);
}
void EnableInterrupts() {
  Machine::Current().SetInterruptsEnabled(true);
}

uint16_t PeekWord(uint16_t segment, uint16_t offset) {
  return MachineCalls::Current().Peek(segment, offset);
}
void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
  MachineCalls::Current().Poke(segment, offset, value);
}

// Capped because the cast alone would turn 256 parameters into 0.
uint8_t PlatformParamCount() {
  const size_t count = Machine::Current().Params().size();
  return static_cast<uint8_t>(count > 255 ? 255 : count);
}

// Counts from 1: number 1 reads params[0], while 0 or a number past the last gives an empty text.
ShortString<255> PlatformParamStr(uint8_t number) {
  const auto& params = Machine::Current().Params();
  ShortString<255> text;
  if (number < 1 || number > params.size()) return text;
  for (char ch : params[number - 1]) text.Append(static_cast<uint8_t>(ch));
  return text;
}

// Leaves by exception: Halt presents the screen and throws ProgramHalted, which must reach
// Machine::Run for the exit code to be returned and open files closed.
void PlatformHalt(uint8_t exitCode) {
  Machine::Current().Halt(exitCode);
}

uint16_t PlatformOpenRead(TextRef name, FileHandle& handle) {
  return Machine::Current().OpenRead(name, handle);
}
uint16_t PlatformCreate(TextRef name, FileHandle& handle) {
  return Machine::Current().Create(name, handle);
}
uint16_t PlatformWrite(FileHandle handle, const uint8_t* data, uint16_t count, uint16_t& written) {
  return Machine::Current().Write(handle, data, count, written);
}
// The slot is freed before the close is tried, so even after a failed close the handle is no
// longer valid.
uint16_t PlatformClose(FileHandle handle) {
  return Machine::Current().Close(handle);
}
