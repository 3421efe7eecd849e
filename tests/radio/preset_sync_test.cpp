// Reconciling the PC's presets with the tuner of the simulated stereo: the
// questions, what each answer writes where, the progress windows and the
// function the unit is left on.
#include <gtest/gtest.h>

#include "platform/ui/testing.h"
#include "radio/sync_dialogs.h"
#include "tests/radio/radio_rig.h"

namespace {

using radiotest::Presets;

using radiotest::kFm;
using radiotest::kLw;
using radiotest::kMw;
using radiotest::kSw;

// A tuner has at most three bands: FM, AM or MW, LW or SW.
const Presets kSyncPresets{{{8760, 8820, 8910, 9040}, {}, {153, 171, 180, 198}, {999, 1098, 1116, 1134}, {}}};
const Presets kShortWave{{{8760, 8820, 8910, 9040}, {531, 612, 693, 747}, {}, {}, {5900, 6010, 6100, 7200}}};

class PresetSyncTest : public radiotest::RadioRig {
 protected:
  virtual Presets UnitPresets() const { return kSyncPresets; }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Start(UnitPresets()));
    db = Open();
    db->SetMismatchQuestion([this](const std::string& message) {
      questions.push_back(message);
      EXPECT_TRUE(db->IsSyncing());
      const int a = answers.empty() ? -1 : answers.front();
      if (!answers.empty()) answers.erase(answers.begin());
      return a;
    });
    slotBefore = unit->GetCurrentSlot();
  }
  void TearDown() override {
    db.reset();
    RadioRig::TearDown();
  }
  // The PC's copy differs from the tuner at these presets.
  void Differ(int band, int n, std::uint32_t pc, const std::string& name) {
    db->SetPresetFrequency(n, band, pc);
    db->SetPresetName(n, band, name);
    db->SetPresetUrl(n, band, "http://" + name + ".example/");
  }
  void Sync() {
    db->SyncWithUnit();
    rig->Settle();
    EXPECT_FALSE(db->IsSyncing());
  }
  std::vector<int> SimPresets(int band) { return rig->stereo.Tuner().presets[static_cast<std::size_t>(band)]; }

  std::unique_ptr<CStationDatabase> db;
  std::vector<std::string> questions;
  std::vector<int> answers;
  FunctionSlot slotBefore = slot::kCd;
};

TEST_F(PresetSyncTest, NoDifferenceAsksNothingAndKeepsTheFunction) {
  db->SetPresetFrequency(2, kFm, 0);  // a preset the PC does not know never differs
  Sync();
  EXPECT_TRUE(questions.empty());
  EXPECT_TRUE(doc.mdDialog.empty());
  EXPECT_TRUE(doc.progressLog.empty());
  EXPECT_EQ(rig->stereo.Main().function, 0x02);
  EXPECT_EQ(db->GetPresetFrequency(2, kFm), 0u);
  EXPECT_EQ(rig->CountReceived("070060C050"), 0);
}

TEST_F(PresetSyncTest, AllPcDataWritesEveryDifferenceWithOneProgressWindowPerBand) {
  Differ(kFm, 2, 9500, "Ridge");
  Differ(kFm, 4, 10110, "Summit");
  Differ(kMw, 3, 1500, "Coast");
  answers = {0};
  Sync();
  // Bands in the order AM, FM, LW, MW, SW: the first question is FM's.
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0],
            "A frequency FM 2 Ridge 95.00 MHz on PC\n\r had been change to 88.20MHz on Main unit.\n\r\n\r"
            "Do you need change ?");
  EXPECT_EQ(SimPresets(kFm), (std::vector<int>{8760, 9500, 8910, 10110}));
  EXPECT_EQ(SimPresets(kMw), (std::vector<int>{999, 1098, 1500, 1134}));
  EXPECT_EQ(doc.progressLog, (std::vector<std::string>{
                                 "begin FM  2 setting in progress 0..2", "FM  2 setting in progress", "step",
                                 "FM  4 setting in progress", "step", "end",
                                 "begin MW  3 setting in progress 0..1", "MW  3 setting in progress", "step", "end"}));
  EXPECT_EQ(db->GetPresetName(2, kFm), "Ridge");
  EXPECT_EQ(tuner->GetPresetFrequency(kFm, 4), 10110);
  EXPECT_EQ(doc.mdDialog, (std::vector<int>{1, 0}));
  // The unit went to the tuner and is back on the function it had.
  EXPECT_EQ(rig->CountReceived("070060C05000"), 1);
  EXPECT_EQ(rig->stereo.Main().function, 0x02);
  EXPECT_EQ(unit->GetCurrentSlot(), slotBefore);
}

