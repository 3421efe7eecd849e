#pragma once
// CDubbingView: the view of the recording window. The main unit's current
// source fills the left pane, the recording destination (the MD-A deck, or
// the hard-disk unit on a system without it) the right pane, and the
// recording strip (CDubDiscPanel) runs between them. Tracks are registered
// for dubbing by dragging them from the left pane onto the right one or
// with the strip's Add control; the strip's REC starts the recording job
// and both panes follow the run. A drag from the tuner records the station
// on the deck under its preset name. The view follows the main unit: a new
// function takes the left pane, unless a registration exists, which closes
// the window.
//
// Everything else (caption buttons, border sizing, the keyboard model, the
// stored rectangle and view modes) is the sub-window family's.
//
// User-interface thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/deck_error.h"
#include "panes/source_part.h"
#include "platform/ui/gdi.h"
#include "platform/ui/rect_tracker.h"
#include "platform/ui/retired.h"
#include "sourcewin/sub_window_view.h"
#include "units/source_type.h"

class CAnimeBitmap;
class CAppHost;
class CQuendayDoc;
class CSystemUnit;
class CDiscDeck;
class CDiscPanel;
class CDubDiscPanel;
class CAppRecJob;
class CPartRegistry;
class CUpdateHint;

class CDubbingView : public CSubWindowView, public CDubbingSidesApi {
 public:
  // The panes' display flags (the display-mode nibble is added per pane).
  static constexpr std::uint32_t kSourceFlags = dispflag::kDubbingWindow | dispflag::kDubbingSource;
  static constexpr std::uint32_t kTargetFlags = dispflag::kDubbingWindow | dispflag::kDubbingTarget;
  static constexpr std::uint32_t kStripFlags = kTargetFlags;
  static constexpr std::uint32_t kWindowFlag = dispflag::kDubbingWindow;
  // The strip between the panes and the recording animation in it.
  static constexpr int kStripWidth = 58;
  static constexpr int kAnimationBitmap = 953;
  static constexpr int kAnimationWidth = 50;
  static constexpr int kAnimationHeight = 62;
  // Its place in the strip, and the strip's height below it kept for the
  // strip's lower buttons.
  static constexpr int kAnimationLeft = 4;
  static constexpr int kAnimationTop = 140;
  static constexpr int kAnimationRoomBelow = 160;
  static constexpr unsigned kAnimationFrameMs = 200;
  static constexpr plat::COLORREF kBackColour = 0xCCCCCC;
  // How far the separator right of the source pane reaches into it (the
  // layout's 10 pixels covered the pane's scroll bar and time-mode arrow).
  static constexpr int kSourceSeparatorInset = 3;
  // Timers.
  static constexpr plat::UINT_PTR kTimerStartWait = 11;  // a recording to start
  static constexpr plat::UINT_PTR kTimerBusy = 12;       // a busy period another part announced
  static constexpr plat::UINT_PTR kTimerTarget = 13;     // the destination pane's own
  static constexpr plat::UINT_PTR kTimerPanes = 14;
  static constexpr plat::UINT_PTR kTimerDragUp = 4096;
  static constexpr plat::UINT_PTR kTimerDragDown = 8192;
  static constexpr unsigned kRecordWaitMs = 50000;
  static constexpr unsigned kStopWaitMs = 30000;
  static constexpr unsigned kTunerSettleMs = 500;
  // Commands.
  static constexpr unsigned kCmdBeginDrag = 33;
  static constexpr unsigned kCmdCursorFirst = 34;  // 34 to 39: cursors 2, 0, 3, 4, 5, 6
  static constexpr unsigned kCmdCursorLast = 39;
  static constexpr unsigned kCmdEraseDragRect = 40;
  static constexpr int kMenuPane = 608;
  enum : unsigned {
    kCmdCommitA = 663, kCmdCommitB = 669, kCmdCommitC = 675,
    kCmdCommitAllA = 665, kCmdCommitAllB = 671, kCmdCommitAllC = 673,
    kCmdCloseEdits = 956,
    kCmdSaveCsv = 32806, kCmdSaveText1 = 32898, kCmdSaveText2 = 32899,
    kCmdErase = 32865, kCmdCopyTitles = 32835, kCmdPasteTitles = 32836,
    kCmdNewFolder = 32866, kCmdNewAlbum = 32867, kCmdRegisterFile = 32868,
    kCmdAllDiscs = 32816, kCmdOneDisc = 32817,
    kCmdRecStereo = 32818, kCmdRecMono = 32819, kCmdRecLp2 = 32829, kCmdRecLp4 = 32830,
    kCmdSeamlessOn = 32911, kCmdSeamlessOff = 32912,
    kCmdRepeatChapter = 32831, kCmdRepeatOff = 32832, kCmdRepeat = 32833, kCmdRepeatOne = 32834,
    kCmdTimeTotal = 32842, kCmdTimeRecRemain = 32788, kCmdTimeElapsed = 32843, kCmdTimeTrackRemain = 32844,
    kCmdTimeDiscRemain = 32845, kCmdTimeDiscElapsed = 32851, kCmdTimeSceneElapsed = 32852,
    kCmdTimeChapterElapsed = 32853, kCmdTimeChapterRemain = 32854,
  };
  // Messages of the view's own checks.
  static constexpr int kIdsSynchroSwitched = 63163;
  static constexpr int kIdsFunctionChanged = 61279;
  static constexpr int kIdsCloseStopsRecording = 63409;
  static constexpr int kIdsNotMusicFiles = 63181;
  static constexpr int kIdsTrackTooShort = 63260;
  static constexpr int kIdsDataTracks = 63182;
  static constexpr int kIdsMultipleGroups = 63415;
  static constexpr int kIdsAudioFileRefused = 63424;
  static constexpr int kIdsPcLibraryRefused = 63481;
  static constexpr int kIdsFileAssociation = 63157;
  static constexpr int kIdsPcCdAssociation = 63158;
  // Focus areas.
  enum Area { kAreaNone = -1, kAreaSource = 0, kAreaTarget = 1, kAreaStrip = 2 };

