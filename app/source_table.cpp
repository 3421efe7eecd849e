/*
 * Describes the built-in sources and the input functions as constant tables and answers lookups on
 * them. Builder functions and pane constants fill the rows of kRows, and the static_asserts
 * compare the rows with each other, so an edit that breaks one of these rules stops the build. The
 * free functions search the constant tables, while a CSourceTable starts as a copy of kRows and
 * can take extra rows through AddRow. Lookups return pointers to rows: those into the constant
 * tables stay valid, those from a CSourceTable should not be kept across Reset or AddRow.
 */
#include "app/source_table.h"

#include <algorithm>
#include <array>

#include "units/source_type.h"
#include "units/system_unit.h"
#include "units/unit_document.h"
#include "units/update_hint.h"

namespace {

using namespace bar;

constexpr int kNoModel = -1;
// Rows hold the model as a plain int, in which a negative value means that the source has none.
constexpr int Model(DocModel m) { return static_cast<int>(m); }

// The bar rules of the disc sources that differ only in their texts.
constexpr Rules DiscRules(DiscText disc, TrackText track, DiscMenu discMenu, TimeMenu timeMenu) {
  // Sets the common disc fields, and the callers overwrite what differs after the call. A change
  // here therefore reaches the CD, DVD, MD, PC CD, audio file, music library and HD rules, except
  // where they set the same field again.
  Rules r;
  r.transport = Transport::kDisc;
  r.enableSet = Transport::kDisc;
  r.disc = disc;
  r.track = track;
  r.icon = TrackIcon::kTrack;
  r.time = TimeText::kDeckTime;
  r.discMenu = discMenu;
  r.trackMenu = TrackMenu::kTrackPages;
  r.timeMenu = timeMenu;
  r.keepsForDiscLibrary = true;
  return r;
}

constexpr Rules CdRules() {
  return DiscRules(DiscText::kChosenVariant, TrackText::kChosenVariant, DiscMenu::kDiscSlots, TimeMenu::kDiscTime);
}
constexpr Rules DvdRules() {
  Rules r = DiscRules(DiscText::kDvdFolded, TrackText::kDvdTitleChapter, DiscMenu::kDiscSlots, TimeMenu::kDvdTime);
  // The icon and the track menu replace the values DiscRules has just set, so they must come after
  // it.
  r.icon = TrackIcon::kDvdByDisc;
  r.trackMenu = TrackMenu::kDvdTitlesOrTracks;
  return r;
}
constexpr Rules MdRules() {
  Rules r = DiscRules(DiscText::kChosenVariant, TrackText::kChosenVariant, DiscMenu::kDiscSlots,
                      TimeMenu::kDiscTimeGroups);
  // The transport stays kDisc while the enable set is none: what is shown and what is enabled are
  // separate fields. HdRules makes the same split.
  r.enableSet = Transport::kNone;
  r.stopsForWindow = true;
  return r;
}
constexpr Rules TunerRules() {
  // Starts from the plain defaults, not from DiscRules, so a field added to the disc rules does
  // not reach the tuner.
  Rules r;
  r.transport = Transport::kTuner;
  r.enableSet = Transport::kTuner;
  r.disc = DiscText::kTunerBand;
  r.track = TrackText::kTunerPreset;
  r.icon = TrackIcon::kStation;
  r.time = TimeText::kTunerFrequency;
  r.discMenu = DiscMenu::kBands;
  r.trackMenu = TrackMenu::kPresets;
  r.keepsForDiscLibrary = true;
  return r;
}
constexpr Rules PcCdRules() {
  Rules r = DiscRules(DiscText::kChosenVariant, TrackText::kChosenVariant, DiscMenu::kDiscSlotsFirstVariant,
                      TimeMenu::kDiscTimeNoRemain);
  // The time text and the time menu passed above both use their variant without remaining time;
  // change them together. AudioFileRules pairs them in the same way.
  r.time = TimeText::kDeckTimeNoRemain;
  r.volume = Volume::kHidden;
  return r;
}
constexpr Rules AudioFileRules() {
  Rules r = DiscRules(DiscText::kSecondVariant, TrackText::kSecondVariant, DiscMenu::kFolders,
                      TimeMenu::kDiscTimeNoRemain);
  r.time = TimeText::kDeckTimeNoRemain;
  r.volume = Volume::kWithFunctionCode;
  return r;
}
constexpr Rules MusicLibraryRules() {
  Rules r = DiscRules(DiscText::kSecondVariant, TrackText::kSecondVariant, DiscMenu::kPcSide, TimeMenu::kDiscTime);
  // Undoes the true that DiscRules sets; the other disc builders keep it.
  r.keepsForDiscLibrary = false;
  return r;
}
constexpr Rules WebRadioRules() {
  // Sets no time menu and leaves keepsForDiscLibrary at its default, unlike the tuner, which
  // shares the station icon.
  Rules r;
  r.transport = Transport::kStream;
  r.enableSet = Transport::kStream;
  r.disc = DiscText::kSecondVariant;
  r.track = TrackText::kChosenVariant;
  r.icon = TrackIcon::kStation;
  r.time = TimeText::kDeckTime;
  r.discMenu = DiscMenu::kPcSide;
  r.trackMenu = TrackMenu::kTrackPages;
  return r;
}
// The PC library is a function the PC function drives, without a model of
// its own: only its disc menu.
constexpr Rules PcLibraryRules() {
  Rules r;
  // The transport keeps its default, which is kNone: the main unit's row has no slot and leaves
  // its bar out, and ShownSourcesOpenWindows would reject it otherwise.
  r.discMenu = DiscMenu::kPcSide;
  return r;
}
constexpr Rules HdRules() {
  Rules r = DiscRules(DiscText::kChosenVariant, TrackText::kChosenVariant, DiscMenu::kAlbums, TimeMenu::kDiscTime);
  r.enableSet = Transport::kNone;
  r.stopsForWindow = true;
  return r;
}

// How the panes show and handle each source.
using pane::Captions;
using pane::FuncPanel;
using pane::LabelNumber;
using pane::ModeButton;
using pane::PasteVariant;
using pane::TrackMove;
using pane::TreeMark;
using pane::TreeText;
// Designated initializers must follow the order in which pane::Rules declares its fields; two
// swapped names do not compile. The same holds for the rows of kRows.
constexpr pane::Rules kCdPanes{.labelPrefix = "CD", .labelNumber = LabelNumber::kWhenSlots,
                               .treeText = TreeText::kDiscSlots, .treeMark = TreeMark::kSameItem,
                               .modeButton = ModeButton::kDisc, .paste = PasteVariant::kFirst,
                               .funcPanel = FuncPanel::kCd};
constexpr pane::Rules kDvdPanes{.labelPrefix = "DVD", .labelNumber = LabelNumber::kDvdTitleOrSlots,
                                .treeText = TreeText::kDvdDiscsOrTitles, .treeMark = TreeMark::kSameItem,
                                .captions = Captions::kDvdDiscOrTitle, .modeButton = ModeButton::kDisc,
                                .paste = PasteVariant::kFirst, .funcPanel = FuncPanel::kDvd};
// A move kind brings two duties that are checked below: dragsRows here, and editsTracks in the
// source's row.
constexpr pane::Rules kMdPanes{.labelPrefix = "MD", .labelNumber = LabelNumber::kWhenSlots,
                               .treeText = TreeText::kMdGroupsOrDiscSlots, .treeMark = TreeMark::kMdRecording,
                               .modeButton = ModeButton::kMd, .paste = PasteVariant::kFirst,
                               .funcPanel = FuncPanel::kMd, .move = TrackMove::kMdDeck, .dragsRows = true,
                               .gapColumn = true};
// Rows may be dragged without a move kind. The check below works in one direction only: what moves
// must be draggable.
constexpr pane::Rules kTunerPanes{.treeText = TreeText::kTunerBands, .treeMark = TreeMark::kSameItem, .dragsRows = true};
constexpr pane::Rules kPcCdPanes{.labelPrefix = "PCCD", .treeText = TreeText::kDiscSlots,
                                 .treeMark = TreeMark::kSameItem, .modeButton = ModeButton::kDisc,
                                 .paste = PasteVariant::kFirst, .funcPanel = FuncPanel::kCd};
constexpr pane::Rules kAudioFilePanes{.labelPrefix = "AU", .labelNumber = LabelNumber::kAlways,
                                      .captions = Captions::kFiles, .modeButton = ModeButton::kFiles,
                                      .funcPanel = FuncPanel::kPcFiles, .move = TrackMove::kFileMedia,
                                      .dragsRows = true, .gapColumn = true};
// Names no label prefix, so a label number may not be set here without adding one;
// LabelsHavePrefixes would fail.
constexpr pane::Rules kMusicLibraryPanes{.captions = Captions::kNone, .modeButton = ModeButton::kFiles,
                                         .funcPanel = FuncPanel::kMusicLibrary, .move = TrackMove::kFileMedia,
                                         .dragsRows = true, .gapColumn = true};
// Moving presets requires that the row does not set editsTracks, the opposite of the other move
// kinds.
constexpr pane::Rules kWebRadioPanes{.move = TrackMove::kPresets, .dragsRows = true};
constexpr pane::Rules kHdPanes{.labelPrefix = "HD", .labelNumber = LabelNumber::kThreeDigitsWhenSet,
                               .treeText = TreeText::kHdAlbums, .treeMark = TreeMark::kSameItem,
                               .captions = Captions::kHdTracks, .modeButton = ModeButton::kHd,
                               .funcPanel = FuncPanel::kHd, .move = TrackMove::kHdUnit, .dragsRows = true};
constexpr pane::Rules kNoPanes{};

constexpr StartFailure kAbort = StartFailure::kAbort;
constexpr StartFailure kDrop = StartFailure::kDrop;
constexpr StartFailure kIgnore = StartFailure::kIgnore;
constexpr Companion kNoCompanion = Companion::kNone;

constexpr WindowKind kSrcWin = WindowKind::kSourceWindow;
// The kind words of the source window: the function view, the file
// library, the PC library.
constexpr int kWordFunction = dispflag::kModeDevice;
constexpr int kWordFiles = dispflag::kModeFiles;
constexpr int kWordPc = dispflag::kModeList;

// In the order of SourceId, each field named (what a row leaves out keeps
// the default source_table.h gives it: no unit, no database, no window, no
// panes, false). Orders count from 1: creation is the order of the
// document's members, the start follows it with the main unit already
// started, and the reports go to the main unit, then the decks, the tuner
// last.
constexpr SourceRow kRows[] = {
  {.id = SourceId::kMainUnit, .name = "main", .slot = slot::kNone, .address = unit::kMainUnit,
    .hintCategory = hint::kCategoryAll, .createOrder = 1, .startOrder = 0, .routeOrder = 1,
    .onStartFailure = kAbort, .deleteOrder = 1},
  {.id = SourceId::kCdChanger, .name = "cd", .slot = slot::kCd, .address = unit::kCdChanger,
    .presence = presence::kCdChanger, .hintCategory = hint::kCategoryCdChanger, .database = docdb::kCd,
    .docModel = Model(DocModel::kCdChanger), .createOrder = 2, .startOrder = 1, .routeOrder = 2,
    .onStartFailure = kAbort, .bar = CdRules(), .trackClips = true, .window = kSrcWin,
    .windowWord = kWordFunction, .discUnit = true, .trackDigits = 2, .panes = kCdPanes, .removableDiscs = true,
    .discChanger = true, .deleteOrder = 2},
  {.id = SourceId::kDvdChanger, .name = "dvd", .slot = slot::kDvdChanger, .address = unit::kDvdChanger,
    .presence = presence::kDvdChanger, .hintCategory = hint::kCategoryDvdChanger, .database = docdb::kCd,
    .docModel = Model(DocModel::kDvdChanger), .createOrder = 3, .startOrder = 2, .routeOrder = 3,
    .onStartFailure = kAbort, .bar = DvdRules(), .trackClips = true, .window = kSrcWin,
    .windowWord = kWordFunction, .discUnit = true, .borrowsDatabase = true, .trackDigits = 2,
    .panes = kDvdPanes, .removableDiscs = true, .discChanger = true, .deleteOrder = 3},
  {.id = SourceId::kMdA, .name = "md-a", .slot = slot::kMd, .address = unit::kMdA, .presence = presence::kMdA,
    .hintCategory = hint::kCategoryMdA, .database = docdb::kMdA, .docModel = Model(DocModel::kMdA),
    .createOrder = 4, .startOrder = 3, .routeOrder = 6, .onStartFailure = kAbort, .bar = MdRules(),
    .trackClips = true, .window = kSrcWin, .windowWord = kWordFunction, .discUnit = true, .editsTracks = true,
    .trackDigits = 3, .panes = kMdPanes, .removableDiscs = true, .recordingUnit = true, .deleteOrder = 4},
  {.id = SourceId::kMdB, .name = "md-b", .slot = slot::kNone, .address = unit::kMdB,
    .presence = presence::kMdB, .hintCategory = hint::kCategoryMdB, .database = docdb::kMdB,
    .docModel = Model(DocModel::kMdB), .createOrder = 5, .startOrder = 4, .routeOrder = 7,
    .onStartFailure = kAbort, .deleteOrder = 5},
  {.id = SourceId::kTuner, .name = "tuner", .slot = slot::kTuner, .address = unit::kTuner,
    .presence = presence::kTuner, .hintCategory = hint::kCategoryTuner, .createOrder = 6, .startOrder = 5,
    .routeOrder = 12, .onStartFailure = kAbort, .companion = Companion::kStationDatabaseAfterStart,
    .bar = TunerRules(), .window = kSrcWin, .windowWord = kWordFunction, .panes = kTunerPanes,
    .ownRouteStep = true, .deleteOrder = 6},
  {.id = SourceId::kPcCd, .name = "pccd", .slot = slot::kPcCd, .address = unit::kPcCd, .capability = caps::kPcCdSource,
    .hintCategory = hint::kCategoryPcCd, .database = docdb::kPcCd, .docModel = Model(DocModel::kPcCd),
    .createOrder = 7, .startOrder = 6, .routeOrder = 5, .onStartFailure = kDrop, .bar = PcCdRules(),
    .trackClips = true, .window = kSrcWin, .windowWord = kWordFunction, .discUnit = true, .trackDigits = 2,
    .panes = kPcCdPanes, .removableDiscs = true, .searchesOnPc = true, .pcInput = true, .deleteOrder = 7},
  {.id = SourceId::kAudioFiles, .name = "files", .slot = slot::kAudioFile, .address = unit::kPcFiles,
    .hintCategory = hint::kCategoryAudioFiles, .database = docdb::kAudioFiles,
    .docModel = Model(DocModel::kAudioFiles), .createOrder = 8, .startOrder = 7, .routeOrder = 4,
    .onStartFailure = kIgnore, .bar = AudioFileRules(), .trackClips = true, .window = kSrcWin,
    .windowWord = kWordFiles, .paneView = PaneView::kFiles, .editsTracks = true, .trackDigits = 2,
    .panes = kAudioFilePanes, .searchesOnPc = true, .fileCollection = true, .pcInput = true, .deleteOrder = 8},
  {.id = SourceId::kPcFunction, .name = "pcfunc", .slot = slot::kNone, .address = unit::kPcFunction,
    .hintCategory = hint::kCategoryPcLibrary, .createOrder = 9, .startOrder = 8, .routeOrder = 9,
    .onStartFailure = kIgnore, .deleteOrder = 11},
  {.id = SourceId::kMusicLibrary, .name = "library", .slot = slot::kMusicLibrary,
    .address = unit::kMusicLibrary, .hintCategory = hint::kCategoryMusicLibrary,
    .database = docdb::kMusicLibrary, .docModel = Model(DocModel::kMusicLibrary), .createOrder = 10,
    .startOrder = 9, .routeOrder = 10, .onStartFailure = kIgnore, .bar = MusicLibraryRules(),
    .window = kSrcWin, .windowWord = kWordPc, .paneView = PaneView::kPcSide, .editsTracks = true,
    .trackDigits = 2, .panes = kMusicLibraryPanes, .searchesOnPc = true, .fileCollection = true,
    .deleteOrder = 9},
  {.id = SourceId::kWebRadio, .name = "webradio", .slot = slot::kWebRadio,
    .hintCategory = hint::kCategoryWebRadio, .docModel = Model(DocModel::kWebRadio), .createOrder = 11,
    .startOrder = 10, .routeOrder = 11, .onStartFailure = kIgnore, .companion = Companion::kWebStationsBefore,
    .bar = WebRadioRules(), .window = kSrcWin, .windowWord = kWordPc, .paneView = PaneView::kPcSide,
    .panes = kWebRadioPanes, .deleteOrder = 10},
  {.id = SourceId::kPcLibrary, .name = "pclib", .slot = slot::kPcLibrary,
    .hintCategory = hint::kCategoryPcLibrary, .createOrder = 0, .startOrder = 0, .routeOrder = 0,
    .onStartFailure = kIgnore, .bar = PcLibraryRules(), .window = kSrcWin, .windowWord = kWordPc,
    .paneView = PaneView::kPcSide},
  {.id = SourceId::kHdUnit, .name = "hd", .slot = slot::kHd, .address = unit::kHdUnit,
    .presence = presence::kHdUnit, .hintCategory = hint::kCategoryHdUnit, .docModel = Model(DocModel::kHdUnit),
    .createOrder = 12, .startOrder = 11, .routeOrder = 8, .onStartFailure = kIgnore, .bar = HdRules(),
    .window = kSrcWin, .windowWord = kWordFunction, .discUnit = true, .editsTracks = true, .trackDigits = 3,
    .panes = kHdPanes, .recordingUnit = true, .deleteOrder = 12},
};

// Taken from the enumeration, so a new id before kBuiltInCount without a row of its own stops the
// build at the next line.
constexpr std::size_t kRowCount = static_cast<std::size_t>(SourceId::kBuiltInCount);
static_assert(std::size(kRows) == kRowCount, "one row per built-in source");

// Makes the id usable as an index, which the check on kRows[0] as the main unit relies on.
constexpr bool RowsInOrder() {
  for (std::size_t i = 0; i < std::size(kRows); ++i)
    if (static_cast<std::size_t>(kRows[i].id) != i) return false;
  return true;
}
static_assert(RowsInOrder(), "rows in the order of SourceId");

// Each order numbers its rows 1..n without a gap or a repeat.
constexpr bool IsPermutation(int SourceRow::*order) {
  // Has one entry more than there are rows, so an order number indexes it directly and entry 0
  // stays unused.
  std::array<int, kRowCount + 1> seen{};
  int count = 0;
  for (const SourceRow& r : kRows) {
    const int k = r.*order;
    // 0 means that the row takes no part in this order, and several rows may have it.
    if (k == 0) continue;
    if (k < 0 || k > static_cast<int>(kRowCount) || seen[static_cast<std::size_t>(k)] != 0) return false;
    seen[static_cast<std::size_t>(k)] = 1;
    ++count;
  }
  // With repeats already refused, the numbers found must be exactly 1 to count. Orders 1, 2 and 4
  // give a count of 3, and the missing 3 fails.
  for (int k = 1; k <= count; ++k)
    if (seen[static_cast<std::size_t>(k)] == 0) return false;
  return true;
}
static_assert(IsPermutation(&SourceRow::createOrder), "creation order: 1..n, each once");
// Here the main unit and the PC library have 0, so the numbers run from 1 to 11, while the other
// three orders run to 12.
static_assert(IsPermutation(&SourceRow::startOrder), "start order: 1..n, each once");
static_assert(IsPermutation(&SourceRow::routeOrder), "route order: 1..n, each once");
static_assert(IsPermutation(&SourceRow::deleteOrder), "delete order: 1..n, each once");

// A row with a model is created and offered the reports; a row without one
// (a function another model drives) is neither.
constexpr bool ModelsCreatedAndRouted() {
  // Compares only whether the orders are zero, not their values. The start order is left out
  // because the main unit is created and routed but has start order 0.
  for (const SourceRow& r : kRows)
    if ((r.createOrder == 0) != (r.routeOrder == 0) || (r.createOrder == 0) != (r.deleteOrder == 0)) return false;
  return true;
}
static_assert(ModelsCreatedAndRouted(), "a model is created, offered the reports and deleted");

// The main unit identifies the system: created and offered reports first,
// started on its own before the rest.
static_assert(kRows[0].createOrder == 1 && kRows[0].routeOrder == 1 && kRows[0].startOrder == 0 &&
                  kRows[0].deleteOrder == 1,
              "the main unit comes first");

constexpr bool SlotsOnce() {
  // Rows without a slot may repeat: the main unit, MD-B and the PC function all have kNone. A
  // repeated real slot would hide the later row, since the lookups return the first match.
  for (std::size_t i = 0; i < std::size(kRows); ++i)
    for (std::size_t j = i + 1; j < std::size(kRows); ++j)
      if (kRows[i].slot != slot::kNone && kRows[i].slot == kRows[j].slot) return false;
  return true;
}
static_assert(SlotsOnce(), "a function slot is driven by one source");

constexpr bool DocModelsOnce() {
  // A model number of 16 or more would index past the array, which a constant expression does not
  // allow, so the build stops until the array is enlarged.
  std::array<int, 16> seen{};
  for (const SourceRow& r : kRows) {
    if (r.docModel < 0) continue;
    if (++seen[static_cast<std::size_t>(r.docModel)] > 1) return false;
  }
  // Repeats have already returned false above; this also requires that the HD model has its row.
  return seen[static_cast<std::size_t>(Model(DocModel::kHdUnit))] == 1;
}
static_assert(DocModelsOnce(), "every model the units name has one row");

// A source the bar shows a transport for opens a window.
constexpr bool ShownSourcesOpenWindows() {
  // Works in one direction: the PC library has a slot and a window but no transport, and passes.
  for (const SourceRow& r : kRows)
    if (r.bar.transport != Transport::kNone && (r.window == WindowKind::kNone || r.slot == slot::kNone)) return false;
  return true;
}
static_assert(ShownSourcesOpenWindows(), "a source on the bar has a slot and a window");

// A source that borrows its database names one another source also has.
constexpr bool BorrowedDatabasesOwned() {
  for (const SourceRow& r : kRows) {
    if (!r.borrowsDatabase) continue;
    // Borrowing nothing is refused before an owner is looked for.
    if (r.database == docdb::kNone) return false;
    bool owned = false;
    // The owner must be another row that does not borrow itself, so two borrowers cannot vouch for
    // each other. The DVD changer names docdb::kCd, and the CD changer's row is found as its
    // owner.
    for (const SourceRow& o : kRows)
      if (&o != &r && !o.borrowsDatabase && o.database == r.database) owned = true;
    if (!owned) return false;
  }
  return true;
}
static_assert(BorrowedDatabasesOwned(), "a borrowed database has an owner");

// A disc unit is a unit of its own with a slot and a window.
constexpr bool DiscUnitsAreUnits() {
  // The reverse need not hold: the audio files and the music library use the disc transport
  // without being disc units.
  for (const SourceRow& r : kRows)
    if (r.discUnit && (r.slot == slot::kNone || r.window == WindowKind::kNone || r.bar.transport != Transport::kDisc))
      return false;
  return true;
}
static_assert(DiscUnitsAreUnits(), "a disc unit has a slot, a window and the disc transport");

// A source whose tracks are edited keeps them in a database or on its unit
// and numbers them.
constexpr bool EditedTracksNumbered() {
  // Zero digits stand for tracks without numbers, so a row that sets editsTracks must give a digit
  // count as well, such as 3 for MD-A.
  for (const SourceRow& r : kRows)
    if (r.editsTracks && (r.trackDigits == 0 || r.slot == slot::kNone)) return false;
  return true;
}
static_assert(EditedTracksNumbered(), "edited tracks are numbered and the source has a slot");

// A label that shows a number has a prefix to show it after.
constexpr bool LabelsHavePrefixes() {
  // A prefix without a number is allowed; a number without a prefix fails.
  for (const SourceRow& r : kRows)
    if (r.panes.labelNumber != pane::LabelNumber::kNone && r.panes.labelPrefix == nullptr) return false;
  return true;
}
static_assert(LabelsHavePrefixes(), "a numbered label has a prefix");

// A track moved on its unit or among its files is an edited track; only the
// web radio moves presets instead.
constexpr bool MovedTracksEdited() {
  for (const SourceRow& r : kRows) {
    const pane::TrackMove m = r.panes.move;
    if (m == pane::TrackMove::kNone) continue;
    // The condition turns round for presets: web radio passes because its tracks are not edited,
    // MD-A because they are. A move kind added later falls under the second rule unless it is
    // named here.
    if (m == pane::TrackMove::kPresets ? r.editsTracks : !r.editsTracks) return false;
  }
  return true;
}
static_assert(MovedTracksEdited(), "tracks that move are edited, presets are not");

// Pasted titles fill the first variant only on a disc unit.
constexpr bool FirstVariantPastedOnDiscs() {
  // A source without the discUnit mark must therefore keep another paste variant; neither the
  // audio files nor the music library sets kFirst.
  for (const SourceRow& r : kRows)
    if (r.panes.paste == pane::PasteVariant::kFirst && !r.discUnit) return false;
  return true;
}
static_assert(FirstVariantPastedOnDiscs(), "the first title variant is pasted on disc units only");

// A row that moves when dragged is a row that may be dragged.
constexpr bool MovedRowsDragged() {
  // The tuner shows why the reverse is not required: its rows are dragged but have no move kind.
  for (const SourceRow& r : kRows)
    if (r.panes.move != pane::TrackMove::kNone && !r.panes.dragsRows) return false;
  return true;
}
static_assert(MovedRowsDragged(), "rows that move are dragged");

// Removable discs are a disc unit's; a recording unit is a disc unit whose
// tracks are edited; a collection of files edits its tracks and is no disc
// unit; a search in the PC's player is a numbered list's; a changer's
// discs are removable and only played; what the PC plays into an input
// searches in the PC's player.
constexpr bool KindsOfSourceAgree() {
  // Each line is an implication, so the marks are not interchangeable: the HD unit records but has
  // no removable discs, the PC CD has removable discs but is no changer, and the music library
  // searches on the PC without being a PC input.
  for (const SourceRow& r : kRows) {
    if (r.removableDiscs && !r.discUnit) return false;
    if (r.recordingUnit && !(r.discUnit && r.editsTracks)) return false;
    if (r.fileCollection && (r.discUnit || !r.editsTracks)) return false;
    if (r.searchesOnPc && r.trackDigits == 0) return false;
    if (r.discChanger && !(r.removableDiscs && !r.editsTracks)) return false;
    if (r.pcInput && !r.searchesOnPc) return false;
  }
  return true;
}
static_assert(KindsOfSourceAgree(), "disc, recording, file, changer and PC sources agree with the disc units");

// In the order of the input strip's entries.
// clang-format off
constexpr InputFunctionRow kInputFunctions[] = {
  // slot             icon                   partner          icon with the partner
  {slot::kTape,       InputIcon::kTape,      slot::kNone,     InputIcon::kTape},
  {slot::kAnalogIn1,  InputIcon::kAnalog,    slot::kNone,     InputIcon::kAnalog},
  {slot::kAnalogIn,   InputIcon::kAnalog,    slot::kNone,     InputIcon::kAnalog},
  {slot::kInput6,     InputIcon::kDigital,   slot::kOpticalIn, InputIcon::kDigital1},
  {slot::kOpticalIn,  InputIcon::kDigital,   slot::kInput6,   InputIcon::kDigital2},
  {slot::kInput8,     InputIcon::kDigital3,  slot::kNone,     InputIcon::kDigital3},
  {slot::kDvd,        InputIcon::kDvd,       slot::kNone,     InputIcon::kDvd},
  {slot::kVideo,      InputIcon::kVideo,     slot::kNone,     InputIcon::kVideo},
  {slot::kUsb,        InputIcon::kUsb,       slot::kNone,     InputIcon::kUsb},
  {slot::kPc,         InputIcon::kPc,        slot::kNone,     InputIcon::kPc},
};
// clang-format on

constexpr const InputFunctionRow* InputFunctionOf(FunctionSlot s) {
  // The pointer leads into the constant table and stays valid; null means that the slot is no
  // input function.
  for (const InputFunctionRow& r : kInputFunctions)
    if (r.slot == s) return &r;
  return nullptr;
}

// An input function is a slot no source drives, listed once.
constexpr bool InputsWithoutSources() {
  for (std::size_t i = 0; i < std::size(kInputFunctions); ++i) {
    const FunctionSlot s = kInputFunctions[i].slot;
    if (!SlotHasIndex(s)) return false;
    // Keeps the two tables apart, so a slot found here has no built-in source row.
    for (const SourceRow& r : kRows)
      if (r.slot == s) return false;
    for (std::size_t j = i + 1; j < std::size(kInputFunctions); ++j)
      if (kInputFunctions[j].slot == s) return false;
  }
  return true;
}
static_assert(InputsWithoutSources(), "an input function has no source and one row");

// Partners name each other and tell themselves apart by their icons.
constexpr bool PartnersPaired() {
  for (const InputFunctionRow& r : kInputFunctions) {
    if (r.partner == slot::kNone) {
      // Without a partner both icons must be equal, so the partner icon of such a row can be used
      // without changing the picture.
      if (r.withPartner != r.icon) return false;
      continue;
    }
    const InputFunctionRow* other = InputFunctionOf(r.partner);
    // The naming must be mutual: kInput6 names kOpticalIn and the reverse. Alone both show
    // kDigital, together kDigital1 and kDigital2, which must differ to tell them apart.
    if (other == nullptr || other->partner != r.slot || other->withPartner == r.withPartner) return false;
  }
  return true;
}
static_assert(PartnersPaired(), "partner inputs name each other and differ");

// The function numbers the main unit leaves unassigned.
constexpr FunctionSlot kUnassignedSlots[] = {slot::kUnassigned15, slot::kUnassigned17};

// Covers both tables, so a new source or input that takes one of the two unassigned numbers stops
// the build.
constexpr bool SlotsAssigned() {
  for (const SourceRow& r : kRows)
    for (FunctionSlot u : kUnassignedSlots)
      if (r.slot == u) return false;
  for (const InputFunctionRow& r : kInputFunctions)
    for (FunctionSlot u : kUnassignedSlots)
      if (r.slot == u) return false;
  return true;
}
static_assert(SlotsAssigned(), "no row takes an unassigned function number");

}  // namespace

