// The stand-in PC: a text buffer, the CGA ports, the BIOS video, keyboard,
// wait and printer services, DOS's idle call and its files and devices.
// Portable C++: whatever hosts it (a terminal, a web page, a test) wires it
// to its peripherals. The core reaches it only through the platform
// functions.
#pragma once

#include <stdint.h>

#include <deque>
#include <string>
#include <vector>

#include "console/device_names.h"
#include "console/display_kinds.h"
#include "console/platform.h"
#include "console/screen_geometry.h"
#include "pc/parallel_port.h"
#include "pc/peripherals.h"

// The adapter fitted, numbered as the viewer's DisplayType names it.
enum class DisplayKind : uint8_t {
  Monochrome = MonochromeDisplay,
  Cga = CgaDisplay,
  EgaVga = EgaVgaDisplay,
};

// Thrown by the halt service: the program has ended with this code.
struct ProgramHalted {
  uint8_t ExitCode;
};
// Thrown when a scripted key source has no keys left for a program that
// waits: the run is over, but the program did not end.
struct RunStopped {};
// Thrown when the user asked the program to stop: the code the
// StopRequests gave (on a terminal, the signal).
struct ProgramSignalled {
  int Signal;
};

// Everything the program asks of the PC: its interrupts, ports and memory,
// the interrupt flag, the command line, the files and the end. The machine
// serves them; whatever is made later stands in front of it (a test's
// record of the calls, say) until it goes, so the platform functions reach
// the latest one. They go in the order they came.
class MachineCalls {
 public:
  MachineCalls();
  virtual ~MachineCalls();
  MachineCalls(const MachineCalls&) = delete;
  MachineCalls& operator=(const MachineCalls&) = delete;

  static MachineCalls& Current();

  virtual void Interrupt(uint8_t number, Registers& regs) = 0;
  virtual uint8_t In(uint16_t port) = 0;
  virtual void Out(uint16_t port, uint8_t value) = 0;
  virtual uint16_t Peek(uint16_t segment, uint16_t offset) = 0;
  virtual void Poke(uint16_t segment, uint16_t offset, uint16_t value) = 0;
  virtual void SetInterruptsEnabled(bool enabled) = 0;
  virtual uint8_t ParamCount() = 0;
  // Parameter number 1..count; anything else gives the empty string.
  virtual ShortString<255> ParamStr(uint8_t number) = 0;
  [[noreturn]] virtual void Halt(uint8_t exitCode) = 0;
  virtual uint16_t OpenRead(TextRef name, FileHandle& handle) = 0;
  virtual uint16_t Create(TextRef name, FileHandle& handle) = 0;
  virtual uint16_t Write(FileHandle handle, const uint8_t* data, uint16_t count,
                         uint16_t& written) = 0;
  virtual uint16_t Close(FileHandle handle) = 0;

 private:
  MachineCalls* previous_;
};

struct Cell {
  uint8_t Char;
  uint8_t Attr;
  bool operator==(const Cell&) const = default;
};

class Machine : public MachineCalls {
 public:
  static constexpr int Columns = ScreenColumns;
  static constexpr int Rows = ScreenRows;
  static constexpr int BufferBytes = Columns * Rows * CellBytes;

  Machine(DisplayKind kind, KeySource& keys, Clock& clock);
  ~Machine() override;

  // The machine the platform functions reach while a program runs.
  static Machine& Current();

  void SetPresenter(Presenter* presenter) { presenter_ = presenter; }
  // Without a printer, int 17h reports one that is not ready and "LPT1"
  // cannot be opened; without a file system no file can.
  void SetPrinter(PrinterPort* printer) { port_.Connect(printer); }
  void SetFiles(FileSystem* files) { files_ = files; }
  void SetStops(StopRequests* stops) { stops_ = stops; }
  void SetParams(std::vector<std::string> params) { params_ = std::move(params); }
  // The screen as the program finds it when it starts: every cell this
  // character and attribute, the cursor at (Column, Row), 1-based.
  void FillScreen(Cell cell);
  void SetCursor(int column, int row);
  // Whether the BIOS has the wait call (int 15h AH=86h); one without it
  // answers with the carry set.
  void SetWaitCall(bool fitted) { waitCall_ = fitted; }
  // The BIOS tick count (0040:006C, from midnight) as the program starts.
  void SetTicksAtStart(uint32_t ticks) { ticksAtStart_ = ticks; }
  // The tick count now: about 18.2 a second, back to 0 at midnight.
  uint32_t TickCount();

  // Runs the program's entry on this machine until it halts (the exit code),
  // stops for want of keys (-1), or the terminal stops it (rethrown).
  template <typename Entry>
  int Run(Entry entry);

