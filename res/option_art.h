#pragma once
// The art of the option dialog: its title picture (908), the faces of its
// OK (444 normal, 443 pressed) and Cancel (435 normal, 436 pressed) buttons,
// and the icons of the two label programs of the Print page (2422, 2429).
#include "platform/ui/gdi.h"

namespace res {

void DrawOptionTitle(plat::Dc& dc);           // 908: 56 x 19
void DrawOptionOk(plat::Dc& dc);              // 444: 59 x 24
void DrawOptionOkPressed(plat::Dc& dc);       // 443
void DrawOptionCancel(plat::Dc& dc);          // 435: 58 x 24
void DrawOptionCancelPressed(plat::Dc& dc);   // 436
void DrawLabelProgramIcon(plat::Dc& dc);      // 2422: 16 x 16
void DrawLabelProgramIconOld(plat::Dc& dc);   // 2429: 16 x 16

}  // namespace res
