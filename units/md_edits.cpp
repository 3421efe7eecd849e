// CMdEdits: the edits of the disc in the deck (divide, combine, erase, move,
// A-B erase, S.F Edit, undo). Each drives its request dialogue with the
// deck, then brings the database, the flag words, the clip links and the
// group notation of the disc title into line with the new track list.
#include <algorithm>
#include <functional>

#include "discdb/disc_database.h"
#include "link/device_command.h"
#include "units/grouptitlestate.h"
#include "units/md_deck.h"
#include "units/md_edits.h"
#include "units/update_hint.h"

namespace {

// Carries out each edit as one sequence: check the disc, mark the deck busy, send the request
// through EditRequest, and after success bring the kept data up to date. Clip links are saved
// before anything is dropped, the status and TOC are then reread, and group changes are written
// into the disc title last. m_bTracksUnsure is the shared guard: a request without an answer sets
// it, and later edits first reread the track list and refuse. m_lastEdit remembers the latest
// edit, so that Undo knows which saved clip links to put back.
std::vector<std::int32_t> TrackList(const std::vector<int>& tracks) {
  std::vector<std::int32_t> list(tracks.begin(), tracks.end());
  list.push_back(0);
  return list;
}

// A request that failed for want of an answer: the deck may have done it.
bool Unanswered(int rc) { return rc == lres::kNoResponse || rc == lres::kCommError || rc == lres::kLinkDown; }

}  // namespace

// ---------------------------------------------------------------------------
// The frame of an edit

void CMdEdits::BeginEdit() {
  m_deck.Hint(mdhint::kBusy, 0);
  m_bEditRemoteSent = false;
  // A deck already in remote state is left alone. m_bEditRemoteSent records that this edit sent
  // the 2, so that EndEditRemote sends the 0 just for an edit that needs it.
  if (!m_deck.m_bRemote && m_deck.m_pCommand) {
    m_deck.m_pCommand->Send3E(2);
    m_bEditRemoteSent = true;
  }
  m_deck.MarkTracks(0, 0, 0);
}

// Pairs with BeginEdit and has to be reached on each way out after it. Clearing the flag makes a
// second call do nothing.
void CMdEdits::EndEditRemote() {
  if (m_bEditRemoteSent && m_deck.m_pCommand) m_deck.m_pCommand->Send3E(0);
  m_bEditRemoteSent = false;
}

// Lifts the busy hint set by BeginEdit and hands rc back unchanged, so a caller can leave with a
// single return statement. The database, words and clip links must still be untouched at this
// point.
int CMdEdits::EndEditFailed(int rc) {
  m_deck.Hint(mdhint::kBusy, 1);
  EndEditRemote();
  return rc;
}

// Needs a non-null m_pCommand, which CheckEditDisc has established for the callers. The filter and
// the send-once guard are scoped objects and stay in force until this function returns. The kind
// matters just for a request that went unanswered.
int CMdEdits::EditRequest(const std::function<int()>& request, int kind) {
  CMdDeck::EditFilter filter(m_deck);
  m_deck.m_pCommand->MdPrepareUndo();
  // A resend would do again what the deck did without its answer reaching us.
  const SentOnce once(*m_deck.m_pCommand);
  const int rc = request();
  NoteEditResult(rc, kind);
  return rc;
}

// A plain refusal by the deck changes nothing, so the list stays valid. Only the three results
// accepted by Unanswered leave it open whether the edit happened; the kind is then kept for
// RereadTrackList, which treats a move differently.
void CMdEdits::NoteEditResult(int rc, int kind) {
  if (!Unanswered(rc)) return;
  m_bTracksUnsure = true;
  m_nUnsureEdit = kind;
}

// ---------------------------------------------------------------------------
// The track list after a silence

int CMdEdits::RereadTrackList() {
  if (!m_bTracksUnsure) return 0;
  if (!m_deck.m_pCommand) return lres::kCannotExecute;
  // One request first: a deck that does not answer is not asked for the
  // whole disc.
  if (const int rc = m_deck.ReadStatus(); rc != 0) return rc;
  const int disc = m_deck.m_nCurrentDisc;
  const int s = m_deck.SlotIndex(disc);
  if (s < 0 || m_deck.m_discStates[static_cast<std::size_t>(s)] != discstate::kLoaded) {
    m_bTracksUnsure = false;  // nothing loaded: nothing stale
    return 0;
  }
  const auto si = static_cast<std::size_t>(s);
  // Copied before ReadTocEntry runs, so that the comparison below sets the kept key against what
  // the deck reports now.
  const TocKey before = m_deck.m_tocKeys[si];
  if (const int rc = m_deck.ReadTocEntry(disc); rc != 0) return rc;
  const MdTocEntry& e = m_deck.m_discInfo[si];
  // An equal key is no proof after a move: taking track 3 to place 7 on a disc of 12 leaves the
  // first and last track and the total time as they were, although the order differs. A move of
  // unknown outcome therefore counts as changed.
  const TocKey now = {e.firstTrack, e.lastTrack, e.hours, e.minutes, e.seconds, 0};
  // The clip links follow the tracks by place: kept only when the deck
  // holds the tracks as they were.
  const bool same = now == before && m_nUnsureEdit != mdedit::kMove;
  m_deck.MarkTracks(0, 0, 0);
  const int rc = m_deck.ReloadDisc(same);
  if (rc != 0) return rc;
  // Cleared only after a complete reload. Any earlier error return leaves the flag set, so the
  // next call tries again.
  m_bTracksUnsure = false;
  m_nUnsureEdit = mdedit::kNone;
  // If the tracks differ, the remembered edit no longer describes the disc. Emptying it makes Undo
  // refuse with kCannotExecute instead of restoring links that do not fit.
  if (!same) m_lastEdit = {};
  m_deck.Hint(mdhint::kTrackCount, m_deck.GetTrackCount(disc));
  return 0;
}

