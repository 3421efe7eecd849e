#pragma once
// CBGMDView: the source window's view on the DVD-equipped models. It does
// the disc view's whole job and, while the unit's BGMD mode is on and the
// disc pane shows display mode 0, widens the window (with the frame's
// region animation) to show a second pane beside the disc pane: MD-A's
// disc rows, track list, time display and transport (CBgmdPaneElement).
// One of the two panes is active: it takes the keyboard focus, the time
// commands and the transport keys; clicks, the wheel, double clicks and
// tool tips go to the pane under the pointer; tracks dragged from the
// hard-disk unit's pane are copied into the album the second pane shows.
//
// User-interface thread only.
#include <array>
#include <cstdint>
#include <memory>

#include "link/program_messages.h"
#include "skin/key_hot_spot.h"
#include "skin/skin_part_painter.h"
#include "sourcewin/disc_view.h"
#include "units/update_hint.h"

class CBgmdPaneElement;
class CDiscDeck;

class CBGMDView : public CDiscView {
 public:
  // The strip between the panes (atlas cells of the frames sheet).
  static const SkinPart kStripParts[3];
  static constexpr plat::COLORREF kStripColour = 0xCCCCCC;
  // Panes.
  enum : int { kPaneDisc = 0, kPaneSecond = 1, kPaneStrip = 2 };
  // Hints the view sends and takes.
  static constexpr HintCode kHintBgmdMode = HintCode::kBgmdMode;
  static constexpr HintCode kHintLayout = HintCode::kStructureChanged;
  static constexpr HintCode kHintCopyToAlbum = HintCode::kCopyToSecondPane;
  // Keyboard-focus ids of the caption buttons.
  static constexpr int kSpotMinimise = 60;
  static constexpr int kSpotMaximise = 62;
  static constexpr int kSpotClose = 115;
  // Posted to itself: the two-pane layout once the frame stands.
  static constexpr plat::UINT kMsgShowSecond = appmsg::bgmd::kShowSecond;

  // host: the application (null: no document, no equipment).
  explicit CBGMDView(CAppHost* host);
  ~CBGMDView() override;

  void SetUpPane(std::uint32_t flags, int kind, FunctionSlot sourceType, int strip) override;
  void ShowBgmdPane(bool on);
  // pane 0 or 2: the disc pane; 1 the second pane.
  void SetActivePane(int pane, bool force);
  void ActivatePaneAt(plat::POINT pt);
  // Both keyboard tables again (each keeps its own count and index), the
  // active pane's made current.
  void RebuildHotSpots(bool reset) override;
  void RebuildSecondHotSpots(bool reset);
  void CopyToBgmdAlbum(bool whole);

  // --- CSubWindowView / CDiscView -------------------------------------------------
  bool IsWideLayout() const override { return m_bShown; }
  plat::RECT GetPaneRect(int part, const plat::RECT& client) const override;
  void OnFrameSize(int type, int cx, int cy) override;
  void OnFrameActivate(int state, plat::HWND other, int minimised) override;
  void DrawContent(plat::Dc& dc) override;
  void OnCaptionButton(int index) override;
  // '>' and '<' work the maximise and minimise buttons whichever pane is
  // active (in the two-pane layout the disc pane's table has no caption
  // records).
  void ClickForKey(int key, int right) override;
  void OnCtrlTab() override;
  CDiscDeck* CtrlKeySource() const override;
  bool IsKeyEnabled(int key) const override;
  void OnUpdate(plat::CView* sender, std::intptr_t lHint, const plat::CObject* pHint) override;
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
  bool PreTranslateMessage(plat::MSG* msg) override;
  void OnLButtonDown(plat::UINT flags, plat::POINT pt) override;
  void OnLButtonUp(plat::UINT flags, plat::POINT pt) override;
  void OnMouseMove(plat::UINT flags, plat::POINT pt) override;
  bool OnTitleColumnCommand(unsigned command) override;
  void OnTimeModeCommand(unsigned command) override;
  bool OnCommand(unsigned command) override;
  // The title-column mode a source shows in this window.
  void ResolveViewMode() override;

  // The key-state answer of a transport key for the active pane (0x8000:
  // no such key).
  std::uint32_t GetKeyButtonState(int key) const;

  CBgmdPaneElement* GetSecondPane() const { return m_pSecond.get(); }
  bool IsBgmdShown() const { return m_bShown; }
  int GetActivePane() const { return m_nActivePane; }
  int GetSavedActivePane() const { return m_nSavedActivePane; }
  int GetDragSourcePane() const { return m_nDragSource; }
  plat::RECT GetDiscRect() const { return m_rcDisc; }
  plat::RECT GetSecondRect() const { return m_rcSecond; }
  plat::RECT GetStripRect() const { return m_rcStrip; }
  const KeyHotSpot* GetSecondHotSpots() const { return m_secondSpots.data(); }
  int GetSecondHotSpotCount() const { return m_nSecondSpotCount; }
  int GetDiscHotSpotCount() const { return m_nDiscSpotCount; }

 protected:
  // The caption records: none in the disc pane's table in the two-pane
  // layout (they are the second pane's), else ids 60, 62 and 115.
  int AddPaneCaptionStops(KeyHotSpot* table, int n) const override;

 private:
  void Collapse(bool keepFilter);
  bool UnitWantsSecondPane() const;
  void ComputeRects(int cx, int cy);
  int AddWindowCaptionStops(KeyHotSpot* table, int n) const;
  void PointFocusAtActiveTable();
  // The active table's current record made current (a list is entered).
  void ActivateCurrentSpot();
  // A pane is busy, blocks its input or the program waits.
  bool InputHeld() const;
  void SendToActivePane(plat::CView* sender, std::intptr_t lHint, const CUpdateHint& hint);
  void OnHdAlbumHint(plat::CView* sender, std::intptr_t lHint, const CUpdateHint& hint);
  void BeginSecondDrag();
  void TrackSecondDrag(plat::UINT flags, plat::POINT pt);
  int CodeAt(plat::POINT pt, bool* second);
  void OnWheel(plat::UINT flags, int delta, plat::POINT screen);
  plat::RECT WindowRectOfFrame() const;

  std::array<KeyHotSpot, kHotSpotCount> m_secondSpots{};
  int m_nSecondSpot = 0;
  int m_nSecondSpotCount = 0;
  int m_nDiscSpotCount = 0;
  int m_nActivePane = kPaneDisc;
  int m_nSavedActivePane = kPaneDisc;
  bool m_bShown = false;
  std::unique_ptr<CBgmdPaneElement> m_pSecond;
  CSkinPartPainter m_stripPainter;
  plat::RECT m_rcDisc{};
  plat::RECT m_rcSecond{};
  plat::RECT m_rcStrip{};
  int m_nDragSource = kPaneDisc;
  int m_nSecondDragState = 0;
  int m_nSecondDragCode = 0;
  plat::POINT m_ptSecondStart{};
  plat::RECT m_rcSecondDrag{};
};

// Registers the view class with the source window frame.
class CPartRegistry;
void RegisterBgmdViewParts(CPartRegistry& registry);
