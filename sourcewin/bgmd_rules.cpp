/*
 * Holds the rules that the two-pane window applies without keeping any state of its own. The
 * geometry and the key and cursor rules are pure functions of their arguments. CopyIntoAlbum alone
 * acts on a deck: it gathers the selected tracks, packs them with BuildCopyRequest when there are
 * several, and reports a failure before returning it.
 */
#include "sourcewin/bgmd_rules.h"

#include <algorithm>

#include "link/wire.h"
#include "panes/source_list.h"
#include "units/disc_deck.h"

using namespace plat;

namespace bgmd {

RECT PaneRect(int part, const RECT& client) {
  const int half = client.Width() / 2;
  const RECT disc{client.left, client.top, client.left + half, client.bottom};
  switch (part) {
    case kPartDisc: return disc;
    // At width 1001 half is 500, so this pane starts at 1001 - 500 + 43 = 544. The widened strip
    // covers 499 to 544, which takes in the spare column of an odd width.
    case kPartSecond: return RECT{client.right - half + kStripWidth, client.top, client.right, client.bottom};
    case kPartStrip: {
      RECT strip{0, 5, kStripWidth, disc.bottom - 6};
      OffsetRect(&strip, disc.right, disc.top);
      InflateRect(&strip, 1, 0);
      return strip;
    }
    default: return RECT{};
  }
}

RECT LeftHalf(const RECT& rc) { return RECT{rc.left, rc.top, rc.left + rc.Width() / 2, rc.bottom}; }

int DragCursor(int startCode, int pointCode, bool fromSecond, bool overDisc, int current) {
  const int zone = startCode & 0xF00;
  const bool fromList = zone == 0x200 && (startCode & 0xF) == 2;
  const int dropOrRefuse = (pointCode & 0xF) == 9 ? 3 : 5;
  if (fromList) {
    // A track from the second pane is refused over the disc pane before any other test.
    if (fromSecond && overDisc) return 5;
    if (pointCode == startCode) return 3;
    if ((pointCode & 0xF00) == 0x100) return 4;
    return dropOrRefuse;
  }
  if (zone == 0x200 || current == 3) return dropOrRefuse;
  return current;
}

int TransportButtonOfKey(int key) {
  struct Row {
    int key, button;
  };
  static constexpr Row kRows[] = {{VK_LEFT, 7}, {VK_UP, 5}, {VK_RIGHT, 8}, {VK_DOWN, 6}, {'E', 1},
                                  {'P', 2},     {'R', 0},   {VK_F5, 0},    {'S', 4}};
  for (const Row& r : kRows)
    if (r.key == key) return r.button;
  return -1;
}

std::uint32_t KeyStateOfButton(std::uint32_t state) {
  // A low byte of 1 means the key is enabled. 0x8004 has bit 0x4 set and gives 0x8000, while
  // 0x8002 gives 0x8001.
  if (state == 0x8000 || (state & 0x4) != 0) return state & ~0xFFu;
  return (state & ~0xFFu) | 1;
}

bool BuildCopyRequest(int album, const std::vector<int>& tracks, int trackCount, HdTrackSet* out) {
  *out = HdTrackSet{};
  out->album = static_cast<std::uint16_t>(album);
  out->count = static_cast<std::uint16_t>(tracks.size());
  for (int n : tracks) {
    if (n < 1 || n > trackCount) continue;
    if (n > kHdTrackSetTracks) return false;
    // Track 10 sets bit 1 of byte 1, as 9 / 8 = 1 and 9 % 8 = 1.
    out->bits[(n - 1) / 8] |= static_cast<std::uint8_t>(1u << ((n - 1) % 8));
  }
  return true;
}

int CopyIntoAlbum(CDiscDeck* deck, int sourceAlbum, int targetAlbum, bool whole) {
  auto* hd = dynamic_cast<CHdUnitApi*>(deck);
  if (hd == nullptr) return 1;
  // The album being played or paused is refused as a target.
  if (targetAlbum == deck->GetCurrentDisc()) {
    const PlayState state = deck->CurrentPlayState();
    if (state == PlayState::kPlay || state == PlayState::kPause) return 1;
  }
  int result = 0;
  if (whole) {
    deck->GetTrackCount(targetAlbum);
    result = hd->CopyToAlbum(sourceAlbum, 0, targetAlbum, 0);
  } else {
    std::vector<int> tracks;
    deck->GetSelectedTracks(&tracks, sourceAlbum);
    if (tracks.size() > 401) tracks.resize(401);
    std::sort(tracks.begin(), tracks.end());
    if (tracks.empty()) return 1;
    if (tracks.size() == 1) {
      // A single track goes behind the last one: position 13 in an album of 12.
      result = hd->CopyToAlbum(sourceAlbum, tracks[0], targetAlbum, deck->GetTrackCount(targetAlbum) + 1);
    } else {
      HdTrackSet request;
      if (BuildCopyRequest(sourceAlbum, tracks, deck->GetTrackCount(sourceAlbum), &request))
        result = hd->CopyTrackSet(request, targetAlbum);
      else
        result = lres::kCannotExecute;
    }
  }
  if (result != 0) sourcelist::ShowDeckError(deck, result);
  return result;
}

}  // namespace bgmd
