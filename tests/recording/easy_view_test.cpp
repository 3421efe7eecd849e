// The easy main bar inside the program against the simulated stereo: the
// frame's switch to it and back, its function bar, its menus, its keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "app/error_message.h"
#include "discdb/disc_database.h"
#include "skin/volume_bar.h"
#include "platform/core/clock.h"
#include "platform/core/codepage.h"
#include "platform/core/profile.h"
#include "program/main_frame.h"
#include "recording/easy_parts.h"
#include "sim/tuner.h"
#include "skin/skin_button.h"
#include "skin/skin_context.h"
#include "platform/ui/sound.h"
#include "sourcewin/easy_panel_maker.h"
#include "sourcewin/transport_panel.h"
#include "tests/common/hd_unit_stand_in.h"
#include "tests/common/text_fit.h"
#include "tests/recording/easy_rig.h"
#include "units/cd_deck.h"
#include "units/dvd_deck.h"
#include "units/md_deck.h"
#include "units/system_unit.h"
#include "units/update_hint.h"

namespace {

using Icons = std::vector<EasyIcon>;

TEST(EasyFunctionBar, IconsFollowTheCapabilityTable) {
  auto slots = [](int cd, int dvd) {
    return [cd, dvd](FunctionSlot type) { return type == slot::kCd ? cd : type == slot::kDvdChanger ? dvd : 1; };
  };
  const struct {
    const char* name;
    std::uint32_t caps;
    int cdSlots, dvdSlots, bands;
    Icons icons;
  } cases[] = {
      {"five-disc changer, MD, two bands, tape", caps::kCd | caps::kMd | caps::kTuner | caps::kTape, 5, 0, 2,
       {{slot::kCd, 1}, {slot::kCd, 2}, {slot::kCd, 3}, {slot::kCd, 4}, {slot::kCd, 5}, {slot::kMd, 0}, {slot::kTuner, 1}, {slot::kTuner, 2}, {slot::kTape, 0}}},
      {"single-slot CD player", caps::kCd, 1, 0, 0, {{slot::kCd, 0}}},
      {"two five-disc changers", caps::kCd | caps::kDvdChanger | caps::kMd | caps::kTuner, 5, 5, 3,
       {{slot::kCd, 1}, {slot::kCd, 2}, {slot::kCd, 3}, {slot::kCd, 4}, {slot::kCd, 5}, {slot::kDvdChanger, 1}, {slot::kDvdChanger, 2}, {slot::kDvdChanger, 3}, {slot::kDvdChanger, 4}, {slot::kDvdChanger, 5}, {slot::kMd, 0}, {slot::kTuner, 1}, {slot::kTuner, 2},
        {slot::kTuner, 3}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CEasyFunctionBar::IconsFor(c.caps, slots(c.cdSlots, c.dvdSlots), c.bands), c.icons) << c.name;
  // Every icon of the two changers has a picture.
  for (const EasyIcon& icon : cases[2].icons) EXPECT_GE(CEasyFunctionBar::PictureIndex(icon, 2), 0);
  EXPECT_EQ(CEasyFunctionBar::PictureIndex({slot::kCd, 0}, 2), 0);
  EXPECT_EQ(CEasyFunctionBar::PictureIndex({slot::kMd, 2}, 2), 9);
  EXPECT_EQ(CEasyFunctionBar::PictureIndex({slot::kOpticalIn, 0}, 0), 24);
  EXPECT_EQ(CEasyFunctionBar::PictureIndex({slot::kUnassigned17, 0}, 2), -1);
}

// A press made from the keyboard lasts 100 ms of the program's clock: a
// press-and-hold loop of the owner sees the left button down that long (the
// pressed face shows), and the release comes no sooner, with or without such
// a loop.
TEST(KeyNavigator, AClickHoldsThePressForAHundredMilliseconds) {
  apptest::FastClock fast;
  struct Owner : plat::Window {
    plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM w, plat::LPARAM l) override {
      if (msg == plat::WM_LBUTTONDOWN) {
        down = plat::GetTickCount();
        if (holds)
          while (plat::PumpOneMessage()) {
          }
        released = plat::GetTickCount();
      }
      if (msg == plat::WM_LBUTTONUP) up = plat::GetTickCount();
      return plat::Window::WindowProc(msg, w, l);
    }
    bool holds = false;
    std::uint32_t down = 0, released = 0, up = 0;
  };
  for (const bool holds : {true, false}) {
    SCOPED_TRACE(holds);
    Owner owner;
    owner.holds = holds;
    ASSERT_TRUE(owner.CreateEx(0, "NavigatorOwner", plat::WS_POPUP, 0, 0, 100, 100, nullptr));
    std::vector<KeyHotSpot> table(1);
    table[0].rc = plat::RECT{10, 10, 30, 30};
    int current = 0;
    CKeyNavigator navigator(&owner, &table, &current);
    navigator.Click(table[0].rc);
    if (holds) {
      EXPECT_GE(owner.released - owner.down, CKeyNavigator::kClickMs);
    }
    EXPECT_GE(owner.up - owner.down, CKeyNavigator::kClickMs);
    EXPECT_FALSE(plat::IsKeyDown(plat::VK_LBUTTON));
    owner.DestroyWindow();
  }
}

TEST(EasySourcePart, FrequencyTexts) {
  EXPECT_EQ(CEasySourcePart::FrequencyText(0, 8950, 0), "89.5MHz");
  EXPECT_EQ(CEasySourcePart::FrequencyText(0, 8950, 2), "89.50MHz");
  EXPECT_EQ(CEasySourcePart::FrequencyText(1, 612, 0), "612kHz");
  EXPECT_EQ(CEasySourcePart::FrequencyText(4, 9650, 0), "9.6MHz");
}

std::string LongDisc(int tracks) {
  std::string out = "cd 3\n  title Long Disc\n";
  for (int t = 1; t <= tracks; ++t) out += "  track 0:05 Song " + std::to_string(t) + "\n";
  return out;
}

class EasyViewProgram : public easytest::Program {
 protected:
  void SwitchTo(int command) {
    plat::SendMessage(app.GetFrame(), plat::WM_COMMAND, command, 0);
    plat::test::Flush();
  }
  CEasyView* View() const { return dynamic_cast<CEasyView*>(app.GetFrame()->GetEasyView()); }
  void Shot(const char* name) {
    plat::InvalidateRect(app.GetFrame(), nullptr, true);
    plat::test::Flush();
    EXPECT_TRUE(plat::test::Snapshot(app.GetFrame(), apptest::OutPath(name)));
  }
  void EasyOn() {
    app.m_nEasyMode = 1;
    SwitchTo(CMainFrame::kCmdEasyBar);
    ASSERT_NE(View(), nullptr);
  }
  std::vector<std::string> Items(const plat::Menu& menu) const {
    std::vector<std::string> out;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) out.push_back(menu.GetMenuString(i, plat::MF_BYPOSITION));
    return out;
  }
};

TEST_F(EasyViewProgram, EasyBarComesAndGoesAndKeepsItsPlace) {
  StartWith(easytest::K704vt("  capacity 60\n"));
  CMainFrame* frame = app.GetFrame();
  tavtest::TextFitWatch fit;
  EasyOn();
  EXPECT_EQ(frame->m_nViewMode, 2);
  EXPECT_EQ(app.m_pEasyView, View());
  plat::RECT rc;
  plat::GetWindowRect(frame, &rc);
  EXPECT_EQ(rc.Width(), 655);
  EXPECT_EQ(rc.Height(), 255);
  plat::Region shape;
  EXPECT_NE(plat::GetWindowRgn(frame, &shape), 0);
  Shot("easy_bar_cd.png");
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();

  plat::SetWindowPos(frame, nullptr, 40, 50, 655, 255, plat::SWP_NOZORDER);
  plat::test::Flush();
  SwitchTo(CMainFrame::kCmdNormalBar);
  EXPECT_EQ(frame->m_nViewMode, 1);
  EXPECT_FALSE(plat::IsWindowVisible(View()));
  SwitchTo(CMainFrame::kCmdEasyBar);
  plat::GetWindowRect(frame, &rc);
  EXPECT_EQ(rc.left, 40);
  EXPECT_EQ(rc.top, 50);
  EXPECT_TRUE(plat::IsWindowVisible(View()));
  plat::SendMessage(frame, plat::WM_CLOSE, 0, 0);
  EXPECT_EQ(plat::GetProfileString("K704VT\\MainBar", "EasyWinPos", ""), "40,50,695,305");
}

TEST_F(EasyViewProgram, FunctionBarOfTheK704vtAndItsSourceRows) {
  StartWith(easytest::K704vt("  title Blank\n  capacity 60\n"));
  tavtest::TextFitWatch fit;
  EasyOn();
  const Icons& icons = View()->FunctionBar()->Icons();
  ASSERT_GE(icons.size(), 7u);
  EXPECT_EQ(Icons(icons.begin(), icons.begin() + 7), (Icons{{slot::kCd, 1}, {slot::kCd, 2}, {slot::kCd, 3}, {slot::kCd, 4}, {slot::kCd, 5}, {slot::kMd, 0}, {slot::kTuner, 1}}));
  EXPECT_TRUE(View()->FunctionBar()->IsLit({slot::kCd, 1}));
  EXPECT_FALSE(View()->FunctionBar()->IsLit({slot::kMd, 0}));
  // A click on the MD icon selects the MD function; the bar follows.
  const plat::RECT md = View()->FunctionBar()->IconRect(5);
  plat::SendMessage(View(), plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MAKELPARAM(md.left + 5, md.top + 5));
  ASSERT_TRUE(PumpUntil([&] { return View()->SourceType() == slot::kMd; }));
  EXPECT_TRUE(View()->FunctionBar()->IsLit({slot::kMd, 0}));
  // The changer, no longer the source, still shows its current disc by
  // its disc-number picture; its other discs and the single MD their own.
  const int current = doc->GetCdChanger()->GetCurrentDisc();
  ASSERT_GE(current, 1);
  for (int d = 1; d <= 5; ++d)
    EXPECT_EQ(View()->FunctionBar()->DiscPictureOf({slot::kCd, d}), d == current ? d - 1 : -1) << "CD " << d;
  EXPECT_EQ(View()->FunctionBar()->DiscPictureOf({slot::kMd, 0}), -1);
  Shot("easy_bar_md.png");
  const plat::RECT fm = View()->FunctionBar()->IconRect(6);
  plat::SendMessage(View(), plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MAKELPARAM(fm.left + 5, fm.top + 5));
  // The tuner's preset menu lists the presets with their station names.
  std::vector<std::string> presets;
  ASSERT_TRUE(PumpUntil([&] {
    presets = Items(View()->SourcePart()->LowerMenu());
    return View()->SourceType() == slot::kTuner && presets.size() == 8;
  }));
  Shot("easy_bar_tuner.png");
  EXPECT_EQ(presets[0], " 1 - FM Station 1");
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
}

// The AM icon pressed while the CD plays, on a stereo whose tuner comes
// back on the band it last played (FM) when the function reaches it: the
// tuner ends on AM, and the bar lights AM.
TEST_F(EasyViewProgram, BandIconFromTheCdLeavesTheTunerOnThatBand) {
  StartWith(easytest::K704vt("  capacity 60\n", "  am 531 612 693 747\n  last-band\n"));
  EasyOn();
  const Icons& icons = View()->FunctionBar()->Icons();
  const auto am = std::find(icons.begin(), icons.end(), EasyIcon{slot::kTuner, 2});
  ASSERT_NE(am, icons.end());
  const plat::RECT rc = View()->FunctionBar()->IconRect(static_cast<int>(am - icons.begin()));
  plat::SendMessage(View(), plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MAKELPARAM(rc.left + 5, rc.top + 5));
  ASSERT_TRUE(PumpUntil([&] { return View()->SourceType() == slot::kTuner; }));
  stereo->Sync();
  EXPECT_EQ(stereo->Main().function, 0x00);
  EXPECT_EQ(stereo->Tuner().band, sim::Tuner::kAm);
  EXPECT_TRUE(PumpUntil([&] { return View()->FunctionBar()->IsLit({slot::kTuner, 2}); }));
}

TEST_F(EasyViewProgram, TrackMenuOfALongDiscComesInPagesOfTwenty) {
  StartWith(easytest::K704vt("  capacity 60\n", LongDisc(45)));
  EasyOn();
  // The changer reads the long disc once it played it.
  CCdDeck* cd = doc->GetCdChanger();
  cd->PlayDisc(3, 1);
  ASSERT_TRUE(PumpUntil([&] { return cd->GetTrackCount(3) == 45; }));
  cd->Stop();
  CEasySourcePart* part = View()->SourcePart();
  part->OnUpdate(CUpdateHint(1, HintCode::kItemSelected, 3));
  auto page = Items(part->LowerMenu());
  ASSERT_EQ(page.size(), 21u);
  EXPECT_EQ(page.front(), "001 - Song 1");
  EXPECT_EQ(page[19], "020 - Song 20");
  EXPECT_EQ(page.back(), "----- Next -----");
  std::vector<std::vector<std::string>> shown;
  plat::test::SetMenuHook([&](const plat::test::MenuTrack& t) -> plat::UINT_PTR {
    shown.push_back(Items(t.menu));
    return 0;
  });
  part->OnCommand(CEasySourcePart::kCmdTrackNext);
  part->OnCommand(CEasySourcePart::kCmdTrackNext);
  plat::test::SetMenuHook(nullptr);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].front(), "--- Previous ---");
  EXPECT_EQ(shown[0][1], "021 - Song 21");
  EXPECT_EQ(shown[0].back(), "----- Next -----");
  EXPECT_EQ(shown[1], (std::vector<std::string>{"--- Previous ---", "041 - Song 41", "042 - Song 42", "043 - Song 43",
                                                "044 - Song 44", "045 - Song 45"}));
}

