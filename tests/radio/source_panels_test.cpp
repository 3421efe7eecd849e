// The tuner and web-radio source panels against the simulated stereo, made
// through the part registry as a disc pane makes them: preset clicks tune
// the stereo (switching it to the tuner, nothing sent for the playing
// preset in preset mode), title clicks mark and rename, a band double
// click selects the band, the elapsed-time texts, the web list's double
// click and the playing station's animated mark.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ui/media_stream.h"
#include "radio/station_database.h"
#include "radio/web_radio_deck.h"
#include "skin/anime_bitmap.h"
#include "skin/skin_button.h"
#include "sourcewin/func_panel.h"
#include "tests/radio/panel_view.h"
#include "tests/radio/radio_rig.h"
#include "tests/radio/stream_server.h"
#include "units/system_unit.h"
#include "units/tuner.h"
#include "units/update_hint.h"
#include "tests/common/window_kinds.h"

using namespace plat;
using radiotest::RadioPanelRig;

namespace {

constexpr int kTunerHints = 6;
constexpr int kWebHints = 17;

struct Glyph {
  int kind, stateRow;
  bool operator==(const Glyph&) const = default;
};

// The atlas glyph (kind 45 or 46, normal or lit) that the back buffer shows
// in a preset row's glyph cell, {0, -1} for none of them.
Glyph GlyphShown(const Bitmap& back, const CSkinListBase& list, int row) {
  RECT r;
  list.GetRowRect(row, &r);
  const int top = r.top + std::max(0, (r.Height() - 16) / 2);
  const Bitmap& atlas = CSkinButton::GetSharedAtlas();
  for (int kind : {CTunerPresetList::kGlyphFree, CTunerPresetList::kGlyphChosen}) {
    for (int stateRow : {0, 2}) {
      const RECT cell = CSkinButton::GetGlyphCell(kind);
      bool same = true;
      for (int y = 0; y < 16 && same; ++y)
        for (int x = 0; x < 16 && same; ++x)
          same = back.GetPixel(r.left + x, top + y) == atlas.GetPixel(cell.left + x, cell.top + 16 * stateRow + y);
      if (same) return {kind, stateRow};
    }
  }
  return {0, -1};
}

TEST(RadioPanels, TheRegistryGivesTheRadioPanelsAndOthersThePlainOne) {
  RadioPanelRig rig(slot::kTuner);
  ASSERT_TRUE(rig.ok);
  struct Case {
    FunctionSlot type;
    bool tuner, web;
  } const cases[] = {{slot::kTuner, true, false}, {slot::kWebRadio, false, true}, {slot::kCd, false, false}};
  for (const Case& c : cases) {
    auto panel = MakeSourcePanel(&rig.bar.app, c.type, &rig.view, kindword::kSourceDevice, &rig.view.backDc);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(dynamic_cast<CWebRadioSourcePanel*>(panel.get()) != nullptr, c.web) << c.type;
    EXPECT_EQ(dynamic_cast<CTunerSourcePanel*>(panel.get()) != nullptr, c.tuner || c.web) << c.type;
    // Before Create has made its lists a panel lets every hint pass.
    panel->OnUpdate(nullptr, 0, CUpdateHint(GetSourceFunctionCode(c.type), mainhint::kTunerStation, 1));
    panel->OnUpdate(nullptr, 0, CUpdateHint(GetSourceFunctionCode(c.type), listhint::kOpenItem, 1));
    auto factory = SourcePanelFactoryOf(&rig.bar.app, c.type);
    auto functions = factory ? factory->NewFuncPanel(c.type, &rig.view, kindword::kSourceDevice, nullptr) : nullptr;
    EXPECT_EQ(functions != nullptr, c.type == slot::kTuner) << c.type;
  }
}

TEST(RadioPanels, ElapsedTimeTexts) {
  struct Case {
    int seconds;
    const char* text;
  } const cases[] = {{-1, "--'--\""}, {0, "  0'00\""}, {65, "  1'05\""}, {12 * 60, " 12'00\""}, {100 * 60 + 7, "100'07\""}};
  for (const Case& c : cases)
    EXPECT_EQ(CTimeDisplayPart::FormatTime(CTimeDisplayPart::kModeElapsed, c.seconds, false), c.text) << c.seconds;
}

TEST(TunerSourcePanel, PresetClicksTuneTitleClicksMarkAndRename) {
  RadioPanelRig rig(slot::kTuner);
  ASSERT_TRUE(rig.ok);
  CTuner* tuner = rig.tuner();
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return tuner->GetPresetCount(CTuner::kBandFm) == 4; }));
  CTunerPresetList& list = *rig.view.Panel()->GetPresetList();
  rig.view.Repaint();
  ASSERT_EQ(list.GetRowCount(), 4);
  ASSERT_NE(rig.bar.Unit()->GetCurrentSlot(), slot::kTuner);
  EXPECT_EQ(rig.view.CountHints(kTunerHints, HintCode::kListMode), 1);

  // A press on the number: the stereo switches to TUNER and tunes preset 2;
  // the mark moves there, and the owner is asked to start a drag.
  rig.Click(rig.view.RowPoint(2, 20));
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return rig.bar.Unit()->GetCurrentSlot() == slot::kTuner && tuner->GetPresetNo() == 2; }));
  EXPECT_EQ(list.GetRowState(2) & CTunerPresetList::kMarkBits, CTunerPresetList::kMarkBits);
  EXPECT_EQ(std::count(rig.view.commands.begin(), rig.view.commands.end(), kCmdStartDrag), 1);

  // Once in preset mode, a click on the playing preset sends nothing.
  rig.Click(rig.view.RowPoint(2, 20));
  tuner->ReadCurrentStation();
  CTuner::Station station;
  tuner->GetCurrentStation(&station);
  ASSERT_EQ((station.flags >> 5) & 3, 2);
  rig.bar.ClearReceived();
  rig.Click(rig.view.RowPoint(2, 20));
  EXPECT_TRUE(rig.bar.Received().empty());

  // A press on a title marks the row without tuning and opens its editor;
  // the new name reaches the preset file when the database closes.
  auto* db = dynamic_cast<CStationDatabase*>(rig.bar.doc->GetStationDatabase());
  ASSERT_NE(db, nullptr);
  // The preset file lives in the program folder: it is put back afterwards.
  const radiotest::KeptFile file(db->Folder() + "FM_Preset.INF");
  rig.Click(rig.view.RowPoint(3, 80));
  EXPECT_EQ(tuner->GetPresetNo(), 2);
  EXPECT_TRUE(list.GetRowState(3) & kRowSelected);
  rig.view.Repaint();
  // The glyph cells: the chosen mark on the marked row, the free one
  // elsewhere, lit on the marked row and on the playing preset's.
  struct Mark {
    int row;
    Glyph glyph;
  } const marks[] = {{1, {CTunerPresetList::kGlyphFree, 0}},
                     {2, {CTunerPresetList::kGlyphFree, 2}},
                     {3, {CTunerPresetList::kGlyphChosen, 2}}};
  for (const Mark& m : marks) {
    const Glyph shown = GlyphShown(rig.view.back, list, m.row);
    EXPECT_TRUE(shown == m.glyph) << "row " << m.row << ": kind " << shown.kind << " state row " << shown.stateRow;
  }
  ASSERT_NE(list.GetEditBox(), nullptr);
  SetWindowText(list.GetEditBox()->GetSafeHwnd(), "Harbour FM");
  test::PressKey(VK_RETURN, list.GetEditBox()->GetSafeHwnd());
  ASSERT_TRUE(test::Flush());
  EXPECT_EQ(db->GetPresetName(3, CTuner::kBandFm), "Harbour FM");
  rig.view.Repaint();
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), radiotest::OutPath("tuner_source_panel.png")));
  db->Close();
  EXPECT_NE(radiotest::ReadFile(file.Path()).find("Harbour FM"), std::string::npos);

  // A press beside the list ends the marking.
  rig.Click(POINT{5, 5});
  EXPECT_FALSE(list.GetRowState(3) & kRowSelected);

  // Dragging preset 4: the insertion line follows the point (under the row
  // for its lower half, above it for its upper half; none outside), and the
  // drop row is what the pane moves the preset to.
  RECT r3;
  list.GetRowRect(3, &r3);
  struct Drag {
    const char* name;
    POINT at;
    int line, drop;
  } const drags[] = {
      {"lower half of row 3", POINT{80, r3.bottom - 3}, 3, 4},
      {"upper half of row 3", POINT{80, r3.top + 3}, 2, 3},
      {"beside the list", POINT{5, 5}, -1, -1},
  };
  for (const Drag& d : drags) {
    list.DrawDropLine(d.at.x, d.at.y);
    EXPECT_EQ(list.GetDropMarkerRow(), d.line) << d.name;
    EXPECT_EQ(list.GetDropRow(d.at.x, d.at.y, 0, 4), d.drop) << d.name;
  }

  // The keyboard reaches the shown list through one focus stop.
  std::array<KeyHotSpot, 2> spots{};
  EXPECT_EQ(rig.view.Panel()->AddFocusItems(spots.data(), 0, 0), 1);
  EXPECT_EQ(spots[0].id, kFocusIdListRow);
}

