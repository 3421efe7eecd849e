// Per-frame costs of the skinned list: repainting the visible page of a
// 1,000-row list (rows drawn into the back buffer, copied to the window),
// and scrolling it by one row (the bar's step: rows redrawn, list area
// copied, scroll hint sent).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "res/res.h"
#include "skin/scroll_bar.h"
#include "skin/skin_context.h"
#include "skin/skin_list.h"

using namespace plat;

namespace {

constexpr int kW = 420, kH = 400;  // 25 rows of 16 pixels

// Runs its setup once per process, however many fixtures are made. The resources are installed
// before the skin sheets are loaded.
void App() {
  static int argc = 1;
  static char name[] = "skin_bench";
  static char* argv[] = {name, nullptr};
  static Application* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    auto* a = new Application(argc, argv);
    res::Install();
    CSkinContext::LoadSkinSheets();
    return a;
  }();
  (void)app;
}

// A list of rows held in memory, drawn with every cell of the base.
class BenchList : public CSkinListBase {
 public:
  struct Row {
    int state;
    std::string title;
    int time;
  };
  std::vector<Row> rows;
  // Builds all 1,000 rows up front. The accessors below check against the same literal 1000, so a
  // change of the row count has to be made in each of them.
  BenchList(Window* view, Dc* back) : CSkinListBase(view, RGB(124, 132, 172), back) {
    for (int i = 0; i < 1000; ++i) {
      char buf[48];
      std::snprintf(buf, sizeof buf, "Track title number %d", i + 1);
      // The test for 17 comes first, so index 493, a multiple of both 17 and 29, gets 0x800. Times
      // run from 60 to 459 and then start again: index 400 has 60.
      rows.push_back({i % 17 == 0 ? 0x800 : i % 29 == 0 ? 0x300 : 0, buf, 60 + i % 400});
    }
  }
  void CountRows() override { m_nRowCount = static_cast<int>(rows.size()); }
  // Rows are counted from 1, so row 1 is rows[0]; a row outside the list reads as state 0.
  int GetRowState(int row) override { return row >= 1 && row <= 1000 ? rows[static_cast<size_t>(row - 1)].state : 0; }
  void SetRowState(int row, int state) override {
    if (row >= 1 && row <= 1000) rows[static_cast<size_t>(row - 1)].state = state;
  }
  // The second text is left untouched, and so is the first for a row outside the list.
  void GetRowTexts(int row, std::string* first, std::string*) override {
    if (row >= 1 && row <= 1000) *first = rows[static_cast<size_t>(row - 1)].title;
  }
  void GetNumberText(int row, std::string* text) override { *text = std::to_string(row); }
  int GetRowTime(int row) override { return row >= 1 && row <= 1000 ? rows[static_cast<size_t>(row - 1)].time : 0x8000; }
  void DrawRow(int row, Dc& dc, RECT rc) override {
    DrawRowFrame(dc, row, rc);
    DrawIconCell(dc, row, rc);
    DrawTitleLines(dc, row, rc);
    DrawTimeCell(dc, row, rc);
  }
};

// A member's constructor is the way to run App() early enough: the bitmap is created by its member
// initializer, before the body of Fixture's constructor starts.
struct AppFirst {
  AppFirst() { App(); }
};

// The order of the members matters. The list is given the addresses of view and back, so it is
// declared after them and destroyed before them. The bitmap is selected into back before the list
// is initialized.
struct Fixture {
  AppFirst app;  // before any window or picture
  Window view;
  Bitmap backBmp = Bitmap::Create(kW, kH);
  Dc back;
  BenchList list{&view, &back};
  Fixture() {
    back.SelectBitmap(backBmp);
    view.CreateEx(0, "bench", WS_POPUP | WS_VISIBLE, 0, 0, kW, kH, nullptr);
    list.SetListRect(0, 0, kW, kH);
    list.SetModeWord(listmode::kTitle);
    list.Initialize();
  }
};

void BM_RepaintVisiblePage(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    // Each GetDrawDC is matched by an EndDraw with the same pointer, and both are timed along with
    // the drawing.
    Dc* dc = f.list.GetDrawDC();
    f.list.RedrawRows(*dc);
    f.list.EndDraw(dc);
  }
  state.counters["rows"] = f.list.GetVisibleRows();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RepaintVisiblePage)->Unit(benchmark::kMicrosecond);

void BM_ScrollOneRow(benchmark::State& state) {
  Fixture f;
  CListScrollBar& bar = *f.list.GetScrollBar();
  bool down = true;
  for (auto _ : state) {
    // A step that returns false is taken as the end of the list: the direction turns and a step is
    // made the other way, so that iteration still scrolls instead of timing a refused step.
    if (!bar.Step(down ? scrollbar::kStepLineDown : scrollbar::kStepLineUp)) {
      down = !down;
      bar.Step(down ? scrollbar::kStepLineDown : scrollbar::kStepLineUp);
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScrollOneRow)->Unit(benchmark::kMicrosecond);

}  // namespace
