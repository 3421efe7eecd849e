// The timer-play, timer-record, clock and date dialogs against the
// simulated stereo: the programs they store (the bytes the unit keeps),
// their validation, the time fields' sync, the clock they set, and
// screenshots.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/quenday_doc.h"
#include "platform/ui/dialog.h"
#include "link/program_messages.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing.h"
#include "tests/common/text_fit.h"
#include "tests/timer/timer_rig.h"
#include "timer/pc_time.h"
#include "timer/timer_set_dlgs.h"
#include "timer/timer_views.h"

namespace {

using timertest::TimerRig;

// A stereo with every source the dialogs offer: tuner (on AM), CD, an MD
// changer of five discs with long play, both tape decks, CS/BS.
const char kUnits[] =
    "units main cd md-a tuner timer tape\n"
    "info main F5 05 00 00 00 00 08 00 00 00\n"
    "info md 00 05 00 01 00 01 00 00 00 11 00 00 00 00 00 01 00 00 00 00 00 00 00 00\n"
    "tuner\n  band am\n  fm 87.50 89.10 90.00 91.00\n  am 531 612 693 774\n  mw 700 800 900 1000\n"
    "  lw 153 162 171 180\n  sw 6000 7000 8000 9000\n";

std::string TimerBlock(const char* mode, const char* kind = "weekday") {
  return std::string("timer\n  clock 2024-05-08 09:30\n  programs ") + kind + " 3 5\n  mode " + mode + "\n";
}

// Runs the set dialog of a program, handing it to `drive` once it shows.
template <class Dlg>
void RunProgramDialog(TimerRig& rig, int program, const std::function<void(Dlg&)>& drive) {
  CTimerWin* win = rig.Win();
  bool ran = false;
  plat::test::SetDialogHook([&](plat::Dialog& d) {
    auto* dlg = dynamic_cast<Dlg*>(&d);
    ASSERT_NE(dlg, nullptr);
    ran = true;
    drive(*dlg);
    if (!d.IsEnded()) d.EndDialog(plat::IDCANCEL);
  });
  const bool play = program <= timer::kPlaySlots;
  win->GetPlayView()->SetSelectedRow(play ? program : 0);
  win->GetRecView()->SetSelectedRow(play ? 0 : program - timer::kPlaySlots);
  win->OpenSetDialog();
  plat::test::SetDialogHook(nullptr);
  rig.bar->Settle();
  EXPECT_TRUE(ran);
}

// The source item with the text (its n-th occurrence: MW presets show as
// "AM n" after the AM ones).
int ItemOf(const CTimerProgramDlg& dlg, const std::string& text, int occurrence = 1) {
  const auto& items = dlg.SourceChoices();
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].text == text && --occurrence == 0) return static_cast<int>(i);
  std::string all;
  for (const auto& i : items) all += "[" + i.text + "]";
  ADD_FAILURE() << "no source item " << text << " in " << all;
  return -1;
}

// Steps a field until its hour (or minute) is the value.
void StepTo(CTimeEdit& field, int value) {
  for (int i = 0; i < 60; ++i) {
    const CClockSetting& r = field.Record();
    if ((field.Field() == CTimeEdit::kMinute ? r.minute : r.hour) == value) break;
    field.StepUp();
  }
  plat::PumpPending();
}

void Step(CSpinEdit& field, int times) {
  for (int i = 0; i < times; ++i) field.StepUp();
  plat::PumpPending();
}

std::array<int, 12> StoredBytes(TimerRig& rig, int program) {
  std::array<int, 12> out{};
  rig.bar->stereo.Do([&](sim::System& s) {
    const auto& p = s.timer()->state().programs[static_cast<std::size_t>(program)];
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = p[i];
  });
  return out;
}

// A record program: mode, times, source, record item and recording mode.
struct RecCase {
  const char* name;
  const char* mode;
  int startDay, endDay;  // steps of the weekday fields
  int endHour;
  const char* source;
  const char* record;
  const char* recMode;  // nullptr: none chosen
  std::array<int, 12> sent;
};

}  // namespace

