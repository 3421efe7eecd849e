#pragma once
// CUpdateHint: the one record through which a model tells the windows about
// a change, and the vocabulary of its codes. The sender fills category,
// code and the values its code uses, builds it on its stack and hands it to
// the document's update-all-views (CUnitDocument::Broadcast: no sender,
// hint number 1); every view gets it in OnUpdate, decides by the category
// whether it concerns it and reacts to the code. A receiver must not keep a
// pointer to the hint.
//
// Every hint code of the program is named here and nowhere else. A code
// is one number space shared by every sender: the windows treat a code
// alike whichever source sends it (7 "an item was chosen" from a changer,
// an MD deck or a tree), so `HintCode` holds one name per meaning, and the
// families below give a sender's own name to the codes it sends. The
// families are checked: within one family (one sender into one category)
// no two names share a number.
#include <concepts>
#include <cstddef>
#include <optional>
#include <tuple>

#include "platform/core/docview.h"
#include "units/play_state.h"
#include "units/source_type.h"
#include "units/title_mode.h"

enum class HintCode : int {
  kNone = 0,

  // What a unit model reports under its source's category (and what a
  // pane reports to the panes of its window).
  kUnitState = 1,          // value 1 a sub-code: 16 stop, 17 play, 18 pause, 19 disc presence, ...
  kPlayMode2 = 2,          // a play-mode change (kind 2)
  kRepeatMode = 3,         // the repeat mode changed (kind 1 of the play modes)
  kPlayMode = 4,           // a play-mode change (kind 0)
  kTime = 5,               // a time report: mode, minutes, seconds (value 4 the seconds)
  kCurrentDisc = 6,        // the current disc changed: value 1 the disc
  kItemSelected = 7,       // a disc, album or item was chosen: value 1 the item
  kCurrentTrack = 8,       // the current track changed: value 1 disc, value 2 track
  kTimeRefresh = 9,        // the time display must be refreshed
  kRecordingMode = 10,     // the MD recording mode (or a deck setting) changed
  kPanelLists = 11,        // the source panel's lists must be redrawn
  kPanelListsAgain = 12,   // the same, after a list change of the panel's own
  kDiscContents = 13,      // the disc's contents changed
  kDiscGone = 14,          // the disc left (tray open, no disc, reset)
  kTracksReloaded = 15,    // the track lists were reloaded (a recording is under way: value 1)
  kPressEnded = 16,        // a press ended (after a button's dialog or a fast search)
  kPlayModes = 17,         // the deck's play modes changed
  kDiscInfo = 18,          // the disc's information was read again
  kCloseWindow = 19,       // close the source window
  kTracksRefreshed = 20,   // the track lists must be read again
  kTextsChanged = 21,      // texts changed; in category 21 a title write succeeded
  kFunctionChanged = 22,   // the main unit's function changed: value 1 the new slot
  kTunerStation = 23,      // the tuner's station or band changed; a preset was dragged
  kTitleWrites = 24,       // title writes allowed: value 1 0 or 1
  kTracksRebuilt = 25,     // the track lists were rebuilt (a recording's end: value 1)
  kReady = 26,             // the unit is ready (value 1 1) or not (0)
  kVolume = 27,            // the main unit's volume: value 1 (signed byte)
  kResultCode = 28,        // a result code to show: value 1
  kDatabaseChanged = 29,   // the disc database changed: value 1 the record
  kBusy = 30,              // a long operation: value 1 1 at its start, 0 at its end
  kGroupInfo = 31,         // the MD's group information changed
  kGroupModeEnds = 32,     // the MD's group mode ended
  kSynchroMode = 41,       // synchro (1) or manual (0) recording chosen
  kDiscKind = 42,          // a DVD's disc kind changed: disc, kind, previous kind
  kBgmdMode = 43,          // the BGMD mode changed: value 1 the mode byte (signed)
  kGroupRow = 44,          // an MD group row was expanded, collapsed or chosen
  kClipEditorClosed = 45,  // the clip editor closed
  kClipViewerClosed = 46,  // the clip viewer closed
  kTreeOption = 47,        // the tree view option (the MD's group count) changed
  kGroupMode = 48,         // the MD's group mode on (value 1 1) or off
  kPcMode = 49,            // the MD deck's PC mode: value 1 the mode byte
  kPcRemote = 50,          // the PC function starts (value 1 1) or ends (0) under the remote

