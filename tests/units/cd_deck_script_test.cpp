// The CD changer model over the command port: its status and TOC replies
// and its status and TOC reports, answered from a script instead of a
// device (no pseudo-terminal); the model's own waits (the settling polls)
// run on a fake clock.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "discdb/disc_database.h"
#include "platform/core/clock.h"
#include "tests/common/scripted_port.h"
#include "tests/units/units_test_util.h"
#include "units/cd_deck.h"
#include "units/update_hint.h"

namespace {

using tavtest::ScriptedPort;
using Bytes = ScriptedPort::Bytes;
using Reply = ScriptedPort::Reply;

constexpr std::uint8_t kCd = unit::kCdChanger;
constexpr std::uint8_t kOpInfo = 0x22, kOpStatus = 0x0F, kOpToc = 0x0E, kOpTable = 0x72, kOpItem = 0x45;
constexpr std::uint8_t kReplyInfo = 0x61, kReplyStatus = 0x70, kReplyToc = 0x71, kReplyItem = 0x62;
constexpr std::uint8_t kSettled = 0x20;  // the activity byte of a changer at rest
constexpr std::uint8_t kNoTrack = 0xFF;

// Reply and report parameters of the changer.
Bytes Status(int disc, std::uint8_t track, PlayState type, std::uint8_t activity = kSettled, std::uint8_t modes = 0) {
  return {static_cast<std::uint8_t>(disc >> 8), static_cast<std::uint8_t>(disc), track, 0,
          static_cast<std::uint8_t>(PlayStateByte(type)), 0, activity, modes, 0, 0};
}
// state: 0 no TOC, 0xFF unreadable, else read; `tracks` from track 1.
Bytes Toc(int disc, std::uint8_t state, int tracks = 0) {
  return {static_cast<std::uint8_t>(disc >> 8), static_cast<std::uint8_t>(disc), state, 1,
          static_cast<std::uint8_t>(tracks), 0, 0x20, 0x10, 0, 0, 0};
}
// valid: the table's first byte (not 0 once the changer has read its slots);
// presence: bit n-1 for a disc in slot n.
Bytes Table(std::uint8_t valid, std::uint8_t presence) { return {valid, presence, 0, 0, 0, 0, 0, 0, 0, 0}; }

class CdDeckScriptTest : public ::testing::Test {
 protected:
  CdDeckScriptTest() {
    clock.SetAutoAdvance(true);
    // The driver posts the changer's reports to the test (Report below).
    reports.Attach(driver);
    driver.SetEventMask(0x55B);
    driver.SetEventMode(1);
    const char* home = std::getenv("TAVREL_HOME");
    path = std::string(home != nullptr ? home : ".") + "/cd-script-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".2db";
    // Five slots; every track 4:16; the texts are the numbered defaults.
    port.OnAlways(kCd, kOpInfo, {kReplyInfo, {0, 5, 0, 0, 0, 0, 0}});
    port.On(kCd, kOpItem, [](const Bytes& p) {
      return std::vector<Reply>{{kReplyItem, {p[0], p[1], p[2], 0, 4, 16}}};
    });
  }
  ~CdDeckScriptTest() override {
    deck.reset();
    if (db.IsOpen()) db.Close();
  }

  // Answers the status, the table and each disc's TOC, then loads the deck.
  int Load(const Bytes& status, std::uint8_t presence, const std::array<Bytes, 5>& tocs) {
    port.OnAlways(kCd, kOpStatus, {kReplyStatus, status});
    port.OnAlways(kCd, kOpTable, {kOpTable, Table(1, presence)});
    port.On(kCd, kOpToc, [tocs](const Bytes& p) {
      const int disc = p[0] << 8 | p[1];
      if (disc < 1 || disc > 5 || tocs[disc - 1].empty()) return std::vector<Reply>{};  // no answer
      return std::vector<Reply>{{kReplyToc, tocs[disc - 1]}};
    });
    return MakeDeck().Load();
  }
  // A new model on a fresh database. Without a main unit the changer is its
  // own current function.
  CCdDeck& MakeDeck() {
    deck.reset();
    if (db.IsOpen()) db.Close();
    std::remove(path.c_str());
    EXPECT_EQ(db.Create(path, dbfmt::kFileCd), 0);
    EXPECT_EQ(db.Open(path), 0);
    deck = std::make_unique<CCdDeck>(kCd, &driver, &doc, nullptr, &db);
    return *deck;
  }
  // A report of the changer, routed to the model as the main frame does.
  void Report(std::uint8_t opcode, const Bytes& params) {
    Bytes packet{static_cast<std::uint8_t>(2 + params.size()), unit::ReplyAddress(kCd), opcode};
    packet.insert(packet.end(), params.begin(), params.end());
    driver.DispatchReport(packet.data());
    unittest::ReportQueue::Report r;
    while (reports.Take(&r)) deck->OnDeviceEvent(r.code, r.param);
  }
  std::vector<int> DiscStates() const {
    std::vector<int> out;
    for (int d = 1; d <= 5; ++d) out.push_back(deck->GetDiscState(d));
    return out;
  }

