// CDeviceCommand: construction and the request/reply transaction.
#include "link/command_transaction.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

#include "link/comm_driver.h"
#include "link/command_port.h"
#include "link/device_command.h"
#include "link/packet_queue.h"
#include "platform/core/clock.h"
#include "platform/core/pump.h"

namespace {

using Packet = std::array<std::uint8_t, CDeviceCommand::kPacketBytes>;

// A transaction waiting on this thread, as the transactions nested inside
// it see it.
struct ActiveWait {
  CCommDriver* driver;
  std::uint8_t replyAddress;
  std::uint8_t opcode;
  std::uint8_t abortOpcode;
  bool requestSent;
  std::uint8_t requestOpcode;
  std::deque<Packet> kept;  // packets that nested transactions took for it
};

// The transactions waiting on this thread, outermost first. A nested
// transaction always ends before the one it runs in goes on, so the last
// entry is the one whose loop runs now.
thread_local std::vector<ActiveWait*> t_waits;

class WaitRegistration {
 public:
  explicit WaitRegistration(ActiveWait* w) { t_waits.push_back(w); }
  ~WaitRegistration() { t_waits.pop_back(); }
  WaitRegistration(const WaitRegistration&) = delete;
  WaitRegistration& operator=(const WaitRegistration&) = delete;
};

// The error reply 0x0E/0x0F for this wait: any, when it sent no request;
// else the one whose first parameter names the request sent.
bool IsErrorReply(const ActiveWait& w, const std::uint8_t* packet) {
  const std::uint8_t op = packet[2];
  if (op != cmdtx::kOpCannotNow && op != cmdtx::kOpNoFunction) return false;
  if (!w.requestSent) return true;
  return packet[0] >= 4 && packet[3] == w.requestOpcode;  // a first parameter exists
}

// Whether `packet` ends the wait: its reply, its error reply, its abort.
bool EndsWait(const ActiveWait& w, const std::uint8_t* packet) {
  if (packet[1] != w.replyAddress) return false;
  const std::uint8_t op = packet[2];
  return op == w.opcode || IsErrorReply(w, packet) || (w.abortOpcode != 0 && op == w.abortOpcode);
}

// Whether a nested transaction already kept a packet that ends `w`.
bool HoldsItsEnd(const ActiveWait& w) {
  return std::any_of(w.kept.begin(), w.kept.end(), [&](const Packet& p) { return EndsWait(w, p.data()); });
}

// Keeps `packet` for the innermost outer transaction that waits for it and
// holds nothing yet that ends it: two outer transactions waiting for the
// same reply get one each.
bool KeepForOuterWait(const ActiveWait& self, const std::uint8_t* packet) {
  for (auto it = t_waits.rbegin(); it != t_waits.rend(); ++it) {
    ActiveWait* w = *it;
    if (w == &self || w->driver != self.driver) continue;
    if (EndsWait(*w, packet) && !HoldsItsEnd(*w)) {
      Packet p{};
      std::memcpy(p.data(), packet, static_cast<std::size_t>(packet[0]) + 1);
      w->kept.push_back(p);
      return true;
    }
  }
  return false;
}

// The next packet for this wait: one kept for it by a nested transaction,
// else the oldest in the driver's receive queue. Returns R, or 0 for none.
int TakePacket(ActiveWait& self, CCommDriver& driver, std::uint8_t* reply) {
  int r = 0;
  if (!self.kept.empty()) {
    const Packet& p = self.kept.front();
    r = p[0];
    std::memcpy(reply, p.data(), static_cast<std::size_t>(r) + 1);
    self.kept.pop_front();
  } else {
    r = driver.Receive(reply, CPacketQueue::kAnyKey, CPacketQueue::kAnyKey);
    if (r <= 0) return 0;
  }
  // The bytes after the packet read as zero, never as an older packet's.
  if (r + 1 < CDeviceCommand::kPacketBytes)
    std::memset(reply + r + 1, 0, static_cast<std::size_t>(CDeviceCommand::kPacketBytes - r - 1));
  return r;
}

// One turn of the window layer's pump. When the last turn found no packet,
// the turn also waits, at most `waitMs`, for something to happen.
void PumpTurn(CCommDriver& driver, std::uint32_t waitMs) {
  if (plat::IsPumpThread()) {
    // The wait pumps while it blocks, and a queued packet ends it.
    if (waitMs == 0) {
      plat::PumpOnce(std::chrono::milliseconds(0));
    } else {
      driver.WaitForPacket(waitMs);
    }
    return;
  }
  // No windows on this thread: sleep until a packet is queued, the link
  // drops or the main unit turns off.
  if (waitMs > 0) driver.WaitForPacket(waitMs);
}

void TraceReplyLine(CCommDriver& driver, const char* format, std::uint8_t address, std::uint8_t opcode) {
  char line[64];
  std::snprintf(line, sizeof line, format, address, opcode);
  driver.TraceText(line);
}

}  // namespace

// ---------------------------------------------------------------------------

CDeviceCommand::CDeviceCommand(int unitAddress, CCommDriver* driver)
    : m_nUnit(unitAddress), m_packet{}, m_pDriver(driver), m_nTimeout(cmdtx::kReplyTimeoutMs) {}

CDeviceCommand::~CDeviceCommand() { m_pDriver = nullptr; }

int CDeviceCommand::SetTimeout(int ms) {
  const int previous = m_nTimeout;
  m_nTimeout = ms;
  return previous;
}

bool CDeviceCommand::SetResend(bool on) {
  const bool previous = m_bResend;
  m_bResend = on;
  return previous;
}