// A new current item while a preset name is being typed keeps the name:
// the edit is ended as a commit, not thrown away.
TEST(TunerSourcePanel, ANewCurrentItemKeepsThePresetNameBeingTyped) {
  RadioPanelRig rig(slot::kTuner);
  ASSERT_TRUE(rig.ok);
  CTuner* tuner = rig.tuner();
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return tuner->GetPresetCount(CTuner::kBandFm) == 4; }));
  CTunerPresetList& list = *rig.view.Panel()->GetPresetList();
  rig.view.Repaint();
  auto* db = dynamic_cast<CStationDatabase*>(rig.bar.doc->GetStationDatabase());
  ASSERT_NE(db, nullptr);
  const radiotest::KeptFile file(db->Folder() + "FM_Preset.INF");
  rig.Click(rig.view.RowPoint(3, 80));
  ASSERT_NE(list.GetEditBox(), nullptr);
  SetWindowText(list.GetEditBox()->GetSafeHwnd(), "Harbour FM");
  rig.view.Panel()->SetCurrentDisc(0);
  ASSERT_TRUE(test::Flush());
  EXPECT_EQ(list.GetEditBox(), nullptr);
  EXPECT_EQ(db->GetPresetName(3, CTuner::kBandFm), "Harbour FM");
  db->Close();
}

