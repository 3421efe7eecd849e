#pragma once
// The five-disc changers: the CD changer (0x90) and the DVD changer (0x40).
// Discs with TOCs and texts (read in 16-byte pieces), transport, play
// modes, tray, time modes, and, on the DVD changer, video discs with
// titles and chapters.
//
// The CD changer also answers at 0x91 and 0x92 (from 0x99 and 0x9A), and
// takes the eject request 0x54 at 0x93 to 0x95; its reports come from the
// profile's cd-alias address.
//
// Someone at the stereo may take discs out and put discs in while the
// tray is open (TakeOut, PutIn): an emptied slot is reported at once as
// 0x53 [slot hi, slot lo], and when the tray closes the TOC of every disc
// put in is reported as 0x71 (the reply to 0x0E for that slot).
//
// Synchro-recording program (for the MD deck's 0xD1): 0xDB partner, value
// (value 0 clears the program) and 0xDD partner, disc hi, disc lo, track,
// 0 (adds a step; track 0 = the whole disc; at most 25 steps) are
// answered by 0xD0 [number of steps]; after a step was added the changer
// also sends six 0xDA [partner, disc hi, disc lo, track], for a PC that
// waits for them. While the MD deck records in synchro the changer plays
// the program and reports every finished track to the deck.
#include <array>
#include <optional>
#include <vector>

#include "sim/unit.h"

namespace sim {

class Changer : public Unit {
 public:
  // Play states as the changer reports them.
  enum : uint8_t { kStop = 16, kPlay = 17, kPause = 18, kTrayOpen = 19 };

  struct SyncStep {
    uint8_t partner = 0;
    int disc = 0;
    int track = 0;  // 0: the whole disc
  };

  struct State {
    std::array<std::optional<ChangerDisc>, 5> slots;
    std::vector<SyncStep> program;  // synchro-recording program
    bool synchro = false;           // playing it for the MD deck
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

  bool Answers(uint8_t address) const override;
  bool Takes(uint8_t address, uint8_t opcode) const override;

  void Tick(int step_ms) override;
  void ReportChanges() override;
  void ReportStatus() override;
  // The main unit switched to another function: stop.
  void Stop();

  // Someone at the stereo, with the tray open: takes the disc out of a
  // slot (1..5; returns it) or puts one into an empty slot. Nothing (an
  // empty result, false) while the tray is closed.
  std::optional<ChangerDisc> TakeOut(int slot);
  bool PutIn(int slot, ChangerDisc disc);

  // Synchro recording: whether there is something to play, start it, and
  // leave it (stopping, without telling the MD deck).
  bool SynchroReady() const;
  void StartSynchro();
  void EndSynchro();
  // A synchro-recording error (code 0x10 a VRTQ error, others a read
  // error): the changer reports 0xCD [0, 0, 0, 0, code, 1]; when the MD
  // deck starts the track again (RestartSynchroTrack) the changer plays it
  // again from its start. Nothing while it plays no synchro program.
  void SynchroError(uint8_t code);
  void RestartSynchroTrack() { st_.pos_ms = 0; }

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
  void CloseTray();
  bool AnyDisc() const;
  bool NextSynchroTrack();

  State st_;
  bool dvd_;
  uint8_t partner_ = 0;  // the synchro partner value of status byte 5
  Bytes reported_status_;
  std::vector<SyncStep> run_;  // the program being played
  size_t run_step_ = 0;
  std::array<bool, 5> put_in_{};  // discs put in since the tray opened
};

}  // namespace sim
