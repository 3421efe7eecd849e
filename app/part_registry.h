#pragma once
// The part registry: what the subsystems above the application core add to
// one program. Each subsystem registers, from its own folder, the factories
// of its source models (by the source's row, source_table.h), the services
// the document owns (the recording job, the station database, the
// CD-information manager, ...), the frame windows it provides (by window
// kind) and its modal dialogs (by dialog kind). A part nobody registered is
// not in this program: the application and the document go on without it,
// as they do for a unit that is not connected.
//
// The program's subsystems register through one generated function,
// RegisterProgramParts (one line in each subsystem's CMakeLists.txt:
// tavrel_program_parts(<target> <function>)). The application object
// registers the core's own models (the main unit and the stereo's units) on
// construction.
//
// User-interface thread only.
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <utility>

#include "app/source_table.h"
#include "platform/ui/message.h"
#include "units/unit_component.h"

namespace plat {
class Window;
}

class CAppFrameApi;
class CAppHost;
class CAppRecJob;
class CCommDriver;
class CDiscDatabase;
class CSystemUnit;
class CTuner;
class CUnitDocument;
class CWebRadioStationListApi;

// What a factory is given: the link, the document, the main unit (once it
// exists), the row's database, the main window and the document's services
// made so far.
struct PartContext {
  const SourceRow* row = nullptr;
  CCommDriver* link = nullptr;
  CUnitDocument* document = nullptr;
  CSystemUnit* mainUnit = nullptr;
  CDiscDatabase* database = nullptr;
  plat::HWND mainWindow = nullptr;
  CAppRecJob* recJob = nullptr;
  // The kind of recording job wanted (CAppRecJob::kKindMd or kKindHd).
  int recJobKind = 0;
  CWebRadioStationListApi* webStations = nullptr;
  CTuner* tuner = nullptr;
  // The application the made objects' windows use (null in a registry of
  // its own).
  CAppHost* host = nullptr;
};

// A model that is not a unit component itself (the tuner), held as one so
// that the document creates, starts and routes it like the rest.
template <class T>
class CHeldModel : public CUnitComponent {
 public:
  explicit CHeldModel(std::unique_ptr<T> model) : CUnitComponent(0, nullptr, nullptr), m_model(std::move(model)) {}
  T* Get() const { return m_model.get(); }
  int Refresh() override { return m_model->Refresh(); }
  bool OnDeviceEvent(DeviceEventCode code, std::uint32_t param) override { return m_model->OnDeviceEvent(code, param); }

 private:
  std::unique_ptr<T> m_model;
};

// Modal dialogs other subsystems run for the core.
enum class DialogKind : int {
  // The clock setting of the timer unit; argument 1: with the date.
  kClockSetting,
  // The recording level of a recorder; argument: its function code (3 the
  // MD deck MD-A, 13 the hard-disk unit).
  kRecordingLevel,
  // The web radio's preset memory (argument not used).
  kWebRadioPresets,
  // The recording target's recording options; argument: the target's
  // source type (1 MD, 13 hard-disk unit).
  kRecSetup,
  // The disc search; on OK with a library or hard-disk search its results
  // show in the main frame. Argument: the opener's source type.
  kDiscSearch,
};

class CPartRegistry {
 public:
  using ModelFactory = std::function<std::unique_ptr<CUnitComponent>(const PartContext&)>;
  using WindowFactory = std::function<CAppFrameApi*(int kindWord)>;
  using DialogRunner = std::function<int(int argument, plat::Window* parent)>;

  CPartRegistry() = default;
  CPartRegistry(const CPartRegistry&) = delete;
  CPartRegistry& operator=(const CPartRegistry&) = delete;

  // The application whose registry this is: the window and dialog factories
  // hand it to what they make (null in a registry of its own, as a test's).
  void SetHost(CAppHost* host) { m_pHost = host; }
  CAppHost* Host() const { return m_pHost; }