  // What the panes, lists, trees, parts and views of the source windows
  // send each other.
  kDisplayModeRequest = 100,  // value 1 the display mode 0 to 3, value 2 1
  kOpenRequest = 101,         // open a music-file album (value 1 3) or a disc record
  kRecordDoubleClick = 102,   // a disc record was double-clicked: value 1 the record
  kRefreshButtons = 103,      // the function panels refresh their buttons
  kAlbumLoaded = 104,         // an album was loaded by a double click
  kStructureChanged = 105,    // titles or the album structure changed: mode, 255 or source, row
  kRecordChanged = 106,       // a disc or track record changed in the property dialog
  kTitleColumnMode = 107,     // the information pane's title-column mode changed
  kEditStarts = 108,          // an edit command starts (before its dialog)
  kEndEdits = 109,            // end running in-place edits (a row was clicked)
  kBeginTitleEdit = 110,      // begin the title edit of row value 1 in panes within flags value 2
  kEraseToList = 111,         // an erase handed to the list: 2 or 6, the display flags
  kSelectAll = 112,           // select every row
  kPlayingAnimation = 113,    // frames (0xFFFF stopped), source type, display flags
  kRecordsDeleted = 114,      // disc records were deleted: the display flags
  kItemDoubleClick = 115,     // an item was double-clicked: the item, the display flags
  kSelectionCleared = 116,    // the selection was cleared: the display flags
  kSplitterMoved = 117,       // a pane's splitter was moved
  kBusyFor = 118,             // another part is busy for value 1 milliseconds
  kTargetEraseDone = 119,     // an erase on the dubbing window's target side ended with OK
  kPrint = 120,               // print pressed: 0, the display flags
  kRecReleased = 121,         // the recording panel's REC was released
  kUndoRegistration = 122,    // the recording panel's UNDO
  kAddRegistration = 123,     // the recording panel's ADD
  kSelectionChanged = 124,    // the selection changed: the display flags
  kInfoRecordChosen = 125,    // a record was chosen in the information pane: base, record, flags
  kReload = 126,              // Reload pressed: the display flags
  kListMode = 127,            // the list mode was set: the mode, the display flags
  kInitialiseImage = 128,     // "Initialize image" for the jacket part
  kTitleWriting = 129,        // a title write: 1 before, 0 after; the display flags
  kSourceChanged = 130,       // after a source change: the new source type, the title-column mode
  kRowDoubleClick = 131,      // a row was double-clicked: the item
  kMusicLibrary = 132,        // MUSIC LIBRARY pressed: the display flags, 255
  kMore = 133,                // More pressed: the pane toggles its status strip
  kStatus = 139,              // status: the display flags, 0 refresh or 1 after a source change
  kFocusRedraw = 140,         // redraw the focus highlight: focus id, DC, display flags
  kEasyRec = 147,             // the easy mode's REC was released
  kCopyToSecondPane = 148,    // copy into the second pane's album
  kHdIdle = 149,              // the hard-disk pane is idle again
  kRegisterImage = 150,       // "Register image" for the jacket part
  kHdMove = 151,              // MOVE pressed on the hard-disk unit without an album: the flags
  kResetActivePane = 152,     // reset the saved active pane
  kTitleChanged = 153,        // a title was changed: the current disc, the row
  kListScrolled = 154,        // a list's scroll bar moved: the row delta, the list's tag
  kClipEditorOpened = 155,    // the clip editor was opened for a track
  kAskVolume = 156,           // ask the main unit for its volume
  kEasyEnds = 157,            // the easy mode's wizard ends; the PC-remote notice closes
  kTimerChanged = 255,        // the timer's state or a program changed (category 8, hint number 0x8000)

