#pragma once
// The main unit (0xC0): model name, firmware, unit information, function
// switching, volume, BGMD mode, tuner area code and power.
#include "sim/unit.h"

namespace sim {

class MainUnit : public Unit {
 public:
  struct State {
    std::string model;
    uint8_t function = 0x02;  // wire code of the current function
    int volume = 64;          // 0..255
    uint8_t bgmd = 0;
    uint8_t area = 7;
  };

  MainUnit(System& sys, const Profile& profile);

  const State& state() const { return st_; }
  // Switches to a function (wire code); reports it and stops the source
  // that was playing.
  void SelectFunction(uint8_t wire_code);
  // The unit that plays the function with this wire code (0 = none).
  uint8_t SourceOf(uint8_t wire_code) const;
  uint8_t FunctionOf(uint8_t source_address) const;

  void ReportChanges() override;
  void ReportStatus() override;

  // The main unit's report that it leaves PC control (0x2F).
  void ReportOff() { Report(0x2F, {}); }

 private:
  void SetVolume(int v);
  State st_;
  std::vector<uint8_t> info_;
  uint8_t reported_function_;
  int reported_volume_;
};

}  // namespace sim
