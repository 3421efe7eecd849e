#pragma once
// The seam between the command objects and the link: what a request of
// CDeviceCommand needs to reach its unit. By default the command object
// sends through its driver and runs its own transaction loop on the
// driver's receive queue (command_transaction.h). A port installed on the
// driver (CCommDriver::SetCommandPort) takes every request of every command
// object made on that driver instead: a unit model then runs unchanged,
// building its requests and decoding the replies as it does on the wire,
// while the replies come from the port (a script in the model tests).
//
// User-interface thread only, like the requests.
#include <cstdint>

class CDeviceCommand;

class CCommandPort {
 public:
  virtual ~CCommandPort() = default;

  // A request sent without waiting: [L][address][opcode][parameters], size
  // L + 1. 0 or the link's send result.
  virtual int Send(const std::uint8_t* packet, int size) = 0;

  // A transaction of `command` (its unit address and time-out), as
  // CDeviceCommand::Transact: sends `request` (size L + 1; none when null),
  // then waits for the reply `opcode` from the unit. Returns 0 with the reply
  // packet [R][address][opcode][parameters] in `reply` (64 bytes, the bytes
  // after it zero) and *replyLength = R when replyLength is not null; or a
  // result code: -10000 no reply, -10001 the unit's error reply (0x0E/0x0F
  // naming the request), -10004 the abort opcode or the link down.
  virtual int Transact(const CDeviceCommand& command, const std::uint8_t* request, int size, std::uint8_t* reply,
                       int opcode, int abortOpcode, int* replyLength) = 0;
};
