// CMdGroups: the groups of the current disc, kept in the notation of its
// title. Every change goes through the group codec and ends with the
// rewritten title written to the deck.
#include <algorithm>

#include "discdb/disc_database.h"
#include "link/device_command.h"
#include "units/deck_text.h"
#include "units/grouptitlestate.h"
#include "units/md_deck.h"
#include "units/md_groups.h"
#include "units/update_hint.h"

namespace {

// Answers questions about the groups of the current disc and changes them, working from the group
// notation in its title rather than from a separate list. Queries get the parsed notation from
// Titles().LoadCodec(), and the single-byte title decides whether there are groups and how many.
// Changes are checked here first, then handed as GroupEdit steps through RunGroupEdit to the
// deck's edits, while AddTracksToGroup may also move tracks on the disc. Queries and edits share
// the flag words and the last changed group, which stands in where a caller passes group 0. For a
// recording, PrepareRecordToGroup notes the group and its first new track beforehand, and
// FinishRecordToGroup uses up that note afterwards.
constexpr const char* kNoticeEditing = "Group Editing...";
constexpr int kMaxSelectedGroups = 24;

// The first entry of the notation (the disc-title entry) in each form.
constexpr const char* kDiscEntry = "0;";
constexpr const char* kDiscEntryLong = "0-0;";
constexpr const char* kDiscEntryWide = "\x82\x4F\x81\x47";                 // full-width 0 and ;
constexpr const char* kDiscEntryWideLong = "\x82\x4F\x81\x7C\x82\x4F\x81\x47";  // full-width 0-0;
constexpr const char* kSeparator = "//";
constexpr const char* kSeparatorWide = "\x81\x5E\x81\x5E";

// Tells whether a disc name can be replaced in place or needs a new entry put in front. A title
// shorter than the prefix simply does not match, because substr stops at its end.
bool HasDiscEntry(std::string_view title, bool single) {
  auto starts = [&](std::string_view p) { return title.substr(0, p.size()) == p; };
  return single ? starts(kDiscEntry) || starts(kDiscEntryLong) : starts(kDiscEntryWide) || starts(kDiscEntryWideLong);
}

// A last track of 0 marks a group of one track: first 5, last 0 ends at 5, while first 5, last 8
// ends at 8. A group without tracks has first 0 and therefore ends at 0.
int EndOf(const GroupEntry& e) { return e.last != 0 ? e.last : e.first; }

// Ties the notice to a scope, so that each early return of an edit takes it down again. The host
// must outlive the object.
class Notice {
 public:
  explicit Notice(CMdDeckHost& host) : m_host(host) { m_host.ShowNotice(kNoticeEditing); }
  ~Notice() { m_host.HideNotice(); }
  Notice(const Notice&) = delete;
  Notice& operator=(const Notice&) = delete;

 private:
  CMdDeckHost& m_host;
};

}  // namespace

// ---------------------------------------------------------------------------
// Queries (the current disc only)

bool CMdGroups::IsCodecDisc(int disc) const {
  // Disc 0 stands for the current disc; another disc is refused because the codec is loaded from
  // the current title.
  if (disc != 0 && disc != m_deck.m_nCurrentDisc) return false;
  const int s = m_deck.SlotIndex(0);
  return s >= 0 && m_deck.m_discStates[static_cast<std::size_t>(s)] == discstate::kLoaded &&
         m_deck.Titles().m_bTitlesRead;
}

bool CMdGroups::NeedsNameEditNotice() {
  if (m_bGroupMode || m_deck.m_nEditNoticeOff != 0 || !IsCodecDisc(0)) return false;
  const GroupTitleState& codec = m_deck.Titles().LoadCodec();
  // Double-byte notation that differs from the single-byte one also calls for the notice, although
  // GetGroupCount goes by the single-byte title alone.
  const int doubleByte = codec.ParseResult(kTitleDoubleByte);
  return codec.ParseResult(kTitleSingleByte) == kTitleHasGroups || doubleByte == kTitleHasGroups ||
         doubleByte == kTitleGroupsDiffer;
}

int CMdGroups::GetGroupCount(int disc) {
  if (!IsCodecDisc(disc)) return 0;
  GroupTitleState& codec = m_deck.Titles().LoadCodec();
  return codec.ParseResult(kTitleSingleByte) == kTitleHasGroups ? codec.GroupCount() : 0;
}

