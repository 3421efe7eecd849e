// The table of generated bitmaps and the installation of every table.
// To add a bitmap: write its drawing function (sheets.h) and add one row.
#include <iterator>
#include <map>

#include "platform/ui/resources.h"
#include "res/app_art.h"
#include "res/art.h"
#include "res/clip_art.h"
#include "res/dialog_art.h"
#include "res/dubbing_art.h"
#include "res/easy_art.h"
#include "res/mainbar_art.h"
#include "res/mdedit_art.h"
#include "res/media_tree_art.h"
#include "res/option_art.h"
#include "res/pane_art.h"
#include "res/panel_art.h"
#include "res/radio_art.h"
#include "res/list_art.h"
#include "res/res.h"
#include "res/sheets.h"
#include "res/skin_art.h"
#include "res/subwin_art.h"
#include "res/timer_art.h"
#include "res/tables.h"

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

// The recording fader's scale: a dark panel with a second grid and a base
// line under the fader's shape.
// The information pane's header labels: a darker plate with the name in
// small white capitals; and its menu button in three looks (normal, under
// the cursor, pressed): a rounded plate with a down arrow.
void DrawInfoHeaderLabel(Dc& dc, const char* name) {
  dc.FillSolidRect(RECT{0, 0, 55, 12}, ColorRef(0x8A878F));
  dc.FillSolidRect(RECT{1, 1, 54, 11}, ColorRef(0x5E5A66));
  art::Label(dc, RECT{0, 0, 55, 12}, name, RGB(0xFF, 0xFF, 0xFF), 8, true);
}

void DrawInfoMenuButton(Dc& dc, int look) {
  const COLORREF face = look == 0 ? ColorRef(0x6E6A78) : look == 1 ? ColorRef(0x8C88A0) : ColorRef(0x45414E);
  dc.FillSolidRect(RECT{0, 0, 17, 15}, ColorRef(0x8A878F));
  dc.SelectBrush(Brush::Solid(face));
  dc.SelectPen(Pen::Solid(1, ColorRef(0xD8D6DC)));
  dc.RoundRect(0, 0, 17, 15, 5, 5);
  dc.SelectBrush(Brush::Solid(RGB(0xFF, 0xFF, 0xFF)));
  dc.SelectPen(Pen::Solid(1, RGB(0xFF, 0xFF, 0xFF)));
  const POINT arrow[3] = {{4, 5}, {12, 5}, {8, 10}};
  dc.Polygon(arrow, 3);
}

void DrawFaderScale(Dc& dc) {
  dc.FillSolidRect(RECT{0, 0, 216, 62}, RGB(0x2B, 0x2F, 0x4A));
  for (int x = 12; x <= 208; x += 14) dc.FillSolidRect(RECT{x, 4, x + 1, 60}, RGB(0x44, 0x4A, 0x70));
  dc.FillSolidRect(RECT{12, 60, 208, 61}, RGB(0xC8, 0xC8, 0xD0));
}

struct BitmapSpec {
  int id;
  int width;
  int height;
  void (*draw)(Dc& dc);
};

