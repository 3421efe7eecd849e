#include "sim/timer_unit.h"

#include <chrono>

#include "sim/system.h"

namespace sim {

uint8_t TimerUnit::Weekday(int year, int month, int day) {
  using namespace std::chrono;
  year_month_day ymd{std::chrono::year(year), std::chrono::month(unsigned(month)),
                     std::chrono::day(unsigned(day))};
  if (!ymd.ok()) return 0;
  return uint8_t(std::chrono::weekday(sys_days(ymd)).c_encoding());
}

TimerUnit::TimerUnit(System& sys, const Profile& p) : Unit(sys, kAddrTimer, "timer") {
  SetVersion(p.timer_version);
  st_.year = p.clock_year;
  st_.month = p.clock_month;
  st_.day = p.clock_day;
  st_.hour = p.clock_hour;
  st_.minute = p.clock_minute;
  st_.weekday = Weekday(st_.year, st_.month, st_.day);
  for (const TimerProgram& prog : p.programs) {
    if (prog.number < 1 || prog.number > 8) continue;
    st_.programs[prog.number] = prog.bytes;
    st_.stored_bits |= uint8_t(1 << (prog.number - 1));
    if (prog.on) st_.on_bits |= uint8_t(1 << (prog.number - 1));
  }

  // Date clock (bit 0) with weekday (bit 1); 3 timer-play and 5
  // timer-record programs.
  On(0x22, [this](const Request&) { Reply(0x61, {0x03, 0, 3, 0, 5, 0}); });
  On(0x23, [this](const Request&) { Reply(0x62, {st_.display_mode}); });
  On(0x24, [this](const Request&) { Reply(0x63, ClockBytes()); });
  On(0x63, [this](const Request& r) {
    st_.year = r.p16(0);
    st_.month = r.p(2);
    st_.day = r.p(3);
    st_.hour = r.p(4) % 24;
    st_.minute = r.p(5) % 60;
    st_.spare = r.p(6);
    st_.weekday = r.p(7) <= 6 ? r.p(7) : Weekday(st_.year, st_.month, st_.day);
    st_.second_ms = 0;
    st_.clock_set = true;
    Report(0x63, ClockBytes());
  });
  On(0xD2, [this](const Request&) { Reply(0xD2, StateBytes()); });
  On(0xD3, [this](const Request& r) {
    int n = r.p(0);
    if (n < 1 || n > 8) return NotNow(r);
    Bytes b(st_.programs[size_t(n)].begin(), st_.programs[size_t(n)].end());
    b[0] = uint8_t(n);
    Reply(0xD3, b);
  });
  On(0xD4, [this](const Request& r) {
    int n = r.p(0);
    if (n < 1 || n > 8) return NotNow(r);
    auto& prog = st_.programs[size_t(n)];
    for (size_t i = 0; i < prog.size(); ++i) prog[i] = r.p(i);
    st_.stored_bits |= uint8_t(1 << (n - 1));
    Report(0xD3, Bytes(prog.begin(), prog.begin() + 12));
    Report(0xD2, StateBytes());
  });
  On(0xD5, [this](const Request& r) {
    st_.on_bits = r.p(0) & st_.stored_bits;
    Report(0xD2, StateBytes());
  });
}

Bytes TimerUnit::ClockBytes() const {
  return {uint8_t(st_.clock_set ? 1 : 0), uint8_t(st_.year >> 8), uint8_t(st_.year),
          uint8_t(st_.month), uint8_t(st_.day), uint8_t(st_.hour), uint8_t(st_.minute),
          st_.spare, st_.weekday};
}

void TimerUnit::Tick(int step_ms) {
  st_.second_ms += step_ms;
  while (st_.second_ms >= 60000) {
    st_.second_ms -= 60000;
    if (++st_.minute < 60) continue;
    st_.minute = 0;
    if (++st_.hour < 24) continue;
    st_.hour = 0;
    using namespace std::chrono;
    sys_days next = sys_days(year_month_day{std::chrono::year(st_.year),
                                            std::chrono::month(unsigned(st_.month)),
                                            std::chrono::day(unsigned(st_.day))}) + days(1);
    year_month_day ymd(next);
    st_.year = int(ymd.year());
    st_.month = int(unsigned(ymd.month()));
    st_.day = int(unsigned(ymd.day()));
    st_.weekday = uint8_t((st_.weekday + 1) % 7);
    Report(0xD0, {uint8_t(st_.clock_set ? 1 : 0), uint8_t(st_.year >> 8), uint8_t(st_.year),
                  uint8_t(st_.month), uint8_t(st_.day)});
  }
}

void TimerUnit::ReportStatus() { ReportAlways(0xD2, StateBytes()); }

}  // namespace sim
