#pragma once
// What a simulated system consists of: which units answer, what the main
// unit says about itself, the discs in the changers and MD decks, the
// tuner's presets and the timer's clock and programs.
//
// Profiles come by name (Profile::Named) or from a small text file
// (Profile::FromFile / Profile::Parse). The file format, one statement a
// line, "#" starts a comment, indentation is free:
//
//   model HXR-K704VT                 model name the main unit reports
//   units main cd md-a tuner timer   units that answer (main cd dvd md-a
//                                    md-b tuner timer hd tape unit-50
//                                    unit-c3)
//   silent                           nothing answers at all
//   version UNIT A.B[.C]             firmware of a unit (UNIT: as for units)
//   info main|md|tape|hd HEX...      the unit-information reply bytes
//   cd-alias HEX                     the CD changer reports from this
//                                    address (90..95; default 90)
//   function cd|md|tuner|dvd|HEX     current function (wire code in hex)
//   volume N | area N | bgmd N | usb-value HEX
//   partner N                        the synchro partner value the changers
//                                    show in status byte 5 (default 0)
//   md-a state normal|recording|sf-edit|pc-mode   (also md-b)
//
//   cd SLOT [unreadable]             a CD in changer slot 1..5; then:
//     title TEXT | artist TEXT | title2 TEXT | artist2 TEXT
//     track M:SS TITLE [/ ARTIST] [| DOUBLE-BYTE TITLE]
//   dvd SLOT video|cd|vcd [scenes]   a disc in the DVD changer; video discs:
//     title TEXT
//     video-title H:MM:SS CHAPTERS   one title of the video disc
//   (a "cd"- or "vcd"-kind DVD slot takes the CD lines above; "scenes": a
//   video CD timed by scenes, bit 0x40 of the status's play-mode byte)
//   md-a | md-b [SLOT]               the MD in that deck (SLOT 1..3: in that
//                                    slot of a three-slot deck, which
//                                    stands on slot 1); then:
//     title TEXT | title2 TEXT       disc title (title2: double-byte)
//     track M:SS [sp|mono|lp2|lp4] [protected] TITLE [| DOUBLE-BYTE TITLE]
//     group FIRST[-LAST] NAME [| DOUBLE-BYTE NAME]
//     capacity MINUTES | write-protected | language N
//     synchro-key SECONDS            the stereo's synchro key is pressed
//                                    that long after the stereo starts:
//                                    the deck records the changer's
//                                    current disc in synchro
//   tuner
//     band fm|am  |  frequency N     current station (FM in 10 kHz units)
//     fm 87.50 89.10 ...             FM presets in MHz
//     am 531 612 ...                 AM presets in kHz (also lw, mw, sw)
//     last-band                      the tuner comes back on the band it
//                                    last played when it becomes the
//                                    function again (a band chosen while
//                                    another function played is lost)
//   timer
//     clock YYYY-MM-DD HH:MM
//     clock unset                    the clock has not been set
//     programs date|weekday PLAY RECORD
//                                    the 0x22 answer: the clock kind and
//                                    1-3 play and 1-5 record programs
//     mode 12|12am|24|N              the time display mode (0x23): 12-hour
//                                    counting 0-11, 12-hour counting 12,
//                                    24-hour, or a raw mode value
//     program N once|daily|weekly [WEEKDAY] HH:MM HH:MM SOURCE [DETAIL]
//             [record md|tape [DISC] [sp|mono|lp2|lp4]] [on|off]
//   hd                               the hard-disk unit's albums; then:
//     album N [TITLE [/ ARTIST]]     album N (1..510; from 501 on the
//                                    unit's play lists)
//     track M:SS [TITLE [/ ARTIST]]  a track of the album above
//     current N                      the album the unit stands on
//     capacity HOURS                 recording capacity (default 100)
//     answer-from N                  0xEF is answered from the Nth request
//                                    on (0: never; default 1)
//     entries-used N                 N track entries used beyond the albums
//
// Double-byte texts are written in UTF-8 and become Shift-JIS (CD text)
// or the MD decks' own code.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct Version {
  uint8_t major = 1, minor = 0, sub = 0;
};

struct CdTrack {
  int ms = 0;
  std::string title, artist;    // single-byte
  std::string title2, artist2;  // double-byte (Shift-JIS)
};

struct VideoTitle {
  int ms = 0;
  int chapters = 1;
};

// A disc in the CD or DVD changer.
struct ChangerDisc {
  // TOC state byte: 1 audio CD; DVD changer: 3 DVD video, 1/2/16-18 CD-like.
  int kind = 1;
  bool readable = true;
  std::string title, artist, title2, artist2;
  std::vector<CdTrack> tracks;
  std::vector<VideoTitle> video_titles;
  // DVD changer: a video CD (kind 2) whose status carries the scene-time
  // flag 0x40.
  bool scenes = false;
  bool video() const { return kind == 3; }
  bool HasText() const;
  int TotalMs() const;
};

// A fade that S.F Edit wrote into a track (start -1: none).
struct MdFade {
  int start_ms = -1, end_ms = -1;
  uint8_t curve = 0;  // the curve code of the request
};

