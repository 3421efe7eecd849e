// The web radio station list: the preset file's blocks read as a table of
// cases, program-written lists read back whole, the built-in stations and
// the list operations.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "radio/web_station_file.h"
#include "radio/web_station_list.h"

namespace {

using Stations = std::array<WebRadioStation, kWebRadioStations>;

// One row of the table. `file` may view the text without owning it, since each row passes a string
// literal. `blocks` is the count the reader must return, which is separate from `expected`: a
// block that leaves its station empty still counts.
struct BlockCase {
  const char* name;
  std::string_view file;
  int blocks;
  std::vector<std::pair<int, WebRadioStation>> expected;  // station number, station
};

const BlockCase kBlockCases[] = {
    {"NameAndLinkOnly", "Stname\t\t=\tABC\r\nLink \t\t= \t8000\r\n\r\n", 1, {{1, {"ABC", "", "", "", 8000}}}},
    {"KeyLinesInAnyOrder",
     "JacketORG\t=\tbig.jpg\r\nURL\t\t=\thttp://a.example/\r\nStname\t\t=\tA\r\nJacketSAM\t=\tsmall.jpg\r\n"
     "Link \t\t= \t3\r\n\r\n",
     1,
     {{1, {"A", "http://a.example/", "small.jpg", "big.jpg", 3}}}},
    {"NegativeLinkKeepsItsSign", "Stname\t\t=\tA\r\nLink \t\t= \t-1\r\n\r\nStname\t\t=\tB\r\nLink \t\t= \t-7\r\n\r\n", 2,
     {{1, {"A", "", "", "", -1}}, {2, {"B", "", "", "", -7}}}},
    {"BlankLineEndsABlockWithoutLink", "Stname\t\t=\tA\r\n\r\nURL\t\t=\thttp://b.example/\r\n\r\n", 2,
     {{1, {"A", "", "", "", -1}}, {2, {"", "http://b.example/", "", "", -1}}}},
    {"EmptyStationKeepsItsPlace", "Link \t\t= \t-1\r\n\r\nStname\t\t=\tSecond\r\nLink \t\t= \t-1\r\n\r\n", 2,
     {{1, {}}, {2, {"Second", "", "", "", -1}}}},
    {"UnknownKeysAreSkipped", "Tel\t=\t5\r\nStname\t\t=\tA\r\nLink \t\t= \t1\r\n\r\n", 1, {{1, {"A", "", "", "", 1}}}},
    {"EmptyValueAndTruncatedFile", "Stname\t\t=\r\nURL\t\t=\thttp://cut", 1, {{1, {"", "http://cut", "", "", -1}}}},
    {"LinkLineWithoutNumber", "Stname\t\t=\tA\r\nLink =", 1, {{1, {"A", "", "", "", -1}}}},
    {"EmptyFile", "", 0, {}},
};

// Adds nothing of its own; it ties the table's rows to the parameterized test below.
class WebRadioBlockTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(WebRadioBlockTest, ReadsTheStations) {
  const BlockCase& c = GetParam();
  Stations stations{};
  // The case's text alone, with nothing readable behind its end.
  const std::string copy(c.file);
  EXPECT_EQ(ReadWebRadioPresets(std::string_view(copy.data(), copy.size()), stations), c.blocks);
  // Starts from default stations and fills in the listed ones, moving from station numbers that
  // count from 1 to slots that count from 0. Comparing the whole array then also catches a reader
  // that writes to a station the row does not name.
  Stations expected{};
  for (const auto& [n, s] : c.expected) expected[static_cast<std::size_t>(n - 1)] = s;
  for (int n = 1; n <= kWebRadioStations; ++n)
    EXPECT_EQ(stations[static_cast<std::size_t>(n - 1)], expected[static_cast<std::size_t>(n - 1)]) << "station " << n;
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Blocks, WebRadioBlockTest, ::testing::ValuesIn(kBlockCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Stations 1, 3 and 20 are filled and the rest left at their defaults, so the text has gaps in the
// middle and before the end.
TEST(WebRadioPresetFile, BlocksAreWrittenByteExactAndEveryStationReadsBack) {
  Stations stations{};
  stations[0] = {"ABC", "", "", "", 8000};
  stations[2] = {"Three", "https://three.example:8443/s", "s.jpg", "o.jpg", -1};
  stations[19] = {"Last", "http://last.example/", "", "", 2};
  const std::string text = WriteWebRadioPresets(stations);
  // Empty texts get no line, but Link is written even at -1. The empty station 2 is thus a block
  // of one Link line; without it, "Three" would read back as station 2 instead of 3.
  EXPECT_TRUE(text.starts_with("Stname\t\t=\tABC\r\nLink \t\t= \t8000\r\n\r\nLink \t\t= \t-1\r\n\r\n"
                               "Stname\t\t=\tThree\r\nURL\t\t=\thttps://three.example:8443/s\r\n"
                               "JacketSAM\t=\ts.jpg\r\nJacketORG\t=\to.jpg\r\nLink \t\t= \t-1\r\n\r\n"));
  Stations back{};
  // The count is the full number of stations, not the three filled ones, because empty stations
  // are written as blocks too.
  EXPECT_EQ(ReadWebRadioPresets(text, back), kWebRadioStations);
  EXPECT_EQ(back, stations);
}

TEST(WebRadioDefaults, RecordsAreReadInFileOrderUpToTwenty) {
  std::string text;
  for (int n = 1; n <= 22; ++n)
    text += std::to_string(n) + ",STNAME=S" + std::to_string(n) + ",URL=http://s" + std::to_string(n) +
            ".example:8000/a=b," + std::to_string(n * 10) + ",\r\n";
  const auto stations = ReadDefaultWebRadioStations(text);
  ASSERT_EQ(stations.size(), 20u);
  EXPECT_EQ(stations[0], (DefaultWebRadioStation{1, "S1", "http://s1.example:8000/a=b", 10}));
  EXPECT_EQ(stations[19], (DefaultWebRadioStation{20, "S20", "http://s20.example:8000/a=b", 200}));
  // Numbers longer than 32 bits hold at the largest value, never overflow.
  const auto huge = ReadDefaultWebRadioStations("99999999999999999999,STNAME=H,URL=u,88888888888888888888,\r\n");
  ASSERT_EQ(huge.size(), 1u);
  EXPECT_EQ(huge[0], (DefaultWebRadioStation{2147483647, "H", "u", 2147483647}));
  Stations linked{};
  // The limits are symmetric: the negative end is -2147483647, one short of the lowest 32-bit
  // value. 2147483648 is the first number past the upper end. These lines also use single spaces
  // around the equals sign where the writer puts tabs.
  EXPECT_EQ(ReadWebRadioPresets("Link = -99999999999999999999\r\n\r\nLink = 2147483648\r\n\r\n", linked), 2);
  EXPECT_EQ(linked[0].link, -2147483647);
  EXPECT_EQ(linked[1].link, 2147483647);
  // A record cut off at the buffer's end is read as far as it goes.
  const auto cut = ReadDefaultWebRadioStations("1,STNAME=Only,URL=http://o");
  ASSERT_EQ(cut.size(), 1u);
  // The address ends with the text instead of at a comma, and the number that never came reads as
  // 0.
  EXPECT_EQ(cut[0], (DefaultWebRadioStation{1, "Only", "http://o", 0}));
}

// Gives each test an empty folder and raw access to the files in it. A list saves when it is
// destroyed, so the tests close a list's scope before they look at what it wrote; a list local to
// the test body is gone before TearDown removes the folder.
class WebRadioListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run side by side apart. The trailing slash is
    // needed because file names are simply appended to `folder`.
    folder = (std::filesystem::temp_directory_path() /
              ("webradio-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                 .string() +
             "/";
    // A run that ended early may have left a folder of the same name, and its files would be read
    // as this test's presets.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  // Reads in binary so that line ends compare byte for byte. A file that does not exist reads as
  // an empty string.
  std::string File(const std::string& name) const {
    std::ifstream in(folder + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Replaces the whole file. The temporary stream closes at the end of the statement, so a list
  // built on the next line sees the full text.
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(folder + name, std::ios::binary) << text;
  }
  std::string folder;
};

TEST_F(WebRadioListTest, FirstStartMakesNoBuiltInStationsAndSavesAtClose) {
  {
    CWebRadioStationList list(folder);
    EXPECT_TRUE(list.GetDefaultStations().empty());
    EXPECT_FALSE(std::filesystem::exists(folder + "WebRadio_def.INF"));  // no list made up
    EXPECT_EQ(list.GetStationName(1), "");
    EXPECT_FALSE(std::filesystem::exists(folder + "WebRadio_Preset.INF"));  // never made empty
    list.SetStationName(2, "Two");
    list.SetStationUrl(2, "http://two.example/");
    list.SetJacketOrg("two.jpg", 2);
    // Numbers 21 and 0 lie just outside 1 to 20 and must be ignored. The check of stations 1, 3
    // and 20 below would show a write that landed on a neighbour.
    list.SetStationName(21, "never");
    list.SetJacketSam("never.jpg", 0);
  }
  EXPECT_FALSE(std::filesystem::exists(folder + "WebRadio_def.INF"));
  Write("WebRadio_def.INF", "1,STNAME=Own,URL=http://own.example/,0,\r\n");
  CWebRadioStationList again(folder);
  ASSERT_EQ(again.GetDefaultStations().size(), 1u);
  EXPECT_EQ(again.GetDefaultStations()[0].name, "Own");
  EXPECT_EQ(again.GetStationName(2), "Two");
  EXPECT_EQ(again.GetStationUrl(2), "http://two.example/");
  EXPECT_EQ(again.GetJacketOrg(2), "two.jpg");
  for (int n : {1, 3, 20}) EXPECT_EQ(*again.Station(n), WebRadioStation{}) << n;
  EXPECT_EQ(again.GetJacketSam(21), "");
  EXPECT_EQ(again.GetStationName(0), "");
  // The save must leave no file with ".new" in its name behind.
  for (const auto& e : std::filesystem::directory_iterator(folder))
    EXPECT_EQ(e.path().filename().string().find(".new"), std::string::npos) << e.path();
}

// Without the built-in list in the data folder, a WebRadio.INF in the
// current folder makes the current folder the place of both files.
TEST_F(WebRadioListTest, TheCurrentFolderIsUsedWhenOnlyItHasTheList) {
  const std::string here = folder + "here/";
  std::filesystem::create_directories(here);
  // Empty on purpose: the file's presence decides the folder, not its content.
  Write("here/WebRadio.INF", "");
  Write("here/WebRadio_def.INF", "1,STNAME=Here,URL=http://here.example/,0,\r\n");
  Write("here/WebRadio_Preset.INF", "Stname\t\t=\tLocal\r\nLink \t\t= \t-1\r\n\r\n");
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(here);
  {
    CWebRadioStationList list(folder);
    // An empty folder name makes the file names relative, so they resolve in the current folder.
    EXPECT_EQ(list.Folder(), "");
    EXPECT_EQ(list.GetStationName(1), "Local");
    ASSERT_EQ(list.GetDefaultStations().size(), 1u);
    EXPECT_EQ(list.GetDefaultStations()[0].name, "Here");
  }
  // Even an empty built-in list in the data folder wins over the current folder, which still holds
  // all three of its files. The name "Local" must therefore no longer appear.
  Write("WebRadio_def.INF", "");
  {
    CWebRadioStationList list(folder);
    EXPECT_EQ(list.Folder(), folder);
    EXPECT_EQ(list.GetStationName(1), "");
  }
  // The current folder belongs to the whole process; left as it is, later tests would start in a
  // folder that TearDown deletes.
  std::filesystem::current_path(before);
}

// A preset file that is text is read block by block as far as it goes;
// the stations behind its last block stay empty. A stray control byte (a
// NUL, an end-of-file mark an old editor left) only ends the value it
// stands in.
TEST_F(WebRadioListTest, ShortOrOddTextFilesAreRead) {
  auto url = [](int n) { return "http://s" + std::to_string(n) + ".example/"; };
  std::string good;
  for (int n = 1; n <= 20; ++n)
    good += "Stname\t\t=\tS" + std::to_string(n) + "\r\nURL\t\t=\t" + url(n) + "\r\nLink \t\t= \t-1\r\n\r\n";
  std::string nul = good;
  // Puts the NUL right before the line end of station 5's address. The address must read back
  // without it, and stations 6 to 20 must still be found behind it.
  nul.insert(nul.find("\r\n", nul.find(url(5))), 1, '\0');
  // The first case cuts just before block 11. The second drops the last three bytes, so the final
  // Link line ends in a lone carriage return with no blank line after it, and station 20 must
  // still be read.
  const struct Case {
    const char* name;
    std::string presets;
    int stations;  // read with their names and addresses
  } cases[] = {
      {"ten of twenty blocks", good.substr(0, good.find("Stname\t\t=\tS11")), 10},
      {"the last line cut", good.substr(0, good.size() - 3), 20},
      {"a line of no key first", "just some words\r\n" + good, 20},
      {"a NUL behind an address", nul, 20},
      {"an end-of-file mark behind the text", good + "\x1A", 20},
      {"empty", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("WebRadio_Preset.INF", c.presets);
    {
      CWebRadioStationList list(folder);
      EXPECT_TRUE(list.FilesSetAside().empty());
      for (int n = 1; n <= 20; ++n) {
        EXPECT_EQ(list.GetStationName(n), n <= c.stations ? "S" + std::to_string(n) : "") << n;
        EXPECT_EQ(list.GetStationUrl(n), n <= c.stations ? url(n) : "") << n;
      }
    }
    // Checked after the list is gone, so a file set aside by the closing save would be noticed as
    // well.
    EXPECT_FALSE(std::filesystem::exists(folder + "WebRadio_Preset.INF.damaged"));
  }
}

TEST_F(WebRadioListTest, DamagedFilesAreKeptAsideAndNeverWrittenBack) {
  // Each case damages files so that they cannot be read as text; the list
  // reads none of them, keeps each under its damaged name, goes on with
  // empty presets, and its save writes a fresh preset file.
  std::string good;
  for (int n = 1; n <= 20; ++n) good += "Stname\t\t=\tS" + std::to_string(n) + "\r\nLink \t\t= \t-1\r\n\r\n";
  std::string garbled = good;
  // Overwrites the first three quarters with bytes that run through 0 to 250 (0, 37, 74 and so
  // on), control bytes included. The last quarter stays readable, so the file must be refused as a
  // whole although good blocks remain in it.
  for (std::size_t i = 0; i < good.size() * 3 / 4; ++i) garbled[i] = static_cast<char>((i * 37) % 251);
  // 64 GiB, far more than a list should load into memory. Growing the file leaves a hole, which
  // takes hardly any disk space where the file system supports sparse files.
  const std::uint64_t kHuge = 64ull << 30;
  struct Case {
    const char* name;
    std::string presets;  // WebRadio_Preset.INF
    bool grown;           // both files then grown to kHuge with holes
  };
  const Case cases[] = {
      {"garbled", garbled, false},
      {"grown to 64 GiB", good, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case left its ".damaged" files and a fresh preset file here, which would spoil
    // this case's checks.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    Write("WebRadio_Preset.INF", c.presets);
    Write("WebRadio_def.INF", "1,STNAME=Own,URL=http://own.example/,0,\r\n");
    std::vector<std::pair<std::string, std::string>> expected{
        {folder + "WebRadio_Preset.INF", folder + "WebRadio_Preset.INF.damaged"}};
    if (c.grown) {
      std::filesystem::resize_file(folder + "WebRadio_def.INF", kHuge);
      std::filesystem::resize_file(folder + "WebRadio_Preset.INF", kHuge);
      // The comparison is by order, and the built-in list is expected ahead of the presets, hence
      // the insert at the front.
      expected.insert(expected.begin(), {folder + "WebRadio_def.INF", folder + "WebRadio_def.INF.damaged"});
    }
    {
      CWebRadioStationList list(folder);
      EXPECT_EQ(list.FilesSetAside(), expected);
      for (int n = 1; n <= 20; ++n) EXPECT_EQ(list.GetStationName(n), "") << n;
      EXPECT_EQ(list.GetDefaultStations().size(), c.grown ? 0u : 1u);
      list.SetStationName(3, "Three");
    }
    if (c.grown) {
      // Compares the size alone, as reading 64 GiB back is out of the question.
      EXPECT_EQ(std::filesystem::file_size(folder + "WebRadio_Preset.INF.damaged"), kHuge);
    } else {
      EXPECT_EQ(File("WebRadio_Preset.INF.damaged"), c.presets);
    }
    // Stations 1 and 2 are empty and take 16 bytes each, one Link line and a blank line, so the
    // third block must start at offset 32. Finding it there shows that none of the old text was
    // saved again.
    EXPECT_EQ(File("WebRadio_Preset.INF").find("Stname\t\t=\tThree"), 2 * std::string("Link \t\t= \t-1\r\n\r\n").size());
    EXPECT_EQ(std::filesystem::exists(folder + "WebRadio_def.INF"), !c.grown) << "no list is made up";
  }
}

TEST_F(WebRadioListTest, MovesKeepAllFiveFieldsAndClearAllKeepsLinks) {
  Write("WebRadio_def.INF", "");
  std::string file;
  // The link equals the station's first number, so it shows whether a move carries more than the
  // name.
  for (int n = 1; n <= 20; ++n) file += "Stname\t\t=\tS" + std::to_string(n) + "\r\nLink \t\t= \t" + std::to_string(n) + "\r\n\r\n";
  Write("WebRadio_Preset.INF", file);
  CWebRadioStationList list(folder);
  EXPECT_TRUE(list.GetDefaultStations().empty());
  // A move takes the station out and shifts those between by one place; it does not swap. After 20
  // to 1 the order is S20, S1, S2 and so on, and the move from 2 to 5 then gives S20, S2, S3, S4,
  // S1.
  EXPECT_EQ(list.MoveStation(20, 1), 1);
  EXPECT_EQ(list.GetStationName(1), "S20");
  EXPECT_EQ(list.Station(1)->link, 20);
  for (int n = 2; n <= 20; ++n) EXPECT_EQ(list.GetStationName(n), "S" + std::to_string(n - 1));
  EXPECT_EQ(list.MoveStation(2, 5), 1);  // S1 to place 5
  EXPECT_EQ(list.GetStationName(2), "S2");
  EXPECT_EQ(list.GetStationName(4), "S4");
  EXPECT_EQ(list.GetStationName(5), "S1");
  // A move onto its own place, or from or to a number outside 1 to 20, returns 0.
  EXPECT_EQ(list.MoveStation(3, 3), 0);
  EXPECT_EQ(list.MoveStation(0, 3), 0);
  EXPECT_EQ(list.MoveStation(3, 21), 0);
  list.ClearAll();
  // Link 20 came to place 1 with S20 in the first move; clearing empties the texts and leaves it
  // there.
  EXPECT_EQ(*list.Station(1), (WebRadioStation{"", "", "", "", 20}));
}

}  // namespace