  // Platform services.
  void Interrupt(uint8_t number, Registers& regs) override;
  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;
  // Outside the text buffer (and the tick count) a read finds 0xFFFF and a
  // write is lost.
  uint16_t Peek(uint16_t segment, uint16_t offset) override;
  void Poke(uint16_t segment, uint16_t offset, uint16_t value) override;
  void SetInterruptsEnabled(bool enabled) override { interruptsEnabled_ = enabled; }
  uint8_t ParamCount() override;
  ShortString<255> ParamStr(uint8_t number) override;
  [[noreturn]] void Halt(uint8_t exitCode) override;
  const std::vector<std::string>& Params() const { return params_; }

  // DOS files and devices by name; handles are the machine's own.
  uint16_t OpenRead(TextRef name, FileHandle& handle) override { return Open(name, false, handle); }
  uint16_t Create(TextRef name, FileHandle& handle) override { return Open(name, true, handle); }
  uint16_t Write(FileHandle handle, const uint8_t* data, uint16_t count,
                 uint16_t& written) override;
  uint16_t Close(FileHandle handle) override;
  // An open handle on a device rather than a file, as DOS tells it.
  bool IsDevice(FileHandle handle);

  // What the machine shows and has seen.
  DisplayKind Kind() const { return kind_; }
  uint8_t VideoMode() const { return mode_; }
  uint16_t VideoSegment() const {
    return kind_ == DisplayKind::Monochrome ? MonochromeSegment : ColourSegment;
  }
  Cell CellAt(int column, int row) const;  // 1-based
  const uint8_t* TextBuffer() const { return video_; }
  int CursorColumn() const { return cursorColumn_ + 1; }  // 1-based
  int CursorRow() const { return cursorRow_ + 1; }
  uint8_t CursorStart() const { return cursorStart_; }
  uint8_t CursorEnd() const { return cursorEnd_; }
  bool CursorVisible() const;
  // Bit 7 of an attribute blinks; otherwise it brightens the background.
  bool BlinkEnabled() const { return blink_; }
  bool InterruptsEnabled() const { return interruptsEnabled_; }

 private:
  void VideoService(Registers& regs);
  void KeyboardService(Registers& regs);
  void WaitService(Registers& regs);
  void PrinterService(Registers& regs);
  // The time slice given away (int 2Fh AX=1680h): the machine sleeps until
  // the timer's next tick, keeping the keys that arrive.
  void WaitForTick();
  void SetMode(uint8_t mode, bool clear);
  // The program has ended: DOS closes what it left open.
  void CloseAll();
  void Present();
  // Brings the presenter up to date while the program works: at most every
  // few tens of milliseconds, so that fast work stays fast.
  void PresentWhileBusy();
  void CheckStop();
  // Blocks until a key arrives or the idle timeout passes; while the
  // printer has work, for one of its turns at the most.
  void WaitForKeys();
  bool VideoAddress(uint16_t segment, uint16_t offset) const;

  DisplayKind kind_;
  KeySource& keys_;
  Clock& clock_;
  Presenter* presenter_ = nullptr;
  FileSystem* files_ = nullptr;
  StopRequests* stops_ = nullptr;
  std::vector<std::string> params_;
  Machine* previous_ = nullptr;

  uint8_t video_[BufferBytes];
  uint8_t mode_;
  uint8_t cursorColumn_ = 0, cursorRow_ = 0;
  uint8_t cursorStart_, cursorEnd_;
  bool blink_ = true;
  bool interruptsEnabled_ = true;
  uint8_t statusToggle_ = 0;
  bool waitCall_ = true;
  uint32_t ticksAtStart_ = 0;
  uint64_t startMs_ = 0;

  // What the screen shows has changed since it was last presented.
  bool changed_ = true;
  uint64_t lastPresentMs_ = 0;

  enum class OpenKind : uint8_t { Free, File, Printer, PrinterInput, Null };
  struct OpenFile {
    OpenKind Kind = OpenKind::Free;
    int Handle = -1;  // the file system's
  };
  static constexpr int FileSlots = 8;
  // DOS gives programs the handles from 5 on.
  static constexpr FileHandle FirstHandle = 5;
  OpenFile open_[FileSlots];
  uint16_t Open(TextRef name, bool forWriting, FileHandle& handle);
  bool PrinterOpen() const;
  uint16_t OpenDevice(Device device, bool forWriting, FileHandle& handle);
  OpenFile* FileOf(FileHandle handle);
  uint16_t Take(OpenKind kind, int hostHandle, FileHandle& handle);

  ParallelPort port_;

  std::deque<uint16_t> keyBuffer_;
};

template <typename Entry>
int Machine::Run(Entry entry) {
  int exitCode = 0;
  try {
    entry();
  } catch (const ProgramHalted& halted) {
    exitCode = halted.ExitCode;
  } catch (const RunStopped&) {
    exitCode = -1;
  } catch (...) {
    CloseAll();
    throw;
  }
  CloseAll();
  return exitCode;
}
