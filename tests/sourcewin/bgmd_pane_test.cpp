// The second pane of the DVD models' source window over the simulated DVD
// model: layout and hit codes, the disc rows of a one-slot deck and of the
// hard-disk unit's play lists, its hints (timer id, settle timer, busy,
// current disc), timers routed to the track list, keyboard-focus records,
// and the transport driving the stereo's MD-A.
#include <gtest/gtest.h>

#include <memory>

#include "panes/source_draw_part.h"
#include "panes/track_list.h"
#include "platform/ui/testing.h"
#include "skin/skin_context.h"
#include "sourcewin/bgmd_pane.h"
#include "sourcewin/transport_panel.h"
#include "tests/common/seen_hint.h"
#include "tests/mainbar/mainbar_rig.h"
#include "tests/panes/media_fakes.h"
#include "tests/sourcewin/sourcewin_rig.h"
#include "units/system_unit.h"
#include "units/update_hint.h"
#include "tests/common/window_kinds.h"

using namespace plat;
using swtest::OutPath;

namespace {

// A window holding the pane, drawing it on paint and passing the
// document's hints and its mouse messages on; it logs the commands posted
// to it.
class PaneView : public Window, public CView {
 public:
  static constexpr int kWidth = 430;
  static constexpr int kHeight = 380;
  ~PaneView() override {
    if (GetDocument() != nullptr) GetDocument()->RemoveView(this);
    pane.reset();
    CSkinContext::SetDocument(nullptr);
    if (GetSafeHwnd()) DestroyWindow();
  }
  bool Open(CAppHost* host, FunctionSlot source) {
    CDocument* doc = host->Document();
    if (!CreateEx(0, "bgmd", WS_POPUP | WS_VISIBLE, 10, 10, kWidth, kHeight, nullptr)) return false;
    doc->AddView(this);
    CSkinContext::SetDocument(doc);
    pane = std::make_unique<CBgmdPaneElement>(host, source, this, CBgmdPaneElement::kViewFlags);
    pane->Create(listmode::kFileName, 0, 0, kWidth, kHeight);
    Repaint();
    return true;
  }
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    if (!pane) return Window::WindowProc(msg, wp, lp);
    const POINT pt = PointFromLParam(lp);
    switch (msg) {
      case WM_PAINT: {
        PaintDc dc(GetSafeHwnd());
        dc.FillSolidRect(RECT{0, 0, kWidth, kHeight}, RGB(0x2A, 0x2D, 0x32));
        pane->Draw(dc);
        return 0;
      }
      case WM_LBUTTONDOWN: pressHandled = pane->OnLButtonDown(static_cast<UINT>(wp), pt.x, pt.y); return 0;
      case WM_LBUTTONUP: pane->OnLButtonUp(static_cast<UINT>(wp), pt.x, pt.y); return 0;
      case WM_COMMAND: commands.push_back(static_cast<int>(wp)); return 0;
      default: return Window::WindowProc(msg, wp, lp);
    }
  }
  void OnUpdate(CView* sender, std::intptr_t lHint, const CObject* pHint) override {
    const auto* h = dynamic_cast<const CUpdateHint*>(pHint);
    if (h == nullptr) return;
    hints.push_back({h->m_nCategory, h->m_nCode, h->m_nValue1, h->m_nValue2});
    if (pane) pane->OnUpdate(sender, lHint, *h);
  }
  void Repaint() {
    InvalidateRect(GetSafeHwnd(), nullptr, false);
    UpdateWindow(GetSafeHwnd());
  }
  bool HasHint(int category, HintCode code, int v1) const {
    for (const auto& h : hints)
      if (h.category == category && h.code == code && h.value == v1) return true;
    return false;
  }
  std::unique_ptr<CBgmdPaneElement> pane;
  std::vector<tavtest::SeenHint2> hints;
  std::vector<int> commands;
  bool pressHandled = false;
};

