// Resources by id, placeholders, and a sample window built from them.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/codepage.h"
#include "platform/core/trace.h"
#include "platform/ui/resources.h"
#include "res/res.h"
#include "tests/platform/ui/ui_env.h"

using namespace plat;
using uitest::Probe;

TEST(Resources, SheetsHaveTheirSizesAndMasksMatchTheFaces) {
  struct { int id, w, h; } sizes[] = {{408, 4000, 150}, {409, 1360, 144}, {987, 2100, 96},
                                      {988, 1620, 128}, {989, 1320, 152}, {990, 272, 16}};
  for (auto s : sizes) {
    Bitmap b = LoadBitmap(s.id);
    EXPECT_EQ(b.Width(), s.w) << s.id;
    EXPECT_EQ(b.Height(), s.h) << s.id;
  }
  Bitmap atlas = LoadBitmap(408), mask = LoadBitmap(409);
  // The far corner lies outside the 1360 by 144 area the mask covers, so it gives the plain ground
  // colour to compare against.
  const COLORREF ground = atlas.GetPixel(3999, 149);
  int faces = 0;
  // Every third pixel both ways is enough to sample: 48 rows of 454 points.
  for (int y = 0; y < 144; y += 3)
    for (int x = 0; x < 1360; x += 3) {
      bool face = atlas.GetPixel(x, y) != ground;
      faces += face;
      ASSERT_EQ(mask.GetPixel(x, y), face ? RGB(0, 0, 0) : RGB(255, 255, 255)) << x << "," << y;
    }
  // Without this, an atlas of nothing but ground and an all-white mask would pass the loop above.
  EXPECT_GT(faces, 1000);
  // Each load is a picture of its own.
  Bitmap a = LoadBitmap(990), b = LoadBitmap(990);
  // Writing into one copy must not show in the other, although both come from the same id.
  a.SetPixel(0, 0, RGB(1, 2, 3));
  EXPECT_NE(b.GetPixel(0, 0), RGB(1, 2, 3));
}

// Asking whether an id has a bitmap draws it once, for the load after.
TEST(Resources, AskingForABitmapDrawsItOnceForTheLoadAfter) {
  int drawn = 0;
  ResourceTables tables;
  tables.bitmap = [&](int id) {
    if (id != 7) return Bitmap();
    ++drawn;
    return Bitmap::Create(4, 3);
  };
  // These tables replace the program's own for the whole process, so the test ends with
  // res::Install() to put them back for the tests that follow.
  InstallResources(tables);
  EXPECT_FALSE(HasBitmap(8));
  EXPECT_TRUE(HasBitmap(7));
  EXPECT_EQ(LoadBitmap(7).Width(), 4);
  EXPECT_TRUE(HasBitmap(7));
  // The first HasBitmap(7) draws the picture; the load and the second question are answered from
  // it. Id 8 gets a null bitmap and is not counted.
  EXPECT_EQ(drawn, 1);
  res::Install();
}

// A picture given up is drawn again at its next load; a copy loaded before
// keeps its pixels.
TEST(Resources, AForgottenBitmapIsDrawnAgainAndItsCopiesKeepTheirPixels) {
  int drawn = 0;
  ResourceTables tables;
  tables.bitmap = [&](int id) {
    if (id != 7) return Bitmap();
    Bitmap b = Bitmap::Create(4, 3);
    // The red channel carries the number of the drawing: 0 for the first, 1 for the one made after
    // ForgetBitmap. A pixel thus tells which drawing a copy came from.
    b.SetPixel(0, 0, RGB(drawn, 2, 3));
    ++drawn;
    return b;
  };
  InstallResources(tables);
  const Bitmap first = LoadBitmap(7);
  LoadBitmap(7);
  EXPECT_EQ(drawn, 1);
  ForgetBitmap(7);
  ForgetBitmap(8);  // never drawn: nothing to give up
  // The copy taken before ForgetBitmap still shows red 0, while the next load shows red 1.
  EXPECT_EQ(first.GetPixel(0, 0), RGB(0, 2, 3));
  EXPECT_EQ(LoadBitmap(7).GetPixel(0, 0), RGB(1, 2, 3));
  EXPECT_EQ(drawn, 2);
  res::Install();
}