// Returns 0 for a bad group number and also for a group without tracks, so callers can take 0 as
// "no tracks". Another disc ends here too, since its group count is 0.
int CMdGroups::GetGroupFirstTrack(int disc, int g) {
  if (g < 1 || g > GetGroupCount(disc)) return 0;
  return m_deck.Titles().LoadCodec().Entry(g).first;
}

int CMdGroups::GetGroupLastTrack(int disc, int g) {
  if (g < 1 || g > GetGroupCount(disc)) return 0;
  return EndOf(m_deck.Titles().LoadCodec().Entry(g));
}

// Group 0 means the last changed group. Tracks 5 to 8 give 8 - 5 + 1 = 4, and a single track 5
// gives 1 because its last track is reported as 5.
int CMdGroups::GetGroupTrackCount(int disc, int g) {
  if (g == 0) g = m_nLastChangedGroup;
  const int first = GetGroupFirstTrack(disc, g);
  if (first == 0) return 0;
  return GetGroupLastTrack(disc, g) - first + 1;
}

// Track 0 means the current track. The result is the group number, or 0 when the track lies
// outside the groups.
int CMdGroups::FindGroupOfTrack(int disc, int t) {
  if (GetGroupCount(disc) == 0) return 0;
  if (t == 0) t = m_deck.m_nCurrentTrack;
  int index = 0;
  return m_deck.Titles().LoadCodec().FindGroupOfTrack(t, index) ? index : 0;
}

bool CMdGroups::GetRunBounds(int disc, int t, int* first, int* last) {
  *first = *last = 0;
  if (!IsCodecDisc(disc)) return false;
  const int count = m_deck.GetTocTrackCount(0);
  if (t == 0) t = m_deck.m_nCurrentTrack;
  // An empty disc fails here as well; both bounds have already been set to 0 by then.
  if (t < 1 || t > count) return false;
  if (const int g = FindGroupOfTrack(0, t); g != 0) {
    *first = GetGroupFirstTrack(0, g);
    *last = GetGroupLastTrack(0, g);
    return true;
  }
  // For an ungrouped track the whole disc is narrowed by the nearest groups on both sides. With 12
  // tracks, groups 3-5 and 9-10 and t = 7, low rises to 6 and high falls to 8, so the run is 6-8.
  int low = 1, high = count;
  GroupTitleState& codec = m_deck.Titles().LoadCodec();
  const int groups = GetGroupCount(0);
  for (int g = 1; g <= groups; ++g) {
    const GroupEntry& e = codec.Entry(g);
    if (e.first == 0) continue;
    if (EndOf(e) < t) low = std::max(low, EndOf(e) + 1);
    if (e.first > t) high = std::min(high, e.first - 1);
  }
  *first = low;
  *last = high;
  return true;
}

int CMdGroups::GetGroupTime(int disc, int g) {
  const int first = GetGroupFirstTrack(disc, g);
  if (first == 0) return 0;
  const int last = GetGroupLastTrack(disc, g);
  const int record = m_deck.GetSlotRecord(0);
  int seconds = 0, attributes = 0;
  for (int t = first; t <= last; ++t) {
    // A negative time counts as 0, so it cannot shorten the sum.
    seconds += std::max(m_deck.GetTrackTime(0, t), 0);
    if (m_deck.m_pDatabase != nullptr && record >= 0) attributes += m_deck.m_pDatabase->GetTrackAttribute(record, t);
  }
  // The attributes are summed over the group and divided once, so the remainders of single tracks
  // are not lost: two tracks of 43 add 1, where dividing per track would add 0.
  return seconds + attributes / 86;
}

bool CMdGroups::GetGroupName(int variant, std::string* out, int disc, int g) {
  out->clear();
  if (!IsCodecDisc(disc)) return false;
  GroupTitleState& codec = m_deck.Titles().LoadCodec();
  const int kind = variant == kTextFirst ? kTitleSingleByte : kTitleDoubleByte;
  // Without notation in this variant the whole raw title is the disc's name, so group 0 is still
  // answered.
  if (g == 0 && codec.ParseResult(kind) != kTitleHasGroups) {
    *out = m_deck.Titles().m_rawTitle[kind == kTitleSingleByte ? 0 : 1];
    return true;
  }
  // The single-byte count is the limit for double-byte names too. Group 0 is allowed here and
  // yields the name in the disc entry.
  if (codec.ParseResult(kTitleSingleByte) != kTitleHasGroups || g < 0 || g > codec.GroupCount()) return false;
  *out = std::string(codec.GroupName(kind, g));
  return true;
}

