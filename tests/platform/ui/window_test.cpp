// Window kinds and placement, painting, input routing, capture, focus, drag.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include <functional>
#include <utility>
#include <vector>

#include "platform/core/clock.h"
#include "platform/ui/resources.h"
#include "platform/ui/ui_private.h"
#include "tests/platform/ui/ui_env.h"

using namespace plat;
using namespace std::chrono_literals;
using uitest::Probe;

TEST(Windows, CreationSendsCreateSizeMoveAndPlacesKinds) {
  Probe top;
  ASSERT_TRUE(top.Popup(50, 60, 300, 200));
  ASSERT_GE(top.log.size(), 3u);
  EXPECT_EQ(top.log[0].msg, WM_CREATE);
  EXPECT_NE(top.Count(WM_SIZE), 0);
  EXPECT_EQ(top.Last(WM_SIZE)->lp, MAKELPARAM(300, 200));
  EXPECT_TRUE(IsWindowVisible(&top));
  RECT rc;
  GetClientRect(&top, &rc);
  EXPECT_EQ(rc, (RECT{0, 0, 300, 200}));

  Probe child;
  ASSERT_TRUE(child.CreateEx(0, "", WS_CHILD | WS_VISIBLE, 10, 20, 50, 30, &top, 77));
  EXPECT_EQ(GetParent(&child), &top);
  EXPECT_EQ(GetDlgCtrlID(&child), 77u);
  EXPECT_TRUE(IsChild(&top, &child));
  POINT p{1, 2};
  ClientToScreen(&child, &p);
  EXPECT_EQ(p, (POINT{61, 82}));
  GetWindowRect(&child, &rc);
  EXPECT_EQ(rc, (RECT{60, 80, 110, 110}));

  Probe owned;
  ASSERT_TRUE(owned.CreateEx(0, "owned", WS_POPUP, 0, 0, 20, 20, &child));
  EXPECT_EQ(GetOwner(&owned), &top);
  EXPECT_FALSE(IsWindowVisible(&owned));

  Probe framed;
  ASSERT_TRUE(framed.CreateEx(0, "framed", WS_OVERLAPPEDWINDOW, 0, 0, 100, 80, nullptr));
  EXPECT_EQ(GetWindowText(&framed), "framed");

  top.DestroyWindow();  // takes its child and owned windows along
  EXPECT_FALSE(IsWindow(&child));
  EXPECT_FALSE(IsWindow(&owned));
  EXPECT_EQ(child.Count(WM_DESTROY), 1);
  Probe refused;
  refused.hook = [](UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_CREATE) return false;
    *r = -1;
    return true;
  };
  EXPECT_FALSE(refused.Popup(0, 0, 10, 10));
  EXPECT_FALSE(refused.IsWindow());
}

TEST(Windows, PlacementChangesAreNotifiedAndMayBeCorrected) {
  Probe w;
  w.hook = [](UINT msg, WPARAM, LPARAM lp, LRESULT*) {
    if (msg == WM_WINDOWPOSCHANGING) reinterpret_cast<WindowPos*>(lp)->y = 0;  // keep to the top
    return false;
  };
  ASSERT_TRUE(w.Popup(0, 0, 100, 30));
  w.log.clear();
  SetWindowPos(&w, nullptr, 40, 50, 120, 30, SWP_NOZORDER);
  RECT rc;
  GetWindowRect(&w, &rc);
  EXPECT_EQ(rc, (RECT{40, 0, 160, 30}));
  EXPECT_EQ(w.Last(WM_SIZE)->lp, MAKELPARAM(120, 30));
  EXPECT_EQ(w.Last(WM_MOVE)->lp, MAKELPARAM(40, 0));
  ShowWindow(&w, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(&w));
  EXPECT_EQ(w.Last(WM_SIZE)->wp, static_cast<WPARAM>(SIZE_MINIMIZED));
  WindowPlacement wp;
  GetWindowPlacement(&w, &wp);
  EXPECT_EQ(wp.showCmd, SW_SHOWMINIMIZED);
  ShowWindow(&w, SW_RESTORE);
  EXPECT_EQ(w.Count(WM_QUERYOPEN), 1);
  EXPECT_FALSE(IsIconic(&w));
  ShowWindow(&w, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(&w));
  test::SetWorkArea(RECT{0, 0, 1280, 690});
  EXPECT_EQ(GetWorkArea(), (RECT{0, 0, 1280, 690}));
  test::SetWorkArea(RECT{});
  EXPECT_FALSE(IsRectEmpty(GetWorkArea()));
}

