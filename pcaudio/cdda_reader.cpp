/*
 * Moves a range of raw audio sectors from a drive into a ring buffer, a bounded number per call. A
 * caller sets the address, the range and the sectors per call, which also sizes the sector buffer;
 * ReadCDDA then goes on from the stored position. It advances that position only by sectors the
 * ring took, so the next call resumes there. The lock is recursive because these methods call one
 * another while holding it.
 */
#include "pcaudio/cdda_reader.h"

#include <algorithm>

#include "pcaudio/disc_address.h"
#include "pcaudio/pccd_ring_buffer.h"
#include "platform/core/clock.h"

namespace pcaudio {

using Lock = std::lock_guard<std::recursive_mutex>;

CCddaReader::CCddaReader() : device_(kNoDevice) {}

CCddaReader::~CCddaReader() {
  Lock lock(lock_);
  sectors_.clear();
}

void CCddaReader::SetTimeout(uint32_t ms) { Lock lock(lock_); timeout_ = ms; }
int32_t CCddaReader::GetAddress() const { Lock lock(lock_); return device_.GetAddress(); }
void CCddaReader::SetAddress(int32_t address) { Lock lock(lock_); device_.SetAddress(address); }
int32_t CCddaReader::GetPosition() const { Lock lock(lock_); return position_; }
void CCddaReader::SetPosition(int32_t sector) { Lock lock(lock_); position_ = sector; }
int32_t CCddaReader::GetEnd() const { Lock lock(lock_); return end_; }
void CCddaReader::SetEnd(int32_t sector) { Lock lock(lock_); end_ = sector; }
int CCddaReader::GetShortReadCount() const { Lock lock(lock_); return shortReads_; }
void CCddaReader::SetShortReadLimit(int n) { Lock lock(lock_); shortReadLimit_ = static_cast<uint8_t>(n); }

int CCddaReader::SetSectorsPerCall(int n) {
  Lock lock(lock_);
  sectorsPerCall_ = std::max(n, 0);
  // The buffer holds one request at most: n = 40 gives room for 15 sectors, and ReadCDDA then goes
  // round with 15, 15 and 10. Zero or less empties it, and ReadCDDA returns -1.
  AllocSectorBuffer(static_cast<size_t>(std::min(sectorsPerCall_, int{kSectorsPerRequest})) * kSectorBytes);
  return 1;
}

void CCddaReader::AllocSectorBuffer(size_t bytes) {
  Lock lock(lock_);
  sectors_.assign(bytes, 0);
  sectors_.shrink_to_fit();
}

int CCddaReader::ProbeSector() {
  Lock lock(lock_);
  if (sectors_.size() < static_cast<size_t>(kSectorBytes)) AllocSectorBuffer(kSectorBytes);
  return ReadSectors(sectors_.data(), position_, 1) == 0 ? 1 : 0;
}

int CCddaReader::ReadSectors(uint8_t* buffer, int32_t sector, int count) {
  Lock lock(lock_);
  int left = count;
  while (left > 0) {
    int n = std::min(left, int{kSectorsPerRequest});
    size_t bytes = static_cast<size_t>(n) * kSectorBytes;
    if (!device_.ReadCd(static_cast<uint32_t>(sector), static_cast<uint32_t>(n), kReadCdAudioFlags,
                        buffer, bytes, timeout_)) {
      // A failed request counts as wholly unread: with count 20 and the second request failing, 5
      // is returned.
      break;
    }
    plat::Sleep(1);
    buffer += bytes;
    sector += n;
    left -= n;
  }
  return left;
}

int CCddaReader::ReadCDDA(CPccdRingBuffer& ring) {
  Lock lock(lock_);
  if (sectorsPerCall_ == 0) return -1;
  // The end sector is included: position 100 and end 109 leave 10. Past the end the loop is
  // skipped and the result is 0.
  int toRead = std::min(sectorsPerCall_, end_ - position_ + 1);
  int chunk = static_cast<int>(sectors_.size() / kSectorBytes);
  if (chunk == 0) return -1;
  while (toRead > 0) {
    chunk = std::min(chunk, toRead);
    size_t bytes = static_cast<size_t>(chunk) * kSectorBytes;
    // Room is checked before reading, so a full ring costs no disc access.
    if (ring.GetFreeSize() < bytes) return toRead;
    int read = chunk - ReadSectors(sectors_.data(), position_, chunk);
    if (read > 0 && !ring.Write(sectors_.data(), static_cast<size_t>(read) * kSectorBytes)) {
      return toRead;
    }
    position_ += read;
    toRead -= read;
    // Counts short reads in a row, as a full chunk resets it. A limit of 0 turns the check off.
    shortReads_ = read < chunk ? static_cast<uint8_t>(shortReads_ + 1) : 0;
    if (shortReads_ >= shortReadLimit_ && shortReadLimit_ != 0 && read < chunk) return -1;
    chunk = static_cast<int>(sectors_.size() / kSectorBytes);
  }
  return 0;
}

}  // namespace pcaudio
