#pragma once
// The pictures of the easy bar's recording steps: the step plates at the
// top-left of each panel and the captions of the MD-space panel's frames.
#include "platform/ui/gdi.h"

namespace res {

// Step plates, 260 x 24: a numbered badge and the step's sentence.
void DrawEasyStepSource(plat::Dc& dc);    // 2416
void DrawEasyStepDisc(plat::Dc& dc);      // 2418
void DrawEasyStepStation(plat::Dc& dc);   // 2419
void DrawEasyStepDest(plat::Dc& dc);      // 2420
void DrawEasyStepSettings(plat::Dc& dc);  // 2421
// 2417: 200 x 18, the source panel's second picture (a CD and a tuner).
void DrawEasySourceHint(plat::Dc& dc);
// Frame captions of the MD-space panels, 110 x 12.
void DrawEasyCaptionMode(plat::Dc& dc);   // 2423
void DrawEasyCaptionErase(plat::Dc& dc);  // 2424
void DrawEasyCaptionAlbum(plat::Dc& dc);  // 2425

}  // namespace res
