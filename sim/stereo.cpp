/*
 * Carries bytes between a simulated System and a program on a socket pair or pseudo-terminal,
 * using one I/O thread. Public calls change or copy the System under mu_, and those that may
 * produce output then wake the thread through a pipe. A round of IoLoop moves the clock, handles a
 * hang-up or reopening, feeds input to the System, writes out its answers and then waits in poll.
 * A second lock, sync_mu_, guards the ticket counters and the record of that wait, by which Sync
 * learns that earlier input was handled. Close must join the thread before it touches the
 * descriptors and the output queue, which the thread otherwise uses without a lock.
 */
#include "sim/stereo.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace sim {
namespace {

constexpr size_t kMaxBacklog = 64 * 1024;  // unread output kept at most

// Adds the flag to those already set. ReadAll depends on it: it reads until the descriptor reports
// EAGAIN and would otherwise block there.
void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// A new pseudo-terminal in raw mode at 38400 baud: its master, a slave
// kept open, and the slave's path.
bool NewPty(int* master_out, int* slave_out, std::string* name_out) {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return false;
  char name[128];
  if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
    close(master);
    return false;
  }
  int slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) {
    close(master);
    return false;
  }
  termios tio{};
  // The mode is set through the slave and belongs to the terminal, so a program that opens the
  // path later finds it raw. CLOCAL ignores modem lines and CREAD enables input. A failure here is
  // tolerated and the terminal is still returned.
  if (tcgetattr(slave, &tio) == 0) {
    cfmakeraw(&tio);
    cfsetispeed(&tio, B38400);
    cfsetospeed(&tio, B38400);
    tio.c_cflag |= CLOCAL | CREAD;
    tcsetattr(slave, TCSANOW, &tio);
  }
  *master_out = master;
  *slave_out = slave;
  *name_out = name;
  return true;
}

}  // namespace

Stereo::Stereo(const Profile& profile) : sys_(profile) {}

Stereo::~Stereo() { Close(); }

// Safe to repeat: without a thread the join is skipped, and closed descriptors are already -1. It
// must not run on the I/O thread, for instance from the OnReopened callback, because a thread
// cannot join itself.
void Stereo::Close() {
  if (io_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      stop_ = true;
    }
    // The thread may be in a poll without time-out, so setting stop_ alone would leave join
    // waiting.
    Wake();
    io_.join();
  }
  for (int* fd : {&fd_, &slave_, &wake_[0], &wake_[1]}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  out_.clear();
  out_pos_ = 0;
  stop_ = false;
  hung_ = false;
  reopen_at_ = -1;
  pty_ = false;
  if (!link_.empty()) unlink(link_.c_str());
  link_.clear();
  {
    std::lock_guard<std::mutex> lock(mu_);
    pty_path_.clear();
  }
  // Nobody waits for a sync any more.
  std::lock_guard<std::mutex> lock(sync_mu_);
  // Levelling the counters satisfies the condition of any Sync still waiting, which then returns
  // instead of running into its time-out.
  sync_done_ = sync_req_;
  sync_cv_.notify_all();
}

// Takes ownership of fd and keep_slave. If the pipe cannot be made, both are closed and fd_ stays
// -1, which is how the callers recognise failure. The fields are filled in before the thread
// starts, since it reads them at once.
void Stereo::Start(int fd, bool packets, int keep_slave) {
  SetNonBlocking(fd);
  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
    close(fd);
    if (keep_slave >= 0) close(keep_slave);
    return;
  }
  fd_ = fd;
  slave_ = keep_slave;
  packets_ = packets;
  {
    std::lock_guard<std::mutex> lock(mu_);
    sys_.set_usb(packets);
    stop_ = false;
  }
  io_ = std::thread([this] { IoLoop(); });
}

int Stereo::OpenSocketPair() {
  Close();
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return -1;
  Start(sv[0], false, -1);
  // After a failed Start the stereo's end is already closed, so just the program's end is left to
  // close.
  return fd_ >= 0 ? sv[1] : (close(sv[1]), -1);
}

int Stereo::OpenUsbSocketPair() {
  Close();
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv) != 0) return -1;
  Start(sv[0], true, -1);
  return fd_ >= 0 ? sv[1] : (close(sv[1]), -1);
}