constexpr BitmapSpec kBitmaps[] = {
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
    {2334, 60, 24, [](Dc& dc) { art::TextButtonFace(dc, "Cancel", art::kNormal); }},
    {2333, 60, 24, [](Dc& dc) { art::TextButtonFace(dc, "Cancel", art::kPressed); }},
    {2295, 59, 24, [](Dc& dc) { art::TextButtonFace(dc, "OK", art::kNormal); }},
    {2296, 59, 24, [](Dc& dc) { art::TextButtonFace(dc, "OK", art::kPressed); }},
    {2322, 74, 24, [](Dc& dc) { art::TextButtonFace(dc, "Register", art::kNormal); }},
    {2327, 74, 24, [](Dc& dc) { art::TextButtonFace(dc, "Register", art::kPressed); }},
    {2326, 74, 24, [](Dc& dc) { art::TextButtonFace(dc, "Register", art::kLit); }},
    {2328, 74, 24, [](Dc& dc) { art::TextButtonFace(dc, "Register", art::kPressed); }},
    {2293, 80, 19, [](Dc& dc) { art::TitlePlate(dc, "CDDB"); }},
    {939, 120, 19, [](Dc& dc) { art::TitlePlate(dc, "REC OPTION"); }},
    {940, 216, 62, DrawFaderScale},
    {941, 230, 2, [](Dc& dc) {
       dc.FillSolidRect(RECT{0, 0, 230, 1}, ColorRef(0x8C8C8C));
       dc.FillSolidRect(RECT{0, 1, 230, 2}, ColorRef(0xF0F0F0));
     }},
    {1017, 80, 19, [](Dc& dc) { art::TitlePlate(dc, "CACHE"); }},
    {917, 96, 19, [](Dc& dc) { art::TitlePlate(dc, "PROPERTY"); }},
    {946, 120, 19, [](Dc& dc) { art::TitlePlate(dc, "TRACK PROPERTY"); }},
    {2408, 120, 19, [](Dc& dc) { art::TitlePlate(dc, "ALBUM PROPERTY"); }},
    {2259, 80, 19, [](Dc& dc) { art::TitlePlate(dc, "SEARCH"); }},
    {842, 16, 16, [](Dc& dc) { DrawResultIcon(dc, RGB(0x5F, 0xD8, 0xF2), "CD"); }},
    {844, 16, 16, [](Dc& dc) { DrawResultIcon(dc, RGB(0xFF, 0xB3, 0x47), "F"); }},
    {915, 16, 16, [](Dc& dc) { DrawResultIcon(dc, RGB(0x7C, 0xD6, 0x6A), "MD"); }},
    {2305, 16, 16, [](Dc& dc) { DrawResultIcon(dc, RGB(0xE2, 0x4B, 0x45), "HD"); }},
    {473, 12, 12, DrawSizeGrip},
    {519, 200, 25, DrawTimerClockCaption},
    {636, 130, 18, DrawTimerPlayCaption},
    {634, 130, 18, DrawTimerRecCaption},
    {563, 70, 128, DrawTimerSetButton},
    {711, 60, 15, DrawStripSelected},
    {712, 60, 15, DrawStripCursor},
    {713, 60, 15, DrawStripMarkLow},
    {642, 60, 15, DrawStripPlaying},
    {2380, 60, 15, DrawStripSelectedProtected},
    {651, 60, 15, DrawStripCursorProtected},
    {2378, 60, 15, DrawStripMarkLowProtected},
    {2377, 60, 15, DrawStripPlayingProtected},
    {919, 24, 24, DrawFolderPicture},
    {953, 400, 62, DrawRecordingAnimation},
    // MD edit dialogs.
    {430, 120, 20, DrawAbEraseTitle},
    {431, 120, 20, DrawCombineTitle},
    {432, 120, 20, DrawDivideTitle},
    {434, 120, 20, DrawMoveTitle},
    {963, 120, 20, DrawUndoTitle},
    {433, 120, 20, DrawEraseTitle},
    {627, 120, 20, DrawLevelShiftTitle},
    {438, 120, 20, DrawFadeInTitle},
    {552, 120, 20, DrawFadeOutTitle},
    {892, 170, 20, DrawRecLevelTitle},
    {901, 16, 109, DrawRecLevelTrack},
    {902, 14, 5, DrawRecLevelKnob},
    {893, 187, 112, DrawLevelMeter},
    {894, 1, 112, DrawLevelMeterColumn},
    {895, 1, 112, DrawLevelMeterLeft},
    {896, 1, 112, DrawLevelMeterRight},
    {897, 199, 6, DrawLevelMeterEdge},
    {898, 199, 6, DrawLevelMeterEdge},
    {899, 8, 124, DrawLevelMeterEdge},
    {900, 6, 124, DrawLevelMeterEdge},
    {846, 285, 36, DrawDivideSlider},
    {847, 275, 100, DrawDividePointBar},
    {848, 14, 32, DrawEditKnob},
    {851, 322, 40, DrawAbRangeSlider},
    {852, 150, 100, DrawAPointBar},
    {853, 150, 100, DrawBPointBar},
    {854, 150, 100, DrawBPointBarActive},
    {676, 10, 26, DrawPointArrowLeftA},
    {677, 10, 26, DrawPointArrowRightA},
    {678, 10, 26, DrawPointArrowLeft},
    {679, 10, 26, DrawPointArrowRight},
    {571, 48, 68, DrawFastSearchStrip},
    {526, 273, 36, DrawStartPointBack},
    {527, 273, 114, DrawRateBarBack},
    {528, 96, 111, DrawFadeSpritesIn},
    {529, 96, 111, DrawFadeSpritesOut},
    {536, 247, 53, DrawFadeShapeFastIn},
    {537, 230, 53, DrawFadeShapeSteepIn},
    {538, 247, 53, DrawFadeShapeFastOut},
    {539, 230, 53, DrawFadeShapeSteepOut},
    {680, 45, 90, DrawCurve1In},
    {681, 60, 90, DrawCurve2In},
    {682, 50, 90, DrawCurve3In},
    {683, 45, 90, DrawCurve1Out},
    {684, 60, 90, DrawCurve2Out},
    {685, 50, 90, DrawCurve3Out},
    {588, 52, 22, DrawSwapButton},
    {589, 52, 22, DrawSwapButtonPressed},
    {2310, 8, 10, DrawTimerColon},
    // The timer lists' row frames (normal, then selected) and the label
    // plates of the timer dialogs.
    {525, 3, 20, [](Dc& dc) { DrawTimerRowFrame(dc, 0, false); }},
    {518, 3, 20, [](Dc& dc) { DrawTimerRowFrame(dc, 1, false); }},
    {524, 16, 1, [](Dc& dc) { DrawTimerRowFrame(dc, 2, false); }},
    {540, 16, 1, [](Dc& dc) { DrawTimerRowFrame(dc, 3, false); }},
    {516, 2, 20, [](Dc& dc) { DrawTimerRowFrame(dc, 4, false); }},
    {517, 3, 20, [](Dc& dc) { DrawTimerRowFrame(dc, 0, true); }},
    {522, 3, 20, [](Dc& dc) { DrawTimerRowFrame(dc, 1, true); }},
    {523, 16, 1, [](Dc& dc) { DrawTimerRowFrame(dc, 2, true); }},
    {476, 16, 1, [](Dc& dc) { DrawTimerRowFrame(dc, 3, true); }},
    {478, 2, 20, [](Dc& dc) { DrawTimerRowFrame(dc, 4, true); }},
    {2482, 84, 16, [](Dc& dc) { DrawTimerLabel(dc, "TIMER PLAY"); }},
    {2483, 78, 16, [](Dc& dc) { DrawTimerLabel(dc, "TIMER REC"); }},
    {2484, 40, 14, [](Dc& dc) { DrawTimerLabel(dc, "Start"); }},
    {2485, 34, 14, [](Dc& dc) { DrawTimerLabel(dc, "End"); }},
    {2486, 50, 14, [](Dc& dc) { DrawTimerLabel(dc, "Source"); }},
    {2487, 42, 14, [](Dc& dc) { DrawTimerLabel(dc, "Mode"); }},
    {2488, 34, 14, [](Dc& dc) { DrawTimerLabel(dc, "Rec"); }},
    {2489, 66, 14, [](Dc& dc) { DrawTimerLabel(dc, "Rec Mode"); }},
    {2490, 40, 10, [](Dc& dc) { DrawTimerLabel(dc, "DAY"); }},
    {2491, 40, 10, [](Dc& dc) { DrawTimerLabel(dc, "HOUR"); }},
    {2492, 40, 10, [](Dc& dc) { DrawTimerLabel(dc, "MIN"); }},
    {2493, 44, 10, [](Dc& dc) { DrawTimerLabel(dc, "AM/PM"); }},
    {2494, 44, 10, [](Dc& dc) { DrawTimerLabel(dc, "YEAR"); }},
    {2495, 44, 10, [](Dc& dc) { DrawTimerLabel(dc, "MONTH"); }},
    {2496, 44, 10, [](Dc& dc) { DrawTimerLabel(dc, "TIME"); }},
    {2369, 435, 187, DrawJacketDefaults},
    {2387, 7, 4, DrawClipTriangle},
    {2397, 7, 4, DrawClipTriangleBack},
    {2399, 19, 56, DrawClipPinBack},
    {2401, 19, 56, DrawClipPinMask},
    {2368, 19, 56, DrawClipPinSelected},
    {2367, 19, 56, DrawClipPin},
    {2388, 10, 16, DrawClipBarLeft},
    {2389, 10, 16, DrawClipBarPiece},
    {2390, 10, 16, DrawClipBarRight},
    {2268, 99, 60, DrawClipPlate},
    {2366, 90, 12, DrawClipDigits},
    {2409, 41, 37, DrawClipFrameSelected},
    {2410, 41, 37, DrawClipFrameMask},
    {2413, 41, 37, DrawClipFrame},
    {2289, 16, 16, DrawClipBmpIcon},
    {2404, 16, 16, DrawClipBmpIconSelected},
    {2290, 16, 16, DrawClipJpgIcon},
    {2405, 16, 16, DrawClipJpgIconSelected},
    {2260, 96, 18, DrawClipEditTitle},
    {2262, 101, 20, DrawClipStockHeader},
    {2261, 101, 6, DrawClipStockBottom},
    {2265, 6, 6, DrawClipCornerTopLeft},
    {2266, 6, 6, DrawClipCornerTopRight},
    {2263, 6, 6, DrawClipCornerBottomLeft},
    {2264, 6, 6, DrawClipCornerBottomRight},
    {2358, 4, 16, DrawClipViewerLeftEdge},
    {2359, 4, 16, DrawClipViewerRightEdge},
    {24080, 437, 80, DrawClipButtonSheet},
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
    // The easy bar's recording steps.
    {2416, 260, 24, DrawEasyStepSource},
    {2417, 200, 18, DrawEasySourceHint},
    {2418, 260, 24, DrawEasyStepDisc},
    {2419, 260, 24, DrawEasyStepStation},
    {2420, 260, 24, DrawEasyStepDest},
    {2421, 260, 24, DrawEasyStepSettings},
    {2480, 260, 24, DrawEasyStepMdSpace},
    {2481, 260, 24, DrawEasyStepAlbum},
    {2423, 110, 12, DrawEasyCaptionMode},
    {2424, 110, 12, DrawEasyCaptionErase},
    {2425, 110, 12, DrawEasyCaptionAlbum},
    {2426, 1364, 78, DrawEasyFunctionPictures},
    {2427, 288, 78, DrawEasyDiscPictures},
    {2403, 16, 16, DrawEasyBandPicture},
    {2428, 150, 24, [](Dc& dc) { art::TitlePlate(dc, "EASY MODE"); }},
    // The tuner and web-radio source panels.
    {560, 29, 7, [](Dc& dc) { DrawRadioCaption(dc, 29, 7, "RADIO"); }},
    {561, 61, 7, [](Dc& dc) { DrawRadioCaption(dc, 61, 7, "PRESET LIST"); }},
    {562, 44, 9, [](Dc& dc) { DrawRadioCaption(dc, 44, 9, "URL"); }},
    {606, 66, 47, DrawBandPicture},
    {2436, 30, 15, [](Dc& dc) { DrawStationMarkStrip(dc, false); }},
    {2437, 30, 15, [](Dc& dc) { DrawStationMarkStrip(dc, true); }},
    // The information pane's header labels and menu button.
    {874, 55, 12, [](Dc& dc) { DrawInfoHeaderLabel(dc, "ARTIST"); }},
    {875, 55, 12, [](Dc& dc) { DrawInfoHeaderLabel(dc, "GENRE"); }},
    {876, 55, 12, [](Dc& dc) { DrawInfoHeaderLabel(dc, "URL"); }},
    {2471, 17, 15, [](Dc& dc) { DrawInfoMenuButton(dc, 0); }},
    {2472, 17, 15, [](Dc& dc) { DrawInfoMenuButton(dc, 1); }},
    {2473, 17, 15, [](Dc& dc) { DrawInfoMenuButton(dc, 2); }},
};

// A bitmap id names one picture: the first row of an id wins, so a second
// row would never be drawn and its user would get the first one's picture.
constexpr bool IdsAreUnique() {
  for (std::size_t i = 0; i < std::size(kBitmaps); ++i)
    for (std::size_t j = i + 1; j < std::size(kBitmaps); ++j)
      if (kBitmaps[i].id == kBitmaps[j].id) return false;
  return true;
}
static_assert(IdsAreUnique(), "a bitmap id appears twice in the table");

Bitmap MakeBitmap(int id) {
  for (const BitmapSpec& s : kBitmaps) {
    if (s.id != id) continue;
    Bitmap b = Bitmap::Create(s.width, s.height);
    Dc dc;
    dc.SelectBitmap(b);
    s.draw(dc);
    return b;
  }
  return Bitmap();
}

}  // namespace

void Install() {
  ResourceTables t;
  t.bitmap = MakeBitmap;
  t.string = FindString;
  t.icon = MakeIcon;
  t.cursor = MakeCursor;
  t.wave = MakeWave;
  t.menu = FindMenu;
  InstallResources(std::move(t));
}

}  // namespace res
