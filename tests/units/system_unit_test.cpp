// The main-unit model against the simulated stereo (and a scripted unit for
// the systems the simulator does not build): identification of every
// system, function selection and the function, volume, BGMD and
// unit-information reports, the leave sequence and the one-shot timer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/units/units_test_util.h"
#include "units/system_unit.h"

using unittest::FastClock;
using unittest::Hint;
using unittest::SimRig;
using unittest::TestDocument;

namespace {

using SlotCodes = std::map<int, int>;  // the slots that hold a code

// Accepts three forms of text: "file:" and a file name, the name of a built-in profile, or the
// profile's own lines. The name is tried before the text is parsed, so an unknown name ends up as
// a parse error. A failure is recorded with ADD_FAILURE and an empty profile is returned, since
// the ASSERT macros cannot be used in a function that returns a value.
sim::Profile ProfileOf(const std::string& what) {
  if (what.rfind("file:", 0) == 0) {
    // Climbs three levels from the test data directory and goes down into sim/profiles. substr(5)
    // drops the prefix, so "file:two-decks.txt" gives "two-decks.txt".
    const auto path = std::filesystem::path(TAVREL_TEST_DATA_DIR).parent_path().parent_path().parent_path() /
                      "sim" / "profiles" / what.substr(5);
    std::string error;
    auto p = sim::Profile::FromFile(path.string(), &error);
    if (!p) ADD_FAILURE() << path << ": " << error;
    return p ? *p : sim::Profile{};
  }
  if (auto p = sim::Profile::Find(what)) return *p;
  std::string error;
  auto p = sim::Profile::Parse(what, &error);
  if (!p) ADD_FAILURE() << error;
  return p ? *p : sim::Profile{};
}

// Reads one of the unit's two maps: the function map, which says what code a slot uses, or the
// slot map, which says which slot holds a code at the moment. Slots without a code are left out,
// so comparing the result with an expected map also proves that the slots not listed there are
// empty.
SlotCodes CodesOf(const CSystemUnit& u, bool functionMap) {
  SlotCodes out;
  for (int s = 0; s < slot::kCount; ++s) {
    const int c = functionMap ? u.GetFunctionCode(SlotFromNumber(s)) : u.GetSlotCode(SlotFromNumber(s));
    if (c != CSystemUnit::kNoCode) out[s] = c;
  }
  return out;
}

// Holds one simulated stereo and one identified main-unit model for a test. Tests that run several
// profiles call Start and TearDown themselves for each one, so both have to work repeatedly on the
// same fixture object.
class SystemUnitTest : public ::testing::Test {
 protected:
  // Call it inside ASSERT_NO_FATAL_FAILURE: a failed ASSERT leaves only this function, and the
  // test would go on with a null unit. The records and the trace are cleared last, after Settle,
  // so that a test sees only what it causes itself and not the traffic of the identification.
  void Start(const std::string& what) {
    rig = std::make_unique<SimRig>(ProfileOf(what));
    ASSERT_TRUE(rig->ok);
    unit = std::make_unique<CSystemUnit>(unit::kMainUnit, &rig->driver, &doc);
    rig->unit = unit.get();
    ASSERT_EQ(unit->Identify(), 0);
    rig->Settle();
    doc.ClearRecords();
    rig->ClearTrace();
  }
  // The rig forgets the unit first, then the unit goes, then the rig whose driver the unit points
  // to. It may run twice, as it does after a loop that calls it by hand: the null check and reset
  // on an empty pointer make the second run do nothing.
  void TearDown() override {
    if (rig) rig->unit = nullptr;
    unit.reset();
    rig.reset();
  }