TEST(TimerDialogs, PlayProgramsStoredInTheUnit) {
  TimerRig rig(TimerBlock("24"), kUnits);
  ASSERT_NE(rig.Show(), nullptr);
  struct PlayCase {
    const char* name;
    const char* source;
    int occurrence;
    std::array<int, 12> sent;
  } cases[] = {
      // The tuner's current band (AM) with the band-only preset.
      {"tuner on AM", "TUNER", 1, {1, 1, 0xFF, 7, 0, 0xFF, 8, 30, 0, 0x3F, 0xFF, 0xFF}},
      {"MW preset 2", "AM  2", 2, {1, 1, 0xFF, 7, 0, 0xFF, 8, 30, 0, 3 * 32 + 2, 0xFF, 0xFF}},
      // The tape decks and CS/BS keep the detail the program held.
      {"tape A", "TAPE A", 1, {1, 1, 0xFF, 7, 0, 0xFF, 8, 30, 6, 3 * 32 + 2, 0xFF, 0xFF}},
      {"LW preset 3", "LW  3", 1, {1, 1, 0xFF, 7, 0, 0xFF, 8, 30, 0, 2 * 32 + 3, 0xFF, 0xFF}},
      {"CS/BS", "CS/BS", 1, {1, 1, 0xFF, 7, 0, 0xFF, 8, 30, 7, 2 * 32 + 3, 0xFF, 0xFF}},
      {"CD", "CD", 1, {1, 1, 0xFF, 7, 0, 0xFF, 8, 30, 2, 0, 0xFF, 0xFF}},
      {"tape B", "TAPE B", 1, {1, 1, 0xFF, 7, 0, 0xFF, 8, 30, 5, 0, 0xFF, 0xFF}},
  };
  for (const PlayCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunProgramDialog<CTimerPlayDlg>(rig, 1, [&](CTimerPlayDlg& dlg) {
      dlg.ChooseSource(ItemOf(dlg, c.source, c.occurrence));
      StepTo(dlg.TimeField(CTimerProgramDlg::kStartMinute), 0);
      StepTo(dlg.TimeField(CTimerProgramDlg::kStartHour), 7);
      StepTo(dlg.TimeField(CTimerProgramDlg::kEndHour), 8);
      StepTo(dlg.TimeField(CTimerProgramDlg::kEndMinute), 30);
      EXPECT_EQ(dlg.Store(), 0);
    });
    EXPECT_EQ(StoredBytes(rig, 1), c.sent);
  }
}

// "TUNER" alone takes the band the tuner is on when Memory is pressed, not
// the one it was on when the dialog opened.
TEST(TimerDialogs, PlainTunerTakesTheBandAtMemory) {
  TimerRig rig(TimerBlock("24"), kUnits);
  ASSERT_NE(rig.Show(), nullptr);
  CQuendayDoc* doc = rig.bar->doc.get();
  ASSERT_NE(doc, nullptr);
  CTuner* tuner = doc->GetTuner();
  ASSERT_NE(tuner, nullptr);
  ASSERT_EQ(tuner->GetBand(), 1);  // AM as the dialog opens
  RunProgramDialog<CTimerPlayDlg>(rig, 1, [&](CTimerPlayDlg& dlg) {
    dlg.ChooseSource(ItemOf(dlg, "TUNER"));
    StepTo(dlg.TimeField(CTimerProgramDlg::kEndHour), 8);
    tuner->SelectBand(0);
    rig.bar->Settle();
    ASSERT_EQ(tuner->GetBand(), 0);
    EXPECT_EQ(dlg.Store(), 0);
  });
  EXPECT_EQ(StoredBytes(rig, 1)[9], 0 * 32 + 31);
}

TEST(TimerDialogs, RecordProgramsStoredInTheUnit) {
  TimerRig rig(TimerBlock("24"), kUnits);
  ASSERT_NE(rig.Show(), nullptr);
  const RecCase cases[] = {
      {"MD disc 3 LP2", "ONCE", 0, 0, 11, "TUNER", "MD 3", "LP2", {4, 0, 0, 10, 0, 0, 11, 0, 0, 0x3F, 4, 0x43}},
      {"MD ALL MONO", "ONCE", 0, 0, 11, "TUNER", "MD ALL", "MONO", {4, 0, 0, 10, 0, 0, 11, 0, 0, 0x3F, 4, 0x8F}},
      {"tape", "ONCE", 0, 0, 11, "TUNER", "TAPE B", nullptr, {4, 0, 0, 10, 0, 0, 11, 0, 0, 0x3F, 5, 0xFF}},
      {"CS/BS", "ONCE", 0, 0, 11, "CS/BS", "MD 1", "STEREO", {4, 0, 0, 10, 0, 0, 11, 0, 7, 0xFF, 4, 0x01}},
      {"weekly SUN to MON", "WEEKLY", 0, 1, 10, "TUNER", "MD 1", "STEREO", {4, 2, 0, 10, 0, 1, 10, 0, 0, 0x3F, 4, 0x01}},
      {"daily", "DAILY", 2, 3, 11, "TUNER", "MD 1", "STEREO", {4, 1, 0xFF, 10, 0, 0xFF, 11, 0, 0, 0x3F, 4, 0x01}},
  };
  for (const RecCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunProgramDialog<CTimerRecDlg>(rig, 4, [&](CTimerRecDlg& dlg) {
      const int mode = c.mode == std::string("ONCE") ? 0 : c.mode == std::string("DAILY") ? 1 : 2;
      // The weekdays first (they are set before the mode hides them).
      Step(dlg.StartWeekday(), c.startDay);
      dlg.ChooseMode(mode);
      plat::PumpPending();
      StepTo(dlg.TimeField(CTimerProgramDlg::kStartHour), 10);
      Step(dlg.EndWeekday(), c.endDay - c.startDay);
      StepTo(dlg.TimeField(CTimerProgramDlg::kEndHour), c.endHour);
      dlg.ChooseSource(ItemOf(dlg, c.source));
      for (int i = 0; i < dlg.RecordList().GetItemCount(); ++i)
        if (dlg.RecordList().GetMenu().GetMenuString(CMenuDropList::kFirstId + i, plat::MF_BYCOMMAND) == c.record)
          dlg.RecordList().Choose(i);
      plat::PumpPending();
      if (c.recMode != nullptr)
        for (int i = 0; i < dlg.RecModeList().GetItemCount(); ++i)
          if (dlg.RecModeList().GetMenu().GetMenuString(CRecModeDropList::kFirstId + i, plat::MF_BYCOMMAND) == c.recMode)
            dlg.RecModeList().Choose(i);
      EXPECT_EQ(dlg.Store(), 0) << dlg.RecordList().GetText() << "|" << dlg.RecModeList().GetText();
    });
    EXPECT_EQ(StoredBytes(rig, 4), c.sent);
  }
}

