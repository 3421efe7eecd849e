#pragma once
// The art of the small notices of the main bar: the animation of the PC
// remote notice (2433), the stereo talking to the PC.
#include "platform/ui/gdi.h"

namespace res {

// 2433: four 262 x 100 frames side by side (1048 x 100).
void DrawPcRemoteAnimation(plat::Dc& dc);

}  // namespace res