  // Members are destroyed in reverse order, so the clock and the document outlive the rig and the
  // unit. The document is shared by successive Start calls, which clear its records but do not
  // replace it.
  FastClock fast;
  TestDocument doc;
  std::unique_ptr<SimRig> rig;
  std::unique_ptr<CSystemUnit> unit;
};

// ---------------------------------------------------------------------------
// Identification

struct IdCase {
  const char* name;
  // Any of the forms ProfileOf accepts.
  std::string profile;
  std::string model;
  int linkClass;
  // Row in the table of listed models; a negative value stands for an unlisted unit, and the test
  // checks IsUnlisted against that sign.
  int modelIndex;
  std::uint32_t caps;
  SlotCodes slotMap;
  SlotCodes functionMap;
  // Slot number expected to be current right after the identification.
  int current;
  // Slot numbers with the names they must give. An empty text means that the slot has no name on
  // this system.
  std::vector<std::pair<int, std::string>> names;
};

// The K704VT answers as an unlisted main unit: tuner, CD, MD, optical input
// 7, first analog input, PC function; the timer answers.
const SlotCodes kK704Slots = {{0, 0}, {1, 1}, {2, 2}, {4, 12}, {7, 10}, {18, 18}};
// Repeats the slot map and adds slots 10 and 19 to 21, which have no code of their own and use
// code 18 of slot 18. The slot map shows a code in one place; here several slots may share it.
const SlotCodes kK704Functions = {{0, 0}, {1, 1}, {2, 2}, {4, 12}, {7, 10}, {10, 18},
                                  {18, 18}, {19, 18}, {20, 18}, {21, 18}};
// With a DVD changer slot 0 has no code, and slot 14 holds code 3 instead.
const SlotCodes kDvdSlots = {{1, 1}, {2, 2}, {4, 12}, {7, 10}, {14, 3}, {18, 18}};
const SlotCodes kDvdFunctions = {{1, 1}, {2, 2}, {4, 12}, {7, 10}, {10, 18}, {14, 3},
                                 {18, 18}, {19, 18}, {20, 18}, {21, 18}};
const std::vector<std::pair<int, std::string>> kK704Names = {
    {0, "CD"}, {2, "TUNER"}, {6, "CS/BS"}, {10, "AudioFile"}, {13, "HD"}, {21, "WEB RADIO"}};

const IdCase kIdCases[] = {
    {"k704vt", "k704vt", "HXR-K704VT", 2, -1, 0x73E0913, kK704Slots, kK704Functions, 0, kK704Names},
    {"md_recording", "md-recording", "HXR-K704VT", 2, -1, 0x73E0913, kK704Slots, kK704Functions, 0, {}},
    {"sf_edit", "sf-edit", "HXR-K704VT", 2, -1, 0x73E0913, kK704Slots, kK704Functions, 0, {}},
    {"md_pc_mode", "md-pc-mode", "HXR-K704VT", 2, -1, 0x73E0913, kK704Slots, kK704Functions, 0, {}},
    {"k704vt_dvd", "k704vt-dvd", "HXR-K704VT", 2, -1, 0x73E0952, kDvdSlots, kDvdFunctions, 14, {}},
    {"two_decks", "file:two-decks.txt", "HXR-K704VT", 2, -1, 0x73E0952, kDvdSlots, kDvdFunctions, 1, {}},
    // An MD deck heads the system: probed from its long information.
    {"md_alone", "md-alone", "HXR-MD5", 0, -1, 0x30902, {{1, 1}, {4, 12}, {7, 10}},
     {{1, 1}, {4, 12}, {7, 10}, {9, 10}, {10, 10}}, 1,
     {{1, "MD"}, {4, "ANALOG1 IN"}, {7, "OPTICAL1 IN"}, {8, ""}, {9, "PC-CD"}, {0, ""}}},
    // Listed models take the table's maps; slots 19 to 21 send the first
    // input the unit offers (input 7: code 10).
    {"foreign", "foreign", "HXR-BV2", 2, 0, 0x72E0A1B, {{0, 0}, {1, 1}, {2, 2}, {3, 6}, {5, 13}, {7, 10}, {21, 0}},
     {{0, 0}, {1, 1}, {2, 2}, {3, 6}, {5, 13}, {7, 10}, {10, 10}, {19, 10}, {20, 10}, {21, 10}}, 0,
     {{5, "ANALOG IN"}, {7, "OPTICAL IN"}, {11, ""}, {18, "PC"}}},
    {"bv4", "model HXR-BV4\ninfo main 15 05 01 02 00 00 08 00 00 00\n", "HXR-BV4", 2, 2, 0x72E6A1B,
     {{0, 0}, {1, 1}, {2, 2}, {3, 6}, {5, 13}, {7, 10}, {11, 3}, {12, 4}, {21, 0}},
     {{0, 0}, {1, 1}, {2, 2}, {3, 6}, {5, 13}, {7, 10}, {10, 10}, {11, 3}, {12, 4}, {19, 10}, {20, 10}, {21, 10}},
     0, {{11, "DVD"}, {12, "VIDEO"}}},
    // Hard-disk unit and PC function bits of an unlisted main unit.
    {"hd_and_pc", "info main 15 05 00 00 00 00 09 00 00 00\n", "HXR-K704VT", 2, -1, 0x73C0933,
     {{0, 0}, {1, 1}, {2, 2}, {4, 12}, {7, 10}, {13, 15}, {18, 18}},
     {{0, 0}, {1, 1}, {2, 2}, {4, 12}, {7, 10}, {13, 15}, {18, 18}, {19, 18}, {20, 18}, {21, 18}}, 0, {}},
    // A listed CD and MD deck system: link class 1, current function from
    // the status (first byte 2: CD).
    {"z6k", "model WPB-Z6K\nunits main cd md-a\n", "WPB-Z6K", 1, 3, 0x20903, {{0, 0}, {1, 1}, {4, 12}, {7, 10}, {21, 0}},
     {{0, 0}, {1, 1}, {4, 12}, {7, 10}, {10, 10}, {21, 0}}, 0, {{0, "CD"}, {4, "ANALOG IN"}}},
};

// GoogleTest finds this overload through the namespace of IdCase and prints the case name instead
// of the raw bytes of the struct.
void PrintTo(const IdCase& c, std::ostream* os) { *os << c.name; }

// Joins the fixture with the parameter interface, so that a parameterized test can use Start and
// the members of SystemUnitTest.
class IdentifyTest : public SystemUnitTest, public ::testing::WithParamInterface<IdCase> {};

TEST_P(IdentifyTest, ModelLinkClassCapabilitiesAndFunctionMap) {
  const IdCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start(c.profile));
  EXPECT_EQ(unit->GetModelText(), c.model);
  EXPECT_EQ(unit->GetLinkClass(), c.linkClass);
  EXPECT_EQ(unit->GetModelIndex(), c.modelIndex);
  EXPECT_EQ(unit->IsUnlisted(), c.modelIndex < 0);
  EXPECT_EQ(unit->GetCapabilities(), c.caps) << std::hex << unit->GetCapabilities();
  EXPECT_EQ(CodesOf(*unit, false), c.slotMap);
  EXPECT_EQ(CodesOf(*unit, true), c.functionMap);
  EXPECT_EQ(unit->GetCurrentSlot(), SlotFromNumber(c.current));
  // The driver keeps the link class and the model index too, and after Identify they must agree
  // with the unit's.
  EXPECT_EQ(rig->driver.GetLinkClass(), c.linkClass);
  EXPECT_EQ(rig->driver.GetModelIndex(), c.modelIndex);
  std::string name;
  EXPECT_EQ(unit->GetModelName(&name), 0);
  EXPECT_EQ(name, c.model);
  // The same string is reused for each query, so an expected empty name also proves that
  // GetFunctionName overwrites the old text. In the md_alone case slot 8 must turn "OPTICAL1 IN"
  // into "".
  for (const auto& [s, text] : c.names) {
    unit->GetFunctionName(SlotFromNumber(s), &name);
    EXPECT_EQ(name, text) << "slot " << s;
  }
  unit->GetFunctionName(slot::kNone, &name);
  EXPECT_EQ(name, "");
}

// The case names become parts of test names, so they must be unique and consist of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Systems, IdentifyTest, ::testing::ValuesIn(kIdCases),
                         [](const ::testing::TestParamInfo<IdCase>& info) { return std::string(info.param.name); });

