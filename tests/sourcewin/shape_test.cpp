// The source window's shape and size: its rounded outline and status strip
// at several sizes, the width animation's steps, border resizing within the
// minimum size and the work area, and screenshots of the windows.
#include <gtest/gtest.h>

#include "platform/ui/testing.h"
#include "sourcewin/plain_view.h"
#include "sourcewin/view_registry.h"
#include "tests/sourcewin/sourcewin_rig.h"
#include "tests/common/window_kinds.h"

using namespace plat;
using namespace swtest;

namespace {

// A view with the status strip shown, registered as the disc view.
class StripView : public CPlainSubWindowView {
 public:
  explicit StripView(CAppHost* host) : CPlainSubWindowView(host) {}
  bool IsStatusStripShown() const override { return true; }
};

struct DiscViewAsStripView {
  explicit DiscViewAsStripView(CAppHost* host) : host(host) {
    RegisterSubWindowView(host->Parts(), viewclass::kDisc, [host] { return new StripView(host); });
  }
  ~DiscViewAsStripView() { RegisterDiscView(host->Parts()); }
  CAppHost* host;
};

// The points of a window of cx x cy that lie inside or outside its shape.
struct Probe {
  const char* what;
  int x, y;
  bool inside;
};
std::vector<Probe> OutlineProbes(int cx, int cy, bool strip) {
  const int body = strip ? cy - 30 : cy;
  std::vector<Probe> p = {
      {"top-left corner", 0, 0, false},
      {"top-left, one in", 1, 1, false},
      {"top edge beyond the corner", 8, 0, true},
      {"left edge beyond the corner", 0, 8, true},
      {"top-right corner", cx - 1, 0, false},
      {"top edge before the right corner", cx - 9, 0, true},
      {"centre", cx / 2, body / 2, true},
  };
  if (!strip) {
    p.push_back({"bottom-left corner", 0, cy - 1, false});
    p.push_back({"bottom-right corner", cx - 1, cy - 1, false});
    p.push_back({"bottom edge", cx / 2, cy - 1, true});
  } else {
    // The strip: 8 pixels narrower, overlapping the body's bottom by 10.
    p.push_back({"body above the strip", 10, body - 12, true});
    p.push_back({"beside the strip, left", 2, cy - 5, false});
    p.push_back({"beside the strip, right", cx - 3, cy - 15, false});
    p.push_back({"strip middle", cx / 2, cy - 2, true});
    p.push_back({"strip's bottom-left corner", 4, cy - 1, false});
    p.push_back({"strip's left edge", 4, cy - 20, true});
  }
  return p;
}

TEST(SourceWindowShape, RoundedOutlineAtSeveralSizes) {
  auto rig = MakeRig("k704vt");
  rig->app.OpenDiscWindow(kindword::kSourceDevice);
  CDiscWinBase* frame = SourceFrame(*rig);
  ASSERT_NE(frame, nullptr);
  // Sizes between whole list rows snap to the rows above: the outline is
  // that of the snapped window.
  const struct {
    SIZE asked, shown;
  } sizes[] = {{{387, 382}, {387, 382}}, {{500, 420}, {500, 414}}, {{844, 445}, {844, 430}}, {{1200, 900}, {1200, 894}}};
  for (const auto& [asked, s] : sizes) {
    MoveWindow(frame, 10, 10, asked.cx, asked.cy, true);
    RECT window;
    GetWindowRect(frame, &window);
    EXPECT_EQ(window, (RECT{10, 10, 10 + s.cx, 10 + s.cy}));
    Region shape;
    ASSERT_NE(GetWindowRgn(frame, &shape), RGN_ERROR);
    RECT box;
    shape.GetBox(&box);
    EXPECT_EQ(box.right, s.cx);
    EXPECT_EQ(box.bottom, s.cy);
    for (const Probe& p : OutlineProbes(s.cx, s.cy, false))
      EXPECT_EQ(shape.Contains(p.x, p.y), p.inside) << p.what << " at " << s.cx << " x " << s.cy;
  }
  rig->app.CloseAllFrames();
}

TEST(SourceWindowShape, StatusStripHangsBelowTheBody) {
  auto rig = MakeRig("k704vt");
  DiscViewAsStripView strip(&rig->app);
  rig->app.OpenDiscWindow(kindword::kSourceDevice);
  CDiscWinBase* frame = SourceFrame(*rig);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(dynamic_cast<StripView*>(frame->GetView()), nullptr);
  for (const SIZE& s : {SIZE{387, 412}, SIZE{600, 500}}) {
    MoveWindow(frame, 10, 10, s.cx, s.cy, true);
    Region shape;
    ASSERT_NE(GetWindowRgn(frame, &shape), RGN_ERROR);
    for (const Probe& p : OutlineProbes(s.cx, s.cy, true))
      EXPECT_EQ(shape.Contains(p.x, p.y), p.inside) << p.what << " at " << s.cx << " x " << s.cy;
  }
  rig->app.CloseAllFrames();
}

TEST(SourceWindowShape, WidthAnimationStepsOnScreen) {
  auto rig = MakeRig("k704vt");
  rig->app.OpenDiscWindow(kindword::kSourceDevice);
  CDiscWinBase* frame = SourceFrame(*rig);
  ASSERT_NE(frame, nullptr);
  MoveWindow(frame, 10, 10, 400, 400, true);
  // Widening to 844: the band's right edge from the middle + 5, 20 a step.
  frame->SetAnimating(1);
  MoveWindow(frame, 10, 10, 844, 400, true);
  std::vector<int> widen;
  for (int right = 422 + 5; right <= 844; right += 20) widen.push_back(right);
  EXPECT_EQ(frame->GetAnimationSteps(), widen);
  EXPECT_EQ(frame->m_nAnimation, 0);
  // Afterwards the whole rounded body again.
  Region shape;
  GetWindowRgn(frame, &shape);
  EXPECT_TRUE(shape.Contains(840, 200));
  // Narrowing to 400: from 5 inside the body down to half its width, each
  // outline reaching 15 beyond the edge.
  frame->SetAnimating(2);
  MoveWindow(frame, 10, 10, 400, 400, true);
  std::vector<int> narrow;
  for (int edge = 395; edge >= 200; edge -= 20) narrow.push_back(edge + 15);
  EXPECT_EQ(frame->GetAnimationSteps(), narrow);
  rig->app.CloseAllFrames();
}

TEST(SourceWindowShape, BorderResizingKeepsToTheMinimumAndTheWorkArea) {
  struct Case {
    const char* name;
    int kindWord;
    int fromX, fromY;  // client point pressed (from the right / bottom when negative)
    int dx, dy;
    RECT expected;
  };
  // Both windows start at (100, 100), 500 x 400 (the dubbing window 900).
  const Case cases[] = {
      {"bottom-right grows", kindword::kSourceDevice, -4, -4, 100, 50, {100, 100, 700, 550}},
      {"bottom-right shrinks to 387 x 382", kindword::kSourceDevice, -4, -4, -300, -300, {100, 100, 487, 482}},
      {"left border moves the left edge", kindword::kSourceDevice, 2, 200, -50, 0, {50, 100, 600, 500}},
      {"left border stops at the minimum", kindword::kSourceDevice, 2, 200, 400, 0, {213, 100, 600, 500}},
      {"top border stops at the minimum", kindword::kSourceDevice, 200, 2, 0, 200, {100, 118, 600, 500}},
      {"dubbing window keeps 844", kindword::kDubbingDevice, -2, 200, -200, 0, {100, 100, 944, 500}},
  };
  auto rig = MakeRig("k704vt");
  PlainViewForDiscView plain(&rig->app);
  for (const Case& c : cases) {
    rig->app.OpenDiscWindow(c.kindWord);
    CDiscWinBase* frame = (c.kindWord & dispflag::kSourceWindow) != 0 ? SourceFrame(*rig) : DubbingFrame(*rig);
    ASSERT_NE(frame, nullptr) << c.name;
    MoveWindow(frame, 100, 100, (c.kindWord & dispflag::kSourceWindow) != 0 ? 500 : 900, 400, true);
    const HWND view = frame->GetView()->GetSafeHwnd();
    RECT client;
    GetClientRect(view, &client);
    const int x = c.fromX < 0 ? client.right + c.fromX : c.fromX;
    const int y = c.fromY < 0 ? client.bottom + c.fromY : c.fromY;
    // The moves in screen points (the host bar lies at the screen's origin).
    POINT at{x, y};
    ClientToScreen(view, &at);
    test::MouseDown(view, x, y);
    test::MouseMove(rig->host.GetSafeHwnd(), at.x + c.dx / 2, at.y + c.dy / 2);
    test::MouseMove(rig->host.GetSafeHwnd(), at.x + c.dx, at.y + c.dy);
    test::MouseUp(rig->host.GetSafeHwnd(), at.x + c.dx, at.y + c.dy);
    test::Flush();
    const RECT got = WindowRectOf(frame);
    EXPECT_EQ(got.left, c.expected.left) << c.name;
    EXPECT_EQ(got.top, c.expected.top) << c.name;
    EXPECT_EQ(got.right, c.expected.right) << c.name;
    EXPECT_EQ(got.bottom, c.expected.bottom) << c.name;
    rig->app.CloseAllFrames();
  }
}

// A drag of the top border moves the top edge alone: the lists' whole rows
// are taken from the top, and a top dragged beyond the work area stops at
// its edge; the bottom stays where it was. So too when a busy window thread
// handles the whole quick drag at once, the view's press after the release.
TEST(SourceWindowShape, ATopBorderDragKeepsTheBottomEdge) {
  struct Case {
    const char* name;
    int dy;
    int top;  // where the top edge ends
    bool atOnce;  // press, moves and release queued before any is handled
  };
  // The window starts at (100, 150), 447 x 478 (its track list whole rows
  // of 16), in a work area from y 40.
  const Case cases[] = {
      {"up by a part of a row", -37, 150 - 37 + 37 % 16, false},
      {"down by a part of a row", 21, 150 + 21 + (16 - 21 % 16), false},
      {"beyond the work area", -200, 40 + 110 % 16, false},
      {"up, handled at once", -37, 150 - 37 + 37 % 16, true},
      {"beyond the work area, handled at once", -200, 40 + 110 % 16, true},
  };
  auto rig = MakeRig("k704vt");
  test::SetWorkArea(RECT{0, 40, 1280, 1000});
  for (const Case& c : cases) {
    rig->app.OpenDiscWindow(kindword::kSourceDevice);
    CDiscWinBase* frame = SourceFrame(*rig);
    ASSERT_NE(frame, nullptr) << c.name;
    MoveWindow(frame, 100, 150, 447, 478, true);
    test::Flush();
    const RECT before = WindowRectOf(frame);
    ASSERT_EQ(before.Height(), 478) << c.name;
    const HWND view = frame->GetView()->GetSafeHwnd();
    POINT at{200, 2};
    ClientToScreen(view, &at);
    if (c.atOnce) {
      test::PostMouseDown(view, 200, 2);
      test::PostMouseMove(rig->host.GetSafeHwnd(), at.x, at.y + c.dy / 2);
      test::PostMouseMove(rig->host.GetSafeHwnd(), at.x, at.y + c.dy);
      test::PostMouseUp(rig->host.GetSafeHwnd(), at.x, at.y + c.dy);
      test::Flush();
    } else {
      test::MouseDown(view, 200, 2);
      test::MouseMove(rig->host.GetSafeHwnd(), at.x, at.y + c.dy / 2);
      test::MouseMove(rig->host.GetSafeHwnd(), at.x, at.y + c.dy);
      test::MouseUp(rig->host.GetSafeHwnd(), at.x, at.y + c.dy);
    }
    test::Flush();
    const RECT got = WindowRectOf(frame);
    EXPECT_EQ(got.bottom, before.bottom) << c.name;
    EXPECT_EQ(got.top, c.top) << c.name;
    rig->app.CloseAllFrames();
  }
}

// Every row inside the window's shape is painted: the last one shows the
// frame's bottom edge, a dark line as its right edge is, never the desktop
// toolkit's light background.
TEST(SourceWindowShape, TheBottomRowInsideTheShapeIsTheFramesEdge) {
  auto rig = MakeRig("k704vt");
  rig->app.OpenDiscWindow(kindword::kSourceDevice);
  CDiscWinBase* frame = SourceFrame(*rig);
  ASSERT_NE(frame, nullptr);
  MoveWindow(frame, 10, 10, 500, 400, true);
  test::Flush();
  const Bitmap b = test::Grab(frame);
  ASSERT_FALSE(b.IsNull());
  Region shape;
  ASSERT_NE(GetWindowRgn(frame, &shape), RGN_ERROR);
  const int last = b.Height() - 1, right = b.Width() - 1;
  const auto dark = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 0x60; };
  for (int x = 40; x < right - 40; x += 60) {
    ASSERT_TRUE(shape.Contains(x, last)) << x << " of " << b.Width() << " x " << b.Height();
    EXPECT_TRUE(dark(b.GetPixel(x, last))) << "the last row at " << x << ": " << std::hex << b.GetPixel(x, last);
  }
  EXPECT_TRUE(dark(b.GetPixel(right, last / 2))) << "the right edge: " << std::hex << b.GetPixel(right, last / 2);
  rig->app.CloseAllFrames();
}

