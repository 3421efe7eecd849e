/*
 * Carries frames between the program and the USB adapter over a pair of pipes. A reader thread
 * takes one transfer at a time, sorts it, queues what the driver should see and signals its
 * arrival; Read later takes it from the queue on the caller's side. Writes go straight to the out
 * pipe from the calling thread, under the send lock and after a pause that the adapter can change
 * through the reader thread. Open has to make the pipes and the queue before it starts the reader,
 * and CloseAll has to end the reader before it takes them away.
 */
#include "link/usb_link.h"

#include <chrono>
#include <thread>

#include "link/link_notice.h"
#include "link/wake_signal.h"
#include "link/wire.h"
#include "platform/core/clock.h"
#include "platform/core/sync.h"
#include "platform/core/thread.h"

namespace {
constexpr const char* kUsbStartEventName = "Read USB Thead Start";
constexpr const char* kUsbSendMutexName = "Send USB Mutex";
constexpr int kReadWaitMs = 50;  // one read waits this long before the stop flag is looked at
constexpr int kMaxDrainReads = 1024;
constexpr int kLostWaitMs = 20;
}  // namespace

CUsbLink::CUsbLink(std::unique_ptr<CUsbPipePair> pipes)
    : m_pPipes(pipes ? std::move(pipes) : MakeLibusbPipePair()) {}

CUsbLink::~CUsbLink() {
  if (m_pQueue) CloseAll();
}

int CUsbLink::Open() {
  if (!m_pPipes) return lres::kUsbNoDevice;
  if (m_pQueue) CloseAll();
  if (m_pPipes->Open() != 0) return lres::kUsbNoDevice;

  // The queue also marks the link as open: IsOpen, the destructor and a repeated Open all look at
  // it.
  m_pQueue.reset(new (std::nothrow) CFrameQueue());
  if (!m_pQueue) {
    m_pPipes->Close();
    return lres::kUsbQueue;
  }
  // Empty the in pipe of what the adapter held before we came.
  std::uint8_t buf[kReadBytes];
  // The limit on the number of reads keeps Open from hanging on an adapter that never stops
  // sending.
  for (int i = 0; i < kMaxDrainReads && m_pPipes->ReadIn(buf, sizeof buf, 0) > 0; ++i) {
  }
  m_nPauseMs = kInitialPauseMs;
  m_bLost = false;
  m_mtxSend = plat::CreateMutex(false, kUsbSendMutexName);
  m_pThread = std::make_unique<plat::Thread>();
  if (!m_mtxSend ||
      !m_pThread->StartConfirmed(kUsbStartEventName, [this](plat::Thread& self) { ReaderThread(self); },
                                 kThreadStartTimeoutMs)) {
    ShowLinkNotice(linktext::kUsbThreadStart);
    CloseAll();
    return lres::kUsbThreadStart;
  }
  // A high-priority reader where the system allows it; the process keeps
  // its own priority.
  m_pThread->SetPriority(plat::ThreadPriority::Highest);
  plat::Sleep(kSettleMs);
  // Whatever the reader queued during the settling time is dropped, so the first Read sees only
  // later frames.
  m_pQueue->Clear();
  return lres::kOk;
}

void CUsbLink::CloseAll() {
  if (m_pThread) {
    m_pThread->RequestStop();
    // Cuts short a read in progress where the pipes support it; otherwise the reader sees the stop
    // request once its read times out. Pipes and queue may go only after the join, because the
    // reader uses both without a lock.
    if (m_pPipes) m_pPipes->WakeReader();
    if (m_pThread->Joinable()) m_pThread->JoinPumping();
    m_pThread.reset();
  }
  if (m_pPipes) m_pPipes->Close();
  m_pQueue.reset();
  m_mtxSend.reset();
}

int CUsbLink::Write(const std::uint8_t* bytes, int count) {
  if (!IsOpen() || !m_mtxSend) return lres::kUsbNotOpen;
  plat::MutexLock lock(*m_mtxSend, kSendLockTimeoutMs);
  if (!lock.Locked()) return lres::kUsbSendLock;
  // Sleeping with the lock held gives each of several waiting writers its own full pause before
  // its transfer.
  plat::Sleep(m_nPauseMs.load());
  return m_pPipes->WriteOut(bytes, count) == 0 ? lres::kOk : lres::kUsbWrite;
}

int CUsbLink::Read(std::uint8_t* out) {
  if (!IsOpen()) return lres::kUsbNotOpen;
  return m_pQueue->Take(out);
}

int CUsbLink::SendReset() {
  const std::uint8_t frame[3] = {0x00, wire::kFrameTag60, wire::kCtlReset};
  return Write(frame, 3);
}

int CUsbLink::GetPipeState() {
  if (!m_pPipes || !m_pPipes->IsOpen()) return CUsbPipePair::kPipeInvalid;
  const int out = m_pPipes->PipeState(true);
  if (out != CUsbPipePair::kPipeWorking) return out;
  return m_pPipes->PipeState(false);
}

void CUsbLink::HandleRead(const std::uint8_t* buf, int n) {
  if (buf[0] != 0) {
    // A unit frame: its length byte N, then 00 or 60.
    const int frameBytes = buf[0] + 1;
    if (buf[0] > wire::kMaxFrameLength || n < 2 || !wire::IsFrameTag(buf[1])) return;
    // With N = 4 the frame takes 5 bytes: a transfer of 4 is dropped, and of one of 7 the last two
    // are ignored.
    if (n < frameBytes) return;  // cut short: not a frame
    m_pQueue->Push(buf, frameBytes);
    return;
  }
  // A control frame.
  if (n >= 3 && buf[1] == wire::kFrameTag60 && buf[2] == wire::kCtlWritePause) {
    // The value comes high byte first: 00 60 11 01 F4 gives 256 + 244 + 10 = 510 ms. A shorter
    // frame of this kind is swallowed and leaves the pause as it was.
    if (n >= 5) m_nPauseMs = static_cast<uint32_t>(buf[3]) * 256u + buf[4] + kInitialPauseMs;
    return;
  }
  m_pQueue->Push(buf, n);
}

void CUsbLink::ReaderThread(plat::Thread& self) {
  self.SignalStarted();
  std::uint8_t buf[kReadBytes];
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (self.StopRequested()) {
      self.ClearStop();
      return;
    }
    if (m_bLost.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kLostWaitMs));  // only a stop comes now
      continue;
    }
    const int n = m_pPipes->ReadIn(buf, sizeof buf, kReadWaitMs);
    // A failed read alone doesn't end the link: while both pipes still report working, the loop
    // simply reads again.
    if (n < 0 && GetPipeState() != CUsbPipePair::kPipeWorking) {
      m_bLost = true;
      if (m_pArrival) m_pArrival->Signal();
      continue;
    }
    if (n <= 0) continue;
    HandleRead(buf, n);
    if (m_pArrival) m_pArrival->Signal();
  }
}
