/*
 * Keeps a disc deck's state per slot (disc state, TOC key, database record, track flags, held
 * disc) and answers queries for titles, times, flags and jacket pictures from it. A disc number
 * usually passes through SlotIndex, LoadedRecord or HeldOf first: a loaded slot with a record is
 * answered by the disc database, one without by its held copy. For a deck of kind kPcFiles the
 * number is itself a database record, and most slot checks are bypassed. Transport calls go on to
 * m_pCommand and yield kCannotExecute when there is none. SetTocKey has to come before
 * LoadKnownDisc, which both searches and sizes the track flags by the stored key.
 */
#include "units/disc_deck.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "discdb/disc_database.h"
#include "link/device_command.h"
#include "link/wire.h"
#include "platform/core/clock.h"
#include "platform/core/codepage.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/core/pump.h"
#include "units/jacket_copy.h"
#include "units/md_services.h"
#include "units/unit_strings.h"

namespace {

namespace fs = std::filesystem;

// GetTitleOrArtist gives these texts in place of a title, and of an artist too, when the slot has
// no loaded disc.
constexpr const char* kTrayOpenText = "-Tray Open-";
constexpr const char* kUnloadedText = "-Unloaded Disc-";
constexpr const char* kNoDiscText = "-No Disc-";

// Result code -> string id of the decks' texts. -8009 (a double-byte letter
// in a single-byte title) has a sentence of its own: an error box without a
// word would leave the user guessing why the title was refused.
struct CodeText {
  int code;
  int id;
};
// Searched from front to back by DeckErrorStringId, because the codes have gaps (-8019, -8020 and
// -8031 are absent) and cannot serve as an index. Two codes may share a string, as -8024 and -8037
// do with 63250.
constexpr CodeText kDeckTexts[] = {
    {-8000, 63235}, {-8001, 63218}, {-8002, 63222}, {-8003, 63195}, {-8004, 63197}, {-8005, 63234},
    {-8006, 63196}, {-8007, 63188}, {-8008, 63187}, {-8009, 63186}, {-8010, 63198}, {-8011, 63199},
    {-8012, 63200}, {-8013, 63185}, {-8014, 63223}, {-8015, 63204}, {-8016, 63208}, {-8017, 63209},
    {-8018, 63236}, {-8021, 63193}, {-8022, 63237}, {-8023, 63233}, {-8024, 63250}, {-8025, 63238},
    {-8026, 63239}, {-8027, 63221}, {-8028, 63242}, {-8029, 63243}, {-8030, 63244}, {-8032, 63245},
    {-8033, 63246}, {-8034, 63247}, {-8035, 63248}, {-8036, 63249}, {-8037, 63250}, {-8038, 63251},
    {-8039, 63216}, {-8040, 63252}, {-8041, 63206}, {-8042, 63253}, {-8043, 63254}, {-8044, 63255},
    {-8045, 63256}, {-8046, 63257}, {-8047, 63258}, {-8048, 63259}, {-8049, 63268}, {-8050, 63269},
    {-8051, 63270}, {-8052, 63271}, {-8053, 63272}, {-8054, 63273}, {-8055, 63410}, {-8056, 63411},
    {-8057, 63412}, {-8058, 63413}, {-8059, 63414}, {-8060, 63415}, {-8061, 63416}, {-8062, 63936},
};

// The disc database's codes; -11012 is not one of them.
bool IsDatabaseCode(int code) { return code >= -11020 && code <= -11000 && code != -11012; }

// --- Jacket pictures ----------------------------------------------------------

constexpr std::size_t kJacketNameBytes = dbfmt::kJacketWidth;  // a full field has no terminator

}  // namespace

// ---------------------------------------------------------------------------
// Construction

CDiscDeck::CDiscDeck(int unitAddress, CCommDriver* link, CUnitDocument* document, CSystemUnit* mainUnit,
                     CDiscDatabase* database)
    : CUnitComponent(unitAddress, link, document), m_pMainUnit(mainUnit), m_pDatabase(database) {
  // -1 marks a slot without a record. Record 0 counts as a real one, since the checks in the deck
  // test for values below zero.
  m_records.fill(-1);
  m_discStates.fill(discstate::kNotLoaded);
  // Read once, here. While the folder is empty GetJacket gives no path at all.
  m_strJacketFolder = plat::GetProfileString("K704VT\\MainBar", "JacketPath");
}

CDiscDeck::CDiscDeck() : CUnitComponent(0, nullptr, nullptr) {
  m_records.fill(-1);
  m_discStates.fill(discstate::kNotLoaded);
}

CDiscDeck::~CDiscDeck() = default;

// ---------------------------------------------------------------------------
// Result texts