// Stored programs edited in one field: the stereo then holds the same
// program with that field changed, whatever the dialog does not show (a
// one-slot deck's disc number, the weekdays, the mode). A disc source the
// stereo no longer offers goes with no disc given.
TEST(TimerDialogs, EditingOneFieldChangesNothingElseOnTheStereo) {
  TimerRig rig("timer\n  clock 2024-05-08 09:30\n  programs weekday 3 5\n  mode 24\n"
               "  program 1 daily 07:00 07:45 tuner fm3 on\n"
               "  program 2 daily 07:00 08:00 cd 3\n"
               "  program 4 weekly sat 21:00 22:00 tuner fm5 record md 1 sp off\n"
               "  program 5 once wed 10:00 11:00 tuner fm2 record md 1 lp2\n",
               "units main md-a tuner timer\n"
               "tuner\n  fm 87.50 89.10 90.00 91.00 92.00\n");
  ASSERT_NE(rig.Show(), nullptr);
  struct Case {
    const char* name;
    int program;
    int detail;  // the source detail the stereo then holds (-1: as it was)
  } cases[] = {
      {"play program on a preset", 1, -1},
      {"CD no longer offered", 2, 0},
      {"record on a one-slot deck's disc 1", 4, -1},
      {"record in LP2", 5, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<int, 12> expected = StoredBytes(rig, c.program);
    expected[6] = (expected[6] + 1) % 24;
    if (c.detail >= 0) expected[9] = c.detail;
    auto edit = [](CTimerProgramDlg& dlg) {
      Step(dlg.TimeField(CTimerProgramDlg::kEndHour), 1);
      EXPECT_EQ(dlg.Store(), 0);
    };
    if (c.program <= timer::kPlaySlots) RunProgramDialog<CTimerPlayDlg>(rig, c.program, edit);
    else RunProgramDialog<CTimerRecDlg>(rig, c.program, edit);
    EXPECT_EQ(StoredBytes(rig, c.program), expected);
  }
}

// An offered source left as the dialog opened it keeps what the stereo holds
// for it: a CD program's disc, a band-only tuner program's band (the tuner
// stands on another band now).
TEST(TimerDialogs, AnOfferedSourceLeftAsItOpenedKeepsItsDiscAndBand) {
  TimerRig rig("timer\n  clock 2024-05-08 09:30\n  programs weekday 3 5\n  mode 24\n"
               "  program 1 daily 07:00 07:45 cd 3\n"
               "  program 2 daily 08:00 08:45 tuner 63\n",  // AM, band only
               "units main cd md-a tuner timer\n"
               "tuner\n  fm 87.50 89.10 90.00\n");
  ASSERT_NE(rig.Show(), nullptr);
  for (int program : {1, 2}) {
    SCOPED_TRACE(program);
    std::array<int, 12> expected = StoredBytes(rig, program);
    expected[6] = (expected[6] + 1) % 24;
    RunProgramDialog<CTimerPlayDlg>(rig, program, [](CTimerProgramDlg& dlg) {
      Step(dlg.TimeField(CTimerProgramDlg::kEndHour), 1);
      EXPECT_EQ(dlg.Store(), 0);
    });
    EXPECT_EQ(StoredBytes(rig, program), expected);
  }
}

TEST(TimerDialogs, MwAndLwPresetProgramsPlayOnTheirBandWhenTheClockReachesTheStart) {
  TimerRig rig(TimerBlock("24"), kUnits);
  ASSERT_NE(rig.Show(), nullptr);
  struct Case {
    const char* name;
    const char* item;
    int occurrence;
    int band, preset;
  } cases[] = {{"MW 2", "AM  2", 2, sim::Tuner::kMw, 2}, {"LW 3", "LW  3", 1, sim::Tuner::kLw, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunProgramDialog<CTimerPlayDlg>(rig, 2, [&](CTimerPlayDlg& dlg) {
      dlg.ChooseSource(ItemOf(dlg, c.item, c.occurrence));
      StepTo(dlg.TimeField(CTimerProgramDlg::kStartMinute), 0);
      StepTo(dlg.TimeField(CTimerProgramDlg::kStartHour), 7);
      StepTo(dlg.TimeField(CTimerProgramDlg::kEndHour), 8);
      EXPECT_EQ(dlg.Store(), 0);
    });
    int band = -1, preset = -1;
    rig.bar->stereo.Do([&](sim::System& s) {
      auto& st = s.timer()->mutable_state();
      st.on_bits = 0x02;
      st.running = 0;
      st.hour = 6;
      st.minute = 59;
      st.second_ms = 59900;
      s.tuner()->mutable_state().band = sim::Tuner::kFm;
      s.timer()->Tick(200);
      band = s.tuner()->state().band;
      preset = s.tuner()->state().preset;
      // On to its end, so that the next program may be set.
      st.hour = 7;
      st.minute = 59;
      st.second_ms = 59900;
      s.timer()->Tick(200);
    });
    rig.bar->Settle();
    EXPECT_EQ(band, c.band);
    EXPECT_EQ(preset, c.preset);
  }
}

TEST(TimerDialogs, PlayValidationKeepsTheValuesAndTheEndFollowsTheStartUntilStepped) {
  TimerRig rig(TimerBlock("12"), kUnits);
  ASSERT_NE(rig.Show(), nullptr);
  std::vector<std::string> boxes;
  plat::test::SetMessageBoxHook([&](const std::string& text, const std::string&, plat::UINT) {
    boxes.push_back(text);
    return plat::IDOK;
  });
  RunProgramDialog<CTimerPlayDlg>(rig, 3, [&](CTimerPlayDlg& dlg) {
    ASSERT_TRUE(dlg.HasAmPm());
    EXPECT_EQ(dlg.Store(), timer::kIdsSameTimes) << "0:00 to 0:00";
    StepTo(dlg.TimeField(CTimerProgramDlg::kStartMinute), 15);
    StepTo(dlg.TimeField(CTimerProgramDlg::kStartHour), 9);
    EXPECT_EQ(dlg.TimeField(CTimerProgramDlg::kEndHour).Record().hour, 9) << "the end follows the start";
    EXPECT_EQ(dlg.TimeField(CTimerProgramDlg::kEndMinute).Shown(), "15");
    // AM/PM on 9:15 gives 21:15, in both groups while the end follows.
    Step(dlg.TimeField(CTimerProgramDlg::kStartAmPm), 1);
    EXPECT_EQ(dlg.TimeField(CTimerProgramDlg::kStartAmPm).Shown(), "PM");
    EXPECT_EQ(dlg.TimeField(CTimerProgramDlg::kStartHour).Record().hour, 21);
    EXPECT_EQ(dlg.TimeField(CTimerProgramDlg::kStartHour).Shown(), " 9");
    EXPECT_EQ(dlg.TimeField(CTimerProgramDlg::kEndHour).Record().hour, 21);
    EXPECT_EQ(dlg.Store(), timer::kIdsSameTimes);
    Step(dlg.TimeField(CTimerProgramDlg::kEndHour), 1);
    EXPECT_TRUE(dlg.IsEndEdited());
    Step(dlg.TimeField(CTimerProgramDlg::kStartHour), 2);
    EXPECT_EQ(dlg.TimeField(CTimerProgramDlg::kEndHour).Record().hour, 22) << "no longer follows";
    EXPECT_EQ(dlg.Store(), timer::kIdsNoSource);
    EXPECT_FALSE(dlg.IsEnded());
    EXPECT_EQ(dlg.TimeField(CTimerProgramDlg::kStartHour).Shown(), "11") << "values kept";
    EXPECT_EQ(dlg.TimeField(CTimerProgramDlg::kStartAmPm).Shown(), "PM");
  });
  plat::test::SetMessageBoxHook(nullptr);
  EXPECT_EQ(boxes, (std::vector<std::string>{"The Start time and the End time are the same time.",
                                             "The Start time and the End time are the same time.",
                                             "Source has not been set."}));
  EXPECT_EQ(rig.bar->stereo.Do([](sim::System& s) { return int(s.timer()->state().stored_bits & 0x04); }), 0);
}

TEST(TimerDialogs, RecordValidationAndDailyWeekdays) {
  TimerRig rig(TimerBlock("24"), kUnits);
  ASSERT_NE(rig.Show(), nullptr);
  std::vector<std::string> boxes;
  plat::test::SetMessageBoxHook([&](const std::string& text, const std::string&, plat::UINT) {
    boxes.push_back(text);
    return plat::IDOK;
  });
  RunProgramDialog<CTimerRecDlg>(rig, 5, [&](CTimerRecDlg& dlg) {
    EXPECT_TRUE(dlg.StartWeekday().IsEnabledDay()) << "a new program opens with its weekdays on";
    EXPECT_EQ(dlg.StartWeekday().Shown(), "SUN");
    StepTo(dlg.TimeField(CTimerProgramDlg::kStartHour), 6);
    EXPECT_EQ(dlg.Store(), timer::kIdsNoMode);
    dlg.ChooseMode(1);  // DAILY
    plat::PumpPending();
    EXPECT_EQ(dlg.StartWeekday().Shown(), "     ");
    Step(dlg.StartWeekday(), 2);
    EXPECT_EQ(dlg.StartWeekday().GetWeekday(), 0) << "disabled arrows change nothing";
    StepTo(dlg.TimeField(CTimerProgramDlg::kEndHour), 7);
    dlg.ChooseSource(ItemOf(dlg, "TUNER"));
    EXPECT_EQ(dlg.Store(), timer::kIdsNoRecord);
    dlg.RecordList().Choose(0);  // "MD 1"
    plat::PumpPending();
    dlg.RecModeList().SetText("");
    EXPECT_EQ(dlg.Store(), timer::kIdsNoRecordMode);
    dlg.ChooseMode(2);  // WEEKLY: the names are back
    plat::PumpPending();
    EXPECT_EQ(dlg.StartWeekday().Shown(), "SUN");
  });
  plat::test::SetMessageBoxHook(nullptr);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Mode has not been set.", "Rec has not been set.",
                                             "Rec Mode has not been set."}));
}

