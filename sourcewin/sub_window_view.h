#pragma once
// The common base of the views that fill a source window frame (the source
// window and the dubbing window): the painted window frame with its three
// caption buttons (close, maximise / normal display, minimise) and their tool
// tips, maximising to the work area, the keyboard model (a table of keyboard
// hot spots walked with Tab and the arrow keys, Ctrl+letter shortcuts that
// click function buttons, key-hold repeat), the border hit test for
// resizing, the pointers of the panes, and the stored window rectangle and
// list view mode.
//
// A derived view supplies its pane, its content, its hot-spot table (with
// the caption buttons among its records, keys '<', '>' and F4) and the
// answers to the virtual queries. The keyboard and focus events of a view
// are category-20 update hints it hands to its own update handler
// (OnUpdate with no sender and hint number 1).
//
// A view is handed the application host when it is made (by the factory of
// its class name) and hands it to its panes; without a host it behaves as
// with no equipment and no document.
//
// User-interface thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/docview.h"
#include "platform/ui/gdi.h"
#include "platform/ui/tooltip.h"
#include "platform/ui/window.h"
#include "skin/key_hot_spot.h"
#include "skin/skin_button.h"
#include "skin/skin_part_painter.h"
#include "units/title_mode.h"
#include "units/source_type.h"
#include "units/update_hint.h"

class CAppHost;
class CDiscWinBase;
class CUpdateHint;

// The virtual keys of the '>' and '<' characters (their keys without Shift).
inline constexpr int kKeyGreater = 0xBE;
inline constexpr int kKeyLess = 0xBC;

class CSubWindowView : public plat::Window, public plat::CView {
 public:
  // Sizes and places.
  static constexpr int kMinSourceWidth = 387;
  static constexpr int kMinDubbingWidth = 844;
  static constexpr int kMinHeight = 382;
  static constexpr int kStripHeight = 30;
  static constexpr int kBorderZone = 5;
  // Timers of the held Up and Down keys, and their period.
  static constexpr plat::UINT_PTR kTimerUp = 201;
  static constexpr plat::UINT_PTR kTimerDown = 202;
  static constexpr unsigned kKeyRepeatMs = 500;
  // Tools of the caption buttons' tool tips.
  static constexpr plat::UINT_PTR kToolClose = 300;
  static constexpr plat::UINT_PTR kToolMaximise = 310;
  static constexpr plat::UINT_PTR kToolMinimise = 311;
  // Commands posted to the view.
  static constexpr plat::WPARAM kCmdClose = 19;
  // The corner image.
  static constexpr int kCornerBitmap = 469;
  // The pointers, in the order of the table.
  enum CursorIndex { kCurArrow, kCurSizeNwse, kCurWait, kCurLink, kCurDrag, kCurNoDrop, kCurSplitter, kCursorCount };
  static constexpr int kCursorIds[kCursorCount] = {0, 0, 0, 752, 105, 106, 751};
  // Caption buttons.
  enum Caption { kCaptionClose, kCaptionMaximise, kCaptionRestore, kCaptionMinimise, kCaptionCount };

  // host: the application (null: no document, no equipment).
  explicit CSubWindowView(CAppHost* host);
  ~CSubWindowView() override;