// A resize is told once; a window that corrects its own size in its WM_SIZE
// (as a list snaps to whole rows) keeps the corrected size: the size it was
// asked for first is not applied again after it.
TEST(Windows, ResizeIsToldOnceAndASizeCorrectedInWmSizeStands) {
  Probe w;
  int sizes = 0;
  w.hook = [&](UINT msg, WPARAM, LPARAM lp, LRESULT*) {
    if (msg != WM_SIZE) return false;
    ++sizes;
    const int cy = HIWORD(static_cast<WPARAM>(lp));
    if (cy % 10 != 0) MoveWindow(&w, 0, 0, LOWORD(static_cast<WPARAM>(lp)), cy - cy % 10, true);
    return false;
  };
  ASSERT_TRUE(w.Popup(0, 0, 100, 100));
  const struct {
    int cy, sizesTold, height;
  } cases[] = {{120, 1, 120}, {126, 2, 120}, {133, 2, 130}};
  for (const auto& c : cases) {
    sizes = 0;
    SetWindowPos(&w, nullptr, 0, 0, 100, c.cy, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(sizes, c.sizesTold) << c.cy;
    RECT window, client;
    GetWindowRect(&w, &window);
    GetClientRect(&w, &client);
    EXPECT_EQ(window.Height(), c.height) << c.cy;
    EXPECT_EQ(client.Height(), c.height) << c.cy;
    EXPECT_EQ(HIWORD(static_cast<WPARAM>(w.Last(WM_SIZE)->lp)), c.height) << c.cy;
    EXPECT_EQ(test::Grab(&w).Height(), c.height) << c.cy;
  }
}

namespace {

// A window's asks of the desktop and the desktop's reports, in order: each
// report is followed or not.
struct ReportStep {
  bool ask;
  QRect r;
  bool follows;  // for a report
};

struct ReportCase {
  const char* name;
  std::vector<ReportStep> steps;
};

void ExpectReportsFollowed(const ReportCase& c) {
  detail::AskedGeometries asked;
  int i = 0;
  for (const ReportStep& step : c.steps) {
    if (step.ask) asked.Asked(step.r);
    else EXPECT_EQ(asked.Follows(step.r), step.follows) << c.name << ", step " << i;
    ++i;
  }
}

}  // namespace

TEST(Windows, ALateReportOfAGeometryAskedBeforeTheNewestIsNotFollowed) {
  // A top-border drag: each step asks a higher top and a taller window with
  // the same bottom edge; the desktop reports each step, some of them after
  // the program asked for the next. Each report comes as a resize and a
  // move of the same geometry.
  const QRect a(20, 120, 447, 430), b(20, 110, 447, 440), c(20, 100, 447, 450);
  const QRect desktops(20, 100, 447, 460);
  const ReportCase cases[] = {
      {"each report before the next ask", {{true, a}, {false, a, true}, {false, a, true}, {true, b}, {false, b, true}}},
      {"the newest reported, then asked again",
       {{true, a}, {true, b}, {false, b, true}, {false, b, true}, {true, c}, {false, c, true}}},
      {"reports after three asks: only the newest is followed",
       {{true, a}, {true, b}, {true, c}, {false, a, false}, {false, a, false}, {false, b, false},
        {false, b, false}, {false, c, true}, {false, c, true}}},
      {"a geometry never asked is the desktop's own",
       {{true, a}, {true, b}, {false, desktops, true}, {false, b, true}}},
      {"asked again after a late report", {{true, a}, {true, b}, {false, a, false}, {true, a},
                                           {false, b, false}, {false, a, true}}},
      {"the same geometry asked twice in a row waits for one report", {{true, a}, {true, a}, {false, a, true}}},
  };
  for (const auto& c : cases) ExpectReportsFollowed(c);
}

TEST(Windows, AReportOfAnAskedSizeAtTheSameOrANewerAskedPlaceIsLate) {
  // The toolkit makes a report of the size the desktop reported and the
  // place the window has when the report is handled: a top-border drag's
  // step reported after the desktop placed the window for the next step
  // comes with the older step's size at the newer step's place.
  const QRect a(20, 81, 447, 465), b(20, 84, 447, 462), c(20, 100, 447, 446);
  const QRect aAtB(b.topLeft(), a.size()), aAtC(c.topLeft(), a.size()), bAtC(c.topLeft(), b.size());
  const QRect cAtA(a.topLeft(), c.size()), aElsewhere(QPoint(20, 90), a.size());
  const ReportCase cases[] = {
      {"an older size at the newest place, then the newest",
       {{true, a}, {true, b}, {false, aAtB, false}, {false, aAtB, false}, {false, b, true}}},
      {"older sizes at newer places, none of them the newest",
       {{true, a}, {true, b}, {true, c}, {false, aAtC, false}, {false, bAtC, false}, {false, c, true}}},
      {"the newest size at an older place is the desktop's own", {{true, a}, {true, b}, {true, c}, {false, cAtA, true}}},
      {"an asked size at a place never asked is the desktop's own", {{true, a}, {true, b}, {false, aElsewhere, true}}},
      {"the sizes before a reported one are past",
       {{true, a}, {true, b}, {true, c}, {false, bAtC, false}, {false, aAtC, true}}},
  };
  for (const auto& c : cases) ExpectReportsFollowed(c);
}

TEST(Windows, ResizingKeepsThePictureAndFillsWhatTheWindowGainsWithItsBackground) {
  Probe w;
  // A window that paints nothing itself and skips the erase, like a skinned
  // one: what shows is what the backing picture holds.
  w.hook = [&](UINT msg, WPARAM, LPARAM, LRESULT* result) {
    if (msg == WM_ERASEBKGND) {
      *result = 1;
      return true;
    }
    if (msg != WM_PAINT) return false;
    PaintDc dc(&w);
    return true;
  };
  ASSERT_TRUE(w.Popup(0, 0, 100, 100));
  PumpPending();
  const COLORREF background = test::Grab(&w).GetPixel(50, 50);
  {
    ClientDc dc(&w);
    dc.FillSolidRect(RECT{0, 0, 100, 100}, RGB(200, 0, 0));
  }
  // Shrink and grow again, then past the first size: the kept part stays,
  // nothing of the earlier picture comes back in the gained parts.
  for (auto [cx, cy] : {std::pair{50, 40}, std::pair{100, 100}, std::pair{160, 120}}) {
    SetWindowPos(&w, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
    PumpPending();
    const Bitmap pic = test::Grab(&w);
    EXPECT_EQ(pic.GetPixel(10, 10), RGB(200, 0, 0)) << cx;
    EXPECT_EQ(pic.GetPixel(cx - 1, cy - 1), cx == 50 ? RGB(200, 0, 0) : background) << cx;
    if (cx > 50) {
      EXPECT_EQ(pic.GetPixel(20, cy - 1), background) << cx;
    }
  }
}

TEST(Windows, AResizeInvalidatesTheWholeWindowOrWhatItUncoveredAsTheWindowAsks) {
  struct Case {
    bool whole;
    int cx, cy;
    RECT invalid;  // what waits for the paint after 100 x 80 becomes cx x cy
  } cases[] = {
      {true, 130, 80, {0, 0, 130, 80}},
      {true, 60, 50, {0, 0, 60, 50}},
      {false, 130, 80, {100, 0, 130, 80}},
      {false, 100, 95, {0, 80, 100, 95}},
      {false, 130, 95, {0, 0, 130, 95}},  // an L of two strips: its bounds
      {false, 60, 50, {}},                // nothing uncovered
      {false, 60, 95, {0, 80, 60, 95}},
  };
  for (const Case& c : cases) {
    Probe w;
    ASSERT_TRUE(w.Popup(0, 0, 100, 80));
    SetRepaintWholeOnResize(&w, c.whole);
    PumpPending();
    SetWindowPos(&w, nullptr, 0, 0, c.cx, c.cy, SWP_NOMOVE | SWP_NOZORDER);
    RECT invalid{};
    GetUpdateRect(&w, &invalid);
    EXPECT_EQ(invalid, c.invalid) << c.whole << " " << c.cx << " x " << c.cy;
  }
}

// The toolkit copies to its store what a paint drew, not all that lies
// between its parts: a paint of two corners copies the two corners, and
// still both once the handler narrows the clip to one of them afterwards.
TEST(Windows, APaintHandsTheToolkitWhatItDrewUnderEachClip) {
  const RECT topLeft{0, 0, 10, 10}, bottomRight{190, 90, 200, 100}, whole{0, 0, 200, 100};
  const Region corners = [&] {
    Region both;
    both.Combine(Region::Rect(topLeft), Region::Rect(bottomRight), RGN_OR);
    return both;
  }();
  const Region lastCorner = Region::Rect(bottomRight);
  struct Case {
    const char* what;
    std::function<void(PaintDc&)> draw;
  } cases[] = {
      {"under the paint's clip", [&](PaintDc& dc) { dc.FillSolidRect(whole, RGB(1, 2, 3)); }},
      {"then a clip selected",
       [&](PaintDc& dc) {
         dc.FillSolidRect(whole, RGB(1, 2, 3));
         dc.SelectClipRgn(&lastCorner);
       }},
      {"then the clip narrowed",
       [&](PaintDc& dc) {
         dc.FillSolidRect(whole, RGB(1, 2, 3));
         dc.IntersectClipRect(bottomRight.left, bottomRight.top, bottomRight.right, bottomRight.bottom);
       }},
      {"then part of the clip taken out",
       [&](PaintDc& dc) {
         dc.FillSolidRect(whole, RGB(1, 2, 3));
         dc.ExcludeClipRect(0, 0, 150, 100);
         dc.FillSolidRect(whole, RGB(4, 5, 6));
       }},
      {"then a narrower clip restored",
       [&](PaintDc& dc) {
         dc.IntersectClipRect(bottomRight.left, bottomRight.top, bottomRight.right, bottomRight.bottom);
         const int saved = dc.SaveDC();
         dc.SelectClipRgn(&corners);
         dc.FillSolidRect(whole, RGB(1, 2, 3));
         dc.RestoreDC(saved);
       }},
  };
  for (const Case& c : cases) {
    Probe w;
    bool asked = false;
    w.hook = [&](UINT msg, WPARAM, LPARAM, LRESULT*) {
      if (msg != WM_PAINT) return false;
      PaintDc dc(&w);
      if (asked) c.draw(dc);
      return true;
    };
    ASSERT_TRUE(w.Popup(0, 0, 200, 100));
    PumpPending();
    test::TakeToolkitRepaint(&w);
    asked = true;
    InvalidateRect(&w, &topLeft, false);
    InvalidateRect(&w, &bottomRight, false);
    PumpPending();
    const Region copied = test::TakeToolkitRepaint(&w);
    RECT box{};
    copied.GetBox(&box);
    EXPECT_TRUE(copied == corners) << c.what << ": copied within " << box.left << "," << box.top << "-" << box.right
                                   << "," << box.bottom;
  }
}

TEST(Windows, PaintGoesThroughTheBackingPictureAndWindowDcShowsAtOnce) {
  Probe w;
  int paints = 0;
  RECT lastPaint{};
  w.hook = [&](UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg != WM_PAINT) return false;
    ++paints;
    PaintDc dc(&w);
    lastPaint = dc.PaintRect();
    dc.FillSolidRect(RECT{0, 0, 100, 100}, RGB(20, 30, 40));
    return true;
  };
  ASSERT_TRUE(w.Popup(0, 0, 100, 100));
  PumpPending();
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(lastPaint, (RECT{0, 0, 100, 100}));
  EXPECT_EQ(test::Grab(&w).GetPixel(50, 50), RGB(20, 30, 40));

  RECT part{10, 10, 20, 20};
  InvalidateRect(&w, &part, false);
  InvalidateRect(&w, &part, false);
  PumpPending();
  EXPECT_EQ(paints, 2);  // two invalidations, one paint
  EXPECT_EQ(lastPaint, part);

  {
    ClientDc dc(&w);  // drawing outside a paint message
    dc.FillSolidRect(RECT{0, 0, 5, 5}, RGB(200, 0, 0));
  }
  EXPECT_EQ(test::Grab(&w).GetPixel(2, 2), RGB(200, 0, 0));
  EXPECT_EQ(paints, 2);

  ShowWindow(&w, SW_MINIMIZE);
  ClientDc hidden(&w);
  RECT box;
  EXPECT_EQ(hidden.GetClipBox(&box), NULLREGION);  // nothing of a minimised window shows
}

// What a paint handler invalidates while it paints (a focus frame asking
// for its ring over the freshly painted picture) stays invalid and is
// painted on a later turn; the paint validates only what it began with.
// A handler that begins no paint still leaves nothing of that to paint
// again, and one that invalidates itself at every paint paints once a turn
// instead of holding the turn.
TEST(Windows, WhatAPaintInvalidatesIsPaintedOnALaterTurn) {
  const RECT ring{10, 10, 30, 20};
  Probe w;
  std::vector<RECT> painted;
  bool begin = true, askRing = false, askAlways = false;
  w.hook = [&](UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg != WM_PAINT) return false;
    if (!begin) {
      painted.push_back(RECT{});
      return true;
    }
    PaintDc dc(&w);
    painted.push_back(dc.PaintRect());
    if (std::exchange(askRing, false) || askAlways) InvalidateRect(&w, &ring, true);
    return true;
  };
  ASSERT_TRUE(w.Popup(0, 0, 100, 80));
  PumpPending();
  const RECT whole{0, 0, 100, 80};
  ASSERT_EQ(painted, std::vector<RECT>{whole});

  // Through the queue, and through UpdateWindow at once.
  for (bool now : {false, true}) {
    painted.clear();
    askRing = true;
    InvalidateRect(&w, nullptr, true);
    if (now) {
      UpdateWindow(&w);
      RECT waiting{};
      EXPECT_TRUE(GetUpdateRect(&w, &waiting));
      EXPECT_EQ(waiting, ring);
    }
    PumpPending();
    EXPECT_EQ(painted, (std::vector<RECT>{whole, ring})) << now;
    EXPECT_FALSE(GetUpdateRect(&w, nullptr)) << now;
  }

  // A handler that begins no paint is not asked again for what waited.
  begin = false;
  painted.clear();
  InvalidateRect(&w, &ring, true);
  PumpPending();
  EXPECT_EQ(painted.size(), 1u);
  EXPECT_FALSE(GetUpdateRect(&w, nullptr));

  // One that asks for its ring at every paint.
  begin = true;
  askAlways = true;
  InvalidateRect(&w, nullptr, true);
  size_t paints = 0;
  for (int turn = 0; turn < 5; ++turn) {
    painted.clear();
    PumpOneMessage(0ms);
    EXPECT_LE(painted.size(), 1u) << turn;
    paints += painted.size();
  }
  EXPECT_GE(paints, 3u);  // and it goes on painting
  painted.clear();
  test::Grab(&w);  // paints what waits, a few times at most
  EXPECT_GE(painted.size(), 1u);
  EXPECT_LE(painted.size(), 4u);
  askAlways = false;
  PumpPending();
  EXPECT_FALSE(GetUpdateRect(&w, nullptr));
}

