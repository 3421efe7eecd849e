// The MD deck's edits, titles and groups against the simulated stereo,
// whose deck really applies them: after each edit the model (tracks,
// titles, times, modes, the database and the group notation of the disc
// title) must agree with what the deck holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/discdb/test_support.h"
#include "tests/units/md_test_util.h"
#include "units/update_hint.h"

using mdtest::kAllCategories;
using mdtest::kHeader;
using mdtest::kMdCategory;
using mdtest::MdRig;
using mdtest::Sjis;
using unittest::FullHint;

namespace {

const char kOriginalTitle[] = "0;Road Songs//1-3;Morning//4-5;Evening//";

class MdEditTest : public mdtest::MdDeckFixture {
 protected:
  // Starts and loads the deck, then forgets the hints and frames so far.
  void Start(const std::string& profile = "k704vt") {
    MdDeckFixture::Start(profile);
    if (HasFatalFailure()) return;
    r.log.hints.clear();
    r.rig->ClearTrace();
  }
  std::string DiscTitle() {
    std::string t, t2;
    deck->GetLiveDiscTitles(0, &t, &t2);
    return t;
  }
  // Plays a track and waits until the model follows.
  void PlayTrack(int track) {
    ASSERT_EQ(deck->PlayDisc(0, track), 0);
    ASSERT_TRUE(r.RouteUntil([&] { return deck->GetCurrentTrack() == track && deck->CurrentPlayState() == PlayState::kPlay; }));
  }
  void Select(std::initializer_list<int> tracks) {
    for (int t : tracks) deck->SetTrackFlags(t, deck->GetTrackFlags(t, 0) | trackflag::kSelected, 0);
  }

