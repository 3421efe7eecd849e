#pragma once
// What the windows and dialogs of the subsystems use of the application, in
// small interfaces by role: the program's objects, the modal dialog open now,
// sounds, waiting, frames and the settings the windows share. CAppHost is
// all of them; the application object implements it. A window or dialog is
// handed the roles it uses when it is made (a frame or dialog of the part
// registry from the registry's host, a child by the window that makes it)
// and keeps them, instead of reaching for the application object. A window
// made without them (a test's window on its own) behaves as with no
// equipment and no document.
//
// User-interface thread only.
#include <string>

#include "app/source_table.h"
#include "units/play_state.h"
#include "units/source_type.h"
#include "units/text_variant.h"

class CAppFrameApi;
class CAppWatcher;
class CClipViewerApi;
class CClipWinApi;
class CCommDriver;
class CDiscWinApi;
class CGenreTable;
class CPartRegistry;
class CQuendayDoc;
class CTimerWinApi;
struct VolumeBarContext;

namespace plat {
class Dc;
class Dialog;
class Window;
struct RECT;
}  // namespace plat

// The program's objects.
class CAppObjects {
 public:
  virtual ~CAppObjects() = default;

  // The document with the unit models (null before it exists and after it
  // is gone).
  virtual CQuendayDoc* Document() const = 0;
  // Takes a document as the program's one (null: forgets it).
  virtual void SetDocument(CQuendayDoc* doc) = 0;
  // The link to the stereo (null without one).
  virtual CCommDriver* GetLink() const = 0;
  virtual plat::Window* GetMainWnd() const = 0;
  // The main bar's view (null before it exists).
  virtual plat::Window* MainBarWindow() const = 0;
  // The main bar's view takes (or, null, gives up) its place.
  virtual void SetMainBarWindow(plat::Window* view) = 0;
  virtual CPartRegistry& Parts() = 0;
  // The genres of the disc databases (null before they are read).
  virtual const CGenreTable* Genres() const = 0;
  // What a volume bar uses: the link, whether the connected main unit is a
  // model the program does not know, and the host's message pump.
  virtual VolumeBarContext MakeVolumeBarContext() = 0;
  // The units the stereo answered present (presence:: bits; 0 without one).
  virtual UnitPresence UnitsPresent() const = 0;
  // The program runs without equipment ("No Connected").
  virtual bool IsNoConnectedMode() const = 0;
  // The start-up has finished: the main bar paints and takes input.
  virtual bool IsReady() const = 0;
  // The watcher of the maker's other device programs (null: none).
  virtual CAppWatcher* GetWatcher() const = 0;
  // The program lives on as a tray icon (after yielding the stereo to
  // another program): the icon's tip is the program's internal name.
  virtual bool IsTrayIconInPlace() const = 0;
};

// The modal dialog open now (closed by the program's own boxes and the
// power-off dialog).
class CAppModal {
 public:
  virtual ~CAppModal() = default;

  virtual plat::Dialog* ModalDialog() const = 0;
  virtual void SetModalDialog(plat::Dialog* dialog) = 0;
};

// A modal dialog that may be busy with work of its own, run further up the
// call chain of the window thread (the tuner preset dialog writing an
// area's presets): the program gives up the stereo only once it is done.
class CBusyDialogApi {
 public:
  virtual ~CBusyDialogApi() = default;
  virtual bool IsBusy() const = 0;
};

// The effect, loop and recording sounds.
class CAppSounds {
 public:
  virtual ~CAppSounds() = default;

  virtual int PlayEffectSound(int index, int loop, int wait) = 0;
  virtual int StopEffectSound(int wait) = 0;
  virtual int SetLoopSound(int index, int channel) = 0;
  virtual int GetLoopSound(int channel) const = 0;
  virtual int IsLibraryEffectSoundOn() const = 0;
  // Silences the effect sounds while a dubbing target plays (0: sounds again).
  virtual void SetEffectMuted(int muted) = 0;
  // The recording sound is on while a recording the program started runs.
  virtual void SetRecordingSound(int on) = 0;
  // The effect sounds' pattern (1 or 2; 0: off, no sound folder).
  virtual int EffectSoundPattern() const = 0;
  virtual void SetEffectSoundPattern(int pattern) = 0;
  // The music library's own effect sounds on or off (kept in the profile).
  virtual void SetLibraryEffectSound(int on) = 0;
};

// Waiting: the message pump, the wait cursor, the end of the program.
class CAppWaiting {
 public:
  virtual ~CAppWaiting() = default;