std::string Stereo::OpenPty(const std::string& link) {
  Close();
  int master = -1, slave = -1;
  std::string name;
  if (!NewPty(&master, &slave, &name)) return {};
  pty_ = true;
  link_ = link;
  // The link is set up before the thread starts, because from then on Reopen may move it on that
  // thread.
  PointLink(name);
  Start(master, false, slave);
  if (fd_ < 0) return {};
  std::lock_guard<std::mutex> lock(mu_);
  pty_path_ = name;
  return name;
}

std::string Stereo::PtyPath() const {
  std::lock_guard<std::mutex> lock(mu_);
  return pty_path_;
}

void Stereo::OnReopened(std::function<void(const std::string& path)> fn) {
  std::lock_guard<std::mutex> lock(mu_);
  reopened_ = std::move(fn);
}

// The link names the terminal: a new link is made beside the old one and
// renamed over it, so that it never names nothing while it moves.
void Stereo::PointLink(const std::string& path) {
  if (link_.empty()) return;
  const std::string fresh = link_ + ".new";
  // A leftover of this name would make symlink fail. The new link sits in the same directory as
  // the old one, so the rename stays within one file system and replaces it in one step.
  unlink(fresh.c_str());
  if (symlink(path.c_str(), fresh.c_str()) == 0 && rename(fresh.c_str(), link_.c_str()) != 0) unlink(fresh.c_str());
}

