// The main bar view with the program's document over the simulated stereo:
// the layout at the widths its formulas cover, what the displays show as
// the function, discs, tracks, times and titles change through the models'
// hints, the buttons of each function, the watchdogs, hover and tool tips,
// notices, and screenshots of the bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/error_message.h"
#include "mainbar/main_bar_view.h"
#include "app/api/frames.h"
#include "platform/core/codepage.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing.h"
#include "res/mainbar_art.h"
#include "tests/mainbar/mainbar_test_util.h"
#include "tests/common/seen_hint.h"
#include "units/update_hint.h"

using namespace plat;
using mbtest::BarRig;
using mbtest::HintLog;
using mbtest::Hint;
using mbtest::MakeRig;
using mbtest::RigOptions;
using View = CQuendayView;

namespace {

using tavtest::SeenHint;

// The getters return title bytes in the current code page, while the Japanese literals they are
// compared with are UTF-8, so the bytes are converted first.
std::string ToUtf8Text(const std::string& bytes) { return plat::ToUtf8(bytes); }

}  // namespace

// ------------------------------------------------------------------ layout

TEST(MainBarLayout, ElementRectanglesAtTheWidthsOfTheFormulas) {
  // The slot is part of a case because it changes the geometry: at width 800 the time display ends
  // at 514 for slot 0 but at 533 for slot 2.
  struct Case {
    int element, width, slot;
    RECT expected;
  };
  // Extra width is shared equally by the disc and track displays, and the parts to their right
  // move by the whole of it. From 800 to 1280 the bar gains 480: the disc display's right edge
  // goes from 303 to 543 (+240), the track display's from 450 to 930 and the time display's left
  // edge from 456 to 936 (+480 each). Number 7 has no place in the layout and must give the empty
  // rectangle.
  const Case cases[] = {
      {View::kElFunction, 800, 0, {61, 6, 156, 26}},    {View::kElDisc, 800, 0, {158, 6, 303, 26}},
      {View::kElTrack, 800, 0, {306, 6, 450, 26}},      {View::kElTime, 800, 0, {456, 6, 514, 26}},
      {View::kElTime, 800, 2, {456, 6, 533, 26}},       {View::kElPlay, 800, 0, {516, 8, 533, 22}},
      {View::kElVolume, 800, 0, {653, 6, 747, 25}},     {View::kElClose, 800, 0, {781, 5, 791, 15}},
      {View::kElDisc, 1024, 0, {158, 6, 415, 26}},      {View::kElTrack, 1024, 0, {418, 6, 674, 26}},
      {View::kElDisc, 1280, 0, {158, 6, 543, 26}},      {View::kElTrack, 1280, 0, {546, 6, 930, 26}},
      {View::kElTime, 1280, 2, {936, 6, 1013, 26}},     {View::kElBand, 1280, 2, {1015, 7, 1051, 24}},
      {View::kElPresetDown, 1280, 2, {1054, 8, 1069, 23}}, {View::kElEasy, 1280, 0, {1100, 8, 1132, 25}},
      {View::kElToolbarSwitch, 1280, 0, {1230, 4, 1246, 28}}, {View::kElHelp, 1280, 0, {1248, 16, 1258, 26}},
      {View::kElMinimize, 1280, 0, {1261, 16, 1271, 26}},  {7, 1280, 0, {}},
  };
  // A view without a host lays out by the built-in rows.
  View bare(nullptr);
  for (const Case& c : cases)
    EXPECT_EQ(View::ElementRect(c.element, c.width, bare.RulesOf(SlotFromNumber(c.slot))), c.expected) << c.element << " at " << c.width;
}

TEST(MainBarLayout, AViewWithoutAHostShowsNoEquipmentAndItsCommandsDoNothing) {
  View bare(nullptr);
  EXPECT_EQ(bare.Host(), nullptr);
  EXPECT_EQ(bare.GetCurrentSlot(), slot::kNone);
  EXPECT_EQ(bare.GetTuner(), nullptr);
  EXPECT_EQ(bare.CountRegisteredDiscs(), 0);
  EXPECT_EQ(bare.GetCurrentSource(), nullptr);
  for (const std::string& text : {bare.GetFunctionText(), bare.GetDiscText(), bare.GetTrackText(), bare.GetTimeText()})
    EXPECT_EQ(text, "");
  ASSERT_NE(bare.RowOf(slot::kCd), nullptr) << "the built-in rows";
  // The commands that need the application: a function, the clock setting,
  // Exit, the library sound; then the toolbar switch and the windows.
  for (UINT id : {32779u, 32783u, 32772u, 32936u}) EXPECT_TRUE(bare.OnCommand(id)) << id;
  // These three calls have no result to check here. They pass by returning without a host, and the
  // line after them shows that no recording state was left behind.
  bare.ToggleToolbar(false);
  bare.OpenRecordingWindow();
  bare.ShowSourceWindow(slot::kCd, 1, View::kKindCd);
  EXPECT_FALSE(bare.IsRecording());
  EXPECT_EQ(bare.OpenClockSetting(), 2) << "refused without the application";
}

