// The easy bar's function panel made by the source windows' maker, in the
// program's document against the simulated stereo: the transport with REC
// for a disc source drives the changer, the tuner's presets tune.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/sound.h"
#include "recording/easy_parts.h"
#include "sourcewin/easy_panel_maker.h"
#include "sourcewin/preset_panels.h"
#include "sourcewin/transport_panel.h"
#include "tests/recording/easy_rig.h"
#include "units/cd_deck.h"
#include "units/source_type.h"
#include "units/system_unit.h"
#include "units/tuner.h"

namespace {

// The hot-spot group of the function panel's buttons.
constexpr int kPanelGroup = -5;

class EasyPanelProgram : public easytest::Program {
 protected:
  void ProvideParts() override {
    app.Parts().Provide<CEasyPanelMakerApi>(
        [&](const PartContext&) -> std::unique_ptr<CEasyPanelMakerApi> { return std::make_unique<CEasyPanelMaker>(&app); });
  }
  void Start(const std::string& profile) {
    StartWith(profile);
    app.m_nEasyMode = 1;
    plat::SendMessage(app.GetFrame(), plat::WM_COMMAND, CMainFrame::kCmdEasyBar, 0);
    plat::test::Flush();
    ASSERT_NE(View(), nullptr);
  }
  CEasyView* View() const { return dynamic_cast<CEasyView*>(app.GetFrame()->GetEasyView()); }
  // The panel's hot spot that stands for a key; null when there is none.
  const KeyHotSpot* PanelSpot(int key) const {
    for (const KeyHotSpot& s : View()->HotSpots())
      if (s.id == kPanelGroup && s.value == key) return &s;
    return nullptr;
  }
  // A press and release of the mouse on the panel's button of a key.
  void Click(int key) {
    const KeyHotSpot* spot = PanelSpot(key);
    ASSERT_NE(spot, nullptr) << key;
    const int x = (spot->rc.left + spot->rc.right) / 2, y = (spot->rc.top + spot->rc.bottom) / 2;
    plat::test::PostMouseDown(View()->GetSafeHwnd(), x, y);
    plat::test::PostMouseUp(View()->GetSafeHwnd(), x, y);
    // A press that opens a step panel or waits for the stereo may outlast
    // the flush; the callers pump until what they expect.
    plat::test::Flush();
  }
  void Shot(const char* name) {
    plat::InvalidateRect(app.GetFrame(), nullptr, true);
    plat::test::Flush();
    EXPECT_TRUE(plat::test::Snapshot(app.GetFrame(), apptest::OutPath(name)));
  }
  bool Enabled(int button) const {
    return (View()->Panel()->GetButtonState(button) & (CSkinButton::kDisabled | CSkinButton::kHidden)) == 0;
  }
};

// Each Ctrl shortcut sounds before its action, while the button it stands
// for is enabled; Shift+Ctrl+B changes the sound pattern instead.
TEST_F(EasyPanelProgram, CtrlShortcutsSoundAndShiftBCyclesThePattern) {
  Start(easytest::K704vt("  capacity 60\n"));
  ASSERT_TRUE(PumpUntil([&] { return Enabled(CDiscTransportPanel::kEject); }));
  app.m_bEffectOn = 1;
  app.m_nEffectPattern = 1;
  struct Case {
    int key;
    bool shift;
    int sound;  // -1: none
  };
  const Case cases[] = {
      {'S', false, 1}, {'E', false, 4}, {'B', false, 0}, {plat::VK_UP, false, 3}, {'R', false, -1},
  };
  CEasyView* view = View();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_TRUE(PumpUntil([&] { return !View()->IsBlocked(); }));
    plat::StopSound();
    plat::test::ClearPlayedSounds();
    plat::test::KeyDown(plat::VK_CONTROL, view);
    plat::SendMessage(view, plat::WM_KEYDOWN, static_cast<plat::WPARAM>(c.key), 0);
    plat::SendMessage(view, plat::WM_KEYUP, static_cast<plat::WPARAM>(c.key), static_cast<plat::LPARAM>(0xC0000000u));
    plat::test::KeyUp(plat::VK_CONTROL, view);
    plat::test::Flush();
    std::vector<int> ids;
    for (const auto& s : plat::test::PlayedSounds()) ids.push_back(s.id);
    if (c.sound < 0) EXPECT_TRUE(ids.empty());
    else EXPECT_EQ(ids, std::vector<int>{CQuendayApp::EffectSoundResource(1, c.sound)});
  }
  plat::test::ClearPlayedSounds();
  plat::test::KeyDown(plat::VK_CONTROL, view);
  plat::test::KeyDown(plat::VK_SHIFT, view);
  plat::SendMessage(view, plat::WM_KEYDOWN, 'B', 0);
  plat::test::KeyUp(plat::VK_SHIFT, view);
  plat::test::KeyUp(plat::VK_CONTROL, view);
  plat::test::Flush();
  EXPECT_NE(app.m_nEffectPattern, 1);
  for (const auto& s : plat::test::PlayedSounds()) EXPECT_NE(s.id, CQuendayApp::EffectSoundResource(1, 0));
  plat::StopSound();
}