// A child's paint that comes while its top-level window is still hidden
// (a dialog that waits for a reply while it sets itself up) is kept for
// the moment the window shows.
TEST(Windows, AChildInvalidatedWhileItsWindowIsHiddenPaintsWhenItShows) {
  Probe top;
  ASSERT_TRUE(top.CreateEx(0, "top", WS_POPUP, 0, 0, 100, 100, nullptr));
  Probe child;
  ASSERT_TRUE(child.CreateEx(0, "", WS_CHILD | WS_VISIBLE, 10, 10, 40, 20, &top, 5));
  PumpPending();
  EXPECT_EQ(child.Count(WM_PAINT), 0);
  ShowWindow(&top, SW_SHOW);
  PumpPending();
  EXPECT_EQ(child.Count(WM_PAINT), 1);
  // Again after a hide: an invalidation while hidden waits for the show.
  ShowWindow(&top, SW_HIDE);
  InvalidateRect(&child, nullptr, true);
  PumpPending();
  EXPECT_EQ(child.Count(WM_PAINT), 1);
  ShowWindow(&top, SW_SHOW);
  PumpPending();
  EXPECT_EQ(child.Count(WM_PAINT), 2);
}

// A window holds no picture of its own until something is drawn on it
// where it can be seen: a window never shown (and its child windows) holds
// none, however it is drawn on meanwhile, and its device contexts still
// tell its size and measure texts. Once shown it paints as before, keeps
// what it drew through a hide and a show without a new picture, and one
// that never draws shows its background.
TEST(Windows, AWindowHoldsAPictureOnlyOnceItDrawsWhereItCanBeSeen) {
  constexpr COLORREF kPainted = RGB(20, 120, 40);
  constexpr COLORREF kDrawnOutsidePaint = RGB(200, 0, 0);
  constexpr COLORREF kGround = RGB(10, 20, 30);
  bool paintFills = true;
  Probe top;
  top.hook = [&](UINT msg, WPARAM, LPARAM, LRESULT* result) {
    if (msg == WM_ERASEBKGND) {  // skinned: no erase, so the picture shows what was drawn
      *result = 1;
      return true;
    }
    if (msg != WM_PAINT) return false;
    PaintDc dc(&top);
    if (paintFills) dc.FillSolidRect(RECT{0, 0, 120, 90}, kPainted);
    return true;
  };
  ASSERT_TRUE(top.CreateEx(0, "top", WS_POPUP, 0, 0, 120, 90, nullptr));
  Probe child;
  ASSERT_TRUE(child.CreateEx(0, "", WS_CHILD | WS_VISIBLE, 10, 10, 40, 20, &top, 5));
  PumpPending();
  EXPECT_EQ(test::SurfaceBytes(&top), 0u);
  EXPECT_EQ(test::SurfaceBytes(&child), 0u);
  {
    ClientDc dc(&top);
    dc.FillSolidRect(RECT{0, 0, 120, 90}, kDrawnOutsidePaint);  // shows nowhere
    EXPECT_FALSE(dc.IsNull());
    EXPECT_EQ(dc.GetSurfaceSize().cx, 120);
    EXPECT_EQ(dc.GetSurfaceSize().cy, 90);
    RECT box{0, 0, 120, 90};
    EXPECT_EQ(dc.DrawText("a text", &box, DT_WORDBREAK), dc.GetTextExtent("a text").cy);
  }
  EXPECT_EQ(test::SurfaceBytes(&top), 0u);

  ShowWindow(&top, SW_SHOW);
  PumpPending();
  EXPECT_GE(test::SurfaceBytes(&top), 120u * 90u * sizeof(std::uint32_t));
  EXPECT_EQ(test::Grab(&top).GetPixel(100, 80), kPainted);
  {
    ClientDc dc(&top);
    dc.FillSolidRect(RECT{60, 50, 70, 60}, kDrawnOutsidePaint);
  }
  const std::size_t bytes = test::SurfaceBytes(&top);
  paintFills = false;  // what shows again is what the picture kept
  ShowWindow(&top, SW_HIDE);
  ShowWindow(&top, SW_SHOW);
  InvalidateRect(&top, nullptr, false);
  PumpPending();
  EXPECT_EQ(test::SurfaceBytes(&top), bytes);
  const Bitmap again = test::Grab(&top);
  EXPECT_EQ(again.GetPixel(65, 55), kDrawnOutsidePaint);
  EXPECT_EQ(again.GetPixel(100, 80), kPainted);

  // Shown, but nothing ever drawn: no picture, and its ground shows, to
  // the toolkit too.
  Probe plain;
  plain.hook = [&](UINT msg, WPARAM, LPARAM, LRESULT* result) {
    if (msg == WM_ERASEBKGND) {
      *result = 1;
      return true;
    }
    if (msg != WM_PAINT) return false;
    PaintDc dc(&plain);
    return true;
  };
  ASSERT_TRUE(plain.CreateEx(0, "plain", WS_POPUP, 0, 0, 30, 20, nullptr));
  SetWindowBackground(&plain, kGround);
  ShowWindow(&plain, SW_SHOW);
  PumpPending();
  EXPECT_EQ(test::SurfaceBytes(&plain), 0u);
  EXPECT_EQ(test::Grab(&plain).GetPixel(15, 10), kGround);
  const std::vector<std::uint32_t> shown = test::GrabSurface(&plain);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[shown.size() / 2] & 0xFFFFFFu, 0x0A141Eu);
}