// Each menu of the source rows opens with its right edge at its button's
// top-left corner, not at the larger rectangle a press may hit.
TEST_F(EasyViewProgram, SourceRowMenusOpenAtTheirButtons) {
  StartWith(easytest::K704vt("  capacity 60\n"));
  EasyOn();
  CEasySourcePart* part = View()->SourcePart();
  const struct {
    const char* name;
    plat::RECT hit, button;
  } cases[] = {
      {"upper (discs)", part->UpperHit(), CEasySourcePart::UpperButton()},
      {"lower (tracks)", part->LowerHit(), CEasySourcePart::LowerButton()},
  };
  for (const auto& c : cases) {
    std::vector<plat::POINT> at;
    plat::test::SetMenuHook([&](const plat::test::MenuTrack& t) -> plat::UINT_PTR {
      at.push_back(t.pt);
      return 0;
    });
    EXPECT_TRUE(part->OnMenuButton(plat::POINT{c.hit.left + 1, c.hit.top + 1})) << c.name;
    plat::test::SetMenuHook(nullptr);
    plat::POINT corner{c.button.left, c.button.top};
    plat::ClientToScreen(View(), &corner);
    ASSERT_EQ(at.size(), 1u) << c.name;
    EXPECT_EQ(at[0].x, corner.x) << c.name;
    EXPECT_EQ(at[0].y, corner.y) << c.name;
  }
}

