#pragma once
// The console of stereo-sim (--console): lines typed on standard input
// while the stereo runs, acting as someone standing at the CD changer or
// holding the stereo's remote while the PC plays.
//
//   open | close     the changer's open/close key
//   out SLOT         takes the disc out of slot 1..5 (into the hand)
//   in SLOT [N]      puts the disc last taken out into slot 1..5; with N
//                    or an empty hand, a new disc without text of N
//                    tracks (default 8) of four minutes each
//   slots            what each slot holds
//   key KEY          a remote key to the PC: a code 1..255 or one of
//                    play pause stop next prev power entry time, 0..9
//   text TRACK [PIECE]  the display asks the PC for a title piece (kind 3)
//   pc               what the display shows of the PC: the number fields,
//                    the time, the message line and the title piece
//   md [a|b]         the MD deck's disc as one JSON line: its title as the
//                    deck keeps it (group notation included), each track's
//                    time, mode and titles, what S.F Edit did; the deck's
//                    play state, track, place in it (ms), the track an
//                    edit rehearsal holds (0 none) and edit count
//   input [a|b] lock|nolock
//                    the digital input of the MD deck (a by default)
//                    locks on its signal, or loses the lock (status byte
//                    10 flag 0x10); the deck then reports its status
//   state            the stereo as one JSON line: power, function, volume,
//                    the CD changer's and the MD decks' play states, and
//                    its time (ms since it started)
//   timer            the timer as one JSON line: its clock (date, time,
//                    weekday, set, display mode), the on, stored and
//                    running bytes, and each stored program (repeat, days,
//                    start and end, source and detail, record deck and
//                    disc-and-mode byte; 255 where a field is unused)
//   tuner            the tuner as one JSON line: its band, frequency (FM
//                    in 10 kHz steps, the other bands in kHz), preset
//                    (255 none), mono, and each band's preset frequencies
//   fault SPEC       injects a fault now, in the form of --fault
//                    (sim/fault.h): "fault drop:15000" loses every byte
//                    the stereo sends for 15 s of its time
//   clear            ends every fault (a drop or a delay stops at once)
//   help
//
// Every line gets one answer line (without its newline).
#include <string>
#include <string_view>
#include <vector>

#include "sim/profile.h"

namespace sim {

class Stereo;

class Console {
 public:
  explicit Console(Stereo& stereo) : stereo_(stereo) {}
  std::string Run(std::string_view line);

  static const char* Help();

 private:
  std::string Pc(const std::vector<std::string_view>& words);

  Stereo& stereo_;
  std::vector<ChangerDisc> hand_;  // discs taken out, the last on top
};

}  // namespace sim
