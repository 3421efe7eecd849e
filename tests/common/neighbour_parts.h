/*
 * Routes the registry's requests for windows, parts, models and dialogs to one factory object that
 * a test can override piece by piece. Install wraps the factory's functions in lambdas, and each
 * lambda picks the arguments its function needs out of the request's word or context. Nothing is
 * made at installation: a function runs when the registry calls its lambda, so an override may
 * decide then what to return. The lambdas share one plain pointer to the factory, which must
 * therefore outlive its registrations.
 */
#pragma once
// Test stand-ins for the subsystems above the application core: a class
// with one overridable function per part (each returning "not in this
// program" by default), installed into the application's part registry.
// Installing replaces whatever the subsystems registered before; null
// leaves only the core.
#include <memory>

#include "app/api/cddb.h"
#include "app/api/frames.h"
#include "app/api/label_export.h"
#include "app/api/radio.h"
#include "app/api/recording.h"
#include "app/part_registry.h"
#include "tests/common/neighbour_parts.h"
#include "app/quenday_app.h"
#include "units/preset_progress.h"

namespace testparts {

// The window functions return plain pointers while the part and deck functions return unique_ptr,
// so an override hands over ownership only in the latter. Overriding one function leaves the
// others at their defaults.
class NeighbourFactory {
 public:
  virtual ~NeighbourFactory() = default;

  // kindWord: high byte 1 source window, 2 recording window.
  virtual CDiscWinApi* NewDiscWindow(int /*kindWord*/) { return nullptr; }
  virtual CTimerWinApi* NewTimerWindow() { return nullptr; }
  virtual CClipWinApi* NewClipWindow() { return nullptr; }
  virtual CClipViewerApi* NewClipViewer() { return nullptr; }

