// CMdTitles: the titles of the disc and its tracks in the MD's two text forms,
// read into the group codec and the database and written back in pieces.
#include <algorithm>

#include "discdb/disc_database.h"
#include "link/device_command.h"
#include "units/deck_text.h"
#include "units/grouptitlestate.h"
#include "units/md_deck.h"
#include "units/md_titles.h"
#include "units/unit_document.h"
#include "units/wait_cursor.h"
#include "units/update_hint.h"

namespace {

// The deck whose titles the shared codec holds.
const CMdTitles* g_codecOwner = nullptr;

constexpr const char* kNoticeReading = "Group Reading...";
constexpr const char* kNoticeWriting = "Group Writing...";

using decktext::UpToNul;

}  // namespace

// ---------------------------------------------------------------------------
// The codec

GroupTitleState& CMdTitles::LoadCodec() {
  // The codec is shared, so it is filled again only when this object is not its last owner. The
  // raw titles, track count and unit flag go in before the parse, and the last changed group
  // follows it.
  GroupTitleState& codec = SharedGroupTitleState();
  if (g_codecOwner != this) {
    codec.SetTitle(kTitleSingleByte, m_rawTitle[0]);
    codec.SetTitle(kTitleDoubleByte, m_rawTitle[1]);
    codec.SetHighestTrack(m_nCodecTracks);
    codec.SetTextUnitFlag(m_bTextUnitFlag);
    codec.ParseGroupTitles(false);
    codec.SetLastChangedGroup(m_deck.Groups().m_nLastChangedGroup);
    g_codecOwner = this;
  }
  return codec;
}

// Claims the codec along with the copied state. Without the claim the next LoadCodec would parse
// m_rawTitle again over that state.
void CMdTitles::AdoptCodec(const GroupTitleState& state) {
  SharedGroupTitleState() = state;
  g_codecOwner = this;
}

void CMdTitles::ReleaseCodec() {
  // Only this object's own claim is dropped. A codec another deck has loaded meanwhile stays valid
  // for that deck.
  if (g_codecOwner == this) g_codecOwner = nullptr;
}

bool CMdTitles::IsForeignLanguage(int disc) const {
  // Only the low four bits count, and 0 and 2 are not foreign: 0x12 gives 2 and so false, 0x11
  // gives 1 and so true.
  const int language = m_deck.GetDiscInfo(disc).language & 0x0F;
  return language != 0 && language != 2;
}

// Returns either the capacity or the link's nonzero result code in the same int. The callers here
// take a negative value as a failure.
int CMdTitles::TitleCapacity(int disc, int track, int kind) {
  if (!m_deck.m_pCommand) return lres::kCannotExecute;
  Space& held = m_space;
  // The kind is checked here because it indexes answer[] and known[]. The first disc answered
  // binds the hold to itself, and any other disc is asked of the deck each time.
  const bool holdable =
      held.holds > 0 && track == 0 && (kind == 0 || kind == 1) && (held.disc < 0 || held.disc == disc);
  if (holdable && held.known[kind]) return held.answer[kind];
  int capacity = 0;
  const int rc = m_deck.m_pCommand->MdQueryTitleSpace(disc, track, kind, &capacity);
  if (rc != 0) return rc;
  // The cap for the disc title is applied before the answer is stored, so a held answer is already
  // capped.
  if (track == 0 && !m_deck.CheckFirmware(0)) capacity = std::min(capacity, m_deck.kMaxTitleCapacity);
  if (holdable) {
    held.disc = disc;
    held.answer[kind] = capacity;
    held.known[kind] = true;
  }
  return capacity;
}

// ---------------------------------------------------------------------------
// Reading

std::string CMdTitles::StripLpPrefix(std::string_view title, int recMode) {
  // Only one space goes with the prefix: "LP: Song" becomes "Song", while "LP:  Song" keeps its
  // second space. In other recording modes "LP:" is part of the title.
  if ((recMode == 2 || recMode == 3) && title.substr(0, 3) == "LP:") {
    title.remove_prefix(3);
    if (!title.empty() && title.front() == ' ') title.remove_prefix(1);
  }
  return std::string(title);
}

