/*
 * Turns one typed command line into calls on the simulated stereo and returns the answer as text,
 * errors included. Run splits the line into words and tries the commands in turn, mostly by name
 * and number of words; key, text and pc go on to Pc. Commands for a particular unit first ask
 * whether the stereo has it. MD, timer, tuner and hard-disk states come back as JSON from the
 * builders, many other commands as short phrases. Discs taken out of the changer wait in hand_
 * until an in command puts them back.
 */
#include "sim/console.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <sstream>

#include "sim/stereo.h"
#include "sim/text.h"

namespace sim {
namespace {

constexpr int kNewDiscTracks = 8;
constexpr int kNewTrackMs = 4 * 60 * 1000;

// Splits at blanks, tabs and carriage returns, so a CR left at the end of a line does not stick to
// the last word. The views point into line, which has to outlive them; there is no quoting.
std::vector<std::string_view> CommandWords(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// A whole number in [lo, hi], or 0.
int Number(std::string_view word, int lo, int hi) {
  int n = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), n);
  // The end check refuses trailing characters: 12x reads 12 but stops at the x and gives 0. Since
  // 0 means failure, callers use ranges that start at 1.
  if (ec != std::errc() || end != word.data() + word.size() || n < lo || n > hi) return 0;
  return n;
}

std::string Name(const ChangerDisc& d) {
  std::ostringstream s;
  s << (d.title.empty() ? "a disc without title" : "\"" + d.title + "\"") << " (" << d.tracks.size() << " tracks)";
  return s.str();
}

ChangerDisc NewDisc(int tracks) {
  ChangerDisc d;
  d.tracks.assign(size_t(tracks), CdTrack{kNewTrackMs, {}, {}, {}, {}});
  return d;
}

// The remote's keys by name (the digits 1..9 are their own codes, 0 is 10).
struct KeyName {
  const char* name;
  int code;
};
constexpr KeyName kKeys[] = {{"play", 16}, {"pause", 17}, {"stop", 19}, {"next", 22}, {"prev", 23},
                             {"power", 111}, {"entry", 11}, {"time", 29}, {"0", 10}};

// A wire function code by name (cd md tuner dvd) or in hex; -1 otherwise.
int FunctionCode(std::string_view word) {
  if (word == "cd") return 0x02;
  if (word == "md") return 0x04;
  if (word == "tuner") return 0x00;
  if (word == "dvd") return 0x19;
  // Hex digits without a prefix: 19 is the same as dvd, while 0x19 stops at the x and is refused.
  // Names are tested first, so cd means 0x02 and not hex CD. Failure is -1 because 0 is the tuner.
  int n = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), n, 16);
  if (ec != std::errc() || end != word.data() + word.size() || n < 0 || n > 0xFF) return -1;
  return n;
}

// Names go first, so 0 becomes 10 from the table before Number could turn it down; 1 to 9 pass
// through Number as their own codes.
int KeyCode(std::string_view word) {
  for (const KeyName& k : kKeys)
    if (word == k.name) return k.code;
  return Number(word, 1, 255);
}

// A field of the display block (bytes of the 0xE0 frame), blanks trimmed.
std::string Field(const Bytes& block, size_t from, size_t n) {
  std::string t;
  // Zero bytes count as blanks and are trimmed too. A block shorter than the range gives a shorter
  // or empty field instead of reading past its end.
  for (size_t i = from; i < from + n && i < block.size(); ++i) t.push_back(block[i] ? char(block[i]) : ' ');
  while (!t.empty() && t.back() == ' ') t.pop_back();
  while (!t.empty() && t.front() == ' ') t.erase(0, 1);
  return t;
}

