// The program's genre file: written from the string table when missing,
// kept as it is when there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/genre_file.h"
#include "discdb/genre_table.h"
#include "tests/common/scoped_home.h"

namespace {

TEST(GenreFile, WrittenWhenMissingAndKeptWhenThere) {
  tavtest::ScopedHome home;
  const std::string folder = home.Path() + "/";
  ASSERT_TRUE(InstallGenreFile(folder));
  CGenreTable table(folder);
  std::string name;
  struct Case {
    int number;
    const char* name;
  } cases[] = {{0, "Blues"}, {64, "Native US"}, {118, "Rhytmic Soul"}, {123, "Acapella"}, {147, "SynthPop"}};
  for (const Case& c : cases) {
    EXPECT_EQ(table.GetGenreName(c.number, name), 0);
    EXPECT_EQ(name, c.name);
  }
  EXPECT_EQ(table.GetMaxId(), 148);
  EXPECT_EQ(table.FindGenreId("Drum & Bass"), 127);
  EXPECT_EQ(table.GetGenreNameByIndex(148, name), -1);
  ASSERT_EQ(table.SetUserGenreName(0, "Mine"), 0);
  EXPECT_EQ(table.FindGenreId("Mine"), 248);
  // A second start keeps the user's names.
  ASSERT_TRUE(InstallGenreFile(folder));
  EXPECT_EQ(table.GetUserGenre(0, name), 248);
  EXPECT_EQ(name, "Mine");
}

TEST(GenreFile, AFileLargerThanAnIniFileIsKeptAsideAndWrittenAfresh) {
  tavtest::ScopedHome home;
  const std::string folder = home.Path() + "/";
  std::ofstream(folder + CGenreTable::kFileName) << "[ID3]\r\nID_0=Blues\r\n";
  std::filesystem::resize_file(folder + CGenreTable::kFileName, 64ull << 30);
  std::vector<std::pair<std::string, std::string>> setAside;
  ASSERT_TRUE(InstallGenreFile(folder, &setAside));
  const std::string path = folder + CGenreTable::kFileName;
  EXPECT_EQ(setAside, (std::vector<std::pair<std::string, std::string>>{{path, path + ".damaged"}}));
  EXPECT_EQ(std::filesystem::file_size(path + ".damaged"), 64ull << 30);
  CGenreTable table(folder);
  std::string name;
  EXPECT_EQ(table.GetGenreName(147, name), 0);
  EXPECT_EQ(name, "SynthPop");
}

}  // namespace
