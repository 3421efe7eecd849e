// The recording window: its layout, the registration of dragged tracks, a
// synchro run to the end, the tuner's titled recording, following the
// unit's function and closing during a run; in the program's document
// against the simulated stereo.
#include <gtest/gtest.h>

#include "panes/source_draw_part.h"
#include "skin/mode_button.h"
#include "panes/source_label.h"
#include "panes/source_panel.h"
#include "panes/track_list.h"
#include "sourcewin/disc_pane.h"
#include "sourcewin/disc_pane_variants.h"
#include "sourcewin/rec_panel.h"
#include "sourcewin/transport_panel.h"
#include "tests/common/text_fit.h"
#include "tests/recording/dubbing_rig.h"
#include "tests/recording/dubbing_window.h"
#include "app/api/pc_sources.h"
#include "mdedit/mdedit_parts.h"
#include "platform/ui/dialog.h"
#include "app/pccd_drive_api.h"
#include "units/cd_deck.h"
#include "units/md_deck.h"
#include "units/source_type.h"
#include "units/system_unit.h"
#include "units/update_hint.h"
#include "tests/common/window_kinds.h"

using namespace plat;
using dubtest::DubbingProgram;
using dubtest::DubbingWindow;
using dubtest::ExpectRect;
using dubtest::OutPath;
using dubtest::RowPoint;

TEST(DubbingLayout, PanesAndStripShareTheWidth) {
  struct Case {
    const char* name;
    int w, h;
    RECT source, strip, target, animation;
  };
  const Case cases[] = {
      {"narrowest", 200, 400, {0, 0, 71, 400}, {72, 0, 129, 400}, {130, 0, 200, 400}, {76, 140, 126, 202}},
      {"odd remainder", 201, 382, {0, 0, 71, 382}, {72, 0, 129, 382}, {130, 0, 201, 382}, {76, 140, 126, 202}},
      {"window default", 844, 382, {0, 0, 393, 382}, {394, 0, 451, 382}, {452, 0, 844, 382}, {398, 140, 448, 202}},
      // The animation keeps its frames' size in a maximised window, and
      // gives way to the strip's lower buttons in a low one.
      {"maximised", 1280, 940, {0, 0, 611, 940}, {612, 0, 669, 940}, {670, 0, 1280, 940}, {616, 140, 666, 202}},
      {"low", 844, 340, {0, 0, 393, 340}, {394, 0, 451, 340}, {452, 0, 844, 340}, {398, 140, 448, 180}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CDubbingView::Layout l = CDubbingView::ComputeLayout(c.w, c.h);
    ExpectRect(l.source, c.source, "source");
    ExpectRect(l.strip, c.strip, "strip");
    ExpectRect(l.target, c.target, "target");
    ExpectRect(l.animation, c.animation, "animation");
  }
}

TEST(DubbingLayout, DestinationAndModeNibbles) {
  EXPECT_EQ(CDubbingView::ChooseDestination(true, true), slot::kMd);
  EXPECT_EQ(CDubbingView::ChooseDestination(true, false), slot::kMd);
  EXPECT_EQ(CDubbingView::ChooseDestination(false, true), slot::kHd);
  EXPECT_EQ(CDubbingView::ChooseDestination(false, false), slot::kNone);
  EXPECT_EQ(CDubbingView::ModeNibble(0), 0x4u);
  EXPECT_EQ(CDubbingView::ModeNibble(1), 0x2u);
  EXPECT_EQ(CDubbingView::ModeNibble(2), 0x4u);  // not offered: the standard pane
  EXPECT_EQ(CDubbingView::ModeNibble(3), 0x1u);
}

TEST_F(DubbingWindow, OpensFromTheBarWithTheSourceBesideTheMd) {
  CDubbingView* view = OpenAndLoad();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetSourceType(), slot::kCd);
  EXPECT_EQ(view->GetTargetType(), slot::kMd);
  ASSERT_NE(view->GetSourcePane(), nullptr);
  ASSERT_NE(view->GetTargetPane(), nullptr);
  ASSERT_NE(view->GetStrip(), nullptr);
  EXPECT_EQ(view->GetDisplayFlags(CDubbingView::kAreaSource), kindword::kDubbingSourceDevice);
  EXPECT_EQ(view->GetDisplayFlags(CDubbingView::kAreaTarget), kindword::kDubbingTargetDevice);
  RECT client;
  GetClientRect(view->GetSafeHwnd(), &client);
  const CDubbingView::Layout l = CDubbingView::ComputeLayout(client.Width(), client.Height());
  ExpectRect(view->GetAreaRect(CDubbingView::kAreaSource), l.source, "source");
  ExpectRect(view->GetAreaRect(CDubbingView::kAreaTarget), l.target, "target");
  ExpectRect(view->GetAreaRect(CDubbingView::kAreaStrip), l.strip, "strip");
  EXPECT_GT(Rows(view->GetSourcePane()), 2);
  EXPECT_TRUE(view->IsReady());
  EXPECT_TRUE(test::Snapshot(view->GetSafeHwnd(), OutPath("dubbing_window_open.png")));
}

// The window's frame, which its view covers whole, never draws: it holds
// no picture of its own, only the view does.
TEST_F(DubbingWindow, OnlyTheViewHoldsAPictureNotTheFrameItCovers) {
  CDubbingView* view = OpenAndLoad();
  ASSERT_NE(view, nullptr);
  HWND frame = GetParent(view->GetSafeHwnd());
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(IsWindowVisible(frame));
  EXPECT_EQ(test::SurfaceBytes(frame), 0u);
  EXPECT_GT(test::SurfaceBytes(view->GetSafeHwnd()), 0u);
}

