// The information pane's panel over fixture disc databases in the running
// document: the header (artist, genre, URL), the label and both lists
// reading and writing the database, the list mode following the record,
// the deletion of disc records behind the erase dialog, and the "New
// Mode(MD Only)" menu button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "discdb/disc_database.h"
#include "discdb/genre_table.h"
#include "panes/db_track_lists.h"
#include "panes/header_source_panel.h"
#include "panes/list_services.h"
#include "panes/pane_header.h"
#include "platform/ui/menu.h"
#include "platform/ui/msgbox.h"
#include "tests/panes/panes_test_util.h"
#include "tests/panes/source_panel_rig.h"
#include "units/disc_deck.h"
#include "units/update_hint.h"

using namespace plat;
using panetest::OutPath;

namespace {

constexpr std::uint32_t kInfoFlags = dispflag::kModeInfo | dispflag::kSourceWindow;


struct FixtureTrack {
  const char* first;
  const char* second;
  int seconds;
  int recMode;  // 0 to 3
};

// A disc record with its titles (first and second field), artist, genre,
// URL and tracks.
int AddDisc(CDiscDatabase* db, const char* first, const char* second, const char* artist, int genre, const char* url,
            std::initializer_list<FixtureTrack> tracks) {
  DiscTextInfo info;
  std::strncpy(info.title, first, sizeof info.title - 1);
  std::strncpy(info.title2, second, sizeof info.title2 - 1);
  std::strncpy(info.artist, artist, sizeof info.artist - 1);
  std::strncpy(info.url, url, sizeof info.url - 1);
  info.genre = static_cast<std::uint8_t>(genre);
  const int record = db->AddDisc(info);
  int b = 0;
  for (const FixtureTrack& t : tracks) {
    db->InsertTrack(record, b++);
    db->SetTrackTitle(record, b, 0, t.first);
    db->SetTrackTitle(record, b, 1, t.second);
    db->SetTrackTime(record, b, static_cast<std::uint16_t>(t.seconds));
    // The flags keep the mode inverted in bits 1-2.
    db->SetTrackFlags(record, b, static_cast<std::uint8_t>((3 - t.recMode) << 1));
  }
  return record;
}

std::vector<int> TopLevel(CDiscDatabase* db) {
  std::vector<int> out;
  for (int r = db->GetLink(0, 1); r >= 0; r = db->GetLink(r, 4)) out.push_back(r);
  return out;
}

using panetest::Boxes;

class EraseAnswer : public CEraseDialogApi {
 public:
  EraseAnswer(int answer, int* runs) : answer_(answer), runs_(runs) {}
  int Run(int, const std::vector<int>&, int, int) override {
    ++*runs_;
    return answer_;
  }

 private:
  int answer_;
  int* runs_;
};

// The stereo and its document; the information panel opens over a database
// once the fixture records are in.
struct InfoRig {
  InfoRig() : bar(panetest::PanelProfile(), TAVREL_TEST_OUT_DIR) {
    if (!bar.ok) return;
    testparts::SetNeighbours(bar.app, &n);
    ok = bar.doc->CreateComponents() == 0;
  }
  ~InfoRig() { testparts::SetNeighbours(bar.app, nullptr); }
  bool Open(int dbIndex, TitleMode titleMode, int listMode = CSourcePanel::kListVariant) {
    view.takeAllHints = true;
    return view.OpenWith(&bar.app, titleMode, listMode, [&](Window* w, Dc* dc) {
      return std::make_unique<CHeaderSourcePanel>(&bar.app, slot::kCd, w, kInfoFlags, dbIndex, dc);
    });
  }
  CHeaderSourcePanel& panel() { return static_cast<CHeaderSourcePanel&>(*view.panel); }
  CDiscDatabase* Db(int index) { return GetDiscDatabase(&bar.app, index); }
  // The selector's click on a record: the selection, then hint 102.
  void ShowRecord(int record, int kind = 3) {
    panel().SetMediaSelection(record, kind, 0);
    sourcelist::Send(&bar.app, CUpdateHint(12, HintCode::kRecordDoubleClick, record));
    bar.Settle();
  }
  panetest::MediaNeighbours n;
  mbtest::BarRig bar;
  panetest::PanelView view;
  bool ok = false;
};

}  // namespace

