// The group and track lists of the sources over the simulated stereo: the
// CD changer's slots and state texts, the tracks with times and modes, the
// playing row's animation, selection by mouse and keyboard, renaming in
// place, double-click play, paste, drag feedback and the album erase.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "platform/ui/msgbox.h"
#include "platform/ui/testing.h"
#include "skin/anime_bitmap.h"
#include "panes/device_media.h"
#include "tests/discdb/test_support.h"
#include "tests/panes/lists_rig.h"
#include "tests/panes/media_fakes.h"
#include "tests/panes/media_rig.h"
#include "discdb/disc_database.h"
#include "app/api/recording.h"
#include "panes/list_services.h"
#include "panes/source_panel.h"
#include "link/comm_driver.h"
#include "platform/ui/resources.h"
#include "tests/panes/panes_test_util.h"
#include "units/cd_deck.h"
#include "units/system_unit.h"
#include "units/tuner.h"
#include "app/api/radio.h"
#include "units/md_deck.h"
#include "units/update_hint.h"
#include "tests/common/window_kinds.h"

using namespace plat;
using mbtest::BarRig;
using panetest::ListsView;
using panetest::OutPath;

namespace {

std::string Line1(CSkinListBase& list, int row) {
  std::string a, b;
  list.GetRowTexts(row, &a, &b);
  return a;
}

// Counts the program's message boxes and answers them.
struct ListBoxes {
  explicit ListBoxes(int answer = IDOK) {
    test::SetMessageBoxHook([this, answer](const std::string& text, const std::string&, UINT type) {
      texts.push_back(text);
      const UINT buttons = type & 0xF;
      if (buttons == MB_YESNO) return answer == IDOK ? IDYES : IDNO;
      if (buttons == MB_OK) return IDOK;
      return answer;
    });
  }
  ~ListBoxes() { test::SetMessageBoxHook(nullptr); }
  std::vector<std::string> texts;
};

// The stereo, the bar's document and the test view of one source's lists.
struct ListsRig {
  explicit ListsRig(FunctionSlot source, TitleMode mode = listmode::kFileName,
               const sim::Profile& profile = sim::Profile::Named("k704vt"))
      : bar(profile, TAVREL_TEST_OUT_DIR) {
    ok = bar.ok && view.Open(&bar.app, source, mode);
  }
  BarRig bar;
  ListsView view;
  bool ok = false;
};

// A named profile, or one of the files in sim/profiles.
sim::Profile ProfileNamed(const std::string& name) {
  if (name != "hard-disk") return sim::Profile::Named(name);
  std::string error;
  auto p = sim::Profile::FromFile(std::string(TAVREL_SOURCE_DIR) + "/sim/profiles/" + name + ".txt", &error);
  EXPECT_TRUE(p.has_value()) << error;
  return p.value_or(sim::Profile::Named("k704vt"));
}

std::vector<int> SelectedRows(CSkinListBase& list) {
  std::vector<int> rows;
  for (int r = 1; r <= list.GetRowCount(); ++r)
    if (list.GetRowState(r) & kRowSelected) rows.push_back(r);
  return rows;
}

// Opens the in-place edit of a row's title, replaces its text and
// ends it with the key.
void Rename(ListsRig& rig, CSkinListBase& list, int row, const std::string& text, int key = VK_RETURN) {
  const POINT p = rig.view.RowPoint(list, row);
  test::Click(rig.view.GetSafeHwnd(), p.x, p.y);
  test::Flush();
  ASSERT_NE(list.GetEditBox(), nullptr) << "row " << row;
  const HWND box = list.GetEditBox()->GetSafeHwnd();
  SetWindowText(box, text);
  test::PressKey(key, box);
  test::Flush();
}

TEST(SourceLists, CdChangerSlotsAndTracksWithTimes) {
  ListsRig rig(slot::kCd);
  ASSERT_TRUE(rig.ok);
  CGroupList& groups = *rig.view.group;
  CTrackList& tracks = *rig.view.tracks;
  ASSERT_EQ(groups.GetRowCount(), 5);
  EXPECT_EQ(Line1(groups, 1), "Salt Air Sketches");
  EXPECT_EQ(Line1(groups, 3), "-No Disc-");
  EXPECT_EQ(Line1(groups, 5), "-Unloaded Disc-");  // not read yet
  ASSERT_EQ(tracks.GetRowCount(), 6);
  EXPECT_EQ(Line1(tracks, 1), "Opening Light");
  EXPECT_EQ(tracks.GetRowTime(1), 4 * 60 + 12);
  std::string number;
  tracks.GetNumberText(3, &number);
  EXPECT_EQ(number, "03");
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), OutPath("lists_cd_oneline.png")));
}

// Both lists of CD, MD (SP and LP2, a protected track) and a DVD video
// disc, one-line and two-line, the playing row animated (the pictures go
// to the test's output folder).
TEST(SourceLists, ScreenshotsOfEverySourceInBothModes) {
  const struct {
    const char* name;
    FunctionSlot source;
    TitleMode mode;
    int play;  // track double-clicked (MD track 2 is protected)
  } kShots[] = {
      {"lists_cd_oneline.png", slot::kCd, listmode::kFileName, 3},
      {"lists_cd_twoline.png", slot::kCd, listmode::kTitleOverFile, 3},
      {"lists_md_oneline.png", slot::kMd, listmode::kFileName, 2},
      {"lists_md_twoline.png", slot::kMd, listmode::kTitleOverFile, 3},
      {"lists_dvd_oneline.png", slot::kDvdChanger, listmode::kFileName, 0},
      {"lists_dvd_twoline.png", slot::kDvdChanger, listmode::kTitleOverFile, 0},
  };
  for (const auto& src : kShots) {
    SCOPED_TRACE(src.name);
    ListsRig rig(src.source, src.mode,
            src.source == slot::kDvdChanger ? sim::Profile::Named("k704vt-dvd") : panetest::LongDiscProfile(8));
    ASSERT_TRUE(rig.ok);
    CTrackList& tracks = *rig.view.tracks;
    ASSERT_GT(tracks.GetRowCount(), 0);
    if (src.source == slot::kMd) {
      auto* md = dynamic_cast<CMdDeck*>(tracks.GetDevice());
      ASSERT_NE(md, nullptr);
      EXPECT_EQ(md->IsTrackProtected(0, 2), 1);
      EXPECT_EQ(md->IsTrackProtected(0, 1), 0);
      EXPECT_EQ(tracks.GetGapText(3), "LP2");
    }
    if (src.play > 0) {
      const POINT p = rig.view.RowPoint(tracks, src.play, false);
      test::DoubleClick(rig.view.GetSafeHwnd(), p.x, p.y);
      test::Flush();
      ASSERT_TRUE(rig.bar.PumpUntil([&] { return tracks.GetAnimationRow() == src.play; }));
      rig.view.Repaint();
      test::FireTimer(rig.view.GetSafeHwnd(), tracks.GetAnimation()->GetTimerId());
    } else {
      rig.view.Repaint();
    }
    EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), OutPath(src.name)));
  }
}

TEST(SourceLists, GroupRowsOpenTheirDiscAndTakeTitlesInPlace) {
  ListsRig rig(slot::kCd);
  ASSERT_TRUE(rig.ok);
  CGroupList& groups = *rig.view.group;
  CTrackList& tracks = *rig.view.tracks;
  // Disc 2 is played on the stereo, so the changer reads it.
  rig.bar.Panel(0x90, 0x50, {0x00, 0x02, 0x01, 0x00, 0x00});
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return Line1(groups, 2) == "Paper Satellites"; }));
  // A double click opens it (131) in the track list.
  const POINT p = rig.view.RowPoint(groups, 2, false);
  test::DoubleClick(rig.view.GetSafeHwnd(), p.x, p.y);
  test::Flush();
  EXPECT_EQ(rig.view.CountHints(hint::kCategoryCdChanger, listhint::kOpenItem), 1);
  EXPECT_EQ(rig.view.CountHints(hint::kCategoryCdChanger, listhint::kSelectionNode), 1);
  EXPECT_EQ(tracks.m_nCurrentItem, 2);
  ASSERT_EQ(tracks.GetRowCount(), 5);
  EXPECT_EQ(Line1(tracks, 1), "Static Bloom");
  EXPECT_TRUE(SelectedRows(groups).empty()) << "the double click clears the selection";
  // The loaded-items filter (16) is the hard-disk unit's: a changer keeps
  // its five slots.
  groups.SetGroupFilter(16, 1);
  ASSERT_EQ(groups.GetRowCount(), 5);
  EXPECT_EQ(groups.MapRowToItem(3), 3);
  groups.SetGroupFilter(0, 1);
  EXPECT_EQ(groups.GetRowCount(), 5);

  // Renamed in place: the disc's title in the database.
  ListBoxes boxes;
  Rename(rig, groups, 1, "Salt Air Sketches (live)");
  EXPECT_TRUE(boxes.texts.empty());
  std::string title;
  groups.GetDevice()->GetDiscTitle(kTextFirst, &title, 1);
  EXPECT_EQ(title, "Salt Air Sketches (live)");
  groups.CloseEditBox();
  // A slot without a disc opens no box.
  const POINT empty = rig.view.RowPoint(groups, 3);
  test::Click(rig.view.GetSafeHwnd(), empty.x, empty.y);
  EXPECT_EQ(groups.GetEditBox(), nullptr);
  // With the title-write flag off (24, 0) the box only shows the title.
  rig.bar.doc->Broadcast(CUpdateHint(hint::kCategoryAll, listhint::kEditWriteFlag, 0));
  EXPECT_FALSE(groups.GetTitleWrite());
  EXPECT_FALSE(tracks.GetTitleWrite());
  const POINT first = rig.view.RowPoint(groups, 1);
  test::Click(rig.view.GetSafeHwnd(), first.x, first.y);
  ASSERT_NE(groups.GetEditBox(), nullptr);
  EXPECT_FALSE(groups.GetEditBox()->IsEditable());
  groups.CloseEditBox();
}