  // The keyboard protocol a sub-window view sends to its own update handler.
  kFocusLeavesBack = 134,     // Shift+Tab; value 2 the pane's display flags
  kFocusLeavesForward = 135,  // Tab; value 2 the pane's display flags
  kFocusEnters = 136,         // value 1 the item id, value 2 1 Tab / 0 Shift+Tab
  kKeyNext = 137,             // Right (value 1 1) or Down (0)
  kKeyPrevious = 138,         // Left (value 1 1) or Up (0)
  kActivate = 141,            // Enter on a list (its key) or Ctrl+L ('L')
  kHoldBegins = 142,          // value 1 the arrow key
  kHoldEnds = 143,            // value 1 the released key
  kSpaceOnRow = 144,          // value 1 2 Ctrl, 1 Shift, 0
  kPagePressed = 145,         // value 1 0 Page Up, 1 Page Down
  kPageReleased = 146,

  // The option dialog's two program-wide notices.
  kOptionsChanged = 10,       // the options changed (category 20; the number of kRecordingMode)
  kPrintSettings = 0x801A,    // the options were applied (print settings changed)
};

// A hint's payload: a small struct per code that carries values (they are
// in units/hint_payloads.h), naming the code's values in their order with
// their types (int, bool, FunctionSlot, DisplayMode, PlayState or a
// TitleMode, none for a word that names no mode) through Fields().
template <class P>
concept HintPayload = requires(P p) {
  { P::kCode } -> std::convertible_to<HintCode>;
  p.Fields();
  requires std::tuple_size_v<decltype(p.Fields())> <= 4;
};

namespace hint {
// A value of the hint's record as a payload field holds it, and back.
inline void ReadValue(int value, int& field) { field = value; }
inline void ReadValue(int value, bool& field) { field = value != 0; }
inline void ReadValue(int value, FunctionSlot& field) { field = SlotFromNumber(value); }
inline void ReadValue(int value, DisplayMode& field) { field = DisplayModeFromNumber(value); }
inline void ReadValue(int value, PlayState& field) { field = PlayStateFromByte(value); }
inline void ReadValue(int value, std::optional<TitleMode>& field) {
  field = TitleModeFromWord(static_cast<std::uint32_t>(value));
}
inline int WriteValue(int field) { return field; }
inline int WriteValue(bool field) { return field ? 1 : 0; }
inline int WriteValue(FunctionSlot field) { return SlotNumber(field); }
inline int WriteValue(DisplayMode field) { return DisplayModeNumber(field); }
inline int WriteValue(PlayState field) { return PlayStateByte(field); }
inline int WriteValue(std::optional<TitleMode> field) {
  return field ? static_cast<int>(TitleModeWord(*field)) : 0;
}
}  // namespace hint

class CUpdateHint : public plat::CObject {
 public:
  CUpdateHint() = default;
  CUpdateHint(int category, HintCode code, int value1 = 0, int value2 = 0, int value3 = 0, int value4 = 0)
      : m_nCategory(category), m_nCode(code), m_nValue1(value1), m_nValue2(value2), m_nValue3(value3),
        m_nValue4(value4) {}
  // A hint of the payload's code carrying the payload.
  template <HintPayload P>
  CUpdateHint(int category, P payload) : m_nCategory(category), m_nCode(P::kCode) {
    int* values[] = {&m_nValue1, &m_nValue2, &m_nValue3, &m_nValue4};
    std::size_t i = 0;
    std::apply([&](auto&... field) { ((*values[i++] = hint::WriteValue(field)), ...); }, payload.Fields());
  }

  // The hint's payload as `P`; none when the hint carries another code (a
  // receiver reads the payload only of the code it was sent with).
  template <HintPayload P>
  std::optional<P> As() const {
    if (m_nCode != P::kCode) return std::nullopt;
    const int values[] = {m_nValue1, m_nValue2, m_nValue3, m_nValue4};
    P payload{};
    std::size_t i = 0;
    std::apply([&](auto&... field) { (hint::ReadValue(values[i++], field), ...); }, payload.Fields());
    return payload;
  }

