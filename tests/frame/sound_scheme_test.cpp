// The sound scheme's backup, silence and restore, and the mp3 alias in the
// two settings files, on the profile store of a fresh home.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/quenday_app.h"
#include "app/sound_scheme.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "tests/app/app_test_util.h"

namespace {

namespace ss = soundscheme;

// Binary mode keeps every \r\n as it stands, so the tests compare files byte for byte. A file that
// can't be opened gives an empty string, the same result as an empty file.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the whole file. The stream closes when the function returns, so a Read right after it
// sees the new text. It creates no folder; SetUp has to do that first.
void Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

class SoundScheme : public ::testing::Test {
 protected:
  // The run state is not held by the app object, so it is cleared before and after each test to
  // keep one test's backup from counting in the next. The app path is set by hand because the
  // tests append file names straight to it.
  void SetUp() override {
    ss::ResetRunState();
    app.m_strAppPath = plat::AppPath();
    plat::CreateDirectories(app.m_strAppPath);
    plat::CreateDirectories(ss::SystemFolder());
  }
  void TearDown() override { ss::ResetRunState(); }
  // The empty value name addresses the key's default value, the one written as "@=" in the .reg
  // backup.
  static void SetSound(const char* event, const std::string& file) {
    plat::RegSetString(plat::HKCU, ss::EventKey(event), "", file);
  }
  static std::string Sound(const char* event) {
    return plat::RegGetString(plat::HKCU, ss::EventKey(event), "").value_or("<none>");
  }
  // A missing flag reads as 0 too, so 0 means "not flagged" whether it was cleared or never set.
  static int Flag(const char* event) { return plat::GetProfileInt("K704VT\\Sound", std::string(event) + "_Flag", 0); }
  std::string Sys() const { return ss::SystemFolder() + "System.ini"; }
  std::string Win() const { return ss::SystemFolder() + "Win.ini"; }

