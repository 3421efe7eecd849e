#pragma once
// The frame windows of other subsystems as the application sees them.
//
// The subsystem that provides it sits above app/ and registers it with the
// part registry (app/part_registry.h); without it the application and the
// document go on as for a unit that is not connected.
//
// User-interface thread only.
#include <cstdint>
#include <string>
#include "units/source_type.h"


namespace plat {
class CView;
class Window;
}

// The main frame's status popup, for the sources that show their progress
// in it.
class CStatusPopupApi {
 public:
  // The kinds ShowStatusPopupText takes: open the popup, or ask it to go
  // (it stays until its two-second minimum is over).
  static constexpr int kShow = 5;
  static constexpr int kHide = 0;

  virtual ~CStatusPopupApi() = default;
  virtual bool IsStatusPopupShown() const = 0;
  // Kind 5 opens it with the text; any other kind asks to hide it.
  virtual int ShowStatusPopupText(int kind, const std::string& text, unsigned displayMs, int style) = 0;
  // Replaces the text of the open popup.
  virtual void SetStatusPopupText(const std::string& text) = 0;
};

// A frame window of another subsystem. The application creates the frame's
// window (GetFrameWindow()->CreateEx) and keeps the pointer; once its window
// exists the frame owns itself (it is deleted with its window, as the window
// layer's auto-delete does). A frame whose window could not be created is
// deleted by the application.
class CAppFrameApi {
 public:
  virtual ~CAppFrameApi() = default;
  virtual plat::Window* GetFrameWindow() = 0;
};

// The source window and the recording window (CDiscWinBase).
class CDiscWinApi : public CAppFrameApi {
 public:
  // 1 while the frame's view is hidden or closed, right after construction
  // and when the frame has no view; 0 while the view is shown.
  virtual int IsHidden() const = 0;
  // Stores the view's hidden flag (cleared after the window is shown again).
  virtual void SetHidden(int /*flag*/) {}
  // The frame holds its view (a frame whose view failed or went has none).
  virtual bool HasView() const { return true; }
  // The view is in the middle of work the program must not end under (an
  // MD edit, a title write): the close command waits until it is over.
  virtual bool IsViewBusy() const { return false; }
};

// The clock of the timer unit as the timer window last read it.
struct TimerClockRecord {
  static constexpr int kClockSet = 0x40;  // the unit's clock has been set
  int flags = 0;
  int weekday = 0;
  int hour = 0;
  int minute = 0;
};

// The timer window (CTimerWin).
class CTimerWinApi : public CAppFrameApi {
 public:
  // Creates and shows the timer-record and timer-play views.
  virtual void CreateViews() = 0;
  // Reads the timer unit's status into the window's flag byte and clock
  // fields; 0 on success.
  virtual int ReadTimerStatus() { return 0; }
  // The flag bits and clock fields last read.
  virtual void GetClockRecord(TimerClockRecord* out) const { *out = TimerClockRecord{}; }
  // A device report from the main frame's router (every report, in its
  // turn); true when the window took it.
  virtual bool OnDeviceEvent(unsigned /*code*/, std::uint32_t /*param*/) { return false; }
  // The stereo answers again after the link was lost: the reports of what
  // changed meanwhile (a program stored as the line went) never came, so a
  // shown window reads the unit's state, programs and clock again.
  virtual void ReadUnitAgain() {}
};

// The clip editor (CClipWin) and its view (CClipView).
class CClipWinApi : public CAppFrameApi {
 public:
  virtual int CreateEditorView(FunctionSlot sourceType, int discKey, int track, int value, int show) = 0;
  virtual int ShowEditor(FunctionSlot sourceType, int discKey, int track, int value, int foreground) = 0;
  // The editor's view exists and is visible.
  virtual bool IsViewVisible() const = 0;
  // The full-screen clip window exists.
  virtual bool HasFullScreen() const = 0;
  virtual void SaveClipDatabases() = 0;
  virtual void SelectTrackClip(FunctionSlot sourceType, int discKey, int track, int value, int background) = 0;
  // Removes a track's clip and gives up its pictures; 1 on success.
  virtual int DeleteTrackClip(FunctionSlot /*sourceType*/, int /*discKey*/, int /*track*/) { return 0; }
  // How many pictures a clip of a source holds (0: none, or unknown).
  virtual int GetClipCount(FunctionSlot /*sourceType*/, int /*clip*/) const { return 0; }
  // A device report from the main frame's router (every report, after the
  // timer window); true when the editor acted on it.
  virtual bool OnDeviceEvent(unsigned /*code*/, std::uint32_t /*param*/) { return false; }
};

// The clip viewer (CClipViewerWin).
class CClipViewerApi : public CAppFrameApi {
 public:
  virtual void CreateViewerView() = 0;
  virtual void ShowViewer() = 0;
  // Hides the viewer and tells every view so (the clip editor's Viewer
  // button becomes usable again).
  virtual void HideViewer() = 0;
};

// The easy main bar: the view the main frame shows in place of the normal
// bar while easy mode is on. Made through the part registry's window kind
// kEasyView; without one the frame stays on the normal bar.
class CEasyViewApi : public CAppFrameApi {
 public:
  // Creates the view as a visible child of the frame (it deletes itself
  // with its window).
  virtual bool CreateView(plat::Window* frame, unsigned childId) = 0;
  // The document's view object that takes the hints while the view shows.
  virtual plat::CView* GetDocView() = 0;
  // The frame's client size changed.
  virtual void LayoutParts(int cx, int cy) = 0;
  // The frame was activated (state != 0) or deactivated.
  virtual void OnActivate(int state) = 0;
  // Destroys the step panel of a running step-by-step recording (the
  // program gives the stereo up; the yield notice 0x801C follows).
  virtual void CloseStepPanel() {}
};