TEST(SystemUnitNoEquipment, NoConnectedModeAndClassTwoRequestsRefused) {
  TestDocument doc;
  // The null driver stands for a PC without a stereo. Identify still returns 0 and settles on the
  // "No Connected" row, which does not count as unlisted.
  CSystemUnit unit(unit::kMainUnit, nullptr, &doc);
  ASSERT_EQ(unit.Identify(), 0);
  EXPECT_EQ(unit.GetLinkClass(), 0);
  EXPECT_EQ(unit.GetModelIndex(), CSystemUnit::kNoConnectedRow);
  EXPECT_EQ(unit.GetCurrentSlot(), slot::kAudioFile);
  EXPECT_EQ(unit.GetCapabilities(), 0x30000u) << "the audio files and the PC CD";
  EXPECT_FALSE(unit.IsUnlisted());
  std::string text;
  EXPECT_EQ(unit.GetModelName(&text), 0);
  EXPECT_EQ(text, "No Connected");
  unit.GetFunctionName(slot::kPcCd, &text);
  EXPECT_EQ(text, "PC-CD");
  unit.GetFunctionName(slot::kCd, &text);
  EXPECT_EQ(text, "");
  int value = 0;
  // The four requests below come back as kCannotExecute at link class 0. There is no driver, so
  // the refusal cannot come from a unit.
  EXPECT_EQ(unit.GetVolume(&value), lres::kCannotExecute);
  EXPECT_EQ(unit.ReadSetting6B(&value), lres::kCannotExecute);
  EXPECT_EQ(unit.GetBgmdMode(&value), lres::kCannotExecute);
  EXPECT_EQ(unit.SetBgmdMode(1), lres::kCannotExecute);
}

// A driver that is there but gets no answer is an error, unlike the null driver above, for which
// Identify succeeds.
TEST(SystemUnitSilent, FailedModelReadIsReturned) {
  FastClock fast(50);  // the read times out twice (10 s each) on the test clock
  SimRig rig(sim::Profile::Named("silent"));
  ASSERT_TRUE(rig.ok);
  TestDocument doc;
  CSystemUnit unit(unit::kMainUnit, &rig.driver, &doc);
  EXPECT_EQ(unit.Identify(), lres::kNoResponse);
}

// A CD changer with a hard-disk unit and no tuner (link class 3), and an
// unlisted CD and MD deck system (link class 1), on a scripted link.
TEST(SystemUnitScripted, CdWithHardDiskUnitIsProbedFromItsInformation) {
  FastClock fast;
  unittest::ScriptedUnits units([](const unittest::Bytes& r) -> unittest::ScriptedUnits::Answer {
    // The model name is answered at any address, because only the opcode is compared. In a request
    // r[0] is the address byte and r[1] the opcode.
    if (r[1] == 0x6A) return {true, 0x6A, unittest::Padded("HXR-HD10", 16)};
    if (r[0] == 0x60 && r[1] == 0x22) {
      // The bytes not set below stay zero. In a digital input's byte the high half goes with the
      // kind of input and the low half with its number: 0x22 becomes "COAXIAL2 IN" and 0x93
      // "DIGITAL3 IN" in the names checked further down.
      unittest::Bytes info(29, 0);
      info[8] = 0x13;   // one analog input, three digital inputs
      info[9] = 0x11;   // digital input 1: optical 1
      info[10] = 0x22;  // digital input 2: coaxial 2
      info[11] = 0x93;  // digital input 3: digital 3
      info[12] = 0x10;  // first analog input present, second absent
      return {true, 0x61, info};
    }
    // The first status byte, 32, is what makes the hard-disk slot the current one after Identify.
    if (r[0] == 0xC0 && r[1] == 0x0F) return {true, 0x70, {32, 0, 0, 0}};
    return {};
  });
  ASSERT_TRUE(units.ok());
  CCommDriver driver;
  unittest::ReportQueue reports;
  reports.Attach(driver);
  ASSERT_EQ(driver.Connect(1), 0);
  // Identify takes the units present from those that have answered. 0x98 is the CD changer's reply
  // address and 0x68 the hard-disk unit's, 0x60 plus 8; with no MD deck and no tuner among them
  // the system becomes link class 3.
  unittest::MarkAnswered(driver, {0x98, 0x68});
  TestDocument doc;
  CSystemUnit unit(unit::kMainUnit, &driver, &doc);
  ASSERT_EQ(unit.Identify(), 0);
  EXPECT_EQ(unit.GetLinkClass(), 3);
  EXPECT_EQ(unit.GetCapabilities(), 0x1001D21u);
  EXPECT_EQ(CodesOf(unit, false), (SlotCodes{{0, 0}, {4, 12}, {6, 9}, {7, 10}, {8, 11}, {13, 15}}));
  EXPECT_EQ(unit.GetCurrentSlot(), slot::kHd);
  const std::pair<int, std::string> names[] = {{4, "ANALOG IN"},   {6, "OPTICAL1 IN"}, {7, "COAXIAL2 IN"},
                                               {8, "DIGITAL3 IN"}, {13, "HARD DISC"},  {14, ""}};
  for (const auto& [s, text] : names) {
    std::string name;
    unit.GetFunctionName(SlotFromNumber(s), &name);
    EXPECT_EQ(name, text) << s;
  }

  // Slot 4 lends code 12 but sends 13 and switches the hard-disk unit to
  // input 8 (it excludes nothing); slot 13 stops what it excludes and
  // sends 15.
  unit.SelectFunction(slot::kAnalogIn1);
  unit.SelectFunction(slot::kHd);
  EXPECT_EQ(doc.hdInputs, std::vector<int>{8});
  EXPECT_EQ(doc.stops, (std::vector<DocModel>{DocModel::kCdChanger, DocModel::kMusicLibrary, DocModel::kWebRadio}));
  EXPECT_TRUE(unittest::WaitUntil([&] {
    // Folds the function requests into one number in the order they arrived: 0x0B first gives 11,
    // then 0x20 gives 11 * 256 + 32 = 0x0B20. A missing, extra or swapped request gives another
    // number. The sum starts from zero at each poll.
    int selects = 0;
    for (const auto& r : units.Requests())
      if (r.size() == 5 && r[0] == 0xC0 && r[1] == 0x50) selects = selects * 256 + r[2];
    return selects == 0x0B20;  // wire codes of 13 and 15
  }));
  EXPECT_EQ(doc.Hints(), (std::vector<Hint>{{hint::kCategoryAll, mainhint::kFunctionChanged, 4}, {hint::kCategoryAll, mainhint::kFunctionChanged, 13}}));
  driver.Disconnect();
}

