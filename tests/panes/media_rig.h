#pragma once
// One media tree in a test view over the simulated stereo: the view owns a
// back buffer, forwards mouse, timer and paint messages to the tree and
// hands it the document's hints (the category of its source and 20).
//
// Header only: the tests and the benchmark share it.
#include <memory>
#include <string>
#include <vector>

#include "app/api/app_host.h"
#include "app/quenday_doc.h"
#include "panes/media_base.h"
#include "platform/core/docview.h"
#include "platform/ui/testing.h"
#include "platform/ui/window.h"
#include "skin/skin_context.h"
#include "tests/mainbar/mainbar_rig.h"
#include "units/source_type.h"
#include "units/update_hint.h"

namespace panetest {

class MediaView : public plat::Window, public plat::CView {
 public:
  static constexpr int kWidth = 260;
  static constexpr int kHeight = 340;
  static constexpr plat::RECT kTreeRect{4, 4, 256, 336};

  struct Seen {
    int category;
    HintCode code;
    int v1, v2;
  };

  MediaView() : back(plat::Bitmap::Create(kWidth, kHeight)), backDc(plat::Dc::CreateCompatible()) {
    backDc.SelectBitmap(back);
    backDc.FillSolidRect(plat::RECT{0, 0, kWidth, kHeight}, plat::RGB(0x2A, 0x2D, 0x32));
  }
  ~MediaView() override {
    if (GetDocument() != nullptr) GetDocument()->RemoveView(this);
    tree.reset();
    if (GetSafeHwnd()) DestroyWindow();
  }

  // Creates the window, then the tree by `make` (given this view and the
  // back buffer), lays it out and builds it.
  template <typename Make>
  bool Open(CAppHost* host, Make make) {
    plat::CDocument* doc = host->Document();
    if (!CreateEx(0, "media", plat::WS_POPUP | plat::WS_VISIBLE, 40, 40, kWidth, kHeight, nullptr)) return false;
    doc->AddView(this);
    CSkinContext::SetDocument(doc);
    tree = make(this, &backDc);
    tree->SetListRect(kTreeRect.left, kTreeRect.top, kTreeRect.right, kTreeRect.bottom, false);
    tree->Build();
    tree->SetScrollTag(kMediaTreeScrollTag);
    Repaint();
    return true;
  }

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) override {
    using namespace plat;
    if (!tree) return Window::WindowProc(msg, wp, lp);
    const POINT p = PointFromLParam(lp);
    const UINT flags = static_cast<UINT>(LOWORD(wp));
    switch (msg) {
      case WM_PAINT: {
        PaintDc dc(GetSafeHwnd());
        tree->Draw(dc);
        return 0;
      }
      case WM_LBUTTONDOWN: tree->OnLButtonDown(flags, p.x, p.y); return 0;
      case WM_LBUTTONUP:
        tree->OnLButtonUp(flags, p.x, p.y);
        if (GetCapture() == this) ReleaseCapture();
        return 0;
      case WM_LBUTTONDBLCLK: tree->OnLButtonDblClk(p.x, p.y, flags); return 0;
      case WM_MOUSEMOVE: tree->OnMouseHover(p.x, p.y, flags); return 0;
      case WM_TIMER:
        timers.push_back(wp);
        if (wp >= 5000 && wp <= 5002) tree->OnTimer(wp);
        else tree->OnPlayMarkTimer(wp);
        return 0;
      default: return Window::WindowProc(msg, wp, lp);
    }
  }

  void OnUpdate(plat::CView*, std::intptr_t, const plat::CObject* pHint) override {
    const auto* h = dynamic_cast<const CUpdateHint*>(pHint);
    if (h == nullptr || !tree) return;
    hints.push_back({h->m_nCategory, h->m_nCode, h->m_nValue1, h->m_nValue2});
    if (!allCategories && h->m_nCategory != GetSourceFunctionCode(tree->m_nSourceType) &&
        h->m_nCategory != hint::kCategoryAll)
      return;
    tree->OnListEvent(this, h->m_nCode, *h);
  }

  int CountHints(int category, HintCode code) const {
    int n = 0;
    for (const Seen& h : hints) n += h.category == category && h.code == code ? 1 : 0;
    return n;
  }
  // The middle of a shown row.
  plat::POINT RowPoint(int row) const {
    plat::RECT rc;
    tree->GetRowRect(row, &rc);
    return plat::POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  }
  // The rows' names in order.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int r = 1;; ++r) {
      const int node = tree->FindNodeByRow(r);
      if (node == 0) break;
      rows.push_back(std::string(tree->GetNodeLevel(node) - 1, ' ') + tree->GetNodeName(node));
    }
    return rows;
  }
  void Repaint() {
    plat::InvalidateRect(GetSafeHwnd(), nullptr, false);
    plat::UpdateWindow(GetSafeHwnd());
  }
  // A press and release on a shown row.
  void ClickRow(int row) {
    const plat::POINT p = RowPoint(row);
    tree->OnLButtonDown(plat::MK_LBUTTON, p.x, p.y);
    tree->OnLButtonUp(0, p.x, p.y);
  }
  // The view's picture into the test output folder.
  bool Save(const std::string& file) {
    Repaint();
    return back.SavePng(std::string(TAVREL_TEST_OUT_DIR) + "/" + file);
  }

  plat::Bitmap back;
  plat::Dc backDc;
  std::unique_ptr<CMediaBase> tree;
  bool allCategories = false;
  std::vector<Seen> hints;
  std::vector<plat::WPARAM> timers;
};

}  // namespace panetest