  // The value at a position (1 to 3), for the tables that name which value
  // of a code carries the display flags of the pane it is meant for.
  int ValueAt(int position) const { return position == 1 ? m_nValue1 : position == 2 ? m_nValue2 : m_nValue3; }

  int m_nCategory = 0;               // which windows: 20 every window, else one source (hint::kCategory...)
  HintCode m_nCode = HintCode::kNone;  // what changed; its meaning depends on the category
  int m_nSpare = 0;                  // set by no sender
  int m_nValue1 = 0;                 // the data of the code; a sender sets only those its code uses
  int m_nValue2 = 0;
  int m_nValue3 = 0;
  int m_nValue4 = 0;                 // the seconds of the disc decks' time hints (code 5)
  int m_nSpare2 = 0;
  int m_nSpare3 = 0;
};

namespace hint {
// The hint number that goes with every CUpdateHint broadcast.
inline constexpr int kHintNumber = 1;

// Categories.
inline constexpr int kCategoryAll = 20;
inline constexpr int kCategoryCdChanger = 1;
inline constexpr int kCategoryDvdChanger = 2;
inline constexpr int kCategoryMdA = 3;
inline constexpr int kCategoryMdB = 4;
inline constexpr int kCategoryTuner = 6;
inline constexpr int kCategoryTimer = 8;
inline constexpr int kCategoryOtherSource = 9;  // a window of a type without its own
inline constexpr int kCategoryPcCd = 10;
inline constexpr int kCategoryAudioFiles = 11;
inline constexpr int kCategoryInfoPane = 12;    // a pane over the disc databases
inline constexpr int kCategoryHdUnit = 13;
inline constexpr int kCategoryPcLibrary = 15;
inline constexpr int kCategoryMusicLibrary = 16;
inline constexpr int kCategoryWebRadio = 17;
inline constexpr int kCategoryTitleWrite = 21;  // the answer to a title write

// The number of a code, for the places that carry it as data (a hint
// recorded by a test, a trace line).
constexpr int Number(HintCode code) { return static_cast<int>(code); }

// Whether no two codes of a family share a number.
template <std::size_t N>
constexpr bool AllDistinct(const HintCode (&codes)[N]) {
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t j = i + 1; j < N; ++j)
      if (codes[i] == codes[j]) return false;
  return true;
}
}  // namespace hint

// ---------------------------------------------------------------- families
// A sender's own names for the codes it sends, each family under one
// category.

// The main unit and the tuner.
namespace mainhint {
inline constexpr HintCode kFunctionChanged = HintCode::kFunctionChanged;  // 20: the new FunctionSlot
inline constexpr HintCode kVolume = HintCode::kVolume;                    // 20: the volume
inline constexpr HintCode kBgmdMode = HintCode::kBgmdMode;                // 20: the BGMD mode byte
inline constexpr HintCode kLongOperation = HintCode::kBusy;               // 20: 1 start, 0 end
inline constexpr HintCode kTunerStation = HintCode::kTunerStation;        // 6: 1 band changed, else 0
inline constexpr HintCode kFamily[] = {kFunctionChanged, kVolume, kBgmdMode, kLongOperation, kTunerStation};
}  // namespace mainhint

