// The engine end to end: the emulated drive, the play thread, the output
// and a capture sink that plays faster than real time.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

#include "pcaudio/pccd_play.h"
#include "platform/core/clock.h"
#include "tests/pcaudio/drive_fixture.h"
#include "tests/pcaudio/wait_until.h"

namespace pcaudio {
namespace {

using pcaudio_test::InstalledDrives;
using pcaudio_test::WaitUntil;

// Joins an emulated drive, the engine under test and a capture sink. The drive feeds the engine,
// the sink collects what it is given in `record`, and report codes land in `reports`, so a test
// acts through `engine` and then compares both recordings with what the drive holds. Either may
// grow while the test thread reads it, hence two locks: `mutex` for the reports, `record->mutex`
// for the captured bytes.
class Engine {
 public:
  Engine(sim::CdImageSpec spec, double sinkSpeed, double driveSpeed = 0)
      : drive(std::move(spec)), installed(drive) {
    drive.SetSpeed(driveSpeed);
    // The engine is made in the body, once the drive is installed and `record` exists. Its report
    // callback captures `this`, so the fixture has to outlive the engine.
    engine = std::make_unique<CPccdDrive>(plat::CapturePcmSink::Factory(record, sinkSpeed),
                                          [this](uint32_t code) {
                                            std::lock_guard<std::mutex> lock(mutex);
                                            reports.push_back(code);
                                          });
    // The disc is found here, so its two reports are already stored when the constructor returns;
    // a test that compares the whole list of later ones calls ClearReports first.
    engine->SetDevice(DriveAddress(0));
  }
  ~Engine() { engine.reset(); }

  std::vector<uint32_t> Reports() {
    std::lock_guard<std::mutex> lock(mutex);
    return reports;
  }
  void ClearReports() {
    std::lock_guard<std::mutex> lock(mutex);
    reports.clear();
  }
  // Looks at a copy of the list taken under the lock, which lets WaitUntil poll it. A code stays
  // reported until ClearReports, so a stale one would end a wait at once.
  bool Reported(uint32_t code) {
    auto r = Reports();
    return std::find(r.begin(), r.end(), code) != r.end();
  }
  std::vector<uint8_t> Captured() {
    std::lock_guard<std::mutex> lock(record->mutex);
    return record->captured;
  }
  void ClearCaptured() {
    std::lock_guard<std::mutex> lock(record->mutex);
    record->captured.clear();
  }
  // The image's PCM of sectors [first, last].
  std::vector<uint8_t> Pcm(uint32_t first, uint32_t last) {
    sim::CdImage image = drive.Image();
    // Both ends are included: sectors 0 to 699 give 700 sectors. The subtraction is unsigned, so
    // `first` must not exceed `last`.
    std::vector<uint8_t> pcm((last - first + 1) * sim::kSectorBytes);
    for (uint32_t s = first; s <= last; ++s) image.Sector(s, pcm.data() + (s - first) * sim::kSectorBytes);
    return pcm;
  }
  // The capture is `pcm` followed by less than one buffer of silence.
  void ExpectPlayed(const std::vector<uint8_t>& pcm) {
    auto got = Captured();
    // std::mismatch below walks `got` for the full length of `pcm`, so a shorter capture has to
    // end the check here. The ASSERT leaves this helper, not the test that called it.
    ASSERT_GE(got.size(), pcm.size());
    EXPECT_LT(got.size() - pcm.size(), kOutputBufferBytes);
    auto mismatch = std::mismatch(pcm.begin(), pcm.end(), got.begin());
    EXPECT_TRUE(mismatch.first == pcm.end())
        << "first difference at byte " << (mismatch.first - pcm.begin()) << " of " << pcm.size();
    EXPECT_TRUE(std::all_of(got.begin() + static_cast<long>(pcm.size()), got.end(), [](uint8_t b) { return b == 0; }));
  }

