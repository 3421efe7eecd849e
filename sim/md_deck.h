#pragma once
// An MD deck (MD-A 0xB0, MD-B 0xB1): one disc with tracks, times and
// titles in both text forms; play, record, and the edits really applied
// to the disc: erase (one, several, all), A-B erase, divide, combine,
// move, titles written in 16-byte pieces, S.F Edit and undo.
//
// S.F Edit (fade in, fade out, level shift): request 0x90 carries eleven
// bytes: kind (0 level shift, 1 fade in, 2 fade out), track (0: the
// current one), start cluster (2 bytes), sector, sound group, end cluster
// (2 bytes), sector, sound group, parameter (fade curve, or the level
// shift in dB as a signed byte). Cluster 0xFFFE leaves that end of the
// window to the deck (fade in: 5 s after the start; fade out: 5 s before
// the end), cluster 0xFFFF means the end of the track. The deck answers
// 0x90 with the window it chose (twice when the track was given as 0: the
// request as it came, then the window) and plays the window over and over
// while the program tries it. 0x91 with the same eleven bytes makes the
// deck apply the edit: it reports 0x91 [kind, track, percent] every
// second in steps of 10 % and finally [kind, track, 0xFF]; 0x34 cancels.
// LP2/LP4 tracks, protected tracks and a paused deck refuse 0x90.
//
// Divide and A-B erase are rehearsals of the current track: 0x32 0,0,0
// starts the divide (answer 0x32, then 0x46 with the proposed point), 0x46
// moves its point (reported back as 0x46), 0x33 0 divides; 0x37 0 starts
// the A-B erase (answer 0x38 with A), 0x37 1 asks for B, 0x38 moves a
// point, 0x39 0 confirms A and 0x39 1 erases between the points. From its
// start to its end (the edit, or 0x34) the rehearsal holds its track: a
// playing deck never moves on to the next track (see State).
//
// Recording: 0x07 puts the deck into recording standby (state 22) and it
// reports 0x07; 0x00 or 0x03 start a new track (state 21); 0x03 pauses
// again and closes the track (the deck reports its disc summary 0x71, as
// it does when a recording stops; while it records, the summary follows
// the disc's growing time at each new second); 0x08 marks a new track. Whenever the current track changes while
// the deck plays, pauses or records it reports 0x50 [0, 1, track, h, m,
// s] with the time left for recording.
//
// Synchro recording with a changer (0xD1 a, speed, c, mode): mode 1
// prepares (answer 0xD1 [a, speed, c, 2] when a changer holds a synchro
// program or a disc, else 0x0E); mode 3 starts: the deck records, the
// changer plays its program, every changer track becomes an MD track of
// the same length, and the deck reports 0xD1 [1, speed, 0, 5]. At the
// program's end it reports 0xD1 [1, speed, 0, 4], stops, and reports
// 0xD1 [0, speed, 0, 0]; a stop before the end (either deck) gives the
// last report only. Mode 0 (and 5) stops and answers 0xD1 [0, speed, c, 0].
//
// Levels: 0xC2 a, b with a not 0 makes the deck report its output level
// every 200 ms (0xC2 [a, left, right, left peak, right peak], signed dB);
// a = 0 stops them. 0xC4 input reads and 0xCE input, hi, lo, 0, 0 writes
// the recording level of an input (answer 0xCE [input, hi, lo, 0, 0]).
// Settings changed on the deck itself (FrontPanel) are reported: 0x57
// sync level, 0x74 fader time, 0xCE level, 0xCA PC-connection mode.
//
// The three-slot deck (profile "md-a SLOT") holds a disc in each slot and
// stands on one: the status, track-change and disc-summary reports carry
// its number in bytes 0-1. Requests that name a disc (0x0E, 0x45, 0x48,
// 0x54, 0xAA) answer for any slot; titles are written (0x97, 0x98) only to
// the disc the deck stands on. 0x50 with another slot takes the deck there
// (stopped on track 0 when the track is 0, else playing it); the table
// 0x72 reports the slot it stands on in byte 0 (0 while no slot holds a
// disc) and the slots holding a disc in byte 1.
//
// A synchro-recording error of the changer (0xCD) makes the deck drop the
// track it was recording (disc summary without it), report 0xD1 [1,
// speed, 0, 3] and record the track again, at normal speed (1) after a
// VRTQ error (0x10); its summary with the track follows.
//
// Groups live in the disc title's notation ("0;Disc//1-3;Name//"); the
// deck keeps the title as written and never rewrites it on an edit.
#include <array>
#include <optional>

