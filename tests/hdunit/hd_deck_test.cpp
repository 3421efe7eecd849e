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
  // A track plays once its album is loaded.
  ASSERT_TRUE(PumpUntil([&] { return deck->GetManager()->StartState() == 3; }));
  doc->GetMainUnit()->SelectFunction(slot::kHd);
  ASSERT_EQ(deck->PlayDisc(1, 2), 0);
  CQuendayView* view = app.GetFrame()->GetView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return deck->GetCurrentTrack() == 2 && deck->CurrentPlayState() == PlayState::kPlay; }));
  stereo->Advance(7000);
  ASSERT_TRUE(PumpUntil([&] { return view->GetTrackText().rfind("002", 0) == 0; }));
  EXPECT_EQ(view->GetFunctionText(), "HD");
  EXPECT_EQ(deck->GetCurrentDisc(), 1);
  // Seven seconds into the track, as the unit counts them.
  EXPECT_TRUE(PumpUntil([&] { return view->GetTimeText() == "0'07\""; })) << view->GetTimeText();
  plat::test::Snapshot(app.GetFrame()->GetSafeHwnd(), std::string(TAVREL_TEST_OUT_DIR) + "/hd_main_bar.png");
  // The bar's "Track remaining" asks the unit for its counter of kind 1 and
  // shows it in the remaining form (the simulated unit counts every kind
  // but 16 from the track's start).
  constexpr plat::UINT kTrackRemaining = 32844;  // of the bar's time menu
  ForgetReceived();
  plat::SendMessage(view, plat::WM_COMMAND, kTrackRemaining, 0);
  const std::vector<std::string> asked = Requests(0x60, 0x28);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].substr(0, 2), "01");
  EXPECT_EQ(deck->GetTimeMode(), 1);
  EXPECT_TRUE(PumpUntil([&] { return view->GetTimeText() == "-0'07\""; })) << view->GetTimeText();
}

// The counter, the play modes and the dubbing capability as the source
// windows, the bar and the recording window read them: what each asks of
// the unit, and what it reads back.
TEST_F(HdProgram, CounterPlayModesAndDubbingReadTheUnit) {
  ASSERT_TRUE(Start("hard-disk"));
  ASSERT_TRUE(PumpUntil([&] { return deck->GetManager()->StartState() == 3; }));
  // Three seconds into the first track, the counter of kind 0.
  ASSERT_EQ(deck->PlayDisc(1, 1), 0);
  ASSERT_TRUE(PumpUntil([&] { return deck->CurrentPlayState() == PlayState::kPlay; }));
  stereo->Advance(3000);
  ASSERT_TRUE(PumpUntil([&] { return deck->GetDisplaySeconds() == 3; }));
  // The counter of kind 16 is the share of the disk still free, in
  // hundredths of a per cent: 34'30" of 80 hours are recorded (0.71 %).
  ForgetReceived();
  EXPECT_EQ(deck->SetTimeMode(16), 0);
  ASSERT_EQ(Requests(0x60, 0x28).size(), 1u);
  EXPECT_EQ(Requests(0x60, 0x28)[0].substr(0, 2), "10");
  EXPECT_EQ(deck->GetTimeMode(), 16);
  EXPECT_EQ(deck->GetDisplaySeconds(), 9929);
  // A time of the album by kind is the counter's only when the counter
  // counts that kind (1: kind 16), and only for the current album.
  EXPECT_EQ(deck->GetDiscTime(1, 1), 9929);
  EXPECT_EQ(deck->GetDiscTime(1, 4), -1);
  EXPECT_EQ(deck->GetDiscTime(2, 1), -1);
  ForgetReceived();
  EXPECT_EQ(deck->SetTimeMode(0), 0);
  ASSERT_EQ(Requests(0x60, 0x28).size(), 1u);
  EXPECT_EQ(Requests(0x60, 0x28)[0].substr(0, 2), "00");
  EXPECT_EQ(deck->GetTimeMode(), 0);
  EXPECT_EQ(deck->GetDisplaySeconds(), 3);
  EXPECT_EQ(deck->GetDiscTime(1, 1), -1);
  EXPECT_EQ(deck->SetTimeMode(1), 0);
  EXPECT_EQ(deck->GetDiscTime(1, 4), 3);
  EXPECT_EQ(deck->GetDiscTime(1, 5), -1);
  EXPECT_EQ(deck->SetTimeMode(0), 0);

  // The play modes: the option block's flag word (kind 2), its mode byte
  // (kind 0), each written with 0xA1 (the kind in bits 5 and 6, the value
  // from bit 3) and read back from the unit's status.
  struct Case {
    const char* name;
    int kind, value;
    const char* sent;
    int (CHdDeck::*read)();
    int expect;
  };
  const Case cases[] = {
      {"flag word set", 2, 1, "28", &CHdDeck::GetPlayMode2, 1},
      {"flag word cleared", 2, 0, "20", &CHdDeck::GetPlayMode2, 0},
      {"mode byte", 0, 3, "18", &CHdDeck::GetPlayMode0, 3},
      {"mode byte back to 0", 0, 0, "00", &CHdDeck::GetPlayMode0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetReceived();
    EXPECT_EQ(deck->SetPlayMode(c.kind, c.value), 0);
    const std::vector<std::string> sent = Requests(0x60, 0xA1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].substr(0, 2), c.sent);
    // (A status the unit reported before may still be on its way.)
    EXPECT_TRUE(PumpUntil([&] { return (deck->*c.read)() == c.expect; })) << (deck->*c.read)();
  }
  // The unit's own flag word reaches the program with its status.
  stereo->Do([](sim::System& s) { s.hd()->mutable_state().status_flag = 1; });
  EXPECT_TRUE(PumpUntil([&] { return deck->GetPlayMode2() == 1; }));

  // The unit always dubs at high speed.
  EXPECT_EQ(deck->HasDubCapability(), 1);
  EXPECT_EQ(deck->IsHighSpeedCapable(), 1);
}

