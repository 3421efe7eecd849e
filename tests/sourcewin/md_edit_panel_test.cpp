// The MD edit panel over the simulated MD with groups: each edit button
// opens its dialog with the MD function code (fades and the level shift
// then the progress dialog), Group Create and Group Release change the
// deck's groups, and the enable rules of the fades; the file-library and
// list edit panels hand the tracks of their track list to the erase dialog.
#include <gtest/gtest.h>

#include "app/api/md_edit.h"
#include "app/part_registry.h"
#include "panes/pane_buttons.h"
#include "platform/ui/msgbox.h"
#include "panes/track_list.h"
#include "platform/ui/testing.h"
#include "sourcewin/file_edit_panel.h"
#include "sourcewin/list_edit_panel.h"
#include "sourcewin/md_edit_panel.h"
#include "tests/panes/group_mode_rig.h"
#include "tests/sourcewin/panel_rig.h"
#include "units/hint_payloads.h"
#include "units/md_deck.h"
#include "units/update_hint.h"

using namespace plat;
using paneltest::PanelView;
using MdEdit = CMdEditPanel;

namespace {

// What the stand-in of the MD edit dialogs was asked, in turn.
struct DialogLog {
  std::vector<std::string> calls;
  // Returned by the edit, choice and erase dialogs. The progress dialog answers IDOK whatever is
  // set here, so a cancel affects the step before it.
  int answer = IDOK;
};

// Writes each call as one line of text, so a test can compare the dialogs, their arguments and
// their order in a single check. The log is borrowed and must outlive this object.
class FakeDialogs : public CMdEditDialogsApi {
 public:
  explicit FakeDialogs(DialogLog* log) : m_log(log) {}
  // The last two arguments are left unnamed and do not reach the log, so no test here checks them.
  int RunEdit(int dialog, int code, int, int) override {
    m_log->calls.push_back("edit " + std::to_string(dialog) + " code " + std::to_string(code));
    return m_log->answer;
  }
  int RunEditProgress(int code) override {
    m_log->calls.push_back("progress code " + std::to_string(code));
    return IDOK;
  }
  int RunChoice(int flags) override {
    m_log->calls.push_back("choice " + std::to_string(flags));
    return m_log->answer;
  }
  // A null track list and an empty one log differently: null leaves the word tracks out, an empty
  // list ends in " tracks", and tracks 2 and 3 give " tracks 2 3". The flags print as 0 or 1.
  int RunErase(int code, bool editMode, int number, bool eraseAll, const std::vector<int>* tracks) override {
    std::string list;
    if (tracks != nullptr)
      for (int t : *tracks) list += " " + std::to_string(t);
    m_log->calls.push_back("erase code " + std::to_string(code) + " edit " + std::to_string(editMode) + " number " +
                           std::to_string(number) + " all " + std::to_string(eraseAll) +
                           (tracks != nullptr ? " tracks" + list : ""));
    return m_log->answer;
  }

