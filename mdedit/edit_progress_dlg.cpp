/*
 * Shows the percentage the deck reports and ends itself on a done report, a failure report or a
 * watchdog that runs out. Reports arrive in WindowProc and go to OnProgress, where each new
 * percentage restarts the watchdog. Whichever ending comes first sets m_bEnding, after which
 * reports and ticks are ignored, and closes the dialog with a posted WM_CLOSE.
 */
#include "mdedit/edit_progress_dlg.h"

#include <memory>

#include "app/small_dialog.h"
#include "app/api/app_host.h"
#include "app/error_message.h"
#include "app/quenday_doc.h"
#include "link/program_messages.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/resources.h"
#include "units/md_deck.h"

using namespace plat;

namespace {

constexpr int kProgressW = 320, kProgressH = 110;
constexpr int kCouldNotBegin = 61281;  // "Could not begin the editing task. Processing aborted."
constexpr int kCommError = 61330;      // "A communication error occurred."
constexpr COLORREF kText = ColorRef(0x954332);
constexpr COLORREF kBack = ColorRef(0xC9C9C9);

// The size here is only a start, 213 by 73 dialog units; OnInitDialog sets the real one in pixels.
// The two buttons are one unit large and get hidden there.
DialogTemplate ProgressTemplate() {
  DialogTemplate t = ArialTemplate(kProgressW * 2 / 3, kProgressH * 2 / 3, WS_POPUP);
  t.controls = {
      {ControlKind::Button, IDOK, "", 0, 0, 1, 1, BS_DEFPUSHBUTTON},
      {ControlKind::Button, IDCANCEL, "", 0, 0, 1, 1, BS_OWNERDRAW},
  };
  return t;
}

}  // namespace

CEditProgressDlg::CEditProgressDlg(CAppObjects* objects, CAppModal* modal, CAppFrames* frames, Window* parent)
    : CSkinnedDialog(frames, ProgressTemplate(), parent), m_pObjects(objects), m_pModal(modal) {
  SetFocusNavigator(this);
  SetSysCloseIgnored(true);
  SetDragByBody(true);
}

CEditProgressDlg::~CEditProgressDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

Window* CEditProgressDlg::WatchWindow() {
  CAppObjects* app = m_pObjects;
  Window* view = app != nullptr ? app->MainBarWindow() : nullptr;
  if (view != nullptr && view->IsWindow()) return view;
  return this;
}

// Killing the timer before setting it starts the full wait again from now.
void CEditProgressDlg::StartWatch(unsigned ms) {
  Window* w = WatchWindow();
  KillTimer(w->GetSafeHwnd(), kWatchTimer);
  SetTimer(w->GetSafeHwnd(), kWatchTimer, ms);
}

void CEditProgressDlg::StopWatch() { KillTimer(WatchWindow()->GetSafeHwnd(), kWatchTimer); }

bool CEditProgressDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  // Has to come before StartWatch: a tick on the main bar view reaches this dialog only through
  // the modal dialog registered here.
  if (CAppModal* app = m_pModal) app->SetModalDialog(this);
  RECT win, client;
  GetWindowRect(this, &win);
  GetClientRect(this, &client);
  // Adds the frame, so that the client area measures 320 by 110: a window 6 pixels wider than its
  // client area gets 326.
  const int w = kProgressW + win.Width() - client.Width();
  const int h = kProgressH + win.Height() - client.Height();
  // In the middle of the work area, as every edit dialog before it: the
  // progress follows the dialog the user was looking at.
  const RECT work = GetWorkArea();
  SetWindowPos(this, nullptr, work.left + (work.Width() - w) / 2, work.top + (work.Height() - h) / 2, w, h,
               SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(GetDlgItem(IDOK), SW_HIDE);
  ShowWindow(GetDlgItem(IDCANCEL), SW_HIDE);
  m_upper = RECT{0, 0, kProgressW, kProgressH / 2};
  m_lower = RECT{0, kProgressH / 2, kProgressW, kProgressH};
  m_font = Font::Create(14, FW_NORMAL, "Arial");
  auto bar = std::make_unique<ProgressBar>();
  if (bar->Create(WS_VISIBLE, RECT{12, 52, kProgressW - 12, 67}, GetSafeHwnd(), kProgressId)) {
    // The raw pointer is taken before the move, which leaves bar empty. If Create fails, m_pBar
    // stays null and the percentage is shown as text only.
    m_pBar = bar.get();
    Adopt(std::move(bar));
    m_pBar->SetRange(0, 100);
    m_pBar->SetPos(0);
  }
  StartWatch(kFirstWaitMs);
  SetOwner(this);
  return true;
}