// Returns 1 when the mode ends up as asked and 0 when switching on was refused. Switching off
// cannot be refused, because availability matters only for switching on.
int CMdGroups::SetGroupMode(int on) {
  if (on != 0) {
    if (m_deck.m_nPlayMode2 != 0) m_deck.SetPlayMode(2, 0);
    if (m_deck.m_status.s[5] & 0x08) m_deck.SetOptionBit(3, 0);
  }
  // A title without groups is good enough for group mode, so that a first group can be made; a
  // malformed one is not.
  const bool available = m_deck.CurrentPlayState() != PlayState::kTrayOpen && IsCodecDisc(0) &&
                         m_deck.Titles().LoadCodec().ParseResult(kTitleSingleByte) != kTitleMalformed;
  m_bGroupMode = on != 0 && available;
  // From here on, calls with group 0 refer to the group of the current track, or to none if it has
  // no group.
  if (m_bGroupMode) m_nLastChangedGroup = FindGroupOfTrack(0, m_deck.m_nCurrentTrack);
  if (m_bGroupMode == (on != 0)) {
    m_deck.Hint(mdhint::kGroupMode, m_bGroupMode ? 1 : 0);
    return 1;
  }
  return 0;
}

bool CMdGroups::IsGroupModeActive() const { return m_bGroupMode && m_deck.CheckFirmware(0); }

int CMdGroups::GetTrackGroupFlags(int g, int /*disc*/) {
  if (!m_bGroupMode) return 0;
  if (g == 0) g = m_nLastChangedGroup;
  // The words are indexed by group number directly, so slot 0 stays unused and 99 is the highest
  // group with a word.
  if (g < 1 || g >= static_cast<int>(m_groupWords.size())) return 0;
  return m_groupWords[static_cast<std::size_t>(g)];
}

void CMdGroups::SetTrackGroupFlags(int g, int flags, int /*disc*/) {
  if (g == 0) g = m_nLastChangedGroup;
  if (g < 1 || g >= static_cast<int>(m_groupWords.size())) return;
  m_groupWords[static_cast<std::size_t>(g)] = static_cast<std::uint16_t>(flags);
}

// Fills the list with group numbers, not track numbers, in ascending order, and stops at
// kMaxSelectedGroups. The flag words are read whether or not group mode is on.
int CMdGroups::GetSelectedGroupTracks(std::vector<int>* out, int disc) {
  out->clear();
  const int groups = GetGroupCount(disc);
  for (int g = 1; g <= groups && static_cast<int>(out->size()) < kMaxSelectedGroups; ++g)
    if (m_groupWords[static_cast<std::size_t>(g)] & trackflag::kSelected) out->push_back(g);
  return static_cast<int>(out->size());
}

// Carries a track's flag word over to its group. The other flags are taken as they are, but the
// mark stays on the group as long as one of its tracks has it.
void CMdGroups::UpdateGroupWord(int track) {
  const int g = FindGroupOfTrack(0, track);
  if (g == 0) return;
  // The qualified call takes the base class's flags directly, bypassing an override in the deck.
  const int word = m_deck.CDiscDeck::GetTrackFlags(track, 0);
  int groupWord = word;
  // The mark counts only when all bits of kMark are set, hence the comparison with the mask
  // instead of a test for nonzero.
  if ((word & trackflag::kMark) != trackflag::kMark) {
    groupWord = word & ~trackflag::kMarkBits;
    const int first = GetGroupFirstTrack(0, g), last = GetGroupLastTrack(0, g);
    for (int t = first; t <= last; ++t)
      if (t != track && (m_deck.CDiscDeck::GetTrackFlags(t, 0) & trackflag::kMark) == trackflag::kMark) {
        groupWord |= trackflag::kMark;
        break;
      }
  }
  m_groupWords[static_cast<std::size_t>(g)] = static_cast<std::uint16_t>(groupWord);
}

// ---------------------------------------------------------------------------
// Changes