TEST(SystemUnitScripted, UnlistedCdAndMdSystemIsClassOne) {
  FastClock fast;
  unittest::ScriptedUnits units([](const unittest::Bytes& r) -> unittest::ScriptedUnits::Answer {
    if (r[1] == 0x6A) return {true, 0x6A, unittest::Padded("CMX-20", 16)};
    // A first status byte of 2 means CD, as in the z6k case above.
    if (r[0] == 0xC0 && r[1] == 0x0F) return {true, 0x70, {2, 0, 0, 0}};
    return {};
  });
  ASSERT_TRUE(units.ok());
  CCommDriver driver;
  ASSERT_EQ(driver.Connect(1), 0);
  // The reply addresses of the CD changer and of MD-A; this pair leads to link class 1.
  unittest::MarkAnswered(driver, {0x98, 0xB8});
  CSystemUnit unit(unit::kMainUnit, &driver, nullptr);
  ASSERT_EQ(unit.Identify(), 0);
  EXPECT_EQ(unit.GetLinkClass(), 1);
  // An unlisted system of this class gets neither capabilities nor a function map. The current
  // slot still comes from the status, and the CD slot still has its name.
  EXPECT_EQ(unit.GetCapabilities(), 0u);
  EXPECT_TRUE(CodesOf(unit, true).empty());
  EXPECT_EQ(unit.GetCurrentSlot(), slot::kCd);
  std::string name;
  unit.GetFunctionName(slot::kCd, &name);
  EXPECT_EQ(name, "CD");
  driver.Disconnect();
}

// ---------------------------------------------------------------------------
// Selecting functions and the function report

TEST_F(SystemUnitTest, SelectFunctionSwitchesAndTheReportGivesHint22) {
  ASSERT_NO_FATAL_FAILURE(Start("k704vt"));
  doc.present = {DocModel::kAudioFiles};
  unit->SelectFunction(slot::kTuner);
  // The hint goes out with the selection itself, before the stereo has reported anything. Its
  // value is the slot number, 2 for the tuner, and not the wire code.
  EXPECT_EQ(doc.Hints(), (std::vector<Hint>{Hint{hint::kCategoryAll, mainhint::kFunctionChanged, 2}}));
  EXPECT_EQ(doc.appFunctions, std::vector<FunctionSlot>{slot::kTuner});
  EXPECT_EQ(doc.stops, (std::vector<DocModel>{DocModel::kAudioFiles, DocModel::kWebRadio}));
  EXPECT_EQ(doc.musicLibraryPlaybackStops, 1);
  // The first byte counts those after it, C0 is the main unit's address byte, 50 the function
  // request and 00 the wire code of the tuner.
  EXPECT_TRUE(rig->ReceivedFrame("070060C05000FF00"));

  // The stereo reports the new function: the views hear it again.
  ASSERT_TRUE(rig->RouteUntil([&] { return doc.CountOf(hint::kCategoryAll, mainhint::kFunctionChanged) == 2; }));
  // The report gives the same hint as the selection did, so the wait above counts to 2; Has would
  // already have been satisfied by the first one.
  EXPECT_EQ(doc.Hints().back(), (Hint{hint::kCategoryAll, mainhint::kFunctionChanged, 2}));
  EXPECT_EQ(unit->GetCurrentSlot(), slot::kTuner);
  EXPECT_EQ(rig->stereo.Main().function, 0x00);
}

// A report is compared with the current slot. One that names another function is followed, even if
// it is the first since the start, and one that repeats the function gives no second hint.
TEST_F(SystemUnitTest, FunctionChangedOnTheStereoIsFollowedOnceEvenAtFirst) {
  ASSERT_NO_FATAL_FAILURE(Start("k704vt"));
  doc.present = {DocModel::kAudioFiles};
  // The first report after start names TUNER (wire code 0).
  rig->stereo.FrontPanel(unit::kMainUnit, 0x50, {0x00});
  ASSERT_TRUE(rig->RouteUntil([&] { return doc.Has({hint::kCategoryAll, mainhint::kFunctionChanged, 2}); }));
  EXPECT_EQ(unit->GetCurrentSlot(), slot::kTuner);
  EXPECT_EQ(doc.stops, (std::vector<DocModel>{DocModel::kAudioFiles, DocModel::kWebRadio}));
  EXPECT_EQ(doc.pcFunction, std::vector<int>{0});
  EXPECT_EQ(doc.musicLibraryPlaybackStops, 1);

  // A report that repeats the function changes nothing.
  rig->stereo.InjectFault(sim::Fault::Burst(2, unit::kMainUnit));
  rig->Settle();
  EXPECT_EQ(doc.CountOf(hint::kCategoryAll, mainhint::kFunctionChanged), 1);

  // Back to CD: the CD changer is asked for its status.
  rig->stereo.FrontPanel(unit::kMainUnit, 0x50, {0x02});
  ASSERT_TRUE(rig->RouteUntil([&] { return doc.Has({hint::kCategoryAll, mainhint::kFunctionChanged, 0}); }));
  // A status request, opcode 0F, to the CD changer at address byte 90.
  EXPECT_TRUE(rig->ReceivedFrame("040060900F"));
}