  // --- What a frame and a derived view answer ---------------------------------
  virtual void OnFrameSize(int type, int cx, int cy);
  // Lays the view out again for its client area's size (OnFrameSize).
  void LayOutToClient();
  virtual void CloseSubWindow() {}
  virtual void OnFrameShow(int /*show*/, int /*status*/) {}
  virtual void OnFrameActivate(int /*state*/, plat::HWND /*other*/, int /*minimised*/) {}
  virtual bool IsStatusStripShown() const { return false; }
  virtual bool IsPasting() const { return false; }
  virtual void OnEscapeKey() {}
  virtual bool IsBusy() const { return false; }
  virtual bool OnEraseBackground(plat::Dc& /*dc*/) { return true; }
  virtual void SyncHiddenState() {}
  virtual void DrawContent(plat::Dc& /*dc*/) {}
  virtual bool PaintFrame(plat::Dc& dc);
  // Whether the view's paint ends with the focus highlight
  // (DrawFocusHighlight), and nothing else draws the highlight in it.
  virtual bool EndsPaintWithFocusHighlight() const { return false; }
  // How far from the client's right side the parts placed from it reach:
  // the frame's right edge and corners with the cut tile of its top and
  // bottom edges before them, the caption buttons, the corner mark.
  int RightAnchoredWidth() const;
  virtual void OnCaptionButton(int index);
  virtual void ClickForKey(int key, int right);
  virtual void OnCtrlTab() {}
  virtual void Redraw(plat::Dc& dc) { DrawContent(dc); }
  virtual bool IsKeyEnabled(int /*key*/) const { return false; }
  virtual void OnKey(int key, int repeat, int flags);
  virtual void AfterCtrlKey(int /*key*/, int /*repeat*/, int /*flags*/) {}
  virtual bool ReservesStripSpace() const { return false; }
  // The frame's set-up call: its kind word, the pane kind (-1: from the
  // flags), the source type (255: the unit's current function) and a spare.
  virtual void SetUp(int /*kindWord*/, int /*paneKind*/, FunctionSlot /*sourceType*/, int /*spare*/) {}
  // The two-pane views: whether two lists show side by side, and part 0
  // (left pane), 1 (right pane) or 2 (middle strip) of a client rectangle.
  virtual bool IsWideLayout() const { return false; }
  virtual plat::RECT GetPaneRect(int part, const plat::RECT& client) const;
  // Input is blocked: the application's wait cursor, a busy pane, the clip
  // editor showing (where HeldByClipEditor says so).
  virtual bool IsInputBlocked() const;
  // The clip editor shows and holds this view's mouse and keys (the wait
  // cursor shows over the view meanwhile).
  virtual bool HeldByClipEditor() const;

  // --- For derived views and other parts ---------------------------------------
  void DrawCaptionButtons(plat::Dc& dc);
  void RedrawCaptionButtons();
  // Moves the caption buttons for a client width and their tool rectangles.
  void PlaceCaptionButtons(int cx);
  void CreateCaptionToolTips();
  void UpdateCaptionToolTips();
  bool TrackCaptionButton(plat::POINT pt);
  // -2 outside the client area, else the hit code of the 5-pixel border zone.
  int HitTestBorder(int x, int y) const;
  static int BorderCursor(int hitCode);
  void RedrawFocusHighlight();
  void ClickRightEdge(const plat::RECT& rc);
  void ClickLeftEdge(const plat::RECT& rc);
  void FocusNextGroup();
  void FocusPrevGroup();
  // A category-20 hint to this view's own update handler.
  void SendSelfHint(HintCode code, int value1 = 0, int value2 = 0);
  // The tool-tip text of a caption tool.
  std::string CaptionToolText(plat::UINT_PTR tool) const;

  // The application the view was handed (null: none).
  CAppHost* Host() const { return m_pHost; }

  // The frame window (the parent).
  plat::HWND GetFrameHwnd() const;
  CDiscWinBase* GetFrame() const;

  // --- Stored values ------------------------------------------------------------
  // The window rectangle of the source window (dispflag::kSourceWindow) or
  // the dubbing window; the default when missing or unusable.
  static void LoadSubWindowRect(std::uint32_t flags, plat::RECT* out);
  static void SaveSubWindowRect(const plat::RECT& rc, std::uint32_t flags);
  // The stored view mode of a window kind: the source window's title mode,
  // the recording window's panes' display modes (0 where none is stored).
  static int LoadSubWindowViewMode(std::uint32_t flags);
  static void SaveSubWindowViewMode(std::uint32_t flags, int mode);
  // The source window's stored title mode; none where none (or no mode)
  // is stored. None is stored as 0.
  static std::optional<TitleMode> LoadSubWindowTitleMode(std::uint32_t flags);
  static void SaveSubWindowTitleMode(std::uint32_t flags, std::optional<TitleMode> mode);
  // The default function of the connected model's capabilities, 255: none.
  static FunctionSlot ModelCapabilityCode(std::uint32_t capabilities);
  static bool IsPaneKindAllowed(int currentMode, int requestedMode, FunctionSlot sourceType);
  // The update-hint target of a window's pane.
  static int SourceWindowCategory(FunctionSlot sourceType, std::uint32_t displayFlags);

