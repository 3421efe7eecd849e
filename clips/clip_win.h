#pragma once
// The clip editor: the rounded skinned frame CClipWin ("Clip Window") and
// its one view CClipView, which owns the clip data (picture registers, clip
// database, picture importer, the track's source access) and draws the
// picture stock, the plates of the clip's marks, the time strip and the
// track's times. The application creates the frame once and keeps it,
// hidden while the editor is closed; the view stays bound to its last clip.
//
// User-interface thread only.
#include <array>
#include <memory>
#include <string>

#include "app/api/frames.h"
#include "clips/clip_bmp_db.h"
#include "clips/clip_db.h"
#include "clips/clip_image.h"
#include "clips/clip_key_gate.h"
#include "clips/clip_lists.h"
#include "clips/clip_slide_view.h"
#include "clips/clip_source_access.h"
#include "link/program_messages.h"
#include "platform/ui/gdi.h"
#include "platform/ui/shell.h"
#include "platform/ui/tooltip.h"
#include "platform/ui/window.h"
#include "skin/focus_navigator.h"
#include "skin/skin_button.h"
#include "units/source_type.h"

class CAppHost;
class CClipWin;
class CClipToolWnd;
class CPartRegistry;

// Where the editor finds its clip folder and the decks; the program's are
// the host's clip path and the host document's decks.
struct ClipEditorEnv {
  std::string clipFolder;           // ends in '/'
  CClipDeckSource* decks = nullptr;  // not owned
};

class CClipView : public plat::Window, public CClipListHost {
 public:
  static constexpr plat::UINT kViewId = 0xE900;
  static constexpr int kIdsNoFreeClip = 63441;
  static constexpr int kMaxMarks = 99;
  static constexpr plat::COLORREF kListColour = plat::RGB(145, 151, 197);
  static constexpr plat::COLORREF kFaceColour = plat::RGB(204, 204, 204);
  static constexpr plat::COLORREF kTimeColour = plat::RGB(102, 110, 175);
  static constexpr int kBandHeight = 10;
  static constexpr plat::UINT kMarkTimeMessage = appmsg::clip::kMarkTime;  // wParam: the adjusted mark's new time
  static constexpr int kPictureNameBuffer = 25600;  // bytes of the open dialog's chosen names
  // Message ids of the editing operations.
  static constexpr int kIdsCannotOpen = 63167;
  static constexpr int kIdsTooManyFiles = 63421;
  static constexpr int kIdsMarksFull = 63440;
  static constexpr int kIdsStockFull = 63442;
  // Tools (tool-tip ids) of the buttons.
  enum Tool { kClose = 1, kMinimize = 2, kErase = 3, kImageFile = 4, kAddMark = 5, kViewer = 6,
              kPlay = 7, kPause = 8, kStop = 9, kRewind = 10, kForward = 11 };

  CClipView(CAppHost* host, CClipWin* frame, const ClipEditorEnv& env);
  ~CClipView() override;

  // Binds the view to a track (ShowEditor); 0 when no clip record could be had.
  int LoadTrackClip(FunctionSlot sourceType, int discKey, int track, int disc);
  void CloseEditor();
  void SaveClipDatabases();
  // The view's window is going (the editor's frame closed for good, or the
  // program ending with the editor open): the track's clip link and the
  // clip files are written now, while the document is still there. The
  // object itself is deleted later, maybe after the main loop has ended
  // and the document is gone, so nothing is left for its destructor.
  void FinishClip();
  // Deletes another track's clip (or the view's own); the view stays bound
  // to its own track and clip.
  int DeleteTrackClip(FunctionSlot sourceType, int discKey, int track);
  void MinimizeEditor();
  // The full-screen show: one window; a second call brings back the one
  // that is open.
  int OpenFullScreen();
  void ForgetFullScreen();
  // The clip viewer was closed: its button here is usable again.
  void OnViewerClosed();
  bool IsViewerButtonEnabled() const { return (m_buttons[kViewer].GetState() & CSkinButton::kDisabled) == 0; }
  void SetFullScreenRequested(int on) { m_bFullScreenRequested = on; }
  int IsFullScreenRequested() const { return m_bFullScreenRequested; }
  void StopIfOtherTrack();
  void SavePlayMode();
  // The transport lamps from the deck's play state.
  void LampsFromDeck();
  // The deck's state as the strip and the searches read it: the search
  // state of a PC source, else the play state; kNone without a deck.
  PlayState DeckState();
  // Reads the clip's marks and the stock again and sets the lists' rows
  // (after the clip or the stock changed).
  void ReloadClip();