  // The model agrees with the deck: every track's title, time and mode in
  // the database, the track count, the key, and both disc titles with the
  // groups they carry.
  void ExpectInLine(const std::string& where) {
    SCOPED_TRACE(where);
    r.Settle();
    const auto st = r.Sim();
    ASSERT_TRUE(st.disc);
    const auto& tracks = st.Tracks();
    const int n = static_cast<int>(tracks.size());
    EXPECT_EQ(deck->GetTrackCount(0), n);
    const int record = deck->GetDiscRecord(0, 0);
    ASSERT_GE(record, 0);
    EXPECT_EQ(r.db.GetTrackCount(record), n);
    EXPECT_EQ(r.db.FindDiscByToc(deck->GetTocKey(0)), record);
    for (int t = 1; t <= n; ++t) {
      const sim::MdTrack& s = tracks[static_cast<std::size_t>(t - 1)];
      EXPECT_EQ(TrackTitle(t), CMdTitles::StripLpPrefix(s.title, s.mode)) << "track " << t;
      int mode = -1;
      EXPECT_EQ(deck->GetTrackTimeAndMode(0, t, &mode), s.ms / 1000) << "track " << t;
      EXPECT_EQ(mode, s.mode) << "track " << t;
    }
    std::string title, title2;
    deck->GetLiveDiscTitles(0, &title, &title2);
    EXPECT_EQ(title, st.disc->title);
    EXPECT_EQ(title2, sim::text::MdCodeToSjis(st.disc->title2));
    std::string stored, stored2;
    r.db.GetTitles(record, stored, stored2);
    EXPECT_EQ(stored, title.substr(0, 256));
  }

};

// ---------------------------------------------------------------------------
// Divide, combine, undo

TEST_F(MdEditTest, DivideShiftsTitlesAndGroupsAndUndoTakesItBack) {
  Start();
  PlayTrack(2);
  MdPoint point{};
  ASSERT_EQ(deck->Edits().GetDividePoint(&point), 0);
  r.log.hints.clear();
  ASSERT_EQ(deck->Edits().Divide(), 0);
  EXPECT_EQ(deck->Edits().GetLastEdit(), mdedit::kDivide);
  ExpectInLine("after the divide");
  EXPECT_EQ(deck->GetTrackCount(0), 8);
  EXPECT_EQ(TrackTitle(2), "Coffee at the Border");
  EXPECT_EQ(TrackTitle(3), "");
  EXPECT_EQ(TrackTitle(4), "Wide Open Lanes");
  EXPECT_EQ(DiscTitle(), "0;Road Songs//1-4;Morning//5-6;Evening//");
  EXPECT_EQ(r.log.Values(kMdCategory, mdhint::kBusy), (std::vector<int>{0, 1}));
  EXPECT_TRUE(r.log.Has(kMdCategory, mdhint::kTrackCount, 8));
  ASSERT_FALSE(r.host.clipDeletes.empty());
  EXPECT_EQ(r.host.clipDeletes.front()[2], 2);  // the divided track's clip goes

  ASSERT_EQ(deck->Edits().Undo(), 0);
  EXPECT_EQ(deck->Edits().GetLastEdit(), mdedit::kNone);
  ExpectInLine("after the undo");
  EXPECT_EQ(deck->GetTrackCount(0), 7);
  EXPECT_EQ(DiscTitle(), kOriginalTitle);
  EXPECT_EQ(deck->Edits().Undo(), lres::kCannotExecute);  // nothing left to undo
}

// The deck answers the divide but keeps its tracks (its TOC shows the same
// last track): the database keeps the tracks it had, nothing is left to
// undo, and the divide gives -10001.
TEST_F(MdEditTest, ADivideTheDeckDidNotMakeLeavesNoTrackBehind) {
  Start();
  PlayTrack(2);
  MdPoint point{};
  ASSERT_EQ(deck->Edits().GetDividePoint(&point), 0);
  r.log.hints.clear();
  r.rig->stereo.InjectFault(sim::Fault::Hollow(unit::kMdA, 0x33));
  EXPECT_EQ(deck->Edits().Divide(), lres::kCannotExecute);
  EXPECT_EQ(deck->Edits().GetLastEdit(), mdedit::kNone);
  ExpectInLine("after the divide the deck did not make");
  EXPECT_EQ(deck->GetTrackCount(0), 7);
  EXPECT_EQ(TrackTitle(3), "Wide Open Lanes");
  EXPECT_EQ(DiscTitle(), kOriginalTitle);
  EXPECT_EQ(r.log.Values(kMdCategory, mdhint::kBusy), (std::vector<int>{0, 1}));
  r.rig->ClearTrace();
  EXPECT_EQ(deck->Edits().Undo(), lres::kCannotExecute);
  EXPECT_EQ(r.Sent(0x35), 0) << "no undo goes to the deck";
}

// An undo reads the disc again; every track keeps its clip link, also after
// the edits that save none (a title write, a group edit).
TEST_F(MdEditTest, UndoOfATitleWriteOrAGroupEditKeepsEveryClipLink) {
  Start();
  struct Case {
    const char* name;
    std::function<int()> edit;
    int kind;
  };
  const Case cases[] = {
      {"a track title", [&] { return deck->SetTrackTitle(kTextFirst, 2, "Renamed", 0); }, mdedit::kTitle},
      {"a group released", [&] { return deck->Groups().ReleaseGroup(1, 0); }, mdedit::kGroupRelease},
      {"a group created",
       [&] {
         Select({6, 7});
         return deck->Groups().CreateGroup();
       },
       mdedit::kGroupCreate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int count = deck->GetTrackCount(0);
    const int before = deck->GetDiscRecord(0, 0);
    for (int t = 1; t <= count; ++t) ASSERT_EQ(r.db.SetTrackClip(before, t, 100 + t), 0);
    ASSERT_EQ(c.edit(), 0);
    ASSERT_EQ(deck->Edits().GetLastEdit(), c.kind);
    ASSERT_EQ(deck->Edits().Undo(), 0);
    const int record = deck->GetDiscRecord(0, 0);
    ASSERT_GE(record, 0);
    for (int t = 1; t <= count; ++t) EXPECT_EQ(r.db.GetTrackClip(record, t), 100 + t) << "track " << t;
    for (int t = 1; t <= count; ++t) deck->SetTrackFlags(t, 0, 0);
  }
}

TEST_F(MdEditTest, CombineMergesIntoTheFirstTrack) {
  Start();
  ASSERT_EQ(deck->Edits().PrepareCombine(2, 1), 0);
  ASSERT_EQ(deck->Edits().Combine(2, 1), 0);
  ExpectInLine("after combining 2 into 1");
  EXPECT_EQ(TrackTitle(1), "Coffee at the Border");
  EXPECT_EQ(deck->GetTrackTime(0, 1), 445);
  EXPECT_EQ(DiscTitle(), "0;Road Songs//1-2;Morning//3-4;Evening//");
  const CMdDeck::LastEdit& edit = deck->Edits().GetLastEditRecord();
  EXPECT_EQ(edit.kind, mdedit::kCombine);
  EXPECT_EQ(edit.time1, 245);
  EXPECT_EQ(edit.time2, 200);

  // Different recording modes are refused before the deck is asked.
  r.rig->ClearTrace();
  EXPECT_EQ(deck->Edits().PrepareCombine(2, 3), deckres::kMixedModes);
  EXPECT_EQ(r.Sent(0x32), 0);
}

// ---------------------------------------------------------------------------
// Move

TEST_F(MdEditTest, MoveAtAGroupBoundaryAsksWhereTheTrackGoes) {
  struct Case {
    int answer;
    int stored;  // the stored join choice (0: ask)
    int result;
    const char* title;
  };
  const Case cases[] = {
      {CMdDeckHost::kChoiceGroupBefore, 0, 0, "0;Road Songs//1-4;Morning//5-6;Evening//"},
      {CMdDeckHost::kChoiceNoGroup, 0, 0, "0;Road Songs//1-3;Morning//5-6;Evening//"},
      {CMdDeckHost::kChoiceGroupAfter, 0, 0, "0;Road Songs//1-3;Morning//4-6;Evening//"},
      {0, 0, lres::kCancelled, kOriginalTitle},
      {0, CMdDeckHost::kChoiceGroupAfter, 0, "0;Road Songs//1-3;Morning//4-6;Evening//"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    MdRig rig;
    ASSERT_TRUE(rig.Start(*sim::Profile::Find("k704vt")));
    CMdDeck& md = rig.MakeDeck();
    ASSERT_EQ(md.Load(), 0);
    rig.host.choice = c.answer;
    md.Groups().SetGroupEditState(c.stored);
    rig.rig->ClearTrace();
    EXPECT_EQ(md.MoveTrack(7, 4), c.result);
    EXPECT_EQ(rig.host.choiceFlags.size(), c.stored == 0 ? 1u : 0u);
    if (!rig.host.choiceFlags.empty()) {
      EXPECT_EQ(rig.host.choiceFlags[0], 0x7);
    }
    std::string title, title2;
    md.GetLiveDiscTitles(0, &title, &title2);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(rig.Sim().disc->title, c.title);
    std::string moved;
    md.GetTrackTitle(kTextFirst, 4, &moved, 0);
    EXPECT_EQ(moved, c.result == 0 ? "Coming Home" : "Dust and Chrome");
    EXPECT_EQ(rig.Sent(0x33), c.result == 0 ? 1 : 0);
  }
}

TEST_F(MdEditTest, MoveKeepsTitlesWithTheirTracks) {
  Start();
  ASSERT_EQ(deck->MoveTrack(6, 2), 0);  // into a group, away from its edges
  ExpectInLine("after moving 6 to 2");
  EXPECT_EQ(TrackTitle(2), "Service Station Blues");
  EXPECT_EQ(TrackTitle(3), "Coffee at the Border");
  EXPECT_TRUE(r.host.choiceFlags.empty());
  EXPECT_EQ(deck->Edits().GetLastEdit(), mdedit::kMove);

  r.rig->ClearTrace();
  EXPECT_EQ(deck->MoveTrack(3, 3), 0);  // nothing to do, nothing sent
  Select({1, 2});
  EXPECT_EQ(deck->MoveTrack(1, 5), deckres::kMoveMultiple);
  EXPECT_EQ(r.Sent(0x33), 0);

  deck->SetTrackFlags(1, 0, 0);
  deck->SetTrackFlags(2, 0, 0);
  ASSERT_EQ(deck->Edits().Undo(), 0);
  ExpectInLine("after the undo");
  EXPECT_EQ(DiscTitle(), kOriginalTitle);
}

// ---------------------------------------------------------------------------
// Erase

TEST_F(MdEditTest, EraseOneTrackRemovesItsRecord) {
  Start();
  const int record = deck->GetDiscRecord(0, 0);
  ASSERT_EQ(r.db.SetTrackClip(record, 3, 77), 0);
  ASSERT_EQ(deck->EraseTrack(2, 0), 0);
  ExpectInLine("after erasing track 2");
  EXPECT_EQ(TrackTitle(2), "Wide Open Lanes");
  EXPECT_EQ(r.db.GetTrackClip(record, 2), 77);  // the clip link moved with its track
  EXPECT_EQ(DiscTitle(), "0;Road Songs//1-2;Morning//3-4;Evening//");
  EXPECT_EQ(deck->Edits().GetLastEdit(), mdedit::kErase);
}

TEST_F(MdEditTest, EraseSelectedTracks) {
  Start();
  Select({2, 6});
  ASSERT_EQ(deck->Edits().EraseTracks(), 0);
  EXPECT_EQ(r.Sent(0xCF), 1);
  ExpectInLine("after erasing tracks 2 and 6");
  EXPECT_EQ(deck->GetTrackCount(0), 5);
  EXPECT_EQ(TrackTitle(5), "Coming Home");
  EXPECT_EQ(DiscTitle(), "0;Road Songs//1-2;Morning//3-4;Evening//");
  for (int t = 1; t <= 5; ++t) EXPECT_EQ(deck->GetTrackFlags(t, 0) & trackflag::kSelected, 0);
}

// The groups' rewrite of both disc titles asks the room of each title once:
// writing a disc title leaves the room of the disc title as it was.
TEST_F(MdEditTest, EraseAsksTheDiscTitlesRoomOnceEach) {
  Start();
  Select({2});
  ASSERT_EQ(deck->Edits().EraseTracks(), 0);
  EXPECT_EQ(r.Sent(0x97), 2);
  EXPECT_EQ(r.rig->CountReceived("080060B09700010000"), 1);
  EXPECT_EQ(r.rig->CountReceived("080060B09700010001"), 1);
  ExpectInLine("after erasing track 2");
  EXPECT_EQ(DiscTitle(), "0;Road Songs//1-2;Morning//3-4;Evening//");
}

TEST_F(MdEditTest, EraseInBothHalvesOfTheTrackSet) {
  std::string profile = std::string(kHeader) + "md-a\n  title Many\n";
  for (int t = 1; t <= 130; ++t) profile += "  track 0:01 T" + std::to_string(t) + "\n";
  Start(profile);
  Select({2, 130});
  ASSERT_EQ(deck->Edits().EraseTracks(), 0);
  EXPECT_EQ(r.Sent(0xCF), 2);
  ExpectInLine("after erasing tracks 2 and 130");
  EXPECT_EQ(deck->GetTrackCount(0), 128);
  EXPECT_EQ(TrackTitle(2), "T3");
  EXPECT_EQ(TrackTitle(128), "T129");
}

TEST_F(MdEditTest, EraseAllLeavesABlankDisc) {
  Start();
  ASSERT_EQ(deck->EraseTrack(0, 0), 0);
  ExpectInLine("after erasing every track");
  EXPECT_EQ(deck->GetTrackCount(0), 0);
  EXPECT_EQ(deck->GetGroupCount(0), 0);
  EXPECT_EQ(deck->Edits().GetLastEdit(), mdedit::kEraseAll);
  EXPECT_TRUE(r.log.Has(kMdCategory, mdhint::kGroupCount, 0));
}

TEST_F(MdEditTest, PointEraseShortensTheTrack) {
  Start();
  PlayTrack(1);
  r.Play(2);
  AbEraseInfo a{}, b{};
  ASSERT_EQ(deck->GetErasePoint(0, &a), 0);
  ASSERT_EQ(deck->GetErasePoint(1, &b), 0);
  ASSERT_EQ(deck->Edits().ExecuteErase(1), 0);
  ExpectInLine("after the A-B erase");
  EXPECT_EQ(deck->GetTrackTime(0, 1), 190);
  EXPECT_EQ(deck->GetTrackCount(0), 7);
  EXPECT_EQ(DiscTitle(), kOriginalTitle);
  EXPECT_EQ(deck->Edits().GetLastEdit(), mdedit::kPointErase);
}

TEST_F(MdEditTest, EditRefusedByTheDeckLeavesTheModelAsItWas) {
  Start();
  const auto before = r.Sim();
  struct Edit {
    const char* name;
    std::function<int()> run;
  };
  const Edit edits[] = {
      {"erase", [&] { return deck->EraseTrack(2, 0); }},
      {"move", [&] { return deck->MoveTrack(6, 2); }},
      {"combine", [&] { return deck->Edits().Combine(6, 7); }},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    r.log.hints.clear();
    r.rig->stereo.InjectFault(sim::Fault::Error(unit::kMdA, 0x33, 0x0E, 1));
    EXPECT_EQ(e.run(), lres::kCannotExecute);
    EXPECT_EQ(r.log.Values(kMdCategory, mdhint::kBusy), (std::vector<int>{0, 1}));
    EXPECT_EQ(deck->Edits().GetLastEdit(), mdedit::kNone);
    EXPECT_EQ(r.Sim().Titles(), before.Titles());
    ExpectInLine(e.name);
    EXPECT_EQ(DiscTitle(), kOriginalTitle);
  }
}

// ---------------------------------------------------------------------------
// An edit whose answer never came, and a link that was lost

bool Holds(const std::vector<std::string>& titles, const std::string& title) {
  return std::find_if(titles.begin(), titles.end(), [&](const std::string& t) {
           return CMdTitles::StripLpPrefix(t, 2) == title;
         }) != titles.end();
}

// The deck combines Coffee at the Border and Wide Open Lanes, but its answer
// is lost. The request is not sent again (a resend would combine the next
// track into them as well); the list is unsure, so the erase asked for next
// on the old list (its track 4, Dust and Chrome, is Night Drive on the
// deck now) reads the disc first and is refused. Chosen again on the list
// as the deck holds it, the erase takes the track it names.
TEST_F(MdEditTest, EditWhoseAnswerIsLostIsSentOnceAndTheListIsReadBeforeTheNextEdit) {
  Start();
  ASSERT_EQ(deck->Edits().PrepareCombine(2, 3), 0);
  r.rig->stereo.InjectFault(sim::Fault::Lost(unit::kMdA, 0x33, 1));
  EXPECT_EQ(deck->Edits().Combine(2, 3), lres::kNoResponse);
  r.Settle();
  EXPECT_EQ(r.Sent(0x33), 1);
  EXPECT_EQ(r.Sim().Tracks().size(), 6u);
  EXPECT_TRUE(deck->Edits().IsTrackListUnsure());

  Select({4});
  EXPECT_EQ(TrackTitle(4), "Dust and Chrome");
  EXPECT_EQ(deck->Edits().EraseTracks(), lres::kCannotExecute);
  r.Settle();
  EXPECT_EQ(r.Sent(0xCF), 0);
  EXPECT_EQ(r.Sim().Tracks().size(), 6u);
  EXPECT_FALSE(deck->Edits().IsTrackListUnsure());
  ExpectInLine("read again");
  std::vector<int> selected;
  EXPECT_EQ(deck->GetSelectedTracks(&selected, 0), 0);  // the old choice is gone

  ASSERT_EQ(TrackTitle(3), "Dust and Chrome");
  Select({3});
  ASSERT_EQ(deck->Edits().EraseTracks(), 0);
  const auto titles = r.Sim().Titles();
  EXPECT_FALSE(Holds(titles, "Dust and Chrome"));
  EXPECT_TRUE(Holds(titles, "Night Drive"));
  ExpectInLine("after the erase");
}

// A deck that does not answer the read of an unsure list is not edited:
// the edit gets the read's code, and the list stays unsure.
TEST_F(MdEditTest, UnsureListThatCannotBeReadRefusesEveryEdit) {
  Start();
  deck->Edits().OnLinkLost();
  r.rig->stereo.InjectFault(sim::Fault::Drop());
  r.rig->ClearTrace();
  EXPECT_EQ(deck->EraseTrack(2, 0), lres::kNoResponse);
  EXPECT_EQ(deck->MoveTrack(6, 1), lres::kNoResponse);
  r.Settle();
  EXPECT_EQ(r.Sent(0x33), 0);
  EXPECT_EQ(r.Sim().Tracks().size(), 7u);
  EXPECT_TRUE(deck->Edits().IsTrackListUnsure());
}

// The link is lost while the deck plays and the disc changes meanwhile (a
// track erased on the deck, its reports lost): the deck shows stopped, and
// when the stereo answers again the list is read as the deck holds it.
TEST_F(MdEditTest, LostLinkShowsTheDeckStoppedAndTheListIsReadWhenItAnswersAgain) {
  Start();
  PlayTrack(2);
  r.log.hints.clear();
  r.rig->stereo.InjectFault(sim::Fault::Drop());
  deck->Edits().OnLinkLost();
  EXPECT_EQ(deck->CurrentPlayState(), PlayState::kStop);
  EXPECT_TRUE(r.log.Has(kMdCategory, mdhint::kState, PlayState::kStop));
  EXPECT_TRUE(r.log.Has(FullHint{kMdCategory, mdhint::kTime, 0, 0, 0, 0}));
  r.rig->stereo.FrontPanel(unit::kMdA, 0x01);       // stop
  r.rig->stereo.FrontPanel(unit::kMdA, 0x33, {1, 1, 0});  // erase track 1
  r.Settle();
  r.rig->stereo.ClearFaults();
  EXPECT_EQ(deck->GetTrackCount(0), 7);
  EXPECT_EQ(deck->Edits().OnLinkAnswered(), 0);
  EXPECT_FALSE(deck->Edits().IsTrackListUnsure());
  ExpectInLine("answered again");
  EXPECT_EQ(deck->GetTrackCount(0), 6);
}

TEST_F(MdEditTest, ProtectedTracksAreNotEdited) {
  Start(std::string(kHeader) + "version md-a 2.01\nmd-a\n  title T\n  track 3:00 protected Locked\n  track 2:00 Free\n");
  EXPECT_EQ(deck->IsTrackProtected(0, 1), 1);
  EXPECT_EQ(deck->IsTrackProtected(0, 2), 0);
  EXPECT_EQ(deck->EraseTrack(1, 0), deckres::kWriteProtected);
  EXPECT_TRUE(r.log.Has(kMdCategory, mdhint::kError, deckres::kWriteProtected));
  EXPECT_EQ(deck->EraseTrack(0, 0), deckres::kWriteProtected);
  EXPECT_EQ(deck->Edits().PrepareCombine(1, 2), deckres::kWriteProtected);
  EXPECT_EQ(r.Sent(0x33), 0);
  EXPECT_EQ(r.Sent(0x32), 0);
  EXPECT_EQ(r.Sim().Tracks().size(), 2u);
}

// ---------------------------------------------------------------------------
// S.F Edit

TEST_F(MdEditTest, SfEditRunsOnTheDeck) {
  Start();
  PlayTrack(1);
  SfEditRecord fade{1, 0, 0xFFFE, 0, 0, 0xFFFE, 0, 0, 2};  // fade in, window left to the deck
  ASSERT_EQ(deck->StartSfEdit(&fade, 1), 0);
  EXPECT_EQ(fade.f0, 1);
  EXPECT_EQ(fade.f1, 1);  // the deck named the track it tries
  r.Settle();
  EXPECT_TRUE(deck->IsSfEditActive());
  EXPECT_EQ(deck->Edits().GetSfEditSteps(), 1);
  ASSERT_EQ(deck->Edits().ContinueSfEdit(fade), 0);
  EXPECT_EQ(deck->Edits().GetSfEditSteps(), 0) << "going on clears the count of steps";
  r.Play(11);
  EXPECT_EQ(r.Sim().Tracks()[0].fade_in.start_ms, 0);
  EXPECT_NEAR(r.Sim().Tracks()[0].fade_in.end_ms, 5000, 20);  // the deck's 5 s, in sound groups

  PlayTrack(4);  // an LP2 track
  SfEditRecord level{0, 0, 0xFFFF, 0, 0, 0xFFFF, 0, 0, 3};
  EXPECT_EQ(deck->StartSfEdit(&level, 1), deckres::kSfEditLp);
  PlayTrack(2);
  ASSERT_EQ(deck->Pause(), 0);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kPause; }));
  EXPECT_EQ(deck->StartSfEdit(&level, 1), deckres::kPaused);
}

