#pragma once
// The sources of the program: one row per model the document can own (the
// main unit, the stereo's units and the PC-side sources). A row says which
// function slot and unit it stands for, when the document creates it, in
// which order it is created, started and offered the unit reports, which
// disc database and update-hint category it uses, how the main bar shows it
// and which window opens it.
//
// The rows of the built-in sources are one constant table (source_table.cpp)
// checked at compile time. Whether a row's model exists in a program is up
// to the part registry (part_registry.h): a subsystem that is not linked in
// registers no factory and the document goes on without that model. A
// subsystem may also add rows of its own at run time, with orders of their
// own; the document, the frame and the main bar treat them like the rest.
//
// To add a source: one row here (or CSourceTable::AddRow from the
// subsystem), one model factory registered from the subsystem's folder, and,
// when it opens a window of its own, one window kind.
#include <cstdint>
#include <span>
#include <vector>

#include "link/wire.h"
#include "units/source_type.h"

// The sources with a row of their own in the built-in table. Rows added at
// run time take ids from kFirstExtra on.
enum class SourceId : int {
  kMainUnit,
  kCdChanger,
  kDvdChanger,
  kMdA,
  kMdB,
  kTuner,
  kPcCd,
  kAudioFiles,
  kPcFunction,
  kMusicLibrary,
  kWebRadio,
  kPcLibrary,
  kHdUnit,
  kBuiltInCount,
  kFirstExtra = 64,
};

// The disc databases of the document, in the order of its table
// (CQuendayDoc::DbKind is this enum).
namespace docdb {
enum Kind : int { kCd, kMdA, kMdB, kPcCd, kMusicLibrary, kAudioFiles, kCount, kNone = -1 };
}

// The view a source window shows for a source: the unit's discs, the
// audio-file folders or the PC-side lists (library, web radio).
enum class PaneView : int { kDevice = 0, kFiles = 1, kPcSide = 2 };

// What the document does when a model's start fails.
enum class StartFailure : std::uint8_t {
  kAbort,      // the start-up ends with that result
  kDrop,       // the model is deleted and its capability bit cleared
  kIgnore,     // the model stays
};

// An object the document creates around a model (it owns it beside the
// model): before the model is created, or right after the model started.
enum class Companion : std::uint8_t { kNone, kWebStationsBefore, kStationDatabaseAfterStart };

// The main bar's ways of showing a source. Each field is one decision the
// bar makes for the current function; the bar reads it from the row.
namespace bar {
// Which transport buttons the function shows (and enables).
enum class Transport : std::uint8_t { kNone, kDisc, kTuner, kStream };
// The disc display.
enum class DiscText : std::uint8_t { kNone, kChosenVariant, kSecondVariant, kDvdFolded, kTunerBand };
// The track display.
enum class TrackText : std::uint8_t { kNone, kChosenVariant, kSecondVariant, kDvdTitleChapter, kTunerPreset };
// The small icon before the track display.
enum class TrackIcon : std::uint8_t { kNone, kTrack, kStation, kDvdByDisc };
// The time display.
enum class TimeText : std::uint8_t { kNone, kDeckTime, kDeckTimeNoRemain, kTunerFrequency };
// The menu of the disc display.
enum class DiscMenu : std::uint8_t { kNone, kDiscSlots, kDiscSlotsFirstVariant, kBands, kFolders, kAlbums, kPcSide };
// The menu of the track display.
enum class TrackMenu : std::uint8_t { kNone, kTrackPages, kDvdTitlesOrTracks, kPresets };
// The menu of the time display.
enum class TimeMenu : std::uint8_t { kNone, kDiscTime, kDiscTimeNoRemain, kDiscTimeGroups, kDvdTime };
// The volume bar.
enum class Volume : std::uint8_t { kShown, kHidden, kWithFunctionCode };

struct Rules {
  Transport transport = Transport::kNone;
  // Transport buttons a busy state greys (kNone: only the EASY button).
  Transport enableSet = Transport::kNone;
  DiscText disc = DiscText::kNone;
  TrackText track = TrackText::kNone;
  TrackIcon icon = TrackIcon::kNone;
  TimeText time = TimeText::kNone;
  DiscMenu discMenu = DiscMenu::kNone;
  TrackMenu trackMenu = TrackMenu::kNone;
  TimeMenu timeMenu = TimeMenu::kNone;
  Volume volume = Volume::kShown;
  // The Disc Library button leaves the function as it is.
  bool keepsForDiscLibrary = false;
  // Opening its window first stops the deck's own work (StopForEdit).
  bool stopsForWindow = false;
};
}  // namespace bar