int CMdTitles::ReadDiscTitle(int variant) {
  if (!m_deck.m_pCommand) return lres::kCannotExecute;
  const int disc = m_deck.m_nCurrentDisc;
  const int kind = WireTitleKind(VariantFromNumber(variant));
  std::string text;
  m_deck.Host().ShowNotice(kNoticeReading);
  int rc = m_deck.m_pCommand->GetDiscText(disc, 0, kind, &text);
  const PlayState state = m_deck.CurrentPlayState();
  // A deck that is recording or standing by gets one more try after a pumped wait of five seconds.
  // Any other failure is returned at once, with the raw title untouched.
  if (rc == lres::kCannotExecute && IsRecordOrStandby(state)) {
    m_deck.WaitPumping(5000);
    rc = m_deck.m_pCommand->GetDiscText(disc, 0, kind, &text);
  }
  m_deck.Host().HideNotice();
  if (rc != 0) return rc;
  // The cut comes before the conversion to PC text, so the limit counts the unit's bytes.
  if (text.size() > kGroupTitleBytes) text.resize(kGroupTitleBytes);
  if (variant == kTextFirst) {
    m_rawTitle[0] = text;
  } else {
    m_deck.UnitTextToPc(text, &m_rawTitle[1]);
  }
  // The codec may still hold a parse of the replaced title, so the next LoadCodec has to load it
  // afresh.
  ReleaseCodec();
  return 0;
}

void CMdTitles::AfterTitlesRead() {
  const int disc = m_deck.m_nCurrentDisc;
  m_nCodecTracks = m_deck.SlotTrackCount(disc);
  const int capacity = TitleCapacity(disc, 0, 0);
  // Set when the title, counted with the flag on, fits the capacity: with a capacity of 100, a
  // count of 100 sets it and 101 clears it. A failed query is negative and clears it too.
  m_bTextUnitFlag = capacity >= 0 && capacity >= GroupTitleState::CountTitleUnits(m_rawTitle[0], true);
  m_bTitlesRead = true;
  // LoadCodec copies the track count and the flag set above, so both must be in place first.
  // Without the release it could return the old parse.
  ReleaseCodec();
  GroupTitleState& codec = LoadCodec();
  codec.ParseGroupTitles(true);
  m_deck.Groups().m_nLastChangedGroup = 0;
  m_deck.Groups().SetGroupMode(m_deck.Groups().m_bGroupMode ? 1 : 0);
}

int CMdTitles::ReadTrackTitleFromDeck(int disc, int track, int recMode, std::string* out) {
  out->clear();
  if (!m_deck.m_pCommand) return lres::kCannotExecute;
  std::string text;
  const int rc = m_deck.m_pCommand->GetDiscText(disc, track, 0, &text);
  if (rc == 0) *out = StripLpPrefix(text, recMode);
  return rc;
}

// ---------------------------------------------------------------------------
// Writing

int CMdTitles::WriteTitleText(int variant, std::string_view text, int disc, int track, bool compare, bool busyHints) {
  if (disc == 0) disc = m_deck.m_nCurrentDisc;
  // A track past the disc's table of contents may still belong to the recording job, which then
  // takes its title. With 5 tracks on the disc, track 6 goes to the job.
  if (track > m_deck.GetTocTrackCount(disc) && m_deck.JobActive() && m_deck.JobCount(disc) > 0)
    return m_deck.m_pRecJob->SetRegisteredTitle(variant == kTextFirst ? kTextFirst : kTextSecond, track, UpToNul(text),
                                         disc);
  return WriteTitleToDeck(variant, text, disc, track, compare, busyHints);
}