TEST_F(EasyPanelProgram, TransportOfTheCdLeadsTheKeysAndPlays) {
  Start(easytest::K704vt("  capacity 60\n"));
  ASSERT_NE(View()->Panel(), nullptr);
  // The panel's buttons come first in the hot-spot table, REC among them.
  ASSERT_FALSE(View()->HotSpots().empty());
  EXPECT_EQ(View()->HotSpots().front().id, kPanelGroup);
  for (int key : {'E', 'P', 'S', 'R'}) EXPECT_NE(PanelSpot(key), nullptr) << static_cast<char>(key);
  // Six tools of the view's own; a request the view cannot answer goes to
  // the panel.
  EXPECT_EQ(View()->ToolTips().GetToolCount(), 6);
  struct Tip {
    unsigned id;
    const char* text;
  };
  for (const Tip& t : {Tip{300, "Close button(Alt+F4)"}, Tip{311, "Minimize button(Ctrl+<)"},
                       Tip{316, "Volume(Ctrl+Page Up/Page Down)"}, Tip{314, "Normal mode button"}}) {
    std::string tip;
    EXPECT_TRUE(View()->GetToolText(t.id, &tip)) << t.id;
    EXPECT_EQ(tip, t.text);
  }
  std::string tip, own;
  const unsigned play = CDiscTransportPanel::kToolIdBase + 1 + CDiscTransportPanel::kPlay;
  EXPECT_TRUE(View()->GetToolText(play, &tip));
  EXPECT_TRUE(View()->Panel()->GetToolText(play, &own));
  EXPECT_FALSE(tip.empty());
  EXPECT_EQ(tip, own);
  EXPECT_FALSE(View()->GetToolText(1, &tip));
  Shot("easy_bar_cd_transport.png");

  Click('P');
  EXPECT_TRUE(PumpUntil([&] { return stereo->Cd().play_state == sim::Changer::kPlay; }));
  // The stop button follows the play state; a press stops the changer.
  ASSERT_TRUE(PumpUntil([&] { return Enabled(CDiscTransportPanel::kStop); }));
  Click('S');
  EXPECT_TRUE(PumpUntil([&] { return stereo->Cd().play_state == sim::Changer::kStop; }));
}

