#pragma once
// One function-button panel in a test view over the simulated stereo: the
// view owns a back buffer, hands its presses to the panel, relays its mouse
// messages to the panel's tool tips, and passes the document's hints on
// after logging them.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/api/app_host.h"
#include "app/quenday_doc.h"
#include "platform/core/docview.h"
#include "platform/ui/testing.h"
#include "platform/ui/window.h"
#include "sourcewin/func_panel.h"
#include "tests/mainbar/mainbar_rig.h"
#include "tests/common/seen_hint.h"
#include "units/update_hint.h"

namespace paneltest {

using tavtest::SeenHint;

inline std::string OutPath(const std::string& name) { return std::string(TAVREL_TEST_OUT_DIR) + "/" + name; }

class PanelView : public plat::Window, public plat::CView {
 public:
  explicit PanelView(int width = 420, int height = 110)
      : width(width), height(height), back(plat::Bitmap::Create(width, height)), backDc(plat::Dc::CreateCompatible()) {
    backDc.SelectBitmap(back);
    backDc.FillSolidRect(plat::RECT{0, 0, width, height}, plat::RGB(0x2A, 0x2D, 0x32));
  }
  ~PanelView() override {
    if (GetDocument() != nullptr) GetDocument()->RemoveView(this);
    panel.reset();
    if (GetSafeHwnd()) DestroyWindow();
  }

  bool Open(CAppHost* host, int x = 30, int y = 30) {
    if (!CreateEx(0, "panel", plat::WS_POPUP | plat::WS_VISIBLE, x, y, width, height, nullptr)) return false;
    host->Document()->AddView(this);
    return true;
  }
  // Takes the panel, creates it, lays it out and refreshes it (selection:
  // node 0 of kind 1 unless told).
  template <class Panel>
  Panel* Adopt(std::unique_ptr<Panel> p, std::function<void(CFuncPanel&)> layout = {}) {
    Panel* raw = p.get();
    panel = std::move(p);
    panel->Create();
    if (layout) layout(*panel);
    panel->SetSelection(0, 1, 0);
    panel->UpdateButtons();
    Repaint();
    return raw;
  }

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) override {
    using namespace plat;
    if (!panel) return Window::WindowProc(msg, wp, lp);
    if (msg >= WM_MOUSEMOVE && msg <= WM_MOUSEWHEEL) {
      MSG m{GetSafeHwnd(), msg, wp, lp};
      panel->RelayEvent(m);
    }
    switch (msg) {
      case WM_PAINT: {
        PaintDc dc(GetSafeHwnd());
        panel->Draw(dc);
        return 0;
      }
      case WM_LBUTTONDOWN: panel->OnLButtonDown(static_cast<unsigned>(wp), PointFromLParam(lp)); return 0;
      case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        if (hdr->code == TTN_NEEDTEXT) panel->GetToolTipText(reinterpret_cast<ToolTipText*>(lp));
        return 0;
      }
      default: return Window::WindowProc(msg, wp, lp);
    }
  }

  void OnUpdate(plat::CView* sender, std::intptr_t kind, const plat::CObject* pHint) override {
    const auto* h = dynamic_cast<const CUpdateHint*>(pHint);
    if (h == nullptr) return;
    hints.push_back({h->m_nCategory, h->m_nCode, h->m_nValue1});
    if (panel && onHint) onHint(*h);
    if (panel && forward) panel->OnUpdate(sender, kind, h);
  }
  int CountHints(int category, HintCode code) const {
    int n = 0;
    for (const auto& h : hints) n += h.category == category && h.code == code ? 1 : 0;
    return n;
  }
  void Repaint() {
    plat::InvalidateRect(GetSafeHwnd(), nullptr, false);
    plat::UpdateWindow(GetSafeHwnd());
  }
  plat::POINT CentreOf(int button) const {
    const plat::RECT rc = panel->GetButtonRect(button);
    return plat::POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  }

  int width, height;
  plat::Bitmap back;
  plat::Dc backDc;
  std::unique_ptr<CFuncPanel> panel;
  std::vector<SeenHint> hints;
  bool forward = true;
  std::function<void(const CUpdateHint&)> onHint;
};

// Fourteen layout rectangles of a disc pane: the transport row starts at
// rectangle 8's left and rectangle 13's top.
inline std::array<plat::RECT, 14> PaneRects() {
  std::array<plat::RECT, 14> r{};
  r[8] = plat::RECT{0, 0, 400, 20};
  r[13] = plat::RECT{0, 10, 400, 40};
  return r;
}

}  // namespace paneltest