TEST(MainBarLayout, ToolbarGroupsOfTheSystems) {
  // Builds a table in the form ComputeToolbar reads: the index is the button kind, the entry
  // repeats the kind when the button exists, and -1 marks a missing one.
  auto table = [](std::initializer_list<int> kinds) {
    View::FunctionTable t;
    t.fill(-1);
    for (int k : kinds) t[static_cast<std::size_t>(k)] = k;
    return t;
  };
  // CD, MD and tuner only: three buttons 55 apart from x0 + 28 (j = 3), Disc
  // Library 85 right of the last.
  View::ToolbarLayout a = View::ComputeToolbar(table({0, 2, 4, 10, 11, 12}), 800, false);
  // The group is centred first and its first button stands 28 further right: 573 - 165 - 190 =
  // 218, half is 109, plus 28 gives 137. The next two follow at 192 and 247, and 247 + 85 = 332 is
  // Disc Library.
  EXPECT_EQ(a.x[0], 137);  // x0 = (573 - 165 - 190) / 2 = 109
  EXPECT_EQ(a.x[2], 192);
  EXPECT_EQ(a.x[4], 247);
  EXPECT_EQ(a.x[10], 332);
  EXPECT_EQ(a.x[11], 586);
  EXPECT_EQ(a.x[12], 700);
  // Without File Media the first group ends at its last present kind, here 4. With File Media in
  // the table the end becomes 8, as the next layout shows.
  EXPECT_EQ(a.firstGroupEnd, 4);
  EXPECT_FALSE(a.present[8]);
  // File Media 20 right of the first group, PC after it (+65), Disc
  // Library at PC + 68.
  View::ToolbarLayout b = View::ComputeToolbar(table({0, 2, 4, 8, 9, 10, 11, 12}), 800, false);
  // The optional pair takes another 48 from the free width: 573 - 165 - 190 - 48 = 170, half is
  // 85, plus 28 gives 113. The first group therefore starts 24 further left than in the layout
  // before.
  EXPECT_EQ(b.x[0], 113);  // x0 = (573 - 165 - 190 - 48) / 2 = 85
  EXPECT_EQ(b.x[4], 223);
  // 223 + 47 is the right edge of the group's last button, and the gap of 20 follows, so File
  // Media lands at 290, PC at 355 and Disc Library at 423.
  EXPECT_EQ(b.x[8], 223 + 47 + 20);
  EXPECT_EQ(b.x[9], b.x[8] + 65);
  EXPECT_EQ(b.x[10], b.x[9] + 68);
  EXPECT_EQ(b.firstGroupEnd, 8);
  // Without equipment: no Rec window button, Option in its zone.
  View::ToolbarLayout c = View::ComputeToolbar(table({8, 10, 11, 12}), 1280, true);
  EXPECT_EQ(c.x[8], (916 - 190) / 2 + 28 + 20);
  EXPECT_EQ(c.x[10], c.x[8] + 85);
  // The table does list kind 11. It is the last argument, true here, that takes the button away,
  // so a caller must look at present and not at the table.
  EXPECT_FALSE(c.present[11]);
  // The button is centred in a zone 168 wide that starts at 1112. Integer division drops the half:
  // 73 / 2 = 36, which gives 1148.
  EXPECT_EQ(c.x[12], 1112 + (168 - 95) / 2);
  // The table from capabilities: OTHERS needs a main unit and an optional input.
  const View::FunctionTable k704 = View::MakeFunctionTable(0x73E0913, linkclass::kMainUnit);
  EXPECT_EQ(k704, (View::FunctionTable{0, -1, 2, -1, 4, 5, 6, -1, 8, 9, 10, 11, 12}));
  // Same capability word, other link class: the entry for kind 5 goes. The next line keeps the
  // main unit but takes another word, and the entry goes too, so both conditions are needed.
  EXPECT_EQ(View::MakeFunctionTable(0x73E0913, linkclass::kCdMd)[5], -1);
  EXPECT_EQ(View::MakeFunctionTable(0x20013, linkclass::kMainUnit)[5], -1);
  EXPECT_EQ(View::MakeFunctionTable(0x20000, linkclass::kMdDeck), table({8, 10, 11, 12}));
}

TEST(MainBarLayout, TheViewPlacesItsPartsAndFollowsANewWidth) {
  auto rig = MakeRig("k704vt");
  View& v = *rig->view;
  // The static function serves as the reference, so this test checks only that the real buttons
  // follow it. The numbers themselves are pinned by the test before.
  const View::ToolbarLayout expected = View::ComputeToolbar(v.GetFunctionTable(), 1280, false);
  for (int k = 0; k < View::kKindCount; ++k) {
    CSkinButton* b = v.GetFunctionButton(k);
    // A missing kind must have no button object at all, not a hidden one. The assertion stops the
    // test here because the lines below dereference the pointer.
    ASSERT_EQ(b != nullptr, expected.present[static_cast<std::size_t>(k)]) << k;
    if (b == nullptr) continue;
    EXPECT_EQ(b->GetRect(), (RECT{expected.x[k], 31, expected.x[k] + View::KindWidth(k), 69})) << k;
    // The button carries its kind as its value, so the view can tell the function buttons apart.
    EXPECT_EQ(b->GetValue(), static_cast<std::uint32_t>(k));
  }
  EXPECT_EQ(v.GetFirstGroupEnd(), View::kKindFileMedia);
  // The changer's discs are in the database: Disc Library can open.
  EXPECT_GE(v.CountRegisteredDiscs(), 1);
  EXPECT_FALSE(v.GetFunctionButton(View::kKindDiscLibrary)->GetState() & CSkinButton::kDisabled);
  EXPECT_EQ(GetMenuTextLimit(), 100);
  EXPECT_EQ(v.GetTuner(), rig->doc->GetTuner());
  // The second group divider stands 15 pixels left of Disc Library (the
  // first one is under the File Media button).
  const Bitmap shot = test::Grab(rig->ViewHwnd());
  const Bitmap sheet = LoadBitmap(989);
  const int dl = expected.x[View::kKindDiscLibrary];
  // One pixel column, the seventh of the divider, is compared with the bitmap sheet over 37 rows,
  // starting at 31 where the toolbar buttons begin.
  for (int y = 0; y < 37; ++y) ASSERT_EQ(shot.GetPixel(dl - 15 + 6, 31 + y), sheet.GetPixel(1111 + 6, y)) << y;

  // A narrower bar: every part moves.
  SetWindowPos(&rig->host, nullptr, 0, 0, 1024, 68, SWP_NOZORDER);
  // The test resizes the host and its child separately and then asks for the new layout itself, so
  // the result does not depend on a resize message reaching the view.
  MoveWindow(rig->ViewHwnd(), 0, 0, 1024, 68);
  v.Relayout();
  for (int e : {View::kElClose, View::kElHelp, View::kElMinimize, View::kElToolbarSwitch, View::kElPlay, View::kElNext,
                View::kElEasy})
    EXPECT_EQ(v.GetButton(e)->GetRect(), View::ElementRect(e, 1024, v.RulesOf(slot::kCd))) << e;
  const RECT vol = View::ElementRect(View::kElVolume, 1024, v.RulesOf(slot::kCd));
  // The bar is smaller than its element: 18 is left free on the left, 14 on the right and 4 above,
  // while the bottom edges coincide.
  EXPECT_EQ(v.GetVolumeBar()->GetBarRect(), (RECT{vol.left + 18, vol.top + 4, vol.right - 14, vol.bottom}));
  const View::ToolbarLayout narrow = View::ComputeToolbar(v.GetFunctionTable(), 1024, false);
  EXPECT_EQ(v.GetFunctionButton(View::kKindOption)->GetRect().left, narrow.x[View::kKindOption]);
  EXPECT_EQ(v.GetFunctionButton(View::kKindCd)->GetRect().left, narrow.x[View::kKindCd]);
}

// ------------------------------------------------------------- the displays

