// The tuner model against the simulated stereo: refresh, station reports,
// the corrections of the current station, counts beyond the preset tables,
// the band list, and the preset upload with its progress.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/units/units_test_util.h"
#include "units/tuner.h"

using unittest::FastClock;
using unittest::Hint;
using unittest::SimRig;
using unittest::TestDocument;

namespace {

// Band indexes, FM 0 and AM 1. The tests use them as the band byte of a report and also in the low
// bits of its flags byte.
constexpr int kFm = CTuner::kBandFm;
constexpr int kAm = CTuner::kBandAm;

// Fixture that ties one tuner model to one simulated stereo and one recording document. A test
// calls Start first; after that, reports reach the model only while the test thread routes them
// through the rig.
class TunerTest : public ::testing::Test {
 protected:
  // Brings the model to a known state: connect, refresh, route what is still in flight, then drop
  // the records, so a test counts only the hints and messages it causes itself. A failed ASSERT
  // leaves just this function, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void Start(const sim::Profile& profile) {
    rig = std::make_unique<SimRig>(profile, /*probe=*/false);
    ASSERT_TRUE(rig->ok);
    tuner = std::make_unique<CTuner>(unit::kTuner, &rig->driver, &doc);
    tuner->SetValue(TestDocument::TunerWindow());
    // Without this pointer Route would take the reports off the queue and hand them to no model.
    rig->tuner = tuner.get();
    ASSERT_EQ(tuner->Refresh(), 0);
    rig->Settle();
    doc.ClearRecords();
  }
  void Start(const std::string& text) {
    std::string error;
    auto p = sim::Profile::Parse(text, &error);
    ASSERT_TRUE(p) << error;
    Start(*p);
  }
  // Order matters: the rig forgets the model before the model dies, and the model goes before the
  // driver it points to. A second call finds null pointers and does nothing, so a test may also
  // call this itself.
  void TearDown() override {
    if (rig) rig->tuner = nullptr;
    tuner.reset();
    rig.reset();
  }
  // A station report as the tuner sends it: band, preset, flags, frequency.
  void Report(int band, int preset, int flags, int frequency) {
    // The frequency travels high byte first: 8760 is 0x2238, sent as 0x22, 0x38.
    const std::uint8_t p[6] = {static_cast<std::uint8_t>(band), static_cast<std::uint8_t>(preset),
                               static_cast<std::uint8_t>(flags), static_cast<std::uint8_t>(frequency >> 8),
                               static_cast<std::uint8_t>(frequency), 0};
    // The report takes the driver's own path into the queue, and Route hands it over on this
    // thread, so a test can check the model as soon as Report returns.
    rig->driver.PostDeviceEvent(0xC9, 0x70, p, 6);
    rig->Route();
  }
  // Counts sent messages only; a posted one would not match the false flag.
  int WindowMessages() const {
    return doc.MessagesOf(TestDocument::TunerWindow(), appmsg::kStationChanged, false);
  }
  // Reads a band as the model shows it. Presets are numbered from 1, so result index 0 is preset
  // 1.
  std::vector<int> ModelPresets(int band) const {
    std::vector<int> out;
    for (int n = 1; n <= tuner->GetPresetCount(band); ++n) out.push_back(tuner->GetPresetFrequency(band, n));
    return out;
  }

  // Members die in reverse order, so the document outlives the rig and the tuner that hold
  // pointers into it.
  FastClock fast;
  TestDocument doc;
  std::unique_ptr<SimRig> rig;
  std::unique_ptr<CTuner> tuner;
};