TEST_F(PresetSyncTest, OneByOneAnswersAskAgainAndNoClearsNameAndUrl) {
  Differ(kFm, 1, 9000, "Harbour");
  Differ(kLw, 2, 200, "Long");
  Differ(kMw, 4, 1600, "Pier");
  answers = {2, 1, 3};  // FM 1: No; LW 2: Yes; MW 4: all main unit data
  Sync();
  ASSERT_EQ(questions.size(), 3u);
  EXPECT_EQ(questions[1],
            "A frequency LW 2 Long 200kHz on PC\n\r had been change to 171kHz on Main unit.\n\r\n\r"
            "Do you need change ?");
  EXPECT_EQ(db->GetPresetFrequency(1, kFm), 8760u);
  EXPECT_EQ(db->GetPresetName(1, kFm), "");
  EXPECT_EQ(db->GetPresetUrl(kFm, 1), "");
  EXPECT_EQ(SimPresets(kFm)[0], 8760);
  EXPECT_EQ(SimPresets(kLw)[1], 200);
  EXPECT_EQ(db->GetPresetName(2, kLw), "Long");
  EXPECT_EQ(db->GetPresetFrequency(4, kMw), 1134u);
  EXPECT_EQ(db->GetPresetName(4, kMw), "");
  EXPECT_TRUE(doc.progressLog.empty());  // "Yes" writes without a progress window
  EXPECT_EQ(rig->stereo.Main().function, 0x02);
}

// A preset the tuner does not answer is not counted as differing: it is
// neither asked about nor written, and the PC keeps what it has for it.
TEST_F(PresetSyncTest, APresetTheTunerDoesNotAnswerIsLeftAlone) {
  // A tuner whose FM preset 2 never answered, nor does it in the
  // synchronisation: the first two preset reads are FM 1 and 2 (the unit
  // has no AM presets), and FM 1, the current preset, is known from the
  // tuner's status.
  constexpr int kReadPreset = 0x4A;
  const sim::Fault firstTwoReads = sim::Fault::Error(0xC1, kReadPreset, 0x0E, 2);
  rig->stereo.InjectFault(firstTwoReads);
  tuner = std::make_unique<CTuner>(unit::kTuner, &rig->driver, &doc);
  rig->tuner = tuner.get();
  ASSERT_EQ(tuner->Refresh(), 0);
  rig->Settle();
  ASSERT_EQ(tuner->GetPresetFrequency(kFm, 2), CTuner::kNoFrequency);
  db = Open();
  db->SetMismatchQuestion([this](const std::string& message) {
    questions.push_back(message);
    return 0;
  });
  Differ(kFm, 2, 9500, "Ridge");
  Differ(kFm, 3, 9600, "Summit");
  rig->stereo.InjectFault(firstTwoReads);
  Sync();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_NE(questions[0].find("FM 3 Summit"), std::string::npos) << questions[0];
  EXPECT_EQ(SimPresets(kFm), (std::vector<int>{8760, 8820, 9600, 9040}));
  EXPECT_EQ(db->GetPresetFrequency(2, kFm), 9500u);
  EXPECT_EQ(db->GetPresetName(2, kFm), "Ridge");
}

class ShortWaveSyncTest : public PresetSyncTest {
  Presets UnitPresets() const override { return kShortWave; }
};

TEST_F(ShortWaveSyncTest, AsksInMegahertzWithThousandths) {
  Differ(kSw, 2, 6020, "Short");
  answers = {1};
  Sync();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0],
            "A frequency SW 2 Short 6.020 MHz on PC\n\r had been change to 6.010MHz on Main unit.\n\r\n\r"
            "Do you need change ?");
  EXPECT_EQ(SimPresets(kSw)[1], 6020);
}

