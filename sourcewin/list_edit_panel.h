#pragma once
// The list edit panel of the PC-audio list panes: undo, move and delete
// registration of a play list or the music library.
#include "sourcewin/func_panel.h"
#include "units/update_hint.h"

class CListEditPanel : public CFuncPanel {
 public:
  enum : int { kUndo, kMove, kDeleteRegistration };
  static constexpr int kToolIdBase = 57;
  static constexpr HintCode kHintEraseSelection = HintCode::kEraseToList;
  static constexpr HintCode kHintErasedOnTarget = HintCode::kTargetEraseDone;
  static constexpr HintCode kHintFilesChanged = HintCode::kStructureChanged;

  CListEditPanel(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags, plat::Dc* backBuffer);

  void Layout(std::span<const plat::RECT> rects, bool redraw) override;
  void OnLButtonDown(unsigned keyFlags, plat::POINT pt) override;
  void RunCommand(int button) override;
  void UpdateButtons() override;
  bool IsButtonShown(int button) override;
  bool IsButtonEnabled(int button) override;
  void EraseSelection(int all, CSkinListBase* trackList) override;
  // Delete registration in the databases, for the hard-disk unit and the
  // music library.
  void TrackDragOver(int x, int y) override;

  // Kept for the owner; no rule reads it.
  void SetAlbumSelected(bool on) { m_bAlbumSelected = on; }

 private:
  bool m_bAlbumSelected = false;
};
