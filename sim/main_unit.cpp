/*
 * Answers the requests sent to the main unit and keeps the function and volume the stereo stands
 * on. The constructor registers handlers by opcode; those for function and volume change the state
 * without reporting, and ReportChanges later sends what differs from the values last reported. A
 * function travels as a wire code, which SourceOf turns into the address of the unit that plays
 * it, so that function switches and transport keys reach that unit.
 */
#include "sim/main_unit.h"

#include <algorithm>

#include "sim/system.h"

namespace sim {
namespace {

// The wire codes of the main unit's functions.
constexpr uint8_t kWireCodes[] = {0x00, 0x02, 0x04, 0x05, 0x07, 0x08, 0x09, 0x0A, 0x0B,
                                  0x0C, 0x0D, 0x0E, 0x10, 0x19, 0x20, 0x21, 0x23};
// The functions a unit of its own can play; the other wire codes may be selected but have no
// source.
constexpr uint8_t kWireTuner = 0x00, kWireCd = 0x02, kWireMd = 0x04, kWireDvd = 0x19, kWireHd = 0x20;

}  // namespace

MainUnit::MainUnit(System& sys, const Profile& p) : Unit(sys, kAddrMain, "main unit") {
  SetVersion(p.main_version);
  st_.model = p.model;
  st_.function = p.function;
  st_.volume = std::clamp(p.volume, 0, 255);
  st_.bgmd = p.bgmd;
  st_.area = p.area;
  info_ = p.main_info;
  info_.resize(10, 0);
  // Seeded with the start values, so the first ReportChanges does not take them for a change.
  reported_function_ = st_.function;
  reported_volume_ = st_.volume;

  On(0x6A, [this](const Request&) {
    Bytes name(st_.model.begin(), st_.model.end());
    name.resize(16, 0);
    Reply(0x6A, name);
  });
  On(0x22, [this](const Request&) { Reply(0x61, info_); });
  On(0x0F, [this](const Request&) { Reply(0x70, {st_.function, 0, 0, 0}); });
  On(0x50, [this](const Request& r) {
    if (std::find(std::begin(kWireCodes), std::end(kWireCodes), r.p(0)) == std::end(kWireCodes))
      return NotNow(r);
    SelectFunction(r.p(0));
  });
  On(0xC7, [this](const Request&) { Reply(0xC7, {uint8_t(st_.volume)}); });
  On(0xC8, [this](const Request& r) { SetVolume(r.p(0)); });
  On(0x14, [this](const Request&) { SetVolume(st_.volume + 8); });
  On(0x15, [this](const Request&) { SetVolume(st_.volume - 8); });
  On(0x1F, [](const Request&) {});
  On(0x6B, [this](const Request&) { Reply(0x6B, {st_.area}); });
  On(0xCF, [this](const Request&) { Reply(0xCF, {st_.bgmd}); });
  On(0xD0, [this](const Request& r) {
    st_.bgmd = r.p(0);
    Report(0xCF, {st_.bgmd});
  });
  On(0x2F, [this](const Request&) { sys_.PowerOff(); });
  On(0x2E, [this](const Request&) { sys_.PowerOn(); });
  On(0x25, [](const Request&) {});
  On(0x26, [](const Request&) {});
  // Transport keys sent to the main unit act on the current source.
  for (uint8_t key : {0x00, 0x01, 0x03, 0x08, 0x09, 0x12, 0x13}) {
    // The source is looked up when the key arrives, so the key follows a function switched since.
    On(key, [this](const Request& r) {
      uint8_t src = SourceOf(st_.function);
      if (Unit* u = sys_.unit(src)) u->Handle(Request{src, r.opcode, r.params});
    });
  }
}

uint8_t MainUnit::SourceOf(uint8_t wire) const {
  switch (wire) {
    case kWireCd: return sys_.cd() ? kAddrCd : 0;
    case kWireMd: return sys_.md(0) ? kAddrMdA : 0;
    case kWireTuner: return sys_.tuner() ? kAddrTuner : 0;
    case kWireDvd: return sys_.dvd() ? kAddrDvd : 0;
    case kWireHd: return sys_.hd() ? kAddrHd : 0;
    default: return 0;
  }
}

// 0xFF stands for no function, since 0 is the tuner's code.
uint8_t MainUnit::FunctionOf(uint8_t source) const {
  switch (source) {
    case kAddrCd: return kWireCd;
    case kAddrMdA: return kWireMd;
    case kAddrTuner: return kWireTuner;
    case kAddrDvd: return kWireDvd;
    case kAddrHd: return kWireHd;
    default: return 0xFF;
  }
}

// Sources are compared, not codes: between two functions without a unit the system is told
// nothing, and from CD to such a function it hears only that the CD was left.
void MainUnit::SelectFunction(uint8_t wire) {
  if (wire == st_.function) return;
  uint8_t old_source = SourceOf(st_.function);
  st_.function = wire;
  if (old_source != 0 && old_source != SourceOf(wire)) sys_.SourceLeft(old_source);
  if (SourceOf(wire) != 0 && old_source != SourceOf(wire)) sys_.SourceEntered(SourceOf(wire));
}

// The clamp keeps the value within the byte that is sent: a step of 8 up from 250 ends at 255.
void MainUnit::SetVolume(int v) { st_.volume = std::clamp(v, 0, 255); }

void MainUnit::ReportChanges() {
  if (st_.function != reported_function_) {
    reported_function_ = st_.function;
    Report(0x70, {st_.function, 0, 0, 0});
  }
  if (st_.volume != reported_volume_) {
    reported_volume_ = st_.volume;
    Report(0xC7, {uint8_t(st_.volume)});
  }
}

void MainUnit::ReportStatus() { ReportAlways(0x70, {st_.function, 0, 0, 0}); }

}  // namespace sim
