// The list layout's rectangles, the hint vocabulary's acceptance rules, and
// the tables of the views and the source parts.
#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "panes/source_part.h"
#include "sourcewin/list_layout.h"
#include "sourcewin/sub_window_view.h"
#include "sourcewin/update_hints.h"
#include "units/update_hint.h"
#include "tests/common/window_kinds.h"

using plat::RECT;

namespace {

// Compares the four edges, so two empty rectangles at different places count as different. The
// moved check below depends on that for the empty one.
bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(ListLayout, RectanglesOfAPane) {
  CListLayout layout(nullptr);
  std::array<RECT, 14> r{};
  // Compute writes 14 rectangles through a bare pointer, so the array behind it needs at least 14
  // entries. The next two arguments are the shift applied to the results, the last one asks for
  // the status strip.
  layout.Compute(0, 0, 600, 400, r.data(), 0, 0, false);
  // Expected values for a 600 by 400 pane with the splitter at its initial offset. Rectangles 8
  // and 9 meet at x = 143 without a gap or overlap, 12 is empty because no strip was asked for,
  // and 13 is the whole pane.
  const std::array<RECT, 14> want = {{
      {24, 101, 131, 318}, {38, 32, 104, 77},  {149, 43, 594, 317}, {148, 44, 580, 75},  {149, 100, 594, 315},
      {149, 100, 594, 315}, {149, 331, 594, 368}, {149, 86, 577, 133}, {0, 24, 143, 372}, {143, 24, 600, 372},
      {149, 65, 594, 324}, {149, 157, 594, 358}, {0, 0, 0, 0},        {0, 0, 600, 400},
  }};
  for (int i = 0; i < 14; ++i) EXPECT_TRUE(Same(r[i], want[i])) << "rectangle " << i;
  // Moved by (dx, dy), the empty ones too.
  std::array<RECT, 14> moved{};
  layout.Compute(0, 0, 600, 400, moved.data(), 10, 20, false);
  for (int i = 0; i < 14; ++i) {
    // The expected value is the unmoved one shifted, so the empty rectangle 12 has to come out as
    // {10, 20, 10, 20}, not stay at the origin.
    RECT w = want[i];
    plat::OffsetRect(&w, 10, 20);
    EXPECT_TRUE(Same(moved[i], w)) << "moved " << i;
  }
}

TEST(ListLayout, SplitterYieldsToTheRightPartsMinimum) {
  struct Case {
    const char* name;
    int offset;
    int width;
    int offsetAfter;
  };
  // With offset 0 the right part starts at x = 143, and each pixel of offset takes one from it. At
  // width 400 the minimum of 250 leaves 400 - 143 - 250 = 7. At width 300 the right part gets 157,
  // below the minimum, as the offset cannot go under 0. At width 800 an offset of 100 still leaves
  // 557, so it stays.
  const Case cases[] = {
      {"400 wide, offset 100: drops to 7", 100, 400, 7},
      {"offset 0 stays, right part narrower", 0, 300, 0},
      {"wide enough", 100, 800, 100},
      {"never below 0", 50, 200, 0},
  };
  for (const Case& c : cases) {
    CListLayout layout(nullptr);
    // Compute reads this field and also writes it back: a window made narrow and then wide again
    // keeps the reduced offset.
    layout.m_nSplitOffset = c.offset;
    std::array<RECT, 14> r{};
    layout.Compute(0, 0, c.width, 400, r.data(), 0, 0, false);
    EXPECT_EQ(layout.m_nSplitOffset, c.offsetAfter) << c.name;
    // The width is checked just where the splitter had to give way, since there the right part
    // lands exactly on its minimum. In the other cases it is wider or narrower than 250.
    if (c.offset == 100 && c.width == 400) {
      EXPECT_EQ(r[CListLayout::kRightPart].Width(), 250) << c.name;
    }
  }
}

TEST(ListLayout, StripAndTallVariant) {
  CListLayout layout(nullptr);
  std::array<RECT, 14> plain{}, strip{}, tall{};
  layout.Compute(0, 0, 600, 400, plain.data(), 0, 0, false);
  layout.Compute(0, 0, 600, 400, strip.data(), 0, 0, true);
  // With the strip, h is 370 and the strip reaches the pane's bottom.
  EXPECT_TRUE(Same(strip[CListLayout::kStatusStrip], RECT{0, 368, 600, 400}));
  // Rectangles 8 and 9 end 28 above the bottom of the plain pane, at 400 - 28 = 372. With the
  // strip the same margin counts from 370, so the first twelve must end at 342 or higher up.
  for (int i = 0; i < 12; ++i) EXPECT_LE(strip[i].bottom, 370 - 28) << i;
  // The tall variant returns how many pixels it added, here 32, so that a caller can follow the
  // growth.
  EXPECT_EQ(layout.ComputeTall(0, 0, 600, 400, tall.data(), 0, 0, false), 32);
  for (int i = 0; i < 14; ++i) {
    RECT w = plain[i];
    // Rectangles 2, 4 and 5 grow downwards with their tops unmoved: rectangle 2 ends at 349
    // instead of 317. The others must equal the plain layout exactly, so nothing below them is
    // pushed down.
    if (i == 2 || i == 4 || i == 5) w.bottom += 32;
    EXPECT_TRUE(Same(tall[i], w)) << i;
  }
}

// Acceptance goes in stages: the hint number must be 1, then the category must be the pane's own
// or 20, with a few codes let through from other sources. For some codes one of the values also
// names the display flags of the panes meant, and the code decides which value that is: the first
// for a selection change, the second when focus leaves, the third for the animation.
TEST(SourceWindowHints, PaneAcceptance) {
  struct Case {
    const char* name;
    int hintNumber;
    CUpdateHint hint;
    bool accepted;
  };
  // A pane of the CD changer (category 1) in the source window (0x104).
  const Case cases[] = {
      {"own category", 1, CUpdateHint(1, HintCode::kDiscContents), true},
      {"every window", 1, CUpdateHint(20, HintCode::kDiscContents), true},
      {"hint number other than 1", 2, CUpdateHint(1, HintCode::kDiscContents), false},
      {"another source's list reload", 1, CUpdateHint(3, HintCode::kTracksReloaded), true},
      {"another source's other codes", 1, CUpdateHint(3, HintCode::kDiscContents), false},
      {"another source, MD group mode", 1, CUpdateHint(3, HintCode::kGroupMode), true},
      {"named for this pane's flags", 1, CUpdateHint(1, HintCode::kSelectionChanged, kindword::kSourceDevice), true},
      {"named for the dubbing source side", 1, CUpdateHint(1, HintCode::kSelectionChanged, kindword::kDubbingSourceDevice), false},
      {"focus leaves: second value", 1, CUpdateHint(20, HintCode::kFocusLeavesForward, 1, kindword::kDubbingTargetDevice), false},
      {"animation: third value", 1, CUpdateHint(1, HintCode::kPlayingAnimation, 5, 0, kindword::kSourceDevice), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(srchint::PaneAcceptsHint(1, kindword::kSourceDevice, c.hintNumber, c.hint), c.accepted) << c.name;
}

// The capability code comes from a combination of bits: 0x2 gives the CD slot together with 0x1
// but the DVD changer together with 0x40. A mask without a known source, or zero, gives kNone.
TEST(SourceWindowTables, CapabilityCodePaneKindsAndCategories) {
  EXPECT_EQ(CSubWindowView::ModelCapabilityCode(0x1 | 0x2), slot::kCd);
  EXPECT_EQ(CSubWindowView::ModelCapabilityCode(0x40 | 0x2), slot::kDvdChanger);
  EXPECT_EQ(CSubWindowView::ModelCapabilityCode(0x4 | 0x10), slot::kNone);
  EXPECT_EQ(CSubWindowView::ModelCapabilityCode(0x100000), slot::kPc);
  EXPECT_EQ(CSubWindowView::ModelCapabilityCode(0), slot::kNone);
  // A move from one pane kind to another can depend on the source type: from 3 to 0 is allowed for
  // type 10 and refused for type 0, while from 3 to 1 it is refused for type 10 and allowed for
  // type 1. Kind 4 is refused as a start.
  struct Kind {
    int from, to, type;
    bool allowed;
  };
  const Kind kinds[] = {
      {0, 1, 0, true},  {0, 3, 0, false}, {1, 2, 0, true},   {2, 0, 0, true},  {3, 0, 10, true}, {3, 0, 0, false},
      {3, 1, 10, false}, {3, 1, 1, true}, {3, 2, 20, false}, {3, 2, 0, true},  {3, 3, 0, false}, {4, 0, 0, false},
  };
  // The failure text runs the three numbers together, so 3010 means from 3 to 0 with type 10.
  for (const Kind& k : kinds)
    EXPECT_EQ(CSubWindowView::IsPaneKindAllowed(k.from, k.to, SlotFromNumber(k.type)), k.allowed) << k.from << k.to << k.type;
  // The category depends on the slot and on the display flags together: the CD is 1 as a device
  // but 12 in the info window.
  EXPECT_EQ(CSubWindowView::SourceWindowCategory(slot::kCd, kindword::kSourceDevice), 1);
  EXPECT_EQ(CSubWindowView::SourceWindowCategory(slot::kCd, kindword::kSourceInfo), 12);
  EXPECT_EQ(CSubWindowView::SourceWindowCategory(slot::kDvdChanger, kindword::kSourceDevice), 2);
  EXPECT_EQ(CSubWindowView::SourceWindowCategory(slot::kAnalogIn, kindword::kSourceDevice), 9);
  EXPECT_EQ(CSubWindowView::SourceWindowCategory(slot::kWebRadio, kindword::kSourceFiles), 17);
}

TEST(SourcePart, HelpersAndDisplayMode) {
  // These helpers must accept a null first argument. The number 255 stands for no view kind, and
  // -1 below for a source without a disc database.
  EXPECT_EQ(GetViewKind(nullptr, slot::kUsb), 0);
  EXPECT_EQ(GetViewKind(nullptr, slot::kUnassigned15), 15);
  EXPECT_EQ(GetViewKind(nullptr, slot::kAudioFile), 1);
  EXPECT_EQ(GetViewKind(nullptr, slot::kMusicLibrary), 2);
  EXPECT_EQ(GetViewKind(nullptr, slot::kNone), 255);
  EXPECT_EQ(GetSourceFunctionCode(slot::kMd), 3);
  EXPECT_EQ(GetSourceFunctionCode(slot::kAnalogIn), 3);
  EXPECT_EQ(GetDiscDatabaseIndex(nullptr, slot::kHd), -1);
  EXPECT_EQ(GetDiscDatabaseIndex(nullptr, slot::kPcCd), 5);
  EXPECT_EQ(GetDiscDatabase(nullptr, 4), nullptr);
  EXPECT_TRUE(::Facts(nullptr, slot::kDvdChanger).discUnit);
  EXPECT_FALSE(::Facts(nullptr, slot::kAudioFile).discUnit);
  EXPECT_TRUE(IsListedSource(slot::kTuner));
  EXPECT_FALSE(IsListedSource(slot::kAnalogIn));

  // Three of the arguments are null, so the mode checks below rest on the flags and the slot given
  // here.
  CSourcePart part(nullptr, nullptr, slot::kAnalogIn, nullptr, kindword::kSourceDevice);
  EXPECT_EQ(part.GetDisplayMode(), dispmode::kDevice);
  part.SetDisplayMode(dispmode::kFiles);
  // Setting a mode replaces the earlier mode bits instead of adding to them, otherwise the device
  // bit would still be here.
  EXPECT_EQ(part.m_dwFlags, kindword::kSourceFiles);
  part.SetDisplayMode(dispmode::kList);
  // List mode has no bit of its own in the flags: just the source window bit is left, and reading
  // the mode back gives the device, not the list.
  EXPECT_EQ(part.m_dwFlags, dispflag::kSourceWindow);
  EXPECT_EQ(part.GetDisplayMode(), dispmode::kDevice);
  // With the bits of two modes set at once, info wins over files.
  part.m_dwFlags = dispflag::kSourceWindow | dispflag::kModeFiles | dispflag::kModeInfo;
  EXPECT_EQ(part.GetDisplayMode(), dispmode::kInfo);
  // A number from a hint names its mode; one outside 0 to 3 is the device.
  const std::pair<int, DisplayMode> numbers[] = {{0, dispmode::kDevice}, {1, dispmode::kFiles}, {2, dispmode::kList},
                                                 {3, dispmode::kInfo},   {4, dispmode::kDevice}, {-1, dispmode::kDevice}};
  for (const auto& [n, mode] : numbers) EXPECT_EQ(DisplayModeFromNumber(n), mode) << n;
  EXPECT_EQ(part.IsSourceSide(), 1);
  EXPECT_EQ(part.GetDubbingSourceType(), slot::kNone);
  EXPECT_EQ(part.CanSwitchSource(slot::kMd, slot::kCd), 1);
  EXPECT_EQ(part.SetCurrentItem(7), 7);
}

}  // namespace