TEST(Resources, MissingIdsGiveAPlaceholderAndATraceLine) {
  std::vector<std::string> lines;
  // The sink writes into a local vector, so it is removed again before the test ends. It stays in
  // place through the four loads, which must leave one line each, the bitmap's first.
  SetTraceSink([&](std::string_view l) { lines.emplace_back(l); });
  Bitmap b = LoadBitmap(99999);
  EXPECT_EQ(LoadString(99998), "");
  EXPECT_TRUE(LoadWave(99997).empty());
  EXPECT_FALSE(LoadIcon(99996).IsNull());
  SetTraceSink(nullptr);
  ASSERT_FALSE(b.IsNull());
  EXPECT_NE(b.GetPixel(b.Width() / 2, 2), b.GetPixel(0, 0));  // framed
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0].find("99999"), std::string::npos);
}

TEST(Resources, StringsComeInTheProgramsCodePage) {
  EXPECT_EQ(LoadString(61204), "Already running.");
  EXPECT_EQ(LoadString(61280), "If you open a window, recording stops.");
  EXPECT_EQ(LoadString(61277), "A station is already stored in this preset.\nOverwrite?");
  EXPECT_TRUE(HasString(63382));
}

TEST(Resources, SoundsAreWaveFiles) {
  for (int id : {2340, 2355, 2465}) {
    auto w = LoadWave(id);
    // A plain wave header takes 44 bytes, so a longer file has something after it. The format has
    // RIFF at byte 0 and WAVE at byte 8, after the four-byte size.
    ASSERT_GT(w.size(), 44u) << id;
    EXPECT_EQ(std::memcmp(w.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(w.data() + 8, "WAVE", 4), 0);
  }
  EXPECT_EQ(LoadCursor(IDC_HAND).StandardId(), IDC_HAND);
  EXPECT_EQ(LoadIcon(425).Width(), 32);
}

// A small bar drawn from the skin sheets, into a back buffer first and then
// copied to the window at once, as every window of the program paints.
class SampleBar : public Window {
 public:
  int width = 640, height = 68;
  Bitmap sheet989 = LoadBitmap(989), sheet990 = LoadBitmap(990), atlas = LoadBitmap(408);
  Bitmap back;
  Dc backDc;

  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_CREATE) {
      // The buffer must exist and be selected before the first WM_PAINT, which draws into backDc.
      // It is made once, at the size the window is created with.
      back = Bitmap::Create(width, height);
      backDc.SelectBitmap(back);
    }
    // The paint covers the whole window from the back buffer, so the background is reported as
    // erased and no blank ground flashes first.
    if (msg == WM_ERASEBKGND) return 1;
    if (msg == WM_NCHITTEST) {
      // Hit-test points come in screen coordinates and are converted before the compare. Answering
      // HTCAPTION for the 57 by 30 title piece lets the window be dragged there without any mouse
      // handling of its own.
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ScreenToClient(this, &p);
      return p.x < 57 && p.y < 30 ? HTCAPTION : HTCLIENT;
    }
    if (msg == WM_PAINT) {
      PaintDc dc(this);
      Paint(backDc);
      dc.BitBlt(0, 0, width, height, &backDc, 0, 0, SRCCOPY);
      return 0;
    }
    return DefWindowProc(msg, wp, lp);
  }

  void Paint(Dc& dc) {
    Dc s989, s990, sAtlas;
    s989.SelectBitmap(sheet989);
    s990.SelectBitmap(sheet990);
    sAtlas.SelectBitmap(atlas);
    // Ten tiles of 64 fill the 640 pixels exactly. The body goes first because the title piece,
    // the right end and all the panels are laid over it.
    for (int x = 0; x < width; x += 64) dc.BitBlt(x, 0, 64, 68, &s989, 58, 76, SRCCOPY);  // body
    dc.BitBlt(0, 0, 57, 30, &s989, 0, 76, SRCCOPY);                   // title piece
    dc.BitBlt(width - 15, 0, 15, 68, &s989, 112, 0, SRCCOPY);         // right end
    // Function display: panel, frame caps, icon, name.
    RECT fn{61, 6, 152, 26};
    dc.FillSolidRect(fn, ColorRef(0x954332));
    // The edge lines go over the fill: row 6 at the top, rows 24 and 25 at the bottom, since a
    // rectangle's bottom (26) is exclusive.
    dc.FillSolidRect(RECT{fn.left, fn.top, fn.right, fn.top + 1}, ColorRef(0x352A25));
    dc.FillSolidRect(RECT{fn.left, fn.bottom - 2, fn.right, fn.bottom - 1}, ColorRef(0xDACAC0));
    dc.FillSolidRect(RECT{fn.left, fn.bottom - 1, fn.right, fn.bottom}, ColorRef(0xC5AB9B));
    dc.BitBlt(fn.left, fn.top, 9, 20, &s989, 0, 33, SRCCOPY);
    dc.BitBlt(fn.right - 9, fn.top, 9, 20, &s989, 17, 33, SRCCOPY);
    dc.BitBlt(fn.left + 5, fn.top + 1, 16, 16, &s990, 0, 0, SRCCOPY);
    Font f12 = Font::Create(12, FW_NORMAL, "Arial"), f14 = Font::Create(14, FW_NORMAL, "Arial");
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SelectFont(f12);
    // The text starts at x 86, clear of the icon that ends at 82, and stops at 143 where the right
    // cap begins.
    RECT name{fn.left + 25, fn.top, fn.right - 9, fn.bottom};
    dc.DrawText("CD", &name, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // Disc display with a long title cut with an ellipsis.
    RECT disc{158, 6, 400, 26};
    dc.FillSolidRect(disc, ColorRef(0x954332));
    dc.BitBlt(disc.left, disc.top, 9, 20, &s989, 0, 33, SRCCOPY);
    dc.BitBlt(disc.right - 9, disc.top, 9, 20, &s989, 17, 33, SRCCOPY);
    dc.SelectFont(f14);
    RECT dt{disc.left + 2, disc.top, disc.right - 9, disc.bottom};
    DrawTextParams params;
    params.iTabLength = 4;
    params.iLeftMargin = 1;
    dc.DrawTextEx("Late Night Sessions at the Harbour Club, Volume Two", &dt,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS | DT_END_ELLIPSIS, &params);
    // Transport buttons (row 0 normal, play lit from row 2) and a time.
    dc.BitBlt(410, 8, 17, 14, &s989, 136, 28, SRCCOPY);
    dc.BitBlt(432, 8, 14, 14, &s989, 154, 0, SRCCOPY);
    dc.BitBlt(451, 8, 14, 14, &s989, 169, 0, SRCCOPY);
    dc.BitBlt(470, 9, 19, 14, &s989, 184, 0, SRCCOPY);
    dc.BitBlt(491, 9, 19, 14, &s989, 204, 0, SRCCOPY);
    RECT time{520, 6, 590, 26};
    dc.FillSolidRect(time, RGB(5, 7, 9));
    dc.SetTextColor(RGB(0x5F, 0xD8, 0xF2));
    dc.DrawText("3'07\"", &time, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // Title buttons and toolbar buttons.
    dc.BitBlt(width - 19, 5, 10, 10, &s989, 370, 0, SRCCOPY);
    dc.BitBlt(width - 19, 16, 10, 10, &s989, 392, 0, SRCCOPY);
    dc.BitBlt(width - 32, 16, 10, 10, &s989, 381, 0, SRCCOPY);
    int x = 28;
    // Each pair is the source x in the sheet and the button's width. Buttons stand 6 pixels apart:
    // the first at 28, the next at 28 + 40 + 6 = 74, the last at 368. The one at source x 519 is
    // taken from row 76 instead of row 0.
    for (auto b : {std::pair{434, 40}, {475, 43}, {519, 47}, {915, 85}, {1001, 95}, {839, 75}}) {
      dc.BitBlt(x, 30, b.second, 38, &s989, b.first, b.first == 519 ? 76 : 0, SRCCOPY);
      x += b.second + 6;
    }
    // A glyph of the shared atlas, masked onto the body.
    Bitmap maskBmp = LoadBitmap(409);
    Dc sMask;
    sMask.SelectBitmap(maskBmp);
    // The mask shares the atlas's coordinates, so both sources use the same origin, here 0, 0.
    dc.MaskedBlt(600, 40, 16, 16, &sAtlas, 0, 0, &sMask, 0, 0);
    // The translucent focus frame around the function display.
    Bitmap white = Bitmap::Create(200, 4);
    Dc wdc;
    wdc.SelectBitmap(white);
    wdc.FillSolidRect(RECT{0, 0, 200, 4}, RGB(255, 255, 255));
    BlendFunction bf;
    // 107 of 255 is about 42 percent white; over a black channel it would give 107. The two
    // one-pixel lines run at rows 4 and 27, just outside the panel's rows 6 to 25.
    bf.SourceConstantAlpha = 107;
    dc.AlphaBlend(59, 4, 95, 1, &wdc, 0, 0, 95, 1, bf);
    dc.AlphaBlend(59, 27, 95, 1, &wdc, 0, 0, 95, 1, bf);
  }
};

TEST(Resources, SampleWindowFromSkinBitmapsAndText) {
  SampleBar bar;
  ASSERT_TRUE(bar.CreateEx(0, "Tavrel", WS_POPUP | WS_VISIBLE, 0, 0, bar.width, bar.height, nullptr));
  // The window has to paint before the snapshot and the pixel checks read it.
  PumpPending();
  const std::string path = uitest::OutPath("sample_window.png");
  ASSERT_TRUE(test::Snapshot(&bar, path));
  Bitmap shot = test::Grab(&bar);
  // Both points lie where the function name may be drawn, so a letter can cover one of them; it is
  // enough that the other shows the panel's fill.
  EXPECT_EQ(shot.GetPixel(100, 15) == ColorRef(0x954332) || shot.GetPixel(140, 15) == ColorRef(0x954332), true);
  EXPECT_EQ(shot.GetPixel(530, 8), RGB(5, 7, 9));
  // Reading the file back shows that the saved picture keeps its colours, not only the one in
  // memory.
  Bitmap reread = Bitmap::FromFile(path);
  ASSERT_FALSE(reread.IsNull());
  EXPECT_EQ(reread.GetPixel(530, 8), RGB(5, 7, 9));
  // The title piece drags the window by its body.
  RECT before, after;
  GetWindowRect(&bar, &before);
  // The point 20, 10 is inside the title piece, so the press counts as a caption drag. Moving from
  // y 10 to y 60 must shift the window down by 50.
  test::PostMouseDown(&bar, 20, 10);
  test::PostMouseMove(&bar, 20, 60);
  test::PostMouseUp(&bar, 20, 60);
  // The mouse events are only posted, so they have to be handled before the new position is read.
  test::Flush();
  GetWindowRect(&bar, &after);
  EXPECT_EQ(after.top - before.top, 50);
  // The sheets themselves, for a person to look at.
  LoadBitmap(989).SavePng(uitest::OutPath("sheet_989.png"));
  LoadBitmap(408).Clone().SavePng(uitest::OutPath("sheet_408.png"));
  LoadBitmap(987).SavePng(uitest::OutPath("sheet_987.png"));
  LoadBitmap(988).SavePng(uitest::OutPath("sheet_988.png"));
}
