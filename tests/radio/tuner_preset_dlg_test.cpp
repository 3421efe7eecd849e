// The tuner's preset memory dialog against the simulated stereo: re-tuning
// with the FM rounding of the region codes, storing a preset in the tuner
// and in the preset files, the area call, the function-change report, the
// keyboard and the tabs; with pictures of both tabs.
#include <gtest/gtest.h>

#include <functional>

#include "app/error_message.h"
#include "link/program_messages.h"
#include "platform/ui/testing.h"
#include "radio/tuner_preset_dlg.h"
#include "skin/skin_button.h"
#include "platform/ui/resources.h"
#include "tests/radio/radio_rig.h"

namespace {

using radiotest::Presets;

const Presets kDialogPresets{{{8760, 8820, 8910, 9040}, {531, 612, 693, 747}, {}, {}, {}}};

constexpr const char* kAreaList =
    "1,AREA=Harbour Coast,STNAME=Harbour FM,BAND=FM,URL=http://harbour-fm.example/,88.7,\r\n"
    "2,AREA=Harbour Coast,STNAME=Lighthouse Radio,BAND=FM,URL=,94.3,\r\n"
    "3,AREA=Harbour Coast,STNAME=Tide Classics,BAND=FM,URL=,101.9,\r\n"
    "1,AREA=Harbour Coast,STNAME=Coast Talk,BAND=AM,URL=,594,\r\n"
    "2,AREA=Harbour Coast,STNAME=Pier Sports,BAND=AM,URL=,1134,\r\n"
    "1,AREA=Hill Country,STNAME=Ridge FM,BAND=FM,URL=,89.5,\r\n";

using radiotest::OutPath;

class PresetDialogTest : public radiotest::RadioRig {
 protected:
  void Open(int area = 7, int frequency = 0) {
    ASSERT_NO_FATAL_FAILURE(Start(kDialogPresets, area, frequency));
    // The lists as an installation lays them.
    radiotest::WriteFile(folder + "FM.INF", "[FM]\r\nAreaAll\t=\t\"Nationwide\"\r\n");
    radiotest::WriteFile(folder + "AREA.INF", kAreaList);
    db = RadioRig::Open();
    plat::test::SetMessageBoxHook([this](const std::string& text, const std::string&, plat::UINT) {
      boxes.push_back(text);
      return boxAnswer;
    });
  }
  void TearDown() override {
    plat::test::SetMessageBoxHook(nullptr);
    plat::test::SetDialogHook(nullptr);
    db.reset();
    RadioRig::TearDown();
  }
  // Runs the dialog with `body` in its loop; ends it with Cancel unless the
  // body ended it. Returns the dialog's result. A dialog that never shows
  // fails the test.
  int Run(const std::function<void(CTunerPresetDlg&)>& body) {
    CTunerPresetDlg dlg(nullptr, nullptr, nullptr, db.get());
    bool shown = false;
    plat::test::SetDialogHook([&](plat::Dialog& d) {
      shown = true;
      doc.forwardTo = d.GetSafeHwnd();
      body(dlg);
      if (!dlg.IsEnded()) dlg.EndDialog(plat::IDCANCEL);
    });
    const int result = dlg.DoModal();
    plat::test::SetDialogHook(nullptr);
    EXPECT_TRUE(shown) << "the preset dialog did not open";
    doc.forwardTo = nullptr;
    EXPECT_EQ(tuner->GetTunerWindow(), nullptr);
    return result;
  }
  void Settle() {
    rig->Settle();
    plat::test::Flush();
  }

  std::unique_ptr<CStationDatabase> db;
  std::vector<std::string> boxes;
  int boxAnswer = plat::IDOK;
};

struct RegionCase {
  int region;
  int sent;       // tuning requests of the OK action
  int frequency;  // the tuner's frequency afterwards
};

class PresetDialogRegion : public PresetDialogTest, public ::testing::WithParamInterface<RegionCase> {};

TEST_P(PresetDialogRegion, OkRetunesToTheShownFrequency) {
  const RegionCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Open(c.region, 8755));
  ASSERT_EQ(tuner->GetFrequency(), 8755);
  Run([&](CTunerPresetDlg& dlg) {
    dlg.FrequencyField().SetRegionCode(c.region);
    dlg.FrequencyField().ShowFrequency();
    rig->ClearTrace();
    dlg.OnOK();
    Settle();
    EXPECT_FALSE(dlg.IsEnded());
  });
  EXPECT_EQ(Sent("C150"), c.sent);
  EXPECT_EQ(rig->stereo.Tuner().frequency, c.frequency);
}

