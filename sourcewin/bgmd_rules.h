#pragma once
// The rules of the DVD models' two-pane source window that stand apart from
// its windows: where the disc pane, the second pane and the strip between
// them lie; which drop cursor a drag shows; which transport button a key
// stands for; and the copy of hard-disk tracks into the album the second
// pane shows.
//
// User-interface thread only.
#include <cstdint>
#include <vector>

#include "app/api/hd_unit.h"
#include "platform/ui/gdi.h"

class CDiscDeck;

namespace bgmd {

inline constexpr int kStripWidth = 43;
// Parts of a client rectangle.
inline constexpr int kPartDisc = 0;
inline constexpr int kPartSecond = 1;
inline constexpr int kPartStrip = 2;

// Area 0 (the left half), 1 (the right half less the strip) or 2 (the strip
// between them, a pixel wider on each side) of a client rectangle.
plat::RECT PaneRect(int part, const plat::RECT& client);
// The rectangle a two-pane window stores as its single-pane place.
plat::RECT LeftHalf(const plat::RECT& rc);

// The drop cursor (3 to 6) of a drag: the hit codes at its start and under
// the pointer, whether it came from the second pane and whether the pointer
// is over the disc pane, and the cursor shown now.
int DragCursor(int startCode, int pointCode, bool fromSecond, bool overDisc, int current);

// The transport button a key stands for (-1: none), and the answer of the
// key-state query for that button's state word.
int TransportButtonOfKey(int key);
std::uint32_t KeyStateOfButton(std::uint32_t state);

// The request of a set of tracks of an album; false (and nothing written
// past the field) when a track does not fit it.
bool BuildCopyRequest(int album, const std::vector<int>& tracks, int trackCount, HdTrackSet* out);
// Copies the source album (whole) or its selected tracks into the target
// album of the hard-disk unit's deck; shows the deck's text of a failure.
// 0, 1 when nothing was to be done, or the failure's code.
int CopyIntoAlbum(CDiscDeck* deck, int sourceAlbum, int targetAlbum, bool whole);

}  // namespace bgmd