TEST(InformationPane, ShowsTheDatabaseDiscWithHeaderLabelAndTracks) {
  InfoRig rig;
  ASSERT_TRUE(rig.ok);
  CDiscDatabase* cd = rig.Db(1);
  ASSERT_NE(cd, nullptr);
  const int disc = AddDisc(cd, "Harbour Lights", "Hafenlichter", "The Quay Band", 8, "http://quay.example/lights",
                           {{"Low Tide", "Ebbe", 190, 0}, {"Gulls", "Moewen", 242, 0}, {"Lantern", "Laterne", 175, 0}});
  ASSERT_TRUE(rig.Open(1, listmode::kTitleOverFile));
  CHeaderSourcePanel& panel = rig.panel();
  ASSERT_NE(panel.GetHeader(), nullptr);
  EXPECT_EQ(panel.GetShownList(), panel.GetDiscs()) << "no record yet: the discs of the database";
  rig.ShowRecord(disc);
  EXPECT_EQ(panel.GetListMode(), CSourcePanel::kListTracks);
  EXPECT_EQ(panel.GetShownList(), static_cast<CSkinListBase*>(panel.GetTracks()));

  // The header: the first artist, the genre's name from genre.ini, the URL.
  CPaneHeader& header = *panel.GetHeader();
  std::string jazz;
  CGenreTable(rig.bar.app.AppPath()).GetGenreName(8, jazz);
  EXPECT_FALSE(jazz.empty());
  EXPECT_EQ(header.GetArtist(), "The Quay Band");
  EXPECT_EQ(header.GetGenre(), 8);
  EXPECT_EQ(header.GetGenreName(), jazz);
  EXPECT_EQ(header.GetUrl(), "http://quay.example/lights");
  EXPECT_EQ(header.OnClick(header.GetClickRows().left + 2, header.GetClickRows().top + 20), 2);
  EXPECT_EQ(header.GetArtist(), "The Quay Band") << "a click changes nothing";

  // The label names the database and shows the record's lines by mode;
  // the track list reads the same table for its rows.
  CPccdPaneItem& label = *panel.GetPaneItem();
  CMdTrackListPart& tracks = *panel.GetTracks();
  ASSERT_EQ(tracks.GetRowCount(), 3);
  EXPECT_EQ(tracks.GetModeWord(), listmode::kFileName) << "the track list takes its database's mode word";
  EXPECT_EQ(label.GetTitleMode(), listmode::kTitleOverFile);
  EXPECT_EQ(label.GetDatabaseName(), "CD");
  const struct {
    TitleMode mode;
    const char *line1, *line2, *row2First, *row2Second;
  } kModes[] = {
      {listmode::kTitle, "Hafenlichter", "", "Moewen", ""},
      {listmode::kFileName, "Harbour Lights", "", "Gulls", ""},
      {listmode::kTitleOverFile, "Hafenlichter", "Harbour Lights", "Moewen", "Gulls"},
  };
  for (const auto& c : kModes) {
    SCOPED_TRACE(c.mode);
    label.SetTitleMode(c.mode);
    tracks.SetModeWord(c.mode);
    std::string a, b;
    label.GetTitleTexts(&a, &b);
    EXPECT_EQ(a, c.line1);
    EXPECT_EQ(b, c.line2);
    tracks.GetRowTexts(2, &a, &b);
    EXPECT_EQ(a, c.row2First);
    EXPECT_EQ(b, c.row2Second);
  }
  EXPECT_EQ(tracks.GetRowTime(3), 175);
  // Hint 102 sets the row height by the mode word: two lines are 32 high.
  tracks.OnListEvent(CUpdateHint(12, HintCode::kRecordDoubleClick, disc), 0, 0);
  EXPECT_EQ(tracks.GetRowHeightPx(), 32);

  // The tracks stand in a frame under the band of their column captions.
  rig.view.Repaint();
  const RECT list = tracks.GetListRect();
  EXPECT_EQ(rig.view.backDc.GetPixel(list.left - 1, (list.top + list.bottom) / 2), CHeaderSourcePanel::kListFrame);
  EXPECT_EQ(rig.view.backDc.GetPixel(list.right, (list.top + list.bottom) / 2), CHeaderSourcePanel::kListFrame);
  EXPECT_EQ(rig.view.backDc.GetPixel((list.left + list.right) / 2, list.top - 1), CHeaderSourcePanel::kListFrame);
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), OutPath("information_pane.png")));
}

