// The MD address arithmetic of CMdDeck: clusters, sectors and sound groups,
// and their times.
#include <algorithm>
#include <cstdint>

#include "units/md_deck.h"

// ---------------------------------------------------------------------------
// MD addresses

void CMdDeck::SplitAddress(int value, int* cluster, int* sector, int* group) {
  // The product is taken in 64 bits because value times ten can pass the int range. 204336 is 1161
  // times 176, so the cluster and n break at the same value: 20433 gives cluster 0, sector 30,
  // group 10, and 20434 gives cluster 1, sector 0, group 0.
  const std::int64_t t = static_cast<std::int64_t>(value) * 10;
  *cluster = static_cast<int>(t / 204336);
  const std::int64_t n = t / 1161;
  *sector = static_cast<int>((n % 176) / 11 * 2);
  *group = static_cast<int>((n % 176) % 11);
}

// Counts in half groups, since a sector is five and a half: sector 2, group 3 gives (22 + 6) / 2 =
// 14, which SplitSoundGroups takes back to 2 and 3. An odd sector loses its half.
int CMdDeck::JoinAddress(int cluster, int sector, int group) { return (cluster * 352 + sector * 11 + group * 2) / 2; }

int CMdDeck::AddressToTimeForMode(int cluster, int sector, int group, int mode) {
  const std::int64_t n = JoinAddress(cluster, sector, group);
  // Modes 1 and 2 give a group twice the time of the default, mode 3 four times.
  switch (mode) {
    case 1:
    case 2: return static_cast<int>(n * 2322 / 10);
    case 3: return static_cast<int>(n * 1161 * 4 / 10);
    default: return static_cast<int>(n * 1161 / 10);
  }
}

// A negative mode stands for the one in the last status.
int CMdDeck::AddressToTime(int cluster, int sector, int group, int mode) const {
  return AddressToTimeForMode(cluster, sector, group, mode < 0 ? m_status.s[3] : mode);
}

void CMdDeck::SplitSoundGroups(int n, int* cluster, int* sector, int* group) {
  *cluster = n / 176;
  *sector = (n % 176) / 11 * 2;
  *group = (n % 176) % 11;
}

// Returns true when the count cannot be shown. A cluster count outside 15 bits leaves the outputs
// at zero; a total above 59999 seconds still fills them in.
bool CMdDeck::CountToTime(int clusters, int sector, int group, int* minutes, int* seconds, int* groups, int* hours) {
  *minutes = *seconds = *groups = *hours = 0;
  if (clusters < 0 || clusters > 0x7FFF) return true;
  struct Step {
    int seconds, fraction;  // fraction in ten-thousandths of a second
  };
  static constexpr Step kSectorBits[5] = {{0, 0}, {0, 1277}, {0, 2554}, {0, 5108}, {1, 216}};
  static constexpr Step kClusterBits[15] = {{2, 433},     {4, 867},     {8, 1734},     {16, 3468},    {32, 6937},
                                            {65, 3875},   {130, 7750},  {261, 5500},   {523, 1001},   {1046, 2003},
                                            {2092, 4006}, {4184, 8012}, {8369, 6025},  {16739, 2051}, {33478, 4102}};
  std::int64_t whole = 0, fraction = 0;
  for (int bit = 1; bit <= 4; ++bit)
    if (sector & (1 << bit)) whole += kSectorBits[bit].seconds, fraction += kSectorBits[bit].fraction;
  for (int bit = 0; bit < 15; ++bit)
    if (clusters & (1 << bit)) whole += kClusterBits[bit].seconds, fraction += kClusterBits[bit].fraction;
  whole += fraction / 10000;
  fraction %= 10000;
  // A fraction of 9999 gives 86 groups, a whole second, so the carry below is needed even with
  // group 0. Clusters 3, sector 2, group 1 add up to 6 seconds and 2577, thus 22 + 1 = 23 groups.
  std::int64_t soundGroups = fraction / 116 + std::max(group, 0);
  whole += soundGroups / 86;
  soundGroups %= 86;
  *hours = static_cast<int>(whole / 3600);
  *minutes = static_cast<int>(whole / 60 % 60);
  *seconds = static_cast<int>(whole % 60);
  *groups = static_cast<int>(soundGroups);
  return whole > 59999;
}
