#pragma once
// What the application core uses of the subsystems built on top of it: the
// frames of the source, recording, timer and clip windows, the recording
// job, the PC-side sources, the web radio, the hard-disk unit, the tuner's
// station database, the CD-information manager and the label exporter.
//
// Those subsystems sit above app/ and link against it, so the application
// and the document reach them only through the interfaces below. Each
// subsystem derives its classes from the interface it fills and registers
// one CNeighbourFactory with the application (CQuendayApp::SetNeighbours);
// a factory function that returns null means "that part is not in this
// program", and the application and the document then go on without it,
// as they do for a unit that is not connected.
//
// User-interface thread only.
#include <memory>
#include <string>

#include "platform/ui/message.h"
#include "units/cddb_service.h"
#include "units/disc_deck.h"
#include "units/preset_progress.h"
#include "units/unit_component.h"
#include "units/md_services.h"

namespace plat {
class Window;
}

class CCommDriver;
class CDiscDatabase;
class CSystemUnit;
class CTuner;
class CUnitDocument;

// --------------------------------------------------------------- windows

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
};

// The clip editor (CClipWin) and its view (CClipView).
class CClipWinApi : public CAppFrameApi {
 public:
  virtual int CreateEditorView(int sourceType, int discKey, int track, int value, int show) = 0;
  virtual int ShowEditor(int sourceType, int discKey, int track, int value, int foreground) = 0;
  // The editor's view exists and is visible.
  virtual bool IsViewVisible() const = 0;
  virtual void SaveClipDatabases() = 0;
  virtual void SelectTrackClip(int sourceType, int discKey, int track, int value, int background) = 0;
};

// The clip viewer (CClipViewerWin).
class CClipViewerApi : public CAppFrameApi {
 public:
  virtual void CreateViewerView() = 0;
  virtual void ShowViewer() = 0;
};

// ---------------------------------------------------------------- models

// The recording job as the application sees it: the units' CRecJob (what
// the MD decks use) with the operations the document calls. The recording
// subsystem's CRecJob (kind 3) and the hard-disk unit's CHdRecJob (kind 6)
// derive from it.
class CAppRecJob : public CRecJob {
 public:
  static constexpr int kKindMd = 3;
  static constexpr int kKindHd = 6;
  // Hands the job the device models (each may be null).
  virtual void AttachDevices(CDiscDeck* /*cd*/, CDiscDeck* /*mdA*/, CDiscDeck* /*pcCd*/,
                             CDiscDeck* /*audioFiles*/, CDiscDeck* /*hd*/, CDiscDeck* /*dvd*/) {}
};

// Extra operations of the PC-side models. Their classes derive from
// CDiscDeck (or CUnitComponent) and from the interface here; the document
// finds the interface with dynamic_cast.
class CMusicLibraryApi {
 public:
  virtual ~CMusicLibraryApi() = default;
  // CMusicLibDeck::StopPlayback.
  virtual void StopPlayback(int flag) = 0;
};

class CPcFunctionApi {
 public:
  virtual ~CPcFunctionApi() = default;
  // CPcFunction::Enable: with 0 the PC function is off afterwards.
  virtual int Enable(int on) = 0;
  // The PC-side slot the PC function drives now (19, 20 or 21; 255: none).
  virtual int GetPcSideSlot() const { return 255; }
  // CPcFunction::SetFunction (20 or 21): the unit switches to the PC
  // function, which then drives the music library or the web radio.
  virtual int SetFunction(int /*slot*/) { return 0; }
};

// The PC audio files' own operations (CFileMediaDeck).
class CFileMediaApi {
 public:
  virtual ~CFileMediaApi() = default;
  // The title of an album or folder record, or a state text.
  virtual int GetDiscText(int variant, std::string* out, int record) = 0;
  // 1 when the music file of a track (index from 0) no longer exists.
  virtual int IsTrackFileMissing(int index, int album) = 0;
};

class CHdUnitApi {
 public:
  virtual ~CHdUnitApi() = default;
  // CHdManager::SwitchFunction through the hard-disk model.
  virtual bool SwitchFunction(int input) = 0;
  // Selects and plays an album (or play list) when it is on the unit.
  virtual int SelectAlbum(int /*album*/) { return 0; }
  // Prepares the unit for a source window (stops a recording unit).
  virtual int StopForEdit() { return 0; }
  // The remote mode of the hard-disk manager; 0 ends it.
  virtual int SetRemoteMode(int /*mode*/) { return 0; }
};

// Objects the document only owns: the tuner's station database and the
// web-radio station list.
class CStationDatabaseApi {
 public:
  virtual ~CStationDatabaseApi() = default;
};

