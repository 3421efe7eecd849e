#pragma once
// The second pane of the DVD models' source window: a compact player of one
// source (MD deck A in that window) drawn beside the disc pane while the
// unit's BGMD mode is on. It holds
//   CAlbumNoPanel    the source's disc rows (one 17-pixel row per disc slot,
//                    or per album of the hard-disk unit) with a lamp each;
//   CAlbumTextPanel  the track list of the current disc with a time display
//                    under it;
//   a transport panel without REC.
// CBgmdPaneElement lays them out in its rectangle, draws the rounded pane
// with the title image and the active-pane indicator, and routes the
// owner view's mouse, wheel, timer, tool-tip, keyboard-focus and update-hint
// traffic to them.
//
// User-interface thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "panes/source_part.h"
#include "platform/ui/gdi.h"
#include "platform/ui/tooltip.h"
#include "skin/key_hot_spot.h"
#include "skin/skin_part_painter.h"

class CAppFrames;
class CAppHost;
class CAppObjects;
class CPlayTransportPanel;
class CTimeDisplayPart;
class CTrackList;
class CUpdateHint;
namespace plat {
class CView;
}

namespace bgmd {
// The timer id a pane has before the view tells it one.
inline constexpr int kNoTimer = -1;
// The settle timer the pane starts on its view, and its period.
inline constexpr plat::UINT_PTR kSettleTimer = 13;
inline constexpr unsigned kSettleMs = 5500;
// Hit codes of the pane (zone byte): track area, disc rows, transport.
inline constexpr int kHitTracks = 0x200;
inline constexpr int kHitRows = 0x100;
inline constexpr int kHitButton = 0x400;
inline constexpr int kHitOther = 0x800;
// Part kinds of the keyboard-focus records.
inline constexpr int kFocusRows = 1;
inline constexpr int kFocusTransport = 3;
inline constexpr int kFocusList = 9;
inline constexpr int kFocusTimeMode = 11;
// Commands the pane posts to its view while its source is busy and after.
inline constexpr int kCmdBusyCursor = 34;
inline constexpr int kCmdArrowCursor = 35;
// The skin tables (atlas: the frames sheet).
extern const SkinPart kPaneFrameParts[3];
extern const SkinPart kLampParts[2];
extern const SkinPart kSelectedRowParts[5];
extern const SkinPart kRowEndParts[2];
extern const SkinPart kTrackFrameParts[8];
extern const SkinPart kTrackBarParts[3];
extern const SkinPart kTrackLabelParts[3];
}  // namespace bgmd

// The disc rows of a source, with the current row marked.
class CAlbumNoPanel : public CSourcePart {
 public:
  static constexpr int kRowHeight = 17;
  static constexpr std::uint16_t kCurrentBit = 0x800;
  static constexpr std::uint16_t kLitBit = 0x2;
  static constexpr plat::COLORREF kCurrentBack = 0xB1675F;
  static constexpr plat::COLORREF kCurrentText = 0xFFFFFF;
  static constexpr plat::COLORREF kRowBack = 0xCCCCCC;
  static constexpr plat::COLORREF kRowText = 0x000000;
  static constexpr int kFocusId = -6;
  static constexpr plat::COLORREF kFocusColour = 0x916C7A;

  CAlbumNoPanel(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags);

  // Takes the source's device, its rows and their states; row 0 current.
  void Attach();
  int SetCurrentItem(int item) override;
  void DrawRows(plat::Dc& dc);
  void DrawRow(plat::Dc& dc, int index);
  void OnUpdate(const CUpdateHint& hint);
  // Asks every window to show disc (or album) number.
  void SelectDisc(int number);
  void OnButtonDown(plat::UINT flags, int x, int y);
  int OnMouseWheel(plat::UINT, int, int, int) { return 0; }

  void LoadRowStates();
  // One focus stop round the current row (or the row index given when no
  // row is current); reset: that row becomes the focus row.
  int AddFocusStop(KeyHotSpot* table, int index, bool reset);
  void ShowFocus();
  void FocusNextRow();
  void FocusPrevRow();
  // Row n (1-based) of the row area.
  plat::RECT GetRowRect(int n) const;
  // text false: the background of a row word; true: its text colour.
  static plat::COLORREF GetRowColour(std::uint16_t word, bool text);
  // The 0-based row under the point, -1 for none.
  int HitTestRow(int x, int y) const;
  void SetRect(const plat::RECT& rc) { m_rc = rc; }
  // The text row index shows ("Album  3", "MD", "CD2").
  std::string RowText(int index) const;

