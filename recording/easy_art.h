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
void DrawEasyStepMdSpace(plat::Dc& dc);   // 2480
void DrawEasyStepAlbum(plat::Dc& dc);     // 2481
// 2417: 200 x 18, the source panel's second picture (a CD and a tuner).
void DrawEasySourceHint(plat::Dc& dc);
// Frame captions of the MD-space panels, 110 x 12.
void DrawEasyCaptionMode(plat::Dc& dc);   // 2423
void DrawEasyCaptionErase(plat::Dc& dc);  // 2424
void DrawEasyCaptionAlbum(plat::Dc& dc);  // 2425

// The easy bar's function pictures: 31 pictures of 52, 36 or 44 px side by
// side, 39 px high, normal in the upper row and lit in the lower (2426);
// the disc-number pictures CD 1-5 and MD 1-3, 36 px each (2427); the band
// picture of the tuner's preset row (2403, 16 x 16).
void DrawEasyFunctionPictures(plat::Dc& dc);
void DrawEasyDiscPictures(plat::Dc& dc);
void DrawEasyBandPicture(plat::Dc& dc);

}  // namespace res
