/*
 * Runs the link to the audio units over a serial port or a USB adapter. Connect opens the
 * transport and starts a reader thread, which strips the frames it reads and queues the packets.
 * While routing is on, queued packets are checked against per-unit report tables and posted to the
 * window; a caller that awaits an answer suspends routing, sends, and takes the packet from the
 * queue itself. The routing counters, event mode and link flags are shared between threads as
 * atomics, and a lock keeps serial reading and dispatch on one thread at a time. Disconnect stops
 * the thread before the transports go.
 */
#include "link/comm_driver.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <thread>

#include <poll.h>

#include "link/device_command_table.h"
#include "link/link_debug.h"
#include "link/link_notice.h"
#include "link/program_messages.h"
#include "link/serial_link.h"
#include "platform/core/clock.h"
#include "platform/core/pump.h"
#include "platform/core/sync.h"
#include "platform/core/thread.h"
#include "platform/core/trace.h"

namespace {

constexpr const char* kCommStartEventName = "Comm Thead Start";
constexpr int kFallbackPollMs = 10;

// ---------------------------------------------------------------------------
// Report tables: for each opcode, whether it is posted and with how many
// parameter bytes.
struct ReportTable {
  std::uint8_t length[256] = {};
  // Kept apart from the length because 0 is a valid length: a report without parameters is still
  // posted, while an opcode that no row lists is dropped.
  bool post[256] = {};
};

struct Row {
  int length;
  std::initializer_list<std::uint8_t> opcodes;
};

// Opcodes that no row names stay at length 0 and not posted. If an opcode stood in two rows, the
// later row would win.
ReportTable MakeTable(std::initializer_list<Row> rows) {
  ReportTable t;
  for (const Row& r : rows) {
    for (std::uint8_t op : r.opcodes) {
      t.length[op] = static_cast<std::uint8_t>(r.length);
      t.post[op] = true;
    }
  }
  return t;
}

// The order must match the tables in Table(), which are indexed by these values. kTableCount sizes
// that array.
enum TableId { kTableChanger, kTableMd, kTableSystem, kTableA4, kTableTuner, kTableTimer, kTablePc, kTableHd, kTableCount };

const ReportTable& Table(int id) {
  // Built once, on the first call; C++ makes the initialization of a local static thread-safe. The
  // id is not range-checked, so pass TableId values below kTableCount.
  static const ReportTable tables[kTableCount] = {
      // CD and DVD changers.
      MakeTable({{0, {0x00, 0x01, 0x02, 0x03, 0x0D, 0x20, 0x21, 0xD6}},
                 {1, {0x0E, 0x0F, 0xD0}},
                 {2, {0x52, 0x53, 0x54}},
                 {4, {0xD1}},
                 {5, {0x51, 0x61, 0xD9}},
                 {6, {0x50, 0xCD}},
                 {10, {0x70}},
                 {11, {0x71, 0x72}}}),
      // MD decks.
      MakeTable({{0, {0x00, 0x01, 0x02, 0x03, 0x04, 0x07, 0x20, 0x21}},
                 {1, {0x0E, 0x0F, 0x33, 0x36, 0x57, 0xC7, 0xC8, 0xCA}},
                 {2, {0x31, 0x74, 0xC4}},
                 {3, {0x32, 0x91}},
                 {4, {0x46, 0xD1, 0xDA}},
                 {5, {0x38, 0x51, 0xC2, 0xCE}},
                 {6, {0x50}},
                 {11, {0x72, 0x90}},
                 {13, {0x70, 0x71}}}),
      // Main unit.
      MakeTable({{0, {0x2F}}, {1, {0x0E, 0x0F, 0xC7, 0xCF}}, {4, {0x70}}, {6, {0x61}}}),
      // Unit 0xA4.
      MakeTable({{3, {0x70}}}),
      // Tuner.
      MakeTable({{1, {0xDD}}, {6, {0x70}}}),
      // Timer.
      MakeTable({{4, {0xD2}}, {5, {0xD0}}, {9, {0x63}}, {12, {0xD3}}}),
      // PC function.
      MakeTable({{0, {0x0F, 0xBF, 0xE0, 0xE1}}, {1, {0xC0}}, {13, {0xE8}}}),
      // Hard-disk unit.
      MakeTable({{0, {0x00, 0x01, 0x02, 0x04, 0x07, 0xD8}},
                 {1, {0x0E, 0x0F, 0x33, 0x36, 0xF2}},
                 {2, {0x31, 0x57}},
                 {4, {0x46, 0xC4}},
                 {5, {0x51, 0x54, 0xC2, 0xCE}},
                 {6, {0xD1}},
                 {9, {0x50}},
                 {11, {0x32}},
                 {12, {0x98}},
                 {13, {0x71}},
                 {14, {0x70, 0x72}},
                 {27, {0xA2}},
                 {29, {0x61}}}),
  };
  return tables[id];
}

constexpr std::uint8_t kOpUnitOff = 0x2F;
constexpr std::uint8_t kOpUnitLeave = 0xD8;
// A bit in m_nHeldReports, not an opcode; a further held report would need a bit of its own.
constexpr int kHeldUnitOff = 1;
constexpr std::uint8_t kOpCdCommand = 0xCD;
constexpr std::uint8_t kOpHdSelect = 0x72;

// Packet bytes: [R][address][opcode][parameters].
int ParamCount(const std::uint8_t* packet) { return packet[0] > 3 ? packet[0] - 3 : 0; }

}  // namespace

