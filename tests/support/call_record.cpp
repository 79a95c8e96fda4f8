/*
 * Passes each call on to the wrapped MachineCalls and notes it on the way, so the program sees the
 * same answers with or without the record. Bells, status reads and stray accesses are plain
 * counters and are kept in either mode; the lists grow only when keepCalls_ is set. Most services
 * are noted after the inner call, because the note holds its answer, while a halt has to be noted
 * before it.
 */
#include "support/call_record.h"

#include <cstdlib>
#include <utility>

#include "console/bios_clock.h"
#include "console/bios_services.h"

void CallRecord::Interrupt(uint8_t number, Registers& regs) {
  // The inner call may overwrite regs with its results, so the registers as they went in are
  // copied first.
  const Registers in = regs;
  if (number == VideoInterrupt && in.AH() == VideoTeletype && in.AL() == 7) ++bells_;
  // A call that ends the run (a halt, the script's end) is not recorded.
  inner_.Interrupt(number, regs);
  if (keepCalls_) biosCalls_.push_back(BiosCall{number, in, regs});
}

uint8_t CallRecord::In(uint16_t port) {
  if (port == CgaStatusPort) ++statusReads_;
  return inner_.In(port);
}

void CallRecord::Out(uint16_t port, uint8_t value) {
  if (keepCalls_) portWrites_.push_back(PortWrite{port, value});
  inner_.Out(port, value);
}

bool CallRecord::InTextBuffer(uint16_t segment, uint16_t offset) const {
  // An access is a 16-bit word, so its second byte at offset + 1 must lie in the buffer too. The
  // sum is wider than 16 bits: offset 0xFFFF gives 0x10000 and does not wrap round to 0.
  return segment == videoSegment_ && offset + 1u < Machine::BufferBytes;
}

uint16_t CallRecord::Peek(uint16_t segment, uint16_t offset) {
  const bool ticks =
      segment == BiosDataSegment && (offset == TickCountLow || offset == TickCountHigh);
  if (!ticks && !InTextBuffer(segment, offset)) ++strayAccesses_;
  return inner_.Peek(segment, offset);
}

void CallRecord::Poke(uint16_t segment, uint16_t offset, uint16_t value) {
  // No exception for the tick count here: it may be read, but a write to it counts as stray.
  if (!InTextBuffer(segment, offset)) ++strayAccesses_;
  inner_.Poke(segment, offset, value);
}

void CallRecord::Note(ServiceCall::Kind what, std::string name, int value, int result) {
  if (keepCalls_) serviceCalls_.push_back(ServiceCall{what, std::move(name), value, result});
}

namespace {

std::string TextOf(const uint8_t* data, size_t length) {
  // Takes exactly length bytes, so zero bytes within the data are kept and no terminator is
  // needed.
  return std::string(reinterpret_cast<const char*>(data), length);
}

}  // namespace

void CallRecord::SetInterruptsEnabled(bool enabled) {
  Note(enabled ? ServiceCall::Kind::InterruptsOn : ServiceCall::Kind::InterruptsOff, "", 0, 0);
  inner_.SetInterruptsEnabled(enabled);
}

uint8_t CallRecord::ParamCount() {
  const uint8_t count = inner_.ParamCount();
  Note(ServiceCall::Kind::ParamCount, "", 0, count);
  return count;
}

ShortString<255> CallRecord::ParamStr(uint8_t number) {
  const ShortString<255> text = inner_.ParamStr(number);
  Note(ServiceCall::Kind::ParamStr, TextOf(text.Chars, text.Length), number, text.Length);
  return text;
}

// Noted first: the halt ends the run and never comes back.
void CallRecord::Halt(uint8_t exitCode) {
  Note(ServiceCall::Kind::Halt, "", exitCode, 0);
  inner_.Halt(exitCode);
  // Halt is declared as never returning, so control must not run off its end even if the inner
  // call came back.
  std::abort();
}

uint16_t CallRecord::OpenRead(TextRef name, FileHandle& handle) {
  const uint16_t code = inner_.OpenRead(name, handle);
  // Noted after the call because handle is an output: the record holds the value the inner call
  // left in it, on failure as well.
  Note(ServiceCall::Kind::OpenRead, TextOf(name.Chars, name.Length), handle, code);
  return code;
}

uint16_t CallRecord::Create(TextRef name, FileHandle& handle) {
  const uint16_t code = inner_.Create(name, handle);
  Note(ServiceCall::Kind::Create, TextOf(name.Chars, name.Length), handle, code);
  return code;
}

uint16_t CallRecord::Write(FileHandle handle, const uint8_t* data, uint16_t count,
                           uint16_t& written) {
  const uint16_t code = inner_.Write(handle, data, count, written);
  // Holds all the bytes offered, even when written comes back smaller. The mode is tested here as
  // well as in Note, since the text would otherwise be copied before Note could drop it.
  Note(ServiceCall::Kind::Write, keepCalls_ ? TextOf(data, count) : "", handle, code);
  return code;
}

uint16_t CallRecord::Close(FileHandle handle) {
  const uint16_t code = inner_.Close(handle);
  Note(ServiceCall::Kind::Close, "", handle, code);
  return code;
}