TEST_F(SystemUnitTest, SlotSevenSendsItsWireCodeAndKeepsTheLentCode) {
  ASSERT_NO_FATAL_FAILURE(Start("k704vt"));
  // Slot 7 holds code 10, which goes out as wire code 08. Sending must not change the code kept in
  // the slot map.
  unit->SelectFunction(slot::kOpticalIn);
  EXPECT_EQ(doc.Hints(), (std::vector<Hint>{Hint{hint::kCategoryAll, mainhint::kFunctionChanged, 7}}));
  EXPECT_TRUE(rig->ReceivedFrame("070060C05008FF00"));
  EXPECT_EQ(unit->GetSlotCode(slot::kOpticalIn), 10);
  ASSERT_TRUE(rig->RouteUntil([&] { return doc.CountOf(hint::kCategoryAll, mainhint::kFunctionChanged) == 2; }));
  EXPECT_EQ(doc.Hints().back(), (Hint{hint::kCategoryAll, mainhint::kFunctionChanged, 7}));

  // The PC slot borrows code 18 from slot 18 and gives it back when the
  // stereo moves on.
  unit->SelectFunction(slot::kAudioFile);
  // Selecting a slot that shares a code moves the code in the slot map: slot 10 now holds 18 and
  // slot 18 holds none. A report of that code then leads back to the slot the program chose.
  EXPECT_EQ(unit->GetSlotCode(slot::kAudioFile), 18);
  EXPECT_EQ(unit->GetSlotCode(slot::kPc), CSystemUnit::kNoCode);
  ASSERT_TRUE(unittest::WaitUntil([&] { return rig->stereo.Main().function == 0x23; }));
  // Two hints came from slot 7 and two from this selection, one for the request and one for the
  // report each time.
  ASSERT_TRUE(rig->RouteUntil([&] { return doc.CountOf(hint::kCategoryAll, mainhint::kFunctionChanged) == 4; }));
  EXPECT_EQ(unit->GetCurrentSlot(), slot::kAudioFile);
  rig->stereo.FrontPanel(unit::kMainUnit, 0x50, {0x02});
  ASSERT_TRUE(rig->RouteUntil([&] { return doc.Has({hint::kCategoryAll, mainhint::kFunctionChanged, 0}); }));
  EXPECT_EQ(unit->GetSlotCode(slot::kPc), 18);
  // Only the slot map was restored. The function map still gives slot 10 code 18, so a later
  // selection can borrow it again.
  EXPECT_EQ(unit->FindPcSlot(18), slot::kAudioFile);
}

// Wire code 0x07 in the function report is input 6 (code 9), also when the
// AudioFile slot borrowed that code: the slot the program chose stays
// current and the audio files are not stopped by the report. From the
// stereo's own panel it selects the slot of input 6.
TEST_F(SystemUnitTest, FunctionReportOfWireCodeSevenIsInputSix) {
  struct Case {
    const char* name;
    FunctionSlot chosen;  // selected by the program first; kNone: the stereo's panel switches
    FunctionSlot expected;
  };
  const Case cases[] = {
      {"input 6 chosen", slot::kInput6, slot::kInput6},
      {"AudioFile borrowing input 6", slot::kAudioFile, slot::kAudioFile},
      {"panel switch", slot::kNone, slot::kInput6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Start("k704vt-input6"));
    // Both slots must share code 9, or the borrowing case below would prove nothing.
    ASSERT_EQ(unit->GetFunctionCode(slot::kInput6), 9);
    ASSERT_EQ(unit->GetFunctionCode(slot::kAudioFile), 9);
    doc.present = {DocModel::kAudioFiles};
    if (c.chosen != slot::kNone) {
      unit->SelectFunction(c.chosen);
      ASSERT_TRUE(unittest::WaitUntil([&] { return rig->stereo.Main().function == 0x07; }));
      // WaitUntil does not route, so the stereo has switched but its report is still waiting.
      // Clearing here removes the hint and the stops of the selection, and what is counted
      // afterwards comes from the report alone.
      doc.ClearRecords();
    } else {
      rig->stereo.FrontPanel(unit::kMainUnit, 0x50, {0x07});
    }
    ASSERT_TRUE(rig->RouteUntil([&] { return doc.CountOf(hint::kCategoryAll, mainhint::kFunctionChanged) == 1; }));
    EXPECT_EQ(doc.Hints(), (std::vector<Hint>{{hint::kCategoryAll, mainhint::kFunctionChanged,
                                              SlotNumber(c.expected)}}));
    EXPECT_EQ(unit->GetCurrentSlot(), c.expected);
    const bool audioFilesStopped =
        std::find(doc.stops.begin(), doc.stops.end(), DocModel::kAudioFiles) != doc.stops.end();
    EXPECT_EQ(audioFilesStopped, c.chosen == slot::kNone) << "only a change from CD stops the audio files";
    // Needed in every round: the next Start replaces the rig before the unit, and an old unit
    // would be left pointing at a driver that is gone.
    TearDown();
  }
}

// A code lent to another slot goes back to its own slot when the stereo
// moves to another function: 18 to the PC slot, 10 to OPTICAL IN (7), 13
// to ANALOG IN (5).
TEST_F(SystemUnitTest, LentCodeGoesBackToItsOwnSlot) {
  struct Case {
    int code;
    FunctionSlot own;
  };
  const Case cases[] = {{18, slot::kPc}, {10, slot::kOpticalIn}, {13, slot::kAnalogIn}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ASSERT_NO_FATAL_FAILURE(Start("k704vt"));
    // Makes the AudioFile slot share the code in the function map. The code changes hands in the
    // slot map only when the slot is selected on the next line.
    unit->SetFunctionCode(slot::kAudioFile, c.code);
    unit->SelectFunction(slot::kAudioFile);
    EXPECT_EQ(unit->GetSlotCode(slot::kAudioFile), c.code);
    EXPECT_EQ(unit->GetSlotCode(c.own), CSystemUnit::kNoCode);
    // The stereo keeps wire codes, so the code has to be translated before it is compared with the
    // simulated state: code 18 is 0x23.
    const int wire = WireCodeOfFunction(c.code);
    ASSERT_TRUE(unittest::WaitUntil([&] { return rig->stereo.Main().function == wire; }));
    ASSERT_TRUE(rig->RouteUntil([&] { return doc.CountOf(hint::kCategoryAll, mainhint::kFunctionChanged) == 2; }));
    EXPECT_EQ(unit->GetCurrentSlot(), slot::kAudioFile);

    rig->stereo.FrontPanel(unit::kMainUnit, 0x50, {0x02});  // CD
    ASSERT_TRUE(rig->RouteUntil([&] { return doc.Has({hint::kCategoryAll, mainhint::kFunctionChanged, 0}); }));
    EXPECT_EQ(unit->GetSlotCode(c.own), c.code);
    EXPECT_EQ(unit->GetSlotCode(slot::kAudioFile), CSystemUnit::kNoCode);
    // A search for the code must find its own slot again, so a later report of it no longer
    // selects AudioFile.
    EXPECT_EQ(unit->FindSlot(c.code), c.own);
    TearDown();
  }
}