TEST(InformationPane, ListModeFollowsTheRecordAndTheDatabaseIndex) {
  InfoRig rig;
  ASSERT_TRUE(rig.ok);
  CDiscDatabase* md = rig.Db(2);
  ASSERT_NE(md, nullptr);
  const int disc = AddDisc(md, "Road Songs", "Strassen", "Drivers", 0, "",
                           {{"Early Start", "", 200, 0}, {"Dust", "", 310, 2}, {"Night", "", 273, 3}, {"Radio", "", 90, 1}});
  const int folder = md->AddFolder(-1, "Collected");
  ASSERT_TRUE(rig.Open(1, listmode::kFileName));
  CHeaderSourcePanel& panel = rig.panel();

  // Hint 125 rebinds the panel, its lists, header and label to md1.2db.
  sourcelist::Send(&rig.bar.app, CUpdateHint(12, HintCode::kInfoRecordChosen, 2, disc));
  rig.bar.Settle();
  EXPECT_EQ(panel.GetIndex(), 2);
  EXPECT_EQ(panel.GetDiscs()->GetIndex(), 2);
  EXPECT_EQ(panel.GetTracks()->GetIndex(), 2);
  EXPECT_EQ(panel.GetPaneItem()->GetDatabaseName(), "MD");
  EXPECT_EQ(panel.GetHeader()->GetIndex(), 2);

  const struct {
    const char* name;
    int record;
    int listMode;
  } kRecords[] = {
      {"a disc record shows its tracks", disc, CSourcePanel::kListTracks},
      {"no record shows the discs", -1, CSourcePanel::kListVariant},
      {"a folder record shows its discs", folder, CSourcePanel::kListVariant},
  };
  for (const auto& c : kRecords) {
    SCOPED_TRACE(c.name);
    rig.ShowRecord(c.record);
    EXPECT_EQ(panel.GetListMode(), c.listMode);
    // Hint 29 is answered through the hint itself.
    CUpdateHint query(12, HintCode::kDatabaseChanged, 0, 7);
    panel.OnUpdate(nullptr, 0, query);
    EXPECT_EQ(query.m_nValue2, c.listMode == CSourcePanel::kListTracks ? 0 : 1);
  }
  EXPECT_EQ(panel.GetDiscs()->GetRowCount(), 0) << "an empty folder has no discs";

  // md1.2db: three-digit numbers and the recording modes; cd.2db neither.
  rig.ShowRecord(disc);
  CMdTrackListPart& tracks = *panel.GetTracks();
  ASSERT_EQ(tracks.GetRowCount(), 4);
  std::string number;
  tracks.GetNumberText(2, &number);
  EXPECT_EQ(number, "002");
  EXPECT_TRUE(tracks.HasModeColumn());
  EXPECT_EQ((std::vector<std::string>{tracks.GetModeText(1), tracks.GetModeText(2), tracks.GetModeText(3),
                                      tracks.GetModeText(4)}),
            (std::vector<std::string>{"", "LP2", "LP4", "MONO"}));
  panel.SetDatabaseIndex(1);
  tracks.GetNumberText(2, &number);
  EXPECT_EQ(number, "02");
  EXPECT_FALSE(tracks.HasModeColumn());
  // The list's keyboard hints change nothing in the track list.
  panel.SetDatabaseIndex(2);
  const int rows = tracks.GetRowCount();
  for (HintCode code : {srchint::kFocusLeavesBack, srchint::kFocusLeavesForward, srchint::kFocusEnters, srchint::kKeyNext,
                         srchint::kKeyPrevious, srchint::kPagePressed, srchint::kPageReleased})
    tracks.OnListEvent(CUpdateHint(hint::kCategoryAll, code, -3, 0), 0, 0);
  EXPECT_EQ(tracks.GetFocusRow(), 0);
  EXPECT_EQ(tracks.GetRowCount(), rows);
}