struct MdTrack {
  int ms = 0;
  int mode = 0;  // 0 SP stereo, 1 mono, 2 LP2, 3 LP4
  bool protect = false;
  std::string title;   // single-byte
  std::string title2;  // double-byte, in the MD code
  // What S.F Edit did to the track.
  MdFade fade_in, fade_out;
  int level_db = 0;  // level shift, -12..+12
};

struct MdGroup {
  int first = 0, last = 0;  // last 0: one track; first 0: no tracks
  std::string name, name2;  // name2 in UTF-8
};

struct MdDisc {
  std::string title;   // single-byte, with the group notation when groups exist
  std::string title2;  // double-byte in the MD code
  std::vector<MdTrack> tracks;
  int capacity_min = 80;  // SP minutes
  bool write_protected = false;
  // Bit 1 of the disc summary's flag byte (raised by a test); the deck
  // records on regardless.
  bool disc_flag = false;
  int language = 0;
};

struct HdTrack {
  int ms = 0;
  std::string title, artist;
};

struct HdAlbum {
  int number = 0;  // 1..510
  std::string title, artist;
  std::vector<HdTrack> tracks;
};

struct TimerProgram {
  uint8_t number = 0;
  std::array<uint8_t, 23> bytes{};  // the program as the unit keeps it
  bool on = false;
};

struct Profile {
  std::string name;
  std::string model = "HXR-K704VT";
  bool silent = false;
  bool has_main = true, has_cd = true, has_dvd = false, has_tuner = true, has_timer = true;
  std::array<bool, 2> has_md = {true, false};
  // Units known mostly by their attention answer: the tape unit 0xA4,
  // units 0x50 and 0xC3; and the hard-disk unit 0x60.
  bool has_tape = false, has_unit50 = false, has_unitc3 = false, has_hd = false;

  std::vector<uint8_t> main_info = {0x15, 0x05, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00};
  std::vector<uint8_t> md_info;  // empty: the deck's default
  Version main_version{1, 2, 0}, cd_version{1, 1, 0}, dvd_version{1, 0, 0},
      tuner_version{1, 0, 0}, timer_version{1, 0, 0}, tape_version{1, 0, 0},
      unit50_version{1, 0, 0}, unitc3_version{1, 0, 0}, hd_version{1, 0, 0};
  std::vector<uint8_t> tape_info = {0x02, 0x00};  // two tape decks
  std::vector<uint8_t> hd_info;                   // empty: the unit's default
  uint8_t cd_alias = 0x90;                        // address the CD changer reports from
  std::array<Version, 2> md_version = {Version{1, 10, 0}, Version{1, 10, 0}};
  uint8_t function = 0x02;  // wire code: CD
  int volume = 64;
  uint8_t area = 7;
  uint8_t bgmd = 0;
  uint16_t usb_value = 0x0102;
  uint8_t changer_partner = 0;

  std::array<std::optional<ChangerDisc>, 5> cd;
  std::array<std::optional<ChangerDisc>, 5> dvd;

  enum class MdStart { Normal, Recording, SfEdit, PcMode };
  std::array<std::optional<MdDisc>, 2> md;
  std::array<MdStart, 2> md_start = {MdStart::Normal, MdStart::Normal};
  std::array<int, 2> md_synchro_key_ms = {-1, -1};  // -1: never
  // A three-slot deck: md holds the disc of slot 1, md_more those of
  // slots 2 and 3.
  std::array<int, 2> md_slots = {1, 1};
  std::array<std::array<std::optional<MdDisc>, 2>, 2> md_more;

  int tuner_band = 0;
  int tuner_frequency = 0;  // 0: the first preset
  bool tuner_last_band = false;
  std::array<std::vector<int>, 5> presets;  // FM, AM, LW, MW, SW

  std::vector<HdAlbum> hd_albums;
  int hd_current = 0;        // 0: the first album
  int hd_capacity_h = 100;
  int hd_answer_from = 1;    // 0xEF answered from this ask on; 0 never
  int hd_entries_used = 0;   // track entries used beyond the albums' tracks

  int clock_year = 2024, clock_month = 5, clock_day = 4, clock_hour = 9, clock_minute = 30;
  bool clock_set = true;
  uint8_t clock_kind = 0x03;   // 0x22 byte 0: bit 0 date clock, bit 1 weekday clock
  uint8_t play_programs = 3, record_programs = 5;
  uint8_t display_mode = 2;    // 24-hour clock
  std::vector<TimerProgram> programs;

  // The built-in profiles: k704vt, k704vt-dvd, dvd-model, dvd-model-bgmd, md-alone, foreign, silent,
  // md-recording, md-synchro, sf-edit, md-pc-mode. Named throws std::invalid_argument
  // for an unknown name; Find gives nullopt.
  static Profile Named(std::string_view name);
  static std::optional<Profile> Find(std::string_view name);
  static std::vector<std::string> Names();
  static std::string Describe(std::string_view name);
  // Parses the text format above on top of the defaults (an empty text is
  // the plain K704VT without discs). On failure returns nullopt and puts
  // "line N: why" into *error.
  static std::optional<Profile> Parse(std::string_view text, std::string* error = nullptr);
  static std::optional<Profile> FromFile(const std::string& path, std::string* error = nullptr);
};

}  // namespace sim