bool IsFunctionSlot(FunctionSlot s) {
  // Tests only the number itself. A true result does not promise that a source row or an input row
  // exists for it.
  if (!SlotHasIndex(s)) return false;
  for (FunctionSlot u : kUnassignedSlots)
    if (s == u) return false;
  return true;
}

// Views the constant table, so rows added to a CSourceTable do not appear here.
std::span<const SourceRow> BuiltInSourceRows() { return kRows; }

const SourceRow* BuiltInRowOf(FunctionSlot s) {
  // Needed because several rows carry kNone; without this test the loop would return the main
  // unit's row.
  if (s == slot::kNone) return nullptr;
  for (const SourceRow& r : kRows)
    if (r.slot == s) return &r;
  return nullptr;
}

int GetSourceFunctionCode(FunctionSlot s) {
  const SourceRow* row = BuiltInRowOf(s);
  // A slot without a built-in source gets the MD-A category. slot::kTape, which is only an input
  // function, is one such case, so the result alone does not prove that MD-A is meant.
  return row != nullptr ? row->hintCategory : hint::kCategoryMdA;
}

bool IsDiscSource(FunctionSlot s) {
  const SourceRow* row = BuiltInRowOf(s);
  // Wider than the discUnit mark: it accepts sources with numbered tracks, so the audio files and
  // the music library count here too.
  return row != nullptr && row->trackDigits != 0;
}

