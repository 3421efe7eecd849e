// A resize of the source window repaints only what its new size changes:
// after every step of a border drag (a pixel at a time either way, larger
// steps, the height) the window shows what a full repaint at that size
// shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "skin/focus_highlight.h"
#include "skin/skin_context.h"
#include "tests/sourcewin/disc_view_rig.h"

namespace {

using namespace dvtest;
using swtest::MakeRig;

// The view's picture once its waiting paints are done (the focus mark's
// ring, which a paint asks for, among them).
std::vector<std::uint32_t> Shown(BarRig& rig, const SourceWin& w) {
  rig.Settle();
  return test::GrabSurface(w.Hwnd());
}

// The picture of a full repaint.
std::vector<std::uint32_t> FullyPainted(BarRig& rig, const SourceWin& w) {
  InvalidateRect(w.Hwnd(), nullptr, false);
  return Shown(rig, w);
}

// Where the picture shown differs from a full repaint, empty when nowhere.
std::string DifferenceFromFullRepaint(BarRig& rig, const SourceWin& w) {
  const std::vector<std::uint32_t> shown = Shown(rig, w);
  const std::vector<std::uint32_t> full = FullyPainted(rig, w);

  RECT client;
  GetClientRect(w.Hwnd(), &client);
  if (shown.size() != full.size()) return "the picture changed size";
  int count = 0;
  RECT box{client.right, client.bottom, 0, 0};
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == full[i]) continue;
    const int x = static_cast<int>(i % static_cast<std::size_t>(client.right));
    const int y = static_cast<int>(i / static_cast<std::size_t>(client.right));
    box = RECT{std::min<int>(box.left, x), std::min<int>(box.top, y), std::max<int>(box.right, x + 1),
               std::max<int>(box.bottom, y + 1)};
    ++count;
  }
  if (count == 0) return "";
  std::ostringstream out;
  out << count << " pixels differ within (" << box.left << "," << box.top << ")-(" << box.right << "," << box.bottom
      << ") at " << client.right << " x " << client.bottom;
  return out.str();
}

// A press on the frame's right or bottom border, moved by (dx, dy) a step
// at a time, every step checked before the next.
struct Drag {
  const char* what;
  int edge;  // 0: right border, 1: bottom border
  int step;
  int steps;
  bool toTheLimit = false;  // the steps go on until the window's least size stops them
};

constexpr Drag kDrags[] = {
    {"a pixel wider at a time", 0, 1, 12},
    {"a pixel narrower at a time", 0, -1, 24},
    {"wider by 37 at a time", 0, 37, 3},
    {"narrower by 53 at a time", 0, -53, 3},
    // Below 447 pixels the tree gives the list its room.
    {"narrower by 7 at a time to the least width", 0, -7, 40, true},
    {"wider by 11 at a time from there", 0, 11, 8},
    {"a row taller at a time", 1, 16, 2},
    {"shorter by two rows", 1, -32, 1},
};

void CheckDrags(BarRig& rig, const SourceWin& w, const std::string& shows) {
  for (const Drag& d : kDrags) {
    RECT client;
    GetClientRect(w.Hwnd(), &client);
    POINT at = d.edge == 0 ? POINT{client.right - 2, client.bottom / 2} : POINT{client.right / 2, client.bottom - 2};
    test::MouseDown(w.Hwnd(), at.x, at.y);
    rig.Settle();
    FullyPainted(rig, w);
    for (int i = 1; i <= d.steps; ++i) {
      RECT before;
      GetClientRect(w.Hwnd(), &before);
      (d.edge == 0 ? at.x : at.y) += d.step;
      test::MouseMove(w.Hwnd(), at.x, at.y);
      RECT after;
      GetClientRect(w.Hwnd(), &after);
      const bool resized = d.edge == 0 ? after.right != before.right : after.bottom != before.bottom;
      if (!resized && d.toTheLimit && i > 1) break;
      ASSERT_TRUE(resized) << shows << ", " << d.what << ": step " << i << " resized nothing";
      const std::string diff = DifferenceFromFullRepaint(rig, w);

      EXPECT_EQ(diff, "") << shows << ", " << d.what << ": step " << i;
      if (!diff.empty()) break;
    }
    test::MouseUp(w.Hwnd(), at.x, at.y);
    rig.Settle();
  }
}

