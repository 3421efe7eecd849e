#pragma once
// An MD deck (MD-A 0xB0, MD-B 0xB1): one disc with tracks, times and
// titles in both text forms; play, record, and the edits really applied
// to the disc: erase (one, several, all), A-B erase, divide, combine,
// move, titles written in 16-byte pieces, S.F Edit steps and undo.
//
// Groups live in the disc title's notation ("0;Disc//1-3;Name//"); the
// deck keeps the title as written and never rewrites it on an edit.
#include <optional>

#include "sim/unit.h"

namespace sim {

class MdDeck : public Unit {
 public:
  enum : uint8_t {
    kStop = 16, kPlay = 17, kPause = 18, kNoDisc = 19, kRecord = 21, kRecordPause = 22
  };
  static constexpr int kTextCapacity = 1785;   // single-byte title units
  static constexpr int kText2Capacity = 1784;  // double-byte title bytes

  struct State {
    std::optional<MdDisc> disc;
    std::optional<MdDisc> ejected;  // taken out; an eject request puts it back
    uint8_t play_state = kStop;
    int track = 0;  // current track, 0 none
    int64_t pos_ms = 0;
    int search = 0;
    int run_first = 0, run_last = 0;  // playing a run of tracks only
    uint8_t s0 = 0, s2 = 0;           // s2 is 4 while S.F Edit runs
    uint8_t play_mode = 0, option = 0, rec_mode = 0, input = 0, ready = 2, condition = 0;
    uint8_t pc_mode = 0;        // the maker's PC-connection mode
    uint8_t group_setting = 0;  // 0xC8
    uint8_t remote_mode = 0;    // 0x3E
    uint8_t fader[3] = {0, 3, 3};
    uint8_t sync_level = 0;
    int rec_track = 0;  // track being recorded, 0 none
    int64_t divide_ms = -1;
    int64_t ab_ms[2] = {-1, -1};
    std::vector<Bytes> sf_steps;  // S.F Edit requests received (0x90, 0x91)
    bool undo_ready = false;
    int edits = 0;  // edits carried out

    // The tracks of the disc (none without a disc) and their titles.
    const std::vector<MdTrack>& Tracks() const;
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
  // The deck's report before the system switches off (0xD8).
  void ReportOff() { ReportAlways(0xD8, {0}); }

  // MD addresses (cluster, sector, sound group) of a position in a track.
  static Bytes Address(int64_t ms, int mode);
  static int64_t AddressMs(uint16_t cluster, uint8_t sector, uint8_t group, int mode);
  static int ModeFactor(int mode) { return mode == 3 ? 4 : mode == 0 ? 1 : 2; }

 private:
  Bytes StatusBytes() const;
  Bytes TocBytes() const;
  Bytes TableBytes() const;
  Bytes TimeBytes() const;
  int TrackCount() const { return st_.disc ? int(st_.disc->tracks.size()) : 0; }
  MdTrack* Track(int n);
  int64_t RemainingMs() const;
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

  State st_;
  int deck_;
  std::optional<MdDisc> undo_;
  // Title write in progress.
  int title_track_ = -1, title_kind_ = 0, title_next_ = 1;
  std::string title_buf_;
  // Erase bitmap in progress (tracks 1..256).
  std::vector<bool> erase_set_;
  Bytes reported_status_, reported_toc_, reported_table_;
  int64_t reported_second_ = -1;
};

}  // namespace sim
