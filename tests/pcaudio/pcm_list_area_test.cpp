// The list areas of the split source views over the simulated stereo: the
// music library's (the real library on a player double) and the play
// lists' (a hard-disk model standing in): album rows, keyboard focus, the
// track pane's zones and drags that move tracks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "discdb/disc_database.h"
#include "panes/track_list.h"
#include "pcaudio/pcm_album_selector.h"
#include "pcaudio/pcm_list_area.h"
#include "pcaudio/pcm_tool_bar.h"
#include "pcaudio/pcm_track_pane.h"
#include "pcaudio/pcm_transfer.h"
#include "platform/ui/resources.h"
#include "skin/skin_button.h"
#include "skin/skin_context.h"
#include "sourcewin/list_edit_panel.h"
#include "tests/mainbar/mainbar_rig.h"
#include "tests/pcaudio/library_neighbours.h"
#include "tests/pcaudio/play_list_hd.h"
#include "units/update_hint.h"
#include "tests/common/window_kinds.h"

using namespace plat;

namespace {

constexpr FunctionSlot kLibrarySlot = slot::kMusicLibrary, kHd = slot::kHd;
// Each area carries one of these flag words, and a hint sent with another area's flags is not
// taken, as the animation timer checks below show.
constexpr std::uint32_t kLibraryFlags = kindword::kSourceList, kPlayFlags = kindword::kSourceDevice;

// A window that hands the document's hints to its list area (and tool bar)
// and keeps them, and the mouse messages it was sent.
class AreaView : public Window, public CView {
 public:
  // The areas are created from x 60 to these edges, which leaves the strip on the left for the
  // tool bar.
  static constexpr int kWidth = 620, kHeight = 440;
  ~AreaView() override {
    // The lists' broadcasts must not reach this test's document later.
    if (CSkinContext::GetDocument() == GetDocument()) CSkinContext::SetDocument(nullptr);
    // The view leaves the document first, so no update arrives while its parts go. The bar and the
    // area were made with this view and are dropped while the window still exists.
    if (GetDocument() != nullptr) GetDocument()->RemoveView(this);
    bar.reset();
    area.reset();
    if (GetSafeHwnd()) DestroyWindow();
  }
  bool Open(CAppHost* host) {
    CDocument* doc = host->Document();
    // When the window cannot be created, neither the document nor the skin context has heard of
    // the view, and the rig's ok flag stays false.
    if (!CreateEx(0, "area", WS_POPUP | WS_VISIBLE, 20, 20, kWidth, kHeight, nullptr)) return false;
    doc->AddView(this);
    CSkinContext::SetDocument(doc);
    return true;
  }
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    // Recorded and then still passed on to the base class, so the tests see a click that an
    // element sends to its parent without changing how it is handled.
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP) mouse.push_back({msg, PointFromLParam(lp)});
    if (msg == WM_PAINT && area) {
      PaintDc dc(GetSafeHwnd());
      area->Draw(dc);
      return 0;
    }
    return Window::WindowProc(msg, wp, lp);
  }
  void OnUpdate(CView*, std::intptr_t, const CObject* pHint) override {
    // Updates that carry no CUpdateHint are dropped. The others are copied before they are handed
    // on, so a test can look at them after the broadcast is over.
    const auto* h = dynamic_cast<const CUpdateHint*>(pHint);
    if (h == nullptr) return;
    hints.push_back(*h);
    if (area) area->OnUpdateHint(this, 1, *h);
    if (bar) bar->OnUpdate(this, 1, *h);
  }
  // Matches category and code and ignores the values, so a test that cares about one action clears
  // the hints before it.
  int CountHints(int category, HintCode code) const {
    int n = 0;
    for (const CUpdateHint& h : hints) n += h.m_nCategory == category && h.m_nCode == code ? 1 : 0;
    return n;
  }
  // The list area (and the bar left of it) on a dark ground into a picture.
  bool Save(const std::string& file) {
    // Draws into a bitmap of its own with the same Draw calls a paint uses, so the picture depends
    // neither on a paint message nor on what covers the window.
    Bitmap back = Bitmap::Create(kWidth, kHeight);
    Dc dc = Dc::CreateCompatible();
    dc.SelectBitmap(back);
    dc.FillSolidRect(RECT{0, 0, kWidth, kHeight}, RGB(0x2A, 0x2D, 0x32));
    if (bar) bar->Draw(dc);
    if (area) area->Draw(dc);
    return back.SavePng(std::string(TAVREL_TEST_OUT_DIR) + "/" + file);
  }
  struct Press {
    UINT msg;
    POINT at;
  };
  std::unique_ptr<CPcmListArea> area;
  std::unique_ptr<CPcmToolBar> bar;
  std::vector<CUpdateHint> hints;
  std::vector<Press> mouse;
};

// The middle of a shown row of the pane's track list.
POINT RowPoint(CPcmTrackPane& pane, int row) {
  // Rows count from 1. The middle line still belongs to the row's upper half, so drags that mean
  // the lower half add 2 to y.
  RECT rc;
  pane.GetTrackList()->GetRowRect(row, &rc);
  return POINT{rc.left + 40, (rc.top + rc.bottom) / 2};
}

// --------------------------------------------------------------- library