// ---------------------------------------------------------------------------
// Titles

TEST_F(MdEditTest, TitlesAreWrittenInPiecesAndReadBack) {
  Start();
  const std::string longTitle = "A title that is longer than sixteen bytes";
  ASSERT_EQ(deck->SetTrackTitle(kTextFirst, 3, longTitle, 0), 0);
  EXPECT_EQ(r.Sent(0x98), 3);
  EXPECT_EQ(r.Sim().Tracks()[2].title, longTitle);
  EXPECT_EQ(TrackTitle(3), longTitle);
  EXPECT_EQ(r.log.Values(kAllCategories, mdhint20::kBusy), (std::vector<int>{0, 1}));
  EXPECT_EQ(deck->Edits().GetLastEdit(), mdedit::kTitle);

  // The same text again sends nothing.
  r.rig->ClearTrace();
  ASSERT_EQ(deck->SetTrackTitle(kTextFirst, 3, longTitle, 0), 0);
  EXPECT_EQ(r.Sent(0x98), 0);

  // The double-byte title goes in the deck's own code.
  ASSERT_EQ(deck->SetTrackTitle(kTextSecond, 2, Sjis("珈琲"), 0), 0);
  EXPECT_EQ(r.Sim().Tracks()[1].title2, sim::text::Utf8ToMdCode("珈琲"));
  EXPECT_EQ(TrackTitle(2, kTextSecond), Sjis("珈琲"));
  EXPECT_EQ(deck->SetTrackTitle(kTextFirst, 2, Sjis("珈琲"), 0), deckres::kDoubleByteText);
  ExpectInLine("after the title writes");
}

