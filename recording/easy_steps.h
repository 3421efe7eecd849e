#pragma once
// The steps of the easy bar's recording wizard and which of them a system
// offers. Plain logic: the shape of the connected system in, the two step
// lists out.
#include <cstdint>
#include <vector>

#include "units/source_type.h"

namespace easystep {
inline constexpr int kSource = 0;    // CD or tuner
inline constexpr int kSourceDisc = 1;
inline constexpr int kStation = 2;
inline constexpr int kDestDisc = 3;
inline constexpr int kSettings = 4;
inline constexpr int kProgress = 6;
}  // namespace easystep

// What the wizard reads of the system to decide its steps.
struct EasySystemShape {
  int linkClass = 0;
  std::uint32_t capabilities = 0;
  int cdSlots = 0;       // the CD changer's disc slots (0 without one)
  int mdSlots = 0;       // MD-A's disc slots
  int dvdSlots = 0;      // the DVD changer's disc slots
  int dvdDiscKind = 0;   // the kind of the DVD changer's current disc
};

struct EasySteps {
  std::vector<int> main;   // at most 7 codes
  std::vector<int> tuner;  // at most 8 codes; empty where the tuner path is not offered
  FunctionSlot sourceType = slot::kCd;  // the function slot recorded from
  FunctionSlot destType = slot::kMd;    // the MD or the hard-disk unit
};

// The step lists and the source and destination types of a system.
EasySteps BuildEasySteps(const EasySystemShape& shape);