// ---------------------------------------------------------------------------

CCommDriver::CCommDriver(int debugLevel)
    : m_nDebugLevel(debugLevel),
      m_evtReceived(plat::CreateEvent(false, false)),
      m_evtAdapter(plat::CreateEvent(false, false)) {
  m_sink.post = &plat::PostToWindow;
  m_sink.send = &plat::SendToWindow;
  ClearFilters();
  if (m_nDebugLevel != 0) {
    m_pDebugDlg = std::make_unique<CLinkDebugDlg>();
    m_pDebugDlg->Create();
  }
}

CCommDriver::~CCommDriver() {
  // The reader thread and the transports both go before the debug window, because frames they
  // deliver are traced into it.
  if (m_pThread) Disconnect();
  ReleaseTransports();  // their readers signal m_arrival: gone before it
  if (m_pDebugDlg) m_pDebugDlg->DestroyWindow();
  m_pDebugDlg.reset();
  FreeFilters();
}

void CCommDriver::SetMessageSink(LinkMessageSink sink) {
  std::lock_guard<std::mutex> g(m_sinkLock);
  m_sink = std::move(sink);
}

bool CCommDriver::Post(plat::UINT msg, plat::WPARAM w, plat::LPARAM l) {
  const plat::HWND h = m_hNotify.load();
  if (h == nullptr) return false;
  // The function is copied under the lock and called outside it, so a slow sink does not hold up
  // SetMessageSink, and a sink may replace itself without a deadlock.
  decltype(m_sink.post) post;
  {
    std::lock_guard<std::mutex> g(m_sinkLock);
    post = m_sink.post;
  }
  return post ? post(h, msg, w, l) : false;
}

// Like Post, but hands back the receiver's result and may wait for the user-interface thread. The
// sink lock must therefore be free during the call. Without a window or a sink the result is 0.
plat::LRESULT CCommDriver::SendMsg(plat::UINT msg, plat::WPARAM w, plat::LPARAM l) {
  const plat::HWND h = m_hNotify.load();
  if (h == nullptr) return 0;
  decltype(m_sink.send) send;
  {
    std::lock_guard<std::mutex> g(m_sinkLock);
    send = m_sink.send;
  }
  return send ? send(h, msg, w, l) : 0;
}

void CCommDriver::Signal() {
  if (m_evtReceived) m_evtReceived->Set();
}

// ---------------------------------------------------------------------------
// Connection

int CCommDriver::Connect(int port) {
  if (m_pThread) Disconnect();  // a second connect starts from a clean link
  m_nPort = port;
  if (port >= 1 && port <= 4) {
    // Held in a local until Open succeeds, so a failed open leaves no half-open transport in the
    // member.
    auto serial = std::make_unique<CSerialLink>();
    serial->SetArrivalSignal(&m_arrival);
    serial->SetArrivalHandler([this] { OnSerialArrival(); });
    if (serial->Open(port) != 0) return lres::kOpenFailed;
    m_pSerial = std::move(serial);
  } else if (port == kPortUsb) {
    auto usb = std::make_unique<CUsbLink>(m_usbFactory ? m_usbFactory() : nullptr);
    usb->SetArrivalSignal(&m_arrival);
    if (usb->Open() != 0) return lres::kOpenFailed;
    m_pUsb = std::move(usb);
  }
  // The state of the former link is reset while no reader thread runs; the new thread starts to
  // change these values as soon as it is up.
  m_answered = 0;
  m_nUnheardSendAt = 0;
  m_nUnitOff = 0;  // a reconnect after the unit turned off starts afresh
  m_nHeldReports = 0;
  m_bTransportLost = false;
  m_bLinkUp = 1;
  m_rxQueue.Clear();
  m_nStop = 0;

  m_pThread = std::make_unique<plat::Thread>();
  if (!m_pThread->StartConfirmed(kCommStartEventName, [this](plat::Thread& self) { ReaderThread(self); },
                                 kThreadStartTimeoutMs)) {
    ShowLinkNotice(linktext::kCommThreadStart);
    // The thread may have started too late to be confirmed. It is told to stop and woken from its
    // poll, so that the join ends before the transports it reads are released.
    m_nStop = 1;
    m_wake.Signal();
    if (m_pThread->Joinable()) m_pThread->JoinPumping();
    m_pThread.reset();
    m_nStop = 0;
    MarkDown();
    ReleaseTransports();
    return lres::kThreadStart;
  }
  {
    // From here on the serial link's arrival handler may do passes itself. Until then its arrivals
    // go to the reader thread by signal.
    std::lock_guard<std::mutex> g(m_passLock);
    m_bSerialPasses = true;
  }
  return lres::kOk;
}

