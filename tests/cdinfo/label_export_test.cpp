// The label exporter over a disc database: which label program is chosen,
// the files it writes and the argument vectors it starts the program with
// (one real stub program records its own), the messages when nothing can
// be exported, and the CSV and report files saved through the save dialog.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cdinfo/label_export.h"
#include "units/disc_deck.h"
#include "discdb/disc_database.h"
#include "platform/core/profile.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/testing.h"
#include "tests/common/scoped_home.h"
#include "tests/common/test_util.h"

namespace fs = std::filesystem;
namespace test = plat::test;

namespace {

// Reads in binary so the CR LF pairs the exporter writes stay visible to the comparisons. A file
// that cannot be opened comes back as an empty string, so a missing output shows up as a failed
// text comparison and not as an error here.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes a shell script with the given body and makes it executable, creating the parent folders
// first. An existing file is overwritten, which lets a test install the default stub and then give
// it another body.
void Executable(const std::string& path, const std::string& body = "exit 0\n") {
  fs::create_directories(fs::path(path).parent_path());
  // The stream is a temporary, so the script is flushed and closed at the end of this statement,
  // before the mode is changed and before anything can start it.
  std::ofstream(path) << "#!/bin/sh\n" << body;
  ::chmod(path.c_str(), 0755);
}

// Gives a test a home of its own, an application folder and a jacket folder, and replaces the
// message box and the program start with hooks that record into m_boxes and m_started. The hooks
// capture this, so they must not outlive the fixture.
class LabelExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The three folder strings end with a slash because the tests build paths by plain
    // concatenation, for example m_app + "Label5.INF".
    m_root = m_home.Path() + "/";
    m_app = m_root + "app/";
    m_jackets = m_root + "jackets/";
    fs::create_directories(m_app);
    fs::create_directories(m_jackets);
    // Answers OK at once, so a message never waits for a user. Only the text is kept; the second
    // argument and the flags are ignored.
    test::SetMessageBoxHook([this](const std::string& text, const std::string&, plat::UINT) {
      m_boxes.push_back(text);
      return plat::IDOK;
    });
    test::SetShellHook([this](const test::ShellRequest& r) {
      // With m_passOn set the request goes on to the real start and is not recorded, so m_started
      // stays empty in that mode.
      if (m_passOn) return test::ShellAnswer::PassOn;
      m_started.push_back(r);
      return test::ShellAnswer::Done;
    });
  }
  void TearDown() override {
    test::SetMessageBoxHook(nullptr);
    test::SetShellHook(nullptr);
    // Tests set this hook with references to their own locals, which are gone by the time TearDown
    // runs, so it has to be removed here along with the two that capture this.
    test::SetFileDialogHook(nullptr);
    // Record() leaves the database open for the test body. This also covers a test that an ASSERT
    // ends before its own Close().
    if (m_db.IsOpen()) m_db.Close();
  }

  // Installs choice 3, 5, 6, 7, 8 or 9 as a stub program.
  void Install(int choice) {
    // A choice takes both a registry value and an executable file at the place derived from that
    // value. Numbers without a case install nothing.
    switch (choice) {
      case 3:
        plat::RegSetString(plat::HKLM, CLabelExport::kPhotoKey, "RootPath", m_root + "photo/");
        // Choice 3 needs a second value: the template passed to the program is looked up under
        // this folder, as tmpl/MiniDisc/MD.plm.
        plat::RegSetString(plat::HKLM, CLabelExport::kPhotoTemplateKey, "DefaultTemplateDirectory", m_root + "tmpl");
        Executable(m_root + "photo/Goodies/LabelTool.exe");
        break;
      case 5:
        // This value names the program file itself and lies under HKCU, where the other choices
        // use HKLM.
        plat::RegSetString(plat::HKCU, CLabelExport::kMediaLabelKey, "AppPath", m_root + "mdlabel");
        Executable(m_root + "mdlabel");
        break;
      case 6:
        // The value names A1Lab98.exe, but the file created next to it is A1LabMd.exe. The
        // exporter must therefore take the folder from the value and look for the other name in
        // it, or choice 6 would not count as installed.
        plat::RegSetString(plat::HKLM, CLabelExport::kA1LabKey, "", m_root + "a1/A1Lab98.exe");
        Executable(m_root + "a1/A1LabMd.exe");
        break;
      case 7:
        plat::RegSetString(plat::HKLM, CLabelExport::kSjjKey, "InstalledDir", m_root + "sjj");
        Executable(m_root + "sjj/EXE/SJSFRM.EXE");
        break;
      case 8:
        plat::RegSetString(plat::HKLM, CLabelExport::kEtikonKey, "RootPath", m_root + "etikon");
        Executable(m_root + "etikon/Etikon.exe");
        break;
      case 9:
        plat::RegSetString(plat::HKLM, CLabelExport::kLab21Key, "Path", m_root + "lab21");
        Executable(m_root + "lab21/lab21md.exe");
        break;
    }
  }

  // Creates and opens a database with one disc of two tracks and returns the disc's number. m_db
  // stays open, so a test that calls this again must close it first and point m_root at a new
  // folder.
  int Record(const std::string& jacket = "") {
    const std::string path = m_root + "md1.2db";
    EXPECT_EQ(m_db.Create(path, dbfmt::kFileCd), 0);
    EXPECT_EQ(m_db.Open(path), 0);
    DiscTextInfo info;
    info.mediaKind = 2;
    // The 0, 10, 5 in the middle are the disc's hours, minutes and seconds: they come out as
    // 00:10:05 in the XML file and as 010'05" in the CSV file.
    info.tocKey = {1, 2, 0, 10, 5, 0};
    // The two titles differ so that a test can tell which one a mode picked: kFileName gives "Side
    // A", kTitle gives "Nights & Days". The ampersand in the second also shows whether the XML is
    // escaped.
    std::snprintf(info.title, sizeof info.title, "%s", "Side A");
    std::snprintf(info.title2, sizeof info.title2, "%s", "Nights & Days");
    std::snprintf(info.jacket, sizeof info.jacket, "%s", jacket.c_str());
    const int disc = m_db.AddDisc(info);
    for (int i = 0; i < 2; ++i) {
      // Inserting takes an index from 0, while the title and time calls below take the track
      // number from 1, hence i here and i + 1 there.
      EXPECT_GE(m_db.InsertTrack(disc, i), 0);
      m_db.SetTrackTitle(disc, i + 1, 0, i == 0 ? "Dawn first" : "Dusk first");
      m_db.SetTrackTitle(disc, i + 1, 1, i == 0 ? "Dawn" : "Dusk");
      // The value 0xFFFF marks a time that is not known. Track 1 gets 200 seconds, written as
      // 00:03:20; track 2 gets no play-time element in the XML and dashes in the CSV.
      m_db.SetTrackTime(disc, i + 1, static_cast<std::uint16_t>(i == 0 ? 200 : 0xFFFF));
    }
    return disc;
  }

  // Declared before m_db, so it is destroyed after it and the home outlasts the database object
  // whose file lies in it.
  tavtest::ScopedHome m_home;
  std::string m_root, m_app, m_jackets;
  CDiscDatabase m_db;
  std::vector<std::string> m_boxes;
  std::vector<test::ShellRequest> m_started;
  bool m_passOn = false;
};

