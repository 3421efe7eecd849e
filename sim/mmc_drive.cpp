/*
 * Turns a list of track lengths into a synthetic CD (table of contents, CD-TEXT packs, and sector
 * data computed on demand) and answers SCSI command blocks from it. CdImage builds its tables
 * once, in its constructor. MmcDrive keeps the current image, the tray, the pending media event
 * and the fault settings behind one mutex; Command dispatches each block and hands disc reads to
 * MediaCommand with the lock held. MmcDriveServer runs one thread that takes a connection, passes
 * its one command to the drive and sends the answer back, until Stop wakes it through a pipe.
 */
#include "sim/mmc_drive.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace sim {

namespace {

// 588 samples of 4 bytes fill the 2352 bytes of kSectorBytes, so the two must change together.
constexpr uint32_t kSamplesPerSector = 588;

// LBA 0 lies at 00:02:00, hence the 150 added frames, at 75 frames a second. LBA 11400 gives f =
// 11550, which is 02:34:00.
void Msf(uint32_t lba, uint8_t* out) {
  uint32_t f = lba + 150;
  out[0] = static_cast<uint8_t>(f / 4500);
  out[1] = static_cast<uint8_t>(f / 75 % 60);
  out[2] = static_cast<uint8_t>(f % 75);
}

uint32_t Be(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 3; i >= 0; --i, v >>= 8) p[i] = static_cast<uint8_t>(v);
}

// CRC of a CD-TEXT pack: CCITT polynomial over the first 16 bytes, inverted.
uint16_t PackCrc(const uint8_t* p) {
  uint16_t crc = 0;
  for (int i = 0; i < 16; ++i) {
    crc ^= static_cast<uint16_t>(p[i] << 8);
    for (int b = 0; b < 8; ++b) crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021)
                                                     : static_cast<uint16_t>(crc << 1);
  }
  return static_cast<uint16_t>(~crc);
}

constexpr uint8_t kLanguages[2] = {0x09, 0x69};  // English, Japanese

// Block 1 is double-byte (Shift-JIS): katakana "TO-N" and "SHIMU".
const std::string kJpTone = "\x83\x67\x81\x5B\x83\x93";
const std::string kJpSim = "\x83\x56\x83\x80";

}  // namespace

CdImageSpec CdImageSpec::Audio(int count, double seconds) {
  CdImageSpec spec;
  // Each track is one sector longer than the one before, so no two lengths are equal: Audio(3, 2)
  // gives 150, 151 and 152 sectors.
  for (int i = 0; i < count; ++i) {
    spec.tracks.push_back({static_cast<uint32_t>(seconds * 75) + static_cast<uint32_t>(i), 0x00, 1});
  }
  // The modulo picks the second track, or the first when it is the only one (1 % 1 = 0); the test
  // before it avoids a modulo by zero.
  if (!spec.tracks.empty()) spec.tracks[1 % spec.tracks.size()].control = 0x02;  // copy permitted
  return spec;
}

CdImageSpec CdImageSpec::Mixed(double seconds) {
  CdImageSpec spec = Audio(9, seconds);
  spec.tracks[5].control = 0x04;
  return spec;
}

CdImageSpec CdImageSpec::TwoSessions(int count, double seconds) {
  CdImageSpec spec = Audio(count, seconds);
  spec.tracks.push_back({static_cast<uint32_t>(seconds * 75), 0x04, 2});
  return spec;
}

// Lays the tracks end to end from LBA 0 and adds the gap where the session number changes.
// TwoSessions(2, 2) has 150, 151 and 150 sectors, so its tracks start at 0, 150 and 301 + 11400 =
// 11701.
CdImage::CdImage(CdImageSpec spec) : spec_(std::move(spec)) {
  uint32_t lba = 0;
  uint8_t session = 1;
  for (const auto& t : spec_.tracks) {
    if (t.session != session) {
      lba += kSessionGap;
      session = t.session;
    }
    starts_.push_back(lba);
    lba += t.sectors;
  }
  // Reads starts_ through TrackStart and TrackEnd, so it must come after the layout loop.
  BuildToc();
  BuildCdText();
}

