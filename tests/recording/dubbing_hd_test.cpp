// The recording window of a stereo without the MD deck: it records to an
// album of the hard-disk unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/part_registry.h"
#include "hdunit/hd_deck.h"
#include "recording/easy_wizard.h"
#include "sourcewin/disc_pane_variants.h"
#include "panes/media_base.h"
#include "sourcewin/rec_panel.h"
#include "sourcewin/track_area.h"
#include "tests/common/text_fit.h"
#include "tests/recording/dubbing_window.h"
#include "units/cd_deck.h"
#include "units/source_type.h"

void RegisterHdUnitParts(CPartRegistry& registry);

using namespace plat;
using dubtest::DubbingWindow;
using dubtest::OutPath;
using dubtest::RowPoint;

namespace {

// A stereo without the MD deck: the recording window records to an album
// of the hard-disk unit.
std::string HdRecorder() {
  return "model HXR-K704VT\nunits main cd tuner timer hd\ninfo main 15 05 00 00 00 00 09 00 00 00\n"
         "function cd\n"
         "cd 1\n  title Short One\n  track 0:06 Alpha\n  track 0:07 Beta\n  track 0:05 Gamma\n"
         "tuner\n  band fm\n  fm 87.50 89.10 91.30\n"
         "timer\n  clock 2024-05-04 09:30\n"
         "hd\n  album 1 Mornings\n  track 0:30 Kettle\n  album 2 Evenings\n  track 0:40 Lamp\n"
         "  album 501 Favourites\n  current 1\n";
}

}  // namespace

