// The genre table over generated genre files: names by number and by
// position of the ranges, numbers by name, the user genres, and a missing
// file that answers -1 everywhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "discdb/genre_table.h"
#include "tests/discdb/test_support.h"

namespace {

// The table member is built before a test writes genre.ini, so the answers have to come from the
// file as it stands at the time of each call.
class GenreTableTest : public ::testing::Test {
 protected:
  // Writes genre.ini: numbers of the ranges named "G<n>", plus extra lines.
  void Write(const std::string& range, const std::string& extraId3, const std::string& user) {
    // Binary mode keeps the line ends as the CRLF written here, and truncation replaces the whole
    // content in place.
    std::ofstream out(dir / "genre.ini", std::ios::binary | std::ios::trunc);
    out << "[ID3]\r\nID_MAX=148\r\nID_RANGE=" << range << "\r\n";
    // Only these ten numbers get names; 79 and 80, 100 and 101, and 147 sit at the edges of the
    // ranges the tests use.
    for (int n : {0, 10, 11, 12, 17, 79, 80, 100, 101, 147}) out << "ID_" << n << "=G" << n << "\r\n";
    // The extra lines still belong to the ID3 section, so they must come before the USER heading
    // and end with their own line break.
    out << extraId3 << "[USER]\r\n" << user;
  }
  std::string Name(int number) {
    // The preset "x" shows whether a failed call empties the name: the result is then "-1:" and
    // not "-1:x".
    std::string name = "x";
    const int rc = table.GetGenreName(number, name);
    return rc == 0 ? name : "-1:" + name;
  }
  std::string AtIndex(int index) {
    std::string name = "x";
    const int rc = table.GetGenreNameByIndex(index, name);
    return rc == 0 ? name : "-1:" + name;
  }

  dbtest::TempDir dir;
  // Must stay declared after dir, whose path its initializer reads.
  CGenreTable table{dir.path() + "/"};
};

TEST_F(GenreTableTest, NamesNumbersAndPositions) {
  Write("0..79,80..147", "ID_18=Rock\r\n",
        "USERID_1=248\r\nUSER_1=Latin Jazz\r\nUSERID_2=249\r\nUSER_2=Rock\r\nUSER_3=Latin\r\nUSERID_4=250\r\n");
  struct Case {
    const char* name;
    std::string got, expected;
  } cases[] = {
      {"an ID3 number", Name(80), "G80"},
      {"a user genre's number", Name(248), "Latin Jazz"},
      {"a user number without a name", Name(250), ""},
      {"a number nobody has", Name(200), "-1:"},
      {"index 80 is number 80", AtIndex(80), "G80"},
      {"index 148 is beyond", AtIndex(148), "-1:"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
  EXPECT_EQ(table.GetMaxId(), 148);
  EXPECT_EQ(table.FindGenreId("G101"), 101);
  EXPECT_EQ(table.FindGenreId("Rock"), 18) << "an ID3 name wins over a user name";
  EXPECT_EQ(table.FindGenreId("rock"), -1) << "names compare exactly";
  EXPECT_EQ(table.FindGenreId("Latin Jazz"), 248);
  EXPECT_EQ(table.FindGenreId("Latin"), 0) << "user genre 3 has no number";
  std::string name;
  // Indexes here count from 0 while the file's keys count from 1, so index 2 reads USER_3.
  EXPECT_EQ(table.GetUserGenre(2, name), 0);
  EXPECT_EQ(name, "Latin");
  EXPECT_EQ(table.GetUserGenre(4, name), -1);
  // A name written through one table is seen by another at once.
  ASSERT_EQ(table.SetUserGenreName(3, "Drum & Bass"), 0);
  // Index 3 is the file's fourth user genre, whose number 250 had an empty name until now.
  CGenreTable other(dir.path() + "/");
  EXPECT_EQ(other.GetGenreName(250, name), 0);
  EXPECT_EQ(name, "Drum & Bass");
}

TEST_F(GenreTableTest, TheFileAsItIsNowAnswers) {
  // Each change lands within the file system's time step of the read
  // before it, so that its stamp alone may not tell.
  const std::string path = dir.path() + "/genre.ini";
  Write("0..147", "", "USERID_1=248\r\nUSER_1=Ska\r\n");
  ASSERT_EQ(Name(248), "Ska");
  EXPECT_EQ(Name(17), "G17");
  struct Case {
    const char* change;
    // Held as a function so that the change happens in the loop and not while the array is built.
    std::function<void()> make;
    int number;
    std::string expected;
  } cases[] = {
      {"written in place, same length", [&] { Write("0..147", "", "USERID_1=248\r\nUSER_1=Dub\r\n"); }, 248, "Dub"},
      {"a user genre named through another table",
       [&] { ASSERT_EQ(CGenreTable(dir.path() + "/").SetUserGenreName(0, "Reggae"), 0); }, 248, "Reggae"},
      {"replaced by another file",
       [&] {
         // The temporary stream closes at the end of this statement, so the content is complete
         // before the rename.
         std::ofstream(path + ".new", std::ios::binary) << "[ID3]\r\nID_17=Rock\r\n";
         std::filesystem::rename(path + ".new", path);
       },
       17, "Rock"},
      {"removed", [&] { std::filesystem::remove(path); }, 17, "-1:"},
      {"made again", [&] { Write("0..147", "", ""); }, 17, "G17"},
  };
  // The order matters, as each change works on the file the previous one left.
  for (const Case& c : cases) {
    c.make();
    EXPECT_EQ(Name(c.number), c.expected) << c.change;
  }
}

TEST_F(GenreTableTest, RangesAsWritten) {
  // With 10..12,100..101 the positions 0 to 2 are 10 to 12, 3 is 100 and 4 is 101, so 5 is beyond.
  // Of eleven ranges only ten count, so position 10 fails although number 10 has a name.
  struct Case {
    const char* range;
    int index;
    std::string expected;
    int ranges;
  } cases[] = {
      {"10..12,100..101", 3, "G100", 2},
      {"10..12,100..101", 5, "-1:", 2},
      {"0..0,1..1,2..2,3..3,4..4,5..5,6..6,7..7,8..8,9..9,10..10", 10, "-1:", 10},
  };
  for (const Case& c : cases) {
    Write(c.range, "", "");
    CGenreTable t(dir.path() + "/");
    std::string name;
    const int rc = t.GetGenreNameByIndex(c.index, name);
    EXPECT_EQ(rc == 0 ? name : "-1:" + name, c.expected) << c.range;
    EXPECT_EQ(t.GetRangeCount(), c.ranges) << c.range;
  }
}

TEST_F(GenreTableTest, AMissingFileAnswersNothing) {
  std::string name = "x";
  EXPECT_EQ(table.GetGenreName(17, name), -1);
  EXPECT_EQ(name, "");
  // The highest number answers 0 here, not -1.
  EXPECT_EQ(table.GetMaxId(), 0);
  EXPECT_EQ(table.GetGenreNameByIndex(0, name), -1);
  EXPECT_EQ(table.FindGenreId("Rock"), -1);
  EXPECT_EQ(table.GetUserGenre(0, name), -1);
}

}  // namespace
