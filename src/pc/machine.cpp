#include "pc/machine.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console/bios_clock.h"
#include "console/bios_services.h"

namespace {

Machine* CurrentMachine = nullptr;
MachineCalls* CurrentCalls = nullptr;

// How long a key wait lasts before the machine looks again. Signals and
// resizes end a wait early, so nothing needs waking: a minute keeps an idle
// viewer from ever showing in a CPU count.
constexpr int IdleTimeoutMs = 60000;

// While the program works, the presenter is brought up to date this often
// at the most.
constexpr uint64_t BusyPresentMs = 40;

// How long a program that waits for a key does so before the printer, which
// has work, is given its next turn.
constexpr int PrinterTurnMs = 50;

std::string_view NameOf(TextRef name) {
  return std::string_view(reinterpret_cast<const char*>(name.Chars), name.Length);
}

// A machine or a decorator that goes while a later one still stands in
// front of it would leave the platform functions reaching a dead object.
[[noreturn]] void UnwoundOutOfOrder(const char* what) {
  std::fprintf(stderr, "the current %s unwound out of order: the latest made must go first\n",
               what);
  std::abort();
}

}  // namespace

bool Machine::PrinterOpen() const {
  for (const OpenFile& file : open_)
    if (file.Kind == OpenKind::Printer) return true;
  return false;
}

MachineCalls::MachineCalls() : previous_(CurrentCalls) {
  CurrentCalls = this;
}

MachineCalls::~MachineCalls() {
  if (CurrentCalls != this) UnwoundOutOfOrder("machine calls");
  CurrentCalls = previous_;
}

MachineCalls& MachineCalls::Current() {
  assert(CurrentCalls != nullptr);
  return *CurrentCalls;
}

Machine::Machine(DisplayKind kind, KeySource& keys, Clock& clock)
    : kind_(kind), keys_(keys), clock_(clock), previous_(CurrentMachine), startMs_(clock.NowMs()) {
  SetMode(kind == DisplayKind::Monochrome ? MonochromeTextMode : ColourTextMode, true);
  CurrentMachine = this;
}

Machine::~Machine() {
  if (CurrentMachine != this) UnwoundOutOfOrder("machine");
  CurrentMachine = previous_;
}

void Machine::CloseAll() {
  for (int slot = 0; slot < FileSlots; ++slot)
    if (open_[slot].Kind != OpenKind::Free) Close(static_cast<FileHandle>(FirstHandle + slot));
}

Machine& Machine::Current() {
  assert(CurrentMachine != nullptr);
  return *CurrentMachine;
}

void Machine::FillScreen(Cell cell) {
  for (int i = 0; i < BufferBytes; i += CellBytes) {
    video_[i] = cell.Char;
    video_[i + 1] = cell.Attr;
  }
}

void Machine::SetCursor(int column, int row) {
  cursorColumn_ = static_cast<uint8_t>(column - 1);
  cursorRow_ = static_cast<uint8_t>(row - 1);
  changed_ = true;
}

Cell Machine::CellAt(int column, int row) const {
  const int offset = ((row - 1) * Columns + (column - 1)) * CellBytes;
  return Cell{video_[offset], video_[offset + 1]};
}

bool Machine::CursorVisible() const {
  if (cursorStart_ & 0x20) return false;
  return (cursorStart_ & 0x1F) <= (cursorEnd_ & 0x1F);
}

void Machine::SetMode(uint8_t mode, bool clear) {
  // A monochrome adapter knows only mode 7.
  mode_ = kind_ == DisplayKind::Monochrome ? MonochromeTextMode : mode;
  if (clear) FillScreen(Cell{' ', 0x07});
  changed_ = true;
  cursorColumn_ = 0;
  cursorRow_ = 0;
  cursorStart_ = mode_ == MonochromeTextMode ? 11 : 6;
  cursorEnd_ = mode_ == MonochromeTextMode ? 12 : 7;
  blink_ = true;
}

