#pragma once
// The MD edit panel of the source panel: divide, combine, A-B erase, fade
// in, fade out, level shift, group create and group release. Its
// RunCommand opens the edit dialogs (through the MD editing subsystem's
// service) and runs the group operations on the deck itself. It takes no
// dropped tracks, so no button shows a drop highlight.
#include "sourcewin/func_panel.h"
#include "units/update_hint.h"


class CMdEditPanel : public CFuncPanel {
 public:
  enum : int { kDivide, kCombine, kAbErase, kFadeIn, kFadeOut, kLevelShift, kGroupCreate, kGroupRelease };
  static constexpr int kToolIdBase = 20;
  static constexpr HintCode kHintGroupsChanged = HintCode::kStructureChanged;
  // The question of a group release.
  static constexpr int kChoiceReleaseSelected = 0x100;
  static constexpr int kChoiceReleaseAll = 0x200;

  CMdEditPanel(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags, plat::Dc* backBuffer);
  ~CMdEditPanel() override;

  void Layout(std::span<const plat::RECT> rects, bool redraw) override;
  void OnLButtonDown(unsigned keyFlags, plat::POINT pt) override;
  void RunCommand(int button) override;
  void UpdateButtons() override;
  bool IsButtonShown(int button) override;
  bool IsButtonEnabled(int button) override;
  // The button of the file-library panel's place: Level shift where that
  // panel's ERASE takes the tracks, Group Create where its Delete
  // registration does.
  void TrackDragOver(int x, int y) override;

  void SetSelectionKind(int kind) { m_nSelectionKind = kind; }
  void SetSelectionFlag(int flag) { m_nSelectionFlag = flag; }

 private:
  void RunGroupOperation(int button);

  int m_nSelectionFlag = 0;
  int m_nSelectionKind = 0;
};
