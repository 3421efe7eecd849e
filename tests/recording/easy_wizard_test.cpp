// The easy bar's step-by-step recording: which steps a system offers, and
// the wizard inside the program against the simulated stereo: a CD and a
// tuner recording to the MD, moving back, cancelling and stopping, and the
// MD-space panel erasing a range of tracks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/link_loss.h"
#include "app/quenday_app.h"
#include "link/comm_driver.h"
#include "platform/ui/resources.h"
#include "recording/easy_record_panel.h"
#include "recording/easy_step_panels.h"
#include "recording/easy_steps.h"
#include "sim/fault.h"
#include "tests/common/text_fit.h"
#include "tests/recording/easy_rig.h"
#include "units/cd_deck.h"
#include "units/md_deck.h"
#include "units/system_unit.h"
#include "units/tuner.h"
#include "units/update_hint.h"

namespace {

using namespace easystep;

// One row of the table below: a system's shape and what the builder must return for it. An empty
// tuner list stands for a system that gets no tuner path at all.
struct StepCase {
  const char* name;
  EasySystemShape shape;
  std::vector<int> main;
  std::vector<int> tuner;
  FunctionSlot source;
  FunctionSlot dest;
};

TEST(EasySteps, ListsFollowTheSystem) {
  // Carries the MD bit too, although the name speaks only of the CD and the tuner.
  constexpr std::uint32_t kCdTuner = caps::kCd | caps::kTuner | caps::kMd;
  // The rows differ by one trait at a time. A CD changer with an MD deck asks for the source disc
  // at 5 discs and skips that step at 1, and the destination disc is asked for only in the row
  // with 3 MD slots. The hard-disk unit without a tuner goes straight to the settings even with 5
  // discs.
  const StepCase cases[] = {
      {"md deck heads", {linkclass::kMdDeck, caps::kMd, 0, 1, 0, 0}, {kSettings, kProgress}, {}, slot::kPcCd, slot::kMd},
      {"cd player with one disc", {linkclass::kCdMd, caps::kCd, 1, 1, 0, 0}, {kSettings, kProgress}, {}, slot::kCd, slot::kMd},
      {"cd changer and md deck", {linkclass::kCdMd, caps::kCd, 5, 1, 0, 0}, {kSourceDisc, kSettings, kProgress}, {},
       slot::kCd, slot::kMd},
      {"five-disc changer, one md, tuner", {linkclass::kMainUnit, kCdTuner, 5, 1, 0, 0},
       {kSource, kSourceDisc, kSettings, kProgress}, {kSource, kStation, kSettings, kProgress}, slot::kCd, slot::kMd},
      {"several md slots", {linkclass::kMainUnit, kCdTuner, 5, 3, 0, 0},
       {kSource, kSourceDisc, kDestDisc, kSettings, kProgress}, {kSource, kStation, kDestDisc, kSettings, kProgress},
       slot::kCd, slot::kMd},
      {"dvd changer holding a cd", {linkclass::kMainUnit, caps::kDvdChanger | caps::kTuner, 0, 1, 5, 1},
       {kSource, kSourceDisc, kSettings, kProgress}, {kSource, kStation, kSettings, kProgress}, slot::kDvdChanger, slot::kMd},
      {"dvd changer holding a video disc", {linkclass::kMainUnit, caps::kDvdChanger | kCdTuner, 1, 1, 5, 2},
       {kSource, kSettings, kProgress}, {kSource, kStation, kSettings, kProgress}, slot::kCd, slot::kMd},
      {"tuner only", {linkclass::kMainUnit, caps::kTuner, 0, 1, 0, 0}, {kProgress}, {kStation, kSettings, kProgress},
       slot::kTuner, slot::kMd},
      {"hard-disk unit with tuner", {linkclass::kCdHd, kCdTuner, 5, 0, 0, 0}, {kSource, kSourceDisc, kSettings, kProgress},
       {kSource, kStation, kSettings, kProgress}, slot::kCd, slot::kHd},
      {"hard-disk unit without tuner", {linkclass::kCdHd, caps::kCd, 5, 0, 0, 0}, {kSettings, kProgress}, {}, slot::kCd,
       slot::kHd},
  };
  // All rows share the same checks, so each message carries the row's name; without it a failure
  // would not tell which system broke.
  for (const StepCase& c : cases) {
    const EasySteps steps = BuildEasySteps(c.shape);
    EXPECT_EQ(steps.main, c.main) << c.name;
    EXPECT_EQ(steps.tuner, c.tuner) << c.name;
    EXPECT_EQ(steps.sourceType, c.source) << c.name;
    EXPECT_EQ(steps.destType, c.dest) << c.name;
    // The longest list in the table has five steps, so these limits only matter once a system
    // gains more.
    EXPECT_LE(steps.main.size(), 7u) << c.name;
    EXPECT_LE(steps.tuner.size(), 8u) << c.name;
  }
}

// Adds pictures, a walk to the settings and job checks to the shared rig. Press takes a button's
// index on the current panel, and the same index means different things from step to step: 0 is
// Next on the source panel, Back on the disc and station panels, Start on the settings and Stop on
// the progress panel.
class EasyWizardProgram : public easytest::Program {
 protected:
  // A failed ASSERT here ends only this helper; the calling test goes on.
  void Shot(const char* name) {
    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(plat::test::Snapshot(Panel()->GetSafeHwnd(), apptest::OutPath(name)));
  }
  // From the source panel through the CD path to the settings step.
  void WalkToSettings() {
    // Start opens the first step again whatever index the last run left behind, so a test can call
    // this repeatedly. It needs a system whose main list has both the source and the source-disc
    // step.
    wizard->Start();
    ASSERT_EQ(wizard->CurrentStep(), kSource);
    Press(0);  // Next
    ASSERT_EQ(wizard->CurrentStep(), kSourceDisc);
    Press(1);  // Next
    ASSERT_EQ(wizard->CurrentStep(), kSettings);
  }
  // Without a job this gives -99 instead of following a null pointer, so a wait on a state fails
  // as a plain timeout.
  int JobState() { return CEasyWizard::Job(&app) != nullptr ? CEasyWizard::Job(&app)->GetState() : -99; }
  // Looks through everything the host has collected so far, so an earlier command of the same kind
  // also counts. Clear host.commands first when only a new one will do.
  bool Posted(int command) {
    return PumpUntil(
        [&] { return std::find(host.commands.begin(), host.commands.end(), command) != host.commands.end(); });
  }
};

// Every step of the CD path and the tuner's station step, with the
// stereo's titles, shows its texts whole.
TEST_F(EasyWizardProgram, EveryStepShowsItsTextsWhole) {
  StartWith(easytest::K704vt("  capacity 60\n"));
  tavtest::TextFitWatch fit;
  // Invalidating and flushing forces a complete repaint of the step before its picture is taken,
  // so the watch sees its texts drawn.
  auto show = [&](const char* picture) {
    ASSERT_NE(Panel(), nullptr);
    plat::InvalidateRect(Panel(), nullptr, true);
    plat::test::Flush();
    Shot(picture);
  };
  wizard->Start();
  show("fit_easy_source.png");
  Press(0);  // Next
  ASSERT_NE(PanelAs<CEasyDiscPanel>(), nullptr);
  show("fit_easy_disc.png");
  Press(1);  // Next
  ASSERT_NE(PanelAs<CEasyRecordPanel>(), nullptr);
  show("fit_easy_settings.png");
  Press(0);  // Start
  ASSERT_NE(PanelAs<CEasyProgressPanel>(), nullptr);
  show("fit_easy_progress.png");
  ASSERT_TRUE(PumpUntil([&] { return Panel() == nullptr && !wizard->IsStarted(); }, true));
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
}

TEST_F(EasyWizardProgram, CdRecordingFromTheWizardLeavesTheTracksAndTitlesOnTheMd) {
  StartWith(easytest::K704vt("  capacity 60\n"));
  ASSERT_NE(CEasyWizard::Job(&app), nullptr);
  // The same lists as the table's row for a five-disc changer, one MD and a tuner.
  EXPECT_EQ(wizard->MainSteps(), (std::vector<int>{kSource, kSourceDisc, kSettings, kProgress}));
  EXPECT_EQ(wizard->TunerSteps(), (std::vector<int>{kSource, kStation, kSettings, kProgress}));
  wizard->Start();
  auto* source = PanelAs<CEasySourcePanel>();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->GetChoice(), 0);
  Shot("easy_step_source.png");
  Press(0);  // Next