// A daily program's weekdays are not its own: start and end at the same
// time are refused even when the (hidden) weekday fields differ.
TEST(TimerDialogs, ADailyProgramWithEqualTimesIsRefused) {
  TimerRig rig(TimerBlock("24"), kUnits);
  ASSERT_NE(rig.Show(), nullptr);
  std::vector<std::string> boxes;
  plat::test::SetMessageBoxHook([&](const std::string& text, const std::string&, plat::UINT) {
    boxes.push_back(text);
    return plat::IDOK;
  });
  RunProgramDialog<CTimerRecDlg>(rig, 6, [&](CTimerRecDlg& dlg) {
    dlg.ChooseMode(2);  // WEEKLY
    plat::PumpPending();
    Step(dlg.EndWeekday(), 1);  // SUN to MON, both at 0:00
    dlg.ChooseSource(ItemOf(dlg, "TUNER"));
    dlg.RecordList().Choose(0);
    plat::PumpPending();
    dlg.ChooseMode(1);  // DAILY
    plat::PumpPending();
    EXPECT_EQ(dlg.Store(), timer::kIdsSameTimes);
  });
  plat::test::SetMessageBoxHook(nullptr);
  EXPECT_EQ(boxes, std::vector<std::string>{"The Start time and the End time are the same time."});
  rig.bar->Settle();
  EXPECT_FALSE(rig.Win()->GetState().IsStored(6)) << "nothing was sent";
}