  virtual std::unique_ptr<CAppRecJob> NewRecJob(CSystemUnit* /*mainUnit*/, int /*kind*/) { return nullptr; }
  virtual std::unique_ptr<CDiscDeck> NewPcCdDeck(CCommDriver*, CUnitDocument*, CSystemUnit*, CDiscDatabase*,
                                                 plat::HWND) {
    return nullptr;
  }
  virtual std::unique_ptr<CDiscDeck> NewAudioFileDeck(CCommDriver*, CUnitDocument*, CSystemUnit*, CDiscDatabase*,
                                                      plat::HWND) {
    return nullptr;
  }
  virtual std::unique_ptr<CUnitComponent> NewPcFunction(CCommDriver*, CUnitDocument*, CSystemUnit*) {
    return nullptr;
  }
  virtual std::unique_ptr<CDiscDeck> NewMusicLibDeck(CCommDriver*, CUnitDocument*, CSystemUnit*, CDiscDatabase*,
                                                     plat::HWND) {
    return nullptr;
  }
  virtual std::unique_ptr<CWebRadioStationListApi> NewWebRadioStationList() { return nullptr; }
  // Takes the station list where the other decks take the disc database.
  virtual std::unique_ptr<CDiscDeck> NewWebRadioDeck(CCommDriver*, CUnitDocument*, CSystemUnit*,
                                                     CWebRadioStationListApi*, plat::HWND) {
    return nullptr;
  }
  // The window comes before the main unit here, unlike in the other deck functions; keep that
  // order in an override and in the call in Install.
  virtual std::unique_ptr<CDiscDeck> NewHdDeck(CCommDriver*, CUnitDocument*, plat::HWND, CSystemUnit*,
                                               CAppRecJob*) {
    return nullptr;
  }
  virtual std::unique_ptr<CStationDatabaseApi> NewStationDatabase(CTuner*) { return nullptr; }
  virtual std::unique_ptr<CCddbManagerApi> NewCddbManager() { return nullptr; }
  virtual std::unique_ptr<CLabelExportApi> NewLabelExport() { return nullptr; }
  virtual std::unique_ptr<CPresetProgress> NewPresetProgress() { return nullptr; }
  // IDCANCEL (2) without a dialog.
  virtual int RunClockDialog(bool /*dateAndTime*/, plat::Window* /*parent*/) { return 2; }
};

// Registers every part of `f` with `registry` (after resetting it to the
// core); null: the core only.
inline void Install(CPartRegistry& registry, NeighbourFactory* f) {
  // The reset comes before the null check, so passing null still removes an earlier factory's
  // registrations. Do that before destroying a factory whose registry lives on.
  registry.ResetToCore();
  if (f == nullptr) return;
  using C = const PartContext&;
  // The source and recording windows share one function, so the word is passed on whole: a word of
  // 0x0200 has high byte 2 and asks for the recording window.
  registry.RegisterWindow(WindowKind::kSourceWindow, [f](int word) { return f->NewDiscWindow(word); });
  registry.RegisterWindow(WindowKind::kRecordingWindow, [f](int word) { return f->NewDiscWindow(word); });
  // The timer and clip windows have a function each, so their word is dropped.
  registry.RegisterWindow(WindowKind::kTimerWindow, [f](int) { return f->NewTimerWindow(); });
  registry.RegisterWindow(WindowKind::kClipEditor, [f](int) { return f->NewClipWindow(); });
  registry.RegisterWindow(WindowKind::kClipViewer, [f](int) { return f->NewClipViewer(); });
  // The kind of job travels in the context's recJobKind, not in a word as for windows.
  registry.Provide<CAppRecJob>([f](C c) { return f->NewRecJob(c.mainUnit, c.recJobKind); });
  registry.Provide<CWebRadioStationListApi>([f](C) { return f->NewWebRadioStationList(); });
  registry.Provide<CStationDatabaseApi>([f](C c) { return f->NewStationDatabase(c.tuner); });
  registry.Provide<CCddbManagerApi>([f](C) { return f->NewCddbManager(); });
  registry.Provide<CLabelExportApi>([f](C) { return f->NewLabelExport(); });
  registry.Provide<CPresetProgress>([f](C) { return f->NewPresetProgress(); });
  // The registry passes an int and the factory takes a bool: 0 becomes false, any other value
  // true. The dialog's result goes back unchanged.
  registry.RegisterDialog(DialogKind::kClockSetting,
                          [f](int withDate, plat::Window* parent) { return f->RunClockDialog(withDate != 0, parent); });
  // The stated return type turns the deck pointer into the component pointer that models are
  // registered with; a null deck stays null. The context's fields are handed on unchecked.
  registry.RegisterModel(SourceId::kPcCd, [f](C c) -> std::unique_ptr<CUnitComponent> {
    return f->NewPcCdDeck(c.link, c.document, c.mainUnit, c.database, c.mainWindow);
  });
  registry.RegisterModel(SourceId::kAudioFiles, [f](C c) -> std::unique_ptr<CUnitComponent> {
    return f->NewAudioFileDeck(c.link, c.document, c.mainUnit, c.database, c.mainWindow);
  });
  // No return type is stated because NewPcFunction already returns a component pointer.
  registry.RegisterModel(SourceId::kPcFunction, [f](C c) { return f->NewPcFunction(c.link, c.document, c.mainUnit); });
  registry.RegisterModel(SourceId::kMusicLibrary, [f](C c) -> std::unique_ptr<CUnitComponent> {
    return f->NewMusicLibDeck(c.link, c.document, c.mainUnit, c.database, c.mainWindow);
  });
  // The station list comes from the context, not from a call to NewWebRadioStationList, so an
  // override sees whichever list the requester put there.
  registry.RegisterModel(SourceId::kWebRadio, [f](C c) -> std::unique_ptr<CUnitComponent> {
    return f->NewWebRadioDeck(c.link, c.document, c.mainUnit, c.webStations, c.mainWindow);
  });
  // The recording job also comes from the context; this lambda makes none itself.
  registry.RegisterModel(SourceId::kHdUnit, [f](C c) -> std::unique_ptr<CUnitComponent> {
    return f->NewHdDeck(c.link, c.document, c.mainWindow, c.mainUnit, c.recJob);
  });
}

// Changes only the application's registrations. Parts it has already obtained stay as they are, so
// call this before the application asks for the part under test.
inline void SetNeighbours(CQuendayApp& app, NeighbourFactory* f) { Install(app.Parts(), f); }

}  // namespace testparts