int CDiscDeck::DeckErrorStringId(int code) {
  // A code in the table wins. Otherwise the database's codes share one general string, and 0 tells
  // DeckErrorText that the deck has no text of its own; -11012 ends up there as well.
  for (const CodeText& e : kDeckTexts)
    if (e.code == code) return e.id;
  return IsDatabaseCode(code) ? unitstr::kDatabaseFailed : 0;
}

namespace {
// Held as UTF-8: DeckErrorText converts it for its callers, while GetErrorTextUtf8 hands it out as
// it is.
constexpr const char* kFunctionErrorText = "FUNCTIONエラー";
}  // namespace

// kFunction is tested first because its text is a literal without a string id. The string ids come
// next, and RootErrorText covers whatever is left.
std::string CDiscDeck::DeckErrorText(int code) {
  if (code == deckres::kFunction) return plat::FromUtf8(kFunctionErrorText);
  const int id = DeckErrorStringId(code);
  return id != 0 ? LoadUnitString(id) : RootErrorText(code);
}

void CDiscDeck::GetErrorText(int code, std::string* out) const { *out = DeckErrorText(code); }

// Adds one line per untitled entry to the message already in out. The loaded strings serve as
// printf formats, so the one for discLine must take a single int (the disc) and the one for
// trackLine two, disc before track.
void CDiscDeck::AppendUntitledLines(const CRecJobApi& job, int discLine, int trackLine, std::string* out) {
  for (const CRecJobApi::UntitledTrack& t : job.GetUntitledTracks()) {
    // snprintf cuts a longer line to 95 characters and its terminator.
    char line[96];
    // Track 0 stands for the title of the disc itself, so no track number is printed.
    if (t.track == 0)
      std::snprintf(line, sizeof line, LoadUnitString(discLine).c_str(), t.disc);
    else
      std::snprintf(line, sizeof line, LoadUnitString(trackLine).c_str(), t.disc, t.track);
    *out += "\n";
    *out += line;
  }
}

std::string CDiscDeck::GetErrorTextUtf8(int code) const {
  if (code == deckres::kFunction) return kFunctionErrorText;
  return CUnitComponent::GetErrorTextUtf8(code);
}

int CDiscDeck::Load() { return 0; }

// ---------------------------------------------------------------------------
// Slots

int CDiscDeck::SlotIndex(int disc) const {
  // Disc 0 means the current disc. Numbers start at 1 and indexes at 0, so disc 2 becomes index 1;
  // anything outside 1 to kSlots, including a current disc of 0, gives -1, which callers must test
  // before indexing.
  if (disc == 0) disc = m_nCurrentDisc;
  return disc >= 1 && disc <= kSlots ? disc - 1 : -1;
}

// The database record behind a disc number, or -1. A loaded slot can give -1 too, when its disc is
// held without a record; for kPcFiles the number comes back unchecked.
int CDiscDeck::LoadedRecord(int disc) const {
  if (m_nDeckKind == deckkind::kPcFiles) return disc;
  const int s = SlotIndex(disc);
  if (s < 0 || m_discStates[s] != discstate::kLoaded) return -1;
  return m_records[s];
}

TocKey CDiscDeck::GetTocKey(int disc) const {
  const int s = SlotIndex(disc);
  return s < 0 ? TocKey{} : m_tocKeys[s];
}

int CDiscDeck::GetSlotRecord(int disc) const {
  const int s = SlotIndex(disc);
  return s < 0 ? -1 : m_records[s];
}

// Fixes the layout the rest of the deck relies on: element 0 is the first track, element 1 the
// last, and the four time values follow. The record and the flags of the slot stay as they were
// until LoadKnownDisc runs.
void CDiscDeck::SetTocKey(int disc, const TocEntry& entry) {
  const int s = SlotIndex(disc);
  if (s < 0) return;
  m_tocKeys[s] = {entry.firstTrack, entry.lastTrack, entry.time[0], entry.time[1], entry.time[2], entry.time[3]};
}

// Builds a fresh flag word per track, indexed by the track number itself, hence one word more than
// the last track. With first track 3 and last track 5 there are six words: 0, 1 and 2 are
// kNotOnDisc, 3 to 5 are zero. Earlier marks and selections are lost.
void CDiscDeck::ResetTrackFlags(int disc) {
  const int s = SlotIndex(disc);
  if (s < 0) return;
  const int first = m_tocKeys[s][0];
  const int last = m_tocKeys[s][1];
  auto& words = m_trackFlags[s];
  words.assign(static_cast<std::size_t>(last) + 1, 0);
  words[0] = trackflag::kNotOnDisc;  // entry 0 is never a track
  for (int t = 1; t <= last && t < first; ++t) words[static_cast<std::size_t>(t)] = trackflag::kNotOnDisc;
}