  // The program's document and main unit (null before and after them, and
  // without a host).
  CQuendayDoc* Doc() const;
  CSystemUnit* MainUnit() const;

  // Where the parts of a client size go.
  struct Layout {
    plat::RECT source;
    plat::RECT strip;
    plat::RECT target;
    plat::RECT animation;
  };
  static Layout ComputeLayout(int width, int height);
  // The recording destination of a system: 1 the MD-A deck, else 13 the
  // hard-disk unit, else 255.
  static FunctionSlot ChooseDestination(bool hasMdA, bool hasHdUnit);
  // The display-mode nibble of a pane's flags (0x4 mode 0, 0x2 mode 1, 0x1
  // mode 3; mode 2 is not offered and gives mode 0).
  static std::uint32_t ModeNibble(int mode);
  // Why the selected tracks of a PC source cannot be registered: a music
  // file that is gone (63181), a track of five seconds or less (63260), a
  // data track of the PC CD (63182); 0 when they can.
  static int SelectionRefusal(FunctionSlot sourceType, CDiscDeck* source, int disc);
  // The message of a PC source whose function has lost its code on the
  // unit (63157 the music files, 63158 the PC CD); 0 otherwise.
  static int LostAssociation(FunctionSlot sourceType, const CSystemUnit* unit);

  // host: the application (null: no document, no sounds).
  explicit CDubbingView(CAppHost* host);
  ~CDubbingView() override;

  // --- CSubWindowView ----------------------------------------------------------------
  void SetUp(int kindWord, int paneKind, FunctionSlot sourceType, int spare) override;
  void OnFrameSize(int type, int cx, int cy) override;
  void CloseSubWindow() override;
  void OnFrameShow(int show, int status) override;
  void OnFrameActivate(int state, plat::HWND other, int minimised) override;
  bool IsBusy() const override;
  void SyncHiddenState() override;
  bool PaintFrame(plat::Dc& dc) override;
  bool EndsPaintWithFocusHighlight() const override { return true; }
  bool OnEraseBackground(plat::Dc& /*dc*/) override { return true; }
  bool IsInputBlocked() const override;
  void OnKey(int key, int repeat, int flags) override;
  bool IsKeyEnabled(int key) const override;
  void AfterCtrlKey(int key, int repeat, int flags) override;
  void ClickForKey(int key, int right) override;
  plat::RECT GetPaneRect(int part, const plat::RECT& client) const override;
  std::uint32_t GetPaneDisplayFlags() const override { return m_dwFlags[kAreaSource]; }
  void OnUpdate(plat::CView* sender, std::intptr_t lHint, const plat::CObject* pHint) override;
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
  bool PreTranslateMessage(plat::MSG* msg) override;

