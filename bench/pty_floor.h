#pragma once
// The floor of the link benchmarks, measured in the same run as the figure
// it bounds: a pseudo-terminal pair in raw mode with nothing of the program
// on it, a round trip through it and the last byte's way across it; and the
// wake-ups and processor time of a thread.
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdint>
#include <thread>
#include <vector>

namespace benchfloor {

using Clock = std::chrono::steady_clock;

// Value at fraction q (0.5 median, 0.99) of the samples.
inline double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(static_cast<double>(v.size()) * q))];
}

inline double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// A raw pseudo-terminal pair: the master plays the stereo, the slave the PC.
class RawPty {
 public:
  RawPty() {
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return;
    for (int fd : {master, slave}) {
      termios t{};
      tcgetattr(fd, &t);
      cfmakeraw(&t);
      tcsetattr(fd, TCSANOW, &t);
    }
  }
  ~RawPty() {
    for (int fd : {master, slave})
      if (fd >= 0) ::close(fd);
  }
  RawPty(const RawPty&) = delete;
  RawPty& operator=(const RawPty&) = delete;
  bool ok() const { return master >= 0 && slave >= 0; }
  int master = -1;
  int slave = -1;
};

// Reads exactly n bytes, blocking in poll between reads.
inline bool ReadExactly(int fd, int n) {
  std::uint8_t buf[256];
  while (n > 0) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) return false;
    const ssize_t r = ::read(fd, buf, static_cast<std::size_t>(std::min(n, 256)));
    if (r <= 0) return false;
    n -= static_cast<int>(r);
  }
  return true;
}

inline void WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w > 0) done += static_cast<std::size_t>(w);
  }
}

// Round trips in ms: the PC side writes a request of `requestBytes`, a peer
// thread on the other side answers with `replyBytes` once the whole request
// is in, the PC side reads the whole reply.
inline std::vector<double> RoundTripsMs(int requestBytes, int replyBytes, int count) {
  RawPty pty;
  std::vector<double> samples;
  if (!pty.ok()) return samples;
  const std::vector<std::uint8_t> request(static_cast<std::size_t>(requestBytes), 0x04);
  const std::vector<std::uint8_t> reply(static_cast<std::size_t>(replyBytes), 0x04);
  std::thread peer([&] {
    for (int i = 0; i < count; ++i) {
      if (!ReadExactly(pty.master, requestBytes)) return;
      WriteAll(pty.master, reply);
    }
  });
  for (int i = 0; i < count; ++i) {
    const auto t0 = Clock::now();
    WriteAll(pty.slave, request);
    if (!ReadExactly(pty.slave, replyBytes)) break;
    samples.push_back(MsSince(t0));
  }
  peer.join();
  return samples;
}

// The floor of a report's way: a thread blocked on the PC's side of a bare
// pseudo-terminal for the whole run, as a transport's reader is, seeing the
// last byte of a frame written at a random moment on the stereo's side.
class BlockedReader {
 public:
  explicit BlockedReader(const RawPty& pty) : m_pty(pty), m_thread([this] { Run(); }) {}
  ~BlockedReader() {
    {
      std::lock_guard<std::mutex> g(m_lock);
      m_stop = true;
    }
    const std::uint8_t wake = 0x07;
    [[maybe_unused]] const ssize_t w = ::write(m_pty.master, &wake, 1);
    m_thread.join();
  }
  BlockedReader(const BlockedReader&) = delete;
  BlockedReader& operator=(const BlockedReader&) = delete;

  // One byte across, in ms (`seed` steps the moments).
  double OnceMs(unsigned* seed) {
    *seed = *seed * 1103515245u + 12345u;
    std::this_thread::sleep_for(std::chrono::microseconds((*seed >> 8) % 10000));
    std::unique_lock<std::mutex> g(m_lock);
    const int before = m_seenCount;
    const std::uint8_t last = 0x07;
    const auto sent = Clock::now();
    [[maybe_unused]] const ssize_t w = ::write(m_pty.master, &last, 1);
    m_cv.wait_for(g, std::chrono::seconds(2), [&] { return m_seenCount > before; });
    return std::chrono::duration<double, std::milli>(m_seen - sent).count();
  }

 private:
  void Run() {
    for (;;) {
      pollfd p{m_pty.slave, POLLIN, 0};
      if (::poll(&p, 1, -1) <= 0) continue;
      std::uint8_t b[16];
      const ssize_t n = ::read(m_pty.slave, b, sizeof b);
      const auto seen = Clock::now();
      std::lock_guard<std::mutex> g(m_lock);
      if (m_stop || n <= 0) return;
      m_seen = seen;
      ++m_seenCount;
      m_cv.notify_all();
    }
  }

  const RawPty& m_pty;
  std::mutex m_lock;
  std::condition_variable m_cv;
  bool m_stop = false;
  int m_seenCount = 0;
  Clock::time_point m_seen;
  std::thread m_thread;  // last: it starts once the rest is made
};

// Wake-ups (voluntary context switches: the thread blocked and was woken),
// preemptions and processor time of the calling thread.
struct ThreadUse {
  long wakeups = 0;
  long preemptions = 0;
  double cpuMs = 0;
  static ThreadUse Now() {
    rusage ru{};
    getrusage(RUSAGE_THREAD, &ru);
    ThreadUse u;
    u.wakeups = ru.ru_nvcsw;
    u.preemptions = ru.ru_nivcsw;
    u.cpuMs = (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
    return u;
  }
};

}  // namespace benchfloor