// Looks the slot's stored key up in the database and, when it is found, turns the slot into a
// loaded one. Returns the record, -1 for an unknown disc, or the database's lower error code; in
// the last two cases the slot is left untouched.
int CDiscDeck::LoadKnownDisc(int disc) {
  const int s = SlotIndex(disc);
  if (s < 0 || m_pDatabase == nullptr) return -1;
  const int record = m_pDatabase->FindDiscByToc(m_tocKeys[s]);
  if (record < -1) return record;  // the search failed, which is not "unknown"
  if (record < 0) return -1;
  m_discStates[s] = discstate::kLoaded;
  ResetTrackFlags(s + 1);
  // The record now answers for this slot, so the copy held for a disc without a record is dropped.
  m_heldDiscs[s] = {};
  m_records[s] = record;
  m_recordComplete[s] = 1;
  // The database's current record follows the deck's current disc only; loading another slot must
  // not move it.
  if (s + 1 == m_nCurrentDisc) m_pDatabase->SetCurrent(record);
  return record;
}

// The held copy counts only for a loaded slot without a record. Once m_records has a value of 0 or
// more the database takes over, even if a copy is still there.
const CDiscDeck::HeldDisc* CDiscDeck::HeldOf(int disc) const {
  if (m_nDeckKind == deckkind::kPcFiles) return nullptr;  // its items are records, never held discs
  const int s = SlotIndex(disc);
  if (s < 0 || m_discStates[s] != discstate::kLoaded || m_records[s] >= 0 || !m_heldDiscs[s].held) return nullptr;
  return &m_heldDiscs[s];
}

// Times are stored from index 0, so track 1 is element 0. Track 0 and tracks past the end give 0,
// not an error.
int CDiscDeck::HeldTrackTime(const HeldDisc& held, int track) {
  if (track < 1 || track > static_cast<int>(held.trackTimes.size())) return 0;
  return held.trackTimes[static_cast<std::size_t>(track - 1)];
}

// A deck of kPcFiles keeps one set of flags, in slot 0, whatever the disc number. For other decks
// a null result means the slot is invalid or not loaded.
std::vector<std::uint16_t>* CDiscDeck::FlagsOf(int disc) {
  if (m_nDeckKind == deckkind::kPcFiles) return &m_trackFlags[0];
  const int s = SlotIndex(disc);
  if (s < 0 || m_discStates[s] != discstate::kLoaded) return nullptr;
  return &m_trackFlags[s];
}

// ---------------------------------------------------------------------------
// Transport

namespace {
int NoCommand() { return lres::kCannotExecute; }
}  // namespace

// The mark is removed from the current disc (disc 0) before the command goes out, so it is gone
// even if the command fails or there is no command object.
int CDiscDeck::Stop() {
  if (m_nMarkedTrack > 0) ClearMarkBits(m_nMarkedTrack, 0);
  m_nMarkedTrack = 0;
  return m_pCommand ? m_pCommand->Stop() : NoCommand();
}

int CDiscDeck::Play() { return m_pCommand ? m_pCommand->Play() : NoCommand(); }

// Returns the disc number itself, with nothing sent, when the slot is out of range, has no disc,
// or the track lies before the first one. Disc 0 is checked as the current disc but passed on as
// 0.
int CDiscDeck::PlayDisc(int disc, int track) {
  if (disc < 0 || disc > kSlots) return disc;
  const int s = SlotIndex(disc);
  if (s < 0 || m_discStates[s] == discstate::kNoDisc) return disc;
  // On a disc that starts at track 5, track 3 is refused here. Track 0 and tracks beyond the last
  // are left for the unit to judge.
  if (track >= 1 && track < m_tocKeys[s][0]) return disc;
  return m_pCommand ? m_pCommand->PlayItem(disc, track, 0) : NoCommand();
}

int CDiscDeck::PlayTracks(int disc, int track1, int track2, int track3) {
  if (disc < 0 || disc > kSlots) return disc;
  const int s = SlotIndex(disc);
  if (s < 0 || m_discStates[s] == discstate::kNoDisc) return disc;
  // Each of the three tracks is held to the same rule as in PlayDisc; a single one before the
  // first track stops the whole request. Values below 1 pass unchecked.
  for (int t : {track1, track2, track3})
    if (t >= 1 && t < m_tocKeys[s][0]) return disc;
  return m_pCommand ? m_pCommand->PlayItems(disc, track1, track2, track3) : NoCommand();
}

int CDiscDeck::Pause() { return m_pCommand ? m_pCommand->Pause() : NoCommand(); }

// Replaces disc 0 by the current number before sending, which PlayDisc does not. The track is
// checked only when the slot exists; an invalid slot still goes to the command.
int CDiscDeck::PauseAt(int disc, int track) {
  if (disc == 0) disc = GetCurrentDisc();
  const int s = SlotIndex(disc);
  if (s >= 0 && track >= 1 && track < m_tocKeys[s][0]) return disc;
  return m_pCommand ? m_pCommand->PauseItem(disc, track, 0) : NoCommand();
}

