/*
 * Builds the fault records for the simulated stereo, reads them from their command-line form and
 * prints them as text. Parse works from the end of the text inwards: it cuts off the time after
 * "@", then the count after "*", and splits the rest at the colons. The first word picks a factory
 * function, which supplies the defaults. The count and time that were cut off are laid over its
 * result last. Units are looked up by ParseUnit, with -1 standing for any unit and -2 for a bad
 * name.
 */
#include "sim/fault.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "sim/wire.h"

namespace sim {
namespace {

// Empty pieces are kept, so "late::16" gives "late", "" and "16" and a later argument keeps its
// index. Even an empty text gives one piece, which is why Parse can read f[0] without a check.
std::vector<std::string> SplitAt(std::string_view s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t pos = s.find(sep, start);
    out.emplace_back(s.substr(start, pos == std::string_view::npos ? pos : pos - start));
    if (pos == std::string_view::npos) break;
    start = pos + 1;
  }
  return out;
}

// The number must reach the end of the text: "b0" gives 176, "b0x" fails. Except for an empty
// text, out is written even when the result is false.
bool ParseHex(const std::string& s, long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtol(s.c_str(), &end, 16);
  return *end == '\0';
}

bool ParseDec(const std::string& s, long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtol(s.c_str(), &end, 10);
  return *end == '\0' && out >= 0;
}

}  // namespace

// The names must be tried before the hex form, because "cd" is also a hex number: it has to give
// kAddrCd, not 0xCD.
int ParseUnit(std::string_view text) {
  if (text.empty() || text == "*") return -1;
  struct Name {
    const char* name;
    int address;
  };
  static const Name kNames[] = {{"main", kAddrMain}, {"cd", kAddrCd},     {"dvd", kAddrDvd},
                                {"md-a", kAddrMdA},  {"mda", kAddrMdA},   {"md-b", kAddrMdB},
                                {"mdb", kAddrMdB},   {"tuner", kAddrTuner}, {"timer", kAddrTimer},
                                {"hd", kAddrHd},     {"tape", kAddrTape}, {"unit-50", kAddrUnit50},
                                {"unit-c3", kAddrUnitC3}};
  for (const Name& n : kNames)
    if (text == n.name) return n.address;
  long v = 0;
  if (ParseHex(std::string(text), v) && v >= 0 && v <= 0xFF) return int(v);
  return -2;
}

// Late, Error, Lost and Hollow start from this record too and then change the kind, so a change
// here reaches them as well.
Fault Fault::NoAnswer(int unit, int opcode, int count) {
  Fault f;
  f.kind = Kind::NoAnswer;
  f.unit = unit;
  f.opcode = opcode;
  f.count = count;
  return f;
}

Fault Fault::Late(int unit, int opcode, int64_t delay_ms, int count) {
  Fault f = NoAnswer(unit, opcode, count);
  f.kind = Kind::Late;
  f.delay_ms = delay_ms;
  return f;
}

Fault Fault::Error(int unit, int opcode, uint8_t code, int count) {
  Fault f = NoAnswer(unit, opcode, count);
  f.kind = Kind::Error;
  f.code = code;
  return f;
}

Fault Fault::Garble(int count) {
  Fault f;
  f.kind = Kind::Garble;
  f.count = count;
  return f;
}

Fault Fault::Split(int count) {
  Fault f;
  f.kind = Kind::Split;
  f.count = count;
  return f;
}

Fault Fault::UnitOff(int64_t after_ms) {
  Fault f;
  f.kind = Kind::UnitOff;
  f.after_ms = after_ms;
  f.count = 1;
  return f;
}

// The parameter count is the number of reports and goes into burst. The field count says how often
// the event happens, which is once.
Fault Fault::Burst(int count, int unit, int64_t after_ms) {
  Fault f;
  f.kind = Kind::Burst;
  f.burst = count;
  f.unit = unit;
  f.after_ms = after_ms;
  f.count = 1;
  return f;
}

Fault Fault::UsbPause(uint16_t pause_ms, int64_t after_ms) {
  Fault f;
  f.kind = Kind::UsbPause;
  f.pause_ms = pause_ms;
  f.after_ms = after_ms;
  f.count = 1;
  return f;
}

Fault Fault::Lost(int unit, int opcode, int count) {
  Fault f = NoAnswer(unit, opcode, count);
  f.kind = Kind::Lost;
  return f;
}

Fault Fault::Hollow(int unit, int opcode, int count) {
  Fault f = NoAnswer(unit, opcode, count);
  f.kind = Kind::Hollow;
  return f;
}

Fault Fault::Drop(int64_t for_ms, int64_t after_ms) {
  Fault f;
  f.kind = Kind::Drop;
  f.for_ms = for_ms;
  f.after_ms = after_ms;
  f.count = 1;
  return f;
}

Fault Fault::Delay(int64_t delay_ms, int64_t for_ms, int64_t after_ms) {
  Fault f = Drop(for_ms, after_ms);
  f.kind = Kind::Delay;
  f.delay_ms = delay_ms;
  return f;
}

Fault Fault::HangUp(int64_t for_ms, int64_t after_ms) {
  Fault f = Drop(for_ms, after_ms);
  f.kind = Kind::HangUp;
  return f;
}