// The changers (category 1 the CD changer, 2 the DVD changer; the last
// three go to every window, category 20).
namespace changerhint {
inline constexpr HintCode kPlayState = HintCode::kUnitState;     // value 1 the play state
inline constexpr HintCode kPlayMode2 = HintCode::kPlayMode2;     // value 1 the mode
inline constexpr HintCode kPlayMode1 = HintCode::kRepeatMode;
inline constexpr HintCode kPlayMode0 = HintCode::kPlayMode;
inline constexpr HintCode kTime = HintCode::kTime;               // time mode, 0, minutes, seconds (-1: unknown)
inline constexpr HintCode kDiscChanging = HintCode::kCurrentDisc;  // value 1 the disc
inline constexpr HintCode kDiscStates = HintCode::kItemSelected;   // value 1 the (current) disc
inline constexpr HintCode kTrack = HintCode::kCurrentTrack;      // disc, track (DVD: disc + 1000 x title, chapter)
inline constexpr HintCode kTitleTimes = HintCode::kTimeRefresh;  // DVD: title times read
inline constexpr HintCode kTrayOpen = HintCode::kDiscGone;
inline constexpr HintCode kDiscInfo = HintCode::kDiscInfo;       // value 1 the disc
inline constexpr HintCode kSlotsChanged = HintCode::kTextsChanged;
inline constexpr HintCode kDiscKind = HintCode::kDiscKind;       // DVD: disc, kind, previous kind
inline constexpr HintCode kPlayModeReport = HintCode::kResultCode;  // 20: -8042, the deck's category
inline constexpr HintCode kRecordWritten = HintCode::kDatabaseChanged;  // 20: the record
inline constexpr HintCode kLongOperation = HintCode::kBusy;         // 20: 1 start, 0 end
inline constexpr HintCode kFamily[] = {kPlayState, kPlayMode2,  kPlayMode1,    kPlayMode0, kTime,
                                       kDiscChanging, kDiscStates, kTrack,    kTitleTimes, kTrayOpen,
                                       kDiscInfo,  kSlotsChanged, kDiscKind};
inline constexpr HintCode kFamilyAll[] = {kPlayModeReport, kRecordWritten, kLongOperation};
}  // namespace changerhint

// The MD decks under their own category (3 MD-A, 4 MD-B).
namespace mdhint {
inline constexpr HintCode kState = HintCode::kUnitState;        // value 1 the play state
inline constexpr HintCode kGroupPlay = HintCode::kRepeatMode;   // value 1 the group-play bit (or an option bit)
inline constexpr HintCode kPlayMode0 = HintCode::kPlayMode;     // value 1 play-mode kind 0
inline constexpr HintCode kTime = HintCode::kTime;              // value 1 track, value 4 seconds
inline constexpr HintCode kDisc = HintCode::kItemSelected;      // value 1 disc
inline constexpr HintCode kTrack = HintCode::kCurrentTrack;     // value 1 disc, value 2 track
inline constexpr HintCode kTimeFigures = HintCode::kTimeRefresh;  // values 1-3 the time figures
inline constexpr HintCode kSetting = HintCode::kRecordingMode;  // value 1 a setting changed
inline constexpr HintCode kNoDisc = HintCode::kDiscGone;
inline constexpr HintCode kTrackCount = HintCode::kPressEnded;  // value 1 the track count
inline constexpr HintCode kPlayModes = HintCode::kPlayModes;
inline constexpr HintCode kTitles = HintCode::kTextsChanged;
inline constexpr HintCode kBusy = HintCode::kReady;             // value 1: 0 start, 1 end
inline constexpr HintCode kError = HintCode::kResultCode;       // value 1 a result code
inline constexpr HintCode kGroupCount = HintCode::kTreeOption;
inline constexpr HintCode kGroupMode = HintCode::kGroupMode;    // value 1 the mode
inline constexpr HintCode kFamily[] = {kState,  kGroupPlay, kPlayMode0, kTime,       kDisc,   kTrack,
                                       kTimeFigures, kSetting, kNoDisc, kTrackCount, kPlayModes, kTitles,
                                       kBusy,   kError,     kGroupCount, kGroupMode};
}  // namespace mdhint

// The MD decks under category 20.
namespace mdhint20 {
inline constexpr HintCode kLevelNotice = HintCode::kCloseWindow;  // the level notice
inline constexpr HintCode kFunction = HintCode::kFunctionChanged;  // value 1 the FunctionSlot
inline constexpr HintCode kBusy = HintCode::kReady;                // value 1: 0 start, 1 end
inline constexpr HintCode kError = HintCode::kResultCode;          // value 1 a result code
inline constexpr HintCode kDiscRead = HintCode::kDatabaseChanged;  // value 1 the record
inline constexpr HintCode kLongOperation = HintCode::kBusy;        // 1 start, 0 end (2: readiness 4)
inline constexpr HintCode kTitlesChanged = HintCode::kGroupInfo;
inline constexpr HintCode kGroupCount = HintCode::kTreeOption;
inline constexpr HintCode kPcMode = HintCode::kPcMode;             // value 1 the mode byte
inline constexpr HintCode kFamily[] = {kLevelNotice, kFunction,      kBusy,       kError, kDiscRead,
                                       kLongOperation, kTitlesChanged, kGroupCount, kPcMode};
}  // namespace mdhint20

