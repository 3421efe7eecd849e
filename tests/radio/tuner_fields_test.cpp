// The tuner's entry fields: the frequency field's quick presses and seeks
// against the simulated tuner, its texts, the preset-number spin and field,
// and the area box's menu.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/codepage.h"
#include "platform/ui/testing.h"
#include "radio/tuner_fields.h"
#include "tests/radio/radio_rig.h"

namespace {

using radiotest::Presets;

// A parent window that keeps the messages its fields post.
class Parent : public plat::Window {
 public:
  Parent() { CreateEx(0, "fields", plat::WS_POPUP, 0, 0, 400, 300, nullptr, 0); }
  ~Parent() override {
    if (GetSafeHwnd()) DestroyWindow();
  }
  // Counts since construction, because the list is not cleared. Posted messages arrive only when
  // the queue is flushed, so tests flush before they count.
  int Count(plat::UINT msg) const { return static_cast<int>(std::count(got.begin(), got.end(), msg)); }
  std::vector<plat::UINT> got;

 protected:
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM w, plat::LPARAM l) override {
    // Notes just the two messages the fields send to their parent; these too go on to the base
    // class.
    if (msg == WM_TUNER_PRESET_NUMBER || msg == WM_TUNER_STATION_CHANGED) got.push_back(msg);
    return plat::Window::WindowProc(msg, w, l);
  }
};

// FM values are in steps of 10 kHz (8760 is 87.60 MHz), AM values in kHz.
const Presets kFieldPresets{{{8760, 8820, 8910, 9040}, {531, 612, 693, 747}, {}, {}, {}}};

class FreqFieldTest : public radiotest::RadioRig {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Start(kFieldPresets));
    // From here on only the test moves the clock between two presses.
    fast.Hold();
    // The counters are reset through the class, not through a field, so presses from an earlier
    // test cannot lead into this one's series.
    CFreqDisplay::ResetPressCounters();
    field.Create(plat::RECT{10, 10, 110, 38}, &parent, plat::RGB(255, 255, 255), plat::RGB(0, 0, 0));
    field.SetTuner(tuner.get());
  }
  // A press 100 ms after the previous one.
  void QuickPress() { QuickPress([this] { field.StepUp(); }); }
  // The clock moves before the press, and settling afterwards lets the command reach the simulated
  // tuner before Sent counts it.
  void QuickPress(const std::function<void()>& press) {
    fast.Clock().Advance(100);
    press();
    rig->Settle();
  }
  // Plays a frequency report from the device, high byte first: 8770 (0x2242) is sent as 22 42. The
  // field takes the new value when ShowFrequency is called after routing.
  void Report(int frequency) {
    const std::uint8_t p[6] = {0x00, 0xFF, 0x00, static_cast<std::uint8_t>(frequency >> 8),
                               static_cast<std::uint8_t>(frequency), 0};
    rig->driver.PostDeviceEvent(0xC9, 0x70, p, 6);
    rig->Route();
    field.ShowFrequency();
  }

  Parent parent;
  CFreqDisplay field;
};

TEST_F(FreqFieldTest, TenQuickPressesStepTheEleventhSeeksAndTwoEqualReportsEndIt) {
  // Ten presses at 100 ms stay single steps (C104); the next quick one sends the seek command
  // (C106) instead.
  for (int i = 0; i < 10; ++i) QuickPress();
  EXPECT_EQ(Sent("C104"), 10);
  EXPECT_EQ(Sent("C106"), 0);
  const int from = tuner->GetFrequency();  // where the seek starts
  QuickPress();
  EXPECT_EQ(Sent("C106"), 1);
  EXPECT_EQ(field.GetFastState(), CFreqDisplay::kSeekingUp);
  QuickPress();  // while seeking: nothing
  fast.Clock().Advance(700);
  field.StepUp();  // slow, while seeking: nothing
  rig->Settle();
  EXPECT_EQ(Sent("C104"), 10);
  EXPECT_EQ(Sent("C106"), 1);
  // The seek has to end on two equal reports in a row. The first two differ, so no C10C is sent
  // until the third repeats the second.
  Report(from + 10);
  Report(from);
  EXPECT_EQ(Sent("C10C"), 0);
  Report(from);
  rig->Settle();
  EXPECT_EQ(Sent("C10C"), 1);
  EXPECT_EQ(field.GetFastState(), CFreqDisplay::kNone);
  // A slow press steps again.
  fast.Clock().Advance(700);
  field.StepUp();
  rig->Settle();
  EXPECT_EQ(Sent("C104"), 11);
}

TEST_F(FreqFieldTest, DirectionsCountApartAndSlowPressesStep) {
  // The down series uses up its ten steps, yet the up press that follows still steps, which shows
  // that each direction has its own count.
  for (int i = 0; i < 10; ++i) QuickPress([this] { field.StepDown(); });
  QuickPress();  // the up direction has its own series
  EXPECT_EQ(Sent("C105"), 10);
  EXPECT_EQ(Sent("C104"), 1);
  // At 600 ms apart the presses are slow again: three more steps make 13 and no seek (C107)
  // starts, although ten quick ones came before.
  for (int i = 0; i < 3; ++i) {
    fast.Clock().Advance(600);
    field.StepDown();
    rig->Settle();
  }
  EXPECT_EQ(Sent("C105"), 13);
  EXPECT_EQ(Sent("C107"), 0);
  // Without a tuner a press sends nothing, so the count of up steps stays at 1.
  field.SetTuner(nullptr);
  field.StepUp();
  rig->Settle();
  EXPECT_EQ(Sent("C104"), 1);
}

