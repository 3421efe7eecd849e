#pragma once
// The group and track lists of one source in a test view over the simulated
// stereo: the view owns a back buffer, forwards mouse, wheel, timer and
// command messages to the list under the point (timers to both), and takes
// the document's hints for the source as the source panel does: (131) opens
// the item in the track list, then both lists hear every hint.
//
// Header only: the tests and the benchmark share it.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/api/app_host.h"
#include "app/quenday_doc.h"
#include "panes/group_list.h"
#include "panes/track_list.h"
#include "platform/core/docview.h"
#include "platform/ui/testing.h"
#include "platform/ui/window.h"
#include "skin/skin_context.h"
#include "tests/mainbar/mainbar_rig.h"
#include "units/disc_deck.h"
#include "units/update_hint.h"
#include "tests/common/window_kinds.h"

namespace panetest {

// A K704VT whose first CD holds many tracks (more than a page) and whose MD
// has a protected track between an SP and two LP2 tracks.
inline sim::Profile LongDiscProfile(int tracks) {
  std::string text =
      "model HXR-K704VT\nunits main cd md-a tuner timer\ninfo main 15 05 00 00 00 00 08 00 00 00\n"
      "version main 1.2\nversion md-a 2.10\nfunction cd\ncd 1\n  title Long Player\n";
  for (int t = 1; t <= tracks; ++t)
    text += "  track 2:" + std::to_string(10 + t % 50) + " Piece " + std::to_string(t) + "\n";
  text +=
      "md-a\n  title Road Songs\n  track 3:20 sp Early Start\n  track 4:05 sp protected Coffee at the Border\n"
      "  track 5:10 lp2 Dust and Chrome\n  track 4:33 lp2 Night Drive\n";
  auto profile = sim::Profile::Parse(text);
  return profile ? *profile : sim::Profile::Named("k704vt");
}

struct Hint {
  int category;
  HintCode code;
  int v1, v2;
};

class ListsView : public plat::Window, public plat::CView {
 public:
  static constexpr int kWidth = 720;
  static constexpr int kHeight = 260;
  static constexpr plat::RECT kGroupRect{4, 4, 300, 256};
  static constexpr plat::RECT kTrackRect{308, 4, 716, 256};

  ListsView() : back(plat::Bitmap::Create(kWidth, kHeight)), backDc(plat::Dc::CreateCompatible()) {
    backDc.SelectBitmap(back);
    backDc.FillSolidRect(plat::RECT{0, 0, kWidth, kHeight}, plat::RGB(0x2A, 0x2D, 0x32));
  }
  ~ListsView() override {
    if (GetDocument() != nullptr) GetDocument()->RemoveView(this);
    group.reset();
    tracks.reset();
    if (GetSafeHwnd()) DestroyWindow();
  }

  // Opens the view on a source with a mode word for both lists.
  bool Open(CAppHost* host, FunctionSlot sourceType, TitleMode mode, std::uint32_t flags = kindword::kSourceDevice) {
    plat::CDocument* doc = host->Document();
    if (!CreateEx(0, "lists", plat::WS_POPUP | plat::WS_VISIBLE, 30, 30, kWidth, kHeight, nullptr)) return false;
    group = std::make_unique<CGroupList>(host, sourceType, this, flags, kSourceListBackground, &backDc);
    group->SetModeWord(mode);
    group->SetSelection(-1, 0, 0);
    group->SetListRect(kGroupRect.left, kGroupRect.top, kGroupRect.right, kGroupRect.bottom);
    group->Initialize();
    group->SetScrollTag(kSourceListScrollTag);
    tracks = std::make_unique<CTrackList>(host, host, sourceType, this, flags, kSourceListBackground, &backDc);
    tracks->SetModeWord(mode);
    tracks->SetListRectEx(kTrackRect.left, kTrackRect.top, kTrackRect.right, kTrackRect.bottom);
    tracks->Initialize();
    tracks->SetScrollTag(kSourceListScrollTag);
    CDiscDeck* deck = tracks->GetDevice();
    tracks->SetDisc(deck != nullptr ? deck->GetCurrentDisc() : 0, false);
    doc->AddView(this);
    CSkinContext::SetDocument(doc);
    plat::InvalidateRect(GetSafeHwnd(), nullptr, true);
    plat::UpdateWindow(GetSafeHwnd());
    return true;
  }

