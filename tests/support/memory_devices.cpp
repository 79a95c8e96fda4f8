/*
 * Keeps files and print jobs as strings and makes one chosen call go wrong. Each device asks its
 * own FaultCounter once per counted call, and the kind of fault then decides the DOS code and how
 * many bytes are taken. Some faults outlast their call through a flag, full_ for the disk and
 * gone_ for the printer, which the next successful Create or the next Open clears.
 */
#include "support/memory_devices.h"

namespace {

uint16_t Part(uint16_t count) {
  return static_cast<uint16_t>(count / 2);
}

}  // namespace

bool FaultCounter::FailsNow() {
  // The call is counted before anything is compared, so the first call is number 1 and a plan of 0
  // never matches. Equality makes the fault strike once.
  if (++calls_ != plan_.FailingCall || plan_.Kind == Fault::None) return false;
  failed_ = true;
  return true;
}

uint16_t MemoryDisk::OpenRead(std::string_view name, int& handle) {
  handle = -1;
  if (Files.find(std::string(name)) == Files.end()) return DosFileNotFound;
  handle = nextHandle_++;
  open_[handle] = OpenFile{std::string(name), false};
  return 0;
}

uint16_t MemoryDisk::Create(std::string_view name, int& handle) {
  handle = -1;
  // Asked before the file is touched, so a failed create leaves an existing file's contents as
  // they were.
  if (faults_.FailsNow())
    return faults_.Kind() == Fault::DiskFull ? DosAccessDenied : DosWriteFault;
  full_ = false;
  Files[std::string(name)].clear();
  handle = nextHandle_++;
  open_[handle] = OpenFile{std::string(name), true};
  return 0;
}

uint16_t MemoryDisk::Write(int handle, const uint8_t* data, uint16_t count, uint16_t& written) {
  written = 0;
  const auto file = open_.find(handle);
  if (file == open_.end() || !file->second.ForWriting) return DosAccessDenied;
  if (faults_.FailsNow()) {
    if (faults_.Kind() != Fault::DiskFull) return DosWriteFault;
    full_ = true;
    // The short write still returns 0, so the caller can notice it only by written: a write of 100
    // bytes takes 50, and later ones take 0, also without an error.
    written = Part(count);
  } else if (!full_) {
    written = count;
  }
  Files[file->second.Name].append(reinterpret_cast<const char*>(data), written);
  return 0;
}

uint16_t MemoryDisk::Close(int handle) {
  const auto file = open_.find(handle);
  if (file == open_.end()) return DosInvalidHandle;
  // Closing what the existence check opened is not part of the job.
  const bool counted = file->second.ForWriting;
  // The handle is released before the fault is considered, so a close that fails does not leave it
  // open.
  open_.erase(file);
  if (counted && faults_.FailsNow()) return DosWriteFault;
  return 0;
}

uint16_t MemoryPrinter::Open() {
  gone_ = false;
  if (faults_.FailsNow())
    return faults_.Kind() == Fault::DeviceGone ? DosFileNotFound : DosWriteFault;
  open_ = true;
  Jobs.emplace_back();
  return 0;
}

uint16_t MemoryPrinter::Write(const uint8_t* data, uint16_t count, uint16_t& written) {
  written = 0;
  if (!open_) return DosInvalidHandle;
  uint16_t code = 0;
  if (faults_.FailsNow()) {
    code = DosWriteFault;
    if (faults_.Kind() == Fault::CommandQuits) written = Part(count);
    if (faults_.Kind() == Fault::DeviceGone) gone_ = true;
  } else if (gone_) {
    code = DosWriteFault;
  } else {
    written = count;
  }
  // Reached on failure too, so the job keeps the half that a quitting command took before its
  // error.
  Jobs.back().append(reinterpret_cast<const char*>(data), written);
  return code;
}

uint16_t MemoryPrinter::Close() {
  if (!open_) return DosInvalidHandle;
  open_ = false;
  if (faults_.FailsNow()) return DosWriteFault;
  return gone_ ? DosWriteFault : 0;
}