struct LibraryRig {
  // The neighbours must be set before CreateComponents, which fills in the library that is checked
  // right after it. Any step that fails leaves ok false, and each test asserts it first.
  explicit LibraryRig(bool realFiles = false) : bar(sim::Profile::Named("k704vt"), TAVREL_TEST_OUT_DIR) {
    if (!bar.ok) return;
    n.realFiles = realFiles;
    testparts::SetNeighbours(bar.app, &n);
    if (bar.doc->CreateComponents() != 0 || n.library == nullptr) return;
    ok = view.Open(&bar.app);
  }
  ~LibraryRig() { testparts::SetNeighbours(bar.app, nullptr); }
  // Registers files of the given names in the library's album.
  void AddTracks(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      const std::string path = std::string(TAVREL_TEST_OUT_DIR) + "/" + name;
      // Four zero bytes hold no playable audio, so the length of 61 seconds is given to the player
      // double under the same path before the library registers the file.
      musictest::WriteBytes(path, {0, 0, 0, 0});
      n.files->lengthMs[path] = 61000;
      ASSERT_EQ(n.library->RegisterFile(path, 0), 0) << name;
    }
  }
  void OpenArea() {
    view.area = std::make_unique<CPcmListArea>(&bar.app, kLibrarySlot, &view, kLibraryFlags);
    view.area->Create(listmode::kTitle, 60, 0, AreaView::kWidth, AreaView::kHeight);
  }
  std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    // Read from the library and not from the rows on screen, so the tests check the order that was
    // stored. Track numbers start at 1.
    const int album = view.area->m_nCurrentItem;
    for (int t = 1; t <= n.library->GetTrackCount(album); ++t) {
      std::string text;
      n.library->GetTrackTitle(kTextSecond, t, &text, album);
      titles.push_back(text);
    }
    return titles;
  }
  // Members are destroyed in reverse order: the view leaves the document while the bar rig still
  // has it, and the neighbours outlast both.
  musictest::LibraryNeighbours n;
  mbtest::BarRig bar;
  AreaView view;
  bool ok = false;
};

TEST(PcmAlbumSelector, RowNamesFollowTheSlotCount) {
  LibraryRig rig;
  ASSERT_TRUE(rig.ok);
  struct Case {
    const char* name;
    FunctionSlot source;  // whose disc slots the rows show
    std::vector<std::string> rows;
  };
  CDiscDeck* cd = GetSourceDevice(&rig.bar.app, slot::kCd);
  ASSERT_NE(cd, nullptr);
  std::vector<std::string> numbered;
  for (int i = 1; i <= cd->GetDiscSlotCount(); ++i) numbered.push_back("MUSIC LIB" + std::to_string(i));
  // With a single CD slot the row would have no number, and the second case would prove nothing.
  ASSERT_GT(numbered.size(), 1u);
  const Case cases[] = {
      {"the library's one slot", kLibrarySlot, {"MUSIC LIB"}},
      {"several slots are numbered", slot::kCd, numbered},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPcmAlbumSelector sel(&rig.bar.app, &rig.bar.app, c.source, &rig.view, kLibraryFlags);
    sel.Attach();
    sel.SetBounds(10, 20, 90, 200);
    std::vector<std::string> rows;
    for (int i = 0; i < sel.GetRowCount(); ++i) rows.push_back(sel.RowText(i));
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(sel.GetSelectedRow(), 0);
    EXPECT_EQ(sel.Rows()[0] & selector::kSelected, selector::kSelected);
    // Rows are 17 high and start at y 20. With one row, y 36 is its last line and y 37 lies below
    // it. HitTestRow and GetSelectedRow count from 0, while GetRowRect and GetFocusRow count from
    // 1.
    EXPECT_EQ(sel.HitTestRow(50, 20 + 17 * static_cast<int>(c.rows.size()) - 1),
              static_cast<int>(c.rows.size()) - 1);
    EXPECT_EQ(sel.HitTestRow(50, 20 + 17 * static_cast<int>(c.rows.size())), -1) << "below the last row";
    // An item naming no row lights none.
    sel.SetCurrentItem(static_cast<int>(c.rows.size()));
    EXPECT_EQ(sel.GetSelectedRow(), -1);
    for (std::uint16_t w : sel.Rows()) EXPECT_EQ(w & selector::kSelected, 0);
  }
  // The row colours: lit rows, plain rows and a mode passed through.
  EXPECT_EQ(selector::GetRowColour(0x802, 1), 0xB1675Fu);
  EXPECT_EQ(selector::GetRowColour(0x2, 1), 0xCCCCCCu);
  EXPECT_EQ(selector::GetRowColour(0x800, 0), 0xFFFFFFu);
  EXPECT_EQ(selector::GetRowColour(0x2, 0), 0u);
  // A mode that is neither 0 nor 1 is taken as the colour itself.
  EXPECT_EQ(selector::GetRowColour(0x2, 0x123456), 0x123456u);
}