  CSkinListBase* ListAt(int x, int y) const {
    auto in = [&](const plat::RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
    if (group && in(group->GetListRect())) return group.get();
    if (tracks && in(tracks->GetListRect())) return tracks.get();
    return nullptr;
  }

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) override {
    using namespace plat;
    if (!group || !tracks) return Window::WindowProc(msg, wp, lp);
    const POINT p = PointFromLParam(lp);
    const UINT flags = static_cast<UINT>(LOWORD(wp));
    switch (msg) {
      case WM_PAINT: {
        PaintDc dc(GetSafeHwnd());
        group->Draw(dc);
        tracks->Draw(dc);
        return 0;
      }
      case WM_LBUTTONDOWN:
        if (CSkinListBase* list = ListAt(p.x, p.y)) list->OnLButtonDown(flags, p.x, p.y);
        return 0;
      case WM_LBUTTONUP:
        if (CSkinListBase* list = ListAt(p.x, p.y)) list->OnLButtonUp(flags, p.x, p.y);
        if (GetCapture() == this) ReleaseCapture();
        return 0;
      case WM_LBUTTONDBLCLK:
        if (ListAt(p.x, p.y) == group.get()) group->OnLButtonDblClk(flags, p.x, p.y);
        else if (ListAt(p.x, p.y) == tracks.get()) tracks->OnLButtonDblClk(flags, p.x, p.y);
        return 0;
      case WM_MOUSEMOVE:
        if (CSkinListBase* list = ListAt(p.x, p.y)) list->OnMouseMove(flags, p.x, p.y);
        return 0;
      case WM_TIMER:
        timers.push_back(wp);
        group->OnTimer(wp);
        tracks->OnTimer(wp);
        return 0;
      case WM_COMMAND: {
        const UINT id = LOWORD(wp);
        commands.push_back(id);
        // The list whose box is open answers its commands.
        if (tracks->GetEditBox() != nullptr) tracks->HandleEditCommand(id);
        else group->HandleEditCommand(id);
        return 0;
      }
      default: return Window::WindowProc(msg, wp, lp);
    }
  }

  void OnUpdate(plat::CView*, std::intptr_t, const plat::CObject* pHint) override {
    const auto* h = dynamic_cast<const CUpdateHint*>(pHint);
    if (h == nullptr || !group || !tracks) return;
    hints.push_back({h->m_nCategory, h->m_nCode, h->m_nValue1, h->m_nValue2});
    const int code = GetSourceFunctionCode(tracks->m_nSourceType);
    if (h->m_nCategory != code && h->m_nCategory != hint::kCategoryAll) return;
    if (h->m_nCategory == code && h->m_nCode == listhint::kOpenItem) tracks->SetDisc(h->m_nValue1, true);
    group->OnListEvent(*h, 0, 0);
    tracks->OnListEvent(*h, 0, 0);
  }

  int CountHints(int category, HintCode code) const {
    int n = 0;
    for (const Hint& h : hints) n += h.category == category && h.code == code ? 1 : 0;
    return n;
  }
  int CountCommands(plat::UINT id) const {
    int n = 0;
    for (plat::UINT c : commands) n += c == id ? 1 : 0;
    return n;
  }
  // Middle of a row's title cell (or of its number cell) in the view.
  plat::POINT RowPoint(CSkinListBase& list, int row, bool title = true) const {
    plat::RECT rc;
    list.GetRowRect(row, &rc);
    if (!title) return plat::POINT{rc.left + 8, (rc.top + rc.bottom) / 2};
    plat::RECT cell;
    list.GetCellRect(row, &cell);
    return plat::POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
  }
  void Repaint() {
    plat::InvalidateRect(GetSafeHwnd(), nullptr, false);
    plat::UpdateWindow(GetSafeHwnd());
  }

  plat::Bitmap back;
  plat::Dc backDc;
  std::unique_ptr<CGroupList> group;
  std::unique_ptr<CTrackList> tracks;
  std::vector<Hint> hints;
  std::vector<plat::UINT> commands;
  std::vector<plat::WPARAM> timers;
};

}  // namespace panetest