INSTANTIATE_TEST_SUITE_P(Regions, PresetDialogRegion,
                         ::testing::Values(RegionCase{0, 1, 8750}, RegionCase{1, 1, 8750}, RegionCase{7, 1, 8750},
                                           RegionCase{2, 0, 8755}),
                         [](const auto& info) { return "Region" + std::to_string(info.param.region); });

TEST_F(PresetDialogTest, MemoryStoresInTheTunerAndInThePresetFileAtOnce) {
  ASSERT_NO_FATAL_FAILURE(Open());
  const int current = tuner->GetFrequency();
  // MD-A hears of the dialog first, before it follows the tuner.
  std::vector<bool> followedAtNotice;
  doc.onMdDialog = [&](int) { followedAtNotice.push_back(tuner->GetTunerWindow() != nullptr); };
  Run([&](CTunerPresetDlg& dlg) {
    // Only on the Memory tab.
    dlg.OnMemory();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Cannot store in memory unless the Memory tab is selected. \n"
                        "The contents of the memory tab are stored in memory.");
    dlg.SetCurrentTab(CTunerPresetDlg::kTabMemory);
    // No number, 0 or above the count: nothing, silently.
    for (const char* text : {"", "0", "5"}) {
      dlg.PresetSpin().SetText(text);
      dlg.OnMemory();
    }
    EXPECT_EQ(boxes.size(), 1u);
    dlg.PresetSpin().SetValue(3);
    dlg.PresetSpin().Show();
    dlg.NameBox().SetText("Harbour FM");
    dlg.UrlField().SetText("http://harbour-fm.example/");
    boxAnswer = plat::IDCANCEL;  // preset 3 holds a station
    dlg.OnMemory();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], "A station is already stored in this preset.\nOverwrite?");
    EXPECT_EQ(db->GetPresetName(3, 0), "");
    boxAnswer = plat::IDOK;
    dlg.OnMemory();
    Settle();
    EXPECT_EQ(db->GetPresetName(3, 0), "Harbour FM");
    EXPECT_EQ(db->GetPresetFrequency(3, 0), static_cast<std::uint32_t>(current));
    EXPECT_EQ(rig->stereo.Tuner().presets[0][2], current);
    EXPECT_EQ(rig->stereo.Tuner().preset, 3);
    EXPECT_EQ(dlg.PresetSpin().GetText(), "4");
    // The name box follows the spin.
    EXPECT_EQ(dlg.NameBox().GetText(), "");
    dlg.PresetSpin().SetValue(3);
    dlg.PresetSpin().Announce(3);
    plat::test::Flush();
    EXPECT_EQ(dlg.NameBox().GetText(), "Harbour FM");
    EXPECT_EQ(dlg.UrlField().GetText(), "http://harbour-fm.example/");
    // After the last preset the spin starts again at 1.
    dlg.PresetSpin().SetValue(4);
    dlg.PresetSpin().Show();
    dlg.OnMemory();
    Settle();
    EXPECT_EQ(dlg.PresetSpin().GetText(), "1");
  });
  EXPECT_EQ(doc.mdDialog, (std::vector<int>{1, 0}));
  EXPECT_EQ(followedAtNotice, (std::vector<bool>{false, false}));
  EXPECT_NE(File("FM_Preset.INF").find("URL\t=\thttp://harbour-fm.example/\r\n"), std::string::npos);
  EXPECT_NE(File("FM_Preset.INF").find(",   Harbour FM\r\n\r\n"), std::string::npos);
}