// On failure out may already be overwritten, for instance by a "late" with a bad delay, so a
// caller must not use it then. On success *error is left as it was.
bool Fault::Parse(std::string_view spec, Fault& out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "fault \"" + std::string(spec) + "\": " + why;
    return false;
  };
  std::string body(spec);
  // Both start values are negative and ParseDec accepts nothing below 0, so a value of 0 or more
  // means that the text gave one.
  long at = -1, times = -2;
  // The time has to go first, since it stands behind everything else: "off@500" leaves "off" and
  // 500.
  if (size_t pos = body.find('@'); pos != std::string::npos) {
    if (!ParseDec(body.substr(pos + 1), at)) return fail("bad time after @");
    body.erase(pos);
  }
  // The search starts behind the last colon and skips a "*" that ends the text, because that one
  // is the wildcard. "late:*:16*2" gives the count 2 and leaves "late:*:16", while "noanswer:*"
  // keeps its star.
  if (size_t pos = body.find('*', body.find(':') == std::string::npos ? 0 : body.rfind(':') + 1);
      pos != std::string::npos && pos + 1 < body.size()) {
    if (!ParseDec(body.substr(pos + 1), times)) return fail("bad count after *");
    body.erase(pos);
  }
  std::vector<std::string> f = SplitAt(body, ':');
  const std::string& kind = f[0];
  // A missing argument reads as an empty one, so "late" and "late::" both mean any unit and any
  // opcode.
  auto arg = [&](size_t i) { return i < f.size() ? f[i] : std::string(); };
  auto unit_at = [&](size_t i, int& u) {
    u = ParseUnit(arg(i));
    return u != -2;
  };
  auto op_at = [&](size_t i, int& op) {
    std::string s = arg(i);
    if (s.empty() || s == "*") { op = -1; return true; }
    long v = 0;
    if (!ParseHex(s, v) || v > 0xFF) return false;
    op = int(v);
    return true;
  };
  // An optional duration at argument i: -1 (for good) when absent.
  auto for_at = [&](size_t i, int64_t& ms) {
    if (arg(i).empty()) {
      ms = -1;
      return true;
    }
    long v = 0;
    if (!ParseDec(arg(i), v)) return false;
    ms = v;
    return true;
  };
  int unit = -1, op = -1;
  if (kind == "lost" || kind == "hollow") {
    if (!unit_at(1, unit)) return fail("unknown unit");
    if (!op_at(2, op)) return fail("bad opcode");
    out = kind == "lost" ? Lost(unit, op) : Hollow(unit, op);
  } else if (kind == "drop" || kind == "hangup") {
    int64_t ms = -1;
    if (!for_at(1, ms)) return fail("bad duration");
    out = kind == "drop" ? Drop(ms) : HangUp(ms);
  } else if (kind == "delay") {
    long delay = 0;
    int64_t ms = -1;
    if (!ParseDec(arg(1), delay)) return fail("delay needs a time in ms");
    if (!for_at(2, ms)) return fail("bad duration");
    out = Delay(delay, ms);
  } else if (kind == "noanswer" || kind == "late" || kind == "error") {
    if (!unit_at(1, unit)) return fail("unknown unit");
    if (!op_at(2, op)) return fail("bad opcode");
    if (kind == "noanswer") {
      out = NoAnswer(unit, op);
    } else if (kind == "late") {
      // The factory's delay of 11000 ms stays when the third argument is absent.
      out = Late(unit, op);
      long ms = 0;
      if (!arg(3).empty()) {
        if (!ParseDec(arg(3), ms)) return fail("bad delay");
        out.delay_ms = ms;
      }
    } else {
      out = Error(unit, op);
      long code = 0x0E;
      if (!arg(3).empty() && (!ParseHex(arg(3), code) || (code != 0x0E && code != 0x0F)))
        return fail("the code is 0e or 0f");
      out.code = uint8_t(code);
    }
  } else if (kind == "garble") {
    out = Garble();
  } else if (kind == "split") {
    out = Split();
  } else if (kind == "off") {
    out = UnitOff();
  } else if (kind == "burst") {
    if (!unit_at(1, unit)) return fail("unknown unit");
    out = Burst(20, unit);
    long n = 0;
    if (!arg(2).empty()) {
      if (!ParseDec(arg(2), n)) return fail("bad report count");
      out.burst = int(n);
    }
  } else if (kind == "usbpause") {
    long ms = 0;
    // The upper limit is what fits the 16 bits of pause_ms. A missing value fails too, because
    // ParseDec rejects an empty text.
    if (!ParseDec(arg(1), ms) || ms > 0xFFFF) return fail("usbpause needs a value 0..65535");
    out = UsbPause(uint16_t(ms));
  } else {
    return fail("unknown kind (noanswer late error lost hollow garble split off burst usbpause drop delay hangup)");
  }
  // This comes after the factories because they set a count of their own: "late*3" turns Late's 1
  // into 3.
  if (times >= 0) out.count = int(times);
  if (at >= 0) out.after_ms = at;
  return true;
}

std::string Fault::ToString() const {
  static const char* kKinds[] = {"noanswer", "late", "error",  "garble", "split", "off",
                                 "burst",    "usbpause", "lost", "drop",  "delay", "hangup", "hollow"};
  // This checks the number of names only. Their order must follow the enum by hand, since the kind
  // is used as the index.
  static_assert(std::size(kKinds) == size_t(Kind::Hollow) + 1, "a name for every kind");
  char buf[160];
  if (kind == Kind::Drop || kind == Kind::Delay || kind == Kind::HangUp) {
    // Drop and HangUp leave delay_ms at its default of 11000, so 0 is printed for them instead of
    // a delay they do not have.
    std::snprintf(buf, sizeof buf, "%s delay=%lld for=%lld after=%lld", kKinds[int(kind)],
                  static_cast<long long>(kind == Kind::Delay ? delay_ms : 0), static_cast<long long>(for_ms),
                  static_cast<long long>(after_ms));
    return buf;
  }
  std::snprintf(buf, sizeof buf, "%s unit=%d op=%d count=%d", kKinds[int(kind)], unit, opcode, count);
  return buf;
}

}  // namespace sim
