// The CDDB manager inside the program: the CD changer looks its disc up
// through the real manager and the loopback responder, and the main window
// carries the answer back to the deck, which writes it into its database.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/quenday_doc.h"
#include "cdinfo/cddb_manager.h"
#include "cdinfo/cddb_protocol.h"
#include "cdinfo/cddb_select_dlg.h"
#include "cdinfo/db_result_dlg.h"
#include "discdb/disc_database.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/ui/secret_store.h"
#include "platform/ui/testing.h"
#include "program/main_frame.h"
#include "sim/cddb_responder.h"
#include "tests/cdinfo/pump_until.h"
#include "tests/frame/program_fixture.h"
#include "units/cd_deck.h"

namespace {

class WithRealCddb : public frametest::Program {
 protected:
  struct Factory : apptest::FakeFactory {
    std::unique_ptr<CCddbManagerApi> NewCddbManager() override { return std::make_unique<CCddbManagerWnd>(host); }
    CAppHost* host = nullptr;
  };
  void SetUp() override {
    frametest::Program::SetUp();
    realCddb.host = &app;
    testparts::SetNeighbours(app, &realCddb);
    plat::InstallSecretStore(std::make_unique<plat::MemorySecretStore>());
    ASSERT_TRUE(responder.Start());
    plat::WriteProfileString("K704VT\\Option", "CDDBServer", responder.QueryUrl());
    plat::WriteProfileString("K704VT\\Option", "CDDBSubmitServer", responder.SubmitUrl());
    plat::WriteProfileInt("K704VT\\Option", "CDDBProxyUse", 0);
  }
  void TearDown() override {
    frametest::Program::TearDown();
    responder.Stop();
    plat::InstallSecretStore(nullptr);
  }
  template <class Pred>
  bool PumpUntil(Pred pred) {
    return cdinfotest::PumpUntil(pred);
  }

  Factory realCddb;
  sim::CddbResponder responder;
};

TEST_F(WithRealCddb, ChangerDiscWithStoredOffsetsGetsItsTitlesIntoItsDatabase) {
  ASSERT_EQ(app.InitInstance(), 1);
  CQuendayDoc* doc = app.m_pDoc;
  ASSERT_NE(doc, nullptr);
  CCdDeck* deck = doc->GetCdChanger();
  ASSERT_NE(deck, nullptr);
  auto* manager = dynamic_cast<CCddbManagerWnd*>(doc->GetCddbManager());
  ASSERT_NE(manager, nullptr);

  // Offsets stored by another source make the lookup possible.
  CDiscDatabase* db = doc->GetDatabase(CQuendayDoc::kDbCd);
  ASSERT_NE(db, nullptr);
  const int record = deck->GetDiscRecord(1, 1);
  ASSERT_GE(record, 0);
  TocKey key{};
  db->GetTocKey(record, key);
  const int tracks = key[1];
  ASSERT_GE(tracks, 2);
  CCddbTocRequest toc;
  toc.firstTrack = 1;
  toc.lastTrack = static_cast<std::uint8_t>(tracks);
  std::vector<std::string> titles;
  for (int t = 1; t <= tracks; ++t) {
    ASSERT_EQ(db->SetTrackOffsets(record, t, 150 + 20000 * (t - 1), 150 + 20000 * t), 0);
    toc.entries[t].start = 150 + 20000 * (t - 1);
    titles.push_back("Looked Up " + std::to_string(t));
  }
  toc.entries[0].start = 150 + 20000 * tracks;
  responder.Add({"rock", cddbproto::DiscIdText(cddbproto::DiscId(toc)), "Loopback Band", "Loopback Album", "Rock", titles});

  plat::test::SetDialogHook([](plat::Dialog& d) {
    ASSERT_NE(dynamic_cast<CCddbSelectDlg*>(&d), nullptr);
    // On the program's own skin frame.
    EXPECT_TRUE(plat::test::Snapshot(d.GetSafeHwnd(), std::string(TAVREL_TEST_OUT_DIR) + "/cddb_select_in_program.png"));
    plat::PostMessage(d.GetSafeHwnd(), plat::WM_COMMAND, plat::MAKEWPARAM(plat::IDOK, plat::BN_CLICKED), 0);
  });
  ASSERT_EQ(deck->RequestCddbLookup(), 0);
  EXPECT_EQ(manager->GetClient(), cddb::kClientCdChanger);
  ASSERT_TRUE(PumpUntil([&] { return manager->GetClient() == 0; }));

  std::string title, track;
  deck->GetDiscTitle(kTextFirst, &title, 1);
  deck->GetTrackTitle(kTextFirst, 2, &track, 1);
  EXPECT_EQ(title, "Loopback Album");
  EXPECT_EQ(track, "Looked Up 2");
  // The answer is in the changer's database file.
  const std::string folder = app.m_strDbPath.empty() ? plat::AppPath() + dbfile::kFolder : app.m_strDbPath;
  std::ifstream in(folder + dbfile::kCd, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_NE(bytes.str().find("Loopback Album"), std::string::npos) << folder + dbfile::kCd;
}

}  // namespace

namespace {

// The main frame keeps one search result window: a later request refills
// it, a switch to or from hard-disk results makes it anew, and its close
// button makes the frame forget it.
class SearchResultInProgram : public frametest::Program {};

TEST_F(SearchResultInProgram, MainFrameKeepsOneWindowAndRemakesItBetweenKinds) {
  ASSERT_EQ(app.InitInstance(), 1);
  RegisterSearchResultParts(app.Parts());
  const auto open = [this] { return dynamic_cast<CDbResultDlg*>(app.CQuendayApp::GetFrame(WindowKind::kSearchResult)); };
  Frame()->ShowDbResultDlg(1, 2, "Artist", 0);
  CDbResultDlg* first = open();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(plat::IsWindowVisible(first->GetSafeHwnd()));
  Frame()->ShowDbResultDlg(4, 5, "Other", 0);
  EXPECT_EQ(open(), first) << "refilled in place";
  EXPECT_EQ(open()->GetMediaCode(), 4);
  Frame()->ShowDbResultDlg(7, 5, "Album", 0);
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(open()->GetMediaCode(), 7);
  EXPECT_EQ(CDbResultDlg::InstanceCount(), 1) << "the library window was destroyed";
  EXPECT_EQ(open()->List().GetItemCount(), 0) << "no hard-disk search in this program: no rows";
  Frame()->ShowDbResultDlg(2, 5, "Disc", 0);
  EXPECT_EQ(CDbResultDlg::InstanceCount(), 1);
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(open()->GetMediaCode(), 2);
  open()->Close();
  EXPECT_EQ(app.CQuendayApp::GetFrame(WindowKind::kSearchResult), nullptr);
  EXPECT_EQ(CDbResultDlg::InstanceCount(), 0);
  // The frame closes the window it keeps, and closing none does nothing.
  Frame()->ShowDbResultDlg(1, 2, "Artist", 0);
  ASSERT_NE(open(), nullptr);
  Frame()->CloseDbResultDlg();
  EXPECT_EQ(app.CQuendayApp::GetFrame(WindowKind::kSearchResult), nullptr);
  EXPECT_EQ(CDbResultDlg::InstanceCount(), 0);
  Frame()->CloseDbResultDlg();
}

}  // namespace
