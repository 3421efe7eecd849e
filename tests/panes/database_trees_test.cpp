// The trees over the program's disc databases: the PC music-file folders
// and albums (vrmedia.2db) and the source selector over cd.2db, md1.2db
// and pccd.2db, filled from fixture records in the running document.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <cstring>

#include "app/api/pc_sources.h"
#include "discdb/disc_database.h"
#include "panes/file_media.h"
#include "panes/group_list.h"
#include "panes/source_selector.h"
#include "tests/discdb/test_support.h"
#include "tests/common/neighbour_parts.h"
#include "tests/panes/media_fakes.h"
#include "tests/panes/media_rig.h"
#include "units/disc_deck.h"
#include "units/update_hint.h"
#include "tests/common/window_kinds.h"

using namespace plat;
using mbtest::BarRig;
using panetest::MediaView;
using Neighbours = panetest::MediaNeighbours;

namespace {

int Disc(CDiscDatabase* db, const char* title, const char* title2 = "") {
  DiscTextInfo info;
  std::strncpy(info.title, title, sizeof info.title - 1);
  std::strncpy(info.title2, title2, sizeof info.title2 - 1);
  return db->AddDisc(info);
}

int Album(CDiscDatabase* db, int parent, const char* name) {
  AlbumInfo info;
  std::strncpy(info.name, name, sizeof info.name - 1);
  return db->AddAlbum(parent, info);
}

// The stereo, its document with a music-file source, and one tree.
struct DatabaseRig {
  explicit DatabaseRig(const sim::Profile& profile = sim::Profile::Named("k704vt")) : bar(profile, TAVREL_TEST_OUT_DIR) {
    if (!bar.ok) return;
    testparts::SetNeighbours(bar.app, &n);
    ok = bar.doc->CreateComponents() == 0;
  }
  ~DatabaseRig() { testparts::SetNeighbours(bar.app, nullptr); }
  template <typename Tree>
  bool Open(FunctionSlot source, std::uint32_t flags) {
    return view.Open(&bar.app, [&](Window* w, Dc* dc) { return std::make_unique<Tree>(&bar.app, &bar.app, source, w, flags, dc); });
  }
  CDiscDatabase* Db(CQuendayDoc::DbKind kind) { return bar.doc->GetDatabase(kind); }
  void Click(int row) {
    view.ClickRow(row);
    bar.Settle();
  }
  Neighbours n;
  BarRig bar;
  MediaView view;
  bool ok = false;
};

// ------------------------------------------------------------- file tree

TEST(FileMedia, FoldersAndAlbumsUnderTheRoot) {
  DatabaseRig rig;
  ASSERT_TRUE(rig.ok);
  CDiscDatabase* db = rig.Db(CQuendayDoc::kDbAudioFiles);
  ASSERT_NE(db, nullptr);
  const int jazz = db->AddFolder(-1, "Jazz");
  Album(db, jazz, "Blue Hour");
  const int night = Album(db, jazz, "Night Walk");
  const int loose = Album(db, -1, "Loose Album");
  const int rock = db->AddFolder(-1, "Rock");
  Album(db, rock, "Amplified");
  ASSERT_TRUE(rig.Open<CFileMedia>(slot::kAudioFile, kindword::kSourceFiles));
  // In the database's own order (new records go first).
  EXPECT_EQ(rig.view.Rows(), (std::vector<std::string>{"FileMedia", " Jazz", "  Night Walk", "  Blue Hour", " Rock",
                                                       "  Amplified", " Loose Album"}));
  auto& tree = static_cast<CFileMedia&>(*rig.view.tree);
  EXPECT_EQ(tree.GetNodeLevel(tree.FindNodeByRecord(3, loose)), 2);  // a top-level album beside the folders
  const int nightRow = tree.GetNodeRow(tree.FindNodeByRecord(3, night));
  rig.Click(nightRow);
  EXPECT_EQ(rig.n.files->selected, night);
  EXPECT_EQ(rig.view.CountHints(hint::kCategoryAudioFiles, HintCode::kItemSelected), 1);
  // The root row selects no album.
  rig.Click(1);
  EXPECT_EQ(rig.n.files->selected, -1);
  rig.Click(nightRow);
  rig.view.Save("file_tree.png");

  // Collapsing the folder of the current album (keyboard) moves the
  // current row to the folder and announces it.
  tree.DropFocus();
  ASSERT_TRUE(tree.TakeFocus());
  tree.FocusDown();  // row 2: Jazz
  ASSERT_EQ(tree.GetFocusRow(), 2);
  rig.view.hints.clear();
  tree.OnListEvent(nullptr, HintCode::kKeyPrevious, CUpdateHint(hint::kCategoryAll, HintCode::kKeyPrevious, 1));
  rig.bar.Settle();
  EXPECT_EQ(rig.view.CountHints(hint::kCategoryAudioFiles, HintCode::kItemSelected), 1);
  EXPECT_EQ(rig.view.hints.front().v1, jazz);
  EXPECT_EQ(tree.GetCurrentRow(), 2);
  EXPECT_EQ(tree.GetCurrentRecord(), jazz);

  // A hint 7 for an album in a collapsed folder opens it and selects it.
  tree.OnListEvent(nullptr, HintCode::kItemSelected, CUpdateHint(hint::kCategoryAudioFiles, HintCode::kItemSelected, night, night));
  EXPECT_TRUE(tree.IsNodeExpanded(tree.FindNodeByRecord(3, jazz)));
  EXPECT_EQ(tree.GetCurrentRecord(), night);
  tree.DropFocus();
}

// A folder or album whose record the disk damaged hides none of the others
// after it: the tree shows them all in the database's order, passing over
// the damaged one (a damaged folder with its albums).
TEST(FileMedia, TheRecordsBehindADamagedOneStillShow) {
  struct Case {
    const char* what;
    const char* damaged;
    std::size_t field;  // its 4 bytes at this offset point out of the file; kRecordSize: all garbled
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"an album in a folder garbled whole", "Night Walk", dbfmt::kRecordSize,
       {"FileMedia", " Jazz", "  Late Set", "  Blue Hour", " Rock", "  Amplified", " Loose Album"}},
      {"a folder's first album garbled whole", "Late Set", dbfmt::kRecordSize,
       {"FileMedia", " Jazz", "  Night Walk", "  Blue Hour", " Rock", "  Amplified", " Loose Album"}},
      {"an album in a folder leading out of the file", "Night Walk", dbfmt::kOffNext,
       {"FileMedia", " Jazz", "  Late Set", "  Blue Hour", " Rock", "  Amplified", " Loose Album"}},
      {"a folder garbled whole", "Rock", dbfmt::kRecordSize,
       {"FileMedia", " Jazz", "  Late Set", "  Night Walk", "  Blue Hour", " Loose Album"}},
      {"the first folder leading out of the file", "Jazz", dbfmt::kOffNext,
       {"FileMedia", " Rock", "  Amplified", " Loose Album"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DatabaseRig rig;
    ASSERT_TRUE(rig.ok);
    CDiscDatabase* db = rig.Db(CQuendayDoc::kDbAudioFiles);
    ASSERT_NE(db, nullptr);
    std::map<std::string, int> records;
    const int jazz = records["Jazz"] = db->AddFolder(-1, "Jazz");
    records["Blue Hour"] = Album(db, jazz, "Blue Hour");
    records["Night Walk"] = Album(db, jazz, "Night Walk");
    records["Late Set"] = Album(db, jazz, "Late Set");
    records["Loose Album"] = Album(db, -1, "Loose Album");
    const int rock = records["Rock"] = db->AddFolder(-1, "Rock");
    records["Amplified"] = Album(db, rock, "Amplified");

    const std::string path = db->GetPath();
    ASSERT_EQ(db->Close(), 0);
    auto bytes = dbtest::ReadFile(path);
    const std::size_t record = dbfmt::RecordOffset(records.at(c.damaged));
    if (c.field == dbfmt::kRecordSize)
      std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(record), dbfmt::kRecordSize, 0xA5);
    else
      dbfmt::Put32(&bytes[record + c.field], 1000000);
    dbtest::WriteFile(path, bytes);
    ASSERT_EQ(db->Open(path), 0);

    ASSERT_TRUE(rig.Open<CFileMedia>(slot::kAudioFile, kindword::kSourceFiles));
    EXPECT_EQ(rig.view.Rows(), c.rows);

    // The list of a folder's albums has a row for each, the damaged one's
    // too; a damaged folder has none.
    CGroupListVariant albums(&rig.bar.app, slot::kAudioFile, &rig.view, kindword::kSourceFiles, kSourceListBackground,
                             &rig.view.backDc);
    albums.SetListRect(4, 4, 300, 256);
    albums.Initialize();
    albums.SetSelection(jazz, 0, 0);
    const std::vector<int> jazzAlbums = {records["Late Set"], records["Night Walk"], records["Blue Hour"]};
    EXPECT_EQ(albums.GetItemRecords(), std::string_view(c.damaged) == "Jazz" ? std::vector<int>{} : jazzAlbums);
  }
}

TEST(FileMedia, RebuildKeepsTheOpenFolders) {
  DatabaseRig rig;
  ASSERT_TRUE(rig.ok);
  CDiscDatabase* db = rig.Db(CQuendayDoc::kDbAudioFiles);
  const int a = db->AddFolder(-1, "A");
  Album(db, a, "a1");
  const int b = db->AddFolder(-1, "B");
  Album(db, b, "b1");
  ASSERT_TRUE(rig.Open<CFileMedia>(slot::kAudioFile, kindword::kSourceFiles));
  auto& tree = static_cast<CFileMedia&>(*rig.view.tree);
  tree.Collapse(tree.FindNodeByRecord(3, b));
  // A new folder appears collapsed; A stays open, B stays shut.
  const int c = db->AddFolder(-1, "C");
  Album(db, c, "c1");
  tree.OnListEvent(nullptr, HintCode::kStructureChanged, CUpdateHint(hint::kCategoryAll, HintCode::kStructureChanged, 1, 255));
  EXPECT_EQ(rig.view.Rows(), (std::vector<std::string>{"FileMedia", " A", "  a1", " C", " B"}));
  // With no folder open, every folder stays shut.
  tree.Collapse(tree.FindNodeByRecord(3, a));
  tree.Rebuild();
  EXPECT_EQ(rig.view.Rows(), (std::vector<std::string>{"FileMedia", " A", " C", " B"}));
}

// A build with no album chosen clears the music-file source's choice only
// while the tree's window is shown; a hidden tree leaves the source alone.
TEST(FileMedia, BuildTouchesTheSourceOnlyWhileShown) {
  DatabaseRig rig;
  ASSERT_TRUE(rig.ok);
  Album(rig.Db(CQuendayDoc::kDbAudioFiles), -1, "Loose Album");
  ASSERT_TRUE(rig.Open<CFileMedia>(slot::kAudioFile, kindword::kSourceFiles));
  auto& tree = static_cast<CFileMedia&>(*rig.view.tree);
  for (const bool shown : {false, true}) {
    ShowWindow(&rig.view, shown ? SW_SHOW : SW_HIDE);
    rig.n.files->selected = 0;  // no album chosen in the main list
    tree.Build();
    EXPECT_EQ(rig.n.files->selected, shown ? -1 : 0) << (shown ? "shown" : "hidden");
    EXPECT_EQ(tree.GetCurrentRow(), 1) << (shown ? "shown" : "hidden");
  }
}

TEST(FileMedia, EmptyDatabaseShowsTheRootOnly) {
  DatabaseRig rig;
  ASSERT_TRUE(rig.ok);
  ASSERT_TRUE(rig.Open<CFileMedia>(slot::kAudioFile, kindword::kSourceFiles));
  EXPECT_EQ(rig.view.Rows(), (std::vector<std::string>{"FileMedia"}));
  EXPECT_EQ(rig.n.files->selected, -1);
  EXPECT_EQ(rig.view.tree->GetRecordType(-1), 0);
}

// --------------------------------------------------------------- selector

// The top rows of the selector: which databases show.
std::vector<std::string> TopRows(const MediaView& view) {
  std::vector<std::string> top;
  for (const std::string& row : view.Rows())
    if (row[0] != ' ') top.push_back(row);
  return top;
}

TEST(SourceSelector, DatabaseRowsFollowTheSystem) {
  struct Case {
    const char* name;
    std::function<sim::Profile()> profile;
    std::vector<std::string> top;
  } const cases[] = {
      // No CD unit, so an empty cd.2db: MD first; this system offers the
      // PC CD source.
      {"MD deck alone", [] { return sim::Profile::Named("md-alone"); }, {"MD", "PCCD"}},
      // No PC CD capability: no "PCCD" row although pccd.2db holds a disc.
      {"K704VT", [] { return sim::Profile::Named("k704vt"); }, {"CD", "MD"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DatabaseRig rig(c.profile());
    ASSERT_TRUE(rig.ok);
    if (CDiscDatabase* pccd = rig.Db(CQuendayDoc::kDbPcCd)) Disc(pccd, "On The PC");
    ASSERT_TRUE(rig.Open<CSourceSelector>(slot::kCd, kindword::kSourceInfo));
    EXPECT_EQ(TopRows(rig.view), c.top);
    EXPECT_EQ(rig.view.tree->GetNodeDbIndex(1), c.top[0] == "CD" ? 1 : 2);
  }
}

// A folder record's records show below it, and those of a folder in it
// below that; the next database's rows follow them all, in every refill.
// (The changer's disc and the MD deck's are the stereo's own.)
TEST(SourceSelector, FolderRecordsShowTheirRecordsBelowThem) {
  DatabaseRig rig;
  ASSERT_TRUE(rig.ok);
  CDiscDatabase* cd = rig.Db(CQuendayDoc::kDbCd);
  Disc(cd, "Loose");
  const int box = cd->AddFolder(-1, "Box");
  const int inner = cd->AddFolder(box, "Inner");
  for (const auto& [record, title] : {std::pair{box, "Box"}, std::pair{inner, "Inner"},
                                      std::pair{Album(cd, box, ""), "In The Box"}, std::pair{Album(cd, inner, ""), "Deep Inside"}})
    ASSERT_EQ(cd->SetTitles(record, title, ""), 0) << title;
  Disc(rig.Db(CQuendayDoc::kDbMdA), "Night Drive");
  ASSERT_TRUE(rig.Open<CSourceSelector>(slot::kCd, kindword::kSourceInfo));
  const std::vector<std::string> rows{"CD", " Loose", " Box", "  In The Box", "  Inner", "   Deep Inside",
                                      " Salt Air Sketches", "MD", " Night Drive", " Road Songs"};
  EXPECT_EQ(rig.view.Rows(), rows);
  auto& tree = static_cast<CSourceSelector&>(*rig.view.tree);
  EXPECT_EQ(tree.GetNodeLevel(tree.FindNodeByRecord(1, inner)), 3);
  tree.OnListEvent(nullptr, HintCode::kDatabaseChanged, CUpdateHint(hint::kCategoryAll, HintCode::kDatabaseChanged));
  EXPECT_EQ(rig.view.Rows(), rows);
  ASSERT_EQ(tree.GetNodeCount(), static_cast<int>(rows.size()));
  for (int i = 1; i <= tree.GetNodeCount(); ++i) {
    const CTreeNode n = tree.GetNode(i);
    SCOPED_TRACE(n.name);
    EXPECT_EQ(n.firstChild != 0 ? n.firstChild : i + 1, i + 1);
    EXPECT_EQ(n.dbIndex, i < 8 ? 1 : 2);
  }
}

TEST(SourceSelector, ClickWaitsForItsHintAndTitleModeRenames) {
  DatabaseRig rig;
  ASSERT_TRUE(rig.ok);
  CDiscDatabase* cd = rig.Db(CQuendayDoc::kDbCd);
  const int first = Disc(cd, "First", "Erste");
  Disc(cd, "Second", "Zweite");
  Disc(rig.Db(CQuendayDoc::kDbMdA), "Road Songs");
  ASSERT_TRUE(rig.Open<CSourceSelector>(slot::kCd, kindword::kSourceInfo));
  auto& tree = static_cast<CSourceSelector&>(*rig.view.tree);
  ASSERT_EQ(tree.GetCurrentRow(), 1);
  // The view does not pass the hint back: the row stays.
  rig.view.allCategories = false;
  auto* doc = rig.bar.doc.get();
  doc->RemoveView(&rig.view);
  const POINT p = rig.view.RowPoint(3);
  tree.OnLButtonDown(MK_LBUTTON, p.x, p.y);
  EXPECT_EQ(tree.GetCurrentRow(), 1);
  doc->AddView(&rig.view);
  rig.Click(3);
  EXPECT_EQ(tree.GetCurrentRow(), 3);
  EXPECT_EQ(tree.GetCurrentRecord(), first);
  EXPECT_EQ(tree.GetCurrentDbIndex(), 1);
  rig.view.Save("selector.png");

  tree.SetTitleMode(listmode::kTitle);
  EXPECT_EQ(tree.GetNodeName(2), "Zweite");
  EXPECT_EQ(tree.GetNodeName(3), "Erste");
  tree.Build();
  EXPECT_EQ(tree.GetNodeName(2), "Second");
  EXPECT_EQ(tree.GetNodeName(3), "First");

  // A refill keeps the current record current (a build starts at row 1).
  rig.Click(3);
  Disc(cd, "Third");
  tree.OnListEvent(nullptr, HintCode::kDatabaseChanged, CUpdateHint(hint::kCategoryAll, HintCode::kDatabaseChanged));
  EXPECT_EQ(tree.GetCurrentRecord(), first);
  EXPECT_EQ(tree.GetCurrentRow(), 4);

  // So does a database row: the MD's row stays current below a new CD.
  auto rowOfMd = [&] {
    for (int row = 1; tree.FindNodeByRow(row) > 0; ++row)
      if (tree.GetNodeName(tree.FindNodeByRow(row)) == "MD") return row;
    return 0;
  };
  const int mdRow = rowOfMd();
  ASSERT_GT(mdRow, 0);
  rig.Click(mdRow);
  ASSERT_EQ(tree.GetCurrentRow(), mdRow);
  Disc(cd, "Fourth");
  tree.OnListEvent(nullptr, HintCode::kDatabaseChanged, CUpdateHint(hint::kCategoryAll, HintCode::kDatabaseChanged));
  EXPECT_EQ(tree.GetNodeName(tree.FindNodeByRow(tree.GetCurrentRow())), "MD");
  EXPECT_EQ(tree.GetCurrentDbIndex(), 2);
  EXPECT_EQ(tree.GetCurrentRow(), mdRow + 1);
}

// A database row's expand glyph stands 13 pixels into its icon area; the
// area's first pixels show the row's colour alone.
TEST(SourceSelector, DatabaseRowGlyphStandsThirteenPixelsIn) {
  DatabaseRig rig;
  ASSERT_TRUE(rig.ok);
  Disc(rig.Db(CQuendayDoc::kDbCd), "First");
  ASSERT_TRUE(rig.Open<CSourceSelector>(slot::kCd, kindword::kSourceInfo));
  rig.view.Repaint();
  RECT rc;
  rig.view.tree->GetRowRect(1, &rc);
  auto colours = [&](int from) {
    std::set<COLORREF> seen;
    for (int y = rc.top + 1; y < rc.bottom - 1; ++y)
      for (int x = rc.left + from; x < rc.left + from + 7; ++x) seen.insert(rig.view.backDc.GetPixel(x, y));
    return seen.size();
  };
  EXPECT_EQ(colours(0), 1u) << "nothing drawn at the icon area's left edge";
  EXPECT_GE(colours(CSourceSelector::kDatabaseGlyphLeft), 2u) << "the glyph 13 pixels in";
}

TEST(SourceSelector, BindingMapsIndexesToDatabases) {
  DatabaseRig rig;
  ASSERT_TRUE(rig.ok);
  struct Case {
    int index;
    CDiscDatabase* expected;
  } const cases[] = {
      {1, rig.Db(CQuendayDoc::kDbCd)}, {2, rig.Db(CQuendayDoc::kDbMdA)}, {5, rig.Db(CQuendayDoc::kDbPcCd)},
      {3, nullptr},                    {0, nullptr},
  };
  CMediaSourceBinding binding(&rig.bar.app, 1);
  for (const Case& c : cases) {
    binding.SetIndex(c.index);
    EXPECT_EQ(binding.GetDatabase(), c.expected) << c.index;
  }
  CDiscDatabase* cd = rig.Db(CQuendayDoc::kDbCd);
  const int folder = cd->AddFolder(-1, "Box");
  const int disc = Disc(cd, "Loose");
  EXPECT_TRUE(CMediaSourceBinding::IsFolderRecord(cd, folder));
  EXPECT_FALSE(CMediaSourceBinding::IsFolderRecord(cd, disc));
  EXPECT_FALSE(CMediaSourceBinding::IsFolderRecord(cd, 9999));
  EXPECT_FALSE(CMediaSourceBinding::IsFolderRecord(nullptr, folder));
}

}  // namespace
