#pragma once
// Helpers of the MD deck tests: a view that keeps every value of every
// hint, a host and a recording job that record what the deck asks of them,
// and a rig with the simulated stereo, the main-unit model, a fresh MD
// database and the MD deck, whose reports are routed as the main frame does.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/codepage.h"
#include "sim/text.h"
#include "tests/units/deck_rig_test_util.h"
#include "tests/units/units_test_util.h"
#include "units/grouptitlestate.h"
#include "units/md_deck.h"
#include "units/update_hint.h"

namespace mdtest {

using unittest::SimRig;
using unittest::TestDocument;

using unittest::FullHint;
using unittest::HintLog;
using unittest::ParseProfile;

// What the application offers the deck: the choice dialog answers from a
// list, the clip store and the notices are recorded.
class TestHost : public CMdDeckHost {
 public:
  int RunChoiceDlg(int flags) override {
    choiceFlags.push_back(flags);
    return choice;
  }
  void PrepareClipStore() override { ++clipStorePrepared; }
  void DeleteTrackClip(FunctionSlot sourceType, int record, int track) override {
    clipDeletes.push_back({SlotNumber(sourceType), record, track});
  }
  void ShowNotice(const std::string& text) override {
    notices.push_back(text);
    if (onNotice) onNotice(text);
  }
  void HideNotice() override {}
  bool WantsEditKey() const override { return editKey; }
  int RunPendingOperation() override { return ++pendingRuns; }

  int choice = 0;
  std::vector<int> choiceFlags;
  int clipStorePrepared = 0;
  std::vector<std::array<int, 3>> clipDeletes;
  std::vector<std::string> notices;
  std::function<void(const std::string&)> onNotice;
  bool editKey = false;
  int pendingRuns = 0;
};

// A recording job with a settable state and registered tracks.
class FakeRecJob : public CRecJobApi {
 public:
  int GetState() const override { return state; }
  int Stop() override {
    ++stops;
    return 0;
  }
  int GetRegisteredCount(int disc) const override {
    return onlyDisc == 0 || disc == onlyDisc ? static_cast<int>(titles.size()) : 0;
  }
  int GetRegisteredTime(int disc, int) override { return GetRegisteredCount(disc) > 0 ? trackSeconds : 0; }
  void OnRecordingTimeShort(int disc) override { timeShort.push_back(disc); }
  int GetRegisteredTitle(int, int track, std::string* out, int) override {
    out->clear();
    const int i = track - firstTrack;
    if (i >= 0 && i < static_cast<int>(titles.size())) *out = titles[static_cast<std::size_t>(i)];
    return 0;
  }
  int SetRegisteredTitle(int, int track, std::string_view text, int) override {
    setTitles.push_back({track, std::string(text)});
    return 0;
  }
  int EraseRegistered(int track, int) override {
    erases.push_back(track);
    return eraseResult;
  }
  int MoveRegistered(int from, int to, int) override {
    moves.push_back({from, to});
    return 0;
  }
  void OnDeckStandby() override { ++standbys; }

  int state = 0;
  int firstTrack = 1;
  int onlyDisc = 0;      // the disc slot the registered tracks are for (0: every slot)
  int trackSeconds = 0;  // the time of each registered track
  std::vector<int> timeShort;
  std::vector<std::string> titles;
  std::vector<std::pair<int, std::string>> setTitles;
  std::vector<int> erases;
  std::vector<std::pair<int, int>> moves;
  int eraseResult = -8020;
  int stops = 0;
  int standbys = 0;
};

// The simulated stereo with the main-unit model, a fresh MD database and
// MD-A, started by Start().
class MdRig : public unittest::DeckRig {
 public:
  MdRig() { plat::SetCodePage(plat::kCodePageJapanese); }
  ~MdRig() override {
    md.reset();
    Release();
    plat::SetCodePage(0);
  }

  bool Start(const sim::Profile& profile) { return StartWith(profile, "md-", dbfmt::kFileMd); }
  CMdDeck& MakeDeck(CRecJobApi* recJob = nullptr) {
    md = std::make_unique<CMdDeck>(unit::kMdA, &rig->driver, &doc, unit.get(), &db, recJob != nullptr ? recJob : &job);
    md->SetHost(&host);
    return *md;
  }

  // A key on the deck's front panel, its reports routed.
  void Panel(std::uint8_t opcode, const std::vector<std::uint8_t>& params = {}) {
    rig->stereo.FrontPanel(unit::kMdA, opcode, params);
    Settle();
  }
  sim::MdDeck::State Sim() const { return rig->stereo.Md(0); }

  // Frames the stereo received for MD-A with this opcode.
  int Sent(std::uint8_t opcode) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "60B0%02X", opcode);
    int n = 0;
    for (const std::string& f : rig->Received())
      if (f.size() >= 10 && f.compare(4, 6, prefix) == 0) ++n;
    return n;
  }

  TestHost host;
  FakeRecJob job;
  std::unique_ptr<CMdDeck> md;

 protected:
  void OfferToDecks(DeviceEventCode code, std::uint32_t param) override {
    if (md) md->OnDeviceEvent(code, param);
  }
};

// The start of a profile text: the K704VT with the MD function, its units.
inline constexpr char kHeader[] =
    "model HXR-K704VT\nunits main cd md-a tuner timer\ninfo main 15 05 00 00 00 00 08 00 00 00\nfunction md\n";

// The hint category of the MD deck's windows (MD-A), and the one of every
// window.
inline constexpr int kMdCategory = hint::kCategoryMdA;
inline constexpr int kAllCategories = hint::kCategoryAll;

// A test with the MD rig on a fast clock and the deck it loaded.
class MdDeckFixture : public ::testing::Test {
 protected:
  // Starts the stereo with a profile (a built-in name or a text) and loads
  // the deck.
  void Start(const std::string& profile = "k704vt") {
    const auto named = sim::Profile::Find(profile);
    ASSERT_TRUE(r.Start(named ? *named : ParseProfile(profile)));
    deck = &r.MakeDeck();
    ASSERT_EQ(deck->Load(), 0);
    r.Settle();
  }
  std::string TrackTitle(int track, int variant = kTextFirst) {
    std::string t;
    deck->GetTrackTitle(variant, track, &t, 0);
    return t;
  }

  unittest::FastClock fast;
  MdRig r;
  CMdDeck* deck = nullptr;
};

// Texts only the record holds, never the deck: the second artist, the
// address, the genre and track 3's clip.
inline void GiveWhatTheDeckDoesNotHold(CDiscDatabase& db, int record) {
  ASSERT_EQ(db.SetArtist(record, 1, "Second Artist"), 0);
  ASSERT_EQ(db.SetUrl(record, "http://example.invalid/road"), 0);
  ASSERT_EQ(db.SetGenre(record, 12), 0);
  ASSERT_EQ(db.SetTrackClip(record, 3, 41), 0);
}

// The record holds what GiveWhatTheDeckDoesNotHold gave.
inline void ExpectWhatTheDeckDoesNotHold(CDiscDatabase& db, int record) {
  EXPECT_EQ(db.GetArtist(record, 1), "Second Artist");
  std::string url;
  EXPECT_EQ(db.GetUrl(record, url), 0);
  EXPECT_EQ(url, "http://example.invalid/road");
  EXPECT_EQ(db.GetGenre(record), 12);
  EXPECT_EQ(db.GetTrackClip(record, 3), 41);
}

// Shift-JIS text of a UTF-8 literal.
inline std::string Sjis(const char* utf8) { return plat::FromUtf8(utf8, plat::kCodePageJapanese); }

}  // namespace mdtest
