#pragma once
// The split source views: the disc view of the source window with a second
// area that a split (hint 132, the window doubling its width) shows to the
// right of the main pane, beyond a 43-pixel strip with one button.
// CPCMListView shows the music library there (tracks dragged across, or
// taken by the strip's button, are registered in the library with their
// titles; audio files dropped from the desktop go to the main pane);
// CPlayListView shows the hard-disk unit's play lists (tracks dragged
// across are added to the shown list).
//
// The two share this code; what differs is a row of SplitViewTable and the
// transfer each makes.
//
// User-interface thread only.
#include <array>
#include <cstdint>
#include <memory>

#include "sourcewin/disc_view.h"
#include "units/update_hint.h"

class CAppHost;
class CPartRegistry;
class CPcmListArea;
class CPcmToolBar;

struct SplitViewTable {
  bool playLists;            // the second area shows the hard-disk unit's play lists
  bool paneKind2;            // the main pane offers the PC media tree (kind 2)
  bool refusesShellDrops;    // files dropped outside the main pane are answered with a message
  bool ignoresLibrarySource; // a change to the music library while split changes nothing
  bool heldByPcRemote;       // the mouse waits while the PC-remote notice is open
  bool heldByClipEditor;     // input waits while the clip editor shows
};

namespace splitview {
extern const SplitViewTable kMusicList;
extern const SplitViewTable kPlayList;
inline constexpr int kStripWidth = 43;
inline constexpr HintCode kHintToggleSplit = HintCode::kMusicLibrary;
inline constexpr HintCode kHintTransfer = HintCode::kCopyToSecondPane;

// One end of a drag: the hit code there (zone in bits 8-11, item in bits
// 0-3) and the area holding it (0 main pane, 1 second area, -1 neither).
struct DragEnd {
  int code;
  int area;
};
// The cursor index a drag shows (3 move, 4 copy, 5 no drop), starting from
// the last one set. mainTakesTracks: the main pane's source panel takes
// tracks dropped from it onto the second area (create option 0).
int DragCursor(const SplitViewTable& table, int last, DragEnd from, DragEnd to, bool mainTakesTracks);
}  // namespace splitview

class CPcmSplitView : public CDiscView {
 public:
  // The host gives the document, the current function and the wait
  // cursor (null: none of them).
  CPcmSplitView(CAppHost* host, const SplitViewTable& table);
  ~CPcmSplitView() override;

  void SetUp(int kindWord, int paneKind, FunctionSlot sourceType, int strip) override;
  void SetUpPane(std::uint32_t flags, int kind, FunctionSlot sourceType, int strip) override;
  void OnFrameSize(int type, int cx, int cy) override;
  void DrawContent(plat::Dc& dc) override;
  void OnUpdate(plat::CView* sender, std::intptr_t lHint, const plat::CObject* pHint) override;
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
  bool PreTranslateMessage(plat::MSG* msg) override;
  void OnCaptionButton(int index) override;
  bool HeldByClipEditor() const override { return m_table.heldByClipEditor && CDiscView::HeldByClipEditor(); }
  bool IsWideLayout() const override { return m_bSplit != 0; }
  // A display-mode switch leaves the split first.
  void SwitchDisplayMode(int mode) override;
  // Area 0 (main pane), 1 (second area) or 2 (strip) of a client rectangle.
  plat::RECT GetPaneRect(int part, const plat::RECT& client) const override;
  void OnLButtonDown(plat::UINT flags, plat::POINT pt) override;
  void OnLButtonUp(plat::UINT flags, plat::POINT pt) override;
  void OnMouseMove(plat::UINT flags, plat::POINT pt) override;
  bool OnTitleColumnCommand(unsigned command) override;
  bool ColumnCommandsSetGroupMode() const override { return !m_table.playLists; }
  void OnTimeModeCommand(unsigned command) override;
  bool OnCommand(unsigned command) override;
  // Ctrl+Tab from the main pane of a split view goes to the second area;
  // otherwise on to the next program window.
  void OnCtrlTab() override;
  // The keys' buttons and Ctrl+P's track count follow the area holding the
  // keyboard focus: the second area's transport panel and current album.
  bool IsKeyEnabled(int key) const override;
  int CtrlKeyTrackCount() const override;
  // Activation returns to the area the view left (hint 152 forgets it).
  void OnFrameActivate(int state, plat::HWND other, int minimised) override;

  // Split on: the window doubles its width (a minimised frame its restore
  // rectangle); off: it first narrows by a pixel, its band closing to the
  // left half, then halves its width: rounded up when the split is turned
  // off, down when another display kind ends it.
  enum class HalfWidth { kRoundUp, kRoundDown };
  void SetSplit(bool on, HalfWidth half = HalfWidth::kRoundUp);
  // Takes the main pane's tracks (whole: all of its current album) to the
  // second area.
  virtual void Transfer(bool whole) = 0;

