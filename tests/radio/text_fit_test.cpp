// The text-fit check over the tuner's and the web radio's windows: each
// dialog and panel in its states with typical data (named presets with
// addresses, three bands, mono and stereo, a playing time), and none of
// their texts cut by its box. Pictures of each state are kept.
#include <gtest/gtest.h>

#include <functional>

#include "radio/source_panels.h"
#include "radio/sync_dialogs.h"
#include "radio/tuner_preset_dlg.h"
#include "radio/web_radio_deck.h"
#include "radio/web_radio_preset_dlg.h"
#include "tests/common/text_fit.h"
#include "tests/radio/panel_view.h"
#include "tests/radio/radio_rig.h"

namespace {

using radiotest::OutPath;
using radiotest::Presets;

// Runs a modal dialog that keeps its picture and ends at once.
template <class D>
void ShowAndEnd(D& dlg, const std::string& picture) {
  plat::test::SetDialogHook([&](plat::Dialog& d) {
    plat::test::Flush();
    EXPECT_TRUE(plat::test::Snapshot(d.GetSafeHwnd(), OutPath(picture)));
    d.EndDialog(plat::IDCANCEL);
  });
  dlg.DoModal();
  plat::test::SetDialogHook(nullptr);
}

// FM, AM and LW presets: the dialog shows all three band buttons.
const Presets kThreeBands{{{8760, 8820, 10710, 9040}, {531, 612, 693, 747}, {153, 171, 198, 216}, {}, {}}};

class TunerDialogsFit : public radiotest::RadioRig {
 protected:
  void TearDown() override {
    plat::test::SetDialogHook(nullptr);
    db.reset();
    RadioRig::TearDown();
  }
  void Settle() {
    rig->Settle();
    plat::test::Flush();
  }
  // Shows the dialog's current state and keeps its picture.
  void Show(plat::Dialog& dlg, const std::string& picture) {
    Settle();
    plat::InvalidateRect(&dlg, nullptr, true);
    EXPECT_TRUE(plat::test::Snapshot(dlg.GetSafeHwnd(), OutPath(picture)));
  }
  std::unique_ptr<CStationDatabase> db;
};

TEST_F(TunerDialogsFit, ThePresetDialogInEveryState) {
  ASSERT_NO_FATAL_FAILURE(Start(kThreeBands));
  db = Open();
  db->SetPresetName(2, CTuner::kBandFm, "Harbour FM");
  db->SetPresetUrl(2, CTuner::kBandFm, "http://harbour-fm.example/live");
  db->SetPresetName(1, CTuner::kBandAm, "Coast Talk");
  tuner->SelectPreset(CTuner::kBandFm, 2);
  rig->Settle();
  tavtest::TextFitWatch fit;
  CTunerPresetDlg dlg(nullptr, nullptr, nullptr, db.get());
  plat::test::SetDialogHook([&](plat::Dialog& d) {
    doc.forwardTo = d.GetSafeHwnd();
    Show(dlg, "fit_tuner_dialog_fm.png");
    tuner->SetFmMono();
    Show(dlg, "fit_tuner_dialog_mono.png");
    tuner->SelectBand(CTuner::kBandAm);
    Show(dlg, "fit_tuner_dialog_am.png");
    tuner->SelectBand(CTuner::kBandLw);
    Show(dlg, "fit_tuner_dialog_lw.png");
    tuner->SelectBand(CTuner::kBandFm);
    dlg.SetCurrentTab(CTunerPresetDlg::kTabMemory);
    dlg.PresetSpin().SetValue(2);
    dlg.PresetSpin().Announce(2);
    Show(dlg, "fit_tuner_dialog_memory.png");
    dlg.EndDialog(plat::IDCANCEL);
  });
  dlg.DoModal();
  doc.forwardTo = nullptr;
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
}

TEST_F(TunerDialogsFit, TheProgressAndMismatchDialogs) {
  tavtest::TextFitWatch fit;
  CPresetProgressWindow progress;
  for (const char* text : {"PRESET MEMORY設定中", "TUNER PRESET setting in progress", "FM 20 setting in progress"}) {
    if (progress.Dialog() == nullptr) progress.Begin(text, 0, 20);
    else progress.SetText(text);
    ASSERT_NE(progress.Dialog(), nullptr);
    progress.StepIt();
    plat::test::Flush();
    EXPECT_TRUE(plat::test::Snapshot(progress.Dialog()->GetSafeHwnd(), OutPath("fit_preset_progress.png")));
  }
  progress.End();

  CFreqMismatchDlg question;
  question.m_strMessage =
      "A frequency FM 12 Harbour FM 107.10 MHz on PC\n\r had been change to 107.30MHz on Main unit.\n\r\n\rDo you "
      "need change ?";
  ShowAndEnd(question, "fit_frequency_question.png");
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
}

// The source panels: the tuner's presets with names and frequencies, its
// band list and the current preset's address; the web radio's stations,
// the elapsed time and address, and its preset dialog.
TEST(RadioPanelsFit, TheTunerAndWebRadioPanelsAndTheWebRadioDialog) {
  tavtest::TextFitWatch fit;
  {
    radiotest::RadioPanelRig rig(slot::kTuner);
    ASSERT_TRUE(rig.ok);
    CTuner* tuner = rig.tuner();
    ASSERT_TRUE(rig.bar.PumpUntil([&] { return tuner->GetPresetCount(CTuner::kBandFm) == 4; }));
    auto* db = dynamic_cast<CStationDatabase*>(rig.bar.doc->GetStationDatabase());
    ASSERT_NE(db, nullptr);
    const radiotest::KeptFile file(db->Folder() + "FM_Preset.INF");
    const char* const names[] = {"Harbour FM", "Lighthouse Radio", "Tide Classics", "Ridge FM"};
    for (int n = 1; n <= 4; ++n) db->SetPresetName(n, CTuner::kBandFm, names[n - 1]);
    db->SetPresetUrl(2, CTuner::kBandFm, "http://lighthouse.example/stream");
    rig.Click(rig.view.RowPoint(2, 20));
    rig.view.Repaint();
    EXPECT_TRUE(plat::test::Snapshot(rig.view.GetSafeHwnd(), OutPath("fit_tuner_panel.png")));
    rig.view.Panel()->SetListMode(1);
    rig.view.Repaint();
    EXPECT_TRUE(plat::test::Snapshot(rig.view.GetSafeHwnd(), OutPath("fit_tuner_panel_bands.png")));
  }
  {
    radiotest::RadioPanelRig rig(slot::kWebRadio);
    ASSERT_TRUE(rig.ok);
    auto* deck = dynamic_cast<CWebRadioDeck*>(rig.bar.doc->GetDeck(SourceId::kWebRadio));
    ASSERT_NE(deck, nullptr);
    const radiotest::KeptFile file(plat::AppPath() + "WebRadio_Preset.INF");
    const char* const names[] = {"Harbour Jazz", "Pier Talk", "Lighthouse Classics", "Dune Beats"};
    for (int n = 1; n <= 4; ++n) {
      ASSERT_EQ(deck->SetPresetName(n, names[n - 1]), 0);
      deck->SetPresetUrl(n, "http://127.0.0.1:8000/station" + std::to_string(n) + ".mp3");
    }
    deck->SelectPreset(3);
    rig.view.Repaint();
    EXPECT_TRUE(plat::test::Snapshot(rig.view.GetSafeHwnd(), OutPath("fit_web_radio_panel.png")));

    CWebRadioPresetDlg dlg(&rig.bar.app, &rig.bar.app, deck);
    ShowAndEnd(dlg, "fit_web_radio_dialog.png");
  }
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
}

}  // namespace
