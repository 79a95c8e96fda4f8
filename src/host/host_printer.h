// The host's printer: what the device "LPT1" and int 17h reach. A setting
// names the destination: a device path, a file path, "|command" (run by
// /bin/sh, the stream on its standard input), or nothing.
#pragma once

#include <signal.h>
#include <stdint.h>
#include <sys/types.h>

#include <initializer_list>
#include <string>

#include "console/platform.h"
#include "host/machine.h"

// BIOS int 17h status bits.
constexpr uint8_t PrinterNotBusy = 0x80;
constexpr uint8_t PrinterAcknowledge = 0x40;
constexpr uint8_t PrinterOutOfPaper = 0x20;
constexpr uint8_t PrinterSelected = 0x10;
constexpr uint8_t PrinterIoError = 0x08;
constexpr uint8_t PrinterReadyStatus = PrinterNotBusy | PrinterSelected;
constexpr uint8_t PrinterNotReadyStatus = PrinterIoError;

// A Linux printer's port status (LPGETSTATUS) as the BIOS reports it. A
// parallel port's status has the busy line; a USB printer's has none and
// then counts as not busy.
uint8_t BiosPrinterStatus(int portStatus, bool hasBusyBit);

// "LPT1" or "PRN", any case, with or without a colon.
bool IsPrinterDeviceName(TextRef name);

class HostPrinter : public PrinterPort {
 public:
  static constexpr const char* SettingVariable = "SELFDOC_LPT1";

  explicit HostPrinter(std::string setting);
  ~HostPrinter() override;
  HostPrinter(const HostPrinter&) = delete;
  HostPrinter& operator=(const HostPrinter&) = delete;

  // The setting from the environment; without one, the first of Devices
  // that exists; else nothing.
  static std::string SettingFromEnvironment(std::initializer_list<const char*> devices = {
                                                "/dev/usb/lp0", "/dev/lp0"});

  // Answers int 17h on Machine and takes what it writes to "LPT1"; it must
  // outlive the machine's use of it.
  void InstallOn(Machine& machine) { machine.SetPrinter(this); }
  // The host printer installed on Machine, if any.
  static HostPrinter* Of(const Machine& machine);

  uint8_t Status() override;

  // The stream, with DOS result codes. One stream at a time.
  uint16_t OpenStream(FileHandle& handle);
  // Reading from the printer device gets an empty input, as from DOS.
  uint16_t OpenForReading(FileHandle& handle);
  bool Owns(FileHandle handle) const { return handle != NoFile && handle == stream_; }
  // A command is waited for; its failure is the close's.
  uint16_t CloseStream(FileHandle handle);

 private:
  enum class Kind { None, Path, Command };

  uint8_t PathStatus() const;
  uint16_t OpenCommand(FileHandle& handle);

  Kind kind_ = Kind::None;
  std::string target_;
  FileHandle stream_ = NoFile;
  pid_t command_ = -1;
  // Writes to a command that has quit fail instead of ending the program.
  struct sigaction keptPipeAction_ = {};
};
