#pragma once
// MiniDisc group titles.
//
// An MD keeps its groups (named, contiguous runs of tracks) inside the disc
// title, in a fixed notation. The single-byte title reads
//     0;Best of//1-3;Live//4;Bonus//;Later//
// (the disc title in the "0;" entry, then one entry per group: first track,
// "-" and last track for a range, ";", the name, "//"; entries without track
// numbers are named groups without tracks and come last). The double-byte
// (Shift-JIS) title uses the full-width forms ０；  ／／  ；  －  ０..９.
//
// GroupTitleState parses both titles into one group table, applies the
// changes that track and group edits make to it, writes both titles again,
// and estimates the text capacity a group change needs. The MD decks share
// one state (SharedGroupTitleState): a deck loads its disc into it (both
// titles, track count, text-unit flag, then ParseGroupTitles) before use and
// sets the two capacities before each change. User-interface thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Title kinds: 1 is the single-byte title, any other kind the double-byte one.
inline constexpr int kTitleSingleByte = 1;
inline constexpr int kTitleDoubleByte = 0;

// The longest title an MD holds, in bytes (112 pieces of 16 bytes).
inline constexpr std::size_t kGroupTitleBytes = 1792;
// Record 0 holds the disc-title part, records 1..99 the groups.
inline constexpr int kGroupRecords = 100;
inline constexpr int kMaxGroups = 99;

// Parse results of a title.
inline constexpr int kTitleMalformed = 0;
inline constexpr int kTitleNoGroups = 1;
inline constexpr int kTitleHasGroups = 2;
inline constexpr int kTitleGroupsDiffer = 3;  // double-byte title only

// Results of the last rebuild.
inline constexpr int kRebuildNothing = 0;
inline constexpr int kRebuildSingleByte = 1;
inline constexpr int kRebuildBoth = 3;

// A group name that holds the notation's own ";" or "//" (full-width forms in
// the double-byte title) would break the notation on the disc.
inline constexpr int kGroupNameRefused = -8061;

struct GroupEntry {
  std::uint8_t first = 0;  // 0: a group without tracks
  std::uint8_t last = 0;   // 0: a group of one track
  std::uint8_t reserved[2] = {0, 0};
  std::uint16_t namePos = 0;  // the name inside the single-byte title
  std::uint16_t nameLen = 0;
  std::uint16_t widePos = 0;  // the name inside the double-byte title
  std::uint16_t wideLen = 0;
};

// The changes ApplyGroupEdit makes (a, b, c as noted).
enum class GroupEdit : int {
  EraseTrack = 0,      // a = erased track
  MoveTrack = 1,       // a = moved track, b = new position; joins the group at b
  CombineTracks = 2,   // b = track that disappears
  DivideTrack = 3,     // a = divided track
  ReleaseAll = 4,      // all groups go; the disc title stays
  ReleaseGroup = 5,    // c = group
  CreateGroup = 6,     // a = first (0: no tracks), b = last (0: one track)
  MoveJoinBefore = 7,  // a, b; the moved track joins the group before it
  MoveJoinNone = 8,    // a, b; the moved track joins no group
  MoveJoinAfter = 9,   // a, b; the moved track joins the group after it
  SetGroupRange = 10,  // a = first, b = last (0: one track), c = group
};

class GroupTitleState {
 public:
  GroupTitleState();

  // Loading. SetTitle keeps at most kGroupTitleBytes bytes (up to a NUL).
  void SetTitle(int kind, std::string_view text);
  // The disc's track count; the table's track fields hold at most 255.
  void SetHighestTrack(int tracks);
  int HighestTrack() const { return highestTrack_; }
  void SetTextUnitFlag(bool on) { textUnitFlag_ = on; }
  bool TextUnitFlag() const { return textUnitFlag_; }
  // Bytes a rebuild may write into the title of that kind. A divide raises
  // the track count: set the new count before applying the change.
  void SetCapacity(int kind, int bytes);

  // Titles as they stand (NUL-terminated).
  const char* GetTitleBuffer(int kind) const;
  std::size_t GetTitleLength(int kind) const;