TEST_F(TunerTest, RefreshReadsCountsStationAndEveryPreset) {
  ASSERT_NO_FATAL_FAILURE(Start(sim::Profile::Named("k704vt")));
  // Tuner information p4 = 0x5A: FM 20 presets, AM 10.
  const int counts[7] = {20, 10, 0, 0, 0, 0, 0};
  // Each count is twice its half of the byte: 0x5A gives 2 * 10 = 20 for FM and 2 * 5 = 10 for AM.
  // Band 7 is past the last band and reads 0.
  for (int band = 0; band < 7; ++band) EXPECT_EQ(tuner->GetPresetCount(band), counts[band]) << band;
  EXPECT_EQ(tuner->GetPresetCount(7), 0);
  const auto sim = rig->stereo.Tuner();
  EXPECT_EQ(ModelPresets(kFm), sim.presets[0]);
  EXPECT_EQ(ModelPresets(kAm), sim.presets[1]);
  // FM has presets 1 to 20, so both neighbours of that range give the no-frequency value instead
  // of another band's entry.
  EXPECT_EQ(tuner->GetPresetFrequency(kFm, 21), CTuner::kNoFrequency);
  EXPECT_EQ(tuner->GetPresetFrequency(kFm, 0), CTuner::kNoFrequency);
  EXPECT_EQ(tuner->GetBand(), kFm);
  EXPECT_EQ(tuner->GetPresetNo(), 1);
  EXPECT_EQ(tuner->GetFrequency(), 8760);
  EXPECT_EQ(doc.waitCursorDepth, 0);
  EXPECT_TRUE(rig->driver.IsFiltered(0xC9, 0xE6));
  EXPECT_TRUE(rig->driver.IsFiltered(0xC1, 0x88));
  // Band 5 has no presets and AM ends at 10, so both reads are refused with an error code.
  EXPECT_EQ(tuner->ReadPresetFrequency(5, 1), lres::kCommError);
  EXPECT_EQ(tuner->ReadPresetFrequency(kAm, 11), lres::kCommError);

  // The nines show which bytes get written: the first byte keeps its 0xF0, FM's count goes last,
  // AM's before it, and the rest become 0.
  std::uint8_t packed[8] = {0xF0, 9, 9, 9, 9, 9, 9, 9};
  tuner->PackStationFlags(packed);
  EXPECT_EQ(std::vector<int>(packed, packed + 8), (std::vector<int>{0xF0, 0, 0, 0, 0, 0, 10, 20}));
}

TEST_F(TunerTest, StationReportsGiveHint23AndTellTheTunerWindow) {
  ASSERT_NO_FATAL_FAILURE(Start(sim::Profile::Named("k704vt")));
  // Next preset on the stereo: same band, hint value 0.
  rig->stereo.FrontPanel(unit::kTuner, 0x08);
  ASSERT_TRUE(rig->RouteUntil([&] { return doc.CountOf(hint::kCategoryTuner, mainhint::kTunerStation) == 1; }));
  EXPECT_EQ(doc.Hints().back(), (Hint{hint::kCategoryTuner, mainhint::kTunerStation, 0}));
  EXPECT_EQ(tuner->GetPresetNo(), 2);
  EXPECT_EQ(tuner->GetFrequency(), 8820);
  EXPECT_EQ(WindowMessages(), 1);

  // A band change: value 1.
  tuner->SelectBand(kAm);
  ASSERT_TRUE(rig->RouteUntil([&] { return doc.CountOf(hint::kCategoryTuner, mainhint::kTunerStation) == 2; }));
  EXPECT_EQ(doc.Hints().back(), (Hint{hint::kCategoryTuner, mainhint::kTunerStation, 1}));
  EXPECT_EQ(tuner->GetBand(), kAm);
  EXPECT_EQ(tuner->GetFrequency(), 531);
  EXPECT_EQ(WindowMessages(), 2);

  // Only station flag bit 1 changes: the window hears it, the views do not.
  Report(kAm, 1, kAm | 0x40, 531);
  EXPECT_EQ(doc.CountOf(hint::kCategoryTuner, mainhint::kTunerStation), 2);
  EXPECT_EQ(WindowMessages(), 3);
  // The mono bit of the station goes to its preset entry.
  Report(kAm, 2, kAm | 0x80, 700);
  EXPECT_EQ(doc.Hints().back(), (Hint{hint::kCategoryTuner, mainhint::kTunerStation, 0}));
  EXPECT_EQ(tuner->GetPresetFrequency(kAm, 2), 700);
  EXPECT_EQ(tuner->GetPresetEntry(2).flags & 0x01, 1);

  // The 0xDD value lands in flag bits 5-6.
  tuner->SendBandKey(2);
  ASSERT_TRUE(rig->RouteUntil([&] { return WindowMessages() == 5; }));
  CTuner::Station st;
  tuner->GetCurrentStation(&st);
  EXPECT_EQ((st.flags >> 5) & 3, 2);
  EXPECT_EQ(doc.CountOf(hint::kCategoryTuner, mainhint::kTunerStation), 3);
}

