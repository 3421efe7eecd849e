#pragma once
// The units the program knows mostly by their attention answer:
//   0xA4 the tape unit: unit information (0x22 -> 0x61, two bytes; the low
//        three bits of the first are its number of decks) and its status
//        (0x0F -> 0x70, three bytes: deck, play state 16, 0), which it also
//        sends in report bursts;
//   0x50 and 0xC3: nothing beyond the attention answer and the firmware
//        version (0xF4) that every unit tells.
#include "sim/unit.h"

namespace sim {

class TapeUnit : public Unit {
 public:
  TapeUnit(System& sys, const Profile& profile);
  void ReportStatus() override;

 private:
  Bytes StatusBytes() const { return {1, 16, 0}; }
};

class QuietUnit : public Unit {
 public:
  QuietUnit(System& sys, uint8_t address, const Version& version);
};

}  // namespace sim
