#pragma once
// Shared by the parts of the command set (device_command*.cpp): running a
// row of the request table on a command object, and the scopes of the
// multi-reply exchanges.
#include <cstdint>
#include <initializer_list>

#include "link/comm_driver.h"
#include "link/device_command.h"
#include "link/device_command_table.h"

struct CommandAccess {
  static std::uint8_t* Packet(CDeviceCommand& c) { return c.m_packet; }
};

namespace cmdimpl {

using cmdtab::Arg;
using cmdtab::Req;
using cmdtab::ReplyView;

bool IsChanger(int address);      // 0x40, 0x90 to 0x92
bool IsCdChanger(int address);    // 0x90 to 0x92
bool IsMd(int address);           // 0xB0, 0xB1

// Builds the request of `id` in the command's packet buffer: -10005 without
// a driver, -10001 when the unit does not know it, else the packet size.
int Build(CDeviceCommand& c, Req id, std::initializer_list<Arg> args);

// Builds and sends the request without waiting: the send result, or the
// result of Build.
int SendReq(CDeviceCommand& c, Req id, std::initializer_list<Arg> args);

// Builds the request and runs its transaction as its row says (RequestInto,
// Request or RequestWithLength, with the row's reply and abort opcodes).
// `reply` holds 64 bytes.
int AskReq(CDeviceCommand& c, Req id, std::initializer_list<Arg> args, std::uint8_t* reply,
           int* length = nullptr);

// Clears *out, then runs the request of `id` as AskReq does and, when it is
// answered, hands the reply's parameters to decode (which fills *out).
template <class T, class Decode>
int AskInto(CDeviceCommand& c, Req id, std::initializer_list<Arg> args, T* out, Decode&& decode) {
  *out = {};
  std::uint8_t reply[CDeviceCommand::kPacketBytes];
  const int rc = AskReq(c, id, args, reply);
  if (rc == 0) decode(ReplyView{reply});
  return rc;
}

// Report routing held back for a scope (multi-reply exchanges).
class RoutingHold {
 public:
  explicit RoutingHold(CCommDriver* driver) : m_pDriver(driver) {
    if (m_pDriver) m_pDriver->SuspendRouting(0);
  }
  ~RoutingHold() {
    if (m_pDriver) m_pDriver->SuspendRouting(1);
  }
  RoutingHold(const RoutingHold&) = delete;
  RoutingHold& operator=(const RoutingHold&) = delete;

 private:
  CCommDriver* m_pDriver;
};

// A reply time-out raised for a scope.
class TimeoutRaise {
 public:
  TimeoutRaise(CDeviceCommand& c, int ms) : m_cmd(c), m_nPrevious(c.SetTimeout(ms)) {}
  ~TimeoutRaise() { m_cmd.SetTimeout(m_nPrevious); }
  TimeoutRaise(const TimeoutRaise&) = delete;
  TimeoutRaise& operator=(const TimeoutRaise&) = delete;

 private:
  CDeviceCommand& m_cmd;
  int m_nPrevious;
};

// A multi-reply exchange: holds routing back, sends the request of `id`,
// then collects replies with WaitReplyRouted (the row's reply and abort
// opcodes) until the scope ends. Check Started() first.
class RoutedExchange {
 public:
  RoutedExchange(CDeviceCommand& c, Req id, std::initializer_list<Arg> args);
  // 0 when the request was built and sent; else -10005 or -10001.
  int Started() const { return m_nStart; }
  // The next reply into `reply` (64 bytes).
  int Next(std::uint8_t* reply);
  int NextOf(int opcode, std::uint8_t* reply, int abortOpcode = 0);

 private:
  CDeviceCommand& m_cmd;
  RoutingHold m_hold;
  int m_nStart;
  Req m_id;
};

// Collects the replies of a repeated-reply request {item, n} until the one
// whose p2 is n; that reply is left in `reply` (64 bytes).
int CollectItemReply(CDeviceCommand& c, Req id, int item, int n, std::uint8_t* reply);

// The parameter bytes of a reply packet, or of a stored device event.
inline const std::uint8_t* Params(const std::uint8_t* packet) { return packet + 3; }

// Takes the parameters of a posted long report (33 bytes into `out`):
// the count, or a negative result (-10005 without a driver).
int TakeEvent(CDeviceCommand& c, std::uint16_t sequence, std::uint8_t* out);

}  // namespace cmdimpl