TEST_F(PresetDialogTest, AFunctionChangeReportClosesItWhenItsFirstByteIsSet) {
  ASSERT_NO_FATAL_FAILURE(Open());
  const int result = Run([&](CTunerPresetDlg& dlg) {
    plat::SendMessage(&dlg, appmsg::kDialogReport, 0xC870, 0x00);
    EXPECT_FALSE(dlg.IsEnded());
    plat::SendMessage(&dlg, appmsg::kDialogReport, 0x9870, 0x01);
    EXPECT_FALSE(dlg.IsEnded());
    plat::SendMessage(&dlg, appmsg::kDialogReport, 0xC870, 0x01);
    EXPECT_TRUE(dlg.IsEnded());
  });
  EXPECT_EQ(result, plat::IDCANCEL);
}

TEST_F(PresetDialogTest, StationReportsUpdateTheFields) {
  ASSERT_NO_FATAL_FAILURE(Open());
  Run([&](CTunerPresetDlg& dlg) {
    ASSERT_EQ(tuner->SelectPreset(0, 2), 0);
    EXPECT_TRUE(rig->RouteUntil([&] {
      plat::test::Flush();
      return dlg.FrequencyField().GetText() == "88.2 MHz";
    }));
    EXPECT_EQ(dlg.PresetField().GetText(), "2");
    EXPECT_EQ(dlg.FrequencyField().GetText(), "88.2 MHz");
    ASSERT_EQ(tuner->TuneUp(), 0);
    EXPECT_TRUE(rig->RouteUntil([&] {
      plat::test::Flush();
      return dlg.FrequencyField().GetText() == "88.3 MHz";
    }));
    EXPECT_EQ(dlg.PresetField().GetText(), "");
    EXPECT_EQ(dlg.FrequencyField().GetText(), "88.3 MHz");
  });
}

TEST_F(PresetDialogTest, KeysMoveTheFocusAndPressItems) {
  ASSERT_NO_FATAL_FAILURE(Open());
  const int result = Run([&](CTunerPresetDlg& dlg) {
    CFocusNavigator& nav = dlg.Navigator();
    const int count = nav.GetCount();
    EXPECT_EQ(count, 9);  // tab, preset, FM, AM, STEREO, MONO, frequency, Memory, Memory Cancel
    EXPECT_EQ(nav.GetCurrent(), 0);
    plat::test::KeyDown(plat::VK_RIGHT, dlg.GetSafeHwnd());
    EXPECT_EQ(dlg.GetCurrentTab(), CTunerPresetDlg::kTabMemory);
    plat::test::KeyDown(plat::VK_LEFT, dlg.GetSafeHwnd());
    EXPECT_EQ(dlg.GetCurrentTab(), CTunerPresetDlg::kTabTuning);
    plat::test::KeyDown(plat::VK_TAB, dlg.GetSafeHwnd());
    plat::test::KeyDown(plat::VK_TAB, dlg.GetSafeHwnd());
    EXPECT_EQ(nav.GetCurrent(), 2);  // the FM button
    plat::test::KeyDown(plat::VK_DOWN, dlg.GetSafeHwnd());
    EXPECT_EQ(nav.GetCurrent(), 3);  // AM
    plat::test::KeyDown(plat::VK_SPACE, dlg.GetSafeHwnd());
    Settle();
    EXPECT_EQ(rig->stereo.Tuner().band, 1);
    EXPECT_EQ(dlg.Navigator().GetCount(), 7);  // no STEREO and MONO off FM
    nav.SetCurrent(dlg.Navigator().GetCount() - 2);
    plat::test::KeyDown(plat::VK_SPACE, dlg.GetSafeHwnd());
    EXPECT_EQ(boxes.size(), 1u);  // "Memory" on the Tuning tab
    nav.SetCurrent(dlg.Navigator().GetCount() - 1);
    plat::test::KeyDown(plat::VK_RETURN, dlg.GetSafeHwnd());
    EXPECT_TRUE(dlg.IsEnded());
  });
  EXPECT_EQ(result, plat::IDCANCEL);
}