// A press on a group row's title edits the line under it, in a box over
// that line (one-line rows: over the middle of the cell); with Ctrl held
// the press only selects. A press below the last row clears the selection,
// and a title write tells the pane it is busy (129) and done.
TEST(SourceLists, GroupTitlePressesEditTheirLineAndCtrlOnlySelects) {
  const struct {
    const char* name;
    TitleMode mode;
    int dy;  // from the cell's top
    WPARAM keys;
    int line;  // -1: no box
  } kCases[] = {
      {"two lines, the first", listmode::kTitleOverFile, 6, 0, 0},
      {"two lines, the second", listmode::kTitleOverFile, 24, 0, 1},
      {"one line", listmode::kTitle, 16, 0, 0},
      {"Ctrl held", listmode::kTitleOverFile, 6, MK_CONTROL, -1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ListsRig rig(slot::kCd, c.mode);
    ASSERT_TRUE(rig.ok);
    CGroupList& groups = *rig.view.group;
    const HWND h = rig.view.GetSafeHwnd();
    RECT cell;
    groups.GetCellRect(1, &cell);
    const int x = (cell.left + cell.right) / 2;
    test::MouseDown(h, x, cell.top + c.dy, test::Button::Left, c.keys);
    test::MouseUp(h, x, cell.top + c.dy, test::Button::Left, c.keys);
    test::Flush();
    if (c.line < 0) {
      EXPECT_EQ(groups.GetEditBox(), nullptr);
      EXPECT_EQ(SelectedRows(groups), (std::vector<int>{1}));
      continue;
    }
    ASSERT_NE(groups.GetEditBox(), nullptr);
    EXPECT_EQ(groups.GetEditLine(), c.line);
    RECT box;
    groups.GetEditRect(1, &box);
    const int height = cell.bottom - cell.top;
    const RECT want = c.mode == listmode::kTitle ? RECT{cell.left, cell.top + height / 4, cell.right, cell.top + 3 * height / 4 + 1}
                      : c.line == 0           ? RECT{cell.left, cell.top, cell.right, cell.bottom - 17}
                                              : RECT{cell.left, cell.top + 15, cell.right, cell.bottom - 1};
    EXPECT_EQ(box, want);
    // The write is framed by the busy hint (129): 1, then 0.
    rig.view.hints.clear();
    SetWindowText(groups.GetEditBox()->GetSafeHwnd(), "Tide Tables");
    test::PressKey(VK_RETURN, groups.GetEditBox()->GetSafeHwnd());
    test::Flush();
    std::vector<int> busy;
    for (const auto& hint : rig.view.hints)
      if (hint.category == hint::kCategoryCdChanger && hint.code == listhint::kListBusy) busy.push_back(hint.v1);
    ASSERT_FALSE(busy.empty());
    EXPECT_EQ(busy.front(), 1);
    EXPECT_EQ(busy.back(), 0);
    groups.CloseEditBox();
    // A press below the last row takes the selection away.
    ASSERT_FALSE(SelectedRows(groups).empty());
    RECT last;
    groups.GetRowRect(groups.GetRowCount(), &last);
    test::MouseDown(h, x, last.bottom + 8);
    test::MouseUp(h, x, last.bottom + 8);
    test::Flush();
    EXPECT_TRUE(SelectedRows(groups).empty());
  }
}

// A tuner's group row shows the picture of the station the tuner is on:
// the station database's picture of the tuner's band and preset.
class StationPictures : public CStationDatabaseApi {
 public:
  StationPictures(std::string path, std::vector<std::pair<int, int>>* asked) : path_(std::move(path)), asked_(asked) {}
  void GetJacketSamPath(std::string* out, int band, int n) const override {
    asked_->push_back({band, n});
    *out = path_;
  }

 private:
  std::string path_;
  std::vector<std::pair<int, int>>* asked_;
};

TEST(SourceLists, ATunerGroupRowShowsThePictureOfTheTunersStation) {
  std::vector<std::pair<int, int>> asked;
  const std::string picture = OutPath("station_picture.bmp");
  panetest::WriteBmp(picture);
  mbtest::RigOptions options;
  options.parts = [&](CPartRegistry& parts) {
    parts.Provide<CStationDatabaseApi>(
        [&](const PartContext&) { return std::make_unique<StationPictures>(picture, &asked); });
  };
  BarRig bar(sim::Profile::Named("k704vt"), TAVREL_TEST_OUT_DIR, options);
  ASSERT_TRUE(bar.ok);
  ASSERT_NE(bar.doc->GetStationDatabase(), nullptr);
  CTuner* tuner = bar.doc->GetTuner();
  ASSERT_NE(tuner, nullptr);
  ListsView view;
  ASSERT_TRUE(view.Open(&bar.app, slot::kCd, listmode::kTitle));
  CGroupList bands(&bar.app, slot::kTuner, &view, kindword::kSourceDevice, kSourceListBackground, &view.backDc);
  Bitmap shown;
  bands.GetRowPicture(1, &shown);
  EXPECT_FALSE(shown.IsNull());
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{tuner->GetBand(), tuner->GetPresetNo()}}));
}

// A changer whose slot count the test sets.
class SlotsDeck : public CDiscDeck {
 public:
  explicit SlotsDeck(BarRig& bar) : CDiscDeck(unit::kCdChanger, bar.app.m_pLink.get(), bar.doc.get(), bar.Unit(), nullptr) {}
  int Refresh() override { return 0; }
  int GetDiscSlotCount() override { return slots; }
  int slots = 5;
};

// A changer's group rows only grow as its slot count is read again, and
// stay without a model; a new source starts from its own slots.
TEST(SourceLists, AChangersGroupRowsOnlyGrow) {
  ListsRig rig(slot::kCd);
  ASSERT_TRUE(rig.ok);
  SlotsDeck deck(rig.bar);
  CGroupList list(&rig.bar.app, slot::kCd, &rig.view, kindword::kSourceDevice, kSourceListBackground, &rig.view.backDc);
  list.m_pDevice = &deck;
  list.SetListRect(4, 4, 300, 256);
  list.Initialize();
  ASSERT_EQ(list.GetRowCount(), 5);
  const struct {
    int slots;  // -1: no model
    int rows;
  } kSteps[] = {{3, 5}, {7, 7}, {-1, 7}};
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.slots);
    if (step.slots < 0) list.m_pDevice = nullptr;
    else deck.slots = step.slots;
    list.OnListEvent(CUpdateHint(hint::kCategoryCdChanger, HintCode::kTracksReloaded), 0, 0);
    EXPECT_EQ(list.GetRowCount(), step.rows);
    EXPECT_EQ(list.GetRowState(step.rows), 0) << "a new row's word";
  }
  list.SetSource(slot::kMd);
  ASSERT_NE(list.GetDevice(), nullptr);
  EXPECT_EQ(list.GetRowCount(), list.GetDevice()->GetDiscSlotCount());
  list.m_pDevice = nullptr;
}

// Every source with a disc database numbers its rows' records: the
// variant's double click in a display mode other than 0 opens a CD
// changer's row by its record.
TEST(SourceLists, TheVariantOpensADiscRowByItsRecordOutsideDisplayMode0) {
  ListsRig rig(slot::kCd);
  ASSERT_TRUE(rig.ok);
  CDiscDatabase* db = GetDiscDatabase(&rig.bar.app, GetDiscDatabaseIndex(&rig.bar.app, slot::kCd));
  ASSERT_NE(db, nullptr);
  auto* cd = dynamic_cast<CCdDeck*>(rig.view.group->GetDevice());
  ASSERT_NE(cd, nullptr);
  rig.bar.Panel(0x90, 0x50, {0x00, 0x02, 0x01, 0x00, 0x00});
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return cd->FindDiscRecord(2) >= 0; }));
  std::vector<int> records;
  for (int r = db->GetLink(0, 1); r >= 0; r = db->GetLink(r, 4)) records.push_back(r);
  ASSERT_GE(records.size(), 2u);
  CGroupListVariant list(&rig.bar.app, slot::kCd, &rig.view, kindword::kSourceDevice, kSourceListBackground, &rig.view.backDc);
  list.SetSelection(-1, 1, 0);
  list.SetListRect(4, 4, 300, 256);
  list.Initialize();
  list.SetDisplayMode(dispmode::kFiles);
  EXPECT_EQ(list.GetItemRecords(), records);
  RECT rc;
  list.GetRowRect(2, &rc);
  rig.view.hints.clear();
  list.OnLButtonDblClk(0, rc.left + 5, rc.top + 5);
  int opened = -99;
  for (const auto& h : rig.view.hints)
    if (h.code == listhint::kOpenItem) opened = h.v1;
  EXPECT_EQ(opened, records[1]);
}

