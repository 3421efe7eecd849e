#pragma once
// The art of the media trees and the track area: the source icons (2434,
// 44 icons of 16 x 16 side by side, two per source type: shown and not,
// masks below), the kind icons (2435, the same layout: DVD disc kinds, MD
// group icons, file albums and folders, database discs), the play-mark
// strips (737 to 741, eight 16 x 16 frames on the row colour they run on)
// and the display-mode tabs of the track area (818 to 823).
#include "platform/ui/gdi.h"

namespace res {

void DrawMediaSourceIcons(plat::Dc& dc);  // 2434, 704 x 32
void DrawMediaKindIcons(plat::Dc& dc);    // 2435, 320 x 32
// 737 to 741: the strip of a play mark over the row colour.
void DrawPlayMarkStrip(plat::Dc& dc, plat::COLORREF back, plat::COLORREF mark);  // 128 x 16
// 818 to 823: a tab face, 20 x 58; kind 0 the unit, 1 the files and lists,
// 2 the databases.
void DrawTrackTab(plat::Dc& dc, int kind, bool selected);

}  // namespace res
