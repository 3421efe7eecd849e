#pragma once
// CCddaReader reads raw CD-DA sectors (2352 bytes) with READ CD and feeds
// them into the ring buffer of the output. Shared by the play thread, which
// reads, and the callers that set its address, range and time-out: every
// operation takes the reader's lock.
#include <cstdint>
#include <mutex>
#include <vector>

#include "pcaudio/scsi_device.h"

namespace pcaudio {

class CPccdRingBuffer;

inline constexpr uint32_t kSectorsPerRequest = 15;
inline constexpr uint32_t kReadCdAudioFlags = 0x41000;  // CD-DA, user data only

class CCddaReader {
 public:
  CCddaReader();
  virtual ~CCddaReader();
  void SetTimeout(uint32_t ms);
  int32_t GetAddress() const;
  void SetAddress(int32_t address);
  int32_t GetPosition() const;
  void SetPosition(int32_t sector);
  int32_t GetEnd() const;
  void SetEnd(int32_t sector);
  int GetShortReadCount() const;
  void SetShortReadLimit(int n);
  int SetSectorsPerCall(int n);
  int ProbeSector();
  // Read-ahead into the ring: 0 all read, the number of sectors of this call
  // that found no room, or -1 (no sectors per call, or too many short reads).
  int ReadCDDA(CPccdRingBuffer& ring);
  void AllocSectorBuffer(size_t bytes);
  // Reads `count` sectors in requests of at most 15; returns the number not read.
  int ReadSectors(uint8_t* buffer, int32_t sector, int count);

 private:
  mutable std::recursive_mutex lock_;
  CScsiDevice device_;
  uint32_t timeout_ = 5000;
  int32_t position_ = 0;
  int32_t end_ = -1;
  uint8_t shortReads_ = 0;
  uint8_t shortReadLimit_ = 0;
  std::vector<uint8_t> sectors_;
  int sectorsPerCall_ = 0;
};

}  // namespace pcaudio