int CdImage::TrackAt(uint32_t lba) const {
  for (int t = 1; t <= TrackCount(); ++t) {
    if (lba >= TrackStart(t) && lba < TrackEnd(t)) return t;
  }
  // Reached for the gap between sessions and for sectors past the last track.
  return 0;
}

void CdImage::Sector(uint32_t lba, uint8_t* out) const {
  int track = TrackAt(lba);
  if (track == 0 || (spec_.tracks[static_cast<size_t>(track - 1)].control & 0x04)) {
    for (uint32_t i = 0; i < kSectorBytes; ++i) out[i] = static_cast<uint8_t>(lba + i);
    return;
  }
  const double kTwoPi = 6.283185307179586;
  // Track 1 sounds at 550 Hz on the left and half as high again, 825 Hz, on the right.
  double f = 440.0 + 110.0 * track;
  for (uint32_t i = 0; i < kSamplesPerSector; ++i) {
    // Samples are counted from LBA 0, not from the start of a read, so the wave runs on across
    // sector borders and a sector's bytes do not depend on how the reads are split.
    double n = static_cast<double>(lba) * kSamplesPerSector + i;
    // The offsets (0 to 12 on the left, 0 to 6 on the right) differ between neighbouring sectors;
    // the peaks stay far inside 16 bits.
    auto left = static_cast<int16_t>(std::lround(9000 * std::sin(kTwoPi * f * n / 44100)) + lba % 13);
    auto right = static_cast<int16_t>(std::lround(7000 * std::sin(kTwoPi * 1.5 * f * n / 44100)) - lba % 7);
    out[i * 4 + 0] = static_cast<uint8_t>(left);
    out[i * 4 + 1] = static_cast<uint8_t>(static_cast<uint16_t>(left) >> 8);
    out[i * 4 + 2] = static_cast<uint8_t>(right);
    out[i * 4 + 3] = static_cast<uint8_t>(static_cast<uint16_t>(right) >> 8);
  }
}

// Writes 11-byte entries session by session: first track, last track, lead-out, then the tracks
// themselves. The inner loop runs from a session's first to its last track, so the tracks of a
// session must be adjacent in the spec.
void CdImage::BuildToc() {
  std::vector<uint8_t> d;
  auto add = [&](uint8_t session, uint8_t control, uint8_t point, const uint8_t pm[3]) {
    uint8_t e[11] = {session, static_cast<uint8_t>(0x10 | control), 0, point, 0, 0, 0, 0,
                     pm[0], pm[1], pm[2]};
    d.insert(d.end(), e, e + 11);
  };
  uint8_t lastSession = 1;
  for (const auto& t : spec_.tracks) lastSession = std::max(lastSession, t.session);
  for (uint8_t s = 1; s <= lastSession; ++s) {
    int first = 0, last = 0;
    for (int t = 1; t <= TrackCount(); ++t) {
      if (spec_.tracks[static_cast<size_t>(t - 1)].session != s) continue;
      if (!first) first = t;
      last = t;
    }
    if (!first) continue;
    uint8_t cf = spec_.tracks[static_cast<size_t>(first - 1)].control;
    uint8_t cl = spec_.tracks[static_cast<size_t>(last - 1)].control;
    uint8_t a0[3] = {static_cast<uint8_t>(first), 0, 0};
    uint8_t a1[3] = {static_cast<uint8_t>(last), 0, 0};
    uint8_t a2[3];
    Msf(TrackEnd(last), a2);
    add(s, cf, 0xA0, a0);
    add(s, cl, 0xA1, a1);
    add(s, cl, 0xA2, a2);
    for (int t = first; t <= last; ++t) {
      uint8_t m[3];
      Msf(TrackStart(t), m);
      add(s, spec_.tracks[static_cast<size_t>(t - 1)].control, static_cast<uint8_t>(t), m);
    }
  }
  toc_.assign(4, 0);
  // The length field does not count its own two bytes, but does count the two session numbers
  // after it. One track gives 4 entries, so 44 + 2 = 46 in a table of 48 bytes.
  toc_[0] = static_cast<uint8_t>((d.size() + 2) >> 8);
  toc_[1] = static_cast<uint8_t>(d.size() + 2);
  toc_[2] = 1;
  toc_[3] = lastSession;
  toc_.insert(toc_.end(), d.begin(), d.end());
}