// The old numbers 4 and 10 turn into 8 without a look at what is installed: with 10 stored and
// only 3 present the result is still 8. A stored 3 that is missing gives way to the highest
// installed choice, so {6, 9} yields 9. With nothing installed at all, 3 stays.
TEST_F(LabelExportTest, ChoiceAtConstruction) {
  struct Case {
    const char* name;
    int stored;  // 0: none stored
    std::vector<int> installed;
    int expected;
  } cases[] = {
      {"nothing stored, nothing installed", 0, {}, 3},
      {"4 becomes 8 even when 8 is missing", 4, {}, 8},
      {"10 becomes 8", 10, {3}, 8},
      {"3 missing: the highest installed wins", 3, {6, 9}, 9},
      {"an installed choice stays", 5, {5, 8}, 5},
  };
  for (const Case& c : cases) {
    tavtest::ScopedHome home;  // fresh settings for each case
    m_root = home.Path() + "/";
    // A stored choice of 0 leaves the profile entry unwritten, so the exporter has to find its own
    // default.
    if (c.stored != 0) plat::WriteProfileInt("K704VT\\PrintApp", "SelectApp", c.stored);
    for (int choice : c.installed) Install(choice);
    {
      // The inner block ends the exporter's life before the profile is read below, so that check
      // sees what a finished run leaves behind.
      CLabelExport exporter(nullptr, m_app, m_jackets);
      EXPECT_EQ(exporter.GetSelectedProgram(), c.expected) << c.name;
      for (int choice = 1; choice <= 10; ++choice) {
        const bool listed = std::find(c.installed.begin(), c.installed.end(), choice) != c.installed.end();
        EXPECT_EQ(exporter.IsProgramInstalled(choice), listed) << c.name << " choice " << choice;
      }
    }
    // The choice is kept for the next run.
    EXPECT_EQ(plat::GetProfileInt("K704VT\\PrintApp", "SelectApp", 0), c.expected) << c.name;
  }
}

