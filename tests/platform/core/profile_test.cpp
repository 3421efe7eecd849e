/*
 * Exercises the settings store through its profile and registry calls, and looks at the file
 * beneath it. Many tests write values, call ProfileReload and read again, so that the second read
 * has to come from the file. Others put the file itself into a damaged, unreadable, oversized or
 * replaced state and check what the store returns, what warning it gives and what is left on disk.
 * The store is shared by the whole process, so the tests rely on the fixture to point it at a
 * fresh folder.
 */
#include "platform/core/profile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/core/whole_file.h"
#include "temp_home.h"
#include "tests/common/other_user.h"

namespace {

using ProfileTest = TempHome;

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string, not a failure.
std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

TEST_F(ProfileTest, SectionAndValueNamesIgnoreCaseAndKeepFirstSpelling) {
  EXPECT_TRUE(plat::WriteProfileInt("K704VT\\MainBar", "Port", 3));
  EXPECT_EQ(plat::GetProfileInt("K704VT\\mainBar", "PORT", 10), 3);
  EXPECT_TRUE(plat::WriteProfileInt("K704VT\\mainBar", "EasyMode", 1));
  EXPECT_TRUE(plat::WriteProfileInt("k704vt\\MAINBAR", "port", 4));
  EXPECT_EQ(plat::GetProfileInt("K704VT\\MainBar", "Port", 10), 4);
  // Three spellings of the section were written, but one key is listed, under the spelling used
  // first. The path asked for is itself in lower case.
  EXPECT_EQ(plat::RegEnumKeys(plat::HKCU, "software\\zelmora corporation\\tavrel\\k704vt"),
            std::vector<std::string>{"MainBar"});
  // The later write to "port" changed "Port" where it stood, so the list keeps the order and
  // spelling of the first writes.
  EXPECT_EQ(plat::RegEnumValues(plat::HKCU, plat::ProfileKey() + "\\K704VT\\MainBar"),
            (std::vector<std::string>{"Port", "EasyMode"}));
  // Backslashes doubled or at the ends do not make other keys.
  EXPECT_EQ(plat::GetProfileInt("\\K704VT\\\\MainBar\\", "Port", 10), 4);
}

TEST_F(ProfileTest, DefaultsForMissingValuesAndValuesOfTheOtherType) {
  EXPECT_EQ(plat::GetProfileInt("K704VT\\Configuration", "PC-CD", -1), -1);
  EXPECT_EQ(plat::GetProfileString("K704VT\\Configuration", "ModelName", "none"), "none");
  // An empty string is a stored value, not a missing one, so the default "none" no longer applies.
  plat::WriteProfileString("K704VT\\Configuration", "ModelName", "");
  EXPECT_EQ(plat::GetProfileString("K704VT\\Configuration", "ModelName", "none"), "");
  plat::WriteProfileInt("K704VT\\Sound", "Switch", 1);
  EXPECT_EQ(plat::GetProfileString("K704VT\\Sound", "Switch", "x"), "x");
  // ModelName holds text, so an integer read gives the default 7 instead of trying to convert it.
  EXPECT_EQ(plat::GetProfileInt("K704VT\\Configuration", "ModelName", 7), 7);
  // Negative numbers survive as 32-bit values.
  plat::WriteProfileInt("K704VT\\Configuration", "AUFILE", -1);
  EXPECT_EQ(plat::GetProfileInt("K704VT\\Configuration", "AUFILE", 0), -1);
  // A write of the other type replaces the value.
  plat::WriteProfileString("K704VT\\Sound", "Switch", "on");
  EXPECT_EQ(plat::GetProfileInt("K704VT\\Sound", "Switch", 9), 9);
  EXPECT_EQ(plat::GetProfileString("K704VT\\Sound", "Switch"), "on");
}

TEST_F(ProfileTest, SurvivesARestartWithEveryKindOfText) {
  plat::SetRegistryKey("Zelmora Corporation", "Tavrel");
  // Holds a backslash, quotes, line breaks, a tab, a control byte and two high bytes that are not
  // valid UTF-8: what a text file made of lines could most easily split or alter.
  const std::string tricky = "C:\\x\\\"quoted\"\nline2\ttab\r\x01 \x82\xA0 end";
  plat::WriteProfileString("K704VT\\MainBar", "AppPath", "/data/app/");
  plat::WriteProfileString("K704VT\\Option", "URL0", tricky);
  plat::WriteProfileInt("K704VT\\MainBar", "Port", 10);
  plat::RegSetDword(plat::HKLM, "Software\\Other\\Prog", "Flag", 0xFFFFFFFFu);
  // This key has no values, so it survives the reload only if the file records keys in their own
  // right.
  plat::RegCreateKey(plat::HKCU, "Software\\Empty\\Key");
  plat::ProfileReload();  // as a new process would
  EXPECT_EQ(plat::GetProfileString("K704VT\\MainBar", "AppPath"), "/data/app/");
  EXPECT_EQ(plat::GetProfileString("K704VT\\Option", "URL0"), tricky);
  EXPECT_EQ(plat::GetProfileInt("K704VT\\MainBar", "Port", 0), 10);
  EXPECT_EQ(plat::RegGetDword(plat::HKLM, "Software\\Other\\Prog", "Flag"), 0xFFFFFFFFu);
  EXPECT_FALSE(plat::RegGetDword(plat::HKCU, "Software\\Other\\Prog", "Flag"));  // other tree
  EXPECT_TRUE(plat::RegKeyExists(plat::HKCU, "software\\empty\\key"));
  EXPECT_EQ(plat::ProfileTakeWarning(), "");
  // The file is text a person can read.
  std::string text = ReadAll(plat::ProfilePath());
  EXPECT_NE(text.find("[HKCU\\Software\\Zelmora Corporation\\Tavrel\\K704VT\\MainBar]"), std::string::npos);
  // The number 10 is stored as eight hexadecimal digits, 0000000a.
  EXPECT_NE(text.find("\"Port\"=dword:0000000a"), std::string::npos);
  EXPECT_NE(text.find("\"AppPath\"=sz:\"/data/app/\""), std::string::npos);
}

TEST_F(ProfileTest, DeleteValuesKeysAndSections) {
  plat::WriteProfileString("K704VT\\SubWindow\\Position", "Left", "1");
  plat::WriteProfileString("K704VT\\SubWindow\\ViewMode", "Mode", "2");
  plat::WriteProfileString("K704VT\\SubWindow", "Top", "3");
  // A null value deletes the named value. The return tells whether there was one to delete, which
  // is why the same call gives false the second time.
  EXPECT_TRUE(plat::WriteProfileString("K704VT\\SubWindow", "Top", nullptr));
  EXPECT_EQ(plat::GetProfileString("K704VT\\SubWindow", "Top", "gone"), "gone");
  EXPECT_FALSE(plat::WriteProfileString("K704VT\\SubWindow", "Top", nullptr));  // already gone
  // A null name deletes the whole section with the sections below it, here Position and ViewMode,
  // and finds it whatever the case of its letters.
  EXPECT_TRUE(plat::WriteProfileString("K704VT\\SUBWINDOW", nullptr, nullptr));
  EXPECT_FALSE(plat::RegKeyExists(plat::HKCU, plat::ProfileKey() + "\\K704VT\\SubWindow\\Position"));
  EXPECT_EQ(plat::RegEnumKeys(plat::HKCU, plat::ProfileKey() + "\\K704VT"), std::vector<std::string>{});
  plat::ProfileReload();
  EXPECT_EQ(plat::GetProfileString("K704VT\\SubWindow\\ViewMode", "Mode", "gone"), "gone");
}

TEST_F(ProfileTest, DamagedFileKeepsWhatCanBeReadAndACopyAside) {
  {
    // The inner scope closes the stream, so the whole text is on disk before the first read below
    // makes the store look at it.
    std::ofstream f(plat::ProfilePath(), std::ios::binary);
    f << "[HKCU\\Software\\Zelmora Corporation\\Tavrel\\K704VT\\MainBar]\n"
         "\"Port\"=dword:00000002\n"
         "\"ToolBar\"=dword:zz\n"          // damaged value
         "garbage \x01\xff line\n"           // damaged line
         "\"AppPath\"=sz:\"/kept/\"\n"
         "[HKXX\\Nowhere]\n"                  // damaged header: its values go with it
         "\"Lost\"=dword:00000001\n"
         "[HKCU\\Software\\Zelmora Corporation\\Tavrel\\K704VT\\Sound]\n"
         "\"Switch\"=sz:\"unterminated\n";
  }
  // A damaged entry costs only itself: Port before it and AppPath after it are both kept, while
  // ToolBar falls back to the default.
  EXPECT_EQ(plat::GetProfileInt("K704VT\\MainBar", "Port", 10), 2);
  EXPECT_EQ(plat::GetProfileString("K704VT\\MainBar", "AppPath"), "/kept/");
  EXPECT_EQ(plat::GetProfileInt("K704VT\\MainBar", "ToolBar", 0), 0);
  // The text had no closing quote, so the value is dropped and the default given, not the part
  // that could be read.
  EXPECT_EQ(plat::GetProfileString("K704VT\\Sound", "Switch", "default"), "default");
  std::string warning = plat::ProfileTakeWarning();
  EXPECT_NE(warning.find("damaged"), std::string::npos);
  EXPECT_EQ(plat::ProfileTakeWarning(), "");  // said once
  // The old file is kept aside, whole.
  std::string aside;
  // The name goes on after the prefix in a way the test does not rely on, so the folder is
  // searched; rfind from position 0 matches only at the start of a name.
  for (const auto& e : std::filesystem::directory_iterator(home_))
    if (e.path().filename().string().rfind("profile.damaged-", 0) == 0) aside = e.path().string();
  ASSERT_FALSE(aside.empty());
  EXPECT_NE(ReadAll(aside).find("garbage"), std::string::npos);
  // The salvaged values were written back and survive a restart.
  plat::ProfileReload();
  EXPECT_EQ(plat::GetProfileInt("K704VT\\MainBar", "Port", 10), 2);
  // No new warning after the reload shows that the file written back no longer holds the damaged
  // lines.
  EXPECT_EQ(plat::ProfileTakeWarning(), "");
}

TEST_F(ProfileTest, UnreadableFileIsMovedAsideAndDefaultsApply) {
  // A folder where the file should be cannot be read as a file.
  std::filesystem::create_directory(plat::ProfilePath());
  // This first read is what moves the folder out of the way. The write below needs that, since a
  // file cannot be put where a folder still stands.
  EXPECT_EQ(plat::GetProfileInt("K704VT\\MainBar", "Port", 10), 10);
  EXPECT_NE(plat::ProfileTakeWarning(), "");
  EXPECT_TRUE(plat::WriteProfileInt("K704VT\\MainBar", "Port", 1));
  plat::ProfileReload();
  EXPECT_EQ(plat::GetProfileInt("K704VT\\MainBar", "Port", 10), 1);
}

TEST_F(ProfileTest, AFileTheUserMayNotReadIsToldAndLeftAsItIs) {
  // Written back as root by one run through sudo: mode 0600, root's.
  const std::string text = "[HKCU\\Software\\Zelmora Corporation\\Tavrel\\K704VT\\MainBar]\n\"Port\"=dword:00000002\n";
  { std::ofstream(plat::ProfilePath(), std::ios::binary) << text; }
  // The other user must be able to reach the folder, so that the file's own mode is what stops the
  // read.
  ASSERT_TRUE(testuser::OpenToOthers(home_));
  ASSERT_TRUE(testuser::MakeUnreadable(plat::ProfilePath()));
  // The number returned names the check that failed: 1 for a value that was read after all, 2 for
  // a missing or different warning, 3 for a write that was accepted. Zero means that all three
  // held.
  const int result = testuser::RunAsOtherUser([] {
    plat::ProfileReload();
    if (plat::GetProfileInt("K704VT\\MainBar", "Port", 10) != 10) return 1;
    const std::string warning = plat::ProfileTakeWarning();
    if (warning.find(plat::ProfilePath() + " cannot be read") == std::string::npos) return 2;
    if (plat::WriteProfileInt("K704VT\\MainBar", "Port", 3)) return 3;  // never written over
    return 0;
  });
  EXPECT_EQ(result, 0);
  ::chmod(plat::ProfilePath().c_str(), 0600);
  // Only the mode was changed to look inside, so equal text shows that neither the refused read
  // nor the refused write touched the file.
  EXPECT_EQ(ReadAll(plat::ProfilePath()), text);
  // A file that is merely closed to this user is not treated as damaged, so no copy with that name
  // may turn up.
  for (const auto& e : std::filesystem::directory_iterator(home_))
    EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
}

TEST_F(ProfileTest, ASaveOnAFullDiskKeepsTheFileAndTheValueAndIsToldOnce) {
  ASSERT_TRUE(plat::WriteProfileInt("K704VT\\MainBar", "Port", 1));
  const std::string before = ReadAll(plat::ProfilePath());
  std::vector<std::string> told;
  plat::SetSaveFailureSink([&](const std::string& path, const std::string& why) { told.push_back(path + ": " + why); });
  // Only the write step fails, with the error of a full disk; returning 0 lets the other steps of
  // a save go on.
  plat::test::SetSaveFault([](plat::SaveStep step, const std::string&) { return step == plat::SaveStep::kWrite ? ENOSPC : 0; });
  EXPECT_FALSE(plat::WriteProfileInt("K704VT\\MainBar", "Port", 2));
  EXPECT_FALSE(plat::WriteProfileInt("K704VT\\MainBar", "Port", 3));
  // A false return means that the value was not saved, not that it was refused: the last one set,
  // 3, is what reads give until the store is reloaded.
  EXPECT_EQ(plat::GetProfileInt("K704VT\\MainBar", "Port", 10), 3);  // kept in memory
  EXPECT_EQ(ReadAll(plat::ProfilePath()), before);
  // Two saves failed in a row for the same reason, yet the sink was called once.
  EXPECT_EQ(told, std::vector<std::string>{plat::ProfilePath() + ": " + std::strerror(ENOSPC)});
  // The fault and the sink both outlive the test unless they are removed, and the sink refers to
  // the local `told`.
  plat::test::SetSaveFault(nullptr);
  plat::SetSaveFailureSink(nullptr);
  // With the fault gone the next write saves as usual, and the reload proves that 4 came from the
  // file and not from memory.
  EXPECT_TRUE(plat::WriteProfileInt("K704VT\\MainBar", "Port", 4));
  plat::ProfileReload();
  EXPECT_EQ(plat::GetProfileInt("K704VT\\MainBar", "Port", 10), 4);
}

TEST_F(ProfileTest, AFileLargerThanASettingsFileIsMovedAsideUnread) {
  // 64 GiB of holes behind a readable start: never read into memory.
  {
    std::ofstream out(plat::ProfilePath(), std::ios::binary);
    out << "[HKCU\\Software\\Zelmora Corporation\\Tavrel\\K704VT\\MainBar]\n\"Port\"=dword:00000002\n";
  }
  std::filesystem::resize_file(plat::ProfilePath(), 64ull << 30);
  // The start of the file is valid and says 2, but the default 10 comes back: the size alone rules
  // the file out, before any of it is used.
  EXPECT_EQ(plat::GetProfileInt("K704VT\\MainBar", "Port", 10), 10);
  EXPECT_NE(plat::ProfileTakeWarning().find("larger than"), std::string::npos);
  std::uintmax_t asideSize = 0;
  for (const auto& e : std::filesystem::directory_iterator(home_))
    if (e.path().filename().string().rfind("profile.damaged-", 0) == 0) asideSize = e.file_size();
  // The file set aside still has its full size, so it was neither cut short nor replaced by a
  // partial copy.
  EXPECT_EQ(asideSize, 64ull << 30);
  EXPECT_TRUE(plat::WriteProfileInt("K704VT\\MainBar", "Port", 1));
  plat::ProfileReload();
  EXPECT_EQ(plat::GetProfileInt("K704VT\\MainBar", "Port", 10), 1);
}

TEST_F(ProfileTest, TwoThreadsWritingLoseNothing) {
  auto writer = [](const char* prefix) {
    for (int i = 0; i < 40; ++i)
      plat::WriteProfileInt("K704VT\\Option", std::string(prefix) + std::to_string(i), i);
  };
  // The prefixes keep the names apart, so all 80 values must be there at the end. A thread that
  // saved from an outdated view of the store would drop some of the other's.
  std::thread a(writer, "A"), b(writer, "B");
  a.join();
  b.join();
  plat::ProfileReload();
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(plat::GetProfileInt("K704VT\\Option", "A" + std::to_string(i), -1), i);
    EXPECT_EQ(plat::GetProfileInt("K704VT\\Option", "B" + std::to_string(i), -1), i);
  }
  EXPECT_EQ(plat::ProfileTakeWarning(), "");
}