// A menu button shows its pressed face while its menu runs, and its normal
// face again once the menu is gone; the other button stays normal.
TEST_F(EasyViewProgram, SourceRowMenuButtonShowsPressedWhileItsMenuRuns) {
  StartWith(easytest::K704vt("  capacity 60\n"));
  EasyOn();
  CEasySourcePart* part = View()->SourcePart();
  const plat::Bitmap& atlas = CSkinButton::GetSharedAtlas();
  ASSERT_FALSE(atlas.IsNull());
  struct Button {
    plat::RECT rc;
    plat::POINT face;
  };
  const Button upper{CEasySourcePart::UpperButton(), CEasySourcePart::kUpperFace};
  const Button lower{CEasySourcePart::LowerButton(), CEasySourcePart::kLowerFace};
  // Whether the view shows the button with the face of that row.
  auto shows = [&](const plat::Bitmap& shot, const Button& b, int row) {
    for (int y = 0; y < b.rc.Height(); ++y)
      for (int x = 0; x < b.rc.Width(); ++x)
        if (shot.GetPixel(b.rc.left + x, b.rc.top + y) !=
            atlas.GetPixel(b.face.x + x, b.face.y + row * CEasySourcePart::kButtonFace + y))
          return false;
    return true;
  };
  const struct {
    const char* name;
    Button pressed, other;
    plat::RECT hit;
  } cases[] = {
      {"upper", upper, lower, part->UpperHit()},
      {"lower", lower, upper, part->LowerHit()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool pressedInMenu = false, otherNormalInMenu = false, ran = false;
    plat::test::SetMenuHook([&](const plat::test::MenuTrack&) -> plat::UINT_PTR {
      ran = true;
      plat::test::Flush();
      const plat::Bitmap shot = plat::test::Grab(View());
      pressedInMenu = shows(shot, c.pressed, 1);
      otherNormalInMenu = shows(shot, c.other, 0);
      return 0;
    });
    EXPECT_TRUE(part->OnMenuButton(plat::POINT{c.hit.left + 1, c.hit.top + 1}));
    plat::test::SetMenuHook(nullptr);
    ASSERT_TRUE(ran);
    EXPECT_TRUE(pressedInMenu);
    EXPECT_TRUE(otherNormalInMenu);
    plat::test::Flush();
    EXPECT_TRUE(shows(plat::test::Grab(View()), c.pressed, 0));
  }
}

TEST_F(EasyViewProgram, KeysMoveTheFocusAndStepTheVolume) {
  StartWith(easytest::K704vt("  capacity 60\n"));
  EasyOn();
  CEasyView* view = View();
  CVolumeBar* volume = view->VolumeBar();
  ASSERT_NE(volume, nullptr);
  ASSERT_TRUE(volume->IsEnabled());
  const auto& spots = view->HotSpots();
  // Without a function panel the volume buttons lead the table.
  ASSERT_GE(spots.size(), 4u);
  EXPECT_EQ(spots[0].value, CEasyView::kKeyVolumeDown);
  EXPECT_EQ(spots[1].value, CEasyView::kKeyVolumeUp);
  plat::SendMessage(view, plat::WM_KEYDOWN, plat::VK_RIGHT, 0);
  EXPECT_EQ(view->CurrentSpot(), 1);
  plat::SendMessage(view, plat::WM_KEYDOWN, plat::VK_RIGHT, 0);
  EXPECT_EQ(view->CurrentSpot(), 0);  // round within the group
  plat::SendMessage(view, plat::WM_KEYDOWN, plat::VK_TAB, 0);
  EXPECT_EQ(spots[static_cast<size_t>(view->CurrentSpot())].id, -6);  // the function bar's icons
  plat::SendMessage(view, plat::WM_KEYDOWN, plat::VK_LEFT, 0);
  plat::SendMessage(view, plat::WM_KEYDOWN, plat::VK_TAB, 0);
  plat::SendMessage(view, plat::WM_KEYDOWN, plat::VK_TAB, 0);
  EXPECT_EQ(spots[static_cast<size_t>(view->CurrentSpot())].value, CEasyView::kKeyNormal);
  plat::SendMessage(view, plat::WM_KEYDOWN, plat::VK_TAB, 0);
  plat::SendMessage(view, plat::WM_KEYDOWN, plat::VK_TAB, 0);
  plat::SendMessage(view, plat::WM_KEYDOWN, plat::VK_TAB, 0);
  plat::SendMessage(view, plat::WM_KEYDOWN, plat::VK_TAB, 0);
  plat::SendMessage(view, plat::WM_KEYDOWN, plat::VK_TAB, 0);
  EXPECT_EQ(view->CurrentSpot(), 0);  // past the last group back to the first

  // Enter on volume plus: one step, no repeat.
  plat::SendMessage(view, plat::WM_KEYDOWN, plat::VK_RIGHT, 0);
  const int before = volume->GetLevel();
  plat::SendMessage(view, plat::WM_KEYDOWN, plat::VK_RETURN, 0);
  plat::SendMessage(view, plat::WM_KEYUP, plat::VK_RETURN, static_cast<plat::LPARAM>(0xC0000000u));
  ASSERT_TRUE(PumpUntil([&] { return volume->GetLevel() == before + CVolumeBar::kLevelStep; }));
  EXPECT_FALSE(plat::test::IsTimerSet(view, CEasyView::kTimerVolumeUp));

  // Ctrl+Page Up: a step now and one at every 500 ms until Page Up is let go.
  plat::test::SetManualTimers(true);
  plat::test::KeyDown(plat::VK_CONTROL, view);
  plat::test::KeyDown(plat::VK_PRIOR, view);
  ASSERT_TRUE(PumpUntil([&] { return volume->GetLevel() == before + 2 * CVolumeBar::kLevelStep; }));
  EXPECT_TRUE(plat::test::IsTimerSet(view, CEasyView::kTimerVolumeUp));
  plat::test::AdvanceTimers(499);
  EXPECT_EQ(volume->GetLevel(), before + 2 * CVolumeBar::kLevelStep);
  plat::test::AdvanceTimers(1);
  ASSERT_TRUE(PumpUntil([&] { return volume->GetLevel() == before + 3 * CVolumeBar::kLevelStep; }));
  plat::test::KeyUp(plat::VK_PRIOR, view);
  EXPECT_TRUE(PumpUntil([&] { return !plat::test::IsTimerSet(view, CEasyView::kTimerVolumeUp); }));
  plat::test::KeyUp(plat::VK_CONTROL, view);
  plat::test::SetManualTimers(false);
}

TEST_F(EasyViewProgram, RecordButtonHintStartsTheWizardOverTheView) {
  StartWith(easytest::K704vt("  capacity 60\n"));
  EasyOn();
  doc->Broadcast(CUpdateHint(20, HintCode::kEasyRec));
  ASSERT_NE(View()->Wizard(), nullptr);
  EXPECT_EQ(View()->Wizard()->CurrentStep(), easystep::kSource);
  doc->Broadcast(CUpdateHint(20, HintCode::kEasyEnds));
  EXPECT_EQ(View()->Wizard(), nullptr);
}

TEST_F(EasyViewProgram, RecordingErrorsOfTheDiscEndShowInTheNotice) {
  StartWith(easytest::K704vt("  capacity 60\n"));
  EasyOn();
  doc->Broadcast(CUpdateHint(20, HintCode::kResultCode, -8033));
  CErrorMsgDlg* first = View()->ErrorDialog();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(plat::IsWindowVisible(first));
  // A second one replaces it.
  doc->Broadcast(CUpdateHint(20, HintCode::kResultCode, -8034));
  ASSERT_NE(View()->ErrorDialog(), nullptr);
  EXPECT_TRUE(plat::IsWindowVisible(View()->ErrorDialog()));
  EXPECT_TRUE(answers.boxes.empty());
}

// The title-language commands set the application's flag, and the source
// part shows the disc's and the track's titles of that kind.
TEST_F(EasyViewProgram, TitleLanguageCommandsChooseTheTitlesShown) {
  std::string profile = easytest::K704vt("  title Blank\n  track 0:30 Alpha\n");
  profile.replace(profile.find("function cd"), 11, "function md");
  StartWith(profile);
  EasyOn();
  ASSERT_EQ(View()->SourceType(), slot::kMd);
  CMdDeck* md = doc->GetMdA();
  md->Play();
  ASSERT_TRUE(PumpUntil([&] { return md->GetCurrentTrack() == 1; }, true));
  // The track's double-byte title, in the program's code page.
  const std::string second = plat::FromUtf8("アルファ", plat::kCodePageJapanese);
  ASSERT_EQ(md->SetTrackTitle(kTextSecond, 1, second, 0), 0);
  CEasySourcePart* part = View()->SourcePart();
  for (const auto& [command, variant, track] :
       {std::tuple{CEasyView::kCmdTextDouble, kTextSecond, second},
        std::tuple{CEasyView::kCmdTextSingle, kTextFirst, std::string("Alpha")},
        std::tuple{CEasyView::kCmdTextDouble, kTextSecond, second}}) {
    plat::SendMessage(View(), plat::WM_COMMAND, command, 0);
    EXPECT_EQ(VariantNumber(app.m_textVariant), variant) << command;
    std::string number, title;
    part->LowerTexts(&number, &title);
    EXPECT_EQ(number, "001");
    EXPECT_EQ(title, track) << command;
  }
  md->Stop();
}

// The play-time bar: the time played and the track's length, the played
// share of the bar in green, the rest grey; dashes without a track.
TEST_F(EasyViewProgram, PlayTimeBarShowsThePlayedShare) {
  StartWith(easytest::K704vt("  capacity 60\n"));
  EasyOn();
  CEasyPlayTimeBar* bar = View()->TimeBar();
  ASSERT_NE(bar, nullptr);
  const plat::RECT r = CEasyPlayTimeBar::kRect;
  auto colourAt = [&](int x) {
    plat::InvalidateRect(View(), nullptr, false);
    plat::test::Flush();
    return plat::test::Grab(View()).GetPixel(x, r.top + 3);
  };
  std::string elapsed, total;
  int permille = -1;
  bar->Texts(&elapsed, &total, &permille);
  EXPECT_EQ(elapsed, "--'--\"");
  EXPECT_EQ(total, "/  --'--\"");
  EXPECT_EQ(permille, 0);
  EXPECT_EQ(colourAt(r.left + 1), CEasyPlayTimeBar::kRestColour);

  CDiscDeck* cd = doc->GetCdChanger();
  cd->Play();
  ASSERT_TRUE(PumpUntil([&] {
    bar->Texts(&elapsed, &total, &permille);
    return cd->GetCurrentTrack() == 1 && cd->GetElapsedSeconds() >= 3;
  }, true));
  bar->Texts(&elapsed, &total, &permille);
  EXPECT_EQ(total, "/  000'06\"");
  char played[16];
  std::snprintf(played, sizeof played, "000'%02d\"", cd->GetElapsedSeconds());
  EXPECT_EQ(elapsed, played);
  EXPECT_GT(permille, 0);
  EXPECT_EQ(colourAt(r.left + 1), CEasyPlayTimeBar::kPlayedColour);
  EXPECT_EQ(colourAt(r.right - 2), CEasyPlayTimeBar::kRestColour);
  cd->Stop();
}

TEST_F(EasyViewProgram, DvdSystemShowsItsChangerAndTheChaptersOfATitle) {
  StartWith(
      "model HXR-K704VT\nunits main dvd md-a tuner timer\ninfo main 11 05 00 02 00 00 08 00 00 00\nfunction dvd\n"
      "dvd 1 video\n  title Feature\n  video-title 1:00:00 25\n  video-title 0:30:00 20\n"
      "md-a\n  capacity 60\n");
  tavtest::TextFitWatch fit;
  EasyOn();
  ASSERT_EQ(View()->SourceType(), slot::kDvdChanger);
  const Icons& icons = View()->FunctionBar()->Icons();
  ASSERT_FALSE(icons.empty());
  EXPECT_EQ(icons.front().type, slot::kDvdChanger);
  EXPECT_TRUE(View()->FunctionBar()->IsLit(icons.front()));
  Shot("easy_bar_dvd.png");
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
  const plat::Menu menu = View()->SourcePart()->LowerMenu();
  ASSERT_EQ(Items(menu), (std::vector<std::string>{"Title01", "Title02"}));
  EXPECT_EQ(Items(menu.GetSubMenu(0)), (std::vector<std::string>{"Chapter01-10", "Chapter11-20", "Chapter21-25"}));
  EXPECT_EQ(Items(menu.GetSubMenu(0).GetSubMenu(2)).back(), "Chapter25");
  const auto twenty = Items(menu.GetSubMenu(1));
  ASSERT_EQ(twenty.size(), 20u);
  EXPECT_EQ(twenty.front(), "Chapter01");
  // With the double-byte titles chosen the titles and chapters are named
  // in Japanese.
  plat::SendMessage(View(), plat::WM_COMMAND, CEasyView::kCmdTextDouble, 0);
  auto japanese = [](const char* utf8) { return plat::FromUtf8(utf8, plat::kCodePageJapanese); };
  const plat::Menu named = View()->SourcePart()->LowerMenu();
  EXPECT_EQ(Items(named), (std::vector<std::string>{japanese("タイトル01"), japanese("タイトル02")}));
  EXPECT_EQ(Items(named.GetSubMenu(0)).front(), japanese("チャプター01-10"));
}

// On the DVD changer a video CD whose scenes are timed has no track time:
// the bar dashes the length and shows no played share; one without scene
// times shows its track's length.
TEST_F(EasyViewProgram, PlayTimeBarDashesTheLengthOfAVideoCdTimedByScenes) {
  StartWith(
      "model HXR-K704VT\nunits main dvd md-a tuner timer\ninfo main 11 05 00 02 00 00 08 00 00 00\nfunction dvd\n"
      "dvd 1 vcd scenes\n  title Harbour Walk\n  track 0:40 Pier\n"
      "dvd 2 vcd\n  title Town Walk\n  track 0:50 Square\n"
      "md-a\n  capacity 60\n");
  EasyOn();
  ASSERT_EQ(View()->SourceType(), slot::kDvdChanger);
  CEasyPlayTimeBar* bar = View()->TimeBar();
  ASSERT_NE(bar, nullptr);
  CDvdDeck* dvd = doc->GetDvdChanger();
  ASSERT_NE(dvd, nullptr);
  const struct {
    int disc;
    bool scenes;
    const char* total;
  } cases[] = {{2, false, "/  000'50\""}, {1, true, "/  --'--\""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.disc);
    dvd->PlayDisc(c.disc, 1);
    ASSERT_TRUE(PumpUntil([&] {
      return dvd->GetCurrentDisc() == c.disc && dvd->GetCurrentTrack() == 1 && dvd->GetElapsedSeconds() >= 2 &&
             dvd->HasNoTrackTime() == (c.scenes ? 1 : 0);
    }, true));
    bar->SetCurrentItem(c.disc);
    std::string elapsed, total;
    int permille = -1;
    bar->Texts(&elapsed, &total, &permille);
    EXPECT_EQ(total, c.total);
    EXPECT_NE(elapsed, "--'--\"") << "the time played still shows";
    EXPECT_EQ(permille > 0, !c.scenes);
  }
  dvd->Stop();
}

// While the stereo's remote drives the PC the notice stands over the bar
// and the bar takes no input; a function change away from the PC sources
// or hint 50 with 0 takes it down.
TEST_F(EasyViewProgram, PcRemoteNoticeHoldsTheInputUntilThePcFunctionEnds) {
  StartWith(easytest::K704vt("  capacity 60\n"));
  EasyOn();
  CEasyView* view = View();
  struct Step {
    CUpdateHint hint;
    bool shown;
  };
  const Step steps[] = {
      {CUpdateHint(20, HintCode::kPcRemote, 1), true},
      {CUpdateHint(20, HintCode::kPcRemote, 1), true},                      // a second report makes no second notice
      {CUpdateHint(20, HintCode::kFunctionChanged, SlotNumber(slot::kMusicLibrary)), true},    // the PC sources keep it
      {CUpdateHint(20, HintCode::kFunctionChanged, SlotNumber(slot::kCd)), false},
      {CUpdateHint(20, HintCode::kPcRemote, 1), true},
      {CUpdateHint(20, HintCode::kPcRemote, 0), false},
  };
  plat::Window* first = nullptr;
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(hint::Number(s.hint.m_nCode)) + "/" + std::to_string(s.hint.m_nValue1));
    doc->Broadcast(s.hint);
    EXPECT_EQ(view->PcRemoteNotice() != nullptr, s.shown);
    EXPECT_EQ(app.m_nPcRemoteNotice, s.shown ? 1 : 0);
    if (!s.shown) continue;
    EXPECT_TRUE(plat::IsWindowVisible(view->PcRemoteNotice()));
    if (first == nullptr) first = view->PcRemoteNotice();
    // Keys and the Normal-mode button do nothing meanwhile.
    const int spot = view->CurrentSpot();
    plat::SendMessage(view, plat::WM_KEYDOWN, plat::VK_TAB, 0);
    EXPECT_EQ(view->CurrentSpot(), spot);
    const plat::RECT normal = view->TitleButton(CEasyView::kNormal).GetRect();
    plat::test::Click(view->GetSafeHwnd(), normal.left + 3, normal.top + 3);
    EXPECT_EQ(app.m_nEasyMode, 1);
  }
  plat::SendMessage(view, plat::WM_KEYDOWN, plat::VK_TAB, 0);
  EXPECT_NE(view->CurrentSpot(), 0);
}

