#pragma once
// What the changers need of the CD-information manager: attach as a client,
// start a lookup by table of contents, read its answer or hand it the
// disc's own texts, and leave again. The manager's window (the CD
// information subsystem) implements this interface; the document hands it
// to the decks. Without one, no lookup starts.
//
// The outcome of a lookup reaches the client later as a message to the
// main window: appmsg::kCddbResultReady, kCddbNeedDiscInfo or
// kCddbLookupOver, with the result code in wParam and the client id in
// lParam. The main window passes them on to the decks (CChangerDeck::ApplyCddbAnswer), and each
// deck acts only on its own client id.
//
// User-interface thread only.
#include <array>
#include <cstdint>
#include <string>

#include "link/program_messages.h"

namespace cddb {
// Client ids: every client has its own, so that no client takes or cancels
// another's answer.
inline constexpr int kClientCdChanger = 1;
inline constexpr int kClientHdUnit = 2;
inline constexpr int kClientPcCd = 3;
inline constexpr int kClientDiscPanel = 4;
inline constexpr int kClientDvdChanger = 5;

// Results of the manager.
inline constexpr int kBusy = -1001;       // another client is attached
inline constexpr int kNoHost = -1002;     // the manager's host could not be made (or there is no manager)
inline constexpr int kNoOffsets = -1006;  // the disc's record holds no track offsets
inline constexpr int kNotAttached = -1;   // CancelClient for a client that is not attached

inline constexpr int kMaxTracks = 99;
}  // namespace cddb

// One entry of a lookup request: a track number and its start in CD frames
// (1/75 s). Entry 0 is the lead-out.
struct CCddbTocEntry {
  std::uint8_t track = 0;
  std::uint8_t unused[3] = {};
  std::int32_t start = 0;
};

// The table of contents of a lookup: first and last track, then the lead-out
// and tracks 1 to 99. 804 bytes, copied as a whole.
struct CCddbTocRequest {
  std::uint8_t firstTrack = 0;
  std::uint8_t lastTrack = 0;
  std::uint8_t unused[2] = {};
  std::array<CCddbTocEntry, cddb::kMaxTracks + 1> entries{};
};
static_assert(sizeof(CCddbTocEntry) == 8 && sizeof(CCddbTocRequest) == 804);

// One track of an answer or submission.
struct CCddbTrackInfo {
  std::uint8_t track = 0;
  std::string title;
  std::string artist;
  std::string genre;
};

// One answer or submission. Entry n of the tracks describes track n (1 to
// 99); entry 0 is not used.
struct CCddbDiscInfo {
  std::uint8_t trackCount = 0;
  std::string title;
  std::string artist;
  std::string genre;
  std::string language;  // "English" or "Japanese"
  std::array<CCddbTrackInfo, cddb::kMaxTracks + 1> tracks{};
};

class CCddbService {
 public:
  virtual ~CCddbService() = default;
  // The "CDDBAuto" option: nonzero when a newly loaded disc is looked up
  // on its own.
  virtual int GetAutoLookup() = 0;
  // 0 when the client is attached; cddb::kBusy while another one is,
  // cddb::kNoHost when the manager cannot work.
  virtual int AttachClient(int client) = 0;
  // The attached client leaves; 0.
  virtual int DetachClient() = 0;
  // Drops the client's running lookup and detaches it: 0, or
  // cddb::kNotAttached when another client (or none) is attached.
  virtual int CancelClient(int client) = 0;
  // Starts the lookup of a table of contents; 0.
  virtual int RequestLookup(const CCddbTocRequest& request, int param) = 0;
  // A copy of the last answer.
  virtual CCddbDiscInfo GetResult() = 0;
  // Hands the disc's own texts to the manager (after appmsg::kCddbNeedDiscInfo).
  virtual void SubmitDiscInfo(const CCddbDiscInfo& info) = 0;
  // The genre table's number of an answer's genre name ("Unknown" and a
  // name the table lacks: -1), which a client stores as the disc's genre.
  virtual int GenreNumber(const std::string& /*name*/) { return -1; }
};

// A client model that is not a changer (the PC CD deck, the hard-disk side)
// takes the manager's answers through this interface; the main window
// offers every answer to each client, and each acts only on its own id.
class CCddbClient {
 public:
  virtual ~CCddbClient() = default;
  virtual void OnCddbAnswer(int message, int code, int client) = 0;
};
