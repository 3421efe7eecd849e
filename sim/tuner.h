#pragma once
// The tuner (0xC1): bands, tuning and seeking, presets (read, select,
// write, memorise), FM mono/stereo and the station report.
#include <array>
#include <vector>

#include "sim/unit.h"

namespace sim {

class Tuner : public Unit {
 public:
  enum Band { kFm = 0, kAm = 1, kLw = 2, kMw = 3, kSw = 4 };
  struct State {
    int band = kFm;
    int frequency = 8750;  // FM in 10 kHz units, the other bands in kHz
    int preset = 255;      // 255: not on a preset
    bool mono = false;
    uint8_t key_mode = 0;  // the 0xDD value
    int seek = 0;          // seeking direction while the key is held
    std::array<std::vector<int>, 5> presets;
    std::array<std::vector<bool>, 5> preset_mono;  // FM presets stored as mono
    std::array<int, 5> last_frequency{};
  };

  Tuner(System& sys, const Profile& profile);
  const State& state() const { return st_; }
  State& mutable_state() { return st_; }

  void Tick(int step_ms) override;
  void ReportChanges() override;
  void ReportStatus() override;

  // The main unit's function came to the tuner, or left it: a tuner that
  // comes back on its last band (profile "last-band") returns to the band
  // it played when the function left it.
  void FunctionEntered();
  void FunctionLeft();

  static int MinFrequency(int band);
  static int MaxFrequency(int band);
  int Step(int band) const;

 private:
  Bytes StatusBytes() const;
  int NextBand() const;
  // Tunes the next band at its last frequency.
  void TuneNextBand();
  void Tune(int band, int frequency);
  void SeekOnce(int dir);
  State st_;
  uint8_t area_;
  bool returns_to_band_ = false;
  int function_band_ = kFm;  // the band it played when the function left it
  Bytes reported_;
};

}  // namespace sim
