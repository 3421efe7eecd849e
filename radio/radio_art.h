#pragma once
// The pictures of the tuner and web-radio source panels.
#include "platform/ui/gdi.h"

namespace res {

// 560 (29 x 7), 561 (61 x 7), 562 (44 x 9): the captions over the source
// panel, its list and the address line.
void DrawRadioCaption(plat::Dc& dc, int width, int height, const char* text);
// 606: 66 x 47, the picture of a band row (a radio with its dial).
void DrawBandPicture(plat::Dc& dc);
// The preset dialogs' small picture at their top-left: a tuning dial.
void DrawPresetDialogPicture(plat::Dc& dc);
// 2436, 2437: 30 x 15, the playing station's mark in two frames (2437 on a
// selected row).
void DrawStationMarkStrip(plat::Dc& dc, bool selected);

}  // namespace res
