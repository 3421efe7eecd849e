// The shared block of the bitmap table (res/bitmap_table.h): the pictures
// of the framework and those more than one folder shows. To add a bitmap:
// write its drawing function (sheets.h) and add one row; a picture only one
// feature folder shows is a row of that folder's block.
#include "res/app_art.h"
#include "res/art.h"
#include "res/bitmap_table.h"
#include "res/dialog_art.h"
#include "res/edit_art.h"
#include "res/list_art.h"
#include "res/mainbar_art.h"
#include "res/media_tree_art.h"
#include "res/option_art.h"
#include "res/pane_art.h"
#include "res/panel_art.h"
#include "res/row_index.h"
#include "res/sheets.h"
#include "res/skin_art.h"
#include "res/subwin_art.h"

namespace res {

using namespace plat;

namespace {

// The information pane's header labels: a darker plate with the name in
// small white capitals; and its menu button in three looks (normal, under
// the cursor, pressed): a rounded plate with a down arrow.
void DrawInfoHeaderLabel(Dc& dc, const char* name) {
  dc.FillSolidRect(RECT{0, 0, 55, 12}, ColorRef(0x8A878F));
  dc.FillSolidRect(RECT{1, 1, 54, 11}, ColorRef(0x5E5A66));
  art::Label(dc, RECT{0, 0, 55, 12}, name, RGB(0xFF, 0xFF, 0xFF), 8, true);
}

// The information pane's menu button: 10 pixels wide, so that standing 6
// pixels right of the mode area it ends where that area's background does,
// 5 pixels inside the pane.
constexpr int kInfoMenuButtonWidth = 10;
constexpr int kInfoMenuButtonHeight = 15;

void DrawInfoMenuButton(Dc& dc, int look) {
  const COLORREF face = look == 0 ? ColorRef(0x6E6A78) : look == 1 ? ColorRef(0x8C88A0) : ColorRef(0x45414E);
  dc.FillSolidRect(RECT{0, 0, kInfoMenuButtonWidth, kInfoMenuButtonHeight}, ColorRef(0x8A878F));
  dc.SelectBrush(Brush::Solid(face));
  dc.SelectPen(Pen::Solid(1, ColorRef(0xD8D6DC)));
  dc.RoundRect(0, 0, kInfoMenuButtonWidth, kInfoMenuButtonHeight, 4, 4);
  dc.SelectBrush(Brush::Solid(RGB(0xFF, 0xFF, 0xFF)));
  dc.SelectPen(Pen::Solid(1, RGB(0xFF, 0xFF, 0xFF)));
  const POINT arrow[3] = {{2, 5}, {7, 5}, {4, 8}};
  dc.Polygon(arrow, 3);
}

constexpr BitmapRow kRows[] = {
    {408, 4000, 150, DrawSkinGlyphAtlas},
    {409, 1360, 144, DrawGlyphMask},
    {410, 2, 15, DrawMainBarVolumeLit},
    {411, 2, 15, DrawMainBarVolumeUnlit},
    {412, 32, 76, DrawMainBarVolumeButtons},
    {987, 2100, 96, DrawSkinSheet987},
    {988, 1620, 128, DrawKitSheet988},
    {989, 1320, 152, DrawMainBarSheet},
    {990, 272, 16, DrawMainBarIcons},
    {598, 12, 16, DrawStepArrowDown},
    {599, 12, 16, DrawStepArrowUp},
    {628, 20, 28, DrawEditFrameLeft},
    {629, 20, 28, DrawEditFrameMiddle},
    {630, 20, 28, DrawEditFrameRight},
    {918, 48, 48, DrawDefaultPicture},
    {978, 4, 4, DrawTabCornerLeft},
    {979, 4, 4, DrawTabCornerRight},
    {590, 21, 7, DrawFrameBottom},
    {591, 7, 7, DrawFrameBottomLeft},
    {592, 7, 7, DrawFrameBottomRight},
    {593, 7, 21, DrawFrameLeft},
    {594, 7, 21, DrawFrameRight},
    {595, 21, 7, DrawFrameTop},
    {596, 7, 7, DrawFrameTopLeft},
    {597, 7, 7, DrawFrameTopRight},
    {2309, 732, 61, DrawBusyAnimation},
    {2356, 420, 200, DrawAboutPicture},
    {553, 800, 80, DrawAboutTiles},
    {2459, 800, 80, DrawAboutTilesAlt},
    {400, 400, 224, DrawSplashPicture},
    {1024, 800, 430, DrawSplashAnimation},
    {2433, 1048, 100, DrawPcRemoteAnimation},
    {908, 56, 19, DrawOptionTitle},
    {444, 59, 24, DrawOptionOk},
    {443, 59, 24, DrawOptionOkPressed},
    {435, 58, 24, DrawOptionCancel},
    {436, 58, 24, DrawOptionCancelPressed},
    {2422, 16, 16, DrawLabelProgramIcon},
    {2429, 16, 16, DrawLabelProgramIconOld},
    {469, 12, 12, DrawSubWindowCorner},
    {465, 7, 7, DrawStripBottom},
    {466, 7, 7, DrawStripLeft},
    {467, 7, 7, DrawStripBottomLeft},
    {470, 7, 7, DrawStripRight},
    {471, 7, 7, DrawStripBottomRight},
    // The ground under the function-button panels.
    {2238, 80, 26, DrawRecStripBackground},
    {2239, 80, 26, DrawPanelBackground},
    {2241, 80, 26, DrawRecStripBackground},
    {2244, 80, 26, DrawPanelBackground},
    // Text buttons and title plates of the small dialogs.
    {658, 60, 24, [](Dc& dc) { art::TextButtonFace(dc, "Memory", art::kNormal); }},
    {659, 60, 24, [](Dc& dc) { art::TextButtonFace(dc, "Memory", art::kPressed); }},
    {2293, 80, 19, [](Dc& dc) { art::TitlePlate(dc, "CDDB"); }},
    {711, 60, 15, DrawStripSelected},
    {712, 60, 15, DrawStripCursor},
    {713, 60, 15, DrawStripMarkLow},
    {642, 60, 15, DrawStripPlaying},
    {2380, 60, 15, DrawStripSelectedProtected},
    {651, 60, 15, DrawStripCursorProtected},
    {2378, 60, 15, DrawStripMarkLowProtected},
    {2377, 60, 15, DrawStripPlayingProtected},
    {919, 24, 24, DrawFolderPicture},
    // The point arrows of the MD edit dialogs' point bars and the hard-disk
    // unit's recording options.
    {676, 10, 26, DrawPointArrowLeftA},
    {677, 10, 26, DrawPointArrowRightA},
    {678, 10, 26, DrawPointArrowLeft},
    {679, 10, 26, DrawPointArrowRight},
    // Media trees and the track area.
    {2434, 704, 32, DrawMediaSourceIcons},
    {2435, 320, 32, DrawMediaKindIcons},
    {737, 128, 16, [](Dc& dc) { DrawPlayMarkStrip(dc, RGB(122, 108, 145), RGB(0xFF, 0xFF, 0xFF)); }},
    {738, 128, 16, [](Dc& dc) { DrawPlayMarkStrip(dc, RGB(121, 131, 176), RGB(0, 0, 0)); }},
    {739, 128, 16, [](Dc& dc) { DrawPlayMarkStrip(dc, RGB(122, 108, 145), RGB(0xFF, 0xB3, 0x47)); }},
    {740, 128, 16, [](Dc& dc) { DrawPlayMarkStrip(dc, RGB(121, 131, 176), RGB(0x60, 0x20, 0x00)); }},
    {741, 128, 16, [](Dc& dc) { DrawPlayMarkStrip(dc, RGB(250, 67, 67), RGB(0, 0, 0)); }},
    {819, 20, 58, [](Dc& dc) { DrawTrackTab(dc, 0, false); }},
    {822, 20, 58, [](Dc& dc) { DrawTrackTab(dc, 0, true); }},
    {820, 20, 58, [](Dc& dc) { DrawTrackTab(dc, 1, false); }},
    {823, 20, 58, [](Dc& dc) { DrawTrackTab(dc, 1, true); }},
    {818, 20, 58, [](Dc& dc) { DrawTrackTab(dc, 2, false); }},
    {821, 20, 58, [](Dc& dc) { DrawTrackTab(dc, 2, true); }},
    // The information pane's header labels and menu button.
    {874, 55, 12, [](Dc& dc) { DrawInfoHeaderLabel(dc, "ARTIST"); }},
    {875, 55, 12, [](Dc& dc) { DrawInfoHeaderLabel(dc, "GENRE"); }},
    {876, 55, 12, [](Dc& dc) { DrawInfoHeaderLabel(dc, "URL"); }},
    {2471, kInfoMenuButtonWidth, kInfoMenuButtonHeight, [](Dc& dc) { DrawInfoMenuButton(dc, 0); }},
    {2472, kInfoMenuButtonWidth, kInfoMenuButtonHeight, [](Dc& dc) { DrawInfoMenuButton(dc, 1); }},
    {2473, kInfoMenuButtonWidth, kInfoMenuButtonHeight, [](Dc& dc) { DrawInfoMenuButton(dc, 2); }},
};

static_assert(IdsAreUnique(kRows), "a bitmap id appears twice in the block");

}  // namespace

extern constinit const BitmapBlock kCoreBitmaps{"core", kRows};

}  // namespace res