// How the source window's panes show and handle a source. Each field is one
// decision a pane makes for its source; the pane reads it from the row.
namespace pane {
// How the number of its label shows after the prefix: not at all, as one
// digit when the unit holds more than one disc, always as one digit, as three
// digits when not 0, or as the DVD's title folder else as a disc number.
enum class LabelNumber : std::uint8_t { kNone, kWhenSlots, kAlways, kThreeDigitsWhenSet, kDvdTitleOrSlots };
// The text of its rows in the media tree: its function name, a disc number
// after it, MD groups, tuner bands, hard-disk albums, DVD discs and titles.
enum class TreeText : std::uint8_t { kName, kDiscSlots, kMdGroupsOrDiscSlots, kTunerBands, kHdAlbums, kDvdDiscsOrTitles };
// Which of its media-tree rows is marked current: the source's row, the
// row of the current item, or the MD deck's rows by the recording job.
enum class TreeMark : std::uint8_t { kSameSource, kSameItem, kMdRecording };
// The caption row over its lists: the disc captions, the file captions, the
// DVD's disc or title captions, the hard-disk unit's (its track list only),
// none.
enum class Captions : std::uint8_t { kDisc, kFiles, kDvdDiscOrTitle, kHdTracks, kNone };
// The title-mode button of its pane.
enum class ModeButton : std::uint8_t { kNone, kMd, kDisc, kFiles, kHd };
// The title variant a pasted list of titles fills.
enum class PasteVariant : std::uint8_t { kSecond, kFirst };
// The column of the function panels' visibility tables it uses.
enum class FuncPanel : std::uint8_t { kOther, kCd, kMd, kPcFiles, kHd, kDvd, kMusicLibrary };
// How a track dragged within its list moves: not at all, on the MD deck, in
// a file collection, on the hard-disk unit, as a web-radio preset.
enum class TrackMove : std::uint8_t { kNone, kMdDeck, kFileMedia, kHdUnit, kPresets };

struct Rules {
  // The prefix of its label (null: no label).
  const char* labelPrefix = nullptr;
  LabelNumber labelNumber = LabelNumber::kNone;
  TreeText treeText = TreeText::kName;
  TreeMark treeMark = TreeMark::kSameSource;
  Captions captions = Captions::kDisc;
  ModeButton modeButton = ModeButton::kNone;
  PasteVariant paste = PasteVariant::kSecond;
  FuncPanel funcPanel = FuncPanel::kOther;
  TrackMove move = TrackMove::kNone;
  // Rows of its lists may be dragged (to move them, or onto a button).
  bool dragsRows = false;
  // Its track list has a column for the gap before each track.
  bool gapColumn = false;
};
}  // namespace pane

// The main unit's input functions: slots without a source of their own that
// the source window lists in its input strip, by an icon of their own.
enum class InputIcon : std::uint8_t { kTape, kAnalog, kDigital, kDigital3, kDvd, kVideo, kDigital1, kDigital2, kUsb, kPc };

struct InputFunctionRow {
  FunctionSlot slot;
  InputIcon icon;
  // The other digital input it is told apart from when both are listed
  // (slot::kNone: none), and its icon then.
  FunctionSlot partner;
  InputIcon withPartner;
};

// The row of an input function, null for any other slot.
const InputFunctionRow* FindInputFunction(FunctionSlot slot);

// The kinds of frame windows other subsystems provide.
enum class WindowKind : int {
  kNone,
  kSourceWindow,
  kRecordingWindow,
  kTimerWindow,
  kClipEditor,
  kClipViewer,
  kSearchResult,
  kEasyView,  // the easy main bar (CEasyViewApi)
  kCount,
};

