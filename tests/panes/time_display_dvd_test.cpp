// The time display of the DVD changer playing a video CD with scene times:
// the video-CD menu, Scene Elapsed and the chapter kinds asked of the
// simulated changer and followed from its reports.
#include <gtest/gtest.h>

#include <cstdio>

#include "panes/source_draw_part.h"
#include "platform/ui/testing.h"
#include "skin/mode_button.h"
#include "tests/mainbar/mainbar_rig.h"
#include "tests/panes/panes_test_util.h"
#include "units/dvd_deck.h"
#include "units/update_hint.h"

using namespace plat;
using panetest::TimeRequest;

namespace {

sim::Profile VideoCdProfile() {
  const char* text =
      "model HXR-K704VT\nunits main dvd md-a tuner timer\ninfo main 11 05 00 02 00 00 08 00 00 00\nfunction 19\n"
      "dvd 1 vcd scenes\n  title Harbour Walk\n  track 4:10 Pier\n  track 3:20 Lighthouse\n"
      "dvd 2 video\n  video-title 1:04:30 14\n";
  auto profile = sim::Profile::Parse(text);
  return profile ? *profile : sim::Profile::Named("k704vt-dvd");
}

TEST(TimeDisplayDvd, AVideoCdWithScenesShowsSceneElapsed) {
  mbtest::BarRig bar(VideoCdProfile(), TAVREL_TEST_OUT_DIR);
  ASSERT_TRUE(bar.ok);
  Window host;
  ASSERT_TRUE(host.CreateEx(0, "time", WS_POPUP | WS_VISIBLE, 40, 160, 420, 30, nullptr));
  Bitmap back = Bitmap::Create(420, 30);
  Dc backDc = Dc::CreateCompatible();
  backDc.SelectBitmap(back);
  CTimeDisplayPart part(&bar.app, &bar.app, slot::kDvdChanger, &host, dispflag::kSourceWindow | dispflag::kModeDevice, &backDc);
  auto* dvd = dynamic_cast<CDvdDeck*>(part.GetDevice());
  ASSERT_NE(dvd, nullptr);
  part.SetRect(4, 4, 416, 24);
  bar.Panel(0x40, 0x00);  // play
  ASSERT_TRUE(bar.PumpUntil([&] { return dvd->GetDiscKind(0) == dvdkind::kCd2 && dvd->HasFixedTimeMode(); }));
  part.SetCurrentItem(dvd->GetCurrentDisc());
  // The disc kind seen for the first time: the video-CD button, Total Time.
  part.OnUpdate(CUpdateHint(GetSourceFunctionCode(slot::kDvdChanger), changerhint::kDiscKind, 0));
  ASSERT_NE(part.GetModeButton(), nullptr);
  EXPECT_EQ(part.GetModeButton()->GetModeType(), 12);
  EXPECT_EQ(part.GetTimeMode(), CTimeDisplayPart::kModeTotal);
  struct Case {
    int mode, kind;
  };
  const Case cases[] = {{CTimeDisplayPart::kModeSceneElapsed, 6},
                        {CTimeDisplayPart::kModeChapterElapsed, 2},
                        {CTimeDisplayPart::kModeChapterRemain, 3}};
  for (const Case& c : cases) {
    bar.ClearReceived();
    part.ChangeTimeMode(c.mode);
    ASSERT_TRUE(bar.PumpUntil([&] { return dvd->GetTimeMode() == c.kind; })) << c.mode;
    EXPECT_GE(bar.CountReceived(TimeRequest(c.kind)), 1) << c.mode;
    EXPECT_EQ(part.GetTimeMode(), c.mode);
  }
  // The report of kind 6 while another mode shows turns the part to it.
  part.SetTimeMode(CTimeDisplayPart::kModeElapsed);
  dvd->SetTimeMode(6);
  ASSERT_TRUE(bar.PumpUntil([&] { return dvd->GetTimeMode() == 6; }));
  part.OnUpdate(CUpdateHint(GetSourceFunctionCode(slot::kDvdChanger), changerhint::kTime, 6));
  EXPECT_EQ(part.GetTimeMode(), CTimeDisplayPart::kModeSceneElapsed);
  EXPECT_NE(part.GetShownText(), "--'--\"");
}

}  // namespace
