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

// The way of a frame's last byte across, in ms: written on the stereo's
// side, seen by a thread blocked on the PC's side. Frames come at random
// moments, as reports do (`seed` steps the moments).
inline double LastByteAcrossOnceMs(const RawPty& pty, unsigned* seed) {
  *seed = *seed * 1103515245u + 12345u;
  std::this_thread::sleep_for(std::chrono::microseconds((*seed >> 8) % 10000));
  Clock::time_point seen;
  std::thread reader([&] {
    ReadExactly(pty.slave, 1);
    seen = Clock::now();
  });
  std::this_thread::sleep_for(std::chrono::microseconds(200));  // the reader blocks first
  const std::uint8_t last = 0x07;
  const auto sent = Clock::now();
  [[maybe_unused]] const ssize_t w = ::write(pty.master, &last, 1);
  reader.join();
  return std::chrono::duration<double, std::milli>(seen - sent).count();
}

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
