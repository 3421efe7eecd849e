// The hard-disk manager against the simulated stereo.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <filesystem>
#include <optional>
#include <ostream>
#include <utility>
#include <string>
#include <vector>

#include "discdb/file_io.h"
#include "app/api/hd_unit.h"
#include "hdunit/hd_manager.h"
#include "platform/core/profile.h"
#include "tests/common/scoped_home.h"
#include "tests/hdunit/sim_rig.h"
#include "tests/hdunit/unit_image.h"

namespace {

using hddb::kNameAlbum;
using hddb::kTitle;

// A hint the manager gave its host; the second value only when it sent one.
struct HostHint {
  int category;
  HintCode code;
  int value;
  std::optional<int> value2;
  bool operator==(const HostHint&) const = default;
};

std::ostream& operator<<(std::ostream& os, const HostHint& h) {
  os << "(" << h.category << ", " << hint::Number(h.code) << ", " << h.value;
  if (h.value2) os << ", " << *h.value2;
  return os << ")";
}

class Host : public CHdManagerHost {
 public:
  void Hint(int category, HintCode kind, std::intptr_t value) override { hints.push_back({category, kind, int(value)}); }
  void ShowReading(bool shown) override { reading.push_back(shown); }
  bool Ask(const std::string& text, bool) override {
    asked.push_back(text);
    return true;
  }
  void PostToMain(unsigned message) override { toMain.push_back(message); }
  bool IsEnding() override { return false; }
  void PumpOne() override {
    if (onPump) onPump();
  }
  void ToModalDialog(unsigned message, std::uintptr_t wParam) override { toDialog.push_back({message, wParam}); }
  void PostToModalDialog(unsigned message, std::uintptr_t wParam) override {
    postedToDialog.push_back({message, wParam});
  }
  void Hint4(int category, HintCode kind, int value, int value2, int value3, int value4) override {
    hints.push_back({category, kind, value, value2});
    fourValues.push_back({value, value2, value3, value4});
  }
  void Hint2(int category, HintCode kind, std::intptr_t value, std::intptr_t value2) override {
    hints.push_back({category, kind, int(value), int(value2)});
  }
  void SendToMain(unsigned message) override { toMain.push_back(message); }
  void Prepare() override { ++prepared; }
  void ToLevelWindow() override { ++levelWindow; }
  bool IsJobBusy() override { return jobBusy; }
  bool IsRecordingWindowShown() override { return recWindowShown; }
  int JobState() override { return jobState; }
  int JobAlbum() override { return jobAlbum; }

  bool HasHint(const HostHint& h) const { return std::find(hints.begin(), hints.end(), h) != hints.end(); }

  std::vector<HostHint> hints;
  std::vector<std::pair<unsigned, std::uintptr_t>> toDialog;
  std::vector<std::pair<unsigned, std::uintptr_t>> postedToDialog;
  std::vector<std::array<int, 4>> fourValues;
  std::function<void()> onPump;
  std::vector<bool> reading;
  std::vector<std::string> asked;
  std::vector<unsigned> toMain;
  int prepared = 0, levelWindow = 0;
  bool jobBusy = false;
  bool recWindowShown = false;
  int jobState = 0, jobAlbum = 0;
};


class HdManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = home.Path() + "/hd";
    std::filesystem::create_directories(folder);
  }
  tavtest::ScopedHome home;
  std::string folder;
  Host host;
};