TEST(TunerSourcePanel, BandDoubleClickSelectsTheBandAndPresetsComeBack) {
  RadioPanelRig rig(slot::kTuner, CTunerSourcePanel::kListBands);
  ASSERT_TRUE(rig.ok);
  CTuner* tuner = rig.tuner();
  const bool counted = rig.bar.PumpUntil([&] { return tuner->GetPresetCount(CTuner::kBandAm) == 4; });
  ASSERT_TRUE(counted) << tuner->GetPresetCount(0) << " " << tuner->GetPresetCount(1) << " " << tuner->GetPresetCount(3);
  CTunerBandList& bands = *rig.view.Panel()->GetBandList();
  rig.view.Repaint();
  ASSERT_EQ(bands.GetRowCount(), 2);
  EXPECT_EQ(bands.BandOfRow(2), CTuner::kBandAm);
  EXPECT_EQ(rig.view.Panel()->GetShownList(), &bands);
  rig.view.Repaint();
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), radiotest::OutPath("tuner_band_list.png")));

  // A double click below the last band sends nothing; one on AM selects it.
  rig.bar.ClearReceived();
  rig.DoubleClick(POINT{60, bands.GetListRect().bottom - 4});
  EXPECT_EQ(rig.bar.CountReceived("C103"), 0);
  rig.DoubleClick(rig.view.RowPoint(2, 80));
  EXPECT_EQ(rig.bar.CountReceived("C10301"), 1);
  EXPECT_EQ(rig.view.CountHints(kTunerHints, HintCode::kRowDoubleClick), 1);

  // Back to the presets of the new band.
  rig.view.Panel()->SetListMode(CTunerSourcePanel::kListPresets);
  EXPECT_EQ(rig.view.hints.back().code, HintCode::kListMode);
  EXPECT_EQ(rig.view.Panel()->GetShownList(), rig.view.Panel()->GetPresetList());
}

