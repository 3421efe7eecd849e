#pragma once
// The hard-disk unit (0x60): albums 1..500 of recorded tracks, play lists
// from album 501 on, play, record into an album, and the texts the PC
// writes. Its album database (the page files the program copies) travels
// over the link's data channel, which carries nothing in this system, so
// the unit answers no database transfer; titles and artists are kept in
// the unit's state for the tests.
//
// Requests (multi-byte values high byte first unless told otherwise;
// "album" in a request is two bytes, low byte first, as the program's
// 32-bit album word puts it on the wire):
//   0xEF                 -> 0xEF []                 the unit is there (from
//        the profile's Nth ask on)
//   0x22                 -> 0x61 [29]               unit information:
//        p0 1, p1 1, p2 0, p3 0x21, p4 0, p5 0x07, p6 0, p7 0x0F,
//        p8 inputs (high nibble analog, low nibble digital: 0x11),
//        p9-p11 digital inputs (0x11 optical 1), p12-p13 analog (0x11),
//        16-bit: album numbers 510, albums 500, play lists 10, first play
//        list 501, track entries 20000, entries used; p26-p28 the time
//        left for recording (h, m, s)
//   0xA2 a               -> 0xA2 [27]               album range: a, 32-bit
//        seconds recorded, 1, 16-bit: first album 1, last album 500,
//        first play list 501, play lists 10, albums present, play lists
//        present, 32-bit entries 20000, 32-bit entries used, 0
//   0x72 1, size lo, hi  -> 0x72 [14] per piece     presence bitmap (bit
//        n-1 for album n): [1, 0, pieces, piece k, 10 bytes of the map
//        from byte 10(k-1)]; size bytes of the map (0: all 64); an empty
//        map is one piece numbered 0
//   0x0F                 -> 0x70 [14]               status: state (16
//        stop, 17 play, 18 pause, 21 record, 22 record standby), 0,
//        album, track, elapsed h, m, s, byte 9 (bit 7 the status flag,
//        bits 0-1 the fifth recording option), byte 10 (the recording
//        switches; bit 3 the second recording option), input, byte 12 (bits 0-3 the
//        error byte, bit 4 no digital input signal, bit 5 digital data that
//        may not be recorded), byte 13 the mode byte
//   0x0E al, ah, th, tl  -> 0x71 [13]               track record: 1 (0 when
//        there is no such track), 0xC6, album, 0, track, the album's track
//        count, the track's time in units of 0.02322 s (32-bit); album 0:
//        the current one, track 0: the album alone
//   0x28 kind            -> 0x51 [5]                counter: kind 16 [16, 0,
//        the disk's share in use in per cent, its hundredths, 0], other
//        kinds [kind, h, m, s, 0] of the track's elapsed time; reported
//        every second while playing
//   0x54 a, v            -> 0x54 [5]                time left for recording:
//        [a, v, h, m, s], for v = 16 [a, 16, 0, minutes hi, lo]
//   0x57 0, 0            -> 0x57 [2]                level word; 0x57 kind,
//        value sets byte kind-1 of it and reports 0x57
//   0xCE 0, a, 0, 0      -> 0xCE [5]                a 0: the recording
//        level [input, step hi, lo, level hi, lo] (level in 0.1 dB); a 1
//        (analog inputs) or 2 (digital inputs 8, 9): the level range
//        [reset step, step count hi, lo, maximum hi, lo]; other a: [a, 1,
//        0, 0, 0]. 0xCE 1, input, step hi, lo sets the recording level of
//        that input's group (kept within the range) and reports 0xCE as for
//        a 0; other first bytes set a level option, not answered. Analog:
//        85 steps of 0.5 dB, reset (0 dB) at 60; digital: 41, reset at 29
//   0x31 -> 0x31 [0, 0]; 0x36 -> 0x36 [the edit the unit can undo: 0
//   divide, 1 erase, 2 move, 3 combine, 4 a title; 255 none; reported
//   when it changes, a recording clears it]; 0x3E m -> 0x3E [m]
//   0xA0 n, v / 0xA1 b   -> 0x70                    option writes; 0xA1
//        sets a play option: b bit 6 the error byte (bits 3-4), b bit 5
//        the status flag (bit 3), else the mode byte (bits 3-4)
//   0x35                 -> 0x33 [0]                undo: the albums of the
//        last edit come back as they were (refused when there is none)
//   0x50 al, ah, 0, 0, th, tl, form                 play (0), pause at
//        (1), select (2) an album's track, record into an album (17;
//        album 0: the first free one)
//   0x98 al, ah, 0, 0, th, tl, kind, 0, code, form, piece hi, lo, 16
//        bytes -> 0x98 [the first 12]: a title (kind 0) or artist (kind
//        2) in pieces; the piece with a zero byte, or the 8th, ends it,
//        and the unit reports 0xC4 [album hi, lo, 0, 0]
//   keys 0x00 0x01 0x03 0x07 0x08 0x09 0x12 0x13 0x1F; 0xCD input; 0xC2 a
//   (level reports every 200 ms as on the MD deck); 0x25/0x26 reports.
// Album edits (each answered 0x33 [0], or refused as not now, and reported as
// 0xC4 of the albums changed):
//   0x33 form, al, ah, th, tl, 0, 0, target hi, lo, position hi, lo:
//        form 1 erases the track (0 or 0xFFFF: the whole album), form 2 moves it
//        to the position of the target (0xFFFF: the end), form 3 joins the
//        track at the position (the second track) to the end of the track
//        (the first), the joined track standing where the first stands
//        once the second has gone; form 0 divides the track at the divide
//        point, the second part untitled
//   0xCF a, value, album hi, lo, count hi, lo, part, 16 bytes, last: a
//        track set in up to four parts (bit t-1 for track t); the last part
//        erases the set's tracks
//   0x32 3, al, ah, a hi, lo, 0, 0, 0, 0, b hi, lo -> 0x32 [0]: keeps the
//        two values (the combine rehearsal); 0x32 0, al, ah, 0, 0, th, tl,
//        ... -> 0x46 [4]: the divide rehearsal of the track, its point (in
//        units, 32-bit) in the middle of the track
//   0x46 a3 a2 a1 a0: the divide point moves there; reported back as 0x46
//        [a3, a2, a1, a0]
// Reports: 0x70 on a change of state or position, 0x71 of a new current
// track, 0x51 every second of play, 0x72 pieces when the albums present
// change, 0xC4 after a text or a recording, 0xD8 [0] before the system
// switches off. A track copy (0xA8 [1, album lo, hi, track hi, lo, 0, 0,
// target hi, lo, position hi, lo]) is answered with 0x33 [0] (refused as not
// now when the target is full) and reports 0xC4 of the target.
//
// Recording options: 0xA0 n, v sets Smart Space (n bit 8) or Track Mark
// Level Sync (n bit 4) to v; the status carries them in byte 10 (bit 0
// Smart Space, bit 1 Track Mark Level Sync). 0x57 1, v sets the track-mark
// level index v and its dB figure (-2 dB a step) in the level word.
//
// Synchro recording from the CD changer: 0xD1 1, all, form, album hi, lo, 0
// -> 0xD1 [the same]; form 1 arms recording into the album (record pause,
// synchro state 2), form 3 starts it with the changer's program (each
// changer track a new track of the album, state 3), form 5 stops it (state
// 5); the changer's end gives state 4 and the unit stops. Each synchro
// state is reported as 0xD1 [21 while running else 0, 0, 0, 0, 0, state].
// "entries-used N" of the profile counts N further used track entries.
#include <initializer_list>
#include <map>
#include <vector>