  // plat::CView: the plain view closes on hint 19 and ignores the rest.
  void OnUpdate(plat::CView* sender, std::intptr_t lHint, const plat::CObject* pHint) override;
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
  bool PreTranslateMessage(plat::MSG* msg) override;

  const CSkinButton& GetCaptionButton(int which) const { return m_caption[static_cast<std::size_t>(which)]; }
  const plat::Cursor& GetCursorOf(int index) const { return m_cursors[static_cast<std::size_t>(index)]; }
  plat::ToolTip* GetToolTip() const { return m_pToolTip.get(); }

  // ======================================================================
  int m_bHidden = 1;
  std::array<plat::Cursor, kCursorCount> m_cursors;
  std::array<CSkinButton, kCaptionCount> m_caption;
  plat::Bitmap m_bmCorner;
  plat::RECT m_rcCorner{};
  CSkinPartPainter m_framePainter;
  plat::RECT m_rcRestore{};
  int m_bMaximised = 0;
  std::unique_ptr<plat::ToolTip> m_pToolTip;
  KeyHotSpot* m_pHotSpots = nullptr;
  void* m_pPane = nullptr;
  int m_nHotSpotCount = 0;
  int* m_pHotSpotIndex = nullptr;
  std::uint8_t m_bCtrlHold = 0;
  std::uint8_t m_bEnterHold = 0;
  int m_nHeldKey = 0;
  std::uint32_t m_dwLastKeyTick = 0;

 protected:
  virtual int OnCreate();
  void OnKeyDown(int key, int repeat, int flags);
  void OnKeyUp(int key, int repeat, int flags);
  void OnEnterKey();
  void CtrlShortcut(int key, int flags);
  // Moves within the current group (step -1 or +1), wrapping inside it.
  void StepInGroup(int step);
  // The document's focus highlight onto a record.
  void SetFocusToSpot(int index);
  // Whether this view shows the focus highlight: shown and active.
  bool ShowsFocusHighlight() const;
  // The highlight, last in the view's paint, once a paint.
  void DrawFocusHighlight(plat::Dc& dc);
  const KeyHotSpot* CurrentSpot() const;
  // The first click of a held Up or Down (Ctrl or Enter), then its repeat
  // every 500 ms while the hold lasts: a release handled during that click
  // (which pumps messages) starts no repeat.
  void ClickAndRepeat(int key);
  void StartRepeat(int key);
  // A tick of the Up or Down repeat timer: clicks again while the key that
  // holds it is still down; a key let go where the view did not hear it (the
  // release went to another window) ends the hold here.
  void OnRepeatTimer(plat::UINT_PTR id);
  // Shared by the views: hides the frame (hidden flag set, capture let go),
  // except without equipment, where the exit dialog is asked and OK closes
  // the program.
  void HideOrAskToQuit();
  // A frame shown while hidden: the flag cleared and hint (20, 21) sent;
  // true when it was hidden.
  bool TakeShownAgain(int show);
  // The window's rectangle as it comes back next time (the normal place
  // when iconic, the strip left out), stored for the flags' window.
  void StoreWindowRect(std::uint32_t flags);
  plat::RECT WindowRectToStore() const;
  // On deactivation: the key repeats stop, the arrow holds end (hint 143).
  void EndKeyHolds();
  // The view's document display flags as the pane knows them (hint 134/135).
  virtual std::uint32_t GetPaneDisplayFlags() const { return 0; }
  void OnMouseDown(plat::POINT pt);
  void OnMouseMove(plat::POINT pt);
  // The left button and the pointer over the client area, as the window
  // procedure hands them on: a view with panes overrides them; by default a
  // press and a move work the caption buttons and the sizing border.
  virtual void OnLButtonDown(plat::UINT /*flags*/, plat::POINT pt) { OnMouseDown(pt); }
  virtual void OnLButtonUp(plat::UINT /*flags*/, plat::POINT /*pt*/) {}
  virtual void OnMouseMove(plat::UINT /*flags*/, plat::POINT pt) { OnMouseMove(pt); }

 private:
  CAppHost* m_pHost;
};