TEST_F(SystemUnitTest, SelectFunctionCheckedWaitsForTheStereo) {
  ASSERT_NO_FATAL_FAILURE(Start("k704vt"));
  FunctionSlot out = slot::kNone;
  // Returns 0 once the stereo has taken the function, so its state can be read at once without
  // another wait.
  EXPECT_EQ(unit->SelectFunctionChecked(slot::kAnalogIn1, &out), 0);
  EXPECT_EQ(out, slot::kAnalogIn1);
  EXPECT_EQ(rig->stereo.Main().function, 0x0A);
  // TAPE has no code on this system: nothing is sent, the stereo stays.
  EXPECT_EQ(unit->SelectFunctionChecked(slot::kTape, &out), lres::kNoResponse);
  // The output is the slot the stereo is really on, also after a failure, and not the one that was
  // asked for. Note that kNoResponse is returned here although no request was sent.
  EXPECT_EQ(out, slot::kAnalogIn1);
}

TEST_F(SystemUnitTest, ListedCdMdSystemSelectsInputsOnTheMdDeck) {
  ASSERT_NO_FATAL_FAILURE(Start("model WPB-Z6K\nunits main cd md-a\n"));
  unit->SelectFunction(slot::kAnalogIn1);            // code 12: input 8
  unit->SelectFunction(slot::kMd);    // code 1: no input
  unit->SelectFunction(slot::kCd);    // code 0: input 0
  // Two entries for three selections: slot 4 asks for input 8 and the CD slot for input 0, while
  // the MD slot asks for none.
  EXPECT_EQ(doc.mdInputs, (std::vector<int>{8, 0}));
  EXPECT_EQ(doc.stops, (std::vector<DocModel>{DocModel::kCdChanger, DocModel::kAudioFiles, DocModel::kMusicLibrary,
                                              DocModel::kWebRadio, DocModel::kMdA, DocModel::kAudioFiles,
                                              DocModel::kMusicLibrary, DocModel::kWebRadio}));
  // At link class 1 the inputs are switched through the MD deck, and the main unit must not get
  // the request.
  EXPECT_EQ(rig->CountReceived("070060C050"), 0);  // no main-unit function request

  // On link class 1 a reported code 13 counts as 12.
  doc.ClearRecords();
  // The event number joins the reply address C8 and the status opcode 70. Value 0x0B is the wire
  // code of 13; counted as 12 it leads to slot 4, which holds code 12 on this system.
  EXPECT_TRUE(unit->OnDeviceEvent(0xC870, 0x0B));
  EXPECT_EQ(doc.Hints(), (std::vector<Hint>{Hint{hint::kCategoryAll, mainhint::kFunctionChanged, 4}}));
  // The repeated report is still handled, hence true, but it names the current slot and gives no
  // hint.
  EXPECT_TRUE(unit->OnDeviceEvent(0xC870, 0x0B));
  EXPECT_EQ(doc.Hints().size(), 1u);
}

TEST_F(SystemUnitTest, MdDeckSystemStopsTheCurrentSourceAndSelectsItsInput) {
  ASSERT_NO_FATAL_FAILURE(Start("md-alone"));
  unit->SelectFunction(slot::kPcCd);  // code 10: input 1
  EXPECT_EQ(doc.stops, std::vector<DocModel>{DocModel::kMdA});
  EXPECT_EQ(doc.mdInputs, std::vector<int>{1});
  // The PC-CD slot borrows code 10 from slot 7, by the same rule as the AudioFile slot on a main
  // unit.
  EXPECT_EQ(unit->GetSlotCode(slot::kPcCd), 10);
  EXPECT_EQ(unit->GetSlotCode(slot::kOpticalIn), CSystemUnit::kNoCode);
  EXPECT_EQ(doc.Hints(), (std::vector<Hint>{Hint{hint::kCategoryAll, mainhint::kFunctionChanged, 9}}));
  int volume = 0;
  // An MD deck heads this system, which is link class 0, so there is no main unit to ask for a
  // volume.
  EXPECT_EQ(unit->GetVolume(&volume), lres::kCannotExecute);
}

// ---------------------------------------------------------------------------
// Volume, BGMD, unit information

TEST_F(SystemUnitTest, VolumeAndBgmdReportsGiveTheirHints) {
  ASSERT_NO_FATAL_FAILURE(Start("k704vt"));
  // Commands go out through a separate object, so the model learns of the change only from the
  // stereo's report.
  CDeviceCommand main(unit::kMainUnit, &rig->driver);
  main.SetVolume(80);
  ASSERT_TRUE(rig->RouteUntil([&] { return doc.Has({hint::kCategoryAll, mainhint::kVolume, 80}); }));
  main.SetVolume(200);  // read as a signed byte
  // The hint carries the report's byte as signed, 200 - 256 = -56, while GetVolume below returns
  // the same volume as 200. Code that takes the hint's value must allow for volumes above 127.
  ASSERT_TRUE(rig->RouteUntil([&] { return doc.Has({hint::kCategoryAll, mainhint::kVolume, -56}); }));
  int volume = 0;
  EXPECT_EQ(unit->GetVolume(&volume), 0);
  EXPECT_EQ(volume, 200);

  main.SendD0(1);
  ASSERT_TRUE(rig->RouteUntil([&] { return doc.Has({hint::kCategoryAll, mainhint::kBgmdMode, 1}); }));
  main.SendD0(0);
  ASSERT_TRUE(rig->RouteUntil([&] { return doc.Has({hint::kCategoryAll, mainhint::kBgmdMode, 0}); }));
  EXPECT_FALSE(unit->HasPendingTimer());  // not a DVD system
  int flag = 0;
  // The reports give hints on this system although reading the mode is refused.
  EXPECT_EQ(unit->GetBgmdMode(&flag), lres::kCannotExecute);
}