TEST_F(ProfileTest, StoreFollowsTavrelHome) {
  plat::WriteProfileInt("K704VT\\MainBar", "Port", 2);
  std::string other = home_ + "/other";
  std::filesystem::create_directory(other);
  ::setenv("TAVREL_HOME", other.c_str(), 1);
  // There is no reload between the change of home and this read, so the store has to notice the
  // change by itself. The new folder has no profile, hence the default; going back finds the 2
  // again.
  EXPECT_EQ(plat::GetProfileInt("K704VT\\MainBar", "Port", 10), 10);
  ::setenv("TAVREL_HOME", home_.c_str(), 1);
  EXPECT_EQ(plat::GetProfileInt("K704VT\\MainBar", "Port", 10), 2);
}

}  // namespace

namespace {

TEST_F(ProfileTest, HeldChangesAreReadBackAndWrittenOnceWhenTheLastHoldEnds) {
  const std::string path = plat::ProfilePath();
  EXPECT_TRUE(plat::WriteProfileInt("K704VT\\MainBar", "Port", 1));
  const std::string before = ReadAll(path);
  {
    // Holds nest: the end of the inner one must not save anything, and only the end of the outer
    // one brings the file up to date.
    plat::ProfileWriteHold outer;
    {
      plat::ProfileWriteHold inner;
      EXPECT_TRUE(plat::WriteProfileInt("K704VT\\MainBar", "Port", 2));
      EXPECT_TRUE(plat::WriteProfileString("K704VT\\Configuration", "ModelName", "K704VT"));
      // Reads see the held value at once, although the file still says 1.
      EXPECT_EQ(plat::GetProfileInt("K704VT\\MainBar", "Port", 0), 2);
    }
    EXPECT_EQ(ReadAll(path), before);  // the outer hold still stands
  }
  // Both changes made under the inner hold are in the file now that the outer one has ended.
  const std::string after = ReadAll(path);
  EXPECT_NE(after.find("\"Port\"=dword:00000002"), std::string::npos) << after;
  EXPECT_NE(after.find("K704VT"), std::string::npos);
  // A re-read (as a new process would) finds what was written.
  plat::ProfileReload();
  EXPECT_EQ(plat::GetProfileString("K704VT\\Configuration", "ModelName", ""), "K704VT");
}

TEST_F(ProfileTest, HeldChangesAreNotLostWhenTheStoreIsReread) {
  const std::string path = plat::ProfilePath();
  plat::ProfileWriteHold hold;
  EXPECT_TRUE(plat::WriteProfileInt("K704VT\\MainBar", "TimeMode", 3));
  plat::ProfileReload();
  EXPECT_EQ(plat::GetProfileInt("K704VT\\MainBar", "TimeMode", 0), 3);
  // The hold has not ended yet, but the change is already in the file: the reload must not drop
  // held values, so they are saved before it finishes.
  EXPECT_NE(ReadAll(path).find("TimeMode"), std::string::npos);
}

}  // namespace