// The DVD model; with hd, a system with the hard-disk unit whose model is
// the test double.
sim::Profile ProfileFor(bool hd) {
  if (!hd) return sim::Profile::Named("dvd-model-bgmd");
  std::string error;
  auto p = sim::Profile::FromFile(std::string(TAVREL_SOURCE_DIR) + "/sim/profiles/hard-disk.txt", &error);
  EXPECT_TRUE(p.has_value()) << error;
  return p.value_or(sim::Profile::Named("dvd-model-bgmd"));
}

struct Rig {
  explicit Rig(FunctionSlot source = slot::kMd, bool hd = false) : bar(ProfileFor(hd), TAVREL_TEST_OUT_DIR) {
    if (!bar.ok) return;
    if (hd) {
      n.hd = true;
      testparts::SetNeighbours(bar.app, &n);
      if (bar.doc->CreateComponents() != 0) return;
    }
    ok = view.Open(&bar.app, source);
  }
  ~Rig() {
    view.pane.reset();
    if (n.hd) testparts::SetNeighbours(bar.app, nullptr);
  }
  CBgmdPaneElement& Pane() { return *view.pane; }
  void Hint(int category, HintCode code, int v1 = 0, int v2 = 0, int v3 = 0) {
    const CUpdateHint h(category, code, v1, v2, v3);
    Pane().OnUpdate(nullptr, hint::kHintNumber, h);
  }
  panetest::MediaNeighbours n;
  mbtest::BarRig bar;
  PaneView view;
  bool ok = false;
};

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The pane's areas follow its rectangle, and each area answers its hit code.
TEST(BgmdPane, AreasAndHitCodes) {
  Rig rig;
  ASSERT_TRUE(rig.ok);
  CBgmdPaneElement& p = rig.Pane();
  const int w = PaneView::kWidth, h = PaneView::kHeight;
  EXPECT_EQ(p.GetTrackArea(), (RECT{80, 65, w - 9, h - 34}));
  EXPECT_EQ(p.GetButtonStrip(), (RECT{76, 40, w - 15, 61}));
  // MD-A has one slot: one row.
  EXPECT_EQ(p.GetRowArea(), (RECT{7, 71, 80, 71 + 17}));

  const CAlbumTextPanel& tracks = *p.GetTracks();
  const RECT buttons = p.GetTransport()->GetButtonRect(CPlayTransportPanel::kPlay);
  struct Case {
    const char* what;
    POINT at;
    int code;
  } const cases[] = {
      {"track list", Centre(tracks.GetListRect()), 0x202},
      {"time display", POINT{tracks.GetTimeRect().left + 3, tracks.GetTimeRect().top + 3}, 0x203},
      {"track pane outside list and time", POINT{p.GetTrackArea().left + 1, p.GetTrackArea().top + 1}, 0x200},
      {"disc row", POINT{20, 75}, 0x100},
      {"transport button", Centre(buttons), 0x400},
      {"button strip between buttons", POINT{w - 17, 45}, 0x800},
      {"title corner", POINT{20, 20}, 0x800},
  };
  for (const Case& c : cases) EXPECT_EQ(p.HitTest(c.at.x, c.at.y), c.code) << c.what;
  // The transport's first button starts six pixels into the strip.
  EXPECT_EQ(p.GetTransport()->GetButtonRect(CPlayTransportPanel::kReload).left, 76 + 6);

  // A new rectangle moves every area with it.
  p.SetRect(400, 300, 500, 10);
  EXPECT_EQ(p.GetTrackArea(), (RECT{580, 75, 891, 276}));
  EXPECT_EQ(p.GetRowArea().left, 507);
  EXPECT_EQ(p.GetTracks()->GetRect(), p.GetTrackArea());
}