// Hint 5 asks the MD deck once to read its time; the hint that read sends
// back is drawn, not asked again, and a hint without a value only redraws.
TEST_F(EasyViewProgram, TimeRefreshAsksTheMdOnce) {
  std::string profile = easytest::K704vt("  title Blank\n  capacity 60\n  track 0:40 One\n");
  profile.replace(profile.find("function cd"), 11, "function md");
  StartWith(profile);
  std::mutex lock;
  int timeRequests = 0;
  stereo->SetTrace([&](const std::string& line) {
    // Time requests to MD-A: length, 0x60, address 0xB0, opcode 0x28.
    if (line.find(" rx ") != std::string::npos && line.find("60B028") != std::string::npos) {
      std::lock_guard<std::mutex> g(lock);
      ++timeRequests;
    }
  });
  EasyOn();
  ASSERT_EQ(View()->SourceType(), slot::kMd);
  auto requests = [&] {
    stereo->Sync();
    std::lock_guard<std::mutex> g(lock);
    return timeRequests;
  };
  const int before = requests();
  doc->Broadcast(CUpdateHint(20, HintCode::kTime, 0));
  EXPECT_EQ(requests(), before);
  doc->Broadcast(CUpdateHint(20, HintCode::kTime, 1));
  EXPECT_EQ(requests(), before + 1);
  // The answer starts no round of its own.
  plat::PumpPending();
  EXPECT_EQ(requests(), before + 1);
}