TEST_F(DubbingWindow, TwoDraggedCdTracksAreRegisteredAndRecordedInSynchro) {
  CDubbingView* view = OpenAndLoad();
  ASSERT_NE(view, nullptr);
  CRecFuncPanel* rec = view->GetStrip()->GetRecPanel();
  ASSERT_NE(rec, nullptr);
  // From manual mode a drag switches the strip to synchro and still registers.
  rec->SetSynchroMode(0);
  Drag(view, RowPoint(view->GetSourcePane(), 1), RowPoint(view->GetTargetPane(), 1));
  EXPECT_TRUE(dragShown);
  EXPECT_EQ(dragCursor, CSubWindowView::kCurDrag);
  EXPECT_FALSE(view->IsDragRectShown());
  EXPECT_TRUE(Shown("Switch to Synchro recording mode."));
  EXPECT_EQ(rec->GetSynchroMode(), 1);
  ASSERT_EQ(Registered(), (std::vector<std::string>{"Alpha"}));
  boxes.clear();
  Drag(view, RowPoint(view->GetSourcePane(), 2), RowPoint(view->GetTargetPane(), 1));
  EXPECT_FALSE(Shown("Switch to Synchro"));
  ASSERT_EQ(Registered(), (std::vector<std::string>{"Alpha", "Beta"}));
  EXPECT_EQ(JobState(), recstate::kRegistered);
  // The MD pane lists the entries after its own tracks.
  CMdDeck* md = rig->doc->GetMdA();
  std::string title;
  md->GetTrackTitle(kTextFirst, 2, &title, md->GetCurrentDisc());
  EXPECT_EQ(title, "Beta");
  EXPECT_TRUE(PumpUntil([&] { return Rows(view->GetTargetPane()) == 2; }));
  InvalidateRect(view->GetSafeHwnd(), nullptr, false);
  EXPECT_TRUE(test::Snapshot(view->GetSafeHwnd(), OutPath("dubbing_window_registered.png")));

  // R records in synchro; both panes follow the run and end stopped.
  CtrlR(view);
  ASSERT_TRUE(PumpUntil([&] { return JobState() == recstate::kRecording; }, true));
  EXPECT_TRUE(PumpUntil([&] { return view->GetAnimationFrame() >= 0; }, true));
  InvalidateRect(view->GetSafeHwnd(), nullptr, false);
  EXPECT_TRUE(test::Snapshot(view->GetSafeHwnd(), OutPath("dubbing_window_recording.png")));
  ASSERT_TRUE(PumpUntil([&] { return JobState() == recstate::kIdle && rig->stereo.Md().Tracks().size() == 2; }, true,
                        60000));
  const auto tracks = rig->stereo.Md().Tracks();
  EXPECT_EQ(tracks[0].title, "Alpha");
  EXPECT_EQ(tracks[1].title, "Beta");
  EXPECT_TRUE(PumpUntil([&] {
    return rig->doc->GetCdChanger()->CurrentPlayState() == PlayState::kStop && md->CurrentPlayState() == PlayState::kStop &&
           !view->IsAnimating();
  }, true));
  EXPECT_TRUE(view->IsReady());
}

// With nothing registered REC stays greyed in SYNCHRO and Ctrl+R starts
// nothing; in MANUAL, REC alone records the stereo's function, the MD held
// in recording pause for it; a registered track enables REC in SYNCHRO.
TEST_F(DubbingWindow, RecAloneRecordsInManualAndWaitsForARegistrationInSynchro) {
  CDubbingView* view = OpenAndLoad();
  ASSERT_NE(view, nullptr);
  CRecFuncPanel* rec = view->GetStrip()->GetRecPanel();
  ASSERT_NE(rec, nullptr);
  ASSERT_EQ(rec->GetSynchroMode(), 1);
  ASSERT_TRUE(Registered().empty());
  const auto recGreyed = [&] { return (rec->Button(CRecFuncPanel::kRec).GetState() & CSkinButton::kDisabled) != 0; };
  EXPECT_TRUE(recGreyed());
  const std::size_t tracks = rig->stereo.Md().Tracks().size();
  CtrlR(view);
  rig->Settle();
  EXPECT_EQ(rig->stereo.Md().play_state, 16) << "REC greyed starts nothing";
  EXPECT_EQ(JobState(), recstate::kIdle);
  EXPECT_TRUE(boxes.empty());

  rec->SetSynchroMode(0);
  EXPECT_FALSE(recGreyed());
  CtrlR(view);
  ASSERT_TRUE(PumpUntil([&] { return rig->stereo.Md().play_state == 22; }))
      << "state " << int(rig->stereo.Md().play_state) << " boxes " << boxes.size();
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(PumpUntil([&] { return JobState() == recstate::kDeckArmed; }));
  EXPECT_EQ(rig->Unit()->GetCurrentSlot(), slot::kCd);
  EXPECT_EQ(rig->stereo.Md().Tracks().size(), tracks);
  rig->doc->GetMdA()->Stop();
  ASSERT_TRUE(PumpUntil([&] { return rig->stereo.Md().play_state == 16 && !view->IsAnimating(); }));
  EXPECT_EQ(JobState(), recstate::kIdle);
  // Once stopped, REC alone again holds the deck in recording pause again.
  CtrlR(view);
  EXPECT_TRUE(PumpUntil([&] { return rig->stereo.Md().play_state == 22; }));
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  rig->doc->GetMdA()->Stop();
  EXPECT_TRUE(PumpUntil([&] { return JobState() == recstate::kIdle && !view->IsAnimating(); }));

  // Back in SYNCHRO a registered track enables REC.
  rec->SetSynchroMode(1);
  EXPECT_TRUE(recGreyed());
  Drag(view, RowPoint(view->GetSourcePane(), 1), RowPoint(view->GetTargetPane(), 1));
  ASSERT_EQ(Registered(), (std::vector<std::string>{"Alpha"}));
  EXPECT_TRUE(PumpUntil([&] { return !recGreyed(); }));
}

