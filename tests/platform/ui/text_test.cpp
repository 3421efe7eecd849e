// Fonts and DrawText: faces, heights, alignment, ellipsis, prefixes, tabs.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/core/codepage.h"
#include "platform/ui/ui_private.h"
#include "platform/ui/utf8_text.h"
#include "tests/platform/ui/ui_env.h"

using namespace plat;

namespace {

// Bounding box of the pixels that differ from the background.
RECT Ink(const Bitmap& b, COLORREF bg) {
  RECT r{INT32_MAX, INT32_MAX, -1, -1};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.GetPixel(x, y) != bg) {
        r.left = std::min(r.left, x);
        r.top = std::min(r.top, y);
        r.right = std::max(r.right, x + 1);
        r.bottom = std::max(r.bottom, y + 1);
      }
  return r.right < 0 ? RECT{} : r;
}

struct TextSurface {
  Bitmap bmp = Bitmap::Create(200, 40);
  Dc dc;
  Font font = Font::Create(-14, FW_NORMAL, "Arial");
  TextSurface() {
    dc.SelectBitmap(bmp);
    dc.FillSolidRect(0, 0, 200, 40, RGB(0, 0, 0));
    dc.SelectFont(font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
  }
};

}  // namespace

TEST(Fonts, ArialMapsToItsMetricTwinWithGdiHeights) {
  Font f = Font::Create(-12, FW_NORMAL, "Arial");
  EXPECT_EQ(f.ResolvedFamily(), "Liberation Sans");
  Dc dc;
  dc.SelectFont(f);
  TextMetric tm;
  dc.GetTextMetrics(&tm);
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 12);  // character height
  Font cell = Font::Create(16, FW_BOLD, "Arial");
  dc.SelectFont(cell);
  dc.GetTextMetrics(&tm);
  EXPECT_NEAR(tm.tmHeight, 16, 1);  // cell height
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  EXPECT_GT(dc.GetTextExtent("Tavrel").cx, 30);
}

// A positive height asks for the cell (ascent plus descent): the font drawn
// is the largest whose cell is not taller, never one pixel over it.
TEST(Fonts, CellHeightsAreNeverExceeded) {
  for (int height = 10; height <= 24; ++height) {
    for (int weight : {FW_NORMAL, FW_BOLD}) {
      SCOPED_TRACE(testing::Message() << "height " << height << ", weight " << weight);
      Dc dc;
      dc.SelectFont(Font::Create(height, weight, "Arial"));
      TextMetric tm;
      dc.GetTextMetrics(&tm);
      EXPECT_LE(tm.tmHeight, height);
      EXPECT_GE(tm.tmHeight, height - 2);
    }
  }
}

TEST(DrawText, AlignsLeftCentreRightAndCentresVertically) {
  struct Case {
    UINT align;
  } cases[] = {{DT_LEFT}, {DT_CENTER}, {DT_RIGHT}};
  int widthSeen = -1;
  for (const Case& c : cases) {
    TextSurface s;
    RECT r{10, 0, 190, 40};
    int h = s.dc.DrawText("Track 01", &r, c.align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    RECT ink = Ink(s.bmp, RGB(0, 0, 0));
    ASSERT_FALSE(IsRectEmpty(ink));
    if (widthSeen < 0) widthSeen = ink.Width();
    EXPECT_NEAR(ink.Width(), widthSeen, 1);
    if (c.align == DT_LEFT) {
      EXPECT_NEAR(ink.left, 10, 2);
    } else if (c.align == DT_RIGHT) {
      EXPECT_NEAR(ink.right, 190, 2);
    } else {
      EXPECT_NEAR((ink.left + ink.right) / 2, 100, 2);
    }
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 20, 3);
    TextMetric tm;
    s.dc.GetTextMetrics(&tm);
    EXPECT_EQ(h, (40 - tm.tmHeight) / 2 + tm.tmHeight);  // offset to the text's bottom
  }
}