// A play mode the program cannot follow: after the message the MD, the
// source of the easy bar, stops and goes back to continuous play.
TEST_F(EasyViewProgram, APlayModeRefusalStopsTheSourceMdForDubbing) {
  std::string profile = easytest::K704vt("  title Blank\n  capacity 60\n  track 0:40 One\n  track 0:40 Two\n");
  profile.replace(profile.find("function cd"), 11, "function md");
  StartWith(profile);
  EasyOn();
  ASSERT_EQ(View()->SourceType(), slot::kMd);
  CMdDeck* md = doc->GetMdA();
  ASSERT_NE(md, nullptr);
  ASSERT_EQ(md->SetPlayMode(1, 1), 0);
  ASSERT_EQ(md->Play(), 0);
  ASSERT_TRUE(PumpUntil([&] { return md->CurrentPlayState() == PlayState::kPlay; }, true));
  stereo->Sync();
  ASSERT_NE(stereo->Md().play_mode & 0x18, 0);
  doc->Broadcast(CUpdateHint(20, HintCode::kResultCode, deckres::kContinueOnly));
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, "Cannot change to any mode other than Continue while application is running.");
  EXPECT_TRUE(PumpUntil([&] {
    stereo->Sync();
    return stereo->Md().play_state == sim::MdDeck::kStop && (stereo->Md().play_mode & 0x18) == 0;
  }));
}