TEST(WebRadioSourcePanel, DoubleClickPlaysAndThePlayingStationIsAnimated) {
  RadioPanelRig rig(slot::kWebRadio);
  ASSERT_TRUE(rig.ok);
  auto* deck = dynamic_cast<CWebRadioDeck*>(rig.bar.doc->GetDeck(SourceId::kWebRadio));
  ASSERT_NE(deck, nullptr);
  CTunerPresetList& base = *rig.view.Panel()->GetPresetList();
  auto& list = dynamic_cast<CWebRadioPresetList&>(base);
  // The station list lives in the program folder: it is put back afterwards.
  const radiotest::KeptFile file(plat::AppPath() + "WebRadio_Preset.INF");
  const char* const names[] = {"Harbour Jazz", "Pier Talk", "Lighthouse Classics", "Dune Beats"};
  for (int n = 1; n <= 4; ++n) ASSERT_EQ(deck->SetPresetName(n, names[n - 1]), 0);
  rig.view.Repaint();
  ASSERT_EQ(list.GetRowCount(), deck->GetTrackCount(0));
  std::string first, second;
  list.GetRowTexts(2, &first, &second);
  EXPECT_EQ(first, "Pier Talk");
  // A stored rename tells the panes (21, 21, 0).
  EXPECT_EQ(list.SetRowName(0, 2, "Pier Talk", 0), 0);
  EXPECT_EQ(rig.view.CountHints(hint::kCategoryTitleWrite, CWebRadioPresetList::kHintRenamed), 1);
  // A press on a title marks the row; only a press on the title of a row
  // marked before opens the editor, on the station's name.
  rig.Click(rig.view.RowPoint(2, 120));
  EXPECT_TRUE(list.GetRowState(2) & kRowSelected);
  EXPECT_EQ(list.GetEditBox(), nullptr);
  rig.Click(rig.view.RowPoint(2, 120));
  ASSERT_NE(list.GetEditBox(), nullptr);
  EXPECT_EQ(list.GetEditBox()->GetText(), "Pier Talk");
  test::PressKey(VK_ESCAPE, list.GetEditBox()->GetSafeHwnd());
  ASSERT_TRUE(test::Flush());
  // A press that starts a drag of presets first writes the title being
  // edited to its own station and closes the editor, which would otherwise
  // stand over another station once the presets move.
  rig.Click(rig.view.RowPoint(2, 120));
  rig.Click(rig.view.RowPoint(2, 120));
  ASSERT_NE(list.GetEditBox(), nullptr);
  list.GetEditBox()->SetText("Pier Talk Live");
  rig.Click(rig.view.RowPoint(1, 20));
  EXPECT_EQ(list.GetEditBox(), nullptr);
  std::string edited, unused;
  list.GetRowTexts(2, &edited, &unused);
  EXPECT_EQ(edited, "Pier Talk Live");
  ASSERT_EQ(deck->SetPresetName(2, "Pier Talk"), 0);

  // The playing station's row carries the two-frame mark on its own timer.
  deck->SetTrackFlags(3, CTunerPresetList::kMarkBits, 0);
  rig.bar.doc->Broadcast(CUpdateHint(kWebHints, HintCode::kUnitState, 0));
  ASSERT_EQ(list.GetAnimationRow(), 3);
  ASSERT_NE(list.GetAnimation(), nullptr);
  EXPECT_EQ(rig.view.CountHints(kWebHints, listhint::kAnimation), 1);
  const int frame = list.GetAnimation()->GetFrameIndex();
  rig.view.Panel()->OnTimer(list.GetAnimation()->GetTimerId());
  EXPECT_NE(list.GetAnimation()->GetFrameIndex(), frame);
  rig.view.Repaint();
  EXPECT_EQ(rig.view.CountHints(kWebHints, listhint::kAnimation), 1) << "drawn again in place: it runs on";
  // Drawn again after a scroll, the mark starts anew (and the panes hear of it).
  list.ScrollTo(2, true);
  rig.view.Repaint();
  ASSERT_EQ(list.GetAnimationRow(), 3);
  EXPECT_EQ(rig.view.CountHints(kWebHints, listhint::kAnimation), 2);
  list.ScrollTo(1, true);
  rig.view.Repaint();
  ASSERT_NE(list.GetAnimation(), nullptr);
  rig.view.Panel()->OnTimer(list.GetAnimation()->GetTimerId());
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), radiotest::OutPath("web_radio_source_panel.png")));
  // The station stops: the mark goes and the panes hear of it.
  deck->SetTrackFlags(3, 0, 0);
  rig.bar.doc->Broadcast(CUpdateHint(kWebHints, HintCode::kUnitState, 0));
  EXPECT_EQ(list.GetAnimation(), nullptr);
  EXPECT_EQ(rig.view.hints.back().v1, 0xFFFF);

  // A double click plays the station's loopback stream; its row takes the
  // mark.
  radiotest::StreamServer server;
  ASSERT_TRUE(server.Start());
  server.Add("/tone.wav", {radiotest::Route::Kind::kWav, 200, {}, 20});
  ASSERT_EQ(deck->SetPresetUrl(5, server.Url("/tone.wav")), 0);
  // The stream opens while the press is handled: the test waits on what
  // it shows, not on the message queue.
  // Left of the panel's double-click area nothing plays.
  const RECT area = list.GetDoubleClickArea();
  ASSERT_EQ(area.left, 105);
  rig.DoubleClick(POINT{area.left - 10, rig.view.RowPoint(7, 0).y});
  EXPECT_NE(deck->CurrentPlayState(), PlayState::kPlay);
  EXPECT_TRUE(server.Requests().empty());
  const POINT row5 = rig.view.RowPoint(5, 120);
  if (!MediaStream::HasAudioOutput()) {
    // Nothing could be heard and the clock would stand still: the program
    // says so and connects nothing (the test run with a sound server of
    // its own plays it).
    std::vector<std::string> boxes;
    test::SetMessageBoxHook([&](const std::string& text, const std::string&, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
    test::PostDoubleClick(rig.view.GetSafeHwnd(), row5.x, row5.y);
    EXPECT_TRUE(rig.bar.PumpUntil([&] { return !boxes.empty(); }, 20000));
    test::SetMessageBoxHook(nullptr);
    EXPECT_EQ(boxes, std::vector<std::string>{webradio::kNoSoundOutput});
    EXPECT_NE(deck->CurrentPlayState(), PlayState::kPlay);
    EXPECT_TRUE(server.Requests().empty());
    return;
  }
  test::PostDoubleClick(rig.view.GetSafeHwnd(), row5.x, row5.y);
  EXPECT_TRUE(rig.bar.PumpUntil(
      [&] { return deck->CurrentPlayState() == PlayState::kPlay && list.GetAnimationRow() == 5; }, 20000))
      << deck->CurrentPlayState() << " " << list.GetAnimationRow();
  EXPECT_EQ(server.Requests().empty(), false);
  rig.view.Repaint();
  rig.view.Panel()->OnTimer(list.GetAnimation()->GetTimerId());
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), radiotest::OutPath("web_radio_source_panel_playing.png")));
  deck->Stop();
}

}  // namespace
