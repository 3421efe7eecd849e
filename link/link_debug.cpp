#include "link/link_debug.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "platform/core/paths.h"
#include "platform/core/trace.h"

#if TAVREL_LINK_WITH_UI
#include "platform/ui/app.h"
#include "platform/ui/dialog.h"

// The dialog: 234 x 253 dialog units in Arial 9, the log above, the four
// buttons below it, the model name at the bottom.
class CLinkDebugDlg::Screen : public plat::Dialog {
 public:
  Screen() : plat::Dialog(Layout()) {}

  // Appends to the log, first dropping its first 100 lines when it holds
  // more than 500.
  void Append(const std::string& text) {
    auto* log = dynamic_cast<plat::Edit*>(GetDlgItem(kIdLog));
    if (log == nullptr) return;
    if (log->GetLineCount() > kMaxLines) {
      log->SetSel(0, log->LineIndex(kDroppedLines), true);
      log->ReplaceSel("", false);
    }
    const int end = static_cast<int>(log->GetText().size());
    log->SetSel(end, end, true);
    log->ScrollCaret();
    log->ReplaceSel(text, false);
  }

 private:
  static plat::DialogTemplate Layout() {
    using namespace plat;
    DialogTemplate t;
    t.cx = 234;
    t.cy = 253;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.caption = "debug";
    t.fontFace = "Arial";
    t.fontPoints = 9;
    t.controls = {
        {ControlKind::Edit, kIdLog, "", 7, 7, 220, 197,
         WS_BORDER | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP},
        {ControlKind::Button, kIdMd, "MD", 7, 211, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {ControlKind::Button, kIdFade, "Fade-In/Out", 64, 211, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {ControlKind::Button, kIdTocEdit, "TOC Edit", 120, 211, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {ControlKind::Button, kIdSfEdit, "SF Edit", 177, 211, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {ControlKind::Static, 0xFFFF, "Model", 7, 235, 26, 8, SS_LEFT},
        {ControlKind::Edit, kIdModel, "", 37, 233, 190, 12, WS_BORDER | ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP},
    };
    return t;
  }
};
#endif

CLinkDebugDlg::CLinkDebugDlg() {
  const std::string folder = plat::AppPath();
  const auto path = plat::JoinInside(folder, kLogFileName);
  if (!path) return;
  // O_NOFOLLOW: a link planted under the log's name is refused, not followed.
  const int fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    plat::Trace("link: cannot create %s", path->c_str());
    return;
  }
  m_pLog = ::fdopen(fd, "wb");
  if (m_pLog == nullptr) {
    ::close(fd);
    return;
  }
  m_strLogPath = *path;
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
#if TAVREL_LINK_WITH_UI
  if (plat::IsUiThread()) {
    auto screen = std::make_shared<Screen>();
    if (!screen->Create(nullptr)) return false;
    plat::RECT rc;
    plat::GetWindowRect(screen.get(), &rc);
    plat::SetWindowPos(screen.get(), nullptr, kPosX, kPosY, rc.Width(), rc.Height(), plat::SWP_NOZORDER);
    plat::ShowWindow(screen.get(), plat::SW_SHOW);
    m_pScreen = std::move(screen);
  }
#endif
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
#if TAVREL_LINK_WITH_UI
  // Texts still queued for it find it gone.
  if (screen) screen->DestroyWindow();
#endif
}

bool CLinkDebugDlg::HasWindow() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_bWindow;
}

plat::HWND CLinkDebugDlg::GetSafeHwnd() const {
  std::lock_guard<std::mutex> g(m_lock);
#if TAVREL_LINK_WITH_UI
  if (m_pScreen) return m_pScreen->GetSafeHwnd();
#endif
  return nullptr;
}

void CLinkDebugDlg::AppendLog(std::string_view text, int level) {
  std::lock_guard<std::mutex> g(m_lock);
  if (m_pLog != nullptr) {
    std::fwrite(text.data(), 1, text.size(), m_pLog);
    std::fflush(m_pLog);
  }
  if (level <= 1 || !m_bWindow) return;
#if TAVREL_LINK_WITH_UI
  if (m_pScreen) {
    // Queued under the lock, so that the dialog gets the texts in the
    // order of the file.
    plat::PostTask([screen = std::weak_ptr<Screen>(m_pScreen), line = std::string(text)] {
      if (auto s = screen.lock()) s->Append(line);
    });
    return;
  }
#endif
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
#if TAVREL_LINK_WITH_UI
  if (m_pScreen) {
    plat::PostTask([screen = std::weak_ptr<Screen>(m_pScreen), model = m_strModel] {
      if (auto s = screen.lock()) s->SetDlgItemText(kIdModel, model);
    });
  }
#endif
}

std::string CLinkDebugDlg::GetLogText() const {
  std::lock_guard<std::mutex> g(m_lock);
#if TAVREL_LINK_WITH_UI
  if (m_pScreen) return m_pScreen->GetDlgItemText(kIdLog);
#endif
  return m_strLog;
}

std::string CLinkDebugDlg::GetModelText() const {
  std::lock_guard<std::mutex> g(m_lock);
#if TAVREL_LINK_WITH_UI
  if (m_pScreen) return m_pScreen->GetDlgItemText(kIdModel);
#endif
  return m_strModel;
}