// One box for the run: closed without a button, its answer stays as it was:
// before any button nothing changes, after "Yes" the PC's frequency is
// written again. Each difference asks.
TEST_F(PresetSyncTest, ClosingTheBoxKeepsTheAnswerItHad) {
  Differ(kMw, 1, 1500, "A");
  Differ(kMw, 2, 1600, "B");
  Differ(kMw, 3, 1700, "C");
  db->SetMismatchQuestion(nullptr);  // the real dialog
  int shown = 0;
  plat::test::SetDialogHook([&](plat::Dialog& d) {
    auto* box = dynamic_cast<CFreqMismatchDlg*>(&d);
    ASSERT_NE(box, nullptr);
    const char* const asked[] = {"MW 1 A 1500kHz", "MW 2 B 1600kHz", "MW 3 C 1700kHz"};
    EXPECT_NE(box->GetDlgItemText(CFreqMismatchDlg::kMessageId).find(asked[shown]), std::string::npos);
    if (shown++ == 1)
      plat::PostMessage(&d, plat::WM_COMMAND, CFreqMismatchDlg::kYesId, 0);
    else
      d.EndDialog(2);  // closed without a button
  });
  Sync();
  plat::test::SetDialogHook(nullptr);
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(db->GetPresetFrequency(1, kMw), 1500u);
  EXPECT_EQ(db->GetPresetName(1, kMw), "A");
  EXPECT_EQ(SimPresets(kMw)[0], 999);
  EXPECT_EQ(SimPresets(kMw)[1], 1600);
  EXPECT_EQ(SimPresets(kMw)[2], 1700) << "closed after Yes: written as on Yes";
  EXPECT_EQ(db->GetPresetName(3, kMw), "C");
  EXPECT_EQ(rig->stereo.Main().function, 0x02);
}

// The progress window as it shows, taken at its first step.
class PictureProgress : public CPresetProgressWindow {
 public:
  explicit PictureProgress(std::vector<std::string>* log) : m_log(log) {}
  void StepIt() override {
    CPresetProgressWindow::StepIt();
    CPresetProgressDlg* dlg = Dialog();
    ASSERT_NE(dlg, nullptr);
    ASSERT_NE(dlg->Bar(), nullptr);
    m_log->push_back(dlg->GetDlgItemText(CPresetProgress::kTextId) + " " + std::to_string(dlg->Bar()->GetPos()) +
                     "/" + std::to_string(dlg->Bar()->GetHigh()));
    if (m_log->size() == 1) {
      plat::test::Flush();
      EXPECT_TRUE(plat::test::Snapshot(dlg->GetSafeHwnd(), std::string(TAVREL_TEST_OUT_DIR) + "/preset_progress.png"));
    }
  }

 private:
  std::vector<std::string>* m_log;
};

TEST_F(PresetSyncTest, TheQuestionAndTheProgressWindowOnScreen) {
  Differ(kFm, 1, 9500, "Ridge");
  Differ(kFm, 3, 9600, "Valley");
  db->SetMismatchQuestion(nullptr);
  std::vector<std::string> steps;
  doc.makeProgress = [&] { return std::make_unique<PictureProgress>(&steps); };
  int shown = 0;
  plat::test::SetDialogHook([&](plat::Dialog& d) {
    ++shown;
    plat::test::Flush();
    EXPECT_EQ(d.Template().caption, "Frequency settings of PC and the equipment do not match.");
    EXPECT_TRUE(plat::test::Snapshot(d.GetSafeHwnd(), std::string(TAVREL_TEST_OUT_DIR) + "/freq_mismatch.png"));
    plat::PostMessage(&d, plat::WM_COMMAND, CFreqMismatchDlg::kAllPcId, 0);
  });
  Sync();
  plat::test::SetDialogHook(nullptr);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(steps, (std::vector<std::string>{"FM  1 setting in progress 1/2", "FM  3 setting in progress 2/2"}));
  EXPECT_EQ(SimPresets(kFm)[0], 9500);
  EXPECT_EQ(SimPresets(kFm)[2], 9600);
}

}  // namespace