TEST(MainBarDisplays, FollowFunctionsDiscsAndTracksThroughTheHints) {
  // The code page is a setting of the whole process. It is put back to 0 at the end, because the
  // tests that follow share it.
  plat::SetCodePage(plat::kCodePageJapanese);  // the double-byte titles are read too
  auto rig = MakeRig("k704vt");
  View& v = *rig->view;
  EXPECT_EQ(v.GetFunctionText(), "CD");
  EXPECT_EQ(v.GetDiscText(), "Salt Air Sketches");
  EXPECT_EQ(v.GetTrackText(), "");
  // The transport buttons and the tuner buttons exclude each other. The CD function shows the
  // first set, and the tuner part further down expects exactly the reverse.
  for (int e : {View::kElPlay, View::kElPause, View::kElStop, View::kElPrevious, View::kElNext, View::kElEasy})
    EXPECT_TRUE(v.IsShown(e)) << e;
  for (int e : {View::kElPresetDown, View::kElPresetUp, View::kElBand}) EXPECT_FALSE(v.IsShown(e)) << e;

  // Playing: the track display and the play lamp.
  rig->Panel(0x90, 0x00);
  // A panel press reaches the view only through messages, so the test pumps until the text appears
  // instead of reading it at once. It asserts, since the later steps start from this track.
  ASSERT_TRUE(rig->PumpUntil([&] { return v.GetTrackText() == "001 - Opening Light"; }));
  EXPECT_TRUE(v.GetButton(View::kElPlay)->GetState() & CSkinButton::kLit);
  EXPECT_FALSE(v.GetButton(View::kElPause)->GetState() & CSkinButton::kLit);
  const RECT track = v.GetElementRect(View::kElTrack);
  // The text getters work out their answer when called and would be right even if nothing had been
  // painted. Pictures from before and after the track change prove the redraw.
  const Bitmap before = test::Grab(rig->ViewHwnd());
  rig->Panel(0x90, 0x08);
  ASSERT_TRUE(rig->PumpUntil([&] { return v.GetTrackText() == "002 - Grey Morning"; }));
  const Bitmap after = test::Grab(rig->ViewHwnd());
  bool changed = false;
  // Only the text area is searched: 25 pixels on the left hold the icon and the edges hold the
  // frame. The loops end at the first pixel that differs.
  for (int x = track.left + 25; x < track.right - 9 && !changed; ++x)
    for (int y = track.top + 3; y < track.bottom - 3 && !changed; ++y) changed = before.GetPixel(x, y) != after.GetPixel(x, y);
  EXPECT_TRUE(changed) << "the track display was drawn again";
  rig->Panel(0x90, 0x03);  // pause: both lamps
  ASSERT_TRUE(rig->PumpUntil([&] { return (v.GetButton(View::kElPause)->GetState() & CSkinButton::kLit) != 0; }));
  EXPECT_TRUE(v.GetButton(View::kElPlay)->GetState() & CSkinButton::kLit);

  // Another disc.
  rig->Panel(0x90, 0x50, {0x00, 0x02, 0x01, 0x00, 0x00});
  ASSERT_TRUE(rig->PumpUntil([&] { return v.GetDiscText() == "Paper Satellites"; }));
  EXPECT_EQ(v.GetTrackText(), "001 - Static Bloom");
  rig->Panel(0x90, 0x01);  // stop: the lamps go dark
  // Waiting for one lamp is enough. The play and pause lamps are updated together, so the pause
  // lamp can be checked directly afterwards.
  ASSERT_TRUE(rig->PumpUntil([&] { return (v.GetButton(View::kElPlay)->GetState() & CSkinButton::kLit) == 0; }));
  EXPECT_FALSE(v.GetButton(View::kElPause)->GetState() & CSkinButton::kLit);

  // The function changes on the stereo itself: MD, then the tuner.
  const RECT fn = v.GetElementRect(View::kElFunction);
  // The data byte selects the function: 4 brings MD here, and 0 brings the tuner further down.
  rig->Panel(0xC0, 0x50, {0x04});
  ASSERT_TRUE(rig->PumpUntil([&] { return rig->app.m_nFunction == slot::kMd; }));
  EXPECT_EQ(v.GetFunctionText(), "MD");
  // The disc has groups: the disc title is the notation's disc-title part.
  EXPECT_EQ(v.GetDiscText(), "Road Songs");
  const Bitmap md = test::Grab(rig->ViewHwnd());
  // The icon strip is the reference. The MD icon starts at column 17 and the track icon in the DVD
  // test at column 153, which is 9 * 17, and both are drawn 5 right and 1 below the corner of
  // their display.
  const Bitmap icons = LoadBitmap(990);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(md.GetPixel(fn.left + 5 + x, fn.top + 1 + y), icons.GetPixel(17 + x, y));
  rig->Panel(0xB0, 0x00);
  ASSERT_TRUE(rig->PumpUntil([&] { return v.GetTrackText() == "001 - Early Start"; }));
  // The other text variant: the double-byte titles.
  rig->app.m_textVariant = TextVariant::kSecond;
  // No hint is sent after the variant changes. The getter reads the variant at each call, so the
  // new language appears at once.
  EXPECT_EQ(ToUtf8Text(v.GetDiscText()), "ロードソング");
  rig->app.m_textVariant = TextVariant::kFirst;

  rig->Panel(0xC0, 0x50, {0x00});
  ASSERT_TRUE(rig->PumpUntil([&] { return rig->app.m_nFunction == slot::kTuner; }));
  EXPECT_EQ(v.GetFunctionText(), "TUNER");
  for (int e : {View::kElPlay, View::kElPause, View::kElStop, View::kElPrevious, View::kElNext})
    EXPECT_FALSE(v.IsShown(e)) << e;
  for (int e : {View::kElPresetDown, View::kElPresetUp, View::kElBand}) EXPECT_TRUE(v.IsShown(e)) << e;
  // The tuner's time display reaches 1013, the same right edge the layout table gives for slot 2
  // at this width, because no transport buttons need the room.
  EXPECT_EQ(v.GetElementRect(View::kElTime).right, 1280 - 267);
  plat::SetCodePage(0);
}