  plat::FakeClock clock;
  plat::ScopedClock scoped{clock};
  CCommDriver driver;  // never connected: the port answers
  ScriptedPort port{driver};
  unittest::ReportQueue reports;
  unittest::TestDocument doc;
  CDiscDatabase db;
  std::string path;
  std::unique_ptr<CCdDeck> deck;
};

// ---------------------------------------------------------------------------
// Load: the status, table and TOC replies give the current disc and track,
// the play state, each slot's state and the play modes.

struct LoadCase {
  const char* name;
  Bytes status;
  std::uint8_t presence;
  std::array<Bytes, 5> tocs;  // empty: the changer does not answer
  std::vector<int> states;
  int disc, track;
  PlayState playState;
  int modes[3];
};

TEST_F(CdDeckScriptTest, LoadTurnsStatusAndTocRepliesIntoSlotStates) {
  using namespace discstate;
  using PlayState::kPlay;
  using PlayState::kStop;
  const Bytes none;
  const LoadCase cases[] = {
      {"stopped on disc 1; slot 3 empty, 4 unreadable, 5 without TOC",
       Status(1, kNoTrack, kStop), 0x1B, {Toc(1, 1, 3), Toc(2, 1, 5), Toc(3, 0), Toc(4, 0xFF), Toc(5, 0)},
       {kLoaded, kNotLoaded, kNoDisc, kNotLoaded, kNotLoaded}, 1, 0, kStop, {0, 0, 0}},
      {"playing disc 2 track 4, play modes from the status",
       Status(2, 4, kPlay, kSettled, 0x2B), 0x03, {Toc(1, 1, 3), Toc(2, 1, 6), none, none, none},
       {kNotLoaded, kLoaded, kNoDisc, kNoDisc, kNoDisc}, 2, 4, kPlay, {3, 1, 1}},
      {"tray open at disc 3", Status(3, kNoTrack, PlayState::kTrayOpen), 0x07,
       {Toc(1, 1, 3), Toc(2, 1, 5), Toc(3, 1, 2), none, none},
       {kNotLoaded, kNotLoaded, discstate::kTrayOpen, kNoDisc, kNoDisc}, 3, 0, PlayState::kTrayOpen, {0, 0, 0}},
      {"the current disc's TOC unanswered", Status(1, kNoTrack, kStop), 0x01, {none, none, none, none, none},
       {kNotLoaded, kNoDisc, kNoDisc, kNoDisc, kNoDisc}, 1, 0, kStop, {0, 0, 0}},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Load(c.status, c.presence, c.tocs), 0);
    EXPECT_EQ(DiscStates(), c.states);
    EXPECT_EQ(deck->GetCurrentDisc(), c.disc);
    EXPECT_EQ(deck->GetCurrentTrack(), c.track);
    EXPECT_EQ(deck->CurrentPlayState(), c.playState);
    EXPECT_EQ(deck->GetPlayMode0(), c.modes[0]);
    EXPECT_EQ(deck->GetPlayMode1(), c.modes[1]);
    EXPECT_EQ(deck->GetPlayMode2(), c.modes[2]);
    for (int d = 1; d <= 5; ++d) EXPECT_EQ(deck->IsDiscPresent(d), (c.presence >> (d - 1)) & 1) << d;
  }
}

TEST_F(CdDeckScriptTest, LoadReadsTheLoadedDiscWithItsTrackTimesAndMarksThePlayingTrack) {
  ASSERT_EQ(Load(Status(2, 3, PlayState::kPlay), 0x03, {Toc(1, 1, 3), Toc(2, 1, 4), {}, {}, {}}), 0);
  EXPECT_EQ(deck->GetTrackCount(2), 4);
  EXPECT_EQ(deck->GetTrackTime(2, 4), 4 * 60 + 16);
  std::string title;
  deck->GetDiscTitle(kTextFirst, &title, 2);
  EXPECT_EQ(title, "disc2");
  EXPECT_EQ(deck->GetTrackFlags(3, 2), trackflag::kMark);
  EXPECT_GE(deck->GetDiscRecord(2, 1), 0);
  // Only the current disc was read: one item request per track of disc 2.
  EXPECT_EQ(port.CountRequests("9045"), 4);
  EXPECT_EQ(port.CountRequests("9045000201"), 1);
}