int CDeviceCommand::Transact(const std::uint8_t* request, int size, std::uint8_t* reply, int opcode,
                             int abortOpcode, int* replyLength, bool abortable, bool suspendRouting) {
  if (m_pDriver == nullptr) return lres::kCancelled;
  CCommDriver& driver = *m_pDriver;
  std::uint8_t scratch[kPacketBytes] = {};
  if (reply == nullptr) reply = scratch;
  if (CCommandPort* port = driver.GetCommandPort())
    return port->Transact(*this, request, request != nullptr ? size : 0, reply, opcode, abortOpcode, replyLength);

  // The request as sent, for the resend: a handler inside the wait may build
  // another request in this object's packet buffer meanwhile.
  std::uint8_t sent[kPacketBytes] = {};
  const int sentSize = request != nullptr ? std::clamp(size, 0, kPacketBytes) : 0;
  if (sentSize > 0) std::memcpy(sent, request, static_cast<std::size_t>(sentSize));

  ActiveWait self{&driver,
                  static_cast<std::uint8_t>(m_nUnit | unit::kReplyBit),
                  static_cast<std::uint8_t>(opcode),
                  static_cast<std::uint8_t>(abortOpcode),
                  sentSize > 0,
                  static_cast<std::uint8_t>(sentSize > 2 ? sent[2] : 0),
                  {}};
  WaitRegistration registration(&self);
  CPacketQueue deferred;  // reports of this unit, routed when the wait ends

  if (suspendRouting) driver.SuspendRouting(0);
  if (sentSize > 0) driver.Send(sent, sentSize);

  const auto timeout = static_cast<std::uint64_t>(std::max(m_nTimeout, 0));
  std::uint64_t start = plat::GetTickCount64();
  bool resent = false;
  int result = lres::kOk;
  if (!driver.IsConnected()) {
    result = lres::kCommError;
  } else {
    std::uint32_t waitMs = 0;  // the first turn looks before it waits
    for (;;) {
      PumpTurn(driver, waitMs);

      if (abortable && driver.IsUnitOff()) {
        result = lres::kCancelled;
        break;
      }

      const int r = TakePacket(self, driver, reply);
      if (r > 0) {
        const std::uint8_t op = reply[2];
        if (reply[1] != self.replyAddress) {
          if (!KeepForOuterWait(self, reply)) driver.DispatchReport(reply);
        } else if (op == self.opcode) {
          if (replyLength != nullptr) *replyLength = r;
          result = lres::kOk;
          break;
        } else if (IsErrorReply(self, reply)) {
          driver.TraceText(cmdtx::kTraceErrorReply);
          result = lres::kCannotExecute;
          break;
        } else if (self.abortOpcode != 0 && op == self.abortOpcode) {
          result = lres::kCommError;
          break;
        } else if (!KeepForOuterWait(self, reply)) {
          deferred.Push(reply, r + 1);
        }
      }

      std::uint64_t now = plat::GetTickCount64();
      if (now - start > timeout) {
        if (!self.requestSent || resent) {
          TraceReplyLine(driver, cmdtx::kTraceTimeoutFormat, self.replyAddress, self.opcode);
          if (self.requestSent) driver.NoteUnanswered();
          result = lres::kNoResponse;
          break;
        }
        if (m_bResend) {
          TraceReplyLine(driver, cmdtx::kTraceRetryFormat, self.replyAddress, self.opcode);
          driver.Send(sent, sentSize);
        }
        resent = true;
        start = now = plat::GetTickCount64();
      }

      if (!driver.IsConnected()) {
        result = lres::kCommError;
        break;
      }
      // Nothing taken: the next turn may sleep until the time-out is due.
      waitMs = r > 0 ? 0 : static_cast<std::uint32_t>(std::min<std::uint64_t>(start + timeout + 1 - now, 60000));
    }
  }

  // Packets kept for this wait that it no longer needs go on to a wait
  // further out that they end (a reply that came twice goes with it).
  for (const Packet& p : self.kept) KeepForOuterWait(self, p.data());
  self.kept.clear();
  std::uint8_t held[kPacketBytes];
  while (deferred.Take(held) > 0) driver.DispatchReport(held);
  if (suspendRouting) driver.SuspendRouting(1);
  return result;
}

int CDeviceCommand::WaitReply(int opcode, int abortOpcode) {
  return Transact(nullptr, 0, nullptr, opcode, abortOpcode, nullptr, false, true);
}

int CDeviceCommand::WaitReplyInto(int opcode, std::uint8_t* buffer, int abortOpcode) {
  return Transact(nullptr, 0, buffer, opcode, abortOpcode, nullptr, true, true);
}

int CDeviceCommand::WaitReplyRouted(int opcode, std::uint8_t* buffer, int abortOpcode) {
  return Transact(nullptr, 0, buffer, opcode, abortOpcode, nullptr, true, false);
}

int CDeviceCommand::Request(const std::uint8_t* packet, int size, int opcode, int abortOpcode) {
  return Transact(packet, size, nullptr, opcode, abortOpcode, nullptr, true, true);
}

int CDeviceCommand::RequestInto(const std::uint8_t* packet, int size, int opcode, std::uint8_t* buffer,
                                int abortOpcode) {
  return Transact(packet, size, buffer, opcode, abortOpcode, nullptr, true, true);
}

int CDeviceCommand::RequestWithLength(const std::uint8_t* packet, int size, int opcode, std::uint8_t* buffer,
                                      int* length, int abortOpcode) {
  return Transact(packet, size, buffer, opcode, abortOpcode, length, true, true);
}
