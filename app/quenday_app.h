#pragma once
// CQuendayApp: the one application object. It holds the settings read at
// start (with their defaults), the program's folders, the communication
// driver and what the connection found out, the current modal dialog, the
// sub-windows that float beside the main bar and the effect-sound state.
// The windows are handed it as their host (app/api/app_host.h) when they
// are made; CQuendayApp::Get() is left for what starts from nothing.
//
// Its parts live in several files: quenday_app.cpp (settings, folders,
// sub-windows, pump, version texts, About), effect_sound.cpp, skin_frame.cpp
// and connect.cpp (connecting to the equipment).
//
// User-interface thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/api/app_host.h"
#include "app/api/app_names.h"
#include "app/part_registry.h"
#include "discdb/genre_table.h"
#include "link/wire.h"
#include "platform/core/instance_lock.h"
#include "platform/ui/gdi.h"
#include "platform/ui/window.h"

class CAppWatcher;
class CCommDriver;
class CLinkLoss;
class CQuendayDoc;
class CMessagePopupDlg;
class CAppFrameApi;
class CDiscWinApi;
class CTimerWinApi;
class CClipWinApi;
class CClipViewerApi;
struct VolumeBarContext;

namespace plat {
class Dialog;
}

// The box of a stereo that does not answer: "Equipment does not respond.
// Check connection."
inline constexpr int kIdsNoResponse = 61220;
// The link's reports a connected program asks for: those of every unit.
inline constexpr int kEventMaskAll = 0x55B;

// The names of the Windows sound events that the sound-scheme handling
// backs up, silences and restores (16 entries).
extern const std::array<const char*, 16> SoundEventNames;

class CQuendayApp : public CAppHost {
 public:
  // --- The host the windows are handed (app/api/app_host.h) ---------------------
  CQuendayDoc* Document() const override { return m_pDoc; }
  void SetDocument(CQuendayDoc* doc) override { m_pDoc = doc; }
  plat::Window* MainBarWindow() const override { return m_pMainView; }
  const CGenreTable* Genres() const override { return m_pGenres.get(); }
  UnitPresence UnitsPresent() const override { return m_dwUnits; }
  plat::Dialog* ModalDialog() const override { return m_pModalDlg; }
  void SetModalDialog(plat::Dialog* dialog) override { m_pModalDlg = dialog; }
  void SetRecordingSound(int on) override { m_nRecordingSound = on; }
  bool IsWaitCursorShown() const override { return m_bWaitCursor != 0; }
  bool IsExitRequested() const override { return m_nExitRequested != 0; }
  PlayState AwaitedDeckState() const override { return m_nAwaitedDeckState; }
  void SetAwaitedDeckState(PlayState state) override { m_nAwaitedDeckState = state; }
  std::string AppPath() const override { return m_strAppPath; }
  std::string JacketPath() const override { return m_strJacketPath; }
  std::string ClipPath() const override { return m_strClipPath; }
  std::string DatabasePath() const override { return m_strDbPath; }
  int TunerArea() const override { return m_nTunerArea; }
  TextVariant ShownVariant() const override { return m_textVariant; }
  void SetShownVariant(TextVariant variant) override { m_textVariant = variant; }
  FunctionSlot CurrentFunction() const override { return m_nFunction; }
  void SetCurrentFunction(FunctionSlot slot) override { m_nFunction = slot; }
  int EasyMode() const override { return m_nEasyMode; }
  void SetEasyMode(int mode) override { m_nEasyMode = mode; }
  bool IsReloading() const override { return m_bReloading; }
  void SetReloading(bool on) override { m_bReloading = on; }
  int PcRemoteNotice() const override { return m_nPcRemoteNotice; }
  void SetPcRemoteNotice(int shown) override { m_nPcRemoteNotice = shown; }
  void SetMainBarWindow(plat::Window* view) override { m_pMainView = view; }
  bool IsReady() const override { return m_nReady != 0; }
  int EffectSoundPattern() const override { return m_nEffectPattern; }
  void SetEffectSoundPattern(int pattern) override;
  int ToolbarShown() const override { return m_nToolBar; }
  void SetToolbarShown(int shown) override { m_nToolBar = shown; }
  int TimeMode() const override { return m_nTimeMode; }
  void SetTimeMode(int mode) override { m_nTimeMode = mode; }
  int BarOffset() const override { return m_nBarOffset; }

