#pragma once
// The transport for a stereo on COM1 to COM4: a tty in raw mode at 38400 8N1
// with its own reader thread that collects whole unit-to-PC frames.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "link/packet_queue.h"

class CWakeSignal;

namespace plat {
class Thread;
class Mutex;
}  // namespace plat

class CSerialLink {
 public:
  static constexpr uint32_t kSendLockTimeoutMs = 5000;
  static constexpr uint32_t kThreadStartTimeoutMs = 5000;
  // Every frame is written after the line was quiet this long: since the
  // last frame written and since the last bytes the stereo sent.
  static constexpr uint32_t kWritePauseMs = 20;
  static constexpr uint32_t kWriteTimeoutMs = 1000;

  CSerialLink();
  virtual ~CSerialLink();
  CSerialLink(const CSerialLink&) = delete;
  CSerialLink& operator=(const CSerialLink&) = delete;

  // Opens COM`port` (1 to 4; its device path comes from the platform layer)
  // and starts the reader thread. 0 or -10302, -10301, -10300, -10307.
  int Open(int port);
  // Writes `count` bytes whole once the line has been quiet for the write
  // pause (the time the program took to answer what arrived counts towards
  // it): 0, or -10305, -10308, -10304.
  int Write(const std::uint8_t* bytes, int count);
  // Takes the oldest collected frame into `out` (wire::kMaxFrameBytes) and
  // returns its length, 0 when none; -10305 when the port is not open.
  int Read(std::uint8_t* out);
  // Reset pulses on DTR: three times low 100 ms, high 100 ms; then low and
  // 800 ms. Devices without modem-control lines only wait.
  void ResetUnit();
  // Ends the reader thread at once and closes the port. 0 or -10305.
  int Close();
  bool IsOpen() const { return m_fd >= 0; }
  // What is left of the write pause at `nowMs` when the line last carried
  // bytes at `lineLastMs`: the whole pause when that is not known (0, or a
  // time after `nowMs`, as when the clock was replaced meanwhile).
  static std::uint32_t PauseLeftMs(std::uint64_t lineLastMs, std::uint64_t nowMs);
  // The terminal hung up or failed (the stereo's end closed, the device
  // went away): nothing more will come through it. The reader thread then
  // signals the arrival signal once and waits for Close.
  bool IsLost() const { return m_bLost.load(); }
  // Signalled by the reader thread each time it has queued frames (not
  // owned; set before Open).
  void SetArrivalSignal(const CWakeSignal* signal) { m_pArrival = signal; }
  // Called instead, on the reader thread, each time it has queued frames
  // (set before Open): the driver may take them from there at once.
  void SetArrivalHandler(std::function<void()> handler) { m_onArrival = std::move(handler); }

 private:
  void ReaderThread(plat::Thread& self);
  void SetDtr(bool on);
  void ReleaseAll();

  std::unique_ptr<plat::Thread> m_pThread;
  int m_fd = -1;
  int m_wakeFd = -1;  // written by Close to end the reader's poll at once
  std::unique_ptr<CFrameQueue> m_pQueue;
  std::shared_ptr<plat::Mutex> m_mtxSend;
  const CWakeSignal* m_pArrival = nullptr;
  std::function<void()> m_onArrival;
  std::atomic<bool> m_bLost{false};
  // When the line last carried bytes, either way (the current clock's
  // milliseconds; 0 before any).
  std::atomic<std::uint64_t> m_lineLastMs{0};
};