// The kind is set to kNone because no particular edit is in doubt; RereadTrackList then judges by
// the TOC key alone.
void CMdEdits::OnLinkLost() {
  m_bTracksUnsure = true;
  m_nUnsureEdit = mdedit::kNone;
  if (m_deck.CurrentPlayState() == PlayState::kStop) return;
  // No stop report can come over a lost link, so one is made up from the last status. Only byte 1,
  // the play state, is replaced; the other bytes keep their last values.
  MdStatus stopped = m_deck.m_status;
  stopped.s[1] = static_cast<std::uint8_t>(PlayStateByte(PlayState::kStop));
  m_deck.OnStatus(stopped);
}

// The reread is put off during recording or while a job is active. The flag stays set meanwhile,
// so a later answer or the next edit, through RefuseStaleList, catches up.
int CMdEdits::OnLinkAnswered() {
  const PlayState state = m_deck.CurrentPlayState();
  const bool recording = IsRecording(state);
  if (!m_bTracksUnsure || recording || m_deck.JobActive()) return 0;
  return RereadTrackList();
}

// The status is read first because the play state and current track used for the mark come from
// it; BeginEdit had cleared the marks. The TOC read then refreshes m_discInfo, which Divide
// inspects. Neither result is passed on, since the edit itself has already been done.
void CMdEdits::AfterEditRequest() {
  m_deck.ReadStatus();
  const PlayState state = m_deck.CurrentPlayState();
  if ((state == PlayState::kPlay || state == PlayState::kPause) && m_deck.m_nCurrentTrack > 0)
    m_deck.MarkTracks(m_deck.m_nCurrentTrack, 1, 0);
  m_deck.ReadTocEntry(m_deck.m_nCurrentDisc);
}

void CMdEdits::SetCodecCapacities(GroupTitleState& codec) {
  const int disc = m_deck.m_nCurrentDisc;
  int single = m_deck.Titles().TitleCapacity(disc, 0, 0);
  int wide = m_deck.Titles().TitleCapacity(disc, 0, 1);
  if (!m_deck.CheckFirmware(0)) wide = std::min(wide, m_deck.kMaxTitleCapacity);
  // TitleCapacity can return a negative error code, which becomes a capacity of 0 here. The
  // double-byte size is also rounded down to an even number, since each character takes two bytes:
  // 255 becomes 254.
  single = std::max(single, 0);
  wide = std::max(wide, 0) & ~1;
  codec.SetCapacity(kTitleSingleByte, single);
  codec.SetCapacity(kTitleDoubleByte, wide);
  // The stored word has 16 bits, so a larger capacity is held at 0xFFFF rather than wrapping
  // round.
  m_deck.Groups().m_groupWords[0] = static_cast<std::uint16_t>(std::min(single, 0xFFFF));
}

// Applies the changes in the order given, each on the numbering left by the one before, and writes
// the titles once at the end. The capacities and the highest track must be set before the first
// change. Callers run it after the TOC has been reread, because the track count is taken from the
// deck's slot.
int CMdEdits::ApplyGroupChanges(const std::vector<MdGroupChange>& changes, bool busyHints) {
  const CMdTitles::SpaceHold space(m_deck.Titles());
  GroupTitleState& codec = m_deck.Titles().LoadCodec();
  const int groupsBefore = codec.GroupCount();
  SetCodecCapacities(codec);
  m_deck.Titles().m_nCodecTracks = m_deck.SlotTrackCount(m_deck.m_nCurrentDisc);
  codec.SetHighestTrack(m_deck.Titles().m_nCodecTracks);
  int rebuilt = kRebuildNothing;
  for (const MdGroupChange& c : changes) {
    codec.ApplyGroupEdit(static_cast<GroupEdit>(c.kind), c.a, c.b, c.c);
    // The largest result wins, so one change that needs both titles rewritten is not hidden by a
    // later one that needs less.
    rebuilt = std::max(rebuilt, codec.RebuildResult());
  }
  m_nLastRebuild = rebuilt;
  m_deck.Groups().m_nLastChangedGroup = codec.LastChangedGroup();
  // Counted before the write back, because writing reloads the codec and a failed write releases
  // it. The group count hint below depends on this number and is sent even when the write fails.
  const int groupsAfter = codec.GroupCount();
  int rc = 0;
  if (rebuilt != kRebuildNothing) {
    rc = WriteBackTitles(rebuilt, busyHints);
    if (rc == 0) m_deck.Hint(mdhint::kTitles, 0);
  }
  if (groupsAfter != groupsBefore) m_deck.Hint(mdhint::kGroupCount, 0);
  return rc;
}