std::string CdImage::Text(int block, int packType, int track) const {
  if (block == 0) {
    if (!spec_.englishText) return {};
    // Must precede the generated titles, which would otherwise answer for the disc as well.
    if (packType == 0x80 && !track && !spec_.discTitle.empty()) return spec_.discTitle;
    if (packType == 0x80) return track ? "Tone " + std::to_string(track) : "Tone Disc";
    if (packType == 0x81) return track ? "Sim Band" : "Tavrel Sim";
  } else if (block == 1) {
    if (packType == 0x80) {
      if (!track) return kJpTone;
      std::string s = kJpTone;
      // Each decimal digit becomes a two-byte full-width character: track 12 adds 82 50 82 51.
      for (char c : std::to_string(track)) s += std::string{'\x82', static_cast<char>(0x4F + c - '0')};
      return s;
    }
    if (packType == 0x81) return kJpSim;
  }
  return {};
}

void CdImage::BuildCdText() {
  cdText_.clear();
  // Leaves the data empty, which makes MediaCommand refuse the CD-TEXT format.
  if (!spec_.cdText) return;
  std::vector<uint8_t> packs;
  for (int block = 0; block < 2; ++block) {
    bool dbcc = block == 1;
    size_t width = dbcc ? 2 : 1;
    int seq = 0;
    // Byte 3 holds the double-byte flag in bit 7, the block number above bit 3 and the character
    // position below: block 1, position 3 gives 0x93. The sequence number restarts with each
    // block.
    auto emit = [&](uint8_t type, uint8_t track, uint8_t pos, const uint8_t* text) {
      uint8_t p[18] = {type, track, static_cast<uint8_t>(seq++),
                       static_cast<uint8_t>((dbcc ? 0x80 : 0) | (block << 4) | std::min<int>(pos, 15))};
      std::memcpy(p + 4, text, 12);
      uint16_t crc = PackCrc(p);
      p[16] = static_cast<uint8_t>(crc >> 8);
      p[17] = static_cast<uint8_t>(crc);
      packs.insert(packs.end(), p, p + 18);
    };
    int counts[2] = {0, 0};
    for (uint8_t type : {uint8_t{0x80}, uint8_t{0x81}}) {
      // Three parallel lists: every text byte with its track and its character position. All texts
      // of a type run on in one stream cut every 12 bytes, and a pack's header describes its first
      // byte. "Tavrel Sim" and its zero take 11 bytes, so the next pack starts at track 1,
      // position 1.
      std::vector<uint8_t> stream, owner, position;
      for (int t = 0; t <= TrackCount(); ++t) {
        std::string s = Text(block, type, t);
        // The terminator is one character wide, so two bytes in block 1. An empty text still gets
        // one, which keeps the following tracks in step.
        s.append(width, '\0');
        for (size_t i = 0; i < s.size(); ++i) {
          stream.push_back(static_cast<uint8_t>(s[i]));
          owner.push_back(static_cast<uint8_t>(t));
          position.push_back(static_cast<uint8_t>(std::min<size_t>(i / width, 15)));
        }
      }
      for (size_t at = 0; at < stream.size(); at += 12) {
        uint8_t text[12] = {};
        std::memcpy(text, stream.data() + at, std::min<size_t>(12, stream.size() - at));
        emit(type, owner[at], position[at], text);
        ++counts[type - 0x80];
      }
    }
    uint8_t size0[12] = {static_cast<uint8_t>(dbcc ? 0x80 : 0x00), 1,
                         static_cast<uint8_t>(TrackCount()), 0,
                         static_cast<uint8_t>(counts[0]), static_cast<uint8_t>(counts[1])};
    // Computed before the three size packs are emitted, so seq + 2 is the number of this block's
    // last pack: after packs 0 to 4, seq is 5 and the size packs become 5, 6 and 7.
    uint8_t size1[12] = {0, 0, 0, 0, 0, 0, 0, 3, static_cast<uint8_t>(seq + 2)};
    uint8_t size2[12] = {0, 0, 0, 0, kLanguages[0], kLanguages[1]};
    emit(0x8F, 0, 0, size0);
    emit(0x8F, 1, 0, size1);
    emit(0x8F, 2, 0, size2);
  }
  cdText_.assign(4, 0);
  cdText_[0] = static_cast<uint8_t>((packs.size() + 2) >> 8);
  cdText_[1] = static_cast<uint8_t>(packs.size() + 2);
  cdText_.insert(cdText_.end(), packs.begin(), packs.end());
}

