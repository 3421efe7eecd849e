// Message boxes and dialogs: answers through the hooks, modal runs with
// nested loops, the dialog keyboard, layout in dialog units, screenshot.
#include <gtest/gtest.h>

#include "platform/ui/dialog.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/ui_private.h"
#include "tests/platform/ui/ui_env.h"

using namespace plat;
using uitest::Probe;
using uitest::ScopeExit;

namespace {

constexpr UINT kReport = WM_APP;
constexpr UINT kDialogReport = WM_APP + 3;

// The notice of the editing warning: standard controls, a caption.
DialogTemplate NoticeTemplate() {
  DialogTemplate t;
  t.cx = 270;
  t.cy = 67;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER;
  t.caption = "Notes when editing disc names";
  t.controls = {
      {ControlKind::Static, 0xFFFF, "Disc name:", 13, 9, 40, 10, SS_LEFT},
      {ControlKind::Edit, 1000, "", 55, 7, 150, 13, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP},
      {ControlKind::Button, 1111, "Do not show this dialog box again until the next startup. ", 7, 30, 256, 10,
       BS_AUTOCHECKBOX | WS_TABSTOP},
      {ControlKind::Button, IDOK, "OK", 7, 46, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {ControlKind::Button, IDCANCEL, "Cancel", 213, 46, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
  };
  return t;
}

// A dialog that takes the device reports forwarded to it and ends with a
// code named by the report.
class ReportDialog : public Dialog {
 public:
  using Dialog::Dialog;
  std::vector<LPARAM> reports;
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == kDialogReport) {
      reports.push_back(lp);
      if (lp > 0) EndDialog(static_cast<int>(lp));
      return 0;
    }
    return Dialog::WindowProc(msg, wp, lp);
  }
};

}  // namespace

TEST(MessageBoxes, HookAnswersWithTheButtonsOfEachSet) {
  ScopeExit reset{[] { test::SetMessageBoxHook(nullptr); }};
  struct Case {
    UINT type;
    int answer;
    int want;
  } cases[] = {
      {MB_OK | MB_ICONINFORMATION, IDOK, IDOK},
      {MB_OKCANCEL | MB_ICONWARNING, IDCANCEL, IDCANCEL},
      {MB_RETRYCANCEL | MB_ICONERROR, IDRETRY, IDRETRY},
      {MB_ABORTRETRYIGNORE | MB_ICONWARNING | MB_SYSTEMMODAL, IDIGNORE, IDIGNORE},
      {MB_ABORTRETRYIGNORE, IDABORT, IDABORT},
      {MB_YESNO | MB_ICONWARNING, IDNO, IDNO},
      {MB_YESNO, IDYES, IDYES},
      // An answer that is no button of the box makes the call fail.
      {MB_OK, IDCANCEL, 0},
      {MB_YESNO, IDOK, 0},
      {MB_RETRYCANCEL, IDIGNORE, 0},
  };
  std::string text, caption;
  UINT type = 0;
  for (const Case& c : cases) {
    test::SetMessageBoxHook([&](const std::string& t, const std::string& cap, UINT ty) {
      text = t;
      caption = cap;
      type = ty;
      return c.answer;
    });
    EXPECT_EQ(MessageBox(nullptr, "Equipment does not respond. Check connection.", "", c.type), c.want)
        << c.type << " " << c.answer;
    EXPECT_EQ(type, c.type);
  }
  EXPECT_EQ(text, "Equipment does not respond. Check connection.");
  EXPECT_EQ(caption, "Tavrel");  // no caption given: the program's name
  MessageBox(nullptr, "x", "Other", MB_OK);
  EXPECT_EQ(caption, "Other");
}

// A box opens centred over the window it is raised from, moved whole into
// the work area: over a window below the docked bar, not at the screen's top.
TEST(MessageBoxes, ABoxIsCentredOverItsWindowInsideTheWorkArea) {
  const RECT work{0, 68, 1280, 1024};
  const SIZE box{300, 120};
  const struct {
    const char* name;
    RECT over;
    RECT want;
  } cases[] = {
      {"a source window", {20, 68, 467, 450}, {93, 199, 393, 319}},
      {"the docked bar above the work area", {0, 0, 1280, 68}, {490, 68, 790, 188}},
      {"a window by the right edge", {1100, 600, 1280, 700}, {980, 590, 1280, 710}},
      {"a window lower than the work area", {400, 980, 800, 1100}, {450, 904, 750, 1024}},
  };
  for (const auto& c : cases) {
    const RECT got = detail::CentredOver(c.over, box, work);
    EXPECT_EQ((std::vector<int>{got.left, got.top, got.right, got.bottom}),
              (std::vector<int>{c.want.left, c.want.top, c.want.right, c.want.bottom}))
        << c.name;
  }
}

