#pragma once
// The cells of the compact album panes on the frames sheet (988).
#include "platform/ui/gdi.h"

namespace res {
void DrawAlbumPaneCells(plat::Dc& dc);
}