void Machine::Present() {
  changed_ = false;
  lastPresentMs_ = clock_.NowMs();
  if (presenter_ != nullptr) presenter_->Present(*this);
}

void Machine::PresentWhileBusy() {
  if (changed_ && clock_.NowMs() - lastPresentMs_ >= BusyPresentMs) Present();
}

void Machine::CheckStop() {
  if (stops_ == nullptr) return;
  if (const int code = stops_->Pending()) throw ProgramSignalled{code};
}

void Machine::WaitForKeys() {
  // Every wait is a loop in the program; a stop request ends it here.
  CheckStop();
  if (!port_.Working()) {
    Present();
    keys_.Collect(keyBuffer_, IdleTimeoutMs);
    return;
  }
  // The printer goes on while the program waits, as one with a buffer of
  // its own does: it gets a turn every so often.
  if (changed_) Present();
  keys_.Collect(keyBuffer_, 0);
  if (keyBuffer_.empty()) clock_.Sleep(PrinterTurnMs);
  port_.Serve();
}

void Machine::Interrupt(uint8_t number, Registers& regs) {
  CheckStop();
  switch (number) {
    case VideoInterrupt:
      VideoService(regs);
      break;
    case SystemInterrupt:
      WaitService(regs);
      break;
    case KeyboardInterrupt:
      KeyboardService(regs);
      break;
    case PrinterInterrupt:
      PrinterService(regs);
      break;
    case DosIdleInterrupt:
      // The program waits for a key and has nothing else to do.
      if (keyBuffer_.empty()) WaitForKeys();
      break;
    case MultiplexInterrupt:
      // The rest of the time slice given away: until the timer's next tick.
      if (regs.AX == ReleaseTimeSlice) {
        WaitForTick();
        regs.SetAL(0);
      }
      break;
    default:
      break;
  }
}

void Machine::VideoService(Registers& regs) {
  const bool egaVga = kind_ == DisplayKind::EgaVga;
  switch (regs.AH()) {
    case VideoSetMode:
      SetMode(regs.AL() & 0x7F, (regs.AL() & 0x80) == 0);
      break;
    case VideoSetCursorShape:
      cursorStart_ = regs.CH();
      cursorEnd_ = regs.CL();
      changed_ = true;
      break;
    case VideoSetCursor:
      cursorRow_ = regs.DH();
      cursorColumn_ = regs.DL();
      changed_ = true;
      break;
    case VideoGetCursor:
      regs.DX = static_cast<uint16_t>((cursorRow_ << 8) | cursorColumn_);
      regs.CX = static_cast<uint16_t>((cursorStart_ << 8) | cursorEnd_);
      break;
    case VideoTeletype:
      if (regs.AL() == 7 && presenter_ != nullptr) presenter_->Bell();
      break;
    case VideoGetMode:
      regs.AX = static_cast<uint16_t>((Columns << 8) | mode_);
      regs.BX = static_cast<uint16_t>(regs.BX & 0x00FF);
      break;
    case VideoPalette:
      if (egaVga && regs.AL() == PaletteBlink) blink_ = regs.BL() != 0;
      changed_ = true;
      break;
    case VideoAlternateSelect:
      if (!egaVga) break;
      if (regs.AL() == 0x00 && regs.BL() == AlternateVideoAccess) {
        regs.SetAL(VideoAlternateSelect);
      } else if (regs.BL() == AlternateEgaInfo) {
        regs.BX = 0x0003;  // colour, 256 KB
        regs.CX = 0x0009;  // switch settings
      }
      break;
    case VideoState:
      if (egaVga && regs.AL() == StateBufferSize) {
        regs.SetAL(VideoState);
        regs.BX = 0x0020;
      }
      break;
    default:
      break;
  }
}

