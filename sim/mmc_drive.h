#pragma once
// An emulated CD-ROM drive that answers MMC commands from a generated audio
// CD image: tone tracks, one or more sessions, control bits per track and a
// CD-TEXT with two language blocks. It keeps a log of every command block
// and can be told to misbehave (unreadable sectors, tray opened, disc
// changed, no event status, a page 0x2A without the CD-DA bits). Reads are
// paced at a chosen speed (1x = 75 sectors a second; 0 = unpaced).
//
// MmcDriveServer serves a drive on a Unix socket (stereo-sim --cd-drive):
// one command per connection; request: CDB length (1 byte), 16 CDB bytes,
// data length and time-out (4 bytes each, big-endian); answer: result code
// (4 bytes, big-endian: 0, or the SCSI status - 1024), the data length
// (4 bytes), the sense length (1 byte), the data, the sense bytes.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

struct CdTrackSpec {
  uint32_t sectors = 0;
  uint8_t control = 0;  // bit 0 pre-emphasis, 1 copy permitted, 2 data, 3 four channels
  uint8_t session = 1;
};

struct CdImageSpec {
  std::vector<CdTrackSpec> tracks;
  bool cdText = true;
  // Without it the English CD-TEXT block holds no texts (a Japanese-only
  // disc).
  bool englishText = true;
  // The English disc title in place of the generated one (Latin-1 bytes).
  std::string discTitle;
  // A one-session audio disc of `count` tracks of `seconds` each.
  static CdImageSpec Audio(int count, double seconds);
  // Audio tracks 1-5, a data track 6, audio tracks 7-9, all in session 1.
  static CdImageSpec Mixed(double seconds);
  // Session 1 with `count` audio tracks, session 2 with one data track.
  static CdImageSpec TwoSessions(int count, double seconds);
};

inline constexpr uint32_t kSectorBytes = 2352;
inline constexpr uint32_t kSessionGap = 11400;  // lead-out and lead-in between sessions

class CdImage {
 public:
  explicit CdImage(CdImageSpec spec);
  const CdImageSpec& Spec() const { return spec_; }
  int TrackCount() const { return static_cast<int>(spec_.tracks.size()); }
  // First sector (LBA) of track n (1-based) and one past its last.
  uint32_t TrackStart(int track) const { return starts_[static_cast<size_t>(track - 1)]; }
  uint32_t TrackEnd(int track) const {
    return TrackStart(track) + spec_.tracks[static_cast<size_t>(track - 1)].sectors;
  }
  // The track holding `lba`, or 0.
  int TrackAt(uint32_t lba) const;
  // The 2352 bytes of a sector: 16-bit little-endian stereo tone samples
  // for an audio track, a counting pattern for a data track.
  void Sector(uint32_t lba, uint8_t* out) const;
  const std::vector<uint8_t>& FullToc() const { return toc_; }
  const std::vector<uint8_t>& CdText() const { return cdText_; }
  // The CD-TEXT text of a track (0 = the disc) of a pack type in a block.
  std::string Text(int block, int packType, int track) const;

 private:
  void BuildToc();
  void BuildCdText();
  CdImageSpec spec_;
  std::vector<uint32_t> starts_;
  std::vector<uint8_t> toc_;
  std::vector<uint8_t> cdText_;
};

class MmcDrive {
 public:
  explicit MmcDrive(CdImageSpec spec);
  MmcDrive(const MmcDrive&) = delete;
  MmcDrive& operator=(const MmcDrive&) = delete;

  struct Answer {
    uint8_t status = 0;       // SCSI status: 0 good, 2 check condition
    size_t length = 0;        // bytes placed in the data buffer
    uint8_t sense[18] = {};   // fixed-format sense when status is 2
    size_t senseLength = 0;
  };
  Answer Command(const uint8_t* cdb, size_t cdbLength, uint8_t* data, size_t length);

  CdImage Image() const;
  void SetSpeed(double times);
  void SetUnreadable(uint32_t firstLba, uint32_t lastLba);  // inclusive; first > last clears
  void OpenTray();   // as the user pressing the eject button
  void CloseTray();
  void ChangeDisc(CdImageSpec spec);  // a new disc, reported as new media
  void SetNoEventStatus(bool on);
  void SetCapabilityBits(bool cddaCommands, bool accurateStream);
  bool TrayOpen() const;
  bool RemovalPrevented() const;
  std::vector<std::vector<uint8_t>> CdbLog() const;
  void ClearCdbLog();
  uint64_t SectorsRead() const { return sectorsRead_.load(); }

 private:
  Answer Fail(uint8_t key, uint8_t asc, uint8_t ascq);
  Answer MediaCommand(const uint8_t* cdb, uint8_t* data, size_t length,
                      std::unique_lock<std::mutex>& lock);
  mutable std::mutex mutex_;
  CdImage image_;
  double speed_ = 0;
  uint32_t badFirst_ = 1, badLast_ = 0;
  bool trayOpen_ = false;
  bool prevent_ = false;
  bool noEvents_ = false;
  bool cddaBit_ = true, accurateBit_ = true;
  uint8_t pendingMediaEvent_ = 0;
  std::vector<std::vector<uint8_t>> log_;
  std::atomic<uint64_t> sectorsRead_{0};
};

class MmcDriveServer {
 public:
  explicit MmcDriveServer(MmcDrive& drive) : drive_(drive) {}
  ~MmcDriveServer();
  // Listens on `socketPath` (replacing a stale socket file); false on error.
  bool Start(const std::string& socketPath);
  void Stop();

 private:
  void Serve();
  MmcDrive& drive_;
  std::string path_;
  int listenFd_ = -1;
  int wakeFd_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace sim
