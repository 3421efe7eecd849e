/*
 * Checks where the program's folders and profile lie under TAVREL_HOME, how a name is joined to a
 * folder without leaving it, how COM ports and USB ids are looked up, and when trace lines are
 * delivered. The tests on the fixture write their settings into a temporary home, so the order
 * they run in does not matter; the plain tests need no home.
 */
#include "platform/core/paths.h"

#include <gtest/gtest.h>

#include "platform/core/devices.h"
#include "platform/core/trace.h"
#include "temp_home.h"

namespace {

using PathsTest = TempHome;

TEST_F(PathsTest, FoldersLiveUnderTavrelHome) {
  EXPECT_EQ(plat::AppPath(), home_ + "/data/");
  EXPECT_TRUE(plat::DirectoryExists(plat::AppPath()));
  EXPECT_EQ(plat::ConfigDir(), home_ + "/");
  EXPECT_EQ(plat::RuntimeDir(), home_ + "/run/");
  EXPECT_EQ(plat::ProfilePath(), home_ + "/profile");
  EXPECT_TRUE(plat::CreateDirectories(plat::AppPath() + plat::FromWindowsPath("Database\\ver1.01\\")));
  EXPECT_TRUE(plat::DirectoryExists(home_ + "/data/Database/ver1.01"));
}

TEST(Paths, JoinInsideRefusesNamesThatLeaveTheFolder) {
  struct Case {
    std::string name;
    const char* expected;  // nullptr: refused
  } cases[] = {
      {"cd.2db", "/f/cd.2db"},
      {"Jacket\\a.jpg", "/f/Jacket/a.jpg"},
      {"sub/./b.bmp", "/f/sub/./b.bmp"},
      {"..a..", "/f/..a.."},
      {"..", nullptr},
      {"../etc/passwd", nullptr},
      {"a/../../x", nullptr},
      {"..\\..\\x", nullptr},
      {"a\\..", nullptr},
      {"/etc/passwd", nullptr},
      {"\\root", nullptr},
      {"C:\\pics\\x.jpg", nullptr},
      {"", nullptr},
      {std::string("a\0b", 3), nullptr},
  };
  // Both kinds of slash separate components, so "a\\.." is refused just like "../etc/passwd",
  // while "..a.." passes because its dots are only part of a name.
  for (const Case& c : cases) {
    auto r = plat::JoinInside("/f", c.name);
    if (c.expected) {
      ASSERT_TRUE(r) << c.name;
      EXPECT_EQ(*r, c.expected);
    } else {
      EXPECT_FALSE(r) << c.name;
    }
  }
  EXPECT_EQ(plat::JoinInside("/f/", "x").value_or(""), "/f/x");
  EXPECT_EQ(plat::FromWindowsPath("Database\\ver1.01\\"), "Database/ver1.01/");
}

TEST_F(PathsTest, ComPortsFromEnvironmentProfileOrDefault) {
  ::setenv("TAVREL_COM2", "/dev/pts/7", 1);
  plat::RegSetString(plat::HKCU, plat::kPlatformSettingsKey, "COM3", "/dev/ttyUSB0");
  plat::RegSetString(plat::HKCU, plat::kPlatformSettingsKey, "COM2", "/dev/ignored");
  // Port 2 has both a variable and a setting, and the variable wins. Port 3 has only the setting,
  // and ports 1 and 4 fall back to ttyS with the number less one.
  EXPECT_EQ(plat::ComPortPath(1), "/dev/ttyS0");
  EXPECT_EQ(plat::ComPortPath(2), "/dev/pts/7");
  EXPECT_EQ(plat::ComPortPath(3), "/dev/ttyUSB0");
  EXPECT_EQ(plat::ComPortPath(4), "/dev/ttyS3");
  EXPECT_EQ(plat::ComPortPath(5), "");
  EXPECT_EQ(plat::ComPortPath(0), "");
  ::unsetenv("TAVREL_COM2");
}

TEST_F(PathsTest, UsbIdsComeFromTheProfile) {
  EXPECT_FALSE(plat::UsbAdapterIds().Configured());
  const std::string key = std::string(plat::kPlatformSettingsKey) + "\\USB";
  plat::RegSetDword(plat::HKCU, key, "VendorId", 0x1234);
  // "bad" is no number and 0x10000 does not fit in 16 bits; both are skipped without losing the
  // 0x0020 after them.
  plat::RegSetString(plat::HKCU, key, "ProductIds", "0x0010, 17;bad 0x10000 0x0020");
  auto ids = plat::UsbAdapterIds();
  EXPECT_TRUE(ids.Configured());
  EXPECT_EQ(ids.vendorId, 0x1234);
  EXPECT_EQ(ids.productIds, (std::vector<uint16_t>{0x10, 17, 0x20}));
}

TEST(TraceTest, SilentUntilASinkIsInstalled) {
  std::vector<std::string> lines;
  plat::Trace("before %d", 1);
  // The sink refers to the local `lines`, so it has to be taken out again before the test returns.
  plat::SetTraceSink([&](std::string_view l) { lines.emplace_back(l); });
  EXPECT_TRUE(plat::TraceEnabled());
  plat::Trace("CPccdOutput::Stop End(%d)", -3);
  plat::SetTraceSink(nullptr);
  plat::Trace("after");
  EXPECT_FALSE(plat::TraceEnabled());
  EXPECT_EQ(lines, std::vector<std::string>{"CPccdOutput::Stop End(-3)"});
}

}  // namespace
