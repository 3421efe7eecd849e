/*
 * Finds the rows, decks, databases and recording state that belong to a source, and holds the
 * state a pane part keeps about the source it shows. The lookups go from the application's objects
 * to the document and on to the wanted object; where a link is absent they give null, 0 or -1, so
 * callers test the result and not the steps. CSourcePart runs them on construction and keeps the
 * deck, tuner, station database and current item. BindSource later renews only the source type,
 * the deck and, if there is a deck, the item. The display flags kept beside them decide the
 * display mode and whether the part belongs to the dubbing window.
 */
#include "panes/source_part.h"
#include "app/api/recording.h"

#include "app/api/frames.h"
#include "app/api/pc_sources.h"
#include "app/part_registry.h"
#include "app/api/app_host.h"
#include "app/quenday_doc.h"
#include "platform/ui/window.h"
#include "skin/mode_button.h"
#include "units/disc_deck.h"
#include "units/dvd_deck.h"
#include "units/system_unit.h"
#include "units/tuner.h"
#include "units/update_hint.h"

CQuendayDoc* PaneDocument(const CAppObjects* host) { return DocumentOf(host); }

// The caller owns the returned button. Its selector state comes from the part registry and needs
// the document, so without a host the button is returned without one.
std::unique_ptr<CModeButton> NewModeButton(CAppObjects* host, plat::Window* owner, int modeType, FunctionSlot sourceType) {
  auto button = std::make_unique<CModeButton>(owner, modeType, sourceType);
  if (host != nullptr) {
    PartContext context;
    context.document = PaneDocument(host);
    button->SetState(host->Parts().Make<CModeSelectorState>(context));
  }
  return button;
}

namespace {

// The row of each database index: 1 CD, 2 MD-A, 3 PC music files, 5 PC CD,
// 6 music library.
struct DbIndexRow {
  // CopyFieldOf in the title copy switches on these same numbers, so changing one here also
  // changes which title field is copied.
  int index;
  docdb::Kind kind;
};
constexpr DbIndexRow kDbIndexRows[] = {
    {1, docdb::kCd},    {2, docdb::kMdA},          {3, docdb::kAudioFiles},
    {5, docdb::kPcCd},  {6, docdb::kMusicLibrary},
};

}  // namespace

const SourceRow* SourceRowOfSlot(CAppObjects* host, FunctionSlot sourceType) {
  // Without a host the built-in rows answer, so a source's facts can be read before the
  // application's registry is at hand.
  return host != nullptr ? host->Parts().Sources().FindBySlot(sourceType) : BuiltInRowOf(sourceType);
}

CDiscDeck* GetSourceDevice(const CAppObjects* host, FunctionSlot sourceType) {
  CQuendayDoc* doc = PaneDocument(host);
  return doc != nullptr ? doc->GetDeckOfSlot(sourceType) : nullptr;
}

// Never gives null: an unknown source yields one shared empty row, so callers can read a field
// such as fileCollection directly. Use SourceRowOfSlot where an unknown source has to be told
// apart.
const SourceRow& Facts(CAppObjects* host, FunctionSlot sourceType) {
  static const SourceRow kNoFacts = [] {
    SourceRow none{};
    none.name = "none";
    none.slot = slot::kNone;
    return none;
  }();
  const SourceRow* row = SourceRowOfSlot(host, sourceType);
  return row != nullptr ? *row : kNoFacts;
}

bool IsListedSource(FunctionSlot sourceType) {
  return IsDiscSource(sourceType) || sourceType == slot::kTuner || sourceType == slot::kWebRadio;
}

int GetViewKind(CAppObjects* host, FunctionSlot sourceType) {
  if (const SourceRow* row = SourceRowOfSlot(host, sourceType)) return static_cast<int>(row->paneView);
  // A number that names no function opens the window in a mode of its own.
  if (SlotNumber(sourceType) >= 0 && !IsFunctionSlot(sourceType)) return SlotNumber(sourceType);
  return 0;
}

CDiscDatabase* GetDiscDatabase(const CAppObjects* host, int index) {
  CQuendayDoc* doc = PaneDocument(host);
  if (doc == nullptr) return nullptr;
  for (const DbIndexRow& r : kDbIndexRows)
    if (r.index == index) return doc->GetDatabase(r.kind);
  // Also reached for an index without a row, such as 4 or the -1 that GetDiscDatabaseIndex
  // returns, so its result can be passed in unchecked.
  return nullptr;
}