TEST(MainBarDisplays, TimeInEveryModeFollowsTheDeck) {
  auto rig = MakeRig("k704vt");
  View& v = *rig->view;
  CDiscDeck* cd = rig->doc->GetCdChanger();
  rig->Panel(0x90, 0x00);
  // The simulated clock is moved on by hand, so the playing time grows without a real wait.
  rig->stereo.Advance(5000);
  rig->Settle();
  // Each deck mode sets the application's mode and the sign of the figure.
  struct ModeCase {
    int deckMode, appMode;
    const char* sign;
  };
  // The two numberings differ: deck modes 2 and 3 become 6 and 7, while 4, 5 and 6 become 3, 4 and
  // 5. The minus sign belongs to application modes 2, 3 and 7.
  const ModeCase modes[] = {{0, 1, ""}, {1, 2, "-"}, {2, 6, ""}, {3, 7, "-"}, {4, 3, "-"}, {5, 4, ""}, {6, 5, ""}};
  for (const ModeCase& m : modes) {
    ASSERT_EQ(cd->SetTimeMode(m.deckMode), 0);
    // The deck's answer has to pass through the message loop before the view has taken over the
    // new mode, so the text is read only after settling.
    rig->Settle();
    const std::string text = v.GetTimeText();
    EXPECT_EQ(rig->app.m_nTimeMode, m.appMode) << m.deckMode;
    EXPECT_EQ(text, View::FormatTime(m.appMode, cd->GetDisplaySeconds())) << m.deckMode;
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the text begins with the sign.
    EXPECT_EQ(text.rfind(m.sign, 0), 0u) << text;
  }
  // Total time: the disc's length, two-digit minutes.
  rig->app.m_nTimeMode = 0;
  // 27 minutes 58 seconds are 1678 seconds. The mode was set directly on the application without a
  // hint, which works because the text is formed on each call.
  EXPECT_EQ(v.GetTimeText(), "27'58\"");
  // The stereo's time reports redraw the display.
  ASSERT_EQ(cd->SetTimeMode(0), 0);
  rig->app.m_nTimeMode = 1;
  rig->Settle();
  const RECT time = v.GetElementRect(View::kElTime);
  const Bitmap before = test::Grab(rig->ViewHwnd());
  rig->stereo.Advance(10000);
  rig->Settle();
  const Bitmap after = test::Grab(rig->ViewHwnd());
  bool changed = false;
  for (int x = time.left + 2; x < time.right - 6 && !changed; ++x)
    for (int y = time.top + 2; y < time.bottom - 3 && !changed; ++y) changed = before.GetPixel(x, y) != after.GetPixel(x, y);
  EXPECT_TRUE(changed);
  EXPECT_EQ(v.GetTimeText(), View::FormatTime(1, cd->GetDisplaySeconds()));
}

TEST(MainBarDisplays, TimeAndFrequencyFormats) {
  struct T {
    int mode, seconds;
    const char* text;
  };
  // Mode 0 pads the minutes to two digits, so 65 seconds give 01'05\" there and 1'05\" in mode 1.
  // Minutes never roll over into hours: 3600 seconds stay 60'00\".
  const T times[] = {{0, 65, "01'05\""}, {1, 65, "1'05\""}, {2, 65, "-1'05\""}, {3, 3600, "-60'00\""},
                     {4, 9, "0'09\""},   {7, 61, "-1'01\""}};
  for (const T& t : times) EXPECT_EQ(View::FormatTime(t.mode, t.seconds), t.text) << t.mode;
  // A negative number of seconds means the time is unknown. The dashes are the same in all eight
  // modes, without the sign that modes 2, 3 and 7 would add.
  for (int mode = 0; mode < 8; ++mode) EXPECT_EQ(View::FormatTime(mode, -1), "--'--\"") << mode;
  struct F {
    int band, area, f;
    const char* text;
  };
  // FM values are hundredths of a megahertz: 8760 gives 87.6, and area 2 keeps the second decimal,
  // so 8765 gives 87.65. Bands 1 and 3 are already in kilohertz. Band 4 is in kilohertz but shown
  // in megahertz with one decimal cut off, not rounded: 9575 gives 9.5.
  const F freqs[] = {{0, 7, 8760, "87.6MHz"},  {0, 1, 10210, "102.1MHz"}, {0, 2, 8765, "87.65MHz"},
                     {1, 7, 531, "531kHz"},    {3, 7, 1215, "1215kHz"},   {4, 7, 9575, "9.5MHz"},
                     {5, 7, 100, ""}};
  for (const F& f : freqs) EXPECT_EQ(View::FormatFrequency(f.band, f.area, f.f), f.text) << f.band << "/" << f.area;
}

TEST(MainBarDisplays, TunerShowsBandPresetAndFrequency) {
  auto rig = MakeRig("k704vt");
  // The name source is static and so shared by all views. It knows one station only, which lets
  // the test see a preset with a name and one without.
  View::SetPresetNameSource([](int band, int preset) {
    return band == 0 && preset == 1 ? std::string("Harbour FM") : std::string();
  });
  View& v = *rig->view;
  rig->Panel(0xC0, 0x50, {0x00});
  ASSERT_TRUE(rig->PumpUntil([&] { return rig->app.m_nFunction == slot::kTuner; }));
  // The tuner reuses the three displays: the band stands in place of the disc, the preset in place
  // of the track and the frequency in place of the time.
  EXPECT_EQ(v.GetDiscText(), "FM");
  EXPECT_EQ(v.GetTrackText(), "01 - Harbour FM");
  EXPECT_EQ(v.GetTimeText(), "87.6MHz");
  rig->Panel(0xC1, 0x08);  // preset up on the stereo
  ASSERT_TRUE(rig->PumpUntil([&] { return v.GetTimeText() == "88.2MHz"; }));
  // A preset without a name keeps its two-digit number and the separator, so the display still
  // tells which preset is chosen.
  EXPECT_EQ(v.GetTrackText(), "02 - ");
  View::SetPresetNameSource(nullptr);
}

TEST(MainBarDisplays, DvdTitlesAndChapters) {
  auto rig = MakeRig("k704vt-dvd");
  View& v = *rig->view;
  ASSERT_EQ(rig->app.m_nFunction, slot::kDvdChanger);
  EXPECT_EQ(v.GetFunctionText(), "DVD");
  EXPECT_EQ(v.GetDiscText(), "Harbour Festival Live");
  // Of the five data bytes the second picks the disc, the third the title and the fourth the
  // chapter. For a CD the third byte is the track, as the later press with 2 and 1 shows.
  rig->Panel(0x40, 0x50, {0x00, 0x01, 0x01, 0x02, 0x00});
  ASSERT_TRUE(rig->PumpUntil([&] { return v.GetTrackText() == "Title1 Chapter2"; }));
  plat::SetCodePage(plat::kCodePageJapanese);
  rig->app.m_textVariant = TextVariant::kSecond;
  EXPECT_EQ(ToUtf8Text(v.GetTrackText()), "タイトル1 チャプター2");
  rig->app.m_textVariant = TextVariant::kFirst;
  plat::SetCodePage(0);
  // A video disc shows no track icon; a CD in the changer does.
  const RECT track = v.GetElementRect(View::kElTrack);
  const Bitmap video = test::Grab(rig->ViewHwnd());
  // The point lies inside the icon's square, 8 right and 4 below its corner, so the plain panel
  // colour there means that no icon was drawn.
  EXPECT_EQ(video.GetPixel(track.left + 13, track.top + 5), View::kPanelFace);
  rig->Panel(0x40, 0x50, {0x00, 0x02, 0x01, 0x00, 0x00});
  ASSERT_TRUE(rig->PumpUntil([&] { return v.GetTrackText() == "001 - Opening Light"; }));
  EXPECT_EQ(v.GetDiscText(), "Salt Air Sketches");
  const Bitmap cd = test::Grab(rig->ViewHwnd());
  const Bitmap icons = LoadBitmap(990);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(cd.GetPixel(track.left + 5 + x, track.top + 1 + y), icons.GetPixel(153 + x, y));
}

