#pragma once
// The five-disc changers: the CD changer (0x90) and the DVD changer (0x40).
// Discs with TOCs and texts (read in 16-byte pieces), transport, play
// modes, tray, time modes, and, on the DVD changer, video discs with
// titles and chapters.
#include <array>
#include <optional>

#include "sim/unit.h"

namespace sim {

class Changer : public Unit {
 public:
  // Play states as the changer reports them.
  enum : uint8_t { kStop = 16, kPlay = 17, kPause = 18, kTrayOpen = 19 };

  struct State {
    std::array<std::optional<ChangerDisc>, 5> slots;
    int disc = 1;           // current slot 1..5
    int track = 0;          // current track (title of a video disc), 0 none
    uint8_t play_state = kStop;
    int64_t pos_ms = 0;     // position in the current track or title
    uint8_t play_mode = 0;  // bits 0-2, 3-4, 5 as the PC sets them
    uint8_t time_mode = 0;
    int search = 0;         // +1 fast forward, -1 fast reverse
    bool tray_open = false;
    int chapter() const;    // current chapter of a video title, 0 none
  };

  Changer(System& sys, const Profile& profile, bool dvd);

  const State& state() const { return st_; }
  State& mutable_state() { return st_; }
  bool dvd() const { return dvd_; }

  void Tick(int step_ms) override;
  void ReportChanges() override;
  void ReportStatus() override;
  // The main unit switched to another function: stop.
  void Stop();

 private:
  const ChangerDisc* Disc(int slot) const;
  const ChangerDisc* Current() const { return Disc(st_.disc); }
  int TrackCount(const ChangerDisc& d) const;
  int64_t TrackMs(const ChangerDisc& d, int track) const;
  Bytes StatusBytes() const;
  Bytes TocBytes(int slot) const;
  Bytes TableBytes() const;
  Bytes TimeBytes(uint8_t mode) const;
  std::string Text(const Request& r) const;
  void StartPlay(int slot, int track, bool pause, int chapter = 0);
  void ChangeDisc(int slot);
  bool AnyDisc() const;

  State st_;
  bool dvd_;
  Bytes reported_status_;
  int64_t reported_second_ = -1;
};

}  // namespace sim
