#pragma once
// CAppWatcher: watches for the maker's other programs that drive the same
// equipment. Which programs, and the running locks by which they are
// recognised, come from the "Configuration" settings. A worker thread looks
// every 500 ms and, while one runs and the program is not in the tray,
// posts 0x801D to the main frame.
#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CQuendayApp;

struct WatchedProgram {
  std::string path;
  std::string regKey;
  std::string valueName;
  std::string displayName;
  std::string presenceKey;
  std::string mutex1;
  std::string mutex2;
};

class CAppWatcher {
 public:
  static constexpr int kEntries = 5;

  // Watches for the application (its model, its main window and tray).
  explicit CAppWatcher(CQuendayApp* app);
  virtual ~CAppWatcher();
  CAppWatcher(const CAppWatcher&) = delete;
  CAppWatcher& operator=(const CAppWatcher&) = delete;

  void LoadSettings();
  bool FindPrograms();
  bool StartWatch();
  int StopWatch();
  // 1 to 5: the last configured entry one of whose locks is held; 0 none.
  int GetRunningIndex() const;
  bool HasConflict() const;
  void NotifyConflict();
  std::string GetRunningProgramName() const;
  std::string GetProgramPath(int index) const;
  std::string GetProgramName(int index) const;
  // Starts the program with an argument vector (never through a shell).
  bool LaunchProgram(int index) const;

  int GetEntryCount() const { return m_nEntries; }
  bool IsWatching() const { return m_thread.joinable(); }

 private:
  void WatchThread();

  CQuendayApp* m_pApp;
  std::atomic<int> m_nStop{0};
  std::array<WatchedProgram, kEntries> m_programs;
  int m_nEntries = 0;
  std::thread m_thread;
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_bStarted = false;
  // Tasks posted by the thread run only while the watcher lives.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
