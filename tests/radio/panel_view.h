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

#include "app/api/pc_sources.h"
#include "app/part_registry.h"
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
#include "tests/panes/source_panel_rig.h"
#include "tests/radio/radio_rig.h"
#include "units/unit_component.h"
#include "units/update_hint.h"
#include "tests/common/window_kinds.h"

namespace radiotest {

// The panes' panel view with a radio panel from the registry; edit
// commands go to the shown list.
class RadioPanelView : public panetest::PanelView {
 public:
  bool Open(CAppHost* host, FunctionSlot sourceType, int listMode = 0, std::uint32_t flags = kindword::kSourceDevice) {
    // The tuner panels set their lists' title mode themselves.
    bool made = false;
    const bool open = OpenWith(host, listmode::kFileName, listMode, [&](plat::Window* w, plat::Dc* dc) {
      std::unique_ptr<CSourcePanel> p = MakeSourcePanel(host, sourceType, w, flags, dc);
      made = dynamic_cast<CTunerSourcePanel*>(p.get()) != nullptr;
      return p;
    });
    return open && made;
  }
  CTunerSourcePanel* Panel() const { return static_cast<CTunerSourcePanel*>(panel.get()); }
  CSkinListBase* CommandList() override { return panel->GetShownList(); }

  // The centre of a row of the shown list, at a given x offset from its left.
  plat::POINT RowPoint(int row, int dx) const {
    plat::RECT r;
    panel->GetShownList()->GetRowRect(row, &r);
    return plat::POINT{r.left + dx, (r.top + r.bottom) / 2};
  }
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
  explicit RadioPanelRig(FunctionSlot sourceType, int listMode = 0, std::uint32_t flags = kindword::kSourceDevice)
      : bar(Stereo(), std::string(TAVREL_TEST_OUT_DIR) + "/radio_panel_home", Options()) {
    if (!bar.ok) return;
    ok = view.Open(&bar.app, sourceType, listMode, flags);
  }
  // FM and AM presets, on the CD function; dvd: a system of the family
  // with a DVD changer.
  static sim::Profile Stereo(bool dvd = false) {
    sim::Profile p = sim::Profile::Named("k704vt");
    if (dvd) p.model = "HXR-V862RMA";
    p.presets = {std::vector<int>{8750, 8820, 9010, 10710}, std::vector<int>{531, 612, 693, 747}, {}, {}, {}};
    return p;
  }
  // The PC function as the web radio meets it in the program (always
  // there; off): it stores station names as the stereo shows them.
  class StandInPcFunction : public CUnitComponent, public CPcFunctionApi {
   public:
    explicit StandInPcFunction(CUnitDocument* doc) : CUnitComponent(0, nullptr, doc) {}
    int Enable(int) override { return 0; }
  };
  static mbtest::RigOptions Options() {
    mbtest::RigOptions o;
    o.parts = [](CPartRegistry& registry) {
      RegisterRadioParts(registry);
      registry.RegisterModel(SourceId::kPcFunction, [](const PartContext& c) -> std::unique_ptr<CUnitComponent> {
        return std::make_unique<StandInPcFunction>(c.document);
      });
    };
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
