#pragma once
// CQuendayView: the main bar, the one view of the main frame. A long, thin
// bar docked to the top of the work area. Its upper row (30 pixels) shows
// the function the stereo is set to, the disc, track and time of that
// source, the source's transport buttons, the volume bar and four small
// title buttons; the lower row, the toolbar (the bar is 68 pixels high while
// it shows), holds one large button per function of the connected system
// and the buttons of the recording window and the option dialog.
//
// The view follows the unit models through the document's update-all-views
// (CUpdateHint, hint number 1; it looks at the code only) and draws
// everything itself from skin sheets 989 and 990 with window-less elements;
// its only windows of its own are two tool-tip controls.
//
// Hosting: construct with the application host (the view keeps it and
// reaches the program's document, link, frames, sounds and settings only
// through it; without one it shows no equipment and no document), Create() the window as a child of the frame (or of
// any window in a test), add the view to the document, then OnInitialUpdate,
// CreateUnitCommand and BuildBar. The view paints, lays out and takes input
// only while the application's ready flag is set; hints count from its first
// paint on. The frame calls Relayout when the bar's width changes and
// OnActivate from its activation handler.
//
// User-interface thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "units/text_variant.h"
#include "units/update_hint.h"
#include "app/api/main_bar.h"
#include "app/source_table.h"
#include "platform/core/docview.h"
#include "platform/ui/gdi.h"
#include "platform/ui/tooltip.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"
#include "skin/key_hot_spot.h"
#include "skin/skin_button.h"
#include "skin/skin_part_painter.h"

class CAppHost;
class CDeviceCommand;
class CDiscDeck;
class CErrorMsgDlg;
class CQuendayDoc;
class CSystemUnit;
class CTuner;
class CUpdateHint;
class CVolumeBar;
struct TimeModeRow;

// The length in bytes to which titles are cut in popup menus.
int GetMenuTextLimit();

// A 16 x 16 (or any size) sprite whose lower half is its mask: black where
// the picture shows, white where the background stays.
class CMaskedBitmap {
 public:
  CMaskedBitmap() = default;
  // Loads the bitmap, keeps the cell size and the placement (its top-left).
  bool Load(int bitmapId, int width, int height, const plat::RECT& place);
  // The cell through its mask onto the context at the placement.
  void Draw(plat::Dc& dc) const;
  void MoveTo(int x, int y);
  plat::POINT GetPosition() const { return m_ptPlace; }
  bool IsLoaded() const { return !m_bmImage.IsNull(); }

 private:
  plat::Bitmap m_bmImage;
  int m_nWidth = 0;
  int m_nHeight = 0;
  plat::POINT m_ptPlace;
};

class CQuendayView : public plat::Window, public plat::CView, public CMainBarApi {
 public:
  // Elements of the upper row (also the tool ids of their tool tips).
  enum Element {
    kElFunction = 0,
    kElClose = 1,
    kElHelp = 2,
    kElToolbarSwitch = 3,
    kElMinimize = 4,
    kElVolume = 5,
    kElDisc = 10,
    kElTrack = 11,
    kElTime = 12,
    kElPlay = 13,
    kElPause = 14,
    kElStop = 15,
    kElPrevious = 16,
    kElNext = 17,
    kElPresetDown = 18,
    kElPresetUp = 19,
    kElBand = 20,
    kElEasy = 21,
  };
  // Toolbar button kinds (the places of the function-button table).
  enum ButtonKind {
    kKindCd = 0,
    kKindDvd = 1,
    kKindMd = 2,
    kKindHd = 3,
    kKindTuner = 4,
    kKindOthers = 5,
    kKindTimer = 6,
    kKindPcCd = 7,
    kKindFileMedia = 8,
    kKindPc = 9,
    kKindDiscLibrary = 10,
    kKindRecWindow = 11,
    kKindOption = 12,
    kKindCount = 13,
  };
  static constexpr int kBarHeight = 68;
  static constexpr int kRowHeight = 30;
  static constexpr int kToolbarTop = 31;
  static constexpr int kToolbarButtonHeight = 38;
  static constexpr int kSheetBar = 989;
  static constexpr int kSheetIcons = 990;
  // The changing tool tip's id of a toolbar button: 23 + its kind.
  static constexpr int kFunctionTipBase = 23;
  // The panel under the texts of the displays.
  static constexpr plat::COLORREF kPanelFace = plat::ColorRef(0x954332);
  static constexpr plat::COLORREF kPanelTop = plat::ColorRef(0x352A25);
  static constexpr plat::COLORREF kPanelLow1 = plat::ColorRef(0xDACAC0);
  static constexpr plat::COLORREF kPanelLow2 = plat::ColorRef(0xC5AB9B);
  // Timers.
  static constexpr plat::UINT_PTR kTimerModal = 15;
  static constexpr plat::UINT_PTR kTimerBusyWatch = 100;
  static constexpr plat::UINT_PTR kTimerLockWatch = 200;
  static constexpr plat::UINT_PTR kTimerRepeatPrevious = 201;
  static constexpr plat::UINT_PTR kTimerRepeatNext = 202;
  static constexpr plat::UINT_PTR kTimerVolumeUp = 203;
  static constexpr plat::UINT_PTR kTimerVolumeDown = 204;
  static constexpr plat::UINT kWatchdogMs = 50000;
  // The view's own posted work: the first volume read after the first
  // paint, and putting a PC-side deck's time mode back from 4 to 0.
  static constexpr plat::UINT kMsgReadVolume = plat::WM_USER + 0x120;
  static constexpr plat::UINT kMsgResetTimeMode = plat::WM_USER + 0x121;

