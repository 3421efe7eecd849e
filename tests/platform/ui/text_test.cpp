// Fonts and DrawText: faces, heights, alignment, ellipsis, prefixes, tabs.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>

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

TEST(DrawText, ATextOutsideTheClipDrawsNothingAndGivesTheHeightItWouldHave) {
  const struct Case {
    const char* text;
    UINT flags;
  } cases[] = {
      {"Track 01", DT_SINGLELINE},
      {"Track 01", DT_SINGLELINE | DT_VCENTER},
      {"Track 01", DT_SINGLELINE | DT_BOTTOM},
      {"Track 01", DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS},
      {"One\nTwo\r\nThree", 0},
      {"A long title that wraps", DT_WORDBREAK},
      {"&Play", DT_SINGLELINE | DT_EXTERNALLEADING},
  };
  for (const Case& c : cases) {
    TextSurface drawn, clipped;
    RECT box{10, 2, 70, 38};
    const int h = drawn.dc.DrawText(c.text, &box, c.flags);
    clipped.dc.IntersectClipRect(100, 0, 200, 40);
    box = RECT{10, 2, 70, 38};
    EXPECT_EQ(clipped.dc.DrawText(c.text, &box, c.flags), h) << c.text << " " << c.flags;
    EXPECT_TRUE(IsRectEmpty(Ink(clipped.bmp, RGB(0, 0, 0)))) << c.text << " " << c.flags;
  }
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
// needs; so is one that the clip or the picture's edge cuts, at its sides,
// top or bottom. Texts cut on purpose at their sides are not.
TEST(TextFit, TextsCutByTheirBoxOrTheClipAreToldUnlessCutOnPurpose) {
  std::vector<test::ClippedText> told;
  test::SetClippedTextHook([&](const test::ClippedText& c) { told.push_back(c); });
  struct Case {
    const char* text;
    RECT box;
    UINT flags;
    RECT clip;  // empty: none
    bool cut;
  } cases[] = {
      {"STEREO", {0, 0, 120, 20}, DT_CENTER | DT_VCENTER | DT_SINGLELINE, {}, false},
      {"STEREO", {0, 0, 30, 20}, DT_CENTER | DT_VCENTER | DT_SINGLELINE, {}, true},   // "TERE" shows
      {"PCCD", {0, 0, 60, 6}, DT_LEFT | DT_SINGLELINE, {}, true},                     // too low a box
      {"Repeat", {0, 0, 120, 11}, DT_LEFT | DT_SINGLELINE, {}, true},                 // the descender cut
      {"STEREO", {0, 0, 30, 20}, DT_END_ELLIPSIS | DT_SINGLELINE, {}, false},
      {"Repeat", {0, 0, 30, 11}, DT_END_ELLIPSIS | DT_SINGLELINE, {}, true},          // short, and too low
      {"STEREO", {0, 0, 30, 20}, DT_NOCLIP | DT_SINGLELINE, {}, false},
      {"STEREO", {170, 0, 230, 20}, DT_NOCLIP | DT_SINGLELINE, {}, true},             // past the picture
      {"PCCD", {0, 0, 60, 20}, DT_LEFT | DT_SINGLELINE, {0, 4, 200, 40}, true},       // its top clipped
      {"PCCD", {0, 0, 60, 20}, DT_LEFT | DT_SINGLELINE, {0, 30, 200, 40}, false},     // wholly out of sight
      {"a long label that wraps", {0, 0, 120, 40}, DT_WORDBREAK, {}, false},
      {"a long label that wraps", {0, 0, 70, 16}, DT_WORDBREAK, {}, true},            // second line cut
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    told.clear();
    TextSurface s;
    if (!IsRectEmpty(c.clip)) s.dc.IntersectClipRect(c.clip);
    RECT r = c.box;
    s.dc.DrawText(c.text, &r, c.flags);
    ASSERT_EQ(!told.empty(), c.cut) << (told.empty() ? "" : told[0].text + " " + std::to_string(told[0].inkWidth) + "x" + std::to_string(told[0].inkHeight));
    if (c.cut) {
      EXPECT_TRUE(told[0].meets.empty());
    }
  }
  // TextOut has no box: only the clip and the picture's edge cut it.
  for (const int y : {10, 34}) {
    told.clear();
    TextSurface s;
    s.dc.TextOut(4, y, "PCCD");
    EXPECT_EQ(told.size(), y == 34 ? 1u : 0u) << y;
  }
  test::SetClippedTextHook(nullptr);
}

// A text that lies over or touches something else drawn is told when the
// window's drawing ends, with what it meets: a line or a face under or
// beside its glyphs (drawn before or after it), another text, a control
// beside it; and a control standing on a line is told too. A text on a
// gently shaded face, one drawn again on itself or with its own shadow, one
// under a selection, one over a text whose glyphs no longer show there, and
// one whose place waits for its repaint are not.
TEST(TextFit, TextsThatMeetOtherDrawingsAreTold) {
  std::vector<test::ClippedText> told;
  test::SetClippedTextHook([&](const test::ClippedText& c) { told.push_back(c); });
  const COLORREF face = RGB(217, 217, 217), ink = RGB(50, 67, 149), line = RGB(130, 130, 130);
  const Font font = Font::Create(14, FW_NORMAL, "Arial");
  auto label = [&](Dc& dc, const char* text, int x, int y) {
    dc.SelectFont(font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(ink);
    RECT r{x, y, x + 100, y + 16};
    dc.DrawText(text, &r, DT_LEFT | DT_TOP | DT_SINGLELINE);
  };
  // The first pixel column right of the label's glyphs.
  auto InkRight = [&](const char* text, int x) {
    Bitmap scratch = Bitmap::Create(300, 60);
    Dc sdc;
    sdc.SelectBitmap(scratch);
    sdc.FillSolidRect(0, 0, 300, 60, face);
    label(sdc, text, x, 20);
    return Ink(scratch, face).right;
  };
  struct Case {
    const char* what;
    std::function<void(Window& top, Dc& dc)> draw;
    const char* meets;  // null: nothing told
  } cases[] = {
      {"a line through its letters",
       [&](Window&, Dc& dc) {
         dc.FillSolidRect(RECT{0, 26, 300, 27}, line);
         label(dc, "A point Setting", 20, 20);
       },
       "a drawing"},
      {"a frame drawn after it, touching its last letter",
       [&](Window&, Dc& dc) {
         label(dc, "Turn off power", 20, 20);
         dc.FrameRect(RECT{10, 15, InkRight("Turn off power", 20) + 1, 40}, Brush::Solid(line));
       },
       "a drawing"},
      {"a frame drawn over its last letter",
       [&](Window&, Dc& dc) {
         label(dc, "Turn off power", 20, 20);
         dc.FrameRect(RECT{10, 15, InkRight("Turn off power", 20), 40}, Brush::Solid(line));
       },
       "a drawing over it"},
      {"a dotted frame of its own colour drawn after it, touching it",
       [&](Window&, Dc& dc) {
         label(dc, "Turn off power", 20, 20);
         dc.SelectPen(Pen::Create(PS_DOT, 1, ink));
         dc.SelectBrush(Brush::Null());
         dc.Rectangle(10, 15, InkRight("Turn off power", 20) + 1, 40);
       },
       "a line"},
      {"a face beside it", [&](Window&, Dc& dc) {
         dc.FillSolidRect(RECT{40, 18, 56, 34}, RGB(18, 19, 22));
         label(dc, "STEREO", 56, 20);
       },
       "a drawing"},
      {"another text on it",
       [&](Window&, Dc& dc) {
         label(dc, "Station Name:", 20, 20);
         dc.SelectFont(font);
         label(dc, "Harbour FM", 20 + dc.GetTextExtent("Station Name:").cx - 2, 20);
       },
       "the text \"Station Name:\""},
      {"a control beside it",
       [&](Window& top, Dc& dc) {
         label(dc, "MONO", 20, 20);
         static uitest::Probe control;
         control.DestroyWindow();
         dc.SelectFont(font);
         ASSERT_TRUE(control.CreateEx(0, "knob", WS_CHILD | WS_VISIBLE, 20 + dc.GetTextExtent("MONO").cx, 16, 20, 20, &top));
       },
       "the control \"knob\""},
      {"a line under a control",
       [&](Window& top, Dc& dc) {
         static uitest::Probe control;
         control.DestroyWindow();
         ASSERT_TRUE(control.CreateEx(0, "Memory", WS_CHILD | WS_VISIBLE, 100, 50, 50, 24, &top));
         dc.FillSolidRect(RECT{10, 60, 290, 61}, line);
       },
       "a line under it"},
      {"a shaded face",
       [&](Window&, Dc& dc) {
         for (int y = 10; y < 50; ++y) dc.FillSolidRect(RECT{0, y, 300, y + 1}, RGB(217 - (y - 10) / 4, 217 - (y - 10) / 4, 220));
         label(dc, "Elapsed Time", 20, 20);
       },
       nullptr},
      {"drawn again on itself, and with a shadow",
       [&](Window&, Dc& dc) {
         label(dc, "Total Time", 20, 20);
         label(dc, "Total Time", 20, 20);
         dc.SetTextColor(RGB(255, 255, 255));
         dc.TextOut(41, 51, "Disc Remain");
         dc.SetTextColor(ink);
         dc.TextOut(40, 50, "Disc Remain");
       },
       nullptr},
      {"under a selection",
       [&](Window&, Dc& dc) {
         label(dc, "Harbour Lights", 20, 20);
         dc.InvertRect(RECT{18, 18, 130, 38});
       },
       nullptr},
      {"over a text painted over around its middle",
       [&](Window&, Dc& dc) {
         label(dc, "Harbour Lights", 20, 20);
         dc.FillSolidRect(RECT{0, 16, 60, 40}, face);  // a row's edit box, short of the old text's middle
         label(dc, "Tide", 20, 20);
       },
       nullptr},
      {"with room around it",
       [&](Window&, Dc& dc) {
         dc.FrameRect(RECT{10, 14, 160, 44}, Brush::Solid(line));
         label(dc, "Tide Pool", 20, 20);
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uitest::Probe top;
    ASSERT_TRUE(top.Popup(40, 50, 300, 100));
    UpdateWindow(&top);
    {
      ClientDc dc(&top);
      dc.FillSolidRect(RECT{0, 0, 300, 100}, face);
    }
    told.clear();
    {
      ClientDc dc(&top);
      c.draw(top, dc);
    }
    {
      ClientDc dc(&top);  // the check runs when the window's drawing ends
      dc.SetPixel(0, 99, face);
    }
    if (c.meets == nullptr) {
      EXPECT_TRUE(told.empty()) << told[0].text << " meets " << told[0].meets;
    } else {
      ASSERT_FALSE(told.empty());
      EXPECT_EQ(told[0].meets, c.meets) << told[0].text;
    }
  }
  // A text cut where a repaint is due is told only if the repaint leaves it.
  uitest::Probe top;
  ASSERT_TRUE(top.Popup(40, 50, 300, 100));
  UpdateWindow(&top);
  told.clear();
  {
    ClientDc dc(&top);
    dc.FillSolidRect(RECT{0, 0, 300, 100}, face);
    label(dc, "Harbour Lights", 20, 20);
    InvalidateRect(&top, nullptr, false);
    dc.FillSolidRect(RECT{0, 0, 40, 100}, RGB(0, 0, 0));
  }
  EXPECT_TRUE(told.empty());
  UpdateWindow(&top);
  EXPECT_EQ(told.size(), 1u);
  test::SetClippedTextHook(nullptr);
}

namespace {

std::string ReadScreenText(const std::string& file) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (f == nullptr) return {};
  std::string json(1 << 16, '\0');
  json.resize(std::fread(json.data(), 1, json.size(), f));
  std::fclose(f);
  return json;
}

}  // namespace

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
  const std::string json = ReadScreenText(file);
  ASSERT_FALSE(json.empty());
  EXPECT_NE(json.find("\"title\":\"Texts\""), std::string::npos) << json;
  const size_t at = json.find("{\"t\":\"Opening Light\",\"x\":150,\"y\":85,");  // 40+100+10, 50+30+5
  EXPECT_NE(at, std::string::npos) << json;
  EXPECT_EQ(json.find("Grey Morning"), std::string::npos) << json;
  test::SetScreenTextFile("");
  std::remove(file.c_str());
}

// A window that draws a new text where its context may not draw (a partial
// repaint beside the text) shows nothing new there: the screen keeps the
// text that shows, and nothing is told of the two meeting.
TEST(ScreenText, ATextDrawnBesideTheClipLeavesTheShownTextAsItIs) {
  const std::string file = testing::TempDir() + "/screen_text_clip.json";
  test::SetScreenTextFile(file);
  std::vector<test::ClippedText> told;
  test::SetClippedTextHook([&](const test::ClippedText& c) { told.push_back(c); });
  uitest::Probe top;
  ASSERT_TRUE(top.Popup(40, 50, 300, 100));
  const RECT field{10, 5, 190, 25};
  {
    ClientDc dc(&top);
    RECT r = field;
    dc.DrawText("Salt Air Sketches", &r, DT_LEFT | DT_SINGLELINE);
  }
  {
    ClientDc dc(&top);
    dc.IntersectClipRect(RECT{200, 0, 300, 100});
    dc.FillSolidRect(field, RGB(255, 255, 255));
    RECT r = field;
    dc.DrawText("-Unloaded Disc-", &r, DT_LEFT | DT_SINGLELINE);
    dc.TextOut(field.left, field.top + 30, "-No Disc-");
  }
  test::WriteScreenTextNow();
  const std::string json = ReadScreenText(file);
  EXPECT_NE(json.find("Salt Air Sketches"), std::string::npos) << json;
  EXPECT_EQ(json.find("-Unloaded Disc-"), std::string::npos) << json;
  EXPECT_EQ(json.find("-No Disc-"), std::string::npos) << json;
  EXPECT_TRUE(told.empty()) << told[0].text << " meets " << told[0].meets;
  test::SetClippedTextHook(nullptr);
  test::SetScreenTextFile("");
  std::remove(file.c_str());
}

// A background copied through a clip that lets only a ring through (the
// repaint of a focus frame around a field) leaves the text inside the
// ring shown.
TEST(ScreenText, ACopyThroughARingClipLeavesTheTextInside) {
  const std::string file = testing::TempDir() + "/screen_text_ring.json";
  test::SetScreenTextFile(file);
  uitest::Probe top;
  ASSERT_TRUE(top.Popup(40, 50, 300, 100));
  TextSurface back;  // a plain background without texts
  RECT field{10, 5, 190, 25};
  {
    ClientDc dc(&top);
    RECT r = field;
    dc.DrawText("CS/BS", &r, DT_LEFT | DT_SINGLELINE);
  }
  {
    ClientDc dc(&top);
    dc.IntersectClipRect(field);
    dc.ExcludeClipRect(field.left + 2, field.top + 2, field.right - 2, field.bottom - 2);
    dc.BitBlt(0, 0, 200, 40, &back.dc, 0, 0, SRCCOPY);
  }
  test::WriteScreenTextNow();
  const std::string json = ReadScreenText(file);
  EXPECT_NE(json.find("CS/BS"), std::string::npos) << json;
  test::SetScreenTextFile("");
  std::remove(file.c_str());
}
