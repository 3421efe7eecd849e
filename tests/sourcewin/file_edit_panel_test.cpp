// The file-library edit panel's registration of music files into a model
// that takes at most 255 tracks: the limit stops the list, a file too long
// is reported and the next one goes on, a refused file is named by its
// base name, the files that cannot be opened are named in one box, too
// long a list of names is refused whole; and the More pair.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/api/pc_sources.h"
#include "panes/pane_buttons.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing.h"
#include "sourcewin/file_edit_panel.h"
#include "sourcewin/list_edit_panel.h"
#include "tests/sourcewin/panel_rig.h"
#include "tests/sourcewin/sourcewin_rig.h"
#include "units/disc_deck.h"
#include "units/update_hint.h"

using namespace plat;
using paneltest::PanelView;
using FileEdit = CFileEditPanel;

namespace {

// A stopped PC music-file model whose album takes 255 tracks; a name with
// "long" is too long a track, one ending in ".ogg" no format it knows, one
// with "broken" a file the player cannot open.
class FakeFiles : public CDiscDeck, public CFileRegisterApi {
 public:
  PlayState CurrentPlayState() override { return PlayState::kStop; }
  int GetCurrentDisc() override { return 0; }
  int RegisterMusicFile(const std::string& path, int) override {
    if (path.ends_with(".ogg")) return kUnsupported;
    if (path.find("broken") != std::string::npos) return kCannotOpen;
    if (path.find("long") != std::string::npos) return kTrackTooLong;
    if (registered.size() >= 255) return kTooManyTracks;
    registered.push_back(path);
    return kRegistered;
  }
  void ReportChanged() override { ++reports; }
  int CreateFolder() override {
    made.push_back(-1);
    return 7;
  }
  int CreateFileAlbum(int parent) override {
    made.push_back(parent);
    return 8;
  }
  std::vector<std::string> registered;
  std::vector<int> made;  // the parents of the records made (-1 a folder)
  int reports = 0;
};

struct FileEditRig {
  FileEditRig() : bar(sim::Profile::Named("k704vt"), TAVREL_TEST_OUT_DIR) {
    ok = bar.ok && view.Open(&bar.app);
    auto p = std::make_unique<FileEdit>(&bar.app, slot::kAudioFile, &view, dispflag::kSourceWindow | dispflag::kModeFiles,
                                     &view.backDc);
    p->m_pDevice = &files;
    auto rects = paneltest::PaneRects();
    rects[8] = RECT{0, 0, 400, 40};
    rects[13] = RECT{0, 0, 400, 60};
    panel = view.Adopt(std::move(p), [&](CFuncPanel& f) { f.Layout(rects, false); });
    test::SetMessageBoxHook([this](const std::string& text, const std::string&, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
  }
  ~FileEditRig() {
    test::SetMessageBoxHook(nullptr);
    test::SetOpenFilesHook(nullptr);
  }
  void Press(int button) {
    const POINT p = view.CentreOf(button);
    test::PostMouseDown(view.GetSafeHwnd(), p.x, p.y);
    test::PostMouseUp(view.GetSafeHwnd(), p.x, p.y);
    ASSERT_TRUE(test::Flush());
    bar.Settle();
  }
  void Choose(std::vector<std::string> paths) {
    test::SetOpenFilesHook([this, paths](const FileDialogRequest& r) {
      filters.push_back(r.filter);
      return std::optional<std::vector<std::string>>(paths);
    });
  }
  mbtest::BarRig bar;
  FakeFiles files;
  PanelView view;
  FileEdit* panel = nullptr;
  std::vector<std::string> boxes, filters;
  bool ok = false;
};

std::vector<std::string> Names(int n, const char* stem = "/music/song") {
  std::vector<std::string> out;
  for (int i = 1; i <= n; ++i) out.push_back(std::string(stem) + std::to_string(i) + ".mp3");
  return out;
}

TEST(FileEditPanel, RegistrationStopsAt255TracksAndGoesOnPastALongOne) {
  struct Case {
    const char* name;
    std::vector<std::string> chosen;
    std::size_t registered;
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {"300 files", Names(300), 255, {LoadString(63174)}},
      {"a long track", {"/music/a.mp3", "/music/long take.wav", "/music/c.mp3"}, 2, {LoadString(63175)}},
      {"an unknown format", {"/music/dir/x.ogg", "/music/d.mp3"}, 1,
       {"x.oggはｻﾎﾟｰﾄされていないﾌｫｰﾏｯﾄです。\n登録できませんでした。"}},
      {"an unknown format named beyond ASCII", {"/music/\u00dcnnamed_\u00d6lfile.ogg"}, 0,
       {"\u00dcnnamed_\u00d6lfile.oggはｻﾎﾟｰﾄされていないﾌｫｰﾏｯﾄです。\n登録できませんでした。"}},
      {"no file", {}, 0, {"FileName NotFound!"}},
      // The files that cannot be opened are named in one box after the run.
      {"files that cannot be opened", {"/music/a.mp3", "/music/broken1.mp3", "/music/dir/broken2.wma", "/music/c.mp3"},
       2, {LoadString(63454) + "\n\nbroken1.mp3\nbroken2.wma"}},
      {"more files that cannot be opened than are named", Names(13, "/music/broken"), 0,
       {LoadString(63454) + "\n\nbroken1.mp3\nbroken2.mp3\nbroken3.mp3\nbroken4.mp3\nbroken5.mp3\nbroken6.mp3"
                            "\nbroken7.mp3\nbroken8.mp3\nbroken9.mp3\nbroken10.mp3\n(3 more)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileEditRig rig;
    ASSERT_TRUE(rig.ok);
    rig.Choose(c.chosen);
    ASSERT_FALSE(rig.panel->Button(FileEdit::kRegister).GetState() & CSkinButton::kDisabled);
    rig.Press(FileEdit::kRegister);
    EXPECT_EQ(rig.files.registered.size(), c.registered);
    EXPECT_EQ(rig.boxes, c.boxes);
    EXPECT_EQ(rig.files.reports, c.chosen.empty() ? 0 : 1);
    ASSERT_EQ(rig.filters.size(), 1u);
    EXPECT_EQ(rig.filters[0], FileEdit::kFilter);
  }
}

TEST(FileEditPanel, TooLongAListOfNamesIsRefusedWhole) {
  FileEditRig rig;
  ASSERT_TRUE(rig.ok);
  // 600 names of about fifty bytes pass the 25,600-byte limit.
  rig.Choose(Names(600, "/music/a rather long folder name/with a long song "));
  rig.Press(FileEdit::kRegister);
  EXPECT_TRUE(rig.files.registered.empty());
  ASSERT_EQ(rig.boxes.size(), 1u);
  EXPECT_NE(rig.boxes[0].find("登録領域の限界"), std::string::npos);
}

TEST(FileEditPanel, MoreTogglesItsPairAndTheStatusStrip) {
  FileEditRig rig;
  ASSERT_TRUE(rig.ok);
  EXPECT_FALSE(rig.panel->Button(FileEdit::kMoreFirst).IsHidden());
  EXPECT_TRUE(rig.panel->Button(FileEdit::kMoreSecond).IsHidden());
  rig.Press(FileEdit::kMoreFirst);
  EXPECT_EQ(rig.panel->GetMorePage(), 1);
  EXPECT_TRUE(rig.panel->Button(FileEdit::kMoreFirst).IsHidden());
  rig.Press(FileEdit::kMoreSecond);
  EXPECT_EQ(rig.panel->GetMorePage(), 0);
  EXPECT_EQ(rig.view.CountHints(hint::kCategoryAll, FileEdit::kHintStatusStrip), 2);
  rig.view.Repaint();
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), paneltest::OutPath("panel_file_edit.png")));
}

// The list edit panel: Undo never shows, MOVE not on the music library;
// Delete registration without an album chosen lets the list erase its own
// selection.
TEST(ListEditPanel, ShowsMoveAndDeleteAndHandsAnAlbumlessDeleteToTheList) {
  FileEditRig rig;
  ASSERT_TRUE(rig.ok);
  for (const auto& [source, move] : {std::pair{slot::kAudioFile, true}, std::pair{slot::kMusicLibrary, false}}) {
    auto p = std::make_unique<CListEditPanel>(&rig.bar.app, source, &rig.view, dispflag::kSourceWindow | dispflag::kModeList,
                                              &rig.view.backDc);
    p->m_pDevice = &rig.files;
    auto rects = paneltest::PaneRects();
    rects[13] = RECT{0, 0, 400, 60};
    auto* panel = rig.view.Adopt(std::move(p), [&](CFuncPanel& f) { f.Layout(rects, false); });
    EXPECT_TRUE(panel->Button(CListEditPanel::kUndo).IsHidden());
    EXPECT_EQ(panel->Button(CListEditPanel::kMove).IsHidden(), !move);
    EXPECT_FALSE(panel->Button(CListEditPanel::kDeleteRegistration).IsHidden());
  }
  rig.view.hints.clear();
  rig.Press(CListEditPanel::kDeleteRegistration);
  EXPECT_EQ(rig.view.CountHints(GetSourceFunctionCode(slot::kMusicLibrary), CListEditPanel::kHintEraseSelection), 0);
  auto p = std::make_unique<CListEditPanel>(&rig.bar.app, slot::kAudioFile, &rig.view, dispflag::kSourceWindow | dispflag::kModeList,
                                            &rig.view.backDc);
  p->m_pDevice = &rig.files;
  auto rects = paneltest::PaneRects();
  rects[13] = RECT{0, 0, 400, 60};
  rig.view.Adopt(std::move(p), [&](CFuncPanel& f) { f.Layout(rects, false); });
  rig.Press(CListEditPanel::kDeleteRegistration);
  EXPECT_EQ(rig.view.CountHints(GetSourceFunctionCode(slot::kAudioFile), CListEditPanel::kHintEraseSelection), 1);
  rig.view.Repaint();
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), paneltest::OutPath("panel_list_edit.png")));
}

}  // namespace