#include "sim/system.h"
#include "sim/unit.h"

namespace sim {

class MdDeck : public Unit, public SynchroRecorder {
 public:
  enum : uint8_t {
    kStop = 16, kPlay = 17, kPause = 18, kNoDisc = 19, kRecord = 21, kRecordPause = 22
  };
  static constexpr int kTextCapacity = 1785;   // single-byte title units
  static constexpr int kText2Capacity = 1784;  // double-byte title bytes

  struct State {
    std::optional<MdDisc> disc;
    std::optional<MdDisc> ejected;  // taken out; an eject request puts it back
    int slot = 1;   // the slot the deck stands on (its disc is `disc`)
    int slots = 1;  // 1, or 3 for the three-slot deck
    std::array<std::optional<MdDisc>, 3> shelf;  // the discs of the other slots, by slot - 1
    uint8_t play_state = kStop;
    int track = 0;  // current track, 0 none
    int64_t pos_ms = 0;
    int search = 0;
    int run_first = 0, run_last = 0;  // playing a run of tracks only
    uint8_t s0 = 0, s2 = 0;           // s2 is 4 while S.F Edit runs
    uint8_t play_mode = 0, option = 0, rec_mode = 0, input = 0, ready = 2, condition = 0;
    uint8_t pc_mode = 0;        // the maker's PC-connection mode
    uint8_t input_flags = 0;    // status byte 10 bits: 0x10 no digital lock, 0x20 not recordable
    uint8_t group_setting = 0;  // 0xC8
    uint8_t remote_mode = 0;    // 0x3E
    uint8_t fader[3] = {0, 3, 3};
    uint8_t sync_level = 0;
    int rec_track = 0;  // track being recorded, 0 none
    int64_t divide_ms = -1;
    int64_t ab_ms[2] = {-1, -1};
    // The track a divide or A-B erase rehearsal holds (0: none). The deck
    // stays on it while it plays: the divide rehearsal plays the few
    // seconds after the point over and over, the A-B rehearsal plays on
    // from A to the track's end and starts again at A; the edit, when it
    // is carried out, is carried out on it.
    int rehearsal_track = 0;
    std::vector<Bytes> sf_steps;  // S.F Edit requests received (0x90, 0x91)
    Bytes sf_window;              // the window last answered to 0x90
    bool sf_applying = false;     // 0x91 received: the deck carries the edit out
    int sf_percent = -1;
    uint8_t sync_state = 0;       // synchro recording: 0 idle, 2 ready, 5 running
    uint8_t sync_speed = 1;
    uint8_t level_reports = 0;    // 0xC2: first byte, 0 = off
    std::array<uint16_t, 16> levels{};  // recording level per input
    bool undo_ready = false;
    int edits = 0;  // edits carried out

    // The disc of a slot (0: the one the deck stands on); null when empty.
    // The tracks of the disc (none without a disc) and their titles. Both
    // point into the state; on a temporary copy (the stereo hands out
    // copies) they give copies instead, so nothing points into a copy that
    // is gone.
    const MdDisc* DiscIn(int slot) const&;
    std::optional<MdDisc> DiscIn(int slot) const&&;
    const std::vector<MdTrack>& Tracks() const&;
    std::vector<MdTrack> Tracks() const&&;
    std::vector<std::string> Titles() const;
  };

  MdDeck(System& sys, const Profile& profile, int deck);

  const State& state() const { return st_; }
  State& mutable_state() { return st_; }
  int deck() const { return deck_; }