TEST_F(MdEditTest, TitleBeyondTheTextCapacityIsRefused) {
  Start();
  const auto st = r.Sim();
  int used = static_cast<int>(st.disc->title.size());
  for (const auto& t : st.Tracks())
    if (&t != &st.Tracks()[0]) used += static_cast<int>(t.title.size());
  const int capacity = sim::MdDeck::kTextCapacity - used;
  EXPECT_EQ(deck->SetTrackTitle(kTextFirst, 1, std::string(static_cast<std::size_t>(capacity + 1), 'x'), 0),
            deckres::kTextCapacityFull);
  EXPECT_EQ(r.log.Values(kAllCategories, mdhint20::kBusy), (std::vector<int>{0, 1}));
  EXPECT_EQ(r.Sent(0x98), 0);
  EXPECT_EQ(TrackTitle(1), "Early Start");
  ASSERT_EQ(deck->SetTrackTitle(kTextFirst, 1, std::string(static_cast<std::size_t>(capacity), 'x'), 0), 0);
  EXPECT_EQ(r.Sim().Tracks()[0].title.size(), static_cast<std::size_t>(capacity));
}

TEST_F(MdEditTest, SecondTitleWriteWhileOneRunsFails) {
  Start();
  int nested = 1;
  r.host.onNotice = [&](const std::string& text) {
    if (text == "Group Writing...") nested = deck->SetTrackTitle(kTextFirst, 1, "Nested", 0);
  };
  ASSERT_EQ(deck->Groups().BuildGroupTitle(kTextFirst, "Road Trip", 0, 0), 0);
  EXPECT_EQ(nested, deckres::kNotNow);
  EXPECT_EQ(DiscTitle(), "0;Road Trip//1-3;Morning//4-5;Evening//");
  EXPECT_EQ(r.Sim().Tracks()[0].title, "Early Start");
  ExpectInLine("after naming the disc");
}