// The error byte is the unit's play mode of kind 1: set at the stereo, the
// program shows that the mode cannot change while it runs and sets it back
// (0xA1 with bit 6); a unit that refuses keeps it, and the deck reads it.
TEST_F(HdProgram, TheUnitsErrorByteIsPlayModeOne) {
  ASSERT_TRUE(Start("hard-disk"));
  ASSERT_TRUE(PumpUntil([&] { return deck->GetManager()->StartState() == 3; }));
  EXPECT_EQ(deck->GetPlayMode1(), 0);
  for (bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "the unit refuses" : "the unit takes it back");
    if (refused) stereo->InjectFault(sim::Fault::Error(0x60, 0xA1, 0x0E, -1));
    log.hints.clear();
    ForgetReceived();
    stereo->Do([](sim::System& s) { s.hd()->mutable_state().error_byte = 2; });
    ASSERT_TRUE(AdvanceUntil([&] { return log.Has({hint::kCategoryAll, HintCode::kResultCode, deckres::kContinueOnly}); },
                             100, 50));
    const std::vector<std::string> sent = Requests(0x60, 0xA1);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().substr(0, 2), "40");
    EXPECT_TRUE(PumpUntil([&] { return deck->GetPlayMode1() == (refused ? 2 : 0); })) << deck->GetPlayMode1();
  }
}

// A stop takes the play mark off the track that played.
TEST_F(HdProgram, AStopTakesThePlayMarkOffTheLastTrack) {
  ASSERT_TRUE(Start("hard-disk"));
  ASSERT_TRUE(PumpUntil([&] { return deck->GetManager()->StartState() == 3; }));
  ASSERT_EQ(deck->PlayDisc(1, 2), 0);
  ASSERT_TRUE(AdvanceUntil([&] { return deck->CurrentPlayState() == PlayState::kPlay && deck->GetCurrentTrack() == 2; }));
  ASSERT_TRUE(PumpUntil([&] { return (deck->GetTrackFlags(2, 1) & trackflag::kMarkBits) == trackflag::kMark; }));
  ASSERT_EQ(deck->Stop(), 0);
  ASSERT_TRUE(AdvanceUntil([&] { return deck->CurrentPlayState() == PlayState::kStop; }));
  EXPECT_TRUE(PumpUntil([&] { return (deck->GetTrackFlags(2, 1) & trackflag::kMarkBits) == 0; }));
}