TEST_F(HdManagerTest, StartSignalsInEitherOrderStartOnce) {
  struct Case {
    const char* name;
    std::vector<unsigned> signals;  // 0x8059 first comes from the unit's read
  };
  const Case cases[] = {
      {"read, then the application", {hdmgr::kStartRead, hdmgr::kStartApp}},
      {"the application, then read", {hdmgr::kStartApp, hdmgr::kStartRead}},
      {"each twice", {hdmgr::kStartApp, hdmgr::kStartApp, hdmgr::kStartRead, hdmgr::kStartRead, hdmgr::kStartApp}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hdtest::Rig rig(hdtest::kHdProfile);
    ASSERT_TRUE(rig.ok);
    plat::WriteProfileString(hddb::kSerialSection, hddb::kSerialEntry, "HD-7");
    CHdDataChannelFiles channel;
    CHdManager manager(host, &rig.driver, CFileSystem::Native(), folder, &channel, nullptr);
    bool readDone = false;
    for (std::size_t i = 0; i < c.signals.size(); ++i) {
      const bool last = i + 1 == c.signals.size();
      if (c.signals[i] == hdmgr::kStartRead && !readDone) {
        ASSERT_EQ(manager.CreateChildren(), 0);
        readDone = true;
      } else {
        manager.OnMessage(c.signals[i], 0);
      }
      if (!last && manager.Starts() == 0) {
        EXPECT_NE(manager.StartState(), 3);
      }
    }
    EXPECT_EQ(manager.Starts(), 1);
    EXPECT_EQ(manager.StartState(), 3);
    // The unit's files cannot be taken over the data channel: the start goes
    // on, the present albums hold the unit's track counts with their times
    // unknown, the stored serial stays.
    EXPECT_TRUE(host.toMain.empty());
    EXPECT_EQ(manager.AlbumState(1), hdmgr::kStatePresentLoaded);
    EXPECT_EQ(manager.Album(1).trackCount, 2);
    EXPECT_EQ(manager.Album(2).trackCount, 1);
    EXPECT_FALSE(manager.Album(1).timeKnown);
    EXPECT_EQ(manager.TrackTime(1, 2), hdmgr::kTimeUnknown);
    EXPECT_EQ(manager.AlbumState(3), hdmgr::kStateAbsent);
    EXPECT_EQ(plat::GetProfileString(hddb::kSerialSection, hddb::kSerialEntry, ""), "HD-7");
    EXPECT_EQ(manager.AccessMode(), 0);
    EXPECT_EQ(host.reading.back(), false);
  }
}

class LoadedManager : public HdManagerTest {
 protected:
  void SetUp() override {
    HdManagerTest::SetUp();
    ASSERT_TRUE(rig.ok);
    unit.SetSerial("HD-0001234");
    unit.SetAlbum(1, {1, 2});
    std::vector<int> full;
    for (int e = 100; e < 500; ++e) full.push_back(e);
    unit.SetAlbum(501, full);
    unit.SetAlbum(502, {3});
    unit.SetEntry(1, 1, 2584, 5, 3);
    unit.SetEntry(2, 1, 2584, 5, 4);
    unit.SetEntry(3, 1, 2584);
    unit.SetCd(5, 1, 12);
    unit.SetName(kNameAlbum, 1, kTitle, 1, "Blue Evening");
    manager = std::make_unique<CHdManager>(host, &rig.driver, CFileSystem::Native(), folder, &unit, nullptr);
    ASSERT_EQ(manager->CreateChildren(), 0);
    manager->OnMessage(hdmgr::kStartApp, 0);
    ASSERT_EQ(manager->StartState(), 3);
  }
  int SimTracks(int album) {
    rig.stereo->Sync();
    const auto hd = rig.stereo->Hd();
    return hd.Album(album) ? static_cast<int>(hd.Album(album)->tracks.size()) : 0;
  }

  hdtest::Rig rig{hdtest::kHdProfile};
  hdtest::UnitImage unit;
  std::unique_ptr<CHdManager> manager;
};

TEST_F(LoadedManager, AlbumTableFromTheCopy) {
  EXPECT_EQ(manager->AlbumState(1), hdmgr::kStatePresentLoaded);
  EXPECT_EQ(manager->Album(1).trackCount, 2);
  EXPECT_EQ(manager->Album(1).time.m_nWholeSeconds, 120U);  // two units sums, converted once
  EXPECT_EQ(manager->AlbumState(3), hdmgr::kStateAbsent);
  EXPECT_EQ(manager->TrackFlags(1, 1), 0);
  EXPECT_EQ(plat::GetProfileString(hddb::kSerialSection, hddb::kSerialEntry, ""), "HD-0001234");
}

TEST_F(LoadedManager, CopyIntoAPlayList) {
  struct Case {
    const char* name;
    int a, b, c, d;
    int result;
    int simTarget, simTracksAfter;
  };
  const Case cases[] = {
      {"into a full play list: not sent", 1, 1, 501, 0, hdmgr::kErrAlbumFull, 501, 1},
      {"past position 400: not sent", 1, 1, 502, 401, hdmgr::kErrAlbumFull, 502, 1},
      {"into an album that is no play list", 1, 1, 2, 1, hdmgr::kErrNotPlayList, 2, 1},
      {"to the end of a play list", 1, 2, 502, 0, 0, 502, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(manager->CopyIntoPlayList(c.a, c.b, c.c, c.d), c.result);
    EXPECT_EQ(SimTracks(c.simTarget), c.simTracksAfter);
  }
  EXPECT_EQ(manager->Database()->TrackEntry(502, 2), 2);
  // An own edit runs until the unit reports the changed album.
  EXPECT_EQ(manager->CopyIntoPlayList(1, 1, 502, 0), 0);
  EXPECT_EQ(SimTracks(502), 2);
  EXPECT_TRUE(rig.RouteUntil(*manager->StatusChannel(), [&] { return manager->CopyIntoPlayList(1, 1, 502, 0) != 0 || SimTracks(502) == 3; }));
  EXPECT_EQ(SimTracks(502), 3);
}

TEST_F(LoadedManager, TitleReachesTheUnitAndTheCopy) {
  EXPECT_EQ(manager->WriteText("Harbour Evening", 1, 0, 0, 1, true), 0);
  rig.stereo->Sync();
  EXPECT_EQ(rig.stereo->Hd().Album(1)->title, "Harbour Evening");
  std::string text;
  EXPECT_EQ(manager->Database()->ReadText(1, 0, kTitle, 1, &text), 0);
  EXPECT_EQ(text, "Harbour Evening");
  // Bytes a unit's title cannot carry go as spaces, to the unit and the copy.
  EXPECT_EQ(manager->WriteText("Tide [Live]\x01", 1, 0, 0, 1, true), 0);
  rig.stereo->Sync();
  EXPECT_EQ(rig.stereo->Hd().Album(1)->title, "Tide  Live  ");
  EXPECT_EQ(manager->Database()->ReadText(1, 0, kTitle, 1, &text), 0);
  EXPECT_EQ(text, "Tide  Live  ");
  EXPECT_EQ(manager->WriteText("x", 1, 0, 1, 1, true), -1);
  EXPECT_EQ(manager->WriteText("x", 1, 0, 0, 2, true), -1);
}

// A title written while the unit stands still is read back from the unit
// into the copy; where that read fails, the copy keeps the title as written.
TEST_F(LoadedManager, ATitleTheCopyCannotReadBackIsKeptAsWritten) {
  std::string text;
  unit.SetName(kNameEntry, 1, kTitle, 1, "Tide Tables");  // the unit took the title
  ASSERT_EQ(manager->WriteText("Tide Tables", 1, 1, 0, 1, false), 0);
  EXPECT_EQ(manager->Database()->ReadText(1, 1, kTitle, 1, &text), 0);
  EXPECT_EQ(text, "Tide Tables");
  unit.failOpen.insert("namedb.msf");
  ASSERT_EQ(manager->WriteText("Night Shift", 1, 1, 0, 1, false), 0);
  EXPECT_EQ(manager->Database()->ReadText(1, 1, kTitle, 1, &text), 0);
  EXPECT_EQ(text, "Night Shift");
}

// The CD-information manager as the hard-disk side sees it.
class FakeCddb : public CCddbService {
 public:
  int GetAutoLookup() override { return 0; }
  int AttachClient(int client) override {
    attached = client;
    return busy ? cddb::kBusy : 0;
  }
  int DetachClient() override {
    attached = 0;
    ++detached;
    return 0;
  }
  int CancelClient(int) override { return 0; }
  int RequestLookup(const CCddbTocRequest& request, int) override {
    toc = request;
    ++lookups;
    return 0;
  }
  CCddbDiscInfo GetResult() override { return answer; }
  void SubmitDiscInfo(const CCddbDiscInfo&) override {}

  bool busy = false;
  int attached = 0, detached = 0, lookups = 0;
  CCddbTocRequest toc;
  CCddbDiscInfo answer;
};

TEST_F(LoadedManager, CdInformationAsClientTwo) {
  struct Case {
    const char* name;
    int scope;
    const char* language;
    const char* album;   // the album's title on the unit afterwards
    const char* track1;  // track 1 and 2 titles
    const char* track2;
  };
  const Case cases[] = {
      {"another language writes nothing", 1, "Japanese", "Blue Evening", "Morning", "Night Road"},
      {"one track", 1, "English", "Blue Evening", "Third Song", "Night Road"},
      {"every track of the same CD", 3, "English", "The Disc", "Third Song", "Fourth Song"},
  };
  FakeCddb cddb;
  cddb.answer.title = "The Disc";
  cddb.answer.artist = "The Band";
  cddb.answer.tracks[3].title = "Third Song";
  cddb.answer.tracks[4].title = "Fourth Song";
  manager->SetCddbService(&cddb);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cddb.answer.language = c.language;
    const int detached = cddb.detached;
    host.hints.clear();
    ASSERT_TRUE(manager->RequestCdInfo(1, 1, c.scope));
    EXPECT_EQ(cddb.attached, cddb::kClientHdUnit);
    EXPECT_EQ(cddb.toc.firstTrack, 1);
    EXPECT_EQ(cddb.toc.lastTrack, 12);
    EXPECT_EQ(cddb.toc.entries[3].start, (9 * 60 + 10) * 75 + 20);
    EXPECT_EQ(cddb.toc.entries[0].start, 70 * 60 * 75);
    manager->OnCddbAnswer(false);
    EXPECT_FALSE(manager->CdInfoPending());
    EXPECT_EQ(cddb.detached, detached + 1);
    EXPECT_EQ(host.hints.back(), (HostHint{hint::kCategoryAll, hdhint::kLongOperation, 0}));  // busy ends in every case
    rig.stereo->Sync();
    const auto hd = rig.stereo->Hd();
    EXPECT_EQ(hd.Album(1)->title, c.album);
    EXPECT_EQ(hd.Album(1)->tracks[0].title, c.track1);
    EXPECT_EQ(hd.Album(1)->tracks[1].title, c.track2);
  }
  // A track recorded from no CD, or a manager that is busy, starts nothing.
  EXPECT_FALSE(manager->RequestCdInfo(1, 3, 1));
  cddb.busy = true;
  EXPECT_FALSE(manager->RequestCdInfo(1, 1, 1));
  EXPECT_FALSE(manager->CdInfoPending());
}

}  // namespace