int CDiscDeck::PauseTracks(int disc, int track1, int track2, int track3) {
  const int s = SlotIndex(disc);
  if (s >= 0)
    for (int t : {track1, track2, track3})
      if (t >= 1 && t < m_tocKeys[s][0]) return disc;
  return m_pCommand ? m_pCommand->PauseItems(disc, track1, track2, track3) : NoCommand();
}

int CDiscDeck::Next() { return m_pCommand ? m_pCommand->Next() : NoCommand(); }
int CDiscDeck::Previous() { return m_pCommand ? m_pCommand->Prev() : NoCommand(); }
int CDiscDeck::FastForward() { return m_pCommand ? m_pCommand->FastForward() : NoCommand(); }
int CDiscDeck::FastReverse() { return m_pCommand ? m_pCommand->FastReverse() : NoCommand(); }
int CDiscDeck::EndSearch() { return m_pCommand ? m_pCommand->EndSearch() : NoCommand(); }
int CDiscDeck::Record() { return m_pCommand ? m_pCommand->Record() : NoCommand(); }

int CDiscDeck::Eject(int disc) {
  if (disc == 0) disc = GetCurrentDisc();
  return m_pCommand ? m_pCommand->Eject(disc) : NoCommand();
}

// The second command is sent even when the first fails. The first error is the one reported, and
// the second result counts only after a success.
int CDiscDeck::SendC0Sequence() {
  if (!m_pCommand) return NoCommand();
  const int rc = m_pCommand->CmdC0(19);
  const int rc2 = m_pCommand->SendC0Zero();
  return rc != 0 ? rc : rc2;
}

// ---------------------------------------------------------------------------
// Discs and times

int CDiscDeck::GetDiscState(int disc) {
  // A number outside the slots reads as kNoDisc, so callers need no range check of their own.
  const int s = SlotIndex(disc);
  return s < 0 ? discstate::kNoDisc : m_discStates[s];
}

// The mode is 0 unless a record supplies it: held discs carry times but no recording mode. The
// database must be present even for a held disc, otherwise the result is -1.
int CDiscDeck::GetTrackTimeAndMode(int disc, int track, int* mode) {
  *mode = 0;
  if (m_pDatabase == nullptr) return -1;
  if (track == 0) track = GetCurrentTrack();
  if (const HeldDisc* held = HeldOf(disc)) return HeldTrackTime(*held, track);
  const int record = m_nDeckKind == deckkind::kPcFiles ? disc : GetSlotRecord(disc);
  if (m_nDeckKind != deckkind::kPcFiles && record < 0) return 0;  // as for a track not found
  const int seconds = m_pDatabase->GetTrackTime(record, track) & 0xFFFF;
  // Track is still 0 here only when the current track is 0 as well; there is then no track whose
  // mode could be read.
  if (track != 0) *mode = m_pDatabase->GetTrackRecMode(record, track) & 0xFF;
  return seconds;
}

// Follows the same steps as GetTrackTimeAndMode, without the mode: held copy first, then the
// record, and 0 for a slot that has neither.
int CDiscDeck::GetTrackTime(int disc, int track) {
  if (m_pDatabase == nullptr) return -1;
  if (track == 0) track = GetCurrentTrack();
  if (const HeldDisc* held = HeldOf(disc)) return HeldTrackTime(*held, track);
  const int record = m_nDeckKind == deckkind::kPcFiles ? disc : GetSlotRecord(disc);
  if (m_nDeckKind != deckkind::kPcFiles && record < 0) return 0;
  return m_pDatabase->GetTrackTime(record, track) & 0xFFFF;
}

int CDiscDeck::GetDiscTime(int /*disc*/, int /*kind*/) { return 0; }

// ---------------------------------------------------------------------------
// Titles

void CDiscDeck::GetTitleOrArtist(bool artist, int variant, std::string* out, int disc) {
  out->clear();
  // Titles: any nonzero variant is the first; artists: only 1 is.
  const bool first = (artist ? VariantFromNumber(variant) : TitleVariantFromNumber(variant)) == TextVariant::kFirst;
  std::string text1, text2;
  // Fills both variants at once, and relies on m_pDatabase being set; both places that call it
  // have checked that.
  auto read = [&](int record) {
    if (artist) {
      text1 = m_pDatabase->GetArtist(record, 0);
      text2 = m_pDatabase->GetArtist(record, 1);
    } else {
      m_pDatabase->GetTitles(record, text1, text2);
    }
  };
  if (m_nDeckKind == deckkind::kPcFiles) {
    if (m_pDatabase == nullptr) return;
    read(disc);
    *out = first ? text1 : text2;
    return;
  }
  const int s = SlotIndex(disc);
  if (s < 0) return;
  // An artist can't be given without the database, so not even the tray texts appear. Titles go
  // on, as a held disc or the live titles may still supply them.
  if (artist && m_pDatabase == nullptr) return;
  switch (m_discStates[s]) {
    case discstate::kLoaded:
      // A held disc has a single title and artist, which become the first variant; the second
      // stays empty.
      if (m_pDatabase != nullptr && m_records[s] >= 0) read(m_records[s]);
      else if (const HeldDisc* held = HeldOf(disc)) text1 = artist ? held->artist : held->title;
      // Runs after the database or the held copy has filled the texts, so what the live titles
      // write replaces it. Moved earlier, it would be overwritten.
      if (!artist && m_nDeckKind == deckkind::kMdDeck) GetLiveDiscTitles(disc, &text1, &text2);
      *out = first ? text1 : text2;
      break;
    case discstate::kTrayOpen: *out = kTrayOpenText; break;
    case discstate::kNotLoaded: *out = kUnloadedText; break;
    default: *out = kNoDiscText; break;
  }
}