int CMdGroups::RunGroupEdit(const std::vector<MdGroupChange>& changes, int lastEdit, bool busyHints) {
  // Cleared first, so that the test below sees the result of this edit and not one left by an
  // earlier edit.
  m_deck.Edits().m_nLastRebuild = kRebuildNothing;
  const int rc = m_deck.Edits().ApplyGroupChanges(changes, busyHints);
  // An edit that failed or rewrote no title leaves the previous record standing.
  if (rc == 0 && m_deck.Edits().m_nLastRebuild != kRebuildNothing) m_deck.Edits().m_lastEdit = {lastEdit, 0, 0, 0, 0};
  return rc;
}

// Puts a name into a copy of the raw title and writes that to the deck. Group 0 is the disc's own
// name. Neither the codec nor the stored title is changed here before the write.
int CMdGroups::BuildGroupTitle(int variant, std::string_view name, int disc, int g) {
  if (!IsCodecDisc(disc)) return deckres::kCannotEdit;
  GroupTitleState& codec = m_deck.Titles().LoadCodec();
  const bool single = variant == kTextFirst;
  const int kind = single ? kTitleSingleByte : kTitleDoubleByte;
  name = decktext::UpToNul(name);
  if (const int rc = GroupTitleState::CheckGroupName(kind, name); rc != 0) return rc;
  std::string title = m_deck.Titles().m_rawTitle[single ? 0 : 1];
  if (codec.ParseResult(kind) == kTitleHasGroups) {
    if (g < 0 || g > codec.GroupCount()) return deckres::kCannotEdit;
    const GroupEntry& e = codec.Entry(g);
    // A group must keep either tracks or a name, so the name of a group without tracks cannot be
    // emptied.
    if (g >= 1 && name.empty() && e.first == 0) return deckres::kGroupOrName;
    // The notation may begin with a group and have no place for the disc's name. Naming the disc
    // "Best" then turns "1-3;Rock//" into "0;Best//1-3;Rock//".
    if (g == 0 && !HasDiscEntry(title, single)) {
      title = std::string(single ? kDiscEntry : kDiscEntryWide) + std::string(name) +
              (single ? kSeparator : kSeparatorWide) + title;
    } else {
      const std::size_t pos = single ? e.namePos : e.widePos;
      const std::size_t len = single ? e.nameLen : e.wideLen;
      // std::string::replace throws for a position beyond the end, so a position that does not fit
      // the raw title is refused first.
      if (pos > title.size()) return deckres::kCannotEdit;
      title.replace(pos, len, name);
    }
  } else {
    // Without notation there is just the disc name, and it becomes the entire title.
    if (g != 0) return deckres::kCannotEdit;
    title = std::string(name);
  }
  return m_deck.Titles().WriteTitleToDeck(variant, title, m_deck.m_nCurrentDisc, 0, true, true);
}

int CMdGroups::CreateGroup() {
  if (const int rc = m_deck.Edits().CheckEditDisc(); rc != 0) return rc;
  if (!IsCodecDisc(0)) return deckres::kCannotEdit;
  GroupTitleState& codec = m_deck.Titles().LoadCodec();
  const bool hasGroups = codec.ParseResult(kTitleSingleByte) == kTitleHasGroups;
  if (hasGroups && codec.GroupCount() >= kMaxGroups) return deckres::kOver99Groups;
  const int count = m_deck.GetTocTrackCount(0);
  std::vector<int> tracks;
  m_deck.GetSelectedTracks(&tracks, 0);
  // The selection may include tracks registered for recording, which are numbered after the disc's
  // own; they cannot join a group yet.
  tracks.erase(std::remove_if(tracks.begin(), tracks.end(), [&](int t) { return t > count; }), tracks.end());
  int first = 0, last = 0;
  if (!tracks.empty()) {
    int index = 0;
    for (int t : tracks)
      if (hasGroups && codec.FindGroupOfTrack(t, index)) return deckres::kMultipleGroups;
    // The selection must be one ascending run: 4, 5, 6 passes, but 4, 6 fails because 6 is not 4 +
    // 1.
    for (std::size_t i = 1; i < tracks.size(); ++i)
      if (tracks[i] != tracks[0] + static_cast<int>(i)) return deckres::kNonconsecutive;
    first = tracks.front();
    last = tracks.size() > 1 ? tracks.back() : 0;
  } else if (hasGroups) {
    // With nothing selected, a group without tracks is created (first and last stay 0). A second
    // one is refused while an existing group has neither tracks nor a name.
    for (int g = 1; g <= codec.GroupCount(); ++g)
      if (codec.Entry(g).first == 0 && codec.GroupName(kTitleSingleByte, g).empty()) return deckres::kGroupOrName;
  }
  const int capacity = std::max(m_deck.Titles().TitleCapacity(m_deck.m_nCurrentDisc, 0, 0), 0);
  // Room in the title is checked before the edit starts, so a full title is refused without a
  // request.
  if (!codec.CanCreateGroup(first, last, capacity)) return deckres::kGroupTextFull;
  return RunGroupEdit({{static_cast<int>(GroupEdit::CreateGroup), first, last, 0}}, mdedit::kGroupCreate, true);
}