int GetDiscDatabaseIndex(CAppObjects* host, FunctionSlot sourceType) {
  const SourceRow* row = SourceRowOfSlot(host, sourceType);
  if (row == nullptr) return -1;
  for (const DbIndexRow& r : kDbIndexRows) {
    if (r.kind != row->database) continue;
    // A source that owns its database gets the index at once, with or without a deck.
    if (!row->borrowsDatabase) return r.index;
    CQuendayDoc* doc = PaneDocument(host);
    CDiscDeck* deck = doc != nullptr ? doc->GetDeck(row->id) : nullptr;
    CDiscDatabase* db = doc != nullptr ? doc->GetDatabase(r.kind) : nullptr;
    // A borrowed database counts only while the deck really works on it. If the deck is absent or
    // uses another database the answer is -1, which CopyTitles takes as nothing to copy.
    return deck != nullptr && db != nullptr && deck->GetDatabase() == db ? r.index : -1;
  }
  return -1;
}

int GetRecordingState(const CAppObjects* host) {
  CQuendayDoc* doc = PaneDocument(host);
  const CAppRecJob* job = doc != nullptr ? doc->GetRecJob() : nullptr;
  // Without a recording job the state is 0, which CanSwitchSource lets pass.
  return job != nullptr ? job->GetState() : 0;
}

int SourceWindowCategoryOf(FunctionSlot sourceType, std::uint32_t displayFlags) {
  // The info display is tested first, so it overrides the source's own category.
  if (DisplayModeFromFlags(static_cast<int>(displayFlags)) == dispmode::kInfo) return hint::kCategoryInfoPane;
  // The sources with a category of their own; MD-A's is 3, every other
  // source's window shares 9.
  if (sourceType == slot::kMd) return hint::kCategoryMdA;
  const int own = GetSourceFunctionCode(sourceType);
  // MD-A has already returned, so another source whose function code happens to equal its category
  // must not be mistaken for it and is moved to the shared one. Any other code is used as it is.
  return own != hint::kCategoryMdA ? own : hint::kCategoryOtherSource;
}

CSystemUnit* PaneMainUnit(const CAppObjects* host) {
  CQuendayDoc* doc = PaneDocument(host);
  return doc != nullptr ? doc->GetMainUnit() : nullptr;
}

CTuner* PaneTuner(const CAppObjects* host) {
  CQuendayDoc* doc = PaneDocument(host);
  return doc != nullptr ? doc->GetTuner() : nullptr;
}

std::uint32_t MainUnitCapabilities(const CAppObjects* host) {
  CSystemUnit* unit = PaneMainUnit(host);
  return unit != nullptr ? unit->GetCapabilities() : 0;
}

// Looks everything up once. The tuner and station database are fetched in the body, since
// PaneDocument needs the members set in the list above it.
CSourcePart::CSourcePart(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, plat::Window* view,
                         std::uint32_t flags)
    : m_pView(view),
      m_nSourceType(sourceType),
      m_pDevice(::GetSourceDevice(objects, sourceType)),
      m_dwFlags(flags),
      m_pObjects(objects),
      m_pFrames(frames) {
  CQuendayDoc* doc = PaneDocument();
  m_pTuner = doc != nullptr ? doc->GetTuner() : nullptr;
  m_pStationDb = doc != nullptr ? doc->GetStationDatabase() : nullptr;
  if (IsDiscSource(sourceType)) {
    // What the current item counts depends on the source: an album for the music files and the
    // music library, a disc for the other disc sources. A missing deck, or one without the
    // expected interface, gives 0.
    if (sourceType == slot::kAudioFile) {
      const auto* files = dynamic_cast<const CFileMediaApi*>(m_pDevice);
      m_nCurrentItem = files != nullptr ? files->GetSelectedAlbum(0) : 0;
    } else if (sourceType == slot::kMusicLibrary) {
      const auto* library = dynamic_cast<const CMusicLibraryApi*>(m_pDevice);
      m_nCurrentItem = library != nullptr ? library->GetCurrentAlbum() : 0;
    } else {
      m_nCurrentItem = m_pDevice != nullptr ? m_pDevice->GetCurrentDisc() : 0;
    }
  } else if (sourceType == slot::kTuner) {
    // Bands count from 0, items from 1: band 0 becomes item 1, and 0 is left for a missing tuner.
    m_nCurrentItem = m_pTuner != nullptr ? m_pTuner->GetBand() + 1 : 0;
  }
}

