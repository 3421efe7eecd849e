// Child controls: the edit field (limit, double-byte text, keys, clipboard,
// refusals, notifications), buttons and static text.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include "platform/core/codepage.h"
#include "platform/ui/controls.h"
#include "platform/ui/list_view.h"
#include "platform/ui/shell.h"
#include "tests/platform/ui/ui_env.h"

using namespace plat;
using uitest::Probe;

namespace {

// A parent that counts the notifications of its controls.
struct Host : Probe {
  std::vector<std::pair<UINT, WORD>> notes;  // (control id, code)
  Host() {
    hook = [this](UINT msg, WPARAM wp, LPARAM, LRESULT*) {
      if (msg == WM_COMMAND) notes.emplace_back(LOWORD(wp), HIWORD(wp));
      return false;
    };
  }
  int Notes(WORD code) const {
    int n = 0;
    for (auto& [id, c] : notes) n += c == code;
    return n;
  }
};

struct CodePage {
  explicit CodePage(int cp) { SetCodePage(cp); }
  ~CodePage() { SetCodePage(0); }
};

void Type(Edit* e, const std::string& bytes) {
  for (unsigned char c : bytes) test::PostChar(c, e);
  test::Flush();
}

void Press(int vk, HWND h) {
  test::PostKeyDown(vk, h);
  test::PostKeyUp(vk, h);
  test::Flush();
}

void PutOnClipboard(const std::string& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardText(text);
  CloseClipboard();
}

// A title box that refuses pastes of its own accord (as the list editor's
// box does while read-only), counting what reached it.
class GuardedEdit : public Edit {
 public:
  int pastes = 0;
  bool refuse = true;
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_PASTE) {
      ++pastes;
      if (refuse) return 0;
    }
    return Edit::WindowProc(msg, wp, lp);
  }
};

}  // namespace

TEST(EditField, RefusesTypingBeyondItsLimitInBytesOfTheCodePage) {
  CodePage sjis(kCodePageJapanese);
  Host host;
  ASSERT_TRUE(host.Popup(0, 0, 300, 60));
  Edit e;
  ASSERT_TRUE(e.Create(WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, RECT{4, 4, 200, 26}, &host, 667));
  SetFocus(&e);
  e.LimitText(5);
  Type(&e, "abcdefg");
  EXPECT_EQ(e.GetText(), "abcde");
  EXPECT_EQ(host.Notes(EN_MAXTEXT), 2);
  EXPECT_EQ(host.Notes(EN_CHANGE), 5);

  // A double-byte character (two WM_CHAR bytes) counts two and never splits.
  const std::string a = FromUtf8("ア"), i = FromUtf8("イ");
  ASSERT_EQ(a.size(), 2u);
  e.SetText("");
  Type(&e, "ab" + a + i + "c");
  EXPECT_EQ(e.GetText(), "ab" + a + "c");
  Press(VK_LEFT, &e);
  Press(VK_LEFT, &e);
  EXPECT_EQ(e.GetCaret(), 2);  // before the double-byte character, not inside it
  Press(VK_DELETE, &e);
  EXPECT_EQ(e.GetText(), "abc");
  // The program may set a longer text; typing then adds nothing.
  e.SetText("0123456789");
  EXPECT_EQ(e.GetText(), "0123456789");
  e.SetSel(10, 10);
  Type(&e, "x");
  EXPECT_EQ(e.GetText(), "0123456789");
}