std::string CEditProgressDlg::GetLowerText() const { return "Exceed " + std::to_string(m_nPercent) + " percent"; }

void CEditProgressDlg::OnProgress(int value) {
  if (m_bEnding) return;
  if (value >= 0 && value <= 100) {
    // A repeated percentage does not restart the watchdog, so a deck stuck at one value still
    // times out. As m_nPercent begins at 0, a first report of 0 leaves the first wait running.
    if (value == m_nPercent) return;
    StartWatch(kNextWaitMs);
    m_nPercent = value;
    if (m_pBar != nullptr) m_pBar->SetPos(value);
    InvalidateRect(this, &m_lower, true);
    return;
  }
  // 100 is only a percentage; the edit ends with kDone. Values that are neither a percentage nor
  // one of the two codes are ignored.
  if (value == kDone) {
    m_bEnding = true;
    StopWatch();
    PostMessage(this, WM_CLOSE, 0, 0);
  } else if (value == kFailed) {
    // Set before the message box, which handles messages while it is open: a late report or tick
    // then returns at once and opens no second box.
    m_bEnding = true;
    StopWatch();
    CStackMarker marker;
    marker.ShowErrorMessage(kCommError, MB_OK | MB_ICONEXCLAMATION);
    PostMessage(this, WM_CLOSE, 0, 0);
  }
}

void CEditProgressDlg::OnWatchdog() {
  if (m_bEnding) return;
  m_bEnding = true;
  StopWatch();
  CStackMarker marker;
  marker.ShowErrorMessage(kCouldNotBegin, MB_OK | MB_ICONEXCLAMATION);
  CAppObjects* app = m_pObjects;
  // Reached once the message has been answered; the program, its document and the deck may each be
  // absent, and the dialog closes all the same.
  if (app != nullptr && app->Document() != nullptr && app->Document()->GetMdA() != nullptr)
    app->Document()->GetMdA()->CancelEdit();
  PostMessage(this, WM_CLOSE, 0, 0);
}

bool CEditProgressDlg::PreTranslateMessage(MSG* msg) {
  // Taken here before the dialog's own key handling can turn Enter and Escape into the OK and
  // Cancel commands.
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN)) return true;
  return Dialog::PreTranslateMessage(msg);
}

void CEditProgressDlg::Paint() {
  PaintDc dc(this);
  dc.SelectFont(m_font);
  dc.SetTextColor(kText);
  dc.SetBkColor(kBack);
  dc.SetBkMode(TRANSPARENT);
  // One line in each half, clear of the bar across the middle.
  RECT upper{m_upper.left, m_upper.top + 12, m_upper.right, m_upper.bottom - 6};
  // Runs from 55 + 14 = 69 to 102, below the bar's bottom edge at 67.
  RECT lower{m_lower.left, m_lower.top + 14, m_lower.right, m_lower.bottom - 8};
  dc.DrawText("Now doing S.F Edit...", &upper, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
  dc.DrawText(GetLowerText(), &lower, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
  DrawIndicator(dc, IsActive());
}

LRESULT CEditProgressDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_TIMER:
      if (wParam == kWatchTimer) {
        OnWatchdog();
        return 0;
      }
      break;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE || wParam == VK_RETURN) return 0;
      break;
    case appmsg::kDialogReport:
      // The low word of wParam is the report code and byte 2 of lParam the value: 0x00320000 gives
      // 0x32, 50 percent.
      if ((wParam & 0xFFFF) == kReportProgress) OnProgress(static_cast<int>((lParam >> 16) & 0xFF));
      return 0;
    case WM_DESTROY: {
      // The timer may belong to the main bar view, which does not go with this dialog, so it has
      // to be stopped by hand.
      StopWatch();
      m_font.DeleteObject();
      CAppModal* app = m_pModal;
      // Cleared only while it still names this dialog, so that another one registered since is
      // kept.
      if (app != nullptr && app->ModalDialog() == this) app->SetModalDialog(nullptr);
      break;
    }
    default:
      break;
  }
  return CSkinnedDialog::WindowProc(msg, wParam, lParam);
}