TEST(SourceWindowShape, NeverWiderThanTheWorkArea) {
  auto rig = MakeRig("k704vt");
  PlainViewForDiscView plain(&rig->app);
  rig->app.OpenDiscWindow(kindword::kSourceDevice);
  CDiscWinBase* frame = SourceFrame(*rig);
  ASSERT_NE(frame, nullptr);
  MoveWindow(frame, 100, 100, 1400, 400, true);
  const RECT got = WindowRectOf(frame);
  EXPECT_EQ(got.left, 100);
  EXPECT_EQ(got.Width(), 1280);
  EXPECT_EQ(got.Height(), 400);
  rig->app.CloseAllFrames();
}

// The window as the desktop shows it: white outside its shape.
bool ShapedSnapshot(HWND h, const std::string& path) {
  Bitmap b = test::Grab(h);
  Region shape;
  if (b.IsNull() || GetWindowRgn(h, &shape) == RGN_ERROR) return false;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (!shape.Contains(x, y)) b.SetPixel(x, y, RGB(255, 255, 255));
  return b.SavePng(path);
}

TEST(SourceWindowShape, Screenshots) {
  auto rig = MakeRig("k704vt");
  rig->app.OpenDiscWindow(kindword::kSourceDevice);
  CDiscWinBase* frame = SourceFrame(*rig);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(ShapedSnapshot(frame, OutPath("source_window.png")));
  ClickCaption(frame, CSubWindowView::kCaptionMaximise);
  EXPECT_TRUE(ShapedSnapshot(frame, OutPath("source_window_maximised.png")));
  rig->app.CloseAllFrames();
  {
    DiscViewAsStripView strip(&rig->app);
    rig->app.OpenDiscWindow(kindword::kSourceDevice);
    ASSERT_NE(SourceFrame(*rig), nullptr);
    EXPECT_TRUE(ShapedSnapshot(SourceFrame(*rig), OutPath("source_window_strip.png")));
    rig->app.CloseAllFrames();
  }
  rig->app.OpenDiscWindow(kindword::kDubbingDevice);
  ASSERT_NE(DubbingFrame(*rig), nullptr);
  EXPECT_TRUE(ShapedSnapshot(DubbingFrame(*rig), OutPath("dubbing_window.png")));
  rig->app.CloseAllFrames();
}

}  // namespace
