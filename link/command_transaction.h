#pragma once
// The request/reply transaction of a command object (CDeviceCommand,
// device_command.h): what a transaction waits for, how long, and the lines
// it writes to the link log.
//
// A transaction sends its request, then turns a wait loop on the
// user-interface thread until the awaited reply arrives: each turn gives
// the window layer's pump one turn (plat::PumpOnce), takes one received
// packet from the driver, routes reports of other units at once and holds
// back those of its own unit until it ends. No reply within the time-out
// resends the request once; no reply after that gives -10000.
//
// Transactions may nest: a window handler that runs inside a wait may
// start its own. A packet that an outer transaction is waiting for (its
// reply, the error reply naming its request, its abort opcode) is kept for
// that transaction rather than routed or held back by the inner one, so the
// outer one neither times out nor resends an edit that was already done.
#include <cstdint>

namespace cmdtx {

// Reply time-out of every command object (ms), and the raised one of the
// long edit exchanges (0xD1).
inline constexpr int kReplyTimeoutMs = 10000;
inline constexpr int kLongReplyTimeoutMs = 30000;

// While nothing arrives, a wait on the user-interface thread keeps the pump
// turning and blocks until a packet is queued, the link drops or the main
// unit turns off (each wakes the pump); off the user-interface thread there
// is nothing to pump and the wait just sleeps until then.

// Error replies of every unit: the unit cannot carry out the request (0x0E)
// or has no such function (0x0F); the first parameter names the request.
inline constexpr std::uint8_t kOpCannotNow = 0x0E;
inline constexpr std::uint8_t kOpNoFunction = 0x0F;

// Lines of the link log.
inline constexpr const char* kTraceErrorReply = "## ERROR : 0x0E or 0x0F(no function or impracticable)\r\n";
inline constexpr const char* kTraceTimeoutFormat = "## ERROR : Timeout occured(%02x:%02x)\r\n";
inline constexpr const char* kTraceRetryFormat = "## Retry(%02x:%02x)\r\n";

}  // namespace cmdtx