TEST(SourceLists, TitlesFromAnotherDiscRecordOverwriteTheTracks) {
  ListsRig rig(slot::kCd);
  ASSERT_TRUE(rig.ok);
  CTrackList& tracks = *rig.view.tracks;
  CDiscDeck* cd = tracks.GetDevice();
  rig.bar.Panel(0x90, 0x50, {0x00, 0x02, 0x01, 0x00, 0x00});
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return cd->GetSlotRecord(2) >= 0; }));
  tracks.SetDisc(1, true);
  CDiscDatabase* db = GetDiscDatabase(&rig.bar.app, 1);
  ASSERT_NE(db, nullptr);
  {
    ListBoxes no(IDCANCEL);
    tracks.ApplyDatabaseTitles(db, cd->GetSlotRecord(2));
    tracks.ApplyDatabaseTitles(db, -1);
    ASSERT_EQ(no.texts.size(), 1u) << "only the question, and only for a record";
  }
  std::string title;
  cd->GetTrackTitle(kTextFirst, 1, &title, 1);
  EXPECT_EQ(title, "Opening Light") << "No keeps the titles";
  ListBoxes yes;
  tracks.ApplyDatabaseTitles(db, cd->GetSlotRecord(2));
  const char* kDisc2[] = {"Static Bloom", "Window Seat", "Tin Radio", "Slow Orbit",
                          "Kite Weather"};
  for (int row = 1; row <= 5; ++row) {
    cd->GetTrackTitle(kTextFirst, row, &title, 1);
    EXPECT_EQ(title, kDisc2[row - 1]) << row;
  }
  cd->GetTrackTitle(kTextFirst, 6, &title, 1);
  EXPECT_EQ(title, "Last Ferry Home") << "disc 2 has five tracks";
}

// A track whose record the disk damaged hides none of the disc's tracks
// after it: the title copy has a line for each, the damaged one's empty,
// and the disc's titles go onto every row but the damaged track's, which
// keeps its own.
TEST(SourceLists, TheTracksBehindADamagedOneAreCopiedAndApplied) {
  struct Case {
    const char* what;
    int track;          // of disc 2 (five tracks)
    std::size_t field;  // its 4 bytes at this offset point out of the file; kRecordSize: all garbled
  };
  const Case cases[] = {
      {"the second track garbled whole", 2, dbfmt::kRecordSize},
      {"the second track leading out of the file", 2, dbfmt::kOffNext},
      {"the first track garbled whole", 1, dbfmt::kRecordSize},
  };
  const std::vector<std::string> kDisc2 = {"Static Bloom", "Window Seat", "Tin Radio", "Slow Orbit", "Kite Weather"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListsRig rig(slot::kCd);
    ASSERT_TRUE(rig.ok);
    CTrackList& tracks = *rig.view.tracks;
    CDiscDeck* cd = tracks.GetDevice();
    rig.bar.Panel(0x90, 0x50, {0x00, 0x02, 0x01, 0x00, 0x00});
    ASSERT_TRUE(rig.bar.PumpUntil([&] { return cd->GetSlotRecord(2) >= 0; }));
    tracks.SetDisc(1, true);
    CDiscDatabase* db = GetDiscDatabase(&rig.bar.app, 1);
    ASSERT_NE(db, nullptr);
    const int disc = cd->GetSlotRecord(2);
    const int damaged = db->FindTrack(disc, c.track);
    ASSERT_GE(damaged, 0);
    std::string kept;
    cd->GetTrackTitle(kTextFirst, c.track, &kept, 1);
    ASSERT_FALSE(kept.empty());

    const std::string path = db->GetPath();
    ASSERT_EQ(db->Close(), 0);
    auto bytes = dbtest::ReadFile(path);
    const std::size_t record = dbfmt::RecordOffset(damaged);
    if (c.field == dbfmt::kRecordSize)
      std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(record), dbfmt::kRecordSize, 0xA5);
    else
      dbfmt::Put32(&bytes[record + c.field], 1000000);
    dbtest::WriteFile(path, bytes);
    ASSERT_EQ(db->Open(path), 0);

    std::string copy;
    for (int t = 1; t <= 5; ++t) copy += (t == c.track ? "" : kDisc2[static_cast<std::size_t>(t - 1)]) + "\r\n";
    EXPECT_EQ(ComposeTitleCopy(*db, disc, 0, false), copy);

    ListBoxes yes;
    tracks.ApplyDatabaseTitles(db, disc);
    EXPECT_EQ(yes.texts.size(), 1u) << "the question only";
    for (int row = 1; row <= 5; ++row) {
      SCOPED_TRACE(row);
      std::string title;
      cd->GetTrackTitle(kTextFirst, row, &title, 1);
      EXPECT_EQ(title, row == c.track ? kept : kDisc2[static_cast<std::size_t>(row - 1)]);
    }
  }
}

// A disc with fewer tracks pulls the keyboard-focus row onto its last row and
// the focus frame follows it there.
TEST(SourceLists, AShorterDiscMovesTheFocusFrameToItsLastRow) {
  ListsRig rig(slot::kCd);
  ASSERT_TRUE(rig.ok);
  CTrackList& tracks = *rig.view.tracks;
  CDiscDeck* cd = tracks.GetDevice();
  rig.bar.Panel(0x90, 0x50, {0x00, 0x02, 0x01, 0x00, 0x00});
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return cd->GetSlotRecord(2) >= 0; }));
  tracks.SetDisc(1, true);
  ASSERT_GT(tracks.GetRowCount(), 5);
  ASSERT_TRUE(tracks.EnterFocus());
  tracks.ShiftFocusRow(tracks.GetRowCount());
  const int before = tracks.GetFocusRow();
  tracks.SetDisc(2, true);
  ASSERT_EQ(tracks.GetRowCount(), 5);
  ASSERT_LT(tracks.GetRowCount(), before);
  EXPECT_EQ(tracks.GetFocusRow(), 5);
  const CFocusHighlight& focus = CSkinContext::GetFocusHighlight();
  EXPECT_EQ(focus.GetId(), kFocusIdListRow);
  const RECT shown = focus.GetRect(), want = tracks.FocusRowFrame();
  EXPECT_EQ(shown.top, want.top);
  EXPECT_EQ(shown.bottom, want.bottom);
  EXPECT_EQ(shown.left, want.left);
}

// A track list that counts the rows it redraws one by one.
class CountingTracks : public CTrackList {
 public:
  using CTrackList::CTrackList;
  void RedrawRow(int row) override {
    rows.push_back(row);
    CTrackList::RedrawRow(row);
  }
  std::vector<int> rows;
};

TEST(SourceLists, ACursorMoveRedrawsOnlyTheTwoRowsBesideTheAnimation) {
  ListsRig rig(slot::kCd);
  ASSERT_TRUE(rig.ok);
  CountingTracks list(&rig.bar.app, &rig.bar.app, slot::kCd, &rig.view, kindword::kSourceDevice, kSourceListBackground, &rig.view.backDc);
  list.SetListRectEx(ListsView::kTrackRect.left, ListsView::kTrackRect.top, ListsView::kTrackRect.right,
                     ListsView::kTrackRect.bottom);
  list.Initialize();
  list.SetDisc(1, false);
  list.GetDevice()->MarkTracks(3, 1, 0);
  list.Redraw();
  ASSERT_EQ(list.GetAnimationRow(), 3);
  list.rows.clear();
  list.OnListEvent(CUpdateHint(hint::kCategoryCdChanger, HintCode::kCurrentTrack, 1, 5), 0, 0);
  std::sort(list.rows.begin(), list.rows.end());
  EXPECT_EQ(list.rows, (std::vector<int>{3, 5}));
  // The animation row left the disc's rows: stopped with (113, 0xFFFF).
  rig.view.hints.clear();
  list.GetDevice()->MarkTracks(0, 0, 0);
  list.Redraw();
  EXPECT_EQ(list.GetAnimationRow(), 0);
  EXPECT_EQ(list.GetAnimation(), nullptr);
  bool stopped = false;
  for (const auto& h : rig.view.hints) stopped |= h.code == listhint::kAnimation && h.v1 == 0xFFFF;
  EXPECT_TRUE(stopped);
}

TEST(SourceLists, TrayOpenDiscOutAndInShowInTheLists) {
  ListsRig rig(slot::kCd);
  ASSERT_TRUE(rig.ok);
  CGroupList& groups = *rig.view.group;
  CTrackList& tracks = *rig.view.tracks;
  sim::Stereo& stereo = rig.bar.stereo;
  auto takeOut = [&](int slot) { return stereo.Do([&](sim::System& s) { return s.cd()->TakeOut(slot); }); };
  rig.bar.clock.Stop();  // the deck's waits after the tray moves pass at once
  // Someone at the stereo opens the tray,
  ASSERT_TRUE(stereo.CdTray(true));
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return Line1(groups, 1) == "-Tray Open-"; }));
  rig.bar.Settle();
  rig.view.hints.clear();
  // takes disc 1 out (the changer reports the slot emptied: the deck's
  // disc-state hint for it) and closes the tray: the slot is empty, the
  // changer stands on disc 2.
  std::optional<sim::ChangerDisc> first = takeOut(1);
  ASSERT_TRUE(first);
  ASSERT_TRUE(rig.bar.PumpUntil([&] {
    return std::any_of(rig.view.hints.begin(), rig.view.hints.end(), [](const auto& h) {
      return h.category == hint::kCategoryCdChanger && h.code == HintCode::kItemSelected && h.v1 == 1;
    });
  }));
  ASSERT_TRUE(stereo.CdTray(false));
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return Line1(groups, 1) == "-No Disc-"; }));
  EXPECT_EQ(groups.GetRowCount(), 5);
  rig.bar.Settle();
  EXPECT_EQ(Line1(groups, 1), "-No Disc-");
  ASSERT_EQ(stereo.Cd().disc, 2);

  // Opens it again, swaps disc 2 for the first disc and closes it: the
  // changer reads the new disc's TOC, the slot waits to be loaded.
  ASSERT_TRUE(stereo.CdTray(true));
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return Line1(groups, 2) == "-Tray Open-"; }));
  ASSERT_TRUE(takeOut(2));
  ASSERT_TRUE(stereo.Do([&](sim::System& s) { return s.cd()->PutIn(2, *first); }));
  ASSERT_TRUE(stereo.CdTray(false));
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return Line1(groups, 2) == "-Unloaded Disc-"; }));
  auto* cd = dynamic_cast<CCdDeck*>(tracks.GetDevice());
  ASSERT_NE(cd, nullptr);
  // The report of the new disc's TOC reached the deck (disc 2 had 5 tracks).
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return cd->GetTocEntry(2).lastTrack == 6; }));
  rig.bar.Settle();
  // A double click opens it in the track list: no tracks yet.
  const POINT p = rig.view.RowPoint(groups, 2, false);
  test::DoubleClick(rig.view.GetSafeHwnd(), p.x, p.y);
  test::Flush();
  EXPECT_EQ(tracks.m_nCurrentItem, 2);
  EXPECT_EQ(tracks.GetRowCount(), 0);
  // Read (as the window's reload does), both lists show it.
  cd->Reload();
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return Line1(groups, 2) == "Salt Air Sketches"; }));
  test::DoubleClick(rig.view.GetSafeHwnd(), p.x, p.y);
  test::Flush();
  ASSERT_EQ(tracks.GetRowCount(), 6);
  EXPECT_EQ(Line1(tracks, 5), "Low Water");
  EXPECT_EQ(tracks.GetRowTime(5), 6 * 60 + 20);
  EXPECT_EQ(Line1(groups, 1), "-No Disc-");
}