bool IsPcSideSource(FunctionSlot s) {
  const SourceRow* row = BuiltInRowOf(s);
  // True for the music library, the web radio and the PC library. The audio files have a pane view
  // of their own and do not count.
  return row != nullptr && row->paneView == PaneView::kPcSide;
}

const InputFunctionRow* FindInputFunction(FunctionSlot s) { return InputFunctionOf(s); }

CSourceTable::CSourceTable() { Reset(); }

// Drops the rows added by AddRow and makes pointers from earlier lookups stale.
void CSourceTable::Reset() { m_rows.assign(std::begin(kRows), std::end(kRows)); }

bool CSourceTable::AddRow(const SourceRow& row) {
  // Extra ids start at kFirstExtra, so an added row cannot stand in for a built-in one, and an id
  // can be added only once.
  if (static_cast<int>(row.id) < static_cast<int>(SourceId::kFirstExtra) || Find(row.id) != nullptr) return false;
  for (const SourceRow& r : m_rows) {
    // Zero orders and kNone do not clash. Create order 12 is refused because the HD unit has it,
    // while 13 is accepted; so is 20, since gaps are not checked here as they are for the built-in
    // rows.
    if ((row.createOrder != 0 && r.createOrder == row.createOrder) ||
        (row.startOrder != 0 && r.startOrder == row.startOrder) ||
        (row.routeOrder != 0 && r.routeOrder == row.routeOrder) ||
        (row.deleteOrder != 0 && r.deleteOrder == row.deleteOrder) ||
        (row.slot != slot::kNone && r.slot == row.slot))
      return false;
  }
  // Reached only after the checks have passed, so a refused row leaves the table unchanged.
  // Growing may move the stored rows; fetch pointers again afterwards.
  m_rows.push_back(row);
  return true;
}