 private:
  DialogLog* m_log;
};

struct MdEditRig {
  MdEditRig() : bar(panetest::GroupedMdProfile(), TAVREL_TEST_OUT_DIR) {
    bar.app.Parts().Provide<CMdEditDialogsApi>([this](const PartContext&) { return std::make_unique<FakeDialogs>(&log); });
    ok = bar.ok && view.Open(&bar.app);
    auto p = std::make_unique<MdEdit>(&bar.app, slot::kMd, &view, dispflag::kSourceWindow | dispflag::kModeDevice, &view.backDc);
    md = dynamic_cast<CMdDeck*>(p->m_pDevice);
    // The panel works on its current item, so it is pointed at the disc in the deck.
    if (md != nullptr) p->SetCurrentItem(md->GetCurrentDisc());
    auto rects = paneltest::PaneRects();
    rects[8] = RECT{0, 0, 400, 20};
    rects[13] = RECT{0, 0, 400, 60};
    // The view takes over the panel, and the rig keeps a plain pointer to it that is valid as long
    // as the view holds the panel. The layout step borrows rects by reference and so has to run
    // inside this call.
    panel = view.Adopt(std::move(p), [&](CFuncPanel& f) { f.Layout(rects, false); });
  }
  // Clicks the centre of a button through posted mouse messages, then lets the program settle so
  // that the results can be checked. A failed assertion here leaves this method alone: the calling
  // test goes on.
  void Press(int button) {
    const POINT p = view.CentreOf(button);
    test::PostMouseDown(view.GetSafeHwnd(), p.x, p.y);
    test::PostMouseUp(view.GetSafeHwnd(), p.x, p.y);
    ASSERT_TRUE(test::Flush());
    bar.Settle();
  }
  // Makes the given tracks the whole selection: the flag is first cleared on tracks 1 to the track
  // count, then set on those listed, and an empty list selects nothing. Other track flags are
  // kept. The buttons are updated at the end because the flags were changed on the deck directly.
  void Select(std::initializer_list<int> tracks) {
    const int disc = md->GetCurrentDisc();
    for (int t = 1; t <= md->GetTrackCount(disc); ++t)
      md->SetTrackFlags(t, md->GetTrackFlags(t, disc) & ~trackflag::kSelected, disc);
    for (int t : tracks) md->SetTrackFlags(t, md->GetTrackFlags(t, disc) | trackflag::kSelected, disc);
    panel->UpdateButtons();
  }
  bool Enabled(int button) const { return (panel->Button(button).GetState() & CSkinButton::kDisabled) == 0; }
  mbtest::BarRig bar;
  DialogLog log;
  PanelView view;
  MdEdit* panel = nullptr;
  CMdDeck* md = nullptr;
  bool ok = false;
};

TEST(MdEditPanel, EachEditButtonOpensItsDialogAndTheLevelEditsTheProgress) {
  MdEditRig rig;
  ASSERT_TRUE(rig.ok);
  ASSERT_NE(rig.md, nullptr);
  // No track is selected, so the deck has to play for the fades and the level shift to be enabled.
  // It reports the state with a delay, hence the wait before the buttons are updated.
  rig.md->Play();
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return rig.md->CurrentPlayState() == PlayState::kPlay; }));
  rig.panel->UpdateButtons();
  // The edit dialogs are numbered 0 to 5 in the order of these cases, and code 3 is the function
  // code of the MD. The last three run the progress dialog after an accepted edit.
  const struct {
    int button;
    std::vector<std::string> calls;
  } cases[] = {
      {MdEdit::kDivide, {"edit 0 code 3"}},
      {MdEdit::kCombine, {"edit 1 code 3"}},
      {MdEdit::kAbErase, {"edit 2 code 3"}},
      {MdEdit::kFadeIn, {"edit 3 code 3", "progress code 3"}},
      {MdEdit::kFadeOut, {"edit 4 code 3", "progress code 3"}},
      {MdEdit::kLevelShift, {"edit 5 code 3", "progress code 3"}},
  };
  const int category = GetSourceFunctionCode(slot::kMd);
  for (const auto& c : cases) {
    // Both logs start empty for each button, so the counts of exactly one below belong to this
    // press.
    rig.log.calls.clear();
    rig.view.hints.clear();
    ASSERT_TRUE(rig.Enabled(c.button)) << c.button;
    rig.Press(c.button);
    EXPECT_EQ(rig.log.calls, c.calls) << c.button;
    // Each press sends one hint when its dialog opens and one when it has closed, both under the
    // MD's category, even when a progress dialog follows.
    EXPECT_EQ(rig.view.CountHints(category, MdEdit::kHintDialog), 1);
    EXPECT_EQ(rig.view.CountHints(category, MdEdit::kHintDialogClosed), 1);
  }
  // A cancelled fade runs no progress.
  rig.log.calls.clear();
  // The deck still plays, so the button stays enabled and the cancel alone accounts for the
  // missing progress call.
  rig.log.answer = IDCANCEL;
  rig.Press(MdEdit::kFadeIn);
  EXPECT_EQ(rig.log.calls, (std::vector<std::string>{"edit 3 code 3"}));
}

TEST(MdEditPanel, FadesNeedOneTrackOrAPlayingDeck) {
  MdEditRig rig;
  ASSERT_TRUE(rig.ok);
  // The deck is not started in this test, so the selection decides: none or two tracks disable the
  // buttons, exactly one enables them.
  const struct {
    std::initializer_list<int> selected;
    bool enabled;
  } cases[] = {{{}, false}, {{2}, true}, {{2, 5}, false}};
  for (const auto& c : cases) {
    rig.Select(c.selected);
    EXPECT_EQ(rig.Enabled(MdEdit::kFadeIn), c.enabled) << c.selected.size();
    EXPECT_EQ(rig.Enabled(MdEdit::kLevelShift), c.enabled) << c.selected.size();
  }
}