TEST(TimerDialogs, ClockCommandOpensTheDialogOfTheUnitsClockKindAndSetsTheClock) {
  timer::SetPcTimeSource([] { return timer::PcTime{3, 14, 30}; });  // a Wednesday, 14:30
  {
    TimerRig rig(TimerBlock("12"), kUnits);
    ASSERT_NE(rig.Open(), nullptr);
    bool weekdayDialog = false;
    plat::test::SetDialogHook([&](plat::Dialog& d) {
      auto* dlg = dynamic_cast<CClockSetDlg*>(&d);
      ASSERT_NE(dlg, nullptr);
      weekdayDialog = true;
      ASSERT_NE(dlg->AmPm(), nullptr);
      dlg->TakePcTime();
      EXPECT_EQ(dlg->Hour().Shown(), " 2");
      EXPECT_EQ(dlg->AmPm()->Shown(), "PM");
      EXPECT_EQ(dlg->Weekday().Shown(), "WED");
      dlg->Weekday().GetEdit().SetText("???");
      EXPECT_FALSE(dlg->Store()) << "an unreadable weekday keeps the dialog open";
      dlg->Weekday().Redraw();
      EXPECT_TRUE(dlg->Store());
    });
    EXPECT_EQ(rig.bar->view->OpenClockSetting(), plat::IDOK);
    plat::test::SetDialogHook(nullptr);
    EXPECT_TRUE(weekdayDialog);
    rig.bar->Settle();
    rig.bar->stereo.Do([](sim::System& s) {
      const auto& st = s.timer()->state();
      EXPECT_EQ(st.hour, 14);
      EXPECT_EQ(st.minute, 30);
      EXPECT_EQ(st.weekday, 3);
      EXPECT_EQ(st.year, 2024);
      EXPECT_EQ(st.day, 8) << "the date is not taken";
    });
    EXPECT_TRUE(rig.bar->PumpUntil([&] { return rig.Win()->GetClock().hour == 14; })) << "the unit's clock report";
  }
  timer::SetPcTimeSource(nullptr);
}