int CMdEdits::WriteBackTitles(int rebuilt, bool busyHints) {
  const CMdTitles::SpaceHold space(m_deck.Titles());
  GroupTitleState& codec = m_deck.Titles().LoadCodec();
  // Copies: a write reads the title back into the codec.
  const std::string single = codec.GetTitleBuffer(kTitleSingleByte);
  const std::string wide = codec.GetTitleBuffer(kTitleDoubleByte);
  // The single-byte title goes first, and the double-byte one follows only if that succeeded and
  // both were rebuilt. The caller gets the first error.
  int rc = m_deck.Titles().WriteTitleToDeck(kTextFirst, single, m_deck.m_nCurrentDisc, 0, false, busyHints);
  if (rc == 0 && rebuilt == kRebuildBoth)
    rc = m_deck.Titles().WriteTitleToDeck(kTextSecond, wide, m_deck.m_nCurrentDisc, 0, false, busyHints);
  // What was not written does not stay in the codec: it holds the deck's titles.
  if (rc != 0) m_deck.Titles().ReleaseCodec();
  return rc;
}

// Call this before clips are dropped or tracks renumbered, as it must catch the links of the old
// list. They are stored under the kind of edit, the same value Undo passes to RestoreClipLinks.
// Without a database or a record nothing is saved.
void CMdEdits::SaveClips(int kind) {
  const int record = m_deck.GetSlotRecord(0);
  if (m_deck.m_pDatabase != nullptr && record >= 0) m_deck.m_pDatabase->SaveClipLinks(record, kind);
}

// Track numbers are those the database holds at the time of the call, so this comes before the
// rows of the same tracks are removed. Numbers below 1 are passed over.
void CMdEdits::DropTrackClips(int record, const std::vector<int>& tracks) {
  if (tracks.empty() || record < 0) return;
  m_deck.Host().PrepareClipStore();
  for (int t : tracks)
    if (t > 0) m_deck.Host().DeleteTrackClip(m_deck.kClipSourceType, record, t);
}

void CMdEdits::RemoveTracksFromDatabase(const std::vector<int>& tracks) {
  const int record = m_deck.GetSlotRecord(0);
  if (m_deck.m_pDatabase == nullptr || record < 0 || tracks.empty()) return;
  // The database receives the list closed by a zero: {3, 5} goes out as {3, 5, 0}.
  m_deck.m_pDatabase->DeleteTracks(record, TrackList(tracks));
}

// ---------------------------------------------------------------------------
// Protection

int CMdEdits::IsTrackProtected(int disc, int track) {
  if (disc == 0) disc = m_deck.m_nCurrentDisc;
  // Answers 0, not protected, when it cannot tell: the firmware check fails, the track is outside
  // the TOC or there is no database. Track 0 also gives 0, which is why EraseTrack loops over the
  // tracks itself for a whole disc.
  if (!m_deck.CheckFirmware(1) || track < 1 || track > m_deck.GetTocTrackCount(disc) || m_deck.m_pDatabase == nullptr)
    return 0;
  const int record = m_deck.GetSlotRecord(disc);
  if (record < 0) return 0;
  // The bit works the other way round from the result: flags of 0x80 mean the track may be changed
  // and give 0, while flags of 0x00 give 1.
  return (m_deck.m_pDatabase->GetTrackFlags(record, track) & 0x80) == 0 ? 1 : 0;
}

int CMdEdits::CheckProtection() { return IsTrackProtected(0, m_deck.m_nCurrentTrack) ? deckres::kWriteProtected : 0; }

// Protection of the current track is tested first, then whether the single-byte disc title has
// room for another group entry. An error from TitleCapacity counts as no room.
int CMdEdits::CheckEditable() {
  if (const int rc = CheckProtection(); rc != 0) return rc;
  GroupTitleState& codec = m_deck.Titles().LoadCodec();
  const int capacity = m_deck.Titles().TitleCapacity(m_deck.m_nCurrentDisc, 0, 0);
  if (!codec.CanAppendGroupEntry(std::max(capacity, 0))) return deckres::kGroupTextFull;
  return 0;
}

int CMdEdits::RefuseStaleList() {
  if (!m_bTracksUnsure) return 0;
  if (!m_deck.m_pCommand) return lres::kCannotExecute;
  // What the user chose was chosen on the old list.
  const int rc = RereadTrackList();
  // Even a successful reread ends in kCannotExecute, so the edit in hand is dropped. The next
  // attempt gets through, because the flag is clear by then.
  return rc != 0 ? rc : lres::kCannotExecute;
}

// A result of 0 promises a command object, a track list that is not in doubt and a valid slot with
// a loaded disc. Callers rely on this when they use m_pCommand and index by slot without testing
// again.
int CMdEdits::CheckEditDisc() {
  if (!m_deck.m_pCommand) return lres::kCannotExecute;
  if (const int rc = RefuseStaleList(); rc != 0) return rc;
  const int s = m_deck.SlotIndex(0);
  if (s < 0 || m_deck.m_discStates[static_cast<std::size_t>(s)] != discstate::kLoaded) return deckres::kCannotEdit;
  return 0;
}

// ---------------------------------------------------------------------------
// Divide