  auto* discs = PanelAs<CEasyDiscPanel>();
  ASSERT_NE(discs, nullptr);
  EXPECT_EQ(discs->ShownRows(), 5);
  // The second disc: the changer switches to it while the wizard waits.
  const plat::POINT choice = CEasyDiscPanel::ChoiceAt(2);
  ASSERT_TRUE(discs->PressAt(plat::POINT{choice.x + 2, choice.y + 2}));
  // Choosing a disc locks the wizard until the changer has followed. Pressing Next at once would
  // come while it may not act, so the wait below asks for both the released lock and disc 2.
  EXPECT_FALSE(wizard->MayAct());
  ASSERT_TRUE(PumpUntil([&] { return wizard->MayAct() && doc->GetCdChanger()->GetCurrentDisc() == 2; }, true));
  EXPECT_EQ(discs->PressedRow(), 2);
  Shot("easy_step_disc.png");
  Press(1);  // Next

  auto* settings = PanelAs<CEasyRecordPanel>();
  ASSERT_NE(settings, nullptr);
  std::string cd, md;
  CEasyWizard::MainUnit(&app)->GetFunctionName(slot::kCd, &cd);
  CEasyWizard::MainUnit(&app)->GetFunctionName(slot::kMd, &md);
  // The unit names come from the main unit, so the test holds whatever the stereo calls them. The
  // 2 is the disc chosen above and the 1 is the MD slot.
  EXPECT_EQ(settings->Line1(), "Record " + cd + "2 to " + md + "1 with STEREO");
  EXPECT_EQ(settings->Line2(), " in High speed.");
  Shot("easy_step_settings.png");
  Press(0);  // Start

