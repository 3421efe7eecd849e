#pragma once
// The media tree element: the outline at the left of a source pane's track
// area (sources, discs, groups, folders, albums), drawn into the owner view
// without a window of its own. It joins the node store with the source
// binding of CSourcePart and carries what every tree shares: the operations
// the track area drives (no-ops or constants here, the trees override
// them), the keyboard focus of the tree (highlight item -6), the hover row
// and the list and focus hints the views pass down.
//
// The trees: CDeviceMedia (the unit's functions and discs), CFileMedia (PC
// music-file folders and albums), CSourceSelector (the disc databases) and
// the PC music tree of the PC-audio part.
//
// User-interface thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "panes/source_part.h"
#include "panes/tree_list.h"
#include "skin/skin_part_painter.h"
#include "units/title_mode.h"
#include "units/update_hint.h"

class CAppFrames;
class CAppObjects;
class CDiscDatabase;
class CUpdateHint;

// The focus highlight's item id of a media tree.
inline constexpr int kFocusIdMediaTree = -6;
// The scroll tag the track area gives a tree's bar.
inline constexpr int kMediaTreeScrollTag = 0x100;

// One row entry handed to the source panel: (source type, item).
struct MediaRowEntry {
  FunctionSlot sourceType = slot::kCd;
  int item = 0;
};

class CMediaBase : public CTreeList, public CSourcePart {
 public:
  static constexpr plat::COLORREF kFillColour = 0x00916C7A;

  CMediaBase(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags,
             plat::Dc* backBuffer);
  ~CMediaBase() override;

  // ------------------------------------------------ drawing and mouse
  void Paint(plat::Dc& dc) override;
  // Only the list rectangle.
  void BlitAll() override;
  // Presses go to the scroll bar only; the trees add their own clicks.
  void OnLButtonDown(plat::UINT flags, int x, int y) override { CScrollList::OnLButtonDown(flags, x, y); }

  // ------------------------------------- what the track area drives
  virtual void Build() {}
  virtual void SetListRect(int left, int top, int right, int bottom, bool redraw);
  virtual void RefreshRowStates(int /*flag*/) {}
  virtual void OnListEvent(void* sender, HintCode code, const CUpdateHint& hint);
  virtual void GetSourceLabel(FunctionSlot /*sourceType*/, std::string* /*out*/) {}
  virtual void SwitchSource(FunctionSlot /*sourceType*/) {}
  virtual void SelectItem(int /*item*/, int /*ignored*/) {}
  virtual void OnLButtonDblClk(int /*x*/, int /*y*/, plat::UINT /*flags*/) {}
  virtual void ActivateRow(int /*node*/) {}
  virtual void UpdateVideoRows() {}
  virtual void TogglePlayMark() {}
  virtual int FindEntryByType(FunctionSlot /*sourceType*/) { return 0; }
  virtual int IsRowUsable(FunctionSlot /*sourceType*/) { return 1; }
  virtual bool IsPlayMarkRunning() { return false; }
  virtual int IsSourceEnabled(FunctionSlot /*sourceType*/) { return 1; }
  virtual bool IsItemExpanded(FunctionSlot /*sourceType*/, int /*item*/) { return true; }
  // The type byte of a record (-1: the current row's node's record); 0
  // without a database or before a build.
  virtual int GetRecordType(int record);
  virtual void FillBackground(plat::Dc& dc, plat::RECT rc);
  virtual int GetCurrentLevel() { return -1; }
  virtual int GetCurrentRecord() { return -1; }
  virtual int GetLastSiblingRecord() { return -1; }
  virtual int GetChildRecord(int n);
  // The node under a point of the list rectangle, -1 outside.
  virtual int NodeAtPoint(int x, int y);
  virtual int GetNodeRecord(int i) { return IsValid(i) ? m_nodes[i].record : -1; }
  // Draws one row now (never with the focus mark).
  virtual void RedrawRow(int row);
  virtual void SetCurrentRow(int row);
  virtual void OnPlayMarkTimer(plat::UINT_PTR /*id*/) {}
  virtual void SetTitleMode(TitleMode /*mode*/) {}
  virtual int GetRowColourIndex(int /*node*/) { return 0; }
  virtual void SetViewFlags(std::uint32_t /*flags*/) {}
  virtual std::uint32_t GetViewFlags() { return 0; }
  virtual bool IsPlayMarkTimer(plat::UINT_PTR /*id*/) { return false; }
  virtual void OnMouseHover(int x, int y, plat::UINT flags);
  virtual int GetHoverItem() { return GetCurrentRow(); }
  virtual void SetGroupView(bool on) { m_bGroupView = on; }

