#pragma once
// The source window opened from the main bar over the simulated stereo on a
// pseudo-terminal, with the disc view and its pane at hand: rows of the
// media tree and the lists by name or number, clicks as the mouse gives
// them, and pictures of the window.
#include <gtest/gtest.h>

#include <string>

#include "panes/media_base.h"
#include "panes/source_panel.h"
#include "panes/track_list.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/testing.h"
#include "sourcewin/disc_pane.h"
#include "sourcewin/disc_view.h"
#include "sourcewin/track_area.h"
#include "tests/panes/group_mode_rig.h"
#include "tests/sourcewin/sourcewin_rig.h"

namespace dvtest {

using namespace plat;
using mbtest::BarRig;
using View = CQuendayView;

struct SourceWin {
  CDiscWinBase* frame = nullptr;
  CDiscView* view = nullptr;
  CDiscPanel& Pane() const { return *view->GetPane(); }
  CSourcePanel& Panel() const { return *view->GetPane()->GetSourcePanel(); }
  CMediaBase& Tree() const { return *view->GetPane()->GetTrackArea()->GetMediaTree(); }
  HWND Hwnd() const { return view->GetSafeHwnd(); }
};

// The bar's rig over a profile of its own, with the source-window parts.
inline std::unique_ptr<BarRig> MakeRigOf(const sim::Profile& profile, mbtest::RigOptions options = {}) {
  auto rig = std::make_unique<BarRig>(profile, TAVREL_TEST_OUT_DIR, options);
  EXPECT_TRUE(rig->ok);
  test::SetWorkArea(RECT{0, 0, 1280, 1000});
  rig->app.Parts().ResetToCore();
  RegisterSourceWindowParts(rig->app.Parts());
  return rig;
}

// Opens the source window with a function button of the bar.
inline SourceWin OpenFromBar(BarRig& rig, int kind) {
  swtest::ClickKind(rig, kind);
  rig.Settle();
  SourceWin w;
  w.frame = swtest::SourceFrame(rig);
  if (w.frame != nullptr) w.view = dynamic_cast<CDiscView*>(w.frame->GetView());
  return w;
}

// The tree row showing a name (0: none).
inline int TreeRow(CMediaBase& tree, const std::string& name) {
  for (int r = 1;; ++r) {
    const int node = tree.FindNodeByRow(r);
    if (node == 0) return 0;
    if (tree.GetNodeName(node) == name) return r;
  }
}

inline POINT Middle(const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }

inline POINT TreeRowPoint(CMediaBase& tree, int row) {
  RECT rc;
  tree.GetRowRect(row, &rc);
  return Middle(rc);
}

inline POINT ListRowPoint(CSkinListBase& list, int row) {
  RECT rc;
  list.GetRowRect(row, &rc);
  return Middle(rc);
}

// A click of the tree row with the name, through the view's window.
inline bool ClickTreeRow(BarRig& rig, const SourceWin& w, const std::string& name) {
  const int row = TreeRow(w.Tree(), name);
  if (row == 0) return false;
  const POINT p = TreeRowPoint(w.Tree(), row);
  test::Click(w.Hwnd(), p.x, p.y);
  rig.Settle();
  return true;
}

// The window as it shows now, into the test output folder.
inline bool Snapshot(const SourceWin& w, const std::string& file) {
  InvalidateRect(w.frame->GetSafeHwnd(), nullptr, false);
  UpdateWindow(w.view->GetSafeHwnd());
  Bitmap b = test::Grab(w.frame->GetSafeHwnd());
  return !b.IsNull() && b.SavePng(swtest::OutPath(file));
}

// Answers every message box with one button and keeps the texts.
struct Boxes {
  explicit Boxes(int answer = IDOK) {
    test::SetMessageBoxHook([this, answer](const std::string& text, const std::string&, UINT type) {
      texts.push_back(text);
      const UINT buttons = type & 0xF;
      if (answer == IDYES && buttons == MB_OK) return IDOK;
      if (answer == IDOK && (buttons == MB_YESNO)) return IDYES;
      return answer;
    });
  }
  ~Boxes() { test::SetMessageBoxHook(nullptr); }
  std::vector<std::string> texts;
};

}  // namespace dvtest
