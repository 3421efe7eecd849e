#pragma once
// The simulated stereo for tests and for the stereo-sim program: a System
// (system.h) behind a transport, served by an I/O thread.
//
//   sim::Stereo s(sim::Profile::Named("k704vt"));
//   int fd = s.OpenSocketPair();        // or s.OpenPty() / s.OpenUsbSocketPair()
//   ... write requests to fd, read replies and reports from it ...
//   s.Advance(1000);                    // one second passes for the stereo
//   s.InjectFault(sim::Fault::Late(0xB0, 0x0F));
//   auto md = s.Md(0);                  // a copy of MD-A's state
//   s.RemoteKey(16);                    // the remote asks the PC to play
//   s.Sync(); auto a = s.PcAnswers();   // what the PC sent back to 0x0A
//
// Time: by default the stereo's clock moves only when Advance() is called
// (nothing in a test waits in real time); RunInRealTime() lets it follow
// the wall clock (the program does that), FollowClock() lets it follow any
// clock the caller supplies, checked every few milliseconds.
//
// Every call is thread-safe. The trace function is called on the I/O
// thread (or the caller's) with the stereo's lock held: it must not call
// back into the Stereo.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "sim/changer.h"
#include "sim/hd_unit.h"
#include "sim/main_unit.h"
#include "sim/md_deck.h"
#include "sim/system.h"
#include "sim/timer_unit.h"
#include "sim/tuner.h"

namespace sim {

class Stereo {
 public:
  explicit Stereo(const Profile& profile);
  ~Stereo();
  Stereo(const Stereo&) = delete;
  Stereo& operator=(const Stereo&) = delete;

  // --- Transports (one at a time; opening one closes the one before) ---
  // A byte stream like a COM port. Returns the program's end, which the
  // caller owns and closes; -1 on failure.
  int OpenSocketPair();
  // The USB adapter: a datagram socket pair, one frame or control frame
  // per write and per read, as the adapter's pipes carry them.
  int OpenUsbSocketPair();
  // A pseudo-terminal in raw mode; returns the slave's path ("" on
  // failure). The stereo keeps a slave open so that the program may close
  // and reopen the port. With `link`, a symbolic link of that name points
  // at the terminal, also at the one a hang-up's end opens (the way a
  // device's fixed name follows a cable plugged in again).
  std::string OpenPty(const std::string& link = {});
  // The terminal's path now ("" while the line is hung up).
  std::string PtyPath() const;
  // Called on the I/O thread each time a new terminal opened after a
  // hang-up, with its path.
  void OnReopened(std::function<void(const std::string& path)> fn);
  void Close();

  // --- Time ---
  void Advance(int64_t ms);
  int64_t Now() const;
  // `speed` times faster than real time (journeys through long recordings).
  void RunInRealTime(bool on = true, double speed = 1);
  void FollowClock(std::function<int64_t()> now_ms);

  // --- Faults, trace ---
  void InjectFault(const Fault& fault);
  void ClearFaults();
  void SetTrace(TraceFn fn);

  // Waits until everything written to the socket pair so far has been
  // handled and every answer written out; false on time-out. (Over a
  // pseudo-terminal the terminal layer may still hold bytes.) A stereo
  // whose I/O thread waits with nothing to write, no clock to follow, and
  // nothing to read or to wake it has handled everything: it answers at
  // once, without a round of that thread.
  bool Sync(int timeout_ms = 5000);

  // A key or request given on the stereo itself (no reply to the PC).
  void FrontPanel(uint8_t address, uint8_t opcode, const Bytes& params = {});

  // The CD changer's open/close key, pressed only when the tray is not
  // already so (false without a CD changer or power). Discs are taken out
  // and put in through Do: s.cd()->TakeOut(slot), s.cd()->PutIn(slot, disc).
  bool CdTray(bool open);

  // The signal at an MD deck's input (status byte 10 bits): 0x10 the
  // digital input has no lock, 0x20 it carries data that may not be
  // recorded; 0 a clean signal.
  void SetMdInputFlags(int deck, uint8_t flags);
  // Only the lock of that input: locked clears flag 0x10, else sets it.
  void SetMdInputLock(int deck, bool locked);
  // A synchro-recording error of the CD (or DVD) changer (Changer::SynchroError).
  void ChangerSynchroError(bool dvd, uint8_t code);

  // --- The stereo's remote control driving the PC (the PC function) ---
  // Requests from 0x02 to the PC (see System); false when none was sent.
  bool RemoteKey(uint8_t code);
  bool RemoteRequest(uint8_t opcode, const Bytes& params = {});
  bool RemoteTextRequest(uint8_t kind, uint16_t album, uint16_t track, uint16_t value, uint16_t piece);
  // The PC's frames to 0x0A so far (Take empties the list), and what they
  // show on the stereo's display. Call Sync() first.
  std::vector<Request> PcAnswers() const;
  std::vector<Request> TakePcAnswers();
  System::PcDisplay PcShows() const;

  // --- State (copies taken under the lock) ---
  bool Has(uint8_t address) const;
  bool Powered() const;
  size_t FramesHandled() const;
  bool PcAudio() const;
  MainUnit::State Main() const;
  Changer::State Cd() const;
  Changer::State Dvd() const;
  MdDeck::State Md(int deck = 0) const;
  sim::Tuner::State Tuner() const;
  TimerUnit::State Timer() const;
  HdUnit::State Hd() const;

  // Runs f(System&) under the lock (to set state directly), then lets the
  // units report what changed.
  template <class F>
  auto Do(F&& f) {
    struct Done {
      Stereo* s;
      ~Done() { s->AfterDo(); }
    };
    std::lock_guard<std::mutex> lock(mu_);
    Done done{this};
    return f(sys_);
  }

 private:
  void Start(int fd, bool packets, int keep_slave);
  void IoLoop();
  // Whether the I/O thread waits as Sync describes.
  bool Quiet();
  // The line's hang-up and its end (I/O thread).
  void HangUp();
  bool Reopen();
  void PointLink(const std::string& path);
  void Wake();
  void AfterDo();
  bool ReadAll();
  void Flush();

  mutable std::mutex mu_;
  System sys_;
  int fd_ = -1;
  int slave_ = -1;
  bool packets_ = false;
  bool pty_ = false;
  std::string link_;
  std::string pty_path_;       // under mu_
  std::function<void(const std::string&)> reopened_;  // under mu_
  bool hung_ = false;          // I/O thread only
  int64_t reopen_at_ = -1;     // stereo time, -1 never; I/O thread only
  int wake_[2] = {-1, -1};
  std::thread io_;
  bool stop_ = false;
  bool realtime_ = false;
  double speed_ = 1;
  std::function<int64_t()> follow_;

  // Output not yet written (I/O thread only).
  struct Out {
    Bytes bytes;
    bool split;
  };
  std::vector<Out> out_;
  size_t out_pos_ = 0;

  std::mutex sync_mu_;
  std::condition_variable sync_cv_;
  uint64_t sync_req_ = 0, sync_done_ = 0;
  // The I/O thread's wait for its wake-up or for input on parked_fd_ (-1
  // none) alone (under sync_mu_); each such wait counts in parks_.
  bool parked_ = false;
  int parked_fd_ = -1;
  uint64_t parks_ = 0;
};

}  // namespace sim