TEST(InformationPane, TitleEditsWriteTheFieldTheirLineShows) {
  InfoRig rig;
  ASSERT_TRUE(rig.ok);
  CDiscDatabase* cd = rig.Db(1);
  const int disc = AddDisc(cd, "First Field", "Second Field", "", 0, "", {{"One", "Eins", 60, 0}, {"Two", "Zwei", 60, 0}});
  ASSERT_TRUE(rig.Open(1, listmode::kTitleOverFile));
  CHeaderSourcePanel& panel = rig.panel();
  rig.ShowRecord(disc);
  CPccdPaneItem& label = *panel.GetPaneItem();
  ASSERT_TRUE(label.IsTwoLine());

  // Line 1 in the two-line mode shows and writes the second field.
  rig.view.hints.clear();
  label.BeginTitleEdit(1, 1, true);
  ASSERT_NE(label.GetEditBox(), nullptr);
  EXPECT_EQ(label.GetEditBox()->GetText(), "Second Field");
  EXPECT_EQ(label.IsHighlighted(), true);
  label.GetEditBox()->SetText("Edited Line One");
  label.EndTitleEdit(true, false);
  EXPECT_EQ(label.GetEditBox(), nullptr);
  std::string first, second;
  cd->GetTitles(disc, first, second);
  EXPECT_EQ(second, "Edited Line One");
  EXPECT_EQ(first, "First Field") << "the first field is unchanged";
  label.GetTitleTexts(&first, &second);
  EXPECT_EQ(first, "Edited Line One");
  EXPECT_EQ(rig.view.CountHints(hint::kCategoryTitleWrite, listhint::kTitleWritten), 1);

  // Without close the edit moves on to line 2, which writes the first field.
  label.BeginTitleEdit(1, 1, true);
  label.EndTitleEdit(false, false);
  ASSERT_NE(label.GetEditBox(), nullptr);
  EXPECT_EQ(label.GetEditLine(), 2);
  label.GetEditBox()->SetText("Edited Line Two");
  label.EndTitleEdit(false, false);
  EXPECT_EQ(label.GetEditBox(), nullptr) << "line 2 going forward ends the edit";
  cd->GetTitles(disc, first, second);
  EXPECT_EQ(first, "Edited Line Two");
  EXPECT_EQ(second, "Edited Line One");

  // The lists write by variant: 1 the first field, any other the second.
  const struct {
    int variant;
    const char *first, *second;
  } kVariants[] = {{1, "New", "Zwei"}, {0, "New", "Neu"}};
  CMdTrackListPart& tracks = *panel.GetTracks();
  for (const auto& c : kVariants) {
    SCOPED_TRACE(c.variant);
    EXPECT_EQ(tracks.SetRowName(c.variant, 2, c.variant == 1 ? "New" : "Neu", 0), 0);
    std::string t1, t2;
    cd->GetTrackTitles(disc, 2, t1, t2);
    EXPECT_EQ(t1, c.first);
    EXPECT_EQ(t2, c.second);
  }
  rig.ShowRecord(-1);
  CTrackListPart& discs = *panel.GetDiscs();
  const auto rows = TopLevel(cd);
  const int row = static_cast<int>(std::find(rows.begin(), rows.end(), disc) - rows.begin()) + 1;
  ASSERT_EQ(discs.RecordOfRow(row), disc);
  discs.SetRowName(1, row, "Disc First", 0);
  discs.SetRowName(0, row, "Disc Second", 0);
  cd->GetTitles(disc, first, second);
  EXPECT_EQ(first, "Disc First");
  EXPECT_EQ(second, "Disc Second");
}