  // Editing: the selection under a point (kinds in clipsel), the stock
  // filled from the open dialog, dropped files or one path, a mark at the
  // elapsed time, a stock picture bound to the mark whose plate a dragged
  // row rectangle was dropped on, deletion after a confirmation and the
  // adjust dialog of a pin.
  void SelectAt(plat::POINT p);
  void AddPicturesFromDialog();
  // The Viewer button: opens the clip viewer and greys the button.
  void OpenViewer();
  void AddPicture(const std::string& path);
  void OnDropFiles(plat::HDROP drop);
  void AddMarkAtPosition();
  // 1 when bound; stockRow counts from 1.
  int BindStockPicture(int stockRow, const plat::RECT& dropped);
  void DeleteSelection(int kind, int index);
  void AdjustMarkTime(int pin);
  void RefreshMarkPicture(int mark);
  void ShowPlatePicture(int mark);
  bool MarkHasPicture(int mark) const;
  // The drag rectangle of a visible stock row (empty when none).
  plat::RECT StockDragRect(int row) const;
  // Transport lamps for a play state (kStop, kPlay or kPause);
  // the last state set is kept for every editor.
  void SetTransportLamps(PlayState state);
  static PlayState LastLampState() { return s_nLampState; }
  int SelKind() const { return m_nSelKind; }
  int SelIndex() const { return m_nSelIndex; }
  int Position() const { return m_nPosition; }

  // Following the playing track: a unit report from the main frame (true
  // when the view acted on it), the picture of the elapsed time, and the
  // view bound to a starting track's clip without the editor.
  bool OnDeviceEvent(unsigned code, std::uint32_t param);
  void ShowPictureAt();
  // The picture on show in the full screen and the viewer goes.
  void ClearShownPicture();
  void SelectTrackClip(FunctionSlot sourceType, int discKey, int track, int disc, int toViewer);
  bool IsOtherTrackCurrent();
  bool IsOtherDiscCurrent();
  bool HasFullScreen() const;

  // Keys: the view's own (Enter or Space on a transport item, Left and
  // Right, the Ctrl shortcuts with their key sounds) and the end of a
  // search on a key's release. flags: the high word of the key message.
  void OnKeyDown(int key, std::uint32_t flags);
  void OnKeyUp(int key, std::uint32_t flags);
  void PlayKeySound(int key, std::uint32_t flags);
  void OnShortcutKey(int key, std::uint32_t flags);
  // Ends a running search of the deck (a play state IsSearching names; the
  // search state of the PC sources).
  void EndRunningSearch();
  void StartSearch(bool forward);
  int SearchKey() const { return m_nSearchKey; }

  // CClipListHost.
  std::string StockFileName(int index) const override;
  bool GetMarkPictureName(int mark, std::string* name, int* seconds) const override;
  void DrawPlatePicture(int mark, plat::Dc& dc) override;

  // State, for the frame and tests.
  bool IsReady() const { return m_bReady; }
  bool IsMinimizedByButton() const { return m_bMinimized; }
  void ClearMinimized() { m_bMinimized = false; }
  int Track() const { return m_nTrack; }
  FunctionSlot SourceType() const { return m_nSourceType; }
  int DiscKey() const { return m_nDiscKey; }
  std::int32_t ClipRecordNo() const { return m_nClipRecordNo; }
  int MarkCount() const { return m_nMarkCount; }
  int StockCount() const { return m_nStockCount; }
  // Where the mouse last moved: 1 the stock list, 2 the plate panel, else 0.
  int HoverArea() const { return m_nHoverArea; }
  CClipDB* ClipDb() const { return m_pClipDb.get(); }
  CClipBmpDB* BmpDb() const { return m_pBmpDb.get(); }
  CClipSourceAccess* Access() const { return m_pAccess.get(); }
  CClipSlidePanel& Panel() { return *m_pPanel; }
  CClipFileListItem& Stock() { return *m_pStock; }
  CClipSildeView& Strip() { return *m_pStrip; }
  CClipToolWnd* FullScreen() const { return m_pFullScreen; }
  const plat::ToolTip& ToolTips() const { return m_toolTip; }
  plat::RECT ButtonRect(int tool) const;
  void Draw(plat::Dc& dc);