TEST_F(DubbingWindow, CdTracksDraggedToTheHardDiskAreRecordedIntoItsAlbum) {
  moreParts = [](CPartRegistry& r) { RegisterHdUnitParts(r); };
  Start(HdRecorder());
  CDiscDeck* hd = rig->doc->GetHdUnit();
  ASSERT_NE(hd, nullptr);
  // The bar takes clicks once the unit's manager has started.
  auto* deck = dynamic_cast<CHdDeck*>(hd);
  ASSERT_TRUE(PumpUntil([&] { return deck->GetManager()->StartState() == 3; }));
  test::Flush();
  CDubbingView* view = OpenWindow();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->GetTargetType(), slot::kHd);
  CAppRecJob* job = rig->doc->GetRecJob();
  ASSERT_NE(job, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Rows(view->GetSourcePane()) == 3; }));
  const int album = hd->GetCurrentDisc();
  ASSERT_EQ(album, 1);
  auto unitTitles = [&] {
    std::vector<std::string> titles;
    for (int t = 1; t <= hd->GetTrackCount(album); ++t) {
      std::string title;
      hd->GetTrackTitle(kTextFirst, t, &title, album);
      titles.push_back(title);
    }
    return titles;
  };
  // Three dragged tracks follow the album's own; Undo takes the last back.
  for (int row : {1, 2, 3}) Drag(view, RowPoint(view->GetSourcePane(), row), RowPoint(view->GetTargetPane(), 1));
  ASSERT_EQ(JobState(), recstate::kRegistered) << dragShown << " " << dragCursor << " " << (boxes.empty() ? "" : boxes.front());
  EXPECT_EQ(job->GetRegisteredCount(album), 3);
  // The destination's tree lists the unit's albums, so its list shows the
  // album's track and the registered ones.
  EXPECT_EQ(view->GetTargetPane()->GetListMode(), 0);
  EXPECT_EQ(Rows(view->GetTargetPane()), 4);
  // (The unit's own titles stay empty: its album copy is not read.)
  EXPECT_EQ(unitTitles(), (std::vector<std::string>{"", "Alpha", "Beta", "Gamma"}));
  test::KeyDown(VK_CONTROL, view->GetSafeHwnd());
  test::PressKey('U', view->GetSafeHwnd());
  test::KeyUp(VK_CONTROL, view->GetSafeHwnd());
  test::Flush();
  EXPECT_EQ(unitTitles(), (std::vector<std::string>{"", "Alpha", "Beta"}));
  InvalidateRect(view->GetSafeHwnd(), nullptr, false);
  EXPECT_TRUE(test::Snapshot(view->GetSafeHwnd(), OutPath("dubbing_window_hd_registered.png")));

  // R records them in synchro; the unit's album ends with their titles.
  CtrlR(view);
  ASSERT_TRUE(PumpUntil([&] { return JobState() == recstate::kRecording; }, true)) << JobState();
  EXPECT_TRUE(PumpUntil([&] { return view->GetAnimationFrame() >= 0; }, true));
  // A track the unit records takes the place of its registration.
  ASSERT_TRUE(PumpUntil([&] { return deck->State().track.trackCount >= 2 || JobState() != recstate::kRecording; }, true));
  ASSERT_EQ(JobState(), recstate::kRecording);
  EXPECT_EQ(hd->GetTrackCount(album), 3);
  InvalidateRect(view->GetSafeHwnd(), nullptr, false);
  EXPECT_TRUE(test::Snapshot(view->GetSafeHwnd(), OutPath("dubbing_window_hd_recording.png")));
  ASSERT_TRUE(PumpUntil([&] { return JobState() == recstate::kIdle; }, true, 60000));
  rig->stereo.Sync();
  // Hd() hands out a copy of the unit's state: keep it while its album is read.
  const sim::HdUnit::State hdState = rig->stereo.Hd();
  const sim::HdAlbum* recorded = hdState.Album(1);
  ASSERT_NE(recorded, nullptr);
  ASSERT_EQ(recorded->tracks.size(), 3u);
  EXPECT_EQ(recorded->tracks[1].title, "Alpha");
  EXPECT_EQ(recorded->tracks[2].title, "Beta");
  EXPECT_TRUE(PumpUntil([&] { return !view->IsAnimating() && view->IsReady(); }, true));
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// Tracks registered for an empty album (one the unit cannot stand on before
// it holds tracks) are recorded into it: REC and Undo registration work on
// the album the registration waits for, and the unit's new album ends with
// the tracks and their titles.
TEST_F(DubbingWindow, TracksRegisteredForAnEmptyAlbumAreRecordedIntoIt) {
  moreParts = [](CPartRegistry& r) { RegisterHdUnitParts(r); };
  Start(HdRecorder());
  auto* deck = dynamic_cast<CHdDeck*>(rig->doc->GetHdUnit());
  ASSERT_NE(deck, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return deck->GetManager()->StartState() == 3; }));
  test::Flush();
  CDubbingView* view = OpenWindow();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Rows(view->GetSourcePane()) == 3; }));
  // The album's node in the destination's tree.
  CMediaBase& tree = *view->GetTargetPane()->GetTrackArea()->GetMediaTree();
  int row = 1;
  while (tree.FindNodeByRow(row) != 0 && tree.GetNodeName(tree.FindNodeByRow(row)) != "ALBUM3") ++row;
  ASSERT_NE(tree.FindNodeByRow(row), 0);
  RECT node;
  tree.GetRowRect(row, &node);
  test::Click(view->GetSafeHwnd(), (node.left + node.right) / 2, (node.top + node.bottom) / 2);
  ASSERT_TRUE(PumpUntil([&] { return view->GetTargetPane()->m_nCurrentItem == 3; }));
  ASSERT_EQ(deck->GetCurrentDisc(), 1);
  for (int r : {1, 2, 3}) Drag(view, RowPoint(view->GetSourcePane(), r), RowPoint(view->GetTargetPane(), 1));
  CAppRecJob* job = rig->doc->GetRecJob();
  ASSERT_EQ(JobState(), recstate::kRegistered) << (boxes.empty() ? "" : boxes.front());
  EXPECT_EQ(job->GetRegisteredCount(3), 3);
  // Each shows registered, the last one too.
  for (int track : {1, 2, 3}) EXPECT_EQ(deck->GetTrackFlags(track, 3), CRecJob::kFlagRegistered) << track;
  CRecFuncPanel* rec = view->GetStrip()->GetRecPanel();
  ASSERT_NE(rec, nullptr);
  for (int button : {CRecFuncPanel::kRec, CRecFuncPanel::kUndo})
    EXPECT_EQ(rec->Button(button).GetState() & CSkinButton::kDisabled, 0u) << button;
  // The last press chose the CD's third track; the run takes it, and the
  // choice ends.
  CDiscDeck* cd = rig->doc->GetCdChanger();
  auto chosen = [&] {
    std::vector<int> tracks;
    cd->GetSelectedTracks(&tracks, view->GetSourcePane()->m_nCurrentItem);
    return tracks;
  };
  ASSERT_EQ(chosen(), (std::vector<int>{3}));
  CtrlR(view);
  ASSERT_TRUE(PumpUntil([&] { return JobState() == recstate::kRecording; }, true)) << JobState();
  ASSERT_TRUE(PumpUntil([&] { return JobState() == recstate::kIdle; }, true, 60000));
  EXPECT_TRUE(chosen().empty());
  rig->stereo.Sync();
  const sim::HdUnit::State hdState = rig->stereo.Hd();
  const sim::HdAlbum* recorded = hdState.Album(3);
  ASSERT_NE(recorded, nullptr);
  std::vector<std::string> titles;
  for (const sim::HdTrack& t : recorded->tracks) titles.push_back(t.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// The window over the hard-disk unit shows the unit's albums in its tree by
// their names, whole, and every text of it stands free.
TEST_F(DubbingWindow, TheHardDiskTreeShowsItsAlbumsWhole) {
  moreParts = [](CPartRegistry& r) { RegisterHdUnitParts(r); };
  Start(HdRecorder());
  auto* deck = dynamic_cast<CHdDeck*>(rig->doc->GetHdUnit());
  ASSERT_NE(deck, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return deck->GetManager()->StartState() == 3; }));
  test::Flush();
  tavtest::TextFitWatch fit;
  CDubbingView* view = OpenWindow();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Rows(view->GetSourcePane()) == 3; }));
  InvalidateRect(view->GetSafeHwnd(), nullptr, false);
  test::Flush();
  EXPECT_TRUE(test::Snapshot(view->GetSafeHwnd(), OutPath("fit_dubbing_hd.png")));
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
}