TEST(SourceLists, DoubleClickPlaysThatTrackAndOnlyThePlayingRowAnimates) {
  ListsRig rig(slot::kCd);
  ASSERT_TRUE(rig.ok);
  CTrackList& tracks = *rig.view.tracks;
  const POINT p = rig.view.RowPoint(tracks, 3, false);
  test::DoubleClick(rig.view.GetSafeHwnd(), p.x, p.y);
  test::Flush();
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return rig.bar.stereo.Cd().track == 3; }));
  EXPECT_EQ(rig.bar.stereo.Cd().disc, 1);
  EXPECT_EQ(rig.bar.stereo.Cd().play_state, sim::Changer::kPlay);
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return tracks.GetAnimationRow() == 3; }));
  const CAnimeBitmap* anim = tracks.GetAnimation();
  ASSERT_NE(anim, nullptr);
  // Its own timer: the id is the animation's address.
  EXPECT_EQ(anim->GetTimerId(), reinterpret_cast<UINT_PTR>(anim));
  EXPECT_TRUE(test::IsTimerSet(rig.view.GetSafeHwnd(), anim->GetTimerId()));
  EXPECT_EQ(test::TimerInterval(rig.view.GetSafeHwnd(), anim->GetTimerId()), CTrackList::kAnimationMs);
  EXPECT_FALSE(test::IsTimerSet(rig.view.GetSafeHwnd(), kTimerDragUp));
  EXPECT_FALSE(test::IsTimerSet(rig.view.GetSafeHwnd(), kTimerDragDown));
  const int frame = anim->GetFrameIndex();
  EXPECT_TRUE(test::FireTimer(rig.view.GetSafeHwnd(), anim->GetTimerId()));
  EXPECT_NE(anim->GetFrameIndex(), frame);
  EXPECT_GE(rig.view.CountHints(hint::kCategoryCdChanger, listhint::kAnimation), 1);
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), OutPath("lists_cd_playing.png")));
}

// The recording job as the lists see it: its state and whether it was
// stopped.
class JobDouble : public CAppRecJob {
 public:
  explicit JobDouble(int* state, int* stops) : state_(state), stops_(stops) {}
  int GetState() const override { return *state_; }
  int Stop() override {
    ++*stops_;
    return 0;
  }

 private:
  int* state_;
  int* stops_;
};