namespace {

// The unit's reports reach the views as hints and the open dialog as the
// recording level's confirmation.
TEST_F(LoadedManager, ReportsReachTheViewsAndTheOpenDialog) {
  host.hints.clear();
  CHdI2cManager& channel = *manager->StatusChannel();
  ASSERT_EQ(channel.PlayItem(1, 2, 0), 0);
  EXPECT_TRUE(rig.RouteUntil(channel, [&] { return host.HasHint({hint::kCategoryHdUnit, hdhint::kTexts, 0}); })) << "a new track record";
  ASSERT_EQ(channel.SetRecLevelStep(64), 0);
  // The confirmed level is posted on to the open dialog, not handed over.
  EXPECT_TRUE(rig.RouteUntil(channel, [&] { return !host.postedToDialog.empty(); }));
  ASSERT_FALSE(host.postedToDialog.empty());
  EXPECT_EQ(host.postedToDialog.front().first, CHdUnitApi::kRecLevelConfirmed);
  EXPECT_TRUE(host.toDialog.empty());
  EXPECT_EQ((std::vector<int>{channel.State().recStep, channel.State().recLevel}), (std::vector<int>{64, 20}));
}

}  // namespace

namespace {

// The search result window's view of the copy: a found album is played on
// the unit.
TEST_F(LoadedManager, AlbumSearchFindsInTheCopyAndPlaysOnTheUnit) {
  CHdAlbumSearchApi& search = *manager->AlbumSearch();
  ASSERT_EQ(search.FindAlbums(hddb::kFindAlbums | hddb::kFindTitle, "Evening"), 1);
  const int value = search.GetResultAlbum(0);
  EXPECT_EQ(value, hddb::kResultAlbumBase + 1);
  EXPECT_EQ(search.GetAlbumTitle(value, 1), "Blue Evening");
  EXPECT_EQ(search.FindAlbums(hddb::kFindAlbums | hddb::kFindTitle, "Nowhere"), 0);
  EXPECT_EQ(search.SelectResult(value, 1), 0);
  EXPECT_TRUE(rig.RouteUntil(*manager->StatusChannel(), [&] {
    rig.stereo->Sync();
    return rig.stereo->Hd().play_state == sim::HdUnit::kPlay;
  }));
  EXPECT_EQ(rig.stereo->Hd().album, 1);
  EXPECT_EQ(rig.stereo->Hd().track, 1);
  // Another album chosen without play while the unit plays: the unit goes
  // on playing at its first track, and the views follow the album.
  ASSERT_TRUE(rig.RouteUntil(*manager->StatusChannel(), [&] { return manager->StatusChannel()->State().state == PlayState::kPlay; }));
  host.hints.clear();
  EXPECT_EQ(search.SelectResult(hddb::kResultAlbumBase + 2, 0), 0);
  EXPECT_TRUE(rig.RouteUntil(*manager->StatusChannel(), [&] {
    rig.stereo->Sync();
    return rig.stereo->Hd().album == 2;
  }));
  EXPECT_EQ(rig.stereo->Hd().track, 1);
  EXPECT_EQ(rig.stereo->Hd().play_state, sim::HdUnit::kPlay);
  EXPECT_TRUE(host.HasHint({hint::kCategoryHdUnit, hdhint::kAlbum, 2}));
}

}  // namespace