  // One turn of the message pump; whether the left mouse button is down now.
  virtual bool PumpOneMessage() = 0;
  virtual int DoWaitCursor(int step) = 0;
  virtual bool IsWaitCursorShown() const = 0;
  // The user asked the program to end.
  virtual bool IsExitRequested() const = 0;
  // The deck state a recording start waits for (0: none).
  virtual PlayState AwaitedDeckState() const = 0;
  virtual void SetAwaitedDeckState(PlayState state) = 0;
  // Set while a transport panel's Reload runs.
  virtual bool IsReloading() const { return false; }
  virtual void SetReloading(bool /*on*/) {}
};

// The frame windows: finding, opening and closing them.
class CAppFrames {
 public:
  virtual ~CAppFrames() = default;

  virtual CAppFrameApi* GetFrame(WindowKind kind) const = 0;
  virtual void SetFrame(WindowKind kind, CAppFrameApi* frame) = 0;
  virtual void CloseFrame(WindowKind kind) = 0;
  virtual CDiscWinApi* GetSourceWindow() const = 0;
  virtual CDiscWinApi* GetRecordingWindow() const = 0;
  virtual CTimerWinApi* GetTimerWindow() const = 0;
  virtual CClipWinApi* GetClipWindow() const = 0;
  virtual CClipViewerApi* GetClipViewer() const = 0;
  virtual void OpenTimerWindow() = 0;
  virtual int OpenClipWindow(FunctionSlot sourceType, int discKey, int track, int value, int show) = 0;
  virtual int OpenClipViewer() = 0;
  // A source or recording window (the window word with its kind flag).
  virtual void OpenDiscWindow(int value) = 0;
  // The clip of a track shown when clips show or play by themselves.
  virtual void ShowTrackClip(FunctionSlot sourceType, int discKey, int track, int value, int force) = 0;
  // The About dialog.
  virtual void OnAppAbout() = 0;
  // The clip window is open and its view shown.
  virtual bool IsClipWindowVisible() const = 0;
  // The skinned frame of a floating window around `rc`.
  virtual void PaintSkinFrame(plat::Dc& dc, const plat::RECT& rc) const = 0;
  // The sub-window the minimised bar hid and shows again when it is
  // restored: 1 the source window, 2 the recording window, 0 none. While
  // one is noted the source views leave the decks' select-mode bit alone.
  virtual int SubWindowToReopen() const { return 0; }
  // The program is closing its windows (for an exit, or to give the stereo
  // up): views ignore hints meanwhile.
  virtual bool IsClosingWindows() const { return false; }
};

// The settings the windows share.
class CAppSettings {
 public:
  virtual ~CAppSettings() = default;

  virtual std::string AppPath() const = 0;
  virtual std::string JacketPath() const = 0;
  virtual std::string ClipPath() const = 0;
  // The folder of the disc databases (empty: the program folder's default).
  virtual std::string DatabasePath() const = 0;
  // The version text the About box and the splash show.
  virtual void GetVersionText(std::string* out) const = 0;
  // The tuner's area (its band steps).
  virtual int TunerArea() const = 0;
  // The title text shown.
  virtual TextVariant ShownVariant() const = 0;
  virtual void SetShownVariant(TextVariant variant) = 0;
  // The source the main bar shows (a slot of the source table).
  virtual FunctionSlot CurrentFunction() const = 0;
  virtual void SetCurrentFunction(FunctionSlot slot) = 0;
  // The easy main bar is chosen (EasyMode) and shown.
  virtual int EasyMode() const = 0;
  virtual void SetEasyMode(int mode) = 0;
  virtual bool IsEasyBarActive() const = 0;
  // The notice that the stereo is driven from the PC is shown.
  virtual int PcRemoteNotice() const = 0;
  virtual void SetPcRemoteNotice(int shown) = 0;
  // The main bar's toolbar row shows.
  virtual int ToolbarShown() const = 0;
  virtual void SetToolbarShown(int shown) = 0;
  // The time display's mode (the time menu's choice; 0: the disc's total time).
  virtual int TimeMode() const = 0;
  virtual void SetTimeMode(int mode) = 0;
  // How far the main bar stands in from the left of the work area.
  virtual int BarOffset() const = 0;
};

// Every role at once: what the part registry hands its factories, and what a
// window keeps that makes children of several roles.
class CAppHost : public CAppObjects,
                 public CAppModal,
                 public CAppSounds,
                 public CAppWaiting,
                 public CAppFrames,
                 public CAppSettings {};

// The host's document; null without a host or before the document exists.
inline CQuendayDoc* DocumentOf(const CAppObjects* host) { return host != nullptr ? host->Document() : nullptr; }