int CMdEdits::GetDividePoint(MdPoint* point) {
  if (!m_deck.m_pCommand) return lres::kCannotExecute;
  if (const int rc = RefuseStaleList(); rc != 0) return rc;
  const int rc = m_deck.m_pCommand->MdReadPosition(point);
  // The status is read whether or not the position came back; the result returned is still that of
  // the position request.
  m_deck.ReadStatus();
  return rc;
}

int CMdEdits::SetDividePoint(int cluster, int sector, int group) {
  return m_deck.m_pCommand ? m_deck.m_pCommand->MdSetPoint(cluster, sector, group) : lres::kCannotExecute;
}

// The same command with 1 carries the divide out, as Divide does; 0 calls it off.
int CMdEdits::CancelEdit() { return m_deck.m_pCommand ? m_deck.m_pCommand->MdDivide(0) : lres::kCannotExecute; }

int CMdEdits::Divide() {
  if (const int rc = CheckEditDisc(); rc != 0) return rc;
  const int disc = m_deck.m_nCurrentDisc;
  const auto si = static_cast<std::size_t>(m_deck.SlotIndex(disc));
  const int a = m_deck.m_nCurrentTrack;
  GroupTitleState& codec = m_deck.Titles().LoadCodec();
  const int capacity = m_deck.Titles().TitleCapacity(disc, 0, 0);
  // Room for the group text is checked while the disc is still unchanged; found out later, the
  // track would be divided with no way to note it in the title. The pending divide is called off
  // before returning.
  if (capacity < 0 || !codec.CanAppendGroupEntry(capacity)) {
    CancelEdit();
    return capacity < 0 ? capacity : deckres::kGroupTextFull;
  }
  // The last track number before the divide. It is compared with the reread TOC further down to
  // see whether a track was really added.
  const int lastBefore = m_deck.m_tocKeys[si][1];
  BeginEdit();
  int rc = EditRequest([&] { return m_deck.m_pCommand->MdDivide(1); }, mdedit::kDivide);
  if (rc != 0) return EndEditFailed(rc);
  SaveClips(mdedit::kDivide);
  // What was kept of the tracks after the divided one moves up with them,
  // before the new track's row is put in.
  m_deck.RenumberDeckOnly([a](int t) { return t > a ? t + 1 : t; });
  // With track 3 of 8 divided, the old tracks 4 to 8 have just become 5 to 9, which leaves number
  // 4 free for the new row.
  m_deck.AddRecordedTrack(a + 1);
  AfterEditRequest();
  const int record = m_deck.m_records[si];
  // A divide adds one track, so 8 before must give 9 now. If the number is unchanged although the
  // request succeeded, the entry made for a + 1 is taken out again, m_lastEdit is emptied and the
  // caller gets kCannotExecute.
  if (m_deck.m_discInfo[si].lastTrack == lastBefore) {
    // The deck kept its tracks: so does the database.
    DropTrackClips(record, {a + 1});
    RemoveTracksFromDatabase({a + 1});
    m_deck.RemoveTrackWord(a + 1);
    m_lastEdit = {};
    m_deck.Hint(mdhint::kBusy, 1);
    EndEditRemote();
    return lres::kCannotExecute;
  }
  // The clip belonged to the undivided track and fits neither half. SaveClips has stored the link
  // already, so Undo can bring it back.
  DropTrackClips(record, {a});
  m_lastEdit = {mdedit::kDivide, a, a + 1, 0, 0};
  m_deck.m_bTocChanged = true;
  m_deck.OnRecordingTick();
  rc = ApplyGroupChanges({{static_cast<int>(GroupEdit::DivideTrack), a, 0, 0}}, false);
  EndEditRemote();
  return rc;
}

// ---------------------------------------------------------------------------
// Combine

int CMdEdits::PrepareCombine(int a, int b) {
  if (const int rc = CheckEditDisc(); rc != 0) return rc;
  int modeA = 0, modeB = 0;
  m_deck.GetTrackTimeAndMode(0, a, &modeA);
  m_deck.GetTrackTimeAndMode(0, b, &modeB);
  // The cheap local checks for equal modes and protection come first; the deck is asked about the
  // pair only when both pass.
  if (modeA != modeB) return deckres::kMixedModes;
  if (IsTrackProtected(0, a) || IsTrackProtected(0, b)) return deckres::kWriteProtected;
  const int rc = m_deck.m_pCommand->MdCheckCombine(a, b);
  m_deck.ReadStatus();
  return rc;
}

