// The pipe pair on a message-preserving socket (SOCK_SEQPACKET): the test
// benches' and the in-process simulator's stand-in for the adapter.
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "link/usb_link.h"

namespace {

class CSocketPipePair final : public CUsbPipePair {
 public:
  explicit CSocketPipePair(int fd) : m_fd(fd) {}
  ~CSocketPipePair() override {
    Close();
    // Close leaves the socket open so that the pair can be opened again; it is closed only here.
    if (m_fd >= 0) ::close(m_fd);
  }

  int Open() override {
    if (m_fd < 0) return -10402;
    if (m_wakeFd < 0) m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wakeFd < 0) return -10402;
    m_bOpen = true;
    return 0;
  }

  void Close() override {
    m_bOpen = false;
    if (m_wakeFd >= 0) {
      ::close(m_wakeFd);
      m_wakeFd = -1;
    }
  }

  bool IsOpen() const override { return m_bOpen; }

  int ReadIn(std::uint8_t* buf, int cap, int timeoutMs) override {
    if (!m_bOpen) return -1;
    pollfd p[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    const int rc = ::poll(p, 2, timeoutMs);
    if (rc < 0) return errno == EINTR ? 0 : -1;
    if (rc == 0) return 0;
    // A wake-up goes before data: the read returns 0 and a waiting message stays in the socket for
    // the next call. Reading the counter resets it, otherwise each later poll would return at
    // once.
    if (p[1].revents & POLLIN) {
      std::uint64_t v;
      [[maybe_unused]] ssize_t r = ::read(m_wakeFd, &v, sizeof v);
      return 0;
    }
    // Also reached when poll reports only a hang-up or an error; recv then tells which by
    // returning 0 or failing.
    const ssize_t n = ::recv(m_fd, buf, static_cast<std::size_t>(cap), MSG_DONTWAIT);
    if (n < 0) return (errno == EAGAIN || errno == EINTR) ? 0 : -1;
    if (n == 0) return -1;  // the other end is gone
    return static_cast<int>(n);
  }

  int WriteOut(const std::uint8_t* bytes, int count) override {
    if (!m_bOpen) return -1;
    // Without MSG_NOSIGNAL, writing after the other end has closed would raise SIGPIPE, which by
    // default ends the process.
    const ssize_t n = ::send(m_fd, bytes, static_cast<std::size_t>(count), MSG_NOSIGNAL);
    return n == count ? 0 : -1;
  }

  // One socket serves both directions, so both pipes share one state. Poll reports hang-up, error
  // and a bad descriptor even when no events are asked for, and with a time-out of 0 it doesn't
  // wait.
  int PipeState(bool /*outPipe*/) override {
    if (m_fd < 0 || !m_bOpen) return kPipeInvalid;
    pollfd p{m_fd, 0, 0};
    if (::poll(&p, 1, 0) < 0) return kPipeFailed;
    return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) ? kPipeFailed : kPipeWorking;
  }

  // The count stays in the descriptor until it is read, so a wake-up given just before ReadIn
  // starts to poll still ends that read.
  void WakeReader() override {
    if (m_wakeFd >= 0) {
      const std::uint64_t one = 1;
      [[maybe_unused]] ssize_t w = ::write(m_wakeFd, &one, sizeof one);
    }
  }

 private:
  int m_fd;
  int m_wakeFd = -1;
  bool m_bOpen = false;
};

}  // namespace

std::unique_ptr<CUsbPipePair> MakeSocketPipePair(int fd) { return std::make_unique<CSocketPipePair>(fd); }