// The rows: a one-slot deck shows its function name alone; the hard-disk
// unit shows its play lists as "Album%3d" from the first play-list number,
// and a click on another row asks every window to show that album.
TEST(BgmdPane, DiscRows) {
  {
    Rig rig;
    ASSERT_TRUE(rig.ok);
    const CAlbumNoPanel& rows = *rig.Pane().GetRows();
    EXPECT_EQ(rows.GetRowCount(), 1);
    EXPECT_EQ(rows.RowText(0), "MD");
    EXPECT_NE(rows.GetRowState(0) & CAlbumNoPanel::kCurrentBit, 0);
  }
  Rig rig(slot::kHd, true);
  ASSERT_TRUE(rig.ok);
  ASSERT_NE(rig.n.hdDeck, nullptr);
  CAlbumNoPanel& rows = *rig.Pane().GetRows();
  ASSERT_EQ(rows.GetRowCount(), 1);
  EXPECT_EQ(rows.RowText(0), "Album501");
  EXPECT_EQ(BgmdAlbumRowText(7), "Album  7");
  EXPECT_EQ(BgmdAlbumRowText(42), "Album 42");
  EXPECT_EQ(rig.Pane().m_nCurrentItem, 501);

  // Three play lists from 501: rows 501 to 503, a click on the third.
  rig.n.hdDeck->playLists = 3;
  rows.Attach();
  rows.SetCurrentItem(501);
  rows.SetRect(RECT{7, 71, 80, 71 + 3 * 17});
  ASSERT_EQ(rows.GetRowCount(), 3);
  EXPECT_EQ(rows.RowText(2), "Album503");
  EXPECT_EQ(rows.HitTestRow(20, 71 + 2 * 17 + 3), 2);
  EXPECT_EQ(rows.HitTestRow(20, 71 + 3 * 17 + 1), -1);
  rows.OnButtonDown(MK_LBUTTON, 20, 71 + 2 * 17 + 3);
  const int hdCategory = GetSourceFunctionCode(slot::kHd);
  EXPECT_TRUE(rig.view.HasHint(hdCategory, HintCode::kItemSelected, 503));
  // That hint makes row 503 current in the pane.
  EXPECT_EQ(rows.m_nCurrentItem, 503);
  EXPECT_NE(rows.GetRowState(2) & CAlbumNoPanel::kCurrentBit, 0);
  EXPECT_EQ(rows.GetRowState(0) & CAlbumNoPanel::kCurrentBit, 0);
  // Colours of a current and another row.
  EXPECT_EQ(CAlbumNoPanel::GetRowColour(0x800 | 2, false), 0xB1675Fu);
  EXPECT_EQ(CAlbumNoPanel::GetRowColour(0x800, true), 0xFFFFFFu);
  EXPECT_EQ(CAlbumNoPanel::GetRowColour(2, false), 0xCCCCCCu);
  EXPECT_EQ(CAlbumNoPanel::GetRowColour(2, true), 0u);
}