TEST(SourceLists, DoubleClickOnAnMdTrackAsksWhileARegistrationIsPending) {
  ListsRig rig(slot::kMd);
  ASSERT_TRUE(rig.ok);
  int state = 0, stops = 0;
  rig.bar.app.Parts().Provide<CAppRecJob>(
      [&](const PartContext&) { return std::make_unique<JobDouble>(&state, &stops); });
  // The document takes the job when its components are made again.
  ASSERT_EQ(rig.bar.doc->CreateComponents(), 0);
  ASSERT_NE(rig.bar.doc->GetRecJob(), nullptr);
  CTrackList& tracks = *rig.view.tracks;
  const struct {
    const char* name;
    int state;
    int answer;
    int stops;      // Stop calls expected
    bool plays;
    size_t boxes;
  } kCases[] = {
      {"recording: nothing", 3, IDOK, 0, false, 0},
      {"registration pending, Cancel", 1, IDCANCEL, 0, false, 1},
      {"registration pending, OK stops it", 1, IDOK, 1, false, 1},
      {"registration in progress: nothing", -1, IDOK, 0, false, 0},
      {"idle: plays", 0, IDOK, 0, true, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    state = c.state;
    stops = 0;
    ListBoxes boxes(c.answer);
    rig.bar.ClearReceived();
    const POINT p = rig.view.RowPoint(tracks, 4, false);
    tracks.OnLButtonDblClk(0, p.x, p.y);
    rig.bar.Settle();
    EXPECT_EQ(stops, c.stops);
    ASSERT_EQ(boxes.texts.size(), c.boxes);
    if (c.boxes != 0) {
      EXPECT_EQ(boxes.texts[0], LoadString(kIdsStopRegistration));
    }
    if (c.plays) {
      EXPECT_TRUE(rig.bar.PumpUntil([&] { return rig.bar.stereo.Md(0).track == 4; }));
    } else {
      EXPECT_NE(rig.bar.stereo.Md(0).track, 4);
    }
  }
}

// A job whose registered entries the MD list shows after the disc's tracks.
class EntriesJob : public CAppRecJob {
 public:
  explicit EntriesJob(const int* entries) : entries_(entries) {}
  int GetState() const override { return *entries_ > 0 ? 1 : 0; }
  int GetRegisteredCount(int) const override { return *entries_; }

 private:
  const int* entries_;
};

// Registered rows (or the deck's new track) added below a full page are
// scrolled into view, the last one at the bottom, also when the list read
// them before the registration or the recording pause was told; rows that
// fit, or a list read again, keep the page where it was.
TEST(SourceLists, RowsAddedBelowTheVisibleRowsAreScrolledIntoView) {
  int entries = 0;
  mbtest::RigOptions options;
  // The MD deck is made with the job.
  options.parts = [&](CPartRegistry& parts) {
    parts.Provide<CAppRecJob>([&](const PartContext&) { return std::make_unique<EntriesJob>(&entries); });
  };
  BarRig bar(sim::Profile::Named("k704vt"), TAVREL_TEST_OUT_DIR, options);
  ASSERT_TRUE(bar.ok);
  ListsView view;
  ASSERT_TRUE(view.Open(&bar.app, slot::kMd, listmode::kFileName));
  CTrackList& tracks = *view.tracks;
  const int disc = tracks.GetRowCount();
  const int page = tracks.GetVisibleRows();
  ASSERT_GT(page, disc);
  const int md = GetSourceFunctionCode(slot::kMd);
  const struct {
    const char* name;
    int entries;      // registered entries after the hint
    int category;
    HintCode code;
    int value;
    int first;        // the first visible row after it (0: the last row at the bottom)
  } kCases[] = {
      {"a registration that fits the page", page - disc, hint::kCategoryAll, HintCode::kUnitState, 22, 1},
      {"registrations below the page", page - disc + 5, hint::kCategoryAll, HintCode::kUnitState, 22, 0},
      {"more of them", page - disc + 9, hint::kCategoryAll, HintCode::kUnitState, 22, 0},
      {"the deck records on into a track of its own", page - disc + 10, md, HintCode::kCurrentTrack, 0, 0},
      {"the list read again: no new rows", page - disc + 10, md, HintCode::kTracksReloaded, 0, -1},
      {"the job lists the deck's new track: read again", page - disc + 11, hint::kCategoryAll,
       HintCode::kTracksReloaded, 1, -1},
      {"then the deck stands ready to record it", page - disc + 11, hint::kCategoryAll, HintCode::kUnitState, 22, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    int before = 0;
    tracks.GetVisibleRange(&before, nullptr);
    entries = c.entries;
    const int rows = disc + c.entries;
    const CUpdateHint h(c.category, c.code, c.code == HintCode::kCurrentTrack ? 1 : c.value,
                        c.code == HintCode::kCurrentTrack ? rows : 0);
    view.OnUpdate(nullptr, 0, &h);
    ASSERT_EQ(tracks.GetRowCount(), rows);
    int first = 0, last = 0;
    tracks.GetVisibleRange(&first, &last);
    if (c.first > 0) EXPECT_EQ(first, c.first);
    else if (c.first == 0) EXPECT_EQ(last, rows);
    else EXPECT_EQ(first, before);
  }
  // The page shows the last row.
  RECT rc;
  tracks.GetRowRect(disc + entries, &rc);
  EXPECT_FALSE(IsRectEmpty(rc));
}

TEST(SourceLists, RenamingAnMdTrackReachesTheDisc) {
  ListsRig rig(slot::kMd);
  ASSERT_TRUE(rig.ok);
  CTrackList& tracks = *rig.view.tracks;
  ASSERT_EQ(tracks.GetRowCount(), 7);
  EXPECT_EQ(Line1(tracks, 2), "Coffee at the Border");
  EXPECT_EQ(tracks.GetGapText(4), "LP2");
  EXPECT_EQ(tracks.GetGapText(1), "");
  std::string number;
  tracks.GetNumberText(2, &number);
  EXPECT_EQ(number, "002");
  ListBoxes boxes;
  Rename(rig, tracks, 2, "Tea at the Border", VK_ESCAPE);
  EXPECT_EQ(tracks.GetEditBox(), nullptr);
  EXPECT_EQ(rig.bar.stereo.Md(0).disc->tracks[1].title, "Coffee at the Border") << "cancelled";
  Rename(rig, tracks, 2, "Tea at the Border");
  rig.bar.Settle();
  EXPECT_EQ(rig.bar.stereo.Md(0).disc->tracks[1].title, "Tea at the Border");
  EXPECT_EQ(Line1(tracks, 2), "Tea at the Border");
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_GE(rig.view.CountHints(hint::kCategoryTitleWrite, listhint::kTitleWritten), 1);
  tracks.CancelRowEdit(tracks.GetEditRow());
}

TEST(SourceLists, ARefusedMdWriteShowsTheDeckTextOnce) {
  ListsRig rig(slot::kMd);
  ASSERT_TRUE(rig.ok);
  CTrackList& tracks = *rig.view.tracks;
  ListBoxes boxes;
  rig.bar.stereo.InjectFault(sim::Fault::Error(0xB0, -1, 0x0F, 1000));
  Rename(rig, tracks, 3, "Narrow Lanes");
  rig.bar.stereo.ClearFaults();
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_FALSE(boxes.texts[0].empty());
  EXPECT_EQ(rig.bar.stereo.Md(0).disc->tracks[2].title, "Wide Open Lanes");
  tracks.CancelRowEdit(tracks.GetEditRow());
}

// A title typed once the program has taken its lost link down: the lost
// link's own box tells the user (its Retry connects again), so the write
// that could not go out raises no second box; the title stays as it was.
TEST(SourceLists, ATitleTypedOnALostLinkRaisesNoBoxOfItsOwn) {
  ListsRig rig(slot::kMd);
  ASSERT_TRUE(rig.ok);
  CTrackList& tracks = *rig.view.tracks;
  ListBoxes boxes;
  rig.bar.app.GetLink()->Disconnect();
  Rename(rig, tracks, 3, "Narrow Lanes");
  EXPECT_EQ(boxes.texts, std::vector<std::string>{});
  EXPECT_EQ(rig.bar.stereo.Md(0).disc->tracks[2].title, "Wide Open Lanes");
  EXPECT_EQ(Line1(tracks, 3), "Wide Open Lanes");
  tracks.CancelRowEdit(tracks.GetEditRow());
}

TEST(SourceLists, ACdTrackTitleLandsInTheCdDatabase) {
  ListsRig rig(slot::kCd);
  ASSERT_TRUE(rig.ok);
  CTrackList& tracks = *rig.view.tracks;
  ListBoxes boxes;
  Rename(rig, tracks, 4, "Lantern Road");
  EXPECT_TRUE(boxes.texts.empty());
  CDiscDatabase* db = GetDiscDatabase(&rig.bar.app, 1);
  ASSERT_NE(db, nullptr);
  CDiscDeck* cd = tracks.GetDevice();
  std::string first, second;
  db->GetTrackTitles(cd->GetSlotRecord(1), 4, first, second);
  EXPECT_EQ(first, "Lantern Road");
  tracks.CancelRowEdit(tracks.GetEditRow());
}

TEST(SourceLists, PasteFillsTitlesAndArtistsByCapabilityAndStopsAtTheLastRow) {
  const struct {
    const char* name;
    const char* profile;
    bool artists;  // the main unit carries capability 0x20
  } kCases[] = {{"titles only", "k704vt", false}, {"titles and artists", "hard-disk", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ListsRig rig(slot::kCd, listmode::kFileName, ProfileNamed(c.profile));
    ASSERT_TRUE(rig.ok);
    CTrackList& tracks = *rig.view.tracks;
    const int rows = tracks.GetRowCount();
    ASSERT_GE(rows, 3);
    EXPECT_EQ((rig.bar.Unit()->GetCapabilities() & caps::kHd) != 0, c.artists);
    CDiscDeck* cd = tracks.GetDevice();
    {
      ListBoxes no(IDCANCEL);  // "No": nothing written
      EXPECT_FALSE(tracks.PasteTitles("Nothing\r\n"));
      std::string t;
      cd->GetTrackTitle(kTextFirst, 1, &t, 1);
      EXPECT_EQ(t, "Opening Light");
    }
    ListBoxes boxes;
    // Sixteen lines: more than the disc's rows take either way.
    std::string text;
    for (int i = 1; i <= 16; ++i) text += "Line " + std::to_string(i) + "\r\n";
    EXPECT_TRUE(tracks.PasteTitles(text));
    ASSERT_EQ(boxes.texts.size(), 1u) << "the overwrite question only";
    for (int row = 1; row <= rows; ++row) {
      std::string title, artist;
      cd->GetTrackTitle(kTextFirst, row, &title, 1);
      cd->GetTrackArtist(kTextFirst, row, &artist, 1);
      if (c.artists) {
        EXPECT_EQ(title, "Line " + std::to_string(2 * row - 1)) << row;
        EXPECT_EQ(artist, "Line " + std::to_string(2 * row)) << row;
      } else {
        EXPECT_EQ(title, "Line " + std::to_string(row)) << row;
      }
    }
    EXPECT_EQ(tracks.GetRowCount(), rows) << "no row beyond the disc";
    EXPECT_GE(rig.view.CountHints(hint::kCategoryCdChanger, listhint::kListBusy), 2);
  }
}

// A disc of two tracks whose model refuses a title for a track it has not.
class TwoTrackDeck : public CDiscDeck {
 public:
  TwoTrackDeck() : CDiscDeck(0, nullptr, nullptr, nullptr, nullptr) {}
  int GetTrackCount(int) override { return 2; }
  int SetTrackTitle(int, int track, std::string_view text, int) override {
    if (track > 2) return deckres::kTrackNotFound;
    titles.emplace_back(text);
    return 0;
  }
  std::vector<std::string> titles;
};

// Lines left over after the last row go to the model, which refuses them:
// the paste fails with its message.
TEST(SourceLists, APasteOfMoreLinesThanTracksReportsTheModelsRefusal) {
  ListsRig rig(slot::kCd);
  ASSERT_TRUE(rig.ok);
  TwoTrackDeck deck;
  CTrackList list(&rig.bar.app, &rig.bar.app, slot::kAudioFile, &rig.view, kindword::kSourceDevice, kSourceListBackground, &rig.view.backDc);
  list.m_pDevice = &deck;
  list.SetListRectEx(308, 4, 716, 256);
  list.Initialize();
  ASSERT_EQ(list.GetRowCount(), 2);
  ListBoxes boxes;
  EXPECT_FALSE(list.PasteTitles("One\r\nTwo\r\nThree\r\n"));
  EXPECT_EQ(deck.titles, (std::vector<std::string>{"One", "Two"}));
  ASSERT_EQ(boxes.texts.size(), 2u) << "the question, then the refusal";
  std::string refusal;
  deck.GetErrorText(deckres::kTrackNotFound, &refusal);
  EXPECT_EQ(boxes.texts[1], refusal);
  list.m_pDevice = nullptr;
}

TEST(SourceLists, CopiedTitlesPasteBackWithTheLastArtist) {
  ListsRig rig(slot::kCd);
  ASSERT_TRUE(rig.ok);
  CTrackList& tracks = *rig.view.tracks;
  ListBoxes boxes;
  EXPECT_TRUE(tracks.PasteTitlesHd("A\r\na\r\nB\r\nb\r\nC\r\nc\r\nD\r\nd\r\nE\r\ne\r\nF\r\nf\r\n"));
  std::string copied;
  tracks.CopyTitlesHd(&copied);
  EXPECT_EQ(copied, "A\r\na\r\nB\r\nb\r\nC\r\nc\r\nD\r\nd\r\nE\r\ne\r\nF\r\nf\r\n");
}

TEST(SourceLists, ClickShiftCtrlAndKeyboardSelectTracks) {
  ListsRig rig(slot::kCd);
  ASSERT_TRUE(rig.ok);
  CTrackList& tracks = *rig.view.tracks;
  const HWND h = rig.view.GetSafeHwnd();
  auto click = [&](int row, WPARAM extra) {
    const POINT p = rig.view.RowPoint(tracks, row, false);
    test::MouseDown(h, p.x, p.y, test::Button::Left, extra);
    test::MouseUp(h, p.x, p.y, test::Button::Left, extra);
    test::Flush();
  };
  click(2, 0);
  EXPECT_EQ(SelectedRows(tracks), (std::vector<int>{2}));
  EXPECT_EQ(rig.view.CountCommands(kCmdStartDrag), 1) << "a press on a row starts a drag";
  click(5, MK_SHIFT);
  EXPECT_EQ(SelectedRows(tracks), (std::vector<int>{2, 3, 4, 5}));
  click(3, MK_CONTROL);
  EXPECT_EQ(SelectedRows(tracks), (std::vector<int>{2, 4, 5}));
  EXPECT_GE(rig.view.CountHints(hint::kCategoryCdChanger, listhint::kTrackSelection), 1);

  // The keyboard: focus in (136, -3), two rows down, select only that one.
  const int cd = hint::kCategoryCdChanger;
  rig.bar.doc->Broadcast(CUpdateHint(cd, srchint::kFocusEnters, 5));
  EXPECT_EQ(tracks.GetFocusRow(), 0) << "only -3 enters";
  rig.bar.doc->Broadcast(CUpdateHint(cd, srchint::kFocusEnters, -3));
  EXPECT_EQ(tracks.GetFocusRow(), 1);
  rig.bar.doc->Broadcast(CUpdateHint(cd, srchint::kKeyNext));
  rig.bar.doc->Broadcast(CUpdateHint(cd, srchint::kKeyNext));
  EXPECT_EQ(tracks.GetFocusRow(), 3);
  rig.bar.doc->Broadcast(CUpdateHint(cd, srchint::kSpaceOnRow, 0));
  EXPECT_EQ(SelectedRows(tracks), (std::vector<int>{3}));
  rig.bar.doc->Broadcast(CUpdateHint(cd, srchint::kKeyPrevious));
  rig.bar.doc->Broadcast(CUpdateHint(cd, srchint::kSpaceOnRow, 2));
  EXPECT_EQ(SelectedRows(tracks), (std::vector<int>{2, 3}));
  rig.bar.doc->Broadcast(CUpdateHint(cd, srchint::kPagePressed, 1));
  EXPECT_EQ(tracks.GetFocusRow(), 6);
  rig.bar.doc->Broadcast(CUpdateHint(cd, srchint::kFocusLeavesBack));
  EXPECT_EQ(tracks.GetFocusRow(), 0);
}

TEST(SourceLists, AnEmptyListPassesTheFocusOnAndTitleLimitsFollowTheSource) {
  ListsRig rig(slot::kCd);
  ASSERT_TRUE(rig.ok);
  // The hard-disk unit is not in this stereo: its list is empty.
  CGroupList hd(&rig.bar.app, slot::kHd, &rig.view, kindword::kSourceDevice, kSourceListBackground, &rig.view.backDc);
  hd.SetListRect(0, 0, 200, 100);
  hd.Initialize();
  EXPECT_EQ(hd.GetRowCount(), 0);
  for (const int b : {1, 0}) {
    rig.view.hints.clear();
    hd.OnListEvent(CUpdateHint(hint::kCategoryHdUnit, srchint::kFocusEnters, -3, b), 0, 0);
    EXPECT_EQ(rig.view.CountHints(hint::kCategoryHdUnit, b == 1 ? srchint::kFocusLeavesForward : srchint::kFocusLeavesBack), 1) << b;
    EXPECT_EQ(hd.GetFocusRow(), 0);
  }
  rig.view.hints.clear();
  hd.OnListEvent(CUpdateHint(hint::kCategoryHdUnit, srchint::kFocusEnters, 0, 1), 0, 0);
  EXPECT_TRUE(rig.view.hints.empty());
  EXPECT_EQ(hd.GetItemLimit(), 127);
  EXPECT_EQ(rig.view.group->GetItemLimit(), 256);
  EXPECT_EQ(rig.view.tracks->GetItemLimit(), 256);
  // Where the lists lie in a view of 800 x 500, and in the dubbing window.
  const RECT client{0, 0, 800, 500};
  EXPECT_EQ(rig.view.tracks->GetListArea(client), (RECT{0, 100, 776, 433}));
  CTrackList dubbing(&rig.bar.app, &rig.bar.app, slot::kCd, &rig.view, dispflag::kDubbingWindow | dispflag::kDubbingSource, kSourceListBackground,
                     &rig.view.backDc);
  EXPECT_EQ(dubbing.GetListArea(client), (RECT{0, 100, 358, 433}));
  CGroupListVariant variant(&rig.bar.app, slot::kCd, &rig.view, dispflag::kDubbingWindow | dispflag::kDubbingSource,
                            kSourceListBackground, &rig.view.backDc);
  EXPECT_EQ(variant.GetListArea(client), (RECT{105, 44, 358, 433}));
  // A bare track-list base takes no row selection from a press.
  CSourceListEx bare(&rig.bar.app, &rig.bar.app, slot::kCd, &rig.view, kindword::kSourceDevice, kSourceListBackground, &rig.view.backDc);
  bare.SetListRect(0, 0, 200, 100);
  bare.Initialize();
  rig.view.hints.clear();
  bare.OnLButtonDown(0, 20, 5);
  EXPECT_EQ(rig.view.CountHints(hint::kCategoryAll, srchint::kEndEdits), 0);
}

TEST(SourceLists, DragScrollsAtTheEdgesOnTheTestClockAndMarksTheDropRow) {
  ListsRig rig(slot::kCd, listmode::kFileName, panetest::LongDiscProfile(40));
  ASSERT_TRUE(rig.ok);
  CTrackList& tracks = *rig.view.tracks;
  ASSERT_EQ(tracks.GetRowCount(), 40);
  const HWND h = rig.view.GetSafeHwnd();
  int first = 0, last = 0;
  tracks.GetVisibleRange(&first, &last);
  ASSERT_EQ(first, 1);
  test::SetManualTimers(true);
  // The lower half of the last visible row: the marker under it, in the
  // marker colour at once, and the downward timer.
  RECT rc;
  tracks.GetRowRect(last, &rc);
  // The cursor stays there while the list scrolls under it.
  test::MouseMove(h, rc.left + 40, rc.bottom - 3);
  tracks.DrawDropLine(rc.left + 40, rc.bottom - 3);
  EXPECT_EQ(tracks.GetDropMarkerRow(), last);
  EXPECT_EQ(rig.view.back.GetPixel(rc.left + 40, rc.bottom), kDropMarkerColour);
  EXPECT_TRUE(test::IsTimerSet(h, kTimerDragDown));
  EXPECT_EQ(test::TimerInterval(h, kTimerDragDown), kDragScrollMs);
  test::AdvanceTimers(kDragScrollMs);
  EXPECT_EQ(tracks.GetFirstVisible(), 2);
  EXPECT_EQ(tracks.GetDropMarkerRow(), last + 1);
  test::AdvanceTimers(kDragScrollMs);
  EXPECT_EQ(tracks.GetFirstVisible(), 3);
  // The middle of the list stops it and tells the owner (40).
  tracks.GetVisibleRange(&first, &last);
  tracks.GetRowRect(first + 4, &rc);
  const size_t before = rig.view.commands.size();
  tracks.DrawDropLine(rc.left + 40, rc.top + 12);
  test::Flush();
  EXPECT_FALSE(test::IsTimerSet(h, kTimerDragDown));
  EXPECT_FALSE(test::IsTimerSet(h, kTimerDragUp));
  EXPECT_GT(rig.view.CountCommands(kCmdDragScrollStop), 0);
  EXPECT_GT(rig.view.commands.size(), before);
  EXPECT_EQ(tracks.GetDropMarkerRow(), first + 4);
  // The upper half of the first visible row (not row 1): the upward timer.
  tracks.GetRowRect(first, &rc);
  test::MouseMove(h, rc.left + 40, rc.top + 2);
  tracks.DrawDropLine(rc.left + 40, rc.top + 2);
  EXPECT_EQ(tracks.GetDropMarkerRow(), first - 1);
  EXPECT_TRUE(test::IsTimerSet(h, kTimerDragUp));
  test::AdvanceTimers(kDragScrollMs);
  EXPECT_EQ(tracks.GetFirstVisible(), first - 1);
  EXPECT_EQ(tracks.GetDropMarkerRow(), first - 2);
  // Leaving the list stops the timers; (-1, -1) only takes the marker away.
  tracks.DrawDropLine(-5, 5);
  EXPECT_FALSE(test::IsTimerSet(h, kTimerDragUp));
  EXPECT_EQ(tracks.GetDropMarkerRow(), -1);
  test::SetManualTimers(false);
  // The drop row: the half-row rule towards the dragged row.
  tracks.GetRowRect(tracks.GetFirstVisible() + 2, &rc);
  const int row = tracks.GetFirstVisible() + 2;
  EXPECT_EQ(tracks.GetDropRow(rc.left + 40, rc.bottom - 2, 1, 40), row + 1);
  EXPECT_EQ(tracks.GetDropRow(rc.left + 40, rc.top + 1, 1, 1), row - 1);
  EXPECT_EQ(tracks.GetDropRow(rc.left + 40, rc.bottom - 2, 1, 1), row);
  EXPECT_EQ(tracks.GetDropRow(rc.left + 40, rc.top + 1, 0, 40), row);
  // The exact middle line counts as the upper half, as the drop classes do.
  const int middle = rc.top + (rc.bottom - rc.top) / 2;
  EXPECT_EQ(tracks.GetDropRow(rc.left + 40, middle, 1, 1), row - 1);
  EXPECT_EQ(tracks.GetDropRow(rc.left + 40, middle, 1, 40), row);
}

// The PC audio files' model as the lists read it, with albums 1 to 6: 0 is
// My Album, 4 a folder holding 5 and 6.
class FakeAlbums : public CDiscDeck, public CPcAlbumsApi {
 public:
  FakeAlbums() : CDiscDeck(0, nullptr, nullptr, nullptr, nullptr) {}
  int GetCurrentAlbum() const override { return current; }
  int GetRecordKind(int record) override { return record == 4 ? kKindFolder : 1; }
  std::vector<int> GetChildren(int record) override {
    return record == 4 ? std::vector<int>{5, 6} : std::vector<int>{};
  }
  void GetAlbumText(int, std::string* out, int record) override { *out = "Album " + std::to_string(record); }
  int SetAlbumTitle(int, const std::string&, int) override { return 0; }
  int GetTrackFileType(int, int) override { return kTypeMp3; }
  int IsAlbumTrackMissing(int track, int) override { return track == 2; }
  PlayState CurrentPlayState() override { return PlayState::kPlay; }
  int current = 3;
};

class AlbumList : public CGroupList {
 public:
  using CGroupList::CGroupList;
  void SetAlbums(std::vector<int> records) {
    m_items = std::move(records);
    CountRows();
    ResetRowStates(true);
  }
  // The model's albums changed, the list not told yet.
  void ChangeAlbumsUnseen(std::vector<int> records) { m_items = std::move(records); }
  // Bound to the model, placed where the lists view shows its albums.
  void Place(FakeAlbums& model) {
    m_pDevice = &model;
    SetListRect(ListsView::kGroupRect.left, ListsView::kGroupRect.top, ListsView::kGroupRect.right,
                ListsView::kGroupRect.bottom);
    Initialize();
  }
};

class EraseDouble : public CEraseDialogApi {
 public:
  explicit EraseDouble(std::vector<std::vector<int>>* runs) : runs_(runs) {}
  int Run(int, const std::vector<int>& items, int, int) override {
    runs_->push_back(items);
    return 0;
  }

 private:
  std::vector<std::vector<int>>* runs_;
};

TEST(SourceLists, AlbumEraseRefusesMyAlbumAndTheCurrentAlbum) {
  ListsRig rig(slot::kCd);
  ASSERT_TRUE(rig.ok);
  std::vector<std::vector<int>> runs;
  rig.bar.app.Parts().Provide<CEraseDialogApi>(
      [&runs](const PartContext&) { return std::make_unique<EraseDouble>(&runs); });
  FakeAlbums model;
  const struct {
    const char* name;
    std::vector<int> rows;  // rows selected (row n shows album n - 1)
    int message;            // 0: the dialog runs
  } kCases[] = {
      {"nothing selected", {}, kIdsMyAlbumErase},
      {"My Album first", {1, 3}, kIdsMyAlbumErase},
      {"the current album", {3, 4}, kIdsCurrentAlbumErase},
      {"a folder holding the current album", {5}, kIdsCurrentAlbumErase},
      {"other albums", {2, 3}, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    AlbumList list(&rig.bar.app, slot::kAudioFile, &rig.view, kindword::kSourceDevice, kSourceListBackground, &rig.view.backDc);
    list.m_pDevice = &model;
    model.current = c.name == std::string("a folder holding the current album") ? 6 : 3;
    list.SetListRect(0, 0, 200, 200);
    list.Initialize();
    list.SetAlbums({0, 1, 2, 3, 4, 5, 6});
    for (int row : c.rows) list.SelectRows(row, 1);
    ListBoxes boxes;
    runs.clear();
    rig.view.hints.clear();
    list.OnListEvent(CUpdateHint(hint::kCategoryAudioFiles, listhint::kRunItemCommand, 5), 0, 0);
    if (c.message != 0) {
      ASSERT_EQ(boxes.texts.size(), 1u);
      EXPECT_EQ(boxes.texts[0], LoadString(c.message));
      EXPECT_TRUE(runs.empty());
    } else {
      EXPECT_TRUE(boxes.texts.empty());
      ASSERT_EQ(runs.size(), 1u);
      EXPECT_EQ(runs[0], (std::vector<int>{1, 2, 0}));
      EXPECT_EQ(rig.view.CountHints(hint::kCategoryAll, listhint::kListChanged), 1);
    }
  }
}

// A state report of no state, of the two numbers no unit names, of the
// tray open or of the recording pause reads the albums again (the count
// and the rows' states); a playing, recording or searching deck keeps them.
TEST(SourceLists, AlbumsAreReadAgainOnTheStatesThatAskForIt) {
  ListsRig rig(slot::kCd);
  ASSERT_TRUE(rig.ok);
  FakeAlbums model;
  AlbumList list(&rig.bar.app, slot::kAudioFile, &rig.view, kindword::kSourceDevice, kSourceListBackground, &rig.view.backDc);
  list.Place(model);
  const struct {
    PlayState state;
    bool readAgain;
  } cases[] = {{PlayState::kNone, true},     {PlayState::kReloadRowsA, true},   {PlayState::kReloadRowsB, true},
               {PlayState::kTrayOpen, true}, {PlayState::kRecordStandby, true}, {PlayState::kPlay, false},
               {PlayState::kRecord, false},  {PlayState::kSearchForward, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state);
    list.SetAlbums({0, 1, 2, 3});
    list.SelectRows(2, 1);
    ASSERT_NE(list.GetRowState(2) & kRowSelected, 0);
    list.ChangeAlbumsUnseen({0, 1, 2, 3, 4, 5});
    list.OnListEvent(CUpdateHint(hint::kCategoryAudioFiles, listhint::kDeviceState, PlayStateByte(c.state)), 0, 0);
    EXPECT_EQ(list.GetRowCount(), c.readAgain ? 6 : 4);
    EXPECT_EQ(list.GetRowState(2) & kRowSelected, c.readAgain ? 0 : kRowSelected);
  }
}

TEST(SourceLists, PcAudioAlbumsMarkThePlayingAlbumAndDragFromTheirRowsOnly) {
  ListsRig rig(slot::kCd);
  ASSERT_TRUE(rig.ok);
  FakeAlbums model;
  AlbumList list(&rig.bar.app, slot::kAudioFile, &rig.view, kindword::kSourceDevice, kSourceListBackground, &rig.view.backDc);
  list.Place(model);
  list.SetAlbums({0, 1, 2, 3});
  EXPECT_EQ(Line1(list, 2), "Album 1");
  EXPECT_EQ(list.GetRowState(4) & 0xFFFF, trackflag::kMark) << "album 3 plays";
  // While the files play, hint (1, 17) marks the album the model plays.
  model.current = 2;
  list.OnListEvent(CUpdateHint(hint::kCategoryAudioFiles, listhint::kDeviceState, PlayStateByte(PlayState::kPlay)), 0, 0);
  EXPECT_EQ(list.GetRowState(3) & 0xFFFF, trackflag::kMark);
  // A press on a row's number starts a drag (33); below the last album none.
  RECT rc;
  list.GetRowRect(2, &rc);
  rig.view.commands.clear();
  list.OnLButtonDown(0, rc.left + 5, rc.top + 5);
  list.OnLButtonDown(0, rc.left + 5, rc.top + 5 + 3 * list.GetRowHeightPx());
  test::Flush();
  EXPECT_EQ(rig.view.CountCommands(kCmdStartDrag), 1);
  // The drop marker shows only in the music-file folders (display mode 1).
  list.DrawDropLine(rc.left + 60, rc.bottom - 3);
  EXPECT_EQ(list.GetDropMarkerRow(), -1);
  list.SetDisplayMode(dispmode::kFiles);
  list.DrawDropLine(rc.left + 60, rc.bottom - 3);
  EXPECT_EQ(list.GetDropMarkerRow(), 2);
  EXPECT_EQ(rig.view.back.GetPixel(rc.left + 60, rc.bottom), kDropMarkerColour);
  // A double click opens the album by its record (131).
  rig.view.hints.clear();
  list.OnLButtonDblClk(0, rc.left + 5, rc.top + 5);
  ASSERT_EQ(rig.view.CountHints(hint::kCategoryAudioFiles, listhint::kOpenItem), 1);
  for (const auto& h : rig.view.hints)
    if (h.code == listhint::kOpenItem) {
      EXPECT_EQ(h.v1, 1);
    }
}

// The variant's rows of the music files on fixed albums (the index is not
// read from the database).
class AlbumVariant : public CGroupListVariant {
 public:
  using CGroupListVariant::CGroupListVariant;
  void RebuildItemIndex() override {}
  void SetAlbums(std::vector<int> records) {
    m_items = std::move(records);
    CountRows();
    ResetRowStates(true);
  }
};

// A hint that reloads the variant's rows rebuilds their words before they
// are drawn: the mark moves to the album now playing on screen at once,
// and a new current item of the same value leaves the rows alone.
TEST(SourceLists, TheVariantDrawsTheRebuiltRowsOfAReload) {
  ListsRig rig(slot::kCd);
  ASSERT_TRUE(rig.ok);
  FakeAlbums model;
  AlbumVariant list(&rig.bar.app, slot::kAudioFile, &rig.view, kindword::kSourceDevice, kSourceListBackground, &rig.view.backDc);
  list.m_pDevice = &model;
  list.SetListRect(ListsView::kGroupRect.left, ListsView::kGroupRect.top, ListsView::kGroupRect.right,
                   ListsView::kGroupRect.bottom);
  list.Initialize();
  list.SetAlbums({0, 1, 2, 3});
  ASSERT_EQ(list.GetRowState(4) & 0xFFFF, trackflag::kMark);
  list.OnListEvent(CUpdateHint(hint::kCategoryAudioFiles, HintCode::kItemSelected), 0, 0);  // redraw
  // The colour of a row's ground, right of its title.
  const auto ground = [&](int row) {
    RECT rc;
    list.GetRowRect(row, &rc);
    return rig.view.back.GetPixel(rc.right - 9, rc.top + 3);
  };
  const COLORREF plain = ground(2), marked = ground(4);
  ASSERT_NE(plain, marked);
  model.current = 2;
  list.OnListEvent(CUpdateHint(hint::kCategoryAudioFiles, HintCode::kTracksReloaded), 0, 0);
  EXPECT_EQ(list.GetRowState(3) & 0xFFFF, trackflag::kMark);
  EXPECT_EQ(ground(3), marked);
  EXPECT_EQ(ground(4), plain);
  // Hint 6 for the current item changes nothing.
  model.current = 1;
  list.OnListEvent(CUpdateHint(hint::kCategoryAudioFiles, HintCode::kCurrentDisc, list.m_nCurrentItem), 0, 0);
  EXPECT_EQ(list.GetRowState(3) & 0xFFFF, trackflag::kMark);
  EXPECT_EQ(list.GetRowState(2) & 0xFFFF, 0);
  list.m_pDevice = nullptr;
}

TEST(SourceLists, PcAudioTracksShowFileTypesAndMissingFiles) {
  ListsRig rig(slot::kCd);
  ASSERT_TRUE(rig.ok);
  FakeAlbums model;
  CTrackList list(&rig.bar.app, &rig.bar.app, slot::kAudioFile, &rig.view, kindword::kSourceDevice, kSourceListBackground, &rig.view.backDc);
  list.m_pDevice = &model;
  list.SetListRect(0, 0, 300, 200);
  list.Initialize();
  EXPECT_EQ(list.GetGapText(1), "MP3");
  EXPECT_TRUE(list.HasGapColumn());
  EXPECT_EQ(list.GetTextColour(0, 2), CTrackList::kMissingFileColour);
  EXPECT_NE(list.GetTextColour(0, 1), CTrackList::kMissingFileColour);
  std::string number;
  list.GetNumberText(7, &number);
  EXPECT_EQ(number, "07");
  // A source without a number format draws an empty number.
  CTrackList tuner(&rig.bar.app, &rig.bar.app, slot::kTuner, &rig.view, kindword::kSourceDevice, kSourceListBackground, &rig.view.backDc);
  number = "stale";
  tuner.GetNumberText(3, &number);
  EXPECT_EQ(number, "");
}

// A long operation of the unit (hint 30, value 1) marks the scroll bars of
// the track list and of the device tree busy: a press and a drag on them
// move nothing until the end of the operation (value 0) gives them back.
TEST(SourceLists, ALongOperationMarksTheBarsOfTheTrackListAndTheTreeBusy) {
  ListsRig rig(slot::kCd, listmode::kFileName, panetest::LongDiscProfile(40));
  ASSERT_TRUE(rig.ok);
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return rig.view.tracks->GetRowCount() == 40; }));
  panetest::MediaView treeView;
  ASSERT_TRUE(treeView.Open(&rig.bar.app, [&](Window* w, Dc* dc) {
    return std::make_unique<CDeviceMedia>(&rig.bar.app, &rig.bar.app, slot::kCd, w, kindword::kSourceDevice, dc);
  }));
  // Three rows of the tree show: it scrolls too.
  const RECT small{4, 4, 256, 4 + 3 * 16};
  treeView.tree->SetListRect(small.left, small.top, small.right, small.bottom, true);
  CScrollList* bars[] = {rig.view.tracks.get(), treeView.tree.get()};
  for (CScrollList* list : bars) ASSERT_GT(list->GetTotalRows(), list->GetVisibleRows());

  // How far a press on the down arrow, and then a drag of the thumb from
  // the first row, scroll a list; it goes back to its first row after.
  auto scrolled = [](CScrollList& list) {
    CListScrollBar& bar = *list.GetScrollBar();
    const RECT down = bar.GetDownRect();
    const POINT arrow{(down.left + down.right) / 2, (down.top + down.bottom) / 2};
    list.OnLButtonDown(MK_LBUTTON, arrow.x, arrow.y);
    list.OnLButtonUp(0, arrow.x, arrow.y);
    test::Flush();
    const int byArrow = list.GetFirstVisible() - 1;
    list.ScrollTo(1, true);
    const RECT thumb = bar.GetThumbRect();
    const POINT grip{(thumb.left + thumb.right) / 2, thumb.top + 1};
    list.OnLButtonDown(MK_LBUTTON, grip.x, grip.y);
    list.OnMouseMove(MK_LBUTTON, grip.x, grip.y + 12);
    list.OnLButtonUp(0, grip.x, grip.y + 12);
    test::Flush();
    const int byDrag = list.GetFirstVisible() - 1;
    list.ScrollTo(1, true);
    return std::pair{byArrow, byDrag};
  };
  auto busy = [&](int value) {
    const CUpdateHint h(GetSourceFunctionCode(slot::kCd), HintCode::kBusy, value);
    rig.bar.doc->UpdateAllViews(nullptr, hint::kHintNumber, &h);
  };
  busy(1);
  for (CScrollList* list : bars) {
    EXPECT_TRUE(list->IsBarBusy());
    EXPECT_EQ(scrolled(*list), (std::pair{0, 0}));
  }
  busy(0);
  for (CScrollList* list : bars) {
    EXPECT_FALSE(list->IsBarBusy());
    const auto [byArrow, byDrag] = scrolled(*list);
    EXPECT_EQ(byArrow, 1) << "the arrow scrolls again";
    EXPECT_GT(byDrag, 0) << "the thumb scrolls again";
  }
}

// A deck that stands for a source's discs without a unit behind it: its
// slots show the base deck's texts.
class StandInDeck : public CDiscDeck {
 public:
  StandInDeck(BarRig& bar, UnitAddress address) : CDiscDeck(address, bar.app.m_pLink.get(), bar.doc.get(), bar.Unit(), nullptr) {}
  int Refresh() override { return 0; }
};

// A new disc of the PC sources' group lists shows its title on one line,
// unless the file name was chosen; the other sources keep their mode. The
// anchor of a Shift-click is gone with the disc.
TEST(SourceLists, APcSourcesGroupListNamesANewDiscOnOneLine) {
  ListsRig rig(slot::kCd);
  ASSERT_TRUE(rig.ok);
  const struct {
    const char* name;
    FunctionSlot source;
    UnitAddress address;
    TitleMode mode, after;
  } cases[] = {
      {"PC CD, both titles", slot::kPcCd, unit::kPcCd, listmode::kTitleOverFile, listmode::kTitle},
      {"PC CD, file name", slot::kPcCd, unit::kPcCd, listmode::kFileName, listmode::kFileName},
      {"music files, both titles", slot::kAudioFile, unit::kPcFiles, listmode::kTitleOverFile, listmode::kTitle},
      {"CD changer, both titles", slot::kCd, unit::kCdChanger, listmode::kTitleOverFile, listmode::kTitleOverFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StandInDeck deck(rig.bar, c.address);
    CGroupList list(&rig.bar.app, c.source, &rig.view, kindword::kSourceDevice, kSourceListBackground, &rig.view.backDc);
    list.m_pDevice = &deck;
    list.SetModeWord(c.mode);
    list.SetListRect(4, 4, 300, 256);
    list.Initialize();
    list.SetDisc(1, false);
    // The music files list their albums, which the stand-in has not.
    const bool rows = list.GetRowCount() > 0;
    if (rows) {
      list.ToggleRow(1);
      ASSERT_EQ(list.GetAnchorRow(), 1);
    }
    list.SetDisc(2, false);
    EXPECT_EQ(list.GetModeWord(), c.after);
    EXPECT_EQ(list.GetAnchorRow(), 0);
    if (rows) {
      std::string first, second;
      list.GetRowTexts(1, &first, &second);
      EXPECT_FALSE(first.empty());
      EXPECT_EQ(second.empty(), c.after != listmode::kTitleOverFile) << "one title line";
    }
    // A new group filter takes the rows as a new disc does.
    list.SetModeWord(c.mode);
    if (rows) list.ToggleRow(1);
    list.SetGroupFilter(0, 1);
    EXPECT_EQ(list.GetModeWord(), c.after);
    EXPECT_EQ(list.GetAnchorRow(), 0);
    list.m_pDevice = nullptr;
  }
}

// A disc row's thumbnail comes from the deck's jacket folder only: a name
// stored in the disc's record that leads out of it shows no picture.
TEST(SourceLists, GroupRowThumbnailsComeFromTheJacketFolderOnly) {
  ListsRig rig(slot::kCd);
  ASSERT_TRUE(rig.ok);
  CGroupList& group = *rig.view.group;
  auto* cd = dynamic_cast<CCdDeck*>(group.GetDevice());
  ASSERT_NE(cd, nullptr);
  CDiscDatabase* db = GetDiscDatabase(&rig.bar.app, GetDiscDatabaseIndex(&rig.bar.app, slot::kCd));
  ASSERT_NE(db, nullptr);
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return cd->FindDiscRecord(1) >= 0; }));
  const int record = cd->FindDiscRecord(1);
  const std::string folder = cd->GetJacketFolder();
  ASSERT_FALSE(folder.empty());
  std::filesystem::create_directories(folder);
  panetest::WriteBmp(folder + "cover.bmp");
  panetest::WriteBmp(folder + "../outside.bmp");
  for (const auto& [stored, shown] : {std::pair{"cover.bmp", true}, std::pair{"../outside.bmp", false}}) {
    SCOPED_TRACE(stored);
    ASSERT_EQ(db->SetJacketFile(record, stored), 0);
    ASSERT_EQ(db->SetJacketFile2(record, stored), 0);
    Bitmap picture;
    group.GetRowPicture(1, &picture);
    EXPECT_EQ(!picture.IsNull(), shown);
  }
}