// ------------------------------------------------------------- the hints

TEST(MainBarHints, FirstPaintPostsTheVolumeReadAndEarlierHintsAreIgnored) {
  auto rig = MakeRig("k704vt");
  // A second view, hosted like the first: nothing before its first paint.
  rig->doc->RemoveView(rig->view.get());
  // The view is taken off the document before it is destroyed, since the document would otherwise
  // go on sending hints to a dead view.
  rig->view.reset();
  auto view = std::make_unique<View>(&rig->app);
  ASSERT_TRUE(view->Create(&rig->host, RECT{0, 0, 1280, 68}));
  rig->doc->AddView(view.get());
  view->CreateUnitCommand();
  view->BuildBar();
  Hint(*rig, hint::kCategoryAll, HintCode::kVolume, 100);
  EXPECT_EQ(view->GetVolumeBar()->GetLevel(), 0) << "before the first paint";
  rig->ClearReceived();
  InvalidateRect(view->GetSafeHwnd(), nullptr, true);
  // UpdateWindow calls the window procedure directly and does not run the message loop. Whatever
  // the paint has posted is therefore still waiting when the next lines look at the level.
  UpdateWindow(view->GetSafeHwnd());  // the paint, handled now
  EXPECT_FALSE(view->IsFirstPaintPending());
  EXPECT_EQ(view->GetVolumeBar()->GetLevel(), 0);
  // Sync makes sure the stereo has taken in everything sent so far. Without it a count of zero
  // could just mean that the request was still on its way.
  rig->stereo.Sync();
  EXPECT_EQ(rig->CountReceived("040060C0C7"), 0) << "no request from inside the paint";
  // Pumping now delivers the posted message, the unit is asked once, and its answer of 64 replaces
  // the 0.
  ASSERT_TRUE(rig->PumpUntil([&] { return view->GetVolumeBar()->GetLevel() == 64; }));
  EXPECT_EQ(rig->CountReceived("040060C0C7"), 1);
  // Only hint number 1 counts, and nothing while the easy bar is active.
  rig->doc->UpdateAllViews(nullptr, 2, nullptr);
  // This is a complete volume hint, but it is sent with number 2. The level staying at 64 below
  // proves that the number is checked as well as the object.
  CUpdateHint h(20, HintCode::kVolume, 90);
  rig->doc->UpdateAllViews(nullptr, 2, &h);
  // A plain window is enough to play the easy bar. Both the mode and the pointer are set for the
  // volume of 91 to be ignored, and both are cleared again before the local window ends.
  Window easyView;
  rig->app.m_nEasyMode = 1;
  rig->app.m_pEasyView = &easyView;
  Hint(*rig, hint::kCategoryAll, HintCode::kVolume, 91);
  rig->app.m_pEasyView = nullptr;
  rig->app.m_nEasyMode = 0;
  EXPECT_EQ(view->GetVolumeBar()->GetLevel(), 64);
  // Volumes above 127 arrive negative when the byte was read as signed. Taking the low byte
  // restores them: -56 + 256 = 200.
  Hint(*rig, hint::kCategoryAll, HintCode::kVolume, -56);
  EXPECT_EQ(view->GetVolumeBar()->GetLevel(), 200) << "the low byte of a signed report";
  rig->doc->RemoveView(view.get());
}

TEST(MainBarHints, WatchdogsLocksAndBusy) {
  auto rig = MakeRig("k704vt");
  View& v = *rig->view;
  const HWND h = rig->ViewHwnd();
  auto enabled = [&](int e) { return (v.GetButton(e)->GetState() & CSkinButton::kDisabled) == 0; };
  // 15: busy watchdog; the transport and the easy button go grey.
  Hint(*rig, hint::kCategoryCdChanger, HintCode::kTracksReloaded, 0);
  // The hint's value works as a switch: 0 begins the reload and starts the timer, 1 ends it. The
  // watchdog covers the case where the 1 never comes.
  EXPECT_TRUE(v.IsBusyWatchOn());
  EXPECT_EQ(test::TimerInterval(h, View::kTimerBusyWatch), View::kWatchdogMs);
  EXPECT_FALSE(enabled(View::kElPlay));
  EXPECT_FALSE(enabled(View::kElEasy));
  // Firing the timer by hand stands in for the wait. It runs the same handler, which must release
  // the buttons as well as clear the flag.
  ASSERT_TRUE(test::FireTimer(h, View::kTimerBusyWatch));  // 50 s without the closing hint
  EXPECT_FALSE(v.IsBusyWatchOn());
  EXPECT_TRUE(enabled(View::kElPlay));
  Hint(*rig, hint::kCategoryCdChanger, HintCode::kTracksReloaded, 0);
  Hint(*rig, hint::kCategoryCdChanger, HintCode::kTracksReloaded, 1);
  // The closing hint stops the timer, yet the easy button stays grey. It comes back only after the
  // rebuild hint further down has been sent with 1.
  EXPECT_FALSE(test::IsTimerSet(h, View::kTimerBusyWatch));
  EXPECT_FALSE(enabled(View::kElEasy));
  // 25: transport lock.
  Hint(*rig, hint::kCategoryAll, HintCode::kTracksRebuilt, 0);
  EXPECT_TRUE(v.IsTransportLocked());
  Hint(*rig, hint::kCategoryAll, HintCode::kTracksRebuilt, 1);
  EXPECT_FALSE(v.IsTransportLocked());
  EXPECT_TRUE(enabled(View::kElPlay));
  EXPECT_TRUE(enabled(View::kElEasy));
  // 26: the lock flag with its watchdog.
  Hint(*rig, hint::kCategoryMdA, HintCode::kReady, 0);
  EXPECT_TRUE(v.IsLockFlagSet());
  EXPECT_EQ(test::TimerInterval(h, View::kTimerLockWatch), View::kWatchdogMs);
  ASSERT_TRUE(test::FireTimer(h, View::kTimerLockWatch));
  EXPECT_FALSE(v.IsLockFlagSet());
  Hint(*rig, hint::kCategoryMdA, HintCode::kReady, 0);
  Hint(*rig, hint::kCategoryMdA, HintCode::kReady, 1);
  EXPECT_FALSE(v.IsLockFlagSet());
  EXPECT_FALSE(test::IsTimerSet(h, View::kTimerLockWatch));
  // 30: busy, with the wait cursor; presses are ignored meanwhile.
  Hint(*rig, hint::kCategoryAll, HintCode::kBusy, 1);
  EXPECT_TRUE(v.IsBusy());
  // The cursor is changed as soon as the hint arrives, without a mouse move, and the arrow returns
  // in the same way when busy ends.
  EXPECT_EQ(GetCursor(), Cursor::Standard(IDC_WAIT));
  rig->ClearReceived();
  const RECT plus = v.GetVolumeBar()->GetPlusButton().GetRect();
  test::Click(h, plus.left + 5, plus.top + 5);
  // Settling gives a request that was sent by mistake the time to arrive, so that the zero below
  // means something.
  rig->Settle();
  EXPECT_EQ(rig->CountReceived("040060C014"), 0);
  Hint(*rig, hint::kCategoryAll, HintCode::kBusy, 0);
  EXPECT_FALSE(v.IsBusy());
  EXPECT_EQ(GetCursor(), Cursor::Standard(IDC_ARROW));
  // While locked the volume bar takes no press either.
  Hint(*rig, hint::kCategoryAll, HintCode::kTracksRebuilt, 0);
  test::Click(h, plus.left + 5, plus.top + 5);
  rig->Settle();
  EXPECT_EQ(rig->CountReceived("040060C014"), 0);
  Hint(*rig, hint::kCategoryAll, HintCode::kTracksRebuilt, 1);
  test::Click(h, plus.left + 5, plus.top + 5);
  // The same click at the same point now sends exactly one request. This shows that the two silent
  // clicks before were refused and had not simply missed the button.
  ASSERT_TRUE(rig->PumpUntil([&] { return rig->CountReceived("040060C014") == 1; }));
}

