// The station database on its files, with the tuner of the simulated
// stereo: first start, round trips, the band files, failed saves, the
// preset operations, the area call's list and jacket pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "discdb/file_io.h"
#include "platform/core/whole_file.h"
#include "tests/radio/radio_rig.h"

namespace {

using radiotest::Presets;
using radiotest::ReadFile;
using radiotest::WriteFile;

using radiotest::kAm;
using radiotest::kFm;
using radiotest::kLw;
using radiotest::kMw;
using radiotest::kSw;

// One list for each band in the order FM, AM, LW, MW, SW. FM counts in steps of 10 kHz, so 8760 is
// 87.60 MHz; the other bands count in kHz. An empty list is a band the tuner has no presets for.
const Presets kFmAm{{{8760, 8820, 8910, 9040}, {531, 612, 693, 747}, {}, {}, {}}};

// Each test calls Start with the tuner's presets before it opens a database, and only then uses
// the folder, the tuner and the files.
class StationDatabaseTest : public radiotest::RadioRig {};

TEST_F(StationDatabaseTest, FirstStartTakesTheTunersPresetsAndMakesNoList) {
  ASSERT_NO_FATAL_FAILURE(Start(kFmAm));
  auto db = Open();
  EXPECT_EQ(db->GetPresetCount(kFm), 4);
  EXPECT_EQ(db->GetPresetCount(kAm), 4);
  EXPECT_EQ(db->GetPresetCount(kLw), 0);
  // 7 is no band at all; it is answered with 0, like a band without presets.
  EXPECT_EQ(db->GetPresetCount(7), 0);
  // Preset numbers start at 1 and the lists at 0, hence n - 1.
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(db->GetPresetFrequency(n, kFm), kFmAm[0][n - 1u]);
  EXPECT_EQ(db->GetPresetFrequency(2, kAm), 612u);
  // Without FM.INF and AREA.INF: an empty area line, no area, and neither
  // list is made up.
  EXPECT_EQ(db->GetAreaAll(), "");
  EXPECT_TRUE(db->GetAreaNames().empty());
  EXPECT_FALSE(std::filesystem::exists(folder + "FM.INF"));
  EXPECT_FALSE(std::filesystem::exists(folder + "AREA.INF"));
  EXPECT_FALSE(std::filesystem::exists(folder + "AM2_Preset.INF"));
  // Written whole at the first save, never made empty before it.
  EXPECT_FALSE(std::filesystem::exists(folder + "FM_Preset.INF"));
  EXPECT_FALSE(std::filesystem::exists(folder + "AM_Preset.INF"));
  db->SetPresetName(1, kFm, "Harbour FM");
  db->SetPresetUrl(1, kFm, "http://harbour-fm.example/");
  db->Close();
  // A preset's key lines stand before its frequency line, and that line ends the preset. The
  // address above 87.60 therefore belongs to preset 1, and the other three have only a frequency
  // with an empty name.
  EXPECT_EQ(File("FM_Preset.INF"),
            "AREA = \r\n\r\nURL\t=\thttp://harbour-fm.example/\r\n87.60,   Harbour FM\r\n\r\n"
            "88.20,   \r\n\r\n89.10,   \r\n\r\n90.40,   \r\n\r\n");
  // The AM file has no area line, and its frequencies are whole kHz without decimals. It is
  // written although only an FM preset was changed.
  EXPECT_EQ(File("AM_Preset.INF"), "531,   \r\n\r\n612,   \r\n\r\n693,   \r\n\r\n747,   \r\n\r\n");
  EXPECT_FALSE(std::filesystem::exists(folder + "FM.INF"));

  // The lists that are there are read and never written over.
  WriteFile(folder + "FM.INF", "AreaAll = \"Everywhere\"\r\n");
  WriteFile(folder + "AREA.INF", "1,AREA=Coast,STNAME=Gull FM,BAND=FM,URL=,88.7,\r\n");
  auto again = Open();
  EXPECT_EQ(again->GetAreaAll(), "Everywhere");
  EXPECT_EQ(again->GetAreaNames(), std::vector<std::string>{"Coast"});
  EXPECT_EQ(again->GetPresetName(1, kFm), "Harbour FM");
  // The address is asked for by band and then number, the name by number and then band. Both are
  // integers, so swapped arguments would still compile.
  EXPECT_EQ(again->GetPresetUrl(kFm, 1), "http://harbour-fm.example/");
  again->Close();
  EXPECT_EQ(File("FM.INF"), "AreaAll = \"Everywhere\"\r\n");
}

// Without FM.INF in the data folder, the files of the current folder are
// used, when it has an FM.INF.
TEST_F(StationDatabaseTest, TheCurrentFolderIsUsedWhenOnlyItHasFmInf) {
  ASSERT_NO_FATAL_FAILURE(Start(kFmAm));
  const std::string here = folder + "here/";
  std::filesystem::create_directories(here);
  WriteFile(here + "FM.INF", "AreaAll = \"Here\"\r\n");
  WriteFile(here + "FM_Preset.INF", "AREA = Here\r\n\r\n87.60,   Local\r\n\r\n");
  // The current folder belongs to the whole process, so it is remembered here and put back at the
  // end for the tests that follow.
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(here);
  {
    auto db = Open();
    EXPECT_EQ(db->GetAreaAll(), "Here");
    EXPECT_EQ(db->GetPresetName(1, kFm), "Local");
    // An empty folder leaves the bare file names, which the system looks up in the current folder.
    EXPECT_EQ(db->Folder(), "");
  }
  // With an FM.INF of its own the data folder is kept.
  WriteFile(folder + "FM.INF", "AreaAll = \"Data\"\r\n");
  {
    // The current folder still has its FM.INF here, so this shows that the data folder comes first
    // when both have one. It has no FM_Preset.INF, so the name \"Local\" must not turn up.
    auto db = Open();
    EXPECT_EQ(db->GetAreaAll(), "Data");
    EXPECT_EQ(db->GetPresetName(1, kFm), "");
  }
  std::filesystem::current_path(before);
}

TEST_F(StationDatabaseTest, FilesAreReadForTheBandsCountsAndWrittenBackByteExact) {
  // LW but no SW: AM2_Preset.INF holds the LW presets. MW but no AM: they
  // are kept in AM_Preset.INF.
  ASSERT_NO_FATAL_FAILURE(Start(Presets{{{8760, 8820, 8910, 9040}, {}, {153, 171, 180, 198}, {999, 1098, 1116, 1134}, {}}}));
  // The file has its own area line, two key lines for preset 1, and three presets with frequency
  // 0.00 where the tuner has 88.20, 89.10 and 90.40.
  const std::string fm = "AREA = Somewhere\r\n\r\nTel\t=\t555\r\nJacketSAM = /j/a.bmp\r\n87.60,   A\r\n\r\n"
                         "0.00,   \r\n\r\n0.00,   \r\n\r\n0.00,   \r\n\r\n";
  // Five blocks for a band with four presets: the last, 531, is one too many. The key line has two
  // tabs before its equals sign, which must come back unchanged.
  const std::string am =
      "Tel\t\t=\t556\r\n999,   M1\r\n\r\n1098,   M2\r\n\r\n1116,   \r\n\r\n1134,   \r\n\r\n531,   beyond\r\n\r\n";
  // The AM2 file has no blank lines between its blocks. The address stands after 153 and before
  // 171, so it is preset 2's.
  const std::string am2 = "153,   L1\r\nURL\t=\thttp://l2.example/\r\n171,   L2\r\n180,   \r\n198,   \r\n";
  WriteFile(folder + "FM_Preset.INF", fm);
  WriteFile(folder + "AM_Preset.INF", am);
  WriteFile(folder + "AM2_Preset.INF", am2);
  auto db = Open();
  EXPECT_EQ(db->GetPreset(1, kFm)->tel, "555");
  EXPECT_EQ(db->GetPreset(1, kFm)->jacketSam, "/j/a.bmp");
  // The 0.00 in the file wins over the 88.20 the tuner holds for this preset.
  EXPECT_EQ(db->GetPresetFrequency(2, kFm), 0u);  // none known
  EXPECT_EQ(db->GetPresetName(2, kMw), "M2");
  EXPECT_EQ(db->GetPreset(1, kMw)->tel, "556");
  EXPECT_EQ(db->GetPresetUrl(kLw, 2), "http://l2.example/");
  // The fifth block in the file does not add a preset, because the tuner's count of four sets the
  // limit.
  EXPECT_EQ(db->GetPresetFrequency(5, kMw), 0u);
  ASSERT_TRUE(db->SavePresets());
  // FM's area line is FM.INF's (none here), not the file's own.
  EXPECT_EQ(File("FM_Preset.INF"),
            "AREA = \r\n\r\nTel\t=\t555\r\nJacketSAM = /j/a.bmp\r\n87.60,   A\r\n\r\n"
            "0.00,   \r\n\r\n0.00,   \r\n\r\n0.00,   \r\n\r\n");
  // What is written back ends before the surplus block, so everything up to \"531\" is the same
  // byte for byte.
  EXPECT_EQ(File("AM_Preset.INF"), am.substr(0, am.find("531")));
  EXPECT_EQ(File("AM2_Preset.INF"), am2);
}

// Twenty FM presets named "Station n" with the address "http://sn.example/",
// as the program writes them.
class StationFilesTest : public StationDatabaseTest {
 protected:
  void SetUp() override {
    // Gives 87.60 for preset 1 up to 89.50 for preset 20, in steps of 0.10 MHz. The tests look for
    // these two ends in the files.
    for (int n = 0; n < 20; ++n) presets[0].push_back(8760 + 10 * n);
    presets[1] = {531, 612, 693, 747};
    ASSERT_NO_FATAL_FAILURE(Start(presets));
    auto db = Open();
    for (int n = 1; n <= 20; ++n) {
      db->SetPresetName(n, kFm, "Station " + std::to_string(n));
      db->SetPresetUrl(n, kFm, Url(n));
    }
    db->Close();
    // Read after Close, so that it holds all twenty names and addresses. The cases below are made
    // by cutting or changing this text.
    good = File("FM_Preset.INF");
  }
  // A fresh data folder with FM.INF, AREA.INF and these files.
  void Lay(const std::vector<std::pair<std::string, std::string>>& files) {
    // Clears out what SetUp or the case before left, including files under a damaged name, so that
    // each case sees only its own files.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // With an FM.INF here the database stays in this folder, whatever the current folder holds.
    WriteFile(folder + "FM.INF", "AreaAll = \"Nationwide\"\r\n");
    WriteFile(folder + "AREA.INF", "1,AREA=Coast,STNAME=Gull FM,BAND=FM,URL=,88.7,\r\n");
    for (const auto& [name, bytes] : files) WriteFile(folder + name, bytes);
  }
  static std::string Url(int n) { return "http://s" + std::to_string(n) + ".example/"; }
  Presets presets{};
  std::string good;
};

// A preset file that is text is read block by block as far as it goes: a
// shorter one leaves the presets behind its last block at frequency 0 and
// unnamed, lines of no known key are passed over, and a stray control byte
// (a NUL, an end-of-file mark an old editor left) only ends the value it
// stands in. Nothing is set aside.
TEST_F(StationFilesTest, ShortOrOddTextFilesAreReadBlockByBlock) {
  // Cut just before the address line that begins block 11, which leaves ten whole blocks.
  const std::string tenBlocks = good.substr(0, good.find("URL\t=\t" + Url(11)));
  std::string unixLines;
  for (char c : good)
    if (c != '\r') unixLines += c;
  std::string noted = good;
  // The odd lines land between the first preset's address line and its frequency line, so the
  // address must survive lines that are passed over inside its block.
  noted.insert(noted.find("87.60,"), "; saved by hand\r\nColour = blue\r\n");
  std::string nul = good;
  // The 9 is the length of \".example/\", which puts the NUL directly behind the last slash of
  // preset 5's address and before its line end.
  nul.insert(nul.find(".example/", nul.find(Url(5))) + 9, 1, '\0');
  const struct Case {
    const char* name;
    std::string bytes;
    int blocks;  // read with their names and frequencies
    // False for the short text written out by hand, which has names and frequencies but no address
    // lines, and for the empty file.
    bool urls;   // and their addresses
  } cases[] = {
      {"ten of twenty blocks", tenBlocks, 10, true},
      {"the last line cut", good.substr(0, good.size() - 3), 20, true},
      {"a block begun behind the last", good + "Tel\t=\t555\r\n", 20, true},
      {"lines of no known key", noted, 20, true},
      {"line feeds alone", unixLines, 20, true},
      {"a NUL behind an address", nul, 20, true},
      {"an end-of-file mark behind the text", good + "\x1A", 20, true},
      {"no area line, three blocks", "87.60,   Station 1\r\n\r\n87.70,   Station 2\r\n87.80,   Station 3", 3, false},
      {"empty", "", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lay({{"FM_Preset.INF", c.bytes}});
    auto db = Open();
    EXPECT_TRUE(db->FilesSetAside().empty());
    for (int n = 1; n <= 20; ++n) {
      const bool read = n <= c.blocks;
      // Behind the last block the frequency is 0, not the tuner's: a file that was read counts as
      // it stands, even an empty one. Compare the damaged files below, where the tuner's presets
      // come back.
      EXPECT_EQ(db->GetPresetFrequency(n, kFm), read ? presets[0][static_cast<std::size_t>(n - 1)] : 0u) << n;
      EXPECT_EQ(db->GetPresetName(n, kFm), read ? "Station " + std::to_string(n) : "") << n;
      EXPECT_EQ(db->GetPresetUrl(kFm, n), read && c.urls ? Url(n) : "") << n;
    }
    db->Close();
    EXPECT_FALSE(std::filesystem::exists(folder + "FM_Preset.INF.damaged"));
    // Written back whole, every preset at its own number.
    EXPECT_NE(File("FM_Preset.INF").find(c.blocks >= 20 ? "89.50,   Station 20\r\n" : "0.00,   \r\n"),
              std::string::npos);
  }
}

// A file that cannot be read as text (binary bytes, or larger than a
// station file may be) is never read or written back: it is kept under its
// damaged name, and the program goes on with the unit's presets or without
// the list.
TEST_F(StationFilesTest, DamagedFilesAreKeptAside) {
  std::string garbledBytes = good;
  const std::size_t sixteenth = good.find("89.10,");
  // Overwrites everything from byte 20 up to preset 16's frequency line, leaving the start and the
  // end as good text. Since 251 is prime, any 251 bytes in a row take each value from 0 to 250
  // once, so NULs and other control bytes are among them; byte 20, for example, becomes 740 % 251
  // = 238.
  for (std::size_t i = 20; i < sixteenth; ++i) garbledBytes[i] = static_cast<char>((i * 37) % 251);
  // 68,719,476,736 bytes. The ull suffix is needed because the shift would overflow an int.
  const std::uint64_t kHuge = 64ull << 30;
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // written
    std::vector<std::string> grown;                          // then grown to kHuge with holes
  };
  const Case cases[] = {
      {"binary garble over 15 presets", {{"FM_Preset.INF", garbledBytes}}, {}},
      {"every file grown to 64 GiB", {{"FM_Preset.INF", good}}, {"FM_Preset.INF", "AM_Preset.INF", "AREA.INF", "FM.INF"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lay(c.files);
    for (const std::string& name : c.grown) {
      // Lay writes no AM_Preset.INF, and resize_file only works on a file that exists.
      if (!std::filesystem::exists(folder + name)) WriteFile(folder + name, "x");
      std::filesystem::resize_file(folder + name, kHuge);
    }
    // The first case damages only the FM presets, so both lists must still be read; the second
    // damages the lists as well.
    const bool listsKept = c.grown.empty();
    {
      auto db = Open();
      // Each damaged file must be reported, and no other. The set merges FM_Preset.INF, which the
      // second case both writes and grows.
      std::set<std::string> expected(c.grown.begin(), c.grown.end());
      for (const auto& f : c.files) expected.insert(f.first);
      std::set<std::string> setAside;
      for (const auto& [file, aside] : db->FilesSetAside()) {
        EXPECT_EQ(aside, file + ".damaged");
        setAside.insert(file.substr(folder.size()));
      }
      EXPECT_EQ(setAside, expected);
      for (int n = 1; n <= 20; ++n) {
        // With the file set aside the frequencies are the tuner's again, as at a first start, and
        // the names are gone.
        EXPECT_EQ(db->GetPresetFrequency(n, kFm), presets[0][static_cast<std::size_t>(n - 1)]) << n;
        EXPECT_EQ(db->GetPresetName(n, kFm), "") << n;
      }
      EXPECT_EQ(db->GetAreaAll(), listsKept ? "Nationwide" : "");
      EXPECT_EQ(db->GetAreaStations("Coast").empty(), !listsKept);
      db->Close();
    }
    for (const auto& [name, bytes] : c.files) {
      // For a grown file only the size is compared below, since reading it back would mean 64 GiB.
      if (std::find(c.grown.begin(), c.grown.end(), name) == c.grown.end())
        EXPECT_EQ(File(name + ".damaged"), bytes);
    }
    for (const std::string& name : c.grown) EXPECT_EQ(std::filesystem::file_size(folder + name + ".damaged"), kHuge);
    EXPECT_NE(File("FM_Preset.INF").find("87.60,   \r\n"), std::string::npos);
    EXPECT_NE(File("FM_Preset.INF").find("89.50,   \r\n"), std::string::npos);  // preset 20 at its place
    // Shows that a new file was written and not the large one kept: twenty unnamed blocks of 13
    // bytes are 260 bytes, plus the area line.
    EXPECT_LT(std::filesystem::file_size(folder + "FM_Preset.INF"), 1000u);
    EXPECT_EQ(std::filesystem::exists(folder + "FM.INF"), listsKept) << "no list is made up";
  }
}

// Fails writes or renames of the files set aside.
class FailingFiles : public CFileSystem {
 public:
  // Passes each call on to the real stream it owns, except writes when failWrite is set. The flag
  // is fixed when the stream is opened, so changing failWrites later does not touch a stream
  // already open.
  struct Stream : CFileStream {
    std::unique_ptr<CFileStream> real;
    bool failWrite;
    bool ReadAt(std::uint64_t o, void* d, std::size_t s) override { return real->ReadAt(o, d, s); }
    bool WriteAt(std::uint64_t o, const void* d, std::size_t s) override {
      return !failWrite && real->WriteAt(o, d, s);
    }
    bool Truncate(std::uint64_t s) override { return real->Truncate(s); }
    bool Sync() override { return real->Sync(); }
    std::int64_t Size() override { return real->Size(); }
  };
  std::unique_ptr<CFileStream> Open(const std::string& path, FileMode mode) override {
    // Exists still finds such a file, so the database meets one that is there but cannot be
    // opened, which is different from one that is missing.
    if (unreadable.count(path) != 0) return nullptr;  // this user may not open it
    auto real = Native().Open(path, mode);
    if (!real) return nullptr;
    auto s = std::make_unique<Stream>();
    s->real = std::move(real);
    // A save writes under the name with \".new\" first and then renames it, so only those writes
    // fail; the file itself is not touched by the fault.
    s->failWrite = failWrites && path.ends_with(".new");
    return s;
  }
  bool Exists(const std::string& p) override { return Native().Exists(p); }
  bool Rename(const std::string& f, const std::string& t) override {
    // Counted before the fault is applied, so a rename that fails counts too.
    ++renames;
    return !failRenames && Native().Rename(f, t);
  }
  bool Remove(const std::string& p) override { return Native().Remove(p); }
  std::optional<std::uint64_t> FreeSpace(const std::string& p) override { return Native().FreeSpace(p); }
  bool failWrites = false;
  bool failRenames = false;
  std::set<std::string> unreadable;
  int renames = 0;  // one for each file saved
};

TEST_F(StationDatabaseTest, PresetsAreSavedWhenTheyChangeOnceForAHoldAndNeverUnchanged) {
  ASSERT_NO_FATAL_FAILURE(Start(kFmAm));
  // Declared before the database, which keeps a pointer to it, so that it is destroyed after it.
  FailingFiles files;
  auto db = Open(&files);
  // Starts the count after opening, so that only what follows is measured.
  files.renames = 0;
  db->SyncWithUnit();
  EXPECT_EQ(files.renames, 0) << "a synchronisation that changed nothing writes nothing";
  db->SetPresetName(1, kFm, "Kestrel");
  // One save writes both preset files, so each save adds two renames even when just one band
  // changed.
  EXPECT_EQ(files.renames, 2) << "the FM and AM files";
  EXPECT_NE(File("FM_Preset.INF").find("Kestrel"), std::string::npos);
  db->SetPresetName(1, kFm, "Kestrel");
  EXPECT_EQ(files.renames, 2) << "nothing changed";
  {
    // Holds saves back until it goes out of scope. The two changes inside then cost one save,
    // taking the count from 2 to 4 and not to 6.
    CStationDatabase::SaveHold hold(*db);
    db->SetPresetName(2, kFm, "Heron");
    db->SetPresetUrl(2, kFm, "http://heron.example/");
    EXPECT_EQ(files.renames, 2) << "held";
  }
  EXPECT_EQ(files.renames, 4) << "once when the hold ends";
  EXPECT_NE(File("FM_Preset.INF").find("Heron"), std::string::npos);
  db->SyncWithUnit();
  EXPECT_EQ(files.renames, 4);
}

TEST_F(StationDatabaseTest, AFailedSaveKeepsThePreviousFileAndIsToldOnce) {
  ASSERT_NO_FATAL_FAILURE(Start(kFmAm));
  std::vector<std::string> told;
  // The sink is shared by the whole program and holds a reference to a local list, so it must be
  // taken out again before the test ends.
  plat::SetSaveFailureSink([&](const std::string& path, const std::string&) { told.push_back(path); });
  FailingFiles files;
  auto db = Open(&files);
  db->SetPresetName(1, kFm, "Before");
  ASSERT_TRUE(db->SavePresets());
  const std::string before = File("FM_Preset.INF");
  // The first round fails the writes, the second lets them through and fails the renames.
  for (bool writes : {true, false}) {
    files.failWrites = writes;
    files.failRenames = !writes;
    db->SetPresetName(1, kFm, "After");
    // In the second round the name is already \"After\", yet saving is tried and fails again: a
    // change that did not reach the disk stays due.
    EXPECT_FALSE(db->SavePresets()) << writes;
    EXPECT_EQ(File("FM_Preset.INF"), before) << writes;
    EXPECT_FALSE(std::filesystem::exists(folder + "FM_Preset.INF.new")) << writes;
  }
  // Both rounds failed for both files, but each path is told only once.
  EXPECT_EQ(told, (std::vector<std::string>{folder + "FM_Preset.INF", folder + "AM_Preset.INF"}));
  files.failWrites = files.failRenames = false;
  // Nothing has changed since the failures, yet the pending name is now written.
  EXPECT_TRUE(db->SavePresets());
  EXPECT_NE(File("FM_Preset.INF").find("After"), std::string::npos);
  plat::SetSaveFailureSink(nullptr);
}

TEST_F(StationDatabaseTest, AFileThatCannotBeReadIsNamedAndLeftAsItIs) {
  ASSERT_NO_FATAL_FAILURE(Start(kFmAm));
  const std::string theirs = "AREA = Elsewhere\r\n\r\n99.90,   Theirs\r\n\r\n";
  WriteFile(folder + "FM_Preset.INF", theirs);
  FailingFiles files;
  files.unreadable = {folder + "FM_Preset.INF"};
  {
    // The database is gone before the file is compared, so a write at its end would be noticed as
    // well.
    auto db = Open(&files);
    EXPECT_EQ(db->FilesUnreadable(), std::vector<std::string>{folder + "FM_Preset.INF"});
    EXPECT_TRUE(db->FilesSetAside().empty());
    // The change is made on purpose, to bring on a save that must leave the unreadable file alone.
    db->SetPresetName(1, kFm, "Mine");
    db->SavePresets();
  }
  EXPECT_EQ(File("FM_Preset.INF"), theirs);
  EXPECT_FALSE(std::filesystem::exists(folder + "FM_Preset.INF.damaged"));
}

TEST_F(StationDatabaseTest, PresetOperationsKeepToTheBandsCounts) {
  ASSERT_NO_FATAL_FAILURE(Start(Presets{{{8760, 8820, 8910, 9040}, {}, {}, {}, {5900, 6010, 6100, 7200}}}));
  auto db = Open();
  // Numbers below and above the count of four, bands that do not exist, and LW, which has no
  // presets here. Setting must do nothing, and reading must give an empty name and 0.
  const struct {
    int n, band;
  } none[] = {{0, kFm}, {5, kFm}, {-1, kFm}, {1, 7}, {1, -1}, {5, kSw}, {1, kLw}};
  for (const auto& c : none) {
    db->SetPresetName(c.n, c.band, "x");
    db->SetPresetFrequency(c.n, c.band, 1);
    EXPECT_EQ(db->GetPresetName(c.n, c.band), "") << c.n << " " << c.band;
    EXPECT_EQ(db->GetPresetFrequency(c.n, c.band), 0u) << c.n << " " << c.band;
  }
  for (int n = 1; n <= 2; ++n) {
    db->SetPresetUrl(n, kSw, "http://sw" + std::to_string(n) + ".example/");
    EXPECT_EQ(db->GetPresetUrl(kSw, n), "http://sw" + std::to_string(n) + ".example/");
  }
  for (int n = 1; n <= 4; ++n) db->SetPresetName(n, kFm, "S" + std::to_string(n));
  // Moving shifts the presets between and does not swap: S1 S2 S3 S4 becomes S3 S1 S2 S4. The
  // result 1 means moved.
  EXPECT_EQ(db->MovePreset(kFm, 3, 1), 1);
  EXPECT_EQ(db->GetPresetName(1, kFm), "S3");
  EXPECT_EQ(db->GetPresetName(2, kFm), "S1");
  EXPECT_EQ(db->GetPresetName(3, kFm), "S2");
  // The frequency moves with the name; 8910 was preset 3's.
  EXPECT_EQ(db->GetPresetFrequency(1, kFm), 8910u);
  // Now the other way: S3 S1 S2 S4 becomes S1 S2 S4 S3.
  EXPECT_EQ(db->MovePreset(kFm, 1, 4), 1);
  EXPECT_EQ(db->GetPresetName(4, kFm), "S3");
  EXPECT_EQ(db->GetPresetName(1, kFm), "S1");
  // 0 means nothing was moved: the same place twice, a number outside 1 to 4, or a band without
  // presets.
  EXPECT_EQ(db->MovePreset(kFm, 2, 2), 0);
  EXPECT_EQ(db->MovePreset(kFm, 0, 2), 0);
  EXPECT_EQ(db->MovePreset(kFm, 1, 5), 0);
  EXPECT_EQ(db->MovePreset(5, 1, 2), 0);

  // Clearing a jacket picture saves; preset 0 does nothing.
  const std::string saved = File("FM_Preset.INF");
  // Here 1 means nothing was done and 0 means cleared, the reverse of MovePreset.
  EXPECT_EQ(db->ClearJacketSam(kFm, 0), 1);
  EXPECT_EQ(db->ClearJacketOrg(kFm, 0), 1);
  EXPECT_EQ(File("FM_Preset.INF"), saved);
  db->SetJacketSam("/j/s.bmp", kFm, 2);
  db->SetJacketOrg("/j/o.bmp", kFm, 2);
  // Clears only the small picture's path; the other path of the same preset must stay, in memory
  // and in the file.
  EXPECT_EQ(db->ClearJacketSam(kFm, 2), 0);
  std::string path;
  db->GetJacketSamPath(&path, kFm, 2);
  EXPECT_EQ(path, "");
  db->GetJacketOrgPath(&path, kFm, 2);
  EXPECT_EQ(path, "/j/o.bmp");
  EXPECT_NE(File("FM_Preset.INF").find("JacketORG = /j/o.bmp\r\n88.20,   S2"), std::string::npos);

  // The small picture is read from its file, with its size; none without
  // a path, a readable file or a preset.
  const std::uint32_t pixels[] = {0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF, 0x102030};
  ASSERT_TRUE(plat::Bitmap::FromPixels(3, 2, pixels).SavePng(folder + "sam.png"));
  db->SetJacketSam(folder + "sam.png", kFm, 3);
  db->SetJacketSam(folder + "missing.bmp", kFm, 4);
  // Preset 3 has a real picture, 2 had its path cleared above, 4 names a file that does not exist,
  // and 0 is no preset.
  const struct {
    int n;
    plat::SIZE size;
  } loads[] = {{3, {3, 2}}, {2, {0, 0}}, {4, {0, 0}}, {0, {0, 0}}};
  for (const auto& l : loads) {
    // Starts at -1 so that the test sees the size being set to 0 when there is no picture, not
    // merely left alone.
    plat::SIZE size{-1, -1};
    const plat::Bitmap picture = db->LoadJacketImage(&size, kFm, l.n);
    EXPECT_EQ(size.cx, l.size.cx) << l.n;
    EXPECT_EQ(size.cy, l.size.cy) << l.n;
    EXPECT_EQ(picture.IsNull(), l.size.cx == 0) << l.n;
  }
  // The size may be left out with a null pointer. The pixel 0x102030 reads back as red 0x10, green
  // 0x20, blue 0x30.
  EXPECT_EQ(db->LoadJacketImage(nullptr, kFm, 3).GetPixel(2, 1), plat::RGB(0x10, 0x20, 0x30));
}

TEST_F(StationDatabaseTest, CurrentPresetUrlFollowsTheTuner) {
  ASSERT_NO_FATAL_FAILURE(Start(kFmAm));
  auto db = Open();
  for (int n = 1; n <= 4; ++n) db->SetPresetUrl(n, kFm, "u" + std::to_string(n));
  ASSERT_EQ(tuner->SelectPreset(kFm, 3), 0);
  // The tuner's new state arrives only as messages are routed, so the test waits for it before
  // asking for the address.
  ASSERT_TRUE(rig->RouteUntil([&] { return tuner->GetPresetNo() == 3; }));
  EXPECT_EQ(db->GetCurrentPresetUrl(), "u3");
  // Stepping the frequency leaves the preset, and without a current preset there is no address.
  ASSERT_EQ(tuner->TuneUp(), 0);
  ASSERT_TRUE(rig->RouteUntil([&] { return tuner->GetPresetNo() == CTuner::kNoPreset; }));
  EXPECT_EQ(db->GetCurrentPresetUrl(), "");
}

TEST_F(StationDatabaseTest, AreaCallFindsAnAreasStationsUpToItsTable) {
  ASSERT_NO_FATAL_FAILURE(Start(kFmAm));
  std::string area;
  // Sixteen stations for one area, two more than the area's table takes. The last digit of i gives
  // the frequency: 81.1 for the first, 80.1 for the tenth.
  for (int i = 1; i <= 16; ++i)
    area += std::to_string(i) + ",AREA=Big,STNAME=S" + std::to_string(i) + ",BAND=FM,URL=,8" + std::to_string(i % 10) +
            ".1,\r\n";
  area += "1,AREA=Small,STNAME=T,BAND=AM,URL=http://t.example/,1134,\r\n";
  WriteFile(folder + "AREA.INF", area);
  auto db = Open();
  const auto big = db->GetAreaStations("Big");
  // The first fourteen are kept in file order, and S15 and S16 are dropped. It is an ASSERT
  // because the next lines index into the list.
  ASSERT_EQ(big.size(), 14u);
  EXPECT_EQ(big[13].station, "S14");
  // 81.1 MHz becomes 8110 in steps of 10 kHz, while the AM station's 1134 below stays in kHz.
  EXPECT_EQ(big[0].frequency, 8110u);
  const auto small = db->GetAreaStations("Small");
  ASSERT_EQ(small.size(), 1u);
  EXPECT_EQ(small[0].frequency, 1134u);
  EXPECT_EQ(small[0].url, "http://t.example/");
  // Area names must match exactly, including upper and lower case.
  EXPECT_TRUE(db->GetAreaStations("small").empty());
  EXPECT_TRUE(db->GetAreaStations("").empty());
}

TEST_F(StationDatabaseTest, JacketImportsNeverReplaceAnotherPicture) {
  ASSERT_NO_FATAL_FAILURE(Start(kFmAm));
  auto db = Open();
  const std::string jackets = folder + "Jacket/";
  std::filesystem::create_directories(jackets);
  db->SetJacketFolder(jackets);
  std::filesystem::create_directories(folder + "elsewhere");
  WriteFile(folder + "elsewhere/logo.bmp", "new picture");
  // The same file name with other contents, so a plain copy would destroy this picture.
  WriteFile(jackets + "logo.bmp", "another picture");

  EXPECT_EQ(db->ImportJacketOrg(folder + "elsewhere/logo.bmp", kFm, 1), 0);
  std::string path;
  db->GetJacketOrgPath(&path, kFm, 1);
  // The copy gets a number before its extension, and the preset stores the new name, not the one
  // asked for.
  EXPECT_EQ(path, jackets + "logo (2).bmp");
  EXPECT_EQ(ReadFile(jackets + "logo.bmp"), "another picture");
  EXPECT_EQ(ReadFile(path), "new picture");
  // A picture already in the folder is taken as it is.
  EXPECT_EQ(db->ImportJacketSam(jackets + "logo.bmp", kFm, 1), 0);
  db->GetJacketSamPath(&path, kFm, 1);
  EXPECT_EQ(path, jackets + "logo.bmp");
  // A failed copy stores nothing.
  EXPECT_EQ(db->ImportJacketSam(folder + "missing.bmp", kFm, 1), CStationDatabase::kJacketCopyFailed);
  db->GetJacketSamPath(&path, kFm, 1);
  // The path from the import before is still there after the failed one.
  EXPECT_EQ(path, jackets + "logo.bmp");
}

}  // namespace