TEST(MessageBoxes, UnansweredBoxCountsAsClosed) {
  uitest::Unanswered unanswered;
  EXPECT_EQ(MessageBox(nullptr, "a", "", MB_OK), IDOK);
  EXPECT_EQ(MessageBox(nullptr, "b", "", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(MessageBox(nullptr, "c", "", MB_RETRYCANCEL), IDCANCEL);
  EXPECT_EQ(MessageBox(nullptr, "d", "", MB_ABORTRETRYIGNORE), IDABORT);
  EXPECT_EQ(MessageBox(nullptr, "e", "", MB_YESNO), IDNO);
  EXPECT_EQ(unanswered.seen.size(), 5u);
}

TEST(Dialogs, ModalRunEndsWithItsCodeWhileReportsAndNestedBoxesGoOn) {
  ScopeExit reset{[] {
    test::SetDialogHook(nullptr);
    test::SetMessageBoxHook(nullptr);
  }};
  Probe frame;
  ASSERT_TRUE(frame.Popup(0, 0, 400, 30));
  ReportDialog dlg(NoticeTemplate(), &frame);
  int boxAnswer = 0;
  bool ownerEnabledDuringRun = true;
  // The frame routes each report to the open dialog first (as 0x8003); the
  // second report also shows a box from inside the dialog's loop.
  frame.hook = [&](UINT msg, WPARAM wp, LPARAM lp, LRESULT*) {
    if (msg != kReport) return false;
    ownerEnabledDuringRun = IsWindowEnabled(&frame);
    if (wp == 2) boxAnswer = MessageBox(&dlg, "Disc not found.", "", MB_RETRYCANCEL | MB_ICONWARNING);
    if (dlg.GetSafeHwnd()) SendMessage(&dlg, kDialogReport, wp, lp);
    return true;
  };
  test::SetMessageBoxHook([](const std::string&, const std::string&, UINT) { return IDRETRY; });
  test::SetDialogHook([&](Dialog& d) {
    EXPECT_EQ(&d, &dlg);
    EXPECT_TRUE(IsWindowVisible(&d));
    // Reports posted by the link's thread while the dialog is up.
    PostMessage(&frame, kReport, 1, 0);
    PostMessage(&frame, kReport, 2, 42);
  });
  frame.log.clear();
  EXPECT_EQ(dlg.DoModal(), 42);
  EXPECT_EQ(frame.Count(kReport), 2);
  EXPECT_EQ(dlg.reports, (std::vector<LPARAM>{0, 42}));
  EXPECT_EQ(boxAnswer, IDRETRY);
  EXPECT_FALSE(ownerEnabledDuringRun);
  EXPECT_TRUE(IsWindowEnabled(&frame));
  EXPECT_FALSE(dlg.IsWindow());
}

// A modal dialog stands over the window it was opened from, owner or not:
// a press on that window after a box the dialog showed leaves the dialog
// above it. Only an owner is disabled for the run.
TEST(Dialogs, ModalDialogStaysAboveTheWindowItWasOpenedFrom) {
  ScopeExit reset{[] {
    test::SetDialogHook(nullptr);
    test::SetMessageBoxHook(nullptr);
  }};
  test::SetMessageBoxHook([](const std::string&, const std::string&, UINT) { return IDOK; });
  for (const bool owned : {false, true}) {
    SCOPED_TRACE(owned ? "owned" : "without an owner");
    Probe window;
    ASSERT_TRUE(window.Popup(20, 70, 440, 380));
    SetActiveWindow(&window);
    Dialog dlg(NoticeTemplate(), owned ? &window : nullptr);
    HWND above = nullptr;
    bool windowEnabled = false;
    test::SetDialogHook([&](Dialog& d) {
      MessageBox(&d, "A station is already stored in this preset.", "", MB_OK);
      test::Click(&window, 200, 340);
      above = test::KeptAbove(&d);
      windowEnabled = IsWindowEnabled(&window);
      d.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(above, static_cast<HWND>(&window));
    EXPECT_EQ(windowEnabled, !owned);
  }
}

TEST(Dialogs, OuterDialogEndsOnlyAfterTheLoopOpenedInsideIt) {
  ScopeExit reset{[] { test::SetDialogHook(nullptr); }};
  DialogTemplate t;
  t.cx = 100;
  t.cy = 40;
  Dialog outer(t), inner(t);
  std::vector<std::string> order;
  test::SetDialogHook([&](Dialog& d) {
    if (&d == &outer) {
      test::PostCall([&] {
        order.push_back("inner " + std::to_string(inner.DoModal()));
      });
    } else {
      outer.EndDialog(7);  // e.g. a cancel request for the registered dialog
      test::PostCall([&] {
        order.push_back("outer still running");
        inner.EndDialog(5);
      });
    }
  });
  EXPECT_EQ(outer.DoModal(), 7);
  EXPECT_EQ(order, (std::vector<std::string>{"outer still running", "inner 5"}));
}

TEST(Dialogs, KeyboardEnterEscTabAndDefaultButton) {
  ScopeExit reset{[] { test::SetDialogHook(nullptr); }};
  struct Case {
    const char* name;
    std::vector<int> keys;  // pressed in order; 0 = type "ab"
    bool disableOk;
    int want;
  } cases[] = {
      {"enter in the edit presses the default button", {0, VK_RETURN}, false, IDOK},
      {"esc cancels", {VK_ESCAPE}, false, IDCANCEL},
      {"enter on a focused push button presses it", {VK_TAB, VK_TAB, VK_TAB, VK_RETURN}, false, IDCANCEL},
      {"tab wraps round to the edit", {VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_RETURN}, false, IDOK},
      {"space presses the focused button", {VK_TAB, VK_TAB, VK_SPACE}, false, IDOK},
      {"a disabled default button is not pressed", {VK_RETURN}, true, 99},
  };
  for (const Case& c : cases) {
    Dialog dlg(NoticeTemplate());
    test::SetDialogHook([&](Dialog& d) {
      EXPECT_EQ(GetFocus(), d.GetDlgItem(1000)) << c.name;  // the first tab stop
      if (c.disableOk) EnableWindow(d.GetDlgItem(IDOK), false);
      for (int k : c.keys) {
        if (k == 0) {
          test::PostChar('a');
          test::PostChar('b');
        } else {
          test::PostKeyDown(k);
          test::PostKeyUp(k);
        }
      }
      test::PostCall([&] { d.EndDialog(99); });  // ends what the keys did not
    });
    EXPECT_EQ(dlg.DoModal(), c.want) << c.name;
    test::Flush();  // what the keys left queued runs while the dialog object lives
  }
  // Tab into the edit selects its text; Enter does not type a line break.
  Dialog dlg(NoticeTemplate());
  std::string text;
  int selStart = -1, selEnd = -1;
  test::SetDialogHook([&](Dialog& d) {
    d.SetDlgItemText(1000, "Rock");
    for (int k : {VK_TAB, VK_TAB, VK_TAB, VK_TAB}) {
      test::PostKeyDown(k);
      test::PostKeyUp(k);
    }
    test::PostCall([&] {
      static_cast<Edit*>(d.GetDlgItem(1000))->GetSel(&selStart, &selEnd);
      text = d.GetDlgItemText(1000);
      d.EndDialog(1);
    });
  });
  dlg.DoModal();
  EXPECT_EQ(text, "Rock");
  EXPECT_EQ(selStart, 0);
  EXPECT_EQ(selEnd, 4);
}

TEST(Dialogs, LaidOutInDialogUnitsOfItsFont) {
  ScopeExit reset{[] { test::SetDialogHook(nullptr); }};
  // "Arial" 9 points: 12 pixels, and the base units of that face.
  const Font f = DialogFont("Arial", 9);
  EXPECT_EQ(f.GetLogFont().lfHeight, -12);
  const SIZE base = DialogBaseUnits(f);
  EXPECT_GE(base.cx, 5);
  EXPECT_LE(base.cx, 7);
  EXPECT_GE(base.cy, 13);
  EXPECT_LE(base.cy, 16);
  EXPECT_EQ(MapDialogRect(f, RECT{4, 8, 8, 16}), (RECT{base.cx, base.cy, 2 * base.cx, 2 * base.cy}));

  Dialog dlg(NoticeTemplate());
  RECT client{}, ok{}, work = GetWorkArea(), wr{};
  test::SetDialogHook([&](Dialog& d) {
    GetClientRect(&d, &client);
    GetWindowRect(d.GetDlgItem(IDOK), &ok);
    GetWindowRect(&d, &wr);
    POINT o{0, 0};
    ClientToScreen(&d, &o);
    OffsetRect(&ok, -o.x, -o.y);
    d.EndDialog(IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(client, MapDialogRect(f, RECT{0, 0, 270, 67}));
  EXPECT_EQ(ok, MapDialogRect(f, RECT{7, 46, 57, 60}));
  // DS_CENTER: in the middle of the work area.
  EXPECT_NEAR(wr.left + wr.Width() / 2, work.left + work.Width() / 2, 1);
  EXPECT_NEAR(wr.top + wr.Height() / 2, work.top + work.Height() / 2, 1);
}

TEST(Dialogs, SystemCloseBodyDragAndModelessRun) {
  ScopeExit reset{[] { test::SetDialogHook(nullptr); }};
  DialogTemplate t;
  t.cx = 209;
  t.cy = 52;
  t.style = WS_POPUP | WS_VISIBLE;
  t.controls = {
      {ControlKind::Static, 1091, "Exit by the following method", 38, 7, 135, 8, SS_CENTER},
      {ControlKind::Button, 1021, "Cancel", 152, 28, 52, 17, BS_PUSHBUTTON | WS_TABSTOP},
  };
  // Modeless: shows at once, the close command is ignored, the body and the
  // static text drag it, a button does not.
  Dialog dlg(t);
  ASSERT_TRUE(dlg.Create());
  EXPECT_TRUE(IsWindowVisible(&dlg));
  dlg.SetSysCloseIgnored(true);
  dlg.SetDragByBody(true);
  SendMessage(&dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(dlg.IsEnded());
  EXPECT_TRUE(IsWindowVisible(&dlg));
  // On the body, on the static text (the mouse passes through it) and on
  // the button (which keeps the press).
  struct Drag {
    HWND target;
    bool moves;
  } drags[] = {{&dlg, true}, {dlg.GetDlgItem(1091), true}, {dlg.GetDlgItem(1021), false}};
  for (const Drag& d : drags) {
    RECT before, after;
    GetWindowRect(&dlg, &before);
    test::MouseDown(d.target, 3, 3);
    test::MouseMove(d.target, 33, 23);
    test::MouseUp(d.target, 33, 23);
    GetWindowRect(&dlg, &after);
    EXPECT_EQ(after.left - before.left, d.moves ? 30 : 0) << GetDlgCtrlID(d.target);
    EXPECT_EQ(after.top - before.top, d.moves ? 20 : 0) << GetDlgCtrlID(d.target);
  }
  // Without the flag the close command cancels; a modeless end only hides.
  dlg.SetSysCloseIgnored(false);
  SendMessage(&dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(dlg.IsEnded());
  EXPECT_EQ(dlg.GetResult(), IDCANCEL);
  EXPECT_TRUE(dlg.IsWindow());
  EXPECT_FALSE(IsWindowVisible(&dlg));
}

TEST(Dialogs, UnansweredModalDialogIsCancelled) {
  uitest::Unanswered unanswered;
  DialogTemplate t;
  t.cx = 50;
  t.cy = 20;
  t.caption = "Lonely";
  Dialog dlg(t);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_EQ(unanswered.seen.size(), 1u);
  EXPECT_NE(unanswered.seen[0].find("Lonely"), std::string::npos);
  // Ended in its own initialisation: never shown, the code comes back.
  class Quick : public Dialog {
   public:
    using Dialog::Dialog;
    bool OnInitDialog() override {
      EndDialog(3);
      return true;
    }
  } quick(t);
  EXPECT_EQ(quick.DoModal(), 3);
  EXPECT_EQ(unanswered.seen.size(), 1u);
}

TEST(Dialogs, ScreenshotOfADialogWithAnEditFieldAndButtons) {
  ScopeExit reset{[] { test::SetDialogHook(nullptr); }};
  Dialog dlg(NoticeTemplate());
  Bitmap pic;
  RECT edit{}, ok{};
  test::SetDialogHook([&](Dialog& d) {
    d.SetDlgItemText(1000, "Rock & Roll");
    d.CheckDlgButton(1111, BST_CHECKED);
    GetWindowRect(d.GetDlgItem(1000), &edit);
    GetWindowRect(d.GetDlgItem(IDOK), &ok);
    POINT o{0, 0};
    ClientToScreen(&d, &o);
    OffsetRect(&edit, -o.x, -o.y);
    OffsetRect(&ok, -o.x, -o.y);
    EXPECT_TRUE(test::Snapshot(&d, uitest::OutPath("dialog_edit_buttons.png")));
    pic = test::Grab(&d);
    d.EndDialog(IDOK);
  });
  dlg.DoModal();
  ASSERT_FALSE(pic.IsNull());
  EXPECT_EQ(pic.GetPixel(edit.right - 3, edit.bottom - 3), RGB(255, 255, 255));  // the field
  EXPECT_EQ(pic.GetPixel(edit.left, edit.top + 3), RGB(0, 120, 215));              // its focus frame
  EXPECT_EQ(pic.GetPixel(ok.left + 5, ok.top + 4), RGB(225, 225, 225));            // button face
  EXPECT_EQ(pic.GetPixel(ok.left, ok.top + 5), RGB(0, 120, 215));                  // default frame
  EXPECT_EQ(pic.GetPixel(2, 2), RGB(240, 240, 240));                               // dialog face
  int ink = 0;  // the text of the field
  for (int x = edit.left + 2; x < edit.left + 60; ++x)
    for (int y = edit.top + 2; y < edit.bottom - 2; ++y) ink += pic.GetPixel(x, y) != RGB(255, 255, 255) && pic.GetPixel(x, y) != RGB(0, 120, 215);
  EXPECT_GT(ink, 20);
}