int CCommDriver::ProbeUnits() {
  // This event is never set, so the waits on it are plain delays that keep the window's messages
  // moving. The answers arrive meanwhile through OnAttend, which fills m_answered.
  auto never = plat::CreateEvent(true, false);
  plat::WaitPumping(*never, 500);
  SendAttention();
  plat::WaitPumping(*never, 1500);
  return m_answered.load() != 0 ? lres::kOk : lres::kNoUnitAnswered;
}

// Only the serial link gets the two frames, but the 500 ms pause comes first on USB as well. The
// frames are written as they stand, without BuildFrame or NoteSent, so they neither count as sent
// nor start the unheard clock.
void CCommDriver::SendAttention() {
  plat::Sleep(500);
  if (m_pUsb || !m_pSerial) return;
  static const std::uint8_t kFirst[5] = {0x04, 0x00, 0x60, unit::kPcFunctionReply, wire::kOpAttention};
  static const std::uint8_t kSecond[5] = {0x04, 0x00, 0x60, unit::kAttentionSecond, wire::kOpAttention};
  TraceFrame(kFirst, 5);
  m_pSerial->Write(kFirst, 5);
  TraceFrame(kSecond, 5);
  m_pSerial->Write(kSecond, 5);
}

int CCommDriver::Disconnect() {
  // The order matters: event mode goes off so that no further device events are posted, MarkDown
  // releases waiting callers, serial passes end, and then the thread is joined.
  m_nEventMode = 0;
  MarkDown();
  CloseSerialPasses();
  if (m_pThread) {
    m_nStop = 1;
    m_wake.Signal();
    if (m_pThread->Joinable()) m_pThread->JoinPumping();
    m_pThread.reset();
    m_nStop = 0;
  }
  // The close frame needs the transport, so it goes out after the reader has ended but before the
  // release.
  if (m_pUsb) {
    static const std::uint8_t kClose[3] = {0x00, wire::kFrameTag60, wire::kCtlClose};
    m_pUsb->Write(kClose, 3);
  }
  ReleaseTransports();
  return lres::kOk;
}

void CCommDriver::ReleaseTransports() {
  m_pUsb.reset();
  m_pSerial.reset();
  // The shared pointer is cleared before the channel it points to is destroyed, so it never
  // dangles.
  m_pDataLive = nullptr;
  m_pData.reset();
}

int CCommDriver::OpenDataChannel() {
  // An open channel is kept on a second call; only its queue is emptied. The pointer for the
  // reader thread is published last, once the channel is open.
  if (!m_pData) {
    auto channel = std::make_unique<CDataChannel>();
    if (channel->Open() != 0) return lres::kOpenFailed;
    m_pData = std::move(channel);
    m_pDataLive = m_pData.get();
  }
  m_dataQueue.Clear();
  return lres::kOk;
}

// Setting both counters to 1 cancels suspensions still outstanding. Both signals are needed: one
// ends callers in WaitForPacket, the other gets the reader thread out of its poll.
void CCommDriver::MarkDown() {
  m_bLinkUp = 0;
  m_nRouting = 1;
  m_nDataRouting = 1;
  Signal();
  m_wake.Signal();
}

// ---------------------------------------------------------------------------
// Sending and receiving

int CCommDriver::Send(const std::uint8_t* packet, int size) {
  std::uint8_t frame[128];
  const int n = wire::BuildFrame(packet, size, frame, sizeof frame);
  // A length of 0 means that no frame was built; nothing is traced, counted or written then.
  if (n == 0) return lres::kNoTransport;
  TraceFrame(frame, n);
  NoteSent();
  if (m_pUsb) return m_pUsb->Write(frame, n);
  if (m_pSerial) return m_pSerial->Write(frame, n);
  return lres::kNoTransport;
}

int CCommDriver::SendOn(const std::uint8_t* packet, int size, int channel) {
  // The data channel takes the bytes as they are: no frame, no trace, no count of frames sent.
  if (channel == kChannelData) return m_pData ? m_pData->Write(packet, size) : lres::kNoTransport;
  if (channel != kChannelSerial && channel != kChannelUsb) return lres::kNoTransport;
  if (channel == kChannelSerial && !m_pSerial) return lres::kNoTransport;
  if (channel == kChannelUsb && !m_pUsb) return lres::kNoTransport;
  std::uint8_t frame[128];
  const int n = wire::BuildFrame(packet, size, frame, sizeof frame);
  if (n == 0) return lres::kNoTransport;
  TraceFrame(frame, n);
  NoteSent();
  return channel == kChannelSerial ? m_pSerial->Write(frame, n) : m_pUsb->Write(frame, n);
}