  // Opens the PC-remote notice (modeless, owned by the view); empty: the
  // program's own notice (CPcRemoteDlg).
  using NoticeFactory = std::function<std::unique_ptr<plat::Window>(CQuendayView& view)>;
  static void SetPcRemoteNoticeFactory(NoticeFactory factory);
  // The station name of a tuner preset (band, preset); empty: no name.
  // Without a source set, the document's station database names them.
  using PresetNameSource = std::function<std::string(int band, int preset)>;
  static void SetPresetNameSource(PresetNameSource source);

  // host: the application (null: no equipment, no document).
  explicit CQuendayView(CAppHost* host);
  // Decodes the skin sheets the bar draws from and loads the faces of its
  // texts, so that building the bar finds them ready; start-up does this
  // while it waits before connecting.
  static void PrepareResources();
  ~CQuendayView() override;

  // The view's window: a visible child of parent over rc.
  bool Create(plat::Window* parent, const plat::RECT& rc, plat::UINT id = 0xE900);

  // --- Framework --------------------------------------------------------------
  // Registers the view as the application's main view.
  void OnInitialUpdate();
  // The beep-off command: no effect-sound folder, effect sounds off,
  // pattern 0 (also "BeepMode"); the view starts with it.
  void OnBeepOff();
  void OnUpdate(plat::CView* sender, std::intptr_t lHint, const plat::CObject* hint) override;
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
  // Relays the mouse to both tool-tip controls.
  bool PreTranslateMessage(plat::MSG* msg) override;

  // --- Building and layout -------------------------------------------------------
  // A new command object for the main unit on the application's driver.
  void CreateUnitCommand();
  // Creates every element once (after the document exists) and reads the
  // DVD background mode from the unit.
  void BuildBar();
  // The bar's window changed size: buttons, tool tips, volume bar and
  // toolbar follow (only while the main window shows and the program is ready).
  void Relayout();
  // The toolbar's buttons; fresh: the function-button table is built again
  // from the unit's capabilities.
  void LayoutFunctionButtons(bool fresh);

  // The function-button table of a system: each kind when the system has
  // it, -1 when not.
  using FunctionTable = std::array<int, kKindCount>;
  static FunctionTable MakeFunctionTable(std::uint32_t capabilities, int linkClass);
  // Where the toolbar's buttons go for a table and a client width: the left
  // edge of each kind's button (present[kind] false: no button) and the
  // kind that ends the first group (-1: none).
  struct ToolbarLayout {
    std::array<bool, kKindCount> present{};
    std::array<int, kKindCount> x{};
    int firstGroupEnd = -1;
  };
  static ToolbarLayout ComputeToolbar(const FunctionTable& table, int width, bool noConnected);
  static int KindWidth(int kind);

  // --- State ------------------------------------------------------------------------
  // Which buttons show, are enabled and lit for the current function; the
  // changing tool tips; the volume bar's enabled state.
  void RefreshButtons();
  void SetCurrentFunction(FunctionSlot slot);
  // Redraws 0 (function), 3 (toolbar buttons), 10 (disc), 11 (track) or
  // 12 (time) on a window context.
  void RedrawElement(int element);
  void EnableTransport(bool enable);
  void UpdatePlayLamps();
  void ClosePcRemoteNotice();
  void OpenPcRemoteNotice();
  // The recording job's state; 0 without a job.
  int RecordingJobState() const;
  bool IsRecording() const;
  // The main frame's WM_ACTIVATE in normal mode.
  void OnActivate(int state);

