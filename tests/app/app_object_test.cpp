// The application object: start-up values with their defaults and folders,
// the version stamp, the library effect sound, the web addresses of the
// settings, the one-message pump and the sub-windows it opens.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "app/quenday_app.h"
#include "tests/common/neighbour_parts.h"
#include "app/quenday_doc.h"
#include "discdb/disc_database.h"
#include "link/comm_driver.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/ui/app.h"
#include "platform/ui/resources.h"
#include "tests/app/app_test_util.h"
#include "tests/common/window_kinds.h"

using apptest::FakeFactory;
using apptest::ScopedHome;

namespace {

TEST(AppSettings, FreshProfileGetsDefaultsWrittenAndFoldersMade) {
  ScopedHome home;
  // The fake work area starts at y 40. The stored bar position 15,3 keeps its x, while y 3 lies
  // above the area and is raised to 40. The rectangle must be in place before ReadSettings, which
  // does the fitting.
  plat::test::SetWorkArea(plat::RECT{0, 40, 1280, 1024});
  plat::WriteProfileString("K704VT\\MainBar", "Position", "15,3");  // above the work area
  CQuendayApp app;
  app.ReadSettings();
  plat::test::SetWorkArea(plat::RECT{});

  const std::string appPath = plat::AppPath();
  EXPECT_EQ(app.m_strAppPath, appPath);
  EXPECT_EQ(plat::GetProfileString("K704VT\\MainBar", "AppPath", ""), appPath);
  EXPECT_EQ(app.m_strDbPath, appPath + "Database/ver1.01/");
  EXPECT_EQ(app.m_strJacketPath, appPath + "Jacket/");
  EXPECT_EQ(plat::GetProfileString("K704VT\\MainBar", "ClipPath", ""), appPath + "CLIP/");
  for (const char* f : {"Database/ver1.01", "Jacket", "CLIP"}) EXPECT_TRUE(plat::DirectoryExists(appPath + f)) << f;
  EXPECT_EQ(app.m_ptBar.x, 15);
  EXPECT_EQ(app.m_ptBar.y, 40);
  EXPECT_EQ(app.m_nTimeMode, 1);
  EXPECT_EQ(app.m_nToolBar, 0);
  EXPECT_EQ(app.m_textVariant, TextVariant::kFirst);

  // The fallback -5 is a value none of these settings takes, so a key that was not written shows
  // up as -5 instead of passing for a default of 0 or 1.
  EXPECT_EQ(plat::GetProfileInt("K704VT\\Sound", "regbkup", -5), 0);
  EXPECT_EQ(plat::GetProfileInt("K704VT\\Sound", "Switch", -5), 1);
  EXPECT_EQ(plat::GetProfileInt("K704VT\\Option", "SearchEngine", -5), 0);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(plat::GetProfileString("K704VT\\Option", "URL" + std::to_string(i), ""), CQuendayApp::DefaultSearchUrl(i));
  EXPECT_EQ(plat::GetProfileString("K704VT\\Option", "SUPPORTHP", ""), CQuendayApp::DefaultSupportUrl());
  EXPECT_EQ(plat::GetProfileString("K704VT\\Option", "CDDBHP", ""), CQuendayApp::DefaultCddbUrl());
}

TEST(AppSettings, StoredValuesAreKept) {
  ScopedHome home;
  const std::string mine = home.Path() + "/mine/";
  plat::WriteProfileString("K704VT\\MainBar", "AppPath", mine);
  plat::WriteProfileString("K704VT\\MainBar", "JacketPath", mine + "pics");
  plat::WriteProfileInt("K704VT\\MainBar", "TimeMode", 3);
  plat::WriteProfileInt("K704VT\\Sound", "Switch", 0);
  plat::WriteProfileString("K704VT\\Option", "URL2", "https://find.example.org/?q=");
  CQuendayApp app;
  app.ReadSettings();
  EXPECT_EQ(app.m_strAppPath, mine);
  // A stored path without a closing slash gets one, so mine/pics becomes mine/pics/. The database
  // path was not stored, so it is built from the stored program folder and not from the default
  // one.
  EXPECT_EQ(app.m_strJacketPath, mine + "pics/");
  EXPECT_EQ(app.m_strDbPath, mine + "Database/ver1.01/");
  EXPECT_TRUE(plat::DirectoryExists(mine + "Database/ver1.01"));
  EXPECT_EQ(app.m_nTimeMode, 3);
  EXPECT_EQ(plat::GetProfileInt("K704VT\\Sound", "Switch", -5), 0);
  EXPECT_EQ(plat::GetProfileString("K704VT\\Option", "URL2", ""), "https://find.example.org/?q=");
}

TEST(AppSettings, FoldersOfAnotherHomeAreNotFollowed) {
  // A profile copied from another home names that home's folders: this
  // program uses its own (written back), and the user is told once.
  ScopedHome home;
  const std::string other = std::filesystem::temp_directory_path().string() + "/another-home/data/";
  plat::WriteProfileString("K704VT\\MainBar", "AppPath", other);
  plat::WriteProfileString("K704VT\\MainBar", "JacketPath", other + "Jacket/");
  // This path begins with the home's own path but leaves it through .., so comparing the beginning
  // of the text is not enough to tell that it lies outside.
  plat::WriteProfileString("K704VT\\MainBar", "ClipPath", home.Path() + "/../" + "elsewhere/CLIP/");
  {
    // The block ends the first recorder before the second is made. The Answers destructor clears
    // the hooks, so a first one that lived longer would take the second one's hooks away.
    apptest::Answers answers;
    CQuendayApp app;
    app.ReadSettings();
    const std::string mine = plat::AppPath();
    EXPECT_EQ(app.m_strAppPath, mine);
    EXPECT_EQ(app.m_strJacketPath, mine + "Jacket/");
    EXPECT_EQ(app.m_strClipPath, mine + "CLIP/");
    EXPECT_EQ(plat::GetProfileString("K704VT\\MainBar", "JacketPath", ""), mine + "Jacket/");
    ASSERT_EQ(answers.boxes.size(), 1u);
    // One box covers all three folders: the text of string 63935, then the rejected paths as they
    // were stored, one per line, in the order program, jacket, clip.
    EXPECT_EQ(answers.boxes[0].text, plat::LoadString(63935) + "\n" + other + "\n" + other + "Jacket/\n" + home.Path() +
                                         "/../elsewhere/CLIP/");
  }
  apptest::Answers again;
  CQuendayApp app;
  app.ReadSettings();
  EXPECT_TRUE(again.boxes.empty());  // said once
  EXPECT_FALSE(plat::DirectoryExists(other));
}

TEST(AppSettings, TwoProgramsNeverHoldOneProgramFolder) {
  ScopedHome home;
  CQuendayApp first;
  first.ReadSettings();
  // Both objects live in one process, so the lock has to refuse a second holder there too and not
  // only one in another process.
  ASSERT_TRUE(first.LockProgramFolder());
  CQuendayApp second;
  second.ReadSettings();
  EXPECT_FALSE(second.LockProgramFolder());
  CQuendayApp third;  // another folder
  third.m_strAppPath = plat::AppPath() + "Jacket/";
  EXPECT_TRUE(third.LockProgramFolder());
}

// MakeVersionStamp joins product and version first: Ab and C give abc, reversed cba, and adding 3
// to each letter gives fed.
TEST(AppSettings, VersionStampIsWrittenOnlyWhenItChanges) {
  ScopedHome home;
  // Lower case, reversed, 3 added to every byte.
  EXPECT_EQ(CQuendayApp::MakeVersionStamp("Ab", "C"), "fed");
  CQuendayApp app;
  // The argument is the stamp found at the last start. The result says whether a new one was
  // written: true when it differs from the stamp of this version, false when the two agree.
  EXPECT_TRUE(app.WriteVersionStamp(""));
  const std::string stored = plat::GetProfileString("K704VT\\Configuration", "AAA", "");
  std::string product, version;
  app.GetProductName(&product);
  app.GetVersionText(&version);
  EXPECT_EQ(stored, CQuendayApp::MakeVersionStamp(product, version));
  EXPECT_EQ(version.rfind("Ver ", 0), 0u);
  EXPECT_FALSE(app.WriteVersionStamp(stored));  // a second start with the same version
  EXPECT_FALSE(app.m_strInternalName.empty());
}

TEST(AppSettings, LibraryEffectSoundStoresOneOnlyForOne) {
  ScopedHome home;
  CQuendayApp app;
  // Only exactly 1 turns the sound on; 2 and -1 would count as true in a plain test but store 0.
  for (auto [on, stored] : {std::pair{1, 1}, std::pair{2, 0}, std::pair{-1, 0}, std::pair{0, 0}}) {
    app.SetLibraryEffectSound(on);
    EXPECT_EQ(plat::GetProfileInt("K704VT\\Sound", "LIBCONT", -5), stored) << on;
  }
}

TEST(AppSettings, WebPagesOpenOnlyAsHttpOrHttps) {
  ScopedHome home;
  CQuendayApp app;
  app.ReadSettings();
  EXPECT_EQ(app.GetSupportUrl(), CQuendayApp::DefaultSupportUrl());
  struct Case {
    const char* stored;
    bool kept;
  };
  // A refused address comes back as an empty text and a kept one exactly as stored, so a scheme in
  // capitals passes and stays in capitals. The scheme alone fails for want of a host, and a host
  // with a space in it fails too.
  for (const Case& c : {Case{"https://help.example.net/audio/", true}, Case{"HTTP://x.example.net", true},
                        Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                        Case{"/usr/bin/xterm", false}, Case{"http://", false}, Case{"http://a b.example", false},
                        Case{"ftp://files.example.net/", false}}) {
    // The values are written after ReadSettings has run, so the getters must read the profile and
    // check the address at the time of the call.
    plat::WriteProfileString("K704VT\\Option", "CDDBHP", c.stored);
    plat::WriteProfileString("K704VT\\Option", "SUPPORTHP", c.stored);
    plat::WriteProfileString("K704VT\\Option", "URL4", c.stored);
    const std::string expect = c.kept ? c.stored : "";
    EXPECT_EQ(app.GetCddbUrl(), expect) << c.stored;
    EXPECT_EQ(app.GetSupportUrl(), expect) << c.stored;
    EXPECT_EQ(app.GetSearchUrl(4), expect) << c.stored;
  }
  EXPECT_EQ(app.GetSearchUrl(5), "");
}

TEST(AppObject, PumpOneMessageWithEmptyQueueReturnsAtOnce) {
  CQuendayApp app;
  // Messages left by earlier tests are handled first, as otherwise the queue would not be empty
  // and PumpOneMessage could return true.
  plat::PumpPending();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(app.PumpOneMessage());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(AppObject, CurrentApplicationFollowsLifetime) {
  EXPECT_EQ(CQuendayApp::Get(), nullptr);
  {
    CQuendayApp a;
    EXPECT_EQ(CQuendayApp::Get(), &a);
    {
      CQuendayApp b;
      EXPECT_EQ(CQuendayApp::Get(), &b);
    }
    // The end of b brings a back instead of leaving null, so the constructor has to remember the
    // object that was current before it.
    EXPECT_EQ(CQuendayApp::Get(), &a);
  }
  EXPECT_EQ(CQuendayApp::Get(), nullptr);
}

// --------------------------------------------------------------- sub-windows

class SubWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    testparts::SetNeighbours(app, &factory);
    ASSERT_TRUE(main.CreateEx(0, "main", plat::WS_POPUP, 0, 0, 200, 40, nullptr));
    app.SetMainWnd(&main);
  }
  void TearDown() override {
    // The frames go before the main window that owns them. They delete themselves, whereas main is
    // a plain member and only its window is destroyed here.
    factory.DestroyFrames();
    main.DestroyWindow();
  }
  // A document with the stand-in recording job (no equipment).
  void MakeDocument() {
    doc = std::make_unique<CQuendayDoc>(&app);
    doc->OnNewDocument();
    ASSERT_EQ(doc->CreateComponents(), 0);
    ASSERT_NE(factory.recJob, nullptr);
  }