 protected:
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
  bool PreTranslateMessage(plat::MSG* msg) override;

 private:
  void BindAccessToOwnTrack();
  int OnCreate();
  void OnSize();
  void OnLButtonDown(plat::POINT p);
  // Takes the track's clip record number, a new one when it has none;
  // false when all are taken (the warning shown).
  bool TakeClipRecord();
  void BindClipRecord();
  void RefreshMarkPictures();
  void LayoutButtons();
  void DrawTimeLines(plat::Dc& dc);
  // The elapsed line alone, opaque: it covers the last one drawn (the track
  // line is drawn see-through, on paints only); a position below 0 shows
  // as unknown.
  void DrawElapsedLine(plat::Dc& dc, int position);
  void DrawStockFrame(plat::Dc& dc);
  void DrawPanelFrame(plat::Dc& dc);
  void RedrawSelection(int oldKind, int oldIndex, int oldRow);
  void DrawSelection(plat::Dc& dc, int kind, int index, int row, bool on);
  void OnTransportButton(int tool);
  void TrackStockDrag(plat::POINT p);
  void OnMarkTimeAdjusted(int seconds);
  void UpdateEraseButton();
  void RedrawLists();
  void OnMouseMove(plat::POINT p);

  CAppHost* m_pHost;
  CClipWin* m_pFrame;
  ClipEditorEnv m_env;
  std::unique_ptr<CClipBmpDB> m_pBmpDb;
  std::unique_ptr<CClipDB> m_pClipDb;
  std::unique_ptr<CClipImage> m_pImage;
  std::unique_ptr<CClipSourceAccess> m_pAccess;
  CClipToolWnd* m_pFullScreen = nullptr;  // deletes itself with its window
  std::array<CSkinButton, 12> m_buttons;  // by tool, [0] unused
  std::unique_ptr<CClipFileListItem> m_pStock;
  std::unique_ptr<CClipSildeView> m_pStrip;
  std::unique_ptr<CClipSlidePanel> m_pPanel;
  int m_nMarkCount = 0;
  int m_nStockCount = 0;
  int m_nSelKind = 0, m_nSelIndex = -1, m_nSelRow = -1;
  bool m_bReady = false;
  bool m_bMinimized = false;
  bool m_bFinished = false;  // FinishClip ran
  plat::Font m_font;
  FunctionSlot m_nSourceType;
  int m_nDiscKey;
  int m_nTrack;
  int m_nTrackAtOpen;
  int m_nDisc = 0;
  std::int32_t m_nClipRecordNo = -1;
  int m_nClipIndex = -1;
  int m_nPosition = -1;
  int m_nSavedTimeTrack = -1;
  int m_nSavedPlayMode = -1;
  std::array<int, kMaxMarks> m_markTimes{};
  std::array<std::string, kMaxMarks> m_markNames;
  plat::Bitmap m_bmGrip, m_bmTitle, m_bmStockHeader, m_bmStockBottom;
  std::array<plat::Bitmap, 4> m_bmCorners;  // top left, top right, bottom left, bottom right
  plat::RECT m_rcGrip{};
  int m_bFullScreenRequested = 0;
  plat::ToolTip m_toolTip;
  int m_nHoverArea = 0;
  int m_nAdjustMark = -1;
  CClipKeyGate m_keyGate;
  int m_nSearchKey = 0;        // arrow key of a search started by Ctrl+arrow
  bool m_bKeySearch = false;   // that search runs
  bool m_bSearchSent = false;  // a search sent from the editor not ended yet
  static PlayState s_nLampState;
};