  int GetRowCount() const { return m_nRows; }
  int GetFirstNumber() const { return m_nFirst; }
  int GetFocusRow() const { return m_nFocusRow; }
  std::uint16_t GetRowState(int index) const;
  plat::RECT GetRect() const { return m_rc; }

 private:
  void Redraw();
  void RepaintFocusIfOurs();

  std::vector<std::uint16_t> m_rowStates;
  CSkinPartPainter m_lamp;
  CSkinPartPainter m_selected;
  CSkinPartPainter m_endCap;
  int m_nFocusRow = 0;
  int m_nRows = 0;
  int m_nFirst = 1;
  plat::RECT m_rc{};
};

// The track list of the current disc with its time display under it.
class CAlbumTextPanel : public CSourcePart {
 public:
  static constexpr plat::COLORREF kPanelColour = 0xB1675F;
  static constexpr int kListFocusId = -3;
  static constexpr plat::COLORREF kListFocusColour = 0x954332;
  static constexpr int kRedrawFocusId = -16;
  // Hit codes.
  static constexpr int kHitList = 2;
  static constexpr int kHitTime = 3;
  static constexpr int kHitElsewhere = 2048;

  CAlbumTextPanel(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags,
                  plat::Dc* backBuffer = nullptr);
  ~CAlbumTextPanel() override;

  void CreateParts(TitleMode columnMode);
  int SetCurrentItem(int item) override;
  void SetRect(const plat::RECT& rc);
  void Draw(plat::Dc& dc);
  // kind 0 right, 1 left, 2 top, 3 bottom side of the frame, 4 all of it.
  void DrawSkin(int kind, plat::Dc* dc);
  int HitTest(int x, int y) const;
  bool StartDrag(int x, int y, plat::RECT* frame);
  int GetDragAnswer() const { return m_nDragAnswer; }
  void SetTitleColumnMode(int a, int b, int c, bool relayout, bool notify);
  void ShowFocus();
  void OnUpdate(const CUpdateHint& hint);
  void RedrawFocus(int id);
  void OnTimer(plat::UINT_PTR id);
  void UpdateTimeDisplay();
  void SetTimeMode(int mode);
  // A time-display menu choice, sent to the source like the menu does.
  void SetTimeDisplayMode(int mode);
  int AddFocusStop(KeyHotSpot* table, int index, int kind);
  void ShowDropMarker(int x, int y);
  void ClickOutside();
  void OnButtonDown(plat::UINT flags, int x, int y);
  void OnMouseMove(plat::UINT flags, int x, int y);
  void OnButtonUp(plat::UINT flags, int x, int y);
  void OnLButtonDblClk(plat::UINT flags, int x, int y);
  int OnMouseWheel(plat::UINT flags, int delta, int x, int y);
  void RelayEvent(const plat::MSG& msg);

  CTrackList* GetTrackList() const { return m_pList.get(); }
  CTimeDisplayPart* GetTimePart() const { return m_pTime.get(); }
  plat::RECT GetRect() const { return m_rc; }
  plat::RECT GetListRect() const { return m_rcList; }
  plat::RECT GetTimeRect() const { return m_rcTime; }

 private:
  void EditOff();

  plat::Dc* m_pBackBuffer = nullptr;
  std::unique_ptr<CTrackList> m_pList;
  std::unique_ptr<CTimeDisplayPart> m_pTime;
  plat::RECT m_rc{};
  plat::RECT m_rcList{};
  plat::RECT m_rcTime{};
  plat::RECT m_rcBar{};
  plat::RECT m_rcLabels[3]{};
  CSkinPartPainter m_frame;
  CSkinPartPainter m_bar;
  CSkinPartPainter m_labels;
  int m_nDragAnswer = 0;
};