  ASSERT_EQ(wizard->CurrentStep(), kProgress);
  ASSERT_NE(PanelAs<CEasyProgressPanel>(), nullptr);
  EXPECT_TRUE(wizard->IsStarted());
  EXPECT_FALSE(wizard->MayAct());  // the start lock until the deck records
  // The progress panel has no close command of its own.
  plat::SendMessage(Panel(), plat::WM_SYSCOMMAND, 0xF060, 0);
  EXPECT_NE(PanelAs<CEasyProgressPanel>(), nullptr);
  Shot("easy_step_progress.png");

  // Nobody presses Stop here: the panel closes by itself when the recording has run to its end.
  ASSERT_TRUE(PumpUntil([&] { return Panel() == nullptr && !wizard->IsStarted(); }, true));
  EXPECT_TRUE(Posted(CEasyWizard::kCmdRecordingEnded));
  EXPECT_TRUE(wizard->MayAct());
  const std::vector<std::string> titles = {"Gamma", "Delta", "Epsilon"};
  // The last title goes out as the run closes.
  ASSERT_TRUE(PumpUntil([&] { return stereo->Md().Tracks().size() == 3 && stereo->Md().Tracks()[2].title != ""; }));
  const auto disc = stereo->Md();
  // Fatal, because the loop below indexes the disc's tracks by the number of expected titles.
  ASSERT_EQ(disc.Tracks().size(), titles.size());
  for (std::size_t i = 0; i < titles.size(); ++i) EXPECT_EQ(disc.Tracks()[i].title, titles[i]) << i;
}