TEST(Input, MouseMessagesCarryClientPointsAndKeyFlags) {
  Probe w;
  ASSERT_TRUE(w.Popup(200, 100, 100, 100));
  test::Click(&w, 12, 34);
  ASSERT_EQ(w.Count(WM_LBUTTONDOWN), 1);
  EXPECT_EQ(w.Last(WM_LBUTTONDOWN)->lp, MAKELPARAM(12, 34));
  EXPECT_EQ(w.Last(WM_LBUTTONDOWN)->wp, MK_LBUTTON);
  EXPECT_EQ(w.Last(WM_LBUTTONUP)->wp, 0u);
  EXPECT_GE(w.Count(WM_SETCURSOR), 1);
  test::MouseDown(&w, 5, 5, test::Button::Right, MK_CONTROL);
  EXPECT_EQ(w.Last(WM_RBUTTONDOWN)->wp, MK_RBUTTON | MK_CONTROL);
  EXPECT_TRUE(IsKeyDown(VK_CONTROL));
  test::MouseUp(&w, 5, 5, test::Button::Right);
  test::DoubleClick(&w, 7, 8);
  EXPECT_EQ(w.Count(WM_LBUTTONDBLCLK), 1);
  test::Wheel(&w, 1, 1, -120);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(w.Last(WM_MOUSEWHEEL)->wp), -120);
  EnableWindow(&w, false);
  test::Click(&w, 1, 1);
  EXPECT_EQ(w.Count(WM_LBUTTONDOWN), 2);  // a disabled window takes no input
}