  bool IsSplit() const { return m_bSplit != 0; }
  // The view flags of the main pane's media tree (0 without one).
  std::uint32_t TreeViewFlags() const;
  int GetFocusArea() const { return m_nFocusArea; }
  // The keyboard-focus stops of an area (0 main pane, 1 second area).
  const KeyHotSpot* GetFocusStops(int area) const { return area == 1 ? m_listSpots.data() : m_hotSpots.data(); }
  int GetFocusStopCount(int area) const { return area == 1 ? m_nListSpotCount : m_nPaneSpotCount; }
  // Makes an area's stops the ones keys walk and shows its current stop;
  // leaving an area ends its held keys (force: also for the current area).
  void SetFocusArea(int area, bool force = false);
  // Both focus lists (the base view's single table is the main pane's).
  void RebuildHotSpots(bool reset) override;
  CPcmListArea* GetListArea() const { return m_pArea.get(); }
  CPcmToolBar* GetToolBar() const { return m_pBar.get(); }
  // Who takes the wheel turned over a client point: the second area (split,
  // over its rectangle), the main pane (over its rectangle) or the window's
  // default handling (anywhere else, the strip included).
  enum class WheelTarget { kSecondArea, kMainPane, kDefault };
  WheelTarget WheelTargetAt(plat::POINT pt) const;
  plat::RECT GetMainRect() const { return m_rcMain; }
  plat::RECT GetListRect() const { return m_rcList; }
  plat::RECT GetStripRect() const { return m_rcStrip; }

 protected:
  // Both layouts go through the disc view's; only the single pane repaints
  // no more than a new size changes.
  bool ResizesThroughLayoutChanges() const override { return true; }
  bool RepaintsOnlyLayoutChanges() const override { return m_bSplit == 0; }
  const SplitViewTable& m_table;
  // The music list has the PC media tree's pane (mode 2) too, reached by
  // the function the PC function drives (PC LIBRARY without one), and
  // remembers the source it came from when a PC source takes over.
  bool HasPaneKind(int kind) const override;
  FunctionSlot FunctionForDisplayMode(int mode) override;
  void NoteReturnSource(FunctionSlot oldType, FunctionSlot newType) override;

 private:
  void CreateSecondParts();
  void SetTreeViewFlags(std::uint32_t flags);
  // The frame's rectangle, or its restore rectangle while minimised.
  plat::RECT FrameRect() const;
  void ResizeFrame(int width);
  void SaveSingleWindowRect();
  void ActivateAreaAt(plat::POINT pt);
  // The two focus lists: the main pane's (with the caption buttons when
  // single, the strip's button when split) and the second area's (with the
  // caption buttons when split).
  void BuildPaneFocusStops(bool reset);
  void BuildListAreaFocusStops(bool reset);
  void RebuildFocusLists(bool reset);
  void ShowFocusItem(int area);
  bool InList(plat::POINT pt) const { return m_bSplit != 0 && plat::PtInRect(m_rcList, pt); }
  bool InStrip(plat::POINT pt) const { return m_bSplit != 0 && plat::PtInRect(m_rcStrip, pt); }
  void EndSplitDrag();
  // The drag cursor for the pointer at pt; `last` is the index before the
  // main pane's own rule ran.
  void UpdateDragCursor(int last, plat::POINT pt);
  // The PC-remote notice holds this view's mouse: the wait cursor shows.
  bool HeldByPcRemote();
  // The hints of a split view that the main pane alone does not answer;
  // true when handled.
  bool OnSplitHint(plat::CView* sender, std::intptr_t lHint, const CUpdateHint& h, bool mine);
  void ToArea(const CUpdateHint& h);
  void ToBar(const CUpdateHint& h);

  std::unique_ptr<CPcmListArea> m_pArea;
  std::unique_ptr<CPcmToolBar> m_pBar;
  int m_bSplit = 0;
  int m_nFocusArea = 0;
  int m_nSavedFocusArea = 0;
  plat::RECT m_rcMain{};
  plat::RECT m_rcList{};
  plat::RECT m_rcStrip{};
  int m_bDragFromList = 0;
  int m_bSplitDrag = 0;
  std::array<KeyHotSpot, kHotSpotCount> m_listSpots{};
  int m_nListSpot = 0;
  int m_nListSpotCount = 0;
  int m_nPaneSpotCount = 0;
};

class CPCMListView : public CPcmSplitView {
 public:
  explicit CPCMListView(CAppHost* host);
  void Transfer(bool whole) override;
};

class CPlayListView : public CPcmSplitView {
 public:
  explicit CPlayListView(CAppHost* host);
  void Transfer(bool whole) override;
};

// Registers both views by their class names; the views are handed `host`.
void RegisterSplitSourceViews(CPartRegistry& registry);
