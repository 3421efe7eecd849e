#pragma once
// The album rows of a list area: a short column of 17-pixel rows, one per
// album of the area's source, the current one lit and joined to the track
// pane beside it by a tab. CPcmAlbumSelector shows the music library's disc
// slots ("MUSIC LIB", numbered when there are several); CPlayAlbumSelector
// the hard-disk unit's play lists ("Album501", ...), where a press selects
// the list.
//
// The two share this code; what differs is a row of SelectorTable.
// Window-less: the owning list area forwards drawing, hints and focus.
//
// User-interface thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "panes/source_part.h"
#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "skin/skin_part_painter.h"

class CAppFrames;
class CAppObjects;
class CUpdateHint;

struct SelectorTable {
  bool playLists;   // the rows are the hard-disk unit's play lists; the item is an album number
  int focusOffset;  // hint 136: the keyboard-focus row is item - first number + this
};

namespace selector {
extern const SelectorTable kLibrary;
extern const SelectorTable kPlayLists;
inline constexpr int kRowHeight = 17;
inline constexpr int kFocusId = -6;
inline constexpr plat::COLORREF kFocusColour = 0x916C7A;
inline constexpr std::uint16_t kSelected = 0x800;
// The background (mode 1) and text (mode 0) colour of a row word; any other
// mode is returned as the colour.
plat::COLORREF GetRowColour(std::uint16_t word, int mode);
}  // namespace selector

class CPcmAlbumSelector : public CSourcePart {
 public:
  CPcmAlbumSelector(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags);

  // Takes the range of rows from the source's unit and selects row 0.
  void Attach();
  void LoadRowStates();
  // Stores the item and lights its row; an item that names no row lights
  // none and leaves the row states as the unit gives them.
  int SetCurrentItem(int item) override;
  void SetBounds(int left, int top, int right, int bottom) { m_rcBounds = plat::RECT{left, top, right, bottom}; }
  // Row n (1-based).
  plat::RECT GetRowRect(int n) const;
  // The 0-based row at the point, -1 for none.
  int HitTestRow(int x, int y) const;
  void DrawRows(plat::Dc& dc);
  void DrawRow(plat::Dc& dc, int i);
  // Redraws the rows on a window DC of the owner.
  void RedrawRows();
  int AddFocusStop(KeyHotSpot* table, int index, int value);
  void ShowFocus();
  void FocusNextRow();
  void FocusPrevRow();
  void OnUpdateHint(void* sender, int status, const CUpdateHint& hint);
  int OnMouseWheel(plat::UINT, int, int, int) { return 0; }
  // The play-list selector: a press on another list's row selects it.
  void OnClick(plat::UINT flags, int x, int y);

  std::string RowText(int i) const;
  int GetRowCount() const { return m_nCount; }
  int GetFirstNumber() const { return m_nFirst; }
  int GetSelectedRow() const { return m_nSelected; }
  int GetFocusRow() const { return m_nFocusRow; }
  const std::vector<std::uint16_t>& Rows() const { return m_rows; }
  plat::RECT GetBounds() const { return m_rcBounds; }

 protected:
  CPcmAlbumSelector(CAppObjects* objects, CAppFrames* frames, const SelectorTable& table, FunctionSlot sourceType,
                    plat::Window* view, std::uint32_t flags);

 private:
  int RowOfItem(int item) const;
  void RepaintFocusIfOurs();

  const SelectorTable& m_table;
  std::vector<std::uint16_t> m_rows;
  plat::RECT m_rcBounds{};
  CSkinPartPainter m_mark;
  int m_nCount = 0;
  int m_nFirst = 1;
  int m_nSelected = -1;
  CSkinPartPainter m_frame;
  CSkinPartPainter m_tab;
  int m_nFocusRow = 0;
};

class CPlayAlbumSelector : public CPcmAlbumSelector {
 public:
  CPlayAlbumSelector(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags);
};