// The PC sources: the PC CD (category 10), the music files (11, the
// library 15 and 16) and web radio (17).
namespace pchint {
inline constexpr HintCode kPlayState = HintCode::kUnitState;
inline constexpr HintCode kPlayMode = HintCode::kPlayMode;
inline constexpr HintCode kTime = HintCode::kTime;
inline constexpr HintCode kDisc = HintCode::kItemSelected;      // the PC CD's disc states; an album
inline constexpr HintCode kTrack = HintCode::kCurrentTrack;     // a track; web radio's preset
inline constexpr HintCode kDiscGone = HintCode::kDiscGone;      // the disc left; the files were reset
inline constexpr HintCode kReloaded = HintCode::kDiscInfo;      // the disc's information; a reload
inline constexpr HintCode kTexts = HintCode::kTextsChanged;     // texts; the list; the presets
inline constexpr HintCode kFamily[] = {kPlayState, kPlayMode, kTime, kDisc, kTrack, kDiscGone, kReloaded, kTexts};
}  // namespace pchint

// The hard-disk unit under its category (13) and under category 20.
namespace hdhint {
inline constexpr HintCode kState = HintCode::kUnitState;       // value 1 the unit's state
inline constexpr HintCode kStatusFlag = HintCode::kPlayMode2;  // value 1 the status flag
inline constexpr HintCode kErrorByte = HintCode::kRepeatMode;  // value 1 the error byte
inline constexpr HintCode kModeByte = HintCode::kPlayMode;     // value 1 the mode byte
inline constexpr HintCode kCounter = HintCode::kTime;          // value 1 the counter's kind
inline constexpr HintCode kAlbum = HintCode::kItemSelected;    // value 1 the album
inline constexpr HintCode kTrack = HintCode::kCurrentTrack;     // value 1 the album, value 2 the track
inline constexpr HintCode kTrackTitle = HintCode::kTracksRefreshed;  // the previous and the new track
inline constexpr HintCode kTexts = HintCode::kTextsChanged;    // value 1 the track (0 the whole disc)
inline constexpr HintCode kFamily[] = {kState, kStatusFlag, kErrorByte, kModeByte, kCounter, kAlbum, kTrack, kTrackTitle, kTexts};
// Category 20.
inline constexpr HintCode kPressEnded = HintCode::kPressEnded;
inline constexpr HintCode kLevelNotice = HintCode::kCloseWindow;
inline constexpr HintCode kLongOperation = HintCode::kBusy;
inline constexpr HintCode kError = HintCode::kResultCode;      // value 1 the code, value 2 the category
inline constexpr HintCode kFamilyAll[] = {kPressEnded, kLevelNotice, kLongOperation, kError};
}  // namespace hdhint

static_assert(hint::AllDistinct(mainhint::kFamily));
static_assert(hint::AllDistinct(changerhint::kFamily));
static_assert(hint::AllDistinct(changerhint::kFamilyAll));
static_assert(hint::AllDistinct(mdhint::kFamily));
static_assert(hint::AllDistinct(mdhint20::kFamily));
static_assert(hint::AllDistinct(pchint::kFamily));
static_assert(hint::AllDistinct(hdhint::kFamily));
static_assert(hint::AllDistinct(hdhint::kFamilyAll));


