// The CDDB manager and its host against the loopback responder: lookups,
// the selection dialog, registering and submitting, cancelling, failures,
// the proxy and where its password is kept.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/api/app_names.h"
#include "cdinfo/cddb_host.h"
#include "cdinfo/cddb_manager.h"
#include "cdinfo/cddb_messages.h"
#include "cdinfo/cddb_protocol.h"
#include "cdinfo/cddb_select_dlg.h"
#include "platform/core/codepage.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/core/trace.h"
#include "platform/core/whole_file.h"
#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"
#include "platform/ui/secret_store.h"
#include "platform/ui/testing.h"
#include "sim/cddb_responder.h"
#include "tests/cdinfo/pump_until.h"
#include "tests/common/scoped_home.h"

namespace {

using appsec::kOption;
// Any nonzero id serves as a client here, because GetClient() returning 0 is how the tests
// recognise that nobody is attached.
constexpr int kClient = 1;

// The main window's stand-in: keeps the answers posted to it.
class ResultWindow : public plat::Window {
 public:
  // One answer as it arrived: the code comes from wParam and the client id from lParam, so a test
  // can check both the outcome and whom it was meant for.
  struct Posted {
    plat::UINT msg;
    int code;
    int client;
  };
  std::vector<Posted> posted;
  // Only the three CDDB messages are recorded and swallowed. Everything else must go on to the
  // base class, or the window would lose its ordinary handling of creation and destruction.
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override {
    if (msg == appmsg::kCddbResultReady || msg == appmsg::kCddbNeedDiscInfo || msg == appmsg::kCddbLookupOver) {
      // wParam is unsigned, so it is turned into the signed type of the same width before being
      // narrowed to int; a negative result code therefore keeps its value.
      posted.push_back({msg, static_cast<int>(static_cast<plat::LPARAM>(wParam)), static_cast<int>(lParam)});
      return 0;
    }
    return plat::Window::WindowProc(msg, wParam, lParam);
  }
};

// Builds the table of contents most tests share. Slots 1 to 3 hold the tracks under their own
// numbers and slot 0 holds the end of the disc. Positions are in frames, 75 to the second, so
// 54000 means the disc ends at 720 seconds.
CCddbTocRequest ThreeTracks() {
  CCddbTocRequest r;
  r.firstTrack = 1;
  r.lastTrack = 3;
  const int starts[] = {150, 18000, 36000};
  for (int t = 1; t <= 3; ++t) {
    r.entries[t].track = static_cast<std::uint8_t>(t);
    r.entries[t].start = starts[t - 1];
  }
  r.entries[0].start = 54000;
  return r;
}
// The disc id that ThreeTracks() must give. The starts fall at 2, 240 and 480 seconds; their digit
// sums 2 + 6 + 12 make 20, hex 14. The playing time is 720 - 2 = 718 seconds, hex 02ce, and the
// last byte is the track count, 03.
const std::string kThreeTracksId = "1402ce03";

// Each entry made here carries the id of ThreeTracks(), so entries added under different
// categories become several matches for one lookup. A test with another disc has to build its
// CddbEntry itself.
sim::CddbEntry Entry(const std::string& category, const std::string& artist, const std::string& title,
                     std::vector<std::string> tracks = {"One", "Two", "Three"}) {
  return sim::CddbEntry{category, kThreeTracksId, artist, title, "Rock", std::move(tracks)};
}

class CddbManagerTest : public ::testing::Test {
 protected:
  // The order matters: the secret store, the server addresses and the message box hook must be in
  // place before Create(), which already reads the stored proxy password and may show a box about
  // it.
  void SetUp() override {
    plat::SetCodePage(1252);
    auto store = std::make_unique<plat::MemorySecretStore>();
    // The installed store owns the object; this plain pointer only lets tests look inside, and is
    // of use only while that store stays installed.
    secrets = store.get();
    plat::InstallSecretStore(std::move(store));
    ASSERT_TRUE(responder.Start());
    plat::WriteProfileString(kOption, "CDDBServer", responder.QueryUrl());
    plat::WriteProfileString(kOption, "CDDBSubmitServer", responder.SubmitUrl());
    // Turns the proxy off so that lookups go straight to the loopback responder. Left missing, the
    // option would be filled in as 1.
    plat::WriteProfileInt(kOption, "CDDBProxyUse", 0);
    ASSERT_TRUE(result.CreateEx(0, "main", plat::WS_POPUP, 0, 0, 10, 10, nullptr));
    plat::test::SetMessageBoxHook([this](const std::string& text, const std::string&, plat::UINT) {
      boxes.push_back(text);
      return plat::IDOK;
    });
    manager = std::make_unique<CCddbManagerWnd>(nullptr, nullptr);
    ASSERT_TRUE(manager->Create(&result));
  }
  // The hooks go first because their lambdas refer to this fixture or to locals of a test. The
  // manager goes before the responder it talks to and before the window it posts its answers to.
  void TearDown() override {
    plat::test::SetDialogHook(nullptr);
    plat::test::SetMessageBoxHook(nullptr);
    manager.reset();
    responder.Stop();
    result.DestroyWindow();
    plat::InstallSecretStore(nullptr);
    // One test switches to a double-byte code page, and the setting is shared by the process, so
    // it is put back for whatever runs next.
    plat::SetCodePage(1252);
  }

