// The text-file layer on the host: when bytes reach the disk or a device,
// and how result codes are left, read and cleared.
#include "console/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/device_names.h"
#include "host/host_printer.h"
#include "host/posix_files.h"
#include "support/scripted_keys.h"
#include "support/temp_dir.h"

namespace {

TextRef Text(const std::string& text) {
  return TextRef(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint8_t>(text.size()));
}

class TextFileTest : public ::testing::Test {
 protected:
  TextFileTest() : pc(DisplayKind::EgaVga, keys, clock), printer(dir.Path("lpt1")) {
    printer.InstallOn(pc);
    pc.SetFiles(&files);
    IOResult();
  }

  ScriptedKeys keys;
  FakeClock clock;
  Machine pc;
  TempDir dir;
  HostPrinter printer;
  PosixFiles files;
  TextFile file;
};

TEST_F(TextFileTest, DiskFileGoesOutIn128ByteBuffers) {
  const std::string path = dir.Path("out");
  AssignFile(file, Text(path));
  OpenForWriting(file);
  ASSERT_EQ(IOResult(), 0);
  for (int i = 0; i < 127; ++i) FileWriteChar(file, 'a');
  EXPECT_EQ(ReadFile(path).size(), 0u);
  FileWriteText(file, "bc");
  EXPECT_EQ(ReadFile(path), std::string(127, 'a') + "b");
  FileWriteNumber(file, 42, 5);
  FileWriteLineEnd(file);
  CloseFile(file);
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(ReadFile(path), std::string(127, 'a') + "bc   42\r\n");
}

TEST_F(TextFileTest, DeviceGetsEachWriteAtOnce) {
  AssignFile(file, "lpt1");
  OpenForWriting(file);
  ASSERT_EQ(IOResult(), 0);
  FileWriteChar(file, 'x');
  EXPECT_EQ(ReadFile(dir.Path("lpt1")), "x");
  FileWriteLineEnd(file);
  EXPECT_EQ(ReadFile(dir.Path("lpt1")), "x\r\n");
  CloseFile(file);
  EXPECT_EQ(IOResult(), 0);
}

// A file that may be written but not read is still there, so a print to it
// asks before overwriting. Root may read anything: the check runs as nobody.
TEST_F(TextFileTest, AFileThatCannotBeReadStillExists) {
  const std::string path = dir.Path("writeonly");
  WriteFile(path, "kept");
  ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
  ASSERT_EQ(::chmod(dir.Root().c_str(), 0777), 0);
  const auto exists = [&] {
    AssignFile(file, Text(path));
    OpenForReading(file);
    const bool found = IOResult() == 0;
    if (found) CloseFile(file);
    IOResult();
    return found;
  };
  if (::geteuid() != 0) {
    EXPECT_TRUE(exists());
    return;
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0)
    _exit(::setuid(65534) == 0 && ::access(path.c_str(), R_OK) != 0 && exists() ? 0 : 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the file did not exist for nobody";
}

TEST_F(TextFileTest, ReadingTellsWhetherAFileExists) {
  WriteFile(dir.Path("here"), "");
  const struct {
    std::string Name;
    uint16_t Result;
  } cases[] = {{dir.Path("here"), 0}, {dir.Path("gone"), 2}, {dir.Path("here/x"), 3}, {"", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    AssignFile(file, Text(c.Name));
    OpenForReading(file);
    EXPECT_EQ(IOResult(), c.Result);
    EXPECT_EQ(IOResult(), 0);  // read once, then cleared
    if (c.Result == 0) {
      CloseFile(file);
      EXPECT_EQ(IOResult(), 0);
    }
  }
}

TEST_F(TextFileTest, WritesDoNothingWhileACodeIsPending) {
  const std::string path = dir.Path("out");
  AssignFile(file, Text(path));
  FileWriteChar(file, 'a');  // not open
  OpenForWriting(file);      // succeeds, and leaves the code
  FileWriteText(file, "lost");
  CloseFile(file);
  EXPECT_EQ(IOResult(), FileNotOpen);
  EXPECT_EQ(ReadFile(path), "");

  OpenForReading(file);
  FileWriteChar(file, 'a');
  EXPECT_EQ(IOResult(), FileNotOpenForOutput);
  CloseFile(file);
  CloseFile(file);  // a failing close replaces any code
  EXPECT_EQ(IOResult(), FileNotOpen);
}

TEST_F(TextFileTest, ShortDiskWriteIsAnError) {
  AssignFile(file, "/dev/full");
  OpenForWriting(file);
  ASSERT_EQ(IOResult(), 0);
  FileWriteText(file, "fits in the buffer");
  EXPECT_EQ(IOResult(), 0);
  CloseFile(file);
  EXPECT_EQ(IOResult(), DiskWriteError);

  OpenForWriting(file);
  for (int i = 0; i < 128; ++i) FileWriteChar(file, 'a');
  EXPECT_EQ(IOResult(), DiskWriteError);
  CloseFile(file);
  EXPECT_EQ(IOResult(), 0);
}

// One rule for every platform: which names are devices, and what the
// stand-in PC does with each when a job writes to it. A device name never
// becomes a file of that name.
TEST_F(TextFileTest, DeviceNamesAreDevicesWhereverTheyAreWritten) {
  const struct {
    const char* Name;
    Device Kind;
    uint16_t OpenResult;  // on the stand-in PC
  } cases[] = {
      {"LPT1", Device::Printer, 0},
      {"lpt1:", Device::Printer, 0},
      {"Prn", Device::Printer, 0},
      {"NUL", Device::Null, 0},
      {"nul:", Device::Null, 0},
      {"CON", Device::Console, 2},
      {"aux", Device::Other, 2},
      {"COM1", Device::Other, 2},
      {"com4:", Device::Other, 2},
      {"LPT2", Device::Other, 2},
      {"LPT3", Device::Other, 2},
      {"LPT1x", Device::None, 0},
      {"LPT", Device::None, 0},
      {"LPT1::", Device::None, 0},
      {"OUTFILE", Device::None, 0},
      // The name before the first dot decides, as under DOS; so does the
      // name after a folder, which does not stop DOS from taking a device.
      {"con.txt", Device::Console, 2},
      {"nul.txt", Device::Null, 0},
      {"aux.txt", Device::Other, 2},
      {"COM1.TXT", Device::Other, 2},
      {"prn.txt", Device::Printer, 0},
      {"NUL.", Device::Null, 0},
      {"lpt1.a.b:", Device::Printer, 0},
      {"./NUL", Device::Null, 0},
      {"sub\\con.txt", Device::Console, 2},
      {"c:nul", Device::Null, 0},
      {".con", Device::None, 0},
      {"conx.txt", Device::None, 0},
  };
  const ScopedDirectory inside(dir.Root());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(DeviceOfName(Text(c.Name)), c.Kind);
    AssignFile(file, Text(c.Name));
    OpenForWriting(file);
    EXPECT_EQ(IOResult(), c.OpenResult);
    FileWriteText(file, "job");
    CloseFile(file);
    IOResult();
    EXPECT_EQ(FileExists(dir.Path(c.Name)), c.Kind == Device::None);
  }
  EXPECT_EQ(ReadFile(dir.Path("lpt1")), "jobjobjobjobjob");
}

// A name with a wildcard names no one file: it is no file, read or written,
// even where the platform would take it as it is.
TEST_F(TextFileTest, AWildcardIsNoFile) {
  const ScopedDirectory inside(dir.Root());
  WriteFile(dir.Path("BAD?.TXT"), "there");
  for (const char* name : {"A*B.TXT", "BAD?.TXT", "*", "?"}) {
    SCOPED_TRACE(name);
    AssignFile(file, Text(name));
    OpenForReading(file);
    EXPECT_EQ(IOResult(), DosFileNotFound);
    OpenForWriting(file);
    EXPECT_EQ(IOResult(), DosFileNotFound);
    FileWriteText(file, "job");
    EXPECT_EQ(IOResult(), FileNotOpen);
  }
  EXPECT_FALSE(FileExists(dir.Path("A*B.TXT")));
  EXPECT_EQ(ReadFile(dir.Path("BAD?.TXT")), "there");
}

}  // namespace
