// The text-fit check over the MD edit dialogs: each dialog opened on a disc
// with typical titles, in the state a user opens it in (a track playing for
// the point edits, two tracks chosen for combine, a last edit to undo, a long
// edit under way), and none of its texts cut or crowded. A picture of each is
// kept.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "mdedit/ab_erase_dlg.h"
#include "mdedit/choice_dlg.h"
#include "mdedit/combine_dlg.h"
#include "mdedit/divide_dlg.h"
#include "mdedit/edit_progress_dlg.h"
#include "mdedit/erase_dlg.h"
#include "mdedit/fade_dlg.h"
#include "mdedit/level_adjust_dlg.h"
#include "mdedit/level_shift_dlg.h"
#include "mdedit/move_track_dlg.h"
#include "mdedit/undo_dlg.h"
#include "tests/common/text_fit.h"
#include "tests/mdedit/mdedit_rig.h"

namespace mdedittest {
namespace {

constexpr char kTitledDisc[] =
    "model HXR-K704VT\nunits main cd md-a tuner timer\ninfo main 15 05 00 00 00 00 08 00 00 00\n"
    "version md-a 1.10\nfunction cd\n"
    "md-a\n  title Evening Session\n  track 3:20 sp Opening Light\n  track 4:05 sp Grey Morning\n"
    "  track 3:48 sp Rope and Canvas\n  track 2:30 sp Low Water\n";

using EditDialogsFit = EditRig;

// Opens the dialog, keeps its picture, cancels it.
template <class D>
void ShowAndCancel(EditRig& rig, D& dlg, const std::string& picture) {
  bool shown = false;
  rig.Run<D>(dlg, [&](D& d) {
    shown = true;
    ASSERT_TRUE(plat::test::Flush());
    plat::InvalidateRect(&d, nullptr, true);
    ASSERT_TRUE(plat::test::Flush());
    EXPECT_TRUE(EditRig::Shot(d, picture));
    d.EndDialog(plat::IDCANCEL);
  });
  EXPECT_TRUE(shown) << picture << ": the dialog never showed";
}

// Plays the track, then opens the dialog on it.
template <class D>
void ShowOnTrack(EditRig& rig, int track, const std::string& picture) {
  rig.PlayTrack(track);
  D dlg(&rig.app(), editcode::kMdA, nullptr);
  ShowAndCancel(rig, dlg, picture);
}

TEST_F(EditDialogsFit, EveryEditDialogShowsItsTextsWhole) {
  Connect(kTitledDisc);
  tavtest::TextFitWatch fit;
  // The point and level edits open on a playing track.
  ShowOnTrack<CDivideDlg>(*this, 2, "fit_divide.png");
  ShowOnTrack<CABEraseDlg>(*this, 2, "fit_ab_erase.png");
  ShowOnTrack<CFadeInDlg>(*this, 2, "fit_fade_in.png");
  ShowOnTrack<CFadeOutDlg>(*this, 2, "fit_fade_out.png");
  ShowOnTrack<CLevelShiftDlg>(*this, 2, "fit_level_shift.png");
  PlayTrack(3);
  {
    CMoveTrackDlg dlg(&app(), editcode::kMdA, nullptr, 1);
    ShowAndCancel(*this, dlg, "fit_move.png");
  }
  {
    CEraseDlg dlg(&app(), editcode::kMdA, nullptr);
    ShowAndCancel(*this, dlg, "fit_erase.png");
  }
  ASSERT_EQ(md->Stop(), 0);
  ASSERT_TRUE(PumpUntil([&] { return md->CurrentPlayState() == PlayState::kStop; }));
  for (int t : {2, 3}) md->SetTrackFlags(t, md->GetTrackFlags(t, 0) | trackflag::kSelected, 0);
  {
    CCombineDlg dlg(&app(), editcode::kMdA, nullptr);
    ShowAndCancel(*this, dlg, "fit_combine.png");
  }
  {
    CEditFuncDlg dlg(&app(), editcode::kMdA, nullptr);
    ShowAndCancel(*this, dlg, "fit_undo.png");
  }
  {
    CLevelAdjustDlg dlg(&app(), nullptr);
    ShowAndCancel(*this, dlg, "fit_level_adjust.png");
  }
  {
    // The progress of a long edit, with its percentage under the bar.
    CEditProgressDlg dlg(&app(), &app(), &app(), nullptr);
    bool shown = false;
    Run<CEditProgressDlg>(dlg, [&](CEditProgressDlg& d) {
      shown = true;
      ASSERT_TRUE(plat::test::Flush());
      Send(d, appmsg::kDialogReport, CEditProgressDlg::kReportProgress, plat::LPARAM{40} << 16);
      ASSERT_TRUE(plat::test::Flush());
      EXPECT_TRUE(Shot(d, "fit_edit_progress.png"));
      d.EndDialog(plat::IDCANCEL);
    });
    EXPECT_TRUE(shown);
  }
  for (int flags : {0x5, 0x300}) {
    CChoiceDlg dlg(&app(), &app(), nullptr, flags);
    ShowAndCancel(*this, dlg, "fit_choice_" + std::to_string(flags) + ".png");
  }
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

}  // namespace
}  // namespace mdedittest
