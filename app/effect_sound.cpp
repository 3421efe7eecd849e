// Effect sounds: key and event sounds in two patterns, and two loop
// channels that a 500 ms thread timer plays again whenever the sound output
// falls silent. The timer exists from start-up to shut-down; its thread
// timer runs only while a loop channel holds a sound, as a tick without one
// does nothing, so that the idle program is not woken for it.
#include "app/quenday_app.h"
#include "platform/core/trace.h"
#include "platform/ui/app.h"
#include "platform/ui/sound.h"

namespace {

// WAVE resources of sounds 0 to 7 in pattern 1 and pattern 2.
constexpr int kSoundTable[2][CQuendayApp::kSoundCount] = {
    {2343, 2347, 2344, 2346, 2345, 2342, 2341, 2340},
    {2351, 2355, 2352, 2354, 2353, 2350, 2349, 2348},
};

constexpr plat::UINT kResourceFlags = plat::SND_RESOURCE | plat::SND_NODEFAULT | plat::SND_NOWAIT;

bool IsSoundIndex(int index) { return index >= 0 && index < CQuendayApp::kSoundCount; }

// Starts the thread timer when the effect timer exists and a channel holds
// a sound, kills it when not; a running one keeps its beat. It ticks the
// application that started it, which kills it before it goes.
void SyncThreadTimer(CQuendayApp& app) {
  const bool wanted = app.m_bEffectTimer && (IsSoundIndex(app.m_nLoopSound[0]) || IsSoundIndex(app.m_nLoopSound[1]));
  if (wanted && app.m_nEffectTimer == 0) {
    app.m_nEffectTimer =
        plat::SetThreadTimer(CQuendayApp::kEffectTimerMs, [&app](plat::UINT_PTR /*id*/) { app.OnEffectTimer(); });
  } else if (!wanted && app.m_nEffectTimer != 0) {
    plat::KillThreadTimer(app.m_nEffectTimer);
    app.m_nEffectTimer = 0;
  }
}

}  // namespace

int CQuendayApp::EffectSoundResource(int pattern, int index) {
  if ((pattern != 1 && pattern != 2) || !IsSoundIndex(index)) return -1;
  return kSoundTable[pattern - 1][index];
}

int CQuendayApp::PlayEffectSound(int index, int loop, int wait) {
  if (m_bEffectOn == 0 || m_bEffectMuted != 0 || m_nEffectPattern == 0 || !IsSoundIndex(index)) return 0;
  plat::UINT flags = kResourceFlags;
  if (loop != 0) {
    m_nLooping = 1;
    flags |= plat::SND_LOOP | plat::SND_ASYNC;
  } else {
    flags |= wait != 0 ? plat::SND_SYNC : plat::SND_ASYNC;
  }
  const int id = EffectSoundResource(m_nEffectPattern, index);
  if (id == -1) return 0;
  plat::PlaySound(0, plat::SND_PURGE);
  const int result = plat::PlaySound(id, flags) ? 1 : 0;
  m_bLoopPlaying = 0;
  plat::Trace("effect sound %d of pattern %d%s", index, m_nEffectPattern, result != 0 ? "" : " not played");
  return result;
}

int CQuendayApp::StopEffectSound(int /*wait*/) {
  if (m_bEffectOn == 0) return 0;
  m_bLoopPlaying = 0;
  // The layer's stop returns once the output is silent, which covers both
  // the waiting and the non-waiting request.
  const int result = plat::PlaySound(0, plat::SND_PURGE) ? 1 : 0;
  m_nLooping = 0;
  return result;
}

int CQuendayApp::SetLoopSound(int index, int channel) {
  if (!m_bEffectTimer) return 0;
  if (channel != 0 && channel != 1) return 0;
  if (index == -1) {
    m_nLoopSound[static_cast<size_t>(channel)] = -1;
    SyncThreadTimer(*this);
    if (m_bLoopPlaying != 0) {
      m_bLoopPlaying = 0;
      if (m_bEffectOn != 0) return plat::PlaySound(0, plat::SND_PURGE | plat::SND_ASYNC) ? 1 : 0;
    }
    return 0;
  }
  if (!IsSoundIndex(index)) return 0;
  m_nLoopSound[static_cast<size_t>(channel)] = index;
  SyncThreadTimer(*this);
  return 1;
}

int CQuendayApp::GetLoopSound(int channel) const {
  return channel == 0 || channel == 1 ? m_nLoopSound[static_cast<size_t>(channel)] : -1;
}

void CQuendayApp::StartEffectTimer() {
  m_nLoopSound = {-1, -1};
  m_bEffectTimer = true;
  SyncThreadTimer(*this);
}

void CQuendayApp::KillEffectTimer() {
  const bool existed = m_bEffectTimer;
  m_bEffectTimer = false;
  SyncThreadTimer(*this);
  // The end of the program: a sound still playing stops with the timer.
  if (existed) {
    m_bLoopPlaying = 0;
    plat::PlaySound(0, plat::SND_PURGE);
  }
}

void CQuendayApp::OnEffectTimer() {
  const int index = IsSoundIndex(m_nLoopSound[1]) ? m_nLoopSound[1] : m_nLoopSound[0];
  if (m_bEffectOn == 0 || m_bEffectMuted != 0 || m_nEffectPattern == 0 || !IsSoundIndex(index)) return;
  const int id = EffectSoundResource(m_nEffectPattern, index);
  if (id == -1) return;
  // Started only while the output is silent: a playing sound is not cut.
  if (plat::PlaySound(id, kResourceFlags | plat::SND_LOOP | plat::SND_ASYNC | plat::SND_NOSTOP)) m_bLoopPlaying = 1;
}