// A text is shaped once per font and drawn again from its glyphs: the
// pixels, first time and again, are those Qt's own text drawing gives.
TEST(DrawText, TextsDrawnAgainGiveQtsOwnPixels) {
  struct Case {
    int height;
    int weight;
    const char* face;
    const char* utf8;
  } cases[] = {
      {-12, FW_NORMAL, "Arial", "Track 12  4'33\""},
      {-14, FW_BOLD, "Arial", "fi ffl AV To Wa"},
      {-11, FW_NORMAL, "MS Gothic", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e ABC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    const LogFont lf = Font::Create(c.height, c.weight, c.face).GetLogFont();
    TextMetric tm;
    const QFont qfont = detail::MakeQFont(lf, &tm);
    QImage expected(200, 40, QImage::Format_RGB32);
    expected.fill(Qt::black);
    {
      QPainter p(&expected);
      p.setFont(qfont);
      p.setPen(Qt::white);
      p.drawText(5, 7 + tm.tmAscent, QString::fromUtf8(c.utf8));
    }
    TextSurface s;
    s.font = Font::Create(lf);
    s.dc.SelectFont(s.font);
    for (int time = 0; time < 2; ++time) {
      s.dc.FillSolidRect(0, 0, 200, 40, RGB(0, 0, 0));
      RECT r{5, 7, 200, 40};
      DrawTextUtf8(s.dc, Utf8{c.utf8}, &r, DT_SINGLELINE | DT_NOPREFIX);
      int differ = 0;
      for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 200; ++x) {
          const COLORREF got = s.bmp.GetPixel(x, y);
          const QRgb want = expected.pixel(x, y);
          if (GetRValue(got) != qRed(want) || GetGValue(got) != qGreen(want) || GetBValue(got) != qBlue(want))
            ++differ;
        }
      }
      EXPECT_EQ(differ, 0) << "drawing " << time + 1;
    }
  }
}

