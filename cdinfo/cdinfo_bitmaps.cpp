// The rows of the CD information in the bitmap table (res/bitmap_table.h):
// the CDDB, cache, property and search dialogs and the search result window.
#include "res/art.h"
#include "res/bitmap_table.h"
#include "res/row_index.h"

namespace res {

using namespace plat;

namespace {

// The search result list's medium icons: a disc on the list's grey with
// the medium's letters; the window's size grip: three diagonal ridges.
void DrawResultIcon(Dc& dc, COLORREF disc, const char* letters) {
  dc.FillSolidRect(RECT{0, 0, 16, 16}, ColorRef(0x9C9C9C));
  dc.SelectBrush(Brush::Solid(disc));
  dc.SelectPen(Pen::Solid(1, RGB(0x2A, 0x2D, 0x32)));
  dc.Ellipse(0, 0, 16, 16);
  art::Label(dc, RECT{0, 0, 16, 16}, letters, RGB(0x1C, 0x1E, 0x21), 7);
}

void DrawSizeGrip(Dc& dc) {
  dc.FillSolidRect(RECT{0, 0, 12, 12}, ColorRef(0xCCCCCC));
  for (int k : {3, 7, 11}) {
    dc.SelectPen(Pen::Solid(1, RGB(0xFF, 0xFF, 0xFF)));
    dc.MoveTo(k, 12);
    dc.LineTo(12, k);
    dc.SelectPen(Pen::Solid(1, RGB(0x6B, 0x71, 0x79)));
    dc.MoveTo(k + 1, 12);
    dc.LineTo(12, k + 1);
  }
}

constexpr BitmapRow kRows[] = {
    // Text buttons and title plates of the CD-information dialogs.
    {2295, 59, 24, [](Dc& dc) { art::TextButtonFace(dc, "OK", art::kNormal); }},
    {2296, 59, 24, [](Dc& dc) { art::TextButtonFace(dc, "OK", art::kPressed); }},
    {2322, 74, 24, [](Dc& dc) { art::TextButtonFace(dc, "Register", art::kNormal); }},
    {2327, 74, 24, [](Dc& dc) { art::TextButtonFace(dc, "Register", art::kPressed); }},
    {2326, 74, 24, [](Dc& dc) { art::TextButtonFace(dc, "Register", art::kLit); }},
    {2328, 74, 24, [](Dc& dc) { art::TextButtonFace(dc, "Register", art::kPressed); }},
    {1017, 80, 19, [](Dc& dc) { art::TitlePlate(dc, "CACHE"); }},
    {1018, 80, 19, [](Dc& dc) { art::TitlePlate(dc, "PROXY"); }},
    {917, 96, 19, [](Dc& dc) { art::TitlePlate(dc, "PROPERTY"); }},
    {946, 120, 19, [](Dc& dc) { art::TitlePlate(dc, "TRACK PROPERTY"); }},
    {2408, 120, 19, [](Dc& dc) { art::TitlePlate(dc, "ALBUM PROPERTY"); }},
    {2259, 80, 19, [](Dc& dc) { art::TitlePlate(dc, "SEARCH"); }},
    // The search result window.
    {842, 16, 16, [](Dc& dc) { DrawResultIcon(dc, RGB(0x5F, 0xD8, 0xF2), "CD"); }},
    {844, 16, 16, [](Dc& dc) { DrawResultIcon(dc, RGB(0xFF, 0xB3, 0x47), "F"); }},
    {915, 16, 16, [](Dc& dc) { DrawResultIcon(dc, RGB(0x7C, 0xD6, 0x6A), "MD"); }},
    {2305, 16, 16, [](Dc& dc) { DrawResultIcon(dc, RGB(0xE2, 0x4B, 0x45), "HD"); }},
    {473, 12, 12, DrawSizeGrip},
};

static_assert(IdsAreUnique(kRows), "a bitmap id appears twice in the block");

}  // namespace

extern constinit const BitmapBlock kCdinfoBitmaps{"cdinfo", kRows};

}  // namespace res