TEST(MdEditPanel, GroupCreateAndReleaseChangeTheDecksGroups) {
  MdEditRig rig;
  ASSERT_TRUE(rig.ok);
  // The test works in group mode, and the group count is read after the deck has settled. The
  // profile starts with three groups, so one created makes four.
  rig.md->Groups().SetGroupMode(1);
  rig.bar.Settle();
  const int disc = rig.md->GetCurrentDisc();
  ASSERT_EQ(rig.md->GetGroupCount(disc), 3);
  rig.Select({1});
  ASSERT_TRUE(rig.Enabled(MdEdit::kGroupCreate));
  EXPECT_FALSE(rig.Enabled(MdEdit::kGroupRelease));  // tracks are selected
  rig.Press(MdEdit::kGroupCreate);
  EXPECT_TRUE(rig.bar.PumpUntil([&] { return rig.md->GetGroupCount(disc) == 4; }));
  // Creating the group also takes the selection off its tracks. Release needs that, as it is
  // disabled while tracks are selected.
  EXPECT_EQ(rig.md->GetTrackFlags(1, disc) & trackflag::kSelected, 0);
  EXPECT_EQ(rig.view.CountHints(hint::kCategoryAll, MdEdit::kHintGroupsChanged), 1);

  // Nothing selected: the question is "Delete all groups.", and OK does.
  rig.Select({});
  ASSERT_TRUE(rig.Enabled(MdEdit::kGroupRelease));
  rig.log.calls.clear();
  rig.Press(MdEdit::kGroupRelease);
  EXPECT_EQ(rig.log.calls, (std::vector<std::string>{"choice 512"}));
  EXPECT_TRUE(rig.bar.PumpUntil([&] { return rig.md->GetGroupCount(disc) == 0; }));
  // The hints were not cleared since the group was created, so this count is one from the creation
  // and one from the release.
  EXPECT_EQ(rig.view.CountHints(hint::kCategoryAll, MdEdit::kHintGroupsChanged), 2);
  rig.view.Repaint();
  // The picture is just written out for viewing: the check is that this succeeds, and it is not
  // compared with another one.
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), paneltest::OutPath("panel_md_edit.png")));
}

// The source panel hands the deck's hints to its MD edit panel: Divide and
// A-B Erase follow the play state the deck reports.
TEST(MdEditPanel, AsTheSourcePanelsButtonsItFollowsThePlayState) {
  MdEditRig rig;
  ASSERT_TRUE(rig.ok);
  // The factories have to be registered before MakePaneButtons can build a panel by its kind. The
  // result is used through the common button interface, as a source panel would.
  RegisterPaneButtons(rig.bar.app.Parts());
  auto buttons = MakePaneButtons(&rig.bar.app, CPaneButtons::kMdEdit, slot::kMd, &rig.view,
                                 dispflag::kSourceWindow | dispflag::kModeDevice, &rig.view.backDc);
  ASSERT_NE(buttons, nullptr);
  const int disc = rig.md->GetCurrentDisc();
  buttons->SetCurrentItem(disc);
  buttons->Layout(paneltest::PaneRects(), false);
  buttons->Refresh();
  auto enabled = [&](int b) { return (buttons->GetButtonState(b) & CPaneButtons::kDisabledBit) == 0; };
  EXPECT_FALSE(enabled(MdEdit::kDivide));  // stopped
  const int category = GetSourceFunctionCode(slot::kMd);
  const struct {
    PlayState state;
    bool enabled;
  } cases[] = {{PlayState::kPlay, true}, {PlayState::kPause, true}, {PlayState::kStop, false}};
  // The order matters: the deck has to play before it can pause, and the stop comes last to show
  // that the buttons are disabled again.
  for (const auto& c : cases) {
    if (c.state == PlayState::kPlay) rig.md->Play();
    if (c.state == PlayState::kPause) rig.md->Pause();
    if (c.state == PlayState::kStop) rig.md->Stop();
    ASSERT_TRUE(rig.bar.PumpUntil([&] { return rig.md->CurrentPlayState() == c.state; })) << c.state;
    // The hint is handed over by the test itself, after the deck has reached the state, so the
    // deck and the hint agree when the panel handles it.
    buttons->OnUpdate(CUpdateHint(category, hintdata::UnitState{.state = c.state}));
    EXPECT_EQ(enabled(MdEdit::kDivide), c.enabled) << c.state;
    EXPECT_EQ(enabled(MdEdit::kAbErase), c.enabled) << c.state;
  }
}