// In the two-line mode an edit of a list's first line starts from the
// second field and one of its second line from the first field, as the
// lines show them.
TEST(InformationPane, EditTextsOfTheListsFollowTheirLine) {
  InfoRig rig;
  ASSERT_TRUE(rig.ok);
  CDiscDatabase* cd = rig.Db(1);
  const int disc = AddDisc(cd, "First Field", "Second Field", "", 0, "", {{"One", "Eins", 60, 0}, {"Two", "Zwei", 60, 0}});
  ASSERT_TRUE(rig.Open(1, listmode::kTitleOverFile));
  CHeaderSourcePanel& panel = rig.panel();
  rig.ShowRecord(disc);
  CMdTrackListPart& tracks = *panel.GetTracks();
  std::string line1, line2, text;
  tracks.GetRowTexts(2, &line1, &line2);
  for (const int line : {0, 1}) {
    SCOPED_TRACE(line);
    tracks.GetEditText(2, line, &text);
    EXPECT_EQ(text, line == 0 ? line1 : line2);
  }
  EXPECT_NE(line1, line2);
  rig.ShowRecord(-1);
  CTrackListPart& discs = *panel.GetDiscs();
  const auto rows = TopLevel(cd);
  const int row = static_cast<int>(std::find(rows.begin(), rows.end(), disc) - rows.begin()) + 1;
  ASSERT_EQ(discs.RecordOfRow(row), disc);
  discs.GetRowTexts(row, &line1, &line2);
  EXPECT_EQ(line1, "Second Field");
  EXPECT_EQ(line2, "First Field");
  for (const int line : {0, 1}) {
    SCOPED_TRACE(line);
    discs.GetEditText(row, line, &text);
    EXPECT_EQ(text, line == 0 ? line1 : line2);
  }
}

TEST(InformationPane, DeletingDiscsKeepsTheLoadedDiscAndSaysSoOnce) {
  InfoRig rig;
  ASSERT_TRUE(rig.ok);
  CDiscDatabase* cd = rig.Db(1);
  CDiscDeck* changer = GetSourceDevice(&rig.bar.app, slot::kCd);
  ASSERT_NE(changer, nullptr);
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return changer->GetDiscRecord(1, 0) >= 0; }));
  const int loaded = changer->GetDiscRecord(1, 0);
  const int spare = AddDisc(cd, "Spare", "", "", 0, "", {{"a", "", 10, 0}});
  int runs = 0;
  int answer = IDCANCEL;
  rig.bar.app.Parts().Provide<CEraseDialogApi>(
      [&](const PartContext&) { return std::make_unique<EraseAnswer>(answer, &runs); });
  ASSERT_TRUE(rig.Open(1, listmode::kFileName));
  CHeaderSourcePanel& panel = rig.panel();
  rig.ShowRecord(-1);
  CTrackListPart& discs = *panel.GetDiscs();
  auto selectBoth = [&] {
    for (int row = 1; row <= discs.GetRowCount(); ++row)
      if (discs.RecordOfRow(row) == loaded || discs.RecordOfRow(row) == spare) discs.SetRowState(row, kRowSelected);
  };
  selectBoth();
  std::vector<int> selected;
  EXPECT_EQ(discs.GetSelectedItems(&selected), 2);
  rig.view.Repaint();
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), OutPath("information_pane_discs.png")));

  // Cancel in the erase dialog deletes nothing.
  Boxes boxes(IDOK);
  rig.view.hints.clear();
  panel.OnUpdate(nullptr, 0, CUpdateHint(12, HintCode::kEraseToList, 0, 0));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(TopLevel(cd).size(), 2u);
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_EQ(rig.view.CountHints(hint::kCategoryInfoPane, HintCode::kRecordsDeleted), 0);

  // OK: the loaded disc stays with one message, the other goes.
  answer = IDOK;
  panel.OnUpdate(nullptr, 0, CUpdateHint(12, HintCode::kEraseToList, 0, 0));
  rig.bar.Settle();
  EXPECT_EQ(runs, 2);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "Data cannot be deleted because it is in use.");
  EXPECT_EQ(TopLevel(cd), std::vector<int>{loaded});
  EXPECT_EQ(rig.view.CountHints(hint::kCategoryInfoPane, HintCode::kRecordsDeleted), 1);
  EXPECT_EQ(discs.GetRowCount(), 1) << "hint 114 reloads the disc list";
}