// Titles around the edge of what the list's title column holds now: the
// first fits with a few pixels to spare, each next one is a character
// longer, so that a drag of a pixel at a time cuts and uncuts them in turn.
std::vector<std::string> TitlesAtTheColumnsEdge(CTrackList& list, int count) {
  RECT cell;
  list.GetCellRect(1, &cell);
  Dc dc = Dc::CreateCompatible();
  dc.SelectFont(list.GetRowFont());
  auto width = [&](const std::string& text) {
    RECT need{0, 0, 0, 0};
    dc.DrawText(text, &need, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    return need.right - need.left;
  };
  std::string title = "Lantern";
  while (width(title + "ii") < cell.right - cell.left - 8) title += "i";
  std::vector<std::string> titles;
  for (int i = 0; i < count; ++i, title += "i") titles.push_back(title);
  return titles;
}

// The CD window within the test display's 800 pixels, which a drag keeps
// to, showing the second disc's five tracks; null without the window.
CTrackList* ShowTheSecondDisc(BarRig& rig, SourceWin& w) {
  MoveWindow(w.frame, 10, 10, 600, 445, true);
  if (!ClickTreeRow(rig, w, "CD2")) return nullptr;
  CTrackList* list = nullptr;
  rig.PumpUntil([&] {
    list = w.Panel().GetTrackList();
    return list != nullptr && list->GetRowCount() == 5;
  });
  return list != nullptr && list->GetRowCount() == 5 ? list : nullptr;
}

TEST(SourceWindowResize, EveryStepOfABorderDragShowsWhatAFullRepaintShows) {
  auto rig = MakeRig("k704vt");
  SourceWin w = OpenFromBar(*rig, View::kKindCd);
  ASSERT_NE(w.view, nullptr);
  // The changer's tree with a disc's tracks in the list, then the MD with
  // its tracks: both lists stretch with the window.
  ASSERT_NE(ShowTheSecondDisc(*rig, w), nullptr);
  CheckDrags(*rig, w, "a CD's tracks");
  // The disc in the changer (stopped: the playing row's mark moves), its
  // titles at the edge of the column and its disc title longer than the
  // label holds.
  const POINT disc2 = TreeRowPoint(w.Tree(), TreeRow(w.Tree(), "CD2"));
  test::DoubleClick(w.Hwnd(), disc2.x, disc2.y);
  ASSERT_TRUE(rig->PumpUntil([&] { return rig->stereo.Cd().disc == 2; }));
  CDiscDeck* cd = w.Pane().GetSourceDevice();
  ASSERT_NE(cd, nullptr);
  cd->Stop();
  ASSERT_TRUE(rig->PumpUntil([&] { return rig->stereo.Cd().play_state == sim::Changer::kStop; }));
  const std::vector<std::string> titles = TitlesAtTheColumnsEdge(*w.Panel().GetTrackList(), 5);
  for (int track = 1; track <= 5; ++track)
    ASSERT_GE(cd->SetTrackTitle(kTextFirst, track, titles[static_cast<std::size_t>(track - 1)], 2), 0);
  ASSERT_GE(cd->SetDiscTitle(kTextFirst, std::string(120, 'W'), 2), 0);
  ASSERT_TRUE(rig->PumpUntil([&] {
    std::string last;
    cd->GetTrackTitle(kTextFirst, 5, &last, 2);
    return last == titles.back();
  }));
  InvalidateRect(w.Hwnd(), nullptr, false);
  CheckDrags(*rig, w, "a CD's titles at the column's edge");
  SourceWin md = OpenFromBar(*rig, View::kKindMd);
  ASSERT_NE(md.view, nullptr);
  ASSERT_TRUE(rig->PumpUntil([&] { return md.view->GetSourceType() == slot::kMd; }));
  CheckDrags(*rig, md, "the MD");
}

// The keyboard's focus frame on a row stretches with the row as the border
// is dragged, and the picture stays what a full repaint shows.
TEST(SourceWindowResize, TheFocusFrameOnARowFollowsTheRowsWidth) {
  auto rig = MakeRig("k704vt");
  SourceWin w = OpenFromBar(*rig, View::kKindCd);
  ASSERT_NE(w.view, nullptr);
  CTrackList* list = ShowTheSecondDisc(*rig, w);
  ASSERT_NE(list, nullptr);
  // Tab from part to part until the list's first row has the focus.
  const CFocusHighlight& focus = CSkinContext::GetFocusHighlight();
  for (int tab = 0; tab < 20 && focus.GetId() != kFocusIdListRow; ++tab) {
    test::PressKey(VK_TAB, w.Hwnd());
    rig->Settle();
  }
  ASSERT_EQ(focus.GetId(), kFocusIdListRow);
  ASSERT_GT(list->GetFocusRow(), 0);
  const RECT first = focus.GetRect();
  ASSERT_EQ(first, list->FocusRowFrame());
  RECT client;
  GetClientRect(w.Hwnd(), &client);
  const int width = client.right;
  POINT at{client.right - 2, client.bottom / 2};
  test::MouseDown(w.Hwnd(), at.x, at.y);
  for (int step : {1, 1, 17, -5, -13}) {
    at.x += step;
    test::MouseMove(w.Hwnd(), at.x, at.y);
    GetClientRect(w.Hwnd(), &client);
    const RECT frame = focus.GetRect();
    EXPECT_EQ(frame, list->FocusRowFrame()) << "after a step of " << step;
    EXPECT_EQ(frame.right - first.right, client.right - width) << "after a step of " << step;
    EXPECT_EQ(DifferenceFromFullRepaint(*rig, w), "") << "after a step of " << step;
  }
  test::MouseUp(w.Hwnd(), at.x, at.y);
  rig->Settle();
}

}  // namespace