TEST(FreqFieldText, BandsRegionsAndNoFrequency) {
  // Regions 0, 1 and 7 show one FM decimal, cut and not rounded (8755 gives 87.5), while regions 2
  // and 3 show two. Band 4 has three decimals, and a frequency of 0 gives dashes with the band's
  // own unit.
  const struct {
    int band, frequency, region;
    const char* text;
  } cases[] = {
      {0, 8755, 0, "87.5 MHz"},  {0, 8755, 1, "87.5 MHz"},  {0, 8755, 7, "87.5 MHz"}, {0, 8755, 2, "87.55 MHz"},
      {0, 10800, 3, "108.00 MHz"}, {4, 9580, 7, "9.580 MHz"}, {1, 531, 7, "531 kHz"},  {2, 153, 7, "153 kHz"},
      {3, 999, 7, "999 kHz"},    {0, 0, 7, "--- MHz"},    {4, 0, 7, "--- MHz"},     {1, 0, 7, "--- kHz"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CFreqDisplay::FormatFrequency(c.band, c.frequency, c.region), c.text) << c.band << " " << c.frequency;
}

TEST(PresetFields, SpinWrapsClampsAndAnnounces) {
  Parent parent;
  CPresetNoSpin spin;
  spin.Create(plat::RECT{10, 10, 70, 38}, &parent, plat::RGB(255, 255, 255), plat::RGB(0, 0, 0));
  spin.SetMaximum(6);
  // Values are held within 1 to the maximum of 6: 0 and -3 become 1, 9 becomes 6.
  const struct {
    int set;
    int value;
  } values[] = {{0, 1}, {-3, 1}, {4, 4}, {9, 6}};
  for (const auto& v : values) {
    spin.SetValue(v.set);
    EXPECT_EQ(spin.GetValue(), v.value) << v.set;
  }
  EXPECT_EQ(spin.GetText(), "");  // setting shows nothing
  // The last value set was 9, held at 6, so one step up wraps to 1 and the step down returns to 6.
  spin.StepUp();
  EXPECT_EQ(spin.GetValue(), 1);
  EXPECT_EQ(spin.GetText(), "1");
  spin.StepDown();
  EXPECT_EQ(spin.GetValue(), 6);
  EXPECT_EQ(spin.GetText(), "6");
  plat::test::Flush();
  // One message for each step; the SetValue calls above posted none.
  EXPECT_EQ(parent.Count(WM_TUNER_PRESET_NUMBER), 2);
  // 255 blanks the text but is still posted to the parent, as the third message.
  spin.Announce(255);
  EXPECT_EQ(spin.GetText(), "");
  plat::test::Flush();
  EXPECT_EQ(parent.Count(WM_TUNER_PRESET_NUMBER), 3);

  CPresetNoField field;
  field.Create(plat::RECT{10, 40, 70, 68}, &parent, plat::RGB(255, 255, 255), plat::RGB(0, 0, 0));
  field.SetMaximum(4);
  field.SetValue(3);
  EXPECT_EQ(field.GetText(), "3");
  // The plain field blanks 255, 0 and 5, which lie outside 1 to 4, where the spin held such values
  // at its limits.
  for (int v : {255, 0, 5}) {
    field.SetValue(v);
    EXPECT_EQ(field.GetText(), "") << v;
  }
}

// The menu's texts are in the code page (Shift-JIS where areas have
// Japanese names): the area is cut before its first full-width space.
TEST(AreaBox, AChoiceShowsTheAreaAndTellsTheParent) {
  // The code page is a process-wide setting. It must be in place before cp converts any text, and
  // it is put back at the end for the tests that follow.
  plat::SetCodePage(plat::kCodePageJapanese);
  const auto cp = [](const char* utf8) { return plat::FromUtf8(utf8); };
  Parent parent;
  CAreaMenuWnd box;
  box.Create(plat::RECT{10, 10, 200, 38}, &parent, plat::RGB(255, 255, 255), plat::RGB(0, 0, 0));
  box.GetMenu().AppendMenu(plat::MF_STRING, CAreaMenuWnd::kFirstCommand + 0, cp("Harbour　Coast stations"));
  box.GetMenu().AppendMenu(plat::MF_STRING, CAreaMenuWnd::kFirstCommand + 1, cp("全国"));
  box.GetMenu().AppendMenu(plat::MF_STRING, CAreaMenuWnd::kFirstCommand + 2, "Hill Country");
  box.GetMenu().AppendMenu(plat::MF_STRING, CAreaMenuWnd::kFirstCommand + 3, cp("北部　山の局"));
  // The index is the command's offset from kFirstCommand. A text without any space is shown whole,
  // while one with just an ASCII space leaves the box empty.
  const struct {
    int index;
    const char* text;
  } choices[] = {{0, "Harbour"}, {1, "全国"}, {2, ""}, {3, "北部"}};
  for (const auto& c : choices) {
    plat::SendMessage(&box, plat::WM_COMMAND, CAreaMenuWnd::kFirstCommand + static_cast<plat::UINT>(c.index), 0);
    EXPECT_EQ(box.GetChoice(), c.index);
    EXPECT_EQ(box.GetText(), cp(c.text)) << c.text;
  }
  plat::test::Flush();
  // One message for each of the four choices, including the one that left the box empty.
  EXPECT_EQ(parent.Count(WM_TUNER_STATION_CHANGED), 4);
  plat::SetCodePage(0);
}

}  // namespace