TEST_F(MdEditTest, DoubleByteTitleOfAnotherLanguageIsRefused) {
  Start(std::string(kHeader) + "md-a\n  title Abroad\n  language 1\n  track 3:00 One\n");
  EXPECT_EQ(deck->SetDiscTitle(kTextSecond, Sjis("外国"), 0), deckres::kOtherLanguage);
  EXPECT_EQ(r.Sent(0x98), 0);
  ASSERT_EQ(deck->SetDiscTitle(kTextFirst, "Home", 0), 0);
  EXPECT_EQ(r.Sim().disc->title, "Home");
}

// ---------------------------------------------------------------------------
// Groups

TEST_F(MdEditTest, GroupsAreCreatedNamedExtendedAndReleased) {
  Start();
  Select({6, 7});
  ASSERT_EQ(deck->Groups().CreateGroup(), 0);
  EXPECT_EQ(DiscTitle(), "0;Road Songs//1-3;Morning//4-5;Evening//6-7;//");
  EXPECT_EQ(deck->Edits().GetLastEdit(), mdedit::kGroupCreate);
  ASSERT_EQ(deck->Groups().BuildGroupTitle(kTextFirst, "Late", 0, 3), 0);
  EXPECT_EQ(DiscTitle(), "0;Road Songs//1-3;Morning//4-5;Evening//6-7;Late//");
  ASSERT_EQ(deck->Groups().BuildGroupTitle(kTextSecond, Sjis("遅く"), 0, 3), 0);
  std::string name;
  ASSERT_TRUE(deck->Groups().GetGroupName(kTextSecond, &name, 0, 3));
  EXPECT_EQ(name, Sjis("遅く"));
  EXPECT_EQ(deck->Groups().BuildGroupTitle(kTextFirst, "A;B", 0, 3), deckres::kGroupNameRefused);
  ExpectInLine("after creating and naming");

  ASSERT_EQ(deck->Groups().ReleaseGroup(3, 0), 0);
  EXPECT_EQ(DiscTitle(), kOriginalTitle);
  EXPECT_EQ(deck->Edits().GetLastEdit(), mdedit::kGroupRelease);

  // Extending: a track that follows the group joins in place; one further
  // away is moved behind the group.
  deck->SetTrackFlags(6, 0, 0);
  deck->SetTrackFlags(7, 0, 0);
  ASSERT_EQ(deck->Groups().SetGroupMode(1), 1);
  EXPECT_TRUE(r.log.Has(kMdCategory, mdhint::kGroupMode, 1));
  ASSERT_EQ(deck->Groups().AddTracksToGroup(2, 6, 0), 0);
  EXPECT_EQ(DiscTitle(), "0;Road Songs//1-3;Morning//4-6;Evening//");
  r.rig->ClearTrace();
  ASSERT_EQ(deck->Groups().AddTracksToGroup(1, 7, 0), 0);
  EXPECT_EQ(r.Sent(0x33), 1);
  EXPECT_EQ(DiscTitle(), "0;Road Songs//1-4;Morning//5-7;Evening//");
  EXPECT_EQ(TrackTitle(4), "Coming Home");
  ExpectInLine("after extending");

  ASSERT_EQ(deck->Groups().ReleaseGroup(0, 0), 0);
  EXPECT_EQ(DiscTitle(), "Road Songs");
  EXPECT_EQ(deck->GetGroupCount(0), 0);
  ExpectInLine("after releasing every group");
}

