#pragma once
// One source panel in a test view over the simulated stereo: the view owns
// the back buffer, forwards paint, mouse, timer and edit commands to the
// panel, and hands it the document's hints of its source (and those meant
// for every source), as the disc pane does.
#include <memory>
#include <string>
#include <vector>

#include "app/api/app_host.h"
#include "app/quenday_doc.h"
#include "panes/source_panel.h"
#include "panes/track_list.h"
#include "platform/core/docview.h"
#include "platform/ui/testing.h"
#include "platform/ui/window.h"
#include "skin/skin_context.h"
#include "tests/mainbar/mainbar_rig.h"
#include "tests/panes/media_fakes.h"
#include "tests/panes/panel_record.h"
#include "units/update_hint.h"
#include "tests/common/window_kinds.h"

namespace panetest {

class PanelView : public plat::Window, public plat::CView {
 public:
  static constexpr int kWidth = 440;
  static constexpr int kHeight = 400;

  PanelView() : back(plat::Bitmap::Create(kWidth, kHeight)), backDc(plat::Dc::CreateCompatible()) {
    backDc.SelectBitmap(back);
    backDc.FillSolidRect(plat::RECT{0, 0, kWidth, kHeight}, plat::RGB(0x2A, 0x2D, 0x32));
  }
  ~PanelView() override {
    if (GetDocument() != nullptr) GetDocument()->RemoveView(this);
    panel.reset();
    if (GetSafeHwnd()) DestroyWindow();
  }

  bool Open(CAppHost* host, FunctionSlot sourceType, TitleMode titleMode, int listMode = 0,
            std::uint32_t flags = kindword::kSourceDevice) {
    return OpenWith(host, titleMode, listMode, [&](plat::Window* w, plat::Dc* dc) {
      return std::make_unique<CSourcePanel>(host, sourceType, w, flags, dc);
    });
  }
  // A panel of any kind from the maker (window, back buffer).
  template <class Make>
  bool OpenWith(CAppHost* host, TitleMode titleMode, int listMode, Make make) {
    plat::CDocument* doc = host->Document();
    if (!CreateEx(0, "panel", plat::WS_POPUP | plat::WS_VISIBLE, 30, 30, kWidth, kHeight, nullptr)) return false;
    doc->AddView(this);
    CSkinContext::SetDocument(doc);
    panel = make(this, &backDc);
    panel->Layout(PanelRecordFilling(kWidth, kHeight));
    panel->Create(titleMode, listMode);
    Repaint();
    return true;
  }

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) override {
    using namespace plat;
    if (!panel) return Window::WindowProc(msg, wp, lp);
    const POINT p = PointFromLParam(lp);
    const UINT flags = static_cast<UINT>(LOWORD(wp));
    switch (msg) {
      case WM_PAINT: {
        PaintDc dc(GetSafeHwnd());
        panel->Draw(dc);
        return 0;
      }
      case WM_LBUTTONDOWN: panel->OnLButtonDown(flags, p.x, p.y); return 0;
      case WM_LBUTTONUP:
        panel->OnLButtonUp(flags, p.x, p.y);
        if (GetCapture() == this) ReleaseCapture();
        return 0;
      case WM_LBUTTONDBLCLK: panel->OnLButtonDblClk(flags, p.x, p.y); return 0;
      case WM_MOUSEMOVE: panel->OnMouseMove(flags, p.x, p.y); return 0;
      case WM_TIMER: panel->OnTimer(wp); return 0;
      case WM_COMMAND:
        commands.push_back(LOWORD(wp));
        if (CSkinListBase* list = CommandList()) list->HandleEditCommand(LOWORD(wp));
        return 0;
      default: return Window::WindowProc(msg, wp, lp);
    }
  }

  void OnUpdate(plat::CView*, std::intptr_t kind, const plat::CObject* pHint) override {
    const auto* h = dynamic_cast<const CUpdateHint*>(pHint);
    if (h == nullptr || !panel) return;
    hints.push_back({h->m_nCategory, h->m_nCode, h->m_nValue1, h->m_nValue2});
    const int code = GetSourceFunctionCode(panel->m_nSourceType);
    if (!takeAllHints && h->m_nCategory != code && h->m_nCategory != hint::kCategoryAll) return;
    panel->OnUpdate(this, static_cast<int>(kind), *h);
  }

  // The list the edit box's commands go to.
  virtual CSkinListBase* CommandList() { return panel->GetTrackList(); }

  int CountHints(int category, HintCode code) const {
    int n = 0;
    for (const Hint& h : hints) n += h.category == category && h.code == code ? 1 : 0;
    return n;
  }
  void Repaint() {
    plat::InvalidateRect(GetSafeHwnd(), nullptr, false);
    plat::UpdateWindow(GetSafeHwnd());
  }

  struct Hint {
    int category;
    HintCode code;
    int v1, v2;
  };
  plat::Bitmap back;
  plat::Dc backDc;
  std::unique_ptr<CSourcePanel> panel;
  std::vector<Hint> hints;
  std::vector<int> commands;
  // The information pane's panel takes every hint.
  bool takeAllHints = false;
};

// Three CD tracks, an MD of four tracks in two groups, and a tape deck.
inline sim::Profile PanelProfile() {
  const char* text =
      "model HXR-K704VT\nunits main cd md-a tuner timer tape\ninfo main 15 05 00 00 00 00 08 00 00 00\n"
      "version main 1.2\nversion md-a 2.10\nfunction cd\n"
      "cd 1\n  title Harbour Lights\n  track 3:10 Low Tide\n  track 4:02 Gulls\n  track 2:55 Lantern\n"
      "md-a\n  title Road Songs\n  track 3:20 sp Early Start\n  track 4:05 sp Coffee at the Border\n"
      "  track 5:10 lp2 Dust and Chrome\n  track 4:33 lp2 Night Drive\n  group 1-2 Morning\n  group 3-4 Night\n";
  return sim::Profile::Parse(text).value_or(sim::Profile::Named("k704vt"));
}

// The stereo, its document with the stand-ins (a recording job double), and
// one panel; Neighbours may make other stand-ins.
template <class Neighbours = MediaNeighbours>
struct PanelRigOf {
  // hd: the hard-disk unit's stand-in joins the document.
  PanelRigOf(const sim::Profile& profile, FunctionSlot sourceType, TitleMode titleMode, int listMode = 0,
           std::uint32_t flags = kindword::kSourceDevice, bool hd = false)
      : bar(profile, TAVREL_TEST_OUT_DIR) {
    if (!bar.ok) return;
    n.hd = hd;
    testparts::SetNeighbours(bar.app, &n);
    n.RegisterPaneParts(bar.app.Parts());
    if (bar.doc->CreateComponents() != 0) return;
    ok = view.Open(&bar.app, sourceType, titleMode, listMode, flags);
  }
  ~PanelRigOf() { testparts::SetNeighbours(bar.app, nullptr); }
  CSourcePanel& panel() { return *view.panel; }
  Neighbours n;
  mbtest::BarRig bar;
  PanelView view;
  bool ok = false;
};
using PanelRig = PanelRigOf<>;

}  // namespace panetest