TEST_F(PresetDialogTest, EnterOnTheFrequencyRetunesAndTheMouseChoosesBands) {
  ASSERT_NO_FATAL_FAILURE(Open(7, 8755));
  Run([&](CTunerPresetDlg& dlg) {
    plat::test::Flush();  // painted: the drawn buttons take the mouse
    CFocusNavigator& nav = dlg.Navigator();
    nav.SetCurrent(nav.GetCount() - 3);  // the frequency field
    rig->ClearTrace();
    plat::test::KeyDown(plat::VK_RETURN, dlg.GetSafeHwnd());
    Settle();
    EXPECT_EQ(Sent("C150"), 1);
    EXPECT_EQ(rig->stereo.Tuner().frequency, 8750);
    EXPECT_FALSE(dlg.IsEnded());
    const plat::RECT am = dlg.BandButton(1).GetRect();
    plat::test::Click(dlg.GetSafeHwnd(), am.left + 7, am.top + 7);
    Settle();
    EXPECT_EQ(rig->stereo.Tuner().band, 1);
    EXPECT_EQ(dlg.BandButton(0).GetState(), 0u);  // follows the station before any paint
    const plat::RECT fm = dlg.BandButton(0).GetRect();
    plat::test::Click(dlg.GetSafeHwnd(), fm.left + 7, fm.top + 7);
    Settle();
    EXPECT_EQ(rig->stereo.Tuner().band, 0);
  });
}

TEST_F(PresetDialogTest, AreaCallWithNoStationsStillReportsItsEnd) {
  ASSERT_NO_FATAL_FAILURE(Open());
  Run([&](CTunerPresetDlg& dlg) {
    boxAnswer = plat::IDCANCEL;
    dlg.OnAreaCall();
    EXPECT_TRUE(doc.progressLog.empty());
    boxAnswer = plat::IDOK;
    doc.ClearRecords();
    dlg.OnAreaCall();
    EXPECT_FALSE(dlg.IsBusy());
  });
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0], "FM/AM Preset 1～7に上書き設定します。");
  EXPECT_EQ(boxes[2], "設定は終了しました。");
  EXPECT_EQ(doc.progressLog, (std::vector<std::string>{"begin PRESET MEMORY設定中 0..0", "end"}));
  EXPECT_TRUE(doc.Has(unittest::Hint{hint::kCategoryTuner, mainhint::kTunerStation, 0}));
}

// A press on Area Call offers the whole country and the areas of AREA.INF; the
// whole country is refused, an area's stations become presets 1.. of their
// bands with their names and addresses, in the tuner and the database.
TEST_F(PresetDialogTest, AreaCallWritesTheAreaChosenInItsMenu) {
  ASSERT_NO_FATAL_FAILURE(Open());
  std::string choice = "Nationwide";
  int menus = 0;
  plat::test::SetMenuHook([&](const plat::test::MenuTrack& t) {
    ++menus;
    EXPECT_NE(plat::test::FindMenuCommand(t.menu, "Hill Country"), 0u);
    return plat::test::FindMenuCommand(t.menu, choice);
  });
  Run([&](CTunerPresetDlg& dlg) {
    dlg.SetCurrentTab(CTunerPresetDlg::kTabMemory);
    const plat::RECT r = CTunerPresetDlg::kAreaCallRect;
    plat::test::Click(dlg.GetSafeHwnd(), r.left + 20, r.top + 10);
    Settle();
    EXPECT_EQ(boxes, std::vector<std::string>{"全国では設定できません"});
    EXPECT_TRUE(doc.progressLog.empty());
    choice = "Harbour Coast";
    boxes.clear();
    plat::test::Click(dlg.GetSafeHwnd(), r.left + 20, r.top + 10);
    Settle();
    EXPECT_FALSE(dlg.IsBusy());
  });
  plat::test::SetMenuHook(nullptr);
  EXPECT_EQ(menus, 2);
  EXPECT_EQ(boxes, (std::vector<std::string>{"FM/AM Preset 1～7に上書き設定します。", "設定は終了しました。"}));
  const auto unit = rig->stereo.Tuner().presets;
  EXPECT_EQ(std::vector<int>(unit[0].begin(), unit[0].begin() + 3), (std::vector<int>{8870, 9430, 10190}));
  EXPECT_EQ(std::vector<int>(unit[1].begin(), unit[1].begin() + 2), (std::vector<int>{594, 1134}));
  EXPECT_EQ(db->GetPresetName(2, CTuner::kBandFm), "Lighthouse Radio");
  EXPECT_EQ(db->GetPresetUrl(CTuner::kBandFm, 1), "http://harbour-fm.example/");
  EXPECT_EQ(db->GetPresetName(2, CTuner::kBandAm), "Pier Sports");
  EXPECT_EQ(db->GetPresetFrequency(3, CTuner::kBandFm), 10190u);
}

