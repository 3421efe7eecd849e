/*
 * Passes bytes from a writer to a reader through one circular vector, with read_ and write_ as
 * indices taken modulo its size. Writes and reads are all or nothing: they return false at once
 * and change nothing when space or data falls short. Every change to the indices or a watermark
 * ends by updating the events under the same lock, so a waiter sees a state that matches the ring.
 */
#include "pcaudio/pccd_ring_buffer.h"

#include <algorithm>
#include <cstring>

namespace pcaudio {

CPccdRingBuffer::CPccdRingBuffer()
    : freeEvent_(std::make_shared<plat::Event>(true, true)),
      dataEvent_(std::make_shared<plat::Event>(true, false)) {}

bool CPccdRingBuffer::Allocate(size_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  buffer_.clear();
  buffer_.shrink_to_fit();
  write_ = read_ = 0;
  // A single byte could hold no data, as one byte stays unused. The old buffer is already gone
  // when this fails.
  if (size == 1) return false;
  buffer_.assign(size, 0);
  UpdateEventsLocked();
  return true;
}

void CPccdRingBuffer::Free() { Allocate(0); }

void CPccdRingBuffer::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  write_ = read_ = 0;
  UpdateEventsLocked();
}

bool CPccdRingBuffer::HasBuffer() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !buffer_.empty();
}

size_t CPccdRingBuffer::DataLocked() const {
  // Adding the size first keeps the unsigned subtraction from wrapping: with size 10, write_ 2 and
  // read_ 7, (2 + 10 - 7) % 10 gives 5. Equal indices mean empty, which is why the ring may never
  // fill completely.
  return buffer_.empty() ? 0 : (write_ + buffer_.size() - read_) % buffer_.size();
}

size_t CPccdRingBuffer::GetDataSize() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return DataLocked();
}

size_t CPccdRingBuffer::GetFreeSize() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return buffer_.empty() ? 0 : buffer_.size() - DataLocked() - 1;
}

bool CPccdRingBuffer::Write(const uint8_t* source, size_t length) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (buffer_.empty() || buffer_.size() - DataLocked() - 1 < length) return false;
  // With size 10, write_ 8 and length 5, two bytes go to the end and three to the start, leaving
  // write_ at 3. Without a wrap the second copy has length 0.
  size_t first = std::min(length, buffer_.size() - write_);
  std::memcpy(buffer_.data() + write_, source, first);
  std::memcpy(buffer_.data(), source + first, length - first);
  write_ = (write_ + length) % buffer_.size();
  UpdateEventsLocked();
  return true;
}

bool CPccdRingBuffer::Read(uint8_t* destination, size_t length) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (buffer_.empty() || DataLocked() < length) return false;
  size_t first = std::min(length, buffer_.size() - read_);
  std::memcpy(destination, buffer_.data() + read_, first);
  std::memcpy(destination + first, buffer_.data(), length - first);
  read_ = (read_ + length) % buffer_.size();
  UpdateEventsLocked();
  return true;
}

plat::Event* CPccdRingBuffer::SetFreeWatermark(size_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  freeMark_ = bytes;
  // Updated at once, so the returned event already reflects the new mark. The ring keeps ownership
  // of it.
  UpdateEventsLocked();
  return freeEvent_.get();
}

plat::Event* CPccdRingBuffer::SetDataWatermark(size_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  dataMark_ = bytes;
  UpdateEventsLocked();
  return dataEvent_.get();
}

void CPccdRingBuffer::UpdateEventsLocked() {
  if (buffer_.empty()) return;
  size_t data = DataLocked();
  size_t free = buffer_.size() - data - 1;
  if (free >= freeMark_) freeEvent_->Set(); else freeEvent_->Reset();
  if (data >= dataMark_) dataEvent_->Set(); else dataEvent_->Reset();
}

}  // namespace pcaudio
