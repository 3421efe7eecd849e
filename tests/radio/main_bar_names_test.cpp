// The main bar names the tuner's presets from the station database the
// program's document makes beside the tuner.
#include <gtest/gtest.h>

#include "app/part_registry.h"
#include "radio/radio_parts.h"
#include "radio/station_database.h"
#include "radio/sync_dialogs.h"
#include "tests/mainbar/mainbar_rig.h"

namespace {

// The empty context carries no tuner, so asking for the database must give null, while the
// progress part is made even from that context.
TEST(RadioParts, TheDatabaseNeedsATunerAndTheProgressIsTheWindow) {
  CPartRegistry registry;
  RegisterRadioParts(registry);
  EXPECT_EQ(registry.Make<CStationDatabaseApi>(PartContext{}), nullptr);
  const auto progress = registry.Make<CPresetProgress>(PartContext{});
  EXPECT_NE(dynamic_cast<CPresetProgressWindow*>(progress.get()), nullptr);
}

TEST(MainBarStationNames, ThePresetMenuShowsTheStoredNames) {
  mbtest::RigOptions options;
  options.parts = RegisterRadioParts;
  mbtest::BarRig rig(sim::Profile::Named("k704vt"), std::string(TAVREL_TEST_OUT_DIR) + "/bar_home", options);
  ASSERT_TRUE(rig.ok);
  auto* stations = dynamic_cast<CStationDatabase*>(rig.doc->GetStationDatabase());
  ASSERT_NE(stations, nullptr);
  // Presets count from 1 here but menu positions from 0, so preset 3 is checked at position 2.
  // Preset 2 gets no name, so that its row must fall back to the frequency.
  stations->SetPresetName(1, 0, "Harbour FM");
  stations->SetPresetName(3, 0, "Lighthouse Radio");
  rig.Panel(0xC0, 0x50, {0x00});
  ASSERT_TRUE(rig.PumpUntil([&] { return rig.app.m_nFunction == slot::kTuner; }));

  plat::Menu shown;
  // The hook keeps the menu for the checks below and answers 0, which picks no command.
  plat::test::SetMenuHook([&](const plat::test::MenuTrack& t) {
    shown = t.menu;
    return plat::UINT_PTR{0};
  });
  rig.view->ShowTrackMenu(plat::POINT{640, 12});
  // Cleared before the checks, since the hook holds a reference to the local menu and an ASSERT
  // may leave the test early.
  plat::test::SetMenuHook(nullptr);
  ASSERT_FALSE(shown.IsNull());
  ASSERT_EQ(shown.GetMenuItemCount(), 20);
  EXPECT_EQ(shown.GetMenuString(0, plat::MF_BYPOSITION), " 1 - Harbour FM");
  EXPECT_EQ(shown.GetMenuString(1, plat::MF_BYPOSITION), " 2 - (88.2MHz)");
  EXPECT_EQ(shown.GetMenuString(2, plat::MF_BYPOSITION), " 3 - Lighthouse Radio");
  EXPECT_TRUE(plat::test::RenderMenu(shown).SavePng(std::string(TAVREL_TEST_OUT_DIR) + "/main_bar_preset_names.png"));
}

}  // namespace
