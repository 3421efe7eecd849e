#pragma once
// The timer and clock (0xC2): a running clock with date and weekday, and
// eight timer programs (1-3 timer play, 4-8 timer record) with their
// on/off switches.
//
// The clock runs also while the system is off; at each new minute it
// reports its time (0x63, as its reply to 0x24), at a new day its date
// first (0xD0). A program that is on runs
// when the clock reaches its start (daily; or on its start weekday, any
// day when that is 0xFF): the system switches on, the running byte of the
// timer state becomes the program's number and the state is reported
// (0xD2); the main unit switches to the program's source (tuner 0, CD 2,
// MD 4 and 13, tape 5 and 6, DVD 25) and the source plays: the tuner
// tunes the preset of the source detail (band x 32 + preset; preset 31:
// the band alone), the changers play track 1 of the disc in the detail (0:
// the current disc), the MD deck track 1. A timer-record program to the MD
// deck (record deck 4) sets the deck's recording mode from the top bits of
// the disc-and-mode byte and records a new track. At the end time the
// source (and the recording) stops, the running byte returns to 0, a
// program set to run once is switched off, and the state is reported.
// One program runs at a time.
//
// The unit's 0x22 answer (clock kind, program counts), the display mode
// and an unset clock come from the profile. On demand a report goes out
// right before the unit's next reply, while the PC still waits for it.
#include <array>
#include <utility>
#include <vector>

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

  // Sends this report right before the next reply of the unit (once).
  void ReportBeforeNextReply(uint8_t opcode, const Bytes& params);

 private:
  void NextMinute();
  void CheckPrograms();
  void StartProgram(int n);
  void EndProgram();
  Bytes ClockBytes() const;
  // Replies, after any report waiting for the next reply.
  void Answer(uint8_t opcode, const Bytes& params);
  std::vector<std::pair<uint8_t, Bytes>> ahead_;
  Bytes info_;
  Bytes StateBytes() const { return {st_.on_bits, st_.stored_bits, st_.running, 0}; }
  State st_;
};

}  // namespace sim