// The music files' folder menu: the top-level folders (as submenus of their
// albums) and albums, twenty a page; a pick loads the album by its record
// through the menu's own table.
TEST_F(EasyViewProgram, FolderMenuOfTheMusicFilesPagesAndLoadsByRecord) {
  factory.withFiles = true;
  StartWith(easytest::K704vt("  capacity 60\n"));
  ASSERT_NE(factory.files, nullptr);
  CDiscDatabase* db = doc->GetDatabase(CQuendayDoc::kDbAudioFiles);
  ASSERT_NE(db, nullptr);
  auto album = [db](int parent, const std::string& name) {
    AlbumInfo info;
    std::snprintf(info.name, sizeof info.name, "%s", name.c_str());
    return db->AddAlbum(parent, info);
  };
  // In the database's order: the first record, then the newer ones from
  // the newest (Album 1, Jazz, Album 23 ... Album 2).
  for (int i = 1; i <= 23; ++i) album(-1, "Album " + std::to_string(i));
  const int jazz = db->AddFolder(-1, "Jazz");
  album(jazz, "Blue Hour");
  const int night = album(jazz, "Night Walk");
  EasyOn();
  app.m_nFunction = slot::kAudioFile;
  CEasySourcePart* part = View()->SourcePart();
  const plat::Menu first = part->UpperMenu();
  auto page = Items(first);
  ASSERT_EQ(page.size(), 21u);
  EXPECT_EQ(page[0], "Album 1");
  EXPECT_EQ(page[1], "Jazz");
  EXPECT_EQ(Items(first.GetSubMenu(1)), (std::vector<std::string>{"Night Walk", "Blue Hour"}));
  EXPECT_EQ(page[2], "Album 23");
  EXPECT_EQ(page[19], "Album 6");
  EXPECT_EQ(page.back(), "----- Next -----");
  // Picking an album of the folder loads it by its record.
  const int id = static_cast<int>(first.GetSubMenu(1).GetMenuItemID(0));
  EXPECT_EQ(part->FolderMenuRecord(id), night);
  part->OnCommand(id);
  ASSERT_EQ(factory.files->played.size(), 1u);
  EXPECT_EQ(factory.files->played[0], std::make_pair(night + 1, 0));

  std::vector<std::vector<std::string>> shown;
  plat::test::SetMenuHook([&](const plat::test::MenuTrack& t) -> plat::UINT_PTR {
    shown.push_back(Items(t.menu));
    return 0;
  });
  part->OnCommand(CEasySourcePart::kCmdFolderNext);
  EXPECT_EQ(part->FolderPageStart(), 20);
  // The ids of the second page name its own four albums only.
  EXPECT_GE(part->FolderMenuRecord(CEasySourcePart::kCmdFolderItem + 3), 0);
  EXPECT_EQ(part->FolderMenuRecord(CEasySourcePart::kCmdFolderItem + 4), -1);
  part->OnCommand(CEasySourcePart::kCmdFolderPrev);
  plat::test::SetMenuHook(nullptr);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], (std::vector<std::string>{"--- Previous ---", "Album 5", "Album 4", "Album 3", "Album 2"}));
  EXPECT_EQ(shown[1], page);
  EXPECT_EQ(part->FolderPageStart(), -1);
}