// REC alone in MANUAL with the MD's list longer than its pane: the row of
// the track the deck stands ready to record is scrolled into view.
TEST_F(DubbingWindow, AManualRecordingShowsItsNewRowBelowAFullList) {
  std::string profile = dubtest::ShortDiscs();
  std::string tracks;
  for (int t = 1; t <= 30; ++t) tracks += "  track 0:05 Piece " + std::to_string(t) + "\n";
  profile.replace(profile.find("md-a\n  title Blank\n"), std::string("md-a\n  title Blank\n").size(),
                  "md-a\n  title Long\n" + tracks);
  CDubbingView* view = OpenAndLoad(profile);
  ASSERT_NE(view, nullptr);
  CTrackList* list = view->GetTargetPane()->GetSourcePanel()->GetTrackList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return list->GetRowCount() == 30; }));
  ASSERT_LT(list->GetVisibleRows(), 30);
  view->GetStrip()->GetRecPanel()->SetSynchroMode(0);
  CtrlR(view);
  ASSERT_TRUE(PumpUntil([&] { return rig->stereo.Md().play_state == 22 && list->GetRowCount() == 31; }));
  rig->Settle();
  int first = 0, last = 0;
  list->GetVisibleRange(&first, &last);
  EXPECT_GE(last, 31) << "first " << first;
  EXPECT_LE(first, 31);
  rig->doc->GetMdA()->Stop();
  EXPECT_TRUE(PumpUntil([&] { return JobState() == recstate::kIdle && !view->IsAnimating(); }));
}

TEST_F(DubbingWindow, TunerDragRecordsTheStationUnderItsPresetName) {
  CDubbingView* view = OpenAndLoad(dubtest::ShortDiscs("tuner"));
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->GetSourceType(), slot::kTuner);
  CTuner* tuner = rig->doc->GetTuner();
  ASSERT_NE(tuner, nullptr);
  const std::string name = dubtest::Stations().GetPresetName(tuner->GetPresetNo(), tuner->GetBand());
  // The effect sounds wait for the deck's recording pause.
  rig->app.StartEffectTimer();
  rig->app.m_nAwaitedDeckState = PlayState::kRecordStandby;
  Drag(view, RowPoint(view->GetSourcePane(), 1), RowPoint(view->GetTargetPane(), 1));
  // Nothing is registered: the deck waits in recording pause.
  ASSERT_TRUE(PumpUntil([&] { return JobState() == recstate::kDeckArmed; }));
  EXPECT_NE(tuner->GetSavedPreset(), 0);
  EXPECT_TRUE(PumpUntil([&] { return rig->app.m_nAwaitedDeckState == PlayState::kNone; }));
  EXPECT_EQ(rig->app.GetLoopSound(1), 2) << "the pause's looped sound";
  rig->app.SetLoopSound(-1, 1);
  // REC's hint returns the tuner to the station and releases the pause.
  rig->doc->Broadcast(CUpdateHint(hint::kCategoryMdA, CRecFuncPanel::kHintRecord, 0));
  ASSERT_TRUE(PumpUntil([&] { return JobState() == recstate::kDeckRecording; }, true));
  EXPECT_EQ(tuner->GetSavedPreset(), 0);
  for (int s = 0; s < 5; ++s) rig->stereo.Advance(1000);
  rig->doc->GetMdA()->Stop();
  ASSERT_TRUE(PumpUntil([&] { return JobState() == recstate::kIdle && rig->stereo.Md().Tracks().size() == 1; }, true));
  EXPECT_TRUE(PumpUntil([&] { return rig->stereo.Md().Tracks()[0].title == name; }, true));
}

TEST_F(DubbingWindow, FunctionChangeFollowsOrClosesWhileRegistered) {
  CDubbingView* view = OpenAndLoad();
  ASSERT_NE(view, nullptr);
  auto* frame = dynamic_cast<CDiscWinBase*>(rig->app.GetRecordingWindow());
  // Without a registration the source pane follows; the libraries leave it.
  view->FollowFunction(slot::kMusicLibrary);
  EXPECT_EQ(view->GetSourceType(), slot::kCd);
  rig->Unit()->SelectFunction(slot::kTuner);
  ASSERT_TRUE(PumpUntil([&] { return view->GetSourceType() == slot::kTuner; }));
  EXPECT_EQ(frame->IsHidden(), 0);
  rig->Unit()->SelectFunction(slot::kCd);
  ASSERT_TRUE(PumpUntil([&] {
    return view->GetSourceType() == slot::kCd && Rows(view->GetSourcePane()) > 0 &&
           view->GetSourcePane()->CanAcceptInput() && view->GetTargetPane()->CanAcceptInput();
  }));
  // The changer's reports of the switch arrive before the drag: one that
  // came during it would rebuild the list under the pressed row.
  rig->Settle();
  // With one, the window closes once the user agrees to drop it.
  Drag(view, RowPoint(view->GetSourcePane(), 1), RowPoint(view->GetTargetPane(), 1));
  ASSERT_TRUE(PumpUntil([&] { return JobState() == recstate::kRegistered; }));
  boxes.clear();
  answers = {IDOK, IDOK};
  rig->Unit()->SelectFunction(slot::kTuner);
  ASSERT_TRUE(PumpUntil([&] { return frame->IsHidden() == 1; })) << ::testing::PrintToString(boxes);
  // Once each, however often the unit tells of the change.
  EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(),
                          [](const std::string& b) { return b.find("The function was changed") != std::string::npos; }),
            1);
  EXPECT_TRUE(Shown("Closing the window will stop recording."));
  EXPECT_FALSE(IsWindowVisible(frame));
  EXPECT_EQ(JobState(), recstate::kIdle);
  EXPECT_TRUE(Registered().empty());
}

