#pragma once
// The right side of the split source views: a window-less list area with
// its album rows, its track pane, a transport panel, a list-edit panel and,
// over the music library, the title-column mode button. CPcmListArea shows
// the music library; CPlayListArea the hard-disk unit's play lists. The
// owning view forwards paint, mouse, timer, tool-tip, command and hint
// traffic to it, and a drag inside the track pane moves a track.
//
// The two share this code; what differs is a row of ListAreaTable.
//
// User-interface thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "panes/source_part.h"
#include "platform/ui/gdi.h"
#include "platform/ui/tooltip.h"
#include "skin/skin_part_painter.h"
#include "units/title_mode.h"
#include "sourcewin/list_layout.h"

class CAppHost;
class CListEditPanel;
class CModeButton;
class CPcmAlbumSelector;
class CPcmTrackPane;
class CPlayTransportPanel;
class CUpdateHint;

struct ListAreaTable {
  bool playLists;            // the hard-disk unit's play lists, else the music library
  const SkinPart* parts;     // header marks, caption (and the mode label)
  int partCount;
  bool modeButton;           // the title-column mode button and its word
  bool hintsToBoth;          // an unlisted hint goes to both parts, else to the selector
  bool animationNeedsFlags;  // hint 113 also tests the display flags
};

namespace listarea {
extern const ListAreaTable kLibrary;
extern const ListAreaTable kPlayLists;
// Zone codes of HitTest.
inline constexpr int kZonePane = 0x200;
inline constexpr int kZoneSelector = 0x100;
inline constexpr int kZoneEditPanel = 9;
inline constexpr int kZoneTransport = 0x400;
inline constexpr int kZoneElsewhere = 0x800;
inline constexpr std::uint32_t kNoTimer = 0xCDCDCDCD;
inline constexpr plat::COLORREF kFill = 0xCCCCCC;
// A zone that lies in the track pane (-1 is no zone).
constexpr bool InPane(int zone) { return zone != -1 && (zone & kZonePane) != 0; }
}  // namespace listarea

class CPcmListArea : public CSourcePart {
 public:
  CPcmListArea(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags);
  ~CPcmListArea() override;
  // The whole host: the area makes the transport and edit panels, which take it.
  CAppHost* Host() const { return m_pHost; }

  void Create(std::optional<TitleMode> columnMode, int left, int top, int right, int bottom);
  void Move(int width, int height, int x, int y);
  void Draw(plat::Dc& dc);
  void SetHeaderFlag(int value);
  int SetCurrentItem(int item) override;
  void SetCurrentItem(int item, int redraw);
  int HitTest(int x, int y) const;
  void OnUpdateHint(void* sender, int status, const CUpdateHint& hint);
  int AddFocusStops(KeyHotSpot* table, int index, int kind, int reset);
  void ActivateFocusItem(const KeyHotSpot* items, int index);
  void OnTimeModeTotal() { SetTimeDisplayMode(1); }
  void OnTimeModeRecRemain() { SetTimeDisplayMode(0); }
  void OnTimeModeElapsed() { SetTimeDisplayMode(2); }
  void OnTimeModeTrackRemain() { SetTimeDisplayMode(3); }
  void OnTimeModeDiscRemain() { SetTimeDisplayMode(4); }
  void SetTimeMode(int mode);
  // A time-display choice: 1 total, 2 elapsed, 3 track remain, 4 disc
  // remain, 0 record remain.
  void SetTimeDisplayMode(int choice);
  void OnTimer(plat::UINT_PTR id, int zone);
  void OnLButtonDblClk(plat::UINT flags, int x, int y);
  void OnLButtonUp(plat::UINT flags, int x, int y);
  void ClearDropMarks(int zone);
  void SetTitleColumnMode(int a, int b, int c, int notify);
  void SetTitleColumnModeTwoLine(int a, int b, int c, int notify);
  int RelayToolTipEvent(const plat::MSG& msg);
  bool ForwardToolTipText(plat::ToolTipText* request);
  int OnLButtonDown(plat::UINT flags, int x, int y);
  void OnMouseMove(plat::UINT flags, int x, int y);
  int OnMouseWheel(plat::UINT flags, int delta, int x, int y);
  int BeginDrag(plat::UINT flags, int x, int y);
  void DragOver(int x, int y);
  void OnDrop(int x1, int y1, int x2, int y2);

  std::uint32_t GetAnimationTimer() const { return m_nAnimTimer; }
  // None before Create.
  std::optional<TitleMode> GetColumnMode() const { return m_columnMode; }
  int GetHeaderFlag() const { return m_bHeader; }
  CPcmAlbumSelector* Selector() const { return m_pSelector.get(); }
  CPcmTrackPane* Pane() const { return m_pPane.get(); }
  // The state word of the transport panel's button `number` (the disc
  // transport's numbering); hidden (0x8000) without the panel.
  std::uint32_t GetFuncButtonState(int number) const;
  CPlayTransportPanel* Transport() const { return m_pTransport.get(); }
  CListEditPanel* EditPanel() const { return m_pEditPanel.get(); }
  CModeButton* ModeButton() const { return m_pModeButton.get(); }
  plat::RECT GetFrameRect() const { return m_rcFrame; }
  plat::RECT GetPaneRect() const { return m_rcPane; }
  plat::RECT GetSelectorRect() const { return m_rcSelector; }
  plat::RECT GetTransportRect() const { return m_rcTransport; }
  plat::RECT GetEditPanelRect() const { return m_rcEditPanel; }
  plat::RECT GetModeButtonRect() const { return m_rcModeButton; }

 protected:
  CPcmListArea(CAppHost* host, const ListAreaTable& table, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags);

 private:
  void Layout(int left, int top, int right, int bottom);
  void LayoutPanels(bool redraw);
  void Both(void* sender, const CUpdateHint& hint);
  void PanelUpdate(void* sender, const CUpdateHint& hint);
  void RedrawModeButton();
  void DrawModeButton(plat::Dc& dc);
  void RedrawHeaderMark();
  void ApplyColumnMode(int a, int b, int c, int twoLine, int notify);
  // The mode selector's shown position for the column mode word.
  void ShowColumnMode();
  // The device's move of a track inside the current album.
  int MoveTrack(int from, int to);
  void RedrawAll();

  const ListAreaTable& m_table;
  std::uint32_t m_nAnimTimer = listarea::kNoTimer;
  std::unique_ptr<CPcmAlbumSelector> m_pSelector;
  std::unique_ptr<CPcmTrackPane> m_pPane;
  std::unique_ptr<CPlayTransportPanel> m_pTransport;
  std::unique_ptr<CListEditPanel> m_pEditPanel;
  std::unique_ptr<CModeButton> m_pModeButton;
  int m_nCategory = 0;
  int m_bHeader = 0;
  CSkinPartPainter m_painter;
  std::array<plat::RECT, CListLayout::kRectCount> m_layout{};
  plat::RECT m_rcFrame{};
  plat::RECT m_rcPane{};
  plat::RECT m_rcSelector{};
  plat::RECT m_rcTransport{};
  plat::RECT m_rcEditPanel{};
  plat::RECT m_rcModeButton{};
  plat::RECT m_rcModeArrow{};
  int m_nDragStartRow = 0;
  std::optional<TitleMode> m_columnMode;
  CAppHost* m_pHost;
};

class CPlayListArea : public CPcmListArea {
 public:
  CPlayListArea(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags);
};
