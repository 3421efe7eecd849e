#pragma once
// Files and folders this user may not read or write, for the tests of what
// the program does with them. Root reads and writes everything whatever the
// modes say, so as root the checks run in a child process as "nobody" over
// root's own files; as any other user they run in a child of the same user
// over files whose modes were taken away.
#include <grp.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace testuser {

inline constexpr uid_t kNobody = 65534;

inline bool IsRoot() { return ::geteuid() == 0; }

// The file can no longer be read by the user the checks run as.
inline bool MakeUnreadable(const std::string& path) { return ::chmod(path.c_str(), IsRoot() ? 0600 : 0) == 0; }

// Nothing can be made in the folder by that user (it can still be read).
inline bool MakeReadOnly(const std::string& folder) { return ::chmod(folder.c_str(), IsRoot() ? 0755 : 0555) == 0; }

// The folder can be entered by that user (a test's private folder cannot).
inline bool OpenToOthers(const std::string& folder) { return ::chmod(folder.c_str(), 0755) == 0; }

// Runs `check` in a child process as that user: its result (0 for a pass),
// or -1 when the child could not run or ended otherwise.
inline int RunAsOtherUser(const std::function<int()>& check) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (IsRoot() && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(126);
    ::_exit(check());
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// While it lives, the files this thread opens are checked as that user's:
// as root the thread's file-system ids become nobody's (the other threads
// and the process keep theirs); as any other user nothing changes, and the
// files are the user's own with their modes taken away.
class ScopedOtherFileUser {
 public:
  ScopedOtherFileUser() {
    if (!IsRoot()) return;
    ::setfsgid(kNobody);
    ::setfsuid(kNobody);
  }
  ~ScopedOtherFileUser() {
    if (!IsRoot()) return;
    ::setfsuid(0);
    ::setfsgid(0);
  }
  ScopedOtherFileUser(const ScopedOtherFileUser&) = delete;
  ScopedOtherFileUser& operator=(const ScopedOtherFileUser&) = delete;
};

}  // namespace testuser
