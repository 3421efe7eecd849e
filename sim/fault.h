#pragma once
// Faults the simulated stereo can show on demand.
//
// Request faults match requests by unit address and opcode (-1 = any) and
// apply `count` times (-1 = for ever):
//   NoAnswer  the unit ignores the request (nothing happens, no reply)
//   Late      the unit acts at once but its replies go out delay_ms later
//   Error     the unit answers [0x0E or 0x0F][opcode] instead of acting
//   Lost      the unit acts but its replies never reach the PC
//   Hollow    the unit answers [opcode][0], as a finished edit does, but
//             does not act
// Output faults apply to the next `count` frames the stereo sends:
//   Garble    junk bytes go out in front of the frame
//   Split     the frame goes out in three separate writes
// Events happen once, after_ms after they were injected:
//   UnitOff   the main unit leaves PC control and switches off
//   Burst     `burst` status reports go out at once
//   UsbPause  the USB adapter sends its write-pause notice (00 60 11 hi lo)
// Faults of the line, from after_ms on, for for_ms (-1: for good):
//   Drop      every byte the stereo sends is lost; the units still act
//   Delay     every frame the stereo sends goes out delay_ms later
//   HangUp    the stereo's end of the line closes (a pseudo-terminal hangs
//             up); after for_ms a new one opens (Stereo::OpenPty)
//
// Command-line form (stereo-sim --fault SPEC):
//   noanswer[:UNIT[:OP]][*N]      late[:UNIT[:OP[:MS]]][*N]
//   error[:UNIT[:OP[:CODE]]][*N]  lost[:UNIT[:OP]][*N]  hollow[:UNIT[:OP]][*N]
//   garble[*N]  split[*N]
//   off[@MS]   burst[:UNIT[:N]][@MS]   usbpause:MS[@MS]
//   drop[:FOR][@MS]   delay:MS[:FOR][@MS]   hangup[:FOR][@MS]
// UNIT is a hex address (b0) or main, cd, dvd, md-a, md-b, tuner, timer,
// hd, tape, unit-50, unit-c3, or *; OP is a hex opcode or *.
#include <cstdint>
#include <string>
#include <string_view>

namespace sim {

struct Fault {
  enum class Kind { NoAnswer, Late, Error, Garble, Split, UnitOff, Burst, UsbPause, Lost, Drop, Delay, HangUp, Hollow };
  Kind kind = Kind::NoAnswer;
  int unit = -1;    // request faults and Burst: unit address, -1 any
  int opcode = -1;  // request faults: opcode, -1 any
  int count = -1;   // how often it applies, -1 for ever
  int64_t delay_ms = 11000;   // Late, Delay
  uint8_t code = 0x0E;        // Error: 0x0E or 0x0F
  int burst = 20;             // Burst
  uint16_t pause_ms = 20;     // UsbPause: the value hi*256+lo sent
  int64_t after_ms = 0;       // events: when, from the moment of injection
  int64_t for_ms = -1;        // Drop, Delay, HangUp: how long, -1 for good

  static Fault NoAnswer(int unit = -1, int opcode = -1, int count = -1);
  static Fault Late(int unit = -1, int opcode = -1, int64_t delay_ms = 11000, int count = 1);
  static Fault Error(int unit = -1, int opcode = -1, uint8_t code = 0x0E, int count = 1);
  static Fault Garble(int count = 1);
  static Fault Split(int count = 1);
  static Fault UnitOff(int64_t after_ms = 0);
  static Fault Burst(int count = 20, int unit = -1, int64_t after_ms = 0);
  static Fault UsbPause(uint16_t pause_ms, int64_t after_ms = 0);
  static Fault Lost(int unit = -1, int opcode = -1, int count = 1);
  static Fault Hollow(int unit = -1, int opcode = -1, int count = 1);
  static Fault Drop(int64_t for_ms = -1, int64_t after_ms = 0);
  static Fault Delay(int64_t delay_ms, int64_t for_ms = -1, int64_t after_ms = 0);
  static Fault HangUp(int64_t for_ms = -1, int64_t after_ms = 0);

  bool Matches(uint8_t address, uint8_t op) const {
    return (unit < 0 || unit == address) && (opcode < 0 || opcode == op);
  }
  // Parses the command-line form; false with a reason in *error.
  static bool Parse(std::string_view spec, Fault& out, std::string* error = nullptr);
  std::string ToString() const;
};

// A unit name (main, cd, ...) or hex address; -1 for "*" or an empty text,
// -2 when it is neither.
int ParseUnit(std::string_view text);

}  // namespace sim