#include "sim/system.h"
#include "sim/unit.h"

namespace sim {

class HdUnit : public Unit, public SynchroRecorder {
 public:
  enum : uint8_t { kStop = 16, kPlay = 17, kPause = 18, kRecord = 21, kRecordPause = 22 };
  static constexpr int kFirstPlayList = 501;
  static constexpr int kPlayLists = 10;
  static constexpr int kEntries = 20000;

  struct State {
    std::map<int, HdAlbum> albums;  // by number
    int album = 0, track = 0;       // where the unit stands
    uint8_t play_state = kStop;
    int64_t pos_ms = 0;
    int search = 0;
    int rec_track = 0;  // track being recorded (in `album`), 0 none
    uint8_t access_mode = 0;
    uint8_t input = 0;
    uint8_t counter_kind = 0;
    uint8_t level_word[2] = {0, 0};
    uint8_t level_reports = 0;
    int rec_step[2] = {60, 29};  // analog, digital
    int capacity_h = 100;
    int extra_entries = 0;   // used entries beyond the albums' tracks
    uint8_t options = 0;     // bit 0 Smart Space, bit 1 Track Mark Level Sync
    uint8_t sync_state = 0;  // 0 none, 2 armed, 3 recording, 4 done, 5 stopped
    // Status bytes the tests set: byte 9 bit 7, byte 12 (error byte in
    // bits 0-3, digital input bits 4 and 5), byte 13.
    uint8_t status_flag = 0, error_byte = 0, digital = 0, mode_byte = 0;
    uint8_t fifth_option = 0;  // byte 9 bits 0-1
    int range_a = 0, range_b = 0;  // the last 0x32 form 3
    // 0x36: the edit the unit can undo (0 divide, 1 erase, 2 move, 3
    // combine, 4 a title), 255 none.
    uint8_t source = 255;
    const HdAlbum* Album(int n) const;
  };

