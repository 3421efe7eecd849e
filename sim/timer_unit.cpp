/*
 * Keeps the simulated clock and runs its timer programs. Tick gathers milliseconds and, for each
 * full minute, moves the clock on with NextMinute and lets CheckPrograms start or end a program. A
 * program acts by sending front-panel requests to the other units, and st_.running holds the
 * active one, 0 for none. The request handlers registered in the constructor read and change the
 * same st_.
 */
#include "sim/timer_unit.h"

#include <chrono>

#include "sim/main_unit.h"
#include "sim/md_deck.h"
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
  st_.clock_set = p.clock_set;
  st_.display_mode = p.display_mode;
  info_ = {p.clock_kind, 0, p.play_programs, 0, p.record_programs, 0};
  for (const TimerProgram& prog : p.programs) {
    // Program numbers index the array directly and start at 1; program n has bit n - 1 in the
    // masks, so program 4 is 0x08.
    if (prog.number < 1 || prog.number > 8) continue;
    st_.programs[prog.number] = prog.bytes;
    st_.stored_bits |= uint8_t(1 << (prog.number - 1));
    if (prog.on) st_.on_bits |= uint8_t(1 << (prog.number - 1));
  }

  On(0x22, [this](const Request&) { Answer(0x61, info_); });
  On(0x23, [this](const Request&) { Answer(0x62, {st_.display_mode}); });
  On(0x24, [this](const Request&) { Answer(0x63, ClockBytes()); });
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
  On(0xD2, [this](const Request&) { Answer(0xD2, StateBytes()); });
  On(0xD3, [this](const Request& r) {
    int n = r.p(0);
    if (n < 1 || n > 8) return NotNow(r);
    Bytes b(st_.programs[size_t(n)].begin(), st_.programs[size_t(n)].end());
    b[0] = uint8_t(n);
    Answer(0xD3, b);
  });
  On(0xD4, [this](const Request& r) {
    int n = r.p(0);
    if (n < 1 || n > 8) return NotNow(r);
    auto& prog = st_.programs[size_t(n)];
    // All 23 bytes are stored, though the report carries the first 12. Rewriting a running program
    // takes effect at once, since CheckPrograms reads the end time from this slot.
    for (size_t i = 0; i < prog.size(); ++i) prog[i] = r.p(i);
    st_.stored_bits |= uint8_t(1 << (n - 1));
    Report(0xD3, Bytes(prog.begin(), prog.begin() + 12));
    Report(0xD2, StateBytes());
  });
  On(0xD5, [this](const Request& r) {
    // Only stored programs can be on: a mask of 0x05 with only program 1 stored leaves 0x01. A
    // running program whose bit is cleared still runs to its end time.
    st_.on_bits = r.p(0) & st_.stored_bits;
    Report(0xD2, StateBytes());
  });
}

void TimerUnit::ReportBeforeNextReply(uint8_t opcode, const Bytes& params) { ahead_.emplace_back(opcode, params); }

void TimerUnit::Answer(uint8_t opcode, const Bytes& params) {
  // Queued reports leave in the order they were added; clearing the queue makes them go out once.
  for (const auto& [op, p] : ahead_) ReportAlways(op, p);
  ahead_.clear();
  Reply(opcode, params);
}

Bytes TimerUnit::ClockBytes() const {
  return {uint8_t(st_.clock_set ? 1 : 0), uint8_t(st_.year >> 8), uint8_t(st_.year),
          uint8_t(st_.month), uint8_t(st_.day), uint8_t(st_.hour), uint8_t(st_.minute),
          st_.spare, st_.weekday};
}

// The minutes inside a long step are walked one at a time, so a program start in the middle is not
// jumped over. The remainder stays: 59,500 ms plus a step of 1,000 leaves 500.
void TimerUnit::Tick(int step_ms) {
  st_.second_ms += step_ms;
  bool newMinute = false;
  while (st_.second_ms >= 60000) {
    st_.second_ms -= 60000;
    NextMinute();
    CheckPrograms();
    newMinute = true;
  }
  // The clock tells its new time (once for a step over several minutes).
  if (newMinute) Report(0x63, ClockBytes());
}

void TimerUnit::NextMinute() {
  if (++st_.minute < 60) return;
  st_.minute = 0;
  if (++st_.hour < 24) return;
  st_.hour = 0;
  using namespace std::chrono;
  // Calendar arithmetic takes care of month ends and leap years: 28 February 2024 is followed by
  // the 29th.
  sys_days next = sys_days(year_month_day{std::chrono::year(st_.year), std::chrono::month(unsigned(st_.month)),
                                          std::chrono::day(unsigned(st_.day))}) +
                  days(1);
  year_month_day ymd(next);
  st_.year = int(ymd.year());
  st_.month = int(unsigned(ymd.month()));
  st_.day = int(unsigned(ymd.day()));
  // The weekday is counted on, not computed, so one set by request 0x63 keeps its own sequence.
  st_.weekday = uint8_t((st_.weekday + 1) % 7);
  Report(0xD0, {uint8_t(st_.clock_set ? 1 : 0), uint8_t(st_.year >> 8), uint8_t(st_.year), uint8_t(st_.month),
                uint8_t(st_.day)});
}