// Adds the ungrouped tracks first to last (0 for a single track) to group g. If they follow the
// group directly, or it has no tracks, a change of notation is enough; otherwise each is moved on
// the disc. Outside group mode it does nothing and returns 0.
int CMdGroups::AddTracksToGroup(int g, int first, int last) {
  if (!m_bGroupMode) return 0;
  if (const int rc = m_deck.Edits().CheckEditDisc(); rc != 0) return rc;
  GroupTitleState& codec = m_deck.Titles().LoadCodec();
  const int count = m_deck.GetTocTrackCount(0);
  if (g < 1 || g > GetGroupCount(0) || first < 1 || first > count) return deckres::kMemory;
  if (last != 0 && last < first) return deckres::kNonconsecutive;
  // The end is cut to the disc: with 12 tracks, a request for 10 to 15 covers 10 to 12.
  const int end = std::min(last != 0 ? last : first, count);
  int index = 0;
  for (int t = first; t <= end; ++t)
    if (codec.FindGroupOfTrack(t, index)) return deckres::kMultipleGroups;

  Notice notice(m_deck.Host());
  // A copy, not a reference, so the entry stays as it was when checked.
  const GroupEntry entry = codec.Entry(g);
  const int capacity = std::max(m_deck.Titles().TitleCapacity(m_deck.m_nCurrentDisc, 0, 0), 0);
  if (entry.first == 0 || first == EndOf(entry) + 1) {
    const int stored = end == first ? 0 : end;  // the range as checked, within the disc
    if (!codec.CanSetGroupRange(g, first, stored, capacity)) return deckres::kGroupTextFull;
    return RunGroupEdit({{static_cast<int>(GroupEdit::SetGroupRange), first, stored, g}}, mdedit::kGroupEdit, true);
  }

  // The tracks go behind the group one by one; the titles are written once
  // all have moved, and also when a move fails, so that the groups on the
  // disc always describe its tracks.
  // The moves are applied to a copy of the codec: requests let other
  // handlers run, and the other deck may use the shared codec meanwhile.
  const int disc = m_deck.m_nCurrentDisc;
  const int record = m_deck.GetSlotRecord(0);
  m_deck.Edits().BeginEdit();
  const int groupsBefore = codec.GroupCount();
  m_deck.Edits().SetCodecCapacities(codec);
  GroupTitleState work = codec;
  m_deck.Edits().m_nLastRebuild = kRebuildNothing;
  // The common exit once the edit has begun; each return from the loop must go through it. It
  // closes the edit, hands the working codec back and writes the titles for the moves that were
  // done. An error from a move takes precedence over one from writing the titles.
  auto finish = [&](int result) {
    m_deck.Edits().AfterEditRequest();
    m_deck.StoreTocKey(disc);
    m_deck.Edits().m_lastEdit = {};  // several moves: no single undo takes them back
    m_nLastChangedGroup = work.LastChangedGroup();
    // The working copy has to become the titles' codec before the write-back below, or the moves
    // would be missing from it.
    m_deck.Titles().AdoptCodec(work);
    int rc = 0;
    if (m_deck.Edits().m_nLastRebuild != kRebuildNothing) {
      rc = m_deck.Edits().WriteBackTitles(m_deck.Edits().m_nLastRebuild, false);
      if (rc == 0) m_deck.Hint(mdhint::kTitles, 0);
    }
    if (work.GroupCount() != groupsBefore) m_deck.Hint(mdhint::kGroupCount, 0);
    m_deck.Hint(mdhint::kBusy, 1);
    m_deck.Edits().EndEditRemote();
    return result != 0 ? result : rc;
  };
  // n counts the tracks while pos is where the next one now lies. Taking tracks 1 and 2 to group
  // 3-5, the first goes from 1 to 5 and the old track 2 slides to 1, so pos stays at 1.
  int pos = first;
  for (int n = first; n <= end; ++n) {
    if (!work.CanAppendGroupEntry(capacity)) return finish(deckres::kGroupTextFull);
    // A track from behind goes one past the end: with group 3-5, track 8 moves to 6 and the group
    // becomes 3-6. A track from in front leaves a gap that pulls the group down, so track 1 moves
    // to 5 and the group becomes 2-5.
    const int to = pos > EndOf(work.Entry(g)) ? EndOf(work.Entry(g)) + 1 : EndOf(work.Entry(g));
    const int rc = m_deck.Edits().EditRequest([&] { return m_deck.m_pCommand->MdMove(pos, to); }, mdedit::kMove);
    if (rc != 0) return finish(rc);
    // Database, flag words and codec follow only after the deck has accepted the move, which keeps
    // them in step with the disc if a later one fails.
    if (m_deck.m_pDatabase != nullptr && record >= 0) m_deck.m_pDatabase->MoveTrack(record, pos, to);
    m_deck.Edits().MoveTrackWord(pos, to);
    work.SetHighestTrack(count);
    work.ApplyGroupEdit(GroupEdit::MoveJoinBefore, pos, to);
    // The largest result of all moves is kept, so a later move that rebuilds less does not hide
    // what an earlier one changed.
    m_deck.Edits().m_nLastRebuild = std::max(m_deck.Edits().m_nLastRebuild, work.RebuildResult());
    m_deck.Hint(mdhint::kTrackCount, count);
    if (pos > to) ++pos;  // the next track of the range stays one further on
  }
  return finish(0);
}