void CCommDriver::NoteSent() {
  m_nFramesOut.fetch_add(1);
  // Keeps the time of the oldest send not yet followed by a frame. The exchange succeeds only from
  // 0: sends at ticks 1000 and 1200 leave 1000, until HandleFrame sets it back to 0. Only the send
  // that starts the clock calls Wake.
  std::uint64_t none = 0;
  if (m_nUnheardSendAt.compare_exchange_strong(none, plat::GetTickCount64())) Wake();
}

void CCommDriver::SetWakeHook(std::function<void()> hook) {
  // Wake runs the hook under this same lock, so once this returns the former hook is no longer
  // running. The mutex is not recursive: a hook must not call SetWakeHook.
  std::lock_guard<std::mutex> g(m_wakeLock);
  m_wakeHook = std::move(hook);
  if (!m_wakeHook) m_bWakeArmed = false;
}

void CCommDriver::Wake(bool always) {
  // One call per arming: the exchange lets a single thread through, and the hook must be armed
  // again for the next. With always set it runs even when not armed.
  if (!m_bWakeArmed.exchange(false) && !always) return;
  std::lock_guard<std::mutex> g(m_wakeLock);
  if (m_wakeHook) m_wakeHook();
}

int CCommDriver::Receive(std::uint8_t* out, std::uint8_t key1, std::uint8_t key2) {
  if (!IsConnected()) return lres::kLinkDown;
  const int r = m_rxQueue.Take(out + 1, key1, key2);
  // HandleFrame queues packets without their length byte, so it is put back here: a 4-byte entry
  // is returned as 4 followed by its bytes. Zero or a negative result leaves out[0] untouched.
  if (r > 0) out[0] = static_cast<std::uint8_t>(r);
  return r;
}

int CCommDriver::ReceiveOn(std::uint8_t* out, std::uint8_t key1, std::uint8_t key2, int channel) {
  if (channel != kChannelData) return Receive(out, key1, key2);
  if (!IsConnected()) return lres::kLinkDown;
  // Data packets are queued whole, so they go to out[0] on and get no length byte.
  return m_dataQueue.Take(out, key1, key2);
}

bool CCommDriver::WaitForPacket(std::uint32_t maxWaitMs) {
  // A signal does not promise a packet: the event is also set when the link goes down or the main
  // unit turns off. Callers must look in the queue and at the link state after each wake.
  return plat::WaitPumping(*m_evtReceived, maxWaitMs) == plat::WaitResult::Signaled;
}

namespace {
// Suspensions nest, surplus resumes do not: from 1, two suspends give -1 and two resumes give 1
// again, and a third resume leaves 1. The compare-exchange loop keeps that ceiling when threads
// resume at once.
void StepCounter(std::atomic<int>& counter, int resume) {
  if (resume <= 0) {
    counter.fetch_sub(1);
    return;
  }
  int v = counter.load();
  while (v <= 0 && !counter.compare_exchange_weak(v, v + 1)) {
  }
}
}  // namespace

// Routing that resumes wakes the reader thread for the reports held back.
void CCommDriver::SuspendRouting(int resume) {
  StepCounter(m_nRouting, resume);
  if (resume > 0 && m_nRouting.load() > 0) m_wake.Signal();
}

void CCommDriver::SuspendDataRouting(int resume) {
  StepCounter(m_nDataRouting, resume);
  if (resume > 0 && m_nDataRouting.load() > 0) m_wake.Signal();
}

int CCommDriver::SendProbe() {
  // In the order the units are asked: the main unit heads the system, the
  // decks of a system without one follow.
  static constexpr UnitPresence kProbed[] = {presence::kMainUnit,  presence::kMdA,        presence::kHdUnit,
                                             presence::kCdChanger, presence::kDvdChanger, presence::kTuner,
                                             presence::kTimer};
  // Only units that have answered an attention are candidates, and the first of them in the order
  // above gets the request. With none, nothing is sent.
  const UnitPresence answered = m_answered.load();
  for (const UnitPresence bit : kProbed) {
    if ((answered & bit) == 0) continue;
    // The version request, which every unit answers and none acts on.
    std::uint8_t packet[wire::kPacketBufferBytes];
    const int size = cmdtab::BuildPacket(cmdtab::RowOf(cmdtab::Req::GetVersion), presence::AddressOf(bit), {0}, packet);
    return Send(packet, size);
  }
  return lres::kNoTransport;
}

int CCommDriver::ResetLink() {
  if (m_pUsb) return m_pUsb->SendReset();
  if (m_pSerial) {
    m_pSerial->ResetUnit();
    return lres::kOk;
  }
  return lres::kNoTransport;
}

int CCommDriver::SetPcAudioActive(int flag) {
  if (!m_pUsb) return lres::kOk;
  const std::uint8_t frame[4] = {0x00, wire::kFrameTag60, wire::kCtlPcAudio, static_cast<std::uint8_t>(flag != 0 ? 1 : 0)};
  return m_pUsb->Write(frame, 4);
}

