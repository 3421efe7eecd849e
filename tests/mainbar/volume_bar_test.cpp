// The volume bar: its level arithmetic and drawing on its own, and both
// modes against the simulated stereo (a model the program does not know
// takes steps; a known model takes levels), held buttons timed on the test
// clock, keyboard steps, and reports that move the bar.
#include <gtest/gtest.h>

#include <vector>

#include "skin/volume_bar.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing.h"
#include "tests/mainbar/mainbar_test_util.h"

using namespace plat;
using mbtest::BarRig;
using mbtest::Centre;

namespace {

// A plain window to own a bar without any application object.
class Owner : public Window {};

struct Canvas {
  Bitmap bmp;
  Dc dc;
  Canvas(int w, int h) : bmp(Bitmap::Create(w, h)) {
    dc = Dc::CreateCompatible();
    dc.SelectBitmap(bmp);
    dc.FillSolidRect(RECT{0, 0, w, h}, RGB(1, 2, 3));
  }
};

}  // namespace

TEST(VolumeLevels, StepsAndSegmentsFollowTheTables) {
  // Level-mode steps (maximum 248).
  struct Step {
    int level;
    bool up;
    int expected;
  };
  const Step steps[] = {{0, true, 8},     {240, true, 248},  {241, true, 248}, {248, true, 248},
                        {255, false, 248}, {5, false, 0},    {0, false, 0},    {100, false, 92}};
  for (const Step& s : steps)
    EXPECT_EQ(CVolumeBar::SteppedLevel(s.level, 0, 248, s.up), s.expected) << s.level << (s.up ? " up" : " down");
  // Plus from 0 walks 8, 16, ..., 240, 248 and stops.
  std::vector<int> walk;
  for (int level = 0, next; (next = CVolumeBar::SteppedLevel(level, 0, 248, true)) != level; level = next)
    walk.push_back(next);
  ASSERT_EQ(walk.size(), 31u);
  EXPECT_EQ(walk[29], 240);
  EXPECT_EQ(walk.back(), 248);
  // Lit segments: truncated share of 31, at least one above 0.
  struct Lit {
    int level, max, segments;
  };
  const Lit lit[] = {{0, 248, 0}, {1, 248, 1}, {8, 248, 1}, {124, 248, 15}, {247, 248, 30},
                     {248, 248, 31}, {255, 248, 31}, {255, 255, 31}, {128, 255, 15}};
  for (const Lit& l : lit) EXPECT_EQ(CVolumeBar::LitSegments(l.level, 0, l.max), l.segments) << l.level << "/" << l.max;
}