TEST(MainBarHints, VolumeBarFollowsTheFunctionAndTheUnitsVolumeQuery) {
  auto rig = MakeRig("k704vt");
  View& v = *rig->view;
  CVolumeBar* bar = v.GetVolumeBar();
  EXPECT_TRUE(bar->IsEnabled());
  v.SetCurrentFunction(slot::kPcCd);
  EXPECT_FALSE(bar->IsEnabled()) << "PC-CD";
  v.SetCurrentFunction(slot::kAudioFile);
  EXPECT_TRUE(bar->IsEnabled()) << "AudioFile with a function code";
  // Only the unit's function code changes here, not the function. RefreshButtons has to be called
  // for the bar to take that into account.
  rig->Unit()->SetFunctionCode(slot::kAudioFile, CSystemUnit::kNoCode);
  v.RefreshButtons();
  EXPECT_FALSE(bar->IsEnabled()) << "AudioFile without a function code";
  v.SetCurrentFunction(slot::kCd);
  EXPECT_TRUE(bar->IsEnabled());

  // 156: the volume is read again; the view tells the others.
  HintLog log;
  rig->doc->AddView(&log);
  Hint(*rig, hint::kCategoryAll, HintCode::kVolume, 10);
  // The level must differ from the unit's 64 first, otherwise the new reading could not be told
  // from the old value.
  ASSERT_EQ(bar->GetLevel(), 10);
  log.hints.clear();
  Hint(*rig, hint::kCategoryAll, HintCode::kAskVolume, 0);
  EXPECT_EQ(bar->GetLevel(), 64) << "read from the unit";
  EXPECT_TRUE(v.IsActive());
  // The view's own broadcasts reach the other views inside the outer one.
  EXPECT_EQ(log.hints, (std::vector<SeenHint>{{hint::kCategoryAll, HintCode::kBgmdMode, 0}, {hint::kCategoryAll, HintCode::kAskVolume, 0}}));
  // The log stands behind the view in the document's list. The view broadcasts while it is still
  // handling the outer hint, so the log records the inner hint first and the outer one last.
  ASSERT_NE(v.GetLastBroadcast(), nullptr);
  EXPECT_EQ(v.GetLastBroadcast()->m_nCode, mainhint::kBgmdMode);
  rig->app.m_nFunction = slot::kTuner;
  log.hints.clear();
  Hint(*rig, hint::kCategoryAll, HintCode::kAskVolume, 0);
  // With the tuner as the function, a station hint goes out ahead of the other two. The exact
  // vector checks both the order and that nothing else was sent.
  EXPECT_EQ(log.hints, (std::vector<SeenHint>{{hint::kCategoryTuner, HintCode::kTunerStation, 1}, {hint::kCategoryAll, HintCode::kBgmdMode, 0}, {hint::kCategoryAll, HintCode::kAskVolume, 0}}));
  rig->doc->RemoveView(&log);
}

namespace {

// The recording window as the view sees it.
class FakeRecordWindow : public Window, public CDiscWinApi {
 public:
  // The window is its own frame, so commands meant for the recording window's frame arrive in the
  // WindowProc below.
  Window* GetFrameWindow() override { return this; }
  int IsHidden() const override { return hidden; }
  // Command numbers are noted and the message is still passed on, so the window behaves normally
  // otherwise.
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_COMMAND) commands.push_back(static_cast<int>(w));
    return Window::WindowProc(msg, w, l);
  }
  int hidden = 0;
  std::vector<int> commands;
};

class Notice : public Window {};

}  // namespace