int CCommDriver::QueryUsbAdapter(std::uint16_t* out) {
  if (!m_pUsb) return -1;
  // Reset before the query goes out, so that a late answer to an earlier query does not end this
  // wait.
  m_evtAdapter->Reset();
  const std::uint8_t frame[3] = {0x00, wire::kFrameTag60, wire::kCtlValueQuery};
  m_pUsb->Write(frame, 3);
  SuspendRouting(0);
  // The reader thread keeps the adapter's answer for us and signals it.
  const bool answered = plat::WaitPumping(*m_evtAdapter, kAdapterQueryTimeoutMs) == plat::WaitResult::Signaled;
  if (answered && out != nullptr) *out = m_nAdapterValue.load();
  SuspendRouting(1);
  return answered ? 0 : -1;
}

int CCommDriver::OnDeviceChange(int event, std::uintptr_t /*data*/) {
  if (!m_pUsb || event != kDeviceChangeNodesChanged) return 0;
  if (m_pUsb->GetPipeState() != CUsbPipePair::kPipeFailed) return 0;
  // The link is marked down before the window is told, so transactions still waiting end instead
  // of running into their time-outs.
  MarkDown();
  SendMsg(appmsg::kExitRequest, 0, 0);
  return 1;
}

// ---------------------------------------------------------------------------
// Reader thread

void CCommDriver::ReaderThread(plat::Thread& self) {
  // Releases StartConfirmed in Connect, which treats a missing signal as a failed start.
  self.SignalStarted();
  std::uint8_t frame[wire::kMaxFrameBytes];
  while (!m_nStop.load()) {
    // Emptied before looking: what is queued from now on signals again.
    m_arrival.Drain();
    m_wake.Drain();
    bool more = false;  // frames or reports left for the next pass
    if (m_pUsb) {
      int n;
      while (!m_nStop.load() && (n = m_pUsb->Read(frame)) > 0) {
        // False ends this round of USB reads early; the flag then skips the wait, as frames may
        // still be there to read.
        if (!HandleFrame(frame, n, true)) {
          more = true;
          break;
        }
      }
    }
    if (CDataChannel* data = m_pDataLive.load(); data != nullptr && data->IsOpen()) {
      int n;
      while (!m_nStop.load() && (n = data->Read(frame)) > 0) {
        TraceFrame(frame, n);
        m_dataQueue.Push(frame, n);
      }
    }
    {
      // The same lock guards passes made in OnSerialArrival, so serial frames are read and
      // dispatched by one thread at a time and keep their order.
      std::lock_guard<std::mutex> g(m_passLock);
      if (SerialAndRoutingPass()) more = true;
    }
    if (m_nStop.load()) break;
    // Checked after the reads, so frames that came in before a hang-up are still handled.
    CheckTransport();
    // While no caller has data routing suspended, nobody awaits these packets, so they are
    // discarded, at most kDispatchPerRound a round.
    if (m_nDataRouting.load() > 0 && m_pDataLive.load() != nullptr) {
      std::uint8_t scrap[wire::kPacketBufferBytes];
      int i = 0;
      for (; i < kDispatchPerRound && m_dataQueue.Take(scrap) > 0; ++i) {
      }
      if (i == kDispatchPerRound && !m_dataQueue.IsEmpty()) more = true;
    }
    if (!more) WaitForWork();
  }
  m_nStop = 0;
}

bool CCommDriver::SerialAndRoutingPass() {
  if (m_pSerial) {
    std::uint8_t frame[wire::kMaxFrameBytes];
    int n;
    while (m_nStop.load() == 0 && (n = m_pSerial->Read(frame)) > 0) {
      if (!HandleFrame(frame, n, false)) break;
    }
  }
  // True means that reports are left over and another pass is due. The caller must hold
  // m_passLock.
  return m_nStop.load() == 0 && m_nRouting.load() > 0 && DispatchQueued();
}

void CCommDriver::OnSerialArrival() {
  // A report then reaches its window without a hand-over to another thread.
  std::unique_lock<std::mutex> g(m_passLock, std::try_to_lock);
  // Never waits for the lock: if another thread is in a pass, or reports remain after this one,
  // the reader thread is signalled to carry on.
  if (g.owns_lock() && m_bSerialPasses && !SerialAndRoutingPass()) return;
  m_arrival.Signal();
}

void CCommDriver::CloseSerialPasses() {
  // A pass under way ends first; it may wait for the user-interface thread
  // (a message sent to the window), so that thread pumps meanwhile.
  for (;;) {
    // A blocking lock could deadlock here: the pass may be waiting for this very thread to handle
    // a sent message.
    std::unique_lock<std::mutex> g(m_passLock, std::try_to_lock);
    if (g.owns_lock()) {
      m_bSerialPasses = false;
      return;
    }
    plat::PumpOnce(std::chrono::milliseconds(1));
  }
}

