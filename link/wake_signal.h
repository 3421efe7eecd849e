#pragma once
// A wake-up that one thread gives another waiting in poll(2): an event
// descriptor that becomes readable when signalled and is emptied by the
// waiter before it looks at what it waits for. Signals given before the
// waiter empties it are not lost: the waiter looks afterwards.
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

class CWakeSignal {
 public:
  CWakeSignal() : m_fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
  ~CWakeSignal() {
    if (m_fd >= 0) ::close(m_fd);
  }
  CWakeSignal(const CWakeSignal&) = delete;
  CWakeSignal& operator=(const CWakeSignal&) = delete;

  // The descriptor to poll for POLLIN; -1 when none could be made.
  int Fd() const { return m_fd; }
  void Signal() const {
    const std::uint64_t one = 1;
    if (m_fd < 0) return;
    [[maybe_unused]] const ssize_t w = ::write(m_fd, &one, sizeof one);
  }
  void Drain() const {
    std::uint64_t v;
    if (m_fd < 0) return;
    [[maybe_unused]] const ssize_t r = ::read(m_fd, &v, sizeof v);
  }

 private:
  int m_fd;
};