// Area Call is its face of the shared atlas: at rest the plate with its
// name painted on; pressed the plate below it, with the name written at
// (196, 95) while the button is held, and the rest face again after.
TEST_F(PresetDialogTest, AreaCallShowsItsAtlasFacesAndItsNameWhilePressed) {
  ASSERT_NO_FATAL_FAILURE(Open());
  plat::test::SetMenuHook([](const plat::test::MenuTrack&) { return plat::UINT_PTR{0}; });
  const plat::Bitmap atlas = plat::LoadBitmap(CSkinButton::kAtlasId);
  const plat::RECT r = CTunerPresetDlg::kAreaCallRect;
  const plat::RECT face = CTunerPresetDlg::kAreaCallFace;
  // The pixels of the button against atlas row `row`; the ones that differ.
  auto differing = [&](const plat::Bitmap& shot, int row) {
    int n = 0;
    for (int y = 0; y < r.bottom - r.top; ++y)
      for (int x = 0; x < r.right - r.left; ++x)
        n += shot.GetPixel(r.left + x, r.top + y) != atlas.GetPixel(face.left + x, face.top + row * (r.bottom - r.top) + y);
    return n;
  };
  int atRest = -1, pressed = -1, pressedAsRest = -1, nameInk = 0, after = -1;
  Run([&](CTunerPresetDlg& dlg) {
    dlg.SetCurrentTab(CTunerPresetDlg::kTabMemory);
    plat::test::Flush();
    atRest = differing(plat::test::Grab(dlg.GetSafeHwnd()), 0);
    plat::test::PostMouseDown(dlg.GetSafeHwnd(), r.left + 20, r.top + 10);
    plat::test::PostCall([&] {
      const plat::Bitmap shot = plat::test::Grab(dlg.GetSafeHwnd());
      pressed = differing(shot, 1);
      pressedAsRest = differing(shot, 0);
      const plat::POINT at = CTunerPresetDlg::kAreaCallText;
      for (int y = at.y; y < r.bottom; ++y)
        for (int x = at.x; x < r.right; ++x)
          nameInk += shot.GetPixel(x, y) != atlas.GetPixel(face.left + x - r.left, face.bottom + y - r.top);
    });
    plat::test::PostMouseUp(dlg.GetSafeHwnd(), r.left + 20, r.top + 10);
    Settle();
    after = differing(plat::test::Grab(dlg.GetSafeHwnd()), 0);
  });
  plat::test::SetMenuHook(nullptr);
  EXPECT_EQ(atRest, 0);
  EXPECT_EQ(after, 0);
  EXPECT_GT(pressedAsRest, 0);
  // Pressed: the lower face, but for the name written over it.
  EXPECT_GT(nameInk, 20);
  EXPECT_EQ(pressed, nameInk);
}