MmcDrive::MmcDrive(CdImageSpec spec) : image_(std::move(spec)) {}

CdImage MmcDrive::Image() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return image_;
}

void MmcDrive::SetSpeed(double times) {
  std::lock_guard<std::mutex> lock(mutex_);
  speed_ = times;
}

void MmcDrive::SetUnreadable(uint32_t firstLba, uint32_t lastLba) {
  std::lock_guard<std::mutex> lock(mutex_);
  badFirst_ = firstLba;
  badLast_ = lastLba;
}

// Works even while removal is prevented, unlike the eject command. An event is left only when the
// tray really moves, and a newer event replaces one not yet fetched.
void MmcDrive::OpenTray() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!trayOpen_) pendingMediaEvent_ = 3;
  trayOpen_ = true;
}

void MmcDrive::CloseTray() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (trayOpen_) pendingMediaEvent_ = 2;
  trayOpen_ = false;
}

void MmcDrive::ChangeDisc(CdImageSpec spec) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A read already under way keeps its own copy of the old image.
  image_ = CdImage(std::move(spec));
  pendingMediaEvent_ = 2;
}

void MmcDrive::SetNoEventStatus(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  noEvents_ = on;
}

void MmcDrive::SetCapabilityBits(bool cddaCommands, bool accurateStream) {
  std::lock_guard<std::mutex> lock(mutex_);
  cddaBit_ = cddaCommands;
  accurateBit_ = accurateStream;
}

bool MmcDrive::TrayOpen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return trayOpen_;
}

bool MmcDrive::RemovalPrevented() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return prevent_;
}

std::vector<std::vector<uint8_t>> MmcDrive::CdbLog() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_;
}

void MmcDrive::ClearCdbLog() {
  std::lock_guard<std::mutex> lock(mutex_);
  log_.clear();
}

MmcDrive::Answer MmcDrive::Fail(uint8_t key, uint8_t asc, uint8_t ascq) {
  Answer a;
  a.status = 2;
  a.sense[0] = 0x70;
  a.sense[2] = key;
  // Counts the bytes after byte 7, which makes the 18 bytes of senseLength.
  a.sense[7] = 10;
  a.sense[12] = asc;
  a.sense[13] = ascq;
  a.senseLength = 18;
  return a;
}