int CMdEdits::Combine(int a, int b) {
  if (const int rc = CheckEditDisc(); rc != 0) return rc;
  const int disc = m_deck.m_nCurrentDisc;
  const int count = m_deck.GetTocTrackCount(disc);
  // Both numbers must be on the disc and differ, but b need not follow a or be the higher one.
  if (a < 1 || b < 1 || a > count || b > count || a == b) return lres::kCannotExecute;
  m_deck.Titles().LoadCodec();
  // Read ahead of the request, because afterwards b no longer exists and a has a new length. Both
  // times are kept in m_lastEdit.
  const int timeA = m_deck.GetTrackTime(disc, a);
  const int timeB = m_deck.GetTrackTime(disc, b);
  BeginEdit();
  int rc = EditRequest([&] { return m_deck.m_pCommand->MdCombine(a, b, 1); }, mdedit::kCombine);
  if (rc != 0) return EndEditFailed(rc);
  SaveClips(mdedit::kCombine);
  m_lastEdit = {mdedit::kCombine, a, b, timeA, timeB};
  const int record = m_deck.GetSlotRecord(disc);
  // Both clips go, as neither matches the joined track, but only b loses its row and word: a lives
  // on as the combined track. The clips are dropped first, while both numbers still mean the old
  // tracks.
  DropTrackClips(record, {a, b});
  RemoveTracksFromDatabase({b});
  m_deck.RemoveTrackWord(b);
  AfterEditRequest();
  m_deck.m_bTocChanged = true;
  m_deck.OnRecordingTick();
  rc = ApplyGroupChanges({{static_cast<int>(GroupEdit::CombineTracks), a, b, 0}}, false);
  EndEditRemote();
  return rc;
}

// ---------------------------------------------------------------------------
// Move

int CMdEdits::ChooseMoveKind(int from, int to) {
  // Returns the group edit for the move, or a negative kCancelled that MoveTrack passes on. The
  // user has a say only where the target touches the edge of a group; elsewhere, or with no groups
  // in the single-byte title, the plain move is used.
  GroupTitleState& codec = m_deck.Titles().LoadCodec();
  const int plain = static_cast<int>(GroupEdit::MoveTrack);
  if (codec.ParseResult(kTitleSingleByte) != kTitleHasGroups) return plain;
  int flags = 0;
  for (int g = 1; g <= codec.GroupCount(); ++g) {
    const GroupEntry& e = codec.Entry(g);
    if (e.first == 0) continue;
    // A last track of 0 marks a group of one track, so its end is its first track.
    const int end = e.last != 0 ? e.last : e.first;
    // Take a group of tracks 4 to 6. Moving 9 to 7 lands just behind it (6 == 7 - 1), and 9 to 4
    // just ahead of it. Moving 2 to 6 shifts the group down to 3 to 5, so the track again lands
    // behind it; 2 to 3 lands ahead of it (4 == 3 + 1).
    if (from > to) {
      if (end == to - 1) flags |= CMdDeckHost::kChoiceGroupBefore;
      if (e.first == to) flags |= CMdDeckHost::kChoiceGroupAfter;
    } else {
      if (end == to) flags |= CMdDeckHost::kChoiceGroupBefore;
      if (e.first == to + 1) flags |= CMdDeckHost::kChoiceGroupAfter;
    }
  }
  // Groups without tracks have no edge to compare with, so a move to the end of the disc offers
  // both neighbours.
  if (to == m_deck.GetTocTrackCount(0) && codec.UntrackedGroupCount() > 0)
    flags |= CMdDeckHost::kChoiceGroupBefore | CMdDeckHost::kChoiceGroupAfter;
  if (flags == 0) return plain;
  flags |= CMdDeckHost::kChoiceNoGroup;

  // The preset answer is taken and reset together, so it serves one choice and does not carry over
  // to the next move.
  const int state = m_deck.Groups().m_nGroupEditState;
  m_deck.Groups().m_nGroupEditState = 0;
  int choice = 0;
  if (state == 0) {
    choice = m_deck.Host().RunChoiceDlg(flags);
  } else if (state == 3) {
    choice = m_deck.Host().RunChoiceDlg(flags & 3);
  } else {
    const bool single = state == CMdDeckHost::kChoiceGroupBefore || state == CMdDeckHost::kChoiceNoGroup ||
                        state == CMdDeckHost::kChoiceGroupAfter;
    // A preset that is not on offer for this target falls back to kChoiceNoGroup, which was added
    // to flags above and so passes the test that follows.
    choice = single && (state & flags) ? state : CMdDeckHost::kChoiceNoGroup;
  }
  if ((choice & flags) == 0) return lres::kCancelled;
  switch (choice) {
    case CMdDeckHost::kChoiceGroupBefore: return static_cast<int>(GroupEdit::MoveJoinBefore);
    case CMdDeckHost::kChoiceNoGroup: return static_cast<int>(GroupEdit::MoveJoinNone);
    case CMdDeckHost::kChoiceGroupAfter: return static_cast<int>(GroupEdit::MoveJoinAfter);
    default: return lres::kCancelled;
  }
}

// Renumbers what the deck keeps by track and shifts the flag words the same way. Moving 2 to 5
// sends 2 to 5 and 3, 4, 5 to 2, 3, 4; moving 5 to 2 does the reverse.
void CMdEdits::MoveTrackWord(int from, int to) {
  m_deck.RenumberDeckOnly([from, to](int t) {
    if (t == from) return to;
    if (from < to && t > from && t <= to) return t - 1;
    if (from > to && t >= to && t < from) return t + 1;
    return t;
  });
  auto& words = m_deck.Words(0);
  if (from < 1 || to < 1 || static_cast<std::size_t>(from) >= words.size() ||
      static_cast<std::size_t>(to) >= words.size())
    return;
  const std::uint16_t word = words[static_cast<std::size_t>(from)];
  // Words are indexed by track number, with index 0 not a track. Erasing first makes the insert at
  // to right in both directions: for A B C D E, moving 2 to 4 gives A C D and then A C D B E.
  words.erase(words.begin() + from);
  words.insert(words.begin() + to, word);
}