  HdUnit(System& sys, const Profile& profile);
  const State& state() const { return st_; }
  State& mutable_state() { return st_; }

  void Tick(int step_ms) override;
  void ReportChanges() override;
  void ReportStatus() override;
  void OnPower(bool on) override;
  void Stop();
  void ReportOff() { ReportAlways(0xD8, {0}); }
  // The stereo's own synchro key arms a recording from the CD changer into
  // the current album (reported as 0xD1 with 21).
  void SynchroByKey() {
    RecordInto(st_.album);
    ReportSynchro(2);
  }

  // SynchroRecorder: the unit records what the changer plays.
  void SynchroRecorded(int) override {}
  void SynchroNextTrack() override;
  void SynchroEnded(bool finished) override;
  void SynchroRetry(uint8_t) override {}

  // Units of 0.02322 s.
  static uint32_t Units(int64_t ms) { return uint32_t(ms * 100 / 2322); }

 private:
  HdAlbum* Album(int n);
  int64_t RecordedMs() const;
  int64_t RemainingMs() const;
  int Entries() const;
  Bytes InfoBytes() const;
  Bytes RangeBytes(uint8_t a) const;
  Bytes Presence() const;
  Bytes StatusBytes() const;
  Bytes RecordBytes(int album, int track) const;
  Bytes CounterBytes() const;
  void Play(int album, int track, bool pause);
  void RecordInto(int album);
  void BeginTrack();
  void OnText(const Request& r);
  void OnEdit(const Request& r);
  void Divide(const Request& r, int album, int track);
  void Combine(const Request& r, int album, int first, int second);
  enum : uint8_t { kEditDivide = 0, kEditErase = 1, kEditMove = 2, kEditCombine = 3, kEditTitle = 4 };
  void RememberForUndo(uint8_t kind, std::initializer_list<int> albums);
  void OnTrackSet(const Request& r);
  void ReportAlbum(int album) { Report(0xC4, {uint8_t(album >> 8), uint8_t(album), 0, 0}); }
  void OnSynchro(const Request& r);
  void ReportSynchro(uint8_t state);

  State st_;
  Bytes info_;  // profile override of the information reply
  int text_album_ = -1, text_track_ = 0, text_kind_ = 0, text_next_ = 1;
  std::string text_;
  Bytes reported_status_, reported_presence_;
  int reported_album_ = -1, reported_track_ = -1;
  int reported_count_ = 0;  // the tracks of the album the unit stands in
  uint8_t reported_source_ = 255;
  int64_t level_ms_ = 0;
  int answer_from_ = 1;  // 0xEF answered from this ask on (0: never)
  static constexpr int kSyncReportMs = 50;
  std::vector<uint8_t> sync_reports_;  // synchro states not reported yet
  int sync_report_ms_ = -1;
  int asks_ = 0;
  Bytes track_set_;  // the 0xCF parts taken so far
  uint32_t divide_point_ = 0;       // the divide rehearsal's point, in units
  std::vector<HdAlbum> undo_albums_;  // the last edit's albums as they were
};

}  // namespace sim
