// The tests' record of a run: what it counts of the program's calls, and
// that the machine behind it answers as it would alone.
#include "support/call_record.h"

#include <gtest/gtest.h>

#include <memory>

#include "console/bios_clock.h"
#include "console/bios_services.h"
#include "console/platform.h"
#include "support/scripted_keys.h"

namespace {

void Teletype(uint8_t ch) {
  Registers regs{};
  regs.AX = static_cast<uint16_t>((VideoTeletype << 8) | ch);
  Intr(VideoInterrupt, regs);
}

TEST(CallRecord, CountsTheBellsRung) {
  ScriptedKeys keys;
  FakeClock clock;
  Machine pc(DisplayKind::EgaVga, keys, clock);
  CallRecord calls(pc);
  Teletype('A');
  Teletype(7);
  Registers other{};
  other.AX = 0x0907;  // character 7 written as a glyph, not rung
  Intr(VideoInterrupt, other);
  Registers wait{};
  wait.AX = (VideoTeletype << 8) | 7;
  Intr(SystemInterrupt, wait);
  EXPECT_EQ(calls.Bells(), 1);
  EXPECT_EQ(calls.BiosCalls().size(), 4u);
}

TEST(CallRecord, CountsAccessesOutsideTheDisplaysTextBuffer) {
  const struct {
    DisplayKind Kind;
    uint16_t Segment, Offset;
    bool Stray;
  } cases[] = {
      {DisplayKind::EgaVga, 0xB800, 0, false},
      {DisplayKind::EgaVga, 0xB800, Machine::BufferBytes - 2, false},
      {DisplayKind::EgaVga, 0xB800, Machine::BufferBytes - 1, true},  // half a word past
      {DisplayKind::EgaVga, 0xB800, Machine::BufferBytes, true},
      {DisplayKind::EgaVga, 0xB800, 0xFFFF, true},
      {DisplayKind::EgaVga, 0xB000, 0, true},  // the other adapter's buffer
      {DisplayKind::Monochrome, 0xB000, 160, false},
      {DisplayKind::Monochrome, 0xB800, 160, true},
      {DisplayKind::Cga, 0x0000, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.Segment << ":" << c.Offset);
    ScriptedKeys keys;
    FakeClock clock;
    Machine pc(c.Kind, keys, clock);
    CallRecord calls(pc);
    PokeWord(c.Segment, c.Offset, 0x1E41);
    EXPECT_EQ(calls.StrayAccesses(), c.Stray ? 1u : 0u);
    // The machine still answers as it does alone: a stray write is lost and
    // a stray read finds 0xFFFF.
    EXPECT_EQ(PeekWord(c.Segment, c.Offset), c.Stray ? 0xFFFF : 0x1E41);
    EXPECT_EQ(calls.StrayAccesses(), c.Stray ? 2u : 0u);
  }
}

TEST(CallRecord, TheTickCountIsNoStrayRead) {
  ScriptedKeys keys;
  FakeClock clock;
  Machine pc(DisplayKind::EgaVga, keys, clock);
  pc.SetTicksAtStart(0x12345);
  CallRecord calls(pc);
  EXPECT_EQ(PeekWord(BiosDataSegment, TickCountLow), 0x2345);
  EXPECT_EQ(PeekWord(BiosDataSegment, TickCountHigh), 0x0001);
  EXPECT_EQ(calls.StrayAccesses(), 0u);
  // Nor does it make the rest of the BIOS data area readable, or the count
  // writable.
  PeekWord(BiosDataSegment, TickCountLow + 1);
  PokeWord(BiosDataSegment, TickCountLow, 0);
  EXPECT_EQ(calls.StrayAccesses(), 2u);
}

TEST(CallRecord, KeepingOnlyCountsListsNoCalls) {
  ScriptedKeys keys;
  FakeClock clock;
  Machine pc(DisplayKind::Cga, keys, clock);
  CallRecord calls(pc, Keeping::CountsOnly);
  Teletype(7);
  PortOut(CgaModePort, 0x09);
  PortIn(CgaStatusPort);
  PeekWord(0xB000, 0);
  EXPECT_EQ(calls.Bells(), 1);
  EXPECT_EQ(calls.StatusPortReads(), 1u);
  EXPECT_EQ(calls.StrayAccesses(), 1u);
  EXPECT_TRUE(calls.BiosCalls().empty());
  EXPECT_TRUE(calls.PortWrites().empty());
}

// Every service the core asks for passes the record, files and the end too,
// and the machine behind it answers as it would alone.
TEST(CallRecord, SeesEveryServiceTheCoreAsksFor) {
  ScriptedKeys keys;
  FakeClock clock;
  Machine pc(DisplayKind::EgaVga, keys, clock);
  pc.SetParams({"7"});
  CallRecord calls(pc);
  FileHandle handle = NoFile;
  EXPECT_EQ(pc.Run([&] {
    DisableInterrupts();
    EXPECT_FALSE(pc.InterruptsEnabled());
    EnableInterrupts();
    PlatformParamStr(PlatformParamCount());
    EXPECT_EQ(PlatformOpenRead("ABSENT", handle), DosFileNotFound);
    EXPECT_EQ(PlatformCreate("NUL", handle), 0);
    uint16_t written = 0;
    EXPECT_EQ(PlatformWrite(handle, reinterpret_cast<const uint8_t*>("ab"), 2, written), 0);
    EXPECT_EQ(written, 2);
    EXPECT_EQ(PlatformClose(handle), 0);
    PlatformHalt(3);
  }),
            3);
  using Kind = ServiceCall::Kind;
  const struct {
    Kind What;
    std::string Name;
    int Value, Result;
  } expected[] = {
      {Kind::InterruptsOff, "", 0, 0},
      {Kind::InterruptsOn, "", 0, 0},
      {Kind::ParamCount, "", 0, 1},
      {Kind::ParamStr, "7", 1, 1},
      {Kind::OpenRead, "ABSENT", NoFile, DosFileNotFound},
      {Kind::Create, "NUL", handle, 0},
      {Kind::Write, "ab", handle, 0},
      {Kind::Close, "", handle, 0},
      {Kind::Halt, "", 3, 0},
  };
  const std::vector<ServiceCall>& seen = calls.ServiceCalls();
  ASSERT_EQ(seen.size(), std::size(expected));
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "call " << i);
    EXPECT_EQ(seen[i].What, expected[i].What);
    EXPECT_EQ(seen[i].Name, expected[i].Name);
    EXPECT_EQ(seen[i].Value, expected[i].Value);
    EXPECT_EQ(seen[i].Result, expected[i].Result);
  }
}

// The platform functions reach the latest machine or decorator; one that
// went before a later one would leave them reaching a dead object, so the
// wrong order stops the program at once.
TEST(CurrentMachineDeathTest, UnwindingOutOfOrderStopsTheProgram) {
  const auto machineFirst = [] {
    ScriptedKeys keys;
    FakeClock clock;
    auto pc = std::make_unique<Machine>(DisplayKind::EgaVga, keys, clock);
    CallRecord calls(*pc);
    pc.reset();
  };
  EXPECT_DEATH(machineFirst(), "current machine calls unwound out of order");
  const auto olderMachineFirst = [] {
    ScriptedKeys keys;
    FakeClock clock;
    auto older = std::make_unique<Machine>(DisplayKind::EgaVga, keys, clock);
    Machine newer(DisplayKind::Cga, keys, clock);
    older.reset();
  };
  EXPECT_DEATH(olderMachineFirst(), "current machine unwound out of order");
}

}  // namespace
