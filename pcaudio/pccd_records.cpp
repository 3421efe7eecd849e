// The PC CD's disc records: a record made for a new disc from its CD-TEXT
// or default names, the rebuild of a record, the CD-information lookups of
// the disc and the rule the title setters add.
#include <algorithm>
#include <cstdio>

#include "discdb/disc_database.h"
#include "pcaudio/pccd_deck.h"
#include "units/cddb_deck.h"
#include "units/changer_deck.h"
#include "units/wait_cursor.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace pccd;
namespace ds = pcaudio::drivestate;

namespace {
constexpr std::uint8_t kMediaCd = 1;
constexpr std::uint16_t kNoTime = 0xFFFF;
constexpr int kQueryReadOffsets = 1;
constexpr int kQueryStoredOffsets = 3;
constexpr int kMaxClipTracks = 256;

std::string Folded(const std::string& text) {
  std::string out;
  CDiscDeck::FoldLatin1(text, &out);
  return out;
}

std::string Numbered(const char* stem, int n) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%d", stem, n);
  return text;
}
}  // namespace

void CPccdDeck::DetectCdText(std::string* englishTitle) {
  m_status.textFlags = 0;
  m_status.language = 0;
  englishTitle->clear();
  if (DriveCode() == ds::kNoDisc) return;
  std::string japanese;
  const bool hasEnglish = m_drive.GetCdTextDiscTitle(pcaudio::kCdTextEnglish, englishTitle);
  const bool hasJapanese = m_drive.GetCdTextDiscTitle(pcaudio::kCdTextJapanese, &japanese);
  if (!hasEnglish && !hasJapanese) return;
  m_status.textFlags = kDiscText | kTrackText;
  m_status.language = hasEnglish && hasJapanese ? kBothLanguages : hasEnglish ? kEnglishOnly : kJapaneseOnly;
}

int CPccdDeck::CreateDiscRecord() {
  if (m_pDatabase == nullptr) return -1;
  CWaitCursor wait(m_pDocument);
  // 1. The disc's CD-TEXT languages.
  BuildStatus();
  std::string english;
  DetectCdText(&english);
  // 2, 3. The TOC and the disc's texts.
  ReadTocKey();
  const TocKey key = m_tocKeys[0];
  const int first = key[0], count = key[1];
  const bool discText = (m_status.textFlags & kDiscText) != 0;
  const bool trackText = (m_status.textFlags & kTrackText) != 0;
  DiscTextInfo info;
  info.genre = CDiscDatabase::kDeckGenre;
  info.mediaKind = kMediaCd;
  info.offsetsFlag = 0;
  info.tocKey = key;
  std::string text;
  if (discText && m_drive.GetCdTextPerformer(pcaudio::kCdTextEnglish, 0, &text)) PutText(info.artist, Folded(text));
  const bool oneSlot = GetDiscSlotCount() < 2;
  std::string title = oneSlot ? std::string("disc") : Numbered("disc", m_nCurrentDisc);
  if (!english.empty()) title = Folded(english);
  PutText(info.title, title);
  // 4. The record.
  const int record = m_pDatabase->AddDisc(info);
  if (record < 0) return -1;
  m_pDatabase->SetCurrent(record);
  // 5. The tracks.
  bool anyAudio = false;
  std::vector<std::uint16_t> flags{trackflag::kNotOnDisc};
  for (int t = 1; t <= count; ++t) {
    if (m_pDatabase->InsertTrack(record, t - 1) < 0) {
      m_pDatabase->DeleteRecord(record);
      return -1;
    }
    DeckTrackInfo track;
    track.mediaKind = kMediaCd;
    if (t < first) {
      track.time = kNoTime;
      m_pDatabase->UpdateTrack(record, t, track);
      flags.push_back(trackflag::kNotOnDisc);
      continue;
    }
    const bool audio = m_drive.IsAudioTrack(t);
    anyAudio = anyAudio || audio;
    PutText(track.title, audio ? Numbered("track", t) : Numbered("data track", t));
    track.time = static_cast<std::uint16_t>(m_drive.GetTrackSeconds(t));
    track.cdStart = m_drive.GetTrackStartFrames(t);
    track.cdEnd = m_drive.GetTrackStartFrames(t < count ? t + 1 : 0xA2) - 1;
    if (trackText) {
      if (m_drive.GetCdTextPerformer(pcaudio::kCdTextEnglish, t, &text)) PutText(track.artist, Folded(text));
      if (m_drive.GetCdTextTrackTitle(pcaudio::kCdTextEnglish, t, &text)) PutText(track.title, Folded(text));
    }
    m_pDatabase->UpdateTrack(record, t, track);
    m_pDatabase->SetTrackType(record, t, m_drive.HasPreEmphasis(t) ? 1 : 0);
    flags.push_back(0);
  }
  // 6. A disc of data tracks only.
  if (!anyAudio) {
    const std::string data = oneSlot ? std::string("data disc") : Numbered("data disc", m_nCurrentDisc);
    m_pDatabase->SetTitles(record, data, data);
  }
  // 7. The disc is found in the database from now on.
  m_trackFlags[0] = std::move(flags);
  m_records[0] = record;
  m_recordComplete[0] = 1;
  FillDataTracks();
  Broadcast(CUpdateHint(hint::kCategoryAll, hintdata::DatabaseChanged{.record = record}));
  return record;
}

