// The PC CD source against the simulated stereo and the emulated drive:
// loading a disc with its record, the transport, the reports and hints.
#include <gtest/gtest.h>

#include "discdb/disc_database.h"
#include "tests/pcaudio/usb_stereo.h"
#include "tests/pcaudio/pccd_rig.h"
#include "units/changer_deck.h"
#include "units/update_hint.h"

namespace {

using pccdtest::PccdRig;
using pccdtest::Spec;
using namespace pccd;

// The same disc is loaded twice over one database: the first deck has to create the record, the
// second has to reach that record without writing another.
TEST(PccdDeck, LoadReadsTheDiscIntoItsRecordAndFindsItAgain) {
  // Three tracks of 2 seconds each, which the times below rest on: track 2 lasts 2 s and the whole
  // disc 3 * 2 = 6 s.
  PccdRig r(Spec(3, 2));
  ASSERT_EQ(r.Start(), 0);
  EXPECT_EQ(r.deck->GetDiscState(1), discstate::kLoaded);
  EXPECT_EQ(r.deck->CurrentPlayState(), PlayState::kStop);
  EXPECT_EQ(r.deck->GetTrackCount(0), 3);
  EXPECT_EQ(r.deck->GetDiscSlotCount(), 1);
  const int record = r.deck->GetSlotRecord(1);
  // Kept for the rest of the test: the hint, the stored offsets and the second deck's lookup are
  // all checked against this record number.
  ASSERT_GE(record, 0);
  std::string text;
  r.deck->GetDiscTitle(kTextFirst, &text, 0);
  EXPECT_EQ(text, "Tone Disc");
  r.deck->GetTrackTitle(kTextFirst, 2, &text, 0);
  EXPECT_EQ(text, "Tone 2");
  EXPECT_EQ(r.deck->GetTrackTime(1, 2), 2);
  EXPECT_EQ(r.deck->GetDiscTime(0, 0), 6);
  EXPECT_EQ(r.deck->HasDiscText(0), 1);
  EXPECT_TRUE(r.log.Has(hint::kCategoryAll, changerhint::kRecordWritten, record));
  // The record's offsets are stored from the TOC, so a lookup can start.
  EXPECT_TRUE(r.db.HasStoredOffsets(record));
  std::int32_t start = 0, end = 0;
  ASSERT_TRUE(r.db.GetTrackOffsets(record, 1, start, end));
  // Offsets count CD sectors, 75 to the second, and the first track starts after the 2 second lead
  // of 150 sectors. Two seconds of audio fill 150 more, so the inclusive end is 150 + 150 - 1 =
  // 299.
  EXPECT_EQ(start, 150);
  EXPECT_EQ(end, 150 + 150 - 1);

  // A second deck finds the disc by its TOC and makes no new record.
  r.deck.reset();
  // The first deck's record hint carries the same record number. Left in the log, it would make
  // the check for a missing hint fail below.
  r.log.hints.clear();
  r.MakeDeck();
  ASSERT_EQ(r.deck->Load(), 0);
  EXPECT_EQ(r.deck->GetSlotRecord(1), record);
  EXPECT_FALSE(r.log.Has(hint::kCategoryAll, changerhint::kRecordWritten, record));
}

// One deck goes through stop, play, pause, resume and stop, so each block starts from the state
// the block before it left. Every step is checked on the deck, and the engine, the hints and the
// poll timer have to agree with it.
TEST(PccdDeck, PlayPauseResumeAndStopDriveTheEngineAndTellTheViews) {
  PccdRig r(Spec(3, 3), 4);
  ASSERT_EQ(r.Start(), 0);
  ASSERT_EQ(r.deck->Play(), 0);
  r.Pump();
  EXPECT_EQ(r.deck->CurrentPlayState(), PlayState::kPlay);
  EXPECT_EQ(r.deck->GetCurrentTrack(), 1);
  EXPECT_TRUE(r.HasHint(pchint::kPlayState, PlayStateByte(PlayState::kPlay)));
  EXPECT_TRUE(r.HasHint(pchint::kTrack, 1, 1));
  EXPECT_TRUE(r.host->Running(kTimerPoll));
  EXPECT_EQ(r.deck->GetTrackFlags(1, 0) & trackflag::kMark, trackflag::kMark);
  // The position poll announces each second once.
  ASSERT_TRUE(r.RunUntil([&] { return r.deck->GetElapsedSeconds() >= 1; }));
  EXPECT_TRUE(r.HasHint(pchint::kTime, 0, 0, 0, 1));
  // Finding the hint would not show a repeat; the count does. However often the position was
  // polled within the first second, one time hint may come out.
  EXPECT_EQ(r.log.Count(hint::kCategoryPcCd, pchint::kTime), 1);
  EXPECT_EQ(r.deck->GetDisplaySeconds(), 1);

  ASSERT_EQ(r.deck->Pause(), 0);
  r.Pump();
  EXPECT_EQ(r.deck->CurrentPlayState(), PlayState::kPause);
  EXPECT_EQ(r.deck->Drive().Engine().GetState(), pcaudio::kPaused);
  // The poll runs only while the disc plays: pausing ends it and resuming has to start it again.
  EXPECT_FALSE(r.host->Running(kTimerPoll));
  EXPECT_TRUE(r.HasHint(pchint::kPlayState, PlayStateByte(PlayState::kPause)));
  ASSERT_EQ(r.deck->Pause(), 0);  // resumes
  r.Pump();
  EXPECT_EQ(r.deck->CurrentPlayState(), PlayState::kPlay);
  EXPECT_EQ(r.deck->Drive().Engine().GetState(), pcaudio::kPlaying);
  EXPECT_TRUE(r.host->Running(kTimerPoll));

  ASSERT_EQ(r.deck->Stop(), 0);
  r.Pump();
  EXPECT_EQ(r.deck->CurrentPlayState(), PlayState::kStop);
  EXPECT_EQ(r.deck->Drive().Engine().GetState(), pcaudio::kStopped);
  EXPECT_EQ(r.deck->GetCurrentTrack(), 0);
  EXPECT_TRUE(r.HasHint(pchint::kPlayState, PlayStateByte(PlayState::kStop)));
  EXPECT_TRUE(r.HasHint(pchint::kTrack, 0));
  // Stricter than asking for the poll timer alone: after a stop no timer of the host may be left.
  EXPECT_TRUE(r.host->timers.empty());
  EXPECT_EQ(r.deck->GetTrackFlags(1, 0) & trackflag::kMarkBits, 0);
}

TEST(PccdDeck, PlaySelectsThePcCdFunctionOnTheStereo) {
  PccdRig r(Spec(2, 2));
  ASSERT_EQ(r.Start(), 0);
  // Without this precondition the wait below could pass on a stereo that had been on PC CD from
  // the start, and Play would prove nothing.
  ASSERT_NE(r.rig->stereo.Main().function, pccdtest::PcCdWire());
  ASSERT_EQ(r.deck->Play(), 0);
  EXPECT_TRUE(r.RunUntil([&] { return r.rig->stereo.Main().function == pccdtest::PcCdWire(); }));
  EXPECT_EQ(r.unit->GetCurrentSlot(), slot::kPcCd);
}

// The link's PC-audio flag is a control frame of the USB adapter.
TEST(PccdDeck, TheLinksPcAudioFlagFollowsEachTracksPreEmphasisOverUsb) {
  auto spec = Spec(3, 2);
  // The track array counts from 0, so index 1 is track 2.
  spec.tracks[1].control |= 0x01;  // track 2 with pre-emphasis
  sim::MmcDrive drive(spec);
  pcaudio_test::InstalledDrives installed(drive);
  sim::Stereo stereo(unittest::ParseProfile(pccdtest::kPcCdSystem));
  std::vector<std::string> frames;
  // Guards the list of frames, which the stereo's trace callback fills while the test runs and the
  // test reads at the end.
  std::mutex lock;
  stereo.SetTrace([&](const std::string& line) {
    std::lock_guard<std::mutex> g(lock);
    if (line.find("PC audio") != std::string::npos) frames.push_back(line);
  });
  CCommDriver driver;
  pccdtest::ConnectOverUsb(stereo, driver);
  // A failed ASSERT inside the helper leaves only the helper, so the test has to stop itself here.
  if (::testing::Test::HasFatalFailure()) return;
  auto host = std::make_unique<pccdtest::TestHost>();
  // This deck has no database, so its disc loads but gets no record: the slot's record number
  // stays negative.
  CPccdDeck deck(&driver, nullptr, nullptr, nullptr, std::move(host),
                 plat::CapturePcmSink::Factory(std::make_shared<plat::CapturePcmSink::Record>(), 10));
  ASSERT_EQ(deck.Load(), 0);
  EXPECT_EQ(deck.GetDiscState(1), discstate::kLoaded) << "no database: the disc found at the start is loaded";
  EXPECT_LT(deck.GetSlotRecord(1), 0);
  struct Step {
    const char* name;
    int track;
    // Each step wants the opposite of the flag before it, starting from clear, so each one has to
    // cause a frame.
    bool flag;
  } steps[] = {{"pre-emphasis sets it", 2, true}, {"a plain track clears it", 3, false}, {"set again", 2, true}};
  CDiscDatabase db;
  const std::string path = std::string(std::getenv("TAVREL_HOME")) + "/pccd-usb.2db";
  // A file left by an earlier run must not reach Create.
  std::remove(path.c_str());
  ASSERT_EQ(db.Create(path, dbfmt::kFileCd), 0);
  ASSERT_EQ(db.Open(path), 0);
  CPccdDeck withDb(&driver, nullptr, nullptr, &db, std::make_unique<pccdtest::TestHost>(),
                   plat::CapturePcmSink::Factory(std::make_shared<plat::CapturePcmSink::Record>(), 10));
  ASSERT_EQ(withDb.Load(), 0);
  ASSERT_EQ(withDb.GetDiscState(1), discstate::kLoaded);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    ASSERT_EQ(withDb.PlayDisc(1, s.track), 0);
    EXPECT_TRUE(unittest::WaitUntil([&] { return stereo.PcAudio() == s.flag; }));
  }
  // The last step left the flag set by track 2, so stopping has to clear it.
  withDb.Stop();
  EXPECT_TRUE(unittest::WaitUntil([&] { return !stereo.PcAudio(); }));
  std::lock_guard<std::mutex> g(lock);
  // Two constructions, three steps (set, clear, set) and the clearing at Stop make 2 + 3 + 1 = 6.
  // A frame repeated without a change would raise the count.
  EXPECT_EQ(frames.size(), 6u) << "one frame at each deck's construction and one for each change";
  driver.Disconnect();
}

}  // namespace

