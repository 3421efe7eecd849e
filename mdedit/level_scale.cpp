/*
 * Converts between table entries, levels in tenths of a dB and slider positions. ChooseScale picks
 * a Scale, and the other functions work on it by searching its entries, which rise with the index.
 * Entry 0 is minus infinity in both tables and serves as the floor wherever a search finds nothing
 * lower. Nothing is kept between calls except table A's computed low part.
 */
#include "mdedit/level_scale.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace reclevel {

namespace {

// Table B's entries 1..125; from 126 on the levels go in 0.5 dB steps.
constexpr std::array<std::int16_t, 125> kTableBLow = {
    -705, -670, -645, -625, -610, -596, -585, -574, -565, -557, -549, -542, -536, -530, -522, -512, -503, -495,
    -487, -481, -474, -468, -463, -458, -453, -448, -444, -440, -436, -432, -426, -420, -413, -407, -402, -397,
    -392, -387, -383, -379, -375, -371, -367, -364, -361, -357, -353, -347, -341, -336, -331, -327, -323, -318,
    -314, -311, -307, -304, -300, -297, -294, -291, -287, -281, -276, -271, -267, -262, -258, -254, -250, -247,
    -243, -240, -237, -234, -231, -228, -223, -218, -213, -209, -204, -200, -196, -192, -188, -185, -181, -178,
    -175, -172, -169, -166, -162, -157, -152, -147, -143, -139, -135, -131, -127, -124, -120, -117, -114, -111,
    -108, -105, -101, -96,  -91,  -86,  -82,  -78,  -74,  -70,  -66,  -63,  -60,  -56,  -53,  -50,  -47};

// Table A's entries 1..79: 20 log10(i / 1024) dB in tenths, halves away
// from zero.
std::array<std::int16_t, 80> MakeTableALow() {
  std::array<std::int16_t, 80> t{};
  // Starts at 1 because the logarithm of 0 has no finite value; entry 0 is not read, since TableA
  // answers it before the lookup.
  for (int i = 1; i < 80; ++i) t[i] = static_cast<std::int16_t>(std::lround(200.0 * std::log10(i / 1024.0)));
  return t;
}

bool IsOneOf(const std::string& s, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (s == n) return true;
  return false;
}

}  // namespace

int TableA(int i) {
  static const std::array<std::int16_t, 80> low = MakeTableALow();
  if (i <= 0) return kMinusInfinity;
  if (i < 80) return low[static_cast<std::size_t>(i)];
  // From here the steps are 0.1 dB up to entry 429 (12.8 dB); entry 430 is 13.0 dB, so 12.9 dB
  // does not occur.
  if (i < 430) return i - 301;
  return i - 300;
}

int TableB(int i) {
  if (i <= 0) return kMinusInfinity;
  if (i <= 125) return kTableBLow[static_cast<std::size_t>(i - 1)];
  return (i - 135) * 5;
}

Scale ChooseScale(const ScaleChoice& c) {
  const bool digital = c.input == 8 || c.input == 9;
  if (!c.listed) {
    if (IsOneOf(c.model, {"YDK-W3PTA", "HXR-TW361"})) return kScaleL;
    if (c.maxGain == 120) return c.linkClass == 2 ? kScaleM : kScaleS;
    // Any other gain up to 18.0 dB keeps all of table A's entries and lowers only the maximum.
    if (c.maxGain > 0 && c.maxGain <= kScaleL.maximum) return Scale{TableA, kTableASize, 301, c.maxGain};
    return kScaleL;
  }
  if (IsOneOf(c.model, {"WPB-Z6K", "WPB-E71"})) return kScaleM;
  if (IsOneOf(c.model, {"JXQ-YC213", "JXQ-H38", "JXQ-WA8", "JXQ-RV157"})) return digital ? kScaleS : kScaleL;
  // The other listed models, and any row the table has no rule for.
  return kScaleL;
}

int LevelToKnob(const Scale& s, int level) {
  const int n = s.entries, m = s.zeroEntry;
  if (level == 0) return kZeroY;
  if (level > 0) {
    int i = m + 1;
    while (i < n && s.Level(i) != level) ++i;
    // Entries are spread over 53 pixels, rounded down: on kScaleS 6.0 dB is entry 147, so 12 * 53
    // / 24 gives y 26.
    return (n - i - 1) * 53 / (n - m - 1);
  }
  int c = 0;
  // -765 goes to the bottom like minus infinity; a search that found nothing would end at c = m
  // and put the knob at y 54.
  if (level != -765) {
    while (c < m && s.Level(c) != level) ++c;
  }
  return kTrackHeight - c * 53 / (m - 1);
}

int KnobToLevel(const Scale& s, int d) {
  const int n = s.entries, m = s.zeroEntry;
  if (d == kZeroY) return 0;
  if (d > kZeroY) {
    // Offsets past the bottom make i negative and are held at entry 0. Pixels are coarser than
    // levels, so the way back is not exact: on kScaleL 0.1 dB goes to y 52, which reads back as
    // 0.3 dB.
    const int i = (m - 1) * (kTrackHeight - d) / 53;
    return s.Level(i < 0 ? 0 : i);
  }
  const int i = m + (n - m - 1) * (53 - d) / 53;
  return s.Level(i > n - 1 ? n - 1 : i);
}

// A level between two entries moves past its neighbour: on kScaleS 0.3 dB goes up to 1.0 dB and
// down to -0.5 dB.
int NextLevel(const Scale& s, int level, bool up) {
  const int n = s.entries;
  if (up) {
    if (level >= s.maximum) return s.maximum;
    for (int i = 0; i < n; ++i)
      if (s.Level(i) >= level) return s.Level(i + 1 < n ? i + 1 : n - 1);
    return s.Level(n - 1);
  }
  if (s.Level(0) >= level) return s.Level(0);
  for (int i = n - 1; i > 0; --i)
    if (level >= s.Level(i)) return s.Level(i - 1);
  return s.Level(0);
}

int SnapLevel(const Scale& s, int v) {
  if (v >= s.maximum) return s.maximum;
  for (int i = s.entries - 1; i > 0; --i)
    if (s.Level(i) <= v) return s.Level(i);
  return s.Level(0);
}

std::string LevelText(int level) {
  char text[24];
  // The minus sign is written apart because the division drops it for levels above -1.0 dB: -5 /
  // 10 is 0, yet the text must be "-0.5dB".
  if (level >= 0) std::snprintf(text, sizeof text, "%d.%ddB", level / 10, level % 10);
  else std::snprintf(text, sizeof text, "-%d.%ddB", -level / 10, -level % 10);
  return text;
}

}  // namespace reclevel
