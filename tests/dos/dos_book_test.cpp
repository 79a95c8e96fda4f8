// Books under DOS: the .EXE the builder makes of a text too long for one
// block, on the emulated CPU, reading its parts from its own file. It shows
// what the Linux program shows of the same text, cell for cell, and prints
// the same bytes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "console/dos_functions.h"
#include "document/stored_values.h"
#include "dos/both_builds.h"
#include "dos/com_run.h"
#include "support/command_output.h"
#include "support/pc_keys.h"
#include "support/screen_log.h"
#include "support/temp_dir.h"

namespace {

int Pack(const std::string& arguments) {
  return std::system((std::string(SELFDOC_PACK) + " -q " + arguments + " 2>&1").c_str());
}

// A Linux program for the stand-in PC: a script line, then a block.
const std::string HostStubHead = "#!/bin/sh\nexit 0\n";

struct PackedBook {
  std::string Host, Dos;
  DocumentBlock FirstPart{};
};

// Each source packed once for Linux and once for DOS, as an author would.
class DosBooks : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempDir;
    const DocumentBlock delivered = MakeDeliveredBlock();
    std::string stub = HostStubHead;
    stub.append(reinterpret_cast<const char*>(&delivered), sizeof delivered);
    WriteFile(folder_->Path("stub"), stub);
    gpl_ = PackBoth("/usr/share/common-licenses/GPL-3", "--plain --allow printer", "GPL3");
    manual_ = PackBoth(SELFDOC_BOOK_FIXTURE, "--allow printer", "MANUAL");
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  static PackedBook PackBoth(const std::string& source, const std::string& options,
                             const std::string& name) {
    PackedBook book{folder_->Path(name), folder_->Path(name + ".EXE")};
    EXPECT_EQ(
        Pack(options + " --stub " + folder_->Path("stub") + " " + source + " -o " + book.Host), 0);
    EXPECT_EQ(Pack(options + " --target dos " + source + " -o " + book.Dos), 0);
    const std::string host = ReadFile(book.Host);
    if (host.size() >= HostStubHead.size() + sizeof book.FirstPart)
      std::memcpy(&book.FirstPart, host.data() + HostStubHead.size(), sizeof book.FirstPart);
    return book;
  }

  static Scenario Walk(const PackedBook& book, std::string name, std::vector<uint16_t> keys,
                       std::string shows) {
    Scenario s;
    s.Name = std::move(name);
    s.Block = book.FirstPart;
    s.HostBook = book.Host;
    s.DosBook = book.Dos;
    s.Keys = [keys](ScriptedKeys& script) {
      for (const uint16_t key : keys) script.Press(key);
    };
    s.Shows = std::move(shows);
    return s;
  }

  static void ExpectSame(const Scenario& scenario) {
    SCOPED_TRACE(scenario.Name);
    const Outcome linux = OnStandInPc(scenario);
    EXPECT_TRUE(Showed(linux, scenario.Shows)) << "never shown: " << scenario.Shows;
    EXPECT_TRUE(SameOutcome(linux, OnEmulatedDos(scenario)));
  }

  static std::vector<uint16_t> Find(const std::string& text) {
    std::vector<uint16_t> keys{'f'};
    for (const char c : text) keys.push_back(static_cast<uint8_t>(c));
    keys.push_back(KeyEnter);
    return keys;
  }

  static std::vector<uint16_t> Joined(std::initializer_list<std::vector<uint16_t>> parts) {
    std::vector<uint16_t> keys;
    for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
    return keys;
  }

  static TempDir* folder_;
  static PackedBook gpl_, manual_;
};

TempDir* DosBooks::folder_ = nullptr;
PackedBook DosBooks::gpl_, DosBooks::manual_;