  // --- CDubbingSidesApi -------------------------------------------------------------
  FunctionSlot GetSourceSideType() const override { return m_nSourceType; }
  FunctionSlot GetTargetSideType() const override { return m_nTargetType; }

  // --- The strip's actions -------------------------------------------------------------
  // Hint 123: registers the source pane's selection (or its whole disc).
  void RegisterSelection();
  // Hint 122: erases the destination's selected registered entries.
  void EraseRegistered();
  // Hint 121: starts, pauses or releases a recording.
  void Record();
  // A drop of a drag that began at `from` in the source pane on the
  // destination pane at `to`.
  void RegisterByDrop(plat::POINT from, plat::POINT to);
  // Hint 22: the main unit's function changed.
  void FollowFunction(FunctionSlot slot);
  // Hints 1, 6, 7 of the destination: ends the effect sounds' wait for the
  // deck's stop (16) or recording pause (22) once the deck is there.
  void EndAwaitedState();
  // Hint 100: a display-mode change for the panes of a category.
  void ChangeDisplayMode(int category, int mode);
  // A pane's mode button asked for a display mode.
  void RequestDisplayMode(int area, int mode);

  // --- What tests and the frame see --------------------------------------------------------
  CDiscPanel* GetSourcePane() const { return m_pSource.get(); }
  CDiscPanel* GetTargetPane() const { return m_pTarget.get(); }
  CDubDiscPanel* GetStrip() const { return m_pStrip.get(); }
  FunctionSlot GetSourceType() const { return m_nSourceType; }
  FunctionSlot GetTargetType() const { return m_nTargetType; }
  int GetDisplayMode(int area) const { return m_nMode[static_cast<std::size_t>(area)]; }
  std::uint32_t GetDisplayFlags(int area) const { return m_dwFlags[static_cast<std::size_t>(area)]; }
  int GetCategory(int area) const { return m_nCategory[static_cast<std::size_t>(area)]; }
  plat::RECT GetAreaRect(int area) const { return m_rcArea[static_cast<std::size_t>(area)]; }
  bool IsReady() const { return m_bReady && m_bNotBusy; }
  bool IsWaitingForStart() const { return !m_bReady; }
  int GetFocusArea() const { return m_nFocusArea; }
  bool IsAnimating() const { return m_pAnimation != nullptr; }
  // The recording animation's frame on show (-1 none yet).
  int GetAnimationFrame() const;
  plat::RECT GetAnimationRect() const { return m_rcAnimation; }
  bool IsDragging() const { return m_bDragging; }
  bool IsDragRectShown() const { return m_dragFrame.IsShown(); }
  plat::RECT GetDragRect() const { return m_dragFrame.GetRect(); }
  int GetCursorIndex() const { return m_nCursor; }
  // The area a client point lies in (kAreaNone outside the three).
  int AreaAt(plat::POINT pt) const;

 private:
  // Set-up and panes.
  void CreateSourcePane(int mode);
  void CreateTargetPane(int mode);
  std::unique_ptr<CDiscPanel> MakePane(FunctionSlot sourceType, std::uint32_t flags, int mode);
  void AttachPane(CDiscPanel& pane, const plat::RECT& rc);
  void ComputeCategories();
  void PlacePanes(bool relayout);
  void MakeBackBuffer(int cx, int cy);
  CDiscPanel* PaneOf(int area) const;
  CDiscPanel* FocusedPane() const;
  void ForBothPanes(void (*fn)(CDiscPanel&));
  void HintBoth(const CUpdateHint& h);
  void HintAll(const CUpdateHint& h);
  void HintPane(CDiscPanel* pane, const CUpdateHint& h);
  void SetFocusArea(int area);
  void RebuildHotSpots(bool reset);

  // Hints.
  void OnHint(const CUpdateHint& h);
  void OnTargetState(const CUpdateHint& h);
  void OnRecordingStarted(const CUpdateHint& h);
  void OnRecordingEnded(const CUpdateHint& h);