// The weekday dialog sends the time its fields show: in the 12-hour modes
// the hour stepped from 11 to 12 is noon (and from 23 on, midnight); in the
// 24-hour mode the hour as it stands.
TEST(TimerDialogs, WeekdayClockDialogSendsTheTimeItShowsInEveryHourMode) {
  struct Case {
    const char* mode;
    int fromHour;
    const char* hourShown;
    const char* markShown;  // nullptr: no AM/PM field
    int sentHour;
  } cases[] = {
      {"12", 11, " 0", "PM", 12},
      {"12am", 11, "12", "PM", 12},
      {"12am", 23, "12", "AM", 0},
      {"24", 11, "12", nullptr, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " from " + std::to_string(c.fromHour));
    TimerRig rig(TimerBlock(c.mode), kUnits);
    ASSERT_NE(rig.Open(), nullptr);
    bool ran = false;
    plat::test::SetDialogHook([&](plat::Dialog& d) {
      auto* dlg = dynamic_cast<CClockSetDlg*>(&d);
      ASSERT_NE(dlg, nullptr);
      ran = true;
      ASSERT_EQ(dlg->AmPm() != nullptr, c.markShown != nullptr);
      StepTo(dlg->Hour(), c.fromHour);
      Step(dlg->Hour(), 1);
      Step(dlg->Minute(), 5);
      Step(dlg->Weekday(), 1);
      EXPECT_EQ(dlg->Hour().Shown(), c.hourShown);
      if (c.markShown != nullptr) EXPECT_EQ(dlg->AmPm()->Shown(), c.markShown);
      EXPECT_TRUE(dlg->Store());
    });
    EXPECT_EQ(rig.bar->view->OpenClockSetting(), plat::IDOK);
    plat::test::SetDialogHook(nullptr);
    EXPECT_TRUE(ran);
    rig.bar->Settle();
    rig.bar->stereo.Do([&](sim::System& s) {
      const auto& st = s.timer()->state();
      EXPECT_EQ(st.hour, c.sentHour);
      EXPECT_EQ(st.minute, 35);
      EXPECT_EQ(st.weekday, 4) << "Wednesday stepped to Thursday";
    });
  }
}