TEST_F(DosBooks, ABookIsAnExeAndOneBlockStaysACom) {
  const std::string exe = ReadFile(manual_.Dos);
  ASSERT_GT(exe.size(), BuiltProgram().Image.size());
  EXPECT_EQ(exe.substr(0, 2), "MZ");
  const ComProgram program = ProgramFile(manual_.Dos);
  // The load image is the .COM's, its block filled with the first part.
  ComProgram com = WithDocument(BuiltProgram(), manual_.FirstPart);
  EXPECT_TRUE(program.Image == com.Image);
  ASSERT_TRUE(program.Exe.has_value());

  WriteFile(folder_->Path("short.sdoc"), "{title f}Short\nOne block\n");
  ASSERT_EQ(Pack("--target dos " + folder_->Path("short.sdoc") + " -o " + folder_->Path("S.COM")),
            0);
  const ComProgram one = ProgramFile(folder_->Path("S.COM"));
  EXPECT_FALSE(one.Exe.has_value());
  EXPECT_EQ(one.Image.size(), BuiltProgram().Image.size());
}

TEST_F(DosBooks, WalksAcrossPartsAsOnLinux) {
  const Scenario walks[] = {
      Walk(manual_, "contents link, back, the part keys and their ends",
           {'2', KeyHome, '1', KeyAltPgDn, KeyAltPgDn, KeyAltPgDn, KeyAltPgUp, KeyAltPgUp,
            KeyAltPgUp},
           "Glossary (3/3)"),
      Walk(manual_, "the links that end a part", {KeyEnd, '8', KeyEnd, '7', KeyEnd, '9'},
           "Month end (2/3)"),
      Walk(gpl_, "find and repeat go on into the following parts",
           Joined({Find("Affero"), {'r', 'r'}}), "(4/4)"),
      Walk(gpl_, "not found in any later part: the page stays",
           Joined({{KeyAltPgDn, KeyAltPgDn, KeyDown}, Find("Preamble")}), "NOT FOUND"),
  };
  for (const Scenario& walk : walks) ExpectSame(walk);
}

TEST_F(DosBooks, PrintTheWholeBookAsOnLinux) {
  // From the second part: the whole book prints from its first.
  const std::vector<uint16_t> print = {KeyAltPgDn, 'p', 'p', 'w', KeyEnter, 'n', 'n'};
  const struct {
    const PackedBook& Book;
    const char* First;  // in the first part and the last
    const char* Last;
  } books[] = {{manual_, "Getting started", "Glossary"}, {gpl_, "Preamble", "Affero"}};
  for (const auto& [book, first, last] : books) {
    const Scenario s = Walk(book, "whole manuscript of " + book.Dos, print, "PRINTING");
    SCOPED_TRACE(s.Name);
    const Outcome linux = OnStandInPc(s);
    EXPECT_TRUE(SameOutcome(linux, OnEmulatedDos(s)));
    EXPECT_NE(linux.Printed.find(first), std::string::npos);
    EXPECT_NE(linux.Printed.find(last), std::string::npos);
  }
}