TEST(InformationPane, DoubleClickOpensADiscUnlessTheSelectionIsDeep) {
  InfoRig rig;
  ASSERT_TRUE(rig.ok);
  CDiscDatabase* pccd = rig.Db(5);
  ASSERT_NE(pccd, nullptr);
  const int disc = AddDisc(pccd, "Burned", "", "", 0, "", {{"x", "", 10, 0}});
  ASSERT_TRUE(rig.Open(5, listmode::kTitle));
  CHeaderSourcePanel& panel = rig.panel();
  CTrackListPart& discs = *panel.GetDiscs();
  EXPECT_EQ(panel.GetTracks()->GetModeWord(), listmode::kTitle) << "pccd.2db's tracks show their second field";
  const struct {
    const char* name;
    int position;
    int opened;  // hints (12, 102) with the record
  } kCases[] = {{"position 1", 1, 1}, {"position 2: nothing", 2, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    panel.SetMediaSelection(-1, 3, c.position);
    ASSERT_EQ(discs.RecordOfRow(1), disc);
    RECT row;
    discs.GetRowRect(1, &row);
    rig.view.hints.clear();
    panel.OnLButtonDblClk(0, row.left + 80, row.top + 8);
    rig.bar.Settle();
    int opened = 0;
    for (const auto& h : rig.view.hints) opened += h.category == hint::kCategoryInfoPane && h.code == HintCode::kRecordDoubleClick && h.v1 == disc ? 1 : 0;
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(rig.view.CountHints(hint::kCategoryInfoPane, HintCode::kSelectionCleared), c.opened) << "the selection is cleared first";
  }
}

// A press on a disc row starts a drag (command 33 to the view) from its
// number or picture, not from its title text.
TEST(InformationPane, APressStartsADragOutsideTheTitleText) {
  InfoRig rig;
  ASSERT_TRUE(rig.ok);
  CDiscDatabase* cd = rig.Db(1);
  ASSERT_NE(cd, nullptr);
  AddDisc(cd, "Blue Hour", "", "", 0, "", {{"x", "", 10, 0}});
  ASSERT_TRUE(rig.Open(1, listmode::kTitle));
  CTrackListPart& discs = *rig.panel().GetDiscs();
  rig.ShowRecord(-1, 0);
  ASSERT_GE(discs.GetRowCount(), 1);
  RECT row, title;
  discs.GetRowRect(1, &row);
  discs.GetTitleRect(&title, row);
  const struct {
    const char* name;
    POINT at;
    int drags;
  } cases[] = {
      {"the number", POINT{row.left + 6, (row.top + row.bottom) / 2}, 1},
      {"the title text", POINT{(title.left + title.right) / 2, (title.top + title.bottom) / 2}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rig.view.commands.clear();
    test::Click(rig.view.GetSafeHwnd(), c.at.x, c.at.y);
    ASSERT_TRUE(test::Flush());
    rig.bar.Settle();
    EXPECT_EQ(std::count(rig.view.commands.begin(), rig.view.commands.end(), kCmdStartDrag), c.drags);
    EXPECT_EQ(discs.GetEditBox(), nullptr) << "a click opens no edit box";
  }
}

TEST(InformationPane, MenuButtonOpensTheNewModeMenuRightAligned) {
  InfoRig rig;
  ASSERT_TRUE(rig.ok);
  ASSERT_TRUE(rig.Open(2, listmode::kFileName, CSourcePanel::kListTracks));
  CHeaderSourcePanel& panel = rig.panel();
  std::vector<test::MenuTrack> shown;
  test::SetMenuHook([&](const test::MenuTrack& t) -> UINT_PTR {
    shown.push_back(t);
    return test::FindMenuCommand(t.menu, "Group Mode");
  });
  const RECT button = panel.GetButtonRect();
  panel.OnMouseMove(0, button.left + 3, button.top + 3);
  EXPECT_EQ(panel.GetButtonLook(), CHeaderSourcePanel::kLookHover);
  panel.OnLButtonDown(0, button.left + 3, button.top + 3);
  test::SetMenuHook(nullptr);
  ASSERT_EQ(shown.size(), 1u);
  const test::MenuTrack& t = shown[0];
  EXPECT_NE(t.flags & TPM_RIGHTALIGN, 0u);
  POINT corner{button.right, button.bottom + 3};
  ClientToScreen(rig.view.GetSafeHwnd(), &corner);
  EXPECT_EQ(t.pt.x, corner.x);
  EXPECT_EQ(t.pt.y, corner.y);
  EXPECT_NE(t.menu.GetMenuState(32778, MF_BYCOMMAND) & MF_CHECKED, 0u) << "FileName checks \"Normal Mode\"";
  EXPECT_EQ(t.menu.GetMenuState(32920, MF_BYCOMMAND) & MF_CHECKED, 0u);
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return !rig.view.commands.empty(); }));
  EXPECT_EQ(rig.view.commands.back(), 32920) << "the owner view gets the command";
  EXPECT_EQ(panel.GetButtonLook(), CHeaderSourcePanel::kLookNormal);
}