  ScopedHome home;
  CQuendayApp app;
  FakeFactory factory;
  plat::Window main;
  std::unique_ptr<CQuendayDoc> doc;
};

TEST_F(SubWindows, DiscWindowsByKindWithTheirTitles) {
  app.OpenDiscWindow(kindword::kSourceFiles);
  ASSERT_NE(app.GetSourceWindow(), nullptr);
  EXPECT_EQ(plat::GetWindowText(app.GetSourceWindow()->GetFrameWindow()), "Sub Window");
  EXPECT_EQ(plat::GetOwner(app.GetSourceWindow()->GetFrameWindow()), &main);
  EXPECT_EQ(factory.discWins.back()->kindWord, kindword::kSourceFiles);
  app.OpenDiscWindow(kindword::kDubbingInfo);
  ASSERT_NE(app.GetRecordingWindow(), nullptr);
  EXPECT_EQ(plat::GetWindowText(app.GetRecordingWindow()->GetFrameWindow()), "Recording Window");
  // A mixture of flags from both kinds matches neither, so no window is asked for and the factory
  // still counts two.
  app.OpenDiscWindow(dispflag::kSourceWindow | dispflag::kDubbingWindow | dispflag::kModeDevice | dispflag::kModeInfo);  // no such kind
  EXPECT_EQ(factory.discWins.size(), 2u);
  app.SetNoConnectedMode();
  app.OpenDiscWindow(kindword::kSourceFiles);
  EXPECT_EQ(plat::GetWindowText(app.GetSourceWindow()->GetFrameWindow()), "Tavrel");
}