// The selected groups are released together, the highest first, and no
// group stays selected.
TEST_F(MdEditTest, SelectedGroupsAreReleased) {
  Start(std::string(kHeader) +
        "md-a\n  title T\n  track 1:01 A\n  track 1:02 B\n  track 1:03 C\n  track 1:04 D\n  track 1:05 E\n"
        "  track 1:06 F\n  group 1-2 First\n  group 3-4 Second\n  group 5-6 Third\n");
  ASSERT_EQ(deck->Groups().SetGroupMode(1), 1);
  deck->Groups().SetTrackGroupFlags(1, trackflag::kSelected, 0);
  deck->Groups().SetTrackGroupFlags(3, trackflag::kSelected, 0);
  ASSERT_EQ(deck->Groups().ReleaseSelectedGroups(), 0);
  EXPECT_EQ(DiscTitle(), "0;T//3-4;Second//");
  EXPECT_EQ(deck->GetGroupCount(0), 1);
  EXPECT_EQ(deck->Edits().GetLastEdit(), mdedit::kGroupRelease);
  std::vector<int> selected;
  EXPECT_EQ(deck->GetSelectedGroupTracks(&selected, 0), 0);
  ExpectInLine("after releasing the selected groups");
  // With no group selected nothing goes to the deck.
  r.rig->ClearTrace();
  EXPECT_EQ(deck->Groups().ReleaseSelectedGroups(), 0);
  EXPECT_EQ(r.Sent(0x98), 0);
}

// A group's word follows its tracks' marks: it stays marked while any of
// its tracks is marked.
TEST_F(MdEditTest, AGroupStaysMarkedWhileOneOfItsTracksIs) {
  Start();  // group 1: tracks 1-3
  ASSERT_EQ(deck->Groups().SetGroupMode(1), 1);
  struct Step {
    int track, word;
    int group;  // the word of group 1 afterwards
  };
  const Step steps[] = {
      {1, trackflag::kMark, trackflag::kMark},
      {2, trackflag::kMark, trackflag::kMark},
      {1, 0, trackflag::kMark},                   // track 2 is still marked
      {2, trackflag::kSelected, trackflag::kSelected},  // none is
      {3, trackflag::kMark | trackflag::kSelected, trackflag::kMark | trackflag::kSelected},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(testing::Message() << "track " << st.track << " word " << st.word);
    deck->SetTrackFlags(st.track, st.word, 0);
    EXPECT_EQ(deck->Groups().GetTrackGroupFlags(1, 0), st.group);
  }
}

TEST_F(MdEditTest, AddingTracksBeyondTheLastKeepsTheGroupOnTheDisc) {
  Start(std::string(kHeader) +
        "md-a\n  title T\n  track 1:01 A\n  track 1:02 B\n  track 1:03 C\n  track 1:04 D\n  track 1:05 E\n"
        "  group 1-2 First\n");
  ASSERT_EQ(deck->Groups().SetGroupMode(1), 1);
  ASSERT_EQ(deck->Groups().AddTracksToGroup(1, 3, 9), 0);
  EXPECT_EQ(DiscTitle(), "0;T//1-5;First//");
  EXPECT_EQ(deck->GetGroupCount(0), 1);
}

TEST_F(MdEditTest, TracksAfterTheGroupMoveBehindIt) {
  Start(std::string(kHeader) +
        "md-a\n  title T\n  track 1:01 A\n  track 1:02 B\n  track 1:03 C\n  track 1:04 D\n  track 1:05 E\n"
        "  track 1:06 F\n  track 1:07 G\n  group 1-3 First\n  group 0 Later\n");
  EXPECT_EQ(deck->Groups().AddTracksToGroup(1, 6, 7), 0);  // outside group mode: nothing
  EXPECT_EQ(r.Sent(0x33), 0);
  ASSERT_EQ(deck->Groups().SetGroupMode(1), 1);
  ASSERT_EQ(deck->Groups().AddTracksToGroup(1, 6, 7), 0);
  EXPECT_EQ(DiscTitle(), "0;T//1-5;First//;Later//");
  const std::vector<std::string> order = {"A", "B", "C", "F", "G", "D", "E"};
  EXPECT_EQ(r.Sim().Titles(), order);
  ExpectInLine("after adding 6-7");

  // A group without tracks takes a track where it stands.
  EXPECT_EQ(deck->Groups().MoveTrackInGroup(2, 2), deckres::kMultipleGroups);
  ASSERT_EQ(deck->Groups().MoveTrackInGroup(6, 2), 0);
  EXPECT_EQ(DiscTitle(), "0;T//1-5;First//6;Later//");
  EXPECT_EQ(deck->FindGroupOfTrack(0, 6), 2);
  ExpectInLine("after giving the group a track");
}

TEST_F(MdEditTest, RecordingIntoAGroup) {
  Start();
  ASSERT_EQ(deck->Groups().SetGroupMode(1), 1);
  ASSERT_EQ(deck->PrepareRecordToGroup(1), 0);
  EXPECT_EQ(deck->Groups().GetPendingGroup(), 1);
  r.Panel(0x07);
  r.Panel(0x00);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kRecord; }));
  r.Play(2);
  r.Panel(0x01);
  ASSERT_TRUE(r.RouteUntil([&] { return deck->CurrentPlayState() == PlayState::kStop; }));
  r.Settle();
  ASSERT_EQ(deck->Groups().FinishRecordToGroup(), 0);
  EXPECT_EQ(deck->Groups().GetPendingGroup(), 0);
  EXPECT_EQ(DiscTitle(), "0;Road Songs//1-4;Morning//5-6;Evening//");
  EXPECT_EQ(TrackTitle(5), "Dust and Chrome");
  ExpectInLine("after recording into group 1");

  // A recording pause stopped before anything was recorded: nothing joins
  // the group, and nothing goes wrong.
  const std::string title = DiscTitle();
  ASSERT_EQ(deck->PrepareRecordToGroup(1), 0);
  r.log.hints.clear();
  EXPECT_EQ(deck->Groups().FinishRecordToGroup(), 0);
  EXPECT_EQ(deck->Groups().GetPendingGroup(), 0);
  EXPECT_EQ(DiscTitle(), title);
  EXPECT_FALSE(r.log.Has(kAllCategories, mdhint20::kError, deckres::kMemory));

  // Two selected groups: the recording cannot go into one of them.
  deck->Groups().SetTrackGroupFlags(1, trackflag::kSelected, 0);
  deck->Groups().SetTrackGroupFlags(2, trackflag::kSelected, 0);
  EXPECT_EQ(deck->PrepareRecordToGroup(1), deckres::kMultipleGroups);
  EXPECT_EQ(r.job.stops, 1);
  EXPECT_TRUE(r.log.Has(kAllCategories, mdhint20::kError, deckres::kMultipleGroups));
  EXPECT_EQ(deck->Groups().GetPendingGroup(), 0);
}

