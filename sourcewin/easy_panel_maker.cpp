#include "sourcewin/easy_panel_maker.h"

#include <array>

#include "units/source_type.h"
#include "sourcewin/preset_panels.h"
#include "sourcewin/transport_panel.h"
#include "units/disc_deck.h"
#include "units/update_hint.h"

namespace {

class CEasyFuncPanel : public CEasyFuncPanelApi {
 public:
  explicit CEasyFuncPanel(std::unique_ptr<CFuncPanel> panel) : m_panel(std::move(panel)) {
    m_panel->Create();
    if (m_panel->m_pDevice != nullptr) m_panel->SetCurrentItem(m_panel->m_pDevice->GetCurrentDisc());
    m_panel->Layout({}, false);
    m_panel->SetSelection(0, 0, 0);
    m_panel->UpdateButtons();
  }

  void Draw(plat::Dc& dc) override { m_panel->Draw(dc); }

  // The panel may be replaced while it holds a press (a source change
  // arriving meanwhile): nothing of this object is touched after the call.
  bool OnClick(plat::POINT pt) override {
    if (m_panel->HitTest(pt) == 0) return false;
    m_panel->OnLButtonDown(plat::MK_LBUTTON, pt);
    return true;
  }

  void OnUpdate(const CUpdateHint& hint) override { m_panel->OnUpdate(nullptr, hint::kHintNumber, &hint); }

  int AddNavigatorItems(KeyHotSpot* table, int first, int capacity, int group) override {
    // The panel writes one record per shown button; a table too short for
    // all of them gets none past its end.
    if (first + m_panel->ButtonCount() > capacity) return first;
    return m_panel->AddNavigatorItems(table, first, group);
  }

  std::uint32_t GetButtonState(int index) const override { return m_panel->GetButtonStateByIndex(index); }

  bool GetToolText(unsigned id, std::string* out) const override {
    plat::ToolTipText request{};
    request.hdr.idFrom = id;
    if (!m_panel->GetToolTipText(&request)) return false;
    if (out != nullptr) *out = request.text;
    return true;
  }

  void RelayEvent(const plat::MSG& msg) override { m_panel->RelayEvent(msg); }

 private:
  std::unique_ptr<CFuncPanel> m_panel;
};

}  // namespace

std::unique_ptr<CEasyFuncPanelApi> CEasyPanelMaker::MakePanel(FunctionSlot sourceType, plat::Window* view) {
  constexpr std::uint32_t kFlags = dispflag::kSourceWindow | dispflag::kModeDevice;
  if (sourceType == slot::kTuner)
    return std::make_unique<CEasyFuncPanel>(std::make_unique<CTunerPresetPanel>(m_pHost, sourceType, view, kFlags, nullptr));
  if (IsDiscSource(sourceType))
    return std::make_unique<CEasyFuncPanel>(std::make_unique<CDiscTransportPanel>(m_pHost, sourceType, view, kFlags, nullptr));
  return nullptr;
}
