/*
 * Dispatches requests through the unit's opcode table and hands its replies and reports to the
 * system, with one switch deciding whether ordinary reports go out.
 */
#include "sim/unit.h"

#include "sim/system.h"

namespace sim {

Unit::Unit(System& sys, uint8_t address, std::string name)
    : sys_(sys), address_(address), report_address_(uint8_t(address | kReplyBit)), name_(std::move(name)) {
  // Every unit tells its firmware version: [unit asked, 0, 0, 0, c, a, b].
  On(0xF4, [this](const Request& r) {
    Reply(0xF4, {r.p(0), 0, 0, 0, version_.sub, version_.major, version_.minor});
  });
}

bool Unit::Handle(const Request& req) {
  auto it = table_.find(req.opcode);
  // An opcode without a handler changes nothing; the caller learns of it from the result.
  if (it == table_.end()) return false;
  it->second(req);
  return true;
}

void Unit::Reply(uint8_t opcode, const Bytes& params) { sys_.EmitReply(*this, opcode, params); }

void Unit::Report(uint8_t opcode, const Bytes& params) {
  if (!reports_on()) return;
  sys_.EmitReport(*this, opcode, params);
}

void Unit::ReportAlways(uint8_t opcode, const Bytes& params) { sys_.EmitReport(*this, opcode, params); }

void Unit::NotNow(const Request& req) { Reply(kNotNow, {req.opcode}); }

void Unit::GateReports() {
  // reports_on_ starts false, so a unit that calls this holds back its ordinary reports until 0x25
  // arrives. Registering 0x25 or 0x26 again later would replace these handlers.
  gated_ = true;
  On(0x25, [this](const Request&) { reports_on_ = true; });
  On(0x26, [this](const Request&) { reports_on_ = false; });
}

void Unit::Note(const std::string& text) { sys_.Note(name_ + ": " + text); }

}  // namespace sim
