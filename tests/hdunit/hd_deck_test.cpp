// The hard-disk unit as a source of the program, against the simulated
// stereo's hard-disk profile.
#include <gtest/gtest.h>

#include "app/busy_dialogs.h"
#include "link/comm_driver.h"
#include "mainbar/main_bar_view.h"
#include "tests/hdunit/hd_program_rig.h"
#include "units/system_unit.h"

namespace {

using hdtest::HdProgram;

TEST_F(HdProgram, RegisteredAsTheUnitOfPresenceBit0x400WithItsReportFilters) {
  ASSERT_TRUE(Start("hard-disk"));
  // The stereo has the MD deck: the MD recording job, not the unit's.
  EXPECT_EQ(job, nullptr);
  EXPECT_EQ(plat::GetWindowText(deck->GetManagerWindow()), "HDManager");
  CCommDriver* link = deck->GetLink();
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(link->IsFiltered(0x60, 0xFF));
  EXPECT_TRUE(link->IsFiltered(0x68, 0xE4));
  EXPECT_FALSE(link->IsFiltered(0x60, 0xE4));
  EXPECT_FALSE(link->IsFiltered(0x68, 0x70));
  // The start signal reached the manager once the program had started.
  ASSERT_TRUE(PumpUntil([&] { return deck->GetManager()->StartState() == 3; }));
  EXPECT_EQ(deck->GetManager()->Starts(), 1);
}

TEST_F(HdProgram, TheMainBarShowsTheUnitsAlbumTrackAndTime) {
  ASSERT_TRUE(Start("hard-disk"));
  doc->GetMainUnit()->SelectFunction(slot::kHd);
  ASSERT_EQ(deck->PlayDisc(1, 2), 0);
  CQuendayView* view = app.GetFrame()->GetView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(AdvanceUntil([&] { return deck->GetCurrentTrack() == 2 && deck->GetElapsedSeconds() >= 7; }));
  ASSERT_TRUE(PumpUntil([&] { return view->GetTrackText().rfind("002", 0) == 0; }));
  EXPECT_EQ(view->GetFunctionText(), "HD");
  EXPECT_EQ(deck->GetCurrentDisc(), 1);
  EXPECT_EQ(view->GetTimeText(), CQuendayView::FormatTime(1, deck->GetDisplaySeconds()));
  EXPECT_GE(deck->GetDisplaySeconds(), 7);
  // The bar has drawn that time.
  const std::string shown = CQuendayView::FormatTime(1, deck->GetDisplaySeconds());
  ASSERT_TRUE(PumpUntil([&] { return view->GetTimeText() == shown; }));
  plat::test::Snapshot(app.GetFrame()->GetSafeHwnd(), std::string(TAVREL_TEST_OUT_DIR) + "/hd_main_bar.png");
}

TEST_F(HdProgram, PlayResumesAPauseAndLeavesPlayingAlone) {
  ASSERT_TRUE(Start("hard-disk"));
  doc->GetMainUnit()->SelectFunction(slot::kHd);
  ASSERT_EQ(deck->PlayDisc(1, 1), 0);
  ASSERT_TRUE(AdvanceUntil([&] { return deck->GetPlayState() == 17; }));
  // Playing: nothing is sent.
  ForgetReceived();
  EXPECT_EQ(deck->Play(), 17);
  EXPECT_EQ(CountReceived(0x60, 0x00) + CountReceived(0x60, 0x03) + CountReceived(0x60, 0x50), 0);
  // Paused: Play sends Pause, which resumes.
  ASSERT_EQ(deck->Pause(), 0);
  ASSERT_TRUE(AdvanceUntil([&] { return deck->GetPlayState() == 18; }));
  ForgetReceived();
  ASSERT_EQ(deck->Play(), 0);
  EXPECT_EQ(CountReceived(0x60, 0x03), 1);
  EXPECT_EQ(CountReceived(0x60, 0x00), 0);
  EXPECT_TRUE(AdvanceUntil([&] { return deck->GetPlayState() == 17; }));
}

TEST_F(HdProgram, AlbumAndTrackDefaultsAndTextVariants) {
  ASSERT_TRUE(Start("hard-disk"));
  ASSERT_TRUE(PumpUntil([&] { return deck->GetCurrentDisc() == 1; }));
  struct Case {
    const char* name;
    int album, track;
    bool resolves;
    int wantAlbum, wantTrack;
  };
  const Case cases[] = {
      {"511 is the current album", 511, 1, true, 1, 1},
      {"-1 is the current album", -1, 2, true, 1, 2},
      {"510 is taken as given", 510, 3, true, 510, 3},
      {"track 0 of another album", 2, 0, false, 0, 0},
      {"track 0 of the current album without a current track", 0, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int album = c.album, track = c.track;
    EXPECT_EQ(deck->Resolve(&album, &track), c.resolves);
    if (c.resolves) {
      EXPECT_EQ(album, c.wantAlbum);
      EXPECT_EQ(track, c.wantTrack);
    }
  }
  // The unit keeps the single-byte texts only.
  std::string text = "left";
  deck->GetDiscTitle(kTextSecond, &text, 1);
  EXPECT_EQ(text, "");
  EXPECT_EQ(deck->SetDiscTitle(kTextSecond, "Any", 1), deckres::kDoubleByteText);
  EXPECT_EQ(deck->SetTrackTitle(kTextFirst, 1, "Any", 501), deckres::kEditPlayList);
}

TEST_F(HdProgram, ATitleSetOnTheDeckReachesTheUnit) {
  ASSERT_TRUE(Start("hard-disk"));
  // Longer than one piece of the text command.
  ASSERT_EQ(deck->SetTrackTitle(kTextFirst, 2, "Low Water at the Harbour Wall", 1), 0);
  stereo->Sync();
  EXPECT_EQ(stereo->Hd().Album(1)->tracks[1].title, "Low Water at the Harbour Wall");
}

TEST_F(HdProgram, TheTreesAlbumsAndAMoveInsideAnAlbum) {
  ASSERT_TRUE(Start("hard-disk"));
  ASSERT_TRUE(PumpUntil([&] { return deck->GetManager()->StartState() == 3; }));
  // The media trees ask through the unit interface: the unit's range.
  CHdUnitApi& api = *deck;
  EXPECT_EQ(api.GetAlbumCount(), deck->GetAlbumCount());
  EXPECT_GT(api.GetAlbumCount(), 5);
  EXPECT_EQ(api.GetFirstPlayList(), 501);
  EXPECT_EQ(api.GetPlayListCount(), deck->GetPlayListCount());
  // The albums on the unit count as recorded for the trees' filter (bit
  // 0x2) although the album copy has not loaded them; album 3 is absent.
  for (int album : {1, 2, 5}) EXPECT_NE(api.GetAlbumState(album) & 0x2, 0) << album;
  EXPECT_EQ(api.GetAlbumState(3) & 0x2, 0);
  // A move inside album 1: the second track first.
  EXPECT_EQ(deck->MoveWithinAlbum(0, 1, 1), deckres::kCannotEdit);
  EXPECT_EQ(deck->MoveWithinAlbum(2, 0, 1), deckres::kCannotEdit);
  ASSERT_EQ(deck->MoveWithinAlbum(2, 1, 1), 0);
  stereo->Sync();
  EXPECT_EQ(stereo->Hd().Album(1)->tracks[0].title, "Tide Tables");
}

TEST_F(HdProgram, ADivideIntoAFullAlbumIsRefusedWithoutAsking) {
  std::string profile =
      "model HXR-K704VT\nunits main cd tuner hd\ninfo main 15 05 00 00 00 00 09 00 00 00\nhd\n  album 1 Full\n";
  for (int t = 0; t < 400; ++t) profile += "  track 0:10\n";
  profile += "  album 2 Short\n  track 0:10\n  current 1\n";
  ASSERT_TRUE(Start(profile));
  ForgetReceived();
  EXPECT_EQ(deck->CheckDivide(1), deckres::kOver400);
  EXPECT_EQ(deck->CheckDivide(2), 0);
}

// "Continue recording" leaves the unit recording: no access mode is sent and
// the start ends there; "Start program" has the unit leave recording.
class RecordingAtStart : public HdProgram {
 protected:
  void Run(int answer) {
    answers.onDialog = [this, answer](plat::Dialog& d) {
      if (dynamic_cast<CRecordingBusyDlg*>(&d) != nullptr) ++asked;
      return answer;
    };
    beforeStart = [](sim::System& s) {
      s.hd()->mutable_state().album = 2;
      s.hd()->mutable_state().play_state = sim::HdUnit::kRecord;
    };
    Start(hdtest::kNoMdProfile, answer == plat::IDCANCEL);
  }
  int asked = 0;
};

TEST_F(RecordingAtStart, ContinueRecordingEndsTheStartWithoutAnAccessMode) {
  Run(plat::IDOK);
  EXPECT_FALSE(started);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(CountReceived(0x60, 0x3E), 0);
  EXPECT_EQ(stereo->Hd().play_state, sim::HdUnit::kRecord);
}

TEST_F(RecordingAtStart, StartProgramSetsTheAccessModeOnAndOff) {
  Run(plat::IDCANCEL);
  EXPECT_TRUE(started);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(CountReceived(0x60, 0x3E), 2);
}

}  // namespace
