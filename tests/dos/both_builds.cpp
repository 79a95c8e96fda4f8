/*
 * Runs one scenario on the viewer core in this process or on the DOS program under the emulated
 * CPU, and compares what the two leave behind. Each entry point makes its own run in a fresh
 * temporary folder and hands it to one shared template, which sets up files, printer, clock and
 * keys, starts the run, then gathers screens, cursors, calls and files. The comparison stops at
 * the first difference. Runs must not overlap within a process, since they change its working
 * directory and a book's path is a global.
 */
#include "dos/both_builds.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "book/book_layer.h"
#include "console/screen_geometry.h"
#include "dos/com_run.h"
#include "host/host_printer.h"
#include "support/byte_match.h"
#include "support/screen_log.h"
#include "support/temp_dir.h"
#include "support/viewer_run.h"

namespace {

// The run works in its own folder, so the names typed are the same on both.
class InFolder {
 public:
  // The working directory belongs to the whole process, so the old one is kept here and put back
  // even when the run throws.
  explicit InFolder(const std::string& path) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~InFolder() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

constexpr const char* PrinterFileName = "lpt1.out";

// The Linux program's own file, read as it reads it.
std::string HostBookPath;

// Takes no path, so it gets it from HostBookPath, which must be set before the book is opened. A
// short read, say 100 bytes of 512 near the end of the file, counts as failure.
bool ReadHostBook(uint32_t offset, uint8_t* to, uint16_t length) {
  const int fd = open(HostBookPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool done = pread(fd, to, length, offset) == static_cast<ssize_t>(length);
  close(fd);
  return done;
}

// Adds the cursor's shape to its place; the snapshots are described by place and visibility only,
// so this form is used for the end state alone.
std::string CursorOf(const Machine& pc, bool visible) {
  std::ostringstream text;
  text << "cursor at " << pc.CursorColumn() << "," << pc.CursorRow()
       << (visible ? " shown" : " hidden") << " lines " << int(pc.CursorStart()) << "-"
       << int(pc.CursorEnd());
  return text.str();
}

template <typename Run>
Outcome Observe(Run& run, const Scenario& scenario, const TempDir& dir) {
  for (const auto& [name, bytes] : scenario.Files) WriteFile(dir.Path(name), bytes);
  // Only an unset Printer gets the default file; an empty string passes through and means no
  // printer.
  HostPrinter printer(scenario.Printer.value_or(dir.Path(PrinterFileName)));
  printer.InstallOn(run.PC());
  run.PC().SetWaitCall(scenario.WaitCall);
  run.PC().SetTicksAtStart(scenario.TicksAtStart);
  ScreenLog log(run.PC());
  if (scenario.Keys) scenario.Keys(run.Keys());

  Outcome outcome;
  {
    InFolder inside(dir.Root());
    outcome.ExitCode = run.Start(scenario.Params);
  }
  for (const Snapshot& shot : log.Shots()) {
    outcome.Screens.push_back(shot.Cells);
    std::ostringstream cursor;
    cursor << "cursor at " << shot.CursorColumn << "," << shot.CursorRow
           << (shot.CursorVisible ? " shown" : " hidden");
    outcome.Cursors.push_back(cursor.str());
  }
  const Machine& pc = run.PC();
  std::vector<Cell> last;
  // Goes row by row, so the cell at column 6 of row 2 has index 85; Showed and SameOutcome count
  // on this order.
  for (int row = 1; row <= Machine::Rows; ++row)
    for (int column = 1; column <= Machine::Columns; ++column)
      last.push_back(pc.CellAt(column, row));
  // One cursor goes in with each screen, so both lists keep the same length and SameOutcome can
  // use one index for them.
  outcome.Screens.push_back(last);
  outcome.Cursors.push_back(CursorOf(pc, pc.CursorVisible()));
  outcome.Bells = run.Calls().Bells();
  for (const BiosCall& call : run.Calls().BiosCalls()) {
    // The registers the program sets; segments and flags are the
    // machine's own on each build.
    std::ostringstream text;
    text << std::hex << "int " << int(call.Number) << " AX " << call.In.AX << " BX " << call.In.BX
         << " CX " << call.In.CX << " DX " << call.In.DX << " gives AX " << call.Out.AX << " CX "
         << call.Out.CX << " DX " << call.Out.DX;
    outcome.Calls.push_back(text.str());
  }
  // Port writes are listed after all BIOS calls, so the order is kept within each kind but not
  // between them.
  for (const PortWrite& write : run.Calls().PortWrites()) {
    std::ostringstream text;
    text << std::hex << "out " << write.Port << " " << int(write.Value);
    outcome.Calls.push_back(text.str());
  }
  outcome.StatusReads = run.Calls().StatusPortReads();
  outcome.Blink = pc.BlinkEnabled();
  outcome.Elapsed = static_cast<int64_t>(run.Time().Elapsed());
  // The folder is listed in no fixed order; the map sorts the names. The scenario's own files come
  // back here too, so changes to them are compared.
  for (const auto& entry : std::filesystem::directory_iterator(dir.Root())) {
    const std::string name = entry.path().filename().string();
    if (name == PrinterFileName)
      outcome.Printed = ReadFile(entry.path().string());
    else
      outcome.Files[name] = ReadFile(entry.path().string());
  }
  return outcome;
}

// A character outside printable ASCII shows as '?', so its code follows in decimal: 176 gives '?'
// (176).
std::string Describe(const Cell& cell) {
  std::ostringstream text;
  text << "'" << (cell.Char >= 32 && cell.Char < 127 ? static_cast<char>(cell.Char) : '?') << "' ("
       << int(cell.Char) << ") attr 0x" << std::hex << int(cell.Attr);
  return text.str();
}

}  // namespace

Outcome OnStandInPc(const Scenario& scenario) {
  TempDir dir;
  ViewerRun run(scenario.Block, scenario.Kind);
  if (scenario.HostBook.empty()) return Observe(run, scenario, dir);
  HostBookPath = scenario.HostBook;
  EXPECT_TRUE(OpenBook(ReadHostBook, static_cast<uint32_t>(ReadFile(HostBookPath).size())))
      << HostBookPath;
  // The book stays open through the whole run, because the viewer reads further parts as the
  // reader moves.
  Outcome outcome = Observe(run, scenario, dir);
  CloseBook();
  return outcome;
}

Outcome OnEmulatedDos(const Scenario& scenario) {
  TempDir dir;
  if (scenario.DosBook.empty()) {
    ComRun run(scenario.Block, scenario.Kind);
    return Observe(run, scenario, dir);
  }
  ComRun run(ProgramFile(scenario.DosBook), scenario.Kind);
  return Observe(run, scenario, dir);
}

// Searches each row by itself, so text broken over two rows is not found. An empty text is found
// on the first row.
bool Showed(const Outcome& outcome, const std::string& text) {
  for (const std::vector<Cell>& screen : outcome.Screens)
    for (int row = 0; row < Machine::Rows; ++row) {
      std::string line;
      for (int column = 0; column < Machine::Columns; ++column)
        line += static_cast<char>(screen[row * Machine::Columns + column].Char);
      if (line.find(text) != std::string::npos) return true;
    }
  return false;
}

::testing::AssertionResult SameOutcome(const Outcome& pc, const Outcome& dos) {
  if (pc.ExitCode != dos.ExitCode)
    return ::testing::AssertionFailure()
           << "exit code " << pc.ExitCode << " on the PC, " << dos.ExitCode << " under DOS";
  if (pc.Screens.size() != dos.Screens.size())
    return ::testing::AssertionFailure() << pc.Screens.size() << " screens shown on the PC, "
                                         << dos.Screens.size() << " under DOS";
  for (size_t s = 0; s < pc.Screens.size(); ++s) {
    for (size_t i = 0; i < pc.Screens[s].size(); ++i)
      if (!(pc.Screens[s][i] == dos.Screens[s][i]))
        return ::testing::AssertionFailure()
               << "screen " << s + 1 << " of " << pc.Screens.size() << ", column "
               << i % ScreenColumns + 1 << " row " << i / ScreenColumns + 1 << ": "
               << Describe(pc.Screens[s][i]) << " on the PC, " << Describe(dos.Screens[s][i])
               << " under DOS";
    if (pc.Cursors[s] != dos.Cursors[s])
      return ::testing::AssertionFailure() << "screen " << s + 1 << ": " << pc.Cursors[s]
                                           << " on the PC, " << dos.Cursors[s] << " under DOS";
  }
  if (pc.Bells != dos.Bells || pc.Blink != dos.Blink || pc.Elapsed != dos.Elapsed)
    return ::testing::AssertionFailure()
           << "bells, blink, waited ms: " << pc.Bells << " " << pc.Blink << " " << pc.Elapsed
           << " on the PC, " << dos.Bells << " " << dos.Blink << " " << dos.Elapsed << " under DOS";
  // Runs to the end of the longer list, so a missing call is reported as "nothing" at its number.
  for (size_t i = 0; i < pc.Calls.size() || i < dos.Calls.size(); ++i) {
    const std::string none = "nothing";
    const std::string& a = i < pc.Calls.size() ? pc.Calls[i] : none;
    const std::string& b = i < dos.Calls.size() ? dos.Calls[i] : none;
    if (a != b)
      return ::testing::AssertionFailure()
             << "call " << i + 1 << ": " << a << " on the PC, " << b << " under DOS";
  }
  if (pc.StatusReads != dos.StatusReads)
    return ::testing::AssertionFailure()
           << pc.StatusReads << " status port reads on the PC, " << dos.StatusReads << " under DOS";
  if (auto same = SameBytes(pc.Printed, dos.Printed); !same) return same << " (printer)";
  if (pc.Files.size() != dos.Files.size())
    return ::testing::AssertionFailure()
           << pc.Files.size() << " files on the PC, " << dos.Files.size() << " under DOS";
  // The counts are equal, so finding each name from the PC under DOS proves that the names are the
  // same.
  for (const auto& [name, bytes] : pc.Files) {
    const auto it = dos.Files.find(name);
    if (it == dos.Files.end())
      return ::testing::AssertionFailure() << "no " << name << " under DOS";
    if (auto same = SameBytes(bytes, it->second); !same) return same << " (file " << name << ")";
  }
  return ::testing::AssertionSuccess();
}
