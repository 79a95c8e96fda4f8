// The stand-in PC: a text buffer, the CGA ports, the BIOS video, keyboard,
// wait and printer services, and DOS's idle call. The core reaches it only
// through the platform functions; a presenter shows it and a key source
// feeds its keyboard.
#pragma once

#include <stdint.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "console/platform.h"

enum class DisplayKind { Monochrome, Cga, EgaVga };

class Machine;

// Shows the machine's screen to someone: a terminal, or nobody at all.
class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual void Present(const Machine& machine) = 0;
  virtual void Bell() = 0;
};

// Feeds the keyboard: BIOS key words, scan code in the high byte and the
// character in the low byte (0 for a two-byte key).
class KeySource {
 public:
  virtual ~KeySource() = default;
  // Adds the keys that have arrived to Buffer. With a timeout above 0 it
  // first waits until one arrives or the timeout passes.
  virtual void Collect(std::deque<uint16_t>& buffer, int timeoutMs) = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual void Sleep(uint32_t milliseconds) = 0;
};

// Where the machine's printer port sends its bytes, and what it reports.
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // The BIOS status byte of int 17h.
  virtual uint8_t Status() = 0;
};

// Thrown by the halt service: the program has ended with this code.
struct ProgramHalted {
  uint8_t ExitCode;
};
// Thrown when a scripted key source has no keys left for a program that
// waits: the run is over, but the program did not end.
struct RunStopped {};
// Thrown when the user's terminal asked the program to stop.
struct ProgramSignalled {
  int Signal;
};

struct PortWrite {
  uint16_t Port;
  uint8_t Value;
};

struct BiosCall {
  uint8_t Number;
  Registers In;
  Registers Out;
};

struct Cell {
  uint8_t Char;
  uint8_t Attr;
  bool operator==(const Cell&) const = default;
};

class Machine {
 public:
  static constexpr int Columns = 80;
  static constexpr int Rows = 25;
  static constexpr int BufferBytes = Columns * Rows * 2;

  Machine(DisplayKind kind, KeySource& keys, Clock& clock);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // The machine the platform functions reach while a program runs.
  static Machine& Current();

  void SetPresenter(Presenter* presenter) { presenter_ = presenter; }
  void SetPrinter(PrinterPort* printer) { printer_ = printer; }
  PrinterPort* Printer() const { return printer_; }
  void SetParams(std::vector<std::string> params) { params_ = std::move(params); }
  // Whether BIOS calls and port writes are kept for inspection; a long
  // session in a terminal keeps none.
  void SetRecording(bool recording) { recording_ = recording; }
  // The screen as the program finds it when it starts: every cell this
  // character and attribute, the cursor at (Column, Row), 1-based.
  void FillScreen(Cell cell);
  void SetCursor(int column, int row);

  // Runs the program's entry on this machine until it halts (the exit code),
  // stops for want of keys (-1), or the terminal stops it (rethrown).
  template <typename Entry>
  int Run(Entry entry);

  // Platform services.
  void Interrupt(uint8_t number, Registers& regs);
  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);
  uint16_t Peek(uint16_t segment, uint16_t offset);
  void Poke(uint16_t segment, uint16_t offset, uint16_t value);
  void SetInterruptsEnabled(bool enabled) { interruptsEnabled_ = enabled; }
  [[noreturn]] void Halt(uint8_t exitCode);
  const std::vector<std::string>& Params() const { return params_; }
  // Anything written to files or devices counts as the program being busy.
  void NoteActivity() { ++activity_; }

  // What the machine shows and has seen.
  DisplayKind Kind() const { return kind_; }
  uint8_t VideoMode() const { return mode_; }
  uint16_t VideoSegment() const { return kind_ == DisplayKind::Monochrome ? 0xB000 : 0xB800; }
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

  const std::vector<PortWrite>& PortWrites() const { return portWrites_; }
  const std::vector<BiosCall>& BiosCalls() const { return biosCalls_; }
  uint64_t StatusPortReads() const { return statusReads_; }
  // Reads and writes outside the text buffer: always a fault of the program.
  uint64_t StrayAccesses() const { return strayAccesses_; }
  int Bells() const { return bells_; }

 private:
  void VideoService(Registers& regs);
  void KeyboardService(Registers& regs);
  void WaitService(Registers& regs);
  void PrinterService(Registers& regs);
  void SetMode(uint8_t mode, bool clear);
  void Present();
  // Blocks until a key arrives or the idle timeout passes.
  void WaitForKeys();
  bool VideoAddress(uint16_t segment, uint16_t offset) const;

  DisplayKind kind_;
  KeySource& keys_;
  Clock& clock_;
  Presenter* presenter_ = nullptr;
  PrinterPort* printer_ = nullptr;
  std::vector<std::string> params_;
  Machine* previous_ = nullptr;

  uint8_t video_[BufferBytes];
  uint8_t mode_;
  uint8_t cursorColumn_ = 0, cursorRow_ = 0;
  uint8_t cursorStart_, cursorEnd_;
  bool blink_ = true;
  bool interruptsEnabled_ = true;
  uint8_t statusToggle_ = 0;

  std::deque<uint16_t> keyBuffer_;
  uint64_t activity_ = 0;
  uint64_t activityAtLastEmptyPoll_ = ~uint64_t{0};

  bool recording_ = true;
  std::vector<PortWrite> portWrites_;
  std::vector<BiosCall> biosCalls_;
  uint64_t statusReads_ = 0;
  uint64_t strayAccesses_ = 0;
  int bells_ = 0;
};

template <typename Entry>
int Machine::Run(Entry entry) {
  try {
    entry();
  } catch (const ProgramHalted& halted) {
    return halted.ExitCode;
  } catch (const RunStopped&) {
    return -1;
  }
  return 0;
}