  // Declared before the app, so the fresh home exists when the app is constructed and outlives it.
  apptest::ScopedHome home;
  CQuendayApp app;
};

TEST_F(SoundScheme, SilencesTheEventsWhileRunningAndGivesThemBack) {
  SetSound("Close", "C:\\Sounds\\close.wav");
  SetSound("MailBeep", "");                           // no sound: neither saved nor flagged
  SetSound("Open", "open.wav");                       // the other program keeps this one
  plat::RegSetDword(plat::HKCU, ss::kOtherSoundKey, "Open_Flag", 1);
  SetSound("Minimize", "min.wav");                    // the user picks another sound meanwhile

  // From here the saved sounds live in the profile store: Close's value leaves the registry, and
  // its path and a flag of 1 appear under K704VT\Sound.
  ss::SilenceSystemSounds();
  EXPECT_EQ(Sound("Close"), "<none>");
  EXPECT_EQ(Flag("Close"), 1);
  EXPECT_EQ(plat::GetProfileString("K704VT\\Sound", "Close", ""), "C:\\Sounds\\close.wav");
  EXPECT_EQ(Flag("MailBeep"), 0);
  EXPECT_EQ(Sound("Open"), "open.wav");
  EXPECT_EQ(Flag("Open"), 0);
  EXPECT_EQ(Flag("Minimize"), 1);

  // Silencing emptied this event, so a value found here at restore time must be newer than the
  // saved min.wav and wins over it.
  SetSound("Minimize", "chosen.wav");
  ss::RestoreSystemSounds();
  EXPECT_EQ(Sound("Close"), "C:\\Sounds\\close.wav");
  EXPECT_EQ(Sound("Minimize"), "chosen.wav");  // not overwritten by the older sound
  // Both backups are cleared, including that of Minimize, whose old sound was not put back. The
  // default "x" would show if the entry were absent, so the expected result is an entry that is
  // present and empty.
  for (const char* e : {"Close", "Minimize"}) {
    EXPECT_EQ(Flag(e), 0) << e;
    EXPECT_EQ(plat::GetProfileString("K704VT\\Sound", e, "x"), "") << e;
  }
}

TEST_F(SoundScheme, BackupFilesRotateOnlyWhenMoreThanTwelveEventsAreSaved) {
  plat::WriteProfileInt("K704VT\\Sound", "regbkup", 0);
  ss::BackupSoundScheme(&app);  // no event keys: the file is written, the number stays
  EXPECT_EQ(Read(app.m_strAppPath + "reg0.reg"), "REGEDIT4\r\n\r\n");
  EXPECT_EQ(plat::GetProfileInt("K704VT\\Sound", "regbkup", -1), 0);

  for (const char* e : SoundEventNames) SetSound(e, std::string("C:\\W\\") + e + ".wav");
  // The number goes from 0 up to 3 and then wraps to 1, not to 0. Four backups are the fewest that
  // show the wrap.
  const int expect[] = {1, 2, 3, 1};
  for (int i = 0; i < 4; ++i) {
    ss::BackupSoundScheme(&app);
    EXPECT_EQ(plat::GetProfileInt("K704VT\\Sound", "regbkup", -1), expect[i]);
  }
  // In the file each backslash of the path is doubled: C:\W\Close.wav is stored as
  // C:\\W\\Close.wav. The C++ literal doubles them once more.
  const std::string reg = Read(app.m_strAppPath + "reg3.reg");
  EXPECT_NE(reg.find("[HKEY_CURRENT_USER\\AppEvents\\Schemes\\Apps\\.Default\\Close\\.Current]\r\n"
                     "@=\"C:\\\\W\\\\Close.wav\"\r\n\r\n"),
            std::string::npos)
      << reg;
}

TEST_F(SoundScheme, TheMp3AliasIsAddedAndRemovedWithoutLosingLaterChanges) {
  Write(Sys(), "[drivers]\r\nwave=x.drv\r\n[mci]\r\ncdaudio=mcicda.drv\r\n");
  Write(Win(), "[windows]\r\nrun=\r\n[mci extensions]\r\nwav=waveaudio\r\n");
  const std::string winBefore = Read(Win());
  plat::WriteProfileInt("K704VT\\Sound", "regbkup", 1);

  // The backup has to come before the two additions, so that the copies hold Win.ini without the
  // alias line.
  ss::BackupIniFiles(&app);
  ss::AddMp3MciDriver();
  ss::AddMp3MciExtension();
  EXPECT_EQ(plat::GetProfileInt("K704VT\\Sound", "INI_FILE", -1), 2);
  // The new line goes directly under its section header, ahead of the entries already there.
  // System.ini ties the alias to the driver, and Win.ini ties the mp3 extension to the alias.
  EXPECT_EQ(Read(Sys()), "[drivers]\r\nwave=x.drv\r\n[mci]\r\nTavrelMPEG3=mciqtz.drv\r\ncdaudio=mcicda.drv\r\n");
  EXPECT_EQ(Read(Win()), "[windows]\r\nrun=\r\n[mci extensions]\r\nmp3=TavrelMPEG3\r\nwav=waveaudio\r\n");
  EXPECT_EQ(Read(app.m_strAppPath + "Win0.ini"), winBefore);
  EXPECT_EQ(Read(app.m_strAppPath + "Win1.ini"), winBefore);

  // Unchanged since: the copy goes back.
  ss::RestoreIniFiles(&app);
  EXPECT_EQ(Read(Win()), winBefore);

  // Next run: another program changes Win.ini meanwhile; only the alias
  // line goes, the change stays.
  ss::ResetRunState();
  ss::BackupIniFiles(&app);
  ss::AddMp3MciDriver();  // the alias line is in System.ini for good
  ss::AddMp3MciExtension();
  // Appending after the alias was added makes the file differ from what the program last wrote.
  // Putting the whole copy back would now lose [extra], so only the mp3 line may go.
  Write(Win(), Read(Win()) + "[extra]\r\nkey=1\r\n");
  ss::RestoreIniFiles(&app);
  EXPECT_EQ(Read(Win()), winBefore + "[extra]\r\nkey=1\r\n");

  // A copy from an earlier run is never put back.
  ss::ResetRunState();
  // No backup has run since the reset, though Win0.ini and Win1.ini still lie in the program
  // folder. Their presence alone must not trigger a restore.
  Write(Win(), "[windows]\r\nnew=1\r\n");
  ss::RestoreIniFiles(&app);
  EXPECT_EQ(Read(Win()), "[windows]\r\nnew=1\r\n");
}

TEST_F(SoundScheme, AnExistingMpegMappingNeedsNothing) {
  Write(Sys(), "[mci]\r\nMPEGVideo=mciqtz.drv\r\n");
  Write(Win(), "[mci extensions]\r\nmp3=MPEGVideo\r\n");
  ss::BackupIniFiles(&app);
  ss::AddMp3MciDriver();
  ss::AddMp3MciExtension();
  // The value is 1 here and 2 in the test above, where the alias had to be added.
  EXPECT_EQ(plat::GetProfileInt("K704VT\\Sound", "INI_FILE", -1), 1);
  EXPECT_EQ(Read(Sys()), "[mci]\r\nMPEGVideo=mciqtz.drv\r\n");
  EXPECT_EQ(Read(Win()), "[mci extensions]\r\nmp3=MPEGVideo\r\n");
  // With no alias added in this run, the restore has nothing to undo and must leave even a
  // completely changed file alone.
  Write(Win(), "[changed]\r\n");
  ss::RestoreIniFiles(&app);
  EXPECT_EQ(Read(Win()), "[changed]\r\n");
}

}  // namespace