// The source windows' own names for the codes their panes, lists, trees,
// parts and views send each other (category 20, a source category or a
// window category), and the keyboard protocol (category 20, sent by a view
// to its own update handler).
namespace srchint {
inline constexpr HintCode kRepeatMode = HintCode::kRepeatMode;
inline constexpr HintCode kTimeRedraw = HintCode::kTime;
inline constexpr HintCode kItemSelected = HintCode::kItemSelected;
inline constexpr HintCode kFileRegistered = HintCode::kCurrentTrack;
inline constexpr HintCode kRecordingMode = HintCode::kRecordingMode;
inline constexpr HintCode kPressEnded = HintCode::kPressEnded;
inline constexpr HintCode kCloseWindow = HintCode::kCloseWindow;
inline constexpr HintCode kShownAgain = HintCode::kTextsChanged;
inline constexpr HintCode kChangeSource = HintCode::kFunctionChanged;
inline constexpr HintCode kPresetDragged = HintCode::kTunerStation;
inline constexpr HintCode kSynchroMode = HintCode::kSynchroMode;
inline constexpr HintCode kGroupRow = HintCode::kGroupRow;
inline constexpr HintCode kDisplayModeRequest = HintCode::kDisplayModeRequest;
inline constexpr HintCode kRecordDoubleClick = HintCode::kRecordDoubleClick;
inline constexpr HintCode kAlbumLoaded = HintCode::kAlbumLoaded;
inline constexpr HintCode kTitlesChanged = HintCode::kStructureChanged;
inline constexpr HintCode kRecordChanged = HintCode::kRecordChanged;
inline constexpr HintCode kEditStarts = HintCode::kEditStarts;
inline constexpr HintCode kEndEdits = HintCode::kEndEdits;
inline constexpr HintCode kEraseToList = HintCode::kEraseToList;
inline constexpr HintCode kPlayingAnimation = HintCode::kPlayingAnimation;
inline constexpr HintCode kRecordsDeleted = HintCode::kRecordsDeleted;
inline constexpr HintCode kItemDoubleClick = HintCode::kItemDoubleClick;
inline constexpr HintCode kSelectionCleared = HintCode::kSelectionCleared;
inline constexpr HintCode kSplitterMoved = HintCode::kSplitterMoved;
inline constexpr HintCode kTargetEraseDone = HintCode::kTargetEraseDone;
inline constexpr HintCode kPrint = HintCode::kPrint;
inline constexpr HintCode kRecReleased = HintCode::kRecReleased;
inline constexpr HintCode kUndoRegistration = HintCode::kUndoRegistration;
inline constexpr HintCode kAddRegistration = HintCode::kAddRegistration;
inline constexpr HintCode kSelectionChanged = HintCode::kSelectionChanged;
inline constexpr HintCode kInfoRecordChosen = HintCode::kInfoRecordChosen;
inline constexpr HintCode kReload = HintCode::kReload;
inline constexpr HintCode kListMode = HintCode::kListMode;
inline constexpr HintCode kInitialiseImage = HintCode::kInitialiseImage;
inline constexpr HintCode kTitleWriting = HintCode::kTitleWriting;
inline constexpr HintCode kSourceChanged = HintCode::kSourceChanged;
inline constexpr HintCode kRowDoubleClick = HintCode::kRowDoubleClick;
inline constexpr HintCode kMusicLibrary = HintCode::kMusicLibrary;
inline constexpr HintCode kMore = HintCode::kMore;
inline constexpr HintCode kStatus = HintCode::kStatus;
inline constexpr HintCode kFocusRedraw = HintCode::kFocusRedraw;
inline constexpr HintCode kEasyRec = HintCode::kEasyRec;
inline constexpr HintCode kCopyToSecondPane = HintCode::kCopyToSecondPane;
inline constexpr HintCode kHdIdle = HintCode::kHdIdle;
inline constexpr HintCode kRegisterImage = HintCode::kRegisterImage;
inline constexpr HintCode kHdMove = HintCode::kHdMove;
inline constexpr HintCode kResetActivePane = HintCode::kResetActivePane;
inline constexpr HintCode kTitleChanged = HintCode::kTitleChanged;
inline constexpr HintCode kListScrolled = HintCode::kListScrolled;
inline constexpr HintCode kClipEditorOpened = HintCode::kClipEditorOpened;

// The keyboard protocol.
inline constexpr HintCode kFocusLeavesBack = HintCode::kFocusLeavesBack;     // Shift+Tab; second value the pane's flags
inline constexpr HintCode kFocusLeavesForward = HintCode::kFocusLeavesForward;  // Tab; second value the pane's flags
inline constexpr HintCode kFocusEnters = HintCode::kFocusEnters;         // first the item id, second 1 Tab / 0 Shift+Tab
inline constexpr HintCode kKeyNext = HintCode::kKeyNext;             // Right (1) or Down (0)
inline constexpr HintCode kKeyPrevious = HintCode::kKeyPrevious;         // Left (1) or Up (0)
inline constexpr HintCode kActivate = HintCode::kActivate;            // Enter on a list (its key) or Ctrl+L ('L')
inline constexpr HintCode kHoldBegins = HintCode::kHoldBegins;          // first the arrow key
inline constexpr HintCode kHoldEnds = HintCode::kHoldEnds;            // first the released key
inline constexpr HintCode kSpaceOnRow = HintCode::kSpaceOnRow;          // 2 Ctrl, 1 Shift, 0
inline constexpr HintCode kPagePressed = HintCode::kPagePressed;         // 0 Page Up, 1 Page Down
inline constexpr HintCode kPageReleased = HintCode::kPageReleased;
inline constexpr HintCode kFamily[] = {kRepeatMode, kTimeRedraw, kItemSelected, kFileRegistered, kRecordingMode, kPressEnded, kCloseWindow, kShownAgain, kChangeSource, kPresetDragged, kSynchroMode, kGroupRow, kDisplayModeRequest, kRecordDoubleClick, kAlbumLoaded, kTitlesChanged, kRecordChanged, kEditStarts, kEndEdits, kEraseToList, kPlayingAnimation, kRecordsDeleted, kItemDoubleClick, kSelectionCleared, kSplitterMoved, kTargetEraseDone, kPrint, kRecReleased, kUndoRegistration, kAddRegistration, kSelectionChanged, kInfoRecordChosen, kReload, kListMode, kInitialiseImage, kTitleWriting, kSourceChanged, kRowDoubleClick, kMusicLibrary, kMore, kStatus, kFocusRedraw, kEasyRec, kCopyToSecondPane, kHdIdle, kRegisterImage, kHdMove, kResetActivePane, kTitleChanged, kListScrolled, kClipEditorOpened, kFocusLeavesBack, kFocusLeavesForward, kFocusEnters, kKeyNext, kKeyPrevious, kActivate, kHoldBegins, kHoldEnds, kSpaceOnRow, kPagePressed, kPageReleased};
}  // namespace srchint
static_assert(hint::AllDistinct(srchint::kFamily));