// The menu button stands 6 pixels right of the mode area and ends where
// that area's background does, inside the pane: at the window's right side
// it is not cut.
TEST(InformationPane, MenuButtonStandsInsideThePane) {
  InfoRig rig;
  ASSERT_TRUE(rig.ok);
  ASSERT_TRUE(rig.Open(2, listmode::kFileName, CSourcePanel::kListVariant));
  CHeaderSourcePanel& panel = rig.panel();
  const RECT button = panel.GetButtonRect(), area = panel.GetModeArea(), pane = panel.GetArea(1);
  EXPECT_EQ(button.left, area.right + 6);
  EXPECT_EQ(button.top, area.top - 3);
  EXPECT_LE(button.right, area.right + 16) << "inside the mode area's background";
  EXPECT_LT(button.right, pane.right);
}

// The pane's captions: the top row's caption over the header and, above
// the tracks, their column captions; the list of discs has only the first.
// The pane's backgrounds carry their skinned frames in the pane's own
// colours: a light upper edge over area 1 and over the band of the tracks'
// column captions (area 3), on the fills 0x8F878A and 0x968E91.
TEST(InformationPane, ItsBackgroundsAreFramedByTheirSkinParts) {
  InfoRig rig;
  ASSERT_TRUE(rig.ok);
  const int disc = AddDisc(rig.Db(1), "Harbour Lights", "Hafenlichter", "The Quay Band", 8, "",
                           {{"Low Tide", "Ebbe", 190, 0}, {"Gulls", "Moewen", 242, 0}});
  ASSERT_TRUE(rig.Open(1, listmode::kTitleOverFile));
  CHeaderSourcePanel& panel = rig.panel();
  rig.ShowRecord(disc);
  ASSERT_EQ(panel.GetListMode(), CSourcePanel::kListTracks);
  rig.view.Repaint();
  const RECT list = panel.GetArea(1), upper = panel.GetArea(3);
  ASSERT_GT(upper.bottom - upper.top, 4);
  const int middle = (list.left + list.right) / 2;
  const struct {
    const char* where;
    POINT at;
    COLORREF colour;
  } kPixels[] = {
      {"area 1's upper edge", {middle, list.top}, RGB(0xA8, 0xA4, 0xB0)},
      {"area 1's fill", {list.left + 3, list.bottom - 12}, CHeaderSourcePanel::kListBackground},
      {"area 3's upper edge", {(upper.left + upper.right) / 2, upper.top}, RGB(0xC4, 0xC0, 0xCA)},
      {"area 3's fill", {upper.left + 2, upper.top + 3}, CHeaderSourcePanel::kUpperBackground},
  };
  for (const auto& p : kPixels) {
    SCOPED_TRACE(p.where);
    EXPECT_EQ(rig.view.backDc.GetPixel(p.at.x, p.at.y), p.colour);
  }
}