TEST_F(EasyWizardProgram, TunerRecordingIsTitledByItsStation) {
  StartWith(easytest::K704vt("  capacity 60\n"));
  wizard->Start();
  auto* source = PanelAs<CEasySourcePanel>();
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(source->PressAt(plat::POINT{CEasySourcePanel::kTunerAt.x + 2, CEasySourcePanel::kTunerAt.y + 2}));
  Press(0);  // Next
  ASSERT_EQ(wizard->GetSourceType(), slot::kTuner);
  ASSERT_EQ(wizard->CurrentStep(), kStation);
  EXPECT_TRUE(Posted(CEasyWizard::kCmdBlockView));

  // Back to the source panel: "TUNER" is chosen again; then on again.
  Press(0);
  ASSERT_NE(PanelAs<CEasySourcePanel>(), nullptr);
  // Choice 1 is the tuner, where the CD test found 0. The panel is looked up anew because the step
  // has changed since the source pointer was taken.
  EXPECT_EQ(PanelAs<CEasySourcePanel>()->GetChoice(), 1);
  Press(0);

  auto* station = PanelAs<CEasyStationPanel>();
  ASSERT_NE(station, nullptr);
  CEasyPresetList* list = station->PresetList();
  ASSERT_EQ(list->GetPresetCount(), 8);
  // Down on the fourth row scrolls to rows 2 to 5.
  const int fourthRow = station->BandCount() + 3;
  ASSERT_TRUE(PumpUntil([&] { return wizard->MayAct(); }));
  // The navigator counts the band buttons first and the visible rows after them from 0, so the
  // fourth row is BandCount() + 3.
  station->Navigator().SetCurrent(fourthRow);
  plat::MSG down;
  down.hwnd = station;
  down.message = plat::WM_KEYDOWN;
  down.wParam = plat::VK_DOWN;
  // The key is handed straight to the panel's message filter; true means the panel used it up.
  EXPECT_TRUE(station->PreTranslateMessage(&down));
  EXPECT_EQ(list->GetFirstVisible(), 2);
  // The third visible row is preset 4.
  const plat::POINT row = CEasyPresetList::RowButtonAt(2);
  ASSERT_TRUE(station->PressAt(plat::POINT{row.x + 2, row.y + 2}));
  // The visible rows count from 0 and the presets from 1: with preset 2 on top, row 2 is preset 2
  // + 2 = 4.
  EXPECT_EQ(list->GetSelected(), 4);
  // Waits for the tuner itself, not just the list, to be on preset 4, since the track's title at
  // the end is taken from that station.
  ASSERT_TRUE(PumpUntil([&] { return CEasyWizard::Tuner(&app)->GetPresetNo() == 4; }));
  Shot("easy_step_station.png");
  Press(1);  // Next

  auto* settings = PanelAs<CEasyRecordPanel>();
  ASSERT_NE(settings, nullptr);
  std::string tuner;
  CEasyWizard::MainUnit(&app)->GetFunctionName(slot::kTuner, &tuner);
  // rfind from position 0 compares with 0 only when the line starts with this text; the
  // destination after it is left open.
  EXPECT_EQ(settings->Line1().rfind("Record " + tuner + " to ", 0), 0u) << settings->Line1();
  EXPECT_EQ(settings->Line2(), " in Normal speed.");
  // The recording is prepared as soon as the settings show.
  ASSERT_TRUE(PumpUntil([&] { return JobState() == recstate::kDeckArmed; }));
  Press(0);  // Start
  ASSERT_EQ(wizard->CurrentStep(), kProgress);
  // The tuner path passes through its own states, kDeckArmed and then kDeckRecording, whereas the
  // CD path is awaited as kRecording.
  ASSERT_TRUE(PumpUntil([&] { return JobState() == recstate::kDeckRecording; }, true));
  for (int s = 0; s < 5; ++s) stereo->Advance(1000);
  Press(0);  // Stop
  EXPECT_EQ(Panel(), nullptr);
  // Stop goes back to the settings' place in the tuner list (source 0, station 1, settings 2) but
  // shows no panel.
  EXPECT_EQ(wizard->GetIndex(), 2);
  ASSERT_TRUE(PumpUntil([&] { return JobState() == recstate::kIdle && stereo->Md().Tracks().size() == 1; }, true));
  // The title is written after the track exists, so it gets a wait of its own.
  ASSERT_TRUE(PumpUntil([&] { return stereo->Md().Tracks()[0].title == "FM Station 4"; }, true));
}

TEST_F(EasyWizardProgram, BackCancelAndStopLeaveTheRightStep) {
  StartWith(easytest::K704vt("  capacity 60\n"));
  wizard->Start();
  Press(1);  // Cancel on the source panel
  EXPECT_EQ(Panel(), nullptr);
  // Cancel closes the panel but keeps the index of the step it was pressed on: 0 here, 2 from the
  // settings further down.
  EXPECT_EQ(wizard->GetIndex(), 0);
  EXPECT_TRUE(Posted(CEasyWizard::kCmdUnblockView));

  WalkToSettings();
  Press(1);  // Back
  EXPECT_EQ(wizard->CurrentStep(), kSourceDisc);
  Press(0);  // Back
  EXPECT_EQ(wizard->CurrentStep(), kSource);
  // Back from the first step leaves the wizard without a panel.
  wizard->Go(CEasyWizard::kBack);
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_EQ(wizard->GetIndex(), -1);

  WalkToSettings();
  Press(2);  // Cancel
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_EQ(wizard->GetIndex(), 2);

  WalkToSettings();
  // A Record while the settle lock holds does nothing.
  wizard->OnUpdate(CUpdateHint(20, HintCode::kTracksRebuilt, 0));
  EXPECT_FALSE(wizard->MayAct());
  EXPECT_TRUE(plat::test::IsTimerSet(&host, CEasyWizard::kTimerTimeout));
  // Calls the wizard directly, so it is the wizard's own check of the lock that is tested and not
  // a disabled button.
  wizard->Go(CEasyWizard::kRecord);
  EXPECT_EQ(wizard->CurrentStep(), kSettings);
  ASSERT_TRUE(plat::test::FireTimer(&host, CEasyWizard::kTimerTimeout));
  EXPECT_TRUE(wizard->MayAct());

  Press(0);  // Start
  ASSERT_EQ(wizard->CurrentStep(), kProgress);
  ASSERT_TRUE(PumpUntil([&] { return JobState() == recstate::kRecording; }, true));
  // Drops the commands of the earlier walks, so that the check at the end can only be met by this
  // recording's end.
  host.commands.clear();
  Press(0);  // Stop
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_EQ(wizard->GetIndex(), 2);
  EXPECT_TRUE(wizard->IsAborted());
  // The panel is gone at once, but the job still needs time to wind down to idle.
  ASSERT_TRUE(PumpUntil([&] { return JobState() == recstate::kIdle; }, true));
  EXPECT_TRUE(Posted(CEasyWizard::kCmdRecordingEnded));
}