TEST_F(HdProgram, PlayResumesAPauseAndLeavesPlayingAlone) {
  ASSERT_TRUE(Start("hard-disk"));
  ASSERT_TRUE(PumpUntil([&] { return deck->GetManager()->StartState() == 3; }));
  doc->GetMainUnit()->SelectFunction(slot::kHd);
  ASSERT_EQ(deck->PlayDisc(1, 1), 0);
  ASSERT_TRUE(AdvanceUntil([&] { return deck->CurrentPlayState() == PlayState::kPlay; }));
  // Playing: nothing is sent.
  ForgetReceived();
  EXPECT_EQ(deck->Play(), 17);
  EXPECT_EQ(CountReceived(0x60, 0x00) + CountReceived(0x60, 0x03) + CountReceived(0x60, 0x50), 0);
  // Paused: Play sends Pause, which resumes.
  ASSERT_EQ(deck->Pause(), 0);
  ASSERT_TRUE(AdvanceUntil([&] { return deck->CurrentPlayState() == PlayState::kPause; }));
  ForgetReceived();
  ASSERT_EQ(deck->Play(), 0);
  EXPECT_EQ(CountReceived(0x60, 0x03), 1);
  EXPECT_EQ(CountReceived(0x60, 0x00), 0);
  EXPECT_TRUE(AdvanceUntil([&] { return deck->CurrentPlayState() == PlayState::kPlay; }));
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
    } else {
      EXPECT_EQ(deck->GetTrackTime(c.album, c.track), hddeck::kNoTrack) << "a track that cannot be resolved";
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

// The unit's album copy cannot be read: a title typed for a track is kept
// as written once the unit has reported the album changed by it, and goes
// when an edit numbers the album's tracks anew.
TEST_F(HdProgram, ATypedTitleStaysShownUntilAnEditOfItsAlbum) {
  ASSERT_TRUE(Start("hard-disk"));
  ASSERT_TRUE(PumpUntil([&] { return deck->GetManager()->StartState() == 3; }));
  ASSERT_FALSE(deck->GetManager()->HasCopy());
  const auto title = [&](int album, int track) {
    std::string text = "left";
    deck->GetTrackTitle(kTextFirst, track, &text, album);
    return text;
  };
  ASSERT_EQ(deck->SetTrackTitle(kTextFirst, 2, "Tide Tables", 1), 0);
  ASSERT_TRUE(CaughtUp([] { return true; }));
  EXPECT_EQ(stereo->Hd().Album(1)->tracks[1].title, "Tide Tables");
  EXPECT_EQ(title(1, 2), "Tide Tables") << "the list reads the album again after the unit's report";
  EXPECT_EQ(title(1, 1), "") << "a title the program never wrote";
  EXPECT_EQ(title(2, 1), "");
  ASSERT_EQ(deck->GetManager()->EraseTrack(1, 1), 0);
  ASSERT_TRUE(CaughtUp([] { return true; }));
  EXPECT_EQ(title(1, 1), "") << "the erase moved the tracks up";
}

// Where the program cannot know the unit's titles and times, it says so
// once while the unit's albums show (its function), and not on the CD: in
// a notice that leaves the windows free (no message box that would take
// the click and the keys of a title the user starts to type).
TEST_F(HdProgram, TheUnknownTitlesAndTimesAreToldOnce) {
  ASSERT_TRUE(Start("hard-disk"));
  ASSERT_TRUE(PumpUntil([&] { return deck->GetManager()->StartState() == 3; }));
  const auto notices = [&] {
    const auto boxes = std::count_if(answers.boxes.begin(), answers.boxes.end(), [](const auto& b) {
      return b.text.find("cannot be read from the unit") != std::string::npos;
    });
    EXPECT_EQ(boxes, 0) << "a message box in the way";
    return deck->IsUnknownTextsNoticeShown() ? 1 : 0;
  };
  const auto look = [&] {
    std::string text;
    for (int t = 1; t <= 2; ++t) {
      deck->GetTrackTitle(kTextFirst, t, &text, 1);
      deck->GetTrackTime(1, t);
    }
    plat::test::Flush();
  };
  for (const auto& [function, told] : {std::pair{slot::kCd, 0}, std::pair{slot::kHd, 1}}) {
    doc->GetMainUnit()->SelectFunction(function);
    ASSERT_TRUE(PumpUntil([&] { return doc->GetMainUnit()->GetCurrentSlot() == function; }));
    look();
    look();
    EXPECT_EQ(notices(), told) << SlotNumber(function);
  }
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

// The five recording-option words as the unit's status gives them, and
// the level options of kinds 1 to 3 through opcodes 0x57 and 0xCE.
TEST_F(HdProgram, RecordingOptionsAndLevelOptions) {
  ASSERT_TRUE(Start("hard-disk"));
  ASSERT_TRUE(PumpUntil([&] { return deck->GetManager()->StartState() == 3; }));
  stereo->Do([](sim::System& s) {
    s.hd()->mutable_state().options = 0x0B;  // Smart Space, Level Sync, the second option
    s.hd()->mutable_state().fifth_option = 2;
  });
  ASSERT_EQ(deck->Stop(), 0);  // a status reply brings the options
  int options[5] = {};
  ASSERT_TRUE(PumpUntil([&] {
    deck->GetRecordingOptions(options);
    return options[4] != 0;
  }));
  EXPECT_EQ((std::vector<int>(options, options + 5)), (std::vector<int>{0, 1, 1, 1, 2}));
  EXPECT_EQ(deck->GetOptionByte(), 2);
  EXPECT_EQ(deck->GetZero(), 0);

  struct Case {
    int kind;
    const char* sent57;  // the kind and the value
    const char* sentCE;
  };
  const Case cases[] = {{1, "0105", "010500"}, {2, "0205", "020500"}, {3, "0305", "030500"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ForgetReceived();
    deck->SetLevelOption(c.kind, 5);
    deck->SetLevelOptionAlt(c.kind, 5);
    const std::vector<std::string> sent57 = Requests(0x60, 0x57);
    const std::vector<std::string> sentCE = Requests(0x60, 0xCE);
    ASSERT_EQ(sent57.size(), 1u);
    ASSERT_EQ(sentCE.size(), 1u);
    EXPECT_EQ(sent57[0].substr(0, 4), c.sent57);
    EXPECT_EQ(sentCE[0].substr(0, 6), c.sentCE);
  }
  ForgetReceived();
  EXPECT_EQ(deck->SetLevelOption(4, 5), -1);
  EXPECT_EQ(deck->SetLevelOptionAlt(0, 5), -1);
  EXPECT_EQ(CountReceived(0x60, 0x57) + CountReceived(0x60, 0xCE), 0);
}

// The deck's conversion of the unit's time units tells a time of 60,000
// seconds or more.
TEST_F(HdProgram, UnitsToTimeTellsSixtyThousandSeconds) {
  ASSERT_TRUE(Start("hard-disk"));
  struct Case {
    std::uint32_t units;
    int result, hours;
  };
  const Case cases[] = {{43, 0, 0}, {2583979, 0, 16}, {2583980, 1, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    int frames = -1, seconds = -1, minutes = -1, hours = -1;
    EXPECT_EQ(deck->UnitsToTime(c.units, &frames, &seconds, &minutes, &hours), c.result);
    EXPECT_EQ(hours, c.hours);
  }
}

// A move without a track or a position asks the unit for the end of the
// target album (position 0xFFFF); the track goes as given.
TEST_F(HdProgram, AMoveWithoutTrackOrPositionGoesToTheEnd) {
  ASSERT_TRUE(Start("hard-disk"));
  ASSERT_TRUE(PumpUntil([&] { return deck->GetManager()->StartState() == 3; }));
  struct Case {
    const char* name;
    int track, position;
    const char* trackSent;
    const char* positionSent;
  };
  const Case cases[] = {
      {"no position", 1, 0, "0001", "FFFF"},
      {"no track", 0, 2, "0000", "FFFF"},
      {"both given", 1, 2, "0001", "0002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetReceived();
    deck->MoveTrack(1, c.track, 2, c.position);
    const std::vector<std::string> sent = Requests(0x60, 0x33);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].substr(0, 2), "02") << "form 2";
    EXPECT_EQ(sent[0].substr(6, 4), c.trackSent);
    EXPECT_EQ(sent[0].substr(18, 4), c.positionSent);
  }
}

// A recording into an album asks the unit with form 17 and no track (-1).
TEST_F(HdProgram, RecordIntoAnAlbumSendsNoTrack) {
  ASSERT_TRUE(Start("hard-disk"));
  ASSERT_TRUE(PumpUntil([&] { return deck->GetManager()->StartState() == 3; }));
  ForgetReceived();
  EXPECT_EQ(deck->RecordIntoAlbum(2), 0);
  const std::vector<std::string> sent = Requests(0x60, 0x50);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].substr(0, 4), "0200") << "album 2, low byte first";
  EXPECT_EQ(sent[0].substr(8, 6), "FFFF11");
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
