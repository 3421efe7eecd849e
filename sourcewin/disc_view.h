#pragma once
// CDiscView: the default view of the source window. It owns one disc pane
// (a CDiscPanel variant) that draws and runs the whole content, chooses and
// re-creates it when the display mode or the source changes, feeds it
// update hints, mouse, keyboard and timer traffic, carries out the window's
// menu commands (most by forwarding to the pane), runs the drag of tracks
// with its inverted frame and drop cursors, builds the table of keyboard
// hot spots and keeps the list view mode per window.
//
// User-interface thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/rect_tracker.h"
#include "platform/ui/retired.h"
#include "sourcewin/list_layout.h"
#include "sourcewin/sub_window_view.h"

class CDiscDeck;
class CPartRegistry;
class CDiscPanel;
class CUpdateHint;

class CDiscView : public CSubWindowView {
 public:
  static constexpr int kHotSpotCount = 49;
  // Commands posted to the view.
  static constexpr plat::WPARAM kCmdBeginDrag = 33;
  static constexpr plat::WPARAM kCmdCursorFirst = 34;  // 34 to 39: cursors 2, 0, 3, 4, 5, 6
  static constexpr plat::WPARAM kCmdCursorLast = 39;
  static constexpr plat::WPARAM kCmdCursorArrow = 35;
  static constexpr plat::WPARAM kCmdCursorSplitter = 39;
  static constexpr plat::WPARAM kCmdDrawDragRect = 40;
  // Drag auto-scroll timers of the lists, and the tree's play-mark timer.
  static constexpr plat::UINT_PTR kTimerDragUp = 4096;
  static constexpr plat::UINT_PTR kTimerDragDown = 8192;
  static constexpr plat::UINT_PTR kTimerPlayMark = 14;
  // Menu 608 and the window's commands.
  static constexpr int kMenuPane = 608;
  enum : unsigned {
    kCmdSaveCsv = 32806,
    kCmdSaveText1 = 32898,
    kCmdSaveText2 = 32899,
    kCmdCopyTitles = 32835,
    kCmdPasteTitles = 32836,
    kCmdClipPlay = 32917,
    kCmdClipErase = 32922,
    kCmdErase = 32865,
    kCmdTimeTotal = 32842,
    kCmdTimeRecRemain = 32788,
    kCmdTimeElapsed = 32843,
    kCmdTimeTrackRemain = 32844,
    kCmdTimeDiscRemain = 32845,
    kCmdTimeDiscElapsed = 32851,
    kCmdTimeSceneElapsed = 32852,
    kCmdTimeChapterElapsed = 32853,
    kCmdTimeChapterRemain = 32854,
    kCmdRepeatOff = 32832,
    kCmdRepeat = 32833,
    kCmdRepeatOne = 32834,
    kCmdRepeatChapter = 32831,
    kCmdAllDiscs = 32816,
    kCmdOneDisc = 32817,
    kCmdInitImage = 32825,
    kCmdRegisterImage = 32913,
    kCmdJapanese = 32850,
    kCmdEnglish = 32849,
    kCmdNewFolder = 32866,
    kCmdNewAlbum = 32867,
    kCmdRegisterFile = 32868,
    kCmdRecStereo = 32818,
    kCmdRecMono = 32819,
    kCmdRecLp2 = 32829,
    kCmdRecLp4 = 32830,
  };

  // host: the application (null: no document, no equipment).
  explicit CDiscView(CAppHost* host);
  ~CDiscView() override;

  // The frame's set-up: its kind word; pane kind -1 the kind the flags
  // select; source type 255 the unit's current function; the strip byte.
  void SetUp(int kindWord, int paneKind, FunctionSlot sourceType, int strip) override;
  // Creates (or keeps) the pane of a kind for a source.
  virtual void SetUpPane(std::uint32_t flags, int kind, FunctionSlot sourceType, int strip);

