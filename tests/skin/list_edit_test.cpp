// The skinned list's in-place title edit (limit, commit with hint 20/153,
// moving on, Escape, read-only boxes), the paste of several lines, and the
// keyboard focus row driven by the list keyboard hints.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "platform/ui/shell.h"
#include "platform/ui/testing.h"
#include "skin/focus_highlight.h"
#include "skin/skin_context.h"
#include "tests/skin/list_env.h"
#include "units/update_hint.h"

using namespace plat;
using skintest::ListView;
using skintest::MemoryList;
using skintest::TestDocument;
using skintest::TitlePoint;

namespace {

using Rows = std::vector<int>;

// Members are built in the order doc, view, list and torn down in reverse, so the list goes before
// the view whose window and back buffer it holds pointers to, and the document goes last.
class ListEdit : public ::testing::Test {
 protected:
  // Manual timers keep the tests off the clock: the page repeat below moves only when a test calls
  // FireTimer.
  void SetUp() override { test::SetManualTimers(true); }
  void TearDown() override {
    test::SetManualTimers(false);
    test::SetMessageBoxHook(nullptr);
    CSkinContext::SetErrorMessageHandler(nullptr);
  }
  // A new list on the view (opened the first time).
  void Open(int rows, TitleMode mode = listmode::kTitle) {
    // The view forwards its messages to this raw pointer, so it is cleared before the assignment
    // below destroys the old list, and set again only once the new one is initialized.
    view.list = nullptr;
    list = std::make_unique<MemoryList>(&view, &view.back.dc, rows);
    if (!view.GetSafeHwnd()) {
      ASSERT_TRUE(view.Open());
    }
    // At 16 pixels a row, a height of 200 holds 12 whole one-line rows; the scroll and focus
    // numbers below rest on that.
    list->SetListRect(0, 0, 300, 200);
    list->SetModeWord(mode);
    list->Initialize();
    view.list = list.get();
    view.RedrawList();
    skintest::Drain();
  }
  CTitleEdit* Box() { return list->GetEditBox(); }
  // The marker text lets a comparison fail with a readable message when no box is open, instead of
  // calling through a null pointer.
  std::string BoxText() { return Box() ? Box()->GetText() : std::string("<closed>"); }
  void Type(const std::string& text) {
    // The cast keeps bytes above 0x7F positive, since a signed char would be extended to a
    // negative value.
    for (char ch : text) test::PostChar(static_cast<unsigned char>(ch));
    skintest::Drain();
  }
  void Key(int vk) {
    test::PressKey(vk);
    skintest::Drain();
  }
  void SetClipboard(const std::string& text) {
    ASSERT_TRUE(OpenClipboard(view.GetSafeHwnd()));
    EmptyClipboard();
    SetClipboardText(text);
    CloseClipboard();
  }

  TestDocument doc;
  ListView view{300, 200};
  std::unique_ptr<MemoryList> list;
};

}  // namespace