// The file gone or cut short under a running program, or its disk not
// there for a moment: the move fails with the message and the page it was
// on stays.
TEST_F(DosBooks, APartThatCannotBeReadKeepsThePage) {
  using Change = std::function<void(ComRun&, const std::string&)>;
  const Change moved = [](ComRun&, const std::string& path) {
    std::filesystem::rename(path, path + ".OLD");
  };
  const Change cutShort = [](ComRun&, const std::string& path) {
    std::filesystem::resize_file(path, BuiltProgram().Image.size() + 5'000);
  };
  // DOS's "drive not ready" at the read, once; the part reloaded after it reads.
  const Change notReady = [](ComRun& run, const std::string&) {
    run.CPU().RaiseCriticalError(DosRead, 2);
  };
  const struct {
    const char* Name;
    Change Make;
    uint16_t Key;
  } cases[] = {
      {"moved, then the next part's key", moved, KeyAltPgDn},
      {"moved, then a link into another part", moved, '2'},
      {"cut short, then the next part's key", cutShort, KeyAltPgDn},
      {"cut short, then a link into another part", cutShort, '2'},
      {"the drive not ready, then the next part's key", notReady, KeyAltPgDn},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = folder_->Path("CHANGED.EXE");
    std::filesystem::copy_file(manual_.Dos, path,
                               std::filesystem::copy_options::overwrite_existing);
    ComRun run(ProgramFile(path));
    ScreenLog log(run.PC());
    run.Keys().Press(KeyDown).WhenWaiting([&] { c.Make(run, path); }).Press(c.Key);
    EXPECT_EQ(run.Start(), -1);
    const Snapshot* message = log.FirstShowing(1, 25, "Cannot read that part of the book");
    ASSERT_NE(message, nullptr);
    ASSERT_GT(message, log.Shots().data());
    // After the message the screen is the one the key was pressed on.
    const Snapshot& before = message[-1];
    for (int row = 1; row <= Machine::Rows; ++row)
      for (int column = 1; column <= Machine::Columns; ++column)
        ASSERT_EQ(run.PC().CellAt(column, row), before.At(column, row))
            << "column " << column << " row " << row;
    EXPECT_TRUE(run.RowTrimmed(1).ends_with("(1/3)"));
    EXPECT_EQ(before.RowText(2), log.Shots()[1].RowText(2)) << "not the page after Down";
    std::filesystem::remove(path + ".OLD");
  }
}

// A BIOS that knows a 101-key keyboard drops Alt-PgDn from its first key
// calls; the program asks it with the later ones, and reads their grey
// keys (E0 for 00) as the first calls give them.
TEST_F(DosBooks, PartKeysArriveFromAnEnhancedKeyboard) {
  const auto screen = [](ComRun& run) {
    std::vector<Cell> cells;
    for (int row = 1; row <= Machine::Rows; ++row)
      for (int column = 1; column <= Machine::Columns; ++column)
        cells.push_back(run.PC().CellAt(column, row));
    return cells;
  };
  ComRun plain(ProgramFile(gpl_.Dos));
  plain.Keys().Press(KeyAltPgDn).Press(KeyPgDn).Press('f').Type("x").Press(KeyEnter);
  EXPECT_EQ(plain.Start(), -1);
  ComRun enhanced(ProgramFile(gpl_.Dos));
  enhanced.CPU().FitEnhancedKeyboard();
  enhanced.Keys().Press(KeyAltPgDn).Press(0x51E0).Press('f').Type("x").Press(0xE00D);
  EXPECT_EQ(enhanced.Start(), -1);
  EXPECT_TRUE(enhanced.RowTrimmed(1).ends_with("(2/4)")) << enhanced.RowTrimmed(1);
  EXPECT_TRUE(screen(enhanced) == screen(plain));
}

TEST_F(DosBooks, ExtractGivesTheSourceAndRepackingTheSameExe) {
  const std::string source = folder_->Path("again.sdoc");
  ASSERT_EQ(Pack("--extract " + manual_.Dos + " -o " + source), 0);
  EXPECT_NE(ReadFile(source).find("{part}"), std::string::npos);
  const std::string again = folder_->Path("AGAIN.EXE");
  ASSERT_EQ(Pack("--target dos " + source + " -o " + again), 0);
  EXPECT_TRUE(ReadFile(again) == ReadFile(manual_.Dos));
}

TEST_F(DosBooks, ABookNamedAsAComIsRefused) {
  const std::string com = folder_->Path("BOOK.COM");
  const std::string command = std::string(SELFDOC_PACK) + " -q --plain --target dos " +
                              "/usr/share/common-licenses/GPL-3 -o " + com + " 2>&1";
  int status = -1;
  const std::string said = CommandOutput(command, &status);
  ASSERT_NE(status, -1);
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(said.find("BOOK.COM: the text makes a book of 4 parts, which DOS runs as an .EXE; "
                      "write it to " +
                      folder_->Path("BOOK.EXE")),
            std::string::npos)
      << said;
  EXPECT_FALSE(FileExists(com));
}

}  // namespace
