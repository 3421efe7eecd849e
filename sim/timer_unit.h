#pragma once
// The timer and clock (0xC2): a running clock with date and weekday, and
// eight timer programs (1-3 timer play, 4-8 timer record) with their
// on/off switches.
#include <array>

#include "sim/unit.h"

namespace sim {

class TimerUnit : public Unit {
 public:
  struct State {
    int year = 2024, month = 1, day = 1, hour = 0, minute = 0;
    int64_t second_ms = 0;  // milliseconds into the minute
    uint8_t weekday = 1;    // 0 Sunday
    uint8_t spare = 0;
    bool clock_set = true;
    uint8_t display_mode = 2;  // 24-hour clock
    std::array<std::array<uint8_t, 23>, 9> programs{};  // index = program number
    uint8_t on_bits = 0, stored_bits = 0, running = 0;
  };

  TimerUnit(System& sys, const Profile& profile);
  const State& state() const { return st_; }
  State& mutable_state() { return st_; }

  void Tick(int step_ms) override;
  void ReportStatus() override;

  static uint8_t Weekday(int year, int month, int day);

 private:
  Bytes ClockBytes() const;
  Bytes StateBytes() const { return {st_.on_bits, st_.stored_bits, st_.running, 0}; }
  State st_;
};

}  // namespace sim