// Without an MD deck the recording window still offers the dubbing speed:
// the CD changer and the hard-disk unit both dub at high speed. The pair
// shows the job's speed, a press turns it, and the unit is asked to record
// at the speed shown (the second byte of its 0xD1 start).
TEST_F(DubbingWindow, TheSpeedPairOfTheHardDiskTurnsTheSpeedItRecordsAt) {
  moreParts = [](CPartRegistry& r) { RegisterHdUnitParts(r); };
  Start(HdRecorder());
  auto* deck = dynamic_cast<CHdDeck*>(rig->doc->GetHdUnit());
  ASSERT_NE(deck, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return deck->GetManager()->StartState() == 3; }));
  test::Flush();
  CDubbingView* view = OpenWindow();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->GetTargetType(), slot::kHd);
  ASSERT_TRUE(PumpUntil([&] { return Rows(view->GetSourcePane()) == 3; }));
  CRecFuncPanel* rec = view->GetStrip()->GetRecPanel();
  ASSERT_NE(rec, nullptr);
  CAppRecJob* job = rig->doc->GetRecJob();
  ASSERT_NE(job, nullptr);
  const auto shown = [&](int button) { return !rec->Button(button).IsHidden(); };
  EXPECT_TRUE(job->IsHighSpeed());
  EXPECT_TRUE(shown(CRecFuncPanel::kHighSpeed));
  EXPECT_FALSE(shown(CRecFuncPanel::kNormalSpeed));
  // Two dragged tracks registered; the speed is turned to normal.
  for (int row : {1, 2}) Drag(view, RowPoint(view->GetSourcePane(), row), RowPoint(view->GetTargetPane(), 1));
  ASSERT_EQ(JobState(), recstate::kRegistered);
  ASSERT_TRUE(PumpUntil([&] { return (rec->Button(CRecFuncPanel::kHighSpeed).GetState() & CSkinButton::kDisabled) == 0; }));
  InvalidateRect(view->GetSafeHwnd(), nullptr, false);
  EXPECT_TRUE(test::Snapshot(view->GetSafeHwnd(), OutPath("dubbing_window_hd_high_speed.png")));
  const RECT r = rec->GetButtonRect(CRecFuncPanel::kHighSpeed);
  test::Click(view->GetSafeHwnd(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  test::Flush();
  EXPECT_FALSE(job->IsHighSpeed());
  EXPECT_FALSE(shown(CRecFuncPanel::kHighSpeed));
  EXPECT_TRUE(shown(CRecFuncPanel::kNormalSpeed));
  // R: the unit is told normal speed (1).
  rig->ClearReceived();
  CtrlR(view);
  ASSERT_TRUE(PumpUntil([&] { return JobState() == recstate::kRecording; }, true)) << JobState();
  EXPECT_EQ(rig->CountReceived("60D1010101"), 1) << "0xD1 1, speed 1, form 1";
  EXPECT_EQ(rig->CountReceived("60D101FF"), 0);
  job->Abort();
  EXPECT_TRUE(PumpUntil([&] { return JobState() == recstate::kIdle; }, true, 60000));
}

namespace {

// A system of a CD changer and the hard-disk unit alone (a model of no
// table, without a tuner), whose current album is a play list, which nothing
// can be recorded into.
std::string CdAndHdOnAPlayList() {
  return "model CDHD-SYSTEM\nunits main cd hd\nfunction cd\n"
         "cd 1\n  title Short One\n  track 0:06 Alpha\n  track 0:07 Beta\n"
         "hd\n  album 1 Mornings\n  track 0:30 Kettle\n  album 501 Favourites\n  current 501\n";
}

}  // namespace

// The easy mode's recording on a stereo of a CD changer and the hard-disk
// unit goes to the unit, and its refusal is told in the unit's words: on a
// system of those two alone, and on one whose main unit reports no MD deck.
class EasyOnTheHardDisk : public DubbingWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(EasyOnTheHardDisk, ARefusedRecordingSaysWhy) {
  moreParts = [](CPartRegistry& r) { RegisterHdUnitParts(r); };
  const bool alone = GetParam();
  std::string profile = HdRecorder();
  profile.replace(profile.find("  current 1\n"), 12, "  current 501\n");
  Start(alone ? CdAndHdOnAPlayList() : profile);
  ASSERT_EQ(rig->Unit()->GetLinkClass() == linkclass::kCdHd, alone);
  auto* deck = dynamic_cast<CHdDeck*>(rig->doc->GetHdUnit());
  ASSERT_NE(deck, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return deck->GetManager()->StartState() == 3 && deck->GetCurrentDisc() == 501; }));
  test::Flush();
  // What the unit says of a recording into the play list.
  const int refusal = rig->doc->GetRecJob()->Register(rig->doc->GetCdChanger(), true, 1, 501);
  ASSERT_NE(refusal, 0);
  const std::string why = deck->GetErrorTextUtf8(refusal);
  ASSERT_FALSE(why.empty());
  Window view;
  ASSERT_TRUE(view.CreateEx(0, "EasyHost", WS_POPUP, 0, 0, 10, 10, nullptr));
  {
    CEasyWizard wizard(&view, &rig->app);
    ASSERT_EQ(wizard.GetDestType(), slot::kHd);
    wizard.Start();
    boxes.clear();
    wizard.Go(CEasyWizard::kRecord);
    EXPECT_EQ(boxes, (std::vector<std::string>{why}));
    EXPECT_EQ(JobState(), 0);
  }
  view.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Systems, EasyOnTheHardDisk, ::testing::Bool());

