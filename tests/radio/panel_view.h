#pragma once
// A tuner or web-radio source panel in a test view over the simulated
// stereo, made through the part registry as a disc pane makes it: the view
// owns the back buffer, forwards paint, mouse, timer and edit commands to
// the panel and hands it the document's hints of its source (and those for
// every source).
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/quenday_app.h"
#include "app/quenday_doc.h"
#include "panes/source_panel_maker.h"
#include "platform/core/docview.h"
#include "platform/ui/testing.h"
#include "platform/ui/window.h"
#include "radio/radio_parts.h"
#include "radio/source_panels.h"
#include "skin/skin_context.h"
#include "tests/mainbar/mainbar_rig.h"
#include "tests/radio/radio_rig.h"
#include "units/update_hint.h"

namespace radiotest {

inline std::string OutPath(const std::string& name) { return std::string(TAVREL_TEST_OUT_DIR) + "/" + name; }

class RadioPanelView : public plat::Window, public plat::CView {
 public:
  static constexpr int kWidth = 420;
  static constexpr int kHeight = 420;

  RadioPanelView() : back(plat::Bitmap::Create(kWidth, kHeight)), backDc(plat::Dc::CreateCompatible()) {
    backDc.SelectBitmap(back);
  }
  ~RadioPanelView() override {
    if (GetDocument() != nullptr) GetDocument()->RemoveView(this);
    panel.reset();
    if (GetSafeHwnd()) DestroyWindow();
  }

  bool Open(plat::CDocument* doc, int sourceType, int listMode = 0, std::uint32_t flags = 0x104) {
    if (!CreateEx(0, "radio panel", plat::WS_POPUP | plat::WS_VISIBLE, 30, 30, kWidth, kHeight, nullptr)) return false;
    doc->AddView(this);
    CSkinContext::SetDocument(doc);
    std::unique_ptr<CSourcePanel> made = MakeSourcePanel(sourceType, this, flags, &backDc);
    panel.reset(dynamic_cast<CTunerSourcePanel*>(made.release()));
    if (!panel) return false;
    panel->Layout(plat::RECT{0, 0, kWidth, kHeight});
    panel->Create(0, listMode);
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
      case WM_LBUTTONUP: panel->OnLButtonUp(flags, p.x, p.y); return 0;
      case WM_LBUTTONDBLCLK: panel->OnLButtonDblClk(flags, p.x, p.y); return 0;
      case WM_MOUSEMOVE: panel->OnMouseMove(flags, p.x, p.y); return 0;
      case WM_TIMER: panel->OnTimer(wp); return 0;
      case WM_COMMAND:
        commands.push_back(LOWORD(wp));
        if (CSkinListBase* list = panel->GetShownList()) list->HandleEditCommand(LOWORD(wp));
        return 0;
      default: return Window::WindowProc(msg, wp, lp);
    }
  }

  void OnUpdate(plat::CView*, std::intptr_t kind, const plat::CObject* pHint) override {
    const auto* h = dynamic_cast<const CUpdateHint*>(pHint);
    if (h == nullptr || !panel) return;
    hints.push_back({h->m_nCategory, h->m_nCode, h->m_nValue1});
    const int code = GetSourceFunctionCode(panel->m_nSourceType);
    if (h->m_nCategory != code && h->m_nCategory != hint::kCategoryAll) return;
    panel->OnUpdate(this, static_cast<int>(kind), *h);
  }

  int CountHints(int category, int code) const {
    int n = 0;
    for (const auto& h : hints) n += h[0] == category && h[1] == code ? 1 : 0;
    return n;
  }
  void Repaint() {
    plat::InvalidateRect(GetSafeHwnd(), nullptr, false);
    plat::UpdateWindow(GetSafeHwnd());
  }
  // The centre of a row of the shown list, at a given x offset from its left.
  plat::POINT RowPoint(int row, int dx) const {
    plat::RECT r;
    panel->GetShownList()->GetRowRect(row, &r);
    return plat::POINT{r.left + dx, (r.top + r.bottom) / 2};
  }

  plat::Bitmap back;
  plat::Dc backDc;
  std::unique_ptr<CTunerSourcePanel> panel;
  std::vector<std::array<int, 3>> hints;
  std::vector<int> commands;
};

// A file of the program folder that a test changes, put back as it was
// when the test ends, however it ends.
class KeptFile {
 public:
  explicit KeptFile(std::string path) : m_path(std::move(path)), m_found(std::filesystem::exists(m_path)) {
    if (m_found) m_bytes = ReadFile(m_path);
  }
  ~KeptFile() {
    if (m_found) WriteFile(m_path, m_bytes);
    else std::filesystem::remove(m_path);
  }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
  bool m_found;
  std::string m_bytes;
};

// The stereo with the radio's parts registered, and one panel.
struct RadioPanelRig {
  explicit RadioPanelRig(int sourceType, int listMode = 0, std::uint32_t flags = 0x104)
      : bar(Stereo(), std::string(TAVREL_TEST_OUT_DIR) + "/radio_panel_home", Options()) {
    if (!bar.ok) return;
    ok = view.Open(bar.doc.get(), sourceType, listMode, flags);
  }
  // FM and AM presets, on the CD function; dvd: a system of the family
  // with a DVD changer.
  static sim::Profile Stereo(bool dvd = false) {
    sim::Profile p = sim::Profile::Named("k704vt");
    if (dvd) p.model = "HXR-V862RMA";
    p.presets = {std::vector<int>{8750, 8820, 9010, 10710}, std::vector<int>{531, 612, 693, 747}, {}, {}, {}};
    return p;
  }
  static mbtest::RigOptions Options() {
    mbtest::RigOptions o;
    o.parts = RegisterRadioParts;
    return o;
  }
  void Click(plat::POINT p) {
    plat::test::PostMouseDown(view.GetSafeHwnd(), p.x, p.y);
    plat::test::PostMouseUp(view.GetSafeHwnd(), p.x, p.y);
    ASSERT_TRUE(plat::test::Flush());
    bar.Settle();
  }
  void DoubleClick(plat::POINT p) {
    plat::test::PostDoubleClick(view.GetSafeHwnd(), p.x, p.y);
    ASSERT_TRUE(plat::test::Flush());
    bar.Settle();
  }
  CTuner* tuner() const { return bar.doc->GetTuner(); }
  mbtest::BarRig bar;
  RadioPanelView view;
  bool ok = false;
};

}  // namespace radiotest