// The keyboard focus: it enters on the selected row (hint 136), stops at
// both ends, leaves on 134, and hint 141 clicks the focused row only with
// value 0.
TEST(PcmAlbumSelector, FocusStopsAtTheEndsAndClicksOnlyOnHint141WithValueZero) {
  LibraryRig rig;
  ASSERT_TRUE(rig.ok);
  CPcmAlbumSelector sel(&rig.bar.app, &rig.bar.app, slot::kCd, &rig.view, kLibraryFlags);
  sel.Attach();
  sel.SetBounds(10, 20, 90, 200);
  const int rows = sel.GetRowCount();
  // Three rows or more, so that row 2, where the focus enters, is neither the first nor the last.
  ASSERT_GT(rows, 2);
  // Hints go straight to the selector and not through the document, so each step acts on this
  // element alone.
  auto hint = [&](HintCode code, int value) { sel.OnUpdateHint(nullptr, 1, CUpdateHint(hint::kCategoryAll, code, value)); };
  hint(srchint::kKeyNext, 0);
  EXPECT_EQ(sel.GetFocusRow(), 0) << "no focus: nothing moves";
  hint(srchint::kFocusEnters, -3);
  EXPECT_EQ(sel.GetFocusRow(), 0) << "another element's id";
  // Item 1 counts from 0 and the focus row from 1, so the focus enters on row 2. Focus row 0 means
  // that the element has no focus.
  sel.SetCurrentItem(1);
  hint(srchint::kFocusEnters, selector::kFocusId);
  EXPECT_EQ(sel.GetFocusRow(), 2);
  EXPECT_EQ(rig.bar.doc->GetFocusHighlight().GetId(), selector::kFocusId);
  // Row 2 spans x 10 to 90 and y 37 to 54, from the top at 20 and a height of 17. The highlight
  // lies 2 pixels outside it on each side, which gives 8, 35, 92, 56.
  EXPECT_EQ(rig.bar.doc->GetFocusHighlight().GetRect(), (RECT{8, 35, 92, 56}));
  hint(srchint::kKeyPrevious, 0);
  hint(srchint::kKeyPrevious, 0);
  EXPECT_EQ(sel.GetFocusRow(), 1) << "stops on the first row";
  // Two steps more than there are rows, so the focus is pushed against the last row and would show
  // a wrap to the first.
  for (int i = 0; i < rows + 2; ++i) hint(srchint::kKeyNext, 0);
  EXPECT_EQ(sel.GetFocusRow(), rows) << "stops on the last row";

  struct Case {
    int value;
    bool clicks;
  };
  // Value 1 comes first: it must send nothing and leave the focus on the last row, which the case
  // with value 0 then clicks.
  for (const Case c : {Case{1, false}, Case{0, true}}) {
    SCOPED_TRACE(c.value);
    rig.view.mouse.clear();
    hint(srchint::kActivate, c.value);
    // The click reaches the view as window messages, so they must be handled before the recorded
    // presses are read.
    rig.bar.Settle();
    if (!c.clicks) {
      EXPECT_TRUE(rig.view.mouse.empty());
      continue;
    }
    ASSERT_EQ(rig.view.mouse.size(), 2u);
    const RECT last = sel.GetRowRect(rows);
    EXPECT_EQ(rig.view.mouse[0].msg, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(rig.view.mouse[1].msg, static_cast<UINT>(WM_LBUTTONUP));
    EXPECT_EQ(rig.view.mouse[0].at, (POINT{last.left + 2, last.top + 2}));
  }
  hint(srchint::kFocusLeavesBack, 0);
  EXPECT_EQ(sel.GetFocusRow(), 0);
  hint(srchint::kActivate, 0);
  KeyHotSpot spots[3]{};
  // The stop is written at the index passed in, 1, and the result 2 is the next free index, so
  // several elements can fill one array in turn.
  EXPECT_EQ(sel.AddFocusStop(spots, 1, 1), 2);
  EXPECT_EQ(spots[1].id, selector::kFocusId);
  EXPECT_EQ(sel.GetFocusRow(), 2) << "value 1 gives the selected row the focus";
}

TEST(PcmTrackPane, ZonesAndDraggedRows) {
  LibraryRig rig;
  ASSERT_TRUE(rig.ok);
  rig.AddTracks({"a.wav", "b.wav", "c.wav"});
  CPcmTrackPane pane(&rig.bar.app, &rig.bar.app, kLibrarySlot, &rig.view, kLibraryFlags);
  pane.SetRect(100, 50, 400, 350);
  EXPECT_EQ(pane.HitTest(200, 100), -1) << "before the parts exist";
  int from = 0, to = 0;
  // Without parts both rows come back as -1, overwriting the zeros they started with.
  pane.HitTestRows(200, 100, 200, 120, &from, &to);
  EXPECT_EQ((std::pair{from, to}), (std::pair{-1, -1}));
  pane.CreateParts(listmode::kTitle);
  // The rectangle is set again because the parts did not exist at the first call and still need
  // their places.
  pane.SetRect(100, 50, 400, 350);
  pane.SetCurrentItem(rig.n.library->GetCurrentDisc());
  // The list lies 6 pixels inside the pane at the sides, 17 below its top and 33 above its bottom:
  // 100 + 6, 50 + 17, 400 - 6 and 350 - 33.
  EXPECT_EQ(pane.GetListRect(), (RECT{106, 67, 394, 317}));
  EXPECT_EQ(pane.GetTimeRect(), (RECT{106, 330, 394, 348}));
  struct Zone {
    POINT at;
    int code;
  };
  for (const Zone z : {Zone{{200, 100}, 2}, Zone{{200, 340}, 3}, Zone{{102, 60}, 2048}})
    EXPECT_EQ(pane.HitTest(z.at.x, z.at.y), z.code) << z.at.x << "," << z.at.y;
  ASSERT_EQ(pane.GetTrackList()->GetRowCount(), 3);
  const POINT r1 = RowPoint(pane, 1), r3 = RowPoint(pane, 3);
  struct Drag {
    const char* name;
    POINT start, end;
    int from, to;
  };
  // For a downward drag the target is the place the track ends up in: the lower half of row 3
  // gives 3, after that row, and its upper half gives 2, before it. A start outside the list voids
  // both numbers, an end outside voids just the target.
  const Drag drags[] = {
      {"row 1 into row 3's lower half", r1, POINT{r3.x, r3.y + 2}, 1, 3},
      {"row 1 onto row 3's middle line (its upper half)", r1, r3, 1, 2},
      {"start outside the list, end inside", POINT{102, 60}, r3, -1, -1},
      {"end outside the list", r1, POINT{102, 60}, 1, -1},
  };
  for (const Drag& d : drags) {
    SCOPED_TRACE(d.name);
    // The variable holds the first visible row when the call is made and the dragged row when it
    // returns, so it is loaded again for each drag.
    from = pane.GetFirstVisibleRow();
    pane.HitTestRows(d.start.x, d.start.y, d.end.x, d.end.y, &from, &to);
    EXPECT_EQ((std::pair{from, to}), (std::pair{d.from, d.to}));
  }
}

// A drag inside the library album moves the track; drops on its own row,
// below the rows (no row: 0) or outside the list move nothing.
TEST(PcmListArea, ADragMovesALibraryTrackAndOtherDropsMoveNothing) {
  LibraryRig rig;
  ASSERT_TRUE(rig.ok);
  rig.AddTracks({"one.wav", "two.wav", "three.wav"});
  rig.OpenArea();
  CPcmListArea& area = *rig.view.area;
  ASSERT_EQ(rig.Titles(), (std::vector<std::string>{"one.wav", "two.wav", "three.wav"}));
  CPcmTrackPane& pane = *area.Pane();
  ASSERT_EQ(pane.GetTrackList()->GetRowCount(), 3);
  // Taken once for all drops: a move changes which title a row shows, not where the row lies.
  const POINT r1 = RowPoint(pane, 1), r2 = RowPoint(pane, 2), r3 = RowPoint(pane, 3);
  const RECT list = pane.GetListRect();
  // This point is inside the list's rectangle but on no row, while the next one is left of the
  // pane and still inside the area's frame.
  const POINT scrollBar{list.right - 4, r2.y};
  const POINT outside{area.GetFrameRect().left + 3, r2.y};
  struct Drop {
    const char* name;
    POINT start, end;
    std::vector<std::string> titles;
  };
  const std::vector<std::string> same{"one.wav", "two.wav", "three.wav"};
  // The drops build on each other. After the fifth the order is two, three, one, so row 1 in the
  // sixth is "two"; moved to place 2 it gives three, two, one.
  const Drop drops[] = {
      {"onto its own row", r2, r2, same},
      {"onto the scroll bar (row 0)", r1, scrollBar, same},
      {"outside the list", r1, outside, same},
      {"from outside the pane", outside, r3, same},
      // Into row 3's lower half: after it (its middle line belongs to the
      // upper half, before it).
      {"row 1 onto row 3", r1, POINT{r3.x, r3.y + 2}, {"two.wav", "three.wav", "one.wav"}},
      {"row 1 onto row 3's middle line", r1, r3, {"three.wav", "two.wav", "one.wav"}},
  };
  for (const Drop& d : drops) {
    SCOPED_TRACE(d.name);
    // BeginDrag returns 1 only for a start inside the pane. The drop is made even after a refused
    // start and must then change nothing.
    ASSERT_EQ(area.BeginDrag(MK_LBUTTON, d.start.x, d.start.y), listarea::InPane(area.HitTest(d.start.x, d.start.y)) ? 1 : 0);
    area.DragOver(d.end.x, d.end.y);
    area.OnDrop(d.start.x, d.start.y, d.end.x, d.end.y);
    // The library's reports are delivered before the titles are compared and before the next drop
    // starts.
    rig.n.PumpLibrary();
    EXPECT_EQ(rig.Titles(), d.titles);
  }
}

TEST(PcmListArea, ZonesHintsAndColumnModes) {
  LibraryRig rig;
  ASSERT_TRUE(rig.ok);
  rig.AddTracks({"one.wav"});
  // This area is constructed but Create is not called on it, so it has no selector or pane to hit.
  CPcmListArea bare(&rig.bar.app, kLibrarySlot, &rig.view, kLibraryFlags);
  EXPECT_EQ(bare.HitTest(300, 200), -1) << "no parts yet";
  rig.OpenArea();
  CPcmListArea& area = *rig.view.area;
  const RECT f = area.GetFrameRect();
  // The height of 17 is one row: the library's selector is as tall as its rows, unlike the play
  // lists' fixed one.
  EXPECT_EQ(area.GetSelectorRect(), (RECT{f.left + 7, f.top + 71, f.left + 80, f.top + 88})) << "one row";
  const RECT pane = area.GetPaneRect();
  struct Zone {
    const char* name;
    POINT at;
    int zone;
  };
  const RECT list = area.Pane()->GetListRect();
  const RECT time = area.Pane()->GetTimeRect();
  // The high part names the region and the low part is the pane's own code: 0x202 is the pane,
  // 0x200, with its list code 2, and 0x203 is the pane with its time code 3.
  const Zone zones[] = {
      {"track list", {list.left + 20, list.top + 5}, 0x202},
      {"time display", {time.left + 20, time.top + 5}, 0x203},
      {"pane frame", {pane.left + 2, pane.top + 2}, 0x200},
      {"selector", {f.left + 20, f.top + 75}, 0x100},
      {"caption", {f.left + 20, f.top + 25}, 0x800},
  };
  for (const Zone& z : zones) EXPECT_EQ(area.HitTest(z.at.x, z.at.y), z.zone) << z.name;

  // Hints of a foreign category are ignored; 113 sets the animation timer.
  area.OnUpdateHint(nullptr, 1, CUpdateHint(3, HintCode::kPlayingAnimation, 77, SlotNumber(kLibrarySlot), kLibraryFlags));
  EXPECT_EQ(area.GetAnimationTimer(), listarea::kNoTimer);
  // The category and the slot fit, but the flags are those of the play lists' area, so the timer
  // must stay unset.
  area.OnUpdateHint(nullptr, 1, CUpdateHint(20, HintCode::kPlayingAnimation, 77, SlotNumber(kLibrarySlot), kindword::kSourceDevice));
  EXPECT_EQ(area.GetAnimationTimer(), listarea::kNoTimer) << "another area's flags";
  area.OnUpdateHint(nullptr, 1, CUpdateHint(20, HintCode::kPlayingAnimation, 77, SlotNumber(kLibrarySlot), kLibraryFlags));
  EXPECT_EQ(area.GetAnimationTimer(), 77u);

  // The same three switches mean different modes with one line and with two: 0, 1, 1 gives kThird
  // in one line and kFileOverThird in two. The last row matches no mode and expects the word left
  // by the row before it, so these two must stay in this order.
  struct Mode {
    int a, b, c, twoLine;
    TitleMode word;
  };
  const Mode modes[] = {
      {1, 0, 0, 0, listmode::kTitle},          {1, 0, 1, 0, listmode::kTitleWithThird},
      {0, 1, 0, 0, listmode::kFileName},       {0, 1, 1, 0, listmode::kThird},
      {0, 0, 1, 1, listmode::kThirdTwoLines},  {0, 1, 1, 1, listmode::kFileOverThird},
      {1, 0, 1, 1, listmode::kTitleOverThird}, {1, 1, 0, 1, listmode::kTitleOverFile},
      {1, 1, 1, 0, listmode::kTitleOverFile} /* unknown: the mode stays */,
  };
  for (const Mode& m : modes) {
    // The last argument 0 changes the mode without telling the views. The nine calls made here
    // must leave no hint, which is why the count after the announced change is exactly 1.
    if (m.twoLine == 1) area.SetTitleColumnModeTwoLine(m.a, m.b, m.c, 0);
    else area.SetTitleColumnMode(m.a, m.b, m.c, 0);
    EXPECT_EQ(area.GetColumnMode(), m.word) << m.a << m.b << m.c << m.twoLine;
  }
  area.SetTitleColumnMode(0, 1, 0, 1);
  EXPECT_EQ(area.Pane()->GetTrackList()->GetModeWord(), listmode::kFileName);
  EXPECT_EQ(rig.view.CountHints(hint::kCategoryMusicLibrary, HintCode::kTextsChanged), 1)
      << "the change announced to the library's views";
  // The change goes out under the library's category alone, so views of other sources are not
  // asked to reread their texts.
  EXPECT_EQ(rig.view.CountHints(hint::kCategoryAll, HintCode::kTextsChanged), 0);
}

// The picture: the strip's register button left of the library's area.
TEST(PcmListArea, LibraryAreaWithToolBarPicture) {
  LibraryRig rig;
  ASSERT_TRUE(rig.ok);
  rig.AddTracks({"Morning Tide.wav", "Harbour Lights.wav", "Slow River.wav", "Quiet Hours.wav"});
  rig.OpenArea();
  rig.view.bar = std::make_unique<CPcmToolBar>(&rig.bar.app, &rig.bar.app, slot::kAudioFile, &rig.view, dispflag::kSourceWindow);
  rig.view.bar->Create(10, 0, 53, AreaView::kHeight);
  rig.view.area->SetHeaderFlag(1);
  // The picture is written for a person to look at and is not compared with a stored one; the test
  // only needs the saving to succeed.
  EXPECT_TRUE(rig.view.Save("pcm_list_area.png"));

  // Redrawing one side of the pane's frame leaves its inside alone.
  Bitmap back = Bitmap::Create(AreaView::kWidth, AreaView::kHeight);
  Dc dc = Dc::CreateCompatible();
  dc.SelectBitmap(back);
  rig.view.area->Draw(dc);
  const RECT pane = rig.view.area->GetPaneRect();
  // Sample points near two opposite corners and in the centre, far enough from the edges that no
  // side of the frame covers them.
  const std::vector<POINT> inside{{pane.left + 30, pane.top + 40}, {(pane.left + pane.right) / 2, (pane.top + pane.bottom) / 2},
                                  {pane.right - 30, pane.bottom - 30}};
  std::vector<COLORREF> before;
  for (const POINT& p : inside) before.push_back(dc.GetPixel(p.x, p.y));
  for (int kind = 0; kind <= 3; ++kind) {
    // Each of the kinds 0 to 3 is painted over the last, and the samples are compared after each,
    // so the message names the kind that first spilled into the pane.
    rig.view.area->Pane()->DrawSkinPart(kind, &dc);
    for (std::size_t i = 0; i < inside.size(); ++i) EXPECT_EQ(dc.GetPixel(inside[i].x, inside[i].y), before[i]) << kind;
  }
}

// ------------------------------------------------------ registration

// A PC function that refuses titles marked as double-byte ("JP:...").
class RefusingPc : public CPcFunctionApi {
 public:
  int Enable(int) override { return 0; }
  // Searching backwards from position 0 can match only at the start of the text, so "JP:Kaze" is
  // refused, while a title with "JP:" further in would pass.
  int IsSingleByteText(const std::string& text) const override { return text.rfind("JP:", 0) == 0 ? 0 : 1; }
};

// Tracks of a File Album of the music files go into the library's album
// with their titles; a title the library refuses becomes "Tr%3d:"; nothing
// goes while the library plays, or from another source.
TEST(PcmTransfer, FileAlbumTracksAreRegisteredInTheLibraryWithTheirTitles) {
  // Each case gets a rig of its own, so the library's album starts empty and holds afterwards just
  // what this case put there.
  struct Case {
    const char* name;
    FunctionSlot source;
    bool whole;
    bool playing;
    std::vector<std::string> titles;  // the library album afterwards
    int boxes;
  };
  const Case cases[] = {
      {"the whole album", slot::kAudioFile, true, false, {"Dawn Song", "JP:Kaze", "Night Song"}, 0},
      {"chosen tracks", slot::kAudioFile, false, false, {"Dawn Song", "Night Song"}, 0},
      {"another source's record", slot::kHd, true, false, {}, 0},
      {"refused while the library plays", slot::kAudioFile, true, true, {"Old.wav"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LibraryRig rig(true);
    ASSERT_TRUE(rig.ok);
    ASSERT_NE(rig.n.fileDeck, nullptr);
    const int album = rig.n.fileDeck->CreateFileAlbum(-1);
    ASSERT_GE(album, 0);
    const char* titles[] = {"Dawn Song", "JP:Kaze", "Night Song"};
    for (int i = 0; i < 3; ++i) {
      const std::string path = std::string(TAVREL_TEST_OUT_DIR) + "/song" + std::to_string(i) + ".wav";
      musictest::WriteBytes(path, {0, 0, 0, 0});
      rig.n.files->lengthMs[path] = 30000;
      ASSERT_EQ(rig.n.fileDeck->RegisterFile(path, album), 0);
      // The titles are set on the file album, so a registered track that shows one of them must
      // have taken it from there and not from its file name.
      ASSERT_EQ(rig.n.fileDeck->SetTrackTitle(0, i + 1, titles[i], album), 0);
    }
    const int libraryAlbum = rig.n.library->GetCurrentDisc();
    if (c.playing) {
      // Only this case puts a track into the library beforehand: something must be playing for the
      // registration to be refused.
      rig.AddTracks({"Old.wav"});
      ASSERT_EQ(rig.n.library->PlayDisc(libraryAlbum, 1), 0);
      rig.n.PumpLibrary();
    }
    // The refusing PC function is put in place after the file album has its titles, so it judges
    // those that go on to the library.
    RefusingPc pc;
    rig.n.pc = &pc;
    // Catches message boxes and answers OK, so the refusal cannot stop the run, and keeps their
    // texts for the checks.
    panetest::Boxes boxes(IDOK);
    const std::vector<int> tracks = c.whole ? pcmtransfer::ChosenTracks(rig.n.fileDeck, album, true)
                                            : std::vector<int>{1, 3};
    const int done = pcmtransfer::RegisterInLibrary(&rig.bar.app, c.source, album, tracks, libraryAlbum);
    // The PC function is a local object that is destroyed before the rig, so the neighbours must
    // let go of it here.
    rig.n.pc = nullptr;
    // The result is the number of tracks registered, 0 when the source is not the audio files, and
    // -1 when the playing library refuses.
    EXPECT_EQ(done, c.playing ? -1 : c.source == slot::kAudioFile ? static_cast<int>(c.titles.size()) : 0);
    ASSERT_EQ(boxes.texts.size(), static_cast<std::size_t>(c.boxes));
    if (c.boxes == 1) {
      EXPECT_EQ(boxes.texts[0], "Music files cannot be registered while playback is in progress. \nStop playback and then register the files.");
    }
    std::vector<std::string> shown;
    for (int t = 1; t <= rig.n.library->GetTrackCount(libraryAlbum); ++t) {
      std::string text;
      rig.n.library->GetTrackTitle(0, t, &text, libraryAlbum);
      shown.push_back(text);
    }
    std::vector<std::string> expected = c.titles;
    // The refused title is replaced by one made from its track number: 2, padded to three places,
    // gives "Tr  2:".
    for (std::string& t : expected)
      if (t == "JP:Kaze") t = pcmtransfer::FallbackTitle(2);
    // Here the check is that one track is left, so nothing was added. An empty list would fail as
    // well, since the expected list then holds one empty title.
    if (c.playing) expected = {shown.empty() ? "" : shown[0]};
    EXPECT_EQ(shown, expected);
    // Each registered track announces one selection to the library's views, so the hints equal the
    // titles: 3 for the whole album, 2 for the chosen tracks.
    EXPECT_EQ(rig.view.CountHints(hint::kCategoryMusicLibrary, HintCode::kItemSelected), c.playing || c.source != slot::kAudioFile ? 0 : static_cast<int>(c.titles.size()));
  }
  EXPECT_EQ(pcmtransfer::FallbackTitle(7), "Tr  7:");
}

// ------------------------------------------------------------ play lists

using PlayHd = musictest::PlayListHd;
using PlayNeighbours = musictest::PlayListNeighbours;

// Like the library's rig, but with a hard-disk unit in the stereo and the area opened at once, so
// ok also means that the area exists.
struct PlayRig {
  // Static because it supplies the argument for a member while the rig is still being built. If
  // the text does not parse, the test is marked failed and a named profile takes its place, so
  // building can go on.
  static sim::Profile Profile() {
    std::string error;
    auto p = sim::Profile::Parse("model HXR-K704VT\nunits main cd md-a tuner timer hd\n"
                                 "info main 15 05 00 00 00 00 09 00 00 00\nfunction cd\n",
                                 &error);
    EXPECT_TRUE(p) << error;
    return p ? *p : sim::Profile::Named("k704vt");
  }
  PlayRig() : bar(Profile(), TAVREL_TEST_OUT_DIR) {
    if (!bar.ok) return;
    testparts::SetNeighbours(bar.app, &n);
    if (bar.doc->CreateComponents() != 0 || n.play == nullptr) return;
    if (!view.Open(&bar.app)) return;
    view.area = std::make_unique<CPlayListArea>(&bar.app, kHd, &view, kPlayFlags);
    view.area->Create(std::nullopt, 60, 0, AreaView::kWidth, AreaView::kHeight);
    ok = true;
  }
  ~PlayRig() { testparts::SetNeighbours(bar.app, nullptr); }
  PlayNeighbours n;
  mbtest::BarRig bar;
  AreaView view;
  bool ok = false;
};

TEST(PlayListArea, RowsClicksAndDrags) {
  PlayRig rig;
  ASSERT_TRUE(rig.ok);
  CPcmListArea& area = *rig.view.area;
  CPcmAlbumSelector& sel = *area.Selector();
  std::vector<std::string> rows;
  for (int i = 0; i < sel.GetRowCount(); ++i) rows.push_back(sel.RowText(i));
  EXPECT_EQ(rows, (std::vector<std::string>{"Album501", "Album502", "Album503", "Album504"}));
  EXPECT_EQ(area.m_nCurrentItem, 501) << "the first play list";
  EXPECT_EQ(sel.GetSelectedRow(), 0);
  // Four rows of 17 would need 68, but the play lists' selector keeps its height, so there is
  // empty ground below the rows that can be pressed.
  EXPECT_EQ(area.GetSelectorRect().bottom, area.GetFrameRect().top + 241) << "fixed height";
  EXPECT_EQ(area.Pane()->GetTrackList()->GetRowCount(), 5);

  // A press on another row selects it (hint 7 with the album); on the
  // current row or below the rows nothing is sent.
  struct Press {
    const char* name;
    int row;  // 1-based; 0 below the last row
    int sent;
    int current;
  };
  const Press presses[] = {
      {"the current row", 1, 0, 501},
      {"below the last row", 0, 0, 501},
      {"the second row", 2, 1, 502},
  };
  for (const Press& p : presses) {
    SCOPED_TRACE(p.name);
    // Row 0 of the table stands for the place where one more row would be, which GetRowRect gives
    // for a number one past the last.
    const RECT rc = sel.GetRowRect(p.row == 0 ? sel.GetRowCount() + 1 : p.row);
    rig.view.hints.clear();
    // A press inside the selector returns 1 even when it hits no row. It may return 0 only where
    // the point has already left the selector's rectangle.
    EXPECT_EQ(area.OnLButtonDown(MK_LBUTTON, rc.left + 20, rc.top + 5), p.row == 0 && rc.top + 5 >= area.GetSelectorRect().bottom ? 0 : 1);
    EXPECT_EQ(rig.view.CountHints(GetSourceFunctionCode(kHd), HintCode::kItemSelected), p.sent);
    EXPECT_EQ(area.m_nCurrentItem, p.current);
  }
  EXPECT_EQ(sel.GetSelectedRow(), 1);
  ASSERT_EQ(area.Pane()->GetTrackList()->GetRowCount(), 2);
  const POINT r1 = RowPoint(*area.Pane(), 1), r2 = RowPoint(*area.Pane(), 2);
  // Row 2 dropped on row 1 is one move inside album 502. The drop of row 1 on itself must add
  // nothing, so the double has recorded exactly one move.
  area.BeginDrag(MK_LBUTTON, r2.x, r2.y);
  area.OnDrop(r2.x, r2.y, r1.x, r1.y);
  area.BeginDrag(MK_LBUTTON, r1.x, r1.y);
  area.OnDrop(r1.x, r1.y, r1.x, r1.y);
  EXPECT_EQ(rig.n.play->moves, (std::vector<std::array<int, 4>>{{502, 2, 502, 1}}));
}

// A row dragged over the list-edit panel's delete button shows it pressed;
// a drop on another of its buttons (no move between) lets it come up.
TEST(PlayListArea, ADropBesideTheDeleteButtonLetsItComeUp) {
  PlayRig rig;
  ASSERT_TRUE(rig.ok);
  CPcmListArea& area = *rig.view.area;
  CListEditPanel& panel = *area.EditPanel();
  const auto centre = [](const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; };
  const POINT del = centre(panel.GetButtonRect(CListEditPanel::kDeleteRegistration));
  POINT other{-1, -1};
  // Takes the first other button that is shown and that the area itself reports as its edit panel.
  // The x of -1 marks "none yet", ends the search once a button is found, and fails the assertion
  // if none is.
  for (int i = 0; i < panel.ButtonCount() && other.x < 0; ++i) {
    const POINT p = centre(panel.GetButtonRect(i));
    if (i != CListEditPanel::kDeleteRegistration && panel.IsButtonShown(i) &&
        area.HitTest(p.x, p.y) == listarea::kZoneEditPanel)
      other = p;
  }
  ASSERT_GE(other.x, 0) << "another button of the list-edit panel shows";
  const POINT r1 = RowPoint(*area.Pane(), 1);
  area.BeginDrag(MK_LBUTTON, r1.x, r1.y);
  area.DragOver(del.x, del.y);
  const auto pressed = [&] {
    return (panel.Button(CListEditPanel::kDeleteRegistration).GetState() & CSkinButton::kPressed) != 0;
  };
  // The button must be down before the drop; otherwise the last check would pass without the drop
  // having done anything.
  ASSERT_TRUE(pressed());
  // No DragOver for the new point comes first, so the drop alone has to release the button.
  area.OnDrop(r1.x, r1.y, other.x, other.y);
  EXPECT_FALSE(pressed());
}

// Tracks of a hard-disk album go to a play list: the whole album as track
// 0, one track at the list's end, several in one request with their bits,
// those beyond the set's 384 one by one; nothing while the list plays.
TEST(PcmTransfer, HardDiskTracksAreAddedToAPlayList) {
  // Each add is recorded as source album, track, play list and place in the list. List 502 holds
  // two tracks, so its end is place 3, and a whole album goes as track 0 to place 0.
  struct Case {
    const char* name;
    std::vector<int> tracks;
    bool whole;
    int playing;  // the list the unit plays (0: none)
    std::vector<std::array<int, 4>> adds;
    std::vector<int> setTracks;  // the one set request's tracks
  };
  // Tracks up to 384 go into the set when several are chosen. With 3, 5, 385 and 400 the set
  // carries 3 and 5, and two single adds follow for the others.
  const Case cases[] = {
      {"whole album", {}, true, 0, {{7, 0, 502, 0}}, {}},
      {"one track at the end", {4}, false, 0, {{7, 4, 502, 3}}, {}},
      {"several in one request", {2, 9, 384}, false, 0, {}, {2, 9, 384}},
      {"beyond the set one by one", {3, 5, 385, 400}, false, 0, {{7, 385, 502, 3}, {7, 400, 502, 3}}, {3, 5}},
      {"nothing chosen", {}, false, 0, {}, {}},
      {"the list plays", {4}, false, 502, {}, {}},
      {"another list plays", {4}, false, 503, {{7, 4, 502, 3}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayRig rig;
    ASSERT_TRUE(rig.ok);
    PlayHd& hd = *rig.n.play;
    // Playing alone does not block an add: with 502 as the target, playing 502 stops it, while
    // playing 503 does not.
    if (c.playing != 0) {
      hd.current = c.playing;
      hd.state = PlayState::kPlay;
    }
    // The result is 0 in every case, also when nothing was added, so the recorded requests have to
    // show what happened.
    EXPECT_EQ(pcmtransfer::AddToPlayList(&hd, 7, 502, c.tracks, c.whole), 0);
    EXPECT_EQ(hd.adds, c.adds);
    if (c.setTracks.empty()) {
      EXPECT_TRUE(hd.sets.empty());
      continue;
    }
    ASSERT_EQ(hd.sets.size(), 1u);
    const auto& [set, list] = hd.sets[0];
    EXPECT_EQ(list, 502);
    EXPECT_EQ(set.album, 7);
    EXPECT_EQ(set.count, c.setTracks.size());
    std::vector<int> inSet;
    // Track k is bit (k - 1) % 8 of byte (k - 1) / 8: track 9 is bit 0 of byte 1, and 384 is bit 7
    // of byte 47. The loop runs on to 400, into bytes 48 and 49, to find bits set past the end.
    for (int k = 1; k <= 400; ++k)
      if (k <= 400 && (set.bits[(k - 1) / 8] >> ((k - 1) % 8) & 1) != 0) inSet.push_back(k);
    EXPECT_EQ(inSet, c.setTracks);
    EXPECT_EQ(set.bits[48] | set.bits[49], 0) << "the two bytes after the set";
  }
}

TEST(PlayListArea, PlayListAreaPicture) {
  PlayRig rig;
  ASSERT_TRUE(rig.ok);
  // The play lists have a tool bar class of their own, held through the same pointer as the
  // library's, so Save draws either one left of the area.
  rig.view.bar = std::make_unique<CPlayToolBar>(&rig.bar.app, &rig.bar.app, kHd, &rig.view, kPlayFlags);
  rig.view.bar->Create(10, 0, 53, AreaView::kHeight);
  EXPECT_TRUE(rig.view.Save("play_list_area.png"));
}

}  // namespace