TEST(VolumeDrawing, SegmentsButtonsAndGeometryOfBothKinds) {
  Owner owner;  // no window: the bar draws only where it is told
  CVolumeBar bar(&owner, 10, 6, 104, 25, false, VolumeBarContext{});
  EXPECT_FALSE(bar.IsStepMode()) << "no model: level mode";
  int lo = -1, hi = -1, level = -1;
  bar.GetRange(&lo, &hi, &level);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 248);
  EXPECT_EQ(level, 0);
  EXPECT_EQ(bar.GetBarRect(), (RECT{28, 10, 90, 25}));
  EXPECT_EQ(bar.GetMinusButton().GetRect(), (RECT{10, 6, 26, 25}));
  EXPECT_EQ(bar.GetPlusButton().GetRect(), (RECT{88, 6, 104, 25}));

  const Bitmap litBmp = LoadBitmap(410), unlitBmp = LoadBitmap(411), buttons = LoadBitmap(412);
  for (int lvl : {0, 1, 124, 248}) {
    bar.SetLevel(lvl, false);
    Canvas c(120, 32);
    bar.Draw(c.dc);
    const int n = CVolumeBar::LitSegments(lvl, 0, 248);
    // Segment 31 lies under the plus button; the others show.
    for (int i = 0; i < 30; ++i)
      ASSERT_EQ(c.bmp.GetPixel(28 + 2 * i, 17), (i < n ? litBmp : unlitBmp).GetPixel(0, 7)) << lvl << " segment " << i;
    EXPECT_EQ(c.bmp.GetPixel(18, 15), buttons.GetPixel(8, 9)) << "minus face";
    EXPECT_EQ(c.bmp.GetPixel(96, 15), buttons.GetPixel(24, 9)) << "plus face";
  }
  // The level keeps its low byte (the unit reports a signed byte).
  bar.SetLevel(-56, false);
  EXPECT_EQ(bar.GetLevel(), 200);
  bar.SetLevel(300, false);
  EXPECT_EQ(bar.GetLevel(), 44);
  // Hit test: segments and buttons, nothing while disabled.
  EXPECT_TRUE(bar.HitTest(POINT{40, 12}));
  EXPECT_TRUE(bar.HitTest(POINT{12, 7}));
  EXPECT_FALSE(bar.HitTest(POINT{40, 7}));
  bar.Enable(false);
  EXPECT_FALSE(bar.HitTest(POINT{40, 12}));
  Canvas d(120, 32);
  bar.Draw(d.dc);
  EXPECT_EQ(d.bmp.GetPixel(18, 15), buttons.GetPixel(8, 3 * 19 + 9)) << "disabled face";
  // Layout keeps the plus button 16 pixels from the right.
  bar.Layout(0, 0, 94, 19);
  EXPECT_EQ(bar.GetBarRect(), (RECT{18, 4, 80, 19}));
  EXPECT_EQ(bar.GetPlusButton().GetRect(), (RECT{78, 0, 94, 19}));

  // The wide kind: buttons from the glyph atlas, segments from sheet 989.
  CVolumeBar wide(&owner, 10, 6, 104, 22, true, VolumeBarContext{});
  EXPECT_EQ(wide.GetMinusButton().GetRect(), (RECT{10, 6, 24, 22}));
  EXPECT_EQ(wide.GetPlusButton().GetRect(), (RECT{90, 6, 104, 22}));
  EXPECT_EQ(wide.GetMinusButton().GetSourceRect(), (RECT{2323, 0, 2337, 16}));
  wide.SetLevel(124, false);
  Canvas w(120, 32);
  wide.Draw(w.dc);
  const Bitmap sheet = LoadBitmap(989);
  EXPECT_EQ(w.bmp.GetPixel(25, 12), sheet.GetPixel(222, 93)) << "first segment lit";
  EXPECT_EQ(w.bmp.GetPixel(25 + 2 * 20, 12), sheet.GetPixel(225, 93)) << "segment 21 unlit";
  wide.Enable(false);
  Canvas wd(120, 32);
  wide.Draw(wd.dc);
  EXPECT_EQ(wd.bmp.GetPixel(25, 12), sheet.GetPixel(228, 93)) << "lit, disabled";
  wide.Layout(10, 6, 104, 22);
  EXPECT_EQ(wide.GetPlusButton().GetRect().left, 94);
}

// ---------------------------------------------------------- with the stereo

class VolumeOnStereo : public ::testing::Test {
 protected:
  void Start(const char* profile) {
    rig = std::make_unique<BarRig>(mbtest::Profile(profile), mbtest::OutDir());
    ASSERT_TRUE(rig->ok);
    bar = rig->view->GetVolumeBar();
    ASSERT_TRUE(bar->IsEnabled());
    rig->ClearReceived();
  }
  // Pump turns that each move the test clock on by step ms.
  void PostTicks(int n, int step) {
    for (int i = 0; i < n; ++i) test::PostCall([this, step] { rig->clock.Advance(step); });
  }
  // The volume requests the stereo received, in order.
  std::vector<std::string> VolumeFrames() {
    rig->Settle();
    std::vector<std::string> out;
    for (const std::string& f : rig->Received())
      if (f.rfind("040060C014", 0) == 0 || f.rfind("040060C015", 0) == 0 || f.rfind("040060C01F", 0) == 0 ||
          f.rfind("050060C0C8", 0) == 0)
        out.push_back(f.substr(8));
    return out;
  }
  // Waits until the stereo has taken what was sent (the frames travel on a
  // pseudo-terminal) and reported it back.
  void StereoAt(int v) {
    ASSERT_TRUE(rig->PumpUntil([&] { return rig->stereo.Main().volume == v; })) << v;
    ASSERT_TRUE(rig->PumpUntil([&] { return bar->GetLevel() == v; })) << v;
  }
  void ReportedVolume(int v) {
    rig->Panel(0xC0, 0xC8, {static_cast<std::uint8_t>(v)});
    ASSERT_TRUE(rig->PumpUntil([&] { return bar->GetLevel() == v; })) << v;
  }

  std::unique_ptr<BarRig> rig;
  CVolumeBar* bar = nullptr;
};

