// The discard lists each unit model installs in the driver (the main unit,
// the CD and DVD changers, MD-A and the tuner), read back opcode by opcode,
// and a main-unit report in the list dropped by the reader before anyone
// could take it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/units/changer_test_util.h"
#include "tests/units/md_test_util.h"
#include "units/tuner.h"

namespace {

using Opcodes = std::vector<std::uint8_t>;

// Asks the driver about all 256 opcodes for one address byte, so an opcode that is discarded but
// absent from the expected list fails the test too. The result is ascending and has no repeats.
// The counter is an int because a one-byte counter would wrap from 0xFF to 0 and the loop would
// not end.
Opcodes DiscardedBy(const CCommDriver& driver, std::uint8_t addressByte) {
  Opcodes out;
  for (int op = 0; op <= 0xFF; ++op)
    if (driver.IsFiltered(addressByte, static_cast<std::uint8_t>(op))) out.push_back(static_cast<std::uint8_t>(op));
  return out;
}

// Brings an expected list into the form DiscardedBy returns, so a table row may be written in any
// order; the MD-A row starts with 0xC0, 0x20, 0x21. std::unique drops only equal neighbours, which
// is why the sort comes first.
Opcodes Sorted(Opcodes ops) {
  std::sort(ops.begin(), ops.end());
  ops.erase(std::unique(ops.begin(), ops.end()), ops.end());
  return ops;
}

TEST(ReportDiscardLists, EachUnitInstallsItsOwnLists) {
  unittest::FastClock fast;
  changertest::ChangerRig r;
  ASSERT_TRUE(r.Start(unittest::ParseProfile("model HXR-K704VT\nunits main cd dvd md-a tuner timer\n"
                                             "info main 15 05 00 02 00 00 08 00 00 00\nfunction cd\n"
                                             "md-a\n  title Trip\n  track 3:00 sp One\n")));
  ASSERT_EQ(r.MakeCd().Load(), 0);
  ASSERT_EQ(r.MakeDvd().Load(), 0);
  CDiscDatabase mdDb;
  // TAVREL_HOME must be set, because std::string cannot be built from the null pointer getenv
  // returns for an unset variable. A database left by an earlier run is removed before Create.
  const std::string mdPath = std::string(std::getenv("TAVREL_HOME")) + "/md-discard-lists.2db";
  std::remove(mdPath.c_str());
  ASSERT_EQ(mdDb.Create(mdPath, dbfmt::kFileMd), 0);
  ASSERT_EQ(mdDb.Open(mdPath), 0);
  mdtest::TestHost host;
  mdtest::FakeRecJob job;
  {
    // The deck holds pointers to mdDb, host and job. The inner block ends its life, and the
    // tuner's, before mdDb is closed.
    CMdDeck md(unit::kMdA, &r.rig->driver, &r.doc, r.unit.get(), &mdDb, &job);
    md.SetHost(&host);
    ASSERT_EQ(md.Load(), 0);
    CTuner tuner(unit::kTuner, &r.rig->driver, &r.doc);
    ASSERT_EQ(tuner.Refresh(), 0);

    // A unit has two rows, its own address byte and that byte plus 8 for its replies: 0x90 and
    // 0x98 for the CD changer.
    struct Case {
      const char* unit;
      std::uint8_t addressByte;
      Opcodes opcodes;
    };
    const Case cases[] = {
        {"main unit", 0xC0, {0x2E, 0xBF, 0xC0, 0xC2, 0xC3, 0xC4, 0xC5, 0xCA, 0xCB, 0xCC, 0xE0, 0xE1, 0xE4, 0xF1, 0xFF}},
        {"main unit replies", 0xC8, {0x0F, 0xC0, 0xC1, 0xC2, 0xC9, 0xCA, 0xCC, 0xD1, 0xD2, 0xD3, 0xD8, 0xD9, 0xE0,
                                     0xE4, 0xF1, 0xFF}},
        {"CD changer", 0x90, {0xBF, 0xC5, 0xE0, 0xE1, 0xE8, 0xF1, 0xFF}},
        {"CD changer replies", 0x98, {0xC0, 0xC1, 0xC5, 0xE0, 0xE1, 0xE4, 0xE5, 0xE8, 0xF1, 0xFF}},
        {"DVD changer", 0x40, {0xBF, 0xC5, 0xDE, 0xE0, 0xE1, 0xE4, 0xE8, 0xF1, 0xF2, 0xFF}},
        {"DVD changer replies", 0x48, {0xC0, 0xC1, 0xC5, 0xE0, 0xE1, 0xE4, 0xE5, 0xE8, 0xF1, 0xF2, 0xF3, 0xFF}},
        {"MD-A", 0xB0, {0xC0, 0x20, 0x21, 0x23, 0x31, 0x99, 0x9A, 0xB1, 0xB2, 0xBF, 0xC5, 0xD2, 0xD4, 0xDA, 0xDF,
                        0xE0, 0xE1, 0xE2, 0xE4, 0xE8, 0xE9, 0xEC, 0xED, 0xEF, 0xF1, 0xFC, 0xFD, 0xFE, 0xFF}},
        {"MD-A replies", 0xB8, {0x09, 0x23, 0x99, 0xC0, 0xC1, 0xC3, 0xC5, 0xC6, 0xD0, 0xD2, 0xD4, 0xDA, 0xE0, 0xE4,
                                0xE8, 0xED, 0xF1, 0xF2, 0xFC, 0xFD, 0xFE, 0xFF}},
        {"tuner", 0xC1, {0x0E, 0x48, 0x6A, 0x88, 0xBF, 0xC0, 0xD2, 0xD3, 0xE0, 0xE1, 0xE4, 0xE8, 0xF1, 0xFF}},
        {"tuner replies", 0xC9, {0x0F, 0x10, 0x18, 0x1A, 0x48, 0x6A, 0x71, 0xC0, 0xC1, 0xD2, 0xD8, 0xE0, 0xE1, 0xE4,
                                 0xE6, 0xE8, 0xE9, 0xF1, 0xFF}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.unit);
      EXPECT_EQ(DiscardedBy(r.rig->driver, c.addressByte), Sorted(c.opcodes));
    }
  }
  mdDb.Close();
}

// A main-unit report 0xD9 never reaches the receive queue, even while a
// transaction holds the routing back and would look there; the report
// behind it does.
TEST(ReportDiscardLists, MainUnitD9IsDroppedAtTheReader) {
  unittest::FastClock fast;
  unittest::TestDocument doc;
  unittest::SimRig rig(sim::Profile::Named("k704vt"));
  ASSERT_TRUE(rig.ok);
  CSystemUnit unit(unit::kMainUnit, &rig.driver, &doc);
  rig.unit = &unit;
  ASSERT_EQ(unit.Identify(), 0);
  rig.Settle();
  rig.driver.SuspendRouting(0);
  // 0xD9 is emitted ahead of 0x70, so if the reader let it through it would be the first packet
  // Receive hands out and the opcode check on packet[2] would fail.
  rig.stereo.Do([](sim::System& s) {
    s.EmitReport(*s.main(), 0xD9, {0x01});
    s.EmitReport(*s.main(), 0x70, {0x02, 0, 0, 0});
  });
  std::uint8_t packet[CDeviceCommand::kPacketBytes] = {};
  ASSERT_TRUE(unittest::WaitUntil([&] { return rig.driver.Receive(packet, 0xC8, 0xC8) > 0; }));
  EXPECT_EQ(packet[2], 0x70) << "the first packet the main unit left in the queue";
  rig.driver.SuspendRouting(1);
  // unit is declared after rig and is destroyed before it, so the rig has to let go of the pointer
  // here.
  rig.unit = nullptr;
}

}  // namespace
