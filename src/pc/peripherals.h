// What the stand-in PC is wired to: whoever looks at its screen, the
// keyboard, the clock, the printer on its parallel port, the disk and the
// user's wish to stop. Each platform that hosts the PC supplies its own;
// tests supply scripted ones.
#pragma once

#include <stdint.h>

#include <deque>
#include <string_view>

#include "console/dos_error_codes.h"
#include "console/printer_status.h"

class Machine;

// Shows the machine's screen to someone: a terminal, a web page, nobody.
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
  // Milliseconds from any fixed moment, never going back.
  virtual uint64_t NowMs() = 0;
};

// The printer on the first parallel port, as the machine's port drives it:
// its BIOS status, and the stream that the device "LPT1" writes to. No
// call waits for the printer. Every call answers a DOS result code, 0 for
// success.
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // The BIOS status byte of int 17h. After a job's close: busy while the
  // printer is still at it, then once the I/O error bit if it failed.
  virtual uint8_t Status() = 0;
  virtual uint16_t Open() = 0;
  // Takes what the printer accepts now, maybe nothing.
  virtual uint16_t Write(const uint8_t* data, uint16_t count, uint16_t& written) = 0;
  // Ends the job's stream; the printer goes on with what it has.
  virtual uint16_t Close() = 0;
  // The port's initialise line: the printer drops what it has of the job,
  // open or closed, and what it is sent until the close.
  virtual void Reset() = 0;
};

// Files by name on the platform's own storage, with DOS result codes.
// Device names never reach it.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Succeeds only for a file that exists and can be read, never a folder.
  virtual uint16_t OpenRead(std::string_view name, int& handle) = 0;
  // Creates the file or empties it.
  virtual uint16_t Create(std::string_view name, int& handle) = 0;
  virtual uint16_t Write(int handle, const uint8_t* data, uint16_t count, uint16_t& written) = 0;
  virtual uint16_t Close(int handle) = 0;
};

// The user's wish that the program stop (a signal, a closed page): a code
// that is not 0 ends the run at the machine's next service.
class StopRequests {
 public:
  virtual ~StopRequests() = default;
  virtual int Pending() = 0;
};