// A changer still moving discs is polled until it settles: a second apart
// on the (fake) clock, so the test does not wait for it.
TEST_F(CdDeckScriptTest, LoadPollsAMovingChangerUntilItSettles) {
  const std::uint8_t kMoving = 0x10;
  port.OnInTurn(kCd, kOpStatus,
                {{kReplyStatus, Status(1, kNoTrack, PlayState::kStop, kMoving)},
                 {kReplyStatus, Status(1, kNoTrack, PlayState::kStop, kMoving)},
                 {kReplyStatus, Status(1, kNoTrack, PlayState::kStop, kMoving)},
                 {kReplyStatus, Status(1, kNoTrack, PlayState::kStop, kSettled)}});
  port.OnAlways(kCd, kOpTable, {kOpTable, Table(1, 0x01)});
  port.OnAlways(kCd, kOpToc, {kReplyToc, Toc(1, 1, 2)});
  const std::uint64_t start = clock.NowMs();
  ASSERT_EQ(MakeDeck().Load(), 0);
  // The first status, three polls, and the one after loading.
  EXPECT_EQ(port.CountRequests("900F"), 5);
  EXPECT_GE(clock.NowMs() - start, 3u * 1500u);
  EXPECT_EQ(deck->GetDiscState(1), discstate::kLoaded);
}

TEST_F(CdDeckScriptTest, LoadFailsWhenTheChangerDoesNotAnswerItsStatus) {
  port.OnAlways(kCd, kOpTable, {kOpTable, Table(0, 0x01)});
  EXPECT_EQ(MakeDeck().Load(), lres::kNoResponse);
  // An error reply naming the request.
  port.OnAlways(kCd, kOpStatus, {cmdtx::kOpCannotNow, {kOpStatus}});
  EXPECT_EQ(MakeDeck().Load(), lres::kCannotExecute);
}

// ---------------------------------------------------------------------------
// Reports: the status and TOC reports move the model on.

struct ReportCase {
  const char* name;
  std::uint8_t opcode;
  Bytes params;
  int disc, track;
  PlayState playState;
  std::vector<int> states;
  std::vector<unittest::Hint> hints;  // (category, code, first value) among the hints that follow
};

TEST_F(CdDeckScriptTest, StatusAndTocReportsUpdateTheModel) {
  using namespace discstate;
  using PlayState::kPlay;
  using PlayState::kStop;
  namespace ch = changerhint;
  constexpr int kCat = hint::kCategoryCdChanger;
  const ReportCase cases[] = {
      {"play starts on track 2", 0x70, Status(1, 2, kPlay), 1, 2, kPlay,
       {kLoaded, kNotLoaded, kNoDisc, kNoDisc, kNoDisc},
       {{kCat, ch::kTrack, 1}, {kCat, ch::kPlayState, PlayStateByte(kPlay)}}},
      {"the changer moves to disc 2", 0x70, Status(2, kNoTrack, kStop), 2, 0, kStop,
       {kLoaded, kNotLoaded, kNoDisc, kNoDisc, kNoDisc},
       {{kCat, ch::kDiscChanging, 2}}},
      {"the tray opens", 0x70, Status(1, kNoTrack, PlayState::kTrayOpen), 1, 0, PlayState::kTrayOpen,
       {discstate::kTrayOpen, kNotLoaded, kNoDisc, kNoDisc, kNoDisc},
       {{kCat, ch::kTrayOpen, 0}, {kCat, ch::kPlayState, PlayStateByte(PlayState::kTrayOpen)}}},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Load(Status(1, kNoTrack, kStop), 0x03, {Toc(1, 1, 3), Toc(2, 1, 5), {}, {}, {}}), 0);
    doc.ClearRecords();
    Report(c.opcode, c.params);
    EXPECT_EQ(deck->GetCurrentDisc(), c.disc);
    EXPECT_EQ(deck->GetCurrentTrack(), c.track);
    EXPECT_EQ(deck->CurrentPlayState(), c.playState);
    EXPECT_EQ(DiscStates(), c.states);
    for (const unittest::Hint& h : c.hints) EXPECT_TRUE(doc.Has(h)) << h;
  }
}

TEST_F(CdDeckScriptTest, TocReportStoresTheEntryOfItsSlot) {
  ASSERT_EQ(Load(Status(1, kNoTrack, PlayState::kStop), 0x03, {Toc(1, 1, 3), Toc(2, 0), {}, {}, {}}), 0);
  EXPECT_EQ(deck->GetTocEntry(2).lastTrack, 0);
  Report(0x71, Toc(2, 1, 9));
  EXPECT_EQ(deck->GetTocEntry(2).state, 1);
  EXPECT_EQ(deck->GetTocEntry(2).lastTrack, 9);
  // A report for a slot the changer does not have changes nothing.
  Report(0x71, Toc(7, 1, 9));
  EXPECT_EQ(deck->GetTocEntry(1).lastTrack, 3);
}

}  // namespace