TEST_F(MdEditTest, GroupCreationRefusals) {
  Start(std::string(kHeader) + "md-a\n  title Plain\n  track 1:00 A\n  track 1:00 B\n  track 1:00 C\n"
                               "  track 1:00 D\n  track 1:00 E\n");
  Select({2, 3, 5});
  EXPECT_EQ(deck->Groups().CreateGroup(), deckres::kNonconsecutive);
  EXPECT_EQ(r.Sent(0x98), 0);
  for (int t : {2, 3, 5}) deck->SetTrackFlags(t, 0, 0);
  Select({2, 3});
  ASSERT_EQ(deck->Groups().CreateGroup(), 0);
  EXPECT_EQ(DiscTitle(), "0;Plain//2-3;//");
  Select({3, 4});
  EXPECT_EQ(deck->Groups().CreateGroup(), deckres::kMultipleGroups);
}

TEST_F(MdEditTest, NamingTheDiscOfATitleWithoutItsEntry) {
  Start(std::string(kHeader) + "md-a\n  title 1-2;Pair//\n  track 1:00 A\n  track 1:00 B\n");
  ASSERT_EQ(deck->Groups().BuildGroupTitle(kTextFirst, "Named", 0, 0), 0);
  EXPECT_EQ(DiscTitle(), "0;Named//1-2;Pair//");
}

// ---------------------------------------------------------------------------
// The recording job's registered tracks

TEST_F(MdEditTest, RegisteredTracksBelongToTheJob) {
  Start();
  r.job.state = 1;
  r.job.firstTrack = 8;
  r.job.titles = {"Registered"};
  EXPECT_EQ(deck->GetTrackCount(0), 8);
  EXPECT_EQ(TrackTitle(8), "Registered");
  ASSERT_EQ(deck->SetTrackTitle(kTextFirst, 8, "Renamed", 0), 0);
  ASSERT_EQ(r.job.setTitles.size(), 1u);
  EXPECT_EQ(r.job.setTitles[0].first, 8);
  r.job.eraseResult = 0;
  EXPECT_EQ(deck->EraseTrack(8, 0), 0);
  EXPECT_EQ(r.job.erases, (std::vector<int>{8}));
  // The job's last entry went, and the registration with it: the erase is
  // done, and no track of the disc is erased.
  r.job.eraseResult = deckres::kRegistrationDropped;
  EXPECT_EQ(deck->EraseTrack(8, 0), 0);
  EXPECT_EQ(r.job.erases, (std::vector<int>{8, 8}));
  EXPECT_EQ(deck->MoveTrack(8, 2), 0);
  EXPECT_EQ(r.job.moves.size(), 1u);
  EXPECT_EQ(r.Sent(0x33), 0);
  EXPECT_EQ(r.Sent(0x98), 0);
}

// ---------------------------------------------------------------------------
// Titles the deck took that the database could not take

// The deck on a database whose writes fail on demand.
class MdUnsavedTest : public MdEditTest {
 protected:
  void Start() {
    ASSERT_TRUE(r.Start(*sim::Profile::Find("k704vt")));
    const std::string path = r.path + ".full";
    std::remove(path.c_str());
    ASSERT_EQ(fullDb.Create(path, dbfmt::kFileMd), 0);
    ASSERT_EQ(fullDb.Open(path), 0);
    r.md = std::make_unique<CMdDeck>(unit::kMdA, &r.rig->driver, &r.doc, r.unit.get(), &fullDb, &r.job);
    r.md->SetHost(&r.host);
    deck = r.md.get();
    ASSERT_EQ(deck->Load(), 0);
    r.Settle();
  }
  void TearDown() override {
    r.md.reset();
    if (fullDb.IsOpen()) fullDb.Close();
  }
  // From the next write on, every write of the database fails.
  void FailWrites() {
    disk.partial = false;
    disk.sticky = true;
    disk.failWriteNo = disk.writes + 1;
  }
  void HealWrites() {
    disk.m_bDead = false;
    disk.failWriteNo = 0;
  }
  // Titles track 3 while the database cannot save, then lets it save again.
  void TitleTrackThreeUnsaved() {
    FailWrites();
    ASSERT_EQ(deck->SetTrackTitle(kTextFirst, 3, "Kept", 0), 0);
    ASSERT_EQ(TrackTitle(3), "Kept");
    HealWrites();
  }

  // The record's row count and the titles listed from track `from` on are
  // those of the disc.
  void ExpectRowsAndTitlesOfTheDisc(int from) {
    const auto tracks = r.Sim().Tracks();
    const int n = static_cast<int>(tracks.size());
    EXPECT_EQ(fullDb.GetTrackCount(deck->GetDiscRecord(0, 0)), n);
    for (int t = from; t <= n; ++t) {
      const sim::MdTrack& s = tracks[static_cast<std::size_t>(t - 1)];
      EXPECT_EQ(TrackTitle(t), CMdTitles::StripLpPrefix(s.title, s.mode)) << "track " << t;
    }
  }

  dbtest::CFaultyFileSystem disk;
  CDiscDatabase fullDb{&disk};
};

// An edit of the disc after that title: the title goes where the deck
// took its track, and is gone with it. The list shows for every track the
// title the deck holds, and the record has a row for each of them.
enum class DiscEdit { kDivide, kCombine, kMove, kErase };
struct UnsavedEdit {
  const char* name;
  DiscEdit edit;
  int a;  // the track divided, combined into, moved or erased
  int b;  // the track combined into it, or where it moved
  int keptAt;  // the titled track's number after the edit (0: gone)
};

