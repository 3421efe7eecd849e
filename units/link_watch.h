#pragma once
// CLinkWatch: tells when the stereo stops answering, and when it answers
// again.
//
// A look (Tick, on the user-interface thread) reads what the link keeps
// (link/comm_driver.h): the frames received, the requests left unanswered
// after their resend, and whether the transport hung up. The watch looks
// once a second while something is due (a frame sent waits to be answered,
// a deck reports, a probe runs), and sooner when a time-out ends before
// then; at rest it sleeps, and the link wakes it (CCommDriver::ArmWake)
// when a frame goes out or comes in or its line is lost, so that the idle
// program wakes for nothing.
//
// - A line that hung up or failed is lost at once.
// - A request that went unanswered after its resend, nothing heard for a
//   request's time-out after a frame was sent (a key such as Play, which
//   the stereo answers only with reports), or a silence of a request's
//   time-out while the stereo reports on its own (a deck plays or records
//   and tells its time every second), has the watch probe the stereo, as a
//   request is resent once (again every kProbeEveryMs, so that a stereo
//   back within the time-out is heard even when it has nothing to report).
//   A frame coming back within another time-out means the stereo answers
//   again; none means the link is lost. A silence is thus told in the time
//   a request takes to fail: a time-out and one resend, counted from the
//   moment the frame went out (the link notes it), the looks falling on
//   the moments these time-outs end.
//
// At rest nothing goes to the stereo and nothing comes from it, so a stereo
// that falls silent then is not seen until the user's first action sends it
// something: that action is told within the same two time-outs.
//
// The host ends what runs and tells the user when the link is lost, and
// reads what changed while the stereo was silent when it answers again. A
// lost link stays lost until the host connected again (Reset).
#include <cstdint>

#include "link/command_transaction.h"
#include "units/unit_timer.h"

class CCommDriver;

class CLinkWatchHost {
 public:
  virtual ~CLinkWatchHost() = default;
  // Whether the stereo reports on its own now, every second at least (a
  // deck plays or records).
  virtual bool ExpectsReports() = 0;
  // The link is lost: `hungUp` when its line hung up or failed, else the
  // stereo fell silent.
  virtual void OnLinkLost(bool hungUp) = 0;
  // The stereo answered the probe of a silence: it answers again.
  virtual void OnLinkAnswered() = 0;
};

class CLinkWatch {
 public:
  enum class State { kAnswering, kProbing, kLost };
  static constexpr std::uint32_t kTickMs = 1000;
  // A request's time-out (command_transaction.h): the silence that counts
  // as an unanswered request, and the wait for the probe's answer.
  static constexpr std::uint32_t kSilenceMs = cmdtx::kReplyTimeoutMs;
  static constexpr std::uint32_t kProbeEveryMs = 2000;

  // Neither is owned; both outlive the watch.
  CLinkWatch(CCommDriver* link, CLinkWatchHost* host);
  ~CLinkWatch();
  CLinkWatch(const CLinkWatch&) = delete;
  CLinkWatch& operator=(const CLinkWatch&) = delete;

  // Looks on these timers from now on (not owned): every kTickMs, and
  // sooner when a time-out or a probe falls due before then.
  void Start(CUnitTimers* timers);
  void Stop();
  // One look (the timer's; tests call it with a clock they drive).
  void Tick();
  // The link told of a frame or of its line (on the user-interface thread):
  // a sleeping watch looks again.
  void Wake();
  // How long until the next look is due (1 to kTickMs); 0 when none is:
  // the watch sleeps until woken.
  std::uint32_t NextLookInMs() const;
  State GetState() const { return m_state; }
  // Whether a verdict is coming: the watch probes a silence, or a request
  // went unanswered since its last look (the next look probes it). Either
  // ends in OnLinkAnswered or OnLinkLost.
  bool Doubts() const;
  // The link was connected again: it answers, and what it counted so far
  // is the new start.
  void Reset();

 private:
  void Schedule();
  bool Quiet() const;  // nothing changed on the link since the last look
  void StartProbe(std::uint64_t now);
  void Lose(bool hungUp);

  CCommDriver* m_pLink;
  CLinkWatchHost* m_pHost;
  CUnitTimers* m_pTimers = nullptr;
  CUnitTimers::TimerId m_timer = 0;
  State m_state = State::kAnswering;
  std::uint32_t m_nFrames = 0;
  std::uint32_t m_nUnanswered = 0;
  std::uint64_t m_lastFrameAt = 0;
  bool m_bReportsExpected = false;  // the host's answer at the last look
  std::uint64_t m_probeAt = 0;      // the first probe of this silence
  std::uint64_t m_lastProbeAt = 0;
  bool m_bInTick = false;  // the host's handlers pump messages
};