TEST(MainBarHints, RecordingWindowAndPcRemoteNotice) {
  auto rig = MakeRig("k704vt");
  View& v = *rig->view;
  FakeRecordWindow rec;
  ASSERT_TRUE(rec.CreateEx(0, "rec", WS_POPUP, 0, 100, 50, 50, nullptr));
  rig->app.SetFrame(WindowKind::kRecordingWindow, &rec);
  // A PC-side function cannot be a recording source on this system.
  Hint(*rig, hint::kCategoryAll, HintCode::kFunctionChanged, SlotNumber(slot::kPcLibrary));
  // The command is delivered by the message loop, not inside the hint, so the pending messages
  // must run before the list is read.
  PumpPending();
  EXPECT_EQ(rec.commands, (std::vector<int>{19}));
  Hint(*rig, hint::kCategoryAll, HintCode::kFunctionChanged, SlotNumber(slot::kMd));
  PumpPending();
  // MD may be a recording source, so the count stays at the one command sent before.
  EXPECT_EQ(rec.commands.size(), 1u);
  rig->app.SetFrame(WindowKind::kRecordingWindow, nullptr);

  // The notice opens on 50 and stays for the PC functions only.
  int made = 0;
  // The factory hands over the notice as a unique_ptr, so the view owns it and destroys it on
  // closing. Counting the calls shows whether a second one was made.
  View::SetPcRemoteNoticeFactory([&](View&) {
    ++made;
    auto n = std::make_unique<Notice>();
    n->CreateEx(0, "notice", WS_POPUP, 0, 0, 10, 10, nullptr);
    return std::unique_ptr<Window>(std::move(n));
  });
  Hint(*rig, hint::kCategoryAll, HintCode::kPcRemote, 1);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(rig->app.m_nPcRemoteNotice, 1);
  Hint(*rig, hint::kCategoryAll, HintCode::kPcRemote, 1);
  EXPECT_EQ(made, 1) << "one notice at a time";
  Hint(*rig, hint::kCategoryAll, HintCode::kFunctionChanged, SlotNumber(slot::kWebRadio));
  EXPECT_NE(v.GetPcRemoteNotice(), nullptr);
  Hint(*rig, hint::kCategoryAll, HintCode::kFunctionChanged, SlotNumber(slot::kCd));
  // Any function outside the PC group closes the notice. The application's flag must go back to 0
  // with it, or the next hint would find a notice that no longer exists.
  EXPECT_EQ(v.GetPcRemoteNotice(), nullptr);
  EXPECT_EQ(rig->app.m_nPcRemoteNotice, 0);
  Hint(*rig, hint::kCategoryAll, HintCode::kPcRemote, 1);
  Hint(*rig, hint::kCategoryAll, HintCode::kEasyEnds, 0);
  EXPECT_EQ(v.GetPcRemoteNotice(), nullptr);
  View::SetPcRemoteNoticeFactory(nullptr);
}

TEST(MainBarHints, OperationErrorsAndEditNotices) {
  auto rig = MakeRig("k704vt");
  View& v = *rig->view;
  std::vector<std::string> boxes;
  // The hook answers OK in place of a real box, which would stop the test until someone closed it,
  // and it keeps the text for the checks.
  test::SetMessageBoxHook([&](const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  Hint(*rig, hint::kCategoryAll, HintCode::kResultCode, deckres::kCannotReadDisc);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], ToUtf8Text(CDiscDeck::DeckErrorText(deckres::kCannotReadDisc)));
  // The retry notices go to the modeless error dialog, one at a time.
  Hint(*rig, hint::kCategoryAll, HintCode::kResultCode, deckres::kVrtqRetry);
  ASSERT_NE(v.GetErrorDialog(), nullptr);
  EXPECT_TRUE(v.GetErrorDialog()->IsWindow());
  Hint(*rig, hint::kCategoryAll, HintCode::kResultCode, deckres::kSyncRetry);
  EXPECT_TRUE(v.GetErrorDialog()->IsWindow());
  // The count is still one, so both retry codes went to the dialog and neither opened a message
  // box.
  EXPECT_EQ(boxes.size(), 1u);
  // Edit notices of MD-A.
  Hint(*rig, hint::kCategoryMdA, HintCode::kGroupInfo, 0);
  Hint(*rig, hint::kCategoryMdA, HintCode::kGroupModeEnds, 0);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[1], "The disc name was changed through an editing operation.");
  EXPECT_EQ(boxes[2], "The group function cannot be used while application is running.");
  // The hook writes into a local vector, so it has to be removed before that vector goes out of
  // scope.
  test::SetMessageBoxHook(nullptr);
}

// ------------------------------------------------------------ hover, tips

TEST(MainBarInput, TitleButtonsLightOnHoverAndToolTipsShow) {
  auto rig = MakeRig("k704vt");
  View& v = *rig->view;
  const HWND h = rig->ViewHwnd();
  const RECT close = v.GetButton(View::kElClose)->GetRect();
  const RECT help = v.GetButton(View::kElHelp)->GetRect();
  test::MouseMove(h, close.left + 4, close.top + 4);
  EXPECT_TRUE(v.GetButton(View::kElClose)->GetState() & CSkinButton::kLit);
  // While a title button is lit the view holds the mouse capture, so it also hears of the pointer
  // leaving its window and can put the light out.
  EXPECT_EQ(GetCapture(), h);
  const Bitmap lit = test::Grab(h);
  const Bitmap sheet = LoadBitmap(989);
  // The button's faces lie below one another in the sheet, each 10 high. The lit one is the third,
  // so its rows begin at 2 * 10.
  EXPECT_EQ(lit.GetPixel(close.left + 4, close.top + 4), sheet.GetPixel(370 + 4, 2 * 10 + 4)) << "the lit face";
  test::MouseMove(h, help.left + 4, help.top + 4);
  EXPECT_FALSE(v.GetButton(View::kElClose)->GetState() & CSkinButton::kLit);
  EXPECT_TRUE(v.GetButton(View::kElHelp)->GetState() & CSkinButton::kLit);
  test::MouseMove(h, 300, 15);
  EXPECT_FALSE(v.GetButton(View::kElHelp)->GetState() & CSkinButton::kLit);
  // Once the pointer is over no title button the capture must be given back, or the view would
  // keep taking mouse input meant for others.
  EXPECT_EQ(GetCapture(), nullptr);

  // Tool tips after the pointer rests on a part.
  test::SetManualTimers(true);
  struct Tip {
    RECT rect;
    const char* text;
  };
  const Tip tips[] = {
      {v.GetButton(View::kElPlay)->GetRect(), "Play button(Ctrl+P)"},
      {v.GetButton(View::kElEasy)->GetRect(), "Easy mode button"},
      {v.GetVolumeBar()->GetBarRect(), "Volume(Ctrl+Page Up/Page Down)"},
      {v.GetButton(View::kElToolbarSwitch)->GetRect(), "Tool bar display switch"},
      {v.GetFunctionButton(View::kKindCd)->GetRect(), "CD window"},
      {v.GetFunctionButton(View::kKindRecWindow)->GetRect(), "Rec window(Ctrl+Q)"},
  };
  for (const Tip& t : tips) {
    // Resting on a neutral spot between two parts ends the previous tip, so each part starts its
    // own delay anew.
    test::MouseMove(h, 640, 16);
    test::AdvanceTimers(50);
    test::MouseMove(h, t.rect.left + 3, t.rect.top + 3);
    test::AdvanceTimers(ToolTip::kInitialDelayMs + 50);
    // The tips are spread over two controls, one with fixed texts and one with changing texts. The
    // test reads whichever is showing, so a part may belong to either.
    const bool fixed = v.GetFixedTips().IsShown();
    const std::string shown = fixed ? v.GetFixedTips().ShownText() : v.GetChangingTips()->ShownText();
    EXPECT_EQ(shown, t.text);
  }
  test::SetManualTimers(false);
}

// ------------------------------------------------------------ screenshots