// Both ends must go: a slave kept open here would keep the terminal alive. The wake pipe stays
// open, so the thread can still be told that time has passed.
void Stereo::HangUp() {
  for (int* fd : {&fd_, &slave_}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  out_.clear();
  out_pos_ = 0;
  hung_ = true;
}

// On failure hung_ and reopen_at_ keep their values, so a later round of IoLoop tries again.
bool Stereo::Reopen() {
  int master = -1, slave = -1;
  std::string name;
  if (!NewPty(&master, &slave, &name)) return false;
  SetNonBlocking(master);
  fd_ = master;
  slave_ = slave;
  hung_ = false;
  reopen_at_ = -1;
  PointLink(name);
  std::function<void(const std::string&)> reopened;
  {
    std::lock_guard<std::mutex> lock(mu_);
    pty_path_ = name;
    // Copied under the lock but called after its release, so the callback can use calls that take
    // mu_, such as PtyPath.
    reopened = reopened_;
  }
  if (reopened) reopened(name);
  return true;
}

void Stereo::Wake() {
  if (wake_[1] >= 0) {
    char c = 1;
    // The pipe does not block. If it is full the write fails harmlessly, since the bytes already
    // in it will wake the thread.
    ssize_t r = write(wake_[1], &c, 1);
    (void)r;
  }
}

// Reads whatever the program wrote; false when the other end is gone.
bool Stereo::ReadAll() {
  uint8_t buf[4096];
  while (true) {
    ssize_t n = packets_ ? recv(fd_, buf, sizeof buf, 0) : read(fd_, buf, sizeof buf);
    if (n > 0) {
      std::lock_guard<std::mutex> lock(mu_);
      if (packets_) sys_.ReceiveUsb(buf, size_t(n));
      else sys_.ReceiveStream(buf, size_t(n));
      continue;
    }
    if (n == 0) return packets_ ? true : slave_ >= 0;  // a pty never ends while we hold the slave
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
}

void Stereo::Flush() {
  {
    // The output is taken under the lock but written without it, so a slow write or the pause
    // below does not hold up other callers.
    std::lock_guard<std::mutex> lock(mu_);
    for (System::Chunk& c : sys_.TakeOutput()) out_.push_back({std::move(c.bytes), c.split});
  }
  // Keep the backlog bounded when nobody reads.
  size_t total = 0;
  for (const Out& o : out_) total += o.bytes.size();
  // Whole entries are dropped from the oldest on, and the last one stays even if it exceeds the
  // limit by itself. With entries of 40, 20 and 10 KiB the total of 70 is over 64, so the first
  // goes and 30 remain. out_pos_ counts into the front entry and must restart with a new one.
  while (total > kMaxBacklog && out_.size() > 1) {
    total -= out_.front().bytes.size();
    out_.erase(out_.begin());
    out_pos_ = 0;
  }
  while (!out_.empty()) {
    Out& o = out_.front();
    if (packets_) {
      // A packet goes out whole or not at all, so no position is kept. A full buffer leaves it
      // queued for a later round, while other errors drop it. MSG_NOSIGNAL turns a closed peer
      // into an error instead of a SIGPIPE.
      ssize_t n = send(fd_, o.bytes.data(), o.bytes.size(), MSG_NOSIGNAL);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      out_.erase(out_.begin());
      continue;
    }
    if (o.split && out_pos_ == 0) {
      // Let the pieces of a split frame travel apart.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ssize_t n = send(fd_, o.bytes.data() + out_pos_, o.bytes.size() - out_pos_, MSG_NOSIGNAL);
    // A pseudo-terminal's master is not a socket, so send fails with ENOTSOCK and write takes
    // over.
    if (n < 0 && errno == ENOTSOCK)
      n = write(fd_, o.bytes.data() + out_pos_, o.bytes.size() - out_pos_);
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
      out_.clear();  // the other end is gone
      out_pos_ = 0;
      return;
    }
    // A write may take part of an entry: if 6 of 10 bytes go out, out_pos_ becomes 6 and the next
    // send offers the last 4.
    out_pos_ += size_t(n);
    if (out_pos_ >= o.bytes.size()) {
      out_.erase(out_.begin());
      out_pos_ = 0;
    }
  }
}

void Stereo::IoLoop() {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  int64_t carry_us = 0;
  bool open = true;
  bool hang = false, reopen = false;
  while (true) {
    uint64_t sync_ticket;
    bool timed;
    {
      std::lock_guard<std::mutex> lock(sync_mu_);
      // Read before any input is. A Sync that raises the counter after this point is not satisfied
      // by this round and waits for the next.
      sync_ticket = sync_req_;
    }
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (stop_) break;
      timed = realtime_ || follow_;
      if (realtime_) {
        auto now = Clock::now();
        // Advance takes whole milliseconds, so the remainder is carried over. At speed 2, 5300 µs
        // of real time give 10600: the stereo moves 10 ms and 600 stay for the next round.
        carry_us += int64_t(double(std::chrono::duration_cast<std::chrono::microseconds>(now - last).count()) * speed_);
        last = now;
        if (carry_us >= 1000) {
          sys_.Advance(carry_us / 1000);
          carry_us %= 1000;
        }
      } else {
        // Keeps the reference point current, so that time spent before real time is switched on is
        // not counted later.
        last = Clock::now();
      }
      if (follow_) {
        // Called with mu_ held, so the supplied clock must not call back into the Stereo. A clock
        // that stands still or goes back leaves the stereo's time where it is.
        int64_t target = follow_();
        if (target > sys_.now()) sys_.Advance(target - sys_.now());
      }
      int64_t down_ms = -1;
      if (sys_.TakeHangUp(&down_ms)) {
        // Timed from the moment it fell due, and the terminal's path goes
        // before the terminal does.
        hang = true;
        pty_path_.clear();
        // With the stereo at 5000 and a down time of 2000, the line returns at 7000. A negative
        // down time, or a transport other than a terminal, gives -1 and the line stays down.
        reopen_at_ = pty_ && down_ms >= 0 ? sys_.now() + down_ms : -1;
      }
      if (hung_) {
        sys_.TakeOutput();  // nothing goes out on a line that is down
        reopen = reopen_at_ >= 0 && sys_.now() >= reopen_at_;
      }
    }
    if (hang) {
      HangUp();
      hang = false;
      open = false;
    }
    if (reopen && Reopen()) open = true;
    reopen = false;
    // Reading comes before flushing, so answers to this input can leave in the same round.
    if (open) open = ReadAll();
    if (!hung_) Flush();
    {
      std::lock_guard<std::mutex> lock(sync_mu_);
      if (sync_done_ < sync_ticket) {
        sync_done_ = sync_ticket;
        sync_cv_.notify_all();
      }
      // Quiet relies on this meaning a wait without time-out and with nothing left to write. A
      // timed wait does not count, as the thread would start a round by itself.
      parked_ = !timed && out_.empty();
      parked_fd_ = open ? fd_ : -1;
      ++parks_;
    }
    // poll ignores a negative descriptor, so with the line gone the thread still waits for its
    // wake-up.
    pollfd fds[2] = {{wake_[0], POLLIN, 0}, {open ? fd_ : -1, POLLIN, 0}};
    if (!out_.empty()) fds[1].events |= POLLOUT;
    // 5 ms keeps a running clock moving, and 50 ms retries output that could not be written.
    // Otherwise the thread sleeps until input or a wake-up.
    poll(fds, 2, timed ? 5 : (out_.empty() || hung_ ? -1 : 50));
    {
      std::lock_guard<std::mutex> lock(sync_mu_);
      parked_ = false;
    }
    if (fds[0].revents & POLLIN) {
      char buf[64];
      // Several wake-ups collapse into one round. None is lost, because the pipe is emptied before
      // the next round looks at the shared state.
      while (read(wake_[0], buf, sizeof buf) > 0) {
      }
    }
    // Unread input puts off the end until it has been read. While a slave is held here, a hang-up
    // report does not end the line.
    if (fds[1].revents & (POLLHUP | POLLERR) && !(fds[1].revents & POLLIN) && slave_ < 0) open = false;
  }
}

void Stereo::Advance(int64_t ms) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    sys_.Advance(ms);
  }
  Wake();
}

