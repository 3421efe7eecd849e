#pragma once
// The preset panels: the easy view's tuner presets (down, up, REC) and the
// web-radio pane's row (play, pause, stop, preset down and up, the preset
// editor, and the pair of More buttons that shows or hides the pane's
// status strip). Their tools use the ids button + 1.
#include "sourcewin/func_panel.h"
#include "units/update_hint.h"

class CTunerPresetPanel : public CFuncPanel {
 public:
  enum : int { kPresetDown, kPresetUp, kRec };
  static constexpr std::uint32_t kFunctionSettleMs = 100;
  static constexpr HintCode kHintEasyRecord = HintCode::kEasyRec;

  CTunerPresetPanel(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags, plat::Dc* backBuffer);

  // Creates and refreshes at once.
  void Create() override;

  void Layout(std::span<const plat::RECT> rects, bool redraw) override;
  void OnLButtonDown(unsigned keyFlags, plat::POINT pt) override;
  void OnUpdate(plat::CView* sender, std::intptr_t kind, const CUpdateHint* hint) override;
  void UpdateButtons() override;
  // Shown for every source on the source side; a target side shows none.
  bool IsButtonShown(int button) override;
  int GetPanelKind() const override;
  void Paint(plat::Dc& dc) override;

 private:
  void SetPresetsEnabled(bool on);
};

class CWebRadioFuncPanel : public CFuncPanel {
 public:
  enum : int { kPlay, kPause, kStop, kPresetDown, kPresetUp, kEdit, kMoreFirst, kMoreSecond };
  static constexpr HintCode kHintStatusStrip = HintCode::kMore;

  CWebRadioFuncPanel(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags, plat::Dc* backBuffer);

  // Creates and refreshes at once.
  void Create() override;

  void Layout(std::span<const plat::RECT> rects, bool redraw) override;
  void OnLButtonDown(unsigned keyFlags, plat::POINT pt) override;
  void UpdateButtons() override;
  bool IsButtonShown(int button) override;
  void Paint(plat::Dc& dc) override;

  int AddNavigatorItemsMain(KeyHotSpot* table, int first, int group);
  int AddNavigatorItemsMore(KeyHotSpot* table, int first, int group);
};
