#pragma once
// Disc addresses of the PC CD engine:
//   kind 1  logical block address (75 sectors a second, 0 = program start)
//   kind 2  the same as packed minutes:seconds:frames, (M << 16) | (S << 8) | F
//   kind 3  absolute disc time as the table of contents gives it (kind 2 + 00:02:00)
//   kind 4  inside a track: (track << 24) | M:S:F from the track's start
#include <cstdint>

namespace pcaudio {

enum AddressKind { kLba = 1, kMsf = 2, kDiscTime = 3, kTrackTime = 4 };

inline constexpr int32_t kSectorsPerSecond = 75;
inline constexpr int32_t kSectorBytes = 2352;
inline constexpr int32_t kTwoSeconds = 0x000200;

constexpr int32_t PackMsf(int m, int s, int f) { return (m << 16) | (s << 8) | f; }

constexpr int32_t MsfToFrames(int32_t msf) {
  return (((msf >> 16) & 0xFF) * 60 + ((msf >> 8) & 0xFF)) * 75 + (msf & 0xFF);
}

constexpr int32_t FramesToMsf(int32_t frames) {
  return PackMsf((frames / 4500) & 0xFF, frames / 75 % 60, frames % 75);
}

// After adding or subtracting two packed M:S:F values: frames first (a
// frame byte of 75 to 164 carries a second, above 164 borrows one), then
// seconds (60 to 157 carries a minute, above 157 borrows one).
constexpr int32_t NormalizeMsf(int32_t v) {
  int frame = v & 0xFF;
  if (frame >= 75 && frame <= 164) v += 181;
  else if (frame > 164) v -= 181;
  int second = (v >> 8) & 0xFF;
  if (second >= 60 && second <= 157) v += 0xC400;
  else if (second > 157) v -= 0xC400;
  return v;
}

static_assert(NormalizeMsf(PackMsf(0, 10, 0) - 1) == PackMsf(0, 9, 74));
static_assert(NormalizeMsf(PackMsf(0, 59, 74) + 1) == PackMsf(1, 0, 0));
static_assert(NormalizeMsf(PackMsf(1, 0, 0) - kTwoSeconds) == PackMsf(0, 58, 0));
static_assert(FramesToMsf(MsfToFrames(PackMsf(72, 59, 74))) == PackMsf(72, 59, 74));

}  // namespace pcaudio
