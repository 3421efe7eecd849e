#pragma once
// The console of stereo-sim (--console): lines typed on standard input
// while the stereo runs, acting as someone standing at the CD changer.
//
//   open | close     the changer's open/close key
//   out SLOT         takes the disc out of slot 1..5 (into the hand)
//   in SLOT [N]      puts the disc last taken out into slot 1..5; with N
//                    or an empty hand, a new disc without text of N
//                    tracks (default 8) of four minutes each
//   slots            what each slot holds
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
  Stereo& stereo_;
  std::vector<ChangerDisc> hand_;  // discs taken out, the last on top
};

}  // namespace sim
