/*
 * Connects a deck with the CD-information service in two separate steps. StartCddbLookup turns a
 * record's stored offsets into a request and attaches the client; the outcome arrives later as a
 * message, which ApplyCddbMessage carries out on the deck's current disc. The client stays
 * attached in between, until a result or the end of a submission detaches it.
 */
#include "units/cddb_deck.h"

#include <algorithm>

#include "discdb/disc_database.h"
#include "units/disc_deck.h"

// The kind is judged first, so kind 3 without a service gives 0, while kinds 1 and 4 get as far as
// kNoHost once the offsets are found.
int StartCddbLookup(CCddbService* service, CDiscDatabase& database, int record, const TocKey& key, int client,
                    int kind) {
  if (kind == 3) {
    if (service == nullptr || service->GetAutoLookup() == 0) return 0;
  } else if (kind != 1 && kind != 4) {
    return 0;
  }
  if (record < 0 || !database.HasStoredOffsets(record)) return cddb::kNoOffsets;
  CCddbTocRequest request;
  request.firstTrack = key[0];
  request.lastTrack = key[1];
  // Entries are indexed by track number. With last track 12, entries 1 to 12 receive their starts
  // and entry 0 the end of track 12, which serves as the lead-out.
  for (int t = 1; t <= std::min<int>(key[1], cddb::kMaxTracks); ++t) {
    std::int32_t start = 0, end = 0;
    database.GetTrackOffsets(record, t, start, end);
    request.entries[static_cast<std::size_t>(t)].track = static_cast<std::uint8_t>(t);
    request.entries[static_cast<std::size_t>(t)].start = start;
    if (t == key[1]) request.entries[0].start = end;
  }
  if (service == nullptr) return cddb::kNoHost;
  // Attaching comes after every other check, so no failure above leaves the client attached and
  // blocking others.
  const int rc = service->AttachClient(client);
  if (rc != 0) return rc;
  service->RequestLookup(request, 0);
  return 0;
}

bool ApplyCddbMessage(CDiscDeck& deck, CCddbService& service, int message, int result) {
  switch (message) {
    case appmsg::kCddbResultReady: {
      bool written = false;
      if (result == 0) {
        const CCddbDiscInfo answer = service.GetResult();
        // Any language other than "Japanese" goes to the first variant, an empty one included.
        const int variant = answer.language != "Japanese" ? kTextFirst : kTextSecond;
        deck.SetDiscTitle(variant, answer.title, 0);
        deck.SetDiscArtist(variant, answer.artist, 0);
        for (int i = 1; i <= std::min<int>(answer.trackCount, cddb::kMaxTracks); ++i) {
          const CCddbTrackInfo& t = answer.tracks[static_cast<std::size_t>(i)];
          // The title goes to the number stored in the entry, not to the loop index.
          deck.SetTrackTitle(variant, t.track, t.title, 0);
          deck.SetTrackArtist(variant, t.track, t.artist, 0);
        }
        // The answer's genre, when the genre table knows it, is the disc's:
        // the user chose the answer whole, and the genre is what the Disc
        // Library and the search show of it.
        const int genre = service.GenreNumber(answer.genre);
        const int record = deck.GetDiscRecord(0, 0);
        if (genre >= 0 && record >= 0 && deck.GetDatabase() != nullptr)
          deck.GetDatabase()->SetGenre(record, static_cast<std::uint8_t>(genre & 0xFF));
        written = true;
      }
      // Detaches after a failed lookup too; otherwise the service would stay busy for other
      // clients.
      service.DetachClient();
      return written;
    }
    case appmsg::kCddbNeedDiscInfo: {
      // Starts from the service's last answer, so fields not overwritten below, such as the genre,
      // go back unchanged.
      CCddbDiscInfo info = service.GetResult();
      const int count = deck.GetTrackCount(0);
      const int first = deck.GetTocKey(0)[0];
      info.trackCount = static_cast<std::uint8_t>(std::clamp(count, 0, 255));
      info.language = "English";
      deck.GetDiscTitle(kTextFirst, &info.title, 0);
      deck.GetDiscArtist(kTextFirst, &info.artist, 0);
      for (int t = first; t < first + count; ++t) {
        if (t < 1 || t > cddb::kMaxTracks) continue;
        CCddbTrackInfo& entry = info.tracks[static_cast<std::size_t>(t)];
        entry.track = static_cast<std::uint8_t>(t);
        deck.GetTrackTitle(kTextFirst, t, &entry.title, 0);
        deck.GetTrackArtist(kTextFirst, t, &entry.artist, 0);
      }
      service.SubmitDiscInfo(info);
      // No detach here: the submission is still running, and kCddbLookupOver ends it.
      return false;
    }
    case appmsg::kCddbLookupOver: service.DetachClient(); return false;
    default: return false;
  }
}
