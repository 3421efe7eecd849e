#pragma once
// The MD's group-mode list in a test view over the simulated stereo: a disc
// of ten tracks in three groups with loose tracks before, between and after
// them and a protected track inside the first group. The view forwards
// mouse, timer and command messages to the list and takes the document's
// hints for the MD as the source panel does.
//
// Header only: the tests and the benchmark share it.
#include <memory>
#include <string>
#include <vector>

#include "panes/group_list_ctrl.h"
#include "platform/core/docview.h"
#include "platform/ui/window.h"
#include "skin/skin_context.h"
#include "tests/mainbar/mainbar_rig.h"
#include "units/md_deck.h"
#include "units/update_hint.h"
#include "tests/common/window_kinds.h"

namespace panetest {

// Rows, all groups collapsed: 1 track 1, 2 group 1 (2-4), 3 track 5,
// 4 group 2 (6-8), 5 group 3 (9), 6 track 10.
inline sim::Profile GroupedMdProfile() {
  const char* text =
      "model HXR-K704VT\nunits main cd md-a tuner timer\ninfo main 15 05 00 00 00 00 08 00 00 00\n"
      "version main 1.2\nversion md-a 2.10\nfunction cd\n"
      "md-a\n  title Road Songs\n"
      "  track 3:20 sp Early Start\n  track 4:05 sp Coffee at the Border\n"
      "  track 3:48 sp protected Wide Open Lanes\n  track 5:10 lp2 Dust and Chrome\n"
      "  track 4:33 lp2 Night Drive\n  track 3:15 sp Service Station Blues\n  track 2:58 sp Coming Home\n"
      "  track 3:01 mono Porch Light\n  track 4:44 lp4 Late Show\n  track 2:02 sp Last Call\n"
      "  group 2-4 Morning\n  group 6-8 Evening\n  group 9 Night\n";
  auto profile = sim::Profile::Parse(text);
  return profile ? *profile : sim::Profile::Named("k704vt");
}

class GroupModeView : public plat::Window, public plat::CView {
 public:
  static constexpr int kWidth = 420;
  static constexpr int kHeight = 300;
  static constexpr plat::RECT kListRect{4, 4, 416, 296};

  GroupModeView() : back(plat::Bitmap::Create(kWidth, kHeight)), backDc(plat::Dc::CreateCompatible()) {
    backDc.SelectBitmap(back);
    backDc.FillSolidRect(plat::RECT{0, 0, kWidth, kHeight}, plat::RGB(0x2A, 0x2D, 0x32));
  }
  ~GroupModeView() override {
    if (GetDocument() != nullptr) GetDocument()->RemoveView(this);
    list.reset();
    if (GetSafeHwnd()) DestroyWindow();
  }

  bool Open(CAppHost* host, TitleMode mode, std::uint32_t flags = kindword::kSourceDevice) {
    plat::CDocument* doc = host->Document();
    if (!CreateEx(0, "groups", plat::WS_POPUP | plat::WS_VISIBLE, 30, 30, kWidth, kHeight, nullptr)) return false;
    list = std::make_unique<CGroupListCtrl>(host, host, slot::kMd, this, flags, kSourceListBackground, &backDc);
    list->SetModeWord(mode);
    list->SetListRectEx(kListRect.left, kListRect.top, kListRect.right, kListRect.bottom);
    list->Initialize();
    list->SetScrollTag(kSourceListScrollTag);
    CDiscDeck* deck = list->GetDevice();
    list->SetDisc(deck != nullptr ? deck->GetCurrentDisc() : 0, false);
    doc->AddView(this);
    CSkinContext::SetDocument(doc);
    Repaint();
    return true;
  }

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) override {
    using namespace plat;
    if (!list) return Window::WindowProc(msg, wp, lp);
    const POINT p = PointFromLParam(lp);
    const UINT flags = static_cast<UINT>(LOWORD(wp));
    switch (msg) {
      case WM_PAINT: {
        PaintDc dc(GetSafeHwnd());
        list->Draw(dc);
        return 0;
      }
      case WM_LBUTTONDOWN: list->OnLButtonDown(flags, p.x, p.y); return 0;
      case WM_LBUTTONUP:
        list->OnLButtonUp(flags, p.x, p.y);
        if (GetCapture() == this) ReleaseCapture();
        return 0;
      case WM_LBUTTONDBLCLK: list->OnLButtonDblClk(flags, p.x, p.y); return 0;
      case WM_TIMER: list->OnTimer(wp); return 0;
      case WM_COMMAND:
        commands.push_back(LOWORD(wp));
        list->HandleEditCommand(LOWORD(wp));
        return 0;
      default: return Window::WindowProc(msg, wp, lp);
    }
  }

  void OnUpdate(plat::CView*, std::intptr_t, const plat::CObject* pHint) override {
    const auto* h = dynamic_cast<const CUpdateHint*>(pHint);
    if (h == nullptr || !list) return;
    hints.push_back({h->m_nCategory, h->m_nCode, h->m_nValue1, h->m_nValue2});
    const int code = GetSourceFunctionCode(slot::kMd);
    if (h->m_nCategory != code && h->m_nCategory != hint::kCategoryAll) return;
    list->OnListEvent(*h, 0, 0);
  }

  int CountHints(int category, HintCode code) const {
    int n = 0;
    for (const Hint& h : hints) n += h.category == category && h.code == code ? 1 : 0;
    return n;
  }
  // A point in a row: its upper or lower half, in the title cell.
  plat::POINT RowPoint(int row, bool upper) const {
    plat::RECT rc;
    list->GetRowRect(row, &rc);
    return plat::POINT{(rc.left + rc.right) / 2, upper ? rc.top + 2 : rc.bottom - 2};
  }
  void Repaint() {
    plat::InvalidateRect(GetSafeHwnd(), nullptr, true);
    plat::UpdateWindow(GetSafeHwnd());
  }

  struct Hint {
    int category;
    HintCode code;
    int v1, v2;
  };
  plat::Bitmap back;
  plat::Dc backDc;
  std::unique_ptr<CGroupListCtrl> list;
  std::vector<Hint> hints;
  std::vector<plat::UINT> commands;
};

}  // namespace panetest
