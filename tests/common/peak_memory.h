#pragma once
// How far a piece of work lifts a process's resident memory at its peak:
// for the tests that a small hostile file (a database header, a picture's
// declared size) costs little memory.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace tavtest {

// A "Vm...:" figure of /proc/self/status, in kB; -1 when missing.
inline long ProcStatusKB(const char* field) {
  std::ifstream status("/proc/self/status");
  const std::string key = std::string(field) + ":";
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + key.size(), nullptr, 10);
  return -1;
}

// The most `work` adds to the resident size, in MB. It runs in a forked
// child of its own, so that nothing it holds or leaves running stays in the
// test (a child that fails to report gives -1).
inline double PeakResidentGrowthMB(const std::function<void()>& work) {
  int report[2];
  if (::pipe(report) != 0) return -1;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return -1;
  }
  if (child == 0) {
    ::close(report[0]);
    // The peak starts again from here (5: reset the peak resident size).
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = ProcStatusKB("VmRSS");
    work();
    const long growth = ProcStatusKB("VmHWM") - before;
    const bool sent = before >= 0 && ::write(report[1], &growth, sizeof growth) == sizeof growth;
    ::_exit(sent ? 0 : 1);
  }
  ::close(report[1]);
  long growth = 0;
  const bool got = ::read(report[0], &growth, sizeof growth) == sizeof growth;
  ::close(report[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return got && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? static_cast<double>(growth) / 1024 : -1;
}

}  // namespace tavtest
