/*
 * Carries frames over a terminal held for exclusive use. Open configures the line, creates the
 * queue and the wake-up descriptor, and only then starts the reader thread, which assembles
 * received bytes into frames and queues them for Read. Write runs on the caller's thread, one
 * writer at a time, and spaces frames by the time of the line's last traffic, which the reader
 * updates too. Close, and an Open that fails once the port is held, go through ReleaseAll, which
 * stops the thread before releasing what it uses.
 */
#include "link/serial_link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "link/link_notice.h"
#include "link/wake_signal.h"
#include "platform/core/clock.h"
#include "platform/core/devices.h"
#include "platform/core/sync.h"
#include "platform/core/thread.h"

namespace {

constexpr const char* kSerialStartEventName = "Read Thead Start";
constexpr const char* kSerialSendMutexName = "Send Mutex";

// Raw 38400 8N1, no flow control, modem lines left alone on close.
bool ConfigureLine(int fd) {
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) return false;
  cfmakeraw(&tio);
  // With IXON set, received bytes 0x11 and 0x13 would be taken as flow control and lost from the
  // data.
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | PARMRK);
  tio.c_iflag |= IGNBRK;
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS | HUPCL);
  tio.c_cflag |= CS8 | CREAD | CLOCAL;
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (cfsetispeed(&tio, B38400) != 0 || cfsetospeed(&tio, B38400) != 0) return false;
  return tcsetattr(fd, TCSANOW, &tio) == 0;
}

}  // namespace

CSerialLink::CSerialLink() = default;

CSerialLink::~CSerialLink() {
  if (IsOpen()) Close();
}

int CSerialLink::Open(int port) {
  if (port < 1 || port > 4) return lres::kSerialBadPort;
  if (IsOpen()) Close();
  const std::string path = plat::ComPortPath(port);
  if (path.empty()) return lres::kSerialOpen;

  // O_NONBLOCK keeps the open from waiting for a carrier and stays in force afterwards; the
  // time-out in Write relies on it.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return lres::kSerialOpen;
  // Not shared: a second opener (this program or another) is refused.
  if (!isatty(fd) || flock(fd, LOCK_EX | LOCK_NB) != 0 || !ConfigureLine(fd)) {
    ::close(fd);
    return lres::kSerialOpen;
  }
  m_fd = fd;
  m_bLost = false;
  // Zero means no traffic yet, so the first Write waits the full pause.
  m_lineLastMs = 0;
  SetDtr(false);
  tcflush(m_fd, TCIFLUSH);

  m_pQueue.reset(new (std::nothrow) CFrameQueue());
  m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (!m_pQueue || m_wakeFd < 0) {
    ReleaseAll();
    return lres::kSerialQueue;
  }
  m_mtxSend = plat::CreateMutex(false, kSerialSendMutexName);
  m_pThread = std::make_unique<plat::Thread>();
  // The reader uses m_fd, m_wakeFd and m_pQueue at once, so all three must be set before it
  // starts.
  if (!m_mtxSend ||
      !m_pThread->StartConfirmed(kSerialStartEventName, [this](plat::Thread& self) { ReaderThread(self); },
                                 kThreadStartTimeoutMs)) {
    ShowLinkNotice(linktext::kSerialThreadStart);
    ReleaseAll();
    return lres::kSerialThreadStart;
  }
  return lres::kOk;
}

void CSerialLink::ReleaseAll() {
  if (m_pThread) {
    // The stop flag is set before the wake-up: a reader woken first could find no stop and go back
    // to a poll without time-out.
    m_pThread->RequestStop();
    if (m_wakeFd >= 0) {
      const std::uint64_t one = 1;
      [[maybe_unused]] ssize_t w = ::write(m_wakeFd, &one, sizeof one);
    }
    if (m_pThread->Joinable()) m_pThread->JoinPumping();
    m_pThread.reset();
  }
  if (m_fd >= 0) {
    // HUPCL is off, so closing would not drop DTR by itself.
    SetDtr(false);
    ::close(m_fd);
    m_fd = -1;
  }
  if (m_wakeFd >= 0) {
    ::close(m_wakeFd);
    m_wakeFd = -1;
  }
  m_pQueue.reset();
  m_mtxSend.reset();
}

int CSerialLink::Close() {
  if (!IsOpen()) return lres::kSerialNotOpen;
  tcflush(m_fd, TCIFLUSH);
  ReleaseAll();
  return lres::kOk;
}

std::uint32_t CSerialLink::PauseLeftMs(std::uint64_t lineLastMs, std::uint64_t nowMs) {
  // A last time later than now, as after a clock set back, also gets the full pause. Otherwise 3
  // ms of quiet leaves kWritePauseMs - 3.
  if (lineLastMs == 0 || lineLastMs > nowMs) return kWritePauseMs;
  const std::uint64_t quiet = nowMs - lineLastMs;
  return quiet >= kWritePauseMs ? 0 : static_cast<std::uint32_t>(kWritePauseMs - quiet);
}

