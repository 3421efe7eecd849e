#pragma once
// Helpers of the link tests: a pseudo-terminal that plays the stereo's end
// of a COM port, a socket pair that plays the USB adapter, and a catcher for
// the messages the driver posts, and a thread that holds the send lock (the
// fast clock and the waits are shared).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <linux/sockios.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/comm_driver.h"
#include "platform/core/clock.h"
#include "platform/core/sync.h"
#include "tests/common/test_util.h"

namespace linktest {

using tavtest::Bytes;
using tavtest::FastClock;
using tavtest::UnitFrame;
using tavtest::WaitUntil;

// Reads up to `n` bytes from fd, waiting at most realMs for all of them.
inline Bytes ReadBytes(int fd, std::size_t n, int realMs = 3000) {
  Bytes out;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
  while (out.size() < n) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    std::uint8_t buf[256];
    const ssize_t r = ::read(fd, buf, std::min(sizeof buf, n - out.size()));
    if (r <= 0) break;
    out.insert(out.end(), buf, buf + r);
  }
  return out;
}

// Everything that arrives on fd within realMs.
inline Bytes Drain(int fd, int realMs) {
  Bytes out;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    std::uint8_t buf[256];
    const ssize_t r = ::read(fd, buf, sizeof buf);
    if (r <= 0) break;
    out.insert(out.end(), buf, buf + r);
  }
  return out;
}

inline void WriteAll(int fd, const Bytes& b) {
  std::size_t done = 0;
  while (done < b.size()) {
    const ssize_t w = ::write(fd, b.data() + done, b.size() - done);
    if (w <= 0) break;
    done += static_cast<std::size_t>(w);
  }
}

// The stereo's end of a COM port: a pseudo-terminal whose slave is COM`port`.
// While it lives, the test clocks move only once the link has read what it
// sent (tavtest::ClockPacing).
class PtyPort {
 public:
  explicit PtyPort(int port = 1) {
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) return;
    m_path = name;
    ::setenv(("TAVREL_COM" + std::to_string(port)).c_str(), name, 1);
    m_pacing = tavtest::ClockPacing::Add([this] {
      // Polling moves what the terminal layer holds to where it is counted.
      pollfd p{m_slave, POLLIN, 0};
      ::poll(&p, 1, 0);
      int unread = 0;
      if (::ioctl(m_slave, FIONREAD, &unread) != 0) unread = 0;
      return !m_unread.StillAwaited(unread);
    });
  }
  ~PtyPort() {
    if (m_pacing != 0) tavtest::ClockPacing::Remove(m_pacing);
    if (m_master >= 0) ::close(m_master);
    if (m_slave >= 0) ::close(m_slave);
  }
  bool ok() const { return m_master >= 0; }
  int master() const { return m_master; }
  const std::string& path() const { return m_path; }
  void Send(const Bytes& b) { WriteAll(m_master, b); }
  Bytes Read(std::size_t n, int realMs = 3000) { return ReadBytes(m_master, n, realMs); }

 private:
  int m_master = -1;
  int m_slave = -1;  // kept open so that the master never sees a hang-up
  std::string m_path;
  tavtest::UnreadBytes m_unread;
  int m_pacing = 0;
};

// Another thread holds the send lock ("Send Mutex") from construction until
// Release() or the end of the object.
class SendLockHolder {
 public:
  SendLockHolder()
      : m_thread([this] {
          auto m = plat::OpenMutex("Send Mutex");
          plat::WaitForSingleObject(*m, 0);
          m_held.set_value();
          m_done.get_future().wait();
          m->Release();
        }) {
    m_held.get_future().wait();
  }
  ~SendLockHolder() { Release(); }
  SendLockHolder(const SendLockHolder&) = delete;
  SendLockHolder& operator=(const SendLockHolder&) = delete;

  void Release() {
    if (!m_thread.joinable()) return;
    m_done.set_value();
    m_thread.join();
  }

 private:
  std::promise<void> m_held, m_done;
  std::thread m_thread;  // last: it uses the promises
};

