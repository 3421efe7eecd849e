#pragma once
// CDiscPanel: the window-less controller of the working area of every
// source window. One pane lives in each sub-window view (disc view, BGMD
// view, dubbing view, PC music-list view, play-list view); the view creates
// it with its source type and display flags, attaches it and from then on
// hands it every paint, mouse, wheel, timer, command and update hint.
//
// The pane owns and lays out the track area (media tree and jacket), the
// source panel (made by the variant, disc_pane_variants.h), up to three
// function-button panels, the splitter between the track area and the
// lists, the optional 30-pixel status strip and, for MiniDisc panes, the
// recording-mode selector. It decides which part an event belongs to,
// closes its input gate while the source is busy, pasting, holding, not
// ready or settling, and rebuilds its parts when the source changes.
// Menus, drags, dropped files and exports are in disc_pane_actions.cpp.
//
// User-interface thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "panes/media_base.h"
#include "panes/source_part.h"
#include "platform/core/docview.h"
#include "platform/ui/gdi.h"
#include "platform/ui/retired.h"
#include "platform/ui/tooltip.h"
#include "platform/ui/window.h"
#include "skin/draw_element.h"
#include "skin/key_hot_spot.h"
#include "skin/skin_part_painter.h"
#include "sourcewin/list_layout.h"

class CAppHost;
class CAppWaiting;
class CDiscDatabase;
class CFileRegisterApi;
class CFuncPanel;
class CModeButton;
class CSourcePanel;
class CTrackArea;
class CUpdateHint;

// The list-drag frame and the splitter line: an inverted outline over the
// desktop drawn and erased by the same call (platform/ui/rect_tracker.h).
class CSplitterTracker {
 public:
  // Follows the mouse from x until the button is released, keeping the line
  // between minX and maxX; returns the distance moved. The view's client
  // height gives the line's length. The loop pumps other messages (through
  // the host's pump; the platform's without a host).
  int Track(CAppWaiting* host, plat::Window* view, int x, int minX, int maxX);
  // The line's places while the last drag ran (tests look at them).
  const std::vector<int>& GetTrace() const { return m_trace; }

 private:
  std::vector<int> m_trace;
};

// The type byte of a database record (0 when unreadable).
int RecordTypeOf(CDiscDatabase& db, int record);

class CDiscPanel : public CSourcePart, public CDrawElement {
 public:
  // Hit zones.
  static constexpr int kZoneNone = -1;
  static constexpr int kZoneArea = 0x100;
  static constexpr int kZoneList = 0x200;
  static constexpr int kZoneFunc = 0x400;
  static constexpr int kZoneOther = 0x800;
  static constexpr int kZoneOwnPanels = 0x209;
  // The pane timer before hint 113 gives one.
  static constexpr int kNoTimer = -1;
  // The settling timer of hint 119 and its length.
  static constexpr plat::UINT_PTR kTimerSettle = 13;
  static constexpr unsigned kSettleMs = 5500;
  // Timer targets of OnTimer.
  static constexpr int kTargetArea = 8;
  static constexpr int kTargetPanel = 9;
  // The splitter's grip and its limits.
  static constexpr int kSplitterGrip = 2;
  static constexpr int kSplitterMinLeft = 140;
  static constexpr int kSplitterMinRight = 247;
  // Commands posted to the owner view.
  static constexpr plat::WPARAM kCmdBusyBegins = 34;
  static constexpr plat::WPARAM kCmdBusyEnds = 35;
  static constexpr plat::WPARAM kCmdSplitterCursor = 39;
  // Colours and sizes.
  static constexpr plat::COLORREF kPaneColour = 0xCCCCCC;
  static constexpr plat::COLORREF kStripColour = 0xB7B7B7;
  static constexpr int kStripHeight = 30;
  static constexpr int kCornerEllipse = 15;
  static constexpr int kInset = 5;
  // The active mark: 7 x 15 pixels of the shared atlas at x 904 (active)
  // or 912, y 1, drawn at (left + 15, 0).
  static constexpr int kMarkActiveX = 904;
  static constexpr int kMarkIdleX = 912;
  static constexpr int kMarkWidth = 7;
  static constexpr int kMarkHeight = 15;
  // The strip frame parts.
  static const SkinPart kStripParts[5];

  CDiscPanel(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags, plat::Dc* backBuffer, bool statusStrip);
  ~CDiscPanel() override;
  // The whole host: the panel makes the source and function panels of the part registry, which are handed it.
  CAppHost* Host() const { return m_pHost; }