  // --- CSubWindowView ---------------------------------------------------------------
  void OnFrameSize(int type, int cx, int cy) override;
  void CloseSubWindow() override;
  void OnFrameShow(int show, int status) override;
  void OnFrameActivate(int state, plat::HWND other, int minimised) override;
  bool IsStatusStripShown() const override;
  // The point lies on the size grip in the body's bottom-right corner (none
  // while maximised).
  bool IsOnSizeGrip(plat::POINT pt) const;
  bool IsPasting() const override;
  void OnEscapeKey() override;
  bool IsBusy() const override;
  void SyncHiddenState() override;
  void DrawContent(plat::Dc& dc) override;
  bool EndsPaintWithFocusHighlight() const override { return true; }
  // The pane and the caption buttons: the paint without the highlight.
  void DrawPaneAndButtons(plat::Dc& dc);
  void OnCtrlTab() override;
  bool IsKeyEnabled(int key) const override;
  void AfterCtrlKey(int key, int repeat, int flags) override;
  // The source whose tracks Ctrl+P looks at (the active pane's).
  virtual CDiscDeck* CtrlKeySource() const;
  // The tracks of the list Ctrl+P looks at: the current disc of
  // CtrlKeySource (0 without one).
  virtual int CtrlKeyTrackCount() const;
  // The function-panel button a key stands for outside the tuner (Left 7,
  // Up 5, Right 8, Down 6, E 1, P 2, R and F5 0, S 4); -1 for other keys.
  static int FuncButtonOfKey(int key);
  // A button's state word lets its key act: neither disabled nor hidden (a
  // hidden button keeps its other bits).
  static bool IsKeyButtonUsable(std::uint32_t state);
  bool ReservesStripSpace() const override { return true; }
  bool IsInputBlocked() const override;
  std::uint32_t GetPaneDisplayFlags() const override { return m_nDisplayFlags; }
  void OnUpdate(plat::CView* sender, std::intptr_t lHint, const plat::CObject* pHint) override;
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
  bool PreTranslateMessage(plat::MSG* msg) override;

  // --- Its own handlers ---------------------------------------------------------------
  void OnLButtonDown(plat::UINT flags, plat::POINT pt) override;
  void OnLButtonUp(plat::UINT flags, plat::POINT pt) override;
  void OnMouseMove(plat::UINT flags, plat::POINT pt) override;
  virtual bool OnTitleColumnCommand(unsigned command);
  // A title-column command of menu 429 on one pane (the views share it):
  // the MD's group mode is set first when the pane shows the MD and
  // `groupMode` allows (on for the group commands), then the pane takes
  // the command's title-column mode when it applies to the pane's source,
  // and *viewMode the new mode. -1: not such a command; 0: it did not
  // apply to the pane; 1: the pane changed.
  static int ApplyTitleColumnCommand(CDiscPanel* pane, unsigned command, FunctionSlot sourceType, bool infoPane,
                                     bool groupMode, std::optional<TitleMode>* viewMode);
  // Whether the title-column commands set an MD main pane's group mode
  // (the play-list view leaves it alone).
  virtual bool ColumnCommandsSetGroupMode() const { return true; }
  virtual bool OnSetCursor();
  virtual void OnTimeModeCommand(unsigned command);
  virtual void OnJacketCommand(unsigned command);
  virtual void OnLanguageCommand(unsigned command);
  // Every WM_COMMAND; true when the view knew it.
  virtual bool OnCommand(unsigned command);
  void OnTimer(plat::UINT_PTR id);
  void OnContextMenu(plat::POINT screen);
  void OnDropFiles(const std::vector<std::string>& files, plat::POINT client);

  // The hot-spot table: rebuilt from the pane's parts and the caption
  // buttons; resetIndex puts the focus on the first record. A view with
  // more than one table rebuilds them all.
  virtual void RebuildHotSpots(bool resetIndex);
  // The pane's stops with the caption buttons among them into a table of
  // kHotSpotCount records; the count.
  int FillPaneHotSpots(KeyHotSpot* table) const;
  // The display-mode switch (hint 100 or a tab press).
  virtual void SwitchDisplayMode(int mode);
  // The list view mode a source shows, applied before a pane is attached
  // and on every source change (the CD its own; the mode it
  // replaces waits aside until another source takes it back).
  virtual void ResolveViewMode();
  // A source of no fixed mode: the mode put aside comes back (else the
  // window's stored one, else the file names), and a source other than the
  // hard-disk unit shows the nearest of its modes for the unit's artist
  // columns, which wait aside.
  void RestoreOwnViewMode();

  // The drop cursor for a drag from start to now (3 to 6), or the current
  // one when nothing changes.
  int ChooseDropCursor(int startCode, int currentCode, int current) const;

  CDiscPanel* GetPane() const { return m_pDiscPane.get(); }
  int GetPaneKind() const { return m_nPaneKind; }
  FunctionSlot GetSourceType() const { return m_nSourceType; }
  FunctionSlot GetReturnSource() const { return m_nReturnSource; }
  int GetCategory() const { return m_nCategory; }
  // None until the view first resolves it.
  std::optional<TitleMode> GetViewMode() const { return m_viewMode; }
  std::optional<TitleMode> GetSavedViewMode() const { return m_savedViewMode; }
  int GetDragState() const { return m_nDragState; }
  bool IsDragRectShown() const { return m_bDragRectShown != 0; }
  plat::RECT GetDragRect() const { return m_rcDrag; }
  int GetCursorIndex() const { return m_nCursor; }
  int GetHotSpotIndex() const { return m_nHotSpot; }
  const KeyHotSpot* GetHotSpots() const { return m_hotSpots.data(); }
  int GetHotSpotCount() const { return m_nHotSpotCount; }
  plat::RECT GetSplitterStrip() const { return m_rcSplitter; }