// The hard-disk unit's albums and play lists hold copies of CD tracks: a
// changed track title (hint 153: album, track) redraws a list only when it
// holds a track of the same CD.
class CdCopiesHd : public panetest::FakeHd {
 public:
  explicit CdCopiesHd(BarRig& bar) : FakeHd(bar.app.m_pLink.get(), bar.doc.get(), bar.Unit()) {}
  int GetTrackCount(int) override { return 3; }
  void GetTrackTitle(int, int track, std::string* out, int) override {
    ++reads;
    *out = "Track " + std::to_string(track);
  }
  int CountTrackInAlbum(int album, int track, int otherAlbum) override {
    asked.push_back({album, track, otherAlbum});
    return sameCd;
  }
  int reads = 0, sameCd = 0;
  std::vector<std::array<int, 3>> asked;
};

TEST(SourceLists, AnHdTitleChangeRedrawsTheListsHoldingATrackOfItsCd) {
  ListsRig rig(slot::kCd);
  ASSERT_TRUE(rig.ok);
  CdCopiesHd hd(rig.bar);
  CTrackList list(&rig.bar.app, &rig.bar.app, slot::kHd, &rig.view, kindword::kSourceDevice, kSourceListBackground, &rig.view.backDc);
  list.m_pDevice = &hd;
  list.SetListRectEx(308, 4, 716, 256);
  list.Initialize();
  list.SetDisc(7, true);
  ASSERT_EQ(list.GetRowCount(), 3);
  for (const int same : {0, 2}) {
    SCOPED_TRACE(same);
    hd.sameCd = same;
    hd.reads = 0;
    hd.asked.clear();
    list.OnListEvent(CUpdateHint(hint::kCategoryAll, HintCode::kTitleChanged, 501, 2), 0, 0);
    EXPECT_EQ(hd.asked, (std::vector<std::array<int, 3>>{{501, 2, 7}}));
    EXPECT_EQ(hd.reads > 0, same > 0) << "the rows are read again to be drawn";
  }
  list.m_pDevice = nullptr;
}

}  // namespace