// A JSON string of single-byte text (the units' Latin-1 titles).
std::string JsonLatin1(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else if (c < 0x80) {
      out += char(c);
    } else {
      // Latin-1 codes from 0x80 up become two UTF-8 bytes: 0xE9 gives 0xC3 (0xC0 | 3) and 0xA9
      // (0x80 | 0x29).
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out + "\"";
}

// A JSON string of UTF-8 text.
std::string JsonUtf8(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    // Quote and backslash get their backslash here and are themselves added below. Bytes from 0x80
    // up pass unchanged, so the text must already be UTF-8.
    if (c == '"' || c == '\\') out += '\\';
    if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

const char* ModeName(int mode) {
  static constexpr const char* kNames[] = {"sp", "mono", "lp2", "lp4"};
  return mode >= 0 && mode < 4 ? kNames[mode] : "?";
}

// An MD deck's disc and state as one JSON line: the disc title as the deck
// keeps it (with its group notation), every track with its time, mode,
// titles and what S.F Edit did to it.
std::string MdJson(char name, const MdDeck::State& st) {
  std::ostringstream s;
  s << "{\"deck\":\"" << name << "\",\"state\":" << int(st.play_state) << ",\"track\":" << st.track
    << ",\"pos\":" << st.pos_ms << ",\"rehearsal\":" << st.rehearsal_track << ",\"edits\":" << st.edits << ",\"undo\":" << (st.undo_ready ? 1 : 0) << ",\"disc\":";
  // Without a disc the line ends here with disc null, so readers must not expect tracks.
  if (!st.disc) return s.str() + "null}";
  const MdDisc& d = *st.disc;
  // The two titles take different routes: title is quoted as Latin-1 bytes, title2 is converted
  // from the deck's own code to UTF-8 before quoting.
  s << "{\"title\":" << JsonLatin1(d.title) << ",\"title2\":" << JsonUtf8(text::MdCodeToUtf8(d.title2))
    << ",\"protected\":" << (d.write_protected ? 1 : 0) << ",\"tracks\":[";
  for (size_t i = 0; i < d.tracks.size(); ++i) {
    const MdTrack& t = d.tracks[i];
    if (i) s << ',';
    // A fade counts as set when its start is 0 ms or later; a negative start means none.
    s << "{\"n\":" << i + 1 << ",\"ms\":" << t.ms << ",\"mode\":\"" << ModeName(t.mode)
      << "\",\"title\":" << JsonLatin1(t.title) << ",\"title2\":" << JsonUtf8(text::MdCodeToUtf8(t.title2))
      << ",\"fade_in\":" << (t.fade_in.start_ms >= 0 ? 1 : 0) << ",\"fade_out\":" << (t.fade_out.start_ms >= 0 ? 1 : 0)
      << ",\"level_db\":" << t.level_db << "}";
  }
  s << "]}}";
  return s.str();
}

std::string TwoDigits(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// A weekday of a timer program ("sun".."sat"), or null for none (0xFF).
std::string WeekdayJson(uint8_t day) {
  static constexpr const char* kDays[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
  // Any value from 7 up gives null, not just 0xFF, which keeps the index inside kDays.
  return day < 7 ? std::string("\"") + kDays[day] + "\"" : "null";
}

// The timer's clock and its stored programs as one JSON line, in the words
// of the profile's timer statements: the clock's date, time, weekday, set
// flag and display mode; the on, stored and running bytes; each stored
// program with its repeat, days, times, source and detail, and for timer
// recordings the record deck and its disc-and-mode byte.
std::string TimerJson(const TimerUnit::State& t) {
  static constexpr const char* kRepeats[] = {"once", "daily", "weekly"};
  std::ostringstream s;
  s << "{\"clock\":{\"set\":" << (t.clock_set ? 1 : 0) << ",\"date\":\"" << t.year << "-" << TwoDigits(t.month)
    << "-" << TwoDigits(t.day) << "\",\"time\":\"" << TwoDigits(t.hour) << ":" << TwoDigits(t.minute)
    << "\",\"weekday\":" << WeekdayJson(t.weekday) << ",\"mode\":" << int(t.display_mode) << "},\"on\":"
    << int(t.on_bits) << ",\"stored\":" << int(t.stored_bits) << ",\"running\":" << int(t.running)
    << ",\"programs\":[";
  // Programs can be skipped, so the number alone cannot tell whether a comma is due.
  bool first = true;
  for (int n = 1; n <= 8; ++n) {
    // Program n is bit n - 1, so stored 0x05 lists programs 1 and 3; its bytes stand at index n of
    // programs.
    if (!(t.stored_bits & (1 << (n - 1)))) continue;
    const auto& b = t.programs[size_t(n)];
    if (!first) s << ',';
    first = false;
    s << "{\"n\":" << n << ",\"on\":" << ((t.on_bits >> (n - 1)) & 1) << ",\"repeat\":";
    if (b[1] < 3) s << '"' << kRepeats[b[1]] << '"';
    else s << int(b[1]);
    s << ",\"start_day\":" << WeekdayJson(b[2]) << ",\"start\":\"" << TwoDigits(b[3]) << ":" << TwoDigits(b[4])
      << "\",\"end_day\":" << WeekdayJson(b[5]) << ",\"end\":\"" << TwoDigits(b[6]) << ":" << TwoDigits(b[7])
      << "\",\"source\":" << int(b[8]) << ",\"detail\":" << int(b[9]) << ",\"record\":" << int(b[10])
      << ",\"disc_mode\":" << int(b[11]) << "}";
  }
  s << "]}";
  return s.str();
}

// The tuner as one JSON line: the station it plays and every band's
// presets (the bands it has none of are left out).
std::string TunerJson(const Tuner::State& t) {
  static constexpr const char* kBands[] = {"fm", "am", "lw", "mw", "sw"};
  std::ostringstream s;
  s << "{\"band\":\"" << (t.band >= 0 && t.band < 5 ? kBands[t.band] : "?") << "\",\"frequency\":" << t.frequency
    << ",\"preset\":" << t.preset << ",\"mono\":" << (t.mono ? 1 : 0) << ",\"presets\":{";
  bool first = true;
  // b indexes kBands too, so presets may hold no more bands than there are names, and in the same
  // order.
  for (size_t b = 0; b < t.presets.size(); ++b) {
    if (t.presets[b].empty()) continue;
    s << (first ? "" : ",") << '"' << kBands[b] << "\":[";
    first = false;
    for (size_t i = 0; i < t.presets[b].size(); ++i) s << (i ? "," : "") << t.presets[b][i];
    s << ']';
  }
  s << "}}";
  return s.str();
}

// The hard-disk unit's albums as one JSON line: where it stands, and each
// album's title and tracks (time and title).
std::string HdJson(const HdUnit::State& st) {
  std::ostringstream s;
  s << "{\"state\":" << int(st.play_state) << ",\"album\":" << st.album << ",\"track\":" << st.track
    << ",\"albums\":[";
  bool first = true;
  // n is the number stored with the album, not a running count, so gaps in the numbering show.
  for (const auto& [n, a] : st.albums) {
    s << (first ? "" : ",") << "{\"n\":" << n << ",\"title\":" << JsonLatin1(a.title) << ",\"tracks\":[";
    first = false;
    for (size_t i = 0; i < a.tracks.size(); ++i)
      s << (i ? "," : "") << "{\"ms\":" << a.tracks[i].ms << ",\"title\":" << JsonLatin1(a.tracks[i].title) << "}";
    s << "]}";
  }
  return s.str() + "]}";
}

}  // namespace

const char* Console::Help() {
  return "open | close | out SLOT | in SLOT [TRACKS] | slots | key KEY | text TRACK [PIECE] | pc | md [a|b] | "
         "function CODE | input [a|b] lock|nolock | state | timer | tuner | hd | hd digital protected|unlocked|ok | "
         "fault SPEC | clear | help";
}

std::string Console::Pc(const std::vector<std::string_view>& w) {
  const std::string_view cmd = w[0];
  if (cmd == "key" && w.size() == 2) {
    const int code = KeyCode(w[1]);
    if (code == 0) return "key: a code 1..255 or play pause stop next prev power entry time 0..9";
    if (!stereo_.RemoteKey(uint8_t(code))) return "the stereo is off";
    return "key " + std::to_string(code) + " sent";
  }
  if (cmd == "text" && (w.size() == 2 || w.size() == 3)) {
    const int track = Number(w[1], 1, 999);
    const int piece = w.size() == 3 ? Number(w[2], 1, 99) : 1;
    if (track == 0 || piece == 0) return "text: track 1..999, piece 1..99";
    if (!stereo_.RemoteTextRequest(3, 1, uint16_t(track), 9, uint16_t(piece))) return "the stereo is off";
    return "asked for piece " + std::to_string(piece) + " of track " + std::to_string(track);
  }
  // cmd == "pc"
  stereo_.Sync();
  const System::PcDisplay d = stereo_.PcShows();
  std::ostringstream s;
  s << "PC: [" << Field(d.block, 2, 3) << "] [" << Field(d.block, 5, 3) << "] [" << Field(d.block, 11, 3) << "] "
    << Field(d.block, 14, 4) << ":" << Field(d.block, 18, 2) << " message \"" << d.message << "\" title "
    << d.text_piece << " \"" << d.text << "\"";
  // Needs seven bytes because index 6 is read; a shorter status leaves this part out. The number
  // is high byte first: 0x01 and 0x2C give 300.
  if (d.status.size() >= 7) s << " state " << int(d.status[6]) << " number " << ((d.status[4] << 8) | d.status[5]);
  return s.str();
}

std::string Console::Run(std::string_view line) {
  const std::vector<std::string_view> w = CommandWords(line);
  // A blank line is not an error and gets an empty answer; past this point w[0] exists.
  if (w.empty()) return {};
  const std::string_view cmd = w[0];
  if (cmd == "key" || cmd == "text" || (cmd == "pc" && w.size() == 1)) return Pc(w);
  if (cmd == "help") return Help();
  if (cmd == "md" && w.size() <= 2) {
    const bool b = w.size() == 2 && w[1] == "b";
    if (w.size() == 2 && w[1] != "a" && !b) return "md: a or b";
    if (!stereo_.Has(b ? kAddrMdB : kAddrMdA)) return b ? "no MD-B" : "no MD-A";
    stereo_.Sync();
    return MdJson(b ? 'b' : 'a', stereo_.Md(b ? 1 : 0));
  }
  if (cmd == "input" && (w.size() == 2 || w.size() == 3)) {
    const std::string_view deck = w.size() == 3 ? w[1] : "a";
    const std::string_view lock = w.back();
    if ((deck != "a" && deck != "b") || (lock != "lock" && lock != "nolock")) return "input: [a|b] lock|nolock";
    const bool b = deck == "b";
    if (!stereo_.Has(b ? kAddrMdB : kAddrMdA)) return b ? "no MD-B" : "no MD-A";
    stereo_.SetMdInputLock(b ? 1 : 0, lock == "lock");
    return std::string(b ? "MD-B" : "MD-A") + (lock == "lock" ? " input locked" : " input without lock");
  }
  if (cmd == "timer" && w.size() == 1) {
    if (!stereo_.Has(kAddrTimer)) return "no timer";
    stereo_.Sync();
    return TimerJson(stereo_.Timer());
  }
  if (cmd == "state" && w.size() == 1) {
    stereo_.Sync();
    const MainUnit::State m = stereo_.Main();
    std::ostringstream s;
    s << "{\"power\":" << (stereo_.Powered() ? 1 : 0) << ",\"function\":" << int(m.function)
      << ",\"volume\":" << m.volume;
    // Units the stereo lacks are left out of the object, so a reader has to allow for missing
    // keys.
    if (stereo_.Has(kAddrCd)) {
      const Changer::State c = stereo_.Cd();
      s << ",\"cd\":{\"state\":" << int(c.play_state) << ",\"disc\":" << c.disc << ",\"track\":" << c.track
        << ",\"tray_open\":" << (c.tray_open ? 1 : 0) << "}";
    }
    for (int deck = 0; deck < 2; ++deck) {
      if (!stereo_.Has(deck ? kAddrMdB : kAddrMdA)) continue;
      const MdDeck::State md = stereo_.Md(deck);
      s << ",\"md_" << (deck ? 'b' : 'a') << "\":{\"state\":" << int(md.play_state) << ",\"track\":" << md.track
        << ",\"rec_track\":" << md.rec_track << "}";
    }
    s << ",\"now\":" << stereo_.Now();
    return s.str() + "}";
  }
  if (cmd == "function" && w.size() == 2) {
    const int code = FunctionCode(w[1]);
    if (code < 0) return "function: cd, md, tuner, dvd or a wire code in hex";
    if (!stereo_.Has(kAddrMain)) return "no main unit";
    if (!stereo_.Powered()) return "the stereo is off";
    // Selects the function the way the front panel would. The answer below is read back from the
    // main unit, so it shows the function in force and not the one asked for.
    stereo_.FrontPanel(kAddrMain, 0x50, {uint8_t(code), 0xFF, 0x00});
    stereo_.Sync();
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X", stereo_.Main().function);
    return std::string("function ") + hex;
  }
  if (cmd == "fault" && w.size() == 2) {
    Fault fault;
    std::string error;
    // The spec is a single word, without blanks; when Parse refuses it, its own message becomes
    // the answer.
    if (!Fault::Parse(w[1], fault, &error)) return error;
    stereo_.InjectFault(fault);
    return "fault: " + fault.ToString();
  }
  if (cmd == "clear" && w.size() == 1) {
    stereo_.ClearFaults();
    return "faults cleared";
  }
  if (cmd == "tuner" && w.size() == 1) {
    if (!stereo_.Has(kAddrTuner)) return "no tuner";
    stereo_.Sync();
    return TunerJson(stereo_.Tuner());
  }
  if (cmd == "hd" && w.size() == 1) {
    if (!stereo_.Has(kAddrHd)) return "no hard-disk unit";
    stereo_.Sync();
    return HdJson(stereo_.Hd());
  }
  if (cmd == "hd" && w.size() == 3 && w[1] == "digital") {
    // The unit's digital input as its status tells it: data it may not
    // record, no signal on the cable, or a good signal.
    struct DigitalState {
      std::string_view name;
      uint8_t bits;
    };
    static constexpr DigitalState kStates[] = {{"protected", 0x20}, {"unlocked", 0x10}, {"ok", 0x00}};
    // The word is looked up before the unit is asked for, so a misspelt state is reported even on
    // a stereo without a hard-disk unit.
    const auto* found = std::find_if(std::begin(kStates), std::end(kStates),
                                     [&](const DigitalState& d) { return d.name == w[2]; });
    if (found == std::end(kStates)) return "hd digital: protected, unlocked or ok";
    if (!stereo_.Has(kAddrHd)) return "no hard-disk unit";
    // Do hands the lambda the System itself; the Has test above must come first, as hd() is
    // dereferenced here.
    stereo_.Do([&](System& s) { s.hd()->mutable_state().digital = found->bits; });
    return "hd digital " + std::string(found->name);
  }
  // The commands below share this one test for the changer; a command that works without it has to
  // stand above.
  if (!stereo_.Has(kAddrCd)) return "no CD changer";

  if ((cmd == "open" || cmd == "close") && w.size() == 1) {
    const bool open = cmd == "open";
    if (!stereo_.CdTray(open)) return "the stereo is off";
    return open ? "tray open" : "tray closed";
  }
  if (cmd == "slots" && w.size() == 1) {
    const Changer::State st = stereo_.Cd();
    std::string out = st.tray_open ? "tray open:" : "tray closed:";
    for (size_t i = 0; i < st.slots.size(); ++i)
      out += " " + std::to_string(i + 1) + "=" + (st.slots[i] ? Name(*st.slots[i]) : "empty");
    return out;
  }
  if (cmd == "out" && w.size() == 2) {
    const int slot = Number(w[1], 1, 5);
    if (slot == 0) return "out: slot 1..5";
    // TakeOut gives the same empty result for a closed tray and an empty slot; testing the tray
    // first lets the answer tell them apart.
    if (!stereo_.Cd().tray_open) return "out: open the tray first";
    auto taken = stereo_.Do([&](System& s) { return s.cd()->TakeOut(slot); });
    if (!taken) return "out: slot " + std::to_string(slot) + " is empty";
    // The console owns the disc from here on. hand_ works as a stack: the last disc taken out is
    // the first put back.
    hand_.push_back(std::move(*taken));
    return "took " + Name(hand_.back()) + " out of slot " + std::to_string(slot);
  }
  if (cmd == "in" && (w.size() == 2 || w.size() == 3)) {
    const int slot = Number(w[1], 1, 5);
    const int tracks = w.size() == 3 ? Number(w[2], 1, 99) : kNewDiscTracks;
    if (slot == 0 || tracks == 0) return "in: slot 1..5, tracks 1..99";
    if (!stereo_.Cd().tray_open) return "in: open the tray first";
    // A new disc is made when a track count is given or the hand is empty; otherwise the last one
    // taken goes in. It is copied, since PutIn takes the disc by value and a refusal would lose
    // it.
    ChangerDisc disc = hand_.empty() || w.size() == 3 ? NewDisc(tracks) : hand_.back();
    // Needed for the answer, and built now because the disc is moved from in the next statement.
    const std::string name = Name(disc);
    if (!stereo_.Do([&](System& s) { return s.cd()->PutIn(slot, std::move(disc)); }))
      return "in: slot " + std::to_string(slot) + " holds a disc";
    // Reached only after PutIn succeeded, and pops only when the disc came from the hand: in 2 12
    // makes a new disc and leaves the hand as it was.
    if (!hand_.empty() && w.size() == 2) hand_.pop_back();
    return "put " + name + " into slot " + std::to_string(slot);
  }
  if (cmd == "help") return Help();
  return "unknown: " + std::string(line) + " (" + Help() + ")";
}

}  // namespace sim
