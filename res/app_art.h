#pragma once
// The art of the application core: the eight pieces of the skinned dialog
// frame (590 to 597), the busy animation of the message popup (2309), the
// About picture (2356), the two tile strips of its tile effect (553 and
// 2459), and the splash picture (400) with its animation frames (1024).
#include "platform/ui/gdi.h"

namespace res {

void DrawFrameBottom(plat::Dc& dc);       // 590, 21 x 7
void DrawFrameBottomLeft(plat::Dc& dc);   // 591, 7 x 7
void DrawFrameBottomRight(plat::Dc& dc);  // 592, 7 x 7
void DrawFrameLeft(plat::Dc& dc);         // 593, 7 x 21
void DrawFrameRight(plat::Dc& dc);        // 594, 7 x 21
void DrawFrameTop(plat::Dc& dc);          // 595, 21 x 7
void DrawFrameTopLeft(plat::Dc& dc);      // 596, 7 x 7
void DrawFrameTopRight(plat::Dc& dc);     // 597, 7 x 7
void DrawBusyAnimation(plat::Dc& dc);     // 2309, twelve 61 x 61 frames side by side (732 x 61)
void DrawAboutPicture(plat::Dc& dc);      // 2356, 420 x 200
void DrawAboutTiles(plat::Dc& dc);        // 553, ten 80 x 80 tiles (800 x 80)
void DrawAboutTilesAlt(plat::Dc& dc);     // 2459, ten 80 x 80 tiles (800 x 80)
void DrawSplashPicture(plat::Dc& dc);     // 400, 400 x 224
void DrawSplashAnimation(plat::Dc& dc);   // 1024, ten 400 x 86 frames, two per row (800 x 430)

}  // namespace res