  // Timer and effect-sound constants.
  static constexpr std::uint32_t kEffectTimerMs = 500;
  static constexpr int kSoundCount = 8;
  static constexpr int kMessageBoxSound = 5;
  // Menu command of the About dialog.
  static constexpr int kCmdAbout = 57664;
  // The skin-frame pieces, in the order of m_bmSkinFrame.
  enum FramePiece { kTop, kBottom, kLeft, kRight, kTopLeft, kTopRight, kBottomLeft, kBottomRight, kPieceCount };
  static constexpr std::array<int, kPieceCount> kFrameBitmaps = {595, 590, 593, 594, 596, 597, 591, 592};

  // Becomes the current application object; the one before it (if any) is
  // current again when this one is destroyed.
  CQuendayApp();
  virtual ~CQuendayApp();
  CQuendayApp(const CQuendayApp&) = delete;
  CQuendayApp& operator=(const CQuendayApp&) = delete;

  // The current application object (null when none exists).
  static CQuendayApp* Get();

  // What the subsystems above the core registered (the core's own models
  // from the start).
  CPartRegistry& Parts() override { return m_parts; }
  const CPartRegistry& Parts() const { return m_parts; }

  // --- Settings and folders ---------------------------------------------------
  // Reads the start-up values of the profile with their defaults (writing
  // back those marked so), builds the folders (program, database, jacket,
  // clip) and creates the missing ones, and writes the version stamp. A
  // stored folder outside the home in use (plat::IsInsideHome: a profile
  // copied from another home) is not followed: the home's own folder takes
  // its place in the profile, and the user is told once.
  void ReadSettings();
  // The lock of the program folder (a file in it): two programs never hold
  // one data folder, whichever homes they run in. False when another program
  // holds it, or when the lock file cannot be made (the folder cannot be
  // written: m_lockProgramFolder.OpenError() says why).
  bool LockProgramFolder();
  // The default query address of web search engine 0 to 4 ("URL0".."URL4"),
  // of "SUPPORTHP" and of "CDDBHP".
  static std::string DefaultSearchUrl(int engine);
  static const char* DefaultSupportUrl();
  static const char* DefaultCddbUrl();
  // The stored addresses, for opening in the browser: empty unless the value
  // is an http or https address.
  std::string GetSearchUrl(int engine) const;
  std::string GetSupportUrl() const;
  std::string GetCddbUrl() const;
  static bool IsWebAddress(const std::string& url);

  // --- Sub-windows ------------------------------------------------------------
  void OpenDiscWindow(int value) override;
  void OpenTimerWindow() override;
  int OpenClipWindow(FunctionSlot sourceType, int discKey, int track, int value, int show) override;
  int OpenClipViewer() override;
  void ShowTrackClip(FunctionSlot sourceType, int discKey, int track, int value, int force) override;
  bool IsClipWindowVisible() const override;
  // The open frame of each kind (null: none).
  CAppFrameApi* GetFrame(WindowKind kind) const override;
  CDiscWinApi* GetSourceWindow() const override;
  CDiscWinApi* GetRecordingWindow() const override;
  CTimerWinApi* GetTimerWindow() const override;
  CClipWinApi* GetClipWindow() const override;
  CClipViewerApi* GetClipViewer() const override;
  // Takes a frame as the window of its kind (null: forgets it).
  void SetFrame(WindowKind kind, CAppFrameApi* frame) override;
  // Destroys the frame of a kind (it deletes itself with its window) and
  // forgets it.
  void CloseFrame(WindowKind kind) override;
  // Destroys every frame and forgets them (the closing flag is set
  // meanwhile).
  void CloseAllFrames();
  bool IsClosingWindows() const override { return m_bClosingWindows; }
  // From the main window's close on, every window goes.
  void SetClosingWindows() { m_bClosingWindows = true; }