  // Recording and registration helpers.
  // The document's recording job, of whichever destination.
  CAppRecJob* Job() const;
  CDiscDeck* SourceDevice() const;
  CDiscDeck* TargetDevice() const;
  // The destination pane's current disc (an MD disc or a hard-disk album).
  int TargetDisc() const;
  int JobState() const;
  bool IsJobBusy() const;
  // A refusal or failure, with the destination's text for the code, by the
  // shared rules (app/deck_error.h): a code of the stereo's silence waits
  // for the link's verdict; `stillFailed` is asked after a reconnect.
  void ShowTargetError(int code, StillFailed stillFailed = {});
  void RefreshBothDiscs();
  void StartRecordingWait(unsigned ms);
  void EndRecordingWait();
  void ResumePausedSource();
  void SelectTunerStation(int band, int preset);
  void RegistrationDone();
  void Broadcast(int category, HintCode code, int v1 = 0, int v2 = 0);

  // Mouse and drag.
  void OnLButtonDown(plat::UINT flags, plat::POINT pt) override;
  void OnLButtonUp(plat::UINT flags, plat::POINT pt) override;
  void OnMouseMove(plat::UINT flags, plat::POINT pt) override;
  void OnLButtonDblClk(plat::UINT flags, plat::POINT pt);
  bool OnMouseWheel(plat::UINT flags, int delta, plat::POINT pt);
  void OnContextMenu(plat::POINT screen, bool keyboard);
  bool OnCommand(unsigned command);
  void OnTimer(plat::UINT_PTR id);
  void BeginDrag(plat::POINT pt);
  void DragMove(plat::POINT pt);
  void EndDrag(plat::POINT pt, bool drop);
  void ShowDragRect(plat::POINT pt);
  void SetCursorIndex(int index);
  void UpdateCursor();
  void PlayModeCommand(bool allDiscs);
  // The drag command: a press on a row of the focused source list may
  // start a drag.
  void BeginDragCommand(CDiscPanel* focused);

  // Recording animation.
  void StartAnimation();
  void StopAnimation();
  void DrawAnimationFrame(plat::Dc& dc);

  std::unique_ptr<CDiscPanel> m_pSource;
  std::unique_ptr<CDiscPanel> m_pTarget;
  std::unique_ptr<CDubDiscPanel> m_pStrip;
  // Panes replaced: each goes at the first turn of the pump outside every
  // handler, once no nested loop of it runs (a call into it may still be
  // running: the hint that replaced it may have come from its own click).
  plat::RetiredObjects<CDiscPanel> m_retired;
  FunctionSlot m_nSourceType = slot::kNone;
  FunctionSlot m_nTargetType = slot::kNone;
  std::array<std::uint32_t, 3> m_dwFlags{kSourceFlags, kTargetFlags, kStripFlags};
  std::array<int, 3> m_nMode{};
  std::array<int, 3> m_nCategory{};
  std::array<plat::RECT, 3> m_rcArea{};
  FunctionSlot m_nReturnFunction = slot::kNone;
  FunctionSlot m_nLastNonDisc = slot::kNone;
  bool m_bReady = true;
  bool m_bNotBusy = true;
  int m_nFocusArea = kAreaNone;
  int m_nSavedFocusArea = kAreaSource;
  std::unique_ptr<CAnimeBitmap> m_pAnimation;
  plat::RECT m_rcAnimation{};
  plat::Bitmap m_bmAnimation;
  // Drag state.
  bool m_bButtonDown = false;
  bool m_bDragArmed = false;  // the source list found a row under the press
  bool m_bDragging = false;
  plat::POINT m_ptDragStart{};
  plat::POINT m_ptDragLast{};
  plat::InvertedFrame m_dragFrame;
  int m_nCursor = kCurArrow;
  bool m_bCursorLocked = false;
  // The back buffer the panes draw into: made at the first paint.
  plat::Dc m_backDc;
  plat::Bitmap m_backBitmap;
  // Keyboard hot spots.
  std::vector<KeyHotSpot> m_spots;
  int m_nSpot = 0;
  bool m_bSetUp = false;
  // A function change posted the window's close, which has not come yet.
  bool m_bClosePosted = false;
};

// Registers the dubbing view with the source window frames; the views made
// are handed the registry's host.
void RegisterDubbingView(CPartRegistry& registry);