// Gives an ungrouped track to a group that has no tracks yet, by setting the group's range to that
// track. Despite the name, a group that already has tracks is left alone and the result is 0.
int CMdGroups::MoveTrackInGroup(int track, int g) {
  if (!m_bGroupMode) return 0;
  if (const int rc = m_deck.Edits().CheckEditDisc(); rc != 0) return rc;
  GroupTitleState& codec = m_deck.Titles().LoadCodec();
  if (g < 1 || g > GetGroupCount(0)) return deckres::kMemory;
  int index = 0;
  if (codec.FindGroupOfTrack(track, index)) return deckres::kMultipleGroups;
  if (codec.Entry(g).first != 0 || m_deck.m_bTocChanged) return 0;
  std::vector<int> selected;
  if (m_deck.GetSelectedTracks(&selected, 0) > 1) return deckres::kMoveMultiple;
  if (!codec.CanAppendGroupEntry(std::max(m_deck.Titles().TitleCapacity(m_deck.m_nCurrentDisc, 0, 0), 0)))
    return deckres::kGroupTextFull;
  const int rc = RunGroupEdit({{static_cast<int>(GroupEdit::SetGroupRange), track, 0, g}}, mdedit::kGroupEdit, true);
  // Sent after a failed edit as well.
  m_deck.Hint(mdhint::kTrackCount, m_deck.GetTrackCount(0));
  return rc;
}

int CMdGroups::ReleaseGroup(int g, int disc) {
  if (disc != 0 && disc != m_deck.m_nCurrentDisc) return lres::kCannotExecute;
  if (const int rc = m_deck.Edits().CheckEditDisc(); rc != 0) return rc;
  if (!IsCodecDisc(0)) return deckres::kCannotEdit;
  // A group number below 1 releases all groups in a single change.
  if (g < 1) return RunGroupEdit({{static_cast<int>(GroupEdit::ReleaseAll), 0, 0, 0}}, mdedit::kGroupReleaseAll, true);
  return RunGroupEdit({{static_cast<int>(GroupEdit::ReleaseGroup), 0, 0, g}}, mdedit::kGroupRelease, true);
}

int CMdGroups::ReleaseSelectedGroups() {
  if (const int rc = m_deck.Edits().CheckEditDisc(); rc != 0) return rc;
  std::vector<int> groups;
  if (GetSelectedGroupTracks(&groups, 0) == 0) return 0;
  std::vector<MdGroupChange> changes;
  // Released from the highest number down, so that removing an entry does not renumber those still
  // to come: for 2 and 4, group 4 goes first and 2 is still 2.
  for (auto it = groups.rbegin(); it != groups.rend(); ++it)
    changes.push_back({static_cast<int>(GroupEdit::ReleaseGroup), 0, 0, *it});
  const int rc = RunGroupEdit(changes, mdedit::kGroupRelease, true);
  for (int g : groups) m_groupWords[static_cast<std::size_t>(g)] = 0;
  return rc;
}

