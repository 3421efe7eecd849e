// The source panels with the source window's own edit panels: what a panel
// is told of the selection (the media tree's node, its list mode, the
// selected rows of its group list) decides what their buttons do: ERASE of
// the information pane, "Create new folder" after a click in the music-file
// tree, and MOVE on the hard-disk unit's album list.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/api/md_edit.h"
#include "app/api/pc_sources.h"
#include "app/part_registry.h"
#include "discdb/disc_database.h"
#include "panes/group_list.h"
#include "panes/header_source_panel.h"
#include "platform/ui/testing.h"
#include "sourcewin/file_edit_panel.h"
#include "sourcewin/func_panel.h"
#include "tests/sourcewin/disc_view_rig.h"
#include "tests/panes/source_panel_rig.h"
#include "units/update_hint.h"
#include "tests/common/window_kinds.h"

using namespace plat;
using File = CFileEditPanel;

namespace {

// The neighbours with the source window's panels as the source panels'.
template <class Neighbours>
struct WithRealButtons : Neighbours {
  void RegisterPaneParts(CPartRegistry& registry) override { RegisterPaneButtons(registry); }
};

// Where the pane puts the panels' buttons: a strip at the top right.
void LayOutButtons(CSourcePanel& panel) {
  std::array<RECT, 14> rects{};
  rects[8] = RECT{0, 0, 400, 380};
  rects[13] = RECT{0, 0, 400, 400};
  panel.LayoutButtons(rects, false);
}

// A point on a button of a panel (its number), found by the panel's own
// hit test; (-1, -1) when it is not shown.
POINT ButtonPoint(CPaneButtons& buttons, int button) {
  for (int y = 0; y < panetest::PanelView::kHeight; ++y)
    for (int x = 0; x < panetest::PanelView::kWidth; ++x)
      if (buttons.HitTest(POINT{x, y}) == button + 1) return POINT{x + 2, y + 2};
  return POINT{-1, -1};
}

bool Enabled(CPaneButtons& buttons, int button) {
  const std::uint32_t state = buttons.GetButtonState(button);
  return (state & CSkinButton::kHidden) == 0 && (state & CSkinButton::kDisabled) == 0;
}

// A press of a button through the panel's window, as the mouse gives it.
void Press(panetest::PanelView& view, mbtest::BarRig& bar, CPaneButtons& buttons, int button) {
  const POINT p = ButtonPoint(buttons, button);
  ASSERT_GE(p.x, 0) << "button " << button << " shown";
  test::PostMouseDown(view.GetSafeHwnd(), p.x, p.y);
  test::PostMouseUp(view.GetSafeHwnd(), p.x, p.y);
  ASSERT_TRUE(test::Flush());
  bar.Settle();
}

// What the stand-in of the edit dialogs was asked.
struct DialogCall {
  int dialog, code, disc, track;
  bool operator==(const DialogCall&) const = default;
};

class NotedDialogs : public CMdEditDialogsApi {
 public:
  explicit NotedDialogs(std::vector<DialogCall>* calls) : m_calls(calls) {}
  int RunEdit(int dialog, int code, int disc, int track) override {
    m_calls->push_back({dialog, code, disc, track});
    return IDCANCEL;
  }
  int RunEditProgress(int) override { return IDOK; }
  int RunChoice(int) override { return IDCANCEL; }
  int RunErase(int, bool, int, bool, const std::vector<int>*) override { return IDCANCEL; }

