#pragma once
// A program of the build run as a child process, with its standard output
// and error in files, for the tests of the real program.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A child process with its standard output and error in files; with
// `asUser`, under that user id and group (only root may give them).
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& out,
        const std::string& err, uid_t asUser = static_cast<uid_t>(-1))
      : m_out(out), m_err(err) {
    m_pid = ::fork();
    if (m_pid == 0) {
      for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
      const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int r = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(o, 1);
      ::dup2(r, 2);
      if (asUser != static_cast<uid_t>(-1) &&
          (::setgroups(0, nullptr) != 0 || ::setgid(asUser) != 0 || ::setuid(asUser) != 0))
        ::_exit(126);
      std::vector<char*> a;
      for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
      a.push_back(nullptr);
      ::execv(a[0], a.data());
      ::_exit(127);
    }
  }
  ~Child() {
    if (m_pid > 0 && !m_done) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
  }
  std::string Out() const { return ReadFile(m_out); }
  std::string Err() const { return ReadFile(m_err); }
  bool WaitErr(const std::string& text, std::chrono::milliseconds limit) const {
    return WaitFor([&] { return Err().find(text) != std::string::npos; }, limit);
  }
  bool WaitOut(const std::string& text, std::chrono::milliseconds limit) const {
    return WaitFor([&] { return Out().find(text) != std::string::npos; }, limit);
  }
  // The exit status, or -1 when the process did not end in time.
  int WaitExit(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_done = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }
  void Signal(int sig) const { ::kill(m_pid, sig); }
  bool Running() const { return !m_done && ::kill(m_pid, 0) == 0; }

 private:
  template <class F>
  static bool WaitFor(F done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      std::this_thread::sleep_for(20ms);
    }
    return done();
  }
  pid_t m_pid = -1;
  bool m_done = false;
  std::string m_out, m_err;
};

// Starts the simulated stereo (`sim`, its program) on the K704VT profile
// with `more` arguments, its output and error in `dir`; the path of its
// terminal, empty when it named none.
inline std::string StartStereo(const std::string& sim, const std::vector<std::string>& more, const std::string& dir,
                               std::unique_ptr<Child>* child) {
  std::vector<std::string> argv = {sim, "--profile", "k704vt"};
  argv.insert(argv.end(), more.begin(), more.end());
  *child = std::make_unique<Child>(argv, std::vector<std::string>{}, dir + "/sim.out", dir + "/sim.err");
  if (!(*child)->WaitOut("\n", 10s)) return {};
  const std::string line = (*child)->Out();
  const auto on = line.find(" on ");
  if (on == std::string::npos) return {};
  const std::string pts = line.substr(on + 4);
  return pts.substr(0, pts.find('\n'));
}

}  // namespace e2e