// A list whose last record leads back into it (the top level's, a
// folder's) gives each of its records once in the folder menu, and the
// menu is made: it does not walk round the loop for ever.
TEST_F(EasyViewProgram, FolderMenuEndsAtAListThatLoops) {
  factory.withFiles = true;
  StartWith(easytest::K704vt("  capacity 60\n"));
  CDiscDatabase* db = doc->GetDatabase(CQuendayDoc::kDbAudioFiles);
  ASSERT_NE(db, nullptr);
  auto album = [db](int parent, const std::string& name) {
    AlbumInfo info;
    std::snprintf(info.name, sizeof info.name, "%s", name.c_str());
    return db->AddAlbum(parent, info);
  };
  const int head = album(-1, "Album 1");
  album(-1, "Album 2");
  const int jazz = db->AddFolder(-1, "Jazz");
  const int blue = album(jazz, "Blue Hour");
  const int night = album(jazz, "Night Walk");
  // Each list's last record leads back to its first.
  auto loopBack = [db](int last, int first) {
    DiscRecord rec;
    ASSERT_EQ(db->ReadRecord(last, rec), 0);
    ASSERT_EQ(rec.next, dbfmt::kNone);
    rec.next = first;
    ASSERT_EQ(db->WriteRecord(last, rec), 0);
  };
  loopBack(blue, night);
  loopBack(db->GetHeader().lastTop, head);
  EasyOn();
  app.m_nFunction = slot::kAudioFile;
  const plat::Menu menu = View()->SourcePart()->UpperMenu();
  EXPECT_EQ(Items(menu), (std::vector<std::string>{"Album 1", "Jazz", "Album 2"}));
  EXPECT_EQ(Items(menu.GetSubMenu(1)), (std::vector<std::string>{"Night Walk", "Blue Hour"}));
}

// The activity lamp at (15, 0) is the skin sheet's lit or dark lamp.
TEST_F(EasyViewProgram, ActivityLampFollowsTheActivation) {
  StartWith(easytest::K704vt("  capacity 60\n"));
  EasyOn();
  const plat::Bitmap& sheet = CSkinContext::GetSkinSheet(CSkinContext::kSheetFrames);
  ASSERT_FALSE(sheet.IsNull());
  for (const bool active : {true, false, true}) {
    View()->OnActivate(active ? 1 : 0);
    const plat::Bitmap shot = plat::test::Grab(View());
    const int from = active ? 904 : 912;
    for (const plat::POINT p : {plat::POINT{3, 7}, plat::POINT{1, 2}, plat::POINT{4, 12}})
      EXPECT_EQ(shot.GetPixel(15 + p.x, p.y), sheet.GetPixel(from + p.x, 1 + p.y)) << active << " " << p.x << "," << p.y;
  }
}


// The easy bar with the function panel the source windows make.
class EasyBarWithPanel : public EasyViewProgram {
 protected:
  void ProvideParts() override {
    app.Parts().Provide<CEasyPanelMakerApi>(
        [&](const PartContext&) -> std::unique_ptr<CEasyPanelMakerApi> { return std::make_unique<CEasyPanelMaker>(&app); });
  }
  bool Enabled(int button) const {
    return View()->Panel() != nullptr &&
           (View()->Panel()->GetButtonState(button) & (CSkinButton::kDisabled | CSkinButton::kHidden)) == 0;
  }
  void CtrlKey(int key, bool shift = false) {
    CEasyView* view = View();
    plat::test::KeyDown(plat::VK_CONTROL, view);
    if (shift) plat::test::KeyDown(plat::VK_SHIFT, view);
    plat::SendMessage(view, plat::WM_KEYDOWN, static_cast<plat::WPARAM>(key), 0);
    plat::SendMessage(view, plat::WM_KEYUP, static_cast<plat::WPARAM>(key), static_cast<plat::LPARAM>(0xC0000000u));
    if (shift) plat::test::KeyUp(plat::VK_SHIFT, view);
    plat::test::KeyUp(plat::VK_CONTROL, view);
    plat::test::Flush();
  }
};

// The looped sound a key starts for a pause, a search or a reload ends when
// the source leaves that state or the operation ends.
TEST_F(EasyBarWithPanel, LoopedKeySoundsEndWithTheirState) {
  StartWith(easytest::K704vt("  capacity 60\n"));
  EasyOn();
  app.m_bEffectOn = 1;
  app.m_nEffectPattern = 1;
  app.StartEffectTimer();
  CDiscDeck* cd = doc->GetCdChanger();
  ASSERT_TRUE(PumpUntil([&] { return Enabled(CDiscTransportPanel::kPlay); }));
  CtrlKey('P');
  ASSERT_TRUE(PumpUntil([&] { return cd->CurrentPlayState() == PlayState::kPlay && Enabled(CDiscTransportPanel::kPause); }));

  // Ctrl+Shift+P: the pause loops its sound until play goes on.
  CtrlKey('P', true);
  EXPECT_EQ(app.GetLoopSound(0), 2);
  ASSERT_TRUE(PumpUntil([&] { return cd->CurrentPlayState() == PlayState::kPause; }));
  EXPECT_EQ(app.GetLoopSound(0), 2) << "the pause keeps its sound";
  CtrlKey('P');
  EXPECT_TRUE(PumpUntil([&] { return cd->CurrentPlayState() == PlayState::kPlay && app.GetLoopSound(0) == -1; }))
      << "loop " << app.GetLoopSound(0);

  // Ctrl+Right: the search loops its sound until it ends with the key.
  ASSERT_TRUE(PumpUntil([&] { return Enabled(CDiscTransportPanel::kFastForward); }));
  plat::test::KeyDown(plat::VK_CONTROL, View());
  plat::SendMessage(View(), plat::WM_KEYDOWN, plat::VK_RIGHT, 0);
  plat::test::Flush();
  EXPECT_EQ(app.GetLoopSound(0), 2);
  plat::SendMessage(View(), plat::WM_KEYUP, plat::VK_RIGHT, static_cast<plat::LPARAM>(0xC0000000u));
  plat::test::KeyUp(plat::VK_CONTROL, View());
  EXPECT_TRUE(PumpUntil([&] { return cd->CurrentPlayState() == PlayState::kPlay && app.GetLoopSound(0) == -1; }))
      << "loop " << app.GetLoopSound(0) << " state " << cd->CurrentPlayState();

  // The end of a long operation ends a looped sound with the stop sound.
  app.SetLoopSound(2, 0);
  plat::test::ClearPlayedSounds();
  doc->Broadcast(CUpdateHint(hint::kCategoryAll, HintCode::kBusy, 0));
  EXPECT_EQ(app.GetLoopSound(0), -1);
  std::vector<int> ids;
  for (const auto& played : plat::test::PlayedSounds()) ids.push_back(played.id);
  EXPECT_EQ(ids, std::vector<int>{CQuendayApp::EffectSoundResource(1, 1)});
  plat::StopSound();
}

