// The erase dialog over the program's hard-disk unit against the simulated
// stereo: one selected track without a question, and a whole album from
// the source lists' item list whose "cannot be undone" question, declined,
// leaves the unit alone and, accepted, erases the album; the tracks of a
// panel's track list are tracks of the album, never album numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mdedit/erase_dlg.h"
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

}  // namespace
