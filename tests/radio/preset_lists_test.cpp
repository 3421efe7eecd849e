// The tuner and web-radio preset lists: the frequency texts by band and
// region, the drop row of a preset drag, and a preset click against the
// simulated stereo (switching to the tuner, nothing sent a second time).
#include "radio/preset_lists.h"

#include <gtest/gtest.h>

#include <string>

#include "app/api/recording.h"
#include "panes/source_part.h"
#include "tests/mainbar/mainbar_rig.h"
#include "units/tuner.h"
#include "tests/common/window_kinds.h"

TEST(PresetLists, FrequencyTexts) {
  struct Case {
    const char* name;
    int band, value, region;
    const char* text;
  } const cases[] = {
      {"FM, one decimal for region 0", 0, 8750, 0, "87.5"},
      {"FM, one decimal for region 1", 0, 8750, 1, "87.5"},
      {"FM, one decimal before the region is read", 0, 10710, 7, "107.1"},
      {"FM, two decimals elsewhere", 0, 8750, 2, "87.50"},
      {"FM, two decimals keep the leading zero", 0, 8705, 3, "87.05"},
      {"SW in MHz with three decimals", 4, 9580, 0, "9.580"},
      {"SW below 10 MHz keeps its zeros", 4, 5005, 0, "5.005"},
      {"AM in kHz", 1, 1440, 0, "1440"},
      {"LW in kHz", 3, 153, 0, "153"},
      {"FM without frequency", 0, 0, 0, "--- "},
      {"AM without frequency", 1, 0, 0, "---"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatPresetFrequency(c.band, c.value, c.region), c.text) << c.name;
}

TEST(PresetLists, DropRows) {
  struct Case {
    const char* name;
    int under;
    bool lower;
    int dragged, count, row;
  } const cases[] = {
      {"lower half above the dragged row gives the next", 2, true, 5, 8, 3},
      {"upper half above the dragged row stays", 2, false, 5, 8, 2},
      {"upper half below the dragged row gives the previous", 7, false, 5, 8, 6},
      {"lower half below the dragged row stays", 7, true, 5, 8, 7},
      {"below the last row gives the last", 9, true, 5, 8, 8},
      {"above the first row gives 1", 0, false, 5, 8, 1},
      {"an empty list has no row", 1, false, 1, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PresetDropRow(c.under, c.lower, c.dragged, c.count), c.row) << c.name;
}

TEST(PresetLists, DoubleClickArea) {
  const plat::RECT client{0, 0, 600, 400};
  struct Case {
    const char* name;
    std::uint32_t flags;
    plat::RECT area;
  } const cases[] = {
      {"a source window", kindword::kSourceDevice, {105, 61, 576, 333}},
      {"the dubbing window's left half", kindword::kDubbingSourceDevice, {105, 61, 258, 333}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CTunerPresetList::DoubleClickArea(client, c.flags), c.area) << c.name;
}

TEST(PresetLists, PresetClickSwitchesToTheTunerAndRepeatsNothing) {
  mbtest::BarRig rig(sim::Profile::Named("k704vt"), TAVREL_TEST_OUT_DIR);
  ASSERT_TRUE(rig.ok);
  CTuner* tuner = rig.doc->GetTuner();
  ASSERT_NE(tuner, nullptr);
  ASSERT_TRUE(rig.PumpUntil([&] { return tuner->GetPresetCount(tuner->GetBand()) >= 2; }));
  ASSERT_NE(rig.Unit()->GetCurrentSlot(), slot::kTuner);
  CTunerPresetList list(&rig.app, &rig.app, &rig.app, slot::kTuner, nullptr, kindword::kSourceDevice, 0, nullptr);
  list.CountRows();
  ASSERT_GE(list.GetRowCount(), 2);

  // Another function is current: the system switches to TUNER and the
  // preset is selected; the mark moves to its row.
  EXPECT_EQ(list.ActivatePreset(2), 0);
  ASSERT_TRUE(rig.PumpUntil([&] { return rig.Unit()->GetCurrentSlot() == slot::kTuner && tuner->GetPresetNo() == 2; }));
  EXPECT_EQ(list.GetRowState(2) & CTunerPresetList::kMarkBits, CTunerPresetList::kMarkBits);

  // The tuner being current, a click puts it into preset mode first; in
  // preset mode a click on the playing preset sends nothing.
  rig.Settle();
  rig.ClearReceived();
  EXPECT_EQ(list.ActivatePreset(2), 0);
  rig.Settle();
  EXPECT_FALSE(rig.Received().empty());
  tuner->ReadCurrentStation();
  CTuner::Station station;
  tuner->GetCurrentStation(&station);
  ASSERT_EQ((station.flags >> 5) & 3, 2);
  rig.ClearReceived();
  EXPECT_EQ(list.ActivatePreset(2), 0);
  rig.Settle();
  EXPECT_TRUE(rig.Received().empty());
  // Another preset moves the mark.
  EXPECT_EQ(list.ActivatePreset(1), 0);
  ASSERT_TRUE(rig.PumpUntil([&] { return tuner->GetPresetNo() == 1; }));
  EXPECT_EQ(list.GetRowState(2) & CTunerPresetList::kMarkBits, 0);
  EXPECT_NE(list.GetRowState(1) & CTunerPresetList::kMarkBits, 0);
  EXPECT_EQ(list.FrequencyText(1).empty(), false);
}

namespace {

// The recording job as the list asks it: its state alone.
class StateJob : public CAppRecJob {
 public:
  explicit StateJob(const int* state) : state_(state) {}
  int GetState() const override { return *state_; }

 private:
  const int* state_;
};

// A dubbing window's view: the sides it dubs from and to.
class DubbingView : public plat::Window, public CDubbingSidesApi {
 public:
  FunctionSlot GetSourceSideType() const override { return slot::kTuner; }
  FunctionSlot GetTargetSideType() const override { return target; }
  FunctionSlot target = slot::kMd;
};

}  // namespace

// On the dubbing window's tuner side, while the recording job sets up a
// recording onto the MD deck, a preset click sends nothing; onto another
// target, or in another job state, it tunes.
TEST(PresetLists, APresetClickWhileARecordingOntoTheMdIsSetUpSendsNothing) {
  mbtest::BarRig rig(sim::Profile::Named("k704vt"), TAVREL_TEST_OUT_DIR);
  ASSERT_TRUE(rig.ok);
  int state = 0;
  rig.app.Parts().Provide<CAppRecJob>([&](const PartContext&) { return std::make_unique<StateJob>(&state); });
  ASSERT_EQ(rig.doc->CreateComponents(), 0);
  ASSERT_NE(rig.doc->GetRecJob(), nullptr);
  CTuner* tuner = rig.doc->GetTuner();
  ASSERT_TRUE(rig.PumpUntil([&] { return tuner->GetPresetCount(tuner->GetBand()) >= 3; }));
  DubbingView view;
  CTunerPresetList list(&rig.app, &rig.app, &rig.app, slot::kTuner, &view,
                        dispflag::kDubbingWindow | dispflag::kDubbingSource | dispflag::kModeDevice, 0, nullptr);
  list.CountRows();
  const struct {
    const char* name;
    FunctionSlot target;
    int state, preset;
    bool sends;
  } cases[] = {
      {"onto the MD, set up", slot::kMd, -1, 2, false},
      {"onto the MD, tracks registered", slot::kMd, 1, 2, true},
      {"onto the hard-disk unit, set up", slot::kHd, -1, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view.target = c.target;
    state = c.state;
    rig.Settle();
    rig.ClearReceived();
    EXPECT_EQ(list.ActivatePreset(c.preset), c.sends ? 0 : -1);
    rig.Settle();
    EXPECT_EQ(rig.Received().empty(), !c.sends);
    if (c.sends) {
      EXPECT_TRUE(rig.PumpUntil([&] { return tuner->GetPresetNo() == c.preset; }));
    } else {
      EXPECT_EQ(list.GetRowState(c.preset) & CTunerPresetList::kMarkBits, 0);
    }
  }
}