// Hint 156 on the tuner: the volume is read again and the tuner's windows
// are told to read their station.
TEST_F(EasyViewProgram, VolumeAskedOnTheTunerTellsTheTunersWindows) {
  StartWith(easytest::K704vt("  capacity 60\n"));
  EasyOn();
  doc->Broadcast(CUpdateHint(hint::kCategoryAll, HintCode::kFunctionChanged, SlotNumber(slot::kTuner)));
  ASSERT_TRUE(PumpUntil([&] { return View()->SourceType() == slot::kTuner; }));
  hints.hints.clear();
  doc->Broadcast(CUpdateHint(hint::kCategoryAll, HintCode::kAskVolume, 0));
  bool told = false;
  for (const CUpdateHint& h : hints.hints)
    told = told || (h.m_nCategory == hint::kCategoryTuner && h.m_nCode == HintCode::kTunerStation && h.m_nValue1 == 1);
  EXPECT_TRUE(told);
}


// A recording of the hard-disk unit's job (a system without the MD deck)
// guards the function bar as the MD's does: a function change asks first.
TEST_F(EasyViewProgram, FunctionBarAsksBeforeEndingTheHardDisksRecording) {
  struct BusyJob : CAppRecJob {
    int GetState() const override { return state; }
    int Stop() override {
      ++stops;
      state = 0;
      return 0;
    }
    int state = 0;
    int stops = 0;
  };
  BusyJob* job = nullptr;
  factory.otherJob = [&] {
    auto made = std::make_unique<BusyJob>();
    job = made.get();
    return made;
  };
  StartWith("model HXR-K704VT\nunits main cd tuner timer hd\ninfo main 15 05 00 00 00 00 09 00 00 00\n"
            "function cd\ncd 1\n  title Short One\n  track 0:06 Alpha\ntuner\n  band fm\n  fm 87.50\n"
            "hd\n  album 1 Mornings\n  track 0:30 Kettle\n  current 1\n");
  ASSERT_NE(job, nullptr);
  EasyOn();
  const Icons& icons = View()->FunctionBar()->Icons();
  // Another input's icon.
  int other = -1;
  for (size_t i = 0; i < icons.size() && other < 0; ++i)
    if (icons[i].type != slot::kCd && icons[i].type != slot::kHd) other = static_cast<int>(i);
  ASSERT_GE(other, 0);
  const plat::RECT fm = View()->FunctionBar()->IconRect(other);
  job->state = 3;
  answers.QueueBoxAnswers({plat::IDCANCEL});
  plat::SendMessage(View(), plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MAKELPARAM(fm.left + 5, fm.top + 5));
  plat::test::Flush();
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, "Changing the function will abort recording. Continue anyway?");
  EXPECT_EQ(job->stops, 0);
  EXPECT_EQ(View()->SourceType(), slot::kCd);
  answers.QueueBoxAnswers({plat::IDOK});
  plat::SendMessage(View(), plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MAKELPARAM(fm.left + 5, fm.top + 5));
  plat::test::Flush();
  EXPECT_EQ(answers.boxes.size(), 2u);
  EXPECT_EQ(job->stops, 1);
}

// A double click on the hard-disk unit's icon: a stopped unit only takes
// the album; playing or paused it goes on there. While the recording job
// is busy nothing happens, unless it only holds a registration and the
// source is not the MD: then the question comes first.
TEST_F(EasyViewProgram, DoubleClickOnTheHardDiskIconTakesTheAlbumKeepingThePlayState) {
  struct HdUnit : CDiscDeck, CHdUnitStandIn {
    explicit HdUnit(CUnitDocument* doc) : CDiscDeck(0x60, nullptr, doc, nullptr, nullptr) {}
    int Refresh() override { return 0; }
    PlayState CurrentPlayState() override { return state; }
    int SelectAlbum(int album) override { return Log("select " + std::to_string(album)); }
    int PlayDisc(int disc, int track) override { return Log("play " + std::to_string(disc) + " " + std::to_string(track)); }
    int PauseAt(int disc, int track) override { return Log("pause " + std::to_string(disc) + " " + std::to_string(track)); }
    int Log(const std::string& call) {
      calls.push_back(call);
      return 0;
    }
    PlayState state = PlayState::kStop;
    std::vector<std::string> calls;
  };
  struct BusyJob : CAppRecJob {
    int GetState() const override { return state; }
    int Stop() override {
      state = 0;
      return 0;
    }
    int state = 0;
  };
  const struct {
    const char* name;
    PlayState playState;
    int jobState;
    std::vector<std::string> calls;
    std::size_t questions;
  } cases[] = {
      {"Stopped", PlayState::kStop, 0, {"select 1"}, 0},
      {"Playing", PlayState::kPlay, 0, {"play 1 1"}, 0},
      {"Paused", PlayState::kPause, 0, {"pause 1 1"}, 0},
      {"WhileTheJobRecords", PlayState::kStop, 3, {}, 0},
      {"WhileAJobHoldsARegistration", PlayState::kStop, 1, {"select 1"}, 1},
  };
  HdUnit* hd = nullptr;
  BusyJob* job = nullptr;
  factory.hdDeck = [&](CUnitDocument* d) {
    auto made = std::make_unique<HdUnit>(d);
    hd = made.get();
    return made;
  };
  factory.otherJob = [&] {
    auto made = std::make_unique<BusyJob>();
    job = made.get();
    return made;
  };
  StartWith("model HXR-K704VT\nunits main cd tuner timer hd\ninfo main 15 05 00 00 00 00 09 00 00 00\n"
            "function cd\ncd 1\n  title Short One\n  track 0:06 Alpha\ntuner\n  band fm\n  fm 87.50\n"
            "hd\n  album 1 Mornings\n  track 0:30 Kettle\n  current 1\n");
  ASSERT_NE(hd, nullptr);
  ASSERT_NE(job, nullptr);
  EasyOn();
  const Icons& icons = View()->FunctionBar()->Icons();
  const auto at = std::find(icons.begin(), icons.end(), EasyIcon{slot::kHd, 0});
  ASSERT_NE(at, icons.end());
  const plat::RECT rc = View()->FunctionBar()->IconRect(static_cast<int>(at - icons.begin()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hd->state = c.playState;
    hd->calls.clear();
    job->state = c.jobState;
    answers.boxes.clear();
    answers.QueueBoxAnswers({plat::IDOK});
    plat::SendMessage(View(), plat::WM_LBUTTONDBLCLK, plat::MK_LBUTTON, plat::MAKELPARAM(rc.left + 5, rc.top + 5));
    plat::test::Flush();
    EXPECT_EQ(hd->calls, c.calls);
    EXPECT_EQ(answers.boxes.size(), c.questions);
  }
}

}  // namespace