  // --- Virtual operations, in the order the views rely on -----------------------
  int SetCurrentItem(int item) override;
  virtual void Attach(TitleMode titleMode, int left, int top, int right, int bottom);
  // The display mode a tab press of the track area asks for, else -1.
  virtual int OnLButtonDown(plat::UINT flags, int x, int y);
  virtual void OnUpdate(plat::CView* sender, std::intptr_t lHint, const CUpdateHint& hint);
  virtual void LayoutChildren(int width, int height, int x, int y);
  // After a layout that moved only the right sides of the pane's
  // rectangles from where `was` had them: adds what that changed of the
  // parts' pictures to `changed` (the function panels' buttons tell their
  // own moves). False when the pane cannot tell: a rectangle moved
  // otherwise, or a part may have changed whole.
  virtual bool AddWidthChanges(std::span<const plat::RECT, CListLayout::kRectCount> was,
                               std::vector<plat::RECT>* changed);
  virtual void OnContextMenu(plat::UINT flags, int screenX, int screenY);
  virtual void SaveAsCsv();
  virtual void SaveAsText1();
  virtual void SaveAsText2();
  virtual void ExportToLabelProgram();
  virtual bool OnToolTipNeedText(plat::ToolTipText* request);
  virtual int RelayToolTipEvent(const plat::MSG& msg);
  virtual int AddDefaultFocusItems(KeyHotSpot* table, int first, int flag);
  virtual bool HitTestRow(int x, int y, int* row);
  virtual void CreateSourcePanel(TitleMode /*titleMode*/) {}
  virtual void CreateFuncPanels();

  // --- Drawing ------------------------------------------------------------------
  void Paint(plat::Dc& dc) override;
  void BlitClip(plat::Dc& dc) override;

  // --- Mouse, wheel, timers -------------------------------------------------------
  void OnLButtonUp(plat::UINT flags, int x, int y);
  void OnMouseMove(plat::UINT flags, int x, int y);
  bool OnMouseWheel(plat::UINT flags, int delta, int x, int y);
  void OnLButtonDblClk(plat::UINT flags, int x, int y);
  void OnTimer(plat::UINT_PTR id, int target);
  // The zone of a point (kZone... combined with the source panel's code).
  int HitZone(int x, int y);

  // --- Input gate -----------------------------------------------------------------
  bool IsMediaTreeBusy() const;
  bool IsInputBlocked() const;
  bool CanAcceptInput() const { return !IsMediaTreeBusy() && !IsInputBlocked(); }
  bool IsBusy() const { return m_bBusy != 0; }
  bool IsPasting() const { return m_bPasting != 0; }
  bool IsReady() const { return m_nReady != 0; }
  bool IsSettled() const { return m_nSettled != 0; }
  int GetHold() const { return m_nHold; }

  // --- Modes ----------------------------------------------------------------------
  void SetCursorTable(const plat::Cursor* cursors) { m_pCursors = cursors; }
  void SetColumnMode(TitleMode mode) { m_titleMode = mode; }
  TitleMode GetColumnMode() const { return m_titleMode; }
  void SetTitleColumnMode(int a, int b, int c, int d);
  void SetTitleColumnModeRelayout(int a, int b, int c, int d);
  static bool NeedsRebuild(FunctionSlot oldType, FunctionSlot newType);
  // The source panel's running title edits: ended and written (the
  // in-place edit), committed forward or backward (the edit boxes' Enter,
  // Down and Up commands: flag 0 forward, 1 backward), or closed without
  // writing anything (Escape).
  void EndInPlaceEdit();
  void CommitEdits(int flag);
  void CommitTitleEdit() { CommitEdits(0); }
  void CommitTitleEditAll() { CommitEdits(1); }
  void CloseEditBoxes();
  void RefreshStates();
  bool HasCreateOption(int value) const;
  // The source panel lists albums rather than tracks: any create option
  // but 0 (the music files' root and a folder both list their albums).
  bool ListsAlbums() const { return m_pSourcePanel && !HasCreateOption(0); }
  int GetSelectedTracks(int* out, int max) const;
  int GetListFocusRow() const;

  // Time-display commands (modes 0 to 8).
  void SetTimeMode(int mode);
  int GetTimeMode() const;
  void SetRepeatMode(int mode);

  // Recording mode (MiniDisc panes).
  void SetRecMode(int mode);
  int GetRecModeCode() const;
  void CreateRecModeButton();
  void PlaceRecModeButton(int x, int unused1, int unused2, int y);
  void DrawRecModeButton(plat::Dc* dc);