TEST_F(TunerTest, CurrentStationIsCorrectedForItsReaders) {
  ASSERT_NO_FATAL_FAILURE(Start(sim::Profile::Named("k704vt")));
  // The first three values go into a report, the other four are what the model must then return.
  struct Case {
    int band, preset, flags;
    int presetNo, bandCode, bandIndex, stationFlags;  // as read
  };
  // A preset above the band's count becomes 1, but 255 passes unchanged. Report flag 0x10 reads
  // back as 0x04, two bits lower; 0x30 would give 0x0C, and that pair is cleared to 0.
  const Case cases[] = {
      {kAm, 12, kAm, 1, kAm, kAm, 0},           // above AM's 10 presets
      {kAm, 255, kAm, 255, kAm, kAm, 0},        // not on a preset
      {0x0F, 3, 0x07, 1, 128, 0, 0},            // unknown band code and index
      {kFm, 4, 0x30, 4, kFm, kFm, 0},           // flag bits 2 and 3 both set: cleared
      {kFm, 4, 0x10, 4, kFm, kFm, 0x04},
  };
  // The first row reports frequency 1000 on AM preset 12, which must not land in the AM entries.
  // FM is not compared, as its rows name a real preset, 4.
  const auto amBefore = ModelPresets(kAm);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.band << "/" << c.preset << "/" << c.flags);
    Report(c.band, c.preset, c.flags, 1000);
    CTuner::Station st;
    tuner->GetCurrentStation(&st);
    EXPECT_EQ(tuner->GetPresetNo(), c.presetNo);
    EXPECT_EQ(st.preset, c.presetNo);
    EXPECT_EQ(st.bandCode, c.bandCode);
    EXPECT_EQ(st.bandIndex, c.bandIndex);
    EXPECT_EQ(tuner->GetBand(), c.bandIndex);
    // The mask leaves out bits 5-6, which hold the 0xDD value and not part of the report.
    EXPECT_EQ(st.flags & 0x1F, c.stationFlags);
  }
  EXPECT_EQ(ModelPresets(kAm), amBefore);  // no preset entry was touched by those
}

TEST_F(TunerTest, CountsBeyondThePresetTablesAreCutToTheTables) {
  std::string text = "tuner\n  band fm\n  fm";
  // Five characters keep two decimals, as in "88.50", because the highest value, 99.50, stays
  // below 100.
  for (int i = 0; i < 24; ++i) text += " " + std::to_string(88 + i * 0.5).substr(0, 5);
  text += "\n  am";
  for (int i = 0; i < 12; ++i) text += " " + std::to_string(531 + 9 * i);
  text += "\n";
  ASSERT_NO_FATAL_FAILURE(Start(text));
  EXPECT_EQ(tuner->GetPresetCount(kFm), 20);  // the tuner says 24
  EXPECT_EQ(tuner->GetPresetCount(kAm), 10);  // the tuner says 12
  const auto sim = rig->stereo.Tuner();
  ASSERT_EQ(sim.presets[0].size(), 24u);
  EXPECT_EQ(ModelPresets(kFm), std::vector<int>(sim.presets[0].begin(), sim.presets[0].begin() + 20));
  // The stereo does hold a preset 21, yet the model refuses it because its own table ends at 20.
  EXPECT_EQ(tuner->ReadPresetFrequency(kFm, 21), lres::kCommError);

  // A station on preset 22 of FM touches no table and reads as preset 1.
  Report(kFm, 22, kFm, sim.presets[0][21]);
  EXPECT_EQ(tuner->GetPresetNo(), 1);
  // The two bands use 20 + 10 = 30 entries, so entries from 31 on must stay empty.
  for (int e = 31; e <= 40; ++e) EXPECT_EQ(tuner->GetPresetEntry(e).frequency, CTuner::kNoFrequency) << e;
  EXPECT_EQ(ModelPresets(kFm), std::vector<int>(sim.presets[0].begin(), sim.presets[0].begin() + 20));

  // An upload from beyond the table sends nothing.
  rig->ClearTrace();
  // Either end of the move may be out of range. Both calls return 0, before any progress is shown.
  EXPECT_EQ(tuner->UploadPresets(kFm, 22, 1), 0);
  EXPECT_EQ(tuner->UploadPresets(kFm, 1, 21), 0);
  EXPECT_TRUE(doc.progress.empty());
  // Settling first gives a late frame time to reach the trace, so an empty trace means that
  // nothing was sent.
  rig->Settle();
  EXPECT_TRUE(rig->Received().empty());
}