int64_t Stereo::Now() const {
  std::lock_guard<std::mutex> lock(mu_);
  return sys_.now();
}

void Stereo::RunInRealTime(bool on, double speed) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    realtime_ = on;
    speed_ = speed > 0 ? speed : 1;
  }
  Wake();
}

// An empty function ends the following.
void Stereo::FollowClock(std::function<int64_t()> now_ms) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    follow_ = std::move(now_ms);
  }
  Wake();
}

void Stereo::InjectFault(const Fault& fault) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    sys_.AddFault(fault);
  }
  Wake();
}

void Stereo::ClearFaults() {
  std::lock_guard<std::mutex> lock(mu_);
  sys_.ClearFaults();
}

void Stereo::SetTrace(TraceFn fn) {
  std::lock_guard<std::mutex> lock(mu_);
  sys_.SetTrace(std::move(fn));
}

// Notes the number of the current wait, polls the same two descriptors without waiting, then
// checks that the number is unchanged. Together these show that nothing was pending and no round
// began in between. A false result merely sends Sync the longer way round.
bool Stereo::Quiet() {
  uint64_t park;
  int fd;
  {
    std::lock_guard<std::mutex> lock(sync_mu_);
    if (!parked_) return false;
    park = parks_;
    fd = parked_fd_;
  }
  // Polling the terminal moves what its layer still holds to where the
  // thread would read it.
  pollfd fds[2] = {{wake_[0], POLLIN, 0}, {fd, POLLIN, 0}};
  if (poll(fds, 2, 0) != 0) return false;
  // Still the same wait: nothing woke the thread meanwhile.
  std::lock_guard<std::mutex> lock(sync_mu_);
  return parked_ && parks_ == park;
}

bool Stereo::Sync(int timeout_ms) {
  if (!io_.joinable()) return false;
  if (Quiet()) return true;
  std::unique_lock<std::mutex> lock(sync_mu_);
  uint64_t ticket = ++sync_req_;
  lock.unlock();
  Wake();
  lock.lock();
  // An I/O round that starts after this ticket reads everything written
  // before the call.
  return sync_cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return sync_done_ >= ticket; });
}

void Stereo::FrontPanel(uint8_t address, uint8_t opcode, const Bytes& params) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    sys_.FrontPanel(Request{address, opcode, params});
  }
  Wake();
}

bool Stereo::CdTray(bool open) {
  bool done = false;
  {
    std::lock_guard<std::mutex> lock(mu_);
    Changer* cd = sys_.cd();
    if (cd && sys_.powered()) {
      // The key toggles, so it is pressed just when the state differs. The tray is read again
      // afterwards because the press may not have moved it.
      if (cd->state().tray_open != open) sys_.FrontPanel(Request{kAddrCd, 0x54, {0, 0}});
      done = cd->state().tray_open == open;
    }
  }
  Wake();
  return done;
}