void CDiscDeck::GetDiscTitle(int variant, std::string* out, int disc) { GetTitleOrArtist(false, variant, out, disc); }

void CDiscDeck::GetDiscArtist(int variant, std::string* out, int disc) { GetTitleOrArtist(true, variant, out, disc); }

// Any nonzero variant selects the first title. A held disc knows only that one, so variant 0
// leaves its text empty.
void CDiscDeck::GetTrackTitle(int variant, int track, std::string* out, int disc) {
  out->clear();
  if (m_pDatabase == nullptr) return;
  if (const HeldDisc* held = HeldOf(disc)) {
    if (variant != 0 && track >= 1 && track <= static_cast<int>(held->trackTitles.size()))
      *out = held->trackTitles[static_cast<std::size_t>(track - 1)];
    return;
  }
  const int record = LoadedRecord(disc);
  // A negative count, the database's way to report an error, is also below any track of 1 or more,
  // so this test covers a failed count as well. Decks of kPcFiles skip it and leave the track to
  // the database.
  if (m_nDeckKind != deckkind::kPcFiles && (record < 0 || track < 1 || m_pDatabase->GetTrackCount(record) < track))
    return;
  std::string text1, text2;
  m_pDatabase->GetTrackTitles(record, track, text1, text2);
  *out = variant != 0 ? text1 : text2;
}

// Held discs keep no artists per track. They need no branch here: LoadedRecord gives -1 for them
// and the text stays empty.
void CDiscDeck::GetTrackArtist(int variant, int track, std::string* out, int disc) {
  out->clear();
  if (m_pDatabase == nullptr) return;
  const int record = LoadedRecord(disc);
  if (m_nDeckKind != deckkind::kPcFiles && (record < 0 || track < 1 || m_pDatabase->GetTrackCount(record) < track))
    return;
  *out = m_pDatabase->GetTrackArtist(record, track, DbSecondField(VariantFromNumber(variant)));
}

// A held disc is refused with kDatabase because it has no record to write to; a slot that is not
// loaded gives 0 and nothing is written.
int CDiscDeck::SetDiscArtist(int variant, std::string_view text, int disc) {
  if (m_pDatabase == nullptr || HeldOf(disc) != nullptr) return deckres::kDatabase;
  const int record = LoadedRecord(disc);
  if (m_nDeckKind != deckkind::kPcFiles && record < 0) return 0;
  // Only errors get through: a result of 3 becomes 0, while -11005 stays -11005.
  return std::min(m_pDatabase->SetArtist(record, DbSecondField(VariantFromNumber(variant)), text), 0);
}

int CDiscDeck::SetDiscTitle(int variant, std::string_view text, int disc) {
  if (m_pDatabase == nullptr || HeldOf(disc) != nullptr) return deckres::kDatabase;
  const int record = LoadedRecord(disc);
  if (m_nDeckKind != deckkind::kPcFiles && record < 0) return 0;
  return std::min(m_pDatabase->SetTitle(record, DbSecondField(VariantFromNumber(variant)), text), 0);
}

// Shared by SetTrackTitle and SetTrackArtist. For slot decks a track before the disc's first is
// kTrackNotFound, while one above the record's count returns 0 without writing.
int CDiscDeck::SetTrackText(bool artist, int variant, int track, std::string_view text, int disc) {
  if (m_pDatabase == nullptr || HeldOf(disc) != nullptr) return deckres::kDatabase;
  if (artist && variant != kTextFirst) return 0;  // the artist of a track has one variant
  const int second = DbSecondField(VariantFromNumber(variant));
  int record = disc;
  if (m_nDeckKind != deckkind::kPcFiles) {
    const int s = SlotIndex(disc);
    if (s < 0) return 0;
    if (track < 1 || track < m_tocKeys[s][0]) return deckres::kTrackNotFound;
    record = LoadedRecord(disc);
    if (record < 0) return 0;
    const int count = m_pDatabase->GetTrackCount(record);
    // The count is an error code when negative, and is returned before the track is compared with
    // it.
    if (count < 0) return count;
    if (track > count) return 0;
  }
  const int rc = artist ? m_pDatabase->SetTrackArtist(record, track, second, text)
                        : m_pDatabase->SetTrackTitle(record, track, second, text);
  return std::min(rc, 0);
}

