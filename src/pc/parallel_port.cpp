/*
 * Holds bytes until the printer takes them and follows a job from its open to the printer's own
 * end. Write fills held_, Pass moves it on, and Serve, which Status also runs, carries out a close
 * put off while bytes were held. refused_ keeps a failure code until a later call reports or
 * clears it.
 */
#include "pc/parallel_port.h"

#include <cstring>

#include "console/dos_error_codes.h"
#include "console/printer_status.h"

void ParallelPort::Pass() {
  if (heldCount_ == 0 || refused_ != 0) return;
  uint16_t taken = 0;
  refused_ = printer_->Write(held_, heldCount_, taken);
  if (refused_ != 0 || taken >= heldCount_) {
    heldCount_ = 0;
    return;
  }
  // The ranges can overlap, hence memmove: with 10 held and 4 taken, the last 6 move to the front.
  std::memmove(held_, held_ + taken, heldCount_ - taken);
  heldCount_ = static_cast<uint16_t>(heldCount_ - taken);
}

void ParallelPort::Serve() {
  if (printer_ == nullptr) return;
  Pass();
  if (closeDue_) {
    // A refusal in Pass empties the buffer too, so a failed job still gets its close.
    if (heldCount_ != 0) return;
    closeDue_ = false;
    const bool failed = printer_->Close() != 0 || refused_ != 0;
    refused_ = 0;
    if (failed) {
      End(PrinterReadyStatus | PrinterIoError);
      return;
    }
  }
  if (!finishing_) return;
  const uint8_t status = printer_->Status();
  if ((status & PrinterNotBusy) != 0) End(status);
}

void ParallelPort::End(uint8_t status) {
  finishing_ = false;
  // A failure is kept for the program's next look; otherwise the printer
  // answers for itself again.
  endUnread_ = (status & PrinterIoError) != 0;
  endStatus_ = status;
}

uint8_t ParallelPort::Status() {
  if (printer_ == nullptr) return PrinterNotReadyStatus;
  // Noted first because Serve may end the job, and the printer reports a failed end only once:
  // endStatus_ answers instead of a second question.
  const bool wasFinishing = finishing_;
  Serve();
  if (finishing_) return PrinterSelected;
  if (wasFinishing || endUnread_) {
    endUnread_ = false;
    return endStatus_;
  }
  const uint8_t status = printer_->Status();
  return heldCount_ == 0 ? status : static_cast<uint8_t>(status & ~PrinterNotBusy);
}

uint16_t ParallelPort::Open() {
  if (printer_ == nullptr) return DosFileNotFound;
  if (closeDue_) return DosAccessDenied;
  finishing_ = false;
  endUnread_ = false;
  refused_ = 0;
  return printer_->Open();
}

uint16_t ParallelPort::Write(const uint8_t* data, uint16_t count, uint16_t& written) {
  written = 0;
  Pass();
  if (refused_ != 0) {
    const uint16_t code = refused_;
    refused_ = 0;
    return code;
  }
  // With 4000 bytes still held and 200 offered, 96 fit and the call ends in a write fault.
  written = count < Bound - heldCount_ ? count : static_cast<uint16_t>(Bound - heldCount_);
  std::memcpy(held_ + heldCount_, data, written);
  heldCount_ = static_cast<uint16_t>(heldCount_ + written);
  Pass();
  if (written < count) return DosWriteFault;
  // Bytes the printer refused were taken from the program already: the
  // failure is this write's.
  const uint16_t code = refused_;
  refused_ = 0;
  return code;
}

uint16_t ParallelPort::Close() {
  Pass();
  // A refused write has told the program already.
  refused_ = 0;
  finishing_ = true;
  if (heldCount_ != 0) {
    closeDue_ = true;
    return 0;
  }
  const uint16_t code = printer_->Close();
  if (code != 0) finishing_ = false;
  return code;
}

void ParallelPort::Reset() {
  heldCount_ = 0;
  refused_ = 0;
  finishing_ = false;
  endUnread_ = false;
  if (printer_ == nullptr) return;
  printer_->Reset();
  // The printer drops what it is sent until the close, so one still owed must go out here.
  if (closeDue_) printer_->Close();
  closeDue_ = false;
}