TEST(MainBarScreens, GroupedMdShowsItsDiscTitle) {
  auto rig = MakeRig("k704vt");
  View& v = *rig->view;
  rig->Panel(0xC0, 0x50, {0x04});
  ASSERT_TRUE(rig->PumpUntil([&] { return rig->app.m_nFunction == slot::kMd; }));
  // The function can change before the disc's title is known, so the title is waited for
  // separately.
  ASSERT_TRUE(rig->PumpUntil([&] { return !v.GetDiscText().empty(); }));
  EXPECT_EQ(v.GetDiscText(), "Road Songs");
  rig->Settle();
  const Bitmap shot = test::Grab(rig->ViewHwnd());
  EXPECT_TRUE(test::Snapshot(rig->ViewHwnd(), mbtest::OutPath("mainbar_md_grouped_title.png")));
  // The text ends well before the notation's group part would: nothing is
  // drawn in the right half of the disc display.
  const RECT disc = v.GetElementRect(View::kElDisc);
  EXPECT_TRUE(mbtest::HasInk(shot, RECT{disc.left + 3, disc.top + 3, disc.left + 60, disc.bottom - 3}, View::kPanelFace));
  // The last 12 pixels on the right and 3 at the top and bottom are left out, so the display's
  // frame is not counted as ink.
  EXPECT_FALSE(mbtest::HasInk(shot, RECT{disc.left + 140, disc.top + 3, disc.right - 12, disc.bottom - 3}, View::kPanelFace));
}

TEST(MainBarScreens, CdMdTunerAndNoEquipment) {
  auto check = [](BarRig& rig, const char* file) {
    View& v = *rig.view;
    const Bitmap shot = test::Grab(rig.ViewHwnd());
    EXPECT_TRUE(test::Snapshot(rig.ViewHwnd(), mbtest::OutPath(file)));
    // The function display shows its icon and name on the panel.
    const RECT fn = v.GetElementRect(View::kElFunction);
    // The icon ends 21 pixels from the left edge (5 + 16), so a strip that begins at 25 can
    // contain only the function's name.
    EXPECT_TRUE(mbtest::HasInk(shot, RECT{fn.left + 25, fn.top + 3, fn.left + 50, fn.bottom - 3}, View::kPanelFace))
        << file;
    // The bar body at its left end below the title.
    EXPECT_EQ(shot.GetPixel(30, 50), res::MainBarBodyAt(50)) << file;
  };
  {
    auto rig = MakeRig("k704vt");
    rig->Panel(0x90, 0x50, {0x00, 0x01, 0x03, 0x00, 0x00});
    rig->stereo.Advance(83000);
    rig->Settle();
    ASSERT_TRUE(rig->PumpUntil([&] { return rig->view->GetTrackText() == "003 - Rope and Canvas"; }));
    const RECT disc = rig->view->GetElementRect(View::kElDisc);
    EXPECT_TRUE(mbtest::HasInk(test::Grab(rig->ViewHwnd()), RECT{disc.left + 3, disc.top + 3, disc.left + 100, disc.bottom - 3},
                               View::kPanelFace));
    check(*rig, "mainbar_cd.png");
    rig->Panel(0xC0, 0x50, {0x04});
    rig->Panel(0xB0, 0x00);
    ASSERT_TRUE(rig->PumpUntil([&] { return rig->view->GetTrackText() == "001 - Early Start"; }));
    rig->stereo.Advance(42000);
    rig->Settle();
    check(*rig, "mainbar_md.png");
    View::SetPresetNameSource([](int, int preset) { return "Station " + std::to_string(preset); });
    rig->Panel(0xC0, 0x50, {0x00});
    ASSERT_TRUE(rig->PumpUntil([&] { return rig->app.m_nFunction == slot::kTuner; }));
    check(*rig, "mainbar_tuner.png");
    View::SetPresetNameSource(nullptr);
  }
  {
    RigOptions none;
    none.equipment = false;
    auto rig = MakeRig("k704vt", none);
    View& v = *rig->view;
    EXPECT_FALSE(v.GetVolumeBar()->IsEnabled());
    EXPECT_EQ(v.GetVolumeBar()->GetLevel(), 0);
    // This is the window-level counterpart of the toolbar layout without equipment: the Rec window
    // button is not created, while Option is still there.
    EXPECT_EQ(v.GetFunctionButton(View::kKindRecWindow), nullptr);
    EXPECT_EQ(v.CountRegisteredDiscs(), 0);
    // With no registered discs the Disc Library has nothing to open, so its button exists but is
    // disabled, the reverse of the case with a changer.
    EXPECT_TRUE(v.GetFunctionButton(View::kKindDiscLibrary)->GetState() & CSkinButton::kDisabled);
    EXPECT_NE(v.GetFunctionButton(View::kKindOption), nullptr);
    EXPECT_EQ(v.GetTrackText(), "");
    EXPECT_EQ(v.GetTimeText(), "");
    check(*rig, "mainbar_no_equipment.png");
  }
}

TEST(MaskedSprite, PictureWhereTheMaskIsBlackGroundWhereWhite) {
  CMaskedBitmap sprite;
  // The bitmap holds the picture in its upper 16 rows and the mask in the 16 below. The rectangle
  // places the sprite at 4, 2, and its size matches the 16 by 16 cell.
  ASSERT_TRUE(sprite.Load(987, 16, 16, RECT{4, 2, 20, 18}));
  const Bitmap image = LoadBitmap(987);
  Bitmap target = Bitmap::Create(40, 40);
  Dc dc = Dc::CreateCompatible();
  dc.SelectBitmap(target);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) target.SetPixel(x, y, RGB(x * 6, y * 6, 90));
  // The copy must be made before drawing, since Draw changes the target in place. The colour
  // gradient gives every pixel its own value, so a shifted sprite would show.
  const Bitmap ground = target.Clone();
  sprite.Draw(dc);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const COLORREF g = ground.GetPixel(4 + x, 2 + y), face = image.GetPixel(x, y), mask = image.GetPixel(x, 16 + y);
      // With a black mask (0) the formula gives (g ^ face) ^ g = face, the picture. With a white
      // one (0xFFFFFF) the middle part becomes 0 and g, the ground, remains. The last mask drops
      // the top byte, which is not part of the colour.
      ASSERT_EQ(target.GetPixel(4 + x, 2 + y), (((g ^ face) & ~mask) ^ g) & 0xFFFFFF) << x << "," << y;
    }
  // The sprite covers x 4 to 19 and y 2 to 17, so this point lies outside it and must be
  // unchanged.
  EXPECT_EQ(target.GetPixel(30, 30), ground.GetPixel(30, 30));
  sprite.MoveTo(20, 20);
  EXPECT_EQ(sprite.GetPosition(), (POINT{20, 20}));
}