// Cancel, Escape and (date dialog) a change of the main unit's function end
// the clock dialogs without sending anything.
TEST(TimerDialogs, ClockDialogsEndedWithoutOkSendNothing) {
  struct Case {
    const char* name;
    const char* kind;
    std::function<void(plat::Dialog&)> end;
  } cases[] = {
      {"weekday dialog, Cancel", "weekday",
       [](plat::Dialog& d) { plat::SendMessage(&d, plat::WM_COMMAND, CClockDialog::kCancelId, 0); }},
      {"weekday dialog, Escape", "weekday", [](plat::Dialog& d) { plat::test::PressKey(plat::VK_ESCAPE, d.GetSafeHwnd()); }},
      {"date dialog, Cancel", "date",
       [](plat::Dialog& d) { plat::SendMessage(&d, plat::WM_COMMAND, CClockDialog::kCancelId, 0); }},
      {"date dialog, Escape", "date", [](plat::Dialog& d) { plat::test::PressKey(plat::VK_ESCAPE, d.GetSafeHwnd()); }},
      {"date dialog, function change", "date",
       [](plat::Dialog& d) { plat::SendMessage(&d, appmsg::kDialogReport, 0xC870, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TimerRig rig(TimerBlock("24", c.kind), kUnits);
    ASSERT_NE(rig.Open(), nullptr);
    // The weekday dialog tells MD-A of itself (remote mode 2 while it is
    // open, 0 after); the date dialog does not.
    const bool weekday = std::string(c.kind) == "weekday";
    rig.bar->ClearReceived();
    bool ran = false;
    plat::test::SetDialogHook([&](plat::Dialog& d) {
      ran = true;
      EXPECT_EQ(rig.bar->app.m_pModalDlg, &d) << "the modal-dialog slot";
      rig.bar->Settle();
      EXPECT_EQ(rig.bar->CountReceived("60B03E02"), weekday ? 1 : 0);
      EXPECT_EQ(rig.bar->CountReceived("60B03E00"), 0);
      if (auto* clock = dynamic_cast<CClockSetDlg*>(&d)) Step(clock->Hour(), 3);
      if (auto* date = dynamic_cast<CDateTimeSetDlg*>(&d)) Step(date->Time(), 3), Step(date->Day(), 1);
      c.end(d);
      EXPECT_TRUE(d.IsEnded());
    });
    EXPECT_EQ(rig.bar->view->OpenClockSetting(), plat::IDCANCEL);
    plat::test::SetDialogHook(nullptr);
    EXPECT_TRUE(ran);
    EXPECT_EQ(rig.bar->app.m_pModalDlg, nullptr);
    rig.bar->Settle();
    EXPECT_EQ(rig.bar->CountReceived("60B03E00"), weekday ? 1 : 0);
    EXPECT_EQ(rig.bar->stereo.Md(0).remote_mode, 0);
    rig.bar->stereo.Do([](sim::System& s) {
      const auto& st = s.timer()->state();
      EXPECT_EQ(st.hour, 9);
      EXPECT_EQ(st.minute, 30);
      EXPECT_EQ(st.day, 8);
    });
  }
}

// The date dialog's time field shows hours and minutes; its arrows step the
// minute and carry into the hour both ways, and OK sends what it shows.
TEST(TimerDialogs, DateDialogTimeArrowsCarryIntoTheHour) {
  TimerRig rig(TimerBlock("24", "date"), kUnits);
  ASSERT_NE(rig.Open(), nullptr);
  bool ran = false;
  plat::test::SetDialogHook([&](plat::Dialog& d) {
    auto* dlg = dynamic_cast<CDateTimeSetDlg*>(&d);
    ASSERT_NE(dlg, nullptr);
    ran = true;
    EXPECT_EQ(dlg->Time().Shown(), " 9:30");
    Step(dlg->Time(), 30);
    EXPECT_EQ(dlg->Time().Shown(), "10:00");
    dlg->Time().StepDown();
    plat::PumpPending();
    EXPECT_EQ(dlg->Time().Shown(), " 9:59");
    EXPECT_TRUE(dlg->Store());
  });
  EXPECT_EQ(rig.bar->view->OpenClockSetting(), plat::IDOK);
  plat::test::SetDialogHook(nullptr);
  EXPECT_TRUE(ran);
  rig.bar->Settle();
  rig.bar->stereo.Do([](sim::System& s) {
    const auto& st = s.timer()->state();
    EXPECT_EQ(st.hour, 9);
    EXPECT_EQ(st.minute, 59);
    EXPECT_EQ(st.day, 8);
  });
}

TEST(TimerDialogs, DateDialogCorrectsTheDayAndSendsTheDateClock) {
  TimerRig rig(TimerBlock("24", "date"), kUnits);
  ASSERT_NE(rig.Open(), nullptr);
  struct Case {
    const char* name;
    int year, month, day;
    CDateSpinField* (*field)(CDateTimeSetDlg&);
    int shownDay;
  } cases[] = {
      {"2000-02-29 kept", 2000, 2, 29, nullptr, 29},
      {"2001 turns it to 28", 2000, 2, 29, [](CDateTimeSetDlg& d) { return &d.Year(); }, 28},
      {"April 31 to 30", 2024, 3, 31, [](CDateTimeSetDlg& d) { return &d.Month(); }, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::test::SetDialogHook([&](plat::Dialog& d) {
      auto* dlg = dynamic_cast<CDateTimeSetDlg*>(&d);
      ASSERT_NE(dlg, nullptr);
      for (CDateSpinField* f : {&dlg->Year(), &dlg->Month(), &dlg->Day()}) {
        f->SetYear(c.year);
        f->SetMonth(c.month);
        f->SetDay(c.day);
        f->Redraw();
      }
      if (c.field != nullptr) {
        c.field(*dlg)->StepUp();
        plat::PumpPending();
      }
      EXPECT_EQ(dlg->Day().Shown(), std::to_string(c.shownDay));
      EXPECT_EQ(dlg->Time().Shown().substr(0, 3), " 9:") << "hours and minutes together";
      dlg->Time().GetEdit().SetText("24:30");
      EXPECT_FALSE(dlg->Store()) << "out of range: stays open";
      dlg->Time().GetEdit().SetText(" 9:45");
      EXPECT_TRUE(dlg->Store());
    });
    EXPECT_EQ(rig.bar->view->OpenClockSetting(), plat::IDOK);
    plat::test::SetDialogHook(nullptr);
    rig.bar->Settle();
    rig.bar->stereo.Do([&](sim::System& s) {
      auto& st = s.timer()->mutable_state();
      EXPECT_EQ(st.day, c.shownDay);
      EXPECT_EQ(st.minute, 45);
      st.year = 2024, st.month = 5, st.day = 8, st.minute = 30;
    });
  }
}

// The unit's clock runs on after the timer window read it: the date dialog
// starts from the time the unit has when it opens, so that a change of the
// date alone leaves the time as it is.
TEST(TimerDialogs, DateDialogStartsFromTheUnitsClockWhenItOpens) {
  TimerRig rig(TimerBlock("24", "date"), kUnits);
  ASSERT_NE(rig.Open(), nullptr);
  ASSERT_EQ(rig.Win()->GetClock().minute, 30);
  // Eleven minutes on, of which the window heard nothing.
  rig.bar->stereo.Do([](sim::System& s) { s.timer()->mutable_state().minute = 41; });
  std::string shown;
  plat::test::SetDialogHook([&](plat::Dialog& d) {
    auto* dlg = dynamic_cast<CDateTimeSetDlg*>(&d);
    ASSERT_NE(dlg, nullptr);
    shown = dlg->Time().Shown();
    dlg->Day().StepUp();
    plat::PumpPending();
    EXPECT_TRUE(dlg->Store());
  });
  EXPECT_EQ(rig.bar->view->OpenClockSetting(), plat::IDOK);
  plat::test::SetDialogHook(nullptr);
  EXPECT_EQ(shown, " 9:41");
  rig.bar->Settle();
  rig.bar->stereo.Do([](sim::System& s) {
    const auto& st = s.timer()->state();
    EXPECT_EQ(st.day, 9);
    EXPECT_EQ(st.hour, 9);
    EXPECT_EQ(st.minute, 41) << "the date alone was changed";
  });
}

// Pictures of the four dialogs in both hour modes, and every text in them
// whole.
TEST(TimerDialogs, ScreenshotsWithEveryTextWhole) {
  tavtest::TextFitWatch fit;
  for (const char* mode : {"12", "24"}) {
    for (const char* kind : {"weekday", "date"}) {
      TimerRig rig(TimerBlock(mode, kind) + "  program 1 daily 07:00 07:45 tuner am3 on\n"
                                            "  program 4 weekly sat 21:00 22:00 tuner fm2 record md 3 lp2 off\n",
                   kUnits);
      ASSERT_NE(rig.Show(), nullptr);
      auto snap = [&](const std::string& name) {
        return [&rig, name](auto& dlg) {
          plat::PumpPending();
          EXPECT_TRUE(plat::test::Snapshot(dlg.GetSafeHwnd(), std::string(TAVREL_TEST_OUT_DIR) + "/" + name)) << name;
        };
      };
      const std::string suffix = std::string(mode) + "h.png";
      if (std::string(kind) == "weekday") {
        RunProgramDialog<CTimerPlayDlg>(rig, 1, snap("timer_play_dialog_" + suffix));
        RunProgramDialog<CTimerRecDlg>(rig, 4, snap("timer_rec_dialog_" + suffix));
      }
      const std::string name = std::string(kind) == "date" ? "date_dialog_" + suffix : "clock_dialog_" + suffix;
      plat::test::SetDialogHook([&](plat::Dialog& d) {
        snap(name)(d);
        d.EndDialog(plat::IDCANCEL);
      });
      rig.bar->view->OpenClockSetting();
      plat::test::SetDialogHook(nullptr);
    }
  }
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
}

// Every picture of the timer window and its dialogs comes from the art
// generator (a missing one would be a framed box with its id): the row
// frames, the label plates; the clock dialog's "Get PC TIME" is drawn from
// its picture with its label, pressed two pixels lower.
TEST(TimerDialogs, PicturesOfTheWindowAndTheDialogsAreDrawn) {
  for (const int set : {0, 1})
    for (const int id : CTimerListView::kFrameBitmaps[set]) EXPECT_TRUE(plat::HasBitmap(id)) << id;
  for (int id = 2482; id <= 2496; ++id) EXPECT_TRUE(plat::HasBitmap(id)) << id;
  TimerRig rig(TimerBlock("12", "weekday"), kUnits);
  ASSERT_NE(rig.Show(), nullptr);
  int drawn = 0;
  plat::test::SetDialogHook([&](plat::Dialog& d) {
    auto* clock = dynamic_cast<CClockSetDlg*>(&d);
    ASSERT_NE(clock, nullptr);
    plat::PumpPending();
    const plat::HWND button = d.GetDlgItem(CClockSetDlg::kGetPcTimeId);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(plat::GetWindowStyle(button) & plat::BS_OWNERDRAW, static_cast<plat::DWORD>(plat::BS_OWNERDRAW));
    // The picture's display well (black) at its left, its label on the plate.
    const plat::Bitmap shot = plat::test::Grab(d.GetSafeHwnd());
    const plat::COLORREF well = shot.GetPixel(16 + 8, 55 + 6);
    EXPECT_EQ(well, plat::RGB(0x05, 0x07, 0x09));
    for (int x = 16 + 35; x < 16 + 140; ++x) drawn += shot.GetPixel(x, 55 + 13) != shot.GetPixel(16 + 145, 55 + 13);
    d.EndDialog(plat::IDCANCEL);
  });
  rig.bar->view->OpenClockSetting();
  plat::test::SetDialogHook(nullptr);
  EXPECT_GT(drawn, 5) << "the label is written";
}

TEST(TimerDialogs, KeyboardAndTheFunctionChangeEndTheProgramDialogs) {
  TimerRig rig(TimerBlock("12"), kUnits);
  ASSERT_NE(rig.Show(), nullptr);
  // Play: nine items with the AM/PM fields; Tab moves, Enter on "Cancel" ends.
  RunProgramDialog<CTimerPlayDlg>(rig, 1, [&](CTimerPlayDlg& dlg) {
    EXPECT_EQ(dlg.GetCount(), 9);
    EXPECT_EQ(rig.bar->app.m_pModalDlg, &dlg) << "the modal-dialog slot";
    dlg.SetCurrent(0);
    plat::test::PressKey(plat::VK_TAB, dlg.GetSafeHwnd());
    EXPECT_EQ(dlg.GetCurrent(), 1);
    plat::test::PressKey(plat::VK_RETURN, dlg.GetSafeHwnd());
    EXPECT_FALSE(dlg.IsEnded()) << "Enter on a field does nothing";
    dlg.SetCurrent(dlg.GetCount() - 1);
    plat::test::PressKey(plat::VK_RETURN, dlg.GetSafeHwnd());
    EXPECT_TRUE(dlg.IsEnded());
    EXPECT_EQ(dlg.GetResult(), plat::IDCANCEL);
  });
  EXPECT_EQ(rig.bar->app.m_pModalDlg, nullptr);
  // Record: fourteen items; the main unit's function change cancels it.
  RunProgramDialog<CTimerRecDlg>(rig, 4, [&](CTimerRecDlg& dlg) {
    EXPECT_EQ(dlg.GetCount(), 14);
    plat::SendMessage(&dlg, appmsg::kDialogReport, 0xC870, 0);
    EXPECT_TRUE(dlg.IsEnded());
    EXPECT_EQ(dlg.GetResult(), plat::IDCANCEL);
  });
  EXPECT_EQ(rig.bar->stereo.Do([](sim::System& s) { return int(s.timer()->state().stored_bits & 0x09); }), 0);
}