void CCommDriver::WaitForWork() {
  // No wake-up is lost between the look and the poll, because the loop drains both signals before
  // it reads; whatever arrives later makes a descriptor readable again.
  pollfd p[2] = {{m_arrival.Fd(), POLLIN, 0}, {m_wake.Fd(), POLLIN, 0}};
  // Without descriptors (none could be made) the thread looks again after
  // a short sleep instead.
  const int timeout = p[0].fd >= 0 && p[1].fd >= 0 ? -1 : kFallbackPollMs;
  if (::poll(p, 2, timeout) < 0 && errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(kFallbackPollMs));
}

void CCommDriver::CheckTransport() {
  const bool lost = (m_pSerial && m_pSerial->IsLost()) || (m_pUsb && m_pUsb->IsLost());
  if (!lost || m_bTransportLost.load()) return;
  // The link goes down before the loss is marked, so that whoever sees the
  // transport lost also sees the link down; transactions waiting end at
  // once (-10004) instead of after their time-outs.
  m_bLinkUp = 0;
  // The exchange lets one thread report the loss, once for each Connect, which clears the flag.
  if (m_bTransportLost.exchange(true)) return;
  plat::Trace("link: the transport hung up or failed; the link is down");
  TraceText("## ERROR : the line hung up\r\n");
  Signal();
  Wake(true);
}

// Sorts a frame in this order: adapter answer, attention, urgent report, filter, queue. False
// tells the USB read loop to end its round.
bool CCommDriver::HandleFrame(const std::uint8_t* frame, int length, bool fromUsb) {
  m_nLastHeardAt = plat::GetTickCount64();
  m_nUnheardSendAt = 0;
  m_nFramesIn.fetch_add(1);
  if (m_bWakeArmed.load()) Wake();
  TraceFrame(frame, length);
  if (fromUsb && length >= 5 && frame[0] == 0x00 && frame[1] == wire::kFrameTag60 &&
      frame[2] == wire::kCtlValueAnswer) {
    // The adapter's answer to the value query: kept for the waiting query.
    m_nAdapterValue = static_cast<std::uint16_t>(frame[3] * 256 + frame[4]);
    m_evtAdapter->Set();
    return true;
  }
  std::uint8_t packet[wire::kPacketBufferBytes];
  const int r = wire::StripFrame(frame, length, packet);
  if (r == 0) return true;
  const std::uint8_t addr = packet[1];
  const std::uint8_t op = packet[2];
  if (op == wire::kOpAttention) {
    OnAttend(addr);
    return true;
  }
  // At exactly 0 one caller is awaiting an answer. The two kinds of report below are then
  // dispatched at once instead of lying in the queue until routing resumes; they also pass by the
  // discard filter.
  if (m_nRouting.load() == 0) {
    if (m_nEventMode.load() == 0 && op == kOpUnitLeave && (addr == 0xB8 || (fromUsb && addr == 0x68))) {
      DispatchReport(packet);
      return !fromUsb;
    }
    if (addr == 0x98 && op == kOpCdCommand) {
      DispatchReport(packet);
      return true;
    }
  }
  if (IsFiltered(addr, op)) return true;
  m_rxQueue.Push(packet + 1, r);
  Signal();
  return true;
}

bool CCommDriver::DispatchQueued() {
  std::uint8_t packet[wire::kPacketBufferBytes + 1];
  // The limit lets the reader get back to its transports during a flood of reports; the result
  // asks for another round if any are left.
  for (int i = 0; i < kDispatchPerRound; ++i) {
    const int r = m_rxQueue.Take(packet + 1);
    if (r <= 0) return false;
    packet[0] = static_cast<std::uint8_t>(r);
    DispatchReport(packet);
  }
  return !m_rxQueue.IsEmpty();
}

// ---------------------------------------------------------------------------
// Routing and report filters

void CCommDriver::DispatchReport(const std::uint8_t* packet) {
  if (packet == nullptr || packet[0] < 3) return;  // address and opcode at least
  const std::uint8_t addr = packet[1];
  const std::uint8_t op = packet[2];
  if (op == wire::kOpAttention) {
    OnAttend(addr);
    return;
  }
  // Without the reply bit, a unit's requests and replies reach the same case. FilterReport then
  // drops those that lack the bit, while the PC function accepts only those.
  const std::uint8_t unitAddr = addr & static_cast<std::uint8_t>(~unit::kReplyBit);
  switch (unitAddr) {
    case unit::kPcFunction: FilterPcFunctionReport(packet); break;
    case unit::kDvdChanger: FilterReport(packet, kTableChanger, presence::kDvdChanger); break;
    case unit::kHdUnit: FilterReport(packet, kTableHd, presence::kHdUnit); break;
    case 0x90: case 0x91: case 0x92: case 0x93: case 0x94: case 0x95:
      FilterReport(packet, kTableChanger, presence::kCdChanger);
      break;
    case unit::kUnitA4: FilterReport(packet, kTableA4, presence::kUnitA4); break;
    case unit::kMdA:
    case unit::kMdB: FilterReport(packet, kTableMd, presence::kMdA); break;
    case unit::kMainUnit: FilterReport(packet, kTableSystem, presence::kMainUnit); break;
    case unit::kTuner: FilterReport(packet, kTableTuner, presence::kTuner); break;
    case unit::kTimer: FilterReport(packet, kTableTimer, presence::kTimer); break;
    default: break;
  }
}

