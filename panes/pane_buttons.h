#pragma once
// The function-button panels a source panel owns (the file-edit panel and
// the MD edit panel), as the source panel drives them. The panels live in
// the source-window library above this one; it provides their factory
// (CPaneButtonsFactory) through the part registry so that a source panel can
// own them without depending on that library. Without a factory a source
// panel has no button panels, and every forward to them is skipped.
//
// User-interface thread only.
#include <cstdint>
#include <memory>
#include <span>

#include "platform/ui/gdi.h"
#include "platform/ui/tooltip.h"
#include "platform/ui/window.h"
#include "skin/key_hot_spot.h"

class CAppHost;
class CSkinListBase;
class CUpdateHint;

class CPaneButtons {
 public:
  // The two panels of a source panel.
  static constexpr int kFileEdit = 0;
  static constexpr int kMdEdit = 1;
  // The file-edit panel's buttons a drag may end on.
  static constexpr int kEraseButton = 5;
  static constexpr int kDeleteRegistrationButton = 6;
  // Set in a button's state word while it is disabled.
  static constexpr std::uint32_t kDisabledBit = 4;

  virtual ~CPaneButtons() = default;
  virtual void SetCurrentItem(int item) = 0;
  // The media tree's selection; the panel refreshes its buttons.
  virtual void SetSelection(int node, int kind, int flag) = 0;
  virtual void Rebind(FunctionSlot sourceType) = 0;
  virtual void Refresh() = 0;
  virtual void OnUpdate(const CUpdateHint& hint) = 0;
  // The pane's layout rectangles.
  virtual void Layout(std::span<const plat::RECT> rects, bool redraw) = 0;
  virtual void Paint(plat::Dc& dc) = 0;
  virtual void OnLButtonDown(unsigned keyFlags, plat::POINT pt) = 0;
  // Button number + 1 under the point, 0 for none.
  virtual int HitTest(plat::POINT pt) = 0;
  // Whether the point lies on the given button.
  virtual bool IsOnButton(plat::POINT pt, int button) = 0;
  virtual std::uint32_t GetButtonState(int button) = 0;
  // Erases the whole disc or album (all) or the selected tracks: those of
  // the given track list, else the device's.
  virtual void EraseSelection(int all, CSkinListBase* trackList) = 0;
  // The page of the panel's More pair (0 or 1); panels without one ignore it.
  virtual void SetMoreState(int /*page*/) {}
  // The source panel's selection: the kind of its shown list (0 tracks, 1
  // the group variant, 2 groups) and its flag (the selected groups'
  // count). Both take effect at the next refresh.
  virtual void SetSelectionKind(int /*kind*/) {}
  virtual void SetSelectionFlag(int /*flag*/) {}
  // Tracks dragged over the panel: the button that would take them shows
  // pressed, the others not; (-1, -1) clears it.
  virtual void TrackDragOver(int /*x*/, int /*y*/) {}
  // The hard-disk unit's move dialog for a track of the current album (0
  // or less: track 1); panels without one ignore it.
  virtual void OpenMoveDialog(int /*track*/) {}
  // The shown buttons as keyboard hot spots of a group (from index on);
  // returns the next free index.
  virtual int AddHotSpots(KeyHotSpot* /*table*/, int index, int /*group*/) { return index; }
  // A mouse message for the buttons' tool tips.
  virtual void RelayEvent(const plat::MSG& /*msg*/) {}
  // Fills the request's text when its id is one of the buttons' tools.
  virtual bool GetToolTipText(plat::ToolTipText* /*request*/) { return false; }
  // The buttons' tool-tip control; null without one.
  virtual plat::ToolTip* GetToolTip() { return nullptr; }
};

// Makes the panels of each kind; provided through the part registry, made
// with the source panel's host (the application) in its context.
class CPaneButtonsFactory {
 public:
  virtual ~CPaneButtonsFactory() = default;
  // Null for a kind it has no panel of.
  virtual std::unique_ptr<CPaneButtons> NewPaneButtons(int kind, FunctionSlot sourceType, plat::Window* view,
                                                       std::uint32_t flags, plat::Dc* backBuffer) = 0;
};

// The panel of a kind from the factory the host's registry provides; null
// without one.
std::unique_ptr<CPaneButtons> MakePaneButtons(CAppHost* host, int kind, FunctionSlot sourceType, plat::Window* view,
                                              std::uint32_t flags, plat::Dc* backBuffer);