TEST_F(SystemUnitTest, DvdSystemSendsC0ToMdATenthOfASecondAfterBgmdOff) {
  ASSERT_NO_FATAL_FAILURE(Start("model HXR-V862RMA\nbgmd 1\n"));
  ASSERT_TRUE(unit->IsDvdSystem());
  int flag = 0;
  EXPECT_EQ(unit->GetBgmdMode(&flag), 0);
  EXPECT_EQ(flag, 1);

  EXPECT_EQ(unit->SetBgmdMode(0), 0);
  // The report of the stereo, and not the call to SetBgmdMode, gives the hint and starts the
  // timer, so it has to be routed before the timer is checked.
  ASSERT_TRUE(rig->RouteUntil([&] { return doc.Has({hint::kCategoryAll, mainhint::kBgmdMode, 0}); }));
  EXPECT_EQ(unit->GetBgmdMode(&flag), 0);
  EXPECT_EQ(flag, 0);
  ASSERT_TRUE(unit->HasPendingTimer());
  // The test's timers move only when told to. After 99 ms the one-shot must still be pending, and
  // the next millisecond makes up the full 100.
  doc.timers.Advance(99);
  EXPECT_TRUE(unit->HasPendingTimer());
  doc.timers.Advance(1);
  EXPECT_FALSE(unit->HasPendingTimer());
  // B0 is the address byte of MD-A, C0 the opcode and 00 its parameter.
  EXPECT_TRUE(rig->ReceivedFrame("050060B0C000"));

  // Cancelled when the link goes, and when the model goes.
  rig->ClearTrace();
  // The mode is already off, yet a second off is reported and starts the timer again, which the
  // two cancelling checks rely on.
  unit->SetBgmdMode(0);
  ASSERT_TRUE(rig->RouteUntil([&] { return unit->HasPendingTimer(); }));
  // Only the model is told that the link goes; the driver stays connected, so the rig can be used
  // for the next check.
  unit->OnLinkDisconnect();
  EXPECT_EQ(doc.timers.Pending(), 0u);
  unit->SetBgmdMode(0);
  ASSERT_TRUE(rig->RouteUntil([&] { return unit->HasPendingTimer(); }));
  unit.reset();
  // The unit is already gone, so the rig must drop its pointer before Settle routes anything.
  rig->unit = nullptr;
  EXPECT_EQ(doc.timers.Pending(), 0u);
  // Far beyond the 100 ms, so a one-shot that had survived would have fired and its frame would
  // show in the trace.
  doc.timers.Advance(1000);
  rig->Settle();
  EXPECT_EQ(rig->CountReceived("050060B0C0"), 0);
}

TEST_F(SystemUnitTest, OneShotAfterTheLinkWentDownSendsNothing) {
  ASSERT_NO_FATAL_FAILURE(Start("model HXR-Q518KLE\n"));
  // The event is handed to the model directly: reply address C8, opcode CF, value 0. On this
  // system that is enough to start the one-shot.
  unit->OnDeviceEvent(0xC8CF, 0);
  ASSERT_TRUE(unit->HasPendingTimer());
  // The driver is disconnected without a call to OnLinkDisconnect, so the timer is not cancelled
  // and has to find out for itself that the link is down.
  rig->driver.Disconnect();
  EXPECT_EQ(doc.timers.Advance(100), 1);  // fires, finds the link down, sends nothing
  EXPECT_FALSE(unit->HasPendingTimer());
}

