// The recording job of a stereo without the MD deck: registrations of CD
// tracks for an album of the hard-disk unit, the synchro recording, and the
// recordings the unit starts itself.
#include <gtest/gtest.h>

#include "link/program_messages.h"
#include "link/comm_driver.h"
#include "platform/core/codepage.h"
#include "platform/ui/resources.h"
#include "sim/fault.h"
#include "sim/hd_unit.h"
#include "tests/hdunit/hd_program_rig.h"
#include "units/cd_deck.h"
#include "units/system_unit.h"

namespace {

using hdtest::HdProgram;

std::string Header() {
  return "model HXR-K704VT\nunits main cd tuner timer hd\ninfo main 15 05 00 00 00 00 09 00 00 00\nfunction cd\n";
}

// Disc 1 of 29 short tracks and a 59-minute one; album 1 of two tracks,
// album 3 of 399, play list 501; one hour of capacity.
std::string RegistrationProfile(int entriesUsed) {
  std::string p = Header() + "cd 1\n  title Thirty\n";
  for (int t = 1; t <= 29; ++t) p += "  track 0:30 Piece " + std::to_string(t) + "\n";
  p += "  track 59:00 Drone\n";
  p += "hd\n  album 1 Two\n  track 1:00\n  track 1:00\n  album 3 Full\n";
  for (int t = 0; t < 399; ++t) p += "  track 0:01\n";
  p += "  album 501 Favourites\n  current 1\n  capacity 1\n";
  if (entriesUsed > 0) p += "  entries-used " + std::to_string(entriesUsed) + "\n";
  return p;
}

// A source that is not the CD changer, with one selected track.
class OtherSource : public CDiscDeck {
 public:
  OtherSource() : CDiscDeck(0x90, nullptr, nullptr, nullptr, nullptr) {}
  int GetSelectedTracks(std::vector<int>* out, int) override {
    *out = {1};
    return 1;
  }
  int GetTrackTime(int, int) override { return 60; }
};

class HdRecording : public HdProgram {
 protected:
  void Select(int disc, int first, int last) {
    CCdDeck* cd = doc->GetCdChanger();
    for (int t = 1; t <= cd->GetTrackCount(disc); ++t)
      cd->SetTrackFlags(t, t >= first && t <= last ? trackflag::kSelected : 0, disc);
  }
};

TEST_F(HdRecording, RegistrationChecks) {
  ASSERT_TRUE(Start(RegistrationProfile(0)));
  ASSERT_NE(job, nullptr) << "no MD deck: the unit's recording job";
  ASSERT_TRUE(PumpUntil([&] { return doc->GetCdChanger()->GetTrackCount(1) == 30; }));
  OtherSource other;
  struct Case {
    const char* name;
    int album, disc, first, last;
    bool paused, otherSource;
    int expect;
    bool keep;  // the registration stays for the next row
  };
  const Case cases[] = {
      {"paused, before any count", 1, 1, 0, 0, true, false, deckres::kDubWhilePlaying, false},
      {"no track selected", 1, 1, 0, 0, false, false, deckres::kTrackNotFound2, false},
      {"25 tracks are taken", 1, 1, 1, 25, false, false, 0, true},
      {"a 26th is refused", 1, 1, 26, 26, false, false, deckres::kProgramFull, false},
      {"an album of 400 tracks", 3, 1, 1, 2, false, false, deckres::kOver400, false},
      {"more than the recording time", 1, 1, 30, 30, false, false, deckres::kNoRecordingTime, false},
      {"a source other than the CD changer", 1, 1, 0, 0, false, true, deckres::kNoToc, false},
      {"a play list", 501, 1, 1, 1, false, false, deckres::kRecordPlayList, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Paused on the unit itself: the main unit stays on the CD function.
    if (c.paused) {
      stereo->Do([](sim::System& s) {
        s.hd()->mutable_state().track = 1;
        s.hd()->mutable_state().play_state = sim::HdUnit::kPause;
      });
      ASSERT_TRUE(AdvanceUntil([&] { return deck->CurrentPlayState() == PlayState::kPause; }));
    }
    Select(c.disc, c.first, c.last);
    CDiscDeck* source = c.otherSource ? static_cast<CDiscDeck*>(&other) : doc->GetCdChanger();
    EXPECT_EQ(job->Register(source, false, c.disc, c.album), c.expect);
    if (c.expect == 0) {
      EXPECT_EQ(job->GetState(), 1);
      EXPECT_EQ(job->GetRegisteredCount(c.album), c.last - c.first + 1);
      // The album shows the registered tracks after its own.
      EXPECT_EQ(deck->GetTrackCount(c.album), 2 + c.last - c.first + 1);
    }
    if (c.keep) continue;
    if (job->GetState() != 0) job->Stop();
    EXPECT_EQ(job->GetState(), 0);
    if (c.paused) {
      stereo->Do([](sim::System& s) { s.hd()->Stop(); });
      ASSERT_TRUE(AdvanceUntil([&] { return deck->CurrentPlayState() == PlayState::kStop; }));
    }
  }
}

TEST_F(HdRecording, MoreTracksThanFreeEntriesAreRefused) {
  // 20,000 entries: 401 on the albums and 19,598 more leave one free.
  ASSERT_TRUE(Start(RegistrationProfile(19598)));
  ASSERT_TRUE(PumpUntil([&] { return doc->GetCdChanger()->GetTrackCount(1) == 30; }));
  EXPECT_EQ(deck->FreeEntries(), 1);
  Select(1, 1, 2);
  EXPECT_EQ(job->Register(doc->GetCdChanger(), false, 1, 1), deckres::kOver20000);
  Select(1, 1, 1);
  EXPECT_EQ(job->Register(doc->GetCdChanger(), false, 1, 1), 0);
}

TEST_F(HdRecording, DeletingTheOnlyRegisteredTrackEndsTheJob) {
  ASSERT_TRUE(Start(hdtest::kNoMdProfile));
  ASSERT_TRUE(PumpUntil([&] { return doc->GetCdChanger()->GetTrackCount(1) == 3; }));
  Select(1, 2, 2);
  ASSERT_EQ(job->Register(doc->GetCdChanger(), false, 1, 2), 0);
  EXPECT_EQ(job->DeleteRegistered(1, 2), deckres::kDubRegistration) << "a track the unit holds";
  EXPECT_EQ(job->DeleteRegistered(2, 2), deckres::kRegistrationDropped);
  EXPECT_EQ(job->GetState(), 0);
  EXPECT_TRUE(log.Has({hint::kCategoryAll, HintCode::kTracksRebuilt, 1}));
}

TEST_F(HdRecording, SynchroRecordingOfThreeTracksTitlesEachAndRestoresThePlayMode) {
  ASSERT_TRUE(Start(hdtest::kNoMdProfile));
  ASSERT_TRUE(PumpUntil([&] { return doc->GetCdChanger()->GetTrackCount(1) == 3; }));
  Select(1, 1, 3);
  ASSERT_EQ(job->Register(doc->GetCdChanger(), false, 1, 2), 0);
  ASSERT_EQ(job->SetEntryTitle(kTextFirst, 2, "Opening Light (live)", 2), 0);
  ASSERT_EQ(job->Start(), 0);
  // The changer got the program and plays it in program mode.
  stereo->Sync();
  EXPECT_EQ(stereo->Cd().program.size(), 3u);
  EXPECT_EQ(stereo->Cd().play_mode, 0x10);
  ASSERT_TRUE(AdvanceUntil([&] { return job->GetState() == 3; }));
  EXPECT_TRUE(log.Has({hint::kCategoryAll, HintCode::kTracksReloaded, 1}));
  ASSERT_TRUE(AdvanceUntil([&] { return job->GetState() == 0; }, 5000, 400));
  stereo->Sync();
  const sim::HdUnit::State hd = stereo->Hd();
  const sim::HdAlbum* album = hd.Album(2);
  ASSERT_NE(album, nullptr);
  ASSERT_EQ(album->tracks.size(), 4u);
  EXPECT_EQ(album->tracks[1].title, "Opening Light (live)");
  EXPECT_EQ(album->tracks[2].title, "Grey Morning");
  EXPECT_EQ(album->tracks[3].title, "Rope and Canvas");
  EXPECT_EQ(stereo->Cd().play_mode, 0);
  EXPECT_TRUE(stereo->Cd().program.empty());
  EXPECT_TRUE(log.Has({hint::kCategoryAll, HintCode::kTracksRebuilt, 1}));
  EXPECT_EQ(stereo->Hd().play_state, sim::HdUnit::kStop);
}

// The unit misses title writes during a synchro recording of three tracks
// into album 2 (one track of its own): a write it refused or never answered
// is tried again at the next track and at the end, and the titles that
// never reached it are named in the end report.
struct TitleFault {
  const char* name;
  sim::Fault fault;
  bool lostForGood;
};
void PrintTo(const TitleFault& f, std::ostream* os) { *os << f.name; }

class HdTitleFaults : public HdRecording, public ::testing::WithParamInterface<TitleFault> {};

TEST_P(HdTitleFaults, TitlesTheUnitMissedAreWrittenAgainOrNamedInTheEndReport) {
  const TitleFault& c = GetParam();
  ASSERT_TRUE(Start(hdtest::kNoMdProfile));
  ASSERT_TRUE(PumpUntil([&] { return doc->GetCdChanger()->GetTrackCount(1) == 3; }));
  Select(1, 1, 3);
  ASSERT_EQ(job->Register(doc->GetCdChanger(), false, 1, 2), 0);
  ASSERT_EQ(job->SetTitle(kTextFirst, "Night Shift Extended", 2), 0);
  stereo->InjectFault(c.fault);
  ASSERT_EQ(job->Start(), 0);
  ASSERT_TRUE(AdvanceUntil([&] { return job->GetState() == 3; }));
  ASSERT_TRUE(AdvanceUntil([&] { return job->GetState() == 0; }, 5000, 400));
  stereo->ClearFaults();
  stereo->Sync();
  const sim::HdUnit::State hd = stereo->Hd();
  const sim::HdAlbum* album = hd.Album(2);
  ASSERT_NE(album, nullptr);
  ASSERT_EQ(album->tracks.size(), 4u);
  const bool announced = log.Has({hint::kCategoryAll, HintCode::kResultCode, deckres::kTitlesNotWritten});
  if (!c.lostForGood) {
    EXPECT_EQ(album->title, "Night Shift Extended");
    EXPECT_EQ(album->tracks[1].title, "Opening Light");
    EXPECT_EQ(album->tracks[2].title, "Grey Morning");
    EXPECT_EQ(album->tracks[3].title, "Rope and Canvas");
    EXPECT_FALSE(announced);
    EXPECT_TRUE(job->GetUntitledTracks().empty());
    return;
  }
  using Untitled = CRecJobApi::UntitledTrack;
  EXPECT_TRUE(announced) << "the end report names what the unit lacks";
  EXPECT_EQ(job->GetUntitledTracks(), (std::vector<Untitled>{{2, 0}, {2, 2}, {2, 3}, {2, 4}}));
  std::string text;
  deck->GetErrorText(deckres::kTitlesNotWritten, &text);
  EXPECT_EQ(text.rfind(plat::LoadString(63936), 0), 0u) << text;
  for (const char* line : {"Album 2: the album's title and artist", "Album 2: track 2", "Album 2: track 4"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  // The user saw it.
  const bool shown = std::any_of(answers.boxes.begin(), answers.boxes.end(),
                                 [&](const apptest::Answers::Box& b) { return b.text == plat::ToUtf8(text); });
  EXPECT_TRUE(shown);
}

INSTANTIATE_TEST_SUITE_P(
    Unit, HdTitleFaults,
    ::testing::Values(TitleFault{"refusing", sim::Fault::Error(0x60, 0x98, 0x0E, -1), true},
                      TitleFault{"silent", sim::Fault::NoAnswer(0x60, 0x98, -1), true},
                      TitleFault{"refusing_a_few", sim::Fault::Error(0x60, 0x98, 0x0E, 4), false}),
    [](const ::testing::TestParamInfo<TitleFault>& info) { return std::string(info.param.name); });

TEST_F(HdRecording, OpeningTheTrayStopsTheRecording) {
  ASSERT_TRUE(Start(hdtest::kNoMdProfile));
  ASSERT_TRUE(PumpUntil([&] { return doc->GetCdChanger()->GetTrackCount(1) == 3; }));
  Select(1, 1, 2);
  ASSERT_EQ(job->Register(doc->GetCdChanger(), false, 1, 2), 0);
  ASSERT_EQ(job->Start(), 0);
  ASSERT_TRUE(AdvanceUntil([&] { return job->GetState() == 3; }));
  ASSERT_TRUE(stereo->CdTray(true));
  ASSERT_TRUE(AdvanceUntil([&] { return job->GetState() == 0; }));
  EXPECT_TRUE(log.Has({hint::kCategoryAll, HintCode::kResultCode, deckres::kTrayOpenedRecording}));
  stereo->Sync();
  EXPECT_EQ(stereo->Hd().play_state, sim::HdUnit::kStop);
}

// Takes the link's reports in place of the main window: the first CD
// changer status while the job runs goes to the job alone, every other
// report to the main window's routing.
class ReportTap : public plat::Window {
 public:
  std::function<void(plat::WPARAM, plat::LPARAM)> onReport;
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM w, plat::LPARAM l) override {
    if (msg == appmsg::kDeviceReport && onReport) {
      onReport(w, l);
      return 0;
    }
    return DefWindowProc(msg, w, l);
  }
};

TEST_F(HdRecording, TheJobTakesTheChangersStatusReportsWhileItRecords) {
  ASSERT_TRUE(Start(hdtest::kNoMdProfile));
  ASSERT_TRUE(PumpUntil([&] { return doc->GetCdChanger()->GetTrackCount(1) == 3; }));
  Select(1, 1, 3);
  ASSERT_EQ(job->Register(doc->GetCdChanger(), false, 1, 2), 0);
  ASSERT_EQ(job->Start(), 0);
  ASSERT_TRUE(AdvanceUntil([&] { return job->GetState() == 3; }));
  ReportTap tap;
  ASSERT_TRUE(tap.CreateEx(0, "tap", plat::WS_POPUP, 0, 0, 0, 0, nullptr, 0));
  int consumed = -1;
  tap.onReport = [&](plat::WPARAM w, plat::LPARAM l) {
    if (consumed < 0 && (w & 0xF7FF) == 0x9070) {
      consumed = job->OnDeviceEvent(static_cast<DeviceEventCode>(w), static_cast<std::uint32_t>(l)) ? 1 : 0;
      return;
    }
    app.GetFrame()->RouteReport(w, l);
  };
  CCommDriver* link = doc->GetCdChanger()->GetLink();
  link->SetNotifyWnd(tap.GetSafeHwnd());
  // The changer moves on to its second track and reports its status.
  const bool seen = AdvanceUntil([&] { return consumed >= 0; }, 5000, 100);
  link->SetNotifyWnd(app.GetFrame()->GetSafeHwnd());
  ASSERT_TRUE(seen);
  EXPECT_EQ(consumed, 1) << "the status is the job's";
  // The changer followed its status all the same.
  stereo->Sync();
  EXPECT_EQ(doc->GetCdChanger()->GetCurrentTrack(), stereo->Cd().track);
  EXPECT_EQ(doc->GetCdChanger()->CurrentPlayState(), PlayStateFromByte(stereo->Cd().play_state));
  job->Stop();
}

TEST_F(HdRecording, ARecordingTheUnitStartsIsRegisteredAndTakesTheTypedTitles) {
  ASSERT_TRUE(Start(hdtest::kNoMdProfile));
  ASSERT_EQ(deck->RecordIntoAlbum(2), 0);
  // Record pause: the job registers the unit's recording, one past the
  // album's last track.
  ASSERT_TRUE(AdvanceUntil([&] { return job->GetState() == -2; }));
  EXPECT_EQ(job->OwnFirstTrack(), 2);
  EXPECT_EQ(deck->SetTrackTitle(kTextFirst, 2, "Too Early", 2), -1) << "nothing is recorded yet";
  ASSERT_EQ(deck->Play(), 0);
  ASSERT_TRUE(AdvanceUntil([&] { return job->GetState() == -1 && deck->GetCurrentTrack() == 2; }));
  EXPECT_TRUE(PumpUntil([&] { return deck->GetTrackCount(2) == 2; })) << "the new track is listed while it records";
  ASSERT_EQ(deck->SetTrackTitle(kTextFirst, 2, "Field Notes", 2), 0);
  std::string title;
  deck->GetTrackTitle(kTextFirst, 2, &title, 2);
  EXPECT_EQ(title, "Field Notes");
  stereo->Sync();
  EXPECT_EQ(stereo->Hd().Album(2)->tracks[1].title, "Field Notes");
  deck->Stop();
  ASSERT_TRUE(AdvanceUntil([&] { return job->GetState() == 0; }));
}

// The unit refusing its digital input while it records is told: data it may
// not record, or no signal on the cable.
TEST_F(HdRecording, ARefusedDigitalInputIsToldWhileTheUnitRecords) {
  ASSERT_TRUE(Start(hdtest::kNoMdProfile));
  ASSERT_EQ(deck->RecordIntoAlbum(2), 0);
  ASSERT_TRUE(AdvanceUntil([&] { return job->GetState() == -2; }));
  const auto told = [&](const std::string& text) {
    return std::count_if(answers.boxes.begin(), answers.boxes.end(), [&](const auto& b) { return b.text == text; });
  };
  struct Case {
    std::uint8_t digital;
    const char* text;
  };
  for (const Case& c : {Case{0x20, "The data is digital data that cannot be recorded."},
                        Case{0x10, "Cannot confirm digital input signal. Check cable connection."}}) {
    stereo->Do([&](sim::System& s) { s.hd()->mutable_state().digital = c.digital; });
    EXPECT_TRUE(AdvanceUntil([&] { return told(c.text) == 1; })) << c.text;
    stereo->Do([](sim::System& s) { s.hd()->mutable_state().digital = 0; });
    ASSERT_TRUE(CaughtUp([] { return true; }));
    EXPECT_EQ(told(c.text), 1) << "a good signal again is no error";
  }
  deck->Stop();
  ASSERT_TRUE(AdvanceUntil([&] { return job->GetState() == 0; }));
}

// A new album the unit starts to record into is ready before the unit's
// tables hold it.
TEST_F(HdRecording, ANewAlbumBeingRegisteredIsReady) {
  ASSERT_TRUE(Start(hdtest::kNoMdProfile));
  ASSERT_TRUE(PumpUntil([&] { return deck->GetManager()->StartState() == 3; }));
  EXPECT_EQ(deck->GetDiscState(7), hdmgr::kStateAbsent);
  ASSERT_EQ(deck->RecordIntoAlbum(7), 0);
  ASSERT_TRUE(AdvanceUntil([&] { return job->GetState() == -2; }));
  EXPECT_EQ(deck->Classify(7, 0), hddeck::kRegisteringNewAlbum);
  EXPECT_EQ(deck->GetDiscState(7), hdmgr::kStatePresentLoaded);
  deck->Stop();
  ASSERT_TRUE(AdvanceUntil([&] { return job->GetState() == 0; }));
}

// A recording the program starts into an empty album and stops before any
// track goes back to the album that was current before it.
TEST_F(HdRecording, ARecordingStoppedBeforeItsFirstTrackReturnsToTheAlbumBefore) {
  ASSERT_TRUE(Start(hdtest::kNoMdProfile));
  ASSERT_TRUE(PumpUntil([&] { return deck->GetManager()->StartState() == 3; }));
  ASSERT_EQ(deck->GetCurrentDisc(), 1);
  ASSERT_EQ(job->RecordWithTitle(7, ""), 0);
  ASSERT_TRUE(AdvanceUntil([&] { return job->GetState() == -2; }));
  ASSERT_EQ(deck->GetCurrentDisc(), 7);
  deck->Stop();
  ASSERT_TRUE(AdvanceUntil([&] { return job->GetState() == 0; }));
  EXPECT_TRUE(AdvanceUntil([&] { return deck->GetCurrentDisc() == 1; })) << "album " << deck->GetCurrentDisc();
}

TEST_F(HdRecording, ATypedTitleTheUnitRefusesIsNamedWhenItsRecordingEnds) {
  ASSERT_TRUE(Start(hdtest::kNoMdProfile));
  ASSERT_EQ(deck->RecordIntoAlbum(2), 0);
  ASSERT_TRUE(AdvanceUntil([&] { return job->GetState() == -2; }));
  ASSERT_EQ(deck->Play(), 0);
  ASSERT_TRUE(AdvanceUntil([&] { return job->GetState() == -1 && deck->GetCurrentTrack() == 2; }));
  stereo->InjectFault(sim::Fault::Error(0x60, 0x98, 0x0E, -1));
  // The job keeps the title; the unit's refusal is no refusal of the typing.
  ASSERT_EQ(deck->SetTrackTitle(kTextFirst, 2, "Field Notes", 2), 0);
  EXPECT_FALSE(log.Has({hint::kCategoryAll, HintCode::kResultCode, deckres::kTitlesNotWritten}));
  deck->Stop();
  ASSERT_TRUE(AdvanceUntil([&] { return job->GetState() == 0; }));
  EXPECT_TRUE(log.Has({hint::kCategoryAll, HintCode::kResultCode, deckres::kTitlesNotWritten}));
  EXPECT_EQ(job->GetUntitledTracks(), (std::vector<CRecJobApi::UntitledTrack>{{2, 2}}));
}

}  // namespace