int CMdEdits::MoveTrack(int from, int to) {
  // Nothing is moved, and 0 is returned, while a TOC change is still pending.
  if (from == to || m_deck.m_bTocChanged) return 0;
  if (const int rc = CheckEditDisc(); rc != 0) return rc;
  const int disc = m_deck.m_nCurrentDisc;
  std::vector<int> selected;
  if (m_deck.GetSelectedTracks(&selected, disc) > 1) return deckres::kMoveMultiple;
  // This comes before the range check, because tracks registered with the job can lie past the
  // tracks of the disc.
  if (m_deck.JobActive()) return m_deck.m_pRecJob->MoveRegistered(from, to, disc);
  const int count = m_deck.GetTocTrackCount(disc);
  if (from < 1 || to < 1 || from > count || to > count) return lres::kCannotExecute;

  // The choice and the room check both precede BeginEdit, so a cancelled or refused move leaves
  // the deck untouched.
  const int kind = ChooseMoveKind(from, to);
  if (kind < 0) return kind;
  GroupTitleState& codec = m_deck.Titles().LoadCodec();
  const int capacity = std::max(m_deck.Titles().TitleCapacity(disc, 0, 0), 0);
  // A plain move is measured by what crossing groups does to the text, while a join choice must
  // have room for another group entry.
  const bool fits = kind == static_cast<int>(GroupEdit::MoveTrack) ? codec.CanMoveAcrossGroups(from, to, capacity)
                                                                  : codec.CanAppendGroupEntry(capacity);
  if (!fits) return deckres::kGroupTextFull;

  BeginEdit();
  int rc = EditRequest([&] { return m_deck.m_pCommand->MdMove(from, to); }, mdedit::kMove);
  if (rc != 0) return EndEditFailed(rc);
  const int record = m_deck.GetSlotRecord(disc);
  SaveClips(mdedit::kMove);
  m_lastEdit = {mdedit::kMove, from, to, 0, 0};
  MoveTrackWord(from, to);
  if (m_deck.m_pDatabase != nullptr && record >= 0) m_deck.m_pDatabase->MoveTrack(record, from, to);
  AfterEditRequest();
  // Unlike divide, combine and erase, a move does not raise m_bTocChanged. It stores the key of
  // the reread TOC directly and sends the track count and busy hints itself.
  m_deck.StoreTocKey(disc);
  rc = ApplyGroupChanges({{kind, from, to, 0}}, false);
  m_deck.Hint(mdhint::kTrackCount, m_deck.GetTrackCount(disc));
  m_deck.Hint(mdhint::kBusy, 1);
  EndEditRemote();
  return rc;
}

// ---------------------------------------------------------------------------
// Erase

int CMdEdits::EraseTrack(int track, int disc) {
  if (disc == 0) disc = m_deck.m_nCurrentDisc;
  // While the recording job is busy it erases its own tracks first. For a
  // registered track (past the disc's tracks) its answer that the last entry
  // went, and the registration with it, means the erase is done; for a track
  // of the disc the same answer leaves the track to the deck.
  if (m_deck.JobActive()) {
    const int rc = m_deck.m_pRecJob->EraseRegistered(track, disc);
    if (rc != deckres::kRegistrationDropped) return rc;
    if (track > m_deck.GetTocTrackCount(disc)) return 0;
  }
  if (!m_deck.m_pCommand) return lres::kCannotExecute;
  if (const int rc = RefuseStaleList(); rc != 0) return rc;
  const int count = m_deck.GetTocTrackCount(disc);
  bool isProtected = false;
  // Track 0 stands for the whole disc, and a single protected track is enough to refuse it.
  if (track == 0) {
    for (int t = 1; t <= count && !isProtected; ++t) isProtected = IsTrackProtected(disc, t) != 0;
  } else {
    isProtected = IsTrackProtected(disc, track) != 0;
  }
  if (isProtected) {
    m_deck.Hint(mdhint::kError, deckres::kWriteProtected);
    return deckres::kWriteProtected;
  }
  if (disc != m_deck.m_nCurrentDisc) return lres::kCannotExecute;
  if (const int rc = CheckEditDisc(); rc != 0) return rc;
  if (track < 0 || track > count) return lres::kCannotExecute;

  const auto si = static_cast<std::size_t>(m_deck.SlotIndex(disc));
  GroupTitleState& codec = m_deck.Titles().LoadCodec();
  const int groupsBefore = codec.GroupCount();
  if (m_deck.CurrentPlayState() == PlayState::kPause) m_deck.Hint(mdhint::kTime, 0, 0, 0, 0);
  BeginEdit();
  int rc =
      EditRequest([&] { return m_deck.m_pCommand->MdErase(track); }, track == 0 ? mdedit::kEraseAll : mdedit::kErase);
  if (rc != 0) return EndEditFailed(rc);
  const int record = m_deck.m_records[si];
  if (track == 0) {
    SaveClips(mdedit::kEraseAll);
    std::vector<int> all;
    // The count was taken before the request, so the list still names the tracks that were on the
    // disc.
    for (int t = 1; t <= count; ++t) all.push_back(t);
    m_deck.m_tocKeys[si] = {};
    DropTrackClips(record, all);
    if (m_deck.m_pDatabase != nullptr && record >= 0) m_deck.m_pDatabase->ClearTexts(record);
    m_deck.ResetTrackFlags(disc);
    m_deck.HintAll(mdhint20::kDiscRead, record);
    m_lastEdit = {mdedit::kEraseAll, 0, 0, 0, 0};
    AfterEditRequest();
    m_deck.m_bTocChanged = true;
    m_deck.OnRecordingTick();
    m_deck.ReloadDisc(false);
    // ApplyGroupChanges is not used for a whole disc: the reload brings in the titles as they are
    // now, and only the number of groups is compared.
    if (m_deck.Titles().LoadCodec().GroupCount() != groupsBefore) m_deck.Hint(mdhint::kGroupCount);
    rc = 0;
  } else {
    SaveClips(mdedit::kErase);
    DropTrackClips(record, {track});
    RemoveTracksFromDatabase({track});
    m_deck.RemoveTrackWord(track);
    m_lastEdit = {mdedit::kErase, track, 0, 0, 0};
    AfterEditRequest();
    m_deck.m_bTocChanged = true;
    m_deck.OnRecordingTick();
    rc = ApplyGroupChanges({{static_cast<int>(GroupEdit::EraseTrack), track, 0, 0}}, false);
  }
  EndEditRemote();
  return rc;
}