// At the start of every minute: the running program may end, another may
// begin.
void TimerUnit::CheckPrograms() {
  auto at = [this](uint8_t weekday, uint8_t hour, uint8_t minute) {
    return hour == st_.hour && minute == st_.minute && (weekday == 0xFF || weekday == st_.weekday);
  };
  if (st_.running) {
    const auto& b = st_.programs[st_.running];
    // b[1] == 1 means daily and ignores the weekdays. The return follows even when the program
    // ends here, so another one due in this same minute is not started.
    if (at(b[1] == 1 ? 0xFF : b[5], b[6], b[7])) EndProgram();
    return;
  }
  for (int n = 1; n <= 8; ++n) {
    const auto& b = st_.programs[size_t(n)];
    if (!(st_.on_bits & (1 << (n - 1)))) continue;
    // When several are due, the lowest number wins.
    if (at(b[1] == 1 ? 0xFF : b[2], b[3], b[4])) return StartProgram(n);
  }
}

namespace {
// Main-unit wire code of a timer source; 0xFF for none.
uint8_t WireOf(uint8_t source) {
  switch (source) {
    case 0: return 0x00;
    case 2: return 0x02;
    case 4:
    case 13: return 0x04;
    case 5:
    case 6: return 0x10;
    case 25: return 0x19;
    default: return 0xFF;
  }
}
}  // namespace

void TimerUnit::StartProgram(int n) {
  const auto b = st_.programs[size_t(n)];
  Note("program " + std::to_string(n) + " starts");
  st_.running = uint8_t(n);
  sys_.PowerOn();
  uint8_t source = b[8], detail = b[9], wire = WireOf(source);
  if (n >= 4 && b[10] == 4 && sys_.md(0) && wire != 0x04) {
    // Timer record to the MD deck, in the mode of the program.
    static const uint8_t kModes[4] = {0, 2, 1, 3};  // by the top two bits: SP, LP2, mono, LP4
    // The mode is set before the recording starts, and the deck's current option is sent back with
    // it. A b[11] of 0x40 has top bits 1 and gives mode 2.
    sys_.FrontPanel(Request{kAddrMdA, 0xA0, {sys_.md(0)->state().option, kModes[b[11] >> 6]}});
    sys_.FrontPanel(Request{kAddrMdA, 0x07, {}});
    sys_.FrontPanel(Request{kAddrMdA, 0x00, {}});
  }
  if (sys_.main() && wire != 0xFF) sys_.main()->SelectFunction(wire);
  switch (source) {
    case 0: {
      // A detail of 0x63 is band 3, preset 3. Presets 0 and 31 select only the band; the tuner
      // would refuse 0 in request 0x51.
      uint8_t band = uint8_t(detail >> 5), preset = detail & 0x1F;
      if (preset == 0 || preset == 31) sys_.FrontPanel(Request{kAddrTuner, 0x03, {band}});
      else sys_.FrontPanel(Request{kAddrTuner, 0x51, {uint8_t(band | 0x80), preset}});
      break;
    }
    case 2: sys_.FrontPanel(Request{kAddrCd, 0x50, {0, detail, 1, 0, 0}}); break;
    case 25: sys_.FrontPanel(Request{kAddrDvd, 0x50, {0, detail, 1, 0, 0}}); break;
    case 4:
    case 13:
      // Only a play program starts the deck; a record program with an MD source leaves it alone.
      if (n <= 3) sys_.FrontPanel(Request{kAddrMdA, 0x50, {0, 1, 1, 0}});
      break;
    default: break;
  }
  Report(0xD2, StateBytes());
}

void TimerUnit::EndProgram() {
  int n = st_.running;
  const auto b = st_.programs[size_t(n)];
  Note("program " + std::to_string(n) + " ends");
  st_.running = 0;
  switch (b[8]) {
    case 2: sys_.FrontPanel(Request{kAddrCd, 0x01, {}}); break;
    case 25: sys_.FrontPanel(Request{kAddrDvd, 0x01, {}}); break;
    case 4:
    case 13: sys_.FrontPanel(Request{kAddrMdA, 0x01, {}}); break;
    default: break;
  }
  if (n >= 4 && b[10] == 4) sys_.FrontPanel(Request{kAddrMdA, 0x01, {}});
  // b[1] == 0 is a program that runs once: its on bit goes but its stored bit stays, so 0xD5 can
  // switch it on again.
  if (b[1] == 0) st_.on_bits &= uint8_t(~(1 << (n - 1)));
  Report(0xD2, StateBytes());
}

void TimerUnit::ReportStatus() { ReportAlways(0xD2, StateBytes()); }

}  // namespace sim
