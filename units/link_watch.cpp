#include "units/link_watch.h"

#include <algorithm>

#include "link/comm_driver.h"
#include "platform/core/clock.h"
#include "platform/core/trace.h"

CLinkWatch::CLinkWatch(CCommDriver* link, CLinkWatchHost* host) : m_pLink(link), m_pHost(host) { Reset(); }

CLinkWatch::~CLinkWatch() { Stop(); }

void CLinkWatch::Start(CUnitTimers* timers) {
  Stop();
  m_pTimers = timers;
  Schedule();
}

void CLinkWatch::Stop() {
  if (m_pTimers != nullptr && m_timer != 0) m_pTimers->Cancel(m_timer);
  m_timer = 0;
  m_pTimers = nullptr;
}

void CLinkWatch::Wake() { Schedule(); }

bool CLinkWatch::Doubts() const {
  // A stereo that switched itself off is not looked at any more.
  if (m_pLink == nullptr || m_pTimers == nullptr || m_pLink->IsUnitOff()) return false;
  if (m_state == State::kProbing) return true;
  return m_state == State::kAnswering && m_pLink->GetUnanswered() != m_nUnanswered;
}

bool CLinkWatch::Quiet() const {
  return m_pLink->GetUnheardSendAt() == 0 && m_pLink->GetFramesReceived() == m_nFrames &&
         m_pLink->GetUnanswered() == m_nUnanswered && !m_pLink->IsTransportLost();
}

void CLinkWatch::Schedule() {
  if (m_pTimers == nullptr || m_timer != 0 || m_pLink == nullptr) return;
  std::uint32_t next = NextLookInMs();
  if (next == 0) {
    // A lost link is not watched until it is connected again (Reset).
    if (m_state == State::kLost || m_pLink->IsUnitOff()) return;
    // Nothing due: the watch sleeps until the link tells of a frame out or
    // in, or of its line; what came before it was told is looked at now.
    m_pLink->ArmWake();
    if (Quiet()) return;
    next = 1;
  }
  m_timer = m_pTimers->StartOneShot(next, [this] {
    m_timer = 0;
    Tick();
    Schedule();
  });
}

std::uint32_t CLinkWatch::NextLookInMs() const {
  if (m_pLink == nullptr || m_state == State::kLost || m_pLink->IsUnitOff()) return 0;
  const std::uint64_t now = plat::GetTickCount64();
  const std::uint64_t never = ~std::uint64_t{0};
  std::uint64_t next = never;
  auto due = [&](std::uint64_t at) { next = std::min(next, std::max(at, now + 1)); };
  if (m_state == State::kAnswering) {
    if (const std::uint64_t since = m_pLink->GetUnheardSendAt(); since != 0) due(since + kSilenceMs);
    if (m_bReportsExpected) due(m_lastFrameAt + kSilenceMs);
  } else if (m_state == State::kProbing) {
    due(m_probeAt + kSilenceMs);
    due(m_lastProbeAt + kProbeEveryMs);
  }
  if (next == never) return 0;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(next - now, kTickMs));
}

void CLinkWatch::Reset() {
  m_state = State::kAnswering;
  m_lastFrameAt = plat::GetTickCount64();
  if (m_pLink == nullptr) return;
  m_nFrames = m_pLink->GetFramesReceived();
  m_nUnanswered = m_pLink->GetUnanswered();
  m_bReportsExpected = false;
  Schedule();
}

void CLinkWatch::StartProbe(std::uint64_t now) {
  plat::Trace("link watch: no answer from the stereo; probing");
  m_state = State::kProbing;
  m_probeAt = m_lastProbeAt = now;
  m_pLink->SendProbe();
}

void CLinkWatch::Lose(bool hungUp) {
  plat::Trace(hungUp ? "link watch: the line hung up" : "link watch: the stereo does not answer");
  m_state = State::kLost;
  if (m_pHost != nullptr) m_pHost->OnLinkLost(hungUp);
}

void CLinkWatch::Tick() {
  // A stereo that switched itself off says so, and the program ends.
  if (m_pLink == nullptr || m_bInTick || m_state == State::kLost || m_pLink->IsUnitOff()) return;
  struct InTick {
    bool& flag;
    ~InTick() { flag = false; }
  } inTick{m_bInTick};
  m_bInTick = true;

  const std::uint64_t now = plat::GetTickCount64();
  const std::uint32_t frames = m_pLink->GetFramesReceived();
  const bool heard = frames != m_nFrames;
  if (heard) {
    m_nFrames = frames;
    // When the frame came, not when the watch looked.
    m_lastFrameAt = std::max(m_lastFrameAt, std::min(m_pLink->GetLastHeardAt(), now));
  }
  const std::uint32_t unanswered = m_pLink->GetUnanswered();
  const bool unansweredNow = unanswered != m_nUnanswered;
  m_nUnanswered = unanswered;
  // The first frame sent since the stereo was last heard, when it went out.
  const std::uint64_t unheardSince = m_pLink->GetUnheardSendAt();

  if (m_pLink->IsTransportLost()) {
    Lose(true);
    return;
  }
  if (m_state == State::kProbing) {
    if (heard) {
      plat::Trace("link watch: the stereo answers again");
      m_state = State::kAnswering;
      if (m_pHost != nullptr) m_pHost->OnLinkAnswered();
    } else if (now - m_probeAt >= kSilenceMs) {
      Lose(false);
    } else if (now - m_lastProbeAt >= kProbeEveryMs) {
      m_lastProbeAt = now;
      m_pLink->SendProbe();
    }
    return;
  }
  // A request that went unanswered is probed even when other frames came
  // meanwhile: only its own unit may have fallen silent.
  m_bReportsExpected = m_pHost != nullptr && m_pHost->ExpectsReports();
  if (unansweredNow || (unheardSince != 0 && now >= unheardSince + kSilenceMs) ||
      (m_bReportsExpected && now >= m_lastFrameAt + kSilenceMs))
    StartProbe(now);
}