int CSourcePart::SetCurrentItem(int item) {
  m_nCurrentItem = item;
  return item;
}

int CSourcePart::BindSource(FunctionSlot sourceType) {
  m_nSourceType = sourceType;
  m_pDevice = GetSourceDevice(sourceType);
  // Without a deck the item of the former source is kept. The tuner and station database are not
  // looked up again.
  if (m_pDevice != nullptr) m_nCurrentItem = m_pDevice->GetCurrentDisc();
  return 0;
}

// Asks the document anew on every call, while m_pDevice holds the deck found at construction or by
// the last BindSource.
CDiscDeck* CSourcePart::GetDevice() const { return GetSourceDevice(m_nSourceType); }

CStationDatabaseApi* CSourcePart::GetStationDatabase() const {
  CQuendayDoc* doc = PaneDocument();
  return doc != nullptr ? doc->GetStationDatabase() : nullptr;
}

namespace {

// The dubbing window's sides: the view the part is drawn on when that is the
// dubbing window's view (so the part knows them while the window is still
// being made, before the application lists it), else the application's
// dubbing window.
const CDubbingSidesApi* DubbingSides(const plat::Window* view, const CAppFrames* frames) {
  if (const auto* own = dynamic_cast<const CDubbingSidesApi*>(view)) return own;
  return frames != nullptr ? dynamic_cast<const CDubbingSidesApi*>(frames->GetRecordingWindow()) : nullptr;
}

}  // namespace

FunctionSlot CSourcePart::GetDubbingSourceType() const {
  // Outside the dubbing window there are no sides, so the lookup is skipped even if such a window
  // is open elsewhere.
  if ((m_dwFlags & dispflag::kDubbingWindow) == 0) return kNoSourceType;
  const CDubbingSidesApi* sides = DubbingSides(m_pView, m_pFrames);
  return sides != nullptr ? sides->GetSourceSideType() : kNoSourceType;
}

FunctionSlot CSourcePart::GetDubbingDestType() const {
  if ((m_dwFlags & dispflag::kDubbingWindow) == 0) return kNoSourceType;
  const CDubbingSidesApi* sides = DubbingSides(m_pView, m_pFrames);
  return sides != nullptr ? sides->GetTargetSideType() : kNoSourceType;
}

int CSourcePart::IsSourceSide() const {
  return (m_dwFlags & (dispflag::kSourceWindow | dispflag::kDubbingSource)) != 0 ? 1 : 0;
}

void CSourcePart::SetDisplayMode(DisplayMode mode) {
  // The mode bits are cleared first, since the modes exclude each other and a leftover bit would
  // mix two of them. A mode that is none of the three leaves them all clear; the other flags are
  // untouched.
  m_dwFlags &= ~dispflag::kModeBits;
  if (mode == dispmode::kDevice) m_dwFlags |= dispflag::kModeDevice;
  else if (mode == dispmode::kFiles) m_dwFlags |= dispflag::kModeFiles;
  else if (mode == dispmode::kInfo) m_dwFlags |= dispflag::kModeInfo;
}

// Returns 1 when the dubbing window may change its source. Outside that window, or when the named
// deck does not exist, the change is always allowed.
int CSourcePart::CanSwitchSource(FunctionSlot deckType, FunctionSlot newSourceType) const {
  if ((m_dwFlags & dispflag::kDubbingWindow) == 0 || GetSourceDevice(deckType) == nullptr) return 1;
  const int state = GetRecordingState();
  // A negative state and states 2, 3 and 6 refuse every change. State 1 allows only the source
  // already shown, so rebinding the same one still works. The remaining states, such as 0, 4 and
  // 5, allow any.
  if (state < 0 || state == 2 || state == 3 || state == 6) return 0;
  if (state == 1 && newSourceType != m_nSourceType) return 0;
  return 1;
}
