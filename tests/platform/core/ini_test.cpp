/*
 * Exercises reading, writing and deleting INI entries against real files, comparing the results as
 * raw bytes so that line ends and untouched lines count too. The fixture names a file in the
 * temporary home, a test fills it with text, calls the profile functions on its path and then
 * queries them or reads the whole file back. The reading test also puts the same questions to a
 * snapshot parsed from memory, which must agree with the file-based functions.
 */
#include "platform/core/ini.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/core/paths.h"
#include "temp_home.h"

namespace {

class IniTest : public TempHome {
 protected:
  // The stream is local, so it is flushed and closed on return and the call under test sees the
  // complete text.
  void Write(const std::string& text) {
    std::ofstream f(file_, std::ios::binary);
    f << text;
  }
  // A missing file gives an empty string, because nothing can be copied from a stream that failed
  // to open.
  std::string Read() {
    std::ifstream f(file_, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  // Only the path is set here. A test that skips Write() starts without a file, which the new-file
  // test relies on.
  void SetUp() override {
    TempHome::SetUp();
    file_ = Path("genre.ini");
  }
  std::string file_;
};

// [ID3] and [id3] differ only in case and both hold ID_0, which shows which section answers. The
// blank line before [USER] shows where a key added to [ID3] lands.
const char* kGenre =
    "; shipped genre table\r\n"
    "[ID3]\r\n"
    "ID_0 = Blues\r\n"
    "ID_1=\"Classic Rock\"\r\n"
    "ID_MAX=148\r\n"
    "ID_RANGE=0..79,80..147\r\n"
    "Empty=\r\n"
    "noequals\r\n"
    "\r\n"
    "[USER]\r\n"
    "USERID_1=200\r\n"
    "USER_1=Mine\r\n"
    "[id3]\r\n"
    "ID_0=Shadowed\r\n";

TEST_F(IniTest, ReadsTable) {
  Write(kGenre);
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"ID3", "ID_0", "Blues"},                // blanks around key and value trimmed
      {"id3", "id_0", "Blues"},                // case ignored; first section wins
      {"ID3", "ID_1", "Classic Rock"},         // one pair of quotes removed
      {"ID3", "ID_RANGE", "0..79,80..147"},
      {"ID3", "Empty", ""},                    // present but empty: not the default
      {"ID3", "noequals", "dflt"},             // a line without '=' is no key
      {"ID3", "USER_1", "dflt"},               // keys belong to their section
      {"USER", "USER_1", "Mine"},
      {"MISSING", "ID_0", "dflt"},
      {"ID3", "; shipped genre table", "dflt"},
  };
  // The file's text parsed once answers the same.
  const plat::IniSnapshot snapshot(kGenre);
  for (const Case& c : cases) {
    EXPECT_EQ(plat::GetPrivateProfileString(c.section, c.key, "dflt", file_), c.expected)
        << c.section << "/" << c.key;
    EXPECT_EQ(snapshot.GetString(c.section, c.key, "dflt"), c.expected) << "snapshot " << c.section << "/" << c.key;
  }
  EXPECT_EQ(plat::GetPrivateProfileInt("ID3", "ID_MAX", 0, file_), 148);
  // The default 5 is for a missing key only; a value that is present but has no digits reads as 0.
  EXPECT_EQ(plat::GetPrivateProfileInt("ID3", "ID_1", 5, file_), 0);   // no digits
  EXPECT_EQ(plat::GetPrivateProfileInt("ID3", "nokey", -7, file_), -7);
  // The size counts the terminator: 6 leaves room for five characters, so "Classic Rock" becomes
  // "Class".
  EXPECT_EQ(plat::GetPrivateProfileString("ID3", "ID_1", "", file_, 6), "Class");  // 128-byte buffers
  EXPECT_EQ(plat::GetPrivateProfileString("ID3", "ID_0", "x", Path("missing.ini")), "x");
  EXPECT_EQ(snapshot.GetInt("ID3", "ID_MAX", 0), 148);
  EXPECT_EQ(snapshot.GetInt("ID3", "ID_1", 5), 0);
  EXPECT_EQ(snapshot.GetInt("ID3", "nokey", -7), -7);
  EXPECT_EQ(snapshot.GetString("ID3", "ID_1", "", 6), "Class");
  // A snapshot with no text behaves like a missing file and answers with the default.
  EXPECT_EQ(plat::IniSnapshot().GetString("ID3", "ID_0", "x"), "x");
  EXPECT_EQ(plat::GetPrivateProfileSection("user", file_),
            (std::vector<std::string>{"USERID_1=200", "USER_1=Mine"}));
  // The first [ID3] has six lines that are not blank, counting "noequals"; the later [id3] is not
  // merged in.
  EXPECT_EQ(plat::GetPrivateProfileSection("ID3", file_).size(), 6u);
  EXPECT_TRUE(plat::GetPrivateProfileSection("none", file_).empty());
}

TEST_F(IniTest, WritesInPlaceAndKeepsTheRest) {
  Write(kGenre);
  // Names match in any case, and the key keeps the spelling it has in the file: the line becomes
  // USER_1=Renamed.
  EXPECT_TRUE(plat::WritePrivateProfileString("user", "user_1", "Renamed", file_));  // in place
  EXPECT_TRUE(plat::WritePrivateProfileString("USER", "USER_2", "Second", file_));   // appended to section
  EXPECT_TRUE(plat::WritePrivateProfileString("ID3", "NEW", "v", file_));            // before the blank line
  EXPECT_TRUE(plat::WritePrivateProfileString("Extra", "K", "1", file_));            // new section at the end
  // Comparing the whole file shows that the blanks around "ID_0 = Blues", the quotes and the line
  // without '=' survive the edits.
  EXPECT_EQ(Read(),
            "; shipped genre table\r\n"
            "[ID3]\r\n"
            "ID_0 = Blues\r\n"
            "ID_1=\"Classic Rock\"\r\n"
            "ID_MAX=148\r\n"
            "ID_RANGE=0..79,80..147\r\n"
            "Empty=\r\n"
            "noequals\r\n"
            "NEW=v\r\n"
            "\r\n"
            "[USER]\r\n"
            "USERID_1=200\r\n"
            "USER_1=Renamed\r\n"
            "USER_2=Second\r\n"
            "[id3]\r\n"
            "ID_0=Shadowed\r\n"
            "[Extra]\r\n"
            "K=1\r\n");
}

TEST_F(IniTest, DeletesKeysAndSections) {
  Write(kGenre);
  // A null value deletes the key; a null key, as used further down, deletes the whole section.
  EXPECT_TRUE(plat::WritePrivateProfileString("USER", "USER_1", nullptr, file_));
  EXPECT_EQ(plat::GetPrivateProfileString("USER", "USER_1", "gone", file_), "gone");
  EXPECT_EQ(plat::GetPrivateProfileString("USER", "USERID_1", "", file_), "200");
  EXPECT_TRUE(plat::WritePrivateProfileString("Id3", nullptr, nullptr, file_));
  // The first [ID3] went; the later one now answers.
  EXPECT_EQ(plat::GetPrivateProfileString("ID3", "ID_0", "", file_), "Shadowed");
  // ID_MAX stood only in the deleted section, so the default comes back.
  EXPECT_EQ(plat::GetPrivateProfileString("ID3", "ID_MAX", "none", file_), "none");
  // Deleting what is not there changes nothing and creates no file.
  EXPECT_TRUE(plat::WritePrivateProfileString("Nope", nullptr, nullptr, Path("none.ini")));
  EXPECT_FALSE(plat::FileExists(Path("none.ini")));
}

TEST_F(IniTest, NewFileGetsCrLfAndLfFilesStayLf) {
  EXPECT_TRUE(plat::WritePrivateProfileString("USER", "USER_3", "Third", file_));
  EXPECT_EQ(Read(), "[USER]\r\nUSER_3=Third\r\n");
  // The file is written with bare LF ends and closed before the call, which must then add its line
  // in the same style.
  std::string lf = Path("FM.INF");
  { std::ofstream(lf, std::ios::binary) << "[A]\nx=1\n"; }
  EXPECT_TRUE(plat::WritePrivateProfileString("A", "y", "2", lf));
  // Read() opens only file_, so this other file is read by hand.
  std::ifstream f(lf, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  EXPECT_EQ(ss.str(), "[A]\nx=1\ny=2\n");
}

TEST_F(IniTest, RefusesTextThatWouldBecomeOtherLines) {
  Write(kGenre);
  std::string before = Read();
  // Written as it is, this value would add a section header and a second ID_0 line.
  EXPECT_FALSE(plat::WritePrivateProfileString("USER", "USER_1", "x\r\n[ID3]\r\nID_0=evil", file_));
  // An '=' inside the key would give the line A=B=x, where the end of the key is lost.
  EXPECT_FALSE(plat::WritePrivateProfileString("USER", "A=B", "x", file_));
  EXPECT_FALSE(plat::WritePrivateProfileString("USER]\n[X", "K", "x", file_));
  // An empty key is refused, unlike a null one, which would delete the section.
  EXPECT_FALSE(plat::WritePrivateProfileString("USER", "", "x", file_));
  EXPECT_EQ(Read(), before);
  // A file that cannot be written is left as it was, and the write fails.
  EXPECT_FALSE(plat::WritePrivateProfileString("USER", "USER_1", "x", Path("nodir/genre.ini")));
}

}  // namespace
