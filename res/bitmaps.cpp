// The table of generated bitmaps and the installation of every table.
// To add a bitmap: write its drawing function (sheets.h) and add one row.
#include <map>

#include "platform/ui/resources.h"
#include "res/app_art.h"
#include "res/dialog_art.h"
#include "res/mainbar_art.h"
#include "res/option_art.h"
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

struct BitmapSpec {
  int id;
  int width;
  int height;
  void (*draw)(Dc& dc);
};

const BitmapSpec kBitmaps[] = {
    {408, 4000, 150, DrawSkinGlyphAtlas},
    {409, 1360, 144, DrawGlyphMask},
    {410, 2, 15, DrawMainBarVolumeLit},
    {411, 2, 15, DrawMainBarVolumeUnlit},
    {412, 32, 76, DrawMainBarVolumeButtons},
    {987, 2100, 96, DrawSkinSheet987},
    {988, 1500, 128, DrawKitSheet988},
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
    {519, 200, 25, DrawTimerClockCaption},
    {636, 130, 18, DrawTimerPlayCaption},
    {634, 130, 18, DrawTimerRecCaption},
    {563, 70, 128, DrawTimerSetButton},
    {2310, 8, 10, DrawTimerColon},
};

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
