// The host's printer: what the device "LPT1" and int 17h reach. A setting
// names the destination: a device path, a file path, "|command" (run by
// /bin/sh, the stream on its standard input), or nothing.
#pragma once

#include <signal.h>
#include <stdint.h>
#include <sys/types.h>

#include <initializer_list>
#include <string>

#include "pc/machine.h"
#include "pc/peripherals.h"

// A Linux printer's port status (LPGETSTATUS) as the BIOS reports it. A
// parallel port's status has the busy line; a USB printer's has none and
// then counts as not busy.
uint8_t BiosPrinterStatus(int portStatus, bool hasBusyBit);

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

  // While a job is open, ready: the port tells when the printer takes no
  // more. After it, busy while its command runs.
  uint8_t Status() override;
  // One stream at a time.
  uint16_t Open() override;
  // A printer or command that takes its time takes less, or nothing.
  uint16_t Write(const uint8_t* data, uint16_t count, uint16_t& written) override;
  uint16_t Close() override;
  // A command is stopped; a device or a file keeps what it got.
  void Reset() override;

  // Why the printer was last found not ready or a job failed, in one line;
  // empty when nothing failed since the last job that went through. The
  // status row only says "PRINTER NOT READY".
  const std::string& LastFailure() const { return failure_; }

 private:
  enum class Kind { None, Path, Command };

  uint8_t PathStatus();
  // Returns Status, having noted why it is not ready.
  uint8_t NotReady(uint8_t status, std::string why);
  std::string CommandName() const;
  uint16_t OpenPath();
  uint16_t OpenCommand();
  // Whether the command still runs; once it has ended, notes how.
  bool CommandRunning();
  void StopCommand();

  Kind kind_ = Kind::None;
  std::string target_;
  int stream_ = -1;
  // A named pipe's end, opened by the status check and kept for the job.
  int pipeEnd_ = -1;
  // The job was reset: the rest of it goes nowhere.
  bool dropping_ = false;
  // A write failed, which the job has told already.
  bool writeFailed_ = false;
  // The job has been closed and its end not told yet by the status; it
  // failed at the command's end.
  bool jobEnding_ = false;
  bool endFailed_ = false;
  std::string failure_;
  pid_t command_ = -1;
  // When the command was asked to stop; 0 while it was not.
  uint64_t stopAskedMs_ = 0;
  // What SIGPIPE did before the stream was opened.
  struct sigaction keptPipeAction_ = {};
};