namespace {

// Another process (the installer) writes the file while the store is in
// use: the next read sees what it wrote.
TEST_F(ProfileTest, AFileWrittenByAnotherProcessIsReadAgain) {
  const std::string path = plat::ProfilePath();
  const std::string key = "Software\\Zelmora Corporation\\Tavrel\\K704VT\\MainBar";
  auto written = [&](const std::string& appPath) {
    return "[HKCU\\" + key + "]\n\"AppPath\"=sz:\"" + appPath + "\"\n\"Port\"=dword:00000003\n";
  };
  // The rename puts a complete file in place in one step, so the store can never read a
  // half-written one. It also makes it a different file, not the old one with a new content.
  auto replace = [&](const std::string& text) {  // as the installer does: a new file renamed over it
    std::ofstream(path + ".other", std::ios::binary) << text;
    std::filesystem::rename(path + ".other", path);
  };
  // Here the file stays the same one and only its content and length change, so noticing a new
  // file under the name would not be enough.
  auto rewrite = [&](const std::string& text) { std::ofstream(path, std::ios::binary | std::ios::trunc) << text; };
  struct Case {
    const char* name;
    std::function<void(const std::string&)> write;
    const char* appPath;
  } cases[] = {
      {"the file made where there was none", replace, "/opt/first/"},
      {"the file replaced", replace, "/opt/second/"},
      {"the file written over in place", rewrite, "/opt/third/and/longer/"},
  };
  // Read once before anything is there (the launcher at its start).
  EXPECT_EQ(plat::RegGetString(plat::HKCU, key, "AppPath"), std::nullopt);
  // Nothing reloads the store inside the loop; each read has to find out for itself that the file
  // has changed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.write(written(c.appPath));
    EXPECT_EQ(plat::RegGetString(plat::HKCU, key, "AppPath").value_or(""), c.appPath);
    EXPECT_EQ(plat::RegGetDword(plat::HKCU, key, "Port").value_or(0), 3u);
  }
  // A change of ours goes on from what the other process wrote.
  EXPECT_TRUE(plat::RegSetDword(plat::HKCU, key, "Port", 4));
  // Only Port was set, so the path can be here only if the save started from the other process's
  // content and not from older values in memory.
  EXPECT_NE(ReadAll(path).find("/opt/third/and/longer/"), std::string::npos) << ReadAll(path);

  // A file that has gone leaves what was read; the next change writes it back.
  std::filesystem::remove(path);
  // The 4 can only come from memory now, as there is no file left to read it from.
  EXPECT_EQ(plat::RegGetDword(plat::HKCU, key, "Port").value_or(0), 4u);
  EXPECT_TRUE(plat::WriteProfileInt("K704VT\\MainBar", "TimeMode", 1));
  EXPECT_NE(ReadAll(path).find("/opt/third/and/longer/"), std::string::npos);

  // Changes held back are not lost to another process's file: they are
  // read back, and written over it when the hold ends.
  {
    plat::ProfileWriteHold hold;
    EXPECT_TRUE(plat::RegSetDword(plat::HKCU, key, "Port", 5));
    replace(written("/opt/fourth/"));
    // The file that was just put in place says 3, but the held 5 is what a read gives.
    EXPECT_EQ(plat::RegGetDword(plat::HKCU, key, "Port").value_or(0), 5u);
  }
  EXPECT_NE(ReadAll(path).find("dword:00000005"), std::string::npos);
  EXPECT_EQ(plat::ProfileTakeWarning(), "");
}

}  // namespace