void PrintTo(const UnsavedEdit& e, std::ostream* os) { *os << e.name; }

class MdUnsavedEditTest : public MdUnsavedTest, public ::testing::WithParamInterface<UnsavedEdit> {
 protected:
  void Edit(const UnsavedEdit& e) {
    switch (e.edit) {
      case DiscEdit::kDivide: {
        ASSERT_NO_FATAL_FAILURE(PlayTrack(e.a));
        MdPoint point{};
        ASSERT_EQ(deck->Edits().GetDividePoint(&point), 0);
        ASSERT_EQ(deck->Edits().Divide(), 0);
        break;
      }
      case DiscEdit::kCombine:
        ASSERT_EQ(deck->Edits().PrepareCombine(e.a, e.b), 0);
        ASSERT_EQ(deck->Edits().Combine(e.a, e.b), 0);
        break;
      case DiscEdit::kMove: ASSERT_EQ(deck->MoveTrack(e.a, e.b), 0); break;
      case DiscEdit::kErase: ASSERT_EQ(deck->EraseTrack(e.a, 0), 0); break;
    }
  }
};

TEST_P(MdUnsavedEditTest, TheKeptTitleGoesWithItsTrack) {
  Start();
  TitleTrackThreeUnsaved();
  ASSERT_NO_FATAL_FAILURE(Edit(GetParam()));
  r.Settle();
  const auto tracks = r.Sim().Tracks();
  const int keptAt = GetParam().keptAt;
  for (int t = 1; t <= static_cast<int>(tracks.size()); ++t)
    ASSERT_EQ(tracks[static_cast<std::size_t>(t - 1)].title == "Kept", t == keptAt) << "the deck's track " << t;
  ExpectRowsAndTitlesOfTheDisc(1);
}

const UnsavedEdit kUnsavedEdits[] = {
    {"DivideBefore", DiscEdit::kDivide, 2, 0, 4},
    {"DivideIt", DiscEdit::kDivide, 3, 0, 3},
    {"CombineBeforeIt", DiscEdit::kCombine, 1, 2, 2},
    {"CombineIntoIt", DiscEdit::kCombine, 3, 2, 2},
    {"CombineItAway", DiscEdit::kCombine, 2, 3, 0},
    {"MoveOneBeforeIt", DiscEdit::kMove, 6, 2, 4},
    {"MoveItForward", DiscEdit::kMove, 3, 2, 2},
    {"MoveItBack", DiscEdit::kMove, 3, 6, 6},
    {"EraseBefore", DiscEdit::kErase, 1, 0, 2},
    {"EraseIt", DiscEdit::kErase, 3, 0, 0},
    {"EraseAfter", DiscEdit::kErase, 6, 0, 3},
};
INSTANTIATE_TEST_SUITE_P(Edits, MdUnsavedEditTest, ::testing::ValuesIn(kUnsavedEdits),
                         [](const ::testing::TestParamInfo<UnsavedEdit>& info) { return info.param.name; });

// A record shorter than its disc is dropped when it is looked up, and the
// disc read again gets back what only that record held. A read that could
// not make the new record loses none of that: the next read gets it, each
// clip on the track of its number.
TEST_F(MdUnsavedTest, WhatOnlyADroppedRecordHeldOutlivesAFailedRead) {
  Start();
  struct Failure {
    const char* name;
    std::function<void()> fail;
    std::function<void()> heal;
  };
  const Failure failures[] = {
      {"the database takes no record", [&] { FailWrites(); }, [&] { HealWrites(); }},
      {"the deck stops answering half-way",
       [&] { r.rig->stereo.InjectFault(sim::Fault::Error(unit::kMdA, 0xAA, 0x0E, 1)); }, [] {}},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    const int old = deck->GetDiscRecord(0, 1);
    ASSERT_GE(old, 0);
    ASSERT_NO_FATAL_FAILURE(mdtest::GiveWhatTheDeckDoesNotHold(fullDb, old));
    const std::int32_t last[] = {7, 0};
    ASSERT_GE(fullDb.DeleteTracks(old, last), 0);
    ASSERT_EQ(fullDb.FindDiscByToc(deck->GetTocKey(0)), -1);

    f.fail();
    EXPECT_NE(deck->Load(), 0);
    EXPECT_LT(deck->GetDiscRecord(0, 1), 0);
    f.heal();
    ASSERT_EQ(deck->Load(), 0);
    r.Settle();
    const int now = deck->GetDiscRecord(0, 1);
    ASSERT_GE(now, 0);
    ExpectRowsAndTitlesOfTheDisc(1);
    mdtest::ExpectWhatTheDeckDoesNotHold(fullDb, now);
  }
}

// An undo reads the disc again: the list shows the title the disc holds
// again, and typing the kept one writes it again.
TEST_F(MdUnsavedTest, ReadingTheDiscAgainDropsWhatWasKept) {
  Start();
  TitleTrackThreeUnsaved();
  ASSERT_EQ(deck->Edits().Undo(), 0);
  r.Settle();
  EXPECT_EQ(TrackTitle(3), "Wide Open Lanes");
  ExpectRowsAndTitlesOfTheDisc(1);
  ASSERT_EQ(deck->SetTrackTitle(kTextFirst, 3, "Kept", 0), 0);
  EXPECT_EQ(r.Sim().Tracks()[2].title, "Kept");
}

// A disc title the database cannot take is shown from what the deck reads
// back of it; when that read fails too, nothing shows it, so the write
// tells the database's failure.
TEST_F(MdUnsavedTest, DiscTitleNeitherSavedNorReadBackTellsTheFailedSave) {
  Start();
  FailWrites();
  struct Case {
    const char* title;
    bool readBackFails;
  };
  for (const Case c : {Case{"Renamed", false}, Case{"Renamed again", true}}) {
    SCOPED_TRACE(c.title);
    if (c.readBackFails) r.rig->stereo.InjectFault(sim::Fault::Error(unit::kMdA, 0x48));
    const int rc = deck->SetDiscTitle(kTextFirst, c.title, 0);
    EXPECT_EQ(r.Sim().disc->title, c.title);
    if (c.readBackFails) {
      EXPECT_LT(rc, 0);
    } else {
      EXPECT_EQ(rc, 0);
      EXPECT_EQ(DiscTitle(), c.title);
    }
  }
}

}  // namespace