// The function bar's "1" shows the changer's first disc while the changer
// holds another; Play then plays the disc the bar shows, also after the
// stereo told of its function once more (it tells of one change more than
// once), which leaves the disc the bar shows; so does Ctrl+P.
TEST_F(EasyPanelProgram, PlayPlaysTheDiscTheBarShows) {
  Start(easytest::K704vt("  capacity 60\n"));
  CCdDeck* cd = doc->GetCdChanger();
  cd->PlayDisc(2, 1);
  ASSERT_TRUE(PumpUntil([&] { return stereo->Cd().disc == 2 && stereo->Cd().play_state == sim::Changer::kPlay; }));
  cd->Stop();
  ASSERT_TRUE(PumpUntil([&] { return stereo->Cd().play_state == sim::Changer::kStop; }));
  // The function bar's first picture, disc 1 of the changer.
  CEasyFunctionBar* bar = View()->FunctionBar();
  ASSERT_FALSE(bar->Icons().empty());
  ASSERT_EQ(bar->Icons().front().type, slot::kCd);
  ASSERT_EQ(bar->Icons().front().number, 1);
  const plat::RECT one = bar->IconRect(0);
  plat::test::Click(View()->GetSafeHwnd(), (one.left + one.right) / 2, (one.top + one.bottom) / 2);
  ASSERT_TRUE(PumpUntil([&] { return View()->SourcePart()->m_nCurrentItem == 1; }));
  doc->Broadcast(CUpdateHint(hint::kCategoryAll, HintCode::kFunctionChanged, SlotNumber(slot::kCd)));
  plat::test::Flush();
  ASSERT_EQ(View()->SourcePart()->m_nCurrentItem, 1);
  ASSERT_EQ(stereo->Cd().disc, 2);
  ASSERT_TRUE(PumpUntil([&] { return Enabled(CDiscTransportPanel::kPlay); }));
  Click('P');
  EXPECT_TRUE(PumpUntil([&] { return stereo->Cd().play_state == sim::Changer::kPlay; }));
  EXPECT_EQ(stereo->Cd().disc, 1);
  EXPECT_EQ(stereo->Cd().track, 1);

  // Ctrl+P, the Play button's key, likewise: disc 2 picked, the changer on 1.
  cd->Stop();
  ASSERT_TRUE(PumpUntil([&] { return stereo->Cd().play_state == sim::Changer::kStop; }));
  const plat::RECT two = bar->IconRect(1);
  plat::test::Click(View()->GetSafeHwnd(), (two.left + two.right) / 2, (two.top + two.bottom) / 2);
  ASSERT_TRUE(PumpUntil([&] { return View()->SourcePart()->m_nCurrentItem == 2; }));
  const plat::HWND w = View()->GetSafeHwnd();
  plat::test::KeyDown(plat::VK_CONTROL, w);
  plat::test::PressKey('P', w);
  plat::test::KeyUp(plat::VK_CONTROL, w);
  EXPECT_TRUE(PumpUntil([&] { return stereo->Cd().disc == 2 && stereo->Cd().play_state == sim::Changer::kPlay; }))
      << stereo->Cd().disc;
}

TEST_F(EasyPanelProgram, RecButtonStartsTheWizard) {
  Start(easytest::K704vt("  capacity 60\n"));
  ASSERT_NE(PanelSpot('R'), nullptr);
  Click('R');
  ASSERT_TRUE(PumpUntil([&] { return View()->Wizard() != nullptr; }));
  EXPECT_EQ(View()->Wizard()->CurrentStep(), easystep::kSource);
}

TEST_F(EasyPanelProgram, TunerGetsThePresetPanelAndItsPresetsTune) {
  Start(easytest::K704vt("  capacity 60\n"));
  doc->GetMainUnit()->SelectFunction(slot::kTuner);
  ASSERT_TRUE(PumpUntil([&] { return View()->SourceType() == slot::kTuner; }));
  ASSERT_NE(View()->Panel(), nullptr);
  // The transport is gone: no eject, but the two preset keys and REC.
  EXPECT_EQ(PanelSpot('E'), nullptr);
  ASSERT_NE(PanelSpot(funckey::kUp), nullptr);
  EXPECT_NE(PanelSpot('R'), nullptr);
  Shot("easy_bar_tuner_presets.png");

  // Ctrl+Up steps the stereo's preset up by one and Ctrl+Down down, as
  // the tips say and as in the tuner window, once the panel takes presses
  // again (it greys them while the tuner is busy).
  auto press = [&](int vk, int button) {
    const int shown = stereo->Tuner().preset;
    ASSERT_TRUE(PumpUntil([&] { return doc->GetTuner()->GetPresetNo() == shown && Enabled(button); }));
    const plat::HWND w = View()->GetSafeHwnd();
    plat::test::KeyDown(plat::VK_CONTROL, w);
    plat::test::PressKey(vk, w);
    plat::test::KeyUp(plat::VK_CONTROL, w);
    plat::test::Flush();
  };
  // The press reaches the stereo after the key is let go: the step is
  // counted from what the stereo shows once it has taken it.
  const int before = stereo->Tuner().preset;
  press(plat::VK_UP, CTunerPresetPanel::kPresetUp);
  ASSERT_TRUE(PumpUntil([&] { return stereo->Tuner().preset != before; }));
  const int first = stereo->Tuner().preset;
  press(plat::VK_UP, CTunerPresetPanel::kPresetUp);
  ASSERT_TRUE(PumpUntil([&] { return stereo->Tuner().preset == first + 1; })) << stereo->Tuner().preset;
  EXPECT_EQ(stereo->Tuner().frequency, stereo->Tuner().presets[0][static_cast<size_t>(first)]);
  press(plat::VK_DOWN, CTunerPresetPanel::kPresetDown);
  ASSERT_TRUE(PumpUntil([&] { return stereo->Tuner().preset == first; })) << stereo->Tuner().preset;
}

}  // namespace
