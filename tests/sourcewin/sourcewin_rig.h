#pragma once
// The source windows over the simulated stereo: the main bar's rig with the
// source-window parts registered, and a log of the document's hints.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/part_registry.h"
#include "mainbar/main_bar_view.h"
#include "platform/ui/testing.h"
#include "sourcewin/disc_view.h"
#include "sourcewin/disc_win_base.h"
#include "sourcewin/plain_view.h"
#include "sourcewin/view_registry.h"
#include "sourcewin/sub_window_view.h"
#include "tests/mainbar/mainbar_rig.h"
#include "tests/common/seen_hint.h"
#include "units/update_hint.h"

namespace swtest {

using mbtest::BarRig;
using mbtest::RigOptions;

inline std::string OutPath(const std::string& name) { return std::string(TAVREL_TEST_OUT_DIR) + "/" + name; }

inline std::unique_ptr<BarRig> MakeRig(const char* profile, RigOptions options = {}) {
  auto rig = std::make_unique<BarRig>(sim::Profile::Named(profile), TAVREL_TEST_OUT_DIR, options);
  EXPECT_TRUE(rig->ok);
  plat::test::SetWorkArea(plat::RECT{0, 0, 1280, 1000});
  rig->app.Parts().ResetToCore();
  RegisterSourceWindowParts(rig->app.Parts());
  return rig;
}

// While it lives, the frame holds the plain view where it would hold the
// disc view: for the tests of the frame alone.
struct PlainViewForDiscView {
  explicit PlainViewForDiscView(CAppHost* host) : host(host) {
    RegisterSubWindowView(host->Parts(), viewclass::kDisc, [host] { return new CPlainSubWindowView(host); });
  }
  ~PlainViewForDiscView() { RegisterDiscView(host->Parts()); }
  CAppHost* host;
};

using tavtest::SeenHint;
using tavtest::SeenHint2;

// The document's hints as (category, code, first value).
class HintLog : public plat::CView {
 public:
  void OnUpdate(plat::CView*, std::intptr_t, const plat::CObject* pHint) override {
    if (const auto* h = dynamic_cast<const CUpdateHint*>(pHint)) {
      hints.push_back({h->m_nCategory, h->m_nCode, h->m_nValue1});
      full.push_back({h->m_nCategory, h->m_nCode, h->m_nValue1, h->m_nValue2});
    }
  }
  bool Has(int category, HintCode code) const {
    for (const auto& h : hints)
      if (h.category == category && h.code == code) return true;
    return false;
  }
  std::vector<SeenHint> hints;
  std::vector<SeenHint2> full;  // with the second value
};

inline plat::POINT Centre(const plat::RECT& rc) { return plat::POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }

inline void ClickKind(BarRig& rig, int kind) {
  CSkinButton* b = rig.view->GetFunctionButton(kind);
  ASSERT_NE(b, nullptr) << kind;
  const plat::POINT p = Centre(b->GetRect());
  plat::test::Click(rig.ViewHwnd(), p.x, p.y);
}

inline CDiscWinBase* SourceFrame(BarRig& rig) { return dynamic_cast<CDiscWinBase*>(rig.app.GetSourceWindow()); }
inline CDiscWinBase* DubbingFrame(BarRig& rig) { return dynamic_cast<CDiscWinBase*>(rig.app.GetRecordingWindow()); }

// A window's rectangle on the screen.
inline plat::RECT WindowRectOf(plat::HWND h) {
  plat::RECT rc;
  plat::GetWindowRect(h, &rc);
  return rc;
}

// Clicks a caption button of the frame's view.
inline void ClickCaption(CDiscWinBase* frame, int which) {
  plat::UpdateWindow(frame->GetView()->GetSafeHwnd());
  const plat::POINT p = Centre(frame->GetView()->GetCaptionButton(which).GetRect());
  plat::test::Click(frame->GetView()->GetSafeHwnd(), p.x, p.y);
  plat::test::Flush();
}

}  // namespace swtest
