// Bounded whole-file reads, whole-file saves and the names damaged files
// are kept under.
#include "platform/core/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "temp_home.h"
#include "tests/common/other_user.h"

namespace {

// Exercises bounded reads, whole-file saves and the renaming of damaged files on real files in a
// temporary home. Save failures are injected through a fault hook that sees each step and answers
// with an errno value, or 0 to let the step go on. A separate sink collects what a failed save
// reports. The save test checks the returned result, the file's contents, the folder's names and
// the sink together, since a failed save must leave the first file intact and no copy beside it.
class WholeFileTest : public TempHome {
 protected:
  void TearDown() override {
    // The sink set by the save test captures a local vector by reference, so it must not outlive
    // that test, even when an ASSERT returns early.
    plat::test::SetSaveFault(nullptr);
    plat::SetSaveFailureSink(nullptr);
    TempHome::TearDown();
  }
  static std::string Contents(const std::string& path) {
    // Binary mode keeps "\r\n" byte for byte. A file that does not open yields an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The names in the home, so that no copy is left behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(home_)) names.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted to compare with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(WholeFileTest, ReadsUpToTheLimitAndNeverBeyond) {
  const std::string dir = home_ + "/";
  std::ofstream(dir + "ten", std::ios::binary) << "0123456789";
  std::ofstream(dir + "eleven", std::ios::binary) << "0123456789A";
  std::filesystem::create_directory(dir + "folder");
  // A plain open of a FIFO for reading blocks until a writer comes, so a regression here would
  // hang rather than fail.
  ASSERT_EQ(::mkfifo((dir + "fifo").c_str(), 0600), 0);
  std::ofstream(dir + "holes", std::ios::binary) << "start";
  // Grows the five-byte file to 64 GiB without writing the data, so a reader that sized its buffer
  // from the file would show up.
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
    // Starts non-empty to prove that a read which fails also clears the output.
    std::string text = "left over";
    // The limit is inclusive: 10 bytes are read, 11 are too large.
    EXPECT_EQ(plat::ReadWholeFile(dir + c.name, 10, &text), c.result);
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(WholeFileTest, DamagedFilesTakeTheFirstFreeName) {
  const std::string path = home_ + "/presets.inf";
  // Files moved in earlier rounds stay in place, so the second round finds ".damaged" taken and
  // goes on to "-2"; there is no "-1".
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
  // Every candidate is reported as taken, so the search must give up with an empty name.
  EXPECT_EQ(plat::DamagedName(path, [](const std::string&) { return true; }), "");
}

TEST_F(WholeFileTest, AFailureAtEachStepOfASaveKeepsTheOldFileAndIsToldOnce) {
  const std::string path = Path("presets.inf");
  std::vector<std::pair<std::string, std::string>> told;
  plat::SetSaveFailureSink([&](const std::string& file, const std::string& why) { told.emplace_back(file, why); });
  ASSERT_TRUE(plat::SaveWholeFile(path, "old\r\n"));
  EXPECT_EQ(Contents(path), "old\r\n");
  for (plat::SaveStep step : {plat::SaveStep::kOpen, plat::SaveStep::kWrite, plat::SaveStep::kSync,
                              plat::SaveStep::kClose, plat::SaveStep::kRename}) {
    SCOPED_TRACE(static_cast<int>(step));
    plat::test::SetSaveFault([step](plat::SaveStep s, const std::string&) { return s == step ? ENOSPC : 0; });
    // The second failure in a row must add nothing to the sink.
    for (int attempt = 0; attempt < 2; ++attempt) {
      const plat::SaveResult r = plat::SaveWholeFile(path, std::string(100000, 'x'));
      EXPECT_FALSE(r);
      EXPECT_EQ(r.error, ENOSPC);
      EXPECT_EQ(r.step, step);
      EXPECT_EQ(r.Reason(), std::strerror(ENOSPC));
      EXPECT_EQ(Contents(path), "old\r\n");
      EXPECT_EQ(Names(), std::vector<std::string>{"presets.inf"});
    }
    // Told the first time only, and again once the file has saved between.
    EXPECT_EQ(told, (std::vector<std::pair<std::string, std::string>>{{path, std::strerror(ENOSPC)}}));
    told.clear();
    plat::test::SetSaveFault(nullptr);
    // This successful save re-arms the report; without it the next step's failure would go untold.
    ASSERT_TRUE(plat::SaveWholeFile(path, "old\r\n"));
  }
  // A folder that cannot be synced: the new file is in place, and said so.
  plat::test::SetSaveFault([](plat::SaveStep s, const std::string&) { return s == plat::SaveStep::kSyncFolder ? EIO : 0; });
  // Here a failed result does not mean the old contents remain, so callers must look at the step.
  const plat::SaveResult synced = plat::SaveWholeFile(path, "new");
  EXPECT_EQ(synced.step, plat::SaveStep::kSyncFolder);
  EXPECT_EQ(synced.error, EIO);
  EXPECT_EQ(Contents(path), "new");
  plat::test::SetSaveFault(nullptr);
  // The caller's own check before the rename, and a save that tells nothing.
  told.clear();
  plat::SaveOptions refused;
  refused.tell = false;
  // Receives the path of the finished copy; a nonzero return stops the save and comes back as the
  // error of the rename step.
  refused.beforeRename = [&](const std::string& copy) {
    EXPECT_EQ(Contents(copy), "newer");
    return EAGAIN;
  };
  const plat::SaveResult r = plat::SaveWholeFile(path, "newer", refused);
  EXPECT_EQ(r.step, plat::SaveStep::kRename);
  EXPECT_EQ(r.error, EAGAIN);
  EXPECT_EQ(Contents(path), "new");
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(Names(), std::vector<std::string>{"presets.inf"});
}

TEST_F(WholeFileTest, AFileTheUserMayNotReadIsNoAccessAndAFolderThatCannotBeWrittenKeepsItsFile) {
  const std::string secret = Path("secret"), kept = Path("kept");
  std::ofstream(secret) << "theirs";
  std::ofstream(kept) << "as it was";
  ASSERT_TRUE(testuser::OpenToOthers(home_));
  ASSERT_TRUE(testuser::MakeUnreadable(secret));
  // Comes last, because both files must be created while the folder is still writable.
  ASSERT_TRUE(testuser::MakeReadOnly(home_));
  // The return code tells which check failed: 1 for the read, 2 for the save.
  const int result = testuser::RunAsOtherUser([&] {
    std::string text;
    if (plat::ReadWholeFile(secret, 100, &text) != plat::WholeFile::kNoAccess) return 1;
    const plat::SaveResult r = plat::SaveWholeFile(kept, "new");
    if (r.step != plat::SaveStep::kOpen || r.error != EACCES) return 2;
    return 0;
  });
  ::chmod(home_.c_str(), 0700);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Contents(kept), "as it was");
  EXPECT_EQ(Names(), (std::vector<std::string>{"kept", "secret"}));
}

}  // namespace
