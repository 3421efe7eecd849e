// The skinned list base: click, Ctrl and Shift selection, selection by
// program, colours of the row states, cells, modes and row heights.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/resources.h"
#include "tests/skin/list_env.h"
#include "units/update_hint.h"

using namespace plat;
using skintest::Canvas;
using skintest::ListView;
using skintest::MemoryList;
using skintest::TestDocument;
using skintest::TitlePoint;

namespace {

using Rows = std::vector<int>;

class SkinList : public ::testing::Test {
 protected:
  void Open(int rows, TitleMode mode = listmode::kTitle) {
    list = std::make_unique<MemoryList>(&view, &view.back.dc, rows);
    ASSERT_TRUE(view.Open());
    list->SetListRect(0, 0, 300, 200);
    list->SetModeWord(mode);
    list->Initialize();
    view.list = list.get();
    view.RedrawList();
    skintest::Drain();
  }
  void ClickRow(int row, WPARAM keys = 0) {
    const POINT p = TitlePoint(*list, row);
    test::MouseDown(view.GetSafeHwnd(), p.x, p.y, test::Button::Left, keys);
    test::MouseUp(view.GetSafeHwnd(), p.x, p.y, test::Button::Left, keys);
  }
  void Select(const Rows& rows) {
    for (int r : rows) list->SelectRows(r, 1);
  }

  TestDocument doc;
  ListView view{300, 200};
  std::unique_ptr<MemoryList> list;
};

}  // namespace

TEST_F(SkinList, PlainCtrlAndShiftClicks) {
  Open(12);
  ClickRow(3);
  EXPECT_EQ(list->Selected(), Rows{3});
  EXPECT_EQ(list->GetAnchorRow(), 3);
  EXPECT_EQ(doc.log.Count(srchint::kEndEdits), 1);
  ClickRow(5);
  EXPECT_EQ(list->Selected(), Rows{5});

  // Ctrl toggles on release, on the same row only.
  ClickRow(7, MK_CONTROL);
  EXPECT_EQ(list->Selected(), (Rows{5, 7}));
  ClickRow(5, MK_CONTROL);
  EXPECT_EQ(list->Selected(), Rows{7});
  const POINT p2 = TitlePoint(*list, 2), p4 = TitlePoint(*list, 4);
  test::MouseDown(view.GetSafeHwnd(), p2.x, p2.y, test::Button::Left, MK_CONTROL);
  test::MouseUp(view.GetSafeHwnd(), p4.x, p4.y, test::Button::Left, MK_CONTROL);
  EXPECT_EQ(list->Selected(), Rows{7}) << "released elsewhere: nothing toggles";
  EXPECT_EQ(list->GetSelectedCount(), 1);

  // A plain press on one of several selected rows keeps them.
  Select({8, 9});
  ClickRow(8);
  EXPECT_EQ(list->Selected(), (Rows{7, 8, 9}));

  // A press on the bar or on a row's last pixel line selects nothing; a
  // press under the rows (the spare pixels of the list) clears.
  test::Click(view.GetSafeHwnd(), 292, 100);
  test::Click(view.GetSafeHwnd(), 100, 15);
  EXPECT_EQ(list->Selected(), (Rows{7, 8, 9}));
  EXPECT_EQ(list->GetSelectedCount(), 3);
  test::Click(view.GetSafeHwnd(), 100, 195);
  EXPECT_TRUE(list->Selected().empty());
}

TEST_F(SkinList, ClickBelowTheLastRowDeselectsEverything) {
  Open(4);
  Select({1, 3});
  const POINT p = TitlePoint(*list, 1);
  test::Click(view.GetSafeHwnd(), p.x, 6 * 16 + 5);
  EXPECT_TRUE(list->Selected().empty());
  EXPECT_EQ(list->GetAnchorRow(), 0);
  EXPECT_EQ(doc.log.Count(srchint::kEndEdits), 0);
}