TEST(Input, RightClickAndMenuKeyAskForTheContextMenu) {
  Probe top;
  ASSERT_TRUE(top.Popup(200, 100, 100, 100));
  Probe child;
  ASSERT_TRUE(child.CreateEx(0, "", WS_CHILD | WS_VISIBLE, 10, 20, 50, 30, &top, 5));
  test::Click(&child, 4, 6, test::Button::Right);
  // The child does not handle it: its parent is asked, with the screen point.
  ASSERT_EQ(child.Count(WM_CONTEXTMENU), 1);
  ASSERT_EQ(top.Count(WM_CONTEXTMENU), 1);
  EXPECT_EQ(top.Last(WM_CONTEXTMENU)->wp, reinterpret_cast<WPARAM>(&child));
  EXPECT_EQ(top.Last(WM_CONTEXTMENU)->lp, MAKELPARAM(214, 126));
  SetFocus(&top);
  test::PressKey(VK_APPS);
  ASSERT_EQ(top.Count(WM_CONTEXTMENU), 2);
  EXPECT_EQ(top.Last(WM_CONTEXTMENU)->lp, MAKELPARAM(-1, -1));
  test::PressKey(VK_F10);
  EXPECT_EQ(top.Count(WM_CONTEXTMENU), 2) << "F10 alone is no context-menu key";
}