  template <class Pred>
  bool PumpUntil(Pred pred) {
    return cdinfotest::PumpUntil(pred);
  }
  // Counts everything in result.posted since it was last cleared, not just new arrivals. A test
  // awaiting a second answer must pass 2 or clear the list first, otherwise the wait ends at once
  // on the old one.
  bool WaitAnswer(size_t count = 1) {
    return PumpUntil([&] { return result.posted.size() >= count; });
  }
  // The selection dialog answers with OK on a row (from 1), with the
  // register button, or with Cancel; what it showed is kept.
  void AnswerSelection(int row, bool registering = false, bool cancel = false) {
    plat::test::SetDialogHook([=](plat::Dialog& d) {
      auto* dlg = dynamic_cast<CCddbSelectDlg*>(&d);
      // A failed ASSERT here leaves only the hook, not the test, so the dialog would then stay
      // unanswered.
      ASSERT_NE(dlg, nullptr);
      shownRows = dlg->GetList()->GetItemCount();
      for (int i = 0; i < shownRows; ++i) shownTitles.push_back(dlg->GetList()->GetItemText(i, 0));
      if (row > 0) dlg->GetList()->SelectItem(row - 1);
      const plat::UINT id = cancel ? plat::IDCANCEL : registering ? CCddbSelectDlg::kRegisterId : plat::IDOK;
      // The button press is posted rather than sent, so it is handled by the dialog's message loop
      // after the hook has returned.
      plat::PostMessage(dlg->GetSafeHwnd(), plat::WM_COMMAND, plat::MAKEWPARAM(static_cast<int>(id), plat::BN_CLICKED), 0);
    });
  }
  // Attaches kClient and starts a lookup. A 0 only says the lookup has begun; its outcome comes
  // later as a posted message, so callers follow with WaitAnswer(). A refused attach is returned
  // as it is and no lookup is requested. Tests that look up again detach in between.
  int Lookup(const CCddbTocRequest& toc = ThreeTracks()) {
    if (const int rc = manager->AttachClient(kClient); rc != 0) return rc;
    return manager->RequestLookup(toc, 0);
  }
  // Reads the profile file raw instead of asking for one key, so a search for a password covers
  // every section and key, wherever it might have been written.
  std::string ProfileText() const {
    std::ifstream in(plat::ProfilePath());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Declared first so that it is constructed before the other members and destroyed after them:
  // whatever they read or write lands in this private home.
  tavtest::ScopedHome home;  // a profile and cache folder of its own
  sim::CddbResponder responder;
  ResultWindow result;
  std::unique_ptr<CCddbManagerWnd> manager;
  plat::MemorySecretStore* secrets = nullptr;
  std::vector<std::string> boxes;
  int shownRows = -1;
  std::vector<std::string> shownTitles;
};

TEST_F(CddbManagerTest, OneExactMatchDeliversFoldedTitles) {
  // The last title is split into two literals because "e" is a hex digit and would otherwise be
  // taken into the escape before it.
  responder.Add(Entry("rock", "Band", "Caf\xC3\xA9 Ol\xC3\xA9", {"\xC3\x97 Sign", "Two", "Stra\xC3\x9F" "e"}));
  AnswerSelection(1);
  ASSERT_EQ(Lookup(), 0);
  ASSERT_TRUE(WaitAnswer());
  ASSERT_EQ(result.posted[0].msg, appmsg::kCddbResultReady);
  EXPECT_EQ(result.posted[0].code, 0);
  EXPECT_EQ(result.posted[0].client, kClient);
  EXPECT_EQ(shownRows, 1);
  const CCddbDiscInfo info = manager->GetResult();
  EXPECT_EQ(info.language, "English");
  EXPECT_EQ(info.title, "Cafe Ole");
  EXPECT_EQ(info.artist, "Band");
  EXPECT_EQ(info.trackCount, 3);
  // The multiplication sign has no plain letter to fold to and becomes a space, which with the
  // space already in the title makes two. The sharp s below likewise turns "Straße" into "Stra e",
  // whereas é has a base letter and becomes "e".
  EXPECT_EQ(info.tracks[1].title, "  Sign");
  EXPECT_EQ(info.tracks[3].title, "Stra e");
  EXPECT_TRUE(boxes.empty()) << "every character has its place in the code page";
  EXPECT_EQ(manager->GetTocText(), "150 18000 36000 54000");
  // The hello names the program and a neutral user, no issued id.
  const auto seen = responder.Requests();
  ASSERT_FALSE(seen.empty());
  EXPECT_NE(seen[0].target.find("hello=user+localhost+Tavrel+"), std::string::npos) << seen[0].target;
  // The query ends with the disc's length in seconds, 54000 / 75 = 720, while GetTocText() above
  // gives the same end in frames.
  EXPECT_NE(seen[0].target.find("cddb+query+" + kThreeTracksId + "+3+150+18000+36000+720"), std::string::npos);
  manager->DetachClient();
}

// An answer's genre name becomes a number of the program folder's genre
// table: its fixed genres and the users' own; "Unknown" and names it lacks
// give none.
TEST_F(CddbManagerTest, AnAnswersGenreIsNumberedByTheGenreTable) {
  // The trailing slash is needed because the file name is appended directly to the folder.
  const std::string folder = plat::AppPath() + "genre-test/";
  std::filesystem::create_directories(folder);
  {
    // The stream lives in a block of its own so that it is closed, and the table fully on disk,
    // before the manager is given the folder.
    std::ofstream ini(folder + "genre.ini", std::ios::trunc);
    // A fixed genre takes the number in its key, so ID_1 makes "Rock" 1. A user's genre takes the
    // number of the USERID_ line with the same suffix, so USER_1 is 200 and not 1.
    ini << "[ID3]\nID_MAX=3\nID_RANGE=0..2\nID_0=Blues\nID_1=Rock\nID_2=Jazz\n"
           "[USER]\nUSERID_1=200\nUSER_1=Sea Shanty\n";
  }
  manager->SetGenreFolder(folder);
  const std::pair<const char*, int> cases[] = {
      {"Rock", 1}, {"Jazz", 2}, {"Sea Shanty", 200}, {"rock", -1}, {"Unknown", -1}, {"", -1}, {"Polka Punk", -1}};
  // The lookup distinguishes case: "Rock" gives 1 but "rock" gives -1, the same answer as an empty
  // or unlisted name.
  for (const auto& [name, number] : cases) EXPECT_EQ(manager->GenreNumber(name), number) << name;
}

TEST_F(CddbManagerTest, CdInformationInAnotherScriptIsToldOnce) {
  // A decomposed accent is composed before it is converted; Hebrew has no
  // place in the code page: it is stored as "?" and the user told once.
  responder.Add(Entry("rock", "Band", "Cafe\xCC\x81", {"\xD7\xA9\xD7\x9C", "\xD7\x95", "Three"}));
  AnswerSelection(1);
  ASSERT_EQ(Lookup(), 0);
  ASSERT_TRUE(WaitAnswer());
  ASSERT_EQ(result.posted[0].code, 0);
  const CCddbDiscInfo info = manager->GetResult();
  EXPECT_EQ(info.title, "Cafe");  // composed, then folded as every answer is
  EXPECT_EQ(info.tracks[1].title, "??");
  EXPECT_EQ(info.tracks[2].title, "?");
  // Comparing the whole list proves there was one box only, although three characters in two
  // titles were lost.
  EXPECT_EQ(boxes, std::vector<std::string>{plat::LoadString(63964)});
  manager->DetachClient();
}

// The three entries share one disc id and differ in category, so only the category tells them
// apart. Row 2 must lead to the jazz entry, both in the titles delivered and in the name of the
// cached file.
TEST_F(CddbManagerTest, SeveralMatchesLetTheUserChoose) {
  responder.Add(Entry("rock", "First", "Album A"));
  responder.Add(Entry("jazz", "Second", "Album B", {"B1", "B2", "B3"}));
  responder.Add(Entry("misc", "Third", "Album C"));
  AnswerSelection(2);
  ASSERT_EQ(Lookup(), 0);
  ASSERT_TRUE(WaitAnswer());
  EXPECT_EQ(result.posted[0].code, 0);
  EXPECT_EQ(shownTitles, (std::vector<std::string>{"Album A", "Album B", "Album C"}));
  const CCddbDiscInfo info = manager->GetResult();
  EXPECT_EQ(info.title, "Album B");
  EXPECT_EQ(info.tracks[2].title, "B2");
  // The chosen disc was read and kept in the cache folder.
  EXPECT_TRUE(plat::FileExists(manager->GetHost()->LocalFolder() + "jazz-" + kThreeTracksId));
  manager->DetachClient();
}

TEST_F(CddbManagerTest, CancelledSelectionGivesNoDisc) {
  responder.Add(Entry("rock", "Band", "Album"));
  // A row is selected and then Cancel is pressed, which shows that a selection alone does not
  // deliver a disc.
  AnswerSelection(1, false, true);
  ASSERT_EQ(Lookup(), 0);
  ASSERT_TRUE(WaitAnswer());
  EXPECT_EQ(result.posted[0].code, cddb::kNoDisc);
}

TEST_F(CddbManagerTest, FirstTrackThreeLeavesTheEarlierEntriesEmpty) {
  CCddbTocRequest toc;
  toc.firstTrack = 3;
  toc.lastTrack = 4;
  // Entries are stored under the track's own number, so slots 1 and 2 stay at their defaults on a
  // disc that begins with track 3.
  toc.entries[3] = {3, {}, 3000};
  toc.entries[4] = {4, {}, 6000};
  toc.entries[0].start = 15000;
  // The id covers only the two tracks present: starts at 40 and 80 seconds give digit sums 4 + 8 =
  // 12, hex 0c; the length is 200 - 40 = 160 seconds, hex 00a0; the count is 02.
  responder.Add(sim::CddbEntry{"rock", "0c00a002", "Band", "Album", "", {"Host one", "Host two"}});
  AnswerSelection(1);
  ASSERT_EQ(Lookup(toc), 0);
  ASSERT_TRUE(WaitAnswer());
  const CCddbDiscInfo info = manager->GetResult();
  // trackCount is the last track's number, not how many tracks the disc has, so the server's first
  // title has to land in slot 3.
  EXPECT_EQ(info.trackCount, 4);
  EXPECT_EQ(info.tracks[1].title, "");
  EXPECT_EQ(info.tracks[2].title, "");
  EXPECT_EQ(info.tracks[3].title, "Host one");
  EXPECT_EQ(info.tracks[4].title, "Host two");
  manager->DetachClient();
}

// The exchange has two halves. The empty list is answered with the register button, the manager
// asks the client for its titles with kCddbNeedDiscInfo, and the client hands them over through
// SubmitDiscInfo(). Only then does the final answer come.
TEST_F(CddbManagerTest, NoMatchRegistersAndSubmitsTheDiscsOwnTitles) {
  std::vector<std::string> traced;
  plat::SetTraceSink([&](std::string_view line) { traced.emplace_back(line); });
  AnswerSelection(0, true);
  ASSERT_EQ(Lookup(), 0);
  ASSERT_TRUE(WaitAnswer());
  EXPECT_EQ(shownRows, 0);
  ASSERT_EQ(result.posted[0].msg, appmsg::kCddbNeedDiscInfo);
  EXPECT_EQ(result.posted[0].code, 0);
  CCddbDiscInfo own;
  own.trackCount = 3;
  own.title = "Own Album";
  own.artist = "Own Band";
  for (int t = 1; t <= 3; ++t) own.tracks[t] = {static_cast<std::uint8_t>(t), "Song " + std::to_string(t), "Own Band", ""};
  manager->SubmitDiscInfo(own);
  // Waits for two because the request for titles is still in the list as the first.
  ASSERT_TRUE(WaitAnswer(2));
  EXPECT_EQ(result.posted[1].msg, appmsg::kCddbResultReady);
  EXPECT_EQ(result.posted[1].code, 0);
  ASSERT_EQ(responder.Submissions().size(), 1u);
  const sim::CddbEntry sent = responder.Submissions()[0];
  EXPECT_EQ(sent.discId, kThreeTracksId);
  EXPECT_EQ(sent.title, "Own Album");
  EXPECT_EQ(sent.tracks, (std::vector<std::string>{"Song 1", "Song 2", "Song 3"}));
  EXPECT_EQ(manager->GetResult().title, "Own Album");
  manager->DetachClient();
  // The sink writes into a local vector, so it is taken out before that vector goes out of scope.
  plat::SetTraceSink(nullptr);
  // The trace tells the registration and its answer.
  EXPECT_EQ(traced, (std::vector<std::string>{"cddb: the disc's own titles are to be registered",
                                              "cddb: registering the disc in misc: accepted"}));
}

TEST_F(CddbManagerTest, RefusedSubmissionEndsWith1007) {
  responder.SetAcceptSubmissions(false);
  AnswerSelection(0, true);
  ASSERT_EQ(Lookup(), 0);
  ASSERT_TRUE(WaitAnswer());
  CCddbDiscInfo own;
  own.trackCount = 3;
  own.title = "Own";
  manager->SubmitDiscInfo(own);
  ASSERT_TRUE(WaitAnswer(2));
  // A refused submission ends with kCddbLookupOver instead of kCddbResultReady, so the client is
  // told it is finished without being offered a result.
  EXPECT_EQ(result.posted[1].msg, appmsg::kCddbLookupOver);
  EXPECT_EQ(result.posted[1].code, cddb::kNotAccepted);
  EXPECT_TRUE(boxes.empty());  // a refusal is no connection failure
  manager->DetachClient();
}

TEST_F(CddbManagerTest, ServerFailuresSayWhatHappened) {
  // Every failure ends the lookup as not reached, with one box: "Could not
  // connect to server.", and on its next line what the server did when one
  // answered; none ends the program (a bare "200" once did).
  const std::string unreadable = plat::LoadString(63960), cutShort = plat::LoadString(63961);
  // Only the held answer meets the short time limit: on a busy machine the
  // megabytes of the large answer may take longer than that to arrive.
  constexpr long kAmpleMs = 60000, kShortMs = 300;
  using Answer = sim::CddbResponder::Answer;
  // Each row sets how the responder misbehaves, the second line expected in the box, and the time
  // the transfer is given.
  struct Case {
    const char* name;
    Answer answer;
    std::string box;
    long timeLimitMs;
  } cases[] = {{"HTTP error", Answer::kError, plat::LoadString(63963), kAmpleMs},
               {"unknown answer", Answer::kBadCode, unreadable, kAmpleMs},
               {"a bare 200", Answer::kBareCode, unreadable, kAmpleMs},
               {"garbage", Answer::kGarbage, unreadable, kAmpleMs},
               {"sent elsewhere", Answer::kRedirect, plat::LoadString(63962), kAmpleMs},
               {"the disc's texts cut short", Answer::kCutShort, cutShort, kAmpleMs},
               {"the disc's texts without their end", Answer::kUnended, cutShort, kAmpleMs},
               {"megabytes of answer", Answer::kHuge, plat::LoadString(63932), kAmpleMs},
               {"no answer in time", Answer::kSlow, plat::LoadString(63931), kShortMs}};
  responder.Add(Entry("rock", "Harbour Lights", "Salt Air Sketches"));
  AnswerSelection(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager->SetTransferTimeLimit(c.timeLimitMs);
    // Both lists are emptied each round; otherwise WaitAnswer() would be satisfied by the previous
    // failure and the box comparison would see two boxes.
    result.posted.clear();
    boxes.clear();
    responder.SetAnswer(kThreeTracksId, c.answer);
    ASSERT_EQ(Lookup(), 0);
    ASSERT_TRUE(WaitAnswer());
    EXPECT_EQ(result.posted[0].code, cddb::kNotReached);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Could not connect to server.\n" + c.box}));
    // Frees the manager for the next round's AttachClient(), since a failed lookup is followed by
    // the same detach as a successful one.
    manager->DetachClient();
  }
  // Nobody listens at the server's address.
  responder.Stop();
  result.posted.clear();
  boxes.clear();
  ASSERT_EQ(Lookup(), 0);
  ASSERT_TRUE(WaitAnswer());
  EXPECT_EQ(result.posted[0].code, cddb::kNotReached);
  // With no server to answer there is nothing to add, so the box has its first line only and no
  // line break.
  EXPECT_EQ(boxes, (std::vector<std::string>{"Could not connect to server."}));
  manager->DetachClient();
}

// Each row attaches one client, or none, and then makes one call. For the first row, client 1 is
// attached, client 3 tries to attach and gets kBusy, and GetClient() must still say 1.
TEST_F(CddbManagerTest, AttachAndCancelRules) {
  struct Case {
    const char* name;
    int attached;  // 0: none
    int call;      // what is done: attach or cancel of this id
    bool cancel;
    int expected;
  } cases[] = {
      {"second client attaches", 1, 3, false, cddb::kBusy},
      {"cancel of another client", 1, 2, true, cddb::kNotAttached},
      {"cancel with nobody attached", 0, 1, true, cddb::kNotAttached},
      {"cancel of the attached client", 1, 1, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.attached != 0) {
      ASSERT_EQ(manager->AttachClient(c.attached), 0);
    }
    const int rc = c.cancel ? manager->CancelClient(c.call) : manager->AttachClient(c.call);
    EXPECT_EQ(rc, c.expected);
    // The successful cancel is left out because it does change the attached client.
    if (c.expected != 0) {
      EXPECT_EQ(manager->GetClient(), c.attached);  // left as it was
    }
    // Brings every row back to nobody attached. It runs even where none is attached, as in the
    // rows for cancelling, so detaching twice must do no harm.
    manager->DetachClient();
  }
  // Without a client a lookup is refused.
  EXPECT_EQ(manager->RequestLookup(ThreeTracks(), 0), cddb::kNotAttached);
}

TEST_F(CddbManagerTest, SlowAnswerAfterCancelReachesNoClient) {
  responder.Add(Entry("rock", "Stale", "Old answer"));
  responder.SetAnswer(kThreeTracksId, sim::CddbResponder::Answer::kSlow);
  AnswerSelection(1);
  ASSERT_EQ(Lookup(), 0);
  // Waiting until the responder holds the request makes sure the cancel meets a transfer under way
  // and not one that has yet to start.
  ASSERT_TRUE(PumpUntil([&] { return responder.SlowWaiting() == 1; }));
  EXPECT_EQ(manager->CancelClient(kClient), 0);
  responder.ReleaseSlow();
  // The empty list proves something only once the old transfer has ended, because until then its
  // answer could still arrive.
  ASSERT_TRUE(PumpUntil([&] { return !manager->GetHost()->IsTransferRunning(); }));
  EXPECT_TRUE(result.posted.empty());
  // The next client gets its own answer, not the stale one.
  responder.SetAnswer(kThreeTracksId, sim::CddbResponder::Answer::kTable);
  ASSERT_EQ(Lookup(), 0);
  ASSERT_TRUE(WaitAnswer());
  // Exactly one answer: a late one from the cancelled lookup would make it two.
  EXPECT_EQ(result.posted.size(), 1u);
  EXPECT_EQ(result.posted[0].code, 0);
  manager->DetachClient();
}

TEST_F(CddbManagerTest, CancelClosesAnOpenSelectionDialog) {
  responder.Add(Entry("rock", "Band", "Album"));
  bool opened = false;
  plat::test::SetDialogHook([&](plat::Dialog&) {
    opened = true;
    // The client gives up while the dialog is open; nobody presses a button.
    plat::test::PostCall([&] { manager->CancelClient(kClient); });
  });
  ASSERT_EQ(Lookup(), 0);
  // Both conditions are needed: the dialog pointer is also null before the dialog opens, so on its
  // own it would end the wait too early.
  ASSERT_TRUE(PumpUntil([&] { return opened && manager->GetHost()->GetSelectDialog() == nullptr; }));
  EXPECT_TRUE(result.posted.empty());
  EXPECT_EQ(manager->GetClient(), 0);
}

// The code page is changed after the manager was created, so the manager has to go by the one in
// force when the answer arrives. The refusal is a result code, yet the texts are still there in
// GetResult(), unfolded.
TEST_F(CddbManagerTest, DoubleByteAnswerIsRefusedWithItsBox) {
  plat::SetCodePage(932);
  responder.Add(Entry("misc", "Band", "\xE6\x97\xA5\xE6\x9C\xAC"));  // two kanji
  AnswerSelection(1);
  ASSERT_EQ(Lookup(), 0);
  ASSERT_TRUE(WaitAnswer());
  EXPECT_EQ(result.posted[0].code, cddb::kDoubleByte);
  EXPECT_EQ(boxes, (std::vector<std::string>{CCddbManagerWnd::kLanguageNotSupported}));
  const CCddbDiscInfo info = manager->GetResult();
  EXPECT_NE(info.language, "English");
  EXPECT_EQ(info.title, plat::FromUtf8("\xE6\x97\xA5\xE6\x9C\xAC"));  // nothing folded
  manager->DetachClient();
}

TEST_F(CddbManagerTest, MissingOptionValuesAreFilledInAndWrittenBack) {
  ::setenv("http_proxy", "http://gate:3128/", 1);
  struct IntCase {
    const char* name;
    int stored;  // 255: missing
    int (CCddbManagerWnd::*get)();
    int expected;
  } ints[] = {
      {"CDDBAuto", 255, &CCddbManagerWnd::GetAutoLookup, 0},
      {"CDDBIEUse", 255, &CCddbManagerWnd::GetUseIeSettings, 1},
      {"CDDBProxyUse", 255, &CCddbManagerWnd::GetProxyUse, 1},
      {"CDDBProxyPasswordUse", 255, &CCddbManagerWnd::GetProxyPasswordUse, 0},
      {"CDDBProxyPort", 255, &CCddbManagerWnd::GetProxyPort, 3128},
      {"CDDBProxyPort", -4, &CCddbManagerWnd::GetProxyPort, 3128},
      {"CDDBProxyPort", 8080, &CCddbManagerWnd::GetProxyPort, 8080},
  };
  for (const IntCase& c : ints) {
    SCOPED_TRACE(c.name);
    plat::WriteProfileInt(kOption, c.name, c.stored);
    // The outer parentheses are required, since a call binds more tightly than the member pointer
    // operator.
    EXPECT_EQ((manager.get()->*c.get)(), c.expected);
    // Reading the profile afterwards with -99 as default proves the getter stored the value: -99
    // would come back if the key were absent.
    EXPECT_EQ(plat::GetProfileInt(kOption, c.name, -99), c.expected);
  }
  plat::WriteProfileString(kOption, "CDDBProxyServer", "Nothing");
  EXPECT_EQ(manager->GetProxyServer(), "gate");
  EXPECT_EQ(plat::GetProfileString(kOption, "CDDBProxyServer", ""), "gate");
  plat::WriteProfileString(kOption, "CDDBProxyUsername", "Nothing");
  // The address in http_proxy names no user, so the placeholder becomes an empty name.
  EXPECT_EQ(manager->GetProxyUsername(), "");
  ::unsetenv("http_proxy");
}

TEST_F(CddbManagerTest, LookupPassesTheProxyAndItsPasswordStaysSecret) {
  const std::string password = "s3cret-Pw";
  std::vector<std::string> traced;
  plat::SetTraceSink([&](std::string_view line) { traced.emplace_back(line); });
  responder.Add(Entry("rock", "Band", "Through proxy"));
  responder.RequireProxyCredentials("alice", password);
  // The service's own name does not resolve: only the proxy can answer.
  plat::WriteProfileString(kOption, "CDDBServer", "http://cddb.invalid/~cddb/cddb.cgi");
  // The proxy is the responder itself on its own port. The fifth value is Save Password: with 1
  // the password goes to the secret store, and the second call below, with 0, removes it from
  // there.
  ASSERT_EQ(manager->SetProxySettings({1, "127.0.0.1", responder.Port(), 1, 1, "alice", password}), 0);
  AnswerSelection(1);
  ASSERT_EQ(Lookup(), 0);
  ASSERT_TRUE(WaitAnswer());
  EXPECT_EQ(result.posted[0].code, 0);
  EXPECT_EQ(manager->GetResult().title, "Through proxy");
  manager->DetachClient();
  plat::SetTraceSink(nullptr);

  EXPECT_EQ(secrets->Read(CCddbManagerWnd::kPasswordSecret).value_or(""), password);
  EXPECT_EQ(ProfileText().find(password), std::string::npos);
  // Checks every traced line, since the credentials pass through the lookup and could be written
  // out at any step of it.
  for (const std::string& line : traced) EXPECT_EQ(line.find(password), std::string::npos) << line;

  // Save Password off: the secret goes.
  ASSERT_EQ(manager->SetProxySettings({1, "127.0.0.1", responder.Port(), 1, 0, "alice", password}), 0);
  EXPECT_FALSE(secrets->Read(CCddbManagerWnd::kPasswordSecret).has_value());
}

// The host is asked first and its refusal ends the call, so neither the password nor the new user
// name is stored.
TEST_F(CddbManagerTest, ProxySettingsTheHostCannotTakeStoreNoPassword) {
  // A manager without its window cannot make its host.
  CCddbManagerWnd windowless(nullptr, nullptr);
  EXPECT_EQ(windowless.SetProxySettings({1, "gate", 8080, 1, 0, "alice", "s3cret"}), cddb::kNoHost);
  EXPECT_FALSE(secrets->Read(CCddbManagerWnd::kPasswordSecret).has_value());
  // An empty text and not "none" means the key exists: it was written when the options were read,
  // and "alice" has not replaced it.
  EXPECT_EQ(plat::GetProfileString(kOption, "CDDBProxyUsername", "none"), "") << "the user name read at start stays";
}

TEST_F(CddbManagerTest, PlainPasswordInTheProfileMovesToTheSecretStore) {
  plat::WriteProfileString(kOption, "CDDBProxyPassword", "old-plain");
  // This call does the moving, because the password was put in the profile after the manager had
  // been created. The checks after it depend on that.
  EXPECT_EQ(manager->GetProxyPassword(), "old-plain");
  EXPECT_EQ(secrets->Read(CCddbManagerWnd::kPasswordSecret).value_or(""), "old-plain");
  // "gone" is the default handed in, so getting it back means the key was deleted and not merely
  // emptied.
  EXPECT_EQ(plat::GetProfileString(kOption, "CDDBProxyPassword", "gone"), "gone");
  EXPECT_EQ(ProfileText().find("old-plain"), std::string::npos);
}

// The first lookup fills the cache, and each case then overwrites that file with something
// unusable. The lookup must still succeed from the server, while the bad file is renamed with
// ".damaged" and the user is told its path.
TEST_F(CddbManagerTest, ACachedAnswerThatCannotBeUsedIsKeptAsideAndReadAgain) {
  responder.Add(Entry("rock", "Band", "Album"));
  AnswerSelection(1);
  ASSERT_EQ(Lookup(), 0);
  ASSERT_TRUE(WaitAnswer());
  manager->DetachClient();
  const std::string cached = manager->GetHost()->LocalFolder() + "rock-" + kThreeTracksId;
  ASSERT_TRUE(plat::FileExists(cached));
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {{"garbled", "\x01\x02 not an answer"}, {"larger than any answer", std::string(3u << 20, '2')}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes what the previous round put aside, so the size check below is about this round's
    // file.
    std::filesystem::remove(cached + ".damaged");
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the lookup reads them.
    std::ofstream(cached, std::ios::binary | std::ios::trunc) << c.bytes;
    result.posted.clear();
    boxes.clear();
    ASSERT_EQ(Lookup(), 0);
    ASSERT_TRUE(WaitAnswer());
    EXPECT_EQ(result.posted[0].code, 0);
    EXPECT_EQ(boxes, (std::vector<std::string>{plat::LoadString(63930) + "\n" + cached + ".damaged"}));
    // Equal sizes show that the file was set aside whole, not shortened to what the reader was
    // willing to take.
    EXPECT_EQ(std::filesystem::file_size(cached + ".damaged"), c.bytes.size());
    EXPECT_EQ(manager->GetHost()->DiscTexts().title, "Album");  // read again from the server
    manager->DetachClient();
  }
}

TEST_F(CddbManagerTest, ACachedAnswerCutShortIsNotUsedAndAFailedCacheWriteKeepsWhatWasThere) {
  responder.Add(Entry("rock", "Band", "Album"));
  AnswerSelection(1);
  ASSERT_EQ(Lookup(), 0);
  ASSERT_TRUE(WaitAnswer());
  manager->DetachClient();
  const std::string cached = manager->GetHost()->LocalFolder() + "rock-" + kThreeTracksId;
  std::ifstream in(cached, std::ios::binary);
  const std::string whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  cddbproto::DiscTexts texts;
  // Makes sure the complete file parses, so that a later refusal can only come from the cut.
  ASSERT_TRUE(cddbproto::ParseReadAnswer(whole, &texts));
  // Cut within the second title, as a full disk left it: the rest of the
  // titles would read as empty. The server is asked and its answer kept.
  const std::string cut = whole.substr(0, whole.find("TTITLE1=") + 9);
  std::ofstream(cached, std::ios::binary | std::ios::trunc) << cut;
  result.posted.clear();
  ASSERT_EQ(Lookup(), 0);
  ASSERT_TRUE(WaitAnswer());
  EXPECT_EQ(result.posted[0].code, 0);
  const auto& tracks = manager->GetHost()->DiscTexts().tracks;
  ASSERT_EQ(tracks.size(), 3u);
  EXPECT_EQ(tracks[1].title, "Two");
  EXPECT_EQ(tracks[2].title, "Three");
  // A truncated file is replaced without a word, unlike a garbled one, which is set aside with a
  // box.
  EXPECT_TRUE(boxes.empty());
  manager->DetachClient();
  std::ifstream again(cached, std::ios::binary);
  const std::string replaced{std::istreambuf_iterator<char>(again), std::istreambuf_iterator<char>()};
  EXPECT_TRUE(cddbproto::ParseReadAnswer(replaced, &texts));
  EXPECT_NE(replaced.find("TTITLE2=Three"), std::string::npos);

  // A disk too full for the next answer: the entry stays as it was, and the
  // user hears of it once.
  std::vector<std::string> told;
  plat::SetSaveFailureSink([&](const std::string& path, const std::string&) { told.push_back(path); });
  // Only the write step fails, with the error for a full disk; 0 lets the other steps go ahead.
  plat::test::SetSaveFault([](plat::SaveStep step, const std::string&) { return step == plat::SaveStep::kWrite ? ENOSPC : 0; });
  // With the cached file gone, the lookup has to ask the server and then try to save the answer,
  // which is where the fault strikes.
  std::filesystem::remove(cached);
  result.posted.clear();
  ASSERT_EQ(Lookup(), 0);
  ASSERT_TRUE(WaitAnswer());
  // The titles are delivered from the answer in memory, so failing to save them does not fail the
  // lookup.
  EXPECT_EQ(manager->GetHost()->DiscTexts().tracks.size(), 3u);
  manager->DetachClient();
  plat::test::SetSaveFault(nullptr);
  plat::SetSaveFailureSink(nullptr);
  EXPECT_EQ(told, std::vector<std::string>{cached});
  EXPECT_FALSE(std::filesystem::exists(cached));
  // Nothing with ".new" in its name may remain: a half-written file must be cleaned up when the
  // save fails.
  for (const auto& e : std::filesystem::directory_iterator(manager->GetHost()->LocalFolder()))
    EXPECT_EQ(e.path().filename().string().find(".new"), std::string::npos) << e.path();
}

// A secret store that refuses every write (no keyring answers).
class RefusingSecretStore : public plat::SecretStore {
 public:
  std::optional<std::string> Read(const std::string&) override { return std::nullopt; }
  bool Write(const std::string&, const std::string&) override { return false; }
  // Deleting reports success because the store never holds anything, so only the refused write is
  // being tested.
  bool Delete(const std::string&) override { return true; }
};

TEST_F(CddbManagerTest, APasswordNoKeyringTakesIsNeitherLostNorWrittenInTheClear) {
  // The manager made in SetUp() goes before the store is exchanged. From here on "secrets" points
  // to the store that was replaced, so this test does not use it.
  manager.reset();
  plat::InstallSecretStore(std::make_unique<RefusingSecretStore>());
  // One a former version left in the profile stays there, still used.
  plat::WriteProfileString(kOption, "CDDBProxyPassword", "old-plain");
  // The profile entry must already be there, because Create() tries to move it to the secret store
  // and shows the box when the store refuses.
  manager = std::make_unique<CCddbManagerWnd>(nullptr, nullptr);
  ASSERT_TRUE(manager->Create(&result));
  EXPECT_EQ(boxes, (std::vector<std::string>{plat::LoadString(63940)}));
  EXPECT_EQ(plat::GetProfileString(kOption, "CDDBProxyPassword", "gone"), "old-plain");
  EXPECT_EQ(manager->GetProxyPassword(), "old-plain");
  // A new one is kept for this run only; this manager has told already.
  plat::WriteProfileString(kOption, "CDDBProxyPassword", nullptr);
  boxes.clear();
  ASSERT_EQ(manager->SetProxySettings({1, "127.0.0.1", responder.Port(), 1, 1, "alice", "s3cret-new"}), 0);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(manager->GetProxyPassword(), "s3cret-new");
  EXPECT_EQ(ProfileText().find("s3cret-new"), std::string::npos);
  // A fresh manager (with nothing in the profile) tells about the new one.
  manager.reset();
  boxes.clear();
  manager = std::make_unique<CCddbManagerWnd>(nullptr, nullptr);
  ASSERT_TRUE(manager->Create(&result));
  ASSERT_EQ(manager->SetProxySettings({1, "127.0.0.1", responder.Port(), 1, 1, "alice", "another"}), 0);
  EXPECT_EQ(boxes, (std::vector<std::string>{plat::LoadString(63939)}));
  EXPECT_EQ(manager->GetProxyPassword(), "another");
  EXPECT_EQ(ProfileText().find("another"), std::string::npos);
}

// Clearing removes the files but leaves the folder itself, so the next answer has somewhere to be
// saved.
TEST_F(CddbManagerTest, ClearCacheEmptiesTheCacheFolder) {
  responder.Add(Entry("rock", "Band", "Album"));
  AnswerSelection(1);
  ASSERT_EQ(Lookup(), 0);
  ASSERT_TRUE(WaitAnswer());
  manager->DetachClient();
  const std::string cached = manager->GetHost()->LocalFolder() + "rock-" + kThreeTracksId;
  ASSERT_TRUE(plat::FileExists(cached));
  EXPECT_EQ(manager->ClearCache(), 0);
  EXPECT_FALSE(plat::FileExists(cached));
  EXPECT_TRUE(plat::DirectoryExists(manager->GetHost()->LocalFolder()));
}

}  // namespace