  // Parses both titles; returns the double-byte result.
  int ParseGroupTitles(bool resetLastChanged);
  void ClearGroupTable(bool resetLastChanged);
  int ParseResult(int kind) const { return parse_[Slot(kind)]; }

  // Applies one change and rebuilds both titles. Without groups in the
  // single-byte title (and for arguments out of range) it only parses again.
  void ApplyGroupEdit(GroupEdit kind, int a = 0, int b = 0, int c = 0);
  void RebuildGroupTitles();
  int RebuildResult() const { return rebuildResult_; }

  // The group table.
  int GroupCount() const { return groupCount_; }
  int UntrackedGroupCount() const { return untrackedCount_; }
  int CoveredTrackCount() const { return coveredTracks_; }
  const GroupEntry& Entry(int index) const;  // 0..99
  // The name of group index (0: the disc-title part) in that title.
  std::string_view GroupName(int kind, int index) const;
  int LastChangedGroup() const { return lastChanged_; }
  void SetLastChangedGroup(int index);  // outside 0..100 becomes 0
  // True with the group that holds track t; otherwise false with the first
  // group that starts after t (0 when none).
  bool FindGroupOfTrack(int t, int& index) const;

  // Text capacity estimates: true when the change fits.
  bool CanAppendGroupEntry(int capacity) const;
  bool CanCreateGroup(int first, int last, int capacity) const;
  bool CanSetGroupRange(int group, int first, int last, int capacity) const;
  bool CanMoveAcrossGroups(int from, int to, int capacity) const;

  // The disc title as a person reads it: the disc-title part of a title of
  // that kind with groups; the title itself when it has no groups or is
  // malformed (a disc without usable groups).
  static std::string DiscTitleOf(int kind, std::string_view title, int highestTrack);
  // Text units a title takes on the disc.
  static int CountTitleUnits(std::string_view text, bool flag);
  // The greater of the counts without and with the flag.
  static int MeasureTitle(std::string_view text, bool flag);

  // Numbers of the notation.
  static int FormatTrackNumber(int n, std::array<char, 3>& field);
  static int FormatTrackNumberWide(int n, std::array<char, 6>& field);
  // 1-3 digits, no leading zero, minimum..highest track; 0 otherwise.
  int ParseTrackNumber(std::string_view digits, int minimum) const;
  static bool WideDigitsToAscii(std::string_view text, std::string& digits);

  // 0, or kGroupNameRefused for a name the notation cannot hold.
  static int CheckGroupName(int kind, std::string_view name);

 private:
  struct Parsed;
  struct Notation;

  static int Slot(int kind) { return kind == kTitleSingleByte ? 0 : 1; }
  static const Notation& Form(int slot);
  std::string_view Title(int slot) const;
  std::string_view Name(int slot, int index) const;
  Parsed ParseTitle(std::string_view text, const Notation& form) const;
  int ReadNumber(std::string_view digits, int minimum, const Notation& form) const;
  bool BuildTitle(int slot, std::string& out) const;
  void StoreTitle(int slot, std::string_view text, std::size_t limit);

  bool ApplyChange(GroupEdit kind, int a, int b, int c);
  void EraseTrackFromGroups(int t);
  void DivideTrackInGroups(int t);
  bool MoveTrackAcrossGroups(GroupEdit kind, int a, int b);
  void RemoveRecord(int index);
  int PlaceRecord(int index);
  int LastTrackedEnd() const;
  int TrackDigitsNeed() const;
  int Room(int capacity) const;
  bool TrackInAnyGroup(int t) const;

  std::array<char, kGroupTitleBytes + 1> titles_[2];  // single, double
  int capacity_[2];
  int highestTrack_ = 0;
  bool textUnitFlag_ = false;
  std::array<GroupEntry, kGroupRecords> groups_{};
  int groupCount_ = 0;
  int untrackedCount_ = 0;
  int lastChanged_ = 0;
  int coveredTracks_ = 0;
  int parse_[2] = {kTitleNoGroups, kTitleNoGroups};
  int rebuildResult_ = kRebuildNothing;
};

// The one state of the process, shared by both MD decks.
GroupTitleState& SharedGroupTitleState();