  // ====================================================================
  // Commands and clicks (main_bar_commands.cpp)
  // The first available function / optional input (slot::kNone: none).
  FunctionSlot FirstFunction() const;
  FunctionSlot FirstOptionalInput() const;
  // The command table; true when the id is one of it.
  bool OnCommand(plat::UINT id);
  // The click dispatch of the bar.
  void OnLButtonDown(plat::UINT flags, plat::POINT pt);
  // The toolbar click; 1 when a button took the click.
  int OnFunctionButton(plat::POINT pt);
  // The kind table with the recording and timer rules; the outputs start as
  // slot::kNone and 0.
  void ResolveButtonKind(int kind, FunctionSlot* slotOut, int* windowKindOut);
  void ShowSourceWindow(FunctionSlot slot, int windowKind, int kind);
  void SelectForDiscLibrary(FunctionSlot slot);
  void OpenRecordingWindow();
  void OpenOptionDialog();
  // The dialog's result, or 2 when the timer unit refuses.
  int OpenClockSetting();
  void OnExit() override;
  void SwitchToEasyMode();
  void MinimizeMainWindow();
  void LaunchWatchedProgram(int index);
  void CycleEffectSoundPattern() override;
  // Opens the page of an "Option" value ("SUPPORTHP", "CDDBHP"); an empty
  // value or one that is no http or https address opens nothing.
  void OpenWebPage(const char* valueName);
  void OnHelpKey() override;
  // The question 61280 "If you open a window, recording stops." (with the
  // icon given, MB_ICONWARNING or 0) and, on OK, the stop of the recording;
  // false when the user cancelled.
  bool ConfirmStopRecording(plat::UINT icon);
  // The toolbar switch: shows or hides the toolbar and resizes the main
  // window; fromMouse: the switch was pressed with the mouse (the queue is
  // pumped until the button is released, and the focus goes back to the
  // first spot when a toolbar spot had it); otherwise the spots are rebuilt
  // keeping the focus.
  void ToggleToolbar(bool fromMouse);
  bool IsExiting() const { return m_bExiting; }

 private:
  // "select n": SelectFunction when the current slot is not n.
  void SelectSlot(FunctionSlot slot);
  // 32828 and 32918: the audio-file sources, refused as a recording source.
  void SelectAudioFileSlot(FunctionSlot slot);
  // 32931 to 32934: the PC-side functions.
  void SelectPcSlot(plat::UINT command);
  // Chooses a time mode: the application's, and the current deck's.
  void SetTimeModeCommand(const TimeModeRow& mode);
  void SetTextVariant(TextVariant variant);
  void SetBeepPattern(int pattern);
  // Pressed until the mouse button is released; whether the pointer is
  // still on the button then.
  bool TrackPress(CSkinButton& button);
  void PressTransport(int element);
  bool RunTransportAction(int element);
  // The unit's current function slot (the application's without a unit).
  FunctionSlot CurrentFunction() const;
  bool m_bExiting = false;

 public:
  // ====================================================================
  // Menus (main_bar_menus.cpp)
  // A title as a menu item: cut below GetMenuTextLimit() bytes (never
  // inside a double-byte character, "..." after the cut) and every "&"
  // doubled.
  static std::string MenuItemText(const std::string& title);
  void OnContextMenu(plat::HWND window, plat::POINT pt);
  void ShowFunctionMenu(plat::POINT pt);
  // 1 when a menu was shown or prepared, 0 when the function has none.
  int ShowDiscMenu(plat::POINT pt);
  int ShowTrackMenu(plat::POINT pt);
  int ShowTimeMenu(plat::POINT pt);
  void ShowTrackPage();
  void ShowFolderPage();
  void ShowAlbumMenu();
  void ShowPcSideMenu();
  void ShowDvdTitleMenu();
  // Appends count items (ids[i], texts[i], or popups[i] when that menu is
  // not null) to parent; lists of splitAt (21) or more items go into
  // submenus of groupSize (10) titled with rangeFormat and the 1-based
  // numbers of their first and last item.
  static void AppendSplit(plat::Menu& parent, const char* rangeFormat, int splitAt, int groupSize, int count,
                          plat::UINT flags, const plat::UINT* ids, const std::string* texts,
                          const plat::Menu* popups = nullptr);
  // The computed ids of the built menus and the fixed ids the command table
  // does not hold; then the window layer's default handling.
  plat::LRESULT DefWindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
  int GetFirstTrack() const { return m_nFirstTrack; }
  int GetFirstFolderEntry() const { return m_nFirstEntry; }
  // A tuner preset as a menu item: "%2d - name", or "%2d - (frequency)"
  // without a name; cut and escaped.
  static std::string PresetItemText(int preset, const std::string& name, const std::string& frequency);
  // The system-sound "ON" item of the context menu ("OFF" is 32900).
  static constexpr plat::UINT kCmdSystemSoundOn = 32938;