const SourceRow* CSourceTable::Find(SourceId id) const {
  // Searches by id instead of indexing, because the ids of added rows need not follow their
  // position.
  for (const SourceRow& r : m_rows)
    if (r.id == id) return &r;
  return nullptr;
}

const SourceRow* CSourceTable::FindBySlot(FunctionSlot s) const {
  // As in BuiltInRowOf, kNone would otherwise match the first row without a slot.
  if (s == slot::kNone) return nullptr;
  for (const SourceRow& r : m_rows)
    if (r.slot == s) return &r;
  return nullptr;
}

const SourceRow* CSourceTable::FindByDocModel(int docModel) const {
  // Rows without a model hold a negative number. The sign test in the loop keeps a negative
  // argument from matching one of them.
  for (const SourceRow& r : m_rows)
    if (r.docModel >= 0 && r.docModel == docModel) return &r;
  return nullptr;
}

// The member pointer picks the order, so the four public lists share one filter and one sort. The
// result points into m_rows and goes stale with it.
std::vector<const SourceRow*> CSourceTable::Ordered(int SourceRow::*order) const {
  std::vector<const SourceRow*> out;
  // Rows with 0 take no part and are left out, not put first.
  for (const SourceRow& r : m_rows)
    if (r.*order > 0) out.push_back(&r);
  // Sorts by value, so gaps left by added rows do no harm.
  std::stable_sort(out.begin(), out.end(), [order](const SourceRow* a, const SourceRow* b) { return a->*order < b->*order; });
  return out;
}

std::vector<const SourceRow*> CSourceTable::InCreateOrder() const { return Ordered(&SourceRow::createOrder); }
// Leaves out the main unit, which has start order 0, so the built-in list begins with the CD
// changer. The caller must have started the main unit before.
std::vector<const SourceRow*> CSourceTable::InStartOrder() const { return Ordered(&SourceRow::startOrder); }
// Among the built-in rows the main unit is first and the tuner, with 12, last; an added row with
// 13 comes after the tuner.
std::vector<const SourceRow*> CSourceTable::InRouteOrder() const { return Ordered(&SourceRow::routeOrder); }
// Not the reverse of creation: the main unit is first in both. The music library and the web
// radio, with 9 and 10, come before the PC function with 11, although that was created ahead of
// them.
std::vector<const SourceRow*> CSourceTable::InDeleteOrder() const { return Ordered(&SourceRow::deleteOrder); }
