// The erase dialog over the program's hard-disk unit against the simulated
// stereo: one selected track without a question, and a whole album from
// the source lists' item list whose "cannot be undone" question, declined,
// leaves the unit alone and, accepted, erases the album; the tracks of a
// panel's track list are tracks of the album, never album numbers. An album
// chosen from the bar's menu is edited and the edit undone, though the
// unit's album texts and times never reach the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainbar/main_bar_view.h"
#include "mdedit/erase_dlg.h"
#include "mdedit/undo_dlg.h"
#include "platform/ui/resources.h"
#include "tests/hdunit/hd_program_rig.h"

namespace {

using hdtest::HdProgram;

constexpr char kCannotUndo[] = "This editing function cannot be undone. Are you sure you want to proceed?";

TEST_F(HdProgram, EraseDialogErasesTheUnitsTracksAndAlbums) {
  ASSERT_TRUE(Start("hard-disk"));
  const auto titles = [&](int album) {
    stereo->Sync();
    std::vector<std::string> out;
    const auto hd = stereo->Hd();
    if (const auto* a = hd.Album(album))
      for (const auto& t : a->tracks) out.push_back(t.title);
    return out;
  };
  struct Case {
    const char* name;
    int album;
    std::vector<int> selected;  // tracks selected on the deck
    bool asItems;               // the album in the lists' item list
    int boxAnswer;              // to "cannot be undone" (0: not asked)
    int kind;
    int result;
    std::vector<std::string> left;
    std::vector<int> fromList;  // the tracks of a panel's track list
  };
  const Case cases[] = {
      {"one selected track of the current album, no question", 1, {2}, false, 0, CEraseDlg::kSelected, plat::IDOK,
       {"Harbour Lights"}, {}},
      {"an album from the list, declined", 5, {}, true, plat::IDCANCEL, CEraseDlg::kWhole, plat::IDCANCEL,
       {"Rain on Tin", "Gulls"}, {}},
      {"the first track from a track list, not album 1", 5, {}, false, 0, CEraseDlg::kSelected, plat::IDOK,
       {"Gulls"}, {1}},
      {"an album from the list, accepted", 5, {}, true, plat::IDOK, CEraseDlg::kWhole, plat::IDOK, {}, {}},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    answers.boxes.clear();
    if (cs.boxAnswer != 0) answers.QueueBoxAnswers({cs.boxAnswer});
    for (int t : cs.selected) deck->SetTrackFlags(t, deck->GetTrackFlags(t, cs.album) | trackflag::kSelected, cs.album);
    const int items[] = {cs.album, 0};
    CEraseDlg dlg(&app, editcode::kHdUnit, nullptr, cs.asItems ? items : nullptr, true, cs.album);
    if (!cs.fromList.empty()) dlg.SetTrackList(cs.fromList);
    int kind = -1;
    plat::test::SetDialogHook([&](plat::Dialog& d) {
      if (&d != &dlg) return d.EndDialog(plat::IDCANCEL);
      kind = dlg.GetKind();
      if (cs.asItems) {
        EXPECT_EQ(dlg.GetText(), plat::LoadString(63178));
      }
      plat::SendMessage(d.GetSafeHwnd(), plat::WM_COMMAND, plat::MAKEWPARAM(plat::IDOK, plat::BN_CLICKED), 0);
    });
    EXPECT_EQ(dlg.DoModal(), cs.result);
    plat::test::SetDialogHook(nullptr);
    EXPECT_EQ(kind, cs.kind);
    ASSERT_EQ(answers.boxes.size(), cs.boxAnswer != 0 ? 1u : 0u);
    if (cs.boxAnswer != 0) {
      EXPECT_EQ(answers.boxes[0].text, kCannotUndo);
    }
    EXPECT_TRUE(PumpUntilMs([&] { return titles(cs.album) == cs.left; }, tavtest::kPatienceMs))
        << titles(cs.album).size();
  }
}

// The unit's album database cannot be copied: the albums the unit holds are
// still usable with the unit's track counts, their times unknown.
TEST_F(HdProgram, AnAlbumChosenFromTheBarIsEditedAndTheEditUndone) {
  ASSERT_TRUE(Start("hard-disk"));
  ASSERT_TRUE(PumpUntil([&] { return deck->GetManager()->StartState() == 3; }));
  ASSERT_FALSE(deck->GetManager()->HasCopy());
  doc->GetMainUnit()->SelectFunction(slot::kHd);
  CQuendayView* view = app.GetFrame()->GetView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return view->GetFunctionText() == "HD"; }));
  const auto titles = [&] {
    stereo->Sync();
    std::vector<std::string> out;
    const auto hd = stereo->Hd();
    if (const auto* a = hd.Album(5))
      for (const auto& t : a->tracks) out.push_back(t.title);
    return out;
  };

  // The bar's album menu offers the unit's albums; album 5 is chosen.
  int menus = 0;
  plat::test::SetMenuHook([&](const plat::test::MenuTrack& t) -> plat::UINT_PTR {
    ++menus;
    EXPECT_NE(plat::test::FindMenuCommand(t.menu, "001 - Album001"), 0u);
    EXPECT_EQ(plat::test::FindMenuCommand(t.menu, "003 - Album003"), 0u) << "an album the unit lacks";
    return plat::test::FindMenuCommand(t.menu, "005 - Album005");
  });
  view->ShowDiscMenu(plat::POINT{0, 0});
  plat::test::SetMenuHook(nullptr);
  ASSERT_EQ(menus, 1);
  ASSERT_TRUE(AdvanceUntil([&] { return deck->GetCurrentDisc() == 5; }, 100, 50));
  EXPECT_EQ(deck->GetDiscState(5), 2);
  EXPECT_EQ(deck->GetTrackCount(5), 2);
  EXPECT_LT(deck->GetTrackTime(5, 2), 0) << "a time the program does not know";
  EXPECT_LT(deck->GetDiscTime(5, 0), 0);

  // The first track erased, then the erase undone.
  deck->SetTrackFlags(1, deck->GetTrackFlags(1, 5) | trackflag::kSelected, 5);
  ASSERT_EQ(deck->GetTrackFlags(1, 5) & trackflag::kSelected, trackflag::kSelected);
  CEraseDlg erase(&app, editcode::kHdUnit, nullptr, nullptr, true, 5);
  int shown = 0;
  plat::test::SetDialogHook([&](plat::Dialog& d) {
    ++shown;
    plat::SendMessage(d.GetSafeHwnd(), plat::WM_COMMAND, plat::MAKEWPARAM(plat::IDOK, plat::BN_CLICKED), 0);
  });
  EXPECT_EQ(erase.DoModal(), plat::IDOK);
  EXPECT_TRUE(PumpUntilMs([&] { return titles() == std::vector<std::string>{"Gulls"}; }, tavtest::kPatienceMs));
  EXPECT_TRUE(PumpUntil([&] { return deck->GetTrackCount(5) == 1 && deck->GetLastEdit() == 1; }))
      << deck->GetTrackCount(5) << " tracks, last edit " << deck->GetLastEdit();
  CEditFuncDlg undo(&app, editcode::kHdUnit, nullptr);
  EXPECT_EQ(undo.DoModal(), plat::IDOK);
  plat::test::SetDialogHook(nullptr);
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(PumpUntilMs([&] { return titles() == std::vector<std::string>{"Rain on Tin", "Gulls"}; },
                          tavtest::kPatienceMs));
  EXPECT_TRUE(PumpUntil([&] { return deck->GetTrackCount(5) == 2 && deck->GetLastEdit() == -1; }))
      << deck->GetTrackCount(5) << " tracks, last edit " << deck->GetLastEdit();
}

}  // namespace