void CCommDriver::FilterReport(const std::uint8_t* packet, int table, UnitPresence maskBit) {
  const std::uint8_t addr = packet[1];
  const std::uint8_t op = packet[2];
  if ((addr & unit::kReplyBit) == 0) return;
  if ((static_cast<UnitPresence>(m_nEventMask.load()) & maskBit) == 0) return;
  const bool md = table == kTableMd;
  // Handled before the table is consulted, since the MD table does not list 0xD8 and would drop
  // it. For the hard-disk unit the report is listed and is posted as well.
  if (op == kOpUnitLeave && (md || table == kTableHd)) OnUnitLeave(packet);

  const ReportTable& t = Table(table);
  if (!t.post[op]) return;
  const int have = ParamCount(packet);
  // A report shorter than its table length is posted zero-filled.
  std::uint8_t params[wire::kPacketBufferBytes] = {};
  // The copy is cut to the table length: with 5 expected, 2 received parameters are followed by
  // three zeros, and of 8 received only the first 5 are kept.
  std::memcpy(params, packet + 3, static_cast<std::size_t>(std::min<int>(have, t.length[op])));
  if (table == kTableHd && op == kOpHdSelect && params[0] != 1) return;
  PostDeviceEvent(addr, op, params, t.length[op]);
  if (table == kTableSystem && op == kOpUnitOff) {
    // Set after the post, because PostDeviceEvent drops everything once this flag is up; the
    // unit-off report is thus the last one to pass.
    m_nUnitOff = 1;
    // With event mode off the post above did nothing, so the report is kept for SetEventMode to
    // deliver.
    if (m_nEventMode.load() == 0) HoldUntilEventMode(kHeldUnitOff);
    Signal();
  }
}

void CCommDriver::FilterPcFunctionReport(const std::uint8_t* packet) {
  const std::uint8_t addr = packet[1];
  const std::uint8_t op = packet[2];
  if (addr != unit::kPcFunction) return;  // only the requests themselves
  const ReportTable& t = Table(kTablePc);
  if (!t.post[op]) return;
  std::uint8_t params[wire::kPacketBufferBytes] = {};
  std::memcpy(params, packet + 3, static_cast<std::size_t>(std::min<int>(ParamCount(packet), t.length[op])));
  PostDeviceEvent(addr, op, params, t.length[op]);
}

void CCommDriver::OnUnitLeave(const std::uint8_t* packet) {
  if (m_nEventMode.load() != 0) {
    if (m_hNotify.load() != nullptr) {
      // Sent, not posted: open dialogs are told to cancel before the exit request is put in the
      // queue.
      SendMsg(appmsg::kCancelDialog, 0, 0);
      Post(appmsg::kExitRequest, 0, 0);
    }
    return;
  }
  if (m_pUsb && m_pUsb->IsOpen()) {
    // Echo address, 0xD8 and the first parameter back to the adapter.
    std::uint8_t echo[3] = {packet[1], packet[2], ParamCount(packet) > 0 ? packet[3] : std::uint8_t{0}};
    m_pUsb->Write(echo, 3);
  }
  // Nothing more: a leave report that came before event mode was on is not
  // acted on later.
}

void CCommDriver::SetEventMode(int on) {
  // Stored before the held reports are looked at, while HoldUntilEventMode stores the report
  // before it looks at the mode. Whatever the timing, at least one side sees both and delivers.
  m_nEventMode.store(on);
  if (on != 0) DeliverHeldReports();
}

void CCommDriver::HoldUntilEventMode(int report) {
  m_nHeldReports.fetch_or(report);
  // Event mode may have come on meanwhile: whoever sees it takes the reports.
  if (m_nEventMode.load() != 0) DeliverHeldReports();
}

void CCommDriver::DeliverHeldReports() {
  // The exchange empties the set in one step, so if both sides get here only one posts.
  const int held = m_nHeldReports.exchange(0);
  if (held == 0 || m_hNotify.load() == nullptr) return;
  if ((held & kHeldUnitOff) != 0) {
    // Posted directly, since PostDeviceEvent would drop it: m_nUnitOff is already set.
    Post(appmsg::kDeviceReport, MakeDeviceEventCode(unit::ReplyAddress(unit::kMainUnit), kOpUnitOff), 0);
  }
}