 protected:
  void OnSourceChange(FunctionSlot newType);
  // The display modes this view has panes of (the device tree, the PC
  // music files and the disc databases).
  virtual bool HasPaneKind(int kind) const { return kind == 0 || kind == 1 || kind == 3; }
  // The function a display mode is reached by (255: none), when the view
  // reaches it by switching the unit's function: the PC music files for
  // mode 1, else the source the view came from.
  virtual FunctionSlot FunctionForDisplayMode(int mode);
  // Notes the source to return to when the source changes to newType.
  virtual void NoteReturnSource(FunctionSlot oldType, FunctionSlot newType);
  void ShowFoundEntry(const CUpdateHint& hint);
  void SetCursorIndex(int index);
  void DragMove(plat::POINT pt);
  void EraseDragRect();
  void DrawDragRect();
  void EndDrag();
  void SendPaneHint(int category, HintCode code, int v1 = 0, int v2 = 0, int v3 = 0);
  void SaveWindowRect();
  void DeletePaneLater(std::unique_ptr<CDiscPanel> pane);
  // The caption buttons as hot spots from record n on (minimise '<',
  // maximise or restore '>', close F4); the next free record.
  static constexpr int kCaptionGroup = -5;
  static constexpr plat::COLORREF kCaptionColour = 0xCCCCCC;
  int AddCaptionStops(KeyHotSpot* table, int n, int id = kCaptionGroup, plat::COLORREF colour = kCaptionColour) const;
  // The caption buttons' stops in the pane's table (FillPaneHotSpots).
  virtual int AddPaneCaptionStops(KeyHotSpot* table, int n) const { return AddCaptionStops(table, n); }
  // The current record of the pane's table (while it is the view's table)
  // made current: a list the pane answers is entered, any other record
  // takes the focus highlight.
  void ActivatePaneSpot();

  // ======================================================================
  int m_nDragState = 0;
  plat::RECT m_rcDrag{};
  plat::POINT m_ptDragStart{};
  plat::POINT m_ptDragLast{};
  int m_bDragRectShown = 0;
  std::unique_ptr<CDiscPanel> m_pDiscPane;
  int m_nPaneKind = -1;
  FunctionSlot m_nSourceType = slot::kNone;
  FunctionSlot m_nReturnSource = slot::kNone;
  int m_nCategory = 0;
  std::optional<TitleMode> m_viewMode;
  std::optional<TitleMode> m_savedViewMode;
  // The view mode, the file names before one is resolved.
  TitleMode ViewMode() const { return m_viewMode.value_or(listmode::kFileName); }
  std::array<KeyHotSpot, kHotSpotCount> m_hotSpots{};
  int m_nHotSpot = 0;
  std::uint32_t m_nDisplayFlags = 0;
  plat::RECT m_rcSplitter{};
  int m_nCursor = 0;
  int m_nDragStartCode = 0;
  // Panes replaced: a call into the old one (its click, its tool tip's
  // request for a text) may still be running; each goes at the first turn
  // of the pump outside every handler, once no nested loop of it runs.
  plat::RetiredObjects<CDiscPanel> m_retiredPanes;
  plat::InvertedFrame m_dragFrame;

  // Whether every resize of this view ends in its layout's invalidation
  // below (which repaints whole what it cannot tell), so that the layer
  // may keep the picture across a resize. Views made on this one that lay
  // themselves out otherwise say no.
  virtual bool ResizesThroughLayoutChanges() const;
  // Whether the picture now shows only what the pane places, so that a new
  // size repaints only what it changes; false repaints whole.
  virtual bool RepaintsOnlyLayoutChanges() const;

 private:
  // What places the window's picture: the client size, the status strip
  // and the pane's rectangles.
  struct Placement {
    plat::SIZE client{};
    bool strip = false;
    std::array<plat::RECT, CListLayout::kRectCount> rects{};
  };
  Placement CurrentPlacement() const;
  // After a layout for a new size: invalidates what the picture painted
  // last shows differently now (all of it after a change of height or
  // strip; after a change of width, the parts placed from the right side
  // and what the pane says the width changed, or where it cannot tell,
  // from the left side of the leftmost rectangle of the pane that moved or
  // changed size to the right).
  void InvalidateLayoutChanges();
  Placement m_painted;  // the placement of the picture painted last
  bool m_hasPainted = false;
};

// Registers the disc view with the frame's view classes; the views made are
// handed the host.
void RegisterDiscView(CPartRegistry& registry);