TEST_F(SkinList, ShiftSelectionFromTheAnchor) {
  const struct {
    Rows before;
    int anchor;
    int click;
    Rows after;
    int anchorAfter;
  } cases[] = {
      {{}, 0, 4, {1, 2, 3, 4}, 1},            // nothing, no anchor: from row 1
      {{3, 4, 5}, 5, 2, {2, 3, 4, 5}, 5},     // several before: exactly the range
      {{9}, 5, 2, {2, 3, 4, 5, 9}, 5},        // one before: it stays
      {{1, 2, 11}, 6, 8, {6, 7, 8}, 6},
  };
  Open(12);
  for (const auto& c : cases) {
    list->ClearSelection();
    Select(c.before);
    // The anchor as a Ctrl press on a row leaves it (without toggling).
    if (c.anchor) {
      const POINT p = TitlePoint(*list, c.anchor);
      test::MouseDown(view.GetSafeHwnd(), p.x, p.y, test::Button::Left, MK_CONTROL);
      test::MouseUp(view.GetSafeHwnd(), 1000, 1000);
    }
    ClickRow(c.click, MK_SHIFT);
    EXPECT_EQ(list->Selected(), c.after) << "click " << c.click;
    EXPECT_EQ(list->GetAnchorRow(), c.anchorAfter);
    EXPECT_EQ(list->GetSelectedCount(), static_cast<int>(c.after.size()));
  }
}