// A registration waiting for REC belongs to the window: closing asks first,
// Cancel keeps both, OK drops the registration with the window.
TEST_F(DubbingWindow, ClosingWithARegistrationAsksAndDropsIt) {
  CDubbingView* view = OpenAndLoad();
  ASSERT_NE(view, nullptr);
  auto* frame = dynamic_cast<CDiscWinBase*>(rig->app.GetRecordingWindow());
  const int mdRows = Rows(view->GetTargetPane());
  Drag(view, RowPoint(view->GetSourcePane(), 1), RowPoint(view->GetTargetPane(), 1));
  ASSERT_EQ(JobState(), recstate::kRegistered);
  ASSERT_TRUE(PumpUntil([&] { return Rows(view->GetTargetPane()) == mdRows + 1; }));
  answers = {IDCANCEL};
  SendMessage(view, WM_COMMAND, CSubWindowView::kCmdClose, 0);
  EXPECT_TRUE(Shown("Closing the window will stop recording."));
  EXPECT_EQ(frame->IsHidden(), 0);
  EXPECT_EQ(Registered(), (std::vector<std::string>{"Alpha"}));
  boxes.clear();
  answers = {IDOK};
  SendMessage(view, WM_COMMAND, CSubWindowView::kCmdClose, 0);
  EXPECT_TRUE(Shown("Closing the window will stop recording."));
  EXPECT_EQ(frame->IsHidden(), 1);
  EXPECT_EQ(JobState(), recstate::kIdle);
  EXPECT_TRUE(Registered().empty());
  EXPECT_TRUE(PumpUntil([&] { return Rows(view->GetTargetPane()) == mdRows; }));
}

// While the recording window shows, the changers and MD-A carry its bit in
// their selection word; closing (hiding) the window clears it.
TEST_F(DubbingWindow, WhileItShowsTheDecksSelectionCarriesItsBit) {
  CDubbingView* view = OpenAndLoad();
  ASSERT_NE(view, nullptr);
  // Setting no bit answers the deck's selection word as it stands.
  auto marked = [&](CDiscDeck* deck) {
    return deck != nullptr && (deck->SetSelectModeBit(0, 1) & selectbit::kDubbingWindow) != 0;
  };
  CDiscDeck* decks[] = {rig->doc->GetCdChanger(), rig->doc->GetMdA()};
  for (CDiscDeck* deck : decks) EXPECT_TRUE(marked(deck));
  SendMessage(view, WM_COMMAND, CSubWindowView::kCmdClose, 0);
  ASSERT_EQ(dynamic_cast<CDiscWinBase*>(rig->app.GetRecordingWindow())->IsHidden(), 1);
  for (CDiscDeck* deck : decks) EXPECT_FALSE(marked(deck));
}

TEST_F(DubbingWindow, ClosingDuringARunAsksAndCancelKeepsItRunning) {
  CDubbingView* view = OpenAndLoad();
  ASSERT_NE(view, nullptr);
  auto* frame = dynamic_cast<CDiscWinBase*>(rig->app.GetRecordingWindow());
  Drag(view, RowPoint(view->GetSourcePane(), 1), RowPoint(view->GetTargetPane(), 1));
  ASSERT_EQ(JobState(), recstate::kRegistered);
  CtrlR(view);
  ASSERT_TRUE(PumpUntil([&] { return JobState() == recstate::kRecording; }, true));
  answers = {IDCANCEL};
  SendMessage(view, WM_COMMAND, CSubWindowView::kCmdClose, 0);
  EXPECT_TRUE(Shown("Closing the window will stop recording."));
  EXPECT_EQ(JobState(), recstate::kRecording);
  EXPECT_EQ(frame->IsHidden(), 0);
  answers = {IDOK};
  SendMessage(view, WM_COMMAND, CSubWindowView::kCmdClose, 0);
  EXPECT_EQ(frame->IsHidden(), 1);
  EXPECT_TRUE(PumpUntil([&] { return JobState() == recstate::kIdle; }, true));
}

namespace {

// A PC source (music files or the PC CD) whose selection, lengths, missing
// files and data tracks the test sets.
class FakeFiles : public CDiscDeck, public CFileMediaApi, public CPccdDriveApi {
 public:
  FakeFiles() = default;
  int GetSelectedTracks(std::vector<int>* out, int) override {
    *out = selected;
    return static_cast<int>(selected.size());
  }
  int GetTrackTime(int, int track) override { return seconds.at(static_cast<std::size_t>(track - 1)); }
  int GetDiscText(int, std::string*, int) override { return 0; }
  int IsTrackFileMissing(int index, int) override { return index + 1 == missing ? 1 : 0; }
  int GetDriveList(int*) override { return 0; }
  int GetCurrentDrive() override { return -1; }
  bool IsDriveAvailable(int) override { return false; }
  int SelectDrive(int) override { return 0; }
  int IsDataTrack(int track) const override { return track == data ? 1 : 0; }
  std::vector<int> selected;
  int data = 0;
  std::vector<int> seconds{200, 5, 6, 180};
  int missing = 0;
};

}  // namespace

