#pragma once
// The media tree of the music-list panes (display mode 2): the PC sources
// the connected main unit offers, PC LIBRARY above MUSIC LIBRARY and WEB
// RADIO, each under the unit's name of the function. A click switches the
// unit's function to that source; while the pane shows the music library
// the tree keeps the library's current album selected.
//
// User-interface thread only.
#include <array>
#include <cstdint>
#include <string>

#include "panes/media_base.h"

class CAppFrames;
class CAppObjects;
class CFileMediaApi;

namespace pcmmedia {
// Where the parts of a tree row of `level` stand, as x from the row's left
// edge. The glyph rectangle (its left edge the icon cell's, 7 pixels further
// right for each level below the first) holds the first level's mark and
// the icon of a deeper row; a branch glyph stands one 7-pixel cell left of
// it and the line of a parent with later siblings one cell further left.
// The text starts 19 pixels after the glyph rectangle (12 on the first
// level) plus a left margin of `margin` (the font's average character
// width).
struct RowPlaces {
  int mark;    // the first level's mark
  int line;    // a parent's line (third level)
  int branch;  // the branch glyph (second and third levels)
  int icon;    // the source icon (second level and deeper)
  int text;
};
RowPlaces PlacesOf(int iconCellLeft, int level, int margin);
}  // namespace pcmmedia

class CPcmMedia : public CMediaBase {
 public:
  static constexpr plat::COLORREF kBackground = 0x0084636C;
  static constexpr int kMaxEntries = 3;

  CPcmMedia(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags,
            plat::Dc* backBuffer);
  ~CPcmMedia() override;

  // --- the tree as the track area drives it ---------------------------------
  void DrawRow(int row, plat::Dc& dc, plat::RECT rowRect) override;
  void OnLButtonDown(plat::UINT flags, int x, int y) override;
  // Builds the source table and the tree and selects the current row.
  void Build() override { Initialize(); }
  void Initialize();
  void RefreshRowStates(int flag) override { SetRowMarks(flag); }
  void SetRowMarks(int flag);
  void OnListEvent(void* sender, HintCode code, const CUpdateHint& hint) override;
  void SwitchSource(FunctionSlot sourceType) override { BindSource(sourceType); }
  void BindSource(FunctionSlot sourceType);
  void SelectRowFunction(int node);
  int GetRecordType(int) override { return GetRecordKind(); }
  int GetRecordKind();
  void FillBackground(plat::Dc& dc, plat::RECT rc) override { dc.FillSolidRect(rc, kBackground); }
  int GetMarkedValue() const;
  // The node the panes' buttons work on: the marked entry's value (the
  // library's album while the pane shows the music library).
  int GetCurrentRecord() override { return GetMarkedValue(); }
  int GetLastSiblingRecord() override;
  int GetRowColourIndex(int node) override;
  int FindEntryByType(FunctionSlot sourceType) override;
  int SetCurrentItem(int item) override;

  void LoadLibraryAlbum(int album);
  void SelectLibraryAlbum(int album);
  int BuildSourceTable();
  void BuildTree();
  // The 1-based entry of the pane's source type showing the item, 0 none.
  int FindRowOfItem(int item) const;
  void SelectRowOfItem(int item);
  std::string GetSourceName(FunctionSlot sourceType) const;
  int GetRowMark(int entry) const { return entry >= 0 && entry < m_nEntryCount ? m_marks[entry] : 0; }

 private:
  void DrawSourceIcon(plat::Dc& dc, int node, plat::RECT rc);
  CFileMediaApi* Library() const;

  std::array<MediaRowEntry, kMaxEntries> m_entries{};
  std::array<std::uint16_t, kMaxEntries> m_marks{};
};