 private:
  // Opens a built menu owned by the view; the choice comes back as a
  // command message.
  void TrackMenu(const plat::Menu& menu, plat::UINT flags, plat::POINT client);
  // The bottom-left corner of an element, in client coordinates.
  plat::POINT BelowElement(int element) const;
  // The station name of a preset; empty when none is known.
  std::string PresetStationName(int band, int preset) const;
  // Appends a folder or album item for a record (through m_menuRecords);
  // false when the id range is full.
  bool AddRecordItem(plat::Menu& menu, int record, const std::string& text);
  // The computed ids and the fixed ids of the menus (DefWindowProc).
  void OnMenuCommand(plat::UINT id);
  int m_nFirstTrack = 1;
  int m_nFirstEntry = -1;
  // The database records behind the folder and album items of the last
  // folder menu: item id 10000 + i stands for record m_menuRecords[i].
  std::vector<int> m_menuRecords;

 public:
  // ====================================================================
  // Keyboard, focus spots and key sounds (main_bar_keys.cpp)
  static constexpr int kMaxFocusSpots = 40;
  static constexpr int kGroupUpper = -12;
  static constexpr int kGroupToolbar = -13;
  static constexpr plat::COLORREF kFocusColor = plat::ColorRef(0xC9C9C9);
  // Frame styles of the two groups.
  static constexpr int kStyleUpper = 1;
  static constexpr int kStyleToolbar = 2;
  // The spot of the volume bar's plus half (5 is its minus half).
  static constexpr int kSpotVolumePlus = 22;
  // A toolbar spot's element id: 23 + the button's kind.
  static constexpr int kToolbarSpotBase = 23;
  // The throttle of held keys and the period of the repeat timers.
  static constexpr std::uint32_t kKeyRepeatMs = 500;
  // Enter on a display or a transport button: the click's release follows
  // the posted press after this long, on this one-shot timer.
  static constexpr plat::UINT_PTR kTimerClickRelease = 205;
  static constexpr plat::UINT kClickReleaseMs = 100;
  // The spots in their order; reset: the focus goes to spot 0.
  void BuildFocusSpots(bool reset);
  // A spot's rectangle for an element id.
  plat::RECT GetHitRect(int id) const;
  void OnKeyDown(plat::UINT key, plat::UINT repeat, plat::UINT flags);
  void OnKeyUp(plat::UINT key, plat::UINT repeat, plat::UINT flags);
  virtual void OnKeySound(plat::UINT key, plat::UINT repeat, plat::UINT flags);
  virtual void OnKeyRelease(plat::UINT key, plat::UINT repeat, plat::UINT flags);
  virtual bool CanRepeatKey(plat::UINT key);
  virtual void PassFocus();
  void OnKeyAction(plat::UINT key, plat::UINT repeat, plat::UINT flags);
  void ActivateFocus();
  void DrawFocus(plat::Dc& dc, int index, bool on);
  void RedrawFocus();
  void NextGroup();
  void PreviousGroup();
  void NextInGroup();
  void PreviousInGroup();
  // The looped key sound follows the source's state.
  void UpdateLoopSound() override;
  void StartLoopMode() override { m_bLoopSound = true; }
  int GetFocusSpotCount() const { return m_nSpots; }
  int GetFocusIndex() const { return m_nFocus; }
  const KeyHotSpot& GetFocusSpot(int index) const { return m_spots[static_cast<std::size_t>(index)]; }
  plat::UINT GetRepeatingKey() const { return m_nRepeatKey; }