// Value 1 gives 0, not 2; from 2 on the count doubles, up to 30 for 15.
TEST(TunerCounts, DecodeTwiceTheValueFromTwo) {
  const int values[][2] = {{0, 0}, {1, 0}, {2, 4}, {5, 10}, {10, 20}, {15, 30}};
  for (const auto& v : values) EXPECT_EQ(CTuner::DecodePresetCount(v[0]), v[1]) << v[0];
}

TEST_F(TunerTest, BandListNamesTheThirdBandAfterLongAndShortWave) {
  struct Case {
    const char* presets;
    std::vector<std::pair<std::string, int>> list;
  };
  // Band 3 is listed as AM until long or short wave has presets too, then as MW. The list has
  // three slots, so in the second case LW changes that name without being listed itself.
  const Case cases[] = {
      // Four presets a band: the tuner counts them in pairs, one pair is none.
      {"fm 88.00 90.00 92.00 94.00\n am 531 612 693 747\n mw 603 999 1053 1107\n",
       {{"FM", 0}, {"AM", 1}, {"AM", 3}}},
      {"fm 88.00 90.00 92.00 94.00\n am 531 612 693 747\n mw 603 999 1053 1107\n lw 153 198 207 216\n",
       {{"FM", 0}, {"AM", 1}, {"MW", 3}}},
      {"mw 603 999 1053 1107\n sw 6000 7000 8000 9000\n", {{"MW", 3}, {"SW", 4}}},
      {"fm 88.00 90.00\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.presets);
    ASSERT_NO_FATAL_FAILURE(Start(std::string("tuner\n ") + c.presets));
    std::array<CTuner::BandListEntry, 3> list;
    int count = -1;
    tuner->GetBandList(&list, &count);
    ASSERT_EQ(count, static_cast<int>(c.list.size()));
    // Slots past the count must be reset to an empty name and band 255.
    for (int i = 0; i < 3; ++i) {
      if (i < count) {
        EXPECT_EQ(list[i].name, c.list[i].first);
        EXPECT_EQ(list[i].band, c.list[i].second);
      } else {
        EXPECT_EQ(list[i].name, "");
        EXPECT_EQ(list[i].band, 255);
      }
    }
    // Start builds the new rig before the old one is released, so without this two rigs would hold
    // COM1 at once.
    TearDown();
  }
}

TEST_F(TunerTest, PresetUploadShowsProgressAndEndsWithTheTunersPresets) {
  ASSERT_NO_FATAL_FAILURE(Start(sim::Profile::Named("k704vt")));
  const std::vector<int> before = rig->stereo.Tuner().presets[0];
  std::vector<int> want = before;
  // Moving preset 3 to place 1 shifts presets 1 and 2 down by one and leaves 4 to 20 in place.
  want.erase(want.begin() + 2);
  want.insert(want.begin(), before[2]);  // 3, 1, 2, 4, ..., 20

  EXPECT_EQ(tuner->UploadPresets(kFm, 3, 1), 1);
  EXPECT_EQ(rig->stereo.Tuner().presets[0], want);
  EXPECT_EQ(ModelPresets(kFm), want);
  std::vector<std::string> progress = {"begin TUNER PRESET setting in progress 0..20"};
  progress.insert(progress.end(), 20, "step");
  progress.push_back("end");
  EXPECT_EQ(doc.progress, progress);
  // Comparing the whole list also proves that the upload gives no station hints between its start
  // and end hints.
  EXPECT_EQ(doc.Hints(), (std::vector<Hint>{{hint::kCategoryAll, mainhint::kLongOperation, 1}, {hint::kCategoryAll, mainhint::kLongOperation, 0}}));
  EXPECT_EQ(doc.mdDialog, (std::vector<int>{1, 0}));
  // Preset 1 is selected at the end.
  EXPECT_TRUE(unittest::WaitUntil([&] {
    const auto t = rig->stereo.Tuner();
    // The station that was preset 3 must now be tuned as preset 1.
    return t.preset == 1 && t.frequency == before[2];
  }));
}

// The upload stops at the first failure without undoing what is stored, and the model must then
// match the stereo, not the order asked for.
TEST_F(TunerTest, FailedStoreEndsTheUploadAndShowsWhatTheTunerHolds) {
  ASSERT_NO_FATAL_FAILURE(Start(sim::Profile::Named("k704vt")));
  const std::vector<int> before = rig->stereo.Tuner().presets[0];
  // The read-back of the first stored preset fails.
  rig->stereo.InjectFault(sim::Fault::Error(unit::kTuner, 0x4A, 0x0E, 1));

  EXPECT_EQ(tuner->UploadPresets(kFm, 3, 1), 0);
  const std::vector<int> held = rig->stereo.Tuner().presets[0];
  EXPECT_EQ(held[0], before[2]);  // stored before the failure
  EXPECT_EQ(held[1], before[1]);  // never rewritten
  EXPECT_EQ(ModelPresets(kFm), held);
  // The failed preset still counts as one step, and the dialog is closed all the same.
  EXPECT_EQ(doc.progress, (std::vector<std::string>{"begin TUNER PRESET setting in progress 0..20", "step", "end"}));
  // The closing hint, dialog notice and wait cursor are balanced on the failure path as well.
  EXPECT_EQ(doc.Hints(), (std::vector<Hint>{{hint::kCategoryAll, mainhint::kLongOperation, 1}, {hint::kCategoryAll, mainhint::kLongOperation, 0}}));
  EXPECT_EQ(doc.mdDialog, (std::vector<int>{1, 0}));
  EXPECT_EQ(doc.waitCursorDepth, 0);
}

// Needs neither driver nor document. Values exist for indexes 1 to 20; outside them a set is
// ignored and a get returns 0.
TEST(TunerValues, PresetValuesAndSavedStation) {
  CTuner tuner(unit::kTuner, nullptr, nullptr);
  tuner.SetPresetValue(1, 0x1234);
  tuner.SetPresetValue(20, 7);
  tuner.SetPresetValue(21, 9);  // no such index
  tuner.SetPresetValue(0, 9);
  EXPECT_EQ(tuner.GetPresetValue(1), 0x1234);
  EXPECT_EQ(tuner.GetPresetValue(20), 7);
  EXPECT_EQ(tuner.GetPresetValue(21), 0);
  EXPECT_EQ(tuner.GetPresetValue(0), 0);
  EXPECT_EQ(tuner.GetPresetValue(-3), 0);
  EXPECT_EQ(tuner.Refresh(), lres::kCancelled);  // no driver
  // With no station read yet, saving stores band 255; clearing stores band 0 and preset 0, a
  // number no preset has.
  tuner.SaveStation();
  EXPECT_EQ(tuner.GetSavedBand(), 255);
  tuner.ClearSavedStation();
  EXPECT_EQ(tuner.GetSavedBand(), 0);
  EXPECT_EQ(tuner.GetSavedPreset(), 0);
}

}  // namespace
