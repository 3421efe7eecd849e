#pragma once
// The far end of COM1 for tests that play the stereo themselves: a
// pseudo-terminal (named in TAVREL_COM1) whose peer thread cuts what the PC
// writes into frames and hands each whole frame to a handler.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <utility>

#include "tests/common/test_util.h"

namespace tavtest {

class PtyPeer {
 public:
  // Gets each request as its whole frame [N][00][60][address][opcode]
  // [parameters], on the peer thread.
  using FrameHandler = std::function<void(const Bytes& frame)>;

  explicit PtyPeer(FrameHandler onFrame) : m_onFrame(std::move(onFrame)) {
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) return;
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    ::setenv("TAVREL_COM1", name, 1);
    m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_thread = std::thread([this] { Run(); });
  }
  ~PtyPeer() {
    m_stop = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t w = ::write(m_wake, &one, sizeof one);
    if (m_thread.joinable()) m_thread.join();
    for (int fd : {m_master, m_slave, m_wake})
      if (fd >= 0) ::close(fd);
  }
  PtyPeer(const PtyPeer&) = delete;
  PtyPeer& operator=(const PtyPeer&) = delete;

  bool ok() const { return m_master >= 0; }

  // Writes all of b to the PC (waiting while the terminal is full).
  void Write(const Bytes& b) {
    std::size_t done = 0;
    while (done < b.size()) {
      const ssize_t w = ::write(m_master, b.data() + done, b.size() - done);
      if (w > 0) {
        done += static_cast<std::size_t>(w);
      } else {
        pollfd p{m_master, POLLOUT, 0};
        ::poll(&p, 1, 100);
      }
    }
  }

 private:
  void Run() {
    Bytes buf;
    while (!m_stop) {
      pollfd p[2] = {{m_master, POLLIN, 0}, {m_wake, POLLIN, 0}};
      if (::poll(p, 2, 100) <= 0) continue;
      if (p[1].revents & POLLIN) break;
      std::uint8_t chunk[256];
      const ssize_t n = ::read(m_master, chunk, sizeof chunk);
      if (n <= 0) continue;
      buf.insert(buf.end(), chunk, chunk + n);
      // PC-to-unit frames: [N][00][60][address][opcode][parameters].
      while (!buf.empty() && buf.size() >= static_cast<std::size_t>(buf[0]) + 1) {
        const Bytes frame(buf.begin(), buf.begin() + buf[0] + 1);
        buf.erase(buf.begin(), buf.begin() + buf[0] + 1);
        if (frame.size() < 5) continue;
        m_onFrame(frame);
      }
    }
  }

  FrameHandler m_onFrame;
  int m_master = -1;
  int m_slave = -1;  // kept open so that the master never sees a hang-up
  int m_wake = -1;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

}  // namespace tavtest