int CMdEdits::EraseTracks(int firstByte) {
  if (const int rc = CheckEditDisc(); rc != 0) return rc;
  const int disc = m_deck.m_nCurrentDisc;
  const int count = m_deck.GetTocTrackCount(disc);
  std::vector<int> tracks;
  m_deck.GetSelectedTracks(&tracks, disc);
  tracks.erase(std::remove_if(tracks.begin(), tracks.end(), [&](int t) { return t > count; }), tracks.end());
  // Selected numbers past the disc's tracks were removed above. With nothing left the current
  // track is erased, provided it is on the disc.
  if (tracks.empty()) {
    if (m_deck.m_nCurrentTrack < 1 || m_deck.m_nCurrentTrack > count) return lres::kCannotExecute;
    tracks.push_back(m_deck.m_nCurrentTrack);
  }
  BeginEdit();
  for (int t : tracks)
    if (IsTrackProtected(disc, t)) return EndEditFailed(deckres::kWriteProtected);
  m_deck.Titles().LoadCodec();
  MdTrackSet set{};
  set.first = static_cast<std::uint8_t>(firstByte);
  // One bit per track, counted from track 1: track 10 is bit 1 of byte 1, since 9 / 8 is 1 and 9 %
  // 8 is 1.
  for (int t : tracks) set.bits[(t - 1) / 8] = static_cast<std::uint8_t>(set.bits[(t - 1) / 8] | (1 << ((t - 1) % 8)));
  int rc = EditRequest([&] { return m_deck.m_pCommand->MdEraseTracks(set); }, mdedit::kErase);
  if (rc != 0) return EndEditFailed(rc);
  SaveClips(mdedit::kErase);
  // Taken from the back so that, in an ascending list, the remaining numbers stay valid: with 3
  // and 5, removing 3 first would turn the old 5 into 4.
  for (auto it = tracks.rbegin(); it != tracks.rend(); ++it) m_deck.RemoveTrackWord(*it);
  auto& words = m_deck.Words(disc);
  for (std::size_t i = 1; i < words.size(); ++i) words[i] = 0;
  m_deck.m_nMarkedTrack = 0;
  // The track stays 0 because several may have gone; Undo needs only the kind.
  m_lastEdit = {mdedit::kErase, 0, 0, 0, 0};
  const int record = m_deck.GetSlotRecord(disc);
  DropTrackClips(record, tracks);
  RemoveTracksFromDatabase(tracks);
  AfterEditRequest();
  m_deck.m_bTocChanged = true;
  m_deck.OnRecordingTick();
  // The group edits are also listed from the back, because ApplyGroupChanges applies them one
  // after another and each erase shifts the tracks above it.
  std::vector<MdGroupChange> changes;
  for (auto it = tracks.rbegin(); it != tracks.rend(); ++it)
    changes.push_back({static_cast<int>(GroupEdit::EraseTrack), *it, 0, 0});
  rc = ApplyGroupChanges(changes, false);
  // When the selection covered the whole disc, the texts are cleared and the disc reloaded, as for
  // erasing track 0.
  if (m_deck.GetTocTrackCount(disc) == 0) {
    if (m_deck.m_pDatabase != nullptr && m_deck.GetSlotRecord(disc) >= 0)
      m_deck.m_pDatabase->ClearTexts(m_deck.GetSlotRecord(disc));
    m_deck.ReloadDisc(false);
  }
  EndEditRemote();
  return rc;
}

// ---------------------------------------------------------------------------
// A-B erase

int CMdEdits::GetErasePoint(int a, AbEraseInfo* point) {
  if (!m_deck.m_pCommand) return lres::kCannotExecute;
  if (const int rc = RefuseStaleList(); rc != 0) return rc;
  if (const int rc = CheckProtection(); rc != 0) return rc;
  const int rc = m_deck.m_pCommand->MdQueryAbErase(a, point);
  if (a == 0) m_deck.ReadStatus();
  return rc;
}

