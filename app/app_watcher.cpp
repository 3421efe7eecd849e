// The watcher of the maker's other device programs.
#include "app/app_watcher.h"

#include <chrono>

#include "link/program_messages.h"
#include "app/quenday_app.h"
#include "platform/core/instance_lock.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/ui/app.h"
#include "platform/ui/shell.h"

namespace {

std::string Setting(const std::string& name) { return plat::GetProfileString(appsec::kConfiguration, name, ""); }

}  // namespace

CAppWatcher::CAppWatcher(CQuendayApp* app) : m_pApp(app) {
  LoadSettings();
  // No thread runs when no program is found. StartWatch fails only if the new thread does not
  // report within 5 seconds; StopWatch then joins it.
  if (FindPrograms() && !StartWatch()) StopWatch();
}

CAppWatcher::~CAppWatcher() {
  StopWatch();
  // The thread copies m_alive, so it must be joined before this reset. Tasks still queued then
  // find their weak pointer expired and leave the destroyed watcher alone.
  m_alive.reset();
  m_programs = {};
}

void CAppWatcher::LoadSettings() {
  m_programs = {};
  m_nEntries = 0;
  // Without the settings section the count stays 0, and GetRunningIndex tests no entry.
  if (!plat::RegKeyExists(plat::HKCU, plat::ProfileKey() + "\\" + appsec::kConfiguration)) return;
  for (int n = 1; n <= kEntries; ++n) {
    WatchedProgram& p = m_programs[n - 1];
    const std::string k = std::to_string(n);
    p.regKey = Setting("QVXREG" + k);
    p.valueName = Setting("QVXVALUE" + k);
    p.displayName = Setting("QVXNAME" + k);
    p.presenceKey = Setting("QVXREGPD" + k);
    // The entry number comes before the lock number: entry 2 reads QVXMutex21 and QVXMutex22.
    p.mutex1 = Setting("QVXMutex" + k + "1");
    p.mutex2 = Setting("QVXMutex" + k + "2");
  }
  m_nEntries = kEntries;
}

bool CAppWatcher::FindPrograms() {
  bool found = false;
  for (WatchedProgram& p : m_programs) {
    p.path.clear();
    if (p.regKey.empty()) continue;
    if (auto v = plat::RegGetString(plat::HKLM, p.regKey, p.valueName)) p.path = *v;
    // A path survives only when the presence key and the file both exist. Clearing it does not
    // take the entry out of GetRunningIndex, which looks at the locks alone.
    if (p.presenceKey.empty() || !plat::RegKeyExists(plat::HKLM, p.presenceKey) || !plat::FileExists(p.path)) {
      p.path.clear();
      continue;
    }
    found = true;
  }
  return found;
}

bool CAppWatcher::StartWatch() {
  if (m_thread.joinable()) return true;
  m_nStop = 0;
  m_bStarted = false;
  m_thread = std::thread([this] { WatchThread(); });
  std::unique_lock<std::mutex> lock(m_mutex);
  // The flag covers a thread that reports before this wait begins; its notification alone would be
  // lost.
  return m_cv.wait_for(lock, std::chrono::milliseconds(5000), [this] { return m_bStarted; });
}

void CAppWatcher::WatchThread() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bStarted = true;
  }
  m_cv.notify_all();
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      // This wait is also the interval between checks, and StopWatch can cut it short.
      m_cv.wait_for(lock, std::chrono::milliseconds(500), [this] { return m_nStop.load() != 0; });
    }
    if (m_nStop.load() != 0) break;
    // The check reads the application's model text: it runs on the
    // user-interface thread, which owns that text.
    std::weak_ptr<int> alive = m_alive;
    plat::PostTask([this, alive] {
      if (!alive.expired() && HasConflict()) NotifyConflict();
    });
  }
}

int CAppWatcher::StopWatch() {
  if (m_thread.joinable()) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      // Set under the mutex, so the change cannot fall between the thread's test of m_nStop and
      // its sleep, where the wake-up would be missed.
      m_nStop = 1;
    }
    m_cv.notify_all();
    m_thread.join();
  }
  m_nStop = 0;
  return 1;
}

int CAppWatcher::GetRunningIndex() const {
  int index = 0;
  for (int n = 1; n <= m_nEntries && n <= kEntries; ++n) {
    const WatchedProgram& p = m_programs[n - 1];
    // Either lock is enough, and a later entry overwrites an earlier one: with locks of entries 2
    // and 4 held, the result is 4.
    if ((!p.mutex1.empty() && plat::InstanceLock::IsHeld(p.mutex1)) ||
        (!p.mutex2.empty() && plat::InstanceLock::IsHeld(p.mutex2)))
      index = n;
  }
  return index;
}

bool CAppWatcher::HasConflict() const {
  const CQuendayApp* app = m_pApp;
  // Without a connected model there is no equipment to compete for, so a running program is no
  // conflict.
  if (app == nullptr || app->m_strModel.empty() || app->m_strModel == kNoConnectedModel) return false;
  return GetRunningIndex() != 0;
}

void CAppWatcher::NotifyConflict() {
  const CQuendayApp* app = m_pApp;
  if (app == nullptr || app->GetMainWnd() == nullptr || app->IsTrayIconInPlace()) return;
  plat::PostMessage(app->GetMainWnd()->GetSafeHwnd(), appmsg::kOtherProgram, 0, 0);
}

std::string CAppWatcher::GetRunningProgramName() const {
  const int n = GetRunningIndex();
  return n == 0 ? std::string() : m_programs[n - 1].displayName;
}

std::string CAppWatcher::GetProgramPath(int index) const {
  // The index counts from 0 here, while GetRunningIndex counts from 1: running entry 3 is index 2.
  return index >= 0 && index < kEntries ? m_programs[index].path : std::string();
}

std::string CAppWatcher::GetProgramName(int index) const {
  return index >= 0 && index < kEntries ? m_programs[index].displayName : std::string();
}

bool CAppWatcher::LaunchProgram(int index) const {
  // An index out of range falls back to the first entry.
  if (index < 0 || index >= kEntries) index = 0;
  const std::string& path = m_programs[index].path;
  if (!plat::FileExists(path)) return false;
  return plat::StartProgram(path, {});
}