struct SourceRow {
  SourceId id;
  const char* name;            // in traces and the report route
  FunctionSlot slot;           // function slot; slot::kNone: none of its own
  UnitAddress address = 0;     // the unit's address (0: none)
  UnitPresence presence = 0;   // created only when one of these answered (0: always)
  std::uint32_t capability = 0;  // created only when the main unit has it (0: always)
  int hintCategory;            // update-hint category of its views
  docdb::Kind database = docdb::kNone;  // its disc database
  int docModel = -1;           // the DocModel the units name it by (-1: none)
  // Positions from 1 in the document's orders; 0: not in that order.
  int createOrder;
  int startOrder;
  int routeOrder;
  StartFailure onStartFailure;
  Companion companion = Companion::kNone;
  bar::Rules bar = {};
  // Its tracks carry clip pictures (in its database).
  bool trackClips = false;
  // The window a function button opens for it, and that window's kind word.
  WindowKind window = WindowKind::kNone;
  int windowWord = 0;
  // A drive of discs on the stereo or the PC (not a collection of files).
  bool discUnit = false;
  // Its database belongs to another source: its panes use it only while the
  // deck is attached to it.
  bool borrowsDatabase = false;
  // The view its source window shows.
  PaneView paneView = PaneView::kDevice;
  // Its tracks are edited in its window (titles, order, the edit buttons).
  bool editsTracks = false;
  // A disc unit whose discs are only played (no track of them is edited in
  // its window): the CD and DVD changers and the PC CD.
  constexpr bool PlaysDiscsOnly() const { return discUnit && !editsTracks; }
  // Digits of the track numbers its lists show (0: no numbers).
  int trackDigits = 0;
  // How the source window's panes show and handle it.
  pane::Rules panes = {};
  // Offered every report in a step of its own after the decks, also one
  // the recording job consumed (which no deck hears).
  bool ownRouteStep = false;
  // Its discs are put in and taken out: its disc slots are listed one by
  // one and its discs can be ejected (not the hard-disk unit's albums).
  bool removableDiscs = false;
  // Its fast search runs in the PC's own player (a search mode of its
  // own) instead of being asked of a unit.
  bool searchesOnPc = false;
  // It records the stereo's sources onto its discs or albums: the target
  // of the dubbing window and of the recording job.
  bool recordingUnit = false;
  // A collection of music files on the PC (folders, albums, a library)
  // rather than a drive of discs.
  bool fileCollection = false;
  // A changer of the stereo whose discs are only played (a recording from
  // it can run in synchro with it).
  bool discChanger = false;
  // Played on the PC and heard on the stereo through a function code the
  // main unit associates with it (which it may lack).
  bool pcInput = false;
  // Its place (from 1) among the models the document deletes at its end;
  // 0: after those, in the order they were made.
  int deleteOrder = 0;
};

// True for a number the main unit gives a function (even one without a row
// here); false for the numbers it leaves unassigned and those past the last.
bool IsFunctionSlot(FunctionSlot slot);

// The update-hint category of a source type: its row's (the built-in rows),
// for any other type the MD's (MD-B, which has no source type of its own,
// uses hint::kCategoryMdB).
int GetSourceFunctionCode(FunctionSlot sourceType);

// True for a source type whose lists show numbered tracks: the disc units
// (CD, MD-A, PC CD, hard-disk unit, DVD changer), the PC audio files and
// the music library.
bool IsDiscSource(FunctionSlot sourceType);

// True for a source the PC function drives (its view the PC-side lists):
// the PC library, the music library and the web radio.
bool IsPcSideSource(FunctionSlot sourceType);

// The built-in rows, in the order of SourceId.
std::span<const SourceRow> BuiltInSourceRows();
// The built-in row of a function slot; null for kNone and a slot without one.
const SourceRow* BuiltInRowOf(FunctionSlot slot);

// The rows of one program: the built-in ones and those added at run time.
class CSourceTable {
 public:
  CSourceTable();

  // Adds a row (its id kFirstExtra or later, unused; its orders unused by
  // any other row). False when refused.
  bool AddRow(const SourceRow& row);
  // Back to the built-in rows.
  void Reset();

  const SourceRow* Find(SourceId id) const;
  // The row that drives a function slot (MD-A for the MD slot).
  const SourceRow* FindBySlot(FunctionSlot slot) const;
  const SourceRow* FindByDocModel(int docModel) const;

  // The rows in each order (rows without a place in it are left out).
  std::vector<const SourceRow*> InCreateOrder() const;
  std::vector<const SourceRow*> InStartOrder() const;
  std::vector<const SourceRow*> InRouteOrder() const;
  std::vector<const SourceRow*> InDeleteOrder() const;
  const std::vector<SourceRow>& Rows() const { return m_rows; }

 private:
  std::vector<const SourceRow*> Ordered(int SourceRow::*order) const;
  std::vector<SourceRow> m_rows;
};
