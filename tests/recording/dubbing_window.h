#pragma once
// The recording window inside the program against the simulated stereo:
// the fixture that opens it and drags, clicks and reads its panes.
#include <algorithm>
#include <string>
#include <vector>

#include "panes/source_panel.h"
#include "panes/track_list.h"
#include "sourcewin/disc_pane.h"
#include "platform/ui/testing.h"
#include "recording/dubbing_view.h"
#include "recording/rec_job.h"
#include "tests/recording/dubbing_rig.h"
#include "units/md_deck.h"

namespace dubtest {


inline void ExpectRect(const plat::RECT& got, const plat::RECT& want, const char* what) {
  EXPECT_EQ(got.left, want.left) << what;
  EXPECT_EQ(got.top, want.top) << what;
  EXPECT_EQ(got.right, want.right) << what;
  EXPECT_EQ(got.bottom, want.bottom) << what;
}

// A point on the number column of list row `row` (from 1) of a pane's
// track list (a press there may start a drag; one on the title edits it).
inline plat::POINT RowPoint(CDiscPanel* pane, int row) {
  CSourcePanel* panel = pane != nullptr ? pane->GetSourcePanel() : nullptr;
  CTrackList* list = panel != nullptr ? panel->GetTrackList() : nullptr;
  if (list == nullptr) return plat::POINT{-1, -1};
  const plat::RECT rc = list->GetListRect();
  const int h = list->GetRowHeight();
  const int top = rc.top + (row - std::max(list->GetFirstVisibleRow(), 1)) * h;
  return plat::POINT{rc.left + 8, top + h / 2};
}


class DubbingWindow : public DubbingProgram {
 protected:
  CDubbingView* OpenAndLoad(const std::string& profile = ShortDiscs()) {
    Start(profile);
    if (HasFatalFailure()) return nullptr;
    CDubbingView* view = OpenWindow();
    if (view == nullptr) return nullptr;
    // Both lists show their discs.
    PumpUntil([&] {
      return (view->GetSourceType() == slot::kTuner || Rows(view->GetSourcePane()) > 0) &&
             view->GetTargetPane() != nullptr;
    });
    return view;
  }
  static int Rows(CDiscPanel* pane) {
    CSourcePanel* panel = pane != nullptr ? pane->GetSourcePanel() : nullptr;
    CTrackList* list = panel != nullptr ? panel->GetTrackList() : nullptr;
    return list != nullptr ? list->GetRowCount() : 0;
  }
  // A left-button drag in the view from one client point to another.
  void Drag(CDubbingView* view, plat::POINT from, plat::POINT to) {
    const plat::HWND w = view->GetSafeHwnd();
    plat::test::MouseDown(w, from.x, from.y);
    plat::test::Flush();
    plat::test::MouseMove(w, from.x + 4, from.y + 1);
    plat::test::MouseMove(w, (from.x + to.x) / 2, (from.y + to.y) / 2);
    dragShown = dragShown || view->IsDragRectShown();
    plat::test::MouseMove(w, to.x, to.y);
    dragCursor = view->GetCursorIndex();
    plat::test::MouseUp(w, to.x, to.y);
    plat::test::Flush();
  }
  // Registered entries of the MD's current disc and their first titles.
  std::vector<std::string> Registered() const {
    std::vector<std::string> titles;
    CRecJob* job = Job();
    CMdDeck* md = rig->doc->GetMdA();
    if (job == nullptr || md == nullptr) return titles;
    const int disc = md->GetCurrentDisc();
    for (int t = 1; t <= job->GetRegisteredCount(disc); ++t) {
      std::string title;
      job->GetRegisteredTitle(kTextFirst, t, &title, disc);
      titles.push_back(title);
    }
    return titles;
  }
  // Ctrl+R: the strip's REC.
  static void CtrlR(CDubbingView* view) {
    plat::test::KeyDown(plat::VK_CONTROL, view->GetSafeHwnd());
    plat::test::PressKey('R', view->GetSafeHwnd());
    plat::test::KeyUp(plat::VK_CONTROL, view->GetSafeHwnd());
    plat::test::Flush();
  }
  bool dragShown = false;
  int dragCursor = -1;
};

}  // namespace dubtest