// The source lists' names for the codes they send and take (category: the
// source's function code, or 20 for every window).
namespace listhint {
inline constexpr HintCode kDeviceState = HintCode::kUnitState;
inline constexpr HintCode kTitleWritten = HintCode::kTextsChanged;  // (21, 21, 0) after a write
inline constexpr HintCode kEditWriteFlag = HintCode::kTitleWrites;
inline constexpr HintCode kBusy = HintCode::kBusy;
inline constexpr HintCode kDisplayMode = HintCode::kDisplayModeRequest;
inline constexpr HintCode kListChanged = HintCode::kStructureChanged;       // (20, 105, 1, 255) after an erase
inline constexpr HintCode kRunItemCommand = HintCode::kEraseToList;
inline constexpr HintCode kAnimation = HintCode::kPlayingAnimation;         // frames, or 0xFFFF when stopped
inline constexpr HintCode kSelectionNode = HintCode::kItemDoubleClick;
inline constexpr HintCode kTrackSelection = HintCode::kSelectionChanged;
inline constexpr HintCode kListBusy = HintCode::kTitleWriting;
inline constexpr HintCode kOpenItem = HintCode::kRowDoubleClick;
inline constexpr HintCode kShiftFocus = HintCode::kListScrolled;
inline constexpr HintCode kFamily[] = {kDeviceState, kTitleWritten, kEditWriteFlag, kBusy, kDisplayMode, kListChanged, kRunItemCommand, kAnimation, kSelectionNode, kTrackSelection, kListBusy, kOpenItem, kShiftFocus};
}  // namespace listhint
static_assert(hint::AllDistinct(listhint::kFamily));
