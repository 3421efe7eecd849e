#include "platform/core/instance_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <fcntl.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/paths.h"
#include "temp_home.h"
#include "tests/common/other_user.h"

namespace {

using InstanceLockTest = TempHome;

// Starts the helper with its output on a pipe; returns its pid.
pid_t Spawn(const char* mode, const char* name, int* outFd) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    ::close(fds[0]);
    ::close(fds[1]);
    ::execl(LOCK_HELPER, LOCK_HELPER, mode, name, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  *outFd = fds[0];
  return pid;
}

std::string ReadLine(int fd) {
  std::string line;
  char c;
  while (::read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

int RunTry(const char* name) {
  int fd = -1;
  pid_t pid = Spawn("try", name, &fd);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(fd);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(InstanceLockTest, SecondProcessRefusedUntilTheFirstIsKilled) {
  constexpr const char* kName = "Global\\Lorimesh_Running";
  int fd = -1;
  pid_t first = Spawn("hold", kName, &fd);
  ASSERT_GT(first, 0);
  ASSERT_EQ(ReadLine(fd), "held");
  // A second program and this process are both refused.
  EXPECT_EQ(RunTry(kName), 1);
  plat::InstanceLock mine;
  EXPECT_FALSE(mine.Acquire(kName));
  EXPECT_EQ(mine.OpenError(), 0);
  EXPECT_TRUE(plat::InstanceLock::IsHeld(kName));
  // A crash (no clean-up at all) frees it.
  ::kill(first, SIGKILL);
  int status = 0;
  ::waitpid(first, &status, 0);
  ::close(fd);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_FALSE(plat::InstanceLock::IsHeld(kName));
  EXPECT_TRUE(mine.Acquire(kName));
  EXPECT_EQ(RunTry(kName), 1);
  mine.Release();
  EXPECT_EQ(RunTry(kName), 0);
}

// "Global\" names are one lock for the machine: another user, whose own
// folders lie in another home, finds it held and may take it once it is
// free; a name without the prefix stays a lock of each user.
TEST_F(InstanceLockTest, AGlobalLockIsOneForEveryUserOfTheMachine) {
  constexpr const char* kName = "Global\\Lorimesh_Running";
  const std::string otherHome = Path("other-home");
  ASSERT_EQ(::mkdir(otherHome.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(otherHome.c_str(), 0777), 0);
  ASSERT_TRUE(testuser::OpenToOthers(home_));
  const std::string machine = plat::MachineDir();
  EXPECT_EQ(machine, home_ + "/machine/");
  auto asOtherUser = [&](const std::function<int()>& check) {
    return testuser::RunAsOtherUser([&] {
      ::setenv("TAVREL_HOME", otherHome.c_str(), 1);
      ::setenv("TAVREL_MACHINE_DIR", machine.c_str(), 1);
      return check();
    });
  };
  plat::InstanceLock mine;
  ASSERT_TRUE(mine.Acquire(kName));
  struct stat st {};
  ASSERT_EQ(::stat(plat::InstanceLock::LockFilePath(kName).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666u) << "every user may open it";
  EXPECT_EQ(asOtherUser([&] {
              plat::InstanceLock theirs;
              if (!plat::InstanceLock::IsHeld(kName)) return 1;
              if (theirs.Acquire(kName)) return 2;
              return theirs.OpenError() == 0 ? 0 : 3;
            }),
            0)
      << "held by this user: another finds it held";
  EXPECT_EQ(asOtherUser([&] {
              plat::InstanceLock theirs;
              return theirs.Acquire("Lorimesh_Running") ? 0 : 1;
            }),
            0)
      << "a name without the prefix is each user's own";
  mine.Release();
  EXPECT_EQ(asOtherUser([&] {
              plat::InstanceLock theirs;
              return theirs.Acquire(kName) ? 0 : 1;
            }),
            0)
      << "free again: another user takes it";
}

// The file of the machine-wide lock is never followed or created over: one
// that exists but may not be opened (another user's file without access, a
// link or a folder in its place) counts as held, and a folder that others
// may write in without the sticky bit (anyone could replace the file) is
// refused.
TEST_F(InstanceLockTest, AGlobalLockThatMayNotBeOpenedCountsAsHeld) {
  constexpr const char* kName = "Global\\Lorimesh_Running";
  ASSERT_TRUE(testuser::OpenToOthers(home_));
  const std::string file = plat::InstanceLock::LockFilePath(kName);
  const std::string target = Path("target");
  auto countsAsHeld = [&] {
    plat::InstanceLock lock;
    if (!plat::InstanceLock::IsHeld(kName)) return 1;
    if (lock.Acquire(kName)) return 2;
    return lock.OpenError() == 0 ? 0 : 3;
  };
  struct Case {
    const char* what;
    std::function<bool()> make;
    bool forEveryone;  // this user too, not only another
  };
  const Case cases[] = {
      {"another user's file without access",
       [&] {
         const int fd = ::open(file.c_str(), O_CREAT | O_RDWR, 0600);
         if (fd < 0) return false;
         ::close(fd);
         return testuser::MakeUnreadable(file);
       },
       false},
      {"a link to another file", [&] { return ::symlink(target.c_str(), file.c_str()) == 0; }, true},
      {"a folder", [&] { return ::mkdir(file.c_str(), 0755) == 0; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.make());
    EXPECT_EQ(testuser::RunAsOtherUser(countsAsHeld), 0);
    if (c.forEveryone) {
      EXPECT_EQ(countsAsHeld(), 0);
    }
    EXPECT_FALSE(plat::FileExists(target)) << "the link is not followed";
    std::filesystem::remove(file);
  }
  const std::string open = Path("open-to-all");
  ASSERT_EQ(::mkdir(open.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
  ::setenv("TAVREL_MACHINE_DIR", open.c_str(), 1);
  plat::InstanceLock lock;
  EXPECT_FALSE(lock.Acquire(kName));
  EXPECT_EQ(lock.OpenError(), EPERM);
  EXPECT_FALSE(plat::FileExists(open + "/Lorimesh_Running.lock"));
  ::unsetenv("TAVREL_MACHINE_DIR");
}

TEST_F(InstanceLockTest, AskingDoesNotTakeAndTakingIsExclusiveInOneProcess) {
  EXPECT_FALSE(plat::InstanceLock::IsHeld("Tavrel_Error_Showing"));
  plat::InstanceLock a, b;
  ASSERT_TRUE(a.Acquire("Tavrel_Error_Showing"));
  EXPECT_TRUE(plat::InstanceLock::IsHeld("Tavrel_Error_Showing"));
  EXPECT_FALSE(b.Acquire("Tavrel_Error_Showing"));
  EXPECT_EQ(b.OpenError(), 0);  // another holder, not a folder it cannot write
  plat::InstanceLock moved = std::move(a);
  EXPECT_FALSE(a.Held());
  EXPECT_TRUE(moved.Held());
  moved.Release();
  EXPECT_FALSE(plat::InstanceLock::IsHeld("Tavrel_Error_Showing"));
  EXPECT_TRUE(b.Acquire("Tavrel_Error_Showing"));
  // Names cannot reach outside the runtime folder or the machine folder.
  EXPECT_EQ(plat::InstanceLock::LockFilePath("../../x/y"), plat::RuntimeDir() + "_.._.._x_y.lock");
  EXPECT_EQ(plat::InstanceLock::LockFilePath("Global\\../x"), plat::MachineDir() + "_.._x.lock");
}

TEST_F(InstanceLockTest, ALockFileThatCannotBeMadeSaysWhy) {
  const std::string folder = Path("locks");
  ::mkdir(folder.c_str(), 0755);
  ASSERT_TRUE(testuser::OpenToOthers(home_));
  ASSERT_TRUE(testuser::MakeReadOnly(folder));
  const int result = testuser::RunAsOtherUser([&] {
    plat::InstanceLock lock;
    if (lock.AcquireFile(folder + "/program.lock")) return 1;
    return lock.OpenError() == EACCES ? 0 : 2;
  });
  EXPECT_EQ(result, 0);
}

TEST_F(InstanceLockTest, AMissingFolderOfALockFileIsMadeOrSaysWhyItCannotBe) {
  const std::string closed = Path("closed");
  ::mkdir(closed.c_str(), 0755);
  ASSERT_TRUE(testuser::OpenToOthers(home_));
  ASSERT_TRUE(testuser::MakeReadOnly(closed));
  const int result = testuser::RunAsOtherUser([&] {
    plat::InstanceLock lock;
    if (lock.AcquireFile(closed + "/data/program.lock")) return 1;
    return lock.OpenError() == EACCES ? 0 : 2;
  });
  EXPECT_EQ(result, 0) << "the folder that could not be made says why";
  plat::InstanceLock lock;
  EXPECT_TRUE(lock.AcquireFile(Path("new/data") + "/program.lock"));
}

}  // namespace
