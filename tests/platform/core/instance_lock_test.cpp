#include "platform/core/instance_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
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
  int fd = -1;
  pid_t first = Spawn("hold", "Global\\Lorimesh_Running", &fd);
  ASSERT_GT(first, 0);
  ASSERT_EQ(ReadLine(fd), "held");
  // A second program and this process are both refused; the scope prefix
  // names the same lock.
  EXPECT_EQ(RunTry("Lorimesh_Running"), 1);
  plat::InstanceLock mine;
  EXPECT_FALSE(mine.Acquire("Lorimesh_Running"));
  EXPECT_TRUE(plat::InstanceLock::IsHeld("Global\\Lorimesh_Running"));
  // A crash (no clean-up at all) frees it.
  ::kill(first, SIGKILL);
  int status = 0;
  ::waitpid(first, &status, 0);
  ::close(fd);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_FALSE(plat::InstanceLock::IsHeld("Lorimesh_Running"));
  EXPECT_TRUE(mine.Acquire("Lorimesh_Running"));
  EXPECT_EQ(RunTry("Lorimesh_Running"), 1);
  mine.Release();
  EXPECT_EQ(RunTry("Lorimesh_Running"), 0);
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
  // Names cannot reach outside the runtime folder.
  EXPECT_EQ(plat::InstanceLock::LockFilePath("../../x/y"), plat::RuntimeDir() + "_.._.._x_y.lock");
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