  // ------------------------------------------------------ program
  int GetNodeRow(int i) const { return i <= 0 || !IsValid(i) ? -1 : m_nodes[i].row; }
  bool IsGroupView() const { return m_bGroupView; }
  void SetGroupFlags(const std::uint8_t* bytes, int count);
  const std::vector<std::uint8_t>& GetGroupFlags() const { return m_groupFlags; }
  int GetEntryCount() const { return m_nEntryCount; }
  const MediaRowEntry* GetRowEntries() const { return m_pRowEntries; }
  int GetFocusRow() const { return m_nFocusRow; }
  int GetHoverRow() const { return m_nHoverRow; }
  plat::RECT GetListRect() const { return m_rcList; }
  CDiscDatabase* GetDatabase() const { return m_pDatabase; }
  const plat::Font& GetFont() const { return m_font; }

  // The scroll bar's busy mark of a long operation (hint 30): a value of
  // 1 or more sets it, 0 clears it, anything else leaves it.
  void MarkBarBusy(int value);
  // The tree is busy while its bar carries the mark.
  bool IsBusy() const { return IsBarBusy(); }

  bool TakeFocus();
  void DropFocus();
  void FocusDown();
  void FocusUp();
  void HighlightFocusRow();
  void MoveFocus(int delta);

  // "Changing the function will abort recording. Continue anyway?"
  static constexpr int kIdsAbortRecording = 63153;

 protected:
  // Before a click switches the function away from the pane's source while
  // a recording runs: the question, then the recording ended (the job, or
  // the MD-A deck, or the hard-disk unit). False when the user declined.
  bool ConfirmFunctionChange(FunctionSlot type);
  // The row rectangle grown by 2 pixels: where the highlight goes.
  void SetHighlightOn(int row);
  // A hint to all views of the program's document.
  void SendToAll(const CUpdateHint& hint) const;
  // Sets the list's rows to the shown rows and paints every visible row
  // and the bar with the tree's font.
  void RedrawList();
  // "Arial", height 14, normal weight.
  void CreateTreeFont();
  // Fills the row in the colour entry's background and sets its text
  // colour; the name 2 pixels lower from `textLeft`, one line, vertically
  // centred; a one-pixel line in `lineColour` along the row's bottom. A
  // user's title (an album's, a disc's) that is longer than the row ends in
  // an ellipsis.
  void BeginRow(plat::Dc& dc, plat::RECT rc, int colourIndex) const;
  void EndRow(plat::Dc& dc, plat::RECT rc, int textLeft, const std::string& name, plat::COLORREF lineColour,
              bool userTitle = false) const;
  // The row's icon area moved right by 7 pixels per level below the first.
  plat::RECT IconArea(plat::RECT rc, int level) const;
  // Text and background of a row-colour entry.
  static plat::COLORREF EntryBack(int index);
  static plat::COLORREF EntryText(int index);

  plat::RECT m_rcList{};
  int m_nEntryCount = 0;
  const MediaRowEntry* m_pRowEntries = nullptr;
  plat::RECT m_rcIcon{};
  plat::Font m_font;
  CDiscDatabase* m_pDatabase = nullptr;
  int m_nFocusRow = 0;
  int m_nHoverRow = -1;
  bool m_bGroupView = false;
  std::vector<std::uint8_t> m_groupFlags;
  // The tree glyphs, the row icons and a third set the tree chooses, with
  // the icon sheets they draw from.
  CSkinPartPainter m_glyphs;
  CSkinPartPainter m_icons;
  CSkinPartPainter m_kinds;
  plat::Bitmap m_iconSheet;
  plat::Bitmap m_kindSheet;
};