TEST_F(VolumeOnStereo, StepModeHoldsStepsAndReleasesOnceWhenThePointerLeaves) {
  Start("k704vt");  // a model the program does not know
  ASSERT_TRUE(bar->IsStepMode());
  int lo = 0, hi = 0;
  bar->GetRange(&lo, &hi, nullptr);
  EXPECT_EQ(hi, 255);
  const HWND view = rig->ViewHwnd();
  const POINT plus = Centre(bar->GetPlusButton().GetRect());
  const POINT off{plus.x, 50};
  rig->clock.Stop();
  test::PostMouseDown(view, plus.x, plus.y);
  PostTicks(110, 1);  // a step at once, another after more than 100 ms
  test::PostMouseMove(view, off.x, off.y, MK_LBUTTON);
  PostTicks(300, 1);  // away: one release, no steps
  test::PostMouseMove(view, off.x + 5, off.y, MK_LBUTTON);
  test::PostMouseMove(view, plus.x, plus.y, MK_LBUTTON);  // back: steps again
  test::PostCall([] {});
  test::PostMouseUp(view, plus.x, plus.y);  // release over the button
  ASSERT_TRUE(test::Flush());
  rig->clock.Run();
  // The stereo took three steps of 8 and reported its level back.
  StereoAt(64 + 3 * 8);
  EXPECT_EQ(VolumeFrames(), (std::vector<std::string>{"14", "14", "1F", "14", "1F"}));
  EXPECT_FALSE(bar->GetPlusButton().GetState() & CSkinButton::kPressed);

  // Keyboard steps: the step and its release at once.
  rig->ClearReceived();
  bar->StepLevel(false);
  StereoAt(80);
  EXPECT_EQ(VolumeFrames(), (std::vector<std::string>{"15", "1F"}));
}

TEST_F(VolumeOnStereo, LevelModeSendsLevelsEvery200MsAndStopsAtTheEnds) {
  Start("foreign");  // a model of the table
  ASSERT_FALSE(bar->IsStepMode());
  ASSERT_EQ(bar->GetLevel(), 64);
  const HWND view = rig->ViewHwnd();
  const POINT plus = Centre(bar->GetPlusButton().GetRect());
  const POINT minus = Centre(bar->GetMinusButton().GetRect());
  rig->clock.Stop();
  test::PostMouseDown(view, plus.x, plus.y);
  PostTicks(210, 1);  // at the press and after more than 200 ms
  test::PostMouseMove(view, plus.x, 50, MK_LBUTTON);
  PostTicks(400, 1);  // away: nothing
  test::PostMouseUp(view, plus.x, 50);
  ASSERT_TRUE(test::Flush());
  rig->clock.Run();
  EXPECT_EQ(bar->GetLevel(), 80);
  StereoAt(80);
  EXPECT_EQ(VolumeFrames(), (std::vector<std::string>{"C848", "C850"}));

  // A click is one step; 5 goes to 0, a reported 255 to 248.
  StereoAt(80);
  ReportedVolume(5);
  rig->ClearReceived();
  test::Click(view, minus.x, minus.y);
  StereoAt(0);
  ReportedVolume(255);
  test::Click(view, minus.x, minus.y);
  StereoAt(248);
  EXPECT_EQ(VolumeFrames(), (std::vector<std::string>{"C800", "C8F8"}));

  // At the maximum plus sends nothing; the keyboard steps like the buttons.
  rig->ClearReceived();
  test::Click(view, plus.x, plus.y);
  bar->StepLevel(true);
  bar->StepLevel(false);
  StereoAt(240);
  EXPECT_EQ(VolumeFrames(), (std::vector<std::string>{"C8F0"}));

  // A disabled bar takes neither presses nor keys.
  rig->ClearReceived();
  bar->Enable(false);
  test::Click(view, minus.x, minus.y);
  bar->StepLevel(false);
  EXPECT_TRUE(VolumeFrames().empty());
  EXPECT_EQ(bar->GetLevel(), 240);
}

TEST_F(VolumeOnStereo, ReportsOfTheUnitMoveTheBar) {
  Start("k704vt");
  EXPECT_EQ(bar->GetLevel(), 64) << "read after the first paint";
  ReportedVolume(100);
  // The segments on the screen follow.
  const Bitmap shot = test::Grab(rig->ViewHwnd());
  const RECT r = bar->GetBarRect();
  const int lit = CVolumeBar::LitSegments(100, 0, 255);
  EXPECT_EQ(shot.GetPixel(r.left + 2 * (lit - 1), r.top + 7), LoadBitmap(410).GetPixel(0, 7));
  EXPECT_EQ(shot.GetPixel(r.left + 2 * lit, r.top + 7), LoadBitmap(411).GetPixel(0, 7));
}
