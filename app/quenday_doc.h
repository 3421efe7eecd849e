#pragma once
// CQuendayDoc: the program's one document. It owns everything that models
// the connected system: the six disc databases, the main-unit model, the
// models of the CD and DVD changers, the two MD decks, the tuner, the
// hard-disk unit and the PC-side sources, the recording job, the tuner's
// station database, the web-radio station list, the CD-information manager,
// the label exporter and the document-wide focus highlight.
//
// CreateComponents decides from the units that answered the link which
// models exist, creates them in a fixed order and starts them. Every model
// tells the views of its changes through the document's update-all-views.
// The document fills the hooks the models use to reach their neighbours
// (CUnitDocument). On destruction it saves the input assignments of the
// PC-CD and AudioFile functions and the model name, and deletes all it owns.
//
// Which models exist, and in which order they are created and started, is
// read from the application's source table (source_table.h); their
// factories and the services the document owns come from the part registry
// (part_registry.h). A model or service nobody registered is not created.
//
// User-interface thread only.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app_unit_timers.h"
#include "app/source_table.h"
#include "link/wire.h"
#include "platform/ui/message.h"
#include "skin/focus_highlight.h"
#include "units/unit_document.h"

class CAppRecJob;
class CCddbManagerApi;
class CCdDeck;
class CDiscDatabase;
class CDiscDeck;
class CDvdDeck;
class CLabelExportApi;
class CMdDeck;
class CPartRegistry;
struct PartContext;
class CAppHost;
class CStationDatabaseApi;
class CSystemUnit;
class CTuner;
class CUnitComponent;
class CWebRadioStationListApi;

// Which "PC-CD" and "AUFILE" input assignments are kept at exit: the codes
// of the inputs the option dialog offers (9 to 13, 17 and 18); any other is
// stored as 255.
int KeepInputAssignment(int code);

class CQuendayDoc : public CUnitDocument {
 public:
  // The databases, in the order of the member table: the source table's
  // kinds (docdb::Kind) under the names the document's callers use.
  using DbKind = docdb::Kind;
  static constexpr DbKind kDbCd = docdb::kCd;
  static constexpr DbKind kDbMdA = docdb::kMdA;
  static constexpr DbKind kDbMdB = docdb::kMdB;
  static constexpr DbKind kDbPcCd = docdb::kPcCd;
  static constexpr DbKind kDbMusicLibrary = docdb::kMusicLibrary;
  static constexpr DbKind kDbAudioFiles = docdb::kAudioFiles;
  static constexpr DbKind kDbCount = docdb::kCount;
  // The client number of the document with the CD-information manager.
  static constexpr int kCddbClient = 4;

  // The host is the application that makes the document (null: a document
  // on its own, without parts, link or main window).
  explicit CQuendayDoc(CAppHost* host);
  ~CQuendayDoc() override;

  // The framework's initialisation: registers the document with its host
  // and creates the label exporter. 1.
  int OnNewDocument();

  // Creates and starts the models: 0, or the first failing start's result.
  int CreateComponents();
  void OpenDatabases(UnitPresence units);
  // Opens the file; a missing file is created first, a damaged one is set
  // aside and made afresh, one that can be neither opened nor made stays
  // as it is with the database closed (app/database_files.h). The user is
  // told of both.
  static void OpenDatabaseFile(const std::string& path, CDiscDatabase* database, int fileType);
  int CreateCddbManager();