// The frame carries the editor's keyboard focus: eleven items over the
// view's buttons in four groups (transport, Add Mark, the picture buttons,
// the window buttons), drawn on the view.
class CClipWin : public plat::Window, public CClipWinApi, public CFocusNavigator {
 public:
  // Focus groups and items.
  enum FocusGroup { kGroupTransport = 0, kGroupAddMark = 1, kGroupButtons = 2, kGroupWindow = 3 };
  enum FocusIndex { kItemPlay = 0, kItemPause, kItemStop, kItemRewind, kItemForward, kItemAddMark,
                    kItemImageFile, kItemViewer, kItemErase, kItemMinimize, kItemClose, kFocusItems };
  static constexpr int kFocusCapacity = 563;

  static constexpr int kMinWidth = 588;
  static constexpr int kMinHeight = 301;
  static constexpr int kCorner = 15;
  static constexpr const char* kRectSection = "K704VT\\SubWindow\\Position";  // as clipframe::kRectSection
  static constexpr const char* kRectEntry = "CLIPEDIT";
  static constexpr const char* kDefaultRect = "100, 100, 688, 428";

  explicit CClipWin(CAppHost* host);  // the host's clip folder and decks
  CClipWin(CAppHost* host, const ClipEditorEnv& env);
  ~CClipWin() override;

  // The stored rectangle, or the default when it is reversed, touches 0 or
  // lies off the screen.
  static plat::RECT ChooseRect(const std::string& stored, int screenWidth, int screenHeight);

  // CAppFrameApi / CClipWinApi.
  plat::Window* GetFrameWindow() override { return this; }
  int CreateEditorView(FunctionSlot sourceType, int discKey, int track, int disc, int show) override;
  int ShowEditor(FunctionSlot sourceType, int discKey, int track, int disc, int foreground) override;
  bool IsViewVisible() const override;
  bool HasFullScreen() const override { return m_pView != nullptr && m_pView->HasFullScreen(); }
  void SaveClipDatabases() override;
  void SelectTrackClip(FunctionSlot sourceType, int discKey, int track, int disc, int background) override;
  int DeleteTrackClip(FunctionSlot sourceType, int discKey, int track) override;
  int GetClipCount(FunctionSlot sourceType, int clip) const override;
  bool OnDeviceEvent(unsigned code, std::uint32_t param) override;

  CClipView* View() const { return m_pView; }
  // The focus items registered again (the focused item kept) and the focus
  // frame drawn again.
  void RegisterFocusItems();
  void RegisterItems() override;
  void RedrawFocus();
  // Enter or Space on a focused item of the transport, buttons or window group.
  void ActivateTransportItem(int item);
  void ActivateButtonItem(int item);
  void ActivateWindowItem(int item);
  // Ctrl+Tab: ends a running search and activates the viewer's frame when
  // it shows, else the main bar's.
  void LeaveEditor();
  // The clip request the view reads when it is made.
  FunctionSlot RequestSourceType() const { return m_nReqSourceType; }
  int RequestDiscKey() const { return m_nReqDiscKey; }
  int RequestTrack() const { return m_nReqTrack; }
  int RequestDisc() const { return m_nReqDisc; }

 protected:
  bool PreCreateWindow(plat::CreateStruct& cs) override;
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
  bool PreTranslateMessage(plat::MSG* msg) override;

 private:
  void OnSize();

  CAppHost* m_pHost;
  CClipView* m_pView = nullptr;  // a child that deletes itself
  int m_nReqDisc = 0, m_nReqDiscKey = -1, m_nReqTrack = 0;
  FunctionSlot m_nReqSourceType = slot::kCd;
  plat::RECT m_rect{};
  ClipEditorEnv m_env;
  std::unique_ptr<CClipDeckSource> m_ownDecks;
};

// A clip window's stored rectangle ("l,t,r,b"), or the fallback when it is
// unreadable, reversed, touches 0 or lies off the screen.
plat::RECT ChooseClipRect(const std::string& stored, const plat::RECT& fallback, int screenWidth, int screenHeight);

void RegisterClipParts(CPartRegistry& registry);