void Machine::KeyboardService(Registers& regs) {
  switch (regs.AH()) {
    case KeyboardRead:
      while (keyBuffer_.empty()) WaitForKeys();
      regs.AX = keyBuffer_.front();
      keyBuffer_.pop_front();
      break;
    case KeyboardPeek:
      // Never waits: a program that polls while idle says so with the idle
      // call. One that polls while it works (a print job) shows its
      // progress here.
      if (keyBuffer_.empty()) {
        PresentWhileBusy();
        keys_.Collect(keyBuffer_, 0);
      }
      if (keyBuffer_.empty()) {
        regs.Flags = static_cast<uint16_t>(regs.Flags | ZeroFlag);
      } else {
        regs.Flags = static_cast<uint16_t>(regs.Flags & ~ZeroFlag);
        regs.AX = keyBuffer_.front();
      }
      break;
    default:
      break;
  }
}

uint32_t Machine::TickCount() {
  const uint64_t ticks = (clock_.NowMs() - startMs_) * TimerHz / (TickDivisor * 1000ull);
  return static_cast<uint32_t>((ticksAtStart_ + ticks) % TicksPerDay);
}

void Machine::WaitForTick() {
  if (changed_) Present();
  keys_.Collect(keyBuffer_, 0);
  const uint64_t elapsedMs = clock_.NowMs() - startMs_;
  const uint64_t nextTick = elapsedMs * TimerHz / (TickDivisor * 1000ull) + 1;
  // The first millisecond at which that tick has come.
  const uint64_t tickMs = (nextTick * TickDivisor * 1000ull + TimerHz - 1) / TimerHz;
  clock_.Sleep(static_cast<uint32_t>(tickMs - elapsedMs));
}

void Machine::WaitService(Registers& regs) {
  if (regs.AH() != SystemWait) return;
  if (!waitCall_) {
    regs.Flags = static_cast<uint16_t>(regs.Flags | CarryFlag);
    return;
  }
  const uint32_t micro = (static_cast<uint32_t>(regs.CX) << 16) | regs.DX;
  const uint32_t ms = micro / 1000;
  Present();
  clock_.Sleep(ms);
  regs.Flags = static_cast<uint16_t>(regs.Flags & ~CarryFlag);
}

void Machine::PrinterService(Registers& regs) {
  if (regs.AH() == PrinterInitialise) port_.Reset();
  if (regs.AH() == PrinterInitialise || regs.AH() == PrinterGetStatus) regs.SetAH(port_.Status());
}

uint8_t Machine::In(uint16_t port) {
  if (port == CgaStatusPort && kind_ != DisplayKind::Monochrome) {
    // Alternates between display time and horizontal retrace, so every
    // retrace wait ends within a few reads.
    statusToggle_ ^= 0x01;
    return statusToggle_;
  }
  return 0xFF;
}

void Machine::Out(uint16_t port, uint8_t value) {
  if (port == CgaModePort && kind_ == DisplayKind::Cga) {
    blink_ = (value & CgaModeBlinkBit) != 0;
    changed_ = true;
  }
}

bool Machine::VideoAddress(uint16_t segment, uint16_t offset) const {
  return segment == VideoSegment() && offset + 1u < BufferBytes;
}

uint16_t Machine::Peek(uint16_t segment, uint16_t offset) {
  if (segment == BiosDataSegment && (offset == TickCountLow || offset == TickCountHigh)) {
    const uint32_t ticks = TickCount();
    return static_cast<uint16_t>(offset == TickCountLow ? ticks : ticks >> 16);
  }
  if (!VideoAddress(segment, offset)) return 0xFFFF;
  return static_cast<uint16_t>(video_[offset] | (video_[offset + 1] << 8));
}

void Machine::Poke(uint16_t segment, uint16_t offset, uint16_t value) {
  if (!VideoAddress(segment, offset)) return;
  video_[offset] = static_cast<uint8_t>(value & 0xFF);
  video_[offset + 1] = static_cast<uint8_t>(value >> 8);
  changed_ = true;
}

uint8_t Machine::ParamCount() {
  return static_cast<uint8_t>(params_.size() > 255 ? 255 : params_.size());
}