TEST_F(SubWindows, TimerWindowWidensTheEventMask) {
  app.m_pLink = std::make_unique<CCommDriver>();
  // 0x55B and 0x5DB differ in the one bit 0x080, which opening the timer window adds while the
  // other bits stay as they were. The link object only needs to exist; no port is opened.
  app.m_pLink->SetEventMask(0x55B);
  app.OpenTimerWindow();
  ASSERT_NE(app.GetTimerWindow(), nullptr);
  EXPECT_EQ(plat::GetWindowText(app.GetTimerWindow()->GetFrameWindow()), "Timer Window");
  EXPECT_EQ(factory.timerWins.back()->calls, std::vector<std::string>{"CreateViews"});
  EXPECT_EQ(app.m_pLink->GetEventMask(), 0x5DB);
}

TEST_F(SubWindows, ClipWindowsNeedDocumentAndRefuseWhileRecording) {
  EXPECT_EQ(app.OpenClipWindow(slot::kCd, 1, 2, 3, 1), 0);  // no document yet
  EXPECT_TRUE(factory.clipWins.empty());
  MakeDocument();
  app.OpenDiscWindow(kindword::kDubbingInfo);
  auto* rec = factory.discWins.back();
  rec->hidden = 0;
  // Non-zero states of either sign refuse the window, and the state itself is the return value.
  for (int state : {1, -1, -2, 3}) {
    factory.recJob->state = state;
    EXPECT_EQ(app.OpenClipWindow(slot::kCd, 1, 2, 3, 1), state);
    EXPECT_EQ(app.OpenClipViewer(), state);
  }
  EXPECT_TRUE(factory.clipWins.empty());
  factory.recJob->state = 0;
  EXPECT_EQ(app.OpenClipWindow(slot::kCd, 1, 2, 3, 1), 7);  // the editor's answer
  ASSERT_EQ(factory.clipWins.size(), 1u);
  EXPECT_EQ(plat::GetWindowText(factory.clipWins[0]), "Clip Window");
  EXPECT_EQ(factory.clipWins[0]->calls[0], "CreateEditorView 0,1,2,3,1");
  ASSERT_EQ(factory.clipViewers.size(), 1u);  // show flag 1 opens the viewer too
  EXPECT_EQ(plat::GetWindowText(factory.clipViewers[0]), "ClipViewer Window");
  // Reused afterwards.
  factory.recJob->state = 5;
  rec->hidden = 1;  // a hidden recording window does not hold it back
  EXPECT_EQ(app.OpenClipWindow(slot::kCd, 4, 5, 6, 0), 8);
  EXPECT_EQ(factory.clipWins[0]->calls.back(), "ShowEditor 0,4,5,6,0");
  app.OpenClipViewer();
  EXPECT_EQ(factory.clipViewers[0]->calls.back(), "ShowViewer");
  EXPECT_EQ(factory.clipWins.size(), 1u);
  EXPECT_EQ(factory.clipViewers.size(), 1u);
}