 private:
  std::vector<DialogCall>* m_calls;
};

// ---------------------------------------------------------- information pane

TEST(EditPanels, EraseInTheInformationPaneFollowsTheSelectedDiscs) {
  panetest::PanelRigOf<WithRealButtons<panetest::MediaNeighbours>> rig(
      panetest::PanelProfile(), slot::kCd, listmode::kTitle, CSourcePanel::kListVariant,
      dispflag::kModeInfo | dispflag::kSourceWindow);
  ASSERT_TRUE(rig.ok);
  CDiscDatabase* db = GetDiscDatabase(&rig.bar.app, 1);
  ASSERT_NE(db, nullptr);
  for (const char* title : {"Blue Hour", "Salt Air"}) {
    DiscTextInfo info;
    std::strncpy(info.title, title, sizeof info.title - 1);
    db->AddDisc(info);
  }
  // The information pane's panel over cd.2db, showing its discs.
  rig.view.takeAllHints = true;
  rig.view.panel.reset();
  rig.view.panel = std::make_unique<CHeaderSourcePanel>(&rig.bar.app, slot::kCd, &rig.view,
                                                        dispflag::kModeInfo | dispflag::kSourceWindow, 1, &rig.view.backDc);
  auto& panel = static_cast<CHeaderSourcePanel&>(*rig.view.panel);
  panel.Layout(panetest::PanelRecordFilling(panetest::PanelView::kWidth, panetest::PanelView::kHeight));
  panel.SetMediaSelection(-1, 0, 0);
  panel.Create(listmode::kTitle, CSourcePanel::kListVariant);
  sourcelist::Send(&rig.bar.app, CUpdateHint(hint::kCategoryInfoPane, HintCode::kRecordDoubleClick, -1));
  rig.bar.Settle();
  CPaneButtons* files = panel.GetFileEditPanel();
  ASSERT_NE(files, nullptr);
  LayOutButtons(panel);
  files->Refresh();
  CSkinListBase* discs = panel.GetShownList();
  ASSERT_NE(discs, nullptr);
  ASSERT_GE(discs->GetRowCount(), 2);
  EXPECT_FALSE(Enabled(*files, File::kErase)) << "nothing selected";

  RECT row;
  discs->GetRowRect(2, &row);
  test::Click(rig.view.GetSafeHwnd(), row.left + 6, (row.top + row.bottom) / 2);
  ASSERT_TRUE(test::Flush());
  rig.bar.Settle();
  ASSERT_EQ(discs->GetSelectedCount(), 1);
  EXPECT_TRUE(Enabled(*files, File::kErase)) << "a disc selected";

  // A click beside the rows clears the selection, and ERASE goes grey.
  test::Click(rig.view.GetSafeHwnd(), 2, panetest::PanelView::kHeight - 2);
  ASSERT_TRUE(test::Flush());
  rig.bar.Settle();
  EXPECT_FALSE(Enabled(*files, File::kErase));
}

// ------------------------------------------------------------ music files

// The music files as the file-edit panel registers into them: the folders
// and albums it was asked to make.
class FolderFiles : public panetest::FakeFiles, public CFileRegisterApi {
 public:
  using FakeFiles::FakeFiles;
  PlayState CurrentPlayState() override { return PlayState::kStop; }
  int RegisterMusicFile(const std::string&, int) override { return kRegistered; }
  void ReportChanged() override {}
  int CreateFolder() override {
    made.push_back(-1);
    return 9;
  }
  int CreateFileAlbum(int parent) override {
    made.push_back(parent);
    return 10;
  }
  std::vector<int> made;
};

struct FolderNeighbours : panetest::MediaNeighbours {
  std::unique_ptr<CDiscDeck> NewAudioFileDeck(CCommDriver* link, CUnitDocument* doc, CSystemUnit* unit,
                                              CDiscDatabase* db, HWND) override {
    auto deck = std::make_unique<FolderFiles>(link, doc, unit, db);
    folders = deck.get();
    files = deck.get();
    return deck;
  }
  FolderFiles* folders = nullptr;
};

TEST(EditPanels, ANewFolderIsMadeAfterAClickOnTheRootOfTheMusicFileTree) {
  panetest::PanelRigOf<WithRealButtons<FolderNeighbours>> rig(sim::Profile::Named("k704vt"), slot::kAudioFile,
                                                               listmode::kTitle, CSourcePanel::kListVariant,
                                                               dispflag::kSourceWindow | dispflag::kModeFiles);
  ASSERT_TRUE(rig.ok);
  ASSERT_NE(rig.n.folders, nullptr);
  CSourcePanel& panel = rig.panel();
  CPaneButtons* files = panel.GetFileEditPanel();
  ASSERT_NE(files, nullptr);
  LayOutButtons(panel);
  // A click on the tree's root: the pane hands the panel the tree's node,
  // its kind and its level, and the tree tells every window the chosen
  // item.
  panel.SetMediaSelection(-1, 0, 1);
  sourcelist::Send(&rig.bar.app, CUpdateHint(hint::kCategoryAudioFiles, HintCode::kItemSelected, -1, -1));
  rig.bar.Settle();
  ASSERT_TRUE(Enabled(*files, File::kNewFolder));
  Press(rig.view, rig.bar, *files, File::kNewFolder);
  EXPECT_EQ(rig.n.folders->made, std::vector<int>{-1});
}

// -------------------------------------------------------- hard-disk unit

// The unit's stand-in with three recorded albums.
class MovableHd : public panetest::FakeHd {
 public:
  using FakeHd::FakeHd;
  int GetDiscState(int) override { return discstate::kLoaded; }
};

struct MovableNeighbours : panetest::MediaNeighbours {
  std::unique_ptr<CDiscDeck> NewHdDeck(CCommDriver* link, CUnitDocument* doc, HWND, CSystemUnit* unit,
                                       CAppRecJob*) override {
    auto deck = std::make_unique<MovableHd>(link, doc, unit);
    hdDeck = deck.get();
    return deck;
  }
};

sim::Profile HardDiskProfile() {
  std::string error;
  auto p = sim::Profile::FromFile(std::string(TAVREL_SOURCE_DIR) + "/sim/profiles/hard-disk.txt", &error);
  EXPECT_TRUE(p.has_value()) << error;
  return p.value_or(sim::Profile::Named("k704vt"));
}

TEST(EditPanels, MoveOnTheHardDiskAlbumListOpensTheMoveDialogForTheSelectedAlbum) {
  std::vector<DialogCall> calls;
  panetest::PanelRigOf<WithRealButtons<MovableNeighbours>> rig(HardDiskProfile(), slot::kHd, listmode::kTitle,
                                                                CSourcePanel::kListGroups, kindword::kSourceDevice, true);
  ASSERT_TRUE(rig.ok);
  rig.bar.app.Parts().Provide<CMdEditDialogsApi>(
      [&](const PartContext&) -> std::unique_ptr<CMdEditDialogsApi> { return std::make_unique<NotedDialogs>(&calls); });
  CSourcePanel& panel = rig.panel();
  // The top level's ALBUM row opened the albums (hint 131 with -2).
  sourcelist::Send(&rig.bar.app, CUpdateHint(hint::kCategoryHdUnit, HintCode::kRowDoubleClick, CGroupList::kHdAlbums));
  rig.bar.Settle();
  CGroupList* albums = panel.GetGroupList();
  ASSERT_EQ(panel.GetShownList(), albums);
  ASSERT_EQ(albums->GetRowCount(), 3);
  CPaneButtons* files = panel.GetFileEditPanel();
  ASSERT_NE(files, nullptr);
  LayOutButtons(panel);
  files->Refresh();

  RECT row;
  albums->GetRowRect(2, &row);
  test::Click(rig.view.GetSafeHwnd(), row.left + 6, (row.top + row.bottom) / 2);
  ASSERT_TRUE(test::Flush());
  rig.bar.Settle();
  ASSERT_EQ(albums->GetSelectedCount(), 1);
  ASSERT_TRUE(Enabled(*files, File::kMove)) << "one album selected";
  Press(rig.view, rig.bar, *files, File::kMove);
  EXPECT_EQ(calls, (std::vector<DialogCall>{{CMdEditDialogsApi::kMove, hint::kCategoryHdUnit, CGroupList::kHdAlbums, 2}}));
}

// The same in the source window: a click on the tree's ALBUM row lists the
// albums, a click selects one, MOVE opens the move dialog for it.
TEST(EditPanels, MoveFromTheAlbumListOfTheSourceWindow) {
  std::vector<DialogCall> calls;
  MovableNeighbours n;
  n.hd = true;
  mbtest::RigOptions options;
  options.parts = [&](CPartRegistry& parts) {
    testparts::Install(parts, &n);
    RegisterSourceWindowParts(parts);
    parts.Provide<CMdEditDialogsApi>(
        [&](const PartContext&) -> std::unique_ptr<CMdEditDialogsApi> { return std::make_unique<NotedDialogs>(&calls); });
  };
  test::SetWorkArea(RECT{0, 0, 1280, 1000});
  mbtest::BarRig rig(HardDiskProfile(), TAVREL_TEST_OUT_DIR, options);
  ASSERT_TRUE(rig.ok);
  dvtest::SourceWin w = dvtest::OpenFromBar(rig, CQuendayView::kKindHd);
  ASSERT_NE(w.view, nullptr);
  ASSERT_TRUE(dvtest::ClickTreeRow(rig, w, "ALBUM"));
  CSourcePanel& panel = w.Panel();
  EXPECT_TRUE(dvtest::Snapshot(w, "edit_panels_hd_albums.png"));
  ASSERT_EQ(panel.GetListMode(), CSourcePanel::kListGroups);
  CGroupList* albums = panel.GetGroupList();
  ASSERT_EQ(albums->GetRowCount(), 3);
  const POINT row = dvtest::ListRowPoint(*albums, 2);
  test::Click(w.Hwnd(), row.x, row.y);
  rig.Settle();
  ASSERT_EQ(albums->GetSelectedCount(), 1);
  CPaneButtons* files = panel.GetFileEditPanel();
  ASSERT_NE(files, nullptr);
  const POINT move = ButtonPoint(*files, File::kMove);
  ASSERT_GE(move.x, 0) << "MOVE shown";
  test::PostMouseDown(w.Hwnd(), move.x, move.y);
  test::PostMouseUp(w.Hwnd(), move.x, move.y);
  ASSERT_TRUE(test::Flush());
  rig.Settle();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].dialog, CMdEditDialogsApi::kMove);
  EXPECT_EQ(calls[0].code, hint::kCategoryHdUnit);
  EXPECT_EQ(calls[0].track, 2) << "the selected album";
  rig.app.CloseAllFrames();
}

}  // namespace