TEST(DrawText, EndEllipsisKeepsTheTextInsideTheRectangle) {
  const std::string title = "A very long disc title that cannot fit the display";
  TextSurface s;
  RECT measure{0, 0, 80, 20};
  s.dc.DrawText(title, &measure, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
  EXPECT_GT(measure.right, 80);
  RECT cut{0, 0, 80, 20};
  s.dc.DrawText(title, &cut, DT_SINGLELINE | DT_CALCRECT | DT_END_ELLIPSIS | DT_NOPREFIX);
  EXPECT_LE(cut.right, 80);
  EXPECT_GT(cut.right, 40);
  RECT draw{0, 0, 80, 20};
  s.dc.DrawText(title, &draw, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  RECT ink = Ink(s.bmp, RGB(0, 0, 0));
  EXPECT_LE(ink.right, 80);
  // The last few columns of ink are the dots: short, at the baseline.
  EXPECT_GT(ink.right, 60);
}

TEST(DrawText, PrefixesTabsWrapsAndMeasuring) {
  TextSurface s;
  EXPECT_EQ(s.dc.GetTextExtent("A&B").cx > s.dc.GetTextExtent("AB").cx, true);
  RECT withPrefix{0, 0, 200, 20}, noPrefix{0, 0, 200, 20};
  s.dc.DrawText("A&&B", &withPrefix, DT_SINGLELINE | DT_CALCRECT);
  s.dc.DrawText("A&B", &noPrefix, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
  EXPECT_EQ(withPrefix.right, noPrefix.right);  // "&&" draws one ampersand

  TextMetric tm;
  s.dc.GetTextMetrics(&tm);
  DrawTextParams params;
  params.iTabLength = 4;
  RECT tabbed{0, 0, 200, 20};
  s.dc.DrawTextEx("a\tb", &tabbed, DT_SINGLELINE | DT_CALCRECT | DT_EXPANDTABS, &params);
  EXPECT_EQ(tabbed.right, 4 * tm.tmAveCharWidth + s.dc.GetTextExtent("b").cx);
  params.iLeftMargin = 1;
  RECT margin{0, 0, 200, 20};
  s.dc.DrawTextEx("a", &margin, DT_SINGLELINE | DT_CALCRECT, &params);
  EXPECT_EQ(margin.right, 1 + s.dc.GetTextExtent("a").cx);

  RECT wrap{0, 0, 60, 200};
  int h = s.dc.DrawText("one two three four five", &wrap, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_GE(h, 2 * tm.tmHeight);
  EXPECT_EQ(wrap.bottom, h);
  EXPECT_LE(wrap.right, 60);
}

TEST(DrawText, OpaqueModeFillsTheCellAndDoubleByteTextShows) {
  TextSurface s;
  s.dc.SetBkMode(OPAQUE);
  s.dc.SetBkColor(RGB(0, 0, 200));
  s.dc.TextOut(0, 0, "M");
  EXPECT_EQ(s.bmp.GetPixel(0, 0), RGB(0, 0, 200));

  TextSurface j;
  const int saved = GetCodePage();
  SetCodePage(kCodePageJapanese);
  std::string title = FromUtf8("タイトル1");
  RECT r{0, 0, 200, 40};
  j.dc.DrawText(title, &r, DT_SINGLELINE | DT_NOPREFIX);
  SetCodePage(saved);
  RECT ink = Ink(j.bmp, RGB(0, 0, 0));
  EXPECT_GT(ink.Width(), 40);  // five glyphs, not boxes of nothing
}

// The text-fit check: a text whose box cuts its ink is told, with what it
// needs; texts cut on purpose are not.
TEST(TextFit, TextsCutByTheirBoxAreToldUnlessCutOnPurpose) {
  std::vector<test::ClippedText> told;
  test::SetClippedTextHook([&](const test::ClippedText& c) { told.push_back(c); });
  struct Case {
    const char* text;
    RECT box;
    UINT flags;
    bool cut;
  } cases[] = {
      {"STEREO", {0, 0, 120, 20}, DT_CENTER | DT_VCENTER | DT_SINGLELINE, false},
      {"STEREO", {0, 0, 30, 20}, DT_CENTER | DT_VCENTER | DT_SINGLELINE, true},   // "TERE" shows
      {"PCCD", {0, 0, 60, 6}, DT_LEFT | DT_SINGLELINE, true},                     // too low a box
      {"Repeat", {0, 0, 120, 11}, DT_LEFT | DT_SINGLELINE, true},                 // the descender cut
      {"STEREO", {0, 0, 30, 20}, DT_END_ELLIPSIS | DT_SINGLELINE, false},
      {"STEREO", {0, 0, 30, 20}, DT_NOCLIP | DT_SINGLELINE, false},
      {"a long label that wraps", {0, 0, 70, 120}, DT_WORDBREAK, false},
      {"a long label that wraps", {0, 0, 70, 16}, DT_WORDBREAK, true},            // second line cut
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    told.clear();
    TextSurface s;
    RECT r = c.box;
    s.dc.DrawText(c.text, &r, c.flags);
    ASSERT_EQ(!told.empty(), c.cut) << (told.empty() ? "" : told[0].text + " " + std::to_string(told[0].inkWidth) + "x" + std::to_string(told[0].inkHeight));
    if (c.cut) {
      EXPECT_EQ(told[0].box, c.box);
    }
  }
  test::SetClippedTextHook(nullptr);
}

// The screen's texts: drawn into a picture, copied onto a window, wiped by
// what is drawn over them, written with their places on the screen.
TEST(ScreenText, FollowsCopiesAndIsWrittenWithScreenPlaces) {
  const std::string file = testing::TempDir() + "/screen_text.json";
  test::SetScreenTextFile(file);
  uitest::Probe top;
  ASSERT_TRUE(top.Popup(40, 50, 300, 100));
  SetWindowText(&top, "Texts");
  TextSurface s;
  RECT r{10, 5, 190, 25};
  s.dc.DrawText("Opening Light", &r, DT_LEFT | DT_SINGLELINE);
  RECT r2{10, 20, 190, 40};
  s.dc.DrawText("Grey Morning", &r2, DT_LEFT | DT_SINGLELINE);
  {
    ClientDc dc(&top);
    dc.BitBlt(100, 30, 200, 40, &s.dc, 0, 0, SRCCOPY);  // both rows
    dc.FillSolidRect(100, 50, 200, 20, RGB(0, 0, 0));  // wipes the second
  }
  test::WriteScreenTextNow();
  std::FILE* f = std::fopen(file.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::string json(1 << 16, '\0');
  json.resize(std::fread(json.data(), 1, json.size(), f));
  std::fclose(f);
  EXPECT_NE(json.find("\"title\":\"Texts\""), std::string::npos) << json;
  const size_t at = json.find("{\"t\":\"Opening Light\",\"x\":150,\"y\":85,");  // 40+100+10, 50+30+5
  EXPECT_NE(at, std::string::npos) << json;
  EXPECT_EQ(json.find("Grey Morning"), std::string::npos) << json;
  test::SetScreenTextFile("");
  std::remove(file.c_str());
}
