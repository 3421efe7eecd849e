// The time display part of a source pane: its text forms as a table, each
// menu mode asking the simulated unit for its time kind, reports of other
// kinds switching the mode, the MD's usage bar, and a recording's Elapsed
// Time on the dubbing target giving way to the total again when it ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "app/api/recording.h"
#include "app/part_registry.h"
#include "panes/source_draw_part.h"
#include "platform/ui/testing.h"
#include "skin/mode_button.h"
#include "tests/mainbar/mainbar_rig.h"
#include "tests/panes/panes_test_util.h"
#include "units/disc_deck.h"
#include "units/hint_payloads.h"
#include "units/md_deck.h"
#include "units/update_hint.h"

using namespace plat;
using panetest::OutPath;
using panetest::TimeRequest;

namespace {

TEST(TimeDisplay, TextForms) {
  struct Case {
    int mode, seconds;
    bool percent;
    const char* text;
  };
  const Case cases[] = {
      {CTimeDisplayPart::kModeElapsed, 65, false, "  1'05\""},
      {CTimeDisplayPart::kModeElapsed, 3725, false, " 62'05\""},
      {CTimeDisplayPart::kModeElapsed, 6000, false, "100'00\""},
      {CTimeDisplayPart::kModeTotal, 600, false, " 10'00\""},
      {CTimeDisplayPart::kModeTrackRemain, 7500, false, "-125'00\""},
      {CTimeDisplayPart::kModeDiscRemain, 300, false, "  -5'00\""},
      {CTimeDisplayPart::kModeChapterRemain, 754, false, " -12'34\""},
      {CTimeDisplayPart::kModeSceneElapsed, 0, false, "  0'00\""},
      {CTimeDisplayPart::kModeTrackRemain, -1, false, "--'--\""},
      {CTimeDisplayPart::kModeRecRemain, 4512, true, "45.12%"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CTimeDisplayPart::FormatTime(c.mode, c.seconds, c.percent), c.text) << c.mode << " " << c.seconds;
  // Reported kinds 0 to 6 stand for the modes 2, 3, 7, 8, 4, 5, 6.
  const int modes[] = {2, 3, 7, 8, 4, 5, 6};
  for (int kind = 0; kind <= 6; ++kind) EXPECT_EQ(CTimeDisplayPart::ModeOfReportedKind(kind), modes[kind]) << kind;
  EXPECT_EQ(CTimeDisplayPart::ModeOfReportedKind(16), -1);
  EXPECT_EQ(CTimeDisplayPart::ModeOfCommand(32852), CTimeDisplayPart::kModeSceneElapsed);
}

TEST(TimeDisplay, UsageBarWidths) {
  struct Case {
    int width, total, used, end;
    CTimeDisplayPart::BarParts parts;
  };
  const Case cases[] = {
      {400, 4800, 1200, 1800, {100, 50, 250}},
      {400, 4800, 1200, 0, {100, 0, 300}},   // no recording
      {400, 0, 1200, 1800, {0, 0, 400}},     // no total: background only
      {400, 4800, 6000, 7000, {400, 0, 0}},  // clipped to the bar
  };
  for (const Case& c : cases) {
    const auto p = CTimeDisplayPart::SplitBar(c.width, c.total, c.used, c.end);
    EXPECT_EQ(p.used, c.parts.used);
    EXPECT_EQ(p.recording, c.parts.recording);
    EXPECT_EQ(p.rest, c.parts.rest);
  }
}

// A view with a back buffer that paints one time part and takes the
// document's hints for its source.
class TimeView : public Window, public CView {
 public:
  static constexpr int kWidth = 420;
  static constexpr int kHeight = 40;
  TimeView() : back(Bitmap::Create(kWidth, kHeight)), backDc(Dc::CreateCompatible()) {
    backDc.SelectBitmap(back);
    backDc.FillSolidRect(RECT{0, 0, kWidth, kHeight}, RGB(0x2A, 0x2D, 0x32));
  }
  ~TimeView() override {
    if (GetDocument() != nullptr) GetDocument()->RemoveView(this);
    part.reset();
    if (GetSafeHwnd()) DestroyWindow();
  }
  bool Open(CAppHost* host, FunctionSlot source, int height,
            std::uint32_t flags = dispflag::kSourceWindow | dispflag::kModeDevice) {
    plat::CDocument* doc = host->Document();
    if (!CreateEx(0, "time", WS_POPUP | WS_VISIBLE, 40, 100, kWidth, kHeight, nullptr)) return false;
    part = std::make_unique<CTimeDisplayPart>(host, host, source, this, flags, &backDc);
    part->SetRect(4, 4, kWidth - 4, 4 + height);
    part->CreateModeButton();
    if (CDiscDeck* deck = part->GetDevice()) part->SetCurrentItem(deck->GetCurrentDisc());
    doc->AddView(this);
    Repaint();
    return true;
  }
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_PAINT && part) {
      PaintDc dc(GetSafeHwnd());
      part->DrawElement().Draw(dc);
      return 0;
    }
    return Window::WindowProc(msg, wp, lp);
  }
  void OnUpdate(CView*, std::intptr_t, const CObject* pHint) override {
    const auto* h = dynamic_cast<const CUpdateHint*>(pHint);
    if (h != nullptr && part && h->m_nCategory == GetSourceFunctionCode(part->m_nSourceType)) part->OnUpdate(*h);
  }
  void Repaint() {
    InvalidateRect(GetSafeHwnd(), nullptr, true);
    UpdateWindow(GetSafeHwnd());
  }
  Bitmap back;
  Dc backDc;
  std::unique_ptr<CTimeDisplayPart> part;
};