class CWebRadioStationListApi {
 public:
  virtual ~CWebRadioStationListApi() = default;
};

// The web radio is a CDiscDeck whose Stop stops the stream (the message
// popup's Stop button calls it).

// ------------------------------------------------------ CD information

// The CD-information manager (CCddbManagerWnd): the service the decks use
// (units/cddb_service.h) and the window the document creates for it.
class CCddbManagerApi : public CCddbService {
 public:
  // Creates the manager's window: a visible child named "CDDB" of the main
  // window with an empty rectangle.
  virtual bool CreateHostWindow(plat::Window* mainWindow) = 0;
};

// The label exporter (CLabelExport).
class CLabelExportApi {
 public:
  virtual ~CLabelExportApi() = default;
  virtual int GetSelectedProgram() const = 0;
  virtual void SetSelectedProgram(int kind) = 0;
  virtual bool IsProgramInstalled(int kind) const = 0;
};

// ------------------------------------------------------------- factory

// Creates the objects of the subsystems above the core. Every function
// returns null here: a program without that subsystem.
class CNeighbourFactory {
 public:
  virtual ~CNeighbourFactory() = default;

  // --- Frames (objects only; the application creates their windows) ---
  // kindWord: high byte 1 source window, 2 recording window.
  virtual CDiscWinApi* NewDiscWindow(int /*kindWord*/) { return nullptr; }
  virtual CTimerWinApi* NewTimerWindow() { return nullptr; }
  virtual CClipWinApi* NewClipWindow() { return nullptr; }
  virtual CClipViewerApi* NewClipViewer() { return nullptr; }

  // --- Models of the document ---
  virtual std::unique_ptr<CAppRecJob> NewRecJob(CSystemUnit* /*mainUnit*/, int /*kind*/) { return nullptr; }
  virtual std::unique_ptr<CDiscDeck> NewPcCdDeck(CCommDriver* /*link*/, CUnitDocument* /*doc*/,
                                                 CSystemUnit* /*mainUnit*/, CDiscDatabase* /*db*/,
                                                 plat::HWND /*mainWnd*/) {
    return nullptr;
  }
  virtual std::unique_ptr<CDiscDeck> NewAudioFileDeck(CCommDriver* /*link*/, CUnitDocument* /*doc*/,
                                                      CSystemUnit* /*mainUnit*/, CDiscDatabase* /*db*/,
                                                      plat::HWND /*mainWnd*/) {
    return nullptr;
  }
  virtual std::unique_ptr<CUnitComponent> NewPcFunction(CCommDriver* /*link*/, CUnitDocument* /*doc*/,
                                                        CSystemUnit* /*mainUnit*/) {
    return nullptr;
  }
  virtual std::unique_ptr<CDiscDeck> NewMusicLibDeck(CCommDriver* /*link*/, CUnitDocument* /*doc*/,
                                                     CSystemUnit* /*mainUnit*/, CDiscDatabase* /*db*/,
                                                     plat::HWND /*mainWnd*/) {
    return nullptr;
  }
  virtual std::unique_ptr<CWebRadioStationListApi> NewWebRadioStationList() { return nullptr; }
  virtual std::unique_ptr<CDiscDeck> NewWebRadioDeck(CCommDriver* /*link*/, CUnitDocument* /*doc*/,
                                                     CSystemUnit* /*mainUnit*/,
                                                     CWebRadioStationListApi* /*stations*/,
                                                     plat::HWND /*mainWnd*/) {
    return nullptr;
  }
  virtual std::unique_ptr<CDiscDeck> NewHdDeck(CCommDriver* /*link*/, CUnitDocument* /*doc*/,
                                               plat::HWND /*mainWnd*/, CSystemUnit* /*mainUnit*/,
                                               CAppRecJob* /*recJob*/) {
    return nullptr;
  }
  virtual std::unique_ptr<CStationDatabaseApi> NewStationDatabase(CTuner* /*tuner*/) { return nullptr; }
  virtual std::unique_ptr<CCddbManagerApi> NewCddbManager() { return nullptr; }
  virtual std::unique_ptr<CLabelExportApi> NewLabelExport() { return nullptr; }
  // The tuner's preset progress dialog (CPresetProgressDlg); null: none shown.
  virtual std::unique_ptr<CPresetProgress> NewPresetProgress() { return nullptr; }

  // --- Modal dialogs of other subsystems ---
  // The clock setting of the timer unit: the date-and-time dialog
  // (CDateTimeSetDlg) when dateAndTime, else the clock dialog
  // (CClockSetDlg), run modal over parent; the dialog's result. Without
  // them: IDCANCEL (2).
  virtual int RunClockDialog(bool /*dateAndTime*/, plat::Window* /*parent*/) { return 2; }
};