  // --- Small services -----------------------------------------------------------
  // One turn of the message pump; whether the left mouse button is down now.
  bool PumpOneMessage() override;
  int DoWaitCursor(int step) override;
  void SetLibraryEffectSound(int on) override;
  int IsLibraryEffectSoundOn() const override { return m_nLibSound != 0 ? 1 : 0; }
  void SetEffectMuted(int muted) override { m_bEffectMuted = muted != 0 ? 1 : 0; }
  void GetProductName(std::string* out);
  void GetVersionText(std::string* out) const override;
  // The stamp of a product name and a version text: lower case, reversed,
  // 3 added to every byte.
  static std::string MakeVersionStamp(const std::string& product, const std::string& version);
  // Writes "AAA" when the stamp differs from the stored one; true when written.
  bool WriteVersionStamp(const std::string& stored);
  int InitComModule();
  void ExitComModule();
  void OnAppAbout() override;
  // The main window and the main bar view (set by the main frame).
  plat::Window* GetMainWnd() const override { return m_pMainWnd; }
  void SetMainWnd(plat::Window* wnd) { m_pMainWnd = wnd; }

  // --- Skinned dialog frame (skin_frame.cpp) ---------------------------------------
  void LoadSkinBitmaps();
  void FreeSkinBitmaps();
  void PaintSkinFrame(plat::Dc& dc, const plat::RECT& rc) const override;

  // --- Effect sounds (effect_sound.cpp) -----------------------------------------
  int PlayEffectSound(int index, int loop, int wait) override;
  int StopEffectSound(int wait) override;
  int SetLoopSound(int index, int channel) override;
  int GetLoopSound(int channel) const override;
  // The resource of a sound in a pattern (1 or 2), -1 for none.
  static int EffectSoundResource(int pattern, int index);
  // The 500 ms thread timer of the looped sounds (start-up and shut-down).
  void StartEffectTimer();
  void KillEffectTimer();
  // One tick of that timer.
  void OnEffectTimer();

  // --- Connecting to the equipment (connect.cpp) -----------------------------------
  int ConnectEquipment();
  // 1 supported, 0 foreign equipment, -1 a unit of the system did not answer.
  int IsSupportedEquipment(UnitPresence answered);
  bool WaitForFunctionReady();
  int GetRequiredUnits(UnitPresence* units);
  void SetNoConnectedMode();
  bool IsNoConnectedMode() const override { return m_nStartMode == kStartModeNoConnected; }
  // The tray icon is in place: its tip equals the internal name. The main
  // frame supplies the tip.
  bool IsTrayIconInPlace() const override;
  CCommDriver* GetLink() const override { return m_pLink.get(); }
  // What a volume bar uses: the link, whether the connected main unit is a
  // model the program does not know, and this object's message pump.
  VolumeBarContext MakeVolumeBarContext() override;
  // The watcher of the maker's other device programs (the start-up owns
  // it); null when there is none.
  CAppWatcher* GetWatcher() const override { return nullptr; }

  // --- The link watch (link_loss.h) ------------------------------------------------
  // Watches the link from now on (while the program drives the stereo).
  void StartLinkWatch();
  void StopLinkWatch();
  // The main frame's appmsg::kLinkLost.
  void OnLinkLostMessage();
  CLinkLoss* GetLinkLoss() const { return m_pLinkLoss.get(); }