// Gives n profile lines, for n = 2 "track 0:30 sp T1" and "track 0:30 sp T2". The number in the
// title shows which tracks survive an erase, as their positions shift.
std::string Tracks(int n) {
  std::string out;
  for (int i = 1; i <= n; ++i) out += "  track 0:30 sp T" + std::to_string(i) + "\n";
  return out;
}

TEST_F(EasyWizardProgram, MdSpaceErasesARangeGivenBackwards) {
  StartWith(easytest::K704vt(Tracks(10) + "  capacity 60\n"));
  WalkToSettings();
  auto* settings = PanelAs<CEasyRecordPanel>();
  ASSERT_NE(settings, nullptr);
  Press(3);  // the MD-space panel
  CEasyMdSpacePanel* space = settings->SecondPanel();
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->GetTrackCount(), 10);
  EXPECT_EQ(space->GetMode(), 0);
  EXPECT_GT(space->GetRecordableSeconds(), 0);
  EXPECT_TRUE(plat::test::Snapshot(space->GetSafeHwnd(), apptest::OutPath("easy_step_md_space.png")));

  // Ranges that name no track keep the panel open.
  const struct {
    const char* from;
    const char* to;
  } bad[] = {{"0", "5"}, {"", "5"}, {"3", "11"}, {"x", "2"}};
  // With ten tracks on the disc, 0 lies below the first and 11 past the last, while an empty or
  // non-numeric end names no track. Each must bring exactly one box, hence the clearing on every
  // pass.
  for (const auto& b : bad) {
    answers.boxes.clear();
    space->SetRange(b.from, b.to);
    space->PressAt(plat::POINT{CEasyMdSpacePanel::kOk.at.x + 4, CEasyMdSpacePanel::kOk.at.y + 4});
    plat::test::Flush();
    ASSERT_EQ(answers.boxes.size(), 1u) << b.from << "-" << b.to;
    EXPECT_EQ(answers.boxes[0].text, plat::LoadString(61211));
    EXPECT_EQ(settings->SecondPanel(), space);
  }

  answers.boxes.clear();
  // The ends are put in order first: 8 to 3 erases tracks 3 to 8, six of ten, which leaves T1, T2,
  // T9 and T10.
  space->SetRange("8", "3");
  space->PressAt(plat::POINT{CEasyMdSpacePanel::kOk.at.x + 4, CEasyMdSpacePanel::kOk.at.y + 4});
  ASSERT_TRUE(PumpUntil([&] { return settings->SecondPanel() == nullptr; }));
  // A good range must bring no box; if one shows up, its text becomes the failure message.
  for (const auto& b : answers.boxes) ADD_FAILURE() << b.text;
  ASSERT_TRUE(PumpUntil([&] { return stereo->Md().Tracks().size() == 4; }));
  const auto disc = stereo->Md();
  EXPECT_EQ(disc.Tracks()[0].title, "T1");
  EXPECT_EQ(disc.Tracks()[1].title, "T2");
  EXPECT_EQ(disc.Tracks()[2].title, "T9");
  EXPECT_EQ(disc.Tracks()[3].title, "T10");
  EXPECT_EQ(wizard->CurrentStep(), kSettings);
}