TEST(Input, CaptureRoutesTheMouseToTheCapturingWindow) {
  Probe a, b;
  ASSERT_TRUE(a.Popup(0, 0, 50, 50));
  ASSERT_TRUE(b.Popup(100, 0, 50, 50));
  SetCapture(&a);
  test::MouseMove(&b, 10, 10);
  EXPECT_EQ(b.Count(WM_MOUSEMOVE), 0);
  ASSERT_EQ(a.Count(WM_MOUSEMOVE), 1);
  EXPECT_EQ(a.Last(WM_MOUSEMOVE)->lp, MAKELPARAM(110, 10));  // in a's client coordinates
  SetCapture(&b);
  EXPECT_EQ(a.Count(WM_CAPTURECHANGED), 1);
  ReleaseCapture();
  EXPECT_EQ(b.Count(WM_CAPTURECHANGED), 1);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST(Input, KeysGoToTheFocusWindowWithCharactersAndKeyState) {
  Probe a, b;
  ASSERT_TRUE(a.Popup(0, 0, 50, 50));
  ASSERT_TRUE(b.Popup(60, 0, 50, 50));
  SetFocus(&a);
  b.log.clear();
  SetFocus(&b);
  EXPECT_EQ(a.Last(WM_KILLFOCUS)->wp, reinterpret_cast<WPARAM>(&b));
  EXPECT_EQ(b.Last(WM_SETFOCUS)->wp, reinterpret_cast<WPARAM>(&a));
  EXPECT_EQ(GetFocus(), &b);
  test::KeyDown(VK_SHIFT);
  EXPECT_TRUE(IsKeyDown(VK_SHIFT));
  test::PressKey('Q');
  test::KeyUp(VK_SHIFT);
  EXPECT_FALSE(IsKeyDown(VK_SHIFT));
  ASSERT_NE(b.Last(WM_CHAR), nullptr);
  EXPECT_EQ(b.Last(WM_CHAR)->wp, static_cast<WPARAM>('Q'));
  EXPECT_EQ(b.Last(WM_KEYUP)->wp, static_cast<WPARAM>(VK_SHIFT));
  test::PressKey(VK_F1);
  EXPECT_EQ(b.Last(WM_KEYDOWN)->wp, static_cast<WPARAM>(VK_F1));
  EXPECT_EQ(a.Count(WM_KEYDOWN), 0);
}

// The desktop repeats a held key as a release and a press at the same
// instant, not always marked as a repeat: the window hears one press, its
// repeats (previous state down) and one release at the end, as the program's
// keyboard model expects; a release with no press behind it comes through a
// moment later, and a new press after a real release is a new press.
TEST(Input, TheDesktopsRepeatOfAHeldKeyIsARepeatedPressWithoutARelease) {
  Probe w;
  ASSERT_TRUE(w.Popup(0, 0, 50, 50));
  SetFocus(&w);
  QWidget* widget = detail::StateOf(&w)->widget;
  ASSERT_NE(widget, nullptr);
  test::SetManualTimers(true);
  auto send = [&](QEvent::Type type, quint64 time, bool marked) {
    QKeyEvent e(type, Qt::Key_Down, Qt::NoModifier, QString(), marked);
    e.setTimestamp(time);
    QCoreApplication::sendEvent(widget, &e);
  };
  w.log.clear();
  send(QEvent::KeyPress, 100, false);
  send(QEvent::KeyRelease, 760, false);  // the repeat's pair, unmarked
  send(QEvent::KeyPress, 760, false);
  send(QEvent::KeyRelease, 800, true);   // marked by the toolkit
  send(QEvent::KeyPress, 800, true);
  send(QEvent::KeyRelease, 900, false);  // let go
  EXPECT_EQ(w.Count(WM_KEYUP), 0) << "a release waits for a press that may pair with it";
  test::AdvanceTimers(50);
  send(QEvent::KeyPress, 1500, false);  // pressed anew
  send(QEvent::KeyRelease, 1560, false);
  test::AdvanceTimers(50);
  test::SetManualTimers(false);
  std::vector<std::pair<UINT, bool>> keys;  // message, previous state down
  for (const auto& r : w.log)
    if (r.msg == WM_KEYDOWN || r.msg == WM_KEYUP) keys.emplace_back(r.msg, (HIWORD(r.lp) & KF_REPEAT) != 0);
  const std::vector<std::pair<UINT, bool>> expected{{WM_KEYDOWN, false}, {WM_KEYDOWN, true}, {WM_KEYDOWN, true},
                                                    {WM_KEYUP, true},    {WM_KEYDOWN, false}, {WM_KEYUP, true}};
  EXPECT_EQ(keys, expected);
}

TEST(Input, PressAndHoldLoopRunsUntilTheButtonIsReleased) {
  FakeClock clock(1000);
  ScopedClock scoped(clock);
  Probe w;
  int repeats = 0;
  w.hook = [&](UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg != WM_LBUTTONDOWN) return false;
    std::uint32_t last = GetTickCount();
    while (PumpOneMessage(1ms)) {
      if (GetTickCount() - last >= 500) {
        ++repeats;
        last = GetTickCount();
      }
    }
    return true;
  };
  ASSERT_TRUE(w.Popup(0, 0, 50, 50));
  test::PostMouseDown(&w, 5, 5);
  test::PostCall([&] { clock.Advance(600); });
  test::PostCall([&] { clock.Advance(600); });
  test::PostMouseUp(&w, 5, 5);
  EXPECT_TRUE(test::Flush());
  EXPECT_EQ(repeats, 2);
  EXPECT_FALSE(IsKeyDown(VK_LBUTTON));
}