  // --- Sources ---------------------------------------------------------------
  CSourceTable& Sources() { return m_sources; }
  const CSourceTable& Sources() const { return m_sources; }
  // The model factory of a row of the table (replacing an earlier one).
  void RegisterModel(SourceId id, ModelFactory factory);
  // A row of the subsystem's own with its factory; false when the table
  // refuses the row.
  bool AddSource(const SourceRow& row, ModelFactory factory);
  const ModelFactory* FindModelFactory(SourceId id) const;

  // --- Services the document owns ---------------------------------------------
  template <class Api>
  void Provide(std::function<std::unique_ptr<Api>(const PartContext&)> factory) {
    auto slot = std::make_unique<ServiceSlot<Api>>();
    slot->make = std::move(factory);
    m_services[std::type_index(typeid(Api))] = std::move(slot);
  }
  // A new object of the service, or null when nobody provides it.
  template <class Api>
  std::unique_ptr<Api> Make(const PartContext& context) const {
    auto it = m_services.find(std::type_index(typeid(Api)));
    if (it == m_services.end()) return nullptr;
    const auto& make = static_cast<const ServiceSlot<Api>&>(*it->second).make;
    return make ? make(context) : nullptr;
  }
  template <class Api>
  bool Provides() const {
    return m_services.count(std::type_index(typeid(Api))) != 0;
  }
  // A service that comes in kinds, each from the subsystem that has it (the
  // recording job: CAppRecJob::kKindMd, kKindHd). The core provides the
  // service itself by making the kind the context asks for; a kind nobody
  // registered is absent.
  template <class Api>
  void ProvideKind(int kind, std::function<std::unique_ptr<Api>(const PartContext&)> factory) {
    auto slot = std::make_unique<ServiceSlot<Api>>();
    slot->make = std::move(factory);
    m_kinds[{std::type_index(typeid(Api)), kind}] = std::move(slot);
  }
  template <class Api>
  std::unique_ptr<Api> MakeKind(int kind, const PartContext& context) const {
    auto it = m_kinds.find({std::type_index(typeid(Api)), kind});
    if (it == m_kinds.end()) return nullptr;
    const auto& make = static_cast<const ServiceSlot<Api>&>(*it->second).make;
    return make ? make(context) : nullptr;
  }
  // Whether a kind has a factory (one registered as null has none).
  template <class Api>
  bool ProvidesKind(int kind) const {
    auto it = m_kinds.find({std::type_index(typeid(Api)), kind});
    return it != m_kinds.end() && static_cast<bool>(static_cast<const ServiceSlot<Api>&>(*it->second).make);
  }

  // --- Frame windows -----------------------------------------------------------
  void RegisterWindow(WindowKind kind, WindowFactory factory);
  // The frame object (its window not created yet), or null.
  CAppFrameApi* NewWindow(WindowKind kind, int kindWord) const;

  // --- Dialogs -----------------------------------------------------------------
  void RegisterDialog(DialogKind kind, DialogRunner run);
  // The dialog's result; `absent` when no subsystem provides it.
  int RunDialog(DialogKind kind, int argument, plat::Window* parent, int absent) const;

  // Forgets everything the subsystems registered and the rows they added:
  // only the core's models are left.
  void ResetToCore();

 private:
  struct ServiceSlotBase {
    virtual ~ServiceSlotBase() = default;
  };
  template <class Api>
  struct ServiceSlot : ServiceSlotBase {
    std::function<std::unique_ptr<Api>(const PartContext&)> make;
  };

  CAppHost* m_pHost = nullptr;
  CSourceTable m_sources;
  std::map<SourceId, ModelFactory> m_models;
  std::map<std::type_index, std::unique_ptr<ServiceSlotBase>> m_services;
  std::map<std::pair<std::type_index, int>, std::unique_ptr<ServiceSlotBase>> m_kinds;
  std::map<WindowKind, WindowFactory> m_windows;
  std::map<DialogKind, DialogRunner> m_dialogs;
};

// The models of the core: the main unit, the CD and DVD changers, the MD
// decks and the tuner.
void RegisterCoreParts(CPartRegistry& registry);

// Every subsystem linked into the program (generated by the build).
void RegisterProgramParts(CPartRegistry& registry);
