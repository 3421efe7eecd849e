#pragma once
// The edit dialogs' light plates, which more than one folder shows: the
// palette and title plate of the MD edit dialogs (also the clip editor's
// confirmation picture, 433), and the point arrows of the MD edit point
// bars, which the hard-disk unit's recording options show too.
#include "platform/ui/gdi.h"

namespace res {

namespace editart {

constexpr plat::COLORREF kPlate = plat::RGB(0xC9, 0xC9, 0xC9);
constexpr plat::COLORREF kInk = plat::RGB(50, 67, 149);
constexpr plat::COLORREF kMeter = plat::RGB(0x65, 0x6E, 0xAF);

// The whole bitmap a context draws into.
plat::RECT Whole(const plat::Dc& dc);
// A title plate as large as the bitmap: the text in ink on the plate, over
// an ink rule along the bottom.
void Title(plat::Dc& dc, const char* text);

}  // namespace editart

void DrawPointArrowLeftA(plat::Dc& dc);  // 676: 10 x 26, normal and pressed rows
void DrawPointArrowRightA(plat::Dc& dc); // 677
void DrawPointArrowLeft(plat::Dc& dc);   // 678
void DrawPointArrowRight(plat::Dc& dc);  // 679

}  // namespace res