// Hints of the pane: its own timer id only from a hint for its source and
// flags; no settle timer in the source window; busy posts the cursor
// commands; hints for other categories are not taken.
TEST(BgmdPane, HintsForThePane) {
  Rig rig;
  ASSERT_TRUE(rig.ok);
  CBgmdPaneElement& p = rig.Pane();
  const int category = p.GetCategory();
  const int flags = static_cast<int>(CBgmdPaneElement::kViewFlags);
  EXPECT_EQ(p.GetTimerId(), bgmd::kNoTimer);
  rig.Hint(category, HintCode::kPlayingAnimation, 77, SlotNumber(slot::kCd), flags);  // another source
  rig.Hint(category, HintCode::kPlayingAnimation, 77, SlotNumber(slot::kMd), kindword::kDubbingDevice);  // other flags
  rig.Hint(category + 1, HintCode::kPlayingAnimation, 77, SlotNumber(slot::kMd), flags);  // another category
  EXPECT_EQ(p.GetTimerId(), bgmd::kNoTimer);
  rig.Hint(hint::kCategoryAll, HintCode::kPlayingAnimation, 77, SlotNumber(slot::kMd), flags);
  EXPECT_EQ(p.GetTimerId(), 77);

  rig.Hint(category, HintCode::kTitleWriting, 9, flags);
  EXPECT_EQ(p.GetHoldValue(), 9);
  rig.Hint(category, HintCode::kTitleWriting, 4, kindword::kDubbingDevice);
  EXPECT_EQ(p.GetHoldValue(), 9);

  // Hint 119 starts the settle timer only in windows of flags 0 or 0x200.
  rig.Hint(category, HintCode::kTargetEraseDone);
  EXPECT_FALSE(test::IsTimerSet(rig.view.GetSafeHwnd(), bgmd::kSettleTimer));

  rig.Hint(category, HintCode::kBusy, 1);
  EXPECT_TRUE(p.IsBusy());
  rig.Hint(category, HintCode::kBusy, 0);
  EXPECT_FALSE(p.IsBusy());
  ASSERT_TRUE(test::Flush());
  EXPECT_EQ(rig.view.commands, (std::vector<int>{bgmd::kCmdBusyCursor, bgmd::kCmdArrowCursor}));

  // A current-disc hint reaches the rows, the list and the time part.
  rig.Hint(category, HintCode::kItemSelected, 1);
  EXPECT_EQ(p.GetRows()->m_nCurrentItem, 1);
  EXPECT_EQ(p.GetTracks()->GetTrackList()->m_nCurrentItem, 1);
  EXPECT_EQ(p.GetTracks()->GetTimePart()->m_nCurrentItem, 1);
  // Hint 131 only for the pane's flags.
  rig.Hint(category, HintCode::kRowDoubleClick, 3, kindword::kDubbingDevice);
  EXPECT_EQ(p.m_nCurrentItem, 1);
  rig.Hint(category, HintCode::kRowDoubleClick, 3, flags);
  EXPECT_EQ(p.m_nCurrentItem, 3);
}

// Timers: the list's scroll timers always go to the track list; others
// only for target 9, and an unowned id comes back.
TEST(BgmdPane, TimerRouting) {
  Rig rig;
  ASSERT_TRUE(rig.ok);
  struct Case {
    UINT_PTR id;
    int target;
    UINT_PTR answer;
  } const cases[] = {{5000, 0, 0}, {5002, 8, 0}, {4096, 9, 0}, {4096, 8, 4096}, {77, 3, 77}, {77, 9, 0}};
  for (const Case& c : cases) EXPECT_EQ(rig.Pane().OnTimer(c.id, c.target), c.answer) << c.id << " " << c.target;
}

// Keyboard-focus records by part kind, and the transport's button states.
TEST(BgmdPane, KeyboardRecords) {
  Rig rig;
  ASSERT_TRUE(rig.ok);
  CBgmdPaneElement& p = rig.Pane();
  KeyHotSpot table[49]{};
  int n = p.AddNavigatorItems(table, 0, bgmd::kFocusRows, true);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(table[0].id, CAlbumNoPanel::kFocusId);
  EXPECT_EQ(table[0].color, 0x916C7Au);
  EXPECT_EQ(table[0].rc, p.GetRows()->GetRowRect(1));
  EXPECT_EQ(p.GetRows()->GetFocusRow(), 1);
  const int afterButtons = p.AddNavigatorItems(table, n, bgmd::kFocusTransport, false);
  EXPECT_GT(afterButtons, n);
  EXPECT_EQ(table[n].id, -5);
  n = p.AddNavigatorItems(table, afterButtons, bgmd::kFocusList, false);
  ASSERT_EQ(n, afterButtons + 1);
  EXPECT_EQ(table[afterButtons].id, CAlbumTextPanel::kListFocusId);
  EXPECT_EQ(table[afterButtons].rc, p.GetTracks()->GetListRect());
  EXPECT_EQ(table[afterButtons].style, 1);
  n = p.AddNavigatorItems(table, n, bgmd::kFocusTimeMode, false);
  EXPECT_EQ(table[n - 1].id, CTimeDisplayPart::kFocusId);
  EXPECT_EQ(table[n - 1].value, 84);
  for (int kind : {0, 2, 7, 12}) EXPECT_EQ(p.AddNavigatorItems(table, n, kind, false), n) << kind;

  EXPECT_NE(p.GetTransportButtonState(2), 0x8000u);
  CBgmdPaneElement bare(&rig.bar.app, slot::kMd, &rig.view, CBgmdPaneElement::kViewFlags);
  EXPECT_EQ(bare.GetTransportButtonState(2), 0x8000u);
  EXPECT_EQ(bare.HitTest(10, 10), -1);
  bare.OnUpdate(nullptr, hint::kHintNumber, CUpdateHint(hint::kCategoryAll, HintCode::kPlayingAnimation, 5, SlotNumber(slot::kMd), kindword::kSourceDevice));
  EXPECT_EQ(bare.GetTimerId(), bgmd::kNoTimer);
}