// The USB adapter's end of a socket pair; the other end becomes the link's
// pipe pair. While it lives, the test clocks move only once the link has
// read what it sent (tavtest::ClockPacing).
class FakeAdapter {
 public:
  FakeAdapter() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) == 0) {
      m_fd = fds[0];
      m_linkFd = fds[1];
      m_pacing = tavtest::ClockPacing::Add([this] { return !m_unread.StillAwaited(Unread()); });
    }
  }
  ~FakeAdapter() {
    if (m_pacing != 0) tavtest::ClockPacing::Remove(m_pacing);
    if (m_fd >= 0) ::close(m_fd);
    if (m_linkFd >= 0) ::close(m_linkFd);
  }
  // The link's end, handed over once.
  int TakeLinkFd() {
    const int fd = m_linkFd;
    m_linkFd = -1;
    return fd;
  }
  UsbPipeFactory Factory() {
    return [this] { return MakeSocketPipePair(TakeLinkFd()); };
  }
  void Send(const Bytes& b) { ::send(m_fd, b.data(), b.size(), MSG_NOSIGNAL); }
  // The next transfer the link wrote, empty when none came within realMs.
  Bytes Next(int realMs = 3000) {
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, realMs) <= 0) return {};
    std::uint8_t buf[256];
    const ssize_t r = ::recv(m_fd, buf, sizeof buf, 0);
    if (r <= 0) return {};
    return Bytes(buf, buf + r);
  }
  // Skips transfers until one equals `want`.
  bool Expect(const Bytes& want, int realMs = 3000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
    while (std::chrono::steady_clock::now() < until) {
      if (Next(50) == want) return true;
    }
    return false;
  }
  // The link has read everything sent so far.
  bool AllRead() const { return Unread() == 0; }
  void Hangup() {
    if (m_pacing != 0) tavtest::ClockPacing::Remove(m_pacing);
    m_pacing = 0;
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
  }

 private:
  // Bytes sent that the link has not read yet.
  int Unread() const {
    int n = 0;
    return m_fd >= 0 && ::ioctl(m_fd, SIOCOUTQ, &n) == 0 ? n : 0;
  }

  int m_fd = -1;
  int m_linkFd = -1;
  tavtest::UnreadBytes m_unread;
  int m_pacing = 0;
};

// Catches what the driver posts and sends to the notify window.
struct Message {
  plat::UINT msg;
  plat::WPARAM wParam;
  plat::LPARAM lParam;
  bool sent;  // SendMessage rather than PostMessage
  bool operator==(const Message& o) const {
    return msg == o.msg && wParam == o.wParam && lParam == o.lParam && sent == o.sent;
  }
};

class MessageCatcher {
 public:
  static plat::HWND Window() { return reinterpret_cast<plat::HWND>(static_cast<std::uintptr_t>(0x1000)); }

  void Attach(CCommDriver& d) {
    LinkMessageSink sink;
    sink.post = [this](plat::HWND, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
      Add({m, w, l, false});
      return true;
    };
    sink.send = [this](plat::HWND, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
      Add({m, w, l, true});
      return plat::LRESULT{0};
    };
    d.SetMessageSink(sink);
    d.SetNotifyWnd(Window());
  }
  std::vector<Message> All() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_msgs;
  }
  std::size_t Count() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_msgs.size();
  }
  // Waits until `n` messages have arrived.
  bool WaitCount(std::size_t n, int realMs = tavtest::kPatienceMs) {
    std::unique_lock<std::mutex> g(m_lock);
    return m_cv.wait_for(g, std::chrono::milliseconds(realMs), [&] { return m_msgs.size() >= n; });
  }
  // Waits for a message with this id and wParam; returns it.
  bool WaitFor(plat::UINT msg, plat::WPARAM w, Message* out = nullptr, int realMs = tavtest::kPatienceMs) {
    std::unique_lock<std::mutex> g(m_lock);
    bool found = m_cv.wait_for(g, std::chrono::milliseconds(realMs), [&] {
      for (const auto& m : m_msgs) {
        if (m.msg == msg && m.wParam == w) {
          if (out) *out = m;
          return true;
        }
      }
      return false;
    });
    return found;
  }
  void Clear() {
    std::lock_guard<std::mutex> g(m_lock);
    m_msgs.clear();
  }

 private:
  // Notifies under the lock: a waiter that sees the message may end the
  // test and destroy the catcher as soon as the lock is free.
  void Add(const Message& m) {
    std::lock_guard<std::mutex> g(m_lock);
    m_msgs.push_back(m);
    m_cv.notify_all();
  }
  std::mutex m_lock;
  std::condition_variable m_cv;
  std::vector<Message> m_msgs;
};

}  // namespace linktest