struct TimeRig {
  TimeRig(FunctionSlot source, int height) : bar(sim::Profile::Named("k704vt"), TAVREL_TEST_OUT_DIR) {
    ok = bar.ok && view.Open(&bar.app, source, height);
  }
  TimeRig(FunctionSlot source, int height, std::uint32_t flags, mbtest::RigOptions options)
      : bar(sim::Profile::Named("k704vt"), TAVREL_TEST_OUT_DIR, std::move(options)) {
    ok = bar.ok && view.Open(&bar.app, source, height, flags);
  }
  CTimeDisplayPart& part() { return *view.part; }
  // The MD deck the part shows, once it has read its disc's time figures
  // (nullptr when the part shows no MD or the figures never come).
  CMdDeck* MdWithFigures() {
    auto* md = dynamic_cast<CMdDeck*>(part().GetDevice());
    if (md == nullptr) return nullptr;
    const bool read = bar.PumpUntil([&] {
      int total = 0, used = 0, end = 0;
      md->GetTimeFigures(&total, &used, &end, 0);
      return total > 0;
    });
    return read ? md : nullptr;
  }
  mbtest::BarRig bar;
  TimeView view;
  bool ok = false;
};

// The frame of a time request of that kind, as the stereo receives it.
TEST(TimeDisplay, EachMenuModeAsksTheUnitForItsTime) {
  TimeRig rig(slot::kCd, 20);
  ASSERT_TRUE(rig.ok);
  CTimeDisplayPart& part = rig.part();
  ASSERT_NE(part.GetModeButton(), nullptr);
  EXPECT_EQ(part.GetTimeMode(), CTimeDisplayPart::kModeTotal);
  EXPECT_TRUE(part.GetBarRect().bottom <= part.GetBarRect().top) << "lower than 27 pixels: no bar";
  // The CD's menu greys Rec Remain.
  const Menu menu = part.GetModeButton()->PrepareMenu();
  EXPECT_NE(menu.GetMenuState(0, MF_BYPOSITION) & MF_GRAYED, 0u);
  struct Case {
    int mode, kind;
  };
  const Case cases[] = {{CTimeDisplayPart::kModeElapsed, 0},
                        {CTimeDisplayPart::kModeTrackRemain, 1},
                        {CTimeDisplayPart::kModeDiscRemain, 4},
                        {CTimeDisplayPart::kModeDiscElapsed, 5}};
  for (const Case& c : cases) {
    rig.bar.ClearReceived();
    part.ChangeTimeMode(CTimeDisplayPart::ModeOfCommand(CTimeDisplayPart::kModes[c.mode].command));
    rig.bar.Settle();
    EXPECT_GE(rig.bar.CountReceived(TimeRequest(c.kind)), 1) << "mode " << c.mode;
    EXPECT_EQ(part.GetTimeMode(), c.mode);
  }
  rig.bar.ClearReceived();
  part.ChangeTimeMode(CTimeDisplayPart::kModeTotal);
  rig.bar.Settle();
  EXPECT_EQ(rig.bar.CountReceived("28"), 0) << "Total Time asks nothing";
  std::string total = CTimeDisplayPart::FormatTime(1, part.GetDevice()->GetDiscTime(part.m_nCurrentItem, 0), false);
  EXPECT_EQ(part.GetShownText(), total);
}