// ---------------------------------------------------------------------------
// Recording into a group

int CMdGroups::PrepareRecordToGroup(int g) {
  std::vector<int> selected;
  GetSelectedGroupTracks(&selected, 0);
  const bool refused = selected.size() >= 2 || (selected.size() == 1 && selected[0] != g) ||
                       (m_nPendingGroup != 0 && m_nPendingGroup != g);
  if (refused) {
    // Dropped before the job and the deck are stopped, so a later FinishRecordToGroup finds
    // nothing to do.
    m_nPendingGroup = 0;
    m_nPendingFirstTrack = 0;
    if (m_deck.m_pRecJob != nullptr) m_deck.m_pRecJob->Stop();
    m_deck.CDiscDeck::Stop();
    m_deck.HintAll(mdhint20::kError, deckres::kMultipleGroups);
    return deckres::kMultipleGroups;
  }
  m_nPendingGroup = g;
  // New tracks are added after the existing ones: on a disc with 12 tracks the recording starts at
  // 13.
  m_nPendingFirstTrack = g != 0 ? m_deck.GetTocTrackCount(0) + 1 : 0;
  return 0;
}

int CMdGroups::FinishRecordToGroup() {
  const int g = m_nPendingGroup;
  const int first = m_nPendingFirstTrack;
  // Cleared before the edit starts, so a second call does not add the same tracks again.
  m_nPendingGroup = 0;
  m_nPendingFirstTrack = 0;
  // Nothing recorded (a recording pause stopped): no track joins the group.
  if (g == 0 || first == 0 || first > m_deck.GetTocTrackCount(0)) return 0;
  // The track count is read now, after the recording: three tracks added to 12 give the range 13
  // to 15.
  const int rc = AddTracksToGroup(g, first, m_deck.GetTocTrackCount(0));
  if (rc != 0) m_deck.HintAll(mdhint20::kError, rc);
  return rc;
}

// ---------------------------------------------------------------------------
// Titles the deck reported as changed

int CMdGroups::AnnounceEditEnd() {
  m_deck.HintAll(mdhint20::kLongOperation, 1);
  const int record = m_deck.GetSlotRecord(0);
  int rc = 0;
  if (m_nChangedTitles & 0x01) {
    // Taken before the title is replaced, so that the group count is announced only when it really
    // changed.
    const int before = GetGroupCount(0);
    rc = m_deck.Titles().ReadDiscTitle(kTextFirst);
    if (rc == 0) {
      m_deck.Titles().AfterTitlesRead();
      if (GetGroupCount(0) != before) m_deck.Hint(mdhint::kGroupCount);
      if (m_deck.m_pDatabase != nullptr && record >= 0)
        m_deck.m_pDatabase->SetTitle(record, 0, m_deck.Titles().m_rawTitle[0]);
    }
  }
  if (m_nChangedTitles & 0x02) {
    int rc2 = 0;
    // In this case the second title comes from OtherLanguageTitle instead of the deck. The codec
    // is released because the raw title it was loaded from has been replaced.
    if (m_deck.Titles().IsForeignLanguage(0)) {
      m_deck.Titles().m_rawTitle[1] = m_deck.OtherLanguageTitle();
      m_deck.Titles().ReleaseCodec();
    } else {
      rc2 = m_deck.Titles().ReadDiscTitle(kTextSecond);
    }
    if (rc2 == 0) {
      m_deck.Titles().AfterTitlesRead();
      if (m_deck.m_pDatabase != nullptr && record >= 0)
        m_deck.m_pDatabase->SetTitle(record, 1, m_deck.Titles().m_rawTitle[1]);
    }
    // The second title is handled even if the first failed; the first error is the one returned.
    if (rc == 0) rc = rc2;
  }
  m_deck.Hint(mdhint::kTitles, 0);
  // Cleared after a failed read too, so this call's flags do not trigger another attempt.
  m_nChangedTitles = 0;
  m_deck.Edits().m_lastEdit.kind = mdedit::kGroupEdit;
  m_deck.HintAll(mdhint20::kLongOperation, 0);
  return rc;
}