int CMdTitles::WriteTitleToDeck(int variant, std::string_view text, int disc, int track, bool compare,
                              bool busyHints) {
  // One write at a time: the second would interleave its pieces with the first.
  if (m_bTitleWriting) return deckres::kNotNow;
  if (!m_deck.m_pCommand) return lres::kCannotExecute;
  CWaitCursor cursor(m_deck.GetDocument());
  if (disc == 0) disc = m_deck.m_nCurrentDisc;
  const int s = m_deck.SlotIndex(disc);
  // The slot index is tested first because it indexes m_discStates and, below, m_records.
  if (s < 0 || m_deck.m_discStates[static_cast<std::size_t>(s)] != discstate::kLoaded) return deckres::kCannotEdit;
  const int count = m_deck.GetTocTrackCount(disc);
  // With the append flag set, one track past the count is still accepted: with 5 tracks, 6 passes
  // and 7 is refused.
  if (m_deck.m_nAppendFlag != 0 && track > count + 1) return deckres::kNotNow;
  if (track < 0) return deckres::kTrackNotFound;

  const bool single = variant == kTextFirst;
  text = UpToNul(text);
  const int record = m_deck.m_records[static_cast<std::size_t>(s)];
  // Finds the text to compare with, from the nearest source: the disc title read from the deck,
  // then a title noted for a deck-only track, then the database. With no source it is empty.
  auto stored = [&]() {
    std::string first, second;
    if (track == 0) {
      if (m_bTitlesRead && disc == m_deck.m_nCurrentDisc) return single ? m_rawTitle[0] : m_rawTitle[1];
      if (m_deck.m_pDatabase != nullptr && record >= 0) m_deck.m_pDatabase->GetTitles(record, first, second);
    } else if (const CMdDeck::DeckOnlyTrack* only = m_deck.DeckOnlyOf(disc, track);
               only != nullptr && only->titled[single ? 0 : 1]) {
      return only->title[single ? 0 : 1];
    } else if (m_deck.m_pDatabase != nullptr && record >= 0) {
      m_deck.m_pDatabase->GetTrackTitles(record, track, first, second);
    }
    return single ? first : second;
  };
  std::string send;  // the bytes that go to the deck
  std::string keep;  // the text the database takes
  if (single) {
    if (HasDoubleByteText(text)) return deckres::kDoubleByteText;
    // The masked text is what gets compared, sent and stored, so the same input given again
    // compares equal.
    m_deck.MaskTitleText(text, &keep);
    if (compare && keep == stored()) return 0;
    send = keep;
  } else {
    keep = std::string(text);
    // This comes before the language check, so an unchanged title returns 0 even on a disc of
    // another language.
    if (compare && keep == stored()) return 0;
    if (IsForeignLanguage(disc)) return deckres::kOtherLanguage;
  }

  // Raised only after the early returns. From here Running lowers it on every way out, and the
  // pumped waits below can let another title call in, which is then turned away at the top.
  m_bTitleWriting = true;
  struct Running {
    bool& flag;
    ~Running() { flag = false; }
  } running{m_bTitleWriting};

  // Every later return sends the matching hint 1 and, for a deck that is not remote, Send3E(0).
  if (busyHints) {
    m_deck.HintAll(mdhint20::kBusy, 0);
    if (!m_deck.m_bRemote) {
      m_deck.m_pCommand->Send3E(2);
      m_deck.WaitPumping(500);
    }
  }
  auto refuse = [&](int code) {
    m_deck.HintAll(mdhint20::kBusy, 1);
    if (!m_deck.m_bRemote) m_deck.m_pCommand->Send3E(0);
    return code;
  };
  const int capacity = TitleCapacity(disc, track, single ? 0 : 1);
  if (capacity < 0) return refuse(capacity);
  if (single) {
    // Single-byte text is measured in the codec's units under the current flag, double-byte text
    // in bytes after conversion to the unit's form.
    if (GroupTitleState::MeasureTitle(send, m_bTextUnitFlag) > capacity) return refuse(deckres::kTextCapacityFull);
  } else {
    m_deck.PcTextToUnit(keep, &send);
    if (static_cast<int>(send.size()) > capacity) return refuse(deckres::kDiscFull);
  }
  // Prepared only after the refusals, so a refused title leaves the last edit as it was.
  if (busyHints && m_deck.m_pCommand->MdPrepareUndo() == 0)
    m_deck.Edits().m_lastEdit = {mdedit::kTitle, track, 0, 0, 0};

  int rc = 0;
  {
    CMdDeck::EditFilter filter(m_deck);
    if (track == 0) m_deck.Host().ShowNotice(kNoticeWriting);
    rc = m_deck.m_pCommand->MdWriteTitle(disc, track, single ? 0 : 1, send);
    if (track == 0) m_deck.Host().HideNotice();
  }
  bool discTitleRead = false;  // the current disc's title is shown as read back
  if (rc == 0 && disc == m_deck.m_nCurrentDisc) {
    // Counted before ReadDiscTitle replaces the raw title, since afterwards the old number of
    // groups is gone.
    const int groupsBefore = m_bTitlesRead ? LoadCodec().GroupCount() : 0;
    discTitleRead = ReadDiscTitle(variant) == 0;
    if (discTitleRead) AfterTitlesRead();
    if (single && LoadCodec().GroupCount() != groupsBefore) m_deck.HintAll(mdhint20::kGroupCount, 0);
  }
  if (busyHints) {
    m_deck.HintAll(mdhint20::kBusy, 1);
    if (!m_deck.m_bRemote) m_deck.m_pCommand->Send3E(0);
    m_deck.WaitPumping(500);
  } else if (rc != 0) {
    m_deck.HintAll(mdhint20::kBusy, 1);
  }
  // The database is not touched when the deck failed, so it takes no title the deck did not.
  if (rc != 0) return rc;
  // The deck holds the title now. A record that cannot take it (a full
  // disk, whose failed save the database tells) leaves it shown from what
  // the deck took for this session; the disc itself keeps it. A disc title
  // is shown so only on the current disc, as read back: another slot's
  // disc shows its record's, so there the record's failure is the answer.
  bool taken = false;
  int db = 0;
  if (m_deck.m_pDatabase != nullptr && record >= 0) {
    const int second = single ? 0 : 1;
    db = track == 0 ? m_deck.m_pDatabase->SetTitle(record, second, keep)
                    : m_deck.m_pDatabase->SetTrackTitle(record, track, second, keep);
    taken = db >= 0;
  }
  if (track > 0) m_deck.NoteDeckTitle(disc, track, single, keep, taken);
  // db stays 0 when there is no database or record, so only a failed save can be returned here.
  if (track == 0 && db < 0 && !discTitleRead) return db;
  return 0;
}

