/*
 * Moves audio from a ring buffer to a PCM sink on a writer thread and counts the bytes written and
 * heard. In each turn the writer waits for a block in the ring, then for a free sink buffer, and
 * copies the block into it; the sink's notice frees the buffer again and advances the played
 * count. Prepare opens the sink, while Stop and SetPosition close it, so further playing needs
 * another Prepare. Other threads push the writer out of its turn with an event before they change
 * the sink or the flush mode.
 */
#include "pcaudio/pccd_output.h"

#include <cstring>

#include "platform/core/clock.h"

namespace pcaudio {

using DeviceLock = std::lock_guard<std::recursive_mutex>;

CPccdOutput::CPccdOutput(plat::PcmSinkFactory sinks)
    : sinks_(std::move(sinks)),
      abort_(std::make_shared<plat::Event>(true, false)),
      openEvent_(std::make_shared<plat::Event>(true, false)),
      hold_(std::make_shared<plat::Event>(true, false)) {
  writer_ = std::thread([this] { WriterLoop(); });
}

CPccdOutput::~CPccdOutput() {
  // The writer ends at the top of its next turn; the abort event stays set
  // until it has, so it cannot block again on the open event.
  {
    abort_->Set();
    std::lock_guard<std::mutex> lock(writerLock_);
    stopRequest_ = true;
  }
  writer_.join();
  abort_->Reset();
  DeviceLock lock(deviceLock_);
  UnprepareWaveOut();
}

void CPccdOutput::WriterLoop() {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(writerLock_);
      if (stopRequest_) break;
      // The hold event ends this wait too: SetFlushFlag on a closed output
      // would otherwise wait for the writer lock until the next open.
      if (plat::WaitForAny({openEvent_.get(), abort_.get(), hold_.get()}, plat::kInfinite) == 0) {
        // With the flush flag a single byte wakes the writer, so the tail of a range that is
        // shorter than a block still gets out.
        plat::Event* data = SetDataWatermark(flush_ ? 1 : size_);
        if (plat::WaitForAny({data, abort_.get(), hold_.get()}, plat::kInfinite) == 0) {
          if (!WriteFromBuffer(flush_)) plat::Sleep(10);
        }
      }
    }
    while (hold_->IsSet()) plat::Sleep(1);
    while (abort_->IsSet() && !stopRequest_) plat::Sleep(10);
  }
  stopRequest_ = false;
}

int CPccdOutput::Prepare(int channels, int bits, int rate, int count, size_t size, int device) {
  DeviceLock lock(deviceLock_);
  // The writer reads the block size in its turn: the values change only
  // while it is held out of it.
  return WithWriterHeld([&] {
    channels_ = channels;
    bits_ = bits;
    rate_ = rate;
    count_ = count;
    size_ = size;
    device_ = device;
    return PrepareWaveOut();
  });
}

int CPccdOutput::Unprepare() {
  DeviceLock lock(deviceLock_);
  return WithWriterHeld([this] { return UnprepareWaveOut(); });
}

template <typename F>
int CPccdOutput::WithWriterHeld(F f) {
  // The caller holds the device lock. While the abort event is set the writer sleeps at the end of
  // its loop and cannot retake writerLock_ before f runs. f must not come back here, as
  // writerLock_ is not recursive.
  abort_->Set();  // the writer leaves its waits and its turn
  int result;
  {
    std::lock_guard<std::mutex> writer(writerLock_);
    result = f();
  }
  abort_->Reset();
  return result;
}

int CPccdOutput::PrepareWaveOut() {
  UnprepareWaveOut();
  if (count_ < 1 || size_ == 0 || !sinks_) return 0;
  std::unique_ptr<plat::PcmSink> sink = sinks_(device_);
  plat::PcmFormat format{channels_, bits_, rate_};
  if (!sink) return 0;
  hdrBuf_.assign(static_cast<size_t>(count_) * size_, 0);
  block_.assign(size_, 0);
  nextHeader_ = 0;
  // OnBufferDone uses the semaphore and both events, so they must exist before Open. The open
  // event comes last because it lets the writer in.
  semReady_ = std::make_shared<plat::Semaphore>(count_, count_);
  evtWoEnd_ = std::make_shared<plat::Event>(true, true);
  evtWoDone_ = std::make_shared<plat::Event>(true, true);
  if (!sink->Open(format, count_, size_, [this](int, bool played) { OnBufferDone(played); })) {
    hdrBuf_.clear();
    semReady_.reset();
    evtWoEnd_.reset();
    evtWoDone_.reset();
    return 0;
  }
  sink_ = std::move(sink);
  open_ = true;
  openEvent_->Set();
  return 1;
}

