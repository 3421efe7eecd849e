// The program with a hard-disk unit whose album database copy was taken:
// the unit's files come from a generated image that matches the simulated
// unit's albums, so the album texts, the exports and the search reach the
// windows as a user sees them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/api/disc_export.h"
#include "cdinfo/cddb_manager.h"
#include "cdinfo/cddb_protocol.h"
#include "cdinfo/cddb_select_dlg.h"
#include "cdinfo/db_result_dlg.h"
#include "cdinfo/label_export.h"
#include "cdinfo/search_dlg.h"
#include "hdunit/hd_dialogs.h"
#include "panes/source_label.h"
#include "platform/core/codepage.h"
#include "platform/core/paths.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/secret_store.h"
#include "program/main_frame.h"
#include "sim/cddb_responder.h"
#include "tests/hdunit/hd_program_rig.h"
#include "tests/hdunit/unit_image.h"
#include "units/source_type.h"

void RegisterCdinfoParts(CPartRegistry& registry);

namespace {

using hddb::kArtist;
using hddb::kNameAlbum;
using hddb::kNameEntry;
using hddb::kTitle;

// Units of the unit's clock for whole seconds (a little over, so that the
// truncation gives the seconds back).
std::uint32_t Units(int seconds) { return static_cast<std::uint32_t>(seconds * 100000LL / 2322 + 1); }

// The copy of the "hard-disk" profile's albums: 1 (two tracks), 2, 5 and
// the play list 501.
hdtest::UnitImage ProfileImage() {
  hdtest::UnitImage u;
  u.SetSerial("HD-PROFILE");
  u.SetAlbum(1, {1, 2});
  u.SetAlbum(2, {3});
  u.SetAlbum(5, {4, 5});
  u.SetAlbum(501, {});
  u.SetName(kNameAlbum, 1, kTitle, 1, "Live at the Pier");
  u.SetName(kNameAlbum, 1, kArtist, 1, "The Lanterns");
  u.SetName(kNameAlbum, 2, kTitle, 1, "Night Shift");
  u.SetName(kNameEntry, 1, kTitle, 1, "Harbour Lights");
  u.SetName(kNameEntry, 2, kTitle, 1, "Tide Tables");
  u.SetName(kNameEntry, 2, kArtist, 1, "The Lanterns with Ana Reis");
  u.SetName(kNameEntry, 3, kTitle, 1, "Streetlamps");
  const int seconds[] = {0, 4 * 60 + 30, 3 * 60 + 12, 6 * 60 + 5, 12 * 60 + 40, 8 * 60 + 3};
  const int lists[] = {0, 1, 1, 2, 5, 5};
  for (int e = 1; e <= 5; ++e) u.SetEntry(e, lists[e], Units(seconds[e]));
  return u;
}

class HdCopyProgram : public hdtest::HdProgram {
 protected:
  void SetUp() override {
    const hdtest::UnitImage image = ProfileImage();
    hddeck::SetUnitFilesFactory([image] { return std::make_unique<hdtest::UnitImage>(image); });
  }
  void TearDown() override {
    hddeck::SetUnitFilesFactory(nullptr);
    plat::test::SetFileDialogHook(nullptr);
    plat::test::SetDialogHook(nullptr);
    hdtest::HdProgram::TearDown();
  }
  bool StartLoaded() {
    if (!Start("hard-disk")) {
      ADD_FAILURE() << "the program did not start with the unit";
      return false;
    }
    if (PumpUntil([&] { return deck->GetDiscState(1) == hdmgr::kStatePresentLoaded; })) return true;
    ADD_FAILURE() << "start state " << deck->GetManager()->StartState() << ", album 1 " << deck->GetDiscState(1)
                  << ", boxes " << answers.boxes.size() << ", open " << deck->GetManager()->Database()->IsOpen();
    for (const auto& b : answers.boxes) ADD_FAILURE() << b.text;
    return false;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
};

// A page file of the copy that cannot be opened (a folder in its place)
// is set aside and the copy taken from the unit again: the program starts
// with the albums' texts instead of ending.
TEST_F(HdCopyProgram, APageFileThatCannotBeOpenedIsSetAsideAndTakenAgain) {
  const std::string folder = plat::AppPath() + "HDDB";
  std::filesystem::create_directories(folder + "/pblist.msf/inside");
  // One set aside at an earlier start stays as it is.
  std::filesystem::create_directories(folder + "/pblist.msf.damaged/earlier");
  ASSERT_TRUE(StartLoaded());
  EXPECT_EQ(deck->HasDiscText(1), 1);
  EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front().text;
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/pblist.msf.damaged/earlier"));
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/pblist.msf.damaged-2/inside"));
  EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/pblist.msf"));
}

// The title-column mode of the titles with their artists.
constexpr TitleMode kTitlesAndArtists = listmode::kFileOverThird;

// The disc pane's exports as the registry provides them: a hard-disk album
// is read through the deck, whose texts and times come from the copy.
TEST_F(HdCopyProgram, AlbumExportsThroughTheRegisteredService) {
  moreParts = [](CPartRegistry& r) { RegisterLabelExportParts(r); };
  ASSERT_TRUE(StartLoaded());
  // An album the copy holds has its texts; one the unit lacks has none.
  EXPECT_EQ(deck->HasDiscText(1), 1);
  EXPECT_EQ(deck->HasDiscText(3), 0);
  std::unique_ptr<CDiscExportApi> exports = app.Parts().Make<CDiscExportApi>(PartContext{});
  ASSERT_NE(exports, nullptr);

  std::vector<std::string> names;
  std::optional<std::string> answer;
  plat::test::SetFileDialogHook([&](const plat::FileDialogRequest& r) {
    names.push_back(r.defaultName);
    return answer;
  });
  struct Case {
    const char* name;
    CDiscExportApi::What what;
    const char* file;  // nullptr: the user cancels
    std::vector<std::string> found;
  };
  const Case cases[] = {
      {"CSV: album line with its time, artist line, tracks with theirs", CDiscExportApi::kCsv, "album.csv",
       {"\"Live at the Pier\",\"\",007'42\",\n\"The Lanterns\",\n", "  1,\"Harbour Lights\",004'30\",\n",
        "  2,\"Tide Tables\",003'12\",\n,\"The Lanterns with Ana Reis\",\n"}},
      {"list report", CDiscExportApi::kTextList, "album1.txt", {"MEDIA: HD\r\n", "Live at the Pier", "Tide Tables"}},
      {"table report", CDiscExportApi::kTextTable, "album2.txt", {"|    HD     | Live at the Pier"}},
      {"cancelled: nothing written, not a failure", CDiscExportApi::kCsv, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answer = c.file != nullptr ? std::optional<std::string>(home.Path() + "/" + c.file) : std::nullopt;
    EXPECT_NE(exports->Export(deck, slot::kHd, 1, kTitlesAndArtists, c.what), 0);
    if (c.file == nullptr) continue;
    const std::string text = ReadFile(*answer);
    for (const std::string& s : c.found) EXPECT_NE(text.find(s), std::string::npos) << s << " in\n" << text;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"temp.csv", "HDD_data1", "HDD_data2", "temp.csv"}));
  EXPECT_TRUE(answers.boxes.empty());
}

// The source label of a hard-disk album in the artist modes: the album
// artist on its own and under the title, read from the copy through the
// unit's model; an edit of the artist line is written to the unit.
TEST_F(HdCopyProgram, SourceLabelShowsTheAlbumArtistWrittenInTheInformationPane) {
  ASSERT_TRUE(StartLoaded());
  plat::Window view;
  ASSERT_TRUE(view.CreateEx(0, "label", plat::WS_POPUP | plat::WS_VISIBLE, 40, 40, 360, 48, nullptr));
  plat::Bitmap back = plat::Bitmap::Create(360, 48);
  plat::Dc backDc = plat::Dc::CreateCompatible();
  backDc.SelectBitmap(back);
  CSourceLabel label(&app, &app, slot::kHd, &view, dispflag::kSourceWindow | dispflag::kModeDevice, &backDc);
  label.SetRect(4, 4, 356, 44);
  label.SetCurrentItem(1);
  struct Case {
    TitleMode mode;
    const char *first, *second, *edited;
  };
  for (const Case c : {Case{listmode::kThird, "The Lanterns", "", "The Lanterns"},
                       Case{kTitlesAndArtists, "Live at the Pier", "The Lanterns", "The Lanterns"}}) {
    SCOPED_TRACE(c.mode);
    label.SetTitleMode(c.mode);
    std::string first, second, edited;
    label.GetTitleTexts(&first, &second);
    label.GetEditText(&edited, c.mode == listmode::kThird ? 1 : 2);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
    EXPECT_EQ(edited, c.edited);
  }
  // The unit takes no title writes through the label of its own contents;
  // in the information pane the artist line edited in place goes to it.
  label.BeginTitleEdit(1, 2, true);
  EXPECT_EQ(label.GetEditBox(), nullptr);
  CSourceLabel info(&app, &app, slot::kHd, &view, dispflag::kSourceWindow | dispflag::kModeInfo, &backDc);
  info.SetRect(4, 4, 356, 44);
  info.SetCurrentItem(1);
  info.SetTitleMode(kTitlesAndArtists);
  info.BeginTitleEdit(1, 2, true);
  ASSERT_NE(info.GetEditBox(), nullptr);
  plat::SetWindowText(info.GetEditBox()->GetSafeHwnd(), "The Lanterns Trio");
  info.EndTitleEdit(true, false);
  EXPECT_TRUE(answers.boxes.empty());
  stereo->Sync();
  const sim::HdUnit::State hd = stereo->Hd();
  ASSERT_NE(hd.Album(1), nullptr);
  EXPECT_EQ(hd.Album(1)->artist, "The Lanterns Trio");
  EXPECT_EQ(hd.Album(1)->title, "Live at the Pier") << "the title line stays";
  info.CancelTitleEdit();
}

// The search dialog's hard-disk page searches the copy; the result window
// lists the hit and a double click plays it on the unit.
TEST_F(HdCopyProgram, SearchDialogToResultWindowPlaysAHit) {
  moreParts = [](CPartRegistry& r) {
    RegisterCdinfoParts(r);
    RegisterSearchResultParts(r);
  };
  ASSERT_TRUE(StartLoaded());
  plat::test::SetDialogHook([&](plat::Dialog& d) {
    auto* search = dynamic_cast<CSearchDlg*>(&d);
    if (search == nullptr) return;
    for (int i = 0; i < search->GetTabCount(); ++i)
      if (search->PageKind(i) == search::kPageHardDisk) search->SelectTab(i);
    search->KeywordBox(search::kPageHardDisk).SetText("Tide");
    plat::PostMessage(search->GetSafeHwnd(), plat::WM_COMMAND, plat::IDOK, 0);
  });
  EXPECT_EQ(app.Parts().RunDialog(DialogKind::kDiscSearch, SlotNumber(slot::kHd), app.GetFrame(), -1), plat::IDOK);
  plat::test::SetDialogHook(nullptr);

  auto* result = dynamic_cast<CDbResultDlg*>(app.CQuendayApp::GetFrame(WindowKind::kSearchResult));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->GetMediaCode(), 7);
  CResultList& list = result->List();
  ASSERT_EQ(list.GetItemCount(), 1);
  EXPECT_EQ(list.GetItemText(0, 4), "Tide Tables");
  EXPECT_EQ(list.GetItemText(0, 2), "The Lanterns with Ana Reis");
  plat::test::Snapshot(result->GetSafeHwnd(), std::string(TAVREL_TEST_OUT_DIR) + "/hd_search_result_in_program.png");