void Stereo::SetMdInputFlags(int deck, uint8_t flags) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (MdDeck* md = sys_.md(deck)) md->mutable_state().input_flags = flags & 0x30;
  }
  Wake();
}

void Stereo::SetMdInputLock(int deck, bool locked) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (MdDeck* md = sys_.md(deck)) {
      uint8_t& flags = md->mutable_state().input_flags;
      // Leaves the other bit alone: 0x30 becomes 0x20 when locked, and 0x20 becomes 0x30 when the
      // lock is lost.
      flags = locked ? uint8_t(flags & ~0x10) : uint8_t(flags | 0x10);
    }
  }
  Wake();
}

void Stereo::ChangerSynchroError(bool dvd, uint8_t code) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (Changer* changer = dvd ? sys_.dvd() : sys_.cd()) changer->SynchroError(code);
  }
  Wake();
}

bool Stereo::RemoteKey(uint8_t code) { return RemoteRequest(0xC0, {code}); }

bool Stereo::RemoteRequest(uint8_t opcode, const Bytes& params) {
  bool sent;
  {
    std::lock_guard<std::mutex> lock(mu_);
    sent = sys_.RemoteRequest(opcode, params);
  }
  Wake();
  return sent;
}

bool Stereo::RemoteTextRequest(uint8_t kind, uint16_t album, uint16_t track, uint16_t value, uint16_t piece) {
  bool sent;
  {
    std::lock_guard<std::mutex> lock(mu_);
    sent = sys_.RemoteTextRequest(kind, album, track, value, piece);
  }
  Wake();
  return sent;
}

std::vector<Request> Stereo::PcAnswers() const {
  std::lock_guard<std::mutex> lock(mu_);
  return sys_.pc_answers();
}

std::vector<Request> Stereo::TakePcAnswers() {
  std::lock_guard<std::mutex> lock(mu_);
  return sys_.TakePcAnswers();
}

System::PcDisplay Stereo::PcShows() const {
  std::lock_guard<std::mutex> lock(mu_);
  return sys_.pc_display();
}

// Runs from the destructor in Do, while mu_ is still held and even if the caller's function
// throws. It must therefore not lock mu_ itself.
void Stereo::AfterDo() {
  sys_.Settle();
  Wake();
}

bool Stereo::Has(uint8_t address) const {
  std::lock_guard<std::mutex> lock(mu_);
  return sys_.unit(address) != nullptr;
}

bool Stereo::Powered() const {
  std::lock_guard<std::mutex> lock(mu_);
  return sys_.powered();
}

size_t Stereo::FramesHandled() const {
  std::lock_guard<std::mutex> lock(mu_);
  return sys_.frames_handled();
}

bool Stereo::PcAudio() const {
  std::lock_guard<std::mutex> lock(mu_);
  return sys_.pc_audio();
}

MainUnit::State Stereo::Main() const {
  std::lock_guard<std::mutex> lock(mu_);
  // A unit the stereo lacks yields a default state rather than an error, as in the getters below.
  // Has tells the two cases apart.
  return sys_.main() ? sys_.main()->state() : MainUnit::State{};
}

Changer::State Stereo::Cd() const {
  std::lock_guard<std::mutex> lock(mu_);
  return sys_.cd() ? sys_.cd()->state() : Changer::State{};
}

Changer::State Stereo::Dvd() const {
  std::lock_guard<std::mutex> lock(mu_);
  return sys_.dvd() ? sys_.dvd()->state() : Changer::State{};
}

MdDeck::State Stereo::Md(int deck) const {
  std::lock_guard<std::mutex> lock(mu_);
  return sys_.md(deck) ? sys_.md(deck)->state() : MdDeck::State{};
}

sim::Tuner::State Stereo::Tuner() const {
  std::lock_guard<std::mutex> lock(mu_);
  return sys_.tuner() ? sys_.tuner()->state() : sim::Tuner::State{};
}

TimerUnit::State Stereo::Timer() const {
  std::lock_guard<std::mutex> lock(mu_);
  return sys_.timer() ? sys_.timer()->state() : TimerUnit::State{};
}

HdUnit::State Stereo::Hd() const {
  std::lock_guard<std::mutex> lock(mu_);
  return sys_.hd() ? sys_.hd()->state() : HdUnit::State{};
}

}  // namespace sim
