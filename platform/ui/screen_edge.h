#pragma once
// A docked bar's strip of the screen: while a window that reserves it is
// shown, the desktop's window manager keeps other windows (maximised ones
// too) off the strip and leaves it out of the work area, as it does for the
// desktop's own panels (on X11 the window's _NET_WM_STRUT_PARTIAL and
// _NET_WM_STRUT properties). Elsewhere nothing is reserved.
//
// User-interface thread only.
#include "platform/ui/wintypes.h"

namespace plat {

// The strip a window reserves, in the desktop's coordinates: the rows from
// the top edge down to `top` (exclusive), between the columns startX and
// endX (inclusive). top 0: nothing.
struct EdgeStrip {
  int top = 0;
  int startX = 0;
  int endX = 0;
  bool operator==(const EdgeStrip&) const = default;
};

// The strip a window at `window` reserves on a desktop `desktop`: the top
// edge down to the window's bottom while the window lies in the upper half
// of the desktop; nothing when it lies lower (an edge strip that reached the
// middle would take half the screen) or is empty.
EdgeStrip EdgeStripOf(const RECT& window, const RECT& desktop);

// From now on the top-level window reserves its strip, kept up to date as
// it moves and changes size; off gives the strip back.
void SetReservesScreenEdge(HWND hwnd, bool on);
// The strip the layer last gave the desktop for the window.
EdgeStrip GetReservedScreenEdge(HWND hwnd);

}  // namespace plat