// Tracks dragged over the panels: the MD edit panel presses Level shift
// for the MD, the list edit panel Delete registration in the databases;
// off the button, and at (-1, -1), the press goes.
TEST(EditPanelDrag, TheButtonThatTakesTheTracksShowsPressedWhileTheyAreOverIt) {
  MdEditRig rig;
  ASSERT_TRUE(rig.ok);
  PanelView listView;
  ASSERT_TRUE(listView.Open(&rig.bar.app));
  // The list edit panel gets a view of its own, so that its buttons do not share the area of the
  // rig's MD edit panel.
  auto owned = std::make_unique<CListEditPanel>(&rig.bar.app, slot::kMd, &listView,
                                                dispflag::kSourceWindow | dispflag::kModeInfo, &listView.backDc);
  auto rects = paneltest::PaneRects();
  rects[8] = RECT{0, 0, 400, 20};
  rects[13] = RECT{0, 0, 400, 60};
  CListEditPanel* lists = listView.Adopt(std::move(owned), [&](CFuncPanel& f) { f.Layout(rects, false); });
  const struct {
    const char* name;
    CFuncPanel* panel;
    PanelView* view;
    int button;
  } cases[] = {
      {"MD edit: Level shift", rig.panel, &rig.view, MdEdit::kLevelShift},
      {"list edit: Delete registration", lists, &listView, CListEditPanel::kDeleteRegistration},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.panel->IsButtonShown(c.button));
    const POINT on = c.view->CentreOf(c.button);
    auto pressed = [&] { return (c.panel->Button(c.button).GetState() & CSkinButton::kPressed) != 0; };
    c.panel->TrackDragOver(on.x, on.y);
    EXPECT_TRUE(pressed());
    // The panel's rectangle 13 is 60 high, so a point 100 lower is off the button and outside that
    // rectangle too.
    c.panel->TrackDragOver(on.x, on.y + 100);
    EXPECT_FALSE(pressed());
    // Pressed again first, so that the call with (-1, -1) has a press to take back.
    c.panel->TrackDragOver(on.x, on.y);
    c.panel->TrackDragOver(-1, -1);
    EXPECT_FALSE(pressed());
  }
}

// A drag of tracks onto ERASE or Delete registration: the panel passes the
// selected tracks of the track list the drag came from; without a list
// the dialog takes the deck's selection.
TEST(EditPanelErase, TheTrackListsTracksGoToTheEraseDialog) {
  MdEditRig rig;
  ASSERT_TRUE(rig.ok);
  ASSERT_NE(rig.md, nullptr);
  const int disc = rig.md->GetCurrentDisc();
  const std::uint32_t flags = dispflag::kSourceWindow | dispflag::kModeDevice;
  CTrackList list(&rig.bar.app, &rig.bar.app, slot::kMd, &rig.view, flags, 0xAC847C, &rig.view.backDc);
  list.SetDisc(disc, false);
  // The tracks are selected on the deck after the list has been set to the disc, so the list must
  // give the deck's present selection when the erase asks for it.
  rig.Select({2, 3});
  const std::string number = " number " + std::to_string(disc);
  CFileEditPanel files(&rig.bar.app, slot::kMd, &rig.view, flags, &rig.view.backDc);
  files.SetCurrentItem(disc);
  CListEditPanel lists(&rig.bar.app, slot::kMd, &rig.view, flags, &rig.view.backDc);
  lists.SetCurrentItem(disc);
  const struct {
    const char* name;
    CFuncPanel* panel;
    int all;
    CSkinListBase* list;
    std::string call;
  } cases[] = {
      {"file edit, from the list", &files, 0, &list, "erase code 3 edit 1" + number + " all 0 tracks 2 3"},
      {"file edit, the whole disc", &files, 1, nullptr, "erase code 3 edit 1" + number + " all 1"},
      {"list edit, from the list", &lists, 0, &list, "erase code 3 edit 1" + number + " all 0 tracks 2 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rig.log.calls.clear();
    c.panel->EraseSelection(c.all, c.list);
    EXPECT_EQ(rig.log.calls, (std::vector<std::string>{c.call}));
  }
}

}  // namespace