MmcDrive::Answer MmcDrive::Command(const uint8_t* cdb, size_t cdbLength, uint8_t* data,
                                   size_t length) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (cdbLength < 6 || cdbLength > 16) return Fail(0x05, 0x20, 0x00);
  // Logged before the dispatch, so refused commands appear too, except those with an invalid
  // length.
  log_.emplace_back(cdb, cdb + cdbLength);
  if (length) std::memset(data, 0, length);
  auto reply = [&](const uint8_t* answer, size_t size, size_t allocation) {
    Answer a;
    // An answer is cut to the shortest of three: its own size, the allocation length in the
    // command block and the caller's buffer.
    a.length = std::min({size, allocation, length});
    std::memcpy(data, answer, a.length);
    return a;
  };
  switch (cdb[0]) {
    case 0x12: {  // INQUIRY
      uint8_t q[36] = {0x05, 0x80, 0x05, 0x02, 31};
      // Fills q exactly: 8 bytes of vendor, 16 of product and 4 of revision after the 8-byte
      // header.
      std::memcpy(q + 8, "TAVSIM  EMULATED CD-ROM 1.00", 28);
      return reply(q, sizeof(q), cdb[4]);
    }
    case 0x00:  // TEST UNIT READY
      return trayOpen_ ? Fail(0x02, 0x3A, 0x02) : Answer{};
    case 0x1E:  // PREVENT ALLOW MEDIUM REMOVAL
      prevent_ = cdb[4] & 1;
      return Answer{};
    case 0x1B: {  // START STOP UNIT
      // The load/eject and start bits together: 2 ejects, 3 loads, 1 starts the disc; 0 stops it
      // and changes nothing here.
      uint8_t op = cdb[4] & 3;
      if (op == 2) {
        if (prevent_) return Fail(0x05, 0x53, 0x02);
        if (!trayOpen_) pendingMediaEvent_ = 3;
        trayOpen_ = true;
      } else if (op == 3) {
        if (trayOpen_) pendingMediaEvent_ = 2;
        trayOpen_ = false;
      } else if (op == 1 && trayOpen_) {
        return Fail(0x02, 0x3A, 0x02);
      }
      return Answer{};
    }
    case 0x5A: {  // MODE SENSE(10)
      if ((cdb[2] & 0x3F) != 0x2A) return Fail(0x05, 0x24, 0x00);
      uint8_t m[36] = {0, 34};
      m[8] = 0x2A;
      m[9] = 26;
      m[10] = 0x03;
      m[12] = 0x70;
      // Only what the drive claims about itself; READ CD works the same whatever these bits say.
      m[13] = static_cast<uint8_t>(0x70 | (cddaBit_ ? 1 : 0) | (accurateBit_ ? 2 : 0));
      m[14] = 0x29;
      return reply(m, sizeof(m), Be(cdb + 7, 2));
    }
    case 0x4A: {  // GET EVENT STATUS NOTIFICATION
      if (noEvents_ || !(cdb[1] & 1)) return Fail(0x05, 0x20, 0x00);
      uint8_t e[8] = {0, 2, 0x80, 0x10};
      // The event is cleared only when the host asks for the media class, so it is told once.
      // Other classes get just the 4-byte header.
      if (cdb[4] & 0x10) {
        e[1] = 6;
        e[2] = 4;
        e[4] = pendingMediaEvent_;
        e[5] = static_cast<uint8_t>(trayOpen_ ? 1 : 2);
        pendingMediaEvent_ = 0;
      }
      return reply(e, e[1] + 2u, Be(cdb + 7, 2));
    }
    case 0x43:
    case 0xBE:
      if (trayOpen_) return Fail(0x02, 0x3A, 0x02);
      return MediaCommand(cdb, data, length, lock);
    default:
      return Fail(0x05, 0x20, 0x00);
  }
}

// Entered and left with the lock held; it is released only while a read waits and fills the
// buffer.
MmcDrive::Answer MmcDrive::MediaCommand(const uint8_t* cdb, uint8_t* data, size_t length,
                                        std::unique_lock<std::mutex>& lock) {
  if (cdb[0] == 0x43) {  // READ TOC/PMA/ATIP
    uint8_t format = cdb[2] & 0x0F;
    const std::vector<uint8_t>* answer = nullptr;
    if (format == 2 && (cdb[1] & 0x02)) answer = &image_.FullToc();
    if (format == 5) answer = &image_.CdText();
    // An image without CD-TEXT is refused in the same way as an unsupported format.
    if (!answer || answer->empty()) return Fail(0x05, 0x24, 0x00);
    Answer a;
    a.length = std::min<size_t>({answer->size(), Be(cdb + 7, 2), length});
    std::memcpy(data, answer->data(), a.length);
    return a;
  }
  // READ CD: CD-DA user data only.
  uint32_t lba = Be(cdb + 2, 4);
  uint32_t count = Be(cdb + 6, 3);
  uint8_t expected = (cdb[1] >> 2) & 7;
  if (cdb[9] != 0x10 || cdb[10] != 0 || (expected != 0 && expected != 1)) {
    return Fail(0x05, 0x24, 0x00);
  }
  // Widened before multiplying, as a 24-bit count times 2352 does not fit 32 bits. A read too
  // large for the buffer is refused, not shortened.
  if (static_cast<size_t>(count) * kSectorBytes > length) return Fail(0x05, 0x24, 0x00);
  // Every sector is checked before data is produced, so a read running into a session gap fails as
  // a whole.
  for (uint32_t i = 0; i < count; ++i) {
    int track = image_.TrackAt(lba + i);
    if (track == 0) return Fail(0x05, 0x21, 0x00);
    if (expected == 1 && (image_.Spec().tracks[static_cast<size_t>(track - 1)].control & 0x04)) {
      return Fail(0x05, 0x64, 0x00);
    }
  }
  // The bad range includes its last sector, the read ends before lba + count. Reading 10 sectors
  // from 100 touches a range starting at 109 but not one starting at 110. The initial 1 and 0
  // match nothing.
  bool bad = badFirst_ <= badLast_ && lba <= badLast_ && lba + count > badFirst_;
  // Taken under the lock, so a disc or speed change during the wait does not affect this read.
  CdImage image = image_;
  double speed = speed_;
  lock.unlock();
  if (speed > 0) {
    // 15 sectors at 4x take 15 / 300 s, or 50 ms. Unreadable sectors cost the same time, since the
    // failure comes after the wait.
    std::this_thread::sleep_for(std::chrono::microseconds(
        static_cast<int64_t>(count * 1e6 / (75.0 * speed))));
  }
  if (bad) {
    lock.lock();
    return Fail(0x03, 0x11, 0x05);
  }
  for (uint32_t i = 0; i < count; ++i) image.Sector(lba + i, data + i * kSectorBytes);
  sectorsRead_ += count;
  Answer a;
  a.length = static_cast<size_t>(count) * kSectorBytes;
  lock.lock();
  return a;
}