TEST(DubbingRegistration, SelectedPcFilesAreCheckedBeforeRegistering) {
  struct Case {
    const char* name;
    FunctionSlot sourceType;
    std::vector<int> selected;
    int missing;
    int refusal;
    int data = 0;
  };
  const Case cases[] = {
      {"long tracks register", slot::kAudioFile, {1, 4}, 0, 0},
      {"six seconds is long enough", slot::kAudioFile, {3}, 0, 0},
      {"five seconds is too short", slot::kAudioFile, {1, 2}, 0, CDubbingView::kIdsTrackTooShort},
      {"a missing file comes first", slot::kAudioFile, {4, 2}, 4, CDubbingView::kIdsNotMusicFiles},
      {"nothing selected", slot::kAudioFile, {}, 0, 0},
      {"the list ends at 0", slot::kAudioFile, {1, 0, 2}, 0, 0},
      {"other sources are not checked", slot::kCd, {2}, 2, 0},
      {"a data track on the PC CD", slot::kPcCd, {1, 3}, 0, CDubbingView::kIdsDataTracks, 3},
      {"PC CD audio tracks of any length", slot::kPcCd, {1, 2}, 0, 0, 3},
      {"the changer's data tracks are not asked", slot::kCd, {3}, 0, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFiles files;
    files.selected = c.selected;
    files.missing = c.missing;
    files.data = c.data;
    EXPECT_EQ(CDubbingView::SelectionRefusal(c.sourceType, &files, 1), c.refusal);
  }
}

// The window's texts show whole and stand free: open, with the whole CD
// registered, and recording.
TEST_F(DubbingWindow, ItsTextsShowWholeOpenRegisteredAndRecording) {
  tavtest::TextFitWatch fit;
  CDubbingView* view = OpenAndLoad();
  ASSERT_NE(view, nullptr);
  const HWND w = view->GetSafeHwnd();
  auto show = [&](const char* picture) {
    InvalidateRect(w, nullptr, false);
    test::Flush();
    EXPECT_TRUE(test::Snapshot(w, OutPath(picture)));
  };
  show("fit_dubbing_open.png");
  CSourcePanel* panel = view->GetSourcePane()->GetSourcePanel();
  ASSERT_NE(panel, nullptr);
  const RECT box = panel->GetLabel()->GetNameBox();
  test::Click(w, (box.left + box.right) / 2, (box.top + box.bottom) / 2);
  test::Flush();
  test::KeyDown(VK_CONTROL, w);
  test::PressKey('A', w);
  test::KeyUp(VK_CONTROL, w);
  test::Flush();
  ASSERT_EQ(Registered().size(), 3u);
  show("fit_dubbing_registered.png");
  CtrlR(view);
  ASSERT_TRUE(PumpUntil([&] { return JobState() == recstate::kRecording; }, true));
  show("fit_dubbing_recording.png");
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
}

// The source pane's time-mode arrow (at its right edge) shows whole beside
// the separator that stands between the pane and the strip.
TEST_F(DubbingWindow, TheSourcePanesTimeModeArrowShowsWhole) {
  CDubbingView* view = OpenAndLoad();
  ASSERT_NE(view, nullptr);
  CSourcePanel* panel = view->GetSourcePane()->GetSourcePanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->GetTimePart(), nullptr);
  ASSERT_NE(panel->GetTimePart()->GetModeButton(), nullptr);
  const RECT arrow = panel->GetTimePart()->GetModeButton()->GetButtonRect();
  ASSERT_FALSE(IsRectEmpty(arrow));
  InvalidateRect(view->GetSafeHwnd(), nullptr, false);
  const Bitmap shown = test::Grab(view->GetSafeHwnd());
  // The arrow's face: no column of it is the separator's flat grey.
  for (int x = arrow.left; x < arrow.right; ++x) {
    int grey = 0;
    for (int y = arrow.top; y < arrow.bottom; ++y) grey += shown.GetPixel(x, y) == CDubbingView::kBackColour;
    EXPECT_LT(grey, arrow.bottom - arrow.top) << "column " << x << " of the arrow " << arrow.left << ".." << arrow.right;
  }
}

TEST_F(DubbingWindow, AddRegistersTheSelectionAndUndoErasesTheLastEntry) {
  CDubbingView* view = OpenAndLoad();
  ASSERT_NE(view, nullptr);
  const HWND w = view->GetSafeHwnd();
  auto ctrl = [&](int key) {
    test::KeyDown(VK_CONTROL, w);
    test::PressKey(key, w);
    test::KeyUp(VK_CONTROL, w);
    test::Flush();
  };
  // Nothing selected and the disc row not chosen: Add does nothing.
  ctrl('A');
  EXPECT_TRUE(Registered().empty());
  const POINT third = RowPoint(view->GetSourcePane(), 3);
  test::Click(w, third.x, third.y);
  test::Flush();
  ctrl('A');
  ASSERT_EQ(Registered(), (std::vector<std::string>{"Gamma"}));
  const POINT first = RowPoint(view->GetSourcePane(), 1);
  test::Click(w, first.x, first.y);
  test::Flush();
  ctrl('A');
  ASSERT_EQ(Registered(), (std::vector<std::string>{"Gamma", "Alpha"}));
  // Undo takes the destination's last entry when none is selected.
  ctrl('U');
  EXPECT_TRUE(PumpUntil([&] { return Registered() == std::vector<std::string>{"Gamma"}; }));
}

