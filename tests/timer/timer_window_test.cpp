// The timer window against the simulated stereo: what it asks the timer
// unit when created and shown, the reports it takes, clicks on the views,
// the keyboard, the main bar's timer button, and screenshots.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "link/comm_driver.h"
#include "mainbar/main_bar_view.h"
#include "platform/core/profile.h"
#include "platform/ui/dialog.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/testing.h"
#include "program/main_frame.h"
#include "tests/mainbar/mainbar_rig.h"
#include "timer/timer_set_dlgs.h"
#include "timer/timer_texts.h"
#include "timer/timer_views.h"
#include "timer/timer_win.h"
#include "tests/common/text_fit.h"
#include "tests/timer/timer_rig.h"

namespace {

using mbtest::BarRig;
using timertest::TimerRig;

// The stereo's timer: clock, kind, counts and programs (profile statements).
const char kTimer35[] = R"(
timer
  clock 2024-05-04 09:30
  programs date 3 5
  mode 24
  program 1 daily 07:00 07:45 tuner am3 on
  program 4 weekly sat 21:00 22:00 tuner fm5 record md 15 lp2 off
)";

std::string Out(const std::string& name) { return std::string(TAVREL_TEST_OUT_DIR) + "/" + name; }

TEST(TimerWindow, CreationReadsStateInfoAndClockShowingReadsStoredPrograms) {
  TimerRig rig(kTimer35);
  CTimerWin* win = rig.Open();
  ASSERT_NE(win, nullptr);
  for (const char* asked : {"60C2D2", "60C222", "60C224", "60C223"}) EXPECT_GE(rig.bar->CountReceived(asked), 1) << asked;
  EXPECT_EQ(rig.bar->CountReceived("60C2D3"), 0) << "programs are read when shown";
  EXPECT_EQ(win->PlayCount(), 3);
  EXPECT_EQ(win->RecordCount(), 5);
  EXPECT_EQ(win->GetStoredBits(), 0x09);
  EXPECT_EQ(win->GetOnBits(), 0x01);
  EXPECT_EQ(win->GetStateBits(1), 0x90) << "bit-reversed copy";
  const CClockSetting& clock = win->GetClock();
  EXPECT_TRUE(clock.IsSet());
  EXPECT_EQ(clock.flags & 0x03, 0x01) << "date clock";
  EXPECT_EQ(clock.DisplayMode(), 2);
  EXPECT_EQ(clock.hour, 9);
  EXPECT_EQ(clock.year, 2024);
  // Its report filters while a transaction waits: from the timer's address
  // byte 0xC2 its reports 0xC0, 0x62, 0xE0, 0xE4, 0xBF, 0xE1, 0xE2, 0xF1, from
  // 0xCA its reports 0xE0, 0x0F, 0x00, 0x01, 0xC0, 0xC1, 0xE1, 0xE2, 0xE3,
  // 0xF1; the program reports (0xD2, 0xD3) still come.
  CCommDriver* link = rig.bar->app.GetLink();
  for (int op : {0xC0, 0x62, 0xE0, 0xE4, 0xBF, 0xE1, 0xE2, 0xF1}) EXPECT_TRUE(link->IsFiltered(0xC2, op)) << op;
  for (int op : {0xE0, 0x0F, 0x00, 0x01, 0xC0, 0xC1, 0xE1, 0xE2, 0xE3, 0xF1}) EXPECT_TRUE(link->IsFiltered(0xCA, op)) << op;
  for (int op : {0xD2, 0xD3}) {
    EXPECT_FALSE(link->IsFiltered(0xC2, op)) << op;
    EXPECT_FALSE(link->IsFiltered(0xCA, op)) << op;
  }

  rig.bar->ClearReceived();
  rig.Show();
  EXPECT_EQ(rig.bar->CountReceived("60C2D301"), 1);
  EXPECT_EQ(rig.bar->CountReceived("60C2D304"), 1);
  EXPECT_EQ(rig.bar->CountReceived("60C2D302"), 0) << "an empty program is not asked for";
  EXPECT_EQ(win->GetPlayView()->RowTexts(1), (std::vector<std::string>{" 7:00", " 7:45", "AM 3"}));
  EXPECT_EQ(win->GetRecView()->RowTexts(1), (std::vector<std::string>{"WEEKLY", "SAT", "21:00", "SAT", "22:00", "FM 5",
                                                                       "MD ALL", "LP2"}));
  EXPECT_TRUE(win->GetPlayView()->RowTexts(2).empty());
}