MmcDriveServer::~MmcDriveServer() { Stop(); }

bool MmcDriveServer::Start(const std::string& socketPath) {
  Stop();
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The path needs room for its terminating zero, which the copy below includes.
  if (socketPath.size() >= sizeof(addr.sun_path)) return false;
  std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
  ::unlink(socketPath.c_str());
  listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
      ::listen(listenFd_, 8) != 0 || ::pipe2(wakeFd_, O_CLOEXEC) != 0) {
    // Closes whichever descriptors were opened before the failing step.
    Stop();
    return false;
  }
  path_ = socketPath;
  thread_ = std::thread([this] { Serve(); });
  return true;
}

// May be called repeatedly or without a Start: each step first checks that there is something to
// undo.
void MmcDriveServer::Stop() {
  if (thread_.joinable()) {
    char c = 0;
    (void)!::write(wakeFd_[1], &c, 1);
    // Serve looks at the pipe only between connections, so this waits for the command in progress.
    // The descriptors are closed afterwards because the thread still uses them.
    thread_.join();
  }
  for (int* fd : {&listenFd_, &wakeFd_[0], &wakeFd_[1]}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
}

namespace {
bool ReadAll(int fd, uint8_t* p, size_t n) {
  while (n) {
    ssize_t r = ::read(fd, p, n);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}
bool WriteAll(int fd, const uint8_t* p, size_t n) {
  while (n) {
    // MSG_NOSIGNAL turns a client that has gone away into an error return in place of a SIGPIPE
    // that would end the process.
    ssize_t r = ::send(fd, p, n, MSG_NOSIGNAL);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}
}  // namespace

void MmcDriveServer::Serve() {
  std::vector<uint8_t> buffer;
  for (;;) {
    pollfd p[2] = {{listenFd_, POLLIN, 0}, {wakeFd_[0], POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) continue;
    if (p[1].revents) return;
    if (!(p[0].revents & POLLIN)) continue;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // One length byte, 16 command bytes and two 4-byte numbers; the last of these, the time-out,
    // is not used.
    uint8_t request[25];
    if (ReadAll(fd, request, sizeof(request)) && request[0] >= 1 && request[0] <= 16) {
      // Buffers are capped at 16 MiB; a READ CD that needs more then fails the size check in
      // MediaCommand.
      size_t length = std::min<size_t>(Be(request + 17, 4), 16u << 20);
      buffer.assign(length, 0);
      MmcDrive::Answer a = drive_.Command(request + 1, request[0], buffer.data(), length);
      uint8_t head[9];
      // Check condition, status 2, is sent as 2 - 1024 = -1022, or FF FF FC 02 on the wire.
      Put32(head, a.status ? static_cast<uint32_t>(static_cast<int32_t>(a.status) - 1024) : 0);
      Put32(head + 4, static_cast<uint32_t>(a.length));
      head[8] = static_cast<uint8_t>(a.senseLength);
      if (WriteAll(fd, head, sizeof(head)) && WriteAll(fd, buffer.data(), a.length)) {
        WriteAll(fd, a.sense, a.senseLength);
      }
    }
    ::close(fd);
  }
}

}  // namespace sim
