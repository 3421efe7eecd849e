/*
 * Simulates a radio tuner's bands, stepping, seeking and presets. Handlers that change the station
 * work out a band and frequency and pass them to Tune, which clamps the frequency, remembers it as
 * the band's last and looks up the preset. Tune sends nothing itself: ReportChanges compares the
 * status bytes with those last reported and sends 0x70 when they differ.
 */
#include "sim/tuner.h"

#include <algorithm>

#include "sim/system.h"

namespace sim {
namespace {
// The tuner counts its presets in pairs, four bits per band.
uint8_t Pairs(const std::vector<int>& presets) { return uint8_t(std::min<size_t>(presets.size() / 2, 15)); }
}  // namespace

int Tuner::MinFrequency(int band) {
  switch (band) {
    case kFm: return 8750;
    case kAm: case kMw: return 522;
    case kLw: return 144;
    default: return 2300;
  }
}

int Tuner::MaxFrequency(int band) {
  switch (band) {
    case kFm: return 10800;
    case kAm: case kMw: return 1710;
    case kLw: return 288;
    default: return 26100;
  }
}

int Tuner::Step(int band) const {
  // The flag picks 100 kHz steps for FM, but 9 kHz instead of 10 for AM and MW.
  bool coarse = area_ == 0 || area_ == 1 || area_ == 7;
  switch (band) {
    case kFm: return coarse ? 10 : 5;
    case kAm: case kMw: return coarse ? 9 : 10;
    case kLw: return 3;
    default: return 5;
  }
}

// The band key steps through the bands the unit has (those with a preset
// table), in the order of its front panel: FM, AM, MW, SW, LW.
int Tuner::NextBand() const {
  static constexpr int kOrder[] = {kFm, kAm, kMw, kSw, kLw};
  std::vector<int> bands;
  for (int b : kOrder)
    if (!st_.presets[size_t(b)].empty()) bands.push_back(b);
  // With fewer than two bands in the preset tables the key switches between FM and AM.
  if (bands.size() < 2) bands = {kFm, kAm};
  auto at = std::find(bands.begin(), bands.end(), st_.band);
  return at == bands.end() || at + 1 == bands.end() ? bands.front() : *(at + 1);
}

void Tuner::TuneNextBand() {
  const int band = NextBand();
  Tune(band, st_.last_frequency[size_t(band)]);
}

Tuner::Tuner(System& sys, const Profile& p) : Unit(sys, kAddrTuner, "tuner"), area_(p.area) {
  SetVersion(p.tuner_version);
  st_.presets = p.presets;
  for (int b = 0; b < 5; ++b) st_.preset_mono[size_t(b)].assign(st_.presets[size_t(b)].size(), false);
  for (int b = 0; b < 5; ++b)
    st_.last_frequency[size_t(b)] =
        st_.presets[size_t(b)].empty() ? MinFrequency(b) : st_.presets[size_t(b)][0];
  st_.band = std::clamp(p.tuner_band, 0, 4);
  // A profile frequency of 0 means none was given: the band then starts on its first preset, or at
  // its lower limit if it has none.
  st_.frequency = p.tuner_frequency ? p.tuner_frequency : st_.last_frequency[size_t(st_.band)];
  for (size_t i = 0; i < st_.presets[size_t(st_.band)].size(); ++i)
    if (st_.presets[size_t(st_.band)][i] == st_.frequency) { st_.preset = int(i + 1); break; }
  returns_to_band_ = p.tuner_last_band;
  function_band_ = st_.band;
  // The starting status counts as reported, so the first change report needs a real change; this
  // has to follow the setup of st_ above.
  reported_ = StatusBytes();

  On(0x22, [this](const Request&) {
    const auto& ps = st_.presets;
    // Two bands share a byte, four bits each: 20 FM and 10 AM presets give 10 | 5 << 4 = 0x5A.
    Reply(0x61, {0, 0, uint8_t(Pairs(ps[kSw])), uint8_t(Pairs(ps[kLw]) | Pairs(ps[kMw]) << 4),
                 uint8_t(Pairs(ps[kFm]) | Pairs(ps[kAm]) << 4), 0, 0});
  });
  On(0x0F, [this](const Request&) { Reply(0x70, StatusBytes()); });
  On(0x03, [this](const Request& r) {
    // 0xFF must be tested before the mask, which would turn it into band 0x7F and have it refused.
    if (r.p(0) == 0xFF) return TuneNextBand();  // the band key
    int band = r.p(0) & 0x7F;
    if (band > kSw) return NotNow(r);
    Tune(band, st_.last_frequency[size_t(band)]);
  });
  // Tune clamps, so stepping stops at the band's edge, whereas a seek wraps round.
  On(0x04, [this](const Request&) { Tune(st_.band, st_.frequency + Step(st_.band)); });
  On(0x05, [this](const Request&) { Tune(st_.band, st_.frequency - Step(st_.band)); });
  On(0x06, [this](const Request&) { st_.seek = 1; SeekOnce(1); });
  On(0x07, [this](const Request&) { st_.seek = -1; SeekOnce(-1); });
  On(0x0C, [this](const Request&) { st_.seek = 0; });
  for (uint8_t op : {0x08, 0x09}) {
    On(op, [this, op](const Request& r) {
      const auto& ps = st_.presets[size_t(st_.band)];
      if (ps.empty()) return NotNow(r);
      int n = st_.preset == 255 ? 0 : st_.preset;
      // Off any preset n starts at 0: up goes to preset 1, down to the last. With 10 presets, 10 %
      // 10 + 1 wraps from 10 to 1.
      n = op == 0x08 ? n % int(ps.size()) + 1 : (n <= 1 ? int(ps.size()) : n - 1);
      Tune(st_.band, ps[size_t(n - 1)]);
      // Tune picks the first preset with this frequency. Putting n back afterwards keeps the key
      // moving on when two presets hold the same one.
      st_.preset = n;
    });
  }
  On(0x0A, [this](const Request&) { st_.mono = true; });
  On(0x0B, [this](const Request&) { st_.mono = false; });
  On(0x4A, [this](const Request& r) {
    int band = r.p(0) & 0x7F, n = r.p(1);
    if (band > kSw || n < 1 || n > int(st_.presets[size_t(band)].size())) return NotNow(r);
    int f = st_.presets[size_t(band)][size_t(n - 1)];
    uint8_t flags = uint8_t(band | (st_.preset_mono[size_t(band)][size_t(n - 1)] ? 0x80 : 0));
    Reply(0x4A, {r.p(0), uint8_t(n), flags, uint8_t(f >> 8), uint8_t(f)});
  });
  On(0x50, [this](const Request& r) {
    if (r.p(0) == 0xFF) return TuneNextBand();  // the band key
    int band = r.p(0) & 0x7F;
    if (band > kSw) return NotNow(r);
    Tune(band, r.p16(1));
  });
  On(0x51, [this](const Request& r) {
    int band = r.p(0) & 0x7F, n = r.p(1);
    if (band > kSw || n < 1 || n > int(st_.presets[size_t(band)].size())) return NotNow(r);
    Tune(band, st_.presets[size_t(band)][size_t(n - 1)]);
    st_.preset = n;
    if (band == kFm) st_.mono = st_.preset_mono[0][size_t(n - 1)];
  });
  On(0xD5, [this](const Request& r) {
    int band = r.p(0) & 0x7F, n = r.p(1);
    if (band > kSw || n < 1 || n > int(st_.presets[size_t(band)].size())) return NotNow(r);
    // What gets stored is the current station, so only a request for the band now tuned writes the
    // table; the 0xD0 reply goes out in either case.
    if (band == st_.band) {
      st_.presets[size_t(band)][size_t(n - 1)] = st_.frequency;
      st_.preset_mono[size_t(band)][size_t(n - 1)] = st_.mono;
      st_.preset = n;
    }
    Reply(0xD0, {r.p(0), uint8_t(n)});
  });
  On(0xDD, [this](const Request&) { Reply(0xDD, {st_.key_mode}); });
  On(0xDE, [this](const Request& r) {
    st_.key_mode = r.p(0) & 3;
    Report(0xDD, {st_.key_mode});
  });
  // Empty handlers make these requests known, so Handle returns true without any effect.
  for (uint8_t op : {0x25, 0x26, 0x2E, 0x2F}) On(op, [](const Request&) {});
}

void Tuner::FunctionEntered() {
  if (returns_to_band_ && st_.band != function_band_) Tune(function_band_, st_.last_frequency[size_t(function_band_)]);
}

void Tuner::FunctionLeft() { function_band_ = st_.band; }

void Tuner::Tune(int band, int frequency) {
  frequency = std::clamp(frequency, MinFrequency(band), MaxFrequency(band));
  st_.band = band;
  st_.frequency = frequency;
  st_.last_frequency[size_t(band)] = frequency;
  st_.preset = 255;
  const auto& ps = st_.presets[size_t(band)];
  for (size_t i = 0; i < ps.size(); ++i)
    if (ps[i] == frequency) { st_.preset = int(i + 1); break; }
}

// A seek stops at the next preset frequency in its direction, or one
// megahertz (FM) or ten steps further on.
void Tuner::SeekOnce(int dir) {
  // The target starts 1 MHz away in FM and shrinks to the nearest preset in between. Upwards from
  // 8950 with presets 9010 and 9000 it goes 9050, 9010, 9000.
  int target = st_.frequency + dir * (st_.band == kFm ? 100 : 10 * Step(st_.band));
  for (int f : st_.presets[size_t(st_.band)]) {
    if (dir > 0 && f > st_.frequency && f < target) target = f;
    if (dir < 0 && f < st_.frequency && f > target) target = f;
  }
  // Past the edge the seek wraps to the other end: 10750 + 100 exceeds 10800 and gives 8750.
  if (target > MaxFrequency(st_.band)) target = MinFrequency(st_.band);
  if (target < MinFrequency(st_.band)) target = MaxFrequency(st_.band);
  Tune(st_.band, target);
}

void Tuner::Tick(int step_ms) {
  (void)step_ms;
  st_.seek = 0;  // a seek ends on the station it found
}

Bytes Tuner::StatusBytes() const {
  uint8_t flags = uint8_t((st_.band & 7) | (st_.mono ? 0x80 : 0));
  return {uint8_t(st_.band), uint8_t(st_.preset), flags, uint8_t(st_.frequency >> 8),
          uint8_t(st_.frequency), 0};
}

void Tuner::ReportChanges() {
  Bytes s = StatusBytes();
  if (s != reported_) {
    reported_ = s;
    Report(0x70, s);
  }
}

// Leaves reported_ as it is, so a pending change is still reported by ReportChanges.
void Tuner::ReportStatus() { ReportAlways(0x70, StatusBytes()); }

}  // namespace sim