namespace {

// Two drives: A holds the rig's disc, B another one.
TEST(PccdDeck, TheOptionDialogsDriveListNamesTheDrivesAndSwitchesBetweenThem) {
  // The second drive outlives the rig: the deck lets go of the drive it
  // uses last when it goes.
  sim::MmcDrive second(Spec(5, 2));
  PccdRig r(Spec(3, 2));
  // The second drive reads CD audio but does not stream accurately, which puts the flag on its
  // entry in the drive list.
  second.SetCapabilityBits(true, false);
  sim::MmcDrive* drives[2] = {&r.drive, &second};
  // The source gives the number of drives, a transport for an index and a device name. The names
  // come back inside the deck's own, as in "CD-ROM(sr0)".
  plat::SetScsiDriveSource({[] { return 2; },
                            [drives](int index) -> std::unique_ptr<plat::ScsiTransport> {
                              if (index < 0 || index > 1) return nullptr;
                              return std::make_unique<pcaudio_test::DriveTransport>(*drives[index]);
                            },
                            [](int index) { return "sr" + std::to_string(index); }});
  ASSERT_EQ(r.Start(), 0);
  CPccdDriveApi& api = *r.deck;
  int table[CPccdDriveApi::kLetters];
  ASSERT_EQ(api.GetDriveList(table), 2);
  EXPECT_EQ(table[0], pcaudio::DriveAddress(0));
  EXPECT_EQ(static_cast<std::uint32_t>(table[1]),
            static_cast<std::uint32_t>(pcaudio::DriveAddress(1)) | pcaudio::kInaccurateStreamFlag);
  // Entries past the drives found hold -1.
  EXPECT_TRUE(std::all_of(table + 2, table + CPccdDriveApi::kLetters, [](int d) { return d == -1; }));
  EXPECT_EQ(api.GetCurrentDrive(), 0);
  EXPECT_TRUE(api.IsDriveAvailable(table[0]));
  EXPECT_FALSE(api.IsDriveAvailable(table[1])) << "marked on the page";
  EXPECT_EQ(api.GetDriveName(table[0]), "CD-ROM(sr0)");
  EXPECT_EQ(api.GetDriveName(table[1]), "CD-ROM(sr1)");

  // The flagged table value is passed as it stands: a drive reported as not available can still be
  // selected.
  ASSERT_EQ(api.SelectDrive(table[1]), 0);
  EXPECT_EQ(api.GetCurrentDrive(), 1);
  // The new disc may be read after SelectDrive has returned, hence the wait. Five tracks tell it
  // from the first drive's three.
  EXPECT_TRUE(r.RunUntil([&] { return r.deck->GetTrackCount(0) == 5; }));
  EXPECT_EQ(r.deck->GetDiscState(1), discstate::kLoaded);
  // A refused address must leave the selection alone, so the second drive is still current
  // afterwards.
  EXPECT_EQ(api.SelectDrive(0x1234), deckres::kDiscNotFound) << "an address without a letter";
  EXPECT_EQ(api.GetCurrentDrive(), 1);
}

}  // namespace