// Opened while the unit stands on a play list, the window shows the unit's
// first album, which it can record into.
TEST_F(DubbingWindow, OpenedOnAPlayListTheWindowShowsTheFirstAlbum) {
  moreParts = [](CPartRegistry& r) { RegisterHdUnitParts(r); };
  Start(CdAndHdOnAPlayList());
  auto* deck = dynamic_cast<CHdDeck*>(rig->doc->GetHdUnit());
  ASSERT_NE(deck, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return deck->GetManager()->StartState() == 3 && deck->GetCurrentDisc() == 501; }));
  test::Flush();
  ASSERT_GT(deck->GetSecondRangeStart(), 0);
  CDubbingView* view = OpenWindow();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->GetTargetType(), slot::kHd);
  EXPECT_TRUE(PumpUntil([&] { return view->GetTargetPane()->m_nCurrentItem == 1; }))
      << view->GetTargetPane()->m_nCurrentItem;
}

// The easy mode's Stop during a recording into the hard-disk unit stops it.
TEST_F(DubbingWindow, EasyStopEndsTheHardDisksRecording) {
  moreParts = [](CPartRegistry& r) { RegisterHdUnitParts(r); };
  std::string profile = CdAndHdOnAPlayList();
  profile.replace(profile.find("  current 501\n"), 14, "  current 1\n");
  Start(profile);
  auto* deck = dynamic_cast<CHdDeck*>(rig->doc->GetHdUnit());
  ASSERT_NE(deck, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return deck->GetManager()->StartState() == 3 && deck->GetCurrentDisc() == 1; }));
  test::Flush();
  Window view;
  ASSERT_TRUE(view.CreateEx(0, "EasyHost", WS_POPUP, 0, 0, 10, 10, nullptr));
  {
    CEasyWizard wizard(&view, &rig->app);
    ASSERT_EQ(wizard.GetDestType(), slot::kHd);
    wizard.Start();
    wizard.Go(CEasyWizard::kRecord);
    ASSERT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_TRUE(PumpUntil([&] { return JobState() == recstate::kRecording; }, true)) << JobState();
    wizard.Go(CEasyWizard::kStop);
    EXPECT_TRUE(PumpUntil([&] { return JobState() == recstate::kIdle; }, true)) << JobState();
  }
  // The album holds its own track and at most the one the stop cut short,
  // not the CD's two.
  rig->stereo.Sync();
  const sim::HdUnit::State hdState = rig->stereo.Hd();
  ASSERT_NE(hdState.Album(1), nullptr);
  EXPECT_LT(hdState.Album(1)->tracks.size(), 3u);
  view.DestroyWindow();
}
