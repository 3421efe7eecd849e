// CMdDeck: the edits of the disc in the deck (divide, combine, erase, move,
// A-B erase, S.F Edit, undo). Each drives its request dialogue with the
// deck, then brings the database, the flag words, the clip links and the
// group notation of the disc title into line with the new track list.
#include <algorithm>
#include <functional>

#include "discdb/disc_database.h"
#include "link/device_command.h"
#include "units/grouptitlestate.h"
#include "units/md_deck.h"
#include "units/update_hint.h"

namespace {

// The list for the database ends with a 0, which cannot be mistaken for an entry because track
// numbers start at 1.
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

void CMdDeck::BeginEdit() {
  Hint(mdhint::kBusy, 0);
  m_bEditRemoteSent = false;
  // The flag records that the 2 really went out, so that EndEditRemote sends its 0 only to a deck
  // that got one. In remote state, or without a link, neither is sent.
  if (!m_bRemote && m_pCommand) {
    m_pCommand->Send3E(2);
    m_bEditRemoteSent = true;
  }
  MarkTracks(0, 0, 0);
}

// May be called more than once: the flag is cleared here, and a second call sends nothing.
void CMdDeck::EndEditRemote() {
  if (m_bEditRemoteSent && m_pCommand) m_pCommand->Send3E(0);
  m_bEditRemoteSent = false;
}

// The common way out once BeginEdit has run and the edit did not happen. It hands rc back so that
// a caller can return it in one line, before the clips, the database or the flag words are
// touched.
int CMdDeck::EndEditFailed(int rc) {
  Hint(mdhint::kBusy, 1);
  EndEditRemote();
  return rc;
}

// Runs one changing request with the undo prepared ahead of it. The command pointer is used
// unchecked, so callers pass CheckEditDisc first. The result is noted here, which lets callers
// treat a missing answer like any other failure and still have the list reread later.
int CMdDeck::EditRequest(const std::function<int()>& request, int kind) {
  EditFilter filter(*this);
  m_pCommand->MdPrepareUndo();
  // A resend would do again what the deck did without its answer reaching us.
  const SentOnce once(*m_pCommand);
  const int rc = request();
  NoteEditResult(rc, kind);
  return rc;
}

// A refusal that did arrive proves the deck's answer and leaves the list trusted; the three silent
// results alone mark it unsure. The kind is kept because RereadTrackList must know whether the
// edit was a move.
void CMdDeck::NoteEditResult(int rc, int kind) {
  if (!Unanswered(rc)) return;
  m_bTracksUnsure = true;
  m_nUnsureEdit = kind;
}

// ---------------------------------------------------------------------------
// The track list after a silence

int CMdDeck::RereadTrackList() {
  // Returns 0 when there is nothing to clear up. An error on the way leaves m_bTracksUnsure set,
  // so the next call tries again from the start.
  if (!m_bTracksUnsure) return 0;
  if (!m_pCommand) return lres::kCannotExecute;
  // One request first: a deck that does not answer is not asked for the
  // whole disc.
  if (const int rc = ReadStatus(); rc != 0) return rc;
  const int disc = m_nCurrentDisc;
  const int s = SlotIndex(disc);
  if (s < 0 || m_discStates[static_cast<std::size_t>(s)] != discstate::kLoaded) {
    m_bTracksUnsure = false;  // nothing loaded: nothing stale
    return 0;
  }
  const auto si = static_cast<std::size_t>(s);
  // A copy of the key from the last reading, taken before the contents are read again, to compare
  // old with new.
  const TocKey before = m_tocKeys[si];
  if (const int rc = ReadTocEntry(disc); rc != 0) return rc;
  const MdTocEntry& e = m_discInfo[si];
  const TocKey now = {e.firstTrack, e.lastTrack, e.hours, e.minutes, e.seconds, 0};
  // The clip links follow the tracks by place: kept only when the deck
  // holds the tracks as they were.
  const bool same = now == before && m_nUnsureEdit != mdedit::kMove;
  MarkTracks(0, 0, 0);
  const int rc = ReloadDisc(same);
  if (rc != 0) return rc;
  m_bTracksUnsure = false;
  m_nUnsureEdit = mdedit::kNone;
  // With a changed list the numbers in m_lastEdit no longer fit, and Undo refuses once it is
  // empty.
  if (!same) m_lastEdit = {};
  Hint(mdhint::kTrackCount, GetTrackCount(disc));
  return 0;
}

// The disc can be changed at the deck while the link is down, so the list counts as unsure without
// any edit of ours.
void CMdDeck::OnLinkLost() {
  m_bTracksUnsure = true;
  m_nUnsureEdit = mdedit::kNone;
  if (GetPlayState() == playstate::kStop) return;
  // A stop is fed through OnStatus as if the deck had reported it, on a copy with the one field
  // changed, so that the state changes by the same path as with a real status.
  MdStatus stopped = m_status;
  stopped.s[1] = playstate::kStop;
  OnStatus(stopped);
}

int CMdDeck::OnLinkAnswered() {
  const int state = GetPlayState();
  const bool recording = mdstate::IsRecording(state);
  // While a recording or its job runs the reread is put off, not dropped: the flag stays set and a
  // later answer from the deck gets here again.
  if (!m_bTracksUnsure || recording || JobActive()) return 0;
  return RereadTrackList();
}

// The status comes first because the mark that BeginEdit took away is set again from the new state
// and current track. The contents read last are what Divide, ExecuteErase and EraseTracks check
// their track counts against. Errors of both reads are not passed on.
void CMdDeck::AfterEditRequest() {
  ReadStatus();
  const int state = GetPlayState();
  if ((state == playstate::kPlay || state == playstate::kPause) && m_nCurrentTrack > 0)
    MarkTracks(m_nCurrentTrack, 1, 0);
  ReadTocEntry(m_nCurrentDisc);
}

void CMdDeck::SetCodecCapacities(GroupTitleState& codec) {
  const int disc = m_nCurrentDisc;
  int single = TitleCapacity(disc, 0, 0);
  // Capacities can come back negative as errors and then count as no room. The double-byte one is
  // rounded down to an even number because its characters take two bytes: 1791 becomes 1790.
  int wide = TitleCapacity(disc, 0, 1);
  if (!CheckFirmware(0)) wide = std::min(wide, kMaxTitleCapacity);
  single = std::max(single, 0);
  wide = std::max(wide, 0) & ~1;
  codec.SetCapacity(kTitleSingleByte, single);
  codec.SetCapacity(kTitleDoubleByte, wide);
  m_groupWords[0] = static_cast<std::uint16_t>(std::min(single, 0xFFFF));
}

// Applies the changes to the loaded notation in the order given, each on the track numbers the
// previous one left, and then writes the title once. The highest rebuild result decides how much
// is written. Call it after the deck has done the edit, since the track count is taken from the
// slot as it is now.
int CMdDeck::ApplyGroupChanges(const std::vector<GroupChange>& changes, bool busyHints) {
  const TitleSpaceHold space(*this);
  GroupTitleState& codec = LoadCodec();
  const int groupsBefore = codec.GroupCount();
  SetCodecCapacities(codec);
  m_nCodecTracks = SlotTrackCount(m_nCurrentDisc);
  codec.SetHighestTrack(m_nCodecTracks);
  int rebuilt = kRebuildNothing;
  for (const GroupChange& c : changes) {
    codec.ApplyGroupEdit(static_cast<GroupEdit>(c.kind), c.a, c.b, c.c);
    rebuilt = std::max(rebuilt, codec.RebuildResult());
  }
  m_nLastRebuild = rebuilt;
  m_nLastChangedGroup = codec.LastChangedGroup();
  const int groupsAfter = codec.GroupCount();
  int rc = 0;
  if (rebuilt != kRebuildNothing) {
    rc = WriteBackTitles(rebuilt, busyHints);
    if (rc == 0) Hint(mdhint::kTitles, 0);
  }
  // Sent even when the write failed, because it compares the counts from before and after the
  // changes and not the result.
  if (groupsAfter != groupsBefore) Hint(mdhint::kGroupCount, 0);
  return rc;
}

int CMdDeck::WriteBackTitles(int rebuilt, bool busyHints) {
  const TitleSpaceHold space(*this);
  GroupTitleState& codec = LoadCodec();
  // Copies: a write reads the title back into the codec.
  const std::string single = codec.GetTitleBuffer(kTitleSingleByte);
  const std::string wide = codec.GetTitleBuffer(kTitleDoubleByte);
  int rc = WriteTitleToDeck(kTextFirst, single, m_nCurrentDisc, 0, false, busyHints);
  // The second title is written only if the first went through and the rebuild touched both.
  if (rc == 0 && rebuilt == kRebuildBoth) rc = WriteTitleToDeck(kTextSecond, wide, m_nCurrentDisc, 0, false, busyHints);
  // What was not written does not stay in the codec: it holds the deck's titles.
  if (rc != 0) ReleaseCodec();
  return rc;
}

// Must run before the links are dropped or the database tracks change, as it saves what is there
// at the time. Undo asks for the links back under the same kind.
void CMdDeck::SaveClips(int kind) {
  const int record = GetSlotRecord(0);
  if (m_pDatabase != nullptr && record >= 0) m_pDatabase->SaveClipLinks(record, kind);
}

void CMdDeck::DropTrackClips(int record, const std::vector<int>& tracks) {
  if (tracks.empty() || record < 0) return;
  Host().PrepareClipStore();
  for (int t : tracks)
    if (t > 0) Host().DeleteTrackClip(kClipSourceType, record, t);
}

// Without a database, a record or tracks there is nothing to do, and the edit on the deck stands
// all the same.
void CMdDeck::RemoveTracksFromDatabase(const std::vector<int>& tracks) {
  const int record = GetSlotRecord(0);
  if (m_pDatabase == nullptr || record < 0 || tracks.empty()) return;
  m_pDatabase->DeleteTracks(record, TrackList(tracks));
}

// ---------------------------------------------------------------------------
// Protection

int CMdDeck::IsTrackProtected(int disc, int track) {
  // Disc 0 means the current one. The flag works in reverse: bit 0x80 set means the track may be
  // changed, clear means protected. Where the flags cannot be looked up, for want of a database, a
  // record or a track in range, the answer is 0, not protected.
  if (disc == 0) disc = m_nCurrentDisc;
  if (!CheckFirmware(1) || track < 1 || track > GetTocTrackCount(disc) || m_pDatabase == nullptr) return 0;
  const int record = GetSlotRecord(disc);
  if (record < 0) return 0;
  return (m_pDatabase->GetTrackFlags(record, track) & 0x80) == 0 ? 1 : 0;
}

int CMdDeck::CheckProtection() { return IsTrackProtected(0, m_nCurrentTrack) ? deckres::kWriteProtected : 0; }

int CMdDeck::CheckEditable() {
  if (const int rc = CheckProtection(); rc != 0) return rc;
  // An edit can add an entry to the group notation, so room for one is checked before the user
  // starts. A capacity error counts as zero room.
  GroupTitleState& codec = LoadCodec();
  const int capacity = TitleCapacity(m_nCurrentDisc, 0, 0);
  if (!codec.CanAppendGroupEntry(std::max(capacity, 0))) return deckres::kGroupTextFull;
  return 0;
}

// Returns 0 only if the list was sure from the beginning. After a successful reread it still
// refuses, so the caller's track numbers are never applied to the new list; the next attempt gets
// through.
int CMdDeck::RefuseStaleList() {
  if (!m_bTracksUnsure) return 0;
  if (!m_pCommand) return lres::kCannotExecute;
  // What the user chose was chosen on the old list.
  const int rc = RereadTrackList();
  return rc != 0 ? rc : lres::kCannotExecute;
}

// The gate in front of the edits: a link, a list that is sure and a loaded disc. Past it,
// SlotIndex of the current disc is a valid index and m_pCommand is set, and the edits use both
// unchecked.
int CMdDeck::CheckEditDisc() {
  if (!m_pCommand) return lres::kCannotExecute;
  if (const int rc = RefuseStaleList(); rc != 0) return rc;
  const int s = SlotIndex(0);
  if (s < 0 || m_discStates[static_cast<std::size_t>(s)] != discstate::kLoaded) return deckres::kCannotEdit;
  return 0;
}

// ---------------------------------------------------------------------------
// Divide

int CMdDeck::GetDividePoint(MdPoint* point) {
  if (!m_pCommand) return lres::kCannotExecute;
  if (const int rc = RefuseStaleList(); rc != 0) return rc;
  const int rc = m_pCommand->MdReadPosition(point);
  ReadStatus();
  return rc;
}

int CMdDeck::SetDividePoint(int cluster, int sector, int group) {
  return m_pCommand ? m_pCommand->MdSetPoint(cluster, sector, group) : lres::kCannotExecute;
}

int CMdDeck::CancelEdit() { return m_pCommand ? m_pCommand->MdDivide(0) : lres::kCannotExecute; }

int CMdDeck::Divide() {
  if (const int rc = CheckEditDisc(); rc != 0) return rc;
  const int disc = m_nCurrentDisc;
  const auto si = static_cast<std::size_t>(SlotIndex(disc));
  const int a = m_nCurrentTrack;
  GroupTitleState& codec = LoadCodec();
  const int capacity = TitleCapacity(disc, 0, 0);
  // Room for the longer notation is checked while the disc is still unchanged. On failure the
  // divide begun on the deck is called off; a negative capacity is itself the error to return.
  if (capacity < 0 || !codec.CanAppendGroupEntry(capacity)) {
    CancelEdit();
    return capacity < 0 ? capacity : deckres::kGroupTextFull;
  }
  // Entry 1 of the key is the last track number before the edit. Dividing track 3 of 8 should make
  // the last track 9; if it still reads 8 after the request, the deck did not divide.
  const int lastBefore = m_tocKeys[si][1];
  BeginEdit();
  int rc = EditRequest([&] { return m_pCommand->MdDivide(1); }, mdedit::kDivide);
  if (rc != 0) return EndEditFailed(rc);
  SaveClips(mdedit::kDivide);
  // The database gets the new track a + 1 before the contents are read again, so the branch for an
  // unchanged track count has to take it out once more.
  AddRecordedTrack(a + 1);
  AfterEditRequest();
  const int record = m_records[si];
  if (m_discInfo[si].lastTrack == lastBefore) {
    // The deck kept its tracks: so does the database.
    DropTrackClips(record, {a + 1});
    RemoveTracksFromDatabase({a + 1});
    RemoveTrackWord(a + 1);
    m_lastEdit = {};
    Hint(mdhint::kBusy, 1);
    EndEditRemote();
    return lres::kCannotExecute;
  }
  DropTrackClips(record, {a});
  m_lastEdit = {mdedit::kDivide, a, a + 1, 0, 0};
  m_bTocChanged = true;
  OnRecordingTick();
  rc = ApplyGroupChanges({{static_cast<int>(GroupEdit::DivideTrack), a, 0, 0}}, false);
  EndEditRemote();
  return rc;
}

// ---------------------------------------------------------------------------
// Combine

int CMdDeck::PrepareCombine(int a, int b) {
  if (const int rc = CheckEditDisc(); rc != 0) return rc;
  // Tracks of different modes are refused here, and so are protected ones, before the deck is
  // asked whether it can join the two.
  int modeA = 0, modeB = 0;
  GetTrackTimeAndMode(0, a, &modeA);
  GetTrackTimeAndMode(0, b, &modeB);
  if (modeA != modeB) return deckres::kMixedModes;
  if (IsTrackProtected(0, a) || IsTrackProtected(0, b)) return deckres::kWriteProtected;
  const int rc = m_pCommand->MdCheckCombine(a, b);
  ReadStatus();
  return rc;
}

int CMdDeck::Combine(int a, int b) {
  if (const int rc = CheckEditDisc(); rc != 0) return rc;
  const int disc = m_nCurrentDisc;
  const int count = GetTocTrackCount(disc);
  if (a < 1 || b < 1 || a > count || b > count || a == b) return lres::kCannotExecute;
  LoadCodec();
  // Both times are read now because afterwards b is gone and a has the joined length. They go into
  // m_lastEdit.
  const int timeA = GetTrackTime(disc, a);
  const int timeB = GetTrackTime(disc, b);
  BeginEdit();
  int rc = EditRequest([&] { return m_pCommand->MdCombine(a, b, 1); }, mdedit::kCombine);
  if (rc != 0) return EndEditFailed(rc);
  SaveClips(mdedit::kCombine);
  m_lastEdit = {mdedit::kCombine, a, b, timeA, timeB};
  const int record = GetSlotRecord(disc);
  // Both links go while a and b are still the old numbers. The joined track stays as a, so b alone
  // leaves the database and the flag words.
  DropTrackClips(record, {a, b});
  RemoveTracksFromDatabase({b});
  RemoveTrackWord(b);
  AfterEditRequest();
  m_bTocChanged = true;
  OnRecordingTick();
  rc = ApplyGroupChanges({{static_cast<int>(GroupEdit::CombineTracks), a, b, 0}}, false);
  EndEditRemote();
  return rc;
}

// ---------------------------------------------------------------------------
// Move

int CMdDeck::ChooseMoveKind(int from, int to) {
  // Returns the GroupEdit to apply, or a negative result when the user cancels, which MoveTrack
  // tests for. Without groups at the target it is a plain move and nobody is asked.
  GroupTitleState& codec = LoadCodec();
  const int plain = static_cast<int>(GroupEdit::MoveTrack);
  if (codec.ParseResult(kTitleSingleByte) != kTitleHasGroups) return plain;
  int flags = 0;
  for (int g = 1; g <= codec.GroupCount(); ++g) {
    const GroupEntry& e = codec.Entry(g);
    if (e.first == 0) continue;
    // An entry without a last track is a group of one, which ends where it starts.
    const int end = e.last != 0 ? e.last : e.first;
    // The neighbours at the target depend on the direction. Moving 7 to 3 lands between 2 and 3,
    // so a group ending at 2 or starting at 3 can take the track. Moving 2 to 5 lands between the
    // old 5 and 6, so the ends are compared with 5 and the starts with 6.
    if (from > to) {
      if (end == to - 1) flags |= CMdDeckHost::kChoiceGroupBefore;
      if (e.first == to) flags |= CMdDeckHost::kChoiceGroupAfter;
    } else {
      if (end == to) flags |= CMdDeckHost::kChoiceGroupBefore;
      if (e.first == to + 1) flags |= CMdDeckHost::kChoiceGroupAfter;
    }
  }
  // At the end of the disc groups without tracks count as neighbours too, so both sides are
  // offered.
  if (to == GetTocTrackCount(0) && codec.UntrackedGroupCount() > 0)
    flags |= CMdDeckHost::kChoiceGroupBefore | CMdDeckHost::kChoiceGroupAfter;
  if (flags == 0) return plain;
  flags |= CMdDeckHost::kChoiceNoGroup;

  // The preset holds for one move and is cleared at once. 0 asks with every choice found, 3 asks
  // with the two lowest choice bits, and another value answers without a dialogue, falling back to
  // no group if that choice is not on offer.
  const int state = m_nGroupEditState;
  m_nGroupEditState = 0;
  int choice = 0;
  if (state == 0) {
    choice = Host().RunChoiceDlg(flags);
  } else if (state == 3) {
    choice = Host().RunChoiceDlg(flags & 3);
  } else {
    const bool single = state == CMdDeckHost::kChoiceGroupBefore || state == CMdDeckHost::kChoiceNoGroup ||
                        state == CMdDeckHost::kChoiceGroupAfter;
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

void CMdDeck::MoveTrackWord(int from, int to) {
  auto& words = Words(0);
  if (from < 1 || to < 1 || static_cast<std::size_t>(from) >= words.size() ||
      static_cast<std::size_t>(to) >= words.size())
    return;
  // Words are indexed by track number. Erasing first makes the insert position right in both
  // directions: with A B C D as tracks 1 to 4, moving 1 to 3 leaves B C D and then gives B C A D.
  const std::uint16_t word = words[static_cast<std::size_t>(from)];
  words.erase(words.begin() + from);
  words.insert(words.begin() + to, word);
}

int CMdDeck::MoveTrack(int from, int to) {
  // While a change of the contents is still pending, the call returns 0 with nothing moved.
  if (from == to || m_bTocChanged) return 0;
  if (const int rc = CheckEditDisc(); rc != 0) return rc;
  const int disc = m_nCurrentDisc;
  std::vector<int> selected;
  if (GetSelectedTracks(&selected, disc) > 1) return deckres::kMoveMultiple;
  if (JobActive()) return m_pRecJob->MoveRegistered(from, to, disc);
  const int count = GetTocTrackCount(disc);
  if (from < 1 || to < 1 || from > count || to > count) return lres::kCannotExecute;

  const int kind = ChooseMoveKind(from, to);
  if (kind < 0) return kind;
  GroupTitleState& codec = LoadCodec();
  const int capacity = std::max(TitleCapacity(disc, 0, 0), 0);
  // A plain move can still shift group borders, so it has its own check for room; the joining
  // kinds are checked for one more entry.
  const bool fits = kind == static_cast<int>(GroupEdit::MoveTrack) ? codec.CanMoveAcrossGroups(from, to, capacity)
                                                                  : codec.CanAppendGroupEntry(capacity);
  if (!fits) return deckres::kGroupTextFull;

  BeginEdit();
  int rc = EditRequest([&] { return m_pCommand->MdMove(from, to); }, mdedit::kMove);
  if (rc != 0) return EndEditFailed(rc);
  const int record = GetSlotRecord(disc);
  SaveClips(mdedit::kMove);
  m_lastEdit = {mdedit::kMove, from, to, 0, 0};
  MoveTrackWord(from, to);
  if (m_pDatabase != nullptr && record >= 0) m_pDatabase->MoveTrack(record, from, to);
  AfterEditRequest();
  // The key is stored directly here, where the other edits set m_bTocChanged and call
  // OnRecordingTick.
  StoreTocKey(disc);
  rc = ApplyGroupChanges({{kind, from, to, 0}}, false);
  Hint(mdhint::kTrackCount, GetTrackCount(disc));
  Hint(mdhint::kBusy, 1);
  EndEditRemote();
  return rc;
}

// ---------------------------------------------------------------------------
// Erase

int CMdDeck::EraseTrack(int track, int disc) {
  if (disc == 0) disc = m_nCurrentDisc;
  // While the recording job is busy it erases its own tracks first. For a
  // registered track (past the disc's tracks) its answer that the last entry
  // went, and the registration with it, means the erase is done; for a track
  // of the disc the same answer leaves the track to the deck.
  if (JobActive()) {
    const int rc = m_pRecJob->EraseRegistered(track, disc);
    if (rc != deckres::kRegistrationDropped) return rc;
    if (track > GetTocTrackCount(disc)) return 0;
  }
  if (!m_pCommand) return lres::kCannotExecute;
  if (const int rc = RefuseStaleList(); rc != 0) return rc;
  const int count = GetTocTrackCount(disc);
  bool isProtected = false;
  // Track 0 means the whole disc, and a single protected track is enough to refuse it.
  if (track == 0) {
    for (int t = 1; t <= count && !isProtected; ++t) isProtected = IsTrackProtected(disc, t) != 0;
  } else {
    isProtected = IsTrackProtected(disc, track) != 0;
  }
  if (isProtected) {
    Hint(mdhint::kError, deckres::kWriteProtected);
    return deckres::kWriteProtected;
  }
  if (disc != m_nCurrentDisc) return lres::kCannotExecute;
  if (const int rc = CheckEditDisc(); rc != 0) return rc;
  if (track < 0 || track > count) return lres::kCannotExecute;

  const auto si = static_cast<std::size_t>(SlotIndex(disc));
  GroupTitleState& codec = LoadCodec();
  const int groupsBefore = codec.GroupCount();
  if (GetPlayState() == playstate::kPause) Hint(mdhint::kTime, 0, 0, 0, 0);
  BeginEdit();
  int rc = EditRequest([&] { return m_pCommand->MdErase(track); }, track == 0 ? mdedit::kEraseAll : mdedit::kErase);
  if (rc != 0) return EndEditFailed(rc);
  const int record = m_records[si];
  if (track == 0) {
    SaveClips(mdedit::kEraseAll);
    // The list is built from the count taken before the erase, as the disc has no tracks left to
    // count by now.
    std::vector<int> all;
    for (int t = 1; t <= count; ++t) all.push_back(t);
    m_tocKeys[si] = {};
    DropTrackClips(record, all);
    if (m_pDatabase != nullptr && record >= 0) m_pDatabase->ClearTexts(record);
    ResetTrackFlags(disc);
    HintAll(mdhint20::kDiscRead, record);
    m_lastEdit = {mdedit::kEraseAll, 0, 0, 0, 0};
    AfterEditRequest();
    m_bTocChanged = true;
    OnRecordingTick();
    ReloadDisc(false);
    if (LoadCodec().GroupCount() != groupsBefore) Hint(mdhint::kGroupCount);
    rc = 0;
  } else {
    // The order matters: the links are saved for Undo, then dropped, and only then does the track
    // leave the database and the words, while its number still means the erased track.
    SaveClips(mdedit::kErase);
    DropTrackClips(record, {track});
    RemoveTracksFromDatabase({track});
    RemoveTrackWord(track);
    m_lastEdit = {mdedit::kErase, track, 0, 0, 0};
    AfterEditRequest();
    m_bTocChanged = true;
    OnRecordingTick();
    rc = ApplyGroupChanges({{static_cast<int>(GroupEdit::EraseTrack), track, 0, 0}}, false);
  }
  EndEditRemote();
  return rc;
}

int CMdDeck::EraseTracks(int firstByte) {
  if (const int rc = CheckEditDisc(); rc != 0) return rc;
  const int disc = m_nCurrentDisc;
  const int count = GetTocTrackCount(disc);
  std::vector<int> tracks;
  GetSelectedTracks(&tracks, disc);
  // The selection can hold registered tracks past the end of the disc, which the deck cannot
  // erase. If nothing is left, the current track is taken.
  tracks.erase(std::remove_if(tracks.begin(), tracks.end(), [&](int t) { return t > count; }), tracks.end());
  if (tracks.empty()) {
    if (m_nCurrentTrack < 1 || m_nCurrentTrack > count) return lres::kCannotExecute;
    tracks.push_back(m_nCurrentTrack);
  }
  BeginEdit();
  for (int t : tracks)
    if (IsTrackProtected(disc, t)) return EndEditFailed(deckres::kWriteProtected);
  LoadCodec();
  MdTrackSet set{};
  set.first = static_cast<std::uint8_t>(firstByte);
  // One bit per track, counted from track 1 at bit 0 of the first byte: track 10 becomes bit 1 of
  // byte 1.
  for (int t : tracks) set.bits[(t - 1) / 8] = static_cast<std::uint8_t>(set.bits[(t - 1) / 8] | (1 << ((t - 1) % 8)));
  int rc = EditRequest([&] { return m_pCommand->MdEraseTracks(set); }, mdedit::kErase);
  if (rc != 0) return EndEditFailed(rc);
  SaveClips(mdedit::kErase);
  // Goes from the back so that a removal does not shift the ones still to come: for 2 and 5,
  // removing 2 first would turn the old 6 into 5. This relies on the selection being in ascending
  // order, as do the group changes below.
  for (auto it = tracks.rbegin(); it != tracks.rend(); ++it) RemoveTrackWord(*it);
  auto& words = Words(disc);
  for (std::size_t i = 1; i < words.size(); ++i) words[i] = 0;
  m_nMarkedTrack = 0;
  m_lastEdit = {mdedit::kErase, 0, 0, 0, 0};
  const int record = GetSlotRecord(disc);
  DropTrackClips(record, tracks);
  RemoveTracksFromDatabase(tracks);
  AfterEditRequest();
  m_bTocChanged = true;
  OnRecordingTick();
  std::vector<GroupChange> changes;
  for (auto it = tracks.rbegin(); it != tracks.rend(); ++it)
    changes.push_back({static_cast<int>(GroupEdit::EraseTrack), *it, 0, 0});
  rc = ApplyGroupChanges(changes, false);
  // With the last track gone the texts of the record go too, and the empty disc is loaded afresh
  // without keeping links.
  if (GetTocTrackCount(disc) == 0) {
    if (m_pDatabase != nullptr && GetSlotRecord(disc) >= 0) m_pDatabase->ClearTexts(GetSlotRecord(disc));
    ReloadDisc(false);
  }
  EndEditRemote();
  return rc;
}

// ---------------------------------------------------------------------------
// A-B erase

int CMdDeck::GetErasePoint(int a, AbEraseInfo* point) {
  if (!m_pCommand) return lres::kCannotExecute;
  if (const int rc = RefuseStaleList(); rc != 0) return rc;
  if (const int rc = CheckProtection(); rc != 0) return rc;
  const int rc = m_pCommand->MdQueryAbErase(a, point);
  if (a == 0) ReadStatus();
  return rc;
}

int CMdDeck::SetErasePoint(int a, int b, int c, int d) {
  return m_pCommand ? m_pCommand->MdSetAbPoint(a, b, c, d) : lres::kCannotExecute;
}

int CMdDeck::ExecuteErase(int a) {
  if (const int rc = CheckEditDisc(); rc != 0) return rc;
  const int disc = m_nCurrentDisc;
  const int track = m_nCurrentTrack;
  const int countBefore = GetTocTrackCount(disc);
  // The value 1 is the erase itself; other values just pass a step on to the deck and return
  // without touching the track list. The edit is noted before the request and taken back if that
  // fails.
  if (a == 1) {
    LoadCodec();
    m_lastEdit = {mdedit::kPointErase, track, 0, 0, 0};
  }
  BeginEdit();
  int rc = EditRequest([&] { return m_pCommand->MdAbErase(a, 1); }, mdedit::kPointErase);
  if (rc != 0) {
    if (a == 1) m_lastEdit = {};
    return EndEditFailed(rc);
  }
  if (a != 1) {
    Hint(mdhint::kBusy, 1);
    EndEditRemote();
    return 0;
  }
  SaveClips(mdedit::kPointErase);
  AfterEditRequest();
  m_bTocChanged = true;
  OnRecordingTick();
  // The notation changes only if the track vanished entirely. An erase within a track leaves the
  // count, and with it the group borders, as they were.
  if (GetTocTrackCount(disc) != countBefore)
    rc = ApplyGroupChanges({{static_cast<int>(GroupEdit::EraseTrack), track, 0, 0}}, false);
  EndEditRemote();
  return rc;
}

// ---------------------------------------------------------------------------
// Edit key, undo, S.F Edit

int CMdDeck::SendEditKey() { return m_pCommand ? m_pCommand->Send0B() : lres::kCannotExecute; }

int CMdDeck::Undo() {
  if (!m_pCommand) return lres::kCannotExecute;
  if (const int rc = RefuseStaleList(); rc != 0) return rc;
  const int kind = m_lastEdit.kind;
  if (kind == mdedit::kNone) return lres::kCannotExecute;
  int rc = 0;
  {
    // The block ends the filter and the send-once rule with the undo request, so that the reload
    // below runs without them.
    EditFilter filter(*this);
    const SentOnce once(*m_pCommand);
    rc = m_pCommand->MdUndo();
  }
  // The undo of an edit undoes it on the deck: an unanswered one leaves
  // the list as unsure as the edit's.
  NoteEditResult(rc, kind);
  if (rc != 0) return rc;
  // The reload keeps every clip link by position, which is right for an
  // edit that left the tracks where they were (a title write, a group
  // edit); the links saved before an edit that moved tracks then go back
  // over them.
  ReloadDisc(true);
  const int record = GetSlotRecord(0);
  if (m_pDatabase != nullptr && record >= 0) m_pDatabase->RestoreClipLinks(record, kind);
  // An edit can be undone once; a second call finds no kind and is refused.
  m_lastEdit = {};
  ReadStatus();
  if (!m_bRemote) m_pCommand->Send3E(0);
  const int state = GetPlayState();
  if ((state == playstate::kPlay || state == playstate::kPause) && m_nCurrentTrack > 0)
    MarkTracks(m_nCurrentTrack, 1, 0);
  return 0;
}

int CMdDeck::StartSfEdit(SfEditRecord* request, int wait) {
  if (!m_pCommand) return lres::kCannotExecute;
  if (const int rc = RefuseStaleList(); rc != 0) return rc;
  if (IsTrackProtected(0, m_nCurrentTrack)) return deckres::kWriteProtected;
  // Without a current track the mode stays 0 and passes the test below, which refuses modes 2 and
  // 3.
  int mode = 0;
  if (m_nCurrentTrack > 0) GetTrackTimeAndMode(0, m_nCurrentTrack, &mode);
  if (mode == 2 || mode == 3) return deckres::kSfEditLp;
  if (GetPlayState() == playstate::kPause) return deckres::kPaused;
  EditFilter filter(*this);
  // Counted before the request, so a start that fails counts as well; ContinueSfEdit sets it back
  // to zero.
  ++m_nSfEditSteps;
  return m_pCommand->MdSfEditStart(request, wait);
}

int CMdDeck::ContinueSfEdit(const SfEditRecord& request) {
  m_nSfEditSteps = 0;
  return m_pCommand ? m_pCommand->MdSfEditNext(request) : lres::kCannotExecute;
}