TEST(TimeDisplay, AReportOfAnotherKindSwitchesTheMode) {
  TimeRig rig(slot::kCd, 20);
  ASSERT_TRUE(rig.ok);
  CTimeDisplayPart& part = rig.part();
  part.ChangeTimeMode(CTimeDisplayPart::kModeElapsed);
  rig.bar.Settle();
  // The unit is asked for its disc remainder elsewhere (its own display
  // key): the report of kind 4 turns the part to Disc Remain.
  part.GetDevice()->SetTimeMode(4);
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return part.GetTimeMode() == CTimeDisplayPart::kModeDiscRemain; }));
  EXPECT_EQ(part.GetShownText().find('-') != std::string::npos || part.GetShownText() == "--'--\"", true)
      << part.GetShownText();
  rig.view.Repaint();
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), OutPath("time_cd_disc_remain.png")));
}

TEST(TimeDisplay, TheMdUsageBarFollowsTheDeckFigures) {
  TimeRig rig(slot::kMd, 28);
  ASSERT_TRUE(rig.ok);
  CTimeDisplayPart& part = rig.part();
  CMdDeck* md = rig.MdWithFigures();
  ASSERT_NE(md, nullptr);
  part.SetCurrentItem(md->GetCurrentDisc());
  const RECT bar = part.GetBarRect();
  ASSERT_EQ(bar.bottom - bar.top, 7);
  rig.view.Repaint();
  int recorded = 0, remain = 0, capacity = 0;
  md->GetTimeFigures(&recorded, &remain, &capacity, 0);
  const auto parts = CTimeDisplayPart::SplitBar(bar.right - bar.left, capacity, recorded, capacity - remain);
  ASSERT_GT(parts.used, 0);
  ASSERT_GT(parts.rest, 0) << recorded << " " << remain << " " << capacity;
  EXPECT_EQ(parts.used, (bar.right - bar.left) * recorded / capacity);
  const int y = bar.top + 2;
  EXPECT_EQ(rig.view.backDc.GetPixel(bar.left + parts.used - 1, y), CTimeDisplayPart::kBarUsed);
  EXPECT_EQ(rig.view.backDc.GetPixel(bar.left + parts.used + parts.recording, y), CTimeDisplayPart::kBarBack);
  part.ChangeTimeMode(CTimeDisplayPart::kModeRecRemain);
  rig.bar.Settle();
  EXPECT_EQ(part.GetTimeMode(), CTimeDisplayPart::kModeRecRemain) << "the MD keeps its recording remainder";
  EXPECT_EQ(rig.bar.CountReceived(TimeRequest(16)), 0) << "asked only of the hard-disk unit";
  rig.view.Repaint();
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), OutPath("time_md_rec_remain_bar.png")));
  part.ChangeTimeMode(CTimeDisplayPart::kModeTotal);
  rig.view.Repaint();
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), OutPath("time_md_total_bar.png")));
}

