// A printer that stops taking bytes in the middle of a job, or is still at
// a job it has all of: what a print job must wait for.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "console/printer_status.h"
#include "pc/peripherals.h"

// Takes Capacity bytes and then no more. Once closed it is still at the
// job, as a print command that has all the bytes and has not finished,
// for EndLooks status reads (-1: until it is reset); then it is done, with
// an error when FailsAtEnd.
class StallingPrinter : public PrinterPort {
 public:
  explicit StallingPrinter(size_t capacity, int endLooks = 0, bool failsAtEnd = false)
      : capacity_(capacity), endLooks_(endLooks), failsAtEnd_(failsAtEnd) {}

  uint8_t Status() override {
    if (!closed_ || reset_ || told_) return PrinterReadyStatus;
    ++looksAtEnd_;
    if (endLooks_ < 0 || looksAtEnd_ <= endLooks_) return PrinterSelected;
    told_ = true;
    return failsAtEnd_ ? PrinterReadyStatus | PrinterIoError : PrinterReadyStatus;
  }
  uint16_t Open() override {
    opened_ = true;
    return 0;
  }
  uint16_t Write(const uint8_t* data, uint16_t count, uint16_t& written) override {
    written = 0;
    while (written < count && received_.size() < capacity_) received_ += data[written++];
    return 0;
  }
  uint16_t Close() override {
    closed_ = true;
    return 0;
  }
  void Reset() override {
    reset_ = true;
    resetWhileOpen_ = !closed_;
  }

  const std::string& Received() const { return received_; }
  bool Closed() const { return opened_ && closed_; }
  // Told to drop the job, before its close or after.
  bool WasReset() const { return reset_; }
  bool ResetWhileOpen() const { return resetWhileOpen_; }
  int LooksAtEnd() const { return looksAtEnd_; }

 private:
  size_t capacity_;
  int endLooks_;
  bool failsAtEnd_;
  std::string received_;
  bool opened_ = false, closed_ = false, reset_ = false, resetWhileOpen_ = false, told_ = false;
  int looksAtEnd_ = 0;
};