TEST_F(ListEdit, ClickOpensALimitedBoxAndEnterCommitsWithTheHint) {
  Open(4);
  list->editOnClick = true;
  // The point comes from the row's own cell rectangle, so the click lands in the title whatever
  // the column layout.
  const POINT p = TitlePoint(*list, 3);
  test::Click(view.GetSafeHwnd(), p.x, p.y);
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(list->GetEditRow(), 3);
  EXPECT_EQ(BoxText(), "Title 3");
  EXPECT_EQ(GetFocus(), Box());
  EXPECT_EQ(GetDlgCtrlID(Box()), kEditControlIdTitle);
  EXPECT_EQ(Box()->GetTextColour(), RGB(0, 0, 0));
  EXPECT_EQ(Box()->GetBackColour(), RGB(255, 240, 0));
  EXPECT_EQ(list->Selected(), Rows{3});

  // The whole text is selected: typing replaces it, up to 255 bytes, and
  // the commit says that the rest was not taken.
  std::vector<std::string> boxes;
  // The hook refers to a local vector, which is why TearDown removes it before another test can
  // bring up a message box.
  test::SetMessageBoxHook([&](const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  // Of the 300 characters 255 are kept; the box says nothing while typing, and the message appears
  // only once, at the commit.
  Type(std::string(300, 'x'));
  EXPECT_EQ(BoxText(), std::string(255, 'x'));
  Key(VK_RETURN);
  EXPECT_EQ(list->rows[2].title, std::string(255, 'x'));
  EXPECT_EQ(boxes, std::vector<std::string>{"The number of input characters exceeded the upper limit (255)."});
  ASSERT_NE(doc.log.Last(srchint::kTitleChanged), nullptr);
  EXPECT_EQ(doc.log.Last(srchint::kTitleChanged)->category, hint::kCategoryAll);
  EXPECT_EQ(doc.log.Last(srchint::kTitleChanged)->v1, 1);
  // The second value is the committed row, 3, and not row 4, to which the edit moves on
  // afterwards.
  EXPECT_EQ(doc.log.Last(srchint::kTitleChanged)->v2, 3);
  // The reported result is what SetRowName answered, 0 for a write that went through.
  EXPECT_EQ(list->editResults, std::vector<int>{0});

  // The edit moved on to the next row, which is now the selected one.
  EXPECT_EQ(list->GetEditRow(), 4);
  EXPECT_EQ(BoxText(), "Title 4");
  EXPECT_EQ(list->Selected(), Rows{4});

  // An unchanged text writes nothing and sends nothing; the last row closes.
  Key(VK_RETURN);
  // Row 4 is the last of four, so there is no cell to move on to.
  EXPECT_EQ(Box(), nullptr);
  EXPECT_EQ(list->GetEditRow(), 0);
  EXPECT_EQ(list->writes, 1);
  EXPECT_EQ(doc.log.Count(srchint::kTitleChanged), 1);
}

TEST_F(ListEdit, ATitleNotStoredAsTypedIsToldOnceAsItIsCommitted) {
  Open(4);
  std::vector<std::string> boxes;
  test::SetMessageBoxHook([&](const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  const std::string lostText = LoadString(kStringCharactersNotStored);
  const std::string limitText = LoadString(kStringTitleTooLong);
  // Typed text is UTF-8 and the stored title has one byte per character. Each Hebrew letter has no
  // place in code page 1252 and becomes one question mark; "e" and the accent join into the single
  // byte E9. In the case "both", 254 letters and the first Arabic one fill the 255 places and the
  // second is over the limit, so both messages come in one box, joined by a line break.
  struct Case {
    const char* name;
    std::vector<std::string> typed;  // what each key typed (UTF-8)
    std::string stored;              // the title (code page 1252)
    std::vector<std::string> told;
    int row = 2;
  } cases[] = {
      {"Hebrew", {"\xD7\xA9", "\xD7\x9C", "\xD7\x95", "\xD7\x9D"}, "????", {lostText}},
      {"a combining accent composes", {"Cafe", "\xCC\x81"}, "Caf\xE9", {}},
      {"a thousand characters", {std::string(1000, 'k')}, std::string(255, 'k'), {limitText}},
      {"both", {std::string(254, 'k'), "\xD8\xB3", "\xD8\xB3"}, std::string(254, 'k') + "?", {lostText + "\n" + limitText}},
      {"a write the list refuses is told as its own failure", {"\xD7\xA9"}, "Title 3", {}, 3},
  };
  // Only the last case edits row 3; the others commit to row 2 and merely open row 3 when moving
  // on.
  list->failAt = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    list->BeginEdit(c.row, 0, 2);
    ASSERT_NE(Box(), nullptr);
    // Each piece is posted by itself, so the accent arrives after its base letter is already in
    // the box.
    for (const std::string& t : c.typed) test::PostText(t, Box());
    skintest::Drain();
    Key(VK_RETURN);
    // Row 2 still holds the previous case's title here; that does no harm, because the opened box
    // has its whole text selected and typing replaces it.
    EXPECT_EQ(list->rows[static_cast<std::size_t>(c.row - 1)].title, c.stored);
    EXPECT_EQ(boxes, c.told);
    // After a commit on row 2 the edit stands on row 3, so it is ended before the next case
    // begins.
    list->CloseEditBox();
  }
}

TEST_F(ListEdit, EnterUpAndDownMoveTheEditBetweenCells) {
  const struct {
    TitleMode mode;
    int row, line, vk;
    int toRow, toLine;  // 0: closed
  } cases[] = {
      {listmode::kTitle, 2, 0, VK_RETURN, 3, 0},
      {listmode::kTitle, 2, 0, VK_DOWN, 3, 0},
      {listmode::kTitle, 4, 0, VK_RETURN, 0, -1},
      {listmode::kTitle, 2, 0, VK_UP, 1, 0},
      {listmode::kTitle, 1, 0, VK_UP, 0, -1},
      {listmode::kTitleOverFile, 2, 0, VK_RETURN, 2, 1},
      {listmode::kTitleOverFile, 2, 1, VK_UP, 2, 0},
      {listmode::kTitleOverFile, 2, 1, VK_RETURN, 3, 0},
      {listmode::kTitleOverFile, 2, 0, VK_UP, 1, 1},
      {listmode::kTitleOverFile, 1, 0, VK_UP, 0, -1},
  };
  for (const auto& c : cases) {
    // A new list for each case brings the write counter back to zero.
    Open(4, c.mode);
    list->BeginEdit(c.row, c.line, 2);
    Key(c.vk);
    EXPECT_EQ(list->GetEditRow(), c.toRow) << c.row << "/" << c.line << " key " << c.vk;
    EXPECT_EQ(list->GetEditLine(), c.toLine) << c.row << "/" << c.line << " key " << c.vk;
    EXPECT_EQ(Box() != nullptr, c.toRow != 0);
    // Nothing was typed, so moving with any of these keys must not store the text again.
    EXPECT_EQ(list->writes, 0);
    list->CloseEditBox();
  }
}

// Moving on to a cell that opens no box (the list answers no edit for it)
// ends the edit there: no row stays marked as edited without a box.
TEST_F(ListEdit, MovingOnToACellThatOpensNoBoxEndsTheEdit) {
  for (const int vk : {VK_RETURN, VK_UP}) {
    Open(4);
    // BeginEdit is given its access as an argument and opens the box regardless; the answer 0
    // counts only when the move asks about the next cell.
    list->editKind = 0;
    list->BeginEdit(2, 0, 2);
    ASSERT_NE(Box(), nullptr);
    Key(vk);
    EXPECT_EQ(Box(), nullptr) << vk;
    EXPECT_EQ(list->GetEditRow(), 0) << vk;
    EXPECT_EQ(list->GetEditLine(), -1) << vk;
  }
}

TEST_F(ListEdit, TwoLineEditsWriteTheirOwnLine) {
  Open(4, listmode::kTitleOverFile);
  list->BeginEdit(2, 1, 2);
  EXPECT_EQ(BoxText(), "track002.wav");
  RECT box;
  GetWindowRect(Box(), &box);
  RECT client;
  GetWindowRect(view.GetSafeHwnd(), &client);
  // Rows are 32 pixels high here, so row 2 starts at 32, its second line at 48, and the box sits
  // one pixel inside that, at 49.
  EXPECT_EQ(box.top - client.top, 32 + 16 + 1) << "the second line of row 2";
  Type("new.wav");
  Key(VK_RETURN);
  EXPECT_EQ(list->rows[1].file, "new.wav");
  EXPECT_EQ(list->rows[1].title, "Title 2");
}

TEST_F(ListEdit, EscapeClosesWithoutWritingAndFailuresStopTheMove) {
  Open(4);
  list->BeginEdit(2, 0, 2);
  Type("abc");
  Key(VK_ESCAPE);
  EXPECT_EQ(Box(), nullptr);
  EXPECT_EQ(list->GetEditRow(), 0);
  EXPECT_EQ(list->rows[1].title, "Title 2");
  EXPECT_EQ(doc.log.Count(srchint::kTitleChanged), 0);

  list->failAt = 3;
  list->BeginEdit(3, 0, 2);
  Type("zz");
  Key(VK_RETURN);
  // The single entry also shows that the edit ended by Escape reported no result.
  EXPECT_EQ(list->editResults, std::vector<int>{-8006});
  EXPECT_EQ(list->GetEditRow(), 0) << "a failed write does not move on";
  EXPECT_EQ(Box(), nullptr);
  EXPECT_EQ(list->rows[2].title, "Title 3");
}

// The box's colours by style and access: the text, the line right behind
// it, and the fill of the rest of the box, as the box shows them.
TEST_F(ListEdit, BoxColoursFollowStyleAndAccess) {
  Open(4);
  const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255), yellow = RGB(255, 240, 0),
                 green = RGB(44, 253, 153), blueGrey = RGB(124, 132, 172), blue = RGB(50, 67, 149);
  struct Case {
    int style, access;
    COLORREF text, textBack, fill;
  };
  // With white text the colour behind the letters can differ from the rest of the box, as in style
  // 5 with access 2: blue-grey behind the text, green beyond it.
  const Case cases[] = {
      {2, 2, black, yellow, yellow}, {8, 2, black, yellow, yellow}, {5, 2, white, blueGrey, green},
      {4, 2, white, blueGrey, green}, {5, 1, white, blue, blue},     {7, 1, black, yellow, yellow},
      {1, 1, white, blue, blue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << ", access " << c.access);
    list->SetEditStyle(c.style);
    list->BeginEdit(2, 0, c.access);
    ASSERT_NE(Box(), nullptr);
    Box()->SetSel(-1, 0);  // no selection over the text
    // The box gives up the focus but stays open, as the grab that follows needs it on screen.
    SetFocus(view.GetSafeHwnd());
    const Bitmap shown = test::Grab(Box()->GetSafeHwnd());
    const int w = shown.Width(), h = shown.Height();
    EXPECT_EQ(shown.GetPixel(w - 3, h / 2), c.fill) << "the fill beyond the text";
    // Glyphs are smoothed: their ink is what lies near the text colour.
    auto near = [](COLORREF a, COLORREF b) {
      // The three channel differences are added up: a smoothed pixel of (20, 25, 30) is 75 away
      // from black and counts as ink, while blue-grey is 337 away from white and does not.
      return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
                 std::abs(GetBValue(a) - GetBValue(b)) < 90;
    };
    int behind = 0, ink = 0;
    // The short title stands at the left, so half the width is enough; the background must match
    // exactly there, the ink only nearly.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w / 2; ++x) {
        behind += shown.GetPixel(x, y) == c.textBack;
        ink += near(shown.GetPixel(x, y), c.text);
      }
    EXPECT_GT(behind, 40) << "the line behind \"Title 2\"";
    EXPECT_GT(ink, 10) << "the text's own colour";
    list->CloseEditBox();
  }
}

TEST_F(ListEdit, ReadOnlyBoxesKeepTheirTextButStillMove) {
  Open(4);
  list->editKind = 1;
  // EditCell takes no access, so editKind decides: 1 gives a box that can't be edited.
  list->EditCell(2, 0);
  ASSERT_NE(Box(), nullptr);
  EXPECT_FALSE(Box()->IsEditable());
  EXPECT_EQ(Box()->GetTextColour(), RGB(0, 0, 0)) << "style 2 reads black on yellow";
  SetClipboard("pasted");
  // With everything selected, one delete, cut or paste that got through would change the text
  // visibly.
  Box()->SetSel(0, -1);
  for (int vk : {VK_DELETE, VK_BACK}) Key(vk);
  // These messages go straight to the box without a key press, so a guard on the keyboard alone
  // would not be enough.
  SendMessage(Box(), WM_CUT, 0, 0);
  SendMessage(Box(), WM_CLEAR, 0, 0);
  SendMessage(Box(), WM_PASTE, 0, 0);
  Key(VK_RETURN);  // read-only: Enter does nothing
  EXPECT_EQ(BoxText(), "Title 2");
  EXPECT_EQ(list->GetEditRow(), 2);
  // Down leaves the read-only box although Enter did not, and the move stores nothing.
  Key(VK_DOWN);
  EXPECT_EQ(list->GetEditRow(), 3);
  EXPECT_EQ(list->writes, 0);
  EXPECT_EQ(doc.log.Count(srchint::kTitleChanged), 0);
  list->CloseEditBox();

  // Style 7 keeps its text too, but Enter moves on.
  list->editKind = 2;
  list->SetEditStyle(7);
  list->BeginEdit(1, 0, 2);
  // The caret goes behind the seventh and last character, where Backspace would take the "1" if
  // the style allowed it.
  Box()->SetSel(7, 7);
  Key(VK_BACK);
  EXPECT_EQ(BoxText(), "Title 1");
  Key(VK_RETURN);
  EXPECT_EQ(list->GetEditRow(), 2);
}

TEST_F(ListEdit, PasteFillsTheFollowingRows) {
  Open(4);
  // Three lines meet two rows: "a" goes into the box on row 3, "b" is written to row 4 at once,
  // and "c" would need a row 5.
  SetClipboard("a\r\nb\r\nc");
  list->BeginEdit(3, 0, 2);
  Box()->Paste();
  skintest::Drain();
  EXPECT_EQ(BoxText(), "a");
  EXPECT_EQ(list->rows[3].title, "b");
  EXPECT_EQ(list->writes, 1) << "c has no row";
  EXPECT_EQ(list->rows[2].title, "Title 3") << "the box's own text is written on Enter";
  Key(VK_RETURN);
  EXPECT_EQ(list->rows[2].title, "a");
}

TEST_F(ListEdit, PasteRefusesTooLongLinesAndStopsOnErrors) {
  Open(5);
  std::vector<std::string> boxes;
  test::SetMessageBoxHook([&](const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  // Six lines start at row 1: "first" stays in the box, the 256 letters for row 2 are one too
  // many, the 255 for row 3 just fit, "fourth" is written, and "fifth" meets the refusing row 5,
  // which ends the paste. A line that is too long is skipped and still uses up its row.
  SetClipboard("first\r\n" + std::string(256, 'y') + "\r\n" + std::string(255, 'z') +
               "\r\nfourth\r\nfifth\r\nsixth");
  list->failAt = 5;
  list->BeginEdit(1, 0, 2);
  Box()->Paste();
  skintest::Drain();
  EXPECT_EQ(boxes, std::vector<std::string>{"The number of input characters exceeded the upper limit (255)."});
  EXPECT_EQ(list->rows[1].title, "Title 2") << "skipped";
  EXPECT_EQ(list->rows[2].title, std::string(255, 'z'));
  EXPECT_EQ(list->rows[3].title, "fourth");
  EXPECT_EQ(list->pasteResults, std::vector<int>{-8006});

  // The application's error entry replaces the plain box.
  std::vector<int> ids;
  // With a handler set, the error arrives as a string id and not as finished text.
  CSkinContext::SetErrorMessageHandler([&](int id, UINT) {
    ids.push_back(id);
    return IDOK;
  });
  // Here "x" goes into the box on row 3 and the long line is meant for row 4, so the refusing row
  // 5 plays no part.
  SetClipboard("x\r\n" + std::string(300, 'w'));
  list->CloseEditBox();
  list->BeginEdit(3, 0, 2);
  Box()->Paste();
  skintest::Drain();
  EXPECT_EQ(ids, std::vector<int>{kStringTitleTooLong});
}

TEST_F(ListEdit, TwoLineListsPasteIntoTheBoxOnly) {
  Open(4, listmode::kTitleOverFile);
  SetClipboard("a\nb\nc");
  list->BeginEdit(1, 0, 2);
  Box()->Paste();
  skintest::Drain();
  EXPECT_EQ(BoxText(), "a");
  // The lines after the first are dropped, not written to the second line or to other rows.
  EXPECT_EQ(list->writes, 0);
}

TEST_F(ListEdit, ScrollingKeepsTheBoxOnItsRow) {
  Open(40);
  list->BeginEdit(30, 0, 2);  // below the visible rows: scrolled to the bottom
  int first, last;
  list->GetVisibleRange(&first, &last);
  EXPECT_EQ(last, 30);
  EXPECT_TRUE(IsWindowVisible(Box()));
  // One wheel notch of -120 moves the list down by two rows.
  test::Wheel(view.GetSafeHwnd(), 100, 50, -120);
  EXPECT_EQ(list->GetFirstVisible(), first + 2);
  RECT box, win;
  GetWindowRect(Box(), &box);
  GetWindowRect(view.GetSafeHwnd(), &win);
  // With row 30 at the bottom of 12 rows, first is 19; after the notch row 30 has 9 rows above it,
  // so the box is at 9 * 16 + 1 = 145.
  EXPECT_EQ(box.top - win.top, (30 - first - 2) * 16 + 1);
  list->ScrollTo(1, true);
  EXPECT_FALSE(IsWindowVisible(Box())) << "its row scrolled out";
}

// After a scroll the box keeps the place on its row and the height it
// opened with, which a title's accents and descenders need (screenshot).
TEST_F(ListEdit, AfterAScrollTheBoxKeepsItsHeight) {
  Open(40);
  // Row 30 is index 29. The ring on the first letter and the tails of j, p, g and y use the full
  // height, so a box that shrank would cut them in the picture.
  list->rows[29].title = "\xC5ngstr\xF6m jumps_gy";  // in the code page
  list->BeginEdit(30, 0, 2);
  RECT opened;
  GetWindowRect(Box(), &opened);
  test::Wheel(view.GetSafeHwnd(), 100, 50, -120);
  RECT scrolled;
  GetWindowRect(Box(), &scrolled);
  EXPECT_EQ(scrolled.top, opened.top - 2 * 16);
  EXPECT_EQ(scrolled.Height(), opened.Height());
  UpdateWindow(view.GetSafeHwnd());
  skintest::Drain();
  test::Snapshot(view.GetSafeHwnd(), skintest::OutPath("list_edit_after_scroll.png"));
  list->CloseEditBox();
}

namespace {

// A view that hands the list keyboard hints to its list.
class HintForwarder : public CView {
 public:
  explicit HintForwarder(CSkinListBase* l) : list(l) {}
  void OnUpdate(CView*, std::intptr_t, const CObject* h) override {
    // Hints of another class, or none at all, fail the cast and are dropped.
    if (const auto* u = dynamic_cast<const CUpdateHint*>(h)) list->OnListEvent(*u, 0, 0);
  }
  CSkinListBase* list;
};

}  // namespace

TEST_F(ListEdit, KeyboardFocusFollowsTheListHints) {
  Open(30);
  HintForwarder fwd(list.get());
  doc.AddView(&fwd);
  auto send = [&](HintCode code, int value = 0) {
    const CUpdateHint h(hint::kCategoryAll, code, value);
    // A null sender leaves no view out, so the log records the hint as well as the forwarder.
    doc.UpdateAllViews(nullptr, hint::kHintNumber, &h);
    skintest::Drain();
  };
  CFocusHighlight& fh = CSkinContext::GetFocusHighlight();

  send(srchint::kFocusEnters, -3);
  EXPECT_EQ(list->GetFocusRow(), 1);
  EXPECT_EQ(fh.GetRect(), (RECT{-2, -2, 279, 17}));
  EXPECT_EQ(fh.GetId(), kFocusIdListRow);
  // Eleven steps lead from row 1 to row 12, the last whole row, without scrolling.
  for (int i = 0; i < 11; ++i) send(srchint::kKeyNext);
  EXPECT_EQ(list->GetFocusRow(), 12);
  const RECT atBottom = fh.GetRect();
  send(srchint::kKeyNext);  // at the last visible row: the list scrolls under the frame
  EXPECT_EQ(list->GetFocusRow(), 13);
  EXPECT_EQ(list->GetFirstVisible(), 2);
  EXPECT_EQ(fh.GetRect(), atBottom);
  send(srchint::kKeyPrevious);
  EXPECT_EQ(list->GetFocusRow(), 12);

  // Keyboard selection on the focus row.
  send(srchint::kSpaceOnRow, 0);
  EXPECT_EQ(list->Selected(), Rows{12});
  send(srchint::kKeyPrevious);
  send(srchint::kKeyPrevious);
  // Value 0 selected row 12 alone; 1 extends the selection from there to the focus row 10, and 2
  // below takes just the focus row out again.
  send(srchint::kSpaceOnRow, 1);
  EXPECT_EQ(list->Selected(), (Rows{10, 11, 12}));
  send(srchint::kSpaceOnRow, 2);
  EXPECT_EQ(list->Selected(), (Rows{11, 12}));

  // A click on the focus row goes through the owner's own mouse handling.
  doc.log.Clear();
  send(srchint::kActivate);
  EXPECT_EQ(list->Selected(), Rows{10});
  EXPECT_EQ(doc.log.Count(srchint::kEndEdits), 1);

  // To the bottom edge, then paging every 100 ms until stopped.
  send(srchint::kPagePressed, 1);
  // The first press only moves the focus from row 10 to the last visible row, as rows 2 to 13 are
  // showing; from there the second press turns a page of 12, to 14.
  EXPECT_EQ(list->GetFocusRow(), 13);
  EXPECT_EQ(list->GetFirstVisible(), 2);
  send(srchint::kPagePressed, 1);
  EXPECT_EQ(list->GetFirstVisible(), 14);
  EXPECT_EQ(test::TimerInterval(view.GetSafeHwnd(), kTimerPageRepeatDown), 100u);
  test::FireTimer(view.GetSafeHwnd(), kTimerPageRepeatDown);
  skintest::Drain();
  // A full page would lead to 26, but with 30 rows and 12 showing the first row can't pass 19.
  EXPECT_EQ(list->GetFirstVisible(), 19);  // the last page stops at the maximum
  send(srchint::kPageReleased, 1);
  EXPECT_FALSE(test::IsTimerSet(view.GetSafeHwnd(), kTimerPageRepeatDown));
  EXPECT_EQ(list->GetFocusRow(), 30);
  send(srchint::kKeyNext);  // the last row: nothing
  EXPECT_EQ(list->GetFocusRow(), 30);

  // An edit is opened only so that leaving the list has one to end.
  list->BeginEdit(30, 0, 2);
  send(srchint::kFocusLeavesBack);
  EXPECT_EQ(list->GetFocusRow(), 0);
  EXPECT_TRUE(IsRectEmpty(fh.GetRect()));
  EXPECT_EQ(Box(), nullptr) << "leaving ends the edit";
  // The forwarder is a local and the document belongs to the fixture, so it is taken off before it
  // goes out of scope.
  doc.RemoveView(&fwd);
}

TEST_F(ListEdit, FocusStaysOnRowsTheListHas) {
  Open(3);
  EXPECT_TRUE(list->EnterFocus());
  // The bottom edge is slot 12, but the list has only three rows.
  list->FocusToEdge(1);
  EXPECT_EQ(list->GetFocusRow(), 3) << "the last visible slot lies beyond the rows";
  list->FocusDown();
  EXPECT_EQ(list->GetFocusRow(), 3);
  list->LeaveFocus();

  // This second list is never attached to the view, so it gets no messages and is driven by direct
  // calls.
  MemoryList empty(&view, &view.back.dc, 0);
  empty.SetListRect(0, 0, 300, 200);
  empty.Initialize();
  EXPECT_FALSE(empty.EnterFocus());
  EXPECT_EQ(empty.GetFocusRow(), 0);
}