TEST(TimerWindow, ReportsUpdateTheWindowAndOnlyShownClockFieldsRedraw) {
  TimerRig rig(kTimer35);
  CTimerWin* win = rig.Show();
  ASSERT_NE(win, nullptr);

  // 0x63: a new time redraws the clock line; the same time with another
  // spare byte only stores the byte.
  int draws = win->GetClockDrawCount();
  rig.Panel(0x63, {0x07, 0xE8, 5, 4, 10, 15, 0x00, 6});
  ASSERT_TRUE(rig.bar->PumpUntil([&] { return win->GetClock().minute == 15; }));
  EXPECT_EQ(win->GetClock().hour, 10);
  EXPECT_EQ(win->GetClock().minute, 15);
  EXPECT_GT(win->GetClockDrawCount(), draws);
  draws = win->GetClockDrawCount();
  rig.Panel(0x63, {0x07, 0xE8, 5, 4, 10, 15, 0x77, 6});
  ASSERT_TRUE(rig.bar->PumpUntil([&] { return rig.router->Count(0xCA63) == 2; }));
  EXPECT_EQ(win->GetClock().spare, 0x77);
  EXPECT_EQ(win->GetClockDrawCount(), draws) << "the spare byte is not shown";

  // The line follows the stereo's clock as it runs: each new minute is
  // reported, and at midnight the date (0xD0) comes before the time.
  rig.Panel(0x63, {0x07, 0xE8, 5, 4, 23, 58, 0x77, 6});
  ASSERT_TRUE(rig.bar->PumpUntil([&] { return win->GetClock().minute == 58; }));
  draws = win->GetClockDrawCount();
  rig.bar->stereo.Advance(60000);
  ASSERT_TRUE(rig.bar->PumpUntil([&] { return win->GetClock().minute == 59; })) << "the next minute shows";
  EXPECT_EQ(timer::ClockLineText(win->GetClock()), "2024/5/4 23:59 NOW   ");
  EXPECT_GT(win->GetClockDrawCount(), draws);
  draws = win->GetClockDrawCount();
  rig.bar->stereo.Advance(60000);
  ASSERT_TRUE(rig.bar->PumpUntil([&] { return rig.router->Count(0xCAD0) >= 1 && win->GetClock().hour == 0; }));
  EXPECT_EQ(win->GetClock().day, 5);
  EXPECT_EQ(timer::ClockLineText(win->GetClock()), "2024/5/5  0:00 NOW   ");
  EXPECT_GT(win->GetClockDrawCount(), draws);

  // 0xD3 and 0xD2: a program set on the stereo shows in its row.
  const int viewDraws = win->GetRecView()->GetDrawCount();
  rig.Panel(0xD4, {6, 0, 2, 6, 30, 2, 7, 0, 2, 3, 5, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  ASSERT_TRUE(rig.bar->PumpUntil([&] { return win->GetState().IsStored(6) && rig.router->Count(0xCAD3) >= 1; }));
  EXPECT_GE(rig.router->Count(0xCAD3), 1);
  EXPECT_GE(rig.router->Count(0xCAD2), 1);
  EXPECT_TRUE(win->GetState().IsStored(6));
  EXPECT_EQ(win->GetRecView()->RowTexts(3),
            (std::vector<std::string>{"ONCE", "TUE", " 6:30", "TUE", " 7:00", "CD", "TAPE", ""}));
  EXPECT_GT(win->GetRecView()->GetDrawCount(), viewDraws) << "redrawn at once on the (8, 255) hint";
}

TEST(TimerWindow, SendsProgramsAndTheClockAndFollowsTheUnitsReports) {
  TimerRig rig(kTimer35);
  CTimerWin* win = rig.Show();
  ASSERT_NE(win, nullptr);
  rig.bar->ClearReceived();
  // A program goes out as twelve low bytes and eleven 0xFF; the window's
  // copy follows the unit's reports, not the sending.
  CTimerProgram program;
  program.v = {7, 0, 3, 0x105, 15, 3, 6, 45, 25, 2, 4, 0x43};
  EXPECT_EQ(win->SendProgram(program), 0);
  EXPECT_TRUE(rig.bar->PumpUntil([&] { return win->GetState().IsStored(7); }));
  EXPECT_EQ(rig.bar->CountReceived("60C2D4070003050F03062D19020443FFFFFFFFFFFFFFFFFFFFFF"), 1);
  StoredTimerProgram stored;
  ASSERT_TRUE(win->GetStoredProgram(7, &stored));
  EXPECT_EQ(stored.startHour, 5);
  EXPECT_EQ(win->GetRecView()->RowTexts(4),
            (std::vector<std::string>{"ONCE", "WED", " 5:15", "WED", " 6:45", "DVD", "MD", "LP2"}));
  EXPECT_FALSE(win->GetStoredProgram(9, &stored));
  // The reply to a program request fills the fields behind the twelfth
  // (the unit keeps the eleven 0xFF); a later report of the program leaves
  // them as they were.
  win->ReadStoredPrograms();
  ASSERT_TRUE(win->GetStoredProgram(7, &stored));
  EXPECT_EQ(stored.word12, 0xFFFF);
  program.v[4] = 20;
  EXPECT_EQ(win->SendProgram(program), 0);
  EXPECT_TRUE(rig.bar->PumpUntil([&] {
    StoredTimerProgram now;
    return win->GetStoredProgram(7, &now) && now.startMinute == 20;
  }));
  ASSERT_TRUE(win->GetStoredProgram(7, &stored));
  EXPECT_EQ(stored.word12, 0xFFFF);
  EXPECT_EQ(stored.param22, 0xFF);

  // The clock: year high and low, month, day, hour, minute, spare byte, weekday.
  CClockSetting clock;
  win->GetClockSetting(&clock);
  clock.year = 2025;
  clock.month = 12;
  clock.day = 31;
  clock.hour = 23;
  clock.minute = 58;
  clock.spare = 0x11;
  clock.weekday = CClockSetting::kNoWeekday;
  EXPECT_EQ(win->SetClock(clock), 0);
  EXPECT_TRUE(rig.bar->PumpUntil([&] { return win->GetClock().year == 2025; }));
  EXPECT_EQ(rig.bar->CountReceived("60C26307E90C1F173A11FF"), 1);
  EXPECT_EQ(win->GetClock().weekday, 3) << "the unit works the weekday out itself";
  CClockSetting kept;
  kept.flags = 0x80;
  win->GetClockSetting(&kept);
  EXPECT_EQ(kept.flags & 0x80, 0x80) << "bit 7 of the caller's flags is kept";
  EXPECT_EQ(kept.minute, 58);
}

TEST(TimerWindow, AFilteredReportDuringATransactionNeverReachesTheWindow) {
  TimerRig rig(kTimer35);
  CTimerWin* win = rig.Show();
  ASSERT_NE(win, nullptr);
  rig.router->codes.clear();
  rig.bar->stereo.Do([](sim::System& s) {
    s.timer()->ReportBeforeNextReply(0xE0, {0x01});
    s.timer()->ReportBeforeNextReply(0xD2, {0x03, 0x0B, 0x00, 0x00});
  });
  EXPECT_EQ(win->ReadTimerState(), 0);
  rig.bar->Settle();
  EXPECT_EQ(rig.router->Count(0xCAE0), 0);
  EXPECT_EQ(rig.router->Count(0xCAD2), 1) << "an opcode off the lists still comes through";
  EXPECT_EQ(win->GetStoredBits(), 0x09) << "the reply, read after the report";
}

TEST(TimerWindow, ClicksOnTheMarksSwitchStoredProgramsThroughTheUnit) {
  TimerRig rig(kTimer35);
  CTimerWin* win = rig.Show();
  ASSERT_NE(win, nullptr);
  CTimerPlayView* play = win->GetPlayView();
  CTimerRecView* rec = win->GetRecView();
  rig.bar->ClearReceived();

  // Program 1 is on: its mark switches it off; the unit's report redraws.
  int draws = play->GetDrawCount();
  plat::test::Click(play->GetSafeHwnd(), 8, 8);
  rig.bar->Settle();
  EXPECT_EQ(rig.bar->CountReceived("60C2D500"), 1);
  EXPECT_EQ(win->GetOnBits(), 0x00);
  EXPECT_GT(play->GetDrawCount(), draws + 1);

  // Program 2 holds nothing: nothing is sent, the row is selected.
  plat::test::Click(play->GetSafeHwnd(), 8, 17 + 5);
  rig.bar->Settle();
  EXPECT_EQ(rig.bar->CountReceived("60C2D5"), 1);
  EXPECT_EQ(play->GetSelectedRow(), 2);

  // The record view's mark toggles program 4 and keeps the selection.
  plat::test::Click(rec->GetSafeHwnd(), 8, 8);
  rig.bar->Settle();
  EXPECT_EQ(rig.bar->CountReceived("60C2D508"), 1);
  EXPECT_EQ(win->GetOnBits(), 0x08);
  EXPECT_EQ(rec->GetSelectedRow(), 0);
  EXPECT_EQ(play->GetSelectedRow(), 2);

  // A click right of the mark selects the record row and clears the play list's.
  plat::test::Click(rec->GetSafeHwnd(), 60, 18 + 9);
  EXPECT_EQ(rec->GetSelectedRow(), 2);
  EXPECT_EQ(play->GetSelectedRow(), 0);

  // A double click on the number cell opens nothing; on the row it opens
  // the selected program's dialog.
  int dialogs = 0;
  plat::test::SetDialogHook([&](plat::Dialog& d) {
    ++dialogs;
    d.EndDialog(plat::IDCANCEL);
  });
  plat::test::DoubleClick(rec->GetSafeHwnd(), 20, 18 + 9);
  EXPECT_EQ(win->GetDialogProgram(), 0);
  plat::test::DoubleClick(rec->GetSafeHwnd(), 60, 18 + 9);
  EXPECT_EQ(win->GetDialogProgram(), 5);
  plat::test::SetDialogHook(nullptr);
  EXPECT_EQ(dialogs, 1);
}

TEST(TimerWindow, RunningProgramRefusesTheSetButton) {
  TimerRig rig(kTimer35);
  CTimerWin* win = rig.Show();
  ASSERT_NE(win, nullptr);
  rig.bar->stereo.Do([](sim::System& s) { s.timer()->mutable_state().running = 1; });
  std::vector<std::string> boxes;
  plat::test::SetMessageBoxHook([&](const std::string& text, const std::string&, plat::UINT) {
    boxes.push_back(text);
    return plat::IDOK;
  });
  const plat::RECT set = win->GetSetButton().GetRect();
  plat::test::Click(win->GetSafeHwnd(), set.left + 4, set.top + 4);
  rig.bar->Settle();
  plat::test::SetMessageBoxHook(nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Cannot set during timer operation.");
  EXPECT_EQ(win->GetDialogProgram(), 0);
  EXPECT_EQ(win->GetSetButton().GetState() & CSkinButton::kPressed, 0u) << "released after the message";
}

TEST(TimerWindow, KeyboardServesEveryRecordCount) {
  for (int r = 1; r <= 5; ++r) {
    SCOPED_TRACE("record programs " + std::to_string(r));
    std::string block = "timer\n  clock 2024-05-04 09:30\n  programs weekday 1 " + std::to_string(r) + "\n";
    for (int n = 4; n < 4 + r; ++n) block += "  program " + std::to_string(n) + " daily 08:00 09:00 cd 1 record tape off\n";
    TimerRig rig(block);
    CTimerWin* win = rig.Show();
    ASSERT_NE(win, nullptr);
    rig.Key(plat::VK_TAB);  // the play list
    EXPECT_EQ(win->GetCount(), r + 3);
    EXPECT_EQ(win->GetCurrent(), 1);
    rig.Key(plat::VK_TAB);  // the first record row
    EXPECT_EQ(win->GetCurrent(), 2);
    rig.Key(plat::VK_SPACE);
    EXPECT_EQ(win->GetRecView()->GetSelectedRow(), 1);
    EXPECT_EQ(win->GetPlayView()->GetSelectedRow(), 0);
    for (int row = 2; row <= r; ++row) {
      rig.Key(plat::VK_DOWN);
      EXPECT_EQ(win->GetRecView()->GetSelectedRow(), row) << "landing on a row clicks it";
    }
    EXPECT_EQ(win->GetCurrent(), r + 1);
    rig.Key(plat::VK_SPACE);  // on the selected row: its mark
    char toggled[16];
    std::snprintf(toggled, sizeof toggled, "60C2D5%02X", 1 << (r + 2));
    EXPECT_TRUE(rig.bar->PumpUntil([&] { return rig.bar->CountReceived(toggled) == 1; })) << toggled;
    rig.Key(plat::VK_TAB);
    EXPECT_EQ(win->GetCurrent(), win->SetButtonItem());
    plat::test::SetDialogHook([](plat::Dialog& d) { d.EndDialog(plat::IDCANCEL); });
    rig.Key(plat::VK_RETURN);
    plat::test::SetDialogHook(nullptr);
    EXPECT_EQ(win->GetDialogProgram(), r + 3) << "the set button opens the selected program";
    rig.Key(plat::VK_TAB);  // round to the close box
    EXPECT_EQ(win->GetCurrent(), 0);
  }
}

TEST(TimerWindow, CloseBoxToolTipsRepeatGateAndCtrlTab) {
  TimerRig rig(kTimer35);
  CTimerWin* win = rig.Show();
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->GetToolTip().GetToolCount(), 2);
  EXPECT_TRUE(win->GetToolTip().HasTool(1));
  EXPECT_TRUE(win->GetToolTip().HasTool(2));

  // A held key repeats only after 500 ms of the clock.
  rig.bar->clock.Stop();
  rig.Key(plat::VK_TAB);
  ASSERT_EQ(win->GetCurrent(), 1);
  const plat::LPARAM repeat = plat::MAKELPARAM(1, plat::KF_REPEAT);
  plat::PostMessage(win->GetSafeHwnd(), plat::WM_KEYDOWN, plat::VK_TAB, repeat);
  plat::test::Flush();
  EXPECT_EQ(win->GetCurrent(), 1) << "a repeat within 500 ms";
  rig.bar->clock.Advance(CTimerWin::kKeyGateMs);
  plat::PostMessage(win->GetSafeHwnd(), plat::WM_KEYDOWN, plat::VK_TAB, repeat);
  plat::test::Flush();
  EXPECT_EQ(win->GetCurrent(), 2) << "a repeat after 500 ms";
  rig.bar->clock.Run();

  // Ctrl+Tab hands the activation to the main window.
  plat::test::KeyDown(plat::VK_CONTROL);
  rig.Key(plat::VK_TAB);
  plat::test::KeyUp(plat::VK_CONTROL);
  EXPECT_EQ(win->GetCurrent(), 2) << "the focus stays";

  // The close box hides the window; it is not destroyed.
  const plat::RECT close = win->GetCloseBox().GetRect();
  plat::test::Click(win->GetSafeHwnd(), close.left + 4, close.top + 4);
  rig.bar->Settle();
  ASSERT_EQ(rig.Win(), win);
  EXPECT_FALSE(plat::IsWindowVisible(win->GetSafeHwnd()));
}

TEST(TimerWindow, HiddenWindowDropsKeys) {
  TimerRig rig(kTimer35);
  CTimerWin* win = rig.Open();
  ASSERT_NE(win, nullptr);
  rig.Key(plat::VK_TAB);
  EXPECT_EQ(win->GetCurrent(), 0);
}

TEST(TimerWindow, StoredRectangleAndRefusedSizes) {
  {
    TimerRig rig(kTimer35);
    CTimerWin* win = rig.Open();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->GetLoadedRect(), (timer::WindowRect{100, 100, 663, 401}));
    plat::SetWindowPos(win->GetSafeHwnd(), nullptr, 200, 150, 0, 0, plat::SWP_NOSIZE | plat::SWP_NOZORDER);
  }
  EXPECT_EQ(plat::GetProfileString("K704VT\\SubWindow\\Position", "Timer", ""), "200,150,763,451");
  {
    TimerRig rig(kTimer35);  // a home of its own: the saved text is put back
    plat::WriteProfileString("K704VT\\SubWindow\\Position", "Timer", "200,150,763,451");
    EXPECT_EQ(rig.Open()->GetLoadedRect(), (timer::WindowRect{200, 150, 763, 451}));
  }
  const plat::RECT work{0, 0, 1280, 1000};
  struct Case {
    int cx, cy;
    bool refused;
  };
  for (const Case c : {Case{1280, 1000, true}, Case{1400, 1100, true}, Case{1280, 400, false}, Case{563, 30, true},
                       Case{563, 1, true}, Case{563, 0, false}, Case{563, 31, false}})
    EXPECT_EQ(CTimerWin::RefusesSize(c.cx, c.cy, work), c.refused) << c.cx << "x" << c.cy;
}

TEST(TimerWindow, TimerButtonShowsTheWindowAfterTheUnsetClockNotice) {
  for (const bool set : {true, false}) {
    SCOPED_TRACE(set ? "clock set" : "clock unset");
    TimerRig rig(std::string(kTimer35) + (set ? "" : "  clock unset\n"));
    std::vector<std::string> boxes;
    plat::test::SetMessageBoxHook([&](const std::string& text, const std::string&, plat::UINT) {
      boxes.push_back(text);
      return plat::IDOK;
    });
    CSkinButton* button = rig.bar->view->GetFunctionButton(CQuendayView::kKindTimer);
    ASSERT_NE(button, nullptr);
    const plat::RECT rc = button->GetRect();
    // The unset clock is offered for setting: the date dialog of this unit.
    int dateDialogs = 0;
    plat::test::SetDialogHook([&](plat::Dialog& d) {
      dateDialogs += dynamic_cast<CDateTimeSetDlg*>(&d) != nullptr ? 1 : 0;
      d.EndDialog(plat::IDCANCEL);
    });
    plat::test::Click(rig.bar->ViewHwnd(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    rig.bar->Settle();
    plat::test::SetDialogHook(nullptr);
    plat::test::SetMessageBoxHook(nullptr);
    EXPECT_EQ(dateDialogs, set ? 0 : 1);
    ASSERT_NE(rig.Win(), nullptr);
    if (set) {
      EXPECT_TRUE(boxes.empty());
      EXPECT_TRUE(plat::IsWindowVisible(rig.Win()->GetSafeHwnd()));
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0], plat::LoadString(61230));
      EXPECT_FALSE(plat::IsWindowVisible(rig.Win()->GetSafeHwnd())) << "the clock setting was cancelled";
    }
  }
}

// A row's two separating lines show over its frame pieces (between the
// rows and after the number cell), and a record row's times start at their
// own cells, right after the weekdays.
TEST(TimerWindow, RowLinesOverTheFramePiecesAndTimesAtTheirCells) {
  TimerRig rig(kTimer35);
  CTimerWin* win = rig.Show();
  ASSERT_NE(win, nullptr);
  plat::test::Flush();
  for (CTimerListView* view : {static_cast<CTimerListView*>(win->GetPlayView()),
                               static_cast<CTimerListView*>(win->GetRecView())}) {
    const plat::Bitmap shot = plat::test::Grab(view->GetSafeHwnd());
    const int y = CTimerListView::kRowHeight;  // the second row's top
    EXPECT_EQ(shot.GetPixel(CTimerListView::kRowAreaLeft + 40, y), CTimerListView::kLineColour1);
    EXPECT_EQ(shot.GetPixel(CTimerListView::kRowAreaLeft, y + 8), CTimerListView::kLineColour2);
  }
  // "21:00" and "22:00" of record row 1: ink in the first columns of their
  // cells (125-172 and 240-287), two pixels in.
  const plat::Bitmap rec = plat::test::Grab(win->GetRecView()->GetSafeHwnd());
  for (const int left : {125, 240}) {
    int ink = 0;
    for (int x = left + 2; x < left + 5; ++x)
      for (int y = 2; y < 16; ++y) ink += rec.GetPixel(x, y) != CTimerListView::kRowColour;
    EXPECT_GT(ink, 0) << "no ink in the first columns of the time cell at " << left;
  }
}

// Pictures of the window in its layouts and clock modes, running and not,
// with every text whole.
TEST(TimerWindow, ScreenshotsWithEveryTextWhole) {
  tavtest::TextFitWatch fit;
  const std::string programs =
      "  program 1 daily 07:00 07:45 tuner am3 on\n"
      "  program 2 daily 12:00 13:00 cd 2 off\n"
      "  program 3 daily 18:30 19:00 md 15 on\n"
      "  program 4 once 21:00 22:00 tuner fm5 record md 15 lp2 on\n"
      "  program 5 weekly mon 06:00 06:30 cd record tape off\n"
      "  program 6 weekly sat 23:30 00:30 dvd 3 record md 2 mono on\n"
      "  program 8 daily 10:00 10:05 tuner 31 record md 0 lp4 off\n";
  struct Shot {
    const char* file;
    std::string block;
    bool running;
  };
  const Shot shots[] = {
      {"timer_12h_3_5.png", "timer\n  clock 2024-05-04 21:15\n  programs date 3 5\n  mode 12\n" + programs, true},
      {"timer_24h_3_5.png", "timer\n  clock 2024-05-04 21:15\n  programs weekday 3 5\n  mode 24\n" + programs, true},
      {"timer_unset.png", "timer\n  clock unset\n  programs date 3 5\n" + programs, false},
      {"timer_1_2.png",
       "timer\n  clock 2024-05-04 07:05\n  programs date 1 2\n  mode 12am\n  program 1 daily 00:05 01:00 tuner am3 on\n"
       "  program 4 once 12:00 12:30 cd 1 record md 15 lp2 off\n",
       false},
  };
  for (const Shot& s : shots) {
    TimerRig rig(s.block);
    if (s.running) rig.bar->stereo.Do([](sim::System& sys) { sys.timer()->mutable_state().running = 4; });
    CTimerWin* win = rig.Show();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->GetState().running != 0, s.running);
    EXPECT_TRUE(plat::test::Snapshot(win->GetSafeHwnd(), Out(s.file))) << s.file;
  }
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
}

}  // namespace
