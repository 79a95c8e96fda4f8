// The host's printer behind "LPT1" and int 17h: where the setting sends the
// stream, and the status it reports.
#include "host/host_printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "console/bios_services.h"
#include "console/printer_status.h"
#include "console/text_file.h"
#include "printing/print_prompts.h"
#include "support/byte_match.h"
#include "support/scripted_keys.h"
#include "support/temp_dir.h"

namespace {

TEST(HostPrinter, MapsPortStatusToTheBiosBits) {
  const struct {
    const char* Name;
    int Port;
    bool HasBusyBit;
    uint8_t Bios;
  } cases[] = {
      // Parallel port: busy inverted by the port, acknowledge and error low when active.
      {"parallel, ready", 0xD8, true, 0x90},
      {"parallel, acknowledging", 0x98, true, 0xD0},
      {"parallel, busy", 0x58, true, 0x10},
      {"parallel, out of paper", 0xF8, true, 0xB0},
      {"parallel, error", 0xD0, true, 0x98},
      {"parallel, off line", 0xC8, true, 0x80},
      {"parallel, time-out bits dropped", 0xDF, true, 0x90},
      // USB printer class: paper empty, selected, not error; no busy line.
      {"usb, ready", 0x18, false, 0x90},
      {"usb, paper empty", 0x38, false, 0xB0},
      {"usb, error", 0x10, false, 0x98},
      {"usb, not selected", 0x08, false, 0x80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(BiosPrinterStatus(c.Port, c.HasBusyBit), c.Bios);
  }
}

class PrinterStatusTest : public ::testing::Test {
 protected:
  PrinterStatusTest() : pc(DisplayKind::EgaVga, keys, clock) {}

  uint8_t Int17Status() {
    Registers regs;
    regs.SetAH(PrinterGetStatus);
    pc.Interrupt(PrinterInterrupt, regs);
    return regs.AH();
  }

  ScriptedKeys keys;
  FakeClock clock;
  Machine pc;
  TempDir dir;
};

TEST_F(PrinterStatusTest, ReadyWhenTheDestinationCanBeOpened) {
  WriteFile(dir.Path("existing"), "");
  ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  const struct {
    const char* Name;
    std::string Setting;
    uint8_t Status;
  } cases[] = {
      {"a new file in a folder", dir.Path("lpt1"), 0x90},
      {"an existing file", dir.Path("existing"), 0x90},
      {"a file in a folder that does not exist", dir.Path("none/lpt1"), 0x08},
      {"a folder", dir.Root(), 0x08},
      {"a named pipe nobody reads", dir.Path("fifo"), 0x08},
      {"a device without a printer status", "/dev/null", 0x90},
      {"a command", "|cat > /dev/null", 0x90},
      {"nothing", "", 0x08},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    HostPrinter printer(c.Setting);
    printer.InstallOn(pc);
    EXPECT_EQ(Int17Status(), c.Status);
    EXPECT_EQ(PrinterReady(), c.Status == 0x90);
    pc.SetPrinter(nullptr);
  }
  EXPECT_EQ(Int17Status(), 0x08);  // no printer at all
}

TEST_F(PrinterStatusTest, SettingComesFromTheEnvironmentOrTheFirstDevice) {
  const std::string first = dir.Path("lp0"), second = dir.Path("lp1");
  WriteFile(second, "");
  ::setenv(HostPrinter::SettingVariable, "|lp -o raw", 1);
  EXPECT_EQ(HostPrinter::SettingFromEnvironment({first.c_str(), second.c_str()}), "|lp -o raw");
  ::setenv(HostPrinter::SettingVariable, "", 1);
  EXPECT_EQ(HostPrinter::SettingFromEnvironment({first.c_str(), second.c_str()}), second);
  ::unsetenv(HostPrinter::SettingVariable);
  EXPECT_EQ(HostPrinter::SettingFromEnvironment({first.c_str(), second.c_str()}), second);
  EXPECT_EQ(HostPrinter::SettingFromEnvironment({first.c_str()}), "");
}

class PrinterStreamTest : public PrinterStatusTest {
 protected:
  PrinterStreamTest() { IOResult(); }

  // Every byte value through "LPT1", as one job would send them: each once
  // the printer can take it, then the close and the printer's end of the
  // job. The first failure of the writes, the close and the end.
  uint16_t Send(const std::string& setting, const std::string& bytes) {
    HostPrinter printer(setting);
    return SendTo(printer, bytes);
  }

  // The same through a printer that may have been asked already.
  uint16_t SendTo(HostPrinter& printer, const std::string& bytes) {
    printer.InstallOn(pc);
    TextFile out;
    AssignFile(out, "LPT1");
    OpenForWriting(out);
    if (const uint16_t opened = IOResult()) {
      pc.SetPrinter(nullptr);
      return opened;
    }
    for (char ch : bytes) {
      WaitForPrinter();
      FileWriteChar(out, static_cast<uint8_t>(ch));
    }
    const uint16_t writes = IOResult();
    CloseFile(out);
    const uint16_t close = IOResult();
    const uint8_t status = WaitForPrinter();
    pc.SetPrinter(nullptr);
    if (writes != 0) return writes;
    if (close != 0) return close;
    return (status & PrinterIoError) != 0 ? DosWriteFault : 0;
  }

  std::string AllBytes() const {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes + "\r\n\x1a\r";
  }
};

TEST_F(PrinterStreamTest, ReachesFilesAndCommandsUnchanged) {
  EXPECT_EQ(Send(dir.Path("lpt1"), AllBytes()), 0);
  EXPECT_TRUE(SameBytes(AllBytes(), ReadFile(dir.Path("lpt1"))));
  // A file collects the jobs one after another, as paper would.
  EXPECT_EQ(Send(dir.Path("lpt1"), "next"), 0);
  EXPECT_TRUE(SameBytes(AllBytes() + "next", ReadFile(dir.Path("lpt1"))));

  EXPECT_EQ(Send("|cat > " + dir.Path("spool"), AllBytes()), 0);
  // Closing waited for the command, so its output is complete.
  EXPECT_TRUE(SameBytes(AllBytes(), ReadFile(dir.Path("spool"))));
}

TEST_F(PrinterStreamTest, ReachesANamedPipeThatIsRead) {
  const std::string fifo = dir.Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The reader is there before the job; the job fits in the pipe.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(Send(fifo, AllBytes()), 0);
  std::string received;
  char buffer[512];
  for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) > 0;)
    received.append(buffer, got);
  ::close(reader);
  EXPECT_TRUE(SameBytes(AllBytes(), received));
}