 private:
  // The focus moved away from spot `from`: its frame goes, the focused
  // spot's frame is drawn (nothing when the focus stayed).
  void MoveFocus(int from);
  // Builds the spots again (keeping the focus) when the bar's width
  // changed since they were built.
  void SyncFocusSpots();
  // The focused spot's frame onto a context (the end of PaintBar).
  void PaintFocus(plat::Dc& dc);
  // Ends the auto-repeat of the held key (its timer, no repeating key).
  void EndKeyRepeat();
  // A button that neither is disabled nor hidden.
  static bool IsUsable(const CSkinButton* button);
  // Neither disabled nor missing; shown or not.
  static bool IsFunctionUsable(const CSkinButton* button);
  // The function button at a position of the toolbar order (0 = first).
  CSkinButton* FunctionButtonAt(int position) const;
  // Opens the window of a toolbar kind from the keyboard: the recording
  // rule (with the question), MD refused in the DVD background mode, then
  // the kind resolved and its window shown.
  void OpenFunctionKind(int kind);
  // The one-shot timer that posts the release of Enter's click.
  static void OnClickReleaseTimer(plat::HWND hwnd, plat::UINT msg, plat::UINT_PTR id, plat::DWORD tick);
  plat::LPARAM m_lClickPoint = 0;
  bool m_bSkipFocusFrame = false;
  int m_nSpotWidth = 0;
  std::array<KeyHotSpot, kMaxFocusSpots> m_spots{};
  int m_nSpots = 0;
  int m_nFocus = 0;
  std::uint32_t m_dwLastKeyTick = 0;
  plat::UINT m_nRepeatKey = 0;
  bool m_bCtrlHeld = false;
  bool m_bLoopSound = false;
  std::uint32_t m_dwLoopStopTick = 0;

 public:
  // --- Queries ------------------------------------------------------------------------
  // The application the view was handed (null: none).
  CAppHost* Host() const { return m_pHost; }
  // The source model of a function slot (CD, MD, PC-CD, AudioFile, HD, DVD
  // changer, MUSIC LIBRARY, WEB RADIO), null for the others and when absent.
  CDiscDeck* SourceDeviceOf(FunctionSlot slot) const;
  // The source row of a function slot (null: none); without a host, the
  // built-in rows.
  const SourceRow* RowOf(FunctionSlot slot) const;
  // The current function shows the tuner's buttons.
  bool IsTunerShown() const;
  // How the bar shows a function (no rules: a function without a source).
  const bar::Rules& RulesOf(FunctionSlot slot) const;
  // The document's tuner model, or null.
  CTuner* GetTuner() const;
  // Live records of the CD and MD-A disc databases, plus the PC CD database
  // when the system has the PC CD source; a missing database counts 0.
  int CountRegisteredDiscs() const;
  // The transport buttons of a set.
  static std::vector<int> TransportElements(bar::Transport set);
  CDiscDeck* GetCurrentSource() const;
  FunctionSlot GetCurrentSlot() const;
  // The text variant the titles are shown in (the first without a host).
  int ShownVariantNumber() const;
  // An element's rectangle for a client width W and the rules of the
  // function shown (the time display is wider for the tuner's frequency);
  // empty for unknown elements.
  static plat::RECT ElementRect(int element, int width, const bar::Rules& rules);
  plat::RECT GetElementRect(int element) const;
  // The title rectangle (a press there drags the main window).
  static plat::RECT TitleRect() { return plat::RECT{0, 0, 57, 30}; }

  // What the displays show now.
  std::string GetFunctionText() const;
  std::string GetDiscText() const;
  std::string GetTrackText() const;
  // May move the application's time mode along with the deck's.
  std::string GetTimeText();
  static std::string FormatTime(int mode, int seconds);
  static std::string FormatFrequency(int band, int area, int frequency);

  CVolumeBar* GetVolumeBar() const { return m_pVolume.get(); }
  // Title and transport buttons by element; null for other elements.
  CSkinButton* GetButton(int element);
  // The toolbar button of a kind, null when the system has none.
  CSkinButton* GetFunctionButton(int kind) const;
  const FunctionTable& GetFunctionTable() const { return m_funcTable; }
  int GetFirstGroupEnd() const { return m_nFirstGroupEnd; }
  plat::ToolTip& GetFixedTips() { return m_tipFixed; }
  plat::ToolTip* GetChangingTips() const { return m_pTipChanging.get(); }
  CDeviceCommand* GetUnitCommand() const { return m_pCommand.get(); }
  const CUpdateHint* GetLastBroadcast() const { return m_pLastHint.get(); }
  CErrorMsgDlg* GetErrorDialog() const { return m_pErrorDlg.get(); }
  plat::Window* GetPcRemoteNotice() const { return m_pPcRemote.get(); }
  plat::COLORREF GetTextColor() const { return m_crText; }
  bool IsFirstPaintPending() const { return m_bFirstPaint; }
  bool IsBusy() const { return m_bBusy; }
  bool IsTransportLocked() const { return m_bTransportLock; }
  bool IsLockFlagSet() const { return m_bLockFlag; }
  bool IsBusyWatchOn() const { return m_bBusyWatch; }
  bool IsActive() const { return m_bActive; }
  bool IsDvdBackgroundMode() const { return m_bDvdBackground; }
  // Whether an element's button shows for the current function.
  bool IsShown(int element) const;

