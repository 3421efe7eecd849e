#pragma once
// The transport for a stereo on its USB adapter, and the data channel.
//
// The adapter offers one pipe per direction. `CUsbPipePair` is that pair of
// pipes: on the equipment the adapter's two bulk endpoints (libusb), in tests
// a socket that keeps message boundaries. `CUsbLink` runs above it: the
// reader thread, the receive queue, the send lock and the write pause that
// the adapter sets.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "link/packet_queue.h"

class CWakeSignal;

namespace plat {
class Thread;
class Mutex;
}  // namespace plat

class CUsbPipePair {
 public:
  // Pipe states as the link reports them.
  static constexpr int kPipeInvalid = 1;
  static constexpr int kPipeFailed = 2;
  static constexpr int kPipeWorking = 3;

  virtual ~CUsbPipePair() = default;
  // Finds the adapter and opens both pipes: 0, or -10402.
  virtual int Open() = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // One transfer from the in pipe into `buf` (up to `cap` bytes), waiting at
  // most `timeoutMs`: the bytes read, 0 when none came, -1 on failure.
  virtual int ReadIn(std::uint8_t* buf, int cap, int timeoutMs) = 0;
  // Writes `count` bytes to the out pipe as one transfer: 0 or -1.
  virtual int WriteOut(const std::uint8_t* bytes, int count) = 0;
  // State of the out pipe (`outPipe`) or the in pipe: 1, 2 or 3 as above.
  virtual int PipeState(bool outPipe) = 0;
  // Ends a ReadIn that is waiting (from another thread); optional.
  virtual void WakeReader() {}
};

using UsbPipeFactory = std::function<std::unique_ptr<CUsbPipePair>()>;

// The adapter's bulk endpoints through libusb; its ids come from the profile
// (plat::UsbAdapterIds), product ids tried in their order.
std::unique_ptr<CUsbPipePair> MakeLibusbPipePair();

// A pipe pair on one end of a SOCK_SEQPACKET socket pair (each write is one
// transfer); the other end plays the adapter. Takes ownership of `fd`.
std::unique_ptr<CUsbPipePair> MakeSocketPipePair(int fd);

class CUsbLink {
 public:
  static constexpr uint32_t kSendLockTimeoutMs = 5000;
  static constexpr uint32_t kThreadStartTimeoutMs = 5000;
  static constexpr uint32_t kSettleMs = 1000;
  static constexpr uint32_t kInitialPauseMs = 10;
  static constexpr int kReadBytes = 128;  // a 65-byte frame arrives whole

  // Without pipes the adapter is reached through libusb.
  explicit CUsbLink(std::unique_ptr<CUsbPipePair> pipes = nullptr);
  virtual ~CUsbLink();
  CUsbLink(const CUsbLink&) = delete;
  CUsbLink& operator=(const CUsbLink&) = delete;

  // Opens the pipes, empties the in pipe, starts the reader thread (at the
  // highest thread priority the system allows), waits 1000 ms and clears the
  // receive queue. 0 or -10402, -10400, -10407.
  int Open();
  // Writes `count` bytes after the current pause: 0, or -10405, -10408, -10404.
  int Write(const std::uint8_t* bytes, int count);
  // Takes the oldest frame into `out` (wire::kMaxFrameBytes bytes) and
  // returns its length, 0 when none; -10405 when the device is not open.
  int Read(std::uint8_t* out);
  // Writes the reset control frame 00 60 00.
  int SendReset();
  // The out pipe's state, and when that works, the in pipe's.
  int GetPipeState();
  bool IsOpen() const { return m_pPipes && m_pPipes->IsOpen() && m_pQueue != nullptr; }
  // A read failed and the pipes no longer work (the adapter was unplugged,
  // the far end of the stand-in closed): nothing more will come. The reader
  // thread signals the arrival signal once.
  bool IsLost() const { return m_bLost.load(); }
  // Milliseconds slept before each write (10 + what the adapter asked for).
  uint32_t GetWritePause() const { return m_nPauseMs.load(); }
  // Signalled by the reader thread each time it has queued a frame (not
  // owned; set before Open).
  void SetArrivalSignal(const CWakeSignal* signal) { m_pArrival = signal; }

 private:
  void ReaderThread(plat::Thread& self);
  void HandleRead(const std::uint8_t* buf, int n);
  void CloseAll();

  std::unique_ptr<plat::Thread> m_pThread;
  std::unique_ptr<CUsbPipePair> m_pPipes;
  std::unique_ptr<CFrameQueue> m_pQueue;
  std::shared_ptr<plat::Mutex> m_mtxSend;
  std::atomic<uint32_t> m_nPauseMs{kInitialPauseMs};
  const CWakeSignal* m_pArrival = nullptr;
  std::atomic<bool> m_bLost{false};
};

// The driver's third transport (channel 30). In this system it carries
// nothing: opening and writing succeed, reading yields no frame.
class CDataChannel {
 public:
  CDataChannel() = default;
  virtual ~CDataChannel() = default;
  int Open() { return 0; }
  bool IsOpen() const { return true; }
  int Read(std::uint8_t* /*out*/) { return 0; }
  int Write(const std::uint8_t* /*bytes*/, int /*count*/) { return 0; }
};