int CSerialLink::Write(const std::uint8_t* bytes, int count) {
  if (!IsOpen() || !m_mtxSend) return lres::kSerialNotOpen;
  // Held through the pause and the whole write, so two callers' frames neither mix nor follow each
  // other too closely.
  plat::MutexLock lock(*m_mtxSend, kSendLockTimeoutMs);
  if (!lock.Locked()) return lres::kSerialSendLock;
  // The frames are spaced on the line: the pause runs from the line's last
  // bytes, so what the program did since an answer arrived counts towards it.
  if (const std::uint32_t left = PauseLeftMs(m_lineLastMs.load(), plat::CurrentClock().NowMs()); left > 0)
    plat::Sleep(left);

  // One deadline covers the whole buffer, however many partial writes it takes; the lock wait and
  // the pause do not count.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
  int done = 0;
  while (done < count) {
    const ssize_t n = ::write(m_fd, bytes + done, static_cast<std::size_t>(count - done));
    if (n > 0) {
      done += static_cast<int>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return lres::kSerialWrite;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return lres::kSerialWrite;
    // The output buffer is full: wait for room, but no longer than the time left. A time-out here
    // returns to the loop, which tries one more write before giving up.
    pollfd p{m_fd, POLLOUT, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return lres::kSerialWrite;
  }
  m_lineLastMs = plat::CurrentClock().NowMs();
  return lres::kOk;
}

// Does not wait: 0 means that no whole frame is queued. `out` needs room for a full CFrameQueue
// slot.
int CSerialLink::Read(std::uint8_t* out) {
  if (!IsOpen() || !m_pQueue) return lres::kSerialNotOpen;
  return m_pQueue->Take(out);
}

void CSerialLink::SetDtr(bool on) {
  if (m_fd < 0) return;
  int bits = TIOCM_DTR;
  // A pseudo-terminal has no modem lines and refuses this; that is no error.
  [[maybe_unused]] int rc = ::ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &bits);
}

// Blocks the caller for about 1.4 seconds: three DTR pulses of 200 ms, then 800 ms with the line
// low.
void CSerialLink::ResetUnit() {
  for (int i = 0; i < 3; ++i) {
    SetDtr(false);
    plat::Sleep(100);
    SetDtr(true);
    plat::Sleep(100);
  }
  SetDtr(false);
  plat::Sleep(800);
}

void CSerialLink::ReaderThread(plat::Thread& self) {
  self.SignalStarted();
  // Lives outside the loop so that its state carries over from one read to the next.
  CFrameAssembler assembler;
  std::uint8_t buf[512];
  for (;;) {
    if (self.StopRequested()) {
      self.ClearStop();
      return;
    }
    pollfd p[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    const int rc = ::poll(p, 2, -1);  // Close writes the wake-up descriptor
    if (rc <= 0) continue;  // time-out or interrupted: look at the stop flag again
    if (p[1].revents & POLLIN) {
      std::uint64_t v;
      // Reading resets the eventfd counter; left unread, it would make every later poll return at
      // once.
      [[maybe_unused]] ssize_t r = ::read(m_wakeFd, &v, sizeof v);
      continue;
    }
    bool lost = (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    if (p[0].revents & POLLIN) {
      const ssize_t n = ::read(m_fd, buf, sizeof buf);
      if (n > 0) {
        m_lineLastMs = plat::CurrentClock().NowMs();
        lost = false;  // what is still buffered comes first
        bool queued = false;
        assembler.Feed(buf, static_cast<std::size_t>(n), [this, &queued](const std::uint8_t* frame, int len) {
          m_pQueue->Push(frame, len);
          queued = true;
        });
        // One notice per read, however many frames it completed, so the receiver must empty the
        // queue each time. The callback runs on this thread and takes precedence over the signal.
        if (queued && m_onArrival) m_onArrival();
        else if (queued && m_pArrival) m_pArrival->Signal();
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        lost = true;  // a terminal whose other end closed reads as an error
      }
    }
    if (lost) {
      // The terminal hung up or failed: the driver is told, and the thread
      // waits for its stop without touching the terminal again.
      m_bLost = true;
      // Signalled after m_bLost is set, so a waiter woken by it already sees the loss.
      if (m_pArrival) m_pArrival->Signal();
      pollfd w{m_wakeFd, POLLIN, 0};
      // The counter is left unread here; the stop check at the top of the outer loop ends the
      // thread.
      while (!self.StopRequested() && ::poll(&w, 1, -1) < 0 && errno == EINTR) {
      }
    }
  }
}
