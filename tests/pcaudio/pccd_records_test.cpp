// The PC CD's disc records: made from CD-TEXT or default names, rebuilt by
// Reload, the title rule, and a PC without a usable drive.
#include <gtest/gtest.h>

#include "discdb/disc_database.h"
#include "link/program_messages.h"
#include "tests/pcaudio/pccd_rig.h"
#include "tests/units/changer_test_util.h"
#include "units/changer_deck.h"
#include "units/update_hint.h"

namespace {

using pccdtest::PccdRig;
using namespace pccd;

struct Texts {
  std::string title, artist, track1, track1Artist, track3;
};

Texts Read(PccdRig& r) {
  Texts t;
  r.deck->GetDiscTitle(kTextFirst, &t.title, 0);
  r.deck->GetDiscArtist(kTextFirst, &t.artist, 0);
  r.deck->GetTrackTitle(kTextFirst, 1, &t.track1, 0);
  r.deck->GetTrackArtist(kTextFirst, 1, &t.track1Artist, 0);
  r.deck->GetTrackTitle(kTextFirst, 3, &t.track3, 0);
  return t;
}

TEST(PccdRecords, ANewDiscGetsItsTextsFromCdTextOrDefaultNames) {
  struct Case {
    const char* name;
    std::function<void(sim::CdImageSpec&)> disc;
    int language;
    Texts texts;
    std::string title2;
  } cases[] = {
      {"CD-TEXT in both languages, Latin-1 folded", [](sim::CdImageSpec& s) { s.discTitle = "Caf\xE9 Tones"; },
       kBothLanguages, {"Cafe Tones", "Tavrel Sim", "Tone 1", "Sim Band", "Tone 3"}, ""},
      {"only Japanese CD-TEXT", [](sim::CdImageSpec& s) { s.englishText = false; }, kJapaneseOnly,
       {"disc", "", "track1", "", "track3"}, ""},
      {"no CD-TEXT", [](sim::CdImageSpec& s) { s.cdText = false; }, 0, {"disc", "", "track1", "", "track3"}, ""},
      {"data tracks only",
       [](sim::CdImageSpec& s) {
         s.cdText = false;
         for (auto& t : s.tracks) t.control = 0x04;
       },
       0, {"data disc", "", "data track1", "", "data track3"}, "data disc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto spec = sim::CdImageSpec::Audio(3, 2);
    c.disc(spec);
    PccdRig r(spec);
    ASSERT_EQ(r.Start(), 0);
    ASSERT_EQ(r.deck->GetDiscState(1), discstate::kLoaded);
    EXPECT_EQ(r.deck->GetStatus().language, c.language);
    EXPECT_EQ(r.deck->HasDiscText(0), c.language != 0 ? 1 : 0);
    const Texts t = Read(r);
    EXPECT_EQ(t.title, c.texts.title);
    EXPECT_EQ(t.artist, c.texts.artist);
    EXPECT_EQ(t.track1, c.texts.track1);
    EXPECT_EQ(t.track1Artist, c.texts.track1Artist);
    EXPECT_EQ(t.track3, c.texts.track3);
    std::string title2;
    r.deck->GetDiscTitle(kTextSecond, &title2, 0);
    EXPECT_EQ(title2, c.title2);
    EXPECT_EQ(r.deck->GetTrackTime(1, 2), 2);
  }
}

TEST(PccdRecords, PreEmphasisIsKeptAsTheTrackType) {
  auto spec = sim::CdImageSpec::Audio(2, 2);
  spec.tracks[1].control |= 0x01;
  PccdRig r(spec);
  ASSERT_EQ(r.Start(), 0);
  const int record = r.deck->GetSlotRecord(1);
  EXPECT_EQ(r.db.GetTrackType(record, 1), 0);
  EXPECT_EQ(r.db.GetTrackType(record, 2), 1);
}

TEST(PccdRecords, FirstVariantTitlesRefuseDoubleByteText) {
  PccdRig r(sim::CdImageSpec::Audio(2, 2));
  ASSERT_EQ(r.Start(), 0);
  const std::string sjis = "\x83\x65\x83\x58\x83\x67";  // katakana in Shift-JIS
  EXPECT_EQ(r.deck->SetTrackTitle(kTextFirst, 1, sjis, 0), deckres::kDoubleByteText);
  EXPECT_EQ(r.deck->SetDiscTitle(kTextFirst, sjis, 0), deckres::kDoubleByteText);
  EXPECT_EQ(r.deck->SetDiscArtist(kTextFirst, sjis, 0), deckres::kDoubleByteText);
  // A track's artist as the CD changer takes it: refused with a double-byte
  // character, stored without one.
  EXPECT_EQ(r.deck->SetTrackArtist(kTextFirst, 2, sjis, 0), deckres::kDoubleByteText);
  std::string text;
  r.deck->GetTrackArtist(kTextFirst, 2, &text, 0);
  EXPECT_EQ(text, "Sim Band") << "the disc's own artist stays";
  EXPECT_EQ(r.deck->SetTrackArtist(kTextFirst, 2, "Lina Morrow", 0), 0);
  r.deck->GetTrackArtist(kTextFirst, 2, &text, 0);
  EXPECT_EQ(text, "Lina Morrow");
  r.deck->GetTrackTitle(kTextFirst, 1, &text, 0);
  EXPECT_EQ(text, "Tone 1") << "nothing stored";
  EXPECT_EQ(r.deck->SetTrackTitle(kTextSecond, 1, sjis, 0), 0);
  r.deck->GetTrackTitle(kTextSecond, 1, &text, 0);
  EXPECT_EQ(text, sjis);
}

TEST(PccdRecords, ReloadRebuildsTheRecordAndKeepsUrlGenreAndClips) {
  PccdRig r(sim::CdImageSpec::Audio(3, 2));
  ASSERT_EQ(r.Start(), 0);
  const int old = r.deck->GetSlotRecord(1);
  ASSERT_GE(old, 0);
  ASSERT_EQ(r.db.SetUrl(old, "https://example.org/tones"), 0);
  ASSERT_EQ(r.db.SetGenre(old, 12), 0);
  ASSERT_EQ(r.db.SetTrackClip(old, 2, 4711), 0);
  ASSERT_EQ(r.deck->SetTrackTitle(kTextFirst, 1, "My own title", 0), 0);
  r.log.hints.clear();
  r.deck->Reload();
  const int record = r.deck->GetSlotRecord(1);
  ASSERT_GE(record, 0);
  std::string url;
  r.db.GetUrl(record, url);
  EXPECT_EQ(url, "https://example.org/tones");
  EXPECT_EQ(r.db.GetGenre(record), 12);
  EXPECT_EQ(r.db.GetTrackClip(record, 2), 4711);
  std::string text;
  r.deck->GetTrackTitle(kTextFirst, 1, &text, 0);
  EXPECT_EQ(text, "Tone 1") << "the texts come from the disc again";
  EXPECT_EQ(r.db.FindDiscByToc(r.deck->GetTocKey(1)), record) << "one record for the disc";
  EXPECT_TRUE(r.HasHint(pchint::kReloaded, 0));
  EXPECT_TRUE(r.log.Has(hint::kCategoryAll, changerhint::kLongOperation, 1));
  EXPECT_TRUE(r.log.Has(hint::kCategoryAll, changerhint::kLongOperation, 0));
}

// The drive holds another disc than the one last read (its reports have
// not come yet): Reload reads it and rebuilds its record from its CD-TEXT,
// and the windows learn of the reload.
TEST(PccdRecords, ReloadWithAnotherDiscInTheDriveRebuildsItsRecord) {
  const auto other = sim::CdImageSpec::Audio(4, 2);
  PccdRig r(other);
  ASSERT_EQ(r.Start(), 0);
  const TocKey otherKey = r.deck->GetTocKey(1);
  ASSERT_EQ(r.deck->SetTrackTitle(kTextFirst, 1, "My own title", 0), 0);
  // The tray opened (the engine sees it), a disc put in and the tray closed.
  auto swap = [&](const sim::CdImageSpec& spec) {
    r.drive.OpenTray();
    EXPECT_TRUE(unittest::WaitUntil([&] { return r.deck->Drive().Engine().GetState() == pcaudio::kTrayOpen; }, 8000));
    r.drive.ChangeDisc(spec);
    r.drive.CloseTray();
  };
  // Another disc is read, then the first one goes back into the drive.
  swap(sim::CdImageSpec::Audio(3, 2));
  ASSERT_TRUE(r.RunUntil([&] { return r.deck->GetTocKey(1) != otherKey && r.deck->GetSlotRecord(1) >= 0; }));
  swap(other);
  r.log.hints.clear();
  r.deck->Reload();
  EXPECT_EQ(r.deck->GetTocKey(1), otherKey);
  const int record = r.deck->GetSlotRecord(1);
  ASSERT_GE(record, 0);
  EXPECT_EQ(r.db.FindDiscByToc(otherKey), record) << "one record for the disc";
  std::string text;
  r.deck->GetTrackTitle(kTextFirst, 1, &text, 0);
  EXPECT_EQ(text, "Tone 1") << "the texts come from the disc again";
  EXPECT_TRUE(r.HasHint(pchint::kDisc, 1));
  EXPECT_TRUE(r.log.Has(hint::kCategoryAll, changerhint::kLongOperation, 1));
  EXPECT_TRUE(r.log.Has(hint::kCategoryAll, changerhint::kLongOperation, 0));
  EXPECT_TRUE(r.HasHint(pchint::kReloaded, 0));
}

// Reload reads the disc as one put in: with automatic lookups a disc
// without CD-TEXT (whose record stays) is looked up.
TEST(PccdRecords, ReloadLooksUpADiscWithoutCdTextWhenLookupsAreAutomatic) {
  auto spec = sim::CdImageSpec::Audio(3, 2);
  spec.cdText = false;
  PccdRig r(spec);
  ASSERT_EQ(r.Start(), 0);
  changertest::FakeCddb manager;
  manager.autoLookup = 1;
  r.deck->SetCddbService(&manager);
  r.deck->Reload();
  EXPECT_EQ(manager.attaches, std::vector<int>{cddb::kClientPcCd});
  EXPECT_EQ(manager.requests.size(), 1u);
}

// A lookup stores the track starts read from the drive first and goes to
// the manager as client 3; without a manager it ends quietly.
TEST(PccdRecords, LookupsStartFromTheTrackStartsTheDriveReads) {
  struct Case {
    const char* name;
    bool manager;
    int result;
  };
  const Case cases[] = {{"with the manager", true, 0}, {"without a manager", false, cddb::kNoHost}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PccdRig r(sim::CdImageSpec::Audio(3, 2));
    ASSERT_EQ(r.Start(), 0);
    changertest::FakeCddb manager;
    if (c.manager) r.deck->SetCddbService(&manager);
    EXPECT_EQ(r.deck->StartCddbLookup(), c.result);
    // Absolute CD frames: the disc's addresses plus the two seconds before
    // them.
    const sim::CdImage image = r.drive.Image();
    auto frames = [&](int track) { return static_cast<std::int32_t>(image.TrackStart(track)) + 150; };
    const std::int32_t leadOut = static_cast<std::int32_t>(image.TrackEnd(3)) + 150;
    const int record = r.deck->GetSlotRecord(1);
    ASSERT_TRUE(r.db.HasStoredOffsets(record));
    std::int32_t start = 0, end = 0;
    r.db.GetTrackOffsets(record, 2, start, end);
    EXPECT_EQ(start, frames(2));
    EXPECT_EQ(end, frames(3) - 1);
    if (!c.manager) continue;
    EXPECT_EQ(manager.attaches, std::vector<int>{cddb::kClientPcCd});
    ASSERT_EQ(manager.requests.size(), 1u);
    const CCddbTocRequest& q = manager.requests[0];
    EXPECT_EQ(q.firstTrack, 1);
    EXPECT_EQ(q.lastTrack, 3);
    EXPECT_EQ(q.entries[1].start, frames(1));
    EXPECT_EQ(q.entries[3].start, frames(3));
    EXPECT_EQ(q.entries[0].start, leadOut - 1) << "the last track's end";
    // The answer (English: the single-byte texts) names the disc and a
    // track; another client's is not taken.
    manager.result.title = "Harbour";
    manager.result.language = "English";
    manager.result.trackCount = 3;
    manager.result.tracks[2] = {2, "Second Light", "Quay Band"};
    r.deck->ApplyCddbAnswer(appmsg::kCddbResultReady, 0, cddb::kClientPcCd + 1);
    EXPECT_EQ(manager.detaches, 0);
    r.deck->ApplyCddbAnswer(appmsg::kCddbResultReady, 0, cddb::kClientPcCd);
    EXPECT_EQ(manager.detaches, 1);
    std::string text;
    r.deck->GetDiscTitle(kTextFirst, &text, 0);
    EXPECT_EQ(text, "Harbour");
    r.deck->GetTrackTitle(kTextFirst, 2, &text, 0);
    EXPECT_EQ(text, "Second Light");
  }
}

TEST(PccdRecords, WithoutAUsableDriveLoadFailsWithItsMessage) {
  PccdRig r(sim::CdImageSpec::Audio(1, 2));
  r.drive.SetCapabilityBits(false, false);  // no CD-DA at all: never listed
  EXPECT_NE(r.Start(), 0);
  EXPECT_EQ(r.host->messages, std::vector<int>{kMsgNoDrive});
  EXPECT_EQ(r.deck->GetDiscState(1), discstate::kNoDisc);
}

TEST(PccdRecords, ADriveWithoutAccurateStreamingIsOpenedAfterAWarning) {
  PccdRig r(sim::CdImageSpec::Audio(1, 2));
  r.drive.SetCapabilityBits(true, false);
  EXPECT_EQ(r.Start(), 0);
  EXPECT_EQ(r.host->messages, std::vector<int>{pcaudio::kMsgInaccurateDrive});
  EXPECT_EQ(r.deck->GetDiscState(1), discstate::kLoaded);
}

}  // namespace
