// Bounded whole-file reads and the names damaged files are kept under.
#include "platform/core/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "temp_home.h"

namespace {

class WholeFileTest : public TempHome {};

TEST_F(WholeFileTest, ReadsUpToTheLimitAndNeverBeyond) {
  const std::string dir = home_ + "/";
  std::ofstream(dir + "ten", std::ios::binary) << "0123456789";
  std::ofstream(dir + "eleven", std::ios::binary) << "0123456789A";
  std::filesystem::create_directory(dir + "folder");
  ASSERT_EQ(::mkfifo((dir + "fifo").c_str(), 0600), 0);
  std::ofstream(dir + "holes", std::ios::binary) << "start";
  std::filesystem::resize_file(dir + "holes", 64ull << 30);
  struct Case {
    const char* name;
    plat::WholeFile result;
    std::string text;
  } cases[] = {
      {"ten", plat::WholeFile::kRead, "0123456789"},
      {"eleven", plat::WholeFile::kTooLarge, ""},
      {"holes", plat::WholeFile::kTooLarge, ""},
      {"missing", plat::WholeFile::kMissing, ""},
      {"folder", plat::WholeFile::kUnreadable, ""},
      {"fifo", plat::WholeFile::kUnreadable, ""},  // never waits for a writer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = "left over";
    EXPECT_EQ(plat::ReadWholeFile(dir + c.name, 10, &text), c.result);
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(WholeFileTest, DamagedFilesTakeTheFirstFreeName) {
  const std::string path = home_ + "/presets.inf";
  for (const char* expected : {".damaged", ".damaged-2", ".damaged-3"}) {
    std::ofstream(path) << expected;
    const std::string aside = plat::SetAsideDamaged(path);
    EXPECT_EQ(aside, path + expected);
    EXPECT_FALSE(std::filesystem::exists(path));
    std::ifstream in(aside);
    std::string text;
    in >> text;
    EXPECT_EQ(text, expected);  // each kept as it was
  }
  EXPECT_EQ(plat::SetAsideDamaged(path), "");  // nothing there to move
  EXPECT_EQ(plat::DamagedName(path, [](const std::string&) { return true; }), "");
}

}  // namespace