// Asking whether a named pipe is ready must not look like the end of a job
// to its reader, which would then stop reading before the job begins. And
// when the reader leaves after the check, the job fails instead of ending
// the program that writes; a broken pipe then does what it did before.
TEST_F(PrinterStreamTest, ANamedPipeAfterItsReadinessCheck) {
  const std::string fifo = dir.Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  HostPrinter printer(fifo);
  printer.InstallOn(pc);
  EXPECT_EQ(Int17Status(), 0x90);
  char byte = 0;
  EXPECT_EQ(::read(reader, &byte, 1), -1) << "the reader saw the end of the stream";
  EXPECT_EQ(errno, EAGAIN);

  ::close(reader);
  EXPECT_NE(SendTo(printer, AllBytes()), 0);
  struct sigaction now = {};
  ::sigaction(SIGPIPE, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST_F(PrinterStreamTest, CommandFailuresAreReported) {
  HostPrinter failing("|cat > /dev/null; exit 3");
  EXPECT_NE(SendTo(failing, "short"), 0);
  // Told once: the next job finds the printer ready.
  failing.InstallOn(pc);
  EXPECT_EQ(Int17Status(), 0x90);
  EXPECT_NE(Send("|true", std::string(100000, 'x')), 0);
  EXPECT_NE(Send("", "x"), 0);
  // The program that wrote to the quitting command is still here to tell.
  EXPECT_EQ(Send("|cat > /dev/null", "fine"), 0);
}

// The command has the whole job and is still at it: the printer is busy
// until it ends.
TEST_F(PrinterStreamTest, ACommandAtWorkAfterTheCloseIsBusy) {
  const std::string go = dir.Path("go");
  ASSERT_EQ(::mkfifo(go.c_str(), 0600), 0);
  HostPrinter printer("|cat > " + dir.Path("spool") + "; read line < " + go);
  printer.InstallOn(pc);
  TextFile out;
  AssignFile(out, "LPT1");
  OpenForWriting(out);
  FileWriteText(out, "job");
  CloseFile(out);
  ASSERT_EQ(IOResult(), 0);
  EXPECT_EQ(Int17Status() & PrinterNotBusy, 0);
  // Opening blocks until the command is at its read.
  const int release = ::open(go.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(release, 0);
  EXPECT_EQ(Int17Status() & PrinterNotBusy, 0);
  ASSERT_EQ(::write(release, "\n", 1), 1);
  ::close(release);
  EXPECT_EQ(WaitForPrinter(), 0x90);
  EXPECT_EQ(ReadFile(dir.Path("spool")), "job");
}

// Each way the printer fails leaves one line saying why, for the viewer to
// tell when it ends; a job that goes through clears it.
TEST_F(PrinterStreamTest, SaysWhyItFailed) {
  ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  const struct {
    std::string Setting;
    bool Job;  // false: the status check alone
    std::string Reason;
  } cases[] = {
      {"", false, "no printer: SELFDOC_LPT1 is not set and no printer device was found"},
      {dir.Root(), false, dir.Root() + " is a folder"},
      {dir.Path("none/lpt1"), false,
       "cannot write in " + dir.Path("none") + ": No such file or directory"},
      {dir.Path("fifo"), false, dir.Path("fifo") + " is a named pipe that nobody reads"},
      {"|cat > /dev/null; exit 3", true,
       "the command \"cat > /dev/null; exit 3\" ended with exit status 3"},
      {"|kill -HUP $$", true, "the command \"kill -HUP $$\" was ended by signal 1"},
      {"|true", true, "the command \"true\" stopped reading the job"},
      {dir.Path("lpt1"), true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Setting);
    HostPrinter printer(c.Setting);
    printer.InstallOn(pc);
    if (c.Job) {
      SendTo(printer, std::string(100000, 'x'));
    } else {
      EXPECT_FALSE(PrinterReady());
    }
    EXPECT_EQ(printer.LastFailure(), c.Reason);
  }
  // The folder is made once the reader has been told the printer is not
  // ready: the job then goes through.
  HostPrinter printer(dir.Path("later/lpt1"));
  printer.InstallOn(pc);
  EXPECT_FALSE(PrinterReady());
  EXPECT_NE(printer.LastFailure(), "");
  ASSERT_EQ(::mkdir(dir.Path("later").c_str(), 0700), 0);
  EXPECT_EQ(SendTo(printer, "x"), 0);
  EXPECT_EQ(printer.LastFailure(), "");
}

// A job dropped gives the reader the page back at once, even when its
// command ignores the request to stop; the command is ended all the same.
TEST_F(PrinterStreamTest, ADroppedCommandThatWillNotStopIsEnded) {
  // The command tells its process number through a named pipe once it has
  // started, and would then wait for ever.
  const std::string started = dir.Path("started");
  ASSERT_EQ(::mkfifo(started.c_str(), 0600), 0);
  const int told = ::open(started.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(told, 0);
  pid_t command = -1;
  {
    HostPrinter printer("|trap '' TERM; echo $$ > " + started + "; exec sleep infinity");
    ASSERT_EQ(printer.Open(), 0);
    const uint8_t byte = 'x';
    uint16_t written = 0;
    ASSERT_EQ(printer.Write(&byte, 1, written), 0);
    std::string number;
    for (char ch = 0; ch != '\n';) {
      pollfd ready{told, POLLIN, 0};
      ASSERT_EQ(::poll(&ready, 1, 60000), 1) << "the command did not start";
      ASSERT_EQ(::read(told, &ch, 1), 1) << "the command did not start";
      if (ch != '\n') number += ch;
    }
    command = std::stoi(number);
    printer.Reset();
    EXPECT_EQ(printer.Close(), 0);
    EXPECT_EQ(printer.LastFailure(), "");
    EXPECT_EQ(::kill(command, 0), 0) << "the close waited for the command";
  }
  ::close(told);
  // Ended and waited for by the printer's end.
  EXPECT_NE(::kill(command, 0), 0) << "the command still runs";
}

}  // namespace