TEST_F(SystemUnitTest, UnitInformationReportSwitchesBetweenDvdAndVideo) {
  struct Case {
    const char* profile;
    // Bytes 2 and 3 of the report's data. Bit 0x01 of byte 2 stands for VIDEO and bit 0x02 of byte
    // 3 for DVD; when both are set, VIDEO wins.
    std::uint8_t byte2, byte3;
    std::uint32_t dvd, video;  // flags expected
    // Codes expected in the function map after the report. An unlisted unit gains them from it,
    // while the listed row 2 has 3 and 4 whatever the bits say.
    int slot11, slot12;
  };
  const Case cases[] = {
      // Unlisted: DVD alone, then both bits (only VIDEO remains).
      {"k704vt", 0x00, 0x02, caps::kDvd, 0, 3, CSystemUnit::kNoCode},
      {"k704vt", 0x01, 0x02, 0, caps::kVideo, 3, 4},
      // With a DVD changer the DVD bit is not taken.
      {"k704vt-dvd", 0x00, 0x02, 0, 0, CSystemUnit::kNoCode, CSystemUnit::kNoCode},
      // Listed row 2: only the flags change.
      {"model HXR-BV4\ninfo main 15 05 00 00 00 00 08 00 00 00\n", 0x00, 0x02, caps::kDvd, 0, 3, 4},
      {"model HXR-BV4\ninfo main 15 05 00 00 00 00 08 00 00 00\n", 0x01, 0x00, 0, caps::kVideo, 3, 4},
      // Other listed models ignore it.
      {"foreign", 0x01, 0x02, 0, 0, CSystemUnit::kNoCode, CSystemUnit::kNoCode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    ASSERT_NO_FATAL_FAILURE(Start(c.profile));
    const std::uint8_t params[6] = {0x15, 0x05, c.byte2, c.byte3, 0, 0};
    // Queues the report as if the main unit had sent it; the model sees it when Route delivers it.
    rig->driver.PostDeviceEvent(0xC8, 0x61, params, 6);
    rig->Route();
    // The mask leaves out the other capabilities, so a flag that should have been cleared fails
    // the test as surely as one that was not set.
    EXPECT_EQ(unit->GetCapabilities() & (caps::kDvd | caps::kVideo), c.dvd | c.video);
    EXPECT_EQ(unit->GetFunctionCode(slot::kDvd), c.slot11);
    EXPECT_EQ(unit->GetFunctionCode(slot::kVideo), c.slot12);
    TearDown();
  }
}

TEST_F(SystemUnitTest, PowerOffGoesToTheUnitThatHeadsTheSystem) {
  // Both frames carry opcode 2F and differ in the address byte, C0 for the main unit and B0 for
  // the MD deck.
  const std::pair<const char*, const char*> cases[] = {{"k704vt", "040060C02F"}, {"md-alone", "040060B02F"}};
  for (const auto& [profile, frame] : cases) {
    SCOPED_TRACE(profile);
    ASSERT_NO_FATAL_FAILURE(Start(profile));
    EXPECT_EQ(unit->PowerOff(), 0);
    EXPECT_TRUE(unit->IsLeaving());
    EXPECT_TRUE(rig->ReceivedFrame(frame));
    // The stereo switches off some time after the command returns, so the state is polled.
    EXPECT_TRUE(unittest::WaitUntil([&] { return !rig->stereo.Powered(); }));
    TearDown();
  }
}

// ---------------------------------------------------------------------------
// Leaving PC control

TEST(SystemUnitLeave, TwoLeaveReportsRunTheSequenceOnce) {
  TestDocument doc;
  CSystemUnit unit(unit::kMainUnit, nullptr, &doc);
  // Reply address C8 and opcode 2F. The second report is handled as well, hence true, but it must
  // not add to the two messages counted below.
  EXPECT_TRUE(unit.OnDeviceEvent(0xC82F, 0));
  EXPECT_TRUE(unit.OnDeviceEvent(0xC82F, 0));
  EXPECT_TRUE(unit.IsLeaving());
  ASSERT_EQ(doc.messages.size(), 2u);
  EXPECT_EQ(doc.MessagesOf(TestDocument::MainWindow(), appmsg::kCancelDialog, false), 1);
  EXPECT_EQ(doc.MessagesOf(TestDocument::MainWindow(), appmsg::kExitRequest, true), 1);
  EXPECT_EQ(doc.messages[0].msg, appmsg::kCancelDialog);  // the dialog goes first
  MdStatus status{};
  EXPECT_EQ(unit.OnLeavePcControl(status), 0);  // already leaving
}

// Without a main unit, a status whose track is 0 starts the leave sequence and returns 1. A track
// other than 0, a model that is already leaving and a system with a main unit all give 0.
TEST(SystemUnitLeave, MdDeckNoticeLeavesOnlyWithoutAMainUnit) {
  TestDocument doc;
  CSystemUnit unit(unit::kMainUnit, nullptr, &doc);
  ASSERT_EQ(unit.Identify(), 0);  // link class 0
  MdStatus status{};
  status.track = 1;
  EXPECT_EQ(unit.OnLeavePcControl(status), 0);
  status.track = 0;
  EXPECT_EQ(unit.OnLeavePcControl(status), 1);
  EXPECT_EQ(doc.MessagesOf(TestDocument::MainWindow(), appmsg::kExitRequest, true), 1);
  EXPECT_EQ(unit.OnLeavePcControl(status), 0);

  CSystemUnit mainUnit(unit::kMainUnit, nullptr, &doc);  // link class 2 until identified
  EXPECT_EQ(mainUnit.OnLeavePcControl(status), 0);
  EXPECT_FALSE(mainUnit.IsLeaving());
}

// The map functions need neither a driver nor a document, nor an identification before them; a new
// unit starts without codes in the slots used here.
TEST(SystemUnitMaps, SetAndFindCodes) {
  CSystemUnit unit(unit::kMainUnit, nullptr, nullptr);
  EXPECT_EQ(unit.GetFunctionCode(slot::kNone), CSystemUnit::kNoCode);
  EXPECT_EQ(unit.SetFunctionCode(slot::kNone, 3), CSystemUnit::kNoCode);
  EXPECT_EQ(unit.SetFunctionCode(slot::kPcCd, 10), CSystemUnit::kNoCode);
  // SetFunctionCode returns the code it replaces, so the 10 stored a line earlier comes back.
  EXPECT_EQ(unit.SetFunctionCode(slot::kPcCd, 11), 10);
  unit.SetFunctionCode(slot::kAudioFile, 11);
  // Both PC slots now hold 11, and the lower slot number, 9 before 10, is the one found.
  EXPECT_EQ(unit.FindPcSlot(11), slot::kPcCd);
  EXPECT_EQ(unit.FindPcSlot(12), slot::kNone);
  // SetSlotCode takes the code first and the slot second, the other way round from
  // SetFunctionCode. Both are plain calls that do not clear other slots, so code 12 ends up in two
  // of them and FindSlot returns the lower.
  unit.SetSlotCode(12, slot::kAnalogIn1);
  unit.SetSlotCode(12, slot::kNone);  // ignored
  unit.SetSlotCode(12, slot::kPcLibrary);
  EXPECT_EQ(unit.FindSlot(12), slot::kAnalogIn1);
  // Unlike SetSlotCode, AssignSlot takes the code away from other holders, so both slots that held
  // 12 are emptied before the tuner slot is found for it.
  unit.AssignSlot(12, slot::kTuner);  // taken out of 4..10 and 18..21 only
  EXPECT_EQ(unit.GetSlotCode(slot::kAnalogIn1), CSystemUnit::kNoCode);
  EXPECT_EQ(unit.GetSlotCode(slot::kPcLibrary), CSystemUnit::kNoCode);
  EXPECT_EQ(unit.FindSlot(12), slot::kTuner);
  unit.AssignSlot(12, slot::kNone);  // no slot: nothing changes
  EXPECT_EQ(unit.FindSlot(12), slot::kTuner);
}

}  // namespace