  // Draws the whole bar (the paint handler's work) into dc.
  void PaintBar(plat::Dc& dc);

 protected:
  // Broadcasts a hint of the view's own (hint number 1; no sender unless one
  // is given) and keeps the record until the next one.
  void BroadcastHint(int category, HintCode code, int value, plat::CView* sender = nullptr);
  void BroadcastHint(const CUpdateHint& hint, plat::CView* sender = nullptr);

 private:
  struct TitleButton {
    int element;
    plat::RECT source;  // in sheet 989
    int tipId;          // string id
  };

  CQuendayDoc* Doc() const;
  CSystemUnit* Unit() const;
  void OnPaint();
  void OnFirstPaint(plat::Dc& dc);
  void OnReadVolume();
  void OnTimer(plat::UINT_PTR id);
  // One step of a held key or button (timers 201 to 204): the previous or
  // next track (preset on the tuner), or the volume down or up.
  void StepRepeat(plat::UINT_PTR id);
  void OnMouseMove(plat::POINT pt);
  bool OnSetCursor();
  void HandleHint(const CUpdateHint& hint);
  void ShowOperationError(int code);
  void ShowPlayingClip();
  bool IsClipVisible() const;
  bool IsRecordingWindowShown() const;
  void SetWaitCursor(bool on);
  // Drawing parts.
  void DrawPanel(plat::Dc& dc, const plat::RECT& rc) const;
  void DrawBackground(plat::Dc& dc);
  void DrawFunctionDisplay(plat::Dc& dc);
  void DrawDiscDisplay(plat::Dc& dc);
  void DrawTrackDisplay(plat::Dc& dc);
  void DrawTimeDisplay(plat::Dc& dc);
  void DrawActivationLamp(plat::Dc& dc);
  void DrawFunctionButtons(plat::Dc& dc);
  void RedrawActivationLamp();
  // Buttons.
  void RefreshButtonsOn(plat::Dc& dc);
  void ShowButton(plat::Dc& dc, int element, bool show);
  const CSkinButton* GetButtonConst(int element) const;
  void SetEnabled(plat::Dc& dc, CSkinButton& button, bool enabled);
  void UpdatePlayLampsOn(plat::Dc& dc);
  void CreateFunctionButton(int kind, int x);
  void AddTip(plat::ToolTip& tips, int id, const plat::RECT& rc, int stringId);
  int ToolbarNextPlace(int after) const;
  std::string TimeTextFor(CDiscDeck* deck, FunctionSlot slot, bool mayTransact);

  CAppHost* m_pHost;
  std::array<CSkinButton, 22> m_buttons;  // by element; 1-4 and 13-21 used
  std::array<bool, 22> m_shown{};         // the buttons that show now
  std::array<std::unique_ptr<CSkinButton>, kKindCount> m_funcButtons;
  FunctionTable m_funcTable{};
  int m_nFirstGroupEnd = -1;
  std::unique_ptr<CVolumeBar> m_pVolume;
  CSkinPartPainter m_iconPainter;
  CSkinPartPainter m_displayIconPainter;
  CSkinPartPainter m_backPainter;
  CSkinPartPainter m_framePainter;
  plat::ToolTip m_tipFixed;
  std::unique_ptr<plat::ToolTip> m_pTipChanging;
  plat::Font m_fontName;
  plat::Font m_fontText;
  plat::COLORREF m_crText = plat::RGB(255, 255, 255);
  std::unique_ptr<CDeviceCommand> m_pCommand;
  std::unique_ptr<CUpdateHint> m_pLastHint;
  std::unique_ptr<CErrorMsgDlg> m_pErrorDlg;
  std::unique_ptr<plat::Window> m_pPcRemote;
  bool m_bBuilt = false;
  bool m_bFirstPaint = true;
  bool m_bBusy = false;
  bool m_bTransportLock = false;
  bool m_bBusyWatch = false;
  bool m_bLockWatch = false;
  bool m_bLockFlag = false;
  bool m_bActive = false;
  bool m_bDvdBackground = false;
  bool m_bInPaint = false;
};