// ---------------------------------------------------------------------------
// The deck interface's title slots

int CMdTitles::SetDiscTitle(int variant, std::string_view text, int disc) {
  if (disc == 0) disc = m_deck.m_nCurrentDisc;
  // While the job is in state 1 it keeps the disc title itself, and nothing is written to the deck
  // here.
  if (m_deck.m_pRecJob != nullptr && m_deck.m_pRecJob->GetState() == 1)
    return m_deck.m_pRecJob->SetRegisteredTitle(variant == kTextFirst ? kTextFirst : kTextSecond, 0, UpToNul(text),
                                                disc);
  return WriteTitleToDeck(variant, text, disc, 0, true, true);
}

int CMdTitles::SetTrackTitle(int variant, int track, std::string_view text, int disc) {
  if (disc == 0) disc = m_deck.m_nCurrentDisc;
  if (track < 1) return deckres::kTrackNotFound;
  if (track > m_deck.GetTocTrackCount(disc)) {
    // Without a job there is nobody to hold the title, and the call returns 0 with nothing
    // written.
    if (m_deck.m_pRecJob == nullptr) return 0;
    return m_deck.m_pRecJob->SetRegisteredTitle(variant == kTextFirst ? kTextFirst : kTextSecond, track, UpToNul(text),
                                         disc);
  }
  // While a job is active the write goes without the busy hints and the undo preparation.
  return WriteTitleToDeck(variant, text, disc, track, true, !m_deck.JobActive());
}