TEST(InformationPane, CaptionsStandOverTheHeaderAndTheTracksColumns) {
  InfoRig rig;
  ASSERT_TRUE(rig.ok);
  const int disc = AddDisc(rig.Db(1), "Harbour Lights", "Hafenlichter", "The Quay Band", 8, "",
                           {{"Low Tide", "Ebbe", 190, 0}, {"Gulls", "Moewen", 242, 0}});
  ASSERT_TRUE(rig.Open(1, listmode::kTitleOverFile));
  CHeaderSourcePanel& panel = rig.panel();
  // The dark pixels of a caption's place (a caption is a dark plate with
  // its word, on the pane's light colours).
  auto darkPixels = [&](int place, int part) {
    const RECT r = panel.GetPartRect(place, CSourcePanel::kCaptionTable[part].nWidth);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const COLORREF p = rig.view.backDc.GetPixel(x, y);
        n += std::max({GetRValue(p), GetGValue(p), GetBValue(p)}) <= 0x50 ? 1 : 0;
      }
    return n;
  };
  rig.view.Repaint();
  EXPECT_GT(darkPixels(1, 1), 100) << "the discs: the top row's caption";
  EXPECT_EQ(darkPixels(3, 3), 0) << "the discs: no column captions";
  rig.ShowRecord(disc);
  ASSERT_EQ(panel.GetListMode(), CSourcePanel::kListTracks);
  rig.view.Repaint();
  for (int part : {1, 3, 4, 5}) EXPECT_GT(darkPixels(part, part), 100) << "caption part " << part;
}

// The menu button's spot draws the white frame and is clicked by Enter; the
// disc rows take the list keys.
TEST(InformationPane, MenuButtonSpotIsClickedAndTheDiscRowsTakeListKeys) {
  InfoRig rig;
  ASSERT_TRUE(rig.ok);
  ASSERT_TRUE(rig.Open(2, listmode::kFileName));
  CHeaderSourcePanel& panel = rig.panel();
  panel.RebuildTimeModeButton();
  KeyHotSpot table[4];
  ASSERT_EQ(panel.AddKeyHotSpots(table, 0, false), 2);
  EXPECT_EQ(table[0].id, -4);
  EXPECT_EQ(table[0].flag, 1);
  EXPECT_EQ(table[0].color, CHeaderSourcePanel::kListBackground);
  EXPECT_EQ(table[0].value, 76);
  EXPECT_FALSE(IsListSpot(table[0]));
  EXPECT_EQ(table[1].id, kFocusIdListRow);
  EXPECT_TRUE(IsListSpot(table[1]));
}

// A disc row's picture is a file of the jacket folder: a stored name that
// leads out of it shows none, though a picture lies there.
TEST(InformationPane, DiscRowsShowJacketsOnlyFromTheJacketFolder) {
  InfoRig rig;
  ASSERT_TRUE(rig.ok);
  CDiscDatabase* cd = rig.Db(1);
  ASSERT_NE(cd, nullptr);
  const std::string folder = rig.bar.app.JacketPath();
  ASSERT_FALSE(folder.empty());
  std::filesystem::create_directories(folder);
  panetest::WriteBmp(folder + "cover.bmp");
  panetest::WriteBmp(folder + "../outside.bmp");
  const struct {
    const char* stored;
    bool shown;
  } kCases[] = {
      {"cover.bmp", true},
      {"../outside.bmp", false},
      {"sub/../../outside.bmp", false},
      {"", false},
  };
  for (const auto& c : kCases) {
    const int record = AddDisc(cd, c.stored, "", "", 0, "", {});
    ASSERT_EQ(cd->SetJacketFile2(record, c.stored), 0);
  }
  ASSERT_TRUE(rig.Open(1, listmode::kTitle));
  CTrackListPart& discs = *rig.panel().GetDiscs();
  const std::vector<int> records = TopLevel(cd);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.stored);
    int row = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
      std::string first, second;
      cd->GetTitles(records[i], first, second);
      if (first == c.stored) row = static_cast<int>(i) + 1;
    }
    ASSERT_GT(row, 0);
    Bitmap picture;
    discs.GetRowPicture(row, &picture);
    EXPECT_EQ(!picture.IsNull(), c.shown);
  }
}
