#pragma once
// The display-kind panes: each chooses the source panel and the
// function-button panels that fill a CDiscPanel; the base supplies the rest.
//
//   CDiscPanelStd   display mode 0, the unit's own media tree
//   CDiscPanelAlt   display mode 1, the PC music-file folders
//   CDiscPanelInfo  display mode 3, the disc databases (header source panel)
//   CPcmDiscPanel   the PC music-list views
//   CDubDiscPanel   the dubbing window's recording strip (one recording panel)
//
// The tuner's and web radio's source panels come from the factory their
// subsystem provides for the source type (panes/source_panel_maker.h);
// without one, the plain source panel.
//
// User-interface thread only.
#include <cstdint>
#include <memory>

#include "skin/skin_part_painter.h"
#include "sourcewin/disc_pane.h"

class CRecFuncPanel;

// The Attach shared by the four display-mode variants: the base, the list
// mode from the track area, then the source panel and the function panels.
class CDiscPanelCommon : public CDiscPanel {
 public:
  using CDiscPanel::CDiscPanel;
  void Attach(TitleMode titleMode, int left, int top, int right, int bottom) override;
};

class CDiscPanelStd : public CDiscPanelCommon {
 public:
  CDiscPanelStd(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags, plat::Dc* backBuffer, bool statusStrip);
  void CreateSourcePanel(TitleMode titleMode) override;
  void CreateFuncPanels() override;
};

class CDiscPanelAlt : public CDiscPanelCommon {
 public:
  CDiscPanelAlt(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags, plat::Dc* backBuffer, bool statusStrip);
  void CreateSourcePanel(TitleMode titleMode) override;
};

class CDiscPanelInfo : public CDiscPanelCommon {
 public:
  CDiscPanelInfo(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags, plat::Dc* backBuffer, bool statusStrip);
  void OnUpdate(plat::CView* sender, std::intptr_t lHint, const CUpdateHint& hint) override;
  void OnContextMenu(plat::UINT flags, int screenX, int screenY) override;
  void SaveAsCsv() override;
  void SaveAsText1() override;
  void SaveAsText2() override;
  void ExportToLabelProgram() override;
  void CreateSourcePanel(TitleMode titleMode) override;
  void CreateFuncPanels() override;

 private:
  // The disc-database index of the selector's current node.
  int SelectorDatabaseIndex() const;
  void TellSecondAndThird(plat::CView* sender, const CUpdateHint& hint);
  void ExportInfo(int kind);
};

class CPcmDiscPanel : public CDiscPanelCommon {
 public:
  CPcmDiscPanel(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags, plat::Dc* backBuffer, bool statusStrip);
  void CreateSourcePanel(TitleMode titleMode) override;
  void CreateFuncPanels() override;
};

class CDubDiscPanel : public CDiscPanel {
 public:
  // The frame strip: 56 pixels wide.
  static constexpr int kFrameWidth = 56;
  static const SkinPart kFrameParts[3];
  static const SkinPart kFramePartsUnder[3];

  CDubDiscPanel(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags, plat::Dc* backBuffer, bool statusStrip);
  ~CDubDiscPanel() override;

  void Attach(TitleMode titleMode, int left, int top, int right, int bottom) override;
  int OnLButtonDown(plat::UINT flags, int x, int y) override;
  void OnUpdate(plat::CView* sender, std::intptr_t lHint, const CUpdateHint& hint) override;
  void LayoutChildren(int width, int height, int x, int y) override;
  bool OnToolTipNeedText(plat::ToolTipText* request) override;
  int RelayToolTipEvent(const plat::MSG& msg) override;
  int AddDefaultFocusItems(KeyHotSpot* table, int first, int flag) override;
  void Paint(plat::Dc& dc) override;

  // The recording panel's state byte, its synchro mode: set, the panel
  // tells the windows (hint 41) and refreshes its buttons.
  bool IsChildBusy() const;
  void SetChildState(std::uint8_t state);
  std::uint32_t GetFuncButtonState(int button) const;
  CRecFuncPanel* GetRecPanel() const { return m_pRecPanel.get(); }
  plat::RECT GetFrameRect() const { return m_rcFrame; }

 private:
  plat::RECT m_rcFrame{};
  plat::RECT m_rcPane{};
  std::unique_ptr<CRecFuncPanel> m_pRecPanel;
  CSkinPartPainter m_frameUnder;
  CSkinPartPainter m_frame;
};