  // --- Items, trees, parts -----------------------------------------------------------
  void SelectItem(int item, bool redraw);
  // The item the pane's device shows now: its current disc, or the album
  // of the music files' main list.
  int DeviceItem() const;
  void RebuildMediaTree(std::uint32_t viewOption);
  // The media tree's view-option word (0x1 the two-pane layout beside it,
  // 0x4 the group view, 0x10 registered albums only); 0 without a tree.
  std::uint32_t GetTreeViewFlags() const;
  std::uint32_t GetTreeViewOption() const;
  void SetGroupMode(int on);
  void SetMdOption(int value);
  bool OwnsTimer(plat::UINT_PTR id) const;
  void GetSplitterRect(plat::RECT* out) const;
  std::uint32_t GetFuncButtonState(int button) const;
  void SetActiveMark(std::uint8_t mark);
  std::uint8_t GetActiveMark() const { return m_bActiveMark; }
  bool IsStatusStripShown() const { return m_bStripShown != 0; }
  bool IsLabelStateSet() const;
  // Fits the frame to whole list rows; true when it moved the frame.
  bool SnapWindowHeight(int width, int height, int x, int y);
  int AddNavigatorItems(KeyHotSpot* table, int first, int partKind, int group);
  int ActivateFocusItem(const KeyHotSpot* items, int index);
  void PassTreeStateToFuncPanels();
  void ClickOutsideList();

  // --- Menus, drags, drops, exports (disc_pane_actions.cpp) ---------------------------
  void OnPasteAllText();
  void OnClipPlayback();
  void OnEraseClip();
  // The menu's "Erase": what the ERASE button (the button of the Delete
  // key, of the source panel's file-edit panel or of a function panel)
  // does, the erase dialog; nothing while no such button is shown and
  // enabled, and the menu greys the item then.
  void OnErase() { UseEraseButton(true); }
  bool HasEraseButton() { return UseEraseButton(false); }
  bool CanBeginDrag();
  void StartDrag(plat::UINT flags, int x, int y);
  void TrackDragOver(int x, int y);
  void OnDropTracks(int fromX, int fromY, int toX, int toY);
  void ClearDropMarks(int zone);
  int HitTest(int x, int y);
  bool CanStartTrackDrag(int x, int y);
  bool PrepareListDrop(int x, int y, std::uint8_t* out);
  // An MD in group mode whose list marks a group: the user chooses the
  // registration in the group ("Immediately previous group"), which the
  // deck then records into; any other answer, or a group already pending,
  // says "Cannot register in multiple groups.".
  void ChooseRecordGroup();
  CDiscDeck* GetSourceDevice() const;
  // Files dropped from the desktop at a client point.
  void OnDropFiles(const std::vector<std::string>& files, plat::POINT pt);
  // Registers dropped music files into an album one by one: a name over
  // 256 characters is refused and the next goes on; the track and album
  // limits end the registration.
  void RegisterDroppedFiles(CFileRegisterApi& reg, const std::vector<std::string>& files, int album);
  // The enable state of each command of menu 608 as it would open now.
  struct MenuState {
    bool csv = false, text1 = false, text2 = false, copy = false, paste = false, clipPlay = false,
         clipErase = false, erase = false;
  };
  MenuState ComputeMenuState();

  // --- Parts ---------------------------------------------------------------------
  CTrackArea* GetTrackArea() const { return m_pTrackArea.get(); }
  CSourcePanel* GetSourcePanel() const { return m_pSourcePanel.get(); }
  CFuncPanel* GetFuncPanel(int index) const;
  CModeButton* GetRecModeButton() const { return m_pRecMode.get(); }
  const plat::RECT& GetRect(int index) const { return m_rects[static_cast<std::size_t>(index)]; }
  int GetListMode() const { return m_nListMode; }
  int GetCategory() const { return m_nCategory; }
  int GetPaneTimer() const { return m_nPaneTimer; }
  int GetSplitterOffset() const { return m_nSplitterOffset; }
  // A source window's tree, and the recording window's source tree, start
  // this much wider than the layout's base, so that the function names they
  // list ("OPTICAL IN", "MUSIC LIBRARY") show whole; a window too narrow for
  // the lists beside gives it back.
  static constexpr int kTreeNameRoom = 54;
  // Whether the tree lists names that need that room: the source side's
  // functions, or the hard-disk unit's albums on either side.
  bool NamesItsTree() const;
  int GetDragStartRow() const { return m_nDragStartRow; }
  std::uint32_t GetDisplayFlags() const { return m_dwFlags; }
  CSplitterTracker& GetSplitterTracker() { return m_splitter; }
  // Whether one of the pane's nested loops (splitter, press, paste) runs.
  bool IsInNestedLoop() const { return m_nLoopDepth > 0; }

