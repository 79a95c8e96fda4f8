// The first parallel port with its printer. The printer takes bytes when
// it can; until then the port keeps them, up to a bound, and says busy in
// the BIOS status, so that a program that waits for the printer can do so
// as it likes and one that writes never blocks the machine.
#pragma once

#include <stdint.h>

#include "pc/peripherals.h"

class ParallelPort {
 public:
  // More than a program writes between two looks at the status (a page
  // header, a page's end lines).
  static constexpr uint16_t Bound = 4096;

  void Connect(PrinterPort* printer) { printer_ = printer; }
  bool Connected() const { return printer_ != nullptr; }

  // Int 17h's status: the printer's, busy while the port holds bytes.
  uint8_t Status();
  uint16_t Open();
  // Takes the bytes as far as the bound allows; what does not fit is a
  // write fault, as a printer that timed out gives.
  uint16_t Write(const uint8_t* data, uint16_t count, uint16_t& written);
  // The printer goes on with the job: it gets what the port holds, then
  // the close, and the status says busy until it has finished.
  uint16_t Close();
  // Int 17h's initialise: the printer drops the job and the port what it
  // holds.
  void Reset();

  // The printer has work: bytes in the port, or a closed job it is still
  // finishing.
  bool Working() const { return heldCount_ != 0 || finishing_; }
  // Gives the printer what it takes now, and looks whether it has finished.
  void Serve();

 private:
  // Hands held bytes to the printer; a refusal drops them and is kept for
  // the program's next write.
  void Pass();
  // The printer has finished the closed job, with this status.
  void End(uint8_t status);

  PrinterPort* printer_ = nullptr;
  uint8_t held_[Bound];
  uint16_t heldCount_ = 0;
  uint16_t refused_ = 0;
  // The program has closed the job; the printer's stream is closed once it
  // has taken what the port holds.
  bool closeDue_ = false;
  bool finishing_ = false;
  // A failed end, kept for the program's next look.
  bool endUnread_ = false;
  uint8_t endStatus_ = 0;
};