  // Declaration order counts: `installed` is built from `drive`, and `engine`, declared last,
  // would be destroyed first even without the explicit reset.
  sim::MmcDrive drive;
  InstalledDrives installed;
  std::shared_ptr<plat::CapturePcmSink::Record> record = std::make_shared<plat::CapturePcmSink::Record>();
  std::mutex mutex;
  std::vector<uint32_t> reports;
  std::unique_ptr<CPccdDrive> engine;
};

TEST(Playback, ChoosingTheDriveReportsTheDiscAndAnswersTheTableOfContents) {
  Engine e(sim::CdImageSpec::Audio(4, 1), 20);
  EXPECT_EQ(e.engine->GetState(), kStopped);
  EXPECT_EQ(e.Reports(), (std::vector<uint32_t>{kReportDiscChanged, kReportDiscReadable}));
  EXPECT_EQ(e.engine->Player().GetDevice(), DriveAddress(0));
  EXPECT_EQ(e.engine->GetLastTrack(kAnySession), 4);
  EXPECT_EQ(e.engine->GetTrackType(2), 2 + 1);
  EXPECT_EQ(e.engine->GetDiscEnd(kLba, true), static_cast<int32_t>(e.drive.Image().TrackEnd(4)));
  std::string title;
  EXPECT_TRUE(e.engine->GetCdTextTitle(&title, kLanguageEnglish, 3));
  EXPECT_EQ(title, "Tone 3");
  e.ClearReports();
  e.engine->SetDevice(DriveAddress(0));  // the drive in use: nothing happens
  EXPECT_TRUE(e.Reports().empty());
  std::string log;
  EXPECT_EQ(e.engine->FindCdDrive(0, false, &log), DriveAddress(0));
  EXPECT_NE(log.find("CD Drive Found."), std::string::npos) << log;
}

TEST(Playback, DrivesWithoutTheCdDaBitsAreRefusedOrFlagged) {
  sim::MmcDrive drive(sim::CdImageSpec::Audio(1, 1));
  InstalledDrives installed(drive);
  CPccdDrive engine(plat::CapturePcmSink::Factory(std::make_shared<plat::CapturePcmSink::Record>()), nullptr);
  // The first argument is the CD-DA bit, the second the stream-accurate bit. With just the second
  // missing the probe still gives 1, and FindCdDrive leaves the drive out unless its second
  // argument admits it, then marks the address. Without the CD-DA bit the probe gives 0.
  drive.SetCapabilityBits(true, false);
  std::string log;
  EXPECT_EQ(engine.ProbeDevice(DriveAddress(0), &log), 1);
  EXPECT_EQ(engine.FindCdDrive(0, false, nullptr), kNoDevice);
  int32_t flagged = engine.FindCdDrive(0, true, nullptr);
  // Address and flag are joined as unsigned and cast back, since addresses are passed around as
  // signed 32-bit values. The flag travels inside the address, which is how the static
  // IsStreamAccurate can answer without a drive.
  EXPECT_EQ(flagged, static_cast<int32_t>(static_cast<uint32_t>(DriveAddress(0)) | kInaccurateStreamFlag));
  EXPECT_FALSE(CPccdDrive::IsStreamAccurate(flagged));
  drive.SetCapabilityBits(false, true);
  EXPECT_EQ(engine.ProbeDevice(DriveAddress(0), &log), 0);
  EXPECT_NE(log.find("CDDA Stream Accurate bit == 0\r\n"), std::string::npos);
  EXPECT_NE(log.find("CDDA bit == 0\r\n"), std::string::npos);
}

TEST(Playback, ATrackPlaysBitExactAndTheRangeEnds) {
  Engine e(sim::CdImageSpec::Audio(3, 1.5), 20);
  sim::CdImage image = e.drive.Image();
  e.ClearReports();
  // The start is a track time: the track number in the top byte and minute, second and frame below
  // it, so 2 << 24 is the very start of track 2. The flags ask for this one track and for an
  // immediate start.
  ASSERT_EQ(e.engine->Play(2 << 24, true, false), 1);
  EXPECT_TRUE(e.drive.RemovalPrevented());
  ASSERT_TRUE(WaitUntil([&] { return e.Reported(kReportRangeEnd); }));
  EXPECT_EQ(e.engine->GetState(), kStopped);
  e.ExpectPlayed(e.Pcm(image.TrackStart(2), image.TrackEnd(2) - 1));
  // The played position is a disc sector and ends one past the last sector heard, the same
  // convention as TrackEnd.
  EXPECT_EQ(e.engine->Player().GetPlayedSector(), static_cast<int32_t>(image.TrackEnd(2)));
  EXPECT_FALSE(e.drive.RemovalPrevented());
  EXPECT_EQ(e.Reports(), std::vector<uint32_t>{kReportRangeEnd});
}

TEST(Playback, RangesOverAudioTracksOfAMixedDisc) {
  struct Case {
    const char* name;
    int track;
    bool single;
    int first, last;  // tracks heard
  } cases[] = {
      {"from track 2 on: up to the data track", 2, false, 2, 5},
      {"a data track starts at the next audio track", 6, true, 7, 7},
      {"after the data track to the end", 8, false, 8, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e(sim::CdImageSpec::Mixed(0.4), 40);
    sim::CdImage image = e.drive.Image();
    e.ClearReports();
    ASSERT_EQ(e.engine->Play(c.track << 24, c.single, false), 1);
    ASSERT_TRUE(WaitUntil([&] { return e.Reported(kReportRangeEnd); }));
    e.ExpectPlayed(e.Pcm(image.TrackStart(c.first), image.TrackEnd(c.last) - 1));
  }
  auto dataTail = sim::CdImageSpec::Mixed(0.4);
  // Indexes 6 to 8 are tracks 7 to 9. Control bit 0x04 marks a data track, so from track 7 on no
  // audio track is left to move ahead to.
  for (int t = 6; t < 9; ++t) dataTail.tracks[static_cast<size_t>(t)].control = 0x04;
  Engine e(dataTail, 40);
  EXPECT_EQ(e.engine->Play(7 << 24, false, false), 0);  // only data tracks from there on
  EXPECT_EQ(e.engine->GetState(), kStopped);
}

TEST(Playback, PauseResumeAndPlayFromATimeContinueAtTheRightSample) {
  Engine e(sim::CdImageSpec::Audio(2, 12), 30);
  sim::CdImage image = e.drive.Image();
  // From 00:01:30 into track 1.
  ASSERT_EQ(e.engine->Play((1 << 24) | PackMsf(0, 1, 30), true, false), 1);
  EXPECT_EQ(e.engine->GetState(), kPlaying);
  ASSERT_TRUE(WaitUntil([&] { return e.Captured().size() >= 3 * kOutputBufferBytes; }));
  ASSERT_EQ(e.engine->Pause(1), 1);
  EXPECT_EQ(e.engine->GetState(), kPaused);
  size_t heard = e.Captured().size();
  // The ring fills while paused.
  ASSERT_TRUE(WaitUntil([&] { return e.engine->Player().Output().GetFreeSize() < kReadAheadFreeBytes; }));
  EXPECT_EQ(e.Captured().size(), heard);
  // With the ring filled, read-ahead has come to rest, and the cleared log then begins with the
  // command that resuming sends. A read still under way could otherwise be its first entry.
  e.drive.ClearCdbLog();
  ASSERT_EQ(e.engine->Pause(0), 1);
  auto log = e.drive.CdbLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0][0], 0x1B) << "the drive is spun up before the output continues";
  EXPECT_EQ(log[0][4], 0x01);
  EXPECT_EQ(e.engine->Pause(0), 0);  // not paused
  ASSERT_TRUE(WaitUntil([&] { return e.Reported(kReportRangeEnd); }));
  // 1 s 30 frames is 75 + 30 = 105 sectors. One unbroken comparison from there to the track's end
  // also shows that the pause neither dropped nor repeated a sample.
  e.ExpectPlayed(e.Pcm(image.TrackStart(1) + 105, image.TrackEnd(1) - 1));
}

TEST(Playback, StopKeepsThePositionAndAStopWhenStoppedLeavesIt) {
  Engine e(sim::CdImageSpec::Audio(1, 20), 10);
  ASSERT_EQ(e.engine->Play(1 << 24, true, true), 1);
  EXPECT_EQ(e.engine->GetState(), kPaused);
  EXPECT_TRUE(e.Captured().empty());
  ASSERT_EQ(e.engine->Pause(0), 1);
  ASSERT_TRUE(WaitUntil([&] { return e.engine->Player().GetPlayedSector() >= 30; }));
  e.engine->Stop();
  EXPECT_EQ(e.engine->GetState(), kStopped);
  int32_t at = e.engine->Player().GetPlayedSector();
  // The only track starts at sector 0, so the position times 2352 bytes has to equal the capture:
  // it counts what was heard, not what was read ahead.
  EXPECT_EQ(static_cast<size_t>(at) * 2352, e.Captured().size());
  e.engine->Stop();
  EXPECT_EQ(e.engine->Player().GetPlayedSector(), at);
  EXPECT_EQ(e.engine->GetPlayPosition(kTrackTime), (1 << 24) | FramesToMsf(at));
}

TEST(Playback, UnreadableSectorsEndPlaybackAfterFourShortReads) {
  Engine e(sim::CdImageSpec::Audio(1, 12), 20);
  e.drive.SetUnreadable(700, 720);
  e.ClearReports();
  ASSERT_EQ(e.engine->Play(1 << 24, true, false), 1);
  ASSERT_TRUE(WaitUntil([&] { return e.Reported(kReportReadFailed); }));
  EXPECT_EQ(e.engine->GetState(), kReadFailed);
  auto got = e.Captured();
  auto pcm = e.Pcm(0, 699);
  // The read that runs into sector 700 may also cover good sectors before it, so the capture can
  // stop short of 699. What was heard must still be an exact beginning of the image. The length
  // check also keeps std::equal inside `pcm`.
  ASSERT_LE(got.size(), pcm.size());
  EXPECT_TRUE(std::equal(got.begin(), got.end(), pcm.begin()));
  EXPECT_FALSE(e.Reported(kReportRangeEnd));
}

TEST(Playback, UnreadableSectorsWhereTheRangeStartsRefuseThePlay) {
  // The drive is spun up with probe reads 2 s apart: a clock of its own,
  // moved on by a ticker, keeps the test from waiting them out.
  plat::FakeClock fake;
  plat::ScopedClock scoped(fake);
  std::atomic<bool> ended{false};
  std::thread ticker([&] {
    while (!ended) {
      fake.Advance(5);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  for (const bool startPaused : {false, true}) {
    SCOPED_TRACE(startPaused ? "started paused" : "started playing");
    Engine e(sim::CdImageSpec::Audio(1, 12), 20);
    e.drive.SetUnreadable(0, 40);
    e.ClearReports();
    // The checks in this loop are EXPECTs: leaving the test early would destroy the ticker while
    // it is still joinable, which ends the process. Unlike a bad spot further on, one at the start
    // makes Play itself return 0.
    EXPECT_EQ(e.engine->Play(1 << 24, true, startPaused), 0);
    EXPECT_EQ(e.engine->GetState(), kReadFailed);
    EXPECT_TRUE(e.Reported(kReportReadFailed));
    EXPECT_TRUE(e.Captured().empty());
  }
  ended = true;
  ticker.join();
}

TEST(Playback, OpeningTheTrayWhilePlayingIsReportedWithinAboutHalfASecond) {
  // The sink runs at speed 1 here, so the track is still playing when the tray opens.
  Engine e(sim::CdImageSpec::Audio(1, 20), 1);
  ASSERT_EQ(e.engine->Play(1 << 24, true, false), 1);
  e.ClearReports();
  auto opened = std::chrono::steady_clock::now();
  e.drive.OpenTray();
  ASSERT_TRUE(WaitUntil([&] { return e.Reported(kReportDiscChanged); }, 3000));
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - opened);
  EXPECT_LT(took.count(), 800);
  EXPECT_EQ(e.engine->GetState(), kTrayOpen);
  EXPECT_EQ(e.engine->Player().Output().GetPlayedBytes(), 0u);
  EXPECT_FALSE(e.Reported(kReportReadFailed));
  EXPECT_EQ(e.engine->Play(1 << 24, true, false), 0);
  // Closing it again: the disc is back.
  e.ClearReports();
  ASSERT_EQ(e.engine->ToggleTray(), 1);
  EXPECT_FALSE(e.drive.TrayOpen());
  e.engine->CheckDisc();
  EXPECT_EQ(e.engine->GetState(), kStopped);
  EXPECT_EQ(e.Reports(), (std::vector<uint32_t>{kReportDiscChanged, kReportDiscReadable}));
  ASSERT_EQ(e.engine->ToggleTray(), 1);
  EXPECT_TRUE(e.drive.TrayOpen());
}

TEST(Playback, ADiscChangedWhileTheTrayWasOpenReachesTheQueries) {
  Engine e(sim::CdImageSpec::Audio(4, 1), 20);
  // This first query makes the engine answer from the four-track table of contents; an answer kept
  // from it would show below as 4 instead of 7 or 8.
  EXPECT_EQ(e.engine->GetLastTrack(kAnySession), 4);
  e.drive.OpenTray();
  e.engine->CheckDisc();
  EXPECT_EQ(e.engine->GetState(), kTrayOpen);
  EXPECT_FALSE(e.engine->IsDiscPresent());
  e.drive.ChangeDisc(sim::CdImageSpec::TwoSessions(7, 1));
  e.drive.CloseTray();
  e.ClearReports();
  e.engine->CheckDisc();
  EXPECT_EQ(e.engine->GetState(), kStopped);
  EXPECT_EQ(e.Reports(), (std::vector<uint32_t>{kReportDiscChanged, kReportDiscReadable}));
  EXPECT_EQ(e.engine->GetLastTrack(1), 7);
  EXPECT_EQ(e.engine->GetLastTrack(kAnySession), 8);
  EXPECT_EQ(e.engine->GetTrackType(8), 0);
  // The disc's end counts the first session only when asked to.
  sim::CdImage image = e.drive.Image();
  EXPECT_EQ(e.engine->GetDiscEnd(kLba, true), static_cast<int32_t>(image.TrackEnd(7)));
  EXPECT_EQ(e.engine->GetDiscEnd(kLba, false), static_cast<int32_t>(image.TrackEnd(8)));
}

TEST(Playback, ADriveWithoutEventStatusIsPolled) {
  Engine e(sim::CdImageSpec::Audio(2, 1), 20);
  e.drive.SetNoEventStatus(true);
  // The switch to polling may take several failed event requests, so up to four checks are made
  // and the loop ends at the first that brings it.
  for (int i = 0; i < 4 && e.engine->Player().GetDetectMode() != kDetectPolling; ++i) e.engine->CheckDisc();
  EXPECT_EQ(e.engine->Player().GetDetectMode(), kDetectPolling);
  e.drive.ClearCdbLog();
  e.drive.OpenTray();
  e.ClearReports();
  for (int i = 0; i < 4 && e.engine->GetState() != kNoDisc; ++i) e.engine->CheckDisc();
  // Without event status the engine ends in kNoDisc rather than kTrayOpen, and no report of a
  // readable disc follows.
  EXPECT_EQ(e.engine->GetState(), kNoDisc);
  EXPECT_EQ(e.Reports(), std::vector<uint32_t>{kReportDiscChanged});
  for (const auto& cdb : e.drive.CdbLog()) EXPECT_NE(cdb[0], 0x4A) << "no more event requests";
}

}  // namespace
}  // namespace pcaudio

namespace pcaudio {
namespace {

TEST(Playback, ARequestToAStuckPlayThreadFailsAfterTheBound) {
  plat::FakeClock fake;
  plat::ScopedClock scoped(fake);
  sim::MmcDrive drive(sim::CdImageSpec::Audio(1, 1));
  std::mutex mutex;
  std::condition_variable changed;
  bool stuck = false, release = false;
  // Event status requests hang in the drive while `stuck`.
  pcaudio_test::InstalledDrives installed([&](const uint8_t* cdb, uint8_t* data, size_t length) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      // The wait gives up `mutex`, so the test can still set `release`. That flag stays set, so
      // later event requests pass straight through although `stuck` is still true.
      if (cdb[0] == 0x4A && stuck) changed.wait(lock, [&] { return release; });
    }
    pcaudio_test::DriveTransport transport(drive);  // CDB length by the opcode's group
    return transport.Execute(cdb, cdb[0] >= 0xA0 ? 12 : cdb[0] >= 0x20 ? 10 : 6, data, length, 1000);
  });
  auto engine = std::make_unique<CPccdDrive>(
      plat::CapturePcmSink::Factory(std::make_shared<plat::CapturePcmSink::Record>()), nullptr);
  engine->SetDevice(DriveAddress(0));
  ASSERT_EQ(engine->GetState(), kStopped);
  {
    std::lock_guard<std::mutex> lock(mutex);
    stuck = true;
  }
  std::atomic<bool> done{false};
  int result = -1;
  uint64_t start = fake.NowMs();
  std::thread caller([&] {
    result = engine->Player().CheckDisc();
    done = true;
  });
  for (int i = 0; i < 400 && !done; ++i) {
    fake.Advance(1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  caller.join();
  EXPECT_EQ(result, 0);
  EXPECT_GE(fake.NowMs() - start, kRequestBoundMs);
  {
    std::lock_guard<std::mutex> lock(mutex);
    release = true;
  }
  changed.notify_all();
  EXPECT_EQ(engine->Player().GetDevice(), DriveAddress(0));  // served again once the drive answers
  // The ending's short sleeps need the clock to move, but slowly enough that
  // the shutdown's own bound never runs out while the play thread is busy in
  // the drive: an auto-advancing clock would jump straight to it and leave the
  // thread running on this test's drive after it is gone.
  std::atomic<bool> ended{false};
  std::thread ticker([&] {
    while (!ended) {
      fake.Advance(5);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  // The engine has to end while the ticker runs and before `installed` and `drive` leave scope.
  engine.reset();
  ended = true;
  ticker.join();
  // The request used up about one bound; a shutdown that waited out its own would bring the total
  // to two.
  EXPECT_LT(fake.NowMs() - start, kRequestBoundMs * 2) << "the ending never waited out its bound";
}

}  // namespace
}  // namespace pcaudio
