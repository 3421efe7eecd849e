#pragma once
// The simulated stereo as the far end of the program's link, seen from the
// rigs, so that no test measures how fast the machine is:
//
// - StereoWatch: whether the stereo has caught up with the program (it has
//   handled every byte the program wrote, and the program has read every
//   byte it wrote). While it lives, the test clocks (FastClock) move only
//   when it has.
// - ReportMarker: a report the stereo sends after everything it has to say,
//   which the rig takes out before the models see it: once the marker has
//   been routed, so has every report before it.
// - Drain: routes until the stereo and the program have nothing more to say
//   to each other; CatchUp, as near as rigs get whose reports the program
//   routes itself.
//
// Header only, without the test framework: the benchmarks share the rigs.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "link/comm_driver.h"
#include "link/wire.h"
#include "sim/stereo.h"
#include "tests/common/test_util.h"

namespace tavtest {

class StereoWatch {
 public:
  // A stereo on a pseudo-terminal; `ptyPath` is the terminal the program
  // opens. The watch keeps a descriptor of its own there, which it only
  // polls.
  StereoWatch(sim::Stereo& stereo, const std::string& ptyPath)
      : m_stereo(&stereo), m_fd(::open(ptyPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {
    m_id = ClockPacing::Add([this] { return CaughtUp(); });
  }
  // A stereo on a socket pair; `programEnd` is the program's end.
  StereoWatch(sim::Stereo& stereo, int programEnd)
      : m_stereo(&stereo), m_fd(::fcntl(programEnd, F_DUPFD_CLOEXEC, 0)) {
    m_id = ClockPacing::Add([this] { return CaughtUp(); });
  }
  ~StereoWatch() {
    ClockPacing::Remove(m_id);
    if (m_fd >= 0) ::close(m_fd);
  }
  StereoWatch(const StereoWatch&) = delete;
  StereoWatch& operator=(const StereoWatch&) = delete;

  // Nothing is on its way: the stereo has handled what the program wrote
  // and written its answers, and the program has read them (or has not
  // read for a while: UnreadBytes). A stereo that hung up has nothing more
  // to send.
  bool CaughtUp() {
    if (m_fd < 0) {
      // Without a descriptor of its own the watch knows only the stereo's
      // side (a closed stereo has nothing to say).
      m_stereo->Sync();
      return true;
    }
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return true;
    if (!m_stereo->Sync()) return false;
    // Polling the terminal moves what the terminal layer still holds to
    // where the program reads it, and counted.
    ::poll(&p, 1, 0);
    int unread = 0;
    if (::ioctl(m_fd, FIONREAD, &unread) != 0) unread = 0;
    return !m_unread.StillAwaited(unread);
  }

 private:
  sim::Stereo* m_stereo;
  int m_fd;
  UnreadBytes m_unread;
  int m_id = 0;
};

class ReportMarker {
 public:
  // The main unit's status report, with a first byte no status has, the
  // marker's sequence number in its last two.
  static constexpr DeviceEventCode kCode = MakeDeviceEventCode(unit::ReplyAddress(unit::kMainUnit), 0x70);
  static constexpr std::uint8_t kTag0 = 0xFF, kTag1 = 0xA5;

  // Has the stereo send the next marker after what it has to say now;
  // false when the program would not get it (the stereo or its main unit
  // off or missing, the line dropping or delaying its bytes, the link down,
  // reports not posted).
  bool Send(sim::Stereo& stereo, const CCommDriver& driver) {
    if (!stereo.Powered() || !stereo.Has(unit::kMainUnit) || !driver.IsConnected() || driver.GetEventMode() == 0 ||
        driver.IsUnitOff() || (driver.GetEventMask() & presence::kMainUnit) == 0 ||
        driver.IsFiltered(unit::ReplyAddress(unit::kMainUnit), static_cast<std::uint8_t>(kCode)))
      return false;
    // A marker sent into a line that loses or holds back the stereo's bytes
    // would not arrive: the watch alone tells when such a line is quiet.
    bool lineFaulted = false;
    stereo.Do([&](sim::System& s) { lineFaulted = s.LineFaulted(); });
    if (lineFaulted) return false;
    const std::uint16_t sequence = ++m_sent;
    stereo.Do([&](sim::System& s) {
      s.Settle();  // whatever changed goes out before the marker
      s.EmitReport(*s.main(), static_cast<std::uint8_t>(kCode),
                   {kTag0, kTag1, static_cast<std::uint8_t>(sequence & 0xFF), static_cast<std::uint8_t>(sequence >> 8)});
    });
    return true;
  }
  // True for a marker, which the rig then routes no further.
  bool Take(DeviceEventCode code, std::uint32_t param) {
    if (code != kCode || (param & 0xFFFF) != (kTag1 << 8 | kTag0)) return false;
    m_seen = static_cast<std::uint16_t>(param >> 16);
    return true;
  }
  // The last marker sent has been routed.
  bool Arrived() const { return m_seen == m_sent; }

 private:
  std::uint16_t m_sent = 0;
  std::uint16_t m_seen = 0;
};

// For rigs whose reports go through the program's own routing, where no
// marker can pass: hands on what has arrived (`handle`: a pump's queued
// messages) until the stereo and the program have caught up with each
// other, rounds going on while the program sent the stereo something
// during the last. A report the link's threads hold at that moment is
// handled on a later turn. False when a loaded machine's patience ran out.
inline bool CatchUp(sim::Stereo& stereo, StereoWatch& watch, const std::function<void()>& handle) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
  for (;;) {
    handle();
    stereo.Sync();
    const std::size_t heard = stereo.FramesHandled();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (!WaitUntil(
            [&] {
              handle();
              return watch.CaughtUp();
            },
            static_cast<int>(std::max<std::int64_t>(left.count(), 0))))
      return false;
    handle();
    stereo.Sync();
    if (stereo.FramesHandled() == heard) return true;
  }
}

// Lets everything on its way arrive and be handled: `route` hands on what
// has arrived. A round ends when the marker sent after all the stereo had to
// say has been routed (or, where no marker can reach the program, when the
// stereo has caught up); rounds go on while the program sent the stereo
// something during the last. When that takes longer than a loaded machine
// needs, the test program ends, saying what it waited for: nothing the test
// then checks would mean anything.
inline void Drain(sim::Stereo& stereo, const CCommDriver& driver, StereoWatch& watch, ReportMarker& marker,
                  const std::function<void()>& route) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
  auto left = [&] {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::int64_t>(ms.count(), 0));
  };
  for (;;) {
    route();
    stereo.Sync();
    const std::size_t heard = stereo.FramesHandled();
    bool arrived;
    if (marker.Send(stereo, driver)) {
      arrived = WaitUntil(
          [&] {
            route();
            return marker.Arrived();
          },
          left());
    } else {
      arrived = WaitUntil([&] { return watch.CaughtUp(); }, left());
      route();
    }
    if (!arrived) {
      std::fprintf(stderr, "the stereo's reports were not all routed within %d s\n", kPatienceMs / 1000);
      std::abort();
    }
    stereo.Sync();
    if (stereo.FramesHandled() == heard) return;
  }
}

// Opens the stereo's terminal, watches it with `watch` and names it the
// program's COM1 (TAVREL_COM1). Returns the terminal's path, empty when
// none could be opened (then nothing else is done).
inline std::string PutOnCom1(sim::Stereo& stereo, std::unique_ptr<StereoWatch>& watch) {
  const std::string path = stereo.OpenPty();
  if (path.empty()) return path;
  watch = std::make_unique<StereoWatch>(stereo, path);
  ::setenv("TAVREL_COM1", path.c_str(), 1);
  return path;
}

}  // namespace tavtest
