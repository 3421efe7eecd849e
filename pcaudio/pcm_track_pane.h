#pragma once
// The track pane of a list area: a framed box holding the track list of
// the current album and, under it, the time display with its mode button.
// CPcmTrackPane shows the music library and never lets a title be edited in
// place; CPlayTrackPane shows the hard-disk unit's play lists.
//
// The two share this code; what differs is a row of TrackPaneTable.
// Window-less: the owning list area forwards drawing, mouse, timers, hints
// and focus.
//
// User-interface thread only.
#include <cstdint>
#include <memory>

#include "panes/source_part.h"
#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "skin/skin_part_painter.h"
#include "units/title_mode.h"

class CAppFrames;
class CAppObjects;
class CTimeDisplayPart;
class CTrackList;
class CUpdateHint;

struct TrackPaneTable {
  bool noInPlaceEdit;    // in-place editing is switched off after every list operation
  bool anySourceTitles;  // the title column follows for every source, not only 10 and 20
  bool notifyAllViews;   // a title-column change tells every view, not only the pane itself
};

namespace trackpane {
extern const TrackPaneTable kLibrary;
extern const TrackPaneTable kPlayList;
inline constexpr plat::COLORREF kColour = 0xB1675F;
inline constexpr int kHitList = 2;
inline constexpr int kHitTime = 3;
inline constexpr int kHitElsewhere = 2048;
}  // namespace trackpane

class CPcmTrackPane : public CSourcePart {
 public:
  CPcmTrackPane(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags);
  ~CPcmTrackPane() override;

  void CreateParts(TitleMode columnMode);
  void SetRect(int left, int top, int right, int bottom);
  int SetCurrentItem(int item) override;
  void Draw(plat::Dc& dc);
  void DrawBackground(plat::Dc& dc);
  // One side of the frame (0 right, 1 left, 2 top, 3 bottom, 4 all) on the
  // DC, or on a window DC of the owner when none is given.
  void DrawSkinPart(int kind, plat::Dc* dc);
  // 2 in the list, 3 in the time display, 2048 elsewhere, -1 before the
  // parts exist.
  int HitTest(int x, int y) const;
  // The rows of a drag from (x1, y1) to (x2, y2); `from` holds the first
  // visible row when the drag began. Both -1 when a point is outside.
  void HitTestRows(int x1, int y1, int x2, int y2, int* from, int* to);
  void ShowDropMarker(int x, int y);
  int AddFocusStop(KeyHotSpot* table, int index, int kind, int value);
  void UpdateTimeDisplay();
  // A time-display choice: 1 total, 2 elapsed, 3 track remain, 4 disc
  // remain, 0 record remain.
  void SetTimeDisplayMode(int choice);
  void SetTimeMode(int mode);
  void SetTitleColumnMode(int a, int b, int c, int twoLine, int notify);
  void OnUpdateHint(void* sender, int status, const CUpdateHint& hint);

  void OnButtonDown(plat::UINT flags, int x, int y);
  void OnMouseMove(plat::UINT flags, int x, int y);
  void OnButtonUp(plat::UINT flags, int x, int y);
  void OnLButtonDblClk(plat::UINT flags, int x, int y);
  int OnMouseWheel(plat::UINT flags, int delta, int x, int y);
  void ClickOutside();
  int StartListDrag(plat::UINT flags, int x, int y);
  int GetFirstVisibleRow() const;
  void ShowFocusRow();
  void OnTimer(plat::UINT_PTR id);
  int SendTimePartValue(const plat::MSG& msg);

  CTrackList* GetTrackList() const { return m_pTrackList.get(); }
  CTimeDisplayPart* GetTimePart() const { return m_pTimePart.get(); }
  plat::RECT GetPaneRect() const { return m_rcPane; }
  plat::RECT GetListRect() const { return m_rcList; }
  plat::RECT GetTimeRect() const { return m_rcTime; }

 protected:
  CPcmTrackPane(CAppObjects* objects, CAppFrames* frames, const TrackPaneTable& table, FunctionSlot sourceType,
                plat::Window* view, std::uint32_t flags);

 private:
  void EditOff();
  bool InList(int x, int y) const;

  const TrackPaneTable& m_table;
  std::unique_ptr<CTrackList> m_pTrackList;
  std::unique_ptr<CTimeDisplayPart> m_pTimePart;
  plat::RECT m_rcPane{};
  plat::RECT m_rcList{};
  plat::RECT m_rcTime{};
  CSkinPartPainter m_frame;
  CSkinPartPainter m_strip;
  CSkinPartPainter m_labels;
  plat::RECT m_rcStrip{};
  plat::RECT m_rcLabel[3]{};
};

class CPlayTrackPane : public CPcmTrackPane {
 public:
  CPlayTrackPane(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags);
};
