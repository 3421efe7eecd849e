/*
 * Holds the factories that subsystems register and looks them up by key when a model, window or
 * dialog is wanted. Registering a key again replaces its earlier entry. A lookup that finds no
 * entry, or an entry holding an empty function, gives null or the caller's fallback value instead
 * of calling it. ResetToCore empties the maps and then runs RegisterCoreParts, the same function
 * that fills in the core's models.
 */
#include "app/part_registry.h"

#include "app/api/frames.h"
#include "app/api/recording.h"
#include "units/cd_deck.h"
#include "units/dvd_deck.h"
#include "units/md_deck.h"
#include "units/system_unit.h"
#include "units/tuner.h"

void CPartRegistry::RegisterModel(SourceId id, ModelFactory factory) { m_models[id] = std::move(factory); }

// The row goes in first, so a refused row leaves any factory already held for that id as it was.
bool CPartRegistry::AddSource(const SourceRow& row, ModelFactory factory) {
  if (!m_sources.AddRow(row)) return false;
  RegisterModel(row.id, std::move(factory));
  return true;
}

// The result points into the map: registering the id again changes the function behind it, and
// ResetToCore makes it dangle.
const CPartRegistry::ModelFactory* CPartRegistry::FindModelFactory(SourceId id) const {
  auto it = m_models.find(id);
  return it != m_models.end() && it->second ? &it->second : nullptr;
}

void CPartRegistry::RegisterWindow(WindowKind kind, WindowFactory factory) { m_windows[kind] = std::move(factory); }

CAppFrameApi* CPartRegistry::NewWindow(WindowKind kind, int kindWord) const {
  auto it = m_windows.find(kind);
  return it != m_windows.end() && it->second ? it->second(kindWord) : nullptr;
}

void CPartRegistry::RegisterDialog(DialogKind kind, DialogRunner run) { m_dialogs[kind] = std::move(run); }

int CPartRegistry::RunDialog(DialogKind kind, int argument, plat::Window* parent, int absent) const {
  auto it = m_dialogs.find(kind);
  return it != m_dialogs.end() && it->second ? it->second(argument, parent) : absent;
}

// The host pointer is kept, since it is set from outside and not by a registration.
void CPartRegistry::ResetToCore() {
  m_sources.Reset();
  m_models.clear();
  m_services.clear();
  m_kinds.clear();
  m_windows.clear();
  m_dialogs.clear();
  RegisterCoreParts(*this);
}

// The recording job's factory looks its kind up when called, so kinds may be registered after this
// runs. It captures the registry by reference, which holds because the registry itself stores the
// factory.
void RegisterCoreParts(CPartRegistry& registry) {
  // The recording job of the kind the document asks for: the MD deck's or
  // the hard-disk unit's, as their subsystems register them.
  registry.Provide<CAppRecJob>([&registry](const PartContext& c) { return registry.MakeKind<CAppRecJob>(c.recJobKind, c); });
  registry.RegisterModel(SourceId::kMainUnit, [](const PartContext& c) {
    return std::make_unique<CSystemUnit>(c.row->address, c.link, c.document);
  });
  registry.RegisterModel(SourceId::kCdChanger, [](const PartContext& c) {
    return std::make_unique<CCdDeck>(c.row->address, c.link, c.document, c.mainUnit, c.database);
  });
  registry.RegisterModel(SourceId::kDvdChanger, [](const PartContext& c) {
    return std::make_unique<CDvdDeck>(c.row->address, c.link, c.document, c.mainUnit, c.database, nullptr);
  });
  // One factory serves both MD rows; each deck gets its address from the row in the context.
  auto md = [](const PartContext& c) -> std::unique_ptr<CUnitComponent> {
    return std::make_unique<CMdDeck>(c.row->address, c.link, c.document, c.mainUnit, c.database, c.recJob);
  };
  registry.RegisterModel(SourceId::kMdA, md);
  registry.RegisterModel(SourceId::kMdB, md);
  registry.RegisterModel(SourceId::kTuner, [](const PartContext& c) {
    return std::make_unique<CHeldModel<CTuner>>(std::make_unique<CTuner>(c.row->address, c.link, c.document));
  });
}
