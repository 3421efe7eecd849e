#pragma once
// A window holding one track area over the simulated stereo (the main bar's
// rig with the panes' stand-ins), with a back buffer to look at.
#include <functional>
#include <memory>
#include <string>

#include "discdb/disc_database.h"
#include "platform/core/docview.h"
#include "platform/ui/menu.h"
#include "platform/ui/testing.h"
#include "skin/skin_context.h"
#include "sourcewin/track_area.h"
#include "tests/mainbar/mainbar_rig.h"
#include "tests/panes/media_fakes.h"
#include "units/update_hint.h"

namespace areatest {

using namespace plat;
using mbtest::BarRig;

inline std::string OutPath(const std::string& name) { return std::string(TAVREL_TEST_OUT_DIR) + "/" + name; }

inline sim::Profile ProfileNamed(const std::string& name) {
  // Only "hard-disk" is read from a profile file. If that fails, the test is marked failed but
  // goes on with the K704VT.
  if (name != "hard-disk") return sim::Profile::Named(name);
  std::string error;
  auto p = sim::Profile::FromFile(std::string(TAVREL_SOURCE_DIR) + "/sim/profiles/" + name + ".txt", &error);
  EXPECT_TRUE(p.has_value()) << error;
  return p.value_or(sim::Profile::Named("k704vt"));
}

// A window holding one track area, with a back buffer.
class AreaView : public Window, public CView {
 public:
  static constexpr int kWidth = 300;
  static constexpr int kHeight = 420;

  AreaView() : back(Bitmap::Create(kWidth, kHeight)), backDc(Dc::CreateCompatible()) {
    backDc.SelectBitmap(back);
    backDc.FillSolidRect(RECT{0, 0, kWidth, kHeight}, RGB(0x2A, 0x2D, 0x32));
  }
  // The area goes while its window and back buffer still exist. The document is null if Open never
  // got as far as AddView.
  ~AreaView() override {
    if (GetDocument() != nullptr) GetDocument()->RemoveView(this);
    area.reset();
    if (GetSafeHwnd()) DestroyWindow();
  }
  bool Open(CAppHost* host, FunctionSlot source, std::uint32_t flags) {
    CDocument* doc = host->Document();
    if (!CreateEx(0, "area", WS_POPUP | WS_VISIBLE, 20, 20, kWidth, kHeight, nullptr)) return false;
    doc->AddView(this);
    CSkinContext::SetDocument(doc);
    area = std::make_unique<CTrackArea>(host, source, this, flags, &backDc);
    RECT rects[CTrackArea::kPaneRects]{};
    rects[CTrackArea::kRectArea] = RECT{2, 2, kWidth - 2, kHeight - 2};
    rects[CTrackArea::kRectTree] = RECT{40, 82, kWidth - 14, kHeight - 60};
    // With a width of 300 the box runs from x 117 to 183.
    rects[1] = RECT{(kWidth - 66) / 2, 8, (kWidth - 66) / 2 + 66, 53};  // the jacket box
    area->SetLayout(rects);
    Repaint();
    return true;
  }
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    // Messages sent while CreateEx runs find no area yet and take the default path.
    if (msg == WM_PAINT && area) {
      PaintDc dc(GetSafeHwnd());
      area->Draw(dc);
      return 0;
    }
    return Window::WindowProc(msg, wp, lp);
  }
  void OnUpdate(CView* sender, std::intptr_t lHint, const CObject* pHint) override {
    if (const auto* h = dynamic_cast<const CUpdateHint*>(pHint); h != nullptr && area) area->OnUpdate(sender, lHint, *h);
  }
  void Repaint() {
    InvalidateRect(GetSafeHwnd(), nullptr, false);
    // Paints before returning, so a picture saved next is current.
    UpdateWindow(GetSafeHwnd());
  }
  Bitmap back;
  Dc backDc;
  std::unique_ptr<CTrackArea> area;
};

struct Rig {
  Rig(const std::string& profile, FunctionSlot source, std::uint32_t flags, bool hd = false)
      : bar(ProfileNamed(profile), TAVREL_TEST_OUT_DIR) {
    if (!bar.ok) return;
    n.hd = hd;
    testparts::SetNeighbours(bar.app, &n);
    // The mode buttons read the document, as in the program.
    bar.app.Parts().Provide<CModeSelectorState>([this](const PartContext&) -> std::unique_ptr<CModeSelectorState> {
      return NewDocumentModeState(&bar.app);
    });
    if (bar.doc->CreateComponents() != 0) return;
    // Entries added here exist before the area is built.
    if (fill) fill(*this);
    ok = view.Open(&bar.app, source, flags);
  }
  ~Rig() { testparts::SetNeighbours(bar.app, nullptr); }
  CTrackArea& Area() { return *view.area; }
  POINT TabPoint(int tab) {
    const RECT r = Area().GetTabRect(tab);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Opens the tree's context menu and keeps the menu shown.
  Menu OpenMenu() {
    // Stays null when the area opens no menu. The hook's 0 picks no command; it refers to this
    // local, so it must be removed before returning.
    Menu shown;
    test::SetMenuHook([&](const test::MenuTrack& t) {
      shown = t.menu;
      return UINT_PTR{0};
    });
    const RECT inner = Area().GetTreeFrameRect();
    POINT p{inner.left + 20, inner.top + 20};
    ClientToScreen(view.GetSafeHwnd(), &p);
    EXPECT_TRUE(Area().HitTestMenu(p.x, p.y));
    Area().OnContextMenu(0, p.x, p.y);
    test::SetMenuHook(nullptr);
    return shown;
  }
  // Shared by all rigs: set it before constructing one and clear it afterwards, or later rigs run
  // it too.
  static inline std::function<void(Rig&)> fill;
  // Declared before bar and view, so it is destroyed after them.
  panetest::MediaNeighbours n;
  BarRig bar;
  AreaView view;
  bool ok = false;
};

}  // namespace areatest