  void Tick(int step_ms) override;
  void ReportChanges() override;
  void ReportStatus() override;
  void Stop();
  // Synchro recording, driven by the changer that plays the program.
  void SynchroRecorded(int ms) override;
  void SynchroNextTrack() override;
  void SynchroEnded(bool finished) override;
  // The changer reported a synchro-recording error: the track is recorded again.
  void SynchroRetry(uint8_t code) override;
  // The deck's report before the system switches off (0xD8).
  void ReportOff() { ReportAlways(0xD8, {0}); }

  // MD addresses (cluster, sector, sound group) of a position in a track.
  static Bytes Address(int64_t ms, int mode);
  static int64_t AddressMs(uint16_t cluster, uint8_t sector, uint8_t group, int mode);
  static int ModeFactor(int mode) { return mode == 3 ? 4 : mode == 0 ? 1 : 2; }
  // How long the divide rehearsal plays from the point before it plays
  // the point again.
  static constexpr int64_t kRehearsalMs = 3000;

 private:
  Bytes StatusBytes() const;
  Bytes TocBytes() const { return TocBytes(st_.slot); }
  Bytes TocBytes(int slot) const;
  // A request naming a disc other than the one the deck stands on.
  bool OtherSlot(const Request& r) const { return r.p16(0) != 0 && r.p16(0) != st_.slot; }
  const MdTrack* TrackIn(int slot, int n) const;
  void ChangeSlot(int slot);
  Bytes TableBytes() const;
  Bytes TimeBytes() const;
  int TrackCount() const { return st_.disc ? int(st_.disc->tracks.size()) : 0; }
  MdTrack* Track(int n);
  int64_t RemainingMs() const { return st_.disc ? RemainingMs(*st_.disc) : 0; }
  int64_t RemainingMs(const MdDisc& disc) const;
  bool CanEdit() const;
  void EditDone(bool stop);
  void StartPlay(int track, bool pause);
  void BeginRecording();
  std::string* TitleSlot(int track, bool wide);
  int CapacityFor(int track, bool wide) const;
  void EraseTrack(int n);
  // Edit handlers.
  void OnEdit(const Request& r);
  void OnCheck(const Request& r);
  void OnWriteTitle(const Request& r);
  void OnEraseSet(const Request& r);
  void OnAbErase(const Request& r);
  void OnSfStart(const Request& r);
  void OnSfApply(const Request& r);
  void OnSynchro(const Request& r);
  // Resolves an S.F Edit request into a window of a track; false when the
  // deck cannot edit it.
  bool SfWindow(const Bytes& rec, int& track, int64_t& start, int64_t& end);
  void EndSfEdit();
  bool Busy() const { return st_.sf_applying; }
  // The rehearsal's track (entered on the current one when none is held).
  MdTrack* RehearsalTrack();
  void EndRehearsal();
  // Keeps a playing deck on the rehearsal's track.
  void HoldRehearsal(const MdTrack& t);
  Bytes TrackChangeBytes() const;
  void TickSf(int step_ms);
  void TickLevels(int step_ms);
  void TickRetry(int step_ms);

  State st_;
  int deck_;
  std::optional<MdDisc> undo_;
  // Title write in progress.
  int title_track_ = -1, title_kind_ = 0, title_next_ = 1;
  std::string title_buf_;
  // Erase bitmap in progress (tracks 1..256).
  std::vector<bool> erase_set_;
  Bytes reported_status_, reported_toc_, reported_table_;
  int reported_track_ = 0;
  int64_t sf_ms_ = 0;      // time into the edit being applied
  int sf_track_ = 0;       // the S.F Edit window being tried or applied
  int64_t sf_start_ms_ = 0, sf_end_ms_ = 0;
  uint8_t sf_kind_ = 0, sf_param_ = 0;
  int64_t level_ms_ = 0;   // time since the last level report
  bool ending_synchro_ = false;
  int synchro_key_ms_ = -1;  // time until the stereo's synchro key is pressed; -1 never
  int retry_ms_ = -1;  // a synchro retry pending: time until it starts
  uint8_t retry_code_ = 0;
};

}  // namespace sim