// An erase of the MD space panel the MD deck leaves unanswered while the
// main unit answers the watch's probe: no box while the erase waits or the
// program doubts the link; the deck's word once the probe is answered. An
// erase the deck refuses is told at once, before the panel closes.
TEST_F(EasyWizardProgram, MdSpaceEraseLeftUnansweredWaitsForTheLinksVerdict) {
  constexpr int kMdA = 0xB0, kEraseTracks = 0xCF;
  StartWith(easytest::K704vt(Tracks(6) + "  capacity 60\n"));
  ASSERT_NE(app.GetLinkLoss(), nullptr);
  WalkToSettings();
  auto* settings = PanelAs<CEasyRecordPanel>();
  ASSERT_NE(settings, nullptr);
  const std::string lost = plat::LoadString(kIdsNoResponse);
  const CLinkWatch* watch = app.GetLinkLoss()->Watch();
  // Neither pass erases anything, so the second one starts from the same six tracks.
  for (const bool silent : {true, false}) {
    SCOPED_TRACE(silent ? "unanswered" : "refused");
    answers.boxes.clear();
    Press(3);  // the MD-space panel
    CEasyMdSpacePanel* space = settings->SecondPanel();
    ASSERT_NE(space, nullptr);
    bool panelOpen = false, doubted = false;  // as the box showed
    // Notes the state at the moment the box appears, because by the end of the wait below the
    // panel is closed in both cases and the order could no longer be told.
    answers.onBox = [&](const apptest::Answers::Box&) {
      panelOpen = settings->SecondPanel() != nullptr;
      doubted = watch->Doubts() || watch->GetState() != CLinkWatch::State::kAnswering;
    };
    space->SetRange("2", "2");
    // The fault hits only the erase command to the MD deck; the main unit goes on answering, so
    // the link watch's probe succeeds.
    stereo->InjectFault(silent ? sim::Fault::NoAnswer(kMdA, kEraseTracks) : sim::Fault::Error(kMdA, kEraseTracks));
    space->PressAt(plat::POINT{CEasyMdSpacePanel::kOk.at.x + 4, CEasyMdSpacePanel::kOk.at.y + 4});
    // Asks for both events in either order: an unanswered erase closes the panel before the box, a
    // refused one shows the box first.
    ASSERT_TRUE(PumpUntil([&] { return settings->SecondPanel() == nullptr && !answers.boxes.empty(); }));
    stereo->ClearFaults();
    plat::test::Flush();
    // The callback refers to variables of this loop pass and must not outlive them.
    answers.onBox = nullptr;
    ASSERT_EQ(answers.boxes.size(), 1u) << answers.boxes.back().text;
    EXPECT_NE(answers.boxes[0].text, lost);
    EXPECT_FALSE(answers.boxes[0].text.empty());
    EXPECT_EQ(answers.boxes[0].type, static_cast<plat::UINT>(plat::MB_ICONHAND));
    EXPECT_EQ(panelOpen, !silent) << "the box showed " << (panelOpen ? "before" : "after") << " the erase ended";
    if (silent) EXPECT_FALSE(doubted) << "a box while the program doubted the link";
    EXPECT_EQ(stereo->Md().Tracks().size(), 6u);
  }
}

TEST(EasyMdSpace, TimeLineShowsDashesForANegativeTime) {
  // Outside the program: no MD deck, the time reads as unknown.
  CEasyWizard wizard(nullptr, nullptr);
  // The panel gets no window here; only its text is asked for.
  CEasyMdSpacePanel panel(&wizard, nullptr);
  EXPECT_EQ(panel.TimeLine(), "MD recordable time : --minutes--seconds");
}

TEST(EasyAlbumMenu, CommandsMapToAlbumsOnly) {
  // The album is the command minus 10000 plus 1, so 10509 is album 510, the last one. Commands on
  // either side of that range give 0, meaning no album.
  EXPECT_EQ(CEasyMenuWnd::AlbumOfCommand(10000), 1);
  EXPECT_EQ(CEasyMenuWnd::AlbumOfCommand(10509), 510);
  EXPECT_EQ(CEasyMenuWnd::AlbumOfCommand(10510), 0);
  EXPECT_EQ(CEasyMenuWnd::AlbumOfCommand(9999), 0);
  // Not on the hard-disk unit's function: no menu.
  EXPECT_TRUE(CEasyMenuWnd::BuildMenu(nullptr).IsNull());
}

}  // namespace
