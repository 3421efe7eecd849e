#pragma once
// CPccdRingBuffer: a byte ring with two watermark events. The ring holds at
// most size - 1 bytes. After every change the free-space event is set
// exactly when free space >= its watermark, the data event exactly when the
// data >= its watermark (both manual-reset; without a buffer neither is
// touched).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/sync.h"

namespace pcaudio {

class CPccdRingBuffer {
 public:
  CPccdRingBuffer();
  virtual ~CPccdRingBuffer() = default;

  // Size 0 leaves no buffer and succeeds; size 1 fails.
  bool Allocate(size_t size);
  void Free();
  void Clear();
  bool HasBuffer() const;
  bool Write(const uint8_t* source, size_t length);
  bool Read(uint8_t* destination, size_t length);
  size_t GetDataSize() const;
  size_t GetFreeSize() const;
  plat::Event* SetFreeWatermark(size_t bytes);
  plat::Event* SetDataWatermark(size_t bytes);
  plat::Event& FreeEvent() { return *freeEvent_; }
  plat::Event& DataEvent() { return *dataEvent_; }

 private:
  size_t DataLocked() const;
  void UpdateEventsLocked();
  mutable std::mutex mutex_;
  std::shared_ptr<plat::Event> freeEvent_;
  std::shared_ptr<plat::Event> dataEvent_;
  size_t freeMark_ = 0, dataMark_ = 0;
  std::vector<uint8_t> buffer_;
  size_t write_ = 0, read_ = 0;
};

}  // namespace pcaudio
