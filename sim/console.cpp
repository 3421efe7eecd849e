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

// The remote's keys by name (the digits 1..9 are their own codes, 0 is 10).
struct KeyName {
  const char* name;
  int code;
};
constexpr KeyName kKeys[] = {{"play", 16}, {"pause", 17}, {"stop", 19}, {"next", 22}, {"prev", 23},
                             {"power", 111}, {"entry", 11}, {"time", 29}, {"0", 10}};

int KeyCode(std::string_view word) {
  for (const KeyName& k : kKeys)
    if (word == k.name) return k.code;
  return Number(word, 1, 255);
}

// A field of the display block (bytes of the 0xE0 frame), blanks trimmed.
std::string Field(const Bytes& block, size_t from, size_t n) {
  std::string t;
  for (size_t i = from; i < from + n && i < block.size(); ++i) t.push_back(block[i] ? char(block[i]) : ' ');
  while (!t.empty() && t.back() == ' ') t.pop_back();
  while (!t.empty() && t.front() == ' ') t.erase(0, 1);
  return t;
}

}  // namespace

const char* Console::Help() {
  return "open | close | out SLOT | in SLOT [TRACKS] | slots | key KEY | text TRACK [PIECE] | pc | help";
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
  if (d.status.size() >= 7) s << " state " << int(d.status[6]) << " number " << ((d.status[4] << 8) | d.status[5]);
  return s.str();
}

std::string Console::Run(std::string_view line) {
  const std::vector<std::string_view> w = Words(line);
  if (w.empty()) return {};
  const std::string_view cmd = w[0];
  if (cmd == "key" || cmd == "text" || (cmd == "pc" && w.size() == 1)) return Pc(w);
  if (cmd == "help") return Help();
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