int CDiscDeck::SetTrackTitle(int variant, int track, std::string_view text, int disc) {
  return SetTrackText(false, variant, track, text, disc);
}

int CDiscDeck::SetTrackArtist(int variant, int track, std::string_view text, int disc) {
  return SetTrackText(true, variant, track, text, disc);
}

// The value of which selects the text on the current disc: 0 is the disc title, 1 the disc artist,
// and from 2 on the tracks, so 5 compares with track 4. Negative values never match.
int CDiscDeck::TitleEquals(int variant, int which, std::string_view text) {
  if (which < 0) return 0;
  std::string title;
  if (which == 0)
    GetDiscTitle(variant, &title, 0);
  else if (which == 1)
    GetDiscArtist(variant, &title, 0);
  else
    GetTrackTitle(variant, which - 1, &title, 0);
  // Without a NUL, find gives npos and min picks the size, so the whole text is compared, byte for
  // byte.
  text = text.substr(0, std::min(text.find('\0'), text.size()));
  return text == title ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Tracks and state

int CDiscDeck::GetTocTrackCount(int disc) const {
  TocKey key;
  if (m_nDeckKind == deckkind::kPcFiles) {
    key = m_tocKeys[0];
  } else {
    const int s = SlotIndex(disc);
    if (s < 0 || m_discStates[s] == discstate::kNotLoaded) return 0;
    key = m_tocKeys[s];
  }
  if (key[1] == 0) return 0;
  return std::max(key[1] - key[0] + 1, 0);
}

int CDiscDeck::GetTrackCount(int disc) { return GetTocTrackCount(disc); }
int CDiscDeck::GetCurrentDisc() { return m_nCurrentDisc; }
int CDiscDeck::GetCurrentTrack() { return m_nCurrentTrack; }
int CDiscDeck::GetDiscSlotCount() { return kSlots; }

// 0 means either no flags set or no such track; the two can't be told apart by the result.
int CDiscDeck::GetTrackFlags(int track, int disc) {
  const auto* words = track >= 1 ? FlagsOf(disc) : nullptr;
  if (words == nullptr || static_cast<std::size_t>(track) >= words->size()) return 0;
  return (*words)[static_cast<std::size_t>(track)];
}

void CDiscDeck::SetTrackFlags(int track, int flags, int disc) {
  auto* words = track >= 1 ? FlagsOf(disc) : nullptr;
  if (words == nullptr || static_cast<std::size_t>(track) >= words->size()) return;
  auto& word = (*words)[static_cast<std::size_t>(track)];
  // A word of kNotOnDisc is locked, so no mark or selection can land on a track number the disc
  // lacks. ResetTrackFlags is what sets such words afresh. Other words keep the low 16 bits of
  // flags.
  if (word != trackflag::kNotOnDisc) word = static_cast<std::uint16_t>(flags);
}

int CDiscDeck::GetSelectedTracks(std::vector<int>* out, int disc) {
  out->clear();
  const int count = GetTrackCount(disc);
  for (int t = 1; t <= count; ++t)
    if (GetTrackFlags(t, disc) & trackflag::kSelected) out->push_back(t);
  return static_cast<int>(out->size());
}

int CDiscDeck::GetElapsedSeconds() { return m_nElapsed; }
PlayState CDiscDeck::CurrentPlayState() { return PlayState::kNone; }
int CDiscDeck::GetPlayMode2() { return m_nPlayMode2; }
int CDiscDeck::GetPlayMode1() { return m_nPlayMode1; }
int CDiscDeck::GetPlayMode0() { return m_nPlayMode0; }
int CDiscDeck::IsDiscPresent(int /*disc*/) { return -1; }

// With no disc in the current slot this returns 0 without sending anything.
int CDiscDeck::SetTimeMode(int mode) {
  if (GetDiscState(0) == discstate::kNoDisc) return 0;
  if (!m_pCommand) return NoCommand();
  const int rc = m_pCommand->Request28(mode);
  // Remembered only after the command succeeded, so that GetTimeMode does not report a mode the
  // unit refused.
  if (rc == 0) m_nTimeMode = mode;
  return rc;
}

int CDiscDeck::GetTimeMode() { return m_nTimeMode; }
int CDiscDeck::GetDisplaySeconds() { return m_nElapsed; }
int CDiscDeck::SetPlayMode(int /*kind*/, int /*value*/) { return 0; }
int CDiscDeck::HasDiscText(int /*disc*/) { return 0; }

// Sets the mode alone and leaves m_nSelectBits as they are; the next SetSelectModeBit works the
// mode out again from the bits.
int CDiscDeck::SetSelectMode(int flag) {
  m_nSelectMode = flag;
  return m_nSelectMode;
}

// The mode stays 1 while any bit remains. Setting bits 1 and 2 gives 3; taking 1 away leaves 2
// with the mode still on, and taking 2 away turns it off. Returns the bits, not the mode.
int CDiscDeck::SetSelectModeBit(int bits, int on) {
  if (on != 0)
    m_nSelectBits |= bits;
  else
    m_nSelectBits &= ~bits;
  m_nSelectMode = m_nSelectBits != 0 ? 1 : 0;
  return m_nSelectBits;
}

int CDiscDeck::HasDubCapability() { return 0; }

int CDiscDeck::IsDiscReady(int /*disc*/) { return -1; }
int CDiscDeck::IsDiscRecordable(int /*disc*/) { return -1; }
int CDiscDeck::CanWriteTitles(int /*disc*/) { return 0; }
int CDiscDeck::GetDiscMaskBit(int /*disc*/) { return -1; }
int CDiscDeck::IsHighSpeedCapable() { return HasDubCapability(); }

// Writes only when a mark bit is set, and keeps the bits outside kMarkBits.
void CDiscDeck::ClearMarkBits(int track, int disc) {
  const int word = GetTrackFlags(track, disc);
  if (word & trackflag::kMarkBits) SetTrackFlags(track, word & ~trackflag::kMarkBits, disc);
}

// Shares m_nMarkedTrack with MarkTracks, so setting one kind of mark takes the other away from the
// track marked before. That field holds no disc number: the old mark is cleared on the disc given
// here.
void CDiscDeck::SetCursorTrack(int track, int on, int disc) {
  if (on != 0) {
    if (m_nMarkedTrack > 0 && m_nMarkedTrack != track) ClearMarkBits(m_nMarkedTrack, disc);
    // The old mark bits go first, so a track changes from kMark to kCursor instead of carrying
    // both.
    SetTrackFlags(track, (GetTrackFlags(track, disc) & ~trackflag::kMarkBits) | trackflag::kCursor, disc);
    m_nMarkedTrack = track;
    return;
  }
  // When switching off, a track below 1 means the one marked last.
  const int t = track < 1 ? m_nMarkedTrack : track;
  if (t > 0) ClearMarkBits(t, disc);
  m_nMarkedTrack = 0;
}

void CDiscDeck::MarkTracks(int track, int on, int disc) {
  if (on != 0) {
    if (m_nMarkedTrack > 0 && m_nMarkedTrack != track) ClearMarkBits(m_nMarkedTrack, disc);
    SetTrackFlags(track, (GetTrackFlags(track, disc) & ~trackflag::kMarkBits) | trackflag::kMark, disc);
    m_nMarkedTrack = track;
    return;
  }
  // When switching off, a track below 1 clears the marks of the counted tracks, not just the last
  // marked one as in SetCursorTrack.
  if (track > 0) {
    ClearMarkBits(track, disc);
  } else {
    const int count = GetTrackCount(disc);
    for (int t = 1; t <= count; ++t) ClearMarkBits(t, disc);
  }
  m_nMarkedTrack = 0;
}

// ---------------------------------------------------------------------------
// Records

int CDiscDeck::GetDiscRecord(int disc, int flag) {
  if (m_nDeckKind == deckkind::kPcFiles) return disc;
  const int s = SlotIndex(disc);
  if (s < 0 || m_discStates[s] != discstate::kLoaded || m_recordComplete[s] == 0) return deckres::kNotLoaded;
  if (flag == 1 && GetTrackCount(disc) < 1) return deckres::kBlankDisc;
  return m_records[s];
}

void CDiscDeck::GetUrl(std::string* out, int disc) {
  out->clear();
  if (m_pDatabase == nullptr) return;
  if (m_nDeckKind == deckkind::kPcFiles) {
    m_pDatabase->GetUrl(disc, *out);
    return;
  }
  const int s = SlotIndex(disc);
  // Besides a complete record this asks for at least one track by the TOC key; a blank disc gives
  // an empty text.
  if (s < 0 || m_discStates[s] != discstate::kLoaded || m_recordComplete[s] == 0 || m_records[s] < 0 ||
      GetTrackCount(disc) < 1)
    return;
  m_pDatabase->GetUrl(m_records[s], *out);
}

// Disc and track numbers below 1 mean the current ones. The slot's record is used without a look
// at the disc state, and -1 is returned when there is none.
int CDiscDeck::FindTrackRecord(int disc, int track) {
  if (disc < 1) disc = GetCurrentDisc();
  if (track < 1) track = GetCurrentTrack();
  // kSlots is tested as well because it bounds the index into m_records, whatever GetDiscSlotCount
  // answers.
  if (m_pDatabase == nullptr || disc < 1 || disc > GetDiscSlotCount() || disc > kSlots) return -1;
  const int record = m_records[static_cast<std::size_t>(disc - 1)];
  return record < 0 ? -1 : m_pDatabase->FindTrack(record, track);
}

int CDiscDeck::IsKnownRecord(int record) const {
  // Slots without a record hold -1, so a search for -1 would find one of them and call it known.
  if (record < 0) return 0;
  return std::find(m_records.begin(), m_records.end(), record) != m_records.end() ? 1 : 0;
}

void CDiscDeck::GetTrackUrl(std::string* out, int disc, int track) {
  out->clear();
  const int record = FindTrackRecord(disc, track);
  if (record < 0 || m_pDatabase == nullptr) return;
  DiscRecord rec;
  if (m_pDatabase->ReadRecord(record, rec) == 0) *out = GetText(rec.url);
}

// ---------------------------------------------------------------------------
// Jacket pictures

int CDiscDeck::SetJacketFile(std::string_view sourcePath, int disc) { return SetJacket(1, sourcePath, disc); }
int CDiscDeck::SetJacketFile2(std::string_view sourcePath, int disc) { return SetJacket(2, sourcePath, disc); }

// The picture is copied first and its name stored second, so the record never names a file that
// failed to copy. The name may take up to kJacketNameBytes, the full width of the field.
int CDiscDeck::SetJacket(int which, std::string_view sourcePath, int disc) {
  if (m_pDatabase == nullptr) return deckres::kDatabase;
  // A slot without a record has nowhere to keep the picture's name: refused
  // as the deck's other writes to an unloaded disc are, before anything is
  // copied into the jacket folder.
  const int record = LoadedRecord(disc);
  if (m_nDeckKind != deckkind::kPcFiles && record < 0) return deckres::kNotLoaded;

  const auto taken = CopyIntoJacketFolder(sourcePath, m_strJacketFolder, kJacketNameBytes);
  if (!taken) return deckres::kJacketCopy;
  const std::string& stored = taken->name;
  const std::string& copy = taken->created;

  const int rc =
      which == 1 ? m_pDatabase->SetJacketFile(record, stored) : m_pDatabase->SetJacketFile2(record, stored);
  // The name was not stored, so the new copy would be left with nothing pointing to it. It is
  // removed only if created names a file, and the error_code form keeps a failed removal from
  // throwing and hiding the database's error.
  if (rc < 0) {
    std::error_code ec;
    if (!copy.empty()) fs::remove(copy, ec);
    return rc;
  }
  return 0;
}

// Empties both names, trying the second even if the first fails; the picture files stay in the
// folder. The lowest code wins: -11003 and 0 give -11003, and positive results give 0.
int CDiscDeck::ClearJacketFiles(int disc) {
  if (m_pDatabase == nullptr) return deckres::kDatabase;
  const int record = LoadedRecord(disc);
  if (m_nDeckKind != deckkind::kPcFiles && record < 0) return deckres::kNotLoaded;
  const int rc = m_pDatabase->SetJacketFile(record, {});
  const int rc2 = m_pDatabase->SetJacketFile2(record, {});
  return std::min({rc, rc2, 0});
}

void CDiscDeck::GetJacket(int which, std::string* out, int disc) {
  // Without a jacket folder a stored name is no path: an empty text, never
  // the bare name, which would be looked up in whatever folder is current.
  out->clear();
  if (m_pDatabase == nullptr || m_strJacketFolder.empty()) return;
  const int record = LoadedRecord(disc);
  if (m_nDeckKind != deckkind::kPcFiles && record < 0) return;
  const std::string name = which == 1 ? m_pDatabase->GetJacketFile(record) : m_pDatabase->GetJacketFile2(record);
  if (name.empty()) return;
  // JoinInside may give no path for a stored name; the text then stays empty, as for a record
  // without a picture.
  if (const auto path = plat::JoinInside(m_strJacketFolder, name)) *out = *path;
}

void CDiscDeck::GetJacketPath(std::string* out, int disc) { GetJacket(1, out, disc); }
void CDiscDeck::GetJacketPath2(std::string* out, int disc) { GetJacket(2, out, disc); }

// ---------------------------------------------------------------------------
// Waiting

void CDiscDeck::WaitPumping(std::uint32_t ms) {
  const std::uint32_t start = plat::GetTickCount();
  for (;;) {
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
    // 0x20, or 32 ms. Comparing with an end time computed beforehand would fail there.
    const std::uint32_t passed = plat::GetTickCount() - start;
    if (passed >= ms) return;
    // A pump that reports the application ending has nothing more to
    // dispatch: the rest of the wait is a plain sleep.
    if (!plat::PumpOnce(std::chrono::milliseconds(ms - passed))) {
      // The clock is read again because the pump may have used up the rest. Without the test, ms -
      // now could wrap round to a sleep of many days.
      const std::uint32_t now = plat::GetTickCount() - start;
      if (now < ms) plat::Sleep(ms - now);
    }
  }
}