TEST_F(SkinList, SelectionByProgram) {
  Open(7);
  Select({2, 5});
  list->SelectRows(0, 1);
  EXPECT_EQ(list->GetSelectedCount(), 7);
  EXPECT_EQ(list->Selected().size(), 7u);
  list->SelectRows(4, 0);
  EXPECT_EQ(list->Selected(), Rows{4});
  EXPECT_EQ(list->GetSelectedCount(), 1);
  list->SelectRows(0, 0);
  EXPECT_TRUE(list->Selected().empty());
  list->SelectRows(4, 0);  // nothing selected: nothing changes
  EXPECT_TRUE(list->Selected().empty());
  list->SetRangeSelected(2, 9, true);  // rows beyond the count are ignored
  EXPECT_EQ(list->Selected(), (Rows{2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(list->GetSelectedCount(), 6);
  list->rows[0].state = 0x300;
  list->ClearSelection();
  EXPECT_TRUE(list->Selected().empty());
  EXPECT_EQ(list->rows[0].state, 0x300) << "other state bits are the derived list's";
}

TEST_F(SkinList, ColourIndexOfStates) {
  Open(1);
  const struct {
    int state, index, kind4;
  } cases[] = {{0x900, 3, 3}, {0x800, 3, 3}, {0x100, 4, 4}, {0x200, 2, 2}, {0x300, 1, 1},
               {0x12, 1, 1},  {0x112, 0, 17}, {0, 0, 17}, {0x1000, 0, 17}};
  for (const auto& c : cases) {
    EXPECT_EQ(list->GetColourIndex(c.state), c.index) << std::hex << c.state;
    list->SetListKind(4);
    EXPECT_EQ(list->GetColourIndex(c.state), c.kind4) << std::hex << c.state;
    list->SetListKind(0);
  }
}

TEST_F(SkinList, RowsShowTheirStateColours) {
  Open(5);
  list->rows[1].state = 0x300;  // playing
  list->rows[2].state = 0x200;
  list->SelectRows(4, 1);
  view.RedrawList();
  const struct {
    int row, index;
  } cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}};
  for (const auto& c : cases) {
    const int y = (c.row - 1) * 16;
    const ListColours& col = CSkinListBase::kColours[c.index];
    EXPECT_EQ(view.At(150, y + 5), col.back) << c.row;           // title cell
    EXPECT_EQ(view.At(236, y + 3), col.frame) << c.row;          // time cell, left of its text
    EXPECT_EQ(view.At(150, y + 15), col.frame) << c.row;         // separator line
  }
  // A slot beyond the rows is an empty row in the plain colours.
  EXPECT_EQ(view.At(150, 6 * 16 + 5), CSkinListBase::kColours[0].back);
}

TEST_F(SkinList, ARowPastTheRowsCoversTheRowThatStoodThere) {
  Open(2);
  for (const TitleMode mode : {listmode::kTitle, listmode::kTitleOverFile}) {
    list->SetModeWord(mode);
    const int height = list->GetRowHeight();
    // What a registered row (orange) left in the slot.
    const COLORREF before = CSkinListBase::kColours[1].back;
    Canvas slot(300, height, before);
    list->DrawRowFrame(slot.dc, 3, RECT{0, 0, 284, height - 1});
    RECT title;
    list->GetTitleRect(&title, RECT{0, 0, 284, height - 1});
    int left = 0;
    for (int y = 0; y < height; ++y)
      for (int x = title.left; x < title.right; ++x) left += slot.At(x, y) == before;
    EXPECT_EQ(left, 0) << "mode " << std::hex << mode;
  }
}

TEST_F(SkinList, TimeCellFormatsMinutesAndSeconds) {
  Open(2);
  const struct {
    int value;
    const char* text;
  } cases[] = {{125, " 2'05\""}, {0x8000 | 125, "--'--\""}, {3599, "59'59\""}};
  for (const auto& c : cases) {
    list->rows[0].time = c.value;
    Canvas drawn(300, 16), expected(300, 16);
    const RECT row{0, 0, 284, 15};
    drawn.dc.SelectFont(list->GetRowFont());
    list->DrawTimeCell(drawn.dc, 1, row);
    const ListColours& col = CSkinListBase::kColours[0];
    expected.dc.SelectFont(list->GetRowFont());
    expected.dc.FillSolidRect(RECT{234, 0, 277, 15}, col.frame);
    expected.dc.SetTextColor(col.text);
    expected.dc.SetBkColor(col.frame);
    expected.dc.SetBkMode(OPAQUE);
    RECT rc{234, 1, 276, 16};  // a pixel inside the cell's right edge
    expected.dc.DrawText(c.text, &rc, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    int diff = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 230; x < 280; ++x) diff += drawn.At(x, y) != expected.At(x, y);
    EXPECT_EQ(diff, 0) << c.text;
    EXPECT_EQ(list->GetTimeExtent(), (RECT{0, 0, 277, 0}));
  }
}

TEST_F(SkinList, ModesChooseRowHeightAndLayout) {
  Open(20, listmode::kFileName);
  EXPECT_EQ(list->GetRowHeight(), 16);
  EXPECT_EQ(list->GetVisibleRows(), 12);
  list->SetNameMode(true, true, false);  // no such mode
  list->SetNameModeEx(false, false, false);
  EXPECT_EQ(list->GetModeWord(), listmode::kFileName);

  list->SetNameModeEx(true, true, false);
  EXPECT_EQ(list->GetModeWord(), listmode::kTitleOverFile);
  EXPECT_EQ(list->GetRowHeight(), 32);
  EXPECT_EQ(list->GetRowHeightPx(), 32);
  EXPECT_EQ(list->GetVisibleRows(), 6);
  list->SetNameMode(true, false, false);
  EXPECT_EQ(list->GetModeWord(), listmode::kTitle);
  EXPECT_EQ(list->GetVisibleRows(), 12);

  // The cells of a row.
  RECT row, cell;
  list->GetRowRect(1, &row);
  EXPECT_EQ(row, (RECT{0, 0, 284, 15}));
  list->GetIconRect(&cell, row);
  EXPECT_EQ(cell, (RECT{0, 0, 16, 15}));
  list->GetNumberRect(&cell, row);
  EXPECT_EQ(cell, (RECT{16, 0, 37, 15}));
  list->GetTitleRect(&cell, row);
  EXPECT_EQ(cell, (RECT{37, 0, 234, 14}));
  list->GetMarkRect(&cell, row);
  EXPECT_EQ(cell, (RECT{234, 0, 277, 15}));
  list->SetPictureLayout(1);
  list->GetTitleRect(&cell, row);
  EXPECT_EQ(cell, (RECT{57, 0, 277, 14}));
  list->GetNumberRect(&cell, row);
  EXPECT_EQ(cell, (RECT{0, 0, 25, 14}));
}

TEST_F(SkinList, PictureLayoutDrawsNumberAndDefaultPicture) {
  Open(3);
  list->SetPictureLayout(1);
  Canvas c(300, 40);
  const RECT row{0, 0, 284, 31};
  c.dc.SelectFont(list->GetRowFont());
  list->DrawRowBackground(c.dc, 1, row);
  list->DrawNumberCell(c.dc, 1, row);
  list->DrawNumberCellAt(c.dc, 1, row);
  const ListColours& col = CSkinListBase::kColours[0];
  EXPECT_EQ(c.At(1, 1), col.frame);
  EXPECT_EQ(c.At(28, 27), RGB(0, 0, 0)) << "the picture's shadow";
  // The default picture (48 x 48) fills the 24-pixel box over the cell.
  EXPECT_TRUE(HasBitmap(CSkinListBase::kDefaultPicture));
  EXPECT_NE(c.At(14, 14), col.back);
  EXPECT_NE(c.At(14, 14), RGB(0, 0, 0));
  EXPECT_EQ(c.At(40, 5), col.back) << "the title cell";
}

namespace {

// The picture layout's lists answer their title texts for DrawTitleCell.
class PictureList : public MemoryList {
 public:
  using MemoryList::MemoryList;
  void GetTitleTexts(int row, std::string* first, std::string* second) override { GetRowTexts(row, first, second); }
};

}  // namespace

// The picture layout's title cell: a first line longer than the cell (an
// album's title) is cut at the line's end without an ellipsis, a second
// line ends in one.
TEST_F(SkinList, PictureTitleCellCutsItsFirstLineWithoutAnEllipsis) {
  auto pictures = std::make_unique<PictureList>(&view, &view.back.dc, 2);
  ASSERT_TRUE(view.Open());
  pictures->SetListRect(0, 0, 300, 200);
  pictures->SetModeWord(listmode::kTitleOverFile);
  pictures->SetPictureLayout(1);
  pictures->Initialize();
  const std::string title = "Nocturnes for Small Rooms and Long Evenings at the Edge of Town";
  pictures->rows[0].title = title;
  pictures->rows[0].file = title;
  const ListColours& col = CSkinListBase::kColours[0];
  const RECT row{0, 0, 284, 31};
  Canvas drawn(300, 40);
  drawn.dc.SelectFont(pictures->GetRowFont());
  pictures->DrawTitleCell(drawn.dc, 1, row);
  // The lines of the title cell (57..277): 0..13 and 15..28, their texts a
  // pixel inside at the left and two at the right and the top.
  auto line = [&](const RECT& l, int margin, bool ellipsis) {
    Canvas c(300, 40);
    c.dc.SelectFont(pictures->GetRowFont());
    c.dc.FillSolidRect(RECT{l.left, l.top, l.right, l.top + 14}, col.back);
    c.dc.IntersectClipRect(RECT{l.left, l.top, l.right, l.bottom + 1});
    c.dc.SetTextColor(col.text);
    c.dc.SetBkColor(col.back);
    c.dc.SetBkMode(OPAQUE);
    RECT box{l.left + 1, l.top + 2, l.right - 2, l.bottom};
    DrawTextParams p;
    p.iTabLength = 4;
    p.iLeftMargin = margin;
    c.dc.DrawTextEx(title, &box,
                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS | DT_NOCLIP |
                        (ellipsis ? DT_END_ELLIPSIS : 0u),
                    &p);
    return c;
  };
  auto differs = [&](const Canvas& c, const RECT& l) {
    int diff = 0;
    for (int y = l.top + 2; y <= l.bottom; ++y)
      for (int x = l.left; x < l.right; ++x) diff += drawn.At(x, y) != c.At(x, y);
    return diff;
  };
  const RECT first{57, 0, 277, 13}, second{57, 15, 277, 28};
  EXPECT_EQ(differs(line(first, 1, false), first), 0) << "the first line cut at its end";
  EXPECT_NE(differs(line(first, 1, true), first), 0) << "no ellipsis on the first line";
  EXPECT_EQ(differs(line(second, 0, true), second), 0) << "the second line ends in an ellipsis";
}

// The picture layout's title cell in two lines: a line being edited keeps
// only its top band (2 pixels) and its bottom band (1 pixel for the first
// line, 2 for the second), the edit box covering the rest; the frame colour
// runs under each line.
TEST_F(SkinList, PictureTitleCellLeavesTheEditedLineToTheBox) {
  Open(3, listmode::kTitleOverFile);
  list->SetPictureLayout(1);
  const ListColours& col = CSkinListBase::kColours[0];
  const RECT row{0, 0, 284, 31};  // title cell 57..277 x 0..30: lines 0..13 and 15..28
  struct Case {
    int editLine;
    std::vector<int> backRows, untouchedRows, frameRows;
  };
  const Case cases[] = {
      {-1, {0, 13, 15, 28}, {}, {14, 30, 31}},
      {0, {0, 1, 13, 15, 28}, {2, 7, 12}, {14, 30, 31}},
      {1, {0, 13, 15, 16, 27, 28}, {17, 22, 26}, {14, 30, 31}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "edit line " << c.editLine);
    if (c.editLine >= 0) list->BeginEdit(1, c.editLine, 2);
    Canvas canvas(300, 40, skintest::kMarker);
    list->DrawTitleCell(canvas.dc, 1, row);
    for (int y : c.backRows) EXPECT_EQ(canvas.At(150, y), col.back) << "row " << y;
    for (int y : c.untouchedRows) EXPECT_EQ(canvas.At(150, y), skintest::kMarker) << "row " << y;
    for (int y : c.frameRows) EXPECT_EQ(canvas.At(150, y), col.frame) << "row " << y;
    list->CloseEditBox();
  }
}