// Nothing is installed here: the path is put together from the registry value alone. A root that
// already ends in a slash must not give a doubled one.
TEST_F(LabelExportTest, RootWithOrWithoutSeparatorGivesOneProgramPath) {
  for (const char* root : {"/opt/etikon", "/opt/etikon/"}) {
    plat::RegSetString(plat::HKLM, CLabelExport::kEtikonKey, "RootPath", root);
    CLabelExport exporter(nullptr, m_app, m_jackets);
    EXPECT_EQ(exporter.ProgramPath(8), "/opt/etikon/Etikon.exe");
  }
}

TEST_F(LabelExportTest, EtikonGetsTheXmlFileAndItsJacketCopy) {
  Install(8);
  // The picture has to exist in the jacket folder, since the export copies it. Its three bytes are
  // compared with the copy at the end of the test.
  std::ofstream(m_jackets + "front.png") << "PNG";
  const int disc = Record("front.png");
  CLabelExport exporter(nullptr, m_app, m_jackets);
  exporter.ExportToLabelProgram(&m_db, listmode::kTitle, 0, disc);
  EXPECT_TRUE(m_boxes.empty());
  ASSERT_EQ(m_started.size(), 1u);
  EXPECT_EQ(m_started[0].target, m_root + "etikon/Etikon.exe");
  // The switch and the path are two separate elements, and the vector is compared whole, so
  // joining them or adding an argument fails here.
  EXPECT_EQ(m_started[0].args, (std::vector<std::string>{"/content", m_app + "Label5.INF"}));
  const std::string xml = ReadFile(m_app + "Label5.INF");
  // Checks the order name, jacket, play-time in one search, together with the escaped ampersand,
  // the path of the copied picture and the content type taken from the extension.
  EXPECT_NE(xml.find("<name>Nights &amp; Days</name>\r\n<jacket href=\"" + m_jackets +
                     "TAVREL_TMP_HEADER_front.png\" Content-Type=\"image/png\"/>\r\n<play-time>00:10:05</play-time>"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<name>Dawn</name>\r\n<play-time>00:03:20</play-time>"), std::string::npos);
  // The closing tag follows the name directly: a track without a known time has no play-time
  // element at all, not a zero one.
  EXPECT_NE(xml.find("<name>Dusk</name>\r\n</track>"), std::string::npos);
  EXPECT_EQ(ReadFile(m_jackets + "TAVREL_TMP_HEADER_front.png"), "PNG");
}

TEST_F(LabelExportTest, ARealProgramRecordsItsArgumentVector) {
  Install(8);
  const std::string log = m_root + "argv.txt";
  // Replaces the stub with one that prints each argument on a line of its own. It writes to a .tmp
  // file and renames it, so the log appears under its final name only when it is complete;
  // otherwise the wait below could end on a half-written file.
  Executable(m_root + "etikon/Etikon.exe", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + log + ".tmp' && mv '" +
                                               log + ".tmp' '" + log + "'\n");
  const int disc = Record();
  // Has to be set before the export, because the shell hook looks at it when the request arrives.
  m_passOn = true;
  CLabelExport exporter(nullptr, m_app, m_jackets);
  exporter.ExportToLabelProgram(&m_db, listmode::kTitle, 0, disc);
  // The program runs as a process of its own, so its file may turn up after the export call has
  // returned.
  EXPECT_TRUE(tavtest::WaitUntil([&] { return fs::exists(log); })) << "the program never wrote " << log;
  EXPECT_EQ(ReadFile(log), "/content\n" + m_app + "Label5.INF\n");
}

TEST_F(LabelExportTest, PhotoLabelToolGetsTheTitleFileTemplateAndPicture) {
  Install(3);
  // No front.png is created in this test, yet its path is expected as the last argument. It is the
  // plain name in the jacket folder, without the prefix used for the Etikon copy.
  const int disc = Record("front.png");
  CLabelExport exporter(nullptr, m_app, m_jackets);
  exporter.ExportToLabelProgram(&m_db, listmode::kFileName, 0, disc);
  ASSERT_EQ(m_started.size(), 1u);
  EXPECT_EQ(m_started[0].target, m_root + "photo/Goodies/LabelTool.exe");
  EXPECT_EQ(m_started[0].args, (std::vector<std::string>{"/p", m_root + "tmpl/MiniDisc/MD.plm", "/t",
                                                          m_app + "TITLE.INF", m_jackets + "front.png"}));
  const std::string script = ReadFile(m_app + "TITLE.INF");
  EXPECT_NE(script.find("tdata =\"Side A\""), std::string::npos);
  // The track number is padded to three places, so "1" becomes "  1" before the dot. Mode
  // kFileName selects "Dawn first", the title stored as variant 0.
  EXPECT_NE(script.find("tdata =\"  1. Dawn first\""), std::string::npos) << script;
}

// Each case must produce exactly one message and start no program. A chosen 5 is found on the
// machine but cannot be exported to, so its message names both versions that can; a chosen 8 names
// version 5.1 alone.
TEST_F(LabelExportTest, MessagesWhenNothingCanBeExported) {
  struct Case {
    const char* name;
    std::vector<int> installed;
    int choice;
    bool appFolderMissing;
    std::string box;
  } cases[] = {
      {"no label program at all", {}, 8, false,
       "The corresponding printing software has not been installed.(Etikon Ver.5.1)"},
      {"version 5.1 chosen, only the older one there", {3}, 8, false, "(Etikon Ver.5.1)"},
      {"a program that is only detected", {5}, 5, false,
       "The corresponding printing software has not been installed.(Etikon Ver.4.0-4.1)(Etikon Ver.5.1)"},
      {"the XML file cannot be written", {8}, 8, true,
       "Could not create intermediate file for printing.(Etikon Ver.5.1)"},
  };
  for (const Case& c : cases) {
    tavtest::ScopedHome home;
    m_root = home.Path() + "/";
    for (int choice : c.installed) Install(choice);
    const int disc = Record();
    // The missing folder is never created, so opening Label5.INF in it fails with the system's "No
    // such file or directory", which the message repeats on a second line.
    CLabelExport exporter(nullptr, c.appFolderMissing ? m_root + "missing/" : m_app, m_jackets);
    // Set after construction, because the constructor may settle on another choice: with only 3
    // installed and nothing stored it would not be 8.
    exporter.SetSelectedProgram(c.choice);
    m_boxes.clear();
    m_started.clear();
    exporter.ExportToLabelProgram(&m_db, listmode::kTitle, 0, disc);
    ASSERT_EQ(m_boxes.size(), 1u) << c.name;
    // A file that cannot be written is named, with why.
    const std::string why = c.appFolderMissing ? "\n" + m_root + "missing/Label5.INF: No such file or directory" : "";
    EXPECT_EQ(m_boxes[0], c.box + why) << c.name;
    EXPECT_TRUE(m_started.empty()) << c.name;
    // The next pass calls Record() again on the same m_db, which expects it closed.
    m_db.Close();
  }
}

TEST_F(LabelExportTest, CsvAndReportsThroughTheSaveDialog) {
  const int disc = Record();
  CLabelExport exporter(nullptr, m_app, m_jackets);
  std::vector<plat::FileDialogRequest> asked;
  // Holds what the dialog hook returns: a path for a chosen file, nullopt for a cancelled dialog.
  // The hook captures it by reference, so every case can set it anew.
  std::optional<std::string> answer;
  test::SetFileDialogHook([&](const plat::FileDialogRequest& r) {
    asked.push_back(r);
    return answer;
  });
  struct Case {
    const char* name;
    int report;  // 0: CSV
    std::optional<std::string> path;
    // Cancelling counts as success and gives 1; 0 is expected for a file that could not be saved.
    int result;
    const char* defaultName;
    const char* firstLine;  // of the file; null: no file
    bool box;
  } cases[] = {
      {"CSV", 0, m_root + "out.csv", 1, "temp.csv", "\"Nights & Days\",\"\",010'05\",", false},
      {"cancelled: nothing, no message", 0, std::nullopt, 1, "temp.csv", nullptr, false},
      {"list report of an MD", 1, m_root + "list.txt", 1, "MD_data1", "Date: ", false},
      {"table report", 2, m_root + "table.txt", 1, "MD_data2", "Date: ", false},
      {"a folder that is not there", 0, m_root + "none/out.csv", 0, "temp.csv", nullptr, true},
  };
  for (const Case& c : cases) {
    asked.clear();
    m_boxes.clear();
    answer = c.path;
    const int result = c.report == 0 ? exporter.ExportCsv(&m_db, listmode::kTitle, 0, disc)
                                     : exporter.ExportTextReport(&m_db, listmode::kTitle, 0, disc, c.report);
    EXPECT_EQ(result, c.result) << c.name;
    ASSERT_EQ(asked.size(), 1u) << c.name;
    EXPECT_EQ(asked[0].defaultName, c.defaultName) << c.name;
    EXPECT_TRUE(asked[0].save);
    if (c.firstLine != nullptr) {
      // A search backwards from position 0 can match only at the start, so this tests the
      // beginning of the file.
      EXPECT_EQ(ReadFile(*c.path).rfind(c.firstLine, 0), 0u) << c.name;
    }
    EXPECT_EQ(m_boxes.size(), c.box ? 1u : 0u) << c.name;
    if (c.box) {
      // Which file, and why.
      EXPECT_EQ(m_boxes[0], "Could not save CSV file.\n" + *c.path + ": No such file or directory");
    }
  }
  // Reads the file left by the first case: the last case aimed at another folder, so out.csv is
  // still there. Track 2 has no known time and shows dashes.
  EXPECT_NE(ReadFile(m_root + "out.csv").find("  2,\"Dusk\",--'--\",\n"), std::string::npos);
  m_boxes.clear();
  // There are report kinds 1 and 2. Kind 3 returns 0 and gives the bare message, without a second
  // line naming a file.
  EXPECT_EQ(exporter.ExportTextReport(&m_db, listmode::kTitle, 0, disc, 3), 0);
  EXPECT_EQ(m_boxes, std::vector<std::string>{"Could not save CSV file."});
}

}  // namespace

namespace {

// An album of the hard-disk unit as its deck gives it: texts in variant 1
// only, artists for the album and each track, times in seconds.
class AlbumDeck : public CDiscDeck {
 public:
  // The base gets null for its pointers. The overrides below answer from constants and
  // albumSeconds without calling it.
  AlbumDeck() : CDiscDeck(0, nullptr, nullptr, nullptr, nullptr) {}
  void GetDiscTitle(int variant, std::string* out, int album) override {
    *out = variant == 1 && album == 7 ? "Harbour \"Live\"" : "";
  }
  void GetDiscArtist(int variant, std::string* out, int) override { *out = variant == 1 ? "Mara Quill" : ""; }
  void GetTrackTitle(int variant, int track, std::string* out, int) override {
    *out = variant == 1 ? "Song " + std::to_string(track) : "";
  }
  void GetTrackArtist(int variant, int track, std::string* out, int) override {
    *out = variant == 1 ? "Singer " + std::to_string(track) : "";
  }
  int GetTrackCount(int album) override { return album == 7 ? 2 : 0; }
  // Kind 0 is the album's total; any other kind gives -1, so a reader asking for the wrong one
  // gets no usable time.
  int GetDiscTime(int, int kind) override { return kind == 0 ? albumSeconds : -1; }
  // Track 1 lasts 185 seconds, written 003'05". Any other track answers with a negative number,
  // which ReadAlbum must turn into kNoTime.
  int GetTrackTime(int, int track) override { return track == 1 ? 185 : -110; }
  // 4205 seconds: 070'05" in the CSV file and 01:10:05 in the reports. It is public so that tests
  // can change it between calls.
  int albumSeconds = 70 * 60 + 5;
};

TEST_F(LabelExportTest, HardDiskAlbumExportsReadTheDeck) {
  AlbumDeck deck;
  const labels::LabelDisc disc = CLabelExport::ReadAlbum(&deck, 7);
  EXPECT_TRUE(disc.hardDisk);
  EXPECT_EQ(disc.mediaKind, 6);
  // The deck's variant 1 title lands in titleA, while its variant 1 artist lands in albumArtist1.
  // That is why kFileOverThird below shows both, and why kTitle at the end of this test finds
  // empty titles.
  EXPECT_EQ(disc.titleA, "Harbour \"Live\"");
  EXPECT_EQ(disc.albumArtist1, "Mara Quill");
  ASSERT_EQ(disc.tracks.size(), 2u);
  EXPECT_EQ(disc.tracks[1].titleA, "Song 2");
  EXPECT_EQ(disc.tracks[1].artist1, "Singer 2");
  EXPECT_EQ(disc.tracks[0].seconds, 185);

  CLabelExport exporter(nullptr, m_app, m_jackets);
  std::vector<std::string> names;
  std::string path;
  test::SetFileDialogHook([&](const plat::FileDialogRequest& r) -> std::optional<std::string> {
    names.push_back(r.defaultName);
    return path;
  });
  struct Case {
    const char* name;
    int report;  // 0: CSV
    const char* file;
    std::vector<std::string> lines;  // found in the file
  } cases[] = {
      {"CSV: the album line, the artist line, the tracks", 0, "hd.csv",
       {"\"Harbour \"\"Live\"\"\",\"\",070'05\",\n", "\"Mara Quill\",\n", "\"Song 1\","}},
      {"list report", 1, "hd1.txt", {"MEDIA: HD\r\n", "01:10:05", "Album Artist: Mara Quill"}},
      {"table report", 2, "hd2.txt", {"|    HD     | Harbour \"Live\""}},
  };
  for (const Case& c : cases) {
    path = m_root + c.file;
    const int result = c.report == 0 ? exporter.ExportHdCsv(&deck, listmode::kFileOverThird, 7)
                                     : exporter.ExportHdTextReport(&deck, listmode::kFileOverThird, 7, c.report);
    EXPECT_EQ(result, 1) << c.name;
    const std::string text = ReadFile(path);
    for (const std::string& line : c.lines) EXPECT_NE(text.find(line), std::string::npos) << c.name << ": " << line;
  }
  // One dialog per export, in the order of the cases. The default names carry the HDD prefix,
  // where the database's MD had MD.
  EXPECT_EQ(names, (std::vector<std::string>{"temp.csv", "HDD_data1", "HDD_data2"}));

  // Times the unit has not given are unknown, not empty: dashes, never 000'00.
  EXPECT_EQ(disc.tracks[1].seconds, labels::kNoTime);
  // Another negative value than the track's -110: both must end up as the same kNoTime.
  deck.albumSeconds = -101;
  EXPECT_EQ(CLabelExport::ReadAlbum(&deck, 7).albumSeconds, labels::kNoTime);
  path = m_root + "unknown.csv";
  EXPECT_EQ(exporter.ExportHdCsv(&deck, listmode::kTitle, 7), 1);
  // The whole file, to show that no artist line is written in this mode and that the empty titles
  // still get their quotes. 185 seconds gives 003'05"; the two unknown times give dashes.
  EXPECT_EQ(ReadFile(path), "\"\",\"\",--'--\",\n  1,\"\",003'05\",\n  2,\"\",--'--\",\n");
}

// The album is read when the user has chosen the file: what the deck gives
// while the save dialog is up is what gets written.
TEST_F(LabelExportTest, HardDiskExportsReadTheAlbumAfterTheSaveDialog) {
  AlbumDeck deck;
  CLabelExport exporter(nullptr, m_app, m_jackets);
  std::string path;
  test::SetFileDialogHook([&](const plat::FileDialogRequest&) -> std::optional<std::string> {
    // Changes the deck while the dialog is up, from 4205 to 3660 seconds. An export that had read
    // the album earlier would write 070'05" instead of 061'00".
    deck.albumSeconds = 61 * 60;
    return path;
  });
  struct Case {
    const char* name;
    int report;  // 0: CSV
    const char* file;
    const char* line;
  } cases[] = {
      {"CSV", 0, "late.csv", "\"Harbour \"\"Live\"\"\",\"\",061'00\",\n"},
      {"list report", 1, "late1.txt", "Album Time : 01:01:00\r\n"},
      {"table report", 2, "late2.txt", "|  01:01:00  |\r\n"},
  };
  for (const Case& c : cases) {
    // Puts the old time back before each case. Without this the second and third case would start
    // with the 3660 seconds the hook left, and would pass whenever the album was read.
    deck.albumSeconds = 70 * 60 + 5;
    path = m_root + c.file;
    const int result = c.report == 0 ? exporter.ExportHdCsv(&deck, listmode::kFileName, 7)
                                     : exporter.ExportHdTextReport(&deck, listmode::kFileName, 7, c.report);
    EXPECT_EQ(result, 1) << c.name;
    EXPECT_NE(ReadFile(path).find(c.line), std::string::npos) << c.name << ": " << ReadFile(path);
  }
}

}  // namespace