// The tracks a run records are chosen no more once it takes them: after it
// a click on one of them chooses it alone, and Add registers that one track
// (before the run a click on one of several chosen rows keeps them all).
TEST_F(DubbingWindow, AfterARunOneClickedRowRegistersOneEntry) {
  CDubbingView* view = OpenAndLoad();
  ASSERT_NE(view, nullptr);
  const HWND w = view->GetSafeHwnd();
  auto click = [&](int row, WPARAM keys) {
    const POINT p = RowPoint(view->GetSourcePane(), row);
    test::MouseDown(w, p.x, p.y, test::Button::Left, keys);
    test::MouseUp(w, p.x, p.y, test::Button::Left, keys);
    test::Flush();
  };
  auto ctrlKey = [&](int key) {
    test::KeyDown(VK_CONTROL, w);
    test::PressKey(key, w);
    test::KeyUp(VK_CONTROL, w);
    test::Flush();
  };
  CDiscDeck* cd = rig->doc->GetCdChanger();
  const int disc = view->GetSourcePane()->m_nCurrentItem;
  auto chosen = [&] {
    std::vector<int> tracks;
    cd->GetSelectedTracks(&tracks, disc);
    return tracks;
  };
  // (Two clicks in one place make a double click.)
  click(2, 0);
  click(3, 0);
  ASSERT_EQ(chosen(), (std::vector<int>{3}));
  click(1, MK_SHIFT);
  ASSERT_EQ(chosen(), (std::vector<int>{1, 2, 3}));
  click(3, 0);
  ASSERT_EQ(chosen(), (std::vector<int>{1, 2, 3})) << "a click on a chosen row keeps the others";
  ctrlKey('A');
  ASSERT_EQ(Registered(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  CtrlR(view);
  ASSERT_TRUE(PumpUntil([&] { return JobState() == recstate::kRecording; }, true));
  ASSERT_TRUE(PumpUntil([&] { return JobState() == recstate::kIdle && rig->stereo.Md().Tracks().size() == 3; }, true,
                        60000));
  EXPECT_TRUE(chosen().empty());
  click(3, 0);
  EXPECT_EQ(chosen(), (std::vector<int>{3}));
  ctrlKey('A');
  CMdDeck* md = rig->doc->GetMdA();
  EXPECT_EQ(Job()->GetRegisteredCount(md->GetCurrentDisc()), 1);
  std::string title;
  md->GetTrackTitle(kTextFirst, 4, &title, md->GetCurrentDisc());
  EXPECT_EQ(title, "Gamma");
}

// The destination pane's Erase while tracks are registered erases the
// chosen entries one by one through the erase dialog; once the dialog ends
// with OK the pane shows the disc as it now is (the entries gone with the
// registration) and takes input again.
TEST_F(DubbingWindow, ErasingTheRegisteredEntriesLeavesThePaneShowingTheDisc) {
  moreParts = [](CPartRegistry& r) { RegisterMdEditParts(r); };
  CDubbingView* view = OpenAndLoad();
  ASSERT_NE(view, nullptr);
  CDiscPanel* target = view->GetTargetPane();
  ASSERT_NE(target, nullptr);
  Drag(view, RowPoint(view->GetSourcePane(), 1), RowPoint(target, 1));
  Drag(view, RowPoint(view->GetSourcePane(), 2), RowPoint(target, 1));
  ASSERT_EQ(Registered(), (std::vector<std::string>{"Alpha", "Beta"}));
  ASSERT_TRUE(PumpUntil([&] { return Rows(target) == 2; }));
  const HWND w = view->GetSafeHwnd();
  auto click = [&](int row, WPARAM keys) {
    const POINT p = RowPoint(target, row);
    test::MouseDown(w, p.x, p.y, test::Button::Left, keys);
    test::MouseUp(w, p.x, p.y, test::Button::Left, keys);
    test::Flush();
  };
  click(1, 0);
  click(2, MK_SHIFT);
  CMdDeck* md = rig->doc->GetMdA();
  std::vector<int> chosen;
  md->GetSelectedTracks(&chosen, md->GetCurrentDisc());
  ASSERT_EQ(chosen, (std::vector<int>{1, 2}));
  ASSERT_EQ(view->GetFocusArea(), 1);
  int dialogs = 0;
  test::SetDialogHook([&](Dialog& dlg) {
    ++dialogs;
    SendMessage(&dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  SendMessage(w, WM_COMMAND, CDubbingView::kCmdErase, 0);
  test::SetDialogHook(nullptr);
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(Registered().empty());
  EXPECT_EQ(JobState(), recstate::kIdle);
  EXPECT_TRUE(PumpUntil([&] { return Rows(target) == md->GetTrackCount(md->GetCurrentDisc()); }));
  EXPECT_EQ(Rows(target), 0);
  EXPECT_EQ(target->m_nCurrentItem, md->GetCurrentDisc());
  EXPECT_TRUE(target->CanAcceptInput());
}

// A press on the source disc's name box chooses the whole disc: Add then
// registers every track of it.
TEST_F(DubbingWindow, AddAfterThePressOnTheDiscRegistersTheWholeDisc) {
  CDubbingView* view = OpenAndLoad();
  ASSERT_NE(view, nullptr);
  const HWND w = view->GetSafeHwnd();
  CSourcePanel* panel = view->GetSourcePane()->GetSourcePanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->GetLabel(), nullptr);
  const RECT box = panel->GetLabel()->GetNameBox();
  test::Click(w, (box.left + box.right) / 2, (box.top + box.bottom) / 2);
  test::Flush();
  EXPECT_TRUE(panel->IsLabelPressed());
  test::KeyDown(VK_CONTROL, w);
  test::PressKey('A', w);
  test::KeyUp(VK_CONTROL, w);
  test::Flush();
  EXPECT_EQ(Registered(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
}

// The MD pane's mode button chooses Group Mode in the recording window, and
// tracks registered while a track of a group is chosen on the MD are
// recorded into that group.
TEST_F(DubbingWindow, GroupModeOnTheMdPaneAndRegisteringIntoAGroup) {
  std::string profile = dubtest::ShortDiscs();
  profile.replace(profile.find("md-a\n  title Blank\n"), std::string("md-a\n  title Blank\n").size(),
                  "md-a\n  title Grouped\n  track 0:30 One\n  track 0:30 Two\n  track 0:30 Three\n"
                  "  group 1 First\n  group 2-3 Second\n");
  CDubbingView* view = OpenAndLoad(profile);
  ASSERT_NE(view, nullptr);
  CMdDeck* md = rig->doc->GetMdA();
  ASSERT_NE(md, nullptr);
  const HWND w = view->GetSafeHwnd();
  // A press in the MD pane gives it the focus, as a press on its mode
  // button does; the button's command then acts on it.
  const RECT target = view->GetAreaRect(CDubbingView::kAreaTarget);
  test::Click(w, target.right - 5, target.bottom - 60);
  test::Flush();
  ASSERT_EQ(view->GetFocusArea(), CDubbingView::kAreaTarget);
  SendMessage(w, WM_COMMAND, 32920, 0);  // "Group Mode"
  EXPECT_TRUE(md->IsGroupMode());
  const int disc = md->GetCurrentDisc();
  md->SetTrackFlags(3, md->GetTrackFlags(3, disc) | trackflag::kSelected, disc);
  const POINT first = RowPoint(view->GetSourcePane(), 1);
  test::Click(w, first.x, first.y);
  test::Flush();
  test::KeyDown(VK_CONTROL, w);
  test::PressKey('A', w);
  test::KeyUp(VK_CONTROL, w);
  test::Flush();
  EXPECT_EQ(Job()->GetRegisteredCount(disc), 1);
  EXPECT_EQ(md->Groups().GetPendingGroup(), 2);
  test::Click(w, target.right - 5, target.bottom - 60);
  test::Flush();
  SendMessage(w, WM_COMMAND, 32778, 0);  // "Normal Mode"
  EXPECT_FALSE(md->IsGroupMode());
}


TEST_F(DubbingWindow, TheDestinationsHintsEndTheSoundsWaitForItsState) {
  CDubbingView* view = OpenAndLoad();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(rig->doc->GetMdA()->CurrentPlayState(), PlayState::kStop);
  CQuendayApp& app = rig->app;
  app.StartEffectTimer();
  struct Case {
    const char* name;
    PlayState awaited;
    int category;
    HintCode code;
    bool ends;
  };
  const Case cases[] = {
      {"the stop reached", PlayState::kStop, hint::kCategoryMdA, mdhint::kState, true},
      {"a time hint of the stopped deck", PlayState::kStop, hint::kCategoryMdA, HintCode::kCurrentDisc, true},
      {"a recording pause not reached", PlayState::kRecordStandby, hint::kCategoryMdA, mdhint::kDisc, false},
      {"the source's hint", PlayState::kStop, hint::kCategoryCdChanger, changerhint::kPlayState, false},
      {"another code", PlayState::kStop, hint::kCategoryMdA, HintCode::kPlayMode2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.m_nAwaitedDeckState = c.awaited;
    app.SetLoopSound(2, 1);
    rig->doc->Broadcast(CUpdateHint(c.category, c.code, 0));
    test::Flush();
    EXPECT_EQ(app.m_nAwaitedDeckState, c.ends ? PlayState::kNone : c.awaited);
    EXPECT_EQ(app.GetLoopSound(1), c.ends ? -1 : 2);
  }
  app.m_nAwaitedDeckState = PlayState::kNone;
  app.SetLoopSound(-1, 1);
}

TEST_F(DubbingWindow, APcSourceThatLostItsFunctionCodeIsNamed) {
  Start();
  CSystemUnit* unit = rig->Unit();
  struct Case {
    const char* name;
    FunctionSlot sourceType;
    bool lost;
    int message;
  };
  const Case cases[] = {
      {"music files without a code", slot::kAudioFile, true, CDubbingView::kIdsFileAssociation},
      {"the PC CD without a code", slot::kPcCd, true, CDubbingView::kIdsPcCdAssociation},
      {"music files with their code", slot::kAudioFile, false, 0},
      {"the CD changer is never named", slot::kCd, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int kept = unit->SetFunctionCode(c.sourceType, c.lost ? CSystemUnit::kNoCode : 0x21);
    EXPECT_EQ(CDubbingView::LostAssociation(c.sourceType, unit), c.message);
    unit->SetFunctionCode(c.sourceType, kept);
  }
  EXPECT_EQ(CDubbingView::LostAssociation(slot::kPcCd, nullptr), 0);
}


// A title typed in the source pane and left with Escape is not written;
// Enter writes it.
TEST_F(DubbingWindow, EscapeInATitleBoxWritesNothingAndEnterWrites) {
  CDubbingView* view = OpenAndLoad();
  ASSERT_NE(view, nullptr);
  CTrackList* tracks = view->GetSourcePane()->GetSourcePanel()->GetTrackList();
  CDiscDeck* cd = view->GetSourcePane()->GetSourceDevice();
  ASSERT_NE(cd, nullptr);
  auto title = [&] {
    std::string t;
    cd->GetTrackTitle(kTextFirst, 2, &t, cd->GetCurrentDisc());
    return t;
  };
  // The box of track 2's title as a press on it opens it.
  auto typeAndPress = [&](const char* text, int key) {
    tracks->BeginEdit(2, 0, 2);
    ASSERT_NE(tracks->GetEditBox(), nullptr);
    SetWindowText(tracks->GetEditBox()->GetSafeHwnd(), text);
    test::PressKey(key, tracks->GetEditBox()->GetSafeHwnd());
    test::Flush();
  };
  const std::string before = title();
  typeAndPress("Left Unsaid", VK_ESCAPE);
  EXPECT_EQ(tracks->GetEditBox(), nullptr);
  EXPECT_EQ(title(), before);
  typeAndPress("Said Aloud", VK_RETURN);
  EXPECT_TRUE(PumpUntil([&] { return title() == "Said Aloud"; })) << title();
  if (tracks->GetEditBox() != nullptr) test::PressKey(VK_ESCAPE, tracks->GetEditBox()->GetSafeHwnd());
  test::Flush();
}

namespace {

// The pane menu's "Copy all text information" copies the focused pane's
// titles, as in the source window.
TEST_F(DubbingWindow, CopyAllTextInformationCopiesTheFocusedPanesTitles) {
  CDubbingView* view = OpenAndLoad();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->GetFocusArea(), CDubbingView::kAreaSource);
  ASSERT_FALSE(HaveCopiedTitles());
  SendMessage(view, WM_COMMAND, CDubbingView::kCmdCopyTitles, 0);
  EXPECT_TRUE(HaveCopiedTitles());
}

}  // namespace

// A Ctrl key in the recording window sounds while the button it stands for
// in the pane holding the focus is usable: Stop for S, Previous for Up, in
// the CD's pane and in the MD's; none while that button is greyed.
TEST_F(DubbingWindow, CtrlKeysSoundByTheButtonsOfTheFocusedPane) {
  CDubbingView* view = OpenAndLoad();
  ASSERT_NE(view, nullptr);
  CQuendayApp& app = rig->app;
  app.m_bEffectOn = 1;
  app.m_nEffectPattern = 1;
  const HWND w = view->GetSafeHwnd();
  struct Case {
    const char* name;
    int area;
    int key;
    bool greyed;  // the key's button greyed in that pane first
    int sound;    // -1: none
  };
  const Case cases[] = {
      {"S in the CD's pane", CDubbingView::kAreaSource, 'S', false, 1},
      {"Up in the CD's pane", CDubbingView::kAreaSource, VK_UP, false, 3},
      {"S in the MD's pane", CDubbingView::kAreaTarget, 'S', false, 1},
      {"S in the CD's pane, Stop greyed", CDubbingView::kAreaSource, 'S', true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RECT area = view->GetAreaRect(c.area);
    test::Click(w, area.right - 5, area.bottom - 60);
    test::Flush();
    ASSERT_EQ(view->GetFocusArea(), c.area);
    ASSERT_TRUE(PumpUntil([&] { return view->IsReady() && !view->IsBusy(); }));
    if (c.greyed) {
      CDiscPanel* pane = c.area == CDubbingView::kAreaSource ? view->GetSourcePane() : view->GetTargetPane();
      Dc dc;
      pane->GetFuncPanel(0)->DisableButton(CPlayTransportPanel::kStop, dc);
    }
    test::ClearPlayedSounds();
    test::KeyDown(VK_CONTROL, w);
    test::KeyDown(c.key, w);
    test::KeyUp(c.key, w);
    test::KeyUp(VK_CONTROL, w);
    test::Flush();
    std::vector<int> ids;
    for (const auto& s : test::PlayedSounds()) ids.push_back(s.id);
    if (c.sound < 0) EXPECT_TRUE(ids.empty());
    else EXPECT_EQ(ids, std::vector<int>{CQuendayApp::EffectSoundResource(1, c.sound)});
  }
}

namespace {

// The window's commands with a value reach what they set: each time-mode
// command the focused pane's time mode, each recording-mode command the
// destination MD's recording mode.
TEST_F(DubbingWindow, ValueCommandsSetTheirOwnModes) {
  CDubbingView* view = OpenAndLoad();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->GetFocusArea(), CDubbingView::kAreaSource);
  CDiscPanel* source = view->GetSourcePane();
  ASSERT_NE(source, nullptr);
  const struct {
    unsigned command;
    int mode;
  } times[] = {
      {CDubbingView::kCmdTimeElapsed, 2},       {CDubbingView::kCmdTimeTrackRemain, 3},
      {CDubbingView::kCmdTimeDiscRemain, 4},    {CDubbingView::kCmdTimeDiscElapsed, 5},
      {CDubbingView::kCmdTimeSceneElapsed, 6},  {CDubbingView::kCmdTimeChapterElapsed, 7},
      {CDubbingView::kCmdTimeChapterRemain, 8}, {CDubbingView::kCmdTimeTotal, 1},
      {CDubbingView::kCmdTimeElapsed, 2},
  };
  for (const auto& c : times) {
    SCOPED_TRACE(c.command);
    SendMessage(view, WM_COMMAND, c.command, 0);
    EXPECT_EQ(source->GetTimeMode(), c.mode);
  }
  // The repeat commands mean what they mean in the source window: OFF 0,
  // REPEAT 1, REPEAT 1 2 (the CD changer has no chapter repeat).
  CDiscDeck* cd = rig->doc->GetCdChanger();
  ASSERT_NE(cd, nullptr);
  const struct {
    unsigned command;
    int mode;
  } repeats[] = {{CDubbingView::kCmdRepeat, 1}, {CDubbingView::kCmdRepeatOne, 2}, {CDubbingView::kCmdRepeatOff, 0}};
  for (const auto& c : repeats) {
    SCOPED_TRACE(c.command);
    SendMessage(view, WM_COMMAND, c.command, 0);
    EXPECT_TRUE(PumpUntil([&] { return cd->GetPlayMode0() == c.mode; })) << cd->GetPlayMode0();
  }
  CMdDeck* md = rig->doc->GetMdA();
  ASSERT_NE(md, nullptr);
  const struct {
    unsigned command;
    int mode;
  } recModes[] = {{CDubbingView::kCmdRecMono, 1},
                  {CDubbingView::kCmdRecLp2, 2},
                  {CDubbingView::kCmdRecLp4, 3},
                  {CDubbingView::kCmdRecStereo, 0}};
  for (const auto& c : recModes) {
    SCOPED_TRACE(c.command);
    SendMessage(view, WM_COMMAND, c.command, 0);
    EXPECT_TRUE(PumpUntil([&] { return md->GetRecMode() == c.mode; })) << md->GetRecMode();
  }
}

}  // namespace
