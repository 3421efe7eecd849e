/*
 * Carries chosen tracks from one source to another: music files into an album of the music
 * library, or tracks of a hard-disk album into one of the unit's play lists. ChosenTracks produces
 * the ascending track numbers that RegisterInLibrary and AddToPlayList work through.
 * RegisterInLibrary goes file by file and passes over the ones that fail, while AddToPlayList
 * stops at the first refusal. Nothing is kept here between calls; the decks and databases hold the
 * state.
 */
#include "pcaudio/pcm_transfer.h"

#include <algorithm>
#include <cstdio>

#include "app/api/hd_unit.h"
#include "app/error_message.h"
#include "app/quenday_doc.h"
#include "discdb/disc_database.h"
#include "panes/source_list.h"
#include "panes/source_part.h"
#include "pcaudio/file_media_deck.h"
#include "pcaudio/pcm_pane_support.h"
#include "platform/ui/msgbox.h"
#include "units/disc_deck.h"
#include "units/source_type.h"
#include "units/update_hint.h"

namespace pcmtransfer {

namespace {

constexpr int kDbMusicLibrary = 6;

}  // namespace

// The number is padded to three places, so track 7 gives "Tr  7:" and track 120 gives "Tr120:".
std::string FallbackTitle(int track) {
  char text[16];
  std::snprintf(text, sizeof text, "Tr%3d:", track);
  return text;
}

// Sorting comes before the cut, so an oversized selection keeps its lowest track numbers. A whole
// record is not cut, and a null deck gives an empty list.
std::vector<int> ChosenTracks(CDiscDeck* deck, int record, bool whole) {
  std::vector<int> tracks;
  if (deck == nullptr) return tracks;
  if (whole) {
    for (int t = 1; t <= deck->GetTrackCount(record); ++t) tracks.push_back(t);
    return tracks;
  }
  deck->GetSelectedTracks(&tracks, record);
  std::sort(tracks.begin(), tracks.end());
  if (tracks.size() > static_cast<std::size_t>(kMaxSelected)) tracks.resize(kMaxSelected);
  return tracks;
}

int RegisterInLibrary(CAppObjects* host, FunctionSlot mainSource, int fileAlbum, const std::vector<int>& tracks, int libraryAlbum) {
  auto* library = dynamic_cast<CFileMediaDeck*>(GetSourceDevice(host, slot::kMusicLibrary));
  if (library == nullptr) return 0;
  if (library->CurrentPlayState() != PlayState::kStop) {
    CStackMarker().ShowErrorMessage(kIdsLibraryPlaying, plat::MB_OK | plat::MB_ICONWARNING);
    return -1;
  }
  CDiscDatabase* files = GetDiscDatabase(host, pcmpane::kDbAudioFiles);
  CDiscDatabase* own = GetDiscDatabase(host, kDbMusicLibrary);
  // Only the music files keep their tracks' files in that database.
  if (mainSource != slot::kAudioFile || files == nullptr || tracks.empty()) return 0;
  int registered = 0;
  // Held until the function returns, so the run spans every registration of the loop.
  const std::shared_ptr<void> run = library->BeginRun();
  for (const int track : tracks) {
    TrackInfo info;
    if (files->GetTrackInfo(fileAlbum, track, info) < 0) continue;
    info.path[sizeof info.path - 1] = '\0';
    if (library->RegisterFile(info.path, libraryAlbum) != 0) continue;
    // The new file counts as the album's last track, so the count read after registering is its
    // number.
    const int m = library->GetTrackCount(libraryAlbum);
    // The shown title is the description's variant-0 text.
    info.title2[sizeof info.title2 - 1] = '\0';
    if (library->SetTrackTitle(kTextSecond, m, info.title2, libraryAlbum) == deckres::kDoubleByteText) {
      // The fallback also goes into info, so the database record written below carries the same
      // title as the library.
      const std::string fallback = FallbackTitle(m);
      std::snprintf(info.title2, sizeof info.title2, "%s", fallback.c_str());
      library->SetTrackTitle(kTextSecond, m, fallback, libraryAlbum);
    }
    if (own != nullptr) own->UpdateTrackInfo(libraryAlbum, m, info);
    ++registered;
    if (CQuendayDoc* doc = PaneDocument(host)) {
      CUpdateHint hint(hint::kCategoryMusicLibrary, HintCode::kItemSelected, libraryAlbum);
      doc->UpdateAllViews(nullptr, 1, &hint);
    }
  }
  return registered;
}

// Track 10 sets bit (10 - 1) % 8 = 1 of byte (10 - 1) / 8 = 1. The count is the length of the
// list, so pass only distinct tracks from 1 to 384.
HdTrackSet MakeTrackSet(int album, const std::vector<int>& tracks) {
  HdTrackSet set{};
  set.album = static_cast<std::uint16_t>(album);
  set.count = static_cast<std::uint16_t>(tracks.size());
  for (const int k : tracks)
    if (k >= 1 && k <= kTrackSetTracks) set.bits[(k - 1) / 8] |= static_cast<std::uint8_t>(1u << ((k - 1) % 8));
  return set;
}

int AddToPlayList(CDiscDeck* hd, int album, int list, const std::vector<int>& tracks, bool whole) {
  auto* unit = dynamic_cast<CHdUnitApi*>(hd);
  if (unit == nullptr) return 0;
  if (hd->GetCurrentDisc() == list && pcmpane::IsPlaying(hd->CurrentPlayState())) return 0;
  auto report = [&](int result) {
    if (result != 0) sourcelist::ShowDeckError(hd, result);
    return result;
  };
  if (whole) return report(unit->CopyToAlbum(album, 0, list, 0));
  if (tracks.empty()) return 0;
  if (tracks.size() == 1) return report(unit->CopyToAlbum(album, tracks[0], list, hd->GetTrackCount(list) + 1));
  // Tracks 383 to 386 become one set request for 383 and 384, then single requests for 385 and
  // 386.
  std::vector<int> inSet, beyond;
  for (const int t : tracks) (t <= kTrackSetTracks ? inSet : beyond).push_back(t);
  if (!inSet.empty()) {
    const int result = inSet.size() == 1 ? unit->CopyToAlbum(album, inSet[0], list, hd->GetTrackCount(list) + 1)
                                         : unit->CopyTrackSet(MakeTrackSet(album, inSet), list);
    if (result != 0) return report(result);
  }
  // The list's length is read again for each track, so each one lands behind the one before it.
  for (const int t : beyond) {
    const int result = unit->CopyToAlbum(album, t, list, hd->GetTrackCount(list) + 1);
    if (result != 0) return report(result);
  }
  return 0;
}

}  // namespace pcmtransfer