class CBgmdPaneElement : public CSourcePart {
 public:
  // The pane's own display flags in the DVD view.
  static constexpr std::uint32_t kViewFlags = dispflag::kSourceWindow | dispflag::kModeDevice;
  static constexpr plat::COLORREF kPaneColour = 0xCCCCCC;

  CBgmdPaneElement(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags, plat::Dc* backBuffer = nullptr);
  ~CBgmdPaneElement() override;
  // The whole host: the element makes the transport panel, which takes it.
  CAppHost* Host() const { return m_pHost; }

  void Create(TitleMode columnMode, int left, int top, int right, int bottom);
  void CreateParts(TitleMode columnMode);
  void CreateTransport();
  void Attach(int item, bool repaint);
  void SetRect(int width, int height, int left, int top);

  void Draw(plat::Dc& dc);
  void DrawIndicator(plat::Dc& dc);
  void SetActive(bool on);
  bool IsActive() const { return m_bActive; }

  int HitTest(int x, int y) const;
  bool OnLButtonDown(plat::UINT flags, int x, int y);
  void OnLButtonUp(plat::UINT flags, int x, int y);
  void OnMouseMove(plat::UINT flags, int x, int y);
  void OnLButtonDblClk(plat::UINT flags, int x, int y);
  int OnMouseWheel(plat::UINT flags, int delta, int x, int y);
  int StartDrag(int x, int y, plat::RECT* frame);
  void ClearDropMarker();
  void ClickOutside();

  void OnUpdate(plat::CView* sender, std::intptr_t lHint, const CUpdateHint& hint);
  // The id answered unchanged when the pane does not own the timer, else 0.
  plat::UINT_PTR OnTimer(plat::UINT_PTR id, int target);
  void RelayEvent(const plat::MSG& msg);
  bool OnToolTipText(plat::ToolTipText* request);

  // The display alone takes the mode.
  void SetTimeMode(int mode);
  // A time command: the source is asked for that time, the display follows.
  void ChangeTimeMode(int mode);
  void SetTimeModeRecRemain() { ChangeTimeMode(0); }
  int GetTimeMode() const;
  void SetTitleColumnMode(int a, int b, int c, bool notify);
  void SetTitleColumnModeRelayout(int a, int b, int c, bool notify);
  int AddNavigatorItems(KeyHotSpot* table, int index, int kind, bool reset);
  std::uint32_t GetTransportButtonState(int number) const;

  CAlbumNoPanel* GetRows() const { return m_pRows.get(); }
  CAlbumTextPanel* GetTracks() const { return m_pTracks.get(); }
  CPlayTransportPanel* GetTransport() const { return m_pTransport.get(); }
  int GetTimerId() const { return m_nTimerId; }
  int GetCategory() const { return m_nCategory; }
  bool IsBusy() const { return m_bBusy; }
  int GetHoldValue() const { return m_nHoldValue; }
  plat::RECT GetPaneRect() const { return m_rcPane; }
  plat::RECT GetTrackArea() const { return m_rcTracks; }
  plat::RECT GetRowArea() const { return m_rcRows; }
  plat::RECT GetButtonStrip() const { return m_rcButtons; }

 private:
  void Layout(int left, int top, int right, int bottom);
  void PlaceParts();
  int RowCountOfSource() const;
  plat::HWND ViewHwnd() const;

  plat::Dc* m_pBackBuffer = nullptr;
  int m_nTimerId = bgmd::kNoTimer;
  std::unique_ptr<CAlbumNoPanel> m_pRows;
  std::unique_ptr<CAlbumTextPanel> m_pTracks;
  std::unique_ptr<CPlayTransportPanel> m_pTransport;
  int m_nCategory = 0;
  bool m_bActive = false;
  CSkinPartPainter m_framePainter;
  plat::RECT m_layout[14]{};
  plat::RECT m_rcPane{};
  plat::RECT m_rcTracks{};
  plat::RECT m_rcRows{};
  plat::RECT m_rcButtons{};
  bool m_bBusy = false;
  int m_nHoldValue = 0;
  int m_nSettled = 1;
  int m_nDragAnswer = 0;

 private:
  CAppHost* m_pHost;
};

// The hard-disk unit's albums on the rows: "Album%3d".
std::string BgmdAlbumRowText(int number);