void CCommDriver::OnAttend(std::uint8_t replyAddress) {
  // This address is answered by repeating the first attention frame on the serial link, and is not
  // recorded as a unit that answered.
  if (replyAddress == unit::kAttentionSecond) {
    if (m_pSerial) {
      static const std::uint8_t kAgain[5] = {0x04, 0x00, 0x60, unit::kPcFunctionReply, wire::kOpAttention};
      TraceFrame(kAgain, 5);
      m_pSerial->Write(kAgain, 5);
    }
    return;
  }
  m_answered.fetch_or(presence::BitOfReplyAddress(replyAddress));
  if (m_pDebugDlg) {
    char line[32];
    std::snprintf(line, sizeof line, "### Attend %02x ###\r\n", replyAddress);
    m_pDebugDlg->AppendLog(line, m_nDebugLevel);
  }
}

bool CCommDriver::SetReportFilter(std::uint8_t addressByte, const std::uint8_t* opcodes, int count) {
  std::lock_guard<std::mutex> g(m_filterLock);
  auto& list = m_discard[addressByte];
  list.clear();
  list.shrink_to_fit();
  if (opcodes == nullptr || count <= 0) return false;
  list.assign(opcodes, opcodes + count);
  // IsFiltered does a binary search, so the list must be sorted. Each call replaces the address's
  // former list; no opcodes means no filter and returns false.
  std::sort(list.begin(), list.end());
  return true;
}

bool CCommDriver::IsFiltered(std::uint8_t addressByte, std::uint8_t opcode) const {
  std::lock_guard<std::mutex> g(m_filterLock);
  const auto& list = m_discard[addressByte];
  return std::binary_search(list.begin(), list.end(), opcode);
}

void CCommDriver::ClearFilters() {
  std::lock_guard<std::mutex> g(m_filterLock);
  for (auto& list : m_discard) list.clear();
}

void CCommDriver::FreeFilters() {
  std::lock_guard<std::mutex> g(m_filterLock);
  // Swapping with an empty vector also gives back the memory, which clear() in ClearFilters keeps.
  for (auto& list : m_discard) std::vector<std::uint8_t>().swap(list);
}

// ---------------------------------------------------------------------------
// Device events

void CCommDriver::PostDeviceEvent(std::uint8_t addressByte, std::uint8_t opcode, const std::uint8_t* params,
                                  int length) {
  if (m_nUnitOff.load() != 0 || m_nEventMode.load() == 0) return;
  plat::LPARAM lParam = 0;
  // Up to four parameter bytes travel packed in the message itself. Longer ones are stored, and
  // the message carries their sequence number, with which the window fetches them through
  // TakeDeviceEvent.
  if (length < 5) {
    lParam = static_cast<plat::LPARAM>(wire::PackParams(params, length));
  } else {
    std::uint16_t sequence;
    std::uint16_t evicted = 0;
    int added;
    {
      // The number is drawn and the event stored under one lock, so numbers follow the order of
      // storing. They wrap to 0 at kSequenceModulo.
      std::lock_guard<std::mutex> g(m_postLock);
      sequence = m_nNextSequence;
      m_nNextSequence = static_cast<std::uint16_t>((m_nNextSequence + 1) % wire::kSequenceModulo);
      added = m_events.Add(params, length, sequence, &evicted);
    }
    if (added == 1) {
      char line[80];
      std::snprintf(line, sizeof line, "## Device event %u dropped unread\r\n", evicted);
      plat::Trace("link: device event %u dropped unread", evicted);
      if (m_pDebugDlg) m_pDebugDlg->AppendLog(line, m_nDebugLevel);
    }
    lParam = sequence;
  }
  if (m_hNotify.load() == nullptr || m_nStop.load() != 0) return;
  Post(appmsg::kDeviceReport, MakeDeviceEventCode(addressByte, opcode), lParam);
}

int CCommDriver::TakeDeviceEvent(std::uint16_t sequence, std::uint8_t* out) {
  const int n = m_events.Take(sequence, out);
  // A negative result means that the event is not in the store, for instance because newer ones
  // pushed it out unread.
  if (n < 0) ShowLinkNotice(linktext::kEventNotFound);
  return n;
}

// ---------------------------------------------------------------------------
// Tracing

void CCommDriver::TraceText(std::string_view text) {
  if (m_nDebugLevel != 0 && m_pDebugDlg) m_pDebugDlg->AppendLog(text, m_nDebugLevel);
}

void CCommDriver::TraceFrame(const std::uint8_t* frame, int length) {
  if (m_nDebugLevel == 0 || !m_pDebugDlg || length <= 0) return;
  static const char kHex[] = "0123456789ABCDEF";
  // Longer frames are cut: 126 bytes make 252 digits, and with the line end 254 characters, which
  // fits the 255 of the buffer.
  const int n = std::min(length, 126);
  char line[126 * 2 + 3];
  int k = 0;
  for (int i = 0; i < n; ++i) {
    line[k++] = kHex[frame[i] >> 4];
    line[k++] = kHex[frame[i] & 0x0F];
  }
  line[k++] = '\r';
  line[k++] = '\n';
  m_pDebugDlg->AppendLog(std::string_view(line, static_cast<std::size_t>(k)), m_nDebugLevel);
}
