/*
 * Registers the fixed answers of the tape unit in its constructor, sends the same status unasked
 * from ReportStatus, and names each quiet unit after its address in hex.
 */
#include "sim/minor_units.h"

#include <cstdio>

namespace sim {

TapeUnit::TapeUnit(System& sys, const Profile& p) : Unit(sys, kAddrTape, "tape unit") {
  SetVersion(p.tape_version);
  // Copied so the handler does not need the profile to outlive the constructor.
  Bytes info = p.tape_info;
  On(0x22, [this, info](const Request&) { Reply(0x61, info); });
  On(0x0F, [this](const Request&) { Reply(0x70, StatusBytes()); });
}

void TapeUnit::ReportStatus() { ReportAlways(0x70, StatusBytes()); }

namespace {
std::string NameOf(uint8_t address) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "unit %02X", address);
  return buf;
}
}  // namespace

QuietUnit::QuietUnit(System& sys, uint8_t address, const Version& version) : Unit(sys, address, NameOf(address)) {
  SetVersion(version);
}

}  // namespace sim