int CPccdOutput::UnprepareWaveOut() {
  if (!sink_) return 1;
  openEvent_->Reset();
  open_ = false;
  // Notices can still arrive until Close returns, and OnBufferDone uses the semaphore and events
  // unchecked, so those are released only afterwards.
  sink_->Reset();
  sink_->Close();  // no notice arrives after this
  sink_.reset();
  hdrBuf_.clear();
  semReady_.reset();
  evtWoEnd_.reset();
  evtWoDone_.reset();
  return 1;
}

void CPccdOutput::OnBufferDone(bool played) {
  evtWoDone_->Set();
  int32_t previous = 0;
  semReady_->Release(1, &previous);
  // Release reports the count before it. With 5 buffers and 4 already back, 4 + 1 reaches count_
  // and the event is set; with 3 back it is cleared.
  if (previous + 1 >= count_) evtWoEnd_->Set(); else evtWoEnd_->Reset();
  if (played) {
    std::lock_guard<std::mutex> lock(positionLock_);
    played_ += static_cast<uint32_t>(size_);
  }
}

int CPccdOutput::Pause(int pause) {
  DeviceLock lock(deviceLock_);
  if (!open_ || !sink_) return 0;
  if (pause) {
    if (!sink_->Pause()) return 0;
    paused_ = true;
  } else {
    if (!sink_->Restart()) return 0;
    paused_ = false;
  }
  return 1;
}

int CPccdOutput::Stop() {
  DeviceLock lock(deviceLock_);
  return WithWriterHeld([this] {
    if (!open_) return 0;
    Clear();
    // Taken before Reset; written_ is later pulled back to it, so blocks written but not heard do
    // not stay pending.
    uint32_t position = GetPlayedBytes();
    if (!sink_->Reset()) return 0;
    plat::WaitForSingleObject(*evtWoEnd_, 1000);
    {
      std::lock_guard<std::mutex> pos(positionLock_);
      written_ = played_ = position;
    }
    nextHeader_ = 0;
    paused_ = false;
    UnprepareWaveOut();
    return 1;
  });
}

void CPccdOutput::SetPosition(uint32_t bytes) {
  Stop();
  std::lock_guard<std::mutex> lock(positionLock_);
  played_ = written_ = bytes;
}

uint32_t CPccdOutput::GetPlayedBytes() const {
  std::lock_guard<std::mutex> lock(positionLock_);
  return played_;
}

uint32_t CPccdOutput::GetWrittenBytes() const {
  std::lock_guard<std::mutex> lock(positionLock_);
  return written_;
}

std::shared_ptr<plat::Event> CPccdOutput::GetDrainEvent() {
  DeviceLock lock(deviceLock_);
  return open_ && !paused_ ? evtWoEnd_ : nullptr;
}

void CPccdOutput::SetFlushFlag(bool flush) {
  DeviceLock lock(deviceLock_);
  // While paused the writer may sit in WriteWave waiting for a buffer, a wait the hold event does
  // not end, so taking the writer lock here could block until playing resumes.
  if (paused_) {
    flush_ = flush;
    return;
  }
  hold_->Set();
  {
    std::lock_guard<std::mutex> writer(writerLock_);
    flush_ = flush;
  }
  hold_->Reset();
}

int CPccdOutput::WriteFromBuffer(bool flush) {
  size_t amount = std::min(GetDataSize(), size_);
  // A short tail is padded with zeros: 10000 bytes left give a block with 25280 bytes of silence,
  // and written_ still grows by the full 35280.
  if ((amount < size_ && !flush) || amount == 0) return 0;
  std::memset(block_.data(), 0, block_.size());
  if (!Read(block_.data(), amount)) return 0;
  return WriteWave(block_.data());
}

int CPccdOutput::WriteWave(const uint8_t* block) {
  if (!open_) {
    PrepareWaveOut();  // under the writer lock, as every change of the sink
    if (!open_) return 0;
  }
  if (plat::WaitForAny({semReady_.get(), abort_.get()}, plat::kInfinite) == 0) {
    return WriteWaveNoWait(block) == 0 ? 1 : 0;
  }
  return 1;
}

int CPccdOutput::WriteWaveNoWait(const uint8_t* block) {
  if (!open_ || !sink_) return 5;
  if (hdrBuf_.empty()) return 34;
  uint8_t* header = hdrBuf_.data() + static_cast<size_t>(nextHeader_) * size_;
  std::memcpy(header, block, size_);
  if (!sink_->Write(nextHeader_, header, size_)) return 1;
  nextHeader_ = (nextHeader_ + 1) % count_;
  std::lock_guard<std::mutex> lock(positionLock_);
  written_ += static_cast<uint32_t>(size_);
  return 0;
}

}  // namespace pcaudio
