#include "link/link_debug.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/core/trace.h"

#include <atomic>

namespace {
std::atomic<CLinkDebugDlg::ScreenFactory> g_screenFactory{nullptr};
}  // namespace

void CLinkDebugDlg::SetScreenFactory(ScreenFactory factory) { g_screenFactory.store(factory); }

CLinkDebugDlg::CLinkDebugDlg() {
  // In the process's current folder, as the user started the program there.
  std::string path = kLogFileName;
  if (char* cwd = ::getcwd(nullptr, 0)) {
    path = std::string(cwd) + "/" + kLogFileName;
    std::free(cwd);
  }
  // O_NOFOLLOW: a link planted under the log's name is refused, not followed.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    // A folder that takes no file: the frames are not logged; the window
    // still shows them at level 2.
    plat::Trace("link: cannot create %s", path.c_str());
    return;
  }
  m_pLog = ::fdopen(fd, "wb");
  if (m_pLog == nullptr) {
    ::close(fd);
    return;
  }
  m_strLogPath = path;
}

CLinkDebugDlg::~CLinkDebugDlg() {
  DestroyWindow();
  std::lock_guard<std::mutex> g(m_lock);
  if (m_pLog != nullptr) std::fclose(m_pLog);
  m_pLog = nullptr;
}

bool CLinkDebugDlg::Create() {
  std::lock_guard<std::mutex> g(m_lock);
  if (m_bWindow) return true;
  if (const ScreenFactory factory = g_screenFactory.load()) {
    if (!factory(&m_pScreen)) return false;
  }
  m_bWindow = true;
  return true;
}

void CLinkDebugDlg::DestroyWindow() {
  std::shared_ptr<Screen> screen;
  {
    std::lock_guard<std::mutex> g(m_lock);
    m_bWindow = false;
    screen = std::move(m_pScreen);
  }
  // Texts still queued for it find it gone.
  if (screen) screen->DestroyWindow();
}

bool CLinkDebugDlg::HasWindow() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_bWindow;
}

plat::HWND CLinkDebugDlg::GetSafeHwnd() const {
  std::lock_guard<std::mutex> g(m_lock);
  if (m_pScreen) return m_pScreen->GetSafeHwnd();
  return nullptr;
}

void CLinkDebugDlg::AppendLog(std::string_view text, int level) {
  std::lock_guard<std::mutex> g(m_lock);
  if (m_pLog != nullptr) {
    std::fwrite(text.data(), 1, text.size(), m_pLog);
    std::fflush(m_pLog);
  }
  if (level <= 1 || !m_bWindow) return;
  if (m_pScreen) {
    // Queued under the lock, so that the dialog gets the texts in the
    // order of the file.
    m_pScreen->QueueAppend(std::string(text));
    return;
  }
  if (m_nLines > kMaxLines) {
    // Remove everything before the start of line 100.
    std::size_t pos = 0;
    for (int i = 0; i < kDroppedLines && pos != std::string::npos; ++i) {
      pos = m_strLog.find('\n', pos);
      if (pos != std::string::npos) ++pos;
    }
    if (pos == std::string::npos) pos = m_strLog.size();
    m_strLog.erase(0, pos);
    m_nLines -= kDroppedLines;
  }
  m_strLog.append(text);
  m_nLines += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

void CLinkDebugDlg::SetModelText(std::string_view text) {
  std::lock_guard<std::mutex> g(m_lock);
  m_strModel.assign(text);
  if (m_pScreen) m_pScreen->QueueModelText(m_strModel);
}

std::string CLinkDebugDlg::GetLogText() const {
  std::lock_guard<std::mutex> g(m_lock);
  if (m_pScreen) return m_pScreen->GetLogText();
  return m_strLog;
}

std::string CLinkDebugDlg::GetModelText() const {
  std::lock_guard<std::mutex> g(m_lock);
  if (m_pScreen) return m_pScreen->GetModelText();
  return m_strModel;
}