TEST_F(SubWindows, TrackClipNeedsAClipUnlessAClipWindowShows) {
  MakeDocument();
  CDiscDatabase* db = doc->GetDatabase(CQuendayDoc::kDbPcCd);
  ASSERT_NE(db, nullptr);
  ASSERT_TRUE(db->IsOpen());
  const int disc = db->AddDisc(DiscTextInfo{});
  ASSERT_GE(disc, 0);
  ASSERT_GE(db->InsertTrack(disc, 0), 0);
  ASSERT_GE(db->InsertTrack(disc, 1), 0);
  // InsertTrack was given 0 and 1, while SetTrackClip names the same two tracks 1 and 2. A clip
  // value of -1 means that the track has none.
  for (int t = 1; t <= 2; ++t) ASSERT_GE(db->SetTrackClip(disc, t, -1), 0);  // no clips yet

  plat::WriteProfileInt("K704VT\\Option", "ClipAutoPlay", 0);
  app.ShowTrackClip(slot::kPcCd, disc, 1, 0, 0);  // auto play off, nothing shows: nothing happens
  app.ShowTrackClip(slot::kPcCd, disc, 1, 0, 1);  // forced, but the track has no clip
  app.ShowTrackClip(slot::kAnalogIn, disc, 1, 0, 1);  // a source type without database
  EXPECT_TRUE(factory.clipWins.empty());

  ASSERT_GE(db->SetTrackClip(disc, 2, 12), 0);
  app.ShowTrackClip(slot::kPcCd, disc, 2, 0, 1);
  ASSERT_EQ(factory.clipWins.size(), 1u);
  EXPECT_TRUE(factory.clipViewers.empty());  // opened without showing
  // 9 is the slot number of the PC CD. The window is created with show flag 0, the clip databases
  // are saved, and only then is the track selected, in the foreground.
  EXPECT_EQ(factory.clipWins[0]->calls,
            (std::vector<std::string>{"CreateEditorView 9," + std::to_string(disc) + ",2,0,0", "SaveClipDatabases",
                                      "SelectTrackClip 9," + std::to_string(disc) + ",2,0,0"}));
  // The editor showing is no display: with auto play off a track without
  // a clip is left alone.
  factory.clipWins[0]->viewVisible = true;
  EXPECT_TRUE(app.IsClipWindowVisible());
  app.ShowTrackClip(slot::kPcCd, disc, 1, 0, 0);
  EXPECT_EQ(factory.clipWins[0]->calls.size(), 3u);
  // The full-screen show takes every track, in the background while auto
  // play is off.
  factory.clipWins[0]->fullScreen = true;
  app.ShowTrackClip(slot::kPcCd, disc, 1, 0, 0);
  EXPECT_EQ(factory.clipWins[0]->calls.back(), "SelectTrackClip 9," + std::to_string(disc) + ",1,0,1");
  // A DVD source without a DVD changer model is not shown.
  app.ShowTrackClip(slot::kDvdChanger, disc, 1, 0, 1);
  EXPECT_EQ(factory.clipWins[0]->calls.size(), 4u);
}

}  // namespace