TEST(Input, DraggingByTheBodyMovesTheWindowWithinItsConstraint) {
  Probe w;
  w.hook = [](UINT msg, WPARAM, LPARAM lp, LRESULT* r) {
    if (msg == WM_NCHITTEST) {
      *r = HTCAPTION;
      return true;
    }
    if (msg == WM_MOVING) {  // only up and down
      auto* rc = reinterpret_cast<RECT*>(lp);
      int wdt = rc->Width();
      rc->left = 100;
      rc->right = 100 + wdt;
    }
    return false;
  };
  ASSERT_TRUE(w.Popup(100, 100, 80, 30));
  test::PostMouseDown(&w, 10, 10);
  test::PostMouseMove(&w, 40, 60);  // client coordinates at post time
  test::PostMouseUp(&w, 40, 60);
  test::Flush();
  RECT rc;
  GetWindowRect(&w, &rc);
  EXPECT_EQ(rc, (RECT{100, 150, 180, 180}));
  EXPECT_EQ(w.Count(WM_LBUTTONDOWN), 0);
  EXPECT_EQ(w.Count(WM_ENTERSIZEMOVE), 1);
  EXPECT_EQ(w.Count(WM_EXITSIZEMOVE), 1);
}

// A window that starts its border drag by posting the press, as the skinned
// windows do: the pointer moved on before the press is handled, and the
// border still follows the pointer from where it was pressed.
TEST(Input, ABorderDragPostedLateFollowsThePointerFromThePress) {
  Probe w;
  w.hook = [&](UINT msg, WPARAM, LPARAM lp, LRESULT*) {
    if (msg != WM_LBUTTONDOWN) return false;
    POINT screen{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
    ClientToScreen(&w, &screen);
    PostMessage(&w, WM_NCLBUTTONDOWN, HTRIGHT, MAKELPARAM(screen.x, screen.y));
    return true;
  };
  ASSERT_TRUE(w.Popup(100, 100, 80, 30));
  test::PostMouseDown(&w, 70, 10);
  test::PostMouseMove(&w, 90, 10);  // handled before the posted press
  test::Flush();
  test::PostMouseMove(&w, 100, 10);
  test::PostMouseUp(&w, 100, 10);
  test::Flush();
  RECT rc;
  GetWindowRect(&w, &rc);
  EXPECT_EQ(rc, (RECT{100, 100, 210, 130}));
}

// A quick press, move and release on a window that posts its press: a busy
// window thread may handle the posted press only after the release, or
// after the last move with the button still down. Either way the window
// ends where the pointer let go, as if each event had been handled in turn;
// a press let go where it was made leaves the window as it was.
TEST(Input, APostedPressHandledLateStillDragsToWhereTheButtonWasLetGo) {
  struct Case {
    const char* what;
    LRESULT code;
    POINT press, release;  // client points
    bool flushBeforeRelease;  // the posted press is handled before the release
    RECT expected;
    int loops;  // size or move loops entered
  };
  const Case cases[] = {
      {"right border, press after the release", HTRIGHT, {78, 10}, {108, 12}, false, {100, 100, 210, 130}, 1},
      {"top border up, press after the release", HTTOP, {40, 1}, {40, -59}, false, {100, 40, 180, 130}, 1},
      {"top border down, press after the release", HTTOP, {40, 1}, {40, 11}, false, {100, 110, 180, 130}, 1},
      {"body, press after the release", HTCAPTION, {20, 10}, {50, -20}, false, {130, 70, 210, 100}, 1},
      {"right border, press before the release", HTRIGHT, {78, 10}, {108, 10}, true, {100, 100, 210, 130}, 1},
      {"top border clicked in place", HTTOP, {40, 1}, {40, 1}, false, {100, 100, 180, 130}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Probe w;
    w.hook = [&](UINT msg, WPARAM, LPARAM lp, LRESULT*) {
      if (msg != WM_LBUTTONDOWN) return false;
      POINT screen{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      ClientToScreen(&w, &screen);
      PostMessage(&w, WM_NCLBUTTONDOWN, static_cast<WPARAM>(c.code), MAKELPARAM(screen.x, screen.y));
      return true;
    };
    ASSERT_TRUE(w.Popup(100, 100, 80, 30));
    test::PostMouseDown(&w, c.press.x, c.press.y);
    for (int step = 1; step <= 4; ++step)
      test::PostMouseMove(&w, c.press.x + (c.release.x - c.press.x) * step / 4,
                          c.press.y + (c.release.y - c.press.y) * step / 4);
    if (c.flushBeforeRelease) {
      ASSERT_TRUE(test::Flush());
    }
    test::PostMouseUp(&w, c.release.x, c.release.y);
    ASSERT_TRUE(test::Flush());
    ASSERT_TRUE(test::Flush());  // the press posted while the input was handled
    RECT rc;
    GetWindowRect(&w, &rc);
    EXPECT_EQ(rc, c.expected);
    EXPECT_EQ(w.Count(WM_ENTERSIZEMOVE), c.loops);
    EXPECT_EQ(w.Count(WM_EXITSIZEMOVE), c.loops);
    EXPECT_FALSE(IsKeyDown(VK_LBUTTON));
  }
}

TEST(Input, ActivationAndCursors) {
  Probe a, b;
  ASSERT_TRUE(a.Popup(0, 0, 50, 50));
  ASSERT_TRUE(b.Popup(60, 0, 50, 50));
  SetActiveWindow(&a);
  a.log.clear();
  test::Click(&b, 5, 5);
  EXPECT_EQ(GetActiveWindow(), &b);
  ASSERT_NE(a.Last(WM_ACTIVATE), nullptr);
  EXPECT_EQ(LOWORD(a.Last(WM_ACTIVATE)->wp), WA_INACTIVE);
  SetCursor(LoadCursor(IDC_WAIT));
  EXPECT_EQ(GetCursor().StandardId(), IDC_WAIT);
  SetCursor(LoadCursor(IDC_ARROW));
  BeginWaitCursor();
  EXPECT_TRUE(IsWaitCursorShown());
  EndWaitCursor();
  EXPECT_FALSE(IsWaitCursorShown());
}
