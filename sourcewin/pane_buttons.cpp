// The file-edit and MD edit panels as the source panel's button panels.
#include "panes/pane_buttons.h"

#include "app/part_registry.h"
#include "sourcewin/file_edit_panel.h"
#include "sourcewin/md_edit_panel.h"
#include "units/update_hint.h"

namespace {

// Adapts one CFuncPanel, which it owns, to the CPaneButtons interface of the source panel. Most
// calls go straight to the panel; those that only the file-edit or MD edit panel understands look
// for the concrete class with dynamic_cast and do nothing when it is another one.
class FuncPanelButtons : public CPaneButtons {
 public:
  // Create runs on the finished panel, so an override in the derived class is reached, which a
  // call from the base constructor would not do. The pointer must not be null; the factory below
  // tests it first.
  explicit FuncPanelButtons(std::unique_ptr<CFuncPanel> panel) : m_panel(std::move(panel)) { m_panel->Create(); }

  void SetCurrentItem(int item) override { m_panel->SetCurrentItem(item); }
  // The refresh comes second, so the buttons are judged with the new selection in place.
  void SetSelection(int node, int kind, int flag) override {
    m_panel->SetSelection(node, kind, flag);
    m_panel->UpdateButtons();
  }
  void Rebind(FunctionSlot sourceType) override { m_panel->Rebind(sourceType); }
  void Refresh() override { m_panel->UpdateButtons(); }
  // Panels such as CTunerPresetPanel drop an update whose kind is not kHintNumber, so the hint has
  // to travel under that number. No sender is given.
  void OnUpdate(const CUpdateHint& hint) override { m_panel->OnUpdate(nullptr, hint::kHintNumber, &hint); }
  void Layout(std::span<const plat::RECT> rects, bool redraw) override { m_panel->Layout(rects, redraw); }
  void Paint(plat::Dc& dc) override { m_panel->Paint(dc); }
  void OnLButtonDown(unsigned keyFlags, plat::POINT pt) override { m_panel->OnLButtonDown(keyFlags, pt); }
  int HitTest(plat::POINT pt) override { return m_panel->HitTest(pt); }
  bool IsOnButton(plat::POINT pt, int button) override { return m_panel->HitTestButton(pt, button) != 0; }
  std::uint32_t GetButtonState(int button) override { return m_panel->GetButtonStateByIndex(button); }
  void EraseSelection(int all, CSkinListBase* trackList) override { m_panel->EraseSelection(all, trackList); }
  void SetMoreState(int page) override {
    if (auto* files = dynamic_cast<CFileEditPanel*>(m_panel.get())) files->SetMoreState(page);
  }
  // CMdEditPanel declares this setter itself and not as an override, so the concrete type must be
  // found before the call. SetSelectionFlag works the same way.
  void SetSelectionKind(int kind) override {
    if (auto* files = dynamic_cast<CFileEditPanel*>(m_panel.get())) files->SetSelectionKind(kind);
    else if (auto* md = dynamic_cast<CMdEditPanel*>(m_panel.get())) md->SetSelectionKind(kind);
  }
  void SetSelectionFlag(int flag) override {
    if (auto* files = dynamic_cast<CFileEditPanel*>(m_panel.get())) files->SetSelectionFlag(flag);
    else if (auto* md = dynamic_cast<CMdEditPanel*>(m_panel.get())) md->SetSelectionFlag(flag);
  }
  void TrackDragOver(int x, int y) override { m_panel->TrackDragOver(x, y); }
  void OpenMoveDialog(int track) override {
    if (auto* files = dynamic_cast<CFileEditPanel*>(m_panel.get())) files->OpenMoveDialog(track);
  }
  int AddHotSpots(KeyHotSpot* table, int index, int group) override {
    return m_panel->AddNavigatorItems(table, index, group);
  }
  void RelayEvent(const plat::MSG& msg) override { m_panel->RelayEvent(msg); }
  bool GetToolTipText(plat::ToolTipText* request) override { return m_panel->GetToolTipText(request); }
  // The address points into the owned panel and is valid only while this adapter lives.
  plat::ToolTip* GetToolTip() override { return &m_panel->ToolTips(); }

 private:
  std::unique_ptr<CFuncPanel> m_panel;
};

// Makes the panels with the host of the source panel that asks.
class FuncPanelFactory : public CPaneButtonsFactory {
 public:
  explicit FuncPanelFactory(CAppHost* host) : m_pHost(host) {}
  // Gives null for a kind that is neither file edit nor MD edit, so the caller has to test the
  // result.
  std::unique_ptr<CPaneButtons> NewPaneButtons(int kind, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags,
                                               plat::Dc* back) override {
    std::unique_ptr<CFuncPanel> panel;
    if (kind == CPaneButtons::kFileEdit)
      panel = std::make_unique<CFileEditPanel>(m_pHost, sourceType, view, flags, back);
    else if (kind == CPaneButtons::kMdEdit)
      panel = std::make_unique<CMdEditPanel>(m_pHost, sourceType, view, flags, back);
    if (!panel) return nullptr;
    return std::make_unique<FuncPanelButtons>(std::move(panel));
  }

 private:
  // Not owned; it is handed to each panel made here.
  CAppHost* m_pHost;
};

}  // namespace

void RegisterPaneButtons(CPartRegistry& registry) {
  registry.Provide<CPaneButtonsFactory>([](const PartContext& context) -> std::unique_ptr<CPaneButtonsFactory> {
    return std::make_unique<FuncPanelFactory>(context.host);
  });
}