// The time's own redraws that fill the whole part (a new mode from the
// menu, the group mode switched, a group made or a track erased) draw the
// MD's usage bar again instead of leaving its place blank.
TEST(TimeDisplay, TheMdUsageBarSurvivesTheTimesOwnRedraws) {
  TimeRig rig(slot::kMd, 28);
  ASSERT_TRUE(rig.ok);
  CTimeDisplayPart& part = rig.part();
  CMdDeck* md = rig.MdWithFigures();
  ASSERT_NE(md, nullptr);
  part.SetCurrentItem(md->GetCurrentDisc());
  rig.view.Repaint();
  const RECT bar = part.GetBarRect();
  int recorded = 0, remain = 0, capacity = 0;
  md->GetTimeFigures(&recorded, &remain, &capacity, 0);
  const auto parts = CTimeDisplayPart::SplitBar(bar.right - bar.left, capacity, recorded, capacity - remain);
  ASSERT_GT(parts.used, 0);
  const int y = bar.top + 2;
  const POINT used{bar.left + parts.used - 1, y}, rest{bar.right - 1, y};
  ASSERT_EQ(rig.view.backDc.GetPixel(used.x, used.y), CTimeDisplayPart::kBarUsed);
  struct Case {
    const char* what;
    std::function<void()> redraw;
  };
  const Case cases[] = {
      {"a mode chosen from the menu", [&] { part.ChangeTimeMode(CTimeDisplayPart::kModeElapsed); }},
      {"back to the total", [&] { part.ChangeTimeMode(CTimeDisplayPart::kModeTotal); }},
      {"the group mode switched", [&] { part.OnUpdate(CUpdateHint(hint::kCategoryMdA, hintdata::GroupMode{true})); }},
  };
  for (const Case& c : cases) {
    c.redraw();
    EXPECT_EQ(rig.view.backDc.GetPixel(used.x, used.y), CTimeDisplayPart::kBarUsed) << c.what;
    EXPECT_EQ(rig.view.backDc.GetPixel(rest.x, rest.y), CTimeDisplayPart::kBarBack) << c.what;
  }
}

// A recording job whose state the test sets.
class StateRecJob : public CAppRecJob {
 public:
  int GetState() const override { return state; }
  int state = 0;
};

TEST(TimeDisplay, ARecordingTurnsTheTargetToElapsedTimeAndItStaysSo) {
  StateRecJob* job = nullptr;
  mbtest::RigOptions options;
  options.parts = [&job](CPartRegistry& parts) {
    parts.Provide<CAppRecJob>([&job](const PartContext&) {
      auto made = std::make_unique<StateRecJob>();
      job = made.get();
      return made;
    });
  };
  TimeRig rig(slot::kMd, 20, dispflag::kDubbingWindow | dispflag::kDubbingTarget | dispflag::kModeDevice, options);
  ASSERT_TRUE(rig.ok);
  ASSERT_NE(job, nullptr);
  CTimeDisplayPart& part = rig.part();
  CDiscDeck* md = part.GetDevice();
  ASSERT_NE(md, nullptr);
  const int category = GetSourceFunctionCode(slot::kMd);
  // Before a run records, a report leaves the total time alone.
  job->state = 1;
  part.OnUpdate(CUpdateHint(category, HintCode::kTime, 0));
  EXPECT_EQ(part.GetTimeMode(), CTimeDisplayPart::kModeTotal);
  // A time report while a run records turns the target's total to the
  // elapsed time.
  job->state = 3;
  part.OnUpdate(CUpdateHint(category, HintCode::kTime, 0));
  EXPECT_EQ(part.GetTimeMode(), CTimeDisplayPart::kModeElapsed);
  // The run ends: the part keeps the elapsed time.
  job->state = 0;
  part.OnUpdate(CUpdateHint(category, HintCode::kTimeRefresh, 0));
  EXPECT_EQ(part.GetTimeMode(), CTimeDisplayPart::kModeElapsed);
  EXPECT_EQ(part.GetShownText(), CTimeDisplayPart::FormatTime(CTimeDisplayPart::kModeElapsed, md->GetDisplaySeconds(), false));
}

}  // namespace
