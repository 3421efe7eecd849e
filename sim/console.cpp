#include "sim/console.h"

#include <charconv>
#include <sstream>

#include "sim/stereo.h"

namespace sim {
namespace {

constexpr int kNewDiscTracks = 8;
constexpr int kNewTrackMs = 4 * 60 * 1000;

std::vector<std::string_view> Words(std::string_view line) {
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

}  // namespace

const char* Console::Help() {
  return "open | close | out SLOT | in SLOT [TRACKS] | slots | help";
}

std::string Console::Run(std::string_view line) {
  const std::vector<std::string_view> w = Words(line);
  if (w.empty()) return {};
  const std::string_view cmd = w[0];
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
    if (!stereo_.Cd().tray_open) return "out: open the tray first";
    auto taken = stereo_.Do([&](System& s) { return s.cd()->TakeOut(slot); });
    if (!taken) return "out: slot " + std::to_string(slot) + " is empty";
    hand_.push_back(std::move(*taken));
    return "took " + Name(hand_.back()) + " out of slot " + std::to_string(slot);
  }
  if (cmd == "in" && (w.size() == 2 || w.size() == 3)) {
    const int slot = Number(w[1], 1, 5);
    const int tracks = w.size() == 3 ? Number(w[2], 1, 99) : kNewDiscTracks;
    if (slot == 0 || tracks == 0) return "in: slot 1..5, tracks 1..99";
    if (!stereo_.Cd().tray_open) return "in: open the tray first";
    ChangerDisc disc = hand_.empty() || w.size() == 3 ? NewDisc(tracks) : hand_.back();
    const std::string name = Name(disc);
    if (!stereo_.Do([&](System& s) { return s.cd()->PutIn(slot, std::move(disc)); }))
      return "in: slot " + std::to_string(slot) + " holds a disc";
    if (!hand_.empty() && w.size() == 2) hand_.pop_back();
    return "put " + name + " into slot " + std::to_string(slot);
  }
  if (cmd == "help") return Help();
  return "unknown: " + std::string(line) + " (" + Help() + ")";
}

}  // namespace sim