TEST(EditField, TypedCharactersTheCodePageLacksAreComposedOrMarked) {
  Host host;
  ASSERT_TRUE(host.Popup(0, 0, 300, 60));
  Edit e;
  ASSERT_TRUE(e.Create(WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, RECT{4, 4, 200, 26}, &host, 667));
  SetFocus(&e);
  struct Case {
    const char* name;
    int codePage;
    std::vector<std::string> typed;  // what each key or input-method commit typed (UTF-8)
    std::string text;                // the box's text (code page)
    bool lost;
  } cases[] = {
      {"Hebrew", kCodePageWestern, {"\xD7\xA9", "\xD7\x9C", "\xD7\x95", "\xD7\x9D"}, "????", true},
      {"Arabic in one commit", kCodePageWestern, {"\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85"}, "????", true},
      {"e, then a combining acute accent", kCodePageWestern, {"Caf", "e", "\xCC\x81"}, "Caf\xE9", false},
      {"a decomposed e-acute in one commit", kCodePageWestern, {"e\xCC\x81"}, "\xE9", false},
      {"a mark that composes with nothing", kCodePageWestern, {"x", "\xCC\x81"}, "x?", true},
      {"a mark at the start", kCodePageWestern, {"\xCC\x81"}, "?", true},
      {"ka, then the combining voiced mark", kCodePageJapanese, {"\xE3\x81\x8B", "\xE3\x82\x99"}, "\x82\xAA", false},
      {"plain text", kCodePageWestern, {"a", "b"}, "ab", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CodePage page(c.codePage);
    e.SetText("");
    for (const std::string& t : c.typed) test::PostText(t, &e);
    test::Flush();
    EXPECT_EQ(e.GetText(), c.text);
    EXPECT_EQ(e.LostCharacters(), c.lost);
    EXPECT_FALSE(e.LostAtLimit());
  }
  // The box remembers until its text is set again, also what a paste and
  // the limit took.
  CodePage western(kCodePageWestern);
  e.SetText("");
  e.LimitText(6);
  // A text in a script the code page lacks (Hebrew), as another program
  // puts it on the clipboard.
  QGuiApplication::clipboard()->setText(QString::fromUtf8("\xD7\xA9 and more than fits"));
  e.Paste();
  EXPECT_EQ(e.GetText(), "? and ");
  EXPECT_TRUE(e.LostCharacters());
  EXPECT_TRUE(e.LostAtLimit());
  e.SetText("abcdef");
  EXPECT_FALSE(e.LostCharacters());
  EXPECT_FALSE(e.LostAtLimit());
  e.SetSel(6, 6);
  test::PostText("g", &e);
  test::Flush();
  EXPECT_EQ(e.GetText(), "abcdef");
  EXPECT_TRUE(e.LostAtLimit());
}

TEST(EditField, KeysSelectionUndoPasswordAndMouse) {
  Host host;
  ASSERT_TRUE(host.Popup(0, 0, 300, 60));
  Edit e;
  ASSERT_TRUE(e.Create(WS_VISIBLE | ES_AUTOHSCROLL, RECT{4, 4, 200, 26}, &host, 1000));
  SetFocus(&e);
  Type(&e, "hello world");
  struct Step {
    std::vector<int> keys;  // VK codes; negative = with Shift
    const char* type;
    const char* want;
    int caret;
  } steps[] = {
      {{VK_HOME}, "> ", "> hello world", 2},
      {{VK_END, -VK_LEFT, -VK_LEFT}, "", "> hello world", 11},
      {{}, "LD", "> hello worLD", 13},
      {{VK_BACK}, "", "> hello worL", 12},
      {{VK_HOME, VK_DELETE, VK_DELETE}, "", "hello worL", 0},
  };
  for (const Step& s : steps) {
    for (int k : s.keys) {
      if (k < 0) test::PostKeyDown(VK_SHIFT, &e);
      Press(std::abs(k), &e);
      if (k < 0) test::PostKeyUp(VK_SHIFT, &e);
    }
    Type(&e, s.type);
    EXPECT_EQ(e.GetText(), s.want);
    EXPECT_EQ(e.GetCaret(), s.caret) << s.want;
  }
  EXPECT_TRUE(e.Undo());  // one level: the last change back
  EXPECT_EQ(e.GetText(), " hello worL");
  // Ctrl+A (its character 0x01) selects the whole text: typing replaces it.
  Press(VK_HOME, &e);
  Type(&e, "\x01");
  Type(&e, "new");
  EXPECT_EQ(e.GetText(), "new");

  // A click puts the caret at the nearest character boundary; a drag selects.
  e.SetText("MMMM");
  const RECT fr = e.GetRect();
  Dc dc;
  dc.SelectFont(e.GetFont());
  const int w2 = dc.GetTextExtent("MM").cx;
  test::Click(&e, fr.left + w2 + 1, 5);
  EXPECT_EQ(e.GetCaret(), 2);
  test::MouseDown(&e, fr.left + 1, 5);
  test::MouseMove(&e, fr.left + dc.GetTextExtent("MMM").cx, 5, MK_LBUTTON);
  test::MouseUp(&e, fr.left + dc.GetTextExtent("MMM").cx, 5);
  int s = -1, en = -1;
  e.GetSel(&s, &en);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(en, 3);

  // Margins move the text; a password field shows one mark per character.
  e.SetMargins(4, 0);
  EXPECT_EQ(e.GetRect().left, 4);
  e.SetPasswordChar('*');
  e.SetText("secret");
  Bitmap pic = test::Grab(&e);
  e.SetText("******");
  e.SetPasswordChar(0);
  Bitmap same = test::Grab(&e);
  int differ = 0;
  for (int y = 0; y < pic.Height(); ++y)
    for (int x = 10; x < pic.Width(); ++x) differ += pic.GetPixel(x, y) != same.GetPixel(x, y);
  EXPECT_EQ(differ, 0);
}

TEST(EditField, ClipboardPasteCutsAtLineAndLimitAndCanBeRefused) {
  Host host;
  ASSERT_TRUE(host.Popup(0, 0, 300, 60));
  Edit e;
  ASSERT_TRUE(e.Create(WS_VISIBLE | ES_AUTOHSCROLL, RECT{4, 4, 200, 26}, &host, 1000));
  SetFocus(&e);
  e.LimitText(8);
  PutOnClipboard("Title one is long\r\nsecond line\r\n");
  Press('V', nullptr);  // without Ctrl it is just a letter
  EXPECT_EQ(e.GetText(), "v");
  test::PostKeyDown(VK_CONTROL, &e);
  Press('V', &e);
  test::PostKeyUp(VK_CONTROL, &e);
  test::Flush();
  EXPECT_EQ(e.GetText(), "vTitle o");  // the first line, cut at the limit
  EXPECT_EQ(host.Notes(EN_MAXTEXT), 1);

  // Copy and cut put the selection on the clipboard; a read-only field
  // still copies but refuses cut, paste, clear and typing.
  e.SetSel(1, 6);
  e.Cut();
  EXPECT_EQ(e.GetText(), "v o");
  std::string clip;
  ASSERT_TRUE(OpenClipboard(&e));
  EXPECT_TRUE(GetClipboardText(&clip));
  CloseClipboard();
  EXPECT_EQ(clip, "Title");
  e.SetReadOnly(true);
  e.SelectAll();
  for (UINT msg : {WM_CUT, WM_PASTE, WM_CLEAR}) SendMessage(&e, msg, 0, 0);
  Type(&e, "zz");
  Press(VK_BACK, &e);
  Press(VK_DELETE, &e);
  EXPECT_EQ(e.GetText(), "v o");

  // A derived field that refuses pastes sees the request and keeps its text.
  GuardedEdit g;
  ASSERT_TRUE(g.Create(WS_VISIBLE, RECT{4, 30, 200, 52}, &host, 1001));
  SetFocus(&g);
  test::PostKeyDown(VK_CONTROL, &g);
  Press('V', &g);
  test::PostKeyUp(VK_CONTROL, &g);
  test::PostKeyDown(VK_SHIFT, &g);
  Press(VK_INSERT, &g);
  test::PostKeyUp(VK_SHIFT, &g);
  test::Flush();
  EXPECT_EQ(g.pastes, 2);
  EXPECT_EQ(g.GetText(), "");
  g.refuse = false;
  g.Paste();
  EXPECT_EQ(g.GetText(), "Title");
}

TEST(Buttons, ClickSpaceCheckBoxesOwnerDrawAndDisabled) {
  Host host;
  ASSERT_TRUE(host.Popup(0, 0, 300, 100));
  Button push, check, plain, drawn;
  ASSERT_TRUE(push.Create("OK", WS_VISIBLE | BS_PUSHBUTTON, RECT{4, 4, 80, 26}, &host, 1));
  ASSERT_TRUE(check.Create("Auto", WS_VISIBLE | BS_AUTOCHECKBOX, RECT{4, 30, 120, 46}, &host, 2));
  ASSERT_TRUE(plain.Create("Plain", WS_VISIBLE | BS_CHECKBOX, RECT{4, 50, 120, 66}, &host, 3));
  ASSERT_TRUE(drawn.Create("", WS_VISIBLE | BS_OWNERDRAW, RECT{130, 4, 180, 26}, &host, 4));
  auto clicks = [&](UINT id) {
    int n = 0;
    for (auto& [i, c] : host.notes) n += i == id && c == BN_CLICKED;
    return n;
  };
  test::Click(&push, 10, 10);
  EXPECT_EQ(clicks(1), 1);
  // Released away from the button: no click.
  test::MouseDown(&push, 10, 10);
  test::MouseMove(&push, 150, 80, MK_LBUTTON);
  test::MouseUp(&push, 150, 80);
  EXPECT_EQ(clicks(1), 1);
  EXPECT_EQ(push.GetState() & BST_PUSHED, 0);
  Press(VK_SPACE, &push);
  EXPECT_EQ(clicks(1), 2);

  test::Click(&check, 5, 5);
  EXPECT_EQ(check.GetCheck(), BST_CHECKED);
  test::Click(&check, 5, 5);
  EXPECT_EQ(check.GetCheck(), BST_UNCHECKED);
  test::Click(&plain, 5, 5);
  EXPECT_EQ(plain.GetCheck(), BST_UNCHECKED);  // the parent decides
  EXPECT_EQ(clicks(3), 1);

  // The parent draws an owner-drawn button, told its state.
  std::vector<UINT> states;
  host.hook = [&](UINT msg, WPARAM wp, LPARAM lp, LRESULT*) {
    if (msg == WM_COMMAND) host.notes.emplace_back(LOWORD(wp), HIWORD(wp));
    if (msg == WM_DRAWITEM) {
      auto* di = reinterpret_cast<DrawItemStruct*>(lp);
      states.push_back(di->itemState);
      di->hDC->FillSolidRect(di->rcItem, (di->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 0, 255));
    }
    return false;
  };
  test::MouseDown(&drawn, 5, 5);
  UpdateWindow(&drawn);
  EXPECT_EQ(test::Grab(&drawn).GetPixel(2, 2), RGB(255, 0, 0));
  test::MouseUp(&drawn, 5, 5);
  UpdateWindow(&drawn);
  EXPECT_EQ(test::Grab(&drawn).GetPixel(2, 2), RGB(0, 0, 255));
  ASSERT_FALSE(states.empty());
  EXPECT_TRUE(states.front() & ODS_SELECTED);
  EXPECT_EQ(clicks(4), 1);

  EnableWindow(&push, false);
  test::Click(&push, 10, 10);
  EXPECT_EQ(clicks(1), 2);
}

TEST(StaticText, ColoursPictureAndClicks) {
  Probe host;
  ASSERT_TRUE(host.Popup(0, 0, 200, 80));
  Static label, notify, pic;
  ASSERT_TRUE(label.Create("Display Text", WS_VISIBLE | SS_CENTER, RECT{0, 0, 120, 20}, &host));
  label.SetColors(RGB(0x5F, 0xD8, 0xF2), RGB(0, 0, 0));
  ASSERT_TRUE(notify.Create("Link", WS_VISIBLE | SS_NOTIFY, RECT{0, 30, 60, 45}, &host, 7));
  ASSERT_TRUE(pic.Create("", WS_VISIBLE | SS_BITMAP, RECT{130, 0, 150, 20}, &host, 8));
  Bitmap b = Bitmap::Create(20, 20);
  b.SetPixel(3, 3, RGB(1, 2, 3));
  pic.SetBitmap(b);
  Bitmap shot = test::Grab(&host);
  EXPECT_EQ(shot.GetPixel(1, 1), RGB(0, 0, 0));
  int cyan = 0;  // the text, smoothed at its edges
  for (int x = 0; x < 120; ++x)
    for (int y = 0; y < 20; ++y) {
      const COLORREF c = shot.GetPixel(x, y);
      cyan += GetGValue(c) > 0x80 && GetBValue(c) > 0x80 && GetRValue(c) < GetGValue(c);
    }
  EXPECT_GT(cyan, 40);
  EXPECT_EQ(shot.GetPixel(133, 3), RGB(1, 2, 3));

  // Without SS_NOTIFY the press reaches the parent; with it, STN_CLICKED.
  host.log.clear();
  test::Click(&label, 5, 5);
  ASSERT_EQ(host.Count(WM_LBUTTONDOWN), 1);
  EXPECT_EQ(host.Last(WM_LBUTTONDOWN)->lp, MAKELPARAM(5, 5));
  test::Click(&notify, 5, 5);
  ASSERT_EQ(host.Count(WM_COMMAND), 1);
  EXPECT_EQ(host.Last(WM_COMMAND)->wp, MAKEWPARAM(7, STN_CLICKED));
}

// ------------------------------------------------------ multi-line field
namespace {
constexpr DWORD kLogStyle = WS_VISIBLE | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL;

// Appends the way a log window does: caret to the end, then the text.
void AppendLine(Edit* e, const std::string& line) {
  const int end = static_cast<int>(e->GetText().size());
  e->SetSel(end, end);
  e->ScrollCaret();
  e->ReplaceSel(line + "\r\n", false);
}

int InkIn(const Bitmap& pic, const RECT& rc, COLORREF bk) {
  int ink = 0;
  for (int y = rc.top; y < rc.bottom; ++y)
    for (int x = rc.left; x < rc.right; ++x) ink += pic.GetPixel(x, y) != bk;
  return ink;
}
}  // namespace

TEST(EditField, MultiLineCountsIndexesAndWrapsLines) {
  Host host;
  ASSERT_TRUE(host.Popup(0, 0, 300, 200));
  Edit e, nowrap, single;
  ASSERT_TRUE(e.Create(kLogStyle, RECT{0, 0, 150, 180}, &host, 1));
  ASSERT_TRUE(nowrap.Create(kLogStyle | ES_AUTOHSCROLL, RECT{150, 0, 300, 180}, &host, 2));
  ASSERT_TRUE(single.Create(WS_VISIBLE | ES_AUTOHSCROLL, RECT{0, 180, 150, 200}, &host, 3));
  struct Case {
    const char* text;
    std::vector<int> starts;  // where each line starts
  } cases[] = {
      {"", {0}},
      {"a\r\nbb\r\n", {0, 3, 7}},
      {"a\nb\rc", {0, 2, 4}},
      {"0400600AF0\r\n040060B00A", {0, 12}},
  };
  for (const Case& c : cases) {
    e.SetText(c.text);
    ASSERT_EQ(e.GetLineCount(), static_cast<int>(c.starts.size())) << c.text;
    for (size_t i = 0; i < c.starts.size(); ++i) EXPECT_EQ(e.LineIndex(static_cast<int>(i)), c.starts[i]) << c.text;
    EXPECT_EQ(e.LineIndex(static_cast<int>(c.starts.size())), -1) << c.text;
  }
  e.SetText("a\r\nbb");
  e.SetSel(4, 4);
  EXPECT_EQ(e.LineIndex(-1), 3);  // the caret's line

  // Too long for the field: wrapped after the last space that fits, or
  // inside a word without one; every line fits. ES_AUTOHSCROLL: no wrapping.
  const int width = e.GetRect().Width();
  Dc dc;
  dc.SelectFont(e.GetFont());
  const std::string words = "the quick brown fox jumps over the lazy dog and the lazy cat";
  const std::string hex(60, 'A');
  for (const std::string& text : {words, hex}) {
    e.SetText(text);
    nowrap.SetText(text);
    EXPECT_EQ(nowrap.GetLineCount(), 1);
    const int n = e.GetLineCount();
    ASSERT_GT(n, 1) << text;
    for (int i = 0; i < n; ++i) {
      const int from = e.LineIndex(i), to = i + 1 < n ? e.LineIndex(i + 1) : static_cast<int>(text.size());
      std::string line = text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
      while (!line.empty() && line.back() == ' ') line.pop_back();  // spaces hang at the end
      EXPECT_LE(dc.GetTextExtent(line).cx, width) << line;
      if (i > 0 && text == words) {
        EXPECT_EQ(text[static_cast<size_t>(from) - 1], ' ') << line;
      }
    }
  }

  // A single-line field is one line and does not scroll by lines.
  single.SetText("a\r\nb");
  EXPECT_EQ(single.GetLineCount(), 1);
  EXPECT_EQ(single.LineIndex(0), 0);
  EXPECT_EQ(single.LineIndex(1), -1);
  EXPECT_FALSE(single.LineScroll(1));
  EXPECT_EQ(single.GetFirstVisibleLine(), 0);
}

TEST(EditField, MultiLineScrollsByCaretWheelKeysAndScrollBar) {
  Host host;
  ASSERT_TRUE(host.Popup(0, 0, 300, 200));
  Edit e;
  ASSERT_TRUE(e.Create(kLogStyle, RECT{10, 10, 210, 150}, &host, 1005, WS_EX_CLIENTEDGE));
  TextMetric tm;
  {
    Dc dc;
    dc.SelectFont(e.GetFont());
    dc.GetTextMetrics(&tm);
  }
  const int visible = e.GetRect().Height() / tm.tmHeight;
  ASSERT_GT(visible, 3);
  for (int i = 1; i <= 40; ++i) AppendLine(&e, "line " + std::to_string(i));
  const int lines = e.GetLineCount();
  ASSERT_EQ(lines, 41);  // the last one empty
  const int last = lines - visible;
  EXPECT_EQ(e.GetFirstVisibleLine(), last);  // following the appended text
  EXPECT_EQ(e.LineIndex(-1), static_cast<int>(e.GetText().size()));

  // Scrolling moves the view, not the caret; it stops at both ends.
  struct Scroll {
    std::function<void()> act;
    int first;
  } steps[] = {
      {[&] { test::Wheel(&e, 20, 20, WHEEL_DELTA); }, last - 3},
      {[&] { test::Wheel(&e, 20, 20, -2 * WHEEL_DELTA); }, last},
      {[&] { e.LineScroll(-1000); }, 0},
      {[&] { e.LineScroll(5); }, 5},
      {[&] { e.LineScroll(1000); }, last},
      {[&] { e.LineScroll(-10); }, last - 10},
      {[&] { e.ScrollCaret(); }, last},
  };
  for (const Scroll& s : steps) {
    s.act();
    EXPECT_EQ(e.GetFirstVisibleLine(), s.first);
  }
  EXPECT_EQ(e.GetCaret(), static_cast<int>(e.GetText().size()));

  // Keys move the caret by lines and the view follows; read-only: no typing.
  SetFocus(&e);
  test::PostKeyDown(VK_CONTROL, &e);
  Press(VK_HOME, &e);
  test::PostKeyUp(VK_CONTROL, &e);
  EXPECT_EQ(e.GetCaret(), 0);
  EXPECT_EQ(e.GetFirstVisibleLine(), 0);
  Press(VK_DOWN, &e);
  Press(VK_END, &e);
  EXPECT_EQ(e.GetCaret(), e.LineIndex(2) - 2);  // the end of "line 2"
  Press(VK_NEXT, &e);
  EXPECT_EQ(e.LineIndex(-1), e.LineIndex(1 + visible));
  Type(&e, "x");
  EXPECT_EQ(e.GetText().find('x'), std::string::npos);

  // The scroll bar: arrows a line, the track a page, the thumb follows.
  RECT client;
  GetClientRect(&e, &client);
  const int barX = client.right - 10;
  e.LineScroll(-1000);
  test::Click(&e, barX, client.bottom - 6);  // down arrow
  EXPECT_EQ(e.GetFirstVisibleLine(), 1);
  test::Click(&e, barX, 5);  // up arrow
  EXPECT_EQ(e.GetFirstVisibleLine(), 0);
  test::Click(&e, barX, client.bottom - 25);  // track below the thumb
  EXPECT_EQ(e.GetFirstVisibleLine(), visible);
  e.LineScroll(-1000);
  test::MouseDown(&e, barX, 22);  // on the thumb at the top
  test::MouseMove(&e, barX, client.bottom, MK_LBUTTON);
  test::MouseUp(&e, barX, client.bottom);
  EXPECT_EQ(e.GetFirstVisibleLine(), last);
}

TEST(EditField, MultiLinePictureShowsOneLinePerRowBesideItsScrollBar) {
  Host host;
  ASSERT_TRUE(host.Popup(0, 0, 260, 120));
  Edit e;
  ASSERT_TRUE(e.Create(kLogStyle, RECT{0, 0, 240, 100}, &host, 1005, WS_EX_CLIENTEDGE));
  AppendLine(&e, "0400600AF0");
  AppendLine(&e, "## Retry(b8:70)");
  AppendLine(&e, "040060B00A");
  ASSERT_TRUE(test::Snapshot(&e, uitest::OutPath("edit_multiline.png")));
  const Bitmap pic = test::Grab(&e);
  const RECT fr = e.GetRect();
  TextMetric tm;
  Dc dc;
  dc.SelectFont(e.GetFont());
  dc.GetTextMetrics(&tm);
  const COLORREF face = RGB(240, 240, 240);  // read-only
  for (int row = 0; row < 3; ++row)
    EXPECT_GT(InkIn(pic, RECT{fr.left, fr.top + row * tm.tmHeight, fr.left + 60, fr.top + (row + 1) * tm.tmHeight}, face), 20) << row;
  EXPECT_EQ(InkIn(pic, RECT{fr.left, fr.top + 3 * tm.tmHeight, fr.right, fr.bottom}, face), 0);  // below the text
  // The scroll bar beside the text (inside the 2-pixel edge), with its
  // greyed arrows and no thumb while everything shows.
  RECT client;
  GetClientRect(&e, &client);
  const int barLeft = client.right - 2 - 17;
  EXPECT_LE(fr.right, barLeft);
  EXPECT_GT(InkIn(pic, RECT{barLeft, 2, client.right - 2, 19}, face), 0);
  EXPECT_EQ(InkIn(pic, RECT{barLeft, 20, client.right - 2, client.bottom - 20}, face), 0);
}

namespace {

// Rows whose texts the owner keeps: cell (item, column) reads "item.column"
// for columns below `columns`.
struct OwnedRows : ListItemSource {
  int count = 0;
  int columns = 2;
  std::vector<std::string> texts;
  int ItemCount() const override { return count; }
  std::string_view ItemText(int item, int column) const override {
    return column < columns ? std::string_view(texts[static_cast<std::size_t>(item * columns + column)]) : "";
  }
  void Fill(int n) {
    count = n;
    texts.clear();
    for (int i = 0; i < n * columns; ++i) texts.push_back(std::to_string(i / columns) + "." + std::to_string(i % columns));
  }
};

}  // namespace

TEST(ListView, ShowsRowsItsOwnerKeepsInPlaceOfItsOwn) {
  Host host;
  ASSERT_TRUE(host.Popup(0, 0, 300, 200));
  ListView list;
  ASSERT_TRUE(list.Create(WS_VISIBLE, RECT{0, 0, 300, 200}, host.GetSafeHwnd(), 7));
  for (int c = 0; c < 3; ++c) list.InsertColumn(c, "C" + std::to_string(c), 60);
  list.SetItems({{"own"}});
  list.SelectItem(0);
  OwnedRows rows;
  rows.Fill(40);

  list.SetItemSource(&rows);
  EXPECT_EQ(list.GetItemCount(), 40);
  EXPECT_EQ(list.GetSelectedItem(), -1) << "as with new rows, none selected";
  EXPECT_EQ(list.GetItemText(0, 0) + " " + list.GetItemText(39, 1) + " [" + list.GetItemText(39, 2) + "]", "0.0 39.1 []");
  EXPECT_EQ(list.InsertItem("x"), -1) << "the owner's rows change only by their owner";
  EXPECT_FALSE(list.SetItemText(1, 1, "x"));
  EXPECT_EQ(list.GetItemText(1, 1), "1.1");
  // A press selects the row under it; Down keeps the selection in view.
  test::Click(&list, 20, list.RowRect(2).top + 2);
  EXPECT_EQ(list.GetSelectedItem(), 2);
  for (int i = 0; i < 30; ++i) test::KeyDown(VK_DOWN, &list);
  EXPECT_EQ(list.GetSelectedItem(), 32);
  EXPECT_EQ(list.HitTest(POINT{20, list.RowRect(32).top + 2}), 32);

  // The owner's rows changed: told again, the list shows them from the top.
  rows.Fill(3);
  list.SetItemSource(&rows);
  EXPECT_EQ(list.GetItemCount(), 3);
  EXPECT_EQ(list.GetSelectedItem(), -1);
  EXPECT_EQ(list.HitTest(POINT{20, list.RowRect(0).top + 2}), 0);
  list.DeleteAllItems();
  EXPECT_EQ(list.GetItemCount(), 0) << "the owner's rows let go";
  list.SetItemSource(&rows);
  list.SetItems({{"a", "b"}});
  EXPECT_EQ(list.GetItemCount(), 1);
  EXPECT_EQ(list.GetItemText(0, 1), "b");
}