namespace {

std::vector<std::string> SimTitles(hdtest::Rig& rig, int album) {
  rig.stereo->Sync();
  const auto hd = rig.stereo->Hd();
  std::vector<std::string> titles;
  if (const auto* a = hd.Album(album))
    for (const auto& t : a->tracks) titles.push_back(t.title);
  return titles;
}

HdTrackSet Selection(int album, int kind, std::initializer_list<int> tracks) {
  HdTrackSet set{};
  set.album = static_cast<std::uint16_t>(album);
  set.count = static_cast<std::uint16_t>(kind);
  for (const int t : tracks) set.bits[(t - 1) / 8] |= static_cast<std::uint8_t>(1 << ((t - 1) % 8));
  return set;
}

// Each edit goes to the unit in its own form; the unit's albums show it.
TEST_F(LoadedManager, EditsReachTheUnit) {
  constexpr int kRefused = 1;  // any error the unit's refusal gives
  using Titles = std::vector<std::string>;
  struct Case {
    const char* name;
    std::function<int()> edit;
    int result;
    int album;
    Titles titles;
  };
  const Case cases[] = {
      // Track 1 joined to the end of track 2, which keeps its title.
      {"combine within one album (form 3)", [&] { return manager->MoveWithinAlbum(1, 2, 1); }, 0, 1,
       {"Night Road"}},
      {"move to the end of another album (form 2)", [&] { return manager->MoveTrack(1, 1, 2, 0); }, 0, 2,
       {"Dance", "Night Road"}},
      {"erase the first selected track (form 1)", [&] { return manager->EraseSelection(Selection(2, 1, {2}), 1); }, 0,
       2, {"Dance"}},
      {"erase one track", [&] { return manager->EraseTrack(2, 1); }, 0, 2, {}},
      {"erase a set of tracks (0xCF)", [&] { return manager->EraseSelection(Selection(501, 0, {1}), 0); }, 0, 501,
       {}},
      {"the unit refuses a track it does not hold", [&] { return manager->EraseTrack(1, 5); }, kRefused, 1, {}},
      {"form 0 divides at the rehearsal's point: without one the unit refuses",
       [&] { return manager->EditCurrentTrack(); }, kRefused, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int result = c.edit();
    if (c.result == kRefused) EXPECT_NE(result, 0);
    else EXPECT_EQ(result, c.result);
    EXPECT_EQ(SimTitles(rig, c.album), c.titles);
  }
}

TEST_F(LoadedManager, CopySelectionIntoAPlayList) {
  using Titles = std::vector<std::string>;
  struct Case {
    const char* name;
    HdTrackSet set;
    int target;
    int result;
    Titles titles502;
  };
  const Case cases[] = {
      {"the whole album in one request", Selection(1, 0, {1, 2}), 502, 0, {"Dance", "Morning", "Night Road"}},
      {"one selected track to the end", Selection(1, 0, {2}), 502, 0, {"Dance", "Morning", "Night Road", "Night Road"}},
      {"into a full play list: nothing sent", Selection(1, 0, {1}), 501, hdmgr::kErrAlbumFull,
       {"Dance", "Morning", "Night Road", "Night Road"}},
      {"into an album that is no play list", Selection(1, 0, {1}), 2, hdmgr::kErrNotPlayList,
       {"Dance", "Morning", "Night Road", "Night Road"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.hints.clear();
    EXPECT_EQ(manager->CopySelection(c.set, c.target), c.result);
    EXPECT_EQ(SimTitles(rig, 502), c.titles502);
    EXPECT_FALSE(!host.hints.empty() && host.hints.back() != (HostHint{hint::kCategoryAll, hdhint::kLongOperation, 0})) << "busy ends";
  }
  // The copy's play list follows: the album's entries 1 and 2, then 2 again.
  EXPECT_EQ(manager->Database()->TrackEntry(502, 2), 1);
  EXPECT_EQ(manager->Database()->TrackEntry(502, 4), 2);
}

// A track the unit refuses in a copy of several is left out: the next ones
// are copied, and the copy answers the refusal, not success.
TEST_F(LoadedManager, CopySelectionGoesOnAfterARefusedTrack) {
  // Album 1 holds a third track, on the unit and in the copy.
  unit.SetAlbum(1, {1, 2, 3});
  rig.stereo->Do([](sim::System& s) {
    auto& tracks = s.hd()->mutable_state().albums.at(1).tracks;
    tracks.push_back(tracks.front());
    tracks.back().title = "Late";
  });
  ASSERT_EQ(manager->ReReadAlbum(1), 0);
  ASSERT_EQ(manager->Album(1).trackCount, 3);
  // The unit has album 1 away while the first track is asked for.
  std::optional<sim::HdAlbum> away;
  int round = 0;
  host.onPump = [&] {
    rig.stereo->Do([&](sim::System& s) {
      auto& albums = s.hd()->mutable_state().albums;
      if (round == 0) {
        away = albums.at(1);
        albums.erase(1);
      } else if (away) {
        albums[1] = *away;
        away.reset();
      }
    });
    ++round;
  };
  EXPECT_NE(manager->CopySelection(Selection(1, 0, {1, 3}), 502), 0);
  EXPECT_EQ(SimTitles(rig, 502), (std::vector<std::string>{"Dance", "Late"}));
  EXPECT_EQ(manager->Database()->TrackEntry(502, 2), 3);
}

// The option words the status carries reach the views as hints; a set
// error byte stops the unit first and shows the error.
TEST_F(LoadedManager, OptionReportsBecomeHints) {
  struct Case {
    const char* name;
    std::function<void(sim::HdUnit::State&)> set;
    HostHint hint;
  };
  const Case cases[] = {
      {"error byte set", [](sim::HdUnit::State& s) { s.error_byte = 1; }, {hint::kCategoryAll, hdhint::kError, hdmgr::kErrModeLocked, 13}},
      {"error byte cleared", [](sim::HdUnit::State& s) { s.error_byte = 0; }, {hint::kCategoryHdUnit, hdhint::kErrorByte, 0}},
      {"flag word", [](sim::HdUnit::State& s) { s.status_flag = 1; }, {hint::kCategoryHdUnit, hdhint::kStatusFlag, 1}},
      {"mode byte", [](sim::HdUnit::State& s) { s.mode_byte = 7; }, {hint::kCategoryHdUnit, hdhint::kModeByte, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.hints.clear();
    rig.stereo->Do([&](sim::System& s) { c.set(s.hd()->mutable_state()); });
    EXPECT_TRUE(rig.RouteUntil(*manager->StatusChannel(), [&] { return host.HasHint(c.hint); }));
  }
  EXPECT_EQ(host.prepared, 1);
  // The Track Mark Level Sync switch tells the level window.
  rig.stereo->Do([](sim::System& s) { s.hd()->mutable_state().options = 2; });
  EXPECT_TRUE(rig.RouteUntil(*manager->StatusChannel(), [&] { return host.levelWindow == 1; }));
}

// A changed album is re-read by the database window unless the program's
// own edit or the recording job changed it; either way the views are told
// and the busy state ends.
TEST_F(LoadedManager, ChangedAlbumIsReReadUnlessTheProgramChangedIt) {
  std::string title;
  struct Case {
    const char* name;
    bool jobBusy;
    bool ownEdit;
    const char* titleAfter;  // the copy's album title once handled
  };
  const Case cases[] = {
      {"the recording job is busy: no re-read", true, false, "Blue Evening"},
      {"after the program's own edit: no re-read, the edit ends", false, true, "Blue Evening"},
      {"the unit changed it: re-read", false, false, "Renamed"},
  };
  unit.SetName(kNameAlbum, 1, kTitle, 1, "Renamed");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.jobBusy = c.jobBusy;
    if (c.ownEdit) {
      ASSERT_EQ(manager->CopyIntoPlayList(1, 1, 502, 0), 0);
    }
    EXPECT_EQ(manager->OwnEditRunning(), c.ownEdit);
    host.hints.clear();
    host.reading.clear();
    manager->OnMessage(hdmsg::kAlbumChanged, 1);
    EXPECT_FALSE(manager->OwnEditRunning());
    EXPECT_TRUE(host.HasHint({hint::kCategoryHdUnit, hdhint::kTexts, 0}));
    EXPECT_EQ(host.hints.back(), (HostHint{hint::kCategoryAll, hdhint::kLongOperation, 0}));
    EXPECT_EQ(host.reading.empty() || !host.reading.back(), true);
    ASSERT_EQ(manager->Database()->ReadText(1, 0, kTitle, 1, &title), 0);
    EXPECT_EQ(title, c.titleAfter);
  }
  // A re-read asked for directly.
  unit.SetName(kNameAlbum, 1, kTitle, 1, "Asked For");
  EXPECT_EQ(manager->ReReadAlbum(1), 0);
  ASSERT_EQ(manager->Database()->ReadText(1, 0, kTitle, 1, &title), 0);
  EXPECT_EQ(title, "Asked For");
}

// The copy needs the link: one that went down before the start asks the
// program to end with the unit's message.
TEST_F(HdManagerTest, ALinkDownAtTheStartEndsTheProgram) {
  hdtest::Rig rig(hdtest::kHdProfile);
  ASSERT_TRUE(rig.ok);
  CHdDataChannelFiles channel;
  CHdManager manager(host, &rig.driver, CFileSystem::Native(), folder, &channel, nullptr);
  ASSERT_EQ(manager.CreateChildren(), 0);
  rig.driver.Disconnect();
  manager.OnMessage(hdmgr::kStartApp, 0);
  EXPECT_EQ(host.asked, (std::vector<std::string>{hdmgr::kNoResponse}));
  EXPECT_EQ(host.toMain, (std::vector<unsigned>{hdmgr::kEndProgram}));
  EXPECT_NE(manager.AlbumState(1), hdmgr::kStatePresentLoaded);
}

TEST_F(HdManagerTest, ReReadBeforeTheStartOrWithoutACopy) {
  hdtest::Rig rig(hdtest::kHdProfile);
  ASSERT_TRUE(rig.ok);
  CHdDataChannelFiles channel;
  CHdManager manager(host, &rig.driver, CFileSystem::Native(), folder, &channel, nullptr);
  EXPECT_EQ(manager.ReReadAlbum(1), 0) << "start state 0: nothing asked";
  EXPECT_TRUE(host.reading.empty());
  ASSERT_EQ(manager.CreateChildren(), 0);
  manager.OnMessage(hdmgr::kStartApp, 0);
  ASSERT_EQ(manager.StartState(), 3);
  // No copy could be taken: the re-read takes the album's track count from
  // the unit again and tells the views.
  EXPECT_EQ(manager.Album(1).trackCount, 2);
  rig.stereo->Do([](sim::System& s) { s.hd()->mutable_state().albums[1].tracks.push_back({90000, "Late", ""}); });
  host.hints.clear();
  EXPECT_EQ(manager.ReReadAlbum(1), 0);
  EXPECT_EQ(manager.Album(1).trackCount, 3);
  EXPECT_EQ(host.hints, (std::vector<HostHint>{{hint::kCategoryAll, hdhint::kLongOperation, 1},
                                               {hint::kCategoryHdUnit, hdhint::kTexts, 0},
                                               {hint::kCategoryAll, hdhint::kPressEnded, 0},
                                               {hint::kCategoryAll, hdhint::kLongOperation, 0}}));
  EXPECT_FALSE(host.reading.back());
}

// Without a copy a written text is kept: the unit's report of the album
// changed by that text leaves it, any other change of the album (the unit's
// own edit) forgets it, and other albums keep theirs.
TEST_F(HdManagerTest, WithoutACopyAWrittenTextStaysUntilAnotherChangeOfItsAlbum) {
  hdtest::Rig rig(hdtest::kHdProfile);
  ASSERT_TRUE(rig.ok);
  CHdDataChannelFiles channel;
  CHdManager manager(host, &rig.driver, CFileSystem::Native(), folder, &channel, nullptr);
  ASSERT_EQ(manager.CreateChildren(), 0);
  manager.OnMessage(hdmgr::kStartApp, 0);
  ASSERT_EQ(manager.StartState(), 3);
  ASSERT_FALSE(manager.HasCopy());
  const auto known = [&](int album, int track, int kind) {
    std::string text;
    return manager.KnownText(album, track, kind, &text) ? text : std::string("(unknown)");
  };
  EXPECT_EQ(known(1, 2, 0), "(unknown)");
  ASSERT_EQ(manager.WriteText("Tide Tables", 1, 2, 0, 1, false), 0);
  ASSERT_EQ(manager.WriteText("Night Shift", 2, 0, 0, 1, false), 0);
  EXPECT_EQ(known(1, 2, 0), "Tide Tables");
  EXPECT_EQ(known(1, 2, 2), "(unknown)") << "its artist was not written";
  manager.OnMessage(hdmsg::kAlbumChanged, 1);  // the unit's report of the title
  EXPECT_EQ(known(1, 2, 0), "Tide Tables");
  manager.OnMessage(hdmsg::kAlbumChanged, 1);  // an edit on the unit
  EXPECT_EQ(known(1, 2, 0), "(unknown)");
  EXPECT_EQ(known(2, 0, 0), "Night Shift");
  manager.OnMessage(hdmsg::kAlbumChanged, 0);  // every album
  EXPECT_EQ(known(2, 0, 0), "(unknown)");
}

// While the recording window shows, the unit stays in its access mode.
TEST_F(LoadedManager, AccessModeStaysWhileTheRecordingWindowShows) {
  const auto unitMode = [&] {
    rig.stereo->Sync();
    return static_cast<int>(rig.stereo->Hd().access_mode);
  };
  host.recWindowShown = true;
  ASSERT_EQ(manager->SetAccessMode(1), 0);
  EXPECT_EQ(manager->SetAccessMode(0), 0);
  EXPECT_EQ(manager->AccessMode(), 1);
  EXPECT_EQ(unitMode(), 1);
  host.recWindowShown = false;
  EXPECT_EQ(manager->SetAccessMode(0), 0);
  EXPECT_EQ(manager->AccessMode(), 0);
  EXPECT_EQ(unitMode(), 0);
}

// A recording drops the unit's last edit: once the unit records, the
// source byte says there is nothing to undo and no undo is sent.
TEST_F(LoadedManager, RecordingLeavesNothingToUndo) {
  CHdI2cManager& channel = *manager->StatusChannel();
  ASSERT_EQ(channel.Command()->Record(), 0);  // record pause, then recording
  ASSERT_TRUE(rig.RouteUntil(channel, [&] { return channel.State().state == PlayState::kRecordStandby; }));
  ASSERT_EQ(channel.Command()->Play(), 0);
  ASSERT_TRUE(rig.RouteUntil(channel, [&] { return channel.State().state == PlayState::kRecord; }));
  channel.SetSource(1);  // an erase the unit could undo before
  host.hints.clear();
  manager->OnMessage(hdmsg::kStateChanged, 0);
  EXPECT_EQ(channel.State().source, 255);
  EXPECT_TRUE(host.HasHint({hint::kCategoryHdUnit, hdhint::kState, 21}));
  EXPECT_EQ(manager->Cancel(), -1);
}

// A changed counter reaches the views with its kind and its values.
TEST_F(LoadedManager, CounterReachesTheViewsWithItsValues) {
  CHdI2cManager& channel = *manager->StatusChannel();
  ASSERT_EQ(channel.PlayItem(1, 1, 0), 0);
  ASSERT_TRUE(rig.RouteUntil(channel, [&] { return channel.State().state == PlayState::kPlay; }));
  host.fourValues.clear();
  rig.stereo->Advance(2000);
  EXPECT_TRUE(rig.RouteUntil(channel, [&] {
    return std::find(host.fourValues.begin(), host.fourValues.end(), std::array<int, 4>{0, 0, 0, 2}) !=
           host.fourValues.end();
  })) << "kind 0, two seconds into the track";
}

TEST_F(LoadedManager, CurrentTrackRequests) {
  CHdI2cManager& channel = *manager->StatusChannel();
  ASSERT_EQ(channel.PlayItem(1, 2, 2), 0);
  ASSERT_TRUE(rig.RouteUntil(channel, [&] { return channel.State().position.track == 2; }));
  std::uint32_t units = 0;
  EXPECT_EQ(manager->QueryCurrentTrack(&units), 0);
  EXPECT_EQ(units, sim::HdUnit::Units(120000)) << "the middle of Night Road, 4:00";
  EXPECT_EQ(manager->SetCurrentRange(5, 9), 0);
  rig.stereo->Sync();
  EXPECT_EQ(rig.stereo->Hd().range_a, 5);
  EXPECT_EQ(rig.stereo->Hd().range_b, 9);
  // A value sent with 0x46 comes back as the unit's report to the open
  // dialog, its four bytes as they came (most significant first).
  EXPECT_EQ(manager->Send46(0x1234), 0);
  EXPECT_TRUE(rig.RouteUntil(channel, [&] {
    return std::find(host.toDialog.begin(), host.toDialog.end(),
                     std::make_pair(0x802Bu, std::uintptr_t{0x34120000})) != host.toDialog.end();
  }));
  EXPECT_EQ(manager->Send34(), 0);
}

TEST_F(LoadedManager, CancelOnlyWhileTheUnitRunsAnOperation) {
  EXPECT_EQ(manager->Cancel(), -1) << "source 255: nothing runs";
  rig.stereo->Do([](sim::System& s) { s.hd()->mutable_state().source = 2; });
  CHdI2cManager& channel = *manager->StatusChannel();
  ASSERT_TRUE(rig.RouteUntil(channel, [&] { return channel.State().source == 2; }));
  host.hints.clear();
  EXPECT_EQ(manager->Cancel(), 0);
  EXPECT_EQ(channel.State().source, 255);
  EXPECT_EQ(host.hints, (std::vector<HostHint>{{hint::kCategoryHdUnit, hdhint::kState, 16}}));
  rig.stereo->Sync();
  EXPECT_EQ(rig.stereo->Hd().source, 255);
}

}  // namespace

namespace {

// A synchro recording the stereo starts from the CD changer by itself ends
// the program: the message, then 0x800F and 0x800D to the main window.
TEST_F(LoadedManager, SynchroRecordingStartedOnTheStereoEndsTheProgram) {
  rig.stereo->Do([](sim::System& s) { s.hd()->SynchroByKey(); });
  rig.stereo->Advance(100);
  EXPECT_TRUE(rig.RouteUntil(*manager->StatusChannel(), [&] { return !host.toMain.empty(); }));
  EXPECT_EQ(host.asked, (std::vector<std::string>{hdmgr::kSynchroQuit}));
  EXPECT_EQ(host.toMain, (std::vector<unsigned>{hdmgr::kBeforeEnd, hdmgr::kEndProgram}));
}

}  // namespace

namespace {

// Where the unit stands decides which track of the album tables carries the
// play mark (0x300) or the cursor (0x200); the other flag bits stay.
TEST_F(LoadedManager, MarkAndCursorFollowTheUnitsPosition) {
  struct Step {
    const char* name;
    std::uint8_t state;
    int album, track;
    HostHint hint;
    std::vector<std::vector<int>> flags;  // album, track, flag word
  };
  const Step steps[] = {
      {"play from the first track", 17, 1, 1, {hint::kCategoryHdUnit, hdhint::kTrack, 1, 1}, {{1, 1, 0x300}, {1, 2, 0x801}}},
      {"next track", 17, 1, 2, {hint::kCategoryHdUnit, hdhint::kTrack, 1, 2}, {{1, 1, 0}, {1, 2, 0xB01}}},
      {"another album", 18, 502, 1, {hint::kCategoryHdUnit, hdhint::kAlbum, 502}, {{1, 2, 0x801}, {502, 1, 0x300}}},
      {"stopped off the tracks", 16, 502, 0, {hint::kCategoryHdUnit, hdhint::kTrack, 502, 0}, {{502, 1, 0}}},
      {"record-paused in album 1", 22, 1, 2, {hint::kCategoryHdUnit, hdhint::kAlbum, 1}, {{1, 1, 0}, {1, 2, 0xA01}}},
      {"stopped on the first track", 16, 1, 1, {hint::kCategoryHdUnit, hdhint::kTrack, 1, 1}, {{1, 1, 0x300}, {1, 2, 0x801}}},
      {"stopped in another album", 16, 502, 1, {hint::kCategoryHdUnit, hdhint::kAlbum, 502}, {{1, 1, 0}, {502, 1, 0}}},
  };
  manager->SetTrackFlags(2, 0x801, 1);
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    host.hints.clear();
    rig.stereo->Do([&](sim::System& sys) {
      auto& st = sys.hd()->mutable_state();
      st.play_state = s.state;
      st.album = s.album;
      st.track = s.track;
    });
    ASSERT_TRUE(rig.RouteUntil(*manager->StatusChannel(), [&] { return host.HasHint(s.hint); }));
    for (const auto& f : s.flags) EXPECT_EQ(manager->TrackFlags(f[1], f[0]), f[2]) << f[0] << "/" << f[1];
  }
  EXPECT_EQ(manager->CursorTrack(), 0);
  EXPECT_EQ(manager->Snapshot().album, 502);
}

// While a recording adds tracks to the current album, the track flag list
// and the track table grow before the unit's copy knows the new tracks, and
// the recording job hears of each new track.
TEST_F(LoadedManager, RecordingGrowsTheCurrentAlbumsTables) {
  std::vector<unsigned> job;
  manager->SetJobNotice([&](unsigned m, std::uintptr_t) { job.push_back(m); });
  host.jobAlbum = 1;
  struct Step {
    const char* name;
    int jobState, track;
    long jobTold;  // track changes the job hears (one more when recording begins)
    std::vector<int> rowStates;  // rows 1..4
  };
  const Step steps[] = {
      {"registering: the first new track", -1, 3, 2, {1, 1, 2, 0}},
      {"recording: the next one", 3, 4, 1, {1, 1, 3, 2}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    host.jobState = s.jobState;
    host.hints.clear();
    job.clear();
    rig.stereo->Do([&](sim::System& sys) {
      auto& st = sys.hd()->mutable_state();
      st.play_state = 21;
      st.album = 1;
      st.track = s.track;
    });
    // The unit's own record of the new track has not come yet.
    const auto statusOnly = [&](std::uint16_t code, std::uint32_t param) {
      if ((code & 0xFF) != 0x71) manager->StatusChannel()->OnDeviceEvent(code, param);
    };
    ASSERT_TRUE(rig.RouteUntil(statusOnly, [&] { return host.HasHint({hint::kCategoryHdUnit, hdhint::kTrackTitle, s.track - 1, s.track}); }));
    EXPECT_EQ(std::count(job.begin(), job.end(), hdmgr::kJobTrackChanged), s.jobTold);
    EXPECT_EQ(manager->Snapshot().trackCount, s.track);
    for (int t = 1; t <= 4; ++t) {
      EXPECT_EQ(manager->TrackRow(t).state, s.rowStates[static_cast<std::size_t>(t - 1)]) << t;
      EXPECT_EQ(manager->TrackRow(t).track, t);
    }
    EXPECT_EQ(manager->TrackRow(s.track).entry, 0);
    EXPECT_EQ(manager->TrackFlags(s.track, 1), hdmgr::kFlagCursor);
    EXPECT_EQ(manager->TrackFlags(s.track - 1, 1), 0);
  }
  // A job that is not adding tracks only moves the cursor.
  host.jobState = 0;
  host.hints.clear();
  rig.stereo->Do([](sim::System& sys) { sys.hd()->mutable_state().track = 1; });
  ASSERT_TRUE(rig.RouteUntil(*manager->StatusChannel(), [&] { return host.HasHint({hint::kCategoryHdUnit, hdhint::kTrackTitle, 0, 1}); }));
  EXPECT_EQ(manager->TrackFlags(1, 1), hdmgr::kFlagCursor);
  EXPECT_EQ(manager->TrackFlags(4, 1), 0);
}

}  // namespace
