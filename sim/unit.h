#pragma once
// Base of every simulated unit: its address, its request table
// (opcode -> handler), replies from the reply address and reports.
//
// A derived unit registers its handlers with On() in its constructor.
// Handlers answer with Reply() (goes to the request's sender, subject to
// the request faults) and tell of state changes with Report(). Units whose
// reports are switched on and off by requests 0x25/0x26 (changers and MD
// decks) call GateReports(); their reports go out only while switched on.
// After every request and every tick the system calls ReportChanges(),
// where a unit compares its status with the one it reported last.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "sim/profile.h"
#include "sim/wire.h"

namespace sim {

class System;

class Unit {
 public:
  using Handler = std::function<void(const Request&)>;

  Unit(System& sys, uint8_t address, std::string name);
  virtual ~Unit() = default;
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  uint8_t address() const { return address_; }
  uint8_t reply_address() const { return uint8_t(address_ | kReplyBit); }
  // The address its unsolicited reports come from (normally the reply
  // address).
  uint8_t report_address() const { return report_address_; }
  // Whether requests to this address reach the unit (aliases included),
  // and whether this opcode is taken there.
  virtual bool Answers(uint8_t address) const { return address == address_; }
  virtual bool Takes(uint8_t address, uint8_t opcode) const {
    (void)opcode;
    return Answers(address);
  }
  const std::string& name() const { return name_; }
  bool reports_on() const { return !gated_ || reports_on_; }

  // Runs the handler for the request's opcode; false when there is none.
  bool Handle(const Request& req);
  bool Knows(uint8_t opcode) const { return table_.count(opcode) != 0; }

  // Time passes (step_ms at a time).
  virtual void Tick(int step_ms) { (void)step_ms; }
  // Reports whatever changed since the last report.
  virtual void ReportChanges() {}
  // Sends the unit's status report whether or not it changed (bursts).
  virtual void ReportStatus() {}
  // The system was switched off (or on again).
  virtual void OnPower(bool on) { (void)on; }

 protected:
  void On(uint8_t opcode, Handler handler) { table_[opcode] = std::move(handler); }
  // Replies to the request being handled.
  void Reply(uint8_t opcode, const Bytes& params);
  // Unsolicited report (dropped while the unit's reports are off).
  void Report(uint8_t opcode, const Bytes& params);
  // A report that goes out even while reports are off (faults).
  void ReportAlways(uint8_t opcode, const Bytes& params);
  // Answers "cannot execute now" (0x0E with the request's opcode).
  void NotNow(const Request& req);
  // Reports of this unit go out only after request 0x25 (until 0x26).
  void GateReports();
  void SetVersion(const Version& v) { version_ = v; }
  void SetReportAddress(uint8_t a) { report_address_ = a; }
  void Note(const std::string& text);
  // The playing-time report 0x51, sent once for every new second of the
  // position; timeBytes() gives its parameters.
  template <class MakeBytes>
  void ReportEachSecond(int64_t pos_ms, MakeBytes timeBytes) {
    const int64_t second = pos_ms / 1000;
    if (second == reported_second_) return;
    reported_second_ = second;
    Report(0x51, timeBytes());
  }
  // Not playing: the next play reports its first second at once.
  void ForgetReportedSecond() { reported_second_ = -1; }

  System& sys_;

 private:
  uint8_t address_;
  uint8_t report_address_;
  std::string name_;
  std::map<uint8_t, Handler> table_;
  bool gated_ = false;
  bool reports_on_ = false;
  Version version_;
  int64_t reported_second_ = -1;
};

// Helpers for time bytes.
struct Hms {
  uint8_t h, m, s;
};
inline Hms ToHms(int64_t ms) {
  int64_t t = ms / 1000;
  return {uint8_t(t / 3600), uint8_t(t / 60 % 60), uint8_t(t % 60)};
}

}  // namespace sim
