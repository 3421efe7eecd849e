#pragma once
// The far end of COM1 for tests that play the stereo themselves: a
// pseudo-terminal (named in TAVREL_COM1) whose peer thread cuts what the PC
// writes into frames and hands each whole frame to a handler. While it
// lives, the test clocks move only when it has caught up with the PC
// (ClockPacing).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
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
    m_pacing = ClockPacing::Add([this] { return CaughtUp(); });
  }
  ~PtyPeer() {
    if (m_pacing != 0) ClockPacing::Remove(m_pacing);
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

  // Nothing is on its way: the peer has handled every frame the PC wrote,
  // and the PC has read every byte the peer wrote (or has not read for a
  // while: UnreadBytes). Polling the terminal moves what the terminal layer
  // still holds to where it is read, and counted.
  bool CaughtUp() {
    // Busy looked at again after the terminal: the peer may have read
    // meanwhile.
    if (m_busy.load() || Readable(m_master) || m_busy.load()) return false;
    Readable(m_slave);
    int unread = 0;
    if (::ioctl(m_slave, FIONREAD, &unread) != 0) unread = 0;
    return !m_unread.StillAwaited(unread);
  }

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
      m_busy = true;
      std::uint8_t chunk[256];
      const ssize_t n = ::read(m_master, chunk, sizeof chunk);
      if (n <= 0) {
        m_busy = false;
        continue;
      }
      buf.insert(buf.end(), chunk, chunk + n);
      // PC-to-unit frames: [N][00][60][address][opcode][parameters].
      while (!buf.empty() && buf.size() >= static_cast<std::size_t>(buf[0]) + 1) {
        const Bytes frame(buf.begin(), buf.begin() + buf[0] + 1);
        buf.erase(buf.begin(), buf.begin() + buf[0] + 1);
        if (frame.size() < 5) continue;
        m_onFrame(frame);
      }
      m_busy = false;
    }
  }
  static bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
  }

  FrameHandler m_onFrame;
  int m_master = -1;
  int m_slave = -1;  // kept open so that the master never sees a hang-up
  int m_wake = -1;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_busy{false};  // between reading the PC's bytes and handling their frames
  UnreadBytes m_unread;
  int m_pacing = 0;
  std::thread m_thread;
};

}  // namespace tavtest