ShortString<255> Machine::ParamStr(uint8_t number) {
  ShortString<255> text;
  if (number < 1 || number > params_.size()) return text;
  for (char ch : params_[number - 1]) text.Append(static_cast<uint8_t>(ch));
  return text;
}

void Machine::Halt(uint8_t exitCode) {
  Present();
  throw ProgramHalted{exitCode};
}

Machine::OpenFile* Machine::FileOf(FileHandle handle) {
  const int slot = handle - FirstHandle;
  if (slot < 0 || slot >= FileSlots || open_[slot].Kind == OpenKind::Free) return nullptr;
  return &open_[slot];
}

uint16_t Machine::Take(OpenKind kind, int hostHandle, FileHandle& handle) {
  for (int slot = 0; slot < FileSlots; ++slot) {
    if (open_[slot].Kind != OpenKind::Free) continue;
    open_[slot] = OpenFile{kind, hostHandle};
    handle = static_cast<FileHandle>(FirstHandle + slot);
    return 0;
  }
  return DosTooManyOpenFiles;
}

// The devices this PC has: the printer on LPT1 (PRN), and NUL. CON would be
// the screen the viewer draws on, and the other ports are not fitted.
uint16_t Machine::OpenDevice(Device device, bool forWriting, FileHandle& handle) {
  switch (device) {
    case Device::Null:
      return Take(OpenKind::Null, -1, handle);
    case Device::Printer: {
      if (!port_.Connected()) return DosFileNotFound;
      // Reading from the printer gets an empty input, as from DOS.
      if (!forWriting) return Take(OpenKind::PrinterInput, -1, handle);
      if (PrinterOpen()) return DosAccessDenied;
      FileHandle taken = NoFile;
      if (const uint16_t code = Take(OpenKind::Printer, -1, taken)) return code;
      if (const uint16_t code = port_.Open()) {
        *FileOf(taken) = OpenFile{};
        return code;
      }
      handle = taken;
      return 0;
    }
    case Device::Console:
    case Device::Other:
    case Device::None:
      break;
  }
  return DosFileNotFound;
}

uint16_t Machine::Open(TextRef name, bool forWriting, FileHandle& handle) {
  handle = NoFile;
  const Device device = DeviceOfName(name);
  if (device != Device::None) return OpenDevice(device, forWriting, handle);
  // The standard streams are the screen the viewer draws on, so an empty
  // name is no file at all.
  if (name.Length == 0 || files_ == nullptr) return DosFileNotFound;
  int hostHandle = -1;
  const std::string_view path = NameOf(name);
  if (const uint16_t code =
          forWriting ? files_->Create(path, hostHandle) : files_->OpenRead(path, hostHandle))
    return code;
  if (const uint16_t code = Take(OpenKind::File, hostHandle, handle)) {
    files_->Close(hostHandle);
    return code;
  }
  return 0;
}

uint16_t Machine::Write(FileHandle handle, const uint8_t* data, uint16_t count, uint16_t& written) {
  written = 0;
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return DosInvalidHandle;
  // The write may block (a slow disk): what the program wrote before it is
  // shown first.
  if (changed_) Present();
  switch (file->Kind) {
    case OpenKind::File:
      return files_->Write(file->Handle, data, count, written);
    case OpenKind::Printer:
      return port_.Write(data, count, written);
    case OpenKind::Null:
      written = count;
      return 0;
    case OpenKind::PrinterInput:
      return DosAccessDenied;
    case OpenKind::Free:
      break;
  }
  return DosInvalidHandle;
}

uint16_t Machine::Close(FileHandle handle) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return DosInvalidHandle;
  const OpenFile closing = *file;
  *file = OpenFile{};
  switch (closing.Kind) {
    case OpenKind::File:
      return files_->Close(closing.Handle);
    case OpenKind::Printer:
      return port_.Close();
    default:
      return 0;
  }
}

bool Machine::IsDevice(FileHandle handle) {
  const OpenFile* file = FileOf(handle);
  return file != nullptr && file->Kind != OpenKind::File;
}