// The pane's transport plays MD-A of the stereo, a press in the track list
// is taken, and the drawn pane is kept for a look.
TEST(BgmdPane, TransportDrivesMdAndPaneDraws) {
  Rig rig;
  ASSERT_TRUE(rig.ok);
  CBgmdPaneElement& p = rig.Pane();
  rig.bar.ClearReceived();
  const POINT play = Centre(p.GetTransport()->GetButtonRect(CPlayTransportPanel::kPlay));
  test::Click(rig.view.GetSafeHwnd(), play.x, play.y);
  ASSERT_TRUE(test::Flush());
  rig.bar.Settle();
  EXPECT_TRUE(rig.view.pressHandled);
  EXPECT_GE(rig.bar.CountReceived("60B000"), 1);

  const POINT list = Centre(p.GetTracks()->GetListRect());
  test::Click(rig.view.GetSafeHwnd(), list.x, list.y);
  ASSERT_TRUE(test::Flush());
  EXPECT_TRUE(rig.view.pressHandled);
  const POINT corner{30, 10};
  test::Click(rig.view.GetSafeHwnd(), corner.x, corner.y);
  ASSERT_TRUE(test::Flush());
  EXPECT_FALSE(rig.view.pressHandled);

  p.SetActive(true);
  rig.view.Repaint();
  Bitmap shot = test::Grab(rig.view.GetSafeHwnd());
  ASSERT_FALSE(shot.IsNull());
  // The pane's grey, the track pane's blue, the current row's blue.
  EXPECT_EQ(shot.GetPixel(200, 30), 0xCCCCCCu);
  EXPECT_EQ(shot.GetPixel(p.GetTrackArea().left + 45, p.GetTrackArea().top + 15), 0xB1675Fu);
  EXPECT_TRUE(shot.SavePng(OutPath("bgmd_pane.png")));
}

}  // namespace

namespace {

// The simulated DVD model: its model is one of the DVD systems, it answers
// the BGMD read with its start value, takes the program's set and reports
// a change made on its front panel.
TEST(BgmdPane, TheDvdModelsBgmdMode) {
  struct Case {
    const char* profile;
    int atStart;
  } const cases[] = {{"dvd-model", 0}, {"dvd-model-bgmd", 1}};
  for (const Case& c : cases) {
    mbtest::BarRig bar(sim::Profile::Named(c.profile), TAVREL_TEST_OUT_DIR);
    ASSERT_TRUE(bar.ok) << c.profile;
    CSystemUnit* unit = bar.Unit();
    EXPECT_TRUE(unit->IsDvdSystem()) << c.profile;
    int on = -1;
    ASSERT_EQ(unit->GetBgmdMode(&on), 0) << c.profile;
    EXPECT_EQ(on, c.atStart) << c.profile;
    // The unit's reports arrive when they arrive: wait for the mode.
    const auto modeBecomes = [&](int wanted) {
      return bar.PumpUntil([&] { return unit->GetBgmdMode(&on) == 0 && on == wanted; });
    };
    ASSERT_EQ(unit->SetBgmdMode(1 - c.atStart), 0) << c.profile;
    EXPECT_TRUE(modeBecomes(1 - c.atStart)) << c.profile;
    bar.Panel(0xC0, 0xD0, {static_cast<std::uint8_t>(c.atStart)});
    EXPECT_TRUE(modeBecomes(c.atStart)) << c.profile;
  }
}

}  // namespace