// A new folder (at the top, selected from the root row) or File Album (under
// the selected folder) is built into the music-file trees at once, and the
// folder that holds the new album opens: the hint that opens it carries the
// panel's display flags, as the panes pass it to their trees only then.
TEST(FileEditPanel, NewFolderAndAlbumAreShownInTheTrees) {
  FileEditRig rig;
  ASSERT_TRUE(rig.ok);
  swtest::HintLog log;
  rig.bar.doc->AddView(&log);
  using Hint = tavtest::SeenHint2;
  const int flags = static_cast<int>(dispflag::kSourceWindow | dispflag::kModeFiles);
  const struct {
    const char* name;
    int button, node, kind, level;
    int parent;
    std::vector<Hint> hints;
  } cases[] = {
      {"folder", FileEdit::kNewFolder, -1, 0, 1, -1, {Hint{hint::kCategoryAll, FileEdit::kHintFilesChanged, 1, 255}}},
      {"album in folder 4", FileEdit::kNewAlbum, 4, 3, 2, 4, {Hint{hint::kCategoryAll, FileEdit::kHintFilesChanged, 1, 255}, Hint{hint::kCategoryAll, FileEdit::kHintExpandRecord, 4, flags}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rig.files.made.clear();
    log.hints.clear();
    log.full.clear();
    rig.panel->SetSelection(c.node, c.kind, c.level);
    rig.panel->UpdateButtons();
    rig.Press(c.button);
    EXPECT_EQ(rig.files.made, std::vector<int>{c.parent});
    std::vector<Hint> trees;
    for (const Hint& h : log.full)
      if (h.code == FileEdit::kHintFilesChanged || h.code == FileEdit::kHintExpandRecord) trees.push_back(h);
    EXPECT_EQ(trees, c.hints);
  }
  rig.bar.doc->RemoveView(&log);
}

// The source panel tells its button panels the kind of its shown list and
// the count of its selected groups: ERASE of the information pane opens
// only for a chosen disc record, the music files' Delete registration not
// for an album level without a chosen album. Tracks dragged over the panel
// press the button that would take them, and an erase the panel leaves to
// the list names the window it is meant for.
TEST(FileEditPanel, ButtonsFollowTheSelectionTheSourcePanelTells) {
  FileEditRig rig;
  ASSERT_TRUE(rig.ok);
  RegisterPaneButtons(rig.bar.app.Parts());
  auto database = MakePaneButtons(&rig.bar.app, CPaneButtons::kFileEdit, slot::kCd, &rig.view,
                                  dispflag::kSourceWindow | dispflag::kModeInfo, &rig.view.backDc);
  ASSERT_NE(database, nullptr);
  auto rects = paneltest::PaneRects();
  rects[8] = RECT{0, 0, 400, 40};
  rects[13] = RECT{0, 0, 400, 60};
  database->Layout(rects, false);
  auto enabled = [](CPaneButtons& p, int button) {
    const std::uint32_t s = p.GetButtonState(button);
    return (s & CSkinButton::kHidden) == 0 && (s & CPaneButtons::kDisabledBit) == 0;
  };
  struct Case {
    const char* name;
    bool database;
    int kind, flag;
    int button;
    bool enabled;
  } cases[] = {
      {"database, track list", true, 0, 0, FileEdit::kErase, false},
      {"database, no record chosen", true, 1, 0, FileEdit::kErase, false},
      {"database, records chosen", true, 1, 2, FileEdit::kErase, true},
      {"files, album level, none chosen", false, 1, 0, FileEdit::kDeleteRegistration, false},
      {"files, album level, one chosen", false, 1, 1, FileEdit::kDeleteRegistration, true},
      {"files, track list", false, 0, 0, FileEdit::kDeleteRegistration, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.database) {
      database->SetSelectionKind(c.kind);
      database->SetSelectionFlag(c.flag);
      database->Refresh();
      EXPECT_EQ(enabled(*database, c.button), c.enabled);
    } else {
      rig.panel->SetSelectionKind(c.kind);
      rig.panel->SetSelectionFlag(c.flag);
      rig.panel->UpdateButtons();
      const std::uint32_t s = rig.panel->GetButtonStateByIndex(c.button);
      EXPECT_EQ((s & CSkinButton::kDisabled) == 0, c.enabled);
    }
  }

  // A drag over Delete registration presses it; off it, and at (-1, -1),
  // it is released.
  rig.panel->SetSelectionKind(0);
  rig.panel->UpdateButtons();
  const POINT on = rig.view.CentreOf(FileEdit::kDeleteRegistration);
  auto pressed = [&] { return (rig.panel->Button(FileEdit::kDeleteRegistration).GetState() & CSkinButton::kPressed) != 0; };
  rig.panel->TrackDragOver(on.x, on.y);
  EXPECT_TRUE(pressed());
  rig.panel->TrackDragOver(on.x, on.y + 100);
  EXPECT_FALSE(pressed());
  rig.panel->TrackDragOver(on.x, on.y);
  rig.panel->TrackDragOver(-1, -1);
  EXPECT_FALSE(pressed());

  // Delete registration on the album level (no File Album chosen in the
  // tree) leaves the erase to the list of this window.
  swtest::HintLog log;
  rig.bar.doc->AddView(&log);
  rig.panel->SetSelection(3, 3, 1);
  rig.Press(FileEdit::kDeleteRegistration);
  const int flags = static_cast<int>(dispflag::kSourceWindow | dispflag::kModeFiles);
  EXPECT_NE(std::find(log.full.begin(), log.full.end(),
                      tavtest::SeenHint2{GetSourceFunctionCode(slot::kAudioFile), FileEdit::kHintEraseSelection, 6, flags}),
            log.full.end());
  rig.bar.doc->RemoveView(&log);
}