  const plat::RECT row = list.RowRect(0);
  plat::test::DoubleClick(list.GetSafeHwnd(), 60, row.top + 2);
  ASSERT_TRUE(AdvanceUntil([&] {
    const auto hd = stereo->Hd();
    return hd.play_state == sim::HdUnit::kPlay && hd.album == 1 && hd.track == 2;
  }, 100, 50));
  result->Close();
}

}  // namespace

namespace {

// CD information for the unit's tracks (client 2 of the lookup manager)
// from the loopback CDDB server: the answer's titles go to the unit; a
// disc whose answer is not English text writes nothing.
class HdCdInfoProgram : public HdCopyProgram {
 protected:
  void SetUp() override {
    // Track 1 of album 1 was recorded from track 3 of a 12-track CD, track 2
    // from its track 4; album 2's track from another CD.
    hdtest::UnitImage image = ProfileImage();
    image.SetCd(5, 1, 12);
    image.SetCd(6, 1, 12);
    image.SetEntry(1, 1, Units(270), 5, 3);
    image.SetEntry(2, 1, Units(192), 5, 4);
    image.SetEntry(3, 2, Units(365), 6, 1);
    hddeck::SetUnitFilesFactory([image] { return std::make_unique<hdtest::UnitImage>(image); });
    plat::InstallSecretStore(std::make_unique<plat::MemorySecretStore>());
    moreParts = [](CPartRegistry& r) {
      r.Provide<CCddbManagerApi>([](const PartContext& c) -> std::unique_ptr<CCddbManagerApi> {
        return std::make_unique<CCddbManagerWnd>(c.host, c.host);
      });
    };
  }
  void TearDown() override {
    HdCopyProgram::TearDown();
    if (responder) responder->Stop();
    plat::InstallSecretStore(nullptr);
  }
  // The disc id of the CD records SetCd makes: track t at 3t min 10 s 20
  // frames, the lead-out at 70 min.
  static std::string DiscIdOfTheCd() {
    CCddbTocRequest toc;
    toc.firstTrack = 1;
    toc.lastTrack = 12;
    for (int t = 1; t <= 12; ++t) {
      toc.entries[static_cast<std::size_t>(t)].track = static_cast<std::uint8_t>(t);
      toc.entries[static_cast<std::size_t>(t)].start = (3 * t * 60 + 10) * 75 + 20;
    }
    toc.entries[0].start = 70 * 60 * 75;
    return cddbproto::DiscIdText(cddbproto::DiscId(toc));
  }
  sim::CddbEntry Entry(const std::string& title, const std::string& trackPrefix) {
    sim::CddbEntry e;
    e.category = "rock";
    e.discId = DiscIdOfTheCd();
    e.artist = "Loopback Band";
    e.title = title;
    for (int t = 1; t <= 12; ++t) e.tracks.push_back(trackPrefix + std::to_string(t));
    return e;
  }
  std::vector<std::string> UnitTexts() {
    stereo->Sync();
    const auto hd = stereo->Hd();
    return {hd.Album(1)->title, hd.Album(1)->tracks[0].title, hd.Album(1)->tracks[1].title, hd.Album(2)->tracks[0].title};
  }