 protected:
  // The parts a variant fills.
  void SetSourcePanel(std::unique_ptr<CSourcePanel> panel);
  void SetFuncPanel(int index, std::unique_ptr<CFuncPanel> panel);
  // The source panel's set-up shared by every variant: tree state, Create,
  // rectangles, media rows, time-mode button, strip flag.
  void FinishSourcePanel(TitleMode titleMode);
  // A function panel's set-up: Create, layout, tree state, refresh.
  void FinishFuncPanel(CFuncPanel& panel);
  void ComputeRects(int left, int top, int right, int bottom, int dx, int dy);
  void PostToView(plat::WPARAM command) const;
  void SendStatus(int value) const;
  void SendHint(int category, HintCode code, int v1 = 0, int v2 = 0, int v3 = 0) const;
  void ChangeSource(FunctionSlot newType);
  void PassTreeStateToSourcePanel();
  // The source panel's group map (the group of every track of an MD in
  // group mode; empty otherwise) handed to the track area's tree.
  void PassGroupMap();
  // Gives a disc-information panel the disc database of the pane's source.
  void GiveSourceDatabase(CFuncPanel& panel) const;
  void TakeListModeFromArea();
  void ToggleStatusStrip(bool repaintWhenShorter);
  // The keyboard protocol's codes (134 to 146) and 32794, alike in every pane.
  void HandleKeyboardHint(plat::CView* sender, const CUpdateHint& hint);
  bool IsInfoPane() const { return GetDisplayMode() == dispmode::kInfo; }
  bool IsDisplayCategoryMine(const CUpdateHint& hint) const;
  int DispatchButtonDown(plat::UINT flags, int x, int y, int zone);
  bool OnSplitterPress(int x, int y);
  void RefreshSecondPanel();
  template <class Fn>
  void ForFuncPanels(Fn fn) {
    for (auto& p : m_funcPanels)
      if (p) fn(*p);
  }

  // Menu, drag and drop helpers (disc_pane_actions.cpp).
  int DiscKindOfCurrent() const;
  bool IsDeadDvd() const;
  bool IsShowingDeckDisc() const;
  int FindClipTrack() const;
  void MoveTrackInList(int fromX, int fromY, int toX, int toY);
  void MovePreset(int fromX, int fromY, int toX, int toY);
  void MoveToFileAlbum(int fromX, int fromY, int toX, int toY);
  void ReorderAlbums(int toX, int toY);
  void MoveToHdAlbum(int fromX, int fromY, int toX, int toY);
  void Export(int kind);
  // Whether an ERASE button is shown and enabled; with press, its erase runs.
  bool UseEraseButton(bool press);

  // ======================================================================
  int m_nDragStartRow = 0;
  int m_nPaneTimer = kNoTimer;
  std::array<std::unique_ptr<CFuncPanel>, 3> m_funcPanels;
  std::array<plat::RECT, CListLayout::kRectCount> m_rects{};
  std::unique_ptr<CListLayout> m_pLayout;
  std::unique_ptr<CTrackArea> m_pTrackArea;
  std::unique_ptr<CSourcePanel> m_pSourcePanel;
  int m_nListMode = 0;
  const MediaRowEntry* m_pMediaRows = nullptr;
  int m_nMediaRows = 0;
  int m_nCategory = 0;
  const plat::Cursor* m_pCursors = nullptr;
  TitleMode m_titleMode = listmode::kFileName;
  int m_nReady = 1;
  std::uint8_t m_bBusy = 0;
  std::uint8_t m_bPasting = 0;
  int m_nHold = 0;
  CSplitterTracker m_splitter;
  int m_nSplitterOffset = 0;  // a tree of function names starts at kTreeNameRoom
  bool m_bSplitterDragged = false;
  int m_nSettled = 1;
  std::uint8_t m_bActiveMark = 0;
  std::uint8_t m_bStripShown = 0;
  CSkinPartPainter m_stripPainter;
  std::unique_ptr<CModeButton> m_pRecMode;
  plat::RECT m_rcRecFace{};
  plat::RECT m_rcRecHit{};
  int m_nLoopDepth = 0;
  // Parts replaced: a call into the old one may still be running; each goes
  // at the first turn of the pump outside every handler, once no nested
  // loop of this pane runs.
  plat::RetiredObjects<CSourcePanel> m_retiredPanels;
  plat::RetiredObjects<CFuncPanel> m_retiredFuncPanels;
  // The association message is shown once per source change.
  FunctionSlot m_nAssociationShownFor = slot::kNone;

 private:
  CAppHost* m_pHost;
};
