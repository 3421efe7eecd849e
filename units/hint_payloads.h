#pragma once
// The payloads of the hint codes that carry values: one struct per code,
// naming the code's values in the order the hint's record holds them. A
// sender builds the hint from its payload, CUpdateHint(category, payload);
// a receiver reads it through the accessor, which refuses a hint of
// another code:
//
//   if (const auto chosen = hint.As<hintdata::ItemChosen>()) Select(chosen->item);
//
// A code means the same to every sender (see units/update_hint.h), so a
// payload's names are those of the code, whichever source sends it. A slot
// is a FunctionSlot here as everywhere: it crosses a hint as a slot.
#include <optional>
#include <tuple>

#include "units/source_type.h"
#include "units/title_mode.h"
#include "units/update_hint.h"

namespace hintdata {

// A unit's state changed: its play state.
struct UnitState {
  static constexpr HintCode kCode = HintCode::kUnitState;
  PlayState state = PlayState::kNone;
  auto Fields() { return std::tie(state); }
};

// An item (a disc, an album, a row's item) was chosen; a music-file album
// comes with its record too (the music files' tree selects by record).
struct ItemChosen {
  static constexpr HintCode kCode = HintCode::kItemSelected;
  int item = 0;
  int record = 0;
  auto Fields() { return std::tie(item, record); }
};

// A time report: the changers' time mode or the MD deck's track (0 when
// it has no time to show), then the minutes and the seconds (-1 unknown).
struct TimeReport {
  static constexpr HintCode kCode = HintCode::kTime;
  int modeOrTrack = 0;
  int unused = 0;
  int minutes = 0;
  int seconds = 0;
  auto Fields() { return std::tie(modeOrTrack, unused, minutes, seconds); }
};

// The current disc changed: the disc.
struct CurrentDisc {
  static constexpr HintCode kCode = HintCode::kCurrentDisc;
  int disc = 0;
  auto Fields() { return std::tie(disc); }
};

// The current track changed: the disc (or album) and its track.
struct TrackChanged {
  static constexpr HintCode kCode = HintCode::kCurrentTrack;
  int disc = 0;
  int track = 0;
  auto Fields() { return std::tie(disc, track); }
};

// The main unit's function changed, or a pane asks for a change of source.
struct FunctionChanged {
  static constexpr HintCode kCode = HintCode::kFunctionChanged;
  FunctionSlot slot = FunctionSlot::kNone;
  auto Fields() { return std::tie(slot); }
};

// The tuner's station changed (true when its band did too), or a preset
// was dragged (true).
struct TunerStation {
  static constexpr HintCode kCode = HintCode::kTunerStation;
  bool bandChanged = false;
  auto Fields() { return std::tie(bandChanged); }
};

// A result code to show, and the category of the unit that gave it.
struct ResultCode {
  static constexpr HintCode kCode = HintCode::kResultCode;
  int code = 0;
  int category = 0;
  auto Fields() { return std::tie(code, category); }
};

// A long operation: 1 at its start, 0 at its end (an MD deck's 2: the
// readiness of a disc).
struct LongOperation {
  static constexpr HintCode kCode = HintCode::kBusy;
  int phase = 0;
  auto Fields() { return std::tie(phase); }
};

// A recording's track lists: reloaded as it starts (false) and again once
// its tracks are read (true).
struct TracksReloaded {
  static constexpr HintCode kCode = HintCode::kTracksReloaded;
  bool read = false;
  auto Fields() { return std::tie(read); }
};

// A recording's track lists were rebuilt: as it starts (false) and at its
// end (true).
struct TracksRebuilt {
  static constexpr HintCode kCode = HintCode::kTracksRebuilt;
  bool ended = false;
  auto Fields() { return std::tie(ended); }
};

// The unit is ready (true) or busy (false).
struct Ready {
  static constexpr HintCode kCode = HintCode::kReady;
  bool ready = false;
  auto Fields() { return std::tie(ready); }
};

// The main unit's volume (a signed byte).
struct Volume {
  static constexpr HintCode kCode = HintCode::kVolume;
  int level = 0;
  auto Fields() { return std::tie(level); }
};

// The BGMD mode byte (signed; 0 off).
struct BgmdMode {
  static constexpr HintCode kCode = HintCode::kBgmdMode;
  int mode = 0;
  auto Fields() { return std::tie(mode); }
};

// The PC function starts (true) or ends (false) under the remote.
struct PcRemote {
  static constexpr HintCode kCode = HintCode::kPcRemote;
  bool starts = false;
  auto Fields() { return std::tie(starts); }
};

// A pane asks its window for a display mode (0 to 3).
struct DisplayModeRequest {
  static constexpr HintCode kCode = HintCode::kDisplayModeRequest;
  DisplayMode mode = DisplayMode::kDevice;
  int requested = 0;  // 1 when a pane asks
  auto Fields() { return std::tie(mode, requested); }
};

// Titles or an album's structure changed: the kind of change (1 a list
// change), the source whose list changed (kWholeList: every list is read
// again) and the row.
struct StructureChanged {
  static constexpr HintCode kCode = HintCode::kStructureChanged;
  static constexpr FunctionSlot kWholeList = FunctionSlot::kNone;
  int kind = 0;
  FunctionSlot scope = kWholeList;
  int row = 0;
  auto Fields() { return std::tie(kind, scope, row); }
};

// An open request from the search: the database (3 the music files) and
// its record (the music files' album).
struct OpenRequest {
  static constexpr HintCode kCode = HintCode::kOpenRequest;
  int database = 0;
  int record = 0;
  auto Fields() { return std::tie(database, record); }
};

// A record was chosen in the information pane: its database, the record
// and the display flags of the pane.
struct InfoRecordChosen {
  static constexpr HintCode kCode = HintCode::kInfoRecordChosen;
  int database = 0;
  int record = 0;
  int flags = 0;
  auto Fields() { return std::tie(database, record, flags); }
};

// A pane's status: its display flags (0x100 its hot spots changed), and
// why (0 a refresh, 1 after a source change).
struct Status {
  static constexpr HintCode kCode = HintCode::kStatus;
  int flags = 0;
  int reason = 0;
  auto Fields() { return std::tie(flags, reason); }
};

// A source list's playing animation: its frame timer (kStopped when it
// stopped), its source and the display flags of the list.
struct PlayingAnimation {
  static constexpr HintCode kCode = HintCode::kPlayingAnimation;
  static constexpr int kStopped = 0xFFFF;
  int frames = 0;
  FunctionSlot source = FunctionSlot::kNone;
  int flags = 0;
  auto Fields() { return std::tie(frames, source, flags); }
};

// The list mode was set: the mode and the display flags of the pane.
struct ListMode {
  static constexpr HintCode kCode = HintCode::kListMode;
  int mode = 0;
  int flags = 0;
  auto Fields() { return std::tie(mode, flags); }
};

// A title write: 1 before, 0 after (as the list gives it); the display
// flags.
struct TitleWriting {
  static constexpr HintCode kCode = HintCode::kTitleWriting;
  int writing = 0;
  int flags = 0;
  auto Fields() { return std::tie(writing, flags); }
};

// After a source change: the new source and the title-column mode (none
// when the word sent names no mode).
struct SourceChanged {
  static constexpr HintCode kCode = HintCode::kSourceChanged;
  FunctionSlot source = FunctionSlot::kNone;
  std::optional<TitleMode> titleColumnMode;
  auto Fields() { return std::tie(source, titleColumnMode); }
};

// A row was double-clicked: its item and the display flags of its list.
struct RowDoubleClick {
  static constexpr HintCode kCode = HintCode::kRowDoubleClick;
  int item = 0;
  int flags = 0;
  auto Fields() { return std::tie(item, flags); }
};

// A group row of the MD's group list: chosen (kChosen) or expanded or
// collapsed (kToggled); true when the list itself toggled it already.
struct GroupRow {
  static constexpr HintCode kCode = HintCode::kGroupRow;
  static constexpr int kChosen = 0;
  static constexpr int kToggled = 1;
  int action = kChosen;
  int group = 0;
  bool toggledByList = false;
  auto Fields() { return std::tie(action, group, toggledByList); }
};

// The disc database changed: the record written; a pane asked for its
// list answers in the second value (true when it shows the discs, not a
// disc's tracks).
struct DatabaseChanged {
  static constexpr HintCode kCode = HintCode::kDatabaseChanged;
  int record = 0;
  bool showsDiscs = false;
  auto Fields() { return std::tie(record, showsDiscs); }
};

// A disc record was double-clicked: the record (-1 none).
struct RecordDoubleClick {
  static constexpr HintCode kCode = HintCode::kRecordDoubleClick;
  int record = 0;
  auto Fields() { return std::tie(record); }
};

// An item was double-clicked: the item (or record) and the display flags.
struct ItemDoubleClick {
  static constexpr HintCode kCode = HintCode::kItemDoubleClick;
  int item = 0;
  int flags = 0;
  auto Fields() { return std::tie(item, flags); }
};

// Title writes are allowed (true) or not.
struct TitleWrites {
  static constexpr HintCode kCode = HintCode::kTitleWrites;
  bool allowed = false;
  auto Fields() { return std::tie(allowed); }
};

// Begin the title edit of a row in the panes within the display flags.
struct BeginTitleEdit {
  static constexpr HintCode kCode = HintCode::kBeginTitleEdit;
  int row = 0;
  int flags = 0;
  auto Fields() { return std::tie(row, flags); }
};

// Select every row of the panes within the display flags.
struct SelectAll {
  static constexpr HintCode kCode = HintCode::kSelectAll;
  int flags = 0;
  auto Fields() { return std::tie(flags); }
};

// Another part is busy for a while: the milliseconds.
struct BusyFor {
  static constexpr HintCode kCode = HintCode::kBusyFor;
  int milliseconds = 0;
  auto Fields() { return std::tie(milliseconds); }
};

// The MD's group mode is on (true) or off.
struct GroupMode {
  static constexpr HintCode kCode = HintCode::kGroupMode;
  bool on = false;
  auto Fields() { return std::tie(on); }
};

// Disc records were deleted: the display flags of the pane whose list
// deleted them, and (sent by no list today) those of a pane whose track
// area alone reads them again.
struct RecordsDeleted {
  static constexpr HintCode kCode = HintCode::kRecordsDeleted;
  int flags = 0;
  int areaFlags = 0;
  auto Fields() { return std::tie(flags, areaFlags); }
};

// An erase handed to the list: the list's item command (2 or 6) and the
// display flags.
struct EraseToList {
  static constexpr HintCode kCode = HintCode::kEraseToList;
  int command = 0;
  int flags = 0;
  auto Fields() { return std::tie(command, flags); }
};

// A title was changed in a list: the list's id (its disc or album) and
// the row.
struct TitleChanged {
  static constexpr HintCode kCode = HintCode::kTitleChanged;
  int list = 0;
  int row = 0;
  auto Fields() { return std::tie(list, row); }
};

// The selection changed: the display flags of its list.
struct SelectionChanged {
  static constexpr HintCode kCode = HintCode::kSelectionChanged;
  int flags = 0;
  auto Fields() { return std::tie(flags); }
};

// A list's scroll bar moved: the row delta and the list's tag.
struct ListScrolled {
  static constexpr HintCode kCode = HintCode::kListScrolled;
  int delta = 0;
  int tag = 0;
  auto Fields() { return std::tie(delta, tag); }
};

// Redraw the focus highlight: the focus id, the drawing context (a Dc*
// carried as a number; 0 none) and the display flags.
struct FocusRedraw {
  static constexpr HintCode kCode = HintCode::kFocusRedraw;
  int focusId = 0;
  int dc = 0;
  int flags = 0;
  auto Fields() { return std::tie(focusId, dc, flags); }
};

// The keyboard protocol a sub-window view sends to its own update handler.
// Tab (forward) or Shift+Tab (back) leaves a pane: true for the key itself
// (the view walks its stops), false when the focus left a list; the pane's
// display flags.
struct FocusLeavesBack {
  static constexpr HintCode kCode = HintCode::kFocusLeavesBack;
  bool key = false;
  int flags = 0;
  auto Fields() { return std::tie(key, flags); }
};
struct FocusLeavesForward {
  static constexpr HintCode kCode = HintCode::kFocusLeavesForward;
  bool key = false;
  int flags = 0;
  auto Fields() { return std::tie(key, flags); }
};
// Either of the two, read alike.
struct FocusLeaves {
  bool forward = false;
  bool key = false;
  int flags = 0;
};
inline std::optional<FocusLeaves> FocusLeaving(const CUpdateHint& h) {
  if (const auto back = h.As<FocusLeavesBack>()) return FocusLeaves{.forward = false, .key = back->key, .flags = back->flags};
  if (const auto fwd = h.As<FocusLeavesForward>()) return FocusLeaves{.forward = true, .key = fwd->key, .flags = fwd->flags};
  return std::nullopt;
}
// The hint that leaves a pane forward (Tab) or back (Shift+Tab).
inline CUpdateHint FocusLeavingHint(int category, bool forward, bool key, int flags) {
  if (forward) return CUpdateHint(category, FocusLeavesForward{.key = key, .flags = flags});
  return CUpdateHint(category, FocusLeavesBack{.key = key, .flags = flags});
}
// The focus enters an item: its id, and true for Tab (false Shift+Tab).
struct FocusEnters {
  static constexpr HintCode kCode = HintCode::kFocusEnters;
  int itemId = 0;
  bool tab = false;
  auto Fields() { return std::tie(itemId, tab); }
};
// An arrow key moves on (Right or Down) or back (Left or Up): true for
// Right and Left.
struct KeyNext {
  static constexpr HintCode kCode = HintCode::kKeyNext;
  bool horizontal = false;
  auto Fields() { return std::tie(horizontal); }
};
struct KeyPrevious {
  static constexpr HintCode kCode = HintCode::kKeyPrevious;
  bool horizontal = false;
  auto Fields() { return std::tie(horizontal); }
};
// Either of the two, read alike: whether the key is Right or Left.
inline bool ArrowIsHorizontal(const CUpdateHint& h) {
  if (const auto next = h.As<KeyNext>()) return next->horizontal;
  if (const auto previous = h.As<KeyPrevious>()) return previous->horizontal;
  return false;
}
// An arrow key is held (begins) or released (ends): the key.
struct HoldBegins {
  static constexpr HintCode kCode = HintCode::kHoldBegins;
  int key = 0;
  auto Fields() { return std::tie(key); }
};
struct HoldEnds {
  static constexpr HintCode kCode = HintCode::kHoldEnds;
  int key = 0;
  auto Fields() { return std::tie(key); }
};
// Enter on a list (its key) or Ctrl+L ('L').
struct Activate {
  static constexpr HintCode kCode = HintCode::kActivate;
  int key = 0;
  auto Fields() { return std::tie(key); }
};
// Space on a row: 2 with Ctrl, 1 with Shift, 0 alone.
struct SpaceOnRow {
  static constexpr HintCode kCode = HintCode::kSpaceOnRow;
  int modifier = 0;
  auto Fields() { return std::tie(modifier); }
};
// Page Up (0) or Page Down (1) pressed, and released.
struct PagePressed {
  static constexpr HintCode kCode = HintCode::kPagePressed;
  int down = 0;
  auto Fields() { return std::tie(down); }
};
struct PageReleased {
  static constexpr HintCode kCode = HintCode::kPageReleased;
  int down = 0;
  auto Fields() { return std::tie(down); }
};

// The item a hint makes current: an item chosen or a row double-clicked;
// none for another hint.
inline std::optional<int> ChosenItem(const CUpdateHint& h) {
  if (const auto chosen = h.As<ItemChosen>()) return chosen->item;
  if (const auto row = h.As<RowDoubleClick>()) return row->item;
  return std::nullopt;
}

// The same hint (an item chosen or a row double-clicked) making another
// item current, for a pane that keeps its own; another hint as it is.
inline CUpdateHint WithChosenItem(const CUpdateHint& h, int item) {
  if (auto chosen = h.As<ItemChosen>()) {
    chosen->item = item;
    return CUpdateHint(h.m_nCategory, *chosen);
  }
  if (auto row = h.As<RowDoubleClick>()) {
    row->item = item;
    return CUpdateHint(h.m_nCategory, *row);
  }
  return h;
}

// The item a hint makes current: the current disc, an item chosen or a row
// double-clicked; none for another hint.
inline std::optional<int> CurrentItem(const CUpdateHint& h) {
  if (const auto disc = h.As<CurrentDisc>()) return disc->disc;
  return ChosenItem(h);
}

}  // namespace hintdata