  // A loopback server that knows one disc (and no answer kept from an
  // earlier lookup of it).
  bool Serve(const sim::CddbEntry& entry) {
    std::error_code ec;
    std::filesystem::remove_all(plat::AppPath() + "CDDB", ec);
    if (responder) responder->Stop();
    responder = std::make_unique<sim::CddbResponder>();
    if (!responder->Start()) return false;
    responder->Add(entry);
    plat::WriteProfileString("K704VT\\Option", "CDDBServer", responder->QueryUrl());
    plat::WriteProfileString("K704VT\\Option", "CDDBSubmitServer", responder->SubmitUrl());
    plat::WriteProfileInt("K704VT\\Option", "CDDBProxyUse", 0);
    return true;
  }

  std::unique_ptr<sim::CddbResponder> responder;
};

TEST_F(HdCdInfoProgram, LookupsWriteTheAnswersTitlesToTheUnit) {
  ASSERT_TRUE(StartLoaded());
  struct Case {
    const char* name;
    int codePage;
    const char* discTitle;
    const char* trackPrefix;
    unsigned message;  // one track, or every track of the same CD
    std::vector<std::string> texts;  // album 1, its tracks 1 and 2, album 2's track
  };
  const Case cases[] = {
      {"double-byte text under code page 932: not English, nothing written", 932, "Ueber \xE3\x81\x82",
       "\xE3\x81\x82 ", hddeck::kCdInfoTrack, {"Live at the Pier", "Harbour Lights", "Tide Tables", "Streetlamps"}},
      {"one track: its number on the CD", 1252, "Loopback Album", "Song ", hddeck::kCdInfoTrack,
       {"Live at the Pier", "Song 3", "Tide Tables", "Streetlamps"}},
      {"the same CD: the album and each of its tracks", 1252, "Loopback Album", "Piece ", hddeck::kCdInfoSameCd,
       {"Loopback Album", "Piece 3", "Piece 4", "Streetlamps"}},
  };
  const int codePage = plat::GetCodePage();
  CQuendayDoc* document = doc;
  // The match is confirmed in the selection dialog.
  plat::test::SetDialogHook([](plat::Dialog& d) {
    if (dynamic_cast<CCddbSelectDlg*>(&d) != nullptr)
      plat::PostMessage(d.GetSafeHwnd(), plat::WM_COMMAND, plat::MAKEWPARAM(plat::IDOK, plat::BN_CLICKED), 0);
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Serve(Entry(c.discTitle, c.trackPrefix)));
    plat::SetCodePage(c.codePage);
    answers.boxes.clear();
    plat::PostMessage(deck->GetManagerWindow(), c.message, 1, 1);
    ASSERT_TRUE(PumpUntil([&] { return deck->GetManager()->CdInfoPending(); }));
    ASSERT_TRUE(PumpUntil([&] { return !deck->GetManager()->CdInfoPending(); }));
    EXPECT_TRUE(PumpUntil([&] { return UnitTexts() == c.texts; })) << UnitTexts()[0] << "|" << UnitTexts()[1];
    plat::SetCodePage(codePage);
    // The lookup manager is free again.
    EXPECT_EQ(document->GetCddbManager()->AttachClient(9), 0);
    document->GetCddbManager()->DetachClient();
  }
}

// The scope question counts the chosen track among the tracks of its CD: it
// comes for a track that alone came from its CD too; Cancel starts nothing.
TEST_F(HdCdInfoProgram, TheScopeQuestionComesForEveryTrackFromACd) {
  ASSERT_TRUE(StartLoaded());
  for (const int album : {1, 2}) {
    SCOPED_TRACE(album);
    int asked = 0;
    plat::test::SetDialogHook([&](plat::Dialog& d) {
      if (dynamic_cast<CHdCddbDlg*>(&d) != nullptr) ++asked;
      d.EndDialog(plat::IDCANCEL);
    });
    EXPECT_EQ(deck->RequestCdInfo(album, 1), -1);
    plat::test::SetDialogHook(nullptr);
    EXPECT_EQ(asked, 1);
    plat::test::Flush();
    EXPECT_FALSE(deck->GetManager()->CdInfoPending());
  }
}

}  // namespace
