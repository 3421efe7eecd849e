// The fade dialogs against the simulated stereo: the windows the deck is
// asked to try (0x90) and the closing packet (0x91).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "mdedit/fade_dlg.h"
#include "tests/mdedit/mdedit_rig.h"

using plat::IDOK;

namespace mdedittest {
namespace {

constexpr char kTracks[] =
    "model HXR-K704VT\nunits main cd md-a tuner timer\ninfo main 15 05 00 00 00 00 08 00 00 00\n"
    "version md-a 1.10\nfunction cd\n"
    "md-a\n  title Plain\n  track 3:20 sp One\n  track 70:00 sp Long\n";

std::uint16_t Cluster(const sim::Bytes& r, int at) { return static_cast<std::uint16_t>(r[at] << 8 | r[at + 1]); }

using FadeDialogs = EditRig;

TEST_F(FadeDialogs, TimesAndKnobPointsAreExact) {
  EXPECT_EQ(fade::TimeText(650400), "1'05.0");
  EXPECT_EQ(fade::TimeText(650500), "1'05.1");
  // 70 minutes x 214 pixels overflows 32 bits.
  EXPECT_EQ(fade::PointOfKnob(42000000, 214, 245), 36685000u);
  CRateBar out(1, 0);
  EXPECT_EQ(out.GetStartHandle(), 164);
  out.SetEndOffset(0);
  EXPECT_EQ(out.GetEndHandle(), 245);
  // The handles never come closer than 16 pixels.
  CRateBar in(0, 0);
  EXPECT_FALSE(in.MoveHandle(1, -5));
  in.MoveHandle(2, -200);
  EXPECT_EQ(in.GetEndHandle(), 16);
}

TEST_F(FadeDialogs, FadeInUntouchedLeavesTheWindowToTheDeck) {
  Connect(kTracks);
  PlayTrack(1);
  CFadeInDlg dlg(editcode::kMdA, nullptr);
  std::size_t opened = 0;
  const int code = Run<CFadeInDlg>(dlg, [&](CFadeInDlg& d) {
    ASSERT_TRUE(test::Flush());
    opened = Sim().sf_steps.size();
    EXPECT_EQ(d.GetEnd(), 50000u);
    EXPECT_TRUE(d.IsUnset());
    EXPECT_TRUE(Shot(d, "fade_in_dialog.png"));
    // Curve2 goes out at once; a second press sends nothing.
    d.ClickCurve(1);
    d.ClickCurve(1);
    ASSERT_TRUE(test::Flush());
    EXPECT_EQ(Sim().sf_steps.size(), opened + 1);
    EXPECT_EQ(Sim().sf_steps.back()[10], 0);
    Ok(d);
  });
  EXPECT_EQ(code, IDOK);
  const sim::Bytes closing = Sim().sf_steps.back();
  EXPECT_EQ(closing[0], 1);
  EXPECT_EQ(Cluster(closing, 6), 0xFFFE);
  EXPECT_EQ(closing[10], 0);
}

TEST_F(FadeDialogs, FadeInStepsAndAStartPointNearTheEndOfALongTrack) {
  Connect(kTracks);
  PlayTrack(2);
  CFadeInDlg dlg(editcode::kMdA, nullptr);
  const int code = Run<CFadeInDlg>(dlg, [&](CFadeInDlg& d) {
    ASSERT_TRUE(test::Flush());
    ASSERT_EQ(d.GetTrackLength(), 42000000u);
    d.OnPointChosen(214, 245);
    EXPECT_EQ(d.GetStart(), 36685000u);
    EXPECT_EQ(d.GetEnd(), 36735000u);
    // The end a step later; then an earlier start step is tried.
    Send(d, editmsg::kPointStep, static_cast<plat::WPARAM>(-1), static_cast<plat::LPARAM>(0xFFFF0001));
    EXPECT_EQ(d.GetEnd(), 36736000u);
    EXPECT_FALSE(d.IsUnset());
    const sim::Bytes tried = Sim().sf_steps.back();
    EXPECT_NE(Cluster(tried, 6), 0xFFFE);
    EXPECT_EQ(d.GetRateBar()->GetEndTime(), 36736000u);
    EXPECT_TRUE(Shot(d, "fade_in_dialog_moved.png"));
    Ok(d);
  });
  EXPECT_EQ(code, IDOK);
  const sim::Bytes closing = Sim().sf_steps.back();
  int cluster = 0, sector = 0, group = 0;
  CMdDeck::SplitAddress(36685000, &cluster, &sector, &group);
  EXPECT_EQ(Cluster(closing, 2), cluster);
  EXPECT_EQ(closing[4], sector);
  EXPECT_EQ(closing[5], group);
}

TEST_F(FadeDialogs, FadeOutKnobBackAtTheEndAsksTheDeckAgain) {
  Connect(kTracks);
  PlayTrack(2);
  CFadeOutDlg dlg(editcode::kMdA, nullptr);
  const int code = Run<CFadeOutDlg>(dlg, [&](CFadeOutDlg& d) {
    ASSERT_TRUE(test::Flush());
    EXPECT_TRUE(d.IsUnset());
    EXPECT_GT(d.GetEnd(), d.GetStart());
    d.OnPointChosen(122, 245);
    EXPECT_FALSE(d.IsUnset());
    EXPECT_TRUE(Shot(d, "fade_out_dialog.png"));
    d.OnPointChosen(245, 245);
    EXPECT_TRUE(d.IsUnset());
    const sim::Bytes asked = Sim().sf_steps.back();
    EXPECT_EQ(Cluster(asked, 2), 0xFFFE);
    EXPECT_EQ(Cluster(asked, 6), 0xFFFF);
    Ok(d);
  });
  EXPECT_EQ(code, IDOK);
  const sim::Bytes closing = Sim().sf_steps.back();
  EXPECT_EQ(closing[0], 2);
  EXPECT_EQ(Cluster(closing, 2), 0xFFFE);
  EXPECT_EQ(Cluster(closing, 6), 0xFFFF);
  EXPECT_EQ(closing[8], 0xFF);
}

}  // namespace
}  // namespace mdedittest