// The dialog's small picture (bitmap 645) stands at its template place,
// (11, 10) in dialog units, at the picture's size.
TEST_F(PresetDialogTest, PictureAtTheTopLeft) {
  ASSERT_NO_FATAL_FAILURE(Open());
  const plat::Bitmap picture = plat::LoadBitmap(presetdlg::kPictureBitmap);
  ASSERT_FALSE(picture.IsNull());
  Run([&](CTunerPresetDlg& dlg) {
    plat::test::Flush();
    const plat::HWND item = dlg.GetDlgItem(presetdlg::kPictureId);
    ASSERT_NE(item, nullptr);
    const plat::RECT place = dlg.MapDialogRect(11, 10, 19, 11);
    plat::RECT r;
    plat::GetWindowRect(item, &r);
    plat::POINT at{r.left, r.top};
    plat::ScreenToClient(&dlg, &at);
    EXPECT_EQ(at.x, place.left);
    EXPECT_EQ(at.y, place.top);
    EXPECT_EQ(r.Width(), picture.Width());
    EXPECT_EQ(r.Height(), picture.Height());
    const plat::Bitmap shot = plat::test::Grab(dlg.GetSafeHwnd());
    int differing = 0;
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x) differing += shot.GetPixel(at.x + x, at.y + y) != picture.GetPixel(x, y);
    EXPECT_EQ(differing, 0);
  });
}

TEST_F(PresetDialogTest, BothTabsOnScreen) {
  ASSERT_NO_FATAL_FAILURE(Open());
  db->SetPresetName(1, 0, "Harbour FM");
  ASSERT_EQ(tuner->SelectPreset(0, 1), 0);
  rig->Settle();
  Run([&](CTunerPresetDlg& dlg) {
    plat::test::Flush();
    EXPECT_TRUE(plat::test::Snapshot(dlg.GetSafeHwnd(), OutPath("tuner_preset_tuning.png")));
    // The current preset's name starts at the left edge of its grey area
    // (x 186), not further in.
    const plat::Bitmap shot = plat::Bitmap::FromFile(OutPath("tuner_preset_tuning.png"));
    plat::POINT origin{0, 0};
    plat::ClientToScreen(&dlg, &origin);
    plat::RECT win;
    plat::GetWindowRect(&dlg, &win);
    bool inked = false;
    for (int x = 186; x < 190; ++x)
      for (int y = 101; y < 117; ++y)
        inked = inked || shot.GetPixel(origin.x - win.left + x, origin.y - win.top + y) != plat::RGB(0xD9, 0xD9, 0xD9);
    EXPECT_TRUE(inked) << "no ink of \"Harbour FM\" in its first four columns";
    const plat::RECT tab = dlg.TabRect(1);
    plat::test::Click(dlg.GetSafeHwnd(), tab.left + 10, tab.top + 5);
    EXPECT_EQ(dlg.GetCurrentTab(), CTunerPresetDlg::kTabMemory);
    dlg.PresetSpin().Announce(1);
    plat::test::Flush();
    EXPECT_EQ(dlg.NameBox().GetText(), "Harbour FM");
    EXPECT_TRUE(plat::test::Snapshot(dlg.GetSafeHwnd(), OutPath("tuner_preset_memory.png")));
  });
}

// A question that cannot be shown, because another box is open, counts as
// not cancelled: Memory overwrites the occupied preset and Area Call writes
// its area; the notices that cannot be shown are left out.
TEST_F(PresetDialogTest, QuestionsThatCannotShowCountAsNotCancelled) {
  ASSERT_NO_FATAL_FAILURE(Open());
  plat::InstanceLock otherBox;
  ASSERT_TRUE(otherBox.Acquire(kErrorShowingName));
  boxAnswer = plat::IDCANCEL;
  Run([&](CTunerPresetDlg& dlg) {
    dlg.SetCurrentTab(CTunerPresetDlg::kTabMemory);
    dlg.PresetSpin().SetValue(2);
    dlg.PresetSpin().Show();
    dlg.NameBox().SetText("Over");
    dlg.OnMemory();
    Settle();
    EXPECT_EQ(db->GetPresetName(2, CTuner::kBandFm), "Over");
    dlg.SetArea("Harbour Coast");
    dlg.OnAreaCall();
    Settle();
  });
  otherBox.Release();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(db->GetPresetName(2, CTuner::kBandFm), "Lighthouse Radio") << "the area call wrote over Memory's preset 2";
  EXPECT_EQ(db->GetPresetName(3, CTuner::kBandFm), "Tide Classics");
  EXPECT_EQ(rig->stereo.Tuner().presets[0][2], 10190);
}

}  // namespace
