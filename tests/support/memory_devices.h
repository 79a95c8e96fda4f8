// A disk and a printer held in memory, each able to fail at one chosen call,
// so that every open, write and close of a print job can be made to fail in
// turn. Calls are counted from 1 over creating (or opening the printer),
// writing and closing alike; the check whether a file exists is not counted.
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "pc/peripherals.h"

enum class Fault {
  None,
  // A write takes part of its bytes and reports no error (a short write),
  // and every later write to the file takes none.
  DiskFull,
  // The call fails outright; a write takes nothing.
  IoError,
  // A printer command that ends early: the write takes part of its bytes,
  // then reports the broken pipe; a close reports the command's failure.
  CommandQuits,
  // The printer is unplugged: the call fails and so does every later
  // write of the job; the next job finds it back.
  DeviceGone,
};

struct FaultPlan {
  int FailingCall = 0;  // 0: nothing fails
  Fault Kind = Fault::None;
};

// Counts a device's calls and tells when the planned one comes.
class FaultCounter {
 public:
  explicit FaultCounter(FaultPlan plan) : plan_(plan) {}
  // Counts this call; true when it is the one to fail.
  bool FailsNow();
  Fault Kind() const { return plan_.Kind; }
  int Calls() const { return calls_; }
  bool Failed() const { return failed_; }

 private:
  FaultPlan plan_;
  int calls_ = 0;
  bool failed_ = false;
};

class MemoryDisk : public FileSystem {
 public:
  explicit MemoryDisk(FaultPlan plan = {}) : faults_(plan) {}

  uint16_t OpenRead(std::string_view name, int& handle) override;
  uint16_t Create(std::string_view name, int& handle) override;
  uint16_t Write(int handle, const uint8_t* data, uint16_t count, uint16_t& written) override;
  uint16_t Close(int handle) override;

  // Files by name, as far as their writes got.
  std::map<std::string, std::string> Files;
  const FaultCounter& Faults() const { return faults_; }
  // Handles given out and not closed.
  int OpenHandles() const { return static_cast<int>(open_.size()); }

 private:
  FaultCounter faults_;
  bool full_ = false;
  int nextHandle_ = 1;
  struct OpenFile {
    std::string Name;
    bool ForWriting;
  };
  std::map<int, OpenFile> open_;
};

class MemoryPrinter : public PrinterPort {
 public:
  explicit MemoryPrinter(FaultPlan plan = {}) : faults_(plan) {}

  uint8_t Status() override { return PrinterReadyStatus; }
  uint16_t Open() override;
  uint16_t Write(const uint8_t* data, uint16_t count, uint16_t& written) override;
  uint16_t Close() override;
  // Paper keeps what it got.
  void Reset() override {}

  // What each job (open to close) received.
  std::vector<std::string> Jobs;
  const FaultCounter& Faults() const { return faults_; }
  bool IsOpen() const { return open_; }

 private:
  FaultCounter faults_;
  bool open_ = false;
  bool gone_ = false;
};