void CPccdDeck::Reload() {
  CWaitCursor wait(m_pDocument);
  int code = 0;
  m_drive.GetDriveState(&code, true);
  const int old = m_records[0];
  const TocKey oldKey = m_tocKeys[0];
  OnDiscGone();
  if (code == ds::kStopped || code == ds::kPlaying || code == ds::kPaused || code == ds::kReadFailed) {
    // Read as a disc put in: its lookup starts when lookups are automatic.
    ReadDisc(3);
    Hint(pchint::kDisc, 1);
  }
  if (m_pDatabase == nullptr) {
    m_discStates[0] = discstate::kNotLoaded;
    return;
  }
  if (code == ds::kNoDisc || m_status.language == 0) return;
  // The record of the disc just read (the old one for the same disc, else
  // the one found or made for the disc now in the drive) is rebuilt from
  // the disc's texts. The new record is made first and takes the user's
  // URL, genre and clip links before the old one goes, so that a failure
  // loses nothing and no record number is assumed.
  const int current = m_records[0] >= 0 ? m_records[0] : m_tocKeys[0] == oldKey ? old : -1;
  if (current < 0) return;
  Broadcast(CUpdateHint(hint::kCategoryAll, hintdata::LongOperation{.phase = 1}));
  std::string url;
  m_pDatabase->GetUrl(current, url);
  const int genre = m_pDatabase->GetGenre(current);
  std::vector<std::pair<int, int>> clips;
  for (int t = 1; t <= std::min<int>(m_tocKeys[0][1], kMaxClipTracks); ++t)
    clips.emplace_back(t, m_pDatabase->GetTrackClip(current, t));
  const int record = CreateDiscRecord();
  if (record >= 0) {
    m_pDatabase->SetUrl(record, url);
    if (genre >= 0) m_pDatabase->SetGenre(record, static_cast<std::uint8_t>(genre));
    for (const auto& [t, clip] : clips) m_pDatabase->SetTrackClip(record, t, clip);
    if (record != current) m_pDatabase->DeleteRecord(current);
    m_pDatabase->SetCurrent(record);
    PrepareCddbQuery(1, kQueryReadOffsets, 2);
  } else {
    m_records[0] = current;
  }
  Broadcast(CUpdateHint(hint::kCategoryAll, hintdata::LongOperation{.phase = 0}));
  Hint(pchint::kReloaded);
}

int CPccdDeck::PrepareCddbQuery(int disc, int type, int kind) {
  if (m_pDatabase == nullptr) return deckres::kDatabase;
  if (disc == 0) disc = m_nCurrentDisc;
  const int record = disc == 1 ? m_records[0] : -1;
  const bool stored = record >= 0 && m_pDatabase->HasStoredOffsets(record);
  if (type == kQueryReadOffsets || (type == kQueryStoredOffsets && !stored)) {
    // The drive reads where each track starts: the offsets are stored
    // first, so that the lookup can start.
    if (record < 0 || disc != m_nCurrentDisc) return lres::kCannotExecute;
    const int last = m_tocKeys[0][1];
    for (int t = m_tocKeys[0][0]; t >= 1 && t <= last; ++t) {
      const std::int32_t end = m_drive.GetTrackStartFrames(t < last ? t + 1 : 0xA2) - 1;
      m_pDatabase->SetTrackOffsets(record, t, m_drive.GetTrackStartFrames(t), end);
    }
    m_pDatabase->MarkOffsetsStored(record);
  }
  return ::StartCddbLookup(m_pCddb, *m_pDatabase, record, m_tocKeys[0], cddb::kClientPcCd, kind);
}

int CPccdDeck::ApplyCddbAnswer(int message, int result, int client) {
  if (client != cddb::kClientPcCd || m_pCddb == nullptr) return 0;
  if (ApplyCddbMessage(*this, *m_pCddb, message, result)) Hint(pchint::kTexts);
  return 0;
}

int CPccdDeck::SetTitleChecked(TextField field, int variant, int track, std::string_view text, int disc) {
  if (variant == kTextFirst && HasDoubleByteText(text)) return deckres::kDoubleByteText;
  switch (field) {
    case TextField::kDiscTitle: return CDiscDeck::SetDiscTitle(variant, text, disc);
    case TextField::kDiscArtist: return CDiscDeck::SetDiscArtist(variant, text, disc);
    case TextField::kTrackTitle: return CDiscDeck::SetTrackTitle(variant, track, text, disc);
    case TextField::kTrackArtist: return CDiscDeck::SetTrackArtist(variant, track, text, disc);
  }
  return 0;
}

int CPccdDeck::SetDiscTitle(int variant, std::string_view text, int disc) {
  return SetTitleChecked(TextField::kDiscTitle, variant, 0, text, disc);
}

int CPccdDeck::SetDiscArtist(int variant, std::string_view text, int disc) {
  return SetTitleChecked(TextField::kDiscArtist, variant, 0, text, disc);
}

int CPccdDeck::SetTrackTitle(int variant, int track, std::string_view text, int disc) {
  return SetTitleChecked(TextField::kTrackTitle, variant, track, text, disc);
}

int CPccdDeck::SetTrackArtist(int variant, int track, std::string_view text, int disc) {
  return SetTitleChecked(TextField::kTrackArtist, variant, track, text, disc);
}