int CMdEdits::SetErasePoint(int a, int b, int c, int d) {
  return m_deck.m_pCommand ? m_deck.m_pCommand->MdSetAbPoint(a, b, c, d) : lres::kCannotExecute;
}

int CMdEdits::ExecuteErase(int a) {
  if (const int rc = CheckEditDisc(); rc != 0) return rc;
  const int disc = m_deck.m_nCurrentDisc;
  const int track = m_deck.m_nCurrentTrack;
  const int countBefore = m_deck.GetTocTrackCount(disc);
  // Only a value of 1 counts as an edit to remember. It is noted before the request and taken back
  // if the request fails, so Undo never acts on an erase that failed.
  if (a == 1) {
    m_deck.Titles().LoadCodec();
    m_lastEdit = {mdedit::kPointErase, track, 0, 0, 0};
  }
  BeginEdit();
  int rc = EditRequest([&] { return m_deck.m_pCommand->MdAbErase(a, 1); }, mdedit::kPointErase);
  if (rc != 0) {
    if (a == 1) m_lastEdit = {};
    return EndEditFailed(rc);
  }
  // For other values the request is all there is to do: the track list, clips and groups stay as
  // they are.
  if (a != 1) {
    m_deck.Hint(mdhint::kBusy, 1);
    EndEditRemote();
    return 0;
  }
  SaveClips(mdedit::kPointErase);
  AfterEditRequest();
  m_deck.m_bTocChanged = true;
  m_deck.OnRecordingTick();
  // Erasing part of a track leaves the number of tracks, and with it the groups, unchanged. The
  // group text is adjusted only when the count differs from the one taken before the request.
  if (m_deck.GetTocTrackCount(disc) != countBefore)
    rc = ApplyGroupChanges({{static_cast<int>(GroupEdit::EraseTrack), track, 0, 0}}, false);
  EndEditRemote();
  return rc;
}

// ---------------------------------------------------------------------------
// Undo, S.F Edit

int CMdEdits::Undo() {
  if (!m_deck.m_pCommand) return lres::kCannotExecute;
  if (const int rc = RefuseStaleList(); rc != 0) return rc;
  const int kind = m_lastEdit.kind;
  if (kind == mdedit::kNone) return lres::kCannotExecute;
  int rc = 0;
  {
    // The block ends the filter and the send-once guard right after the undo, so that neither
    // covers the reload and status reads that follow.
    CMdDeck::EditFilter filter(m_deck);
    const SentOnce once(*m_deck.m_pCommand);
    rc = m_deck.m_pCommand->MdUndo();
  }
  // The undo of an edit undoes it on the deck: an unanswered one leaves
  // the list as unsure as the edit's.
  NoteEditResult(rc, kind);
  if (rc != 0) return rc;
  // The reload keeps every clip link by position, which is right for an
  // edit that left the tracks where they were (a title write, a group
  // edit); the links saved before an edit that moved tracks then go back
  // over them.
  m_deck.ReloadDisc(true);
  const int record = m_deck.GetSlotRecord(0);
  if (m_deck.m_pDatabase != nullptr && record >= 0) m_deck.m_pDatabase->RestoreClipLinks(record, kind);
  // One undo per edit: a second call finds kNone and refuses. After a failure the entry is still
  // there, because the function has returned before this line.
  m_lastEdit = {};
  m_deck.ReadStatus();
  if (!m_deck.m_bRemote) m_deck.m_pCommand->Send3E(0);
  const PlayState state = m_deck.CurrentPlayState();
  if ((state == PlayState::kPlay || state == PlayState::kPause) && m_deck.m_nCurrentTrack > 0)
    m_deck.MarkTracks(m_deck.m_nCurrentTrack, 1, 0);
  return 0;
}

int CMdEdits::StartSfEdit(SfEditRecord* request, int wait) {
  if (!m_deck.m_pCommand) return lres::kCannotExecute;
  if (const int rc = RefuseStaleList(); rc != 0) return rc;
  if (IsTrackProtected(0, m_deck.m_nCurrentTrack)) return deckres::kWriteProtected;
  // Without a current track the mode stays 0 and passes the test below; modes 2 and 3 are turned
  // down.
  int mode = 0;
  if (m_deck.m_nCurrentTrack > 0) m_deck.GetTrackTimeAndMode(0, m_deck.m_nCurrentTrack, &mode);
  if (mode == 2 || mode == 3) return deckres::kSfEditLp;
  if (m_deck.CurrentPlayState() == PlayState::kPause) return deckres::kPaused;
  CMdDeck::EditFilter filter(m_deck);
  // Counts the starts since the last ContinueSfEdit, which sets the counter back to 0. Refused
  // calls have returned earlier and are not counted.
  ++m_nSfEditSteps;
  return m_deck.m_pCommand->MdSfEditStart(request, wait);
}

int CMdEdits::ContinueSfEdit(const SfEditRecord& request) {
  m_nSfEditSteps = 0;
  return m_deck.m_pCommand ? m_deck.m_pCommand->MdSfEditNext(request) : lres::kCannotExecute;
}
