#pragma once
// The recording window's own art: the recording animation of the strip
// between the panes (bitmap 953).
#include "platform/ui/gdi.h"

namespace res {

// 953, 400 x 62: eight 50 x 62 frames side by side. A disc turning above a
// REC lamp that glows and fades, on the strip's grey.
void DrawRecordingAnimation(plat::Dc& dc);

}  // namespace res