  // ======================================================================
  // Data (declaration order of the application's fields).
  int m_nLooping = 0;
  std::uint8_t m_bEffectOn = 0;
  std::uint8_t m_bEffectMuted = 0;
  int m_nEffectPattern = 0;
  std::uint8_t m_bWaitCursor = 0;
  plat::Dialog* m_pModalDlg = nullptr;
  CQuendayDoc* m_pDoc = nullptr;
  plat::POINT m_ptBar;
  TextVariant m_textVariant = TextVariant::kFirst;
  int m_nToolBar = 0;
  int m_nReady = 0;
  std::string m_strAppPath;
  std::string m_strDbPath;
  std::string m_strSoundPath;
  std::string m_strJacketPath;
  std::string m_strClipPath;
  // The genre table over the program folder's genre file.
  std::unique_ptr<CGenreTable> m_pGenres;
  int m_nPort = 0;
  std::unique_ptr<CCommDriver> m_pLink;
  std::unique_ptr<CLinkLoss> m_pLinkLoss;  // goes before the link
  std::string m_strModel;
  UnitPresence m_dwUnits = 0;
  FunctionSlot m_nFunction = slot::kNone;
  int m_nTimeMode = 0;
  int m_nDebugLevel = 0;
  int m_nBarOffset = 0;
  plat::Window* m_pMainView = nullptr;
  int m_nStartMode = 0;
  int m_nEasyMode = 0;
  // The easy main bar, while the program has one. m_nEasyMode is the user's
  // choice (kept in the profile); only with an easy view does it take the
  // normal bar's place, so a program without one never has a dead bar.
  plat::Window* m_pEasyView = nullptr;
  bool IsEasyBarActive() const override { return m_nEasyMode != 0 && m_pEasyView != nullptr; }
  int m_nOperationRunning = 0;
  std::uint16_t m_wAdapterValue = 0;
  int m_nExitRequested = 0;
  int m_nTunerArea = 7;
  int m_nAccepted = 0;
  std::string m_strInternalName;
  int m_nStarting = 0;
  int m_nPcRemoteNotice = 0;
  bool m_bReloading = false;
  plat::InstanceLock m_lockInstance;
  plat::InstanceLock m_lockProgramFolder;
  std::array<int, 2> m_nFirmLimit = {-1, -1};
  std::array<plat::Bitmap, kPieceCount> m_bmSkinFrame;
  int m_nTunerSwitch = 0;
  std::unique_ptr<CMessagePopupDlg> m_pInfoPopup;
  int m_nLibSound = 0;
  std::array<int, 2> m_nLoopSound = {-1, -1};
  // The effect timer exists from start-up to shut-down; its thread timer
  // (m_nEffectTimer) runs only while a loop channel holds a sound.
  bool m_bEffectTimer = false;
  std::uintptr_t m_nEffectTimer = 0;
  std::uint8_t m_bLoopPlaying = 0;
  // The recording window's sounds: the play state of the destination deck
  // the effect-sound loop waits for (16 stop, 22 recording pause; 0 none),
  // and the flag set while a recording runs from its start.
  PlayState m_nAwaitedDeckState = PlayState::kNone;
  int m_nRecordingSound = 0;
  int m_nComInit = 0;

  plat::Window* m_pMainWnd = nullptr;

 protected:
  // Shows a box of the connection directly (system-modal where the caller
  // says so); the result is the button pressed.
  virtual int ConnectionBox(int stringId, unsigned style);
  // Work done during the fixed pause before connecting, within it.
  virtual void PrepareDuringPause() {}
  // Dispatches window messages for `ms` milliseconds of the process clock;
  // with watchUnitOff it ends early (and sets *unitOff) once the main unit
  // has turned itself off.
  void PumpFor(std::uint32_t ms, bool watchUnitOff, bool* unitOff);

 private:
  // Creates the window of a new frame of that kind and keeps it; false (and
  // the frame deleted) when there is none or its window fails.
  bool CreateFrame(WindowKind kind, int kindWord, const std::string& title);
  void ShowInfoPopup();
  void LoadVersionBlock();

  CPartRegistry m_parts;
  std::array<CAppFrameApi*, static_cast<std::size_t>(WindowKind::kCount)> m_frames{};
  CQuendayApp* m_pPrevious = nullptr;
  int m_nWaitCount = 0;
  bool m_bClosingWindows = false;
};