  // --- CD information ------------------------------------------------------------
  void SetLookupTarget(CDiscDatabase* database, int record);
  void OnCddbMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);
  // Variant kind 1 the first text variant, else the second; track 0 the disc;
  // artistFlag 0 the title, 1 the artist. The setter refuses a double-byte
  // character in a first-variant text with -8009 and writes nothing.
  int SetLookupText(int variantKind, std::string_view text, int track, int artistFlag);
  int GetLookupText(int variantKind, std::string* out, int track, int artistFlag);
  // A character of the text is a lead byte of the double-byte code page.
  static bool HasDoubleByteText(std::string_view text);

  // --- Label exporter ---------------------------------------------------------------
  int GetLabelExportKind() const;
  void SetLabelExportKind(int kind);
  bool IsLabelProgramPresent(int kind) const;

  // --- Models -------------------------------------------------------------------------
  // The model of a source, null when it was not created.
  CUnitComponent* GetModel(SourceId id) const;
  // The disc-deck model of a source, null when it is none or was not created.
  CDiscDeck* GetDeck(SourceId id) const;
  // The disc-deck model that drives a function slot.
  CDiscDeck* GetDeckOfSlot(FunctionSlot slot) const;
  CSystemUnit* GetMainUnit() const;
  CCdDeck* GetCdChanger() const;
  CDvdDeck* GetDvdChanger() const;
  CMdDeck* GetMdA() const;
  CMdDeck* GetMdB() const;
  CTuner* GetTuner() const;
  CDiscDeck* GetPcCd() const { return GetDeck(SourceId::kPcCd); }
  CDiscDeck* GetAudioFiles() const { return GetDeck(SourceId::kAudioFiles); }
  CUnitComponent* GetPcFunction() const { return GetModel(SourceId::kPcFunction); }
  // The PC-side slot the PC function drives now (20 or 21); PC LIBRARY (19)
  // without a PC function or while it names none.
  FunctionSlot GetPcSideSlot() const;
  CDiscDeck* GetMusicLibrary() const { return GetDeck(SourceId::kMusicLibrary); }
  CDiscDeck* GetHdUnit() const { return GetDeck(SourceId::kHdUnit); }
  CDiscDeck* GetWebRadio() const { return GetDeck(SourceId::kWebRadio); }
  // The models in the order their rows give (those not created left out).
  std::vector<std::pair<const SourceRow*, CUnitComponent*>> ModelsInRouteOrder() const;
  CAppRecJob* GetRecJob() const { return m_pRecJob.get(); }
  CStationDatabaseApi* GetStationDatabase() const { return m_pStations.get(); }
  CWebRadioStationListApi* GetWebRadioStations() const { return m_pWebStations.get(); }
  CCddbManagerApi* GetCddbManager() const { return m_pCddb.get(); }
  CLabelExportApi* GetLabelExport() const { return m_pLabel.get(); }
  CDiscDatabase* GetDatabase(DbKind kind) const;
  // Live records of the CD and MD-A disc databases, plus the PC CD
  // database when the system has the PC CD source; a missing database
  // counts 0.
  int CountRegisteredDiscs() const;
  CFocusHighlight& GetFocusHighlight() { return m_focus; }
  // The DVD changer's disc kind of a disc argument; 0 without the model.
  int GetDvdDiscKind(int disc) const;
  // The recording deck leaves the PC's remote mode: MD-A, or the hard-disk
  // unit when there is no MD-A (the exits while the recording window shows).
  void EndRecordingRemoteMode();

  // --- Hooks of the models (CUnitDocument) ------------------------------------------
  bool HasModel(DocModel model) const override;
  void StopModel(DocModel model) override;
  void StopMusicLibraryPlayback(int arg) override;
  void EnablePcFunction(int on) override;
  void SwitchHdFunction(int input) override;
  void SelectMdInput(int input) override;
  void NotifyMdDialog(int open) override;
  void SetAppFunction(FunctionSlot slot) override;
  plat::HWND GetMainWindow() const override;
  plat::LRESULT SendWindowMessage(plat::HWND hwnd, plat::UINT msg, plat::WPARAM w, plat::LPARAM l) override;
  bool PostWindowMessage(plat::HWND hwnd, plat::UINT msg, plat::WPARAM w, plat::LPARAM l) override;
  CUnitTimers* GetTimers() override { return &m_timers; }
  std::unique_ptr<CPresetProgress> CreatePresetProgress() override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;

 private:
  CDiscDeck* DeckOf(DocModel model) const;
  const CPartRegistry* Parts() const;
  PartContext ContextFor(const SourceRow* row) const;
  // Creates (before) or starts (after the model's start) a row's companion.
  void MakeCompanion(const SourceRow& row, Companion when);
  // Creates the model of a row when its unit answered, the main unit has its
  // capability and a factory is registered; null otherwise.
  CUnitComponent* CreateModel(const CPartRegistry& parts, const SourceRow& row, UnitPresence units);
  // Deletes a model and its place.
  void DropModel(SourceId id);

  struct ModelEntry {
    std::unique_ptr<CUnitComponent> model;
    CDiscDeck* deck = nullptr;  // the model as a disc deck, when it is one
  };
  // The models by source, and the order they were created in.
  std::map<SourceId, ModelEntry> m_models;
  std::vector<SourceId> m_created;
  std::array<std::unique_ptr<CDiscDatabase>, kDbCount> m_databases;
  std::unique_ptr<CStationDatabaseApi> m_pStations;
  std::unique_ptr<CWebRadioStationListApi> m_pWebStations;
  CDiscDatabase* m_pLookupDb = nullptr;
  int m_nLookupRecord = -1;
  std::unique_ptr<CAppRecJob> m_pRecJob;
  std::unique_ptr<CCddbManagerApi> m_pCddb;
  CFocusHighlight m_focus;
  std::unique_ptr<CLabelExportApi> m_pLabel;
  CAppUnitTimers m_timers;
  CAppHost* m_pHost;
};
