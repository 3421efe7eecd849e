// The main bar's frame: docking, the report router, the private messages
// and the tray icon.
#include "program/main_frame.h"

#include <cstdio>

#include "app/api/cddb.h"
#include "app/api/frames.h"

#include "mainbar/main_bar_view.h"

#include "app/message_popup.h"
#include "app/quenday_app.h"
#include "app/quenday_doc.h"
#include "app/app_watcher.h"
#include "app/api/pc_sources.h"
#include "app/api/recording.h"
#include "link/comm_driver.h"
#include "platform/core/profile.h"
#include "platform/core/trace.h"
#include "platform/ui/app.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"
#include "platform/ui/screen_edge.h"
#include "program/splash_wnd.h"
#include "program/startup.h"
#include "units/cd_deck.h"
#include "units/dvd_deck.h"
#include "units/md_deck.h"
#include "units/source_type.h"
#include "units/system_unit.h"
#include "units/tuner.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

namespace {

// Gives null both without an app and before the app has a document, so callers need to test just
// the one result. Most handlers ask again at each use and keep no copy of the pointer in the
// frame.
CQuendayDoc* Doc(const CQuendayApp* app) { return app != nullptr ? app->m_pDoc : nullptr; }

constexpr plat::COLORREF kBody = plat::ColorRef(0x332E2B);
constexpr plat::COLORREF kBevelLight = plat::ColorRef(0x6A605A);
constexpr plat::COLORREF kBevelDark = plat::ColorRef(0x1A1715);
constexpr plat::COLORREF kWell = plat::ColorRef(0x050607);

}  // namespace

// Fills only the parts of the tray record that stay the same. AddTrayIcon adds the window, the
// icon and the tip later, and until then the empty tip makes IsTrayIconInPlace answer no.
CMainFrame::CMainFrame(CQuendayApp* app) : m_pApp(app) {
  m_nid.uID = 0;
  m_nid.uFlags = plat::NIF_MESSAGE | plat::NIF_ICON | plat::NIF_TIP;
  m_nid.uCallbackMessage = appmsg::kTrayNotify;
}

// WM_DESTROY normally does both steps earlier. They return at once when there is nothing left to
// release, so here they only catch a frame that goes without that message.
CMainFrame::~CMainFrame() {
  ReleaseView();
  DestroyPopup();
}

// Puts a new normal bar into the frame, which needs its own window first. The old bar is released
// before the new one is made, so when Create fails the frame holds no bar and the caller gets
// false.
bool CMainFrame::HostView(CQuendayDoc* doc) {
  if (doc == nullptr || !IsWindow()) return false;
  ReleaseView();
  plat::RECT rc;
  plat::GetClientRect(GetSafeHwnd(), &rc);
  auto view = std::make_unique<CQuendayView>(m_pApp);
  if (!view->Create(this, rc)) return false;
  doc->AddView(view.get());
  // The document is noted beside the view so that ReleaseView takes the view off the same document
  // it joined. m_pView is set before the three building calls, so a message that reaches the frame
  // during them already finds the bar.
  m_pViewDoc = doc;
  m_pView = std::move(view);
  m_pView->OnInitialUpdate();
  m_pView->CreateUnitCommand();
  m_pView->BuildBar();
  // A focus the frame took before it held the bar goes on to the bar.
  PassFocusToView();
  return true;
}

// Moves the focus only when the frame itself holds it; a focus in another window stays where it
// is.
void CMainFrame::PassFocusToView() {
  plat::Window* shown = ShownView();
  if (shown != nullptr && shown->IsWindow() && plat::GetFocus() == GetSafeHwnd()) plat::SetFocus(shown->GetSafeHwnd());
}

// Changes between the normal bar (mode 1) and the easy bar (mode 2). The easy bar is made on the
// first change to mode 2 and kept after that, so later changes only show one bar, hide the other
// and move the frame.
void CMainFrame::SwitchView(int mode) {
  CQuendayApp* app = m_pApp;
  if (mode == m_nViewMode || (mode != 1 && mode != 2) || !IsWindow() || app == nullptr) return;
  if (mode == 2 && m_pEasyView == nullptr) {
    auto* easy = dynamic_cast<CEasyViewApi*>(app->Parts().NewWindow(WindowKind::kEasyView, 0));
    if (easy == nullptr) return;  // no easy bar in this program
    // Until CreateView succeeds the new object belongs to this method and is deleted on failure.
    // m_pEasyView then stays null, so the next change to mode 2 tries again.
    if (!easy->CreateView(this, kEasyViewId)) {
      delete easy;
      return;
    }
    m_pEasyView = easy;
    app->m_pEasyView = easy->GetFrameWindow();
    int l = 0, t = 0, r = 0, b = 0;
    const std::string pos = plat::GetProfileString(appsec::kMainBar, "EasyWinPos", "");
    // OnClose writes this setting as left, top, right, bottom. A missing or cut text gives fewer
    // than four numbers, and "0,0,0,0" fails the test of left against right; both cases take the
    // default place.
    if (std::sscanf(pos.c_str(), "%d,%d,%d,%d", &l, &t, &r, &b) == 4 && l != r) m_rcEasy = plat::RECT{l, t, r, b};
    else m_rcEasy = kEasyDefault;
  }
  if (m_pEasyView == nullptr) return;
  plat::Window* easyWnd = m_pEasyView->GetFrameWindow();
  plat::Window* normalWnd = m_pView.get();
  plat::Window* shown = mode == 2 ? easyWnd : normalWnd;
  plat::Window* hidden = mode == 2 ? normalWnd : easyWnd;
  plat::CView* shownDoc = mode == 2 ? m_pEasyView->GetDocView() : static_cast<plat::CView*>(m_pView.get());
  plat::CView* hiddenDoc = mode == 2 ? static_cast<plat::CView*>(m_pView.get()) : m_pEasyView->GetDocView();
  // This must be a copy taken now: once the mode is changed, the frame's own WM_SIZE and WM_MOVE
  // handling writes m_rcNormal and m_rcEasy, which would alter the target while the frame is on
  // its way to it.
  const plat::RECT target = mode == 2 ? m_rcEasy : m_rcNormal;
  // The mode changes before any window does, because WindowProc chooses by it which bar to lay out
  // and which rectangle to update for the messages that follow.
  m_nViewMode = mode;
  if (shown != nullptr) plat::ShowWindow(shown, plat::SW_SHOW);
  if (hidden != nullptr) plat::ShowWindow(hidden, plat::SW_HIDE);
  if (CQuendayDoc* doc = Doc(m_pApp)) {
    // The new view joins before the old one leaves, so with both present the document is not
    // without a view in between.
    if (shownDoc != nullptr) doc->AddView(shownDoc);
    if (hiddenDoc != nullptr) doc->RemoveView(hiddenDoc);
  }
  // The status popup takes this window as its owner, so it has to follow the bar that is shown.
  app->m_pMainView = shown;
  // The shown bar becomes the active view: it takes the keys of an active
  // frame.
  if (shown != nullptr && shown->IsWindow() && plat::GetActiveWindow() == GetSafeHwnd())
    plat::SetFocus(shown->GetSafeHwnd());
  // Takes away the round-cornered shape that OnEasySize gave the window. The way to mode 2 needs
  // no such line, since the WM_SIZE sent below sets the shape.
  if (mode == 1) plat::SetWindowRgn(this, nullptr, true);
  // Only the docked normal bar keeps a strip of the screen for itself; the easy bar floats and
  // gives the strip back.
  plat::SetReservesScreenEdge(GetSafeHwnd(), mode == 1);
  if (!plat::IsRectEmpty(target))
    plat::SetWindowPos(GetSafeHwnd(), nullptr, target.left, target.top, target.Width(), target.Height(),
                       plat::SWP_NOZORDER);
  plat::RECT rc;
  plat::GetClientRect(GetSafeHwnd(), &rc);
  // Sent by hand so that the shown bar is laid out even when the frame already had the target size
  // and the move above changed nothing.
  SendMessage(this, plat::WM_SIZE, 0, plat::MAKELPARAM(rc.Width(), rc.Height()));
  if (CQuendayDoc* doc = Doc(m_pApp)) {
    // The view that has just joined missed what was broadcast while it was out of the document, so
    // the current function is announced again and the volume asked for.
    doc->Broadcast(CUpdateHint(hint::kCategoryAll, hintdata::FunctionChanged{.slot = app->m_nFunction}));
    doc->Broadcast(CUpdateHint(hint::kCategoryAll, HintCode::kAskVolume));
  }
}

// Can be null in either mode, before the bar of that mode has been made, so callers test the
// result.
plat::Window* CMainFrame::ShownView() const {
  if (m_nViewMode == 2) return m_pEasyView != nullptr ? m_pEasyView->GetFrameWindow() : nullptr;
  return m_pView.get();
}

void CMainFrame::OnEasySize(int cx, int cy) {
  // The easy bar is round-cornered at every size.
  const plat::Region shape = plat::Region::RoundRect(0, 0, cx, cy, kEasyCorner, kEasyCorner);
  // The shape is set before the test for the easy bar, so the frame is rounded even when there is
  // nothing to lay out in it.
  plat::SetWindowRgn(this, &shape, true);
  if (m_pEasyView == nullptr) return;
  if (plat::Window* view = m_pEasyView->GetFrameWindow()) plat::MoveWindow(view, 0, 0, cx, cy, true);
  m_pEasyView->LayoutParts(cx, cy);
}

// The document holds a plain pointer to the view, so the view must be taken off its list before it
// is deleted; a later broadcast would otherwise reach freed memory. A second call finds no view
// and does nothing.
void CMainFrame::ReleaseView() {
  if (!m_pView) return;
  if (m_pViewDoc != nullptr) m_pViewDoc->RemoveView(m_pView.get());
  m_pViewDoc = nullptr;
  m_pView.reset();
}

// String id 0 stands for an empty text, which is enough for a call that closes the popup. The
// style is fixed at 0 here; a caller that wants another one uses ShowStatusPopupText.
int CMainFrame::ShowStatusPopup(int kind, int stringId, plat::UINT displayMs) {
  return ShowStatusPopupText(kind, stringId != 0 ? plat::LoadString(stringId) : std::string(), displayMs, 0);
}

// The popup object can outlive its window, so both are tested.
bool CMainFrame::IsStatusPopupShown() const { return m_pPopup != nullptr && m_pPopup->IsWindow(); }

plat::Window* CMainFrame::GetStatusPopupWindow() const { return IsStatusPopupShown() ? m_pPopup.get() : nullptr; }

void CMainFrame::DestroyPopup() {
  if (!m_pPopup) return;
  // The popup hands the keys back only while it holds them: a box that
  // opened meanwhile keeps them, and a window that such a box disables
  // takes none (a key pressed as the popup goes would be lost).
  const plat::HWND active = plat::GetActiveWindow();
  // This has to be worked out before DestroyWindow, after which the popup can no longer be
  // compared with the active window. No active window at all counts as the popup's own turn to
  // hand the keys back.
  const bool popupActive = active == nullptr || (m_pPopup->IsWindow() && active == m_pPopup->GetSafeHwnd());
  if (m_pPopup->IsWindow()) m_pPopup->DestroyWindow();
  m_pPopup.reset();
  // The remembered window may have gone or been disabled while the popup was up, so its handle is
  // tested again before it gets the keys.
  if (popupActive && m_hPrevActive != nullptr && plat::IsWindow(m_hPrevActive) &&
      plat::IsWindowEnabled(m_hPrevActive)) {
    plat::SetActiveWindow(m_hPrevActive);
    plat::SetFocus(m_hPrevActive);
  }
}

void CMainFrame::SetStatusPopupText(const std::string& text) {
  if (m_pPopup) m_pPopup->SetText(text);
}

// Kind 5 opens the popup and other kinds close it, but it stays at least two seconds against a
// close request. m_nPopupState is 0 for none, 1 within that minimum, 2 after it, 3 when the
// display time is up, and 4 when a close was asked too early. Example: opened at 0 ms and closed
// at 500 ms, it goes from 1 to 4, and the timer at 2000 ms really closes it.
int CMainFrame::ShowStatusPopupText(int kind, const std::string& text, plat::UINT displayMs, int style) {
  if (kind == 5) {
    // A popup that is already up keeps its text and its timers; -1 tells the caller that no new
    // one was opened. SetStatusPopupText is the way to change the words.
    if (m_nPopupKind == 5) return -1;
    if (m_pPopup) {
      DestroyPopup();
      m_nPopupKind = 0;
      m_nPopupState = 0;
      return 0;
    }
    // Must be read before the popup exists, as DestroyPopup gives the activation and the focus
    // back to this window.
    m_hPrevActive = plat::GetActiveWindow();
    CQuendayApp* app = m_pApp;
    plat::Window* owner = app != nullptr && app->m_pMainView != nullptr ? app->m_pMainView : this;
    m_pPopup = std::make_unique<CMessagePopupDlg>(m_pApp, m_pApp, owner, text, style);
    if (!m_pPopup->Create(owner)) {
      m_pPopup.reset();
      return 0;
    }
    if (style == 0 || style == 1) {
      if (style == 1) {
        // The connecting notice stands alone for the desktop: its own
        // task-bar button under its own title, and no system menu.
        const plat::HWND popup = m_pPopup->GetSafeHwnd();
        plat::SetWindowStyle(popup, plat::GetWindowStyle(popup) & ~plat::WS_SYSMENU);
        plat::SetWindowExStyle(popup, plat::GetWindowExStyle(popup) | plat::WS_EX_APPWINDOW);
        plat::SetWindowText(popup, "Connect Dialog");
      }
      plat::RECT w = plat::GetWorkArea();
      const int cx = (w.left + w.right) / 2, cy = (w.top + w.bottom) / 2;
      // Half of 138 is 69 and half of 103 is 51, so style 0 stands centred. In a work area of 1920
      // by 1040 the centre is 960,520 and the popup begins at 891,469. Style 1 has the same top
      // and its extra height goes downwards, to 613 instead of 572. Other styles keep the place
      // they were created with.
      plat::SetWindowPos(m_pPopup->GetSafeHwnd(), nullptr, cx - 69, cy - 51, 138, style == 0 ? 103 : 144,
                         plat::SWP_NOZORDER);
    }
    plat::ShowWindow(m_pPopup->GetSafeHwnd(), plat::SW_SHOW);
    m_nPopupKind = 5;
    m_nPopupState = 1;
    // The minimum is started afresh, so a timer left from an earlier popup cannot shorten it.
    plat::KillTimer(GetSafeHwnd(), kTimerPopupMin);
    plat::SetTimer(GetSafeHwnd(), kTimerPopupMin, 2000);
    // A display time of 0 leaves the popup up until a call closes it. A time under two seconds
    // wins over the minimum: with 1000 the show timer sets state 3 and the popup closes after one
    // second.
    if (displayMs != 0) plat::SetTimer(GetSafeHwnd(), kTimerPopupShow, displayMs);
    return 0;
  }
  if (m_nPopupState == 1) {
    // Too early to close: the request is only noted, and OnPopupTimer carries it out when the
    // minimum is over.
    m_nPopupState = 4;
    return 0;
  }
  DestroyPopup();
  m_nPopupState = 0;
  m_nPopupKind = 0;
  return 0;
}

// Both timers would go on firing until killed, so each is killed first and works once. The state
// is then moved off 1 before the close call, which would otherwise only note the request again.
void CMainFrame::OnPopupTimer(plat::UINT_PTR id) {
  if (id == kTimerPopupMin) {
    plat::KillTimer(GetSafeHwnd(), kTimerPopupMin);
    if (m_nPopupState == 1) {
      m_nPopupState = 2;
    } else if (m_nPopupState == 4) {
      m_nPopupState = 2;
      ShowStatusPopupText(0, {}, 0, 0);
    }
  } else if (id == kTimerPopupShow) {
    plat::KillTimer(GetSafeHwnd(), kTimerPopupShow);
    m_nPopupState = 3;
    ShowStatusPopupText(0, {}, 0, 0);
  }
}

// Works out the bar's place from the work area, or from the whole screen when the desktop reports
// an empty one. With a work area of 0,0 to 1920,1040, an offset of 100 and a stored y of -5, the
// bar begins at 100,0 and is 1820 wide. The height depends only on whether the tool bar is on.
plat::RECT CMainFrame::DockedRect() const {
  CQuendayApp* app = m_pApp;
  plat::RECT w = plat::GetWorkArea();
  if (plat::IsRectEmpty(w)) {
    const plat::SIZE s = plat::GetScreenSize();
    w = plat::RECT{0, 0, s.cx, s.cy};
  }
  const int offset = app != nullptr ? app->m_nBarOffset : 0;
  int y = app != nullptr ? app->m_ptBar.y : w.top;
  if (y < w.top) y = w.top;
  const int height = (app != nullptr && app->m_nToolBar != 0) ? kHeightToolBar : kHeightPlain;
  const int x = w.left + offset;
  return plat::RECT{x, y, w.right, y + height};
}

bool CMainFrame::CreateFrame() {
  const plat::RECT rc = DockedRect();
  // The height and both rectangles are set before CreateEx, since creating the window already
  // brings messages to WindowProc, which reads and writes them. The empty easy rectangle stands
  // until SwitchView reads the stored one.
  m_nHeight = rc.Height();
  m_rcNormal = plat::RECT{0, 0, rc.Width(), rc.Height()};
  m_rcEasy = plat::RECT{};
  CQuendayApp* app = m_pApp;
  const std::string title = app != nullptr && !app->m_strInternalName.empty() ? app->m_strInternalName : "Tavrel";
  if (!CreateEx(0, title, plat::WS_POPUP | plat::WS_SYSMENU | plat::WS_MINIMIZEBOX, rc.left, rc.top, rc.Width(),
                rc.Height(), nullptr))
    return false;
  // The docked bar keeps its strip of the screen, as the desktop's panels
  // do: other windows, maximised ones too, stay off it.
  plat::SetReservesScreenEdge(GetSafeHwnd(), m_nViewMode == 1);
  return true;
}

// Corrects only the left edge and the width; the bar keeps its height and the y the user gave it.
void CMainFrame::Dock() {
  if (!IsWindow() || m_nViewMode != 1) return;
  plat::RECT cur;
  plat::GetWindowRect(GetSafeHwnd(), &cur);
  plat::RECT w = plat::GetWorkArea();
  if (plat::IsRectEmpty(w)) return;
  CQuendayApp* app = m_pApp;
  const int x = w.left + (app != nullptr ? app->m_nBarOffset : 0);
  const int width = w.right - x;
  // This test also ends a circle: WM_SIZE calls Dock, and a new width brings another WM_SIZE. The
  // second call finds the bar in place and changes nothing.
  if (cur.left != x || cur.Width() != width)
    plat::SetWindowPos(GetSafeHwnd(), nullptr, x, cur.top, width, cur.Height(), plat::SWP_NOZORDER);
}

// Records a step that has already happened, as the receiver is called while the arguments are
// worked out. The observer hears of each step; the text for the trace is gathered only while
// tracing is on.
void CMainFrame::Offer(const char* name, bool accepted, unsigned code) {
  if (m_observer) m_observer(name, code, accepted);
  if (plat::TraceEnabled()) {
    m_route += ' ';
    m_route += name;
    m_route += accepted ? '+' : '-';
  }
}

// Passes one device report along a fixed order of receivers. The low 16 bits of wParam are the
// report's code and lParam is its parameter. Taking a report does not in general stop it; only the
// recording job can keep it from the decks after it.
void CMainFrame::RouteReport(plat::WPARAM wParam, plat::LPARAM lParam) {
  CQuendayApp* app = m_pApp;
  const auto code = static_cast<DeviceEventCode>(wParam & 0xFFFF);
  const auto param = static_cast<std::uint32_t>(lParam);
  m_route.clear();
  // 1. The open modal dialog.
  if (app != nullptr && app->m_pModalDlg != nullptr && app->m_pModalDlg->IsWindow()) {
    // The dialog's answer is not used: the report goes on to the models in any case, and the step
    // is recorded as not taken.
    plat::SendMessage(app->m_pModalDlg->GetSafeHwnd(), appmsg::kDialogReport, wParam, lParam);
    Offer("dialog", false, code);
  }
  CQuendayDoc* doc = Doc(m_pApp);
  if (doc != nullptr) {
    const auto models = doc->ModelsInRouteOrder();
    // 2, 3. The models in their route order: the main unit, the recording
    // job right after it (the model started at creation), then the decks.
    // Each takes only reports of its own address; a report the job
    // consumes goes to no deck.
    CAppRecJob* job = doc->GetRecJob();
    bool consumed = false;
    for (const auto& [row, model] : models) {
      // Rows with a route step of their own are left for step 4. When the job consumes a report
      // right after the row with start order 0, the remaining rows of this loop are skipped, but
      // the tuner, the timer window and the clip editor still get it.
      if (row->ownRouteStep || consumed) continue;
      Offer(row->name, model->OnDeviceEvent(code, param), code);
      if (job != nullptr && row->startOrder == 0) {
        consumed = job->OnDeviceEvent(code, param);
        Offer("recording-job", consumed, code);
      }
    }
    // 4. The tuner, whatever the job did with the report (the models are
    // asked again: a handler above may have waited and pumped).
    for (const auto& [row, model] : doc->ModelsInRouteOrder())
      if (row->ownRouteStep) Offer(row->name, model->OnDeviceEvent(code, param), code);
  }
  // 5. The timer window, when it exists, is offered every report (it takes
  // the timer's own). Without it a timer report whose parameters were
  // stored is taken from the store so that it does not fill (0xCAD2
  // carries its parameters in lParam).
  if (app != nullptr) {
    if (CTimerWinApi* timer = app->GetTimerWindow()) {
      // The mask 0xF700 drops the low byte and bit 0x0800, so codes of both 0xC2xx and 0xCAxx give
      // 0xC200. 0xCAD2 would match too, which is why it is named as the exception.
      Offer("timer-window", timer->OnDeviceEvent(code, param), code);
    } else if ((wParam & 0xF700) == 0xC200 && code != 0xCAD2 && app->GetLink() != nullptr) {
      // The bytes are thrown away; the read is made only to free the entry, which the low 16 bits
      // of the parameter name.
      std::uint8_t buf[64] = {};
      app->GetLink()->TakeDeviceEvent(static_cast<std::uint16_t>(param), buf);
      Offer("timer-store", true, code);
    }
  }
  // 6. The clip editor follows the playing track's clip (its pictures).
  if (app != nullptr) {
    if (CClipWinApi* clip = app->GetClipWindow()) Offer("clip-editor", clip->OnDeviceEvent(code, param), code);
  }
  // The debug trace names every receiver in order: + took it, - did not.
  if (plat::TraceEnabled()) plat::Trace("route %04X:%s", code, m_route.c_str());
}

// Each model that uses timers owns a run of kIdsPerModel ids from its first one, and the id alone
// finds the model. If the first id were 100 and the run 10, the model would get 100 to 109. False
// means no model owns the id, and WindowProc passes the message to the base class.
bool CMainFrame::RouteModelTimer(plat::UINT_PTR id) {
  CQuendayDoc* doc = Doc(m_pApp);
  if (doc == nullptr) return false;
  for (const auto& entry : doc->ModelsInRouteOrder()) {
    auto* timers = dynamic_cast<CModelTimerApi*>(entry.second);
    if (timers == nullptr || id < timers->FirstTimerId() || id >= timers->FirstTimerId() + CModelTimerApi::kIdsPerModel)
      continue;
    timers->OnModelTimer(static_cast<unsigned>(id));
    return true;
  }
  return false;
}

// Judged by the tip that AddTrayIcon sets and RemoveTrayIcon clears; the desktop is not asked.
// Other handlers read the answer as "the program has given up the device and lives in the tray",
// so the tip must not be changed for other purposes.
bool CMainFrame::IsTrayIconInPlace() const {
  CQuendayApp* app = m_pApp;
  return app != nullptr && !m_nid.szTip.empty() && m_nid.szTip == app->m_strInternalName;
}

void CMainFrame::AddTrayIcon() {
  CQuendayApp* app = m_pApp;
  m_nid.hWnd = GetSafeHwnd();
  m_nid.hIcon = plat::LoadIcon(kIconId);
  m_nid.szTip = app != nullptr ? app->m_strInternalName : std::string("Tavrel");
  // Adding fails when the icon is already there; the second call then brings the existing one up
  // to date.
  if (!plat::Shell_NotifyIcon(plat::NIM_ADD, m_nid)) plat::Shell_NotifyIcon(plat::NIM_MODIFY, m_nid);
}

// Does something only while the program runs without equipment, has no source window open and
// shows no icon yet, so repeated calls are harmless.
void CMainFrame::ShowNoConnectedTrayIcon() {
  CQuendayApp* app = m_pApp;
  if (app == nullptr || !app->IsNoConnectedMode() || app->GetSourceWindow() != nullptr || IsTrayIconInPlace()) return;
  AddTrayIcon();
}

void CMainFrame::RemoveTrayIcon() {
  // A null window means that no icon was ever added. Closing comes through here twice, from
  // OnClose and from WM_DESTROY, and the second time there is just nothing left to take away.
  if (m_nid.hWnd != nullptr) plat::Shell_NotifyIcon(plat::NIM_DELETE, m_nid);
  m_nid.szTip.clear();
}

void CMainFrame::OnTrayNotify(plat::LPARAM mouseMsg) {
  // The frame comes to the front before a tray menu opens; without this such a menu stays up when
  // the user clicks elsewhere.
  plat::SetForegroundWindow(GetSafeHwnd());
  // Clicks are dropped while a restart or an exit started from the tray is still running.
  if (m_nTrayBusy != 0) return;
  switch (static_cast<plat::UINT>(mouseMsg)) {
    case plat::WM_LBUTTONDOWN: plat::PostMessage(GetSafeHwnd(), plat::WM_NULL, 0, 0); break;
    case plat::WM_LBUTTONDBLCLK:
      if (m_pApp == nullptr || !m_pApp->IsNoConnectedMode()) RestartFromTray();
      break;
    case plat::WM_RBUTTONDOWN: ShowTrayMenu(); break;
    default: break;
  }
}

void CMainFrame::ShowTrayMenu() {
  auto* app = dynamic_cast<CQuendayMain*>(m_pApp);
  if (app == nullptr) return;
  const bool noConnected = app->IsNoConnectedMode();
  // The ordinary menu depends on the watcher, whose conflict greys out Restart. The menu for
  // running without equipment does without one.
  if (!noConnected && app->GetWatcher() == nullptr) return;
  plat::Menu bar = plat::Menu::Load(kTrayMenu);
  plat::Menu popup = bar.GetSubMenu(noConnected ? 1 : 0);
  if (app->GetWatcher() != nullptr && app->GetWatcher()->HasConflict())
    popup.EnableMenuItem(kCmdRestart, plat::MF_BYCOMMAND | plat::MF_GRAYED);
  plat::POINT pt{};
  plat::GetCursorPos(&pt);
  // With TPM_RETURNCMD the choice comes back as the result and no WM_COMMAND is sent for it; 0
  // means the menu was left without a choice.
  const plat::UINT_PTR id =
      popup.TrackPopupMenu(plat::TPM_RIGHTALIGN | plat::TPM_RIGHTBUTTON | plat::TPM_RETURNCMD, pt.x, pt.y, GetSafeHwnd());
  if (id != 0) OnTrayCommand(static_cast<plat::UINT>(id));
}

// Serves the tray menu and also each WM_COMMAND that is not a change of bar, so unknown ids must
// be ignored quietly.
void CMainFrame::OnTrayCommand(plat::UINT id) {
  switch (id) {
    case kCmdRestart: RestartFromTray(); break;
    case kCmdExitPowerOff: ExitWithPowerOff(); break;
    case kCmdExitKeepOn:
    case kCmdExit: ExitWithoutPowerOff(); break;
    default: break;
  }
}

// Refused while the program is still starting or another tray action runs. The icon goes only when
// Restart returns 1; after any other result it stays, and the user can try again from it.
void CMainFrame::RestartFromTray() {
  auto* app = dynamic_cast<CQuendayMain*>(m_pApp);
  if (app == nullptr || m_nTrayBusy != 0 || app->m_nStarting != 0) return;
  m_nTrayBusy = 1;
  if (app->Restart() == 1) RemoveTrayIcon();
  m_nTrayBusy = 0;
}

// The remote mode is ended only when the recording window is really visible; a missing or hidden
// one leaves the document alone.
void CMainFrame::EndRemoteModeForExit() {
  CQuendayApp* app = m_pApp;
  CQuendayDoc* doc = Doc(m_pApp);
  if (app == nullptr || doc == nullptr) return;
  CDiscWinApi* record = app->GetRecordingWindow();
  plat::Window* frame = record != nullptr ? record->GetFrameWindow() : nullptr;
  if (frame != nullptr && frame->IsWindow() && plat::IsWindowVisible(frame->GetSafeHwnd()))
    doc->EndRecordingRemoteMode();
}

// The order counts: the decks are told to drop their work first, then the main unit is switched
// off, and its reply is awaited only when the document has the deck that GetMdA returns.
void CMainFrame::ExitWithPowerOff() {
  if (m_nTrayBusy != 0) return;
  m_nTrayBusy = 1;
  CQuendayApp* app = m_pApp;
  CQuendayDoc* doc = Doc(m_pApp);
  if (doc != nullptr) {
    if (CCdDeck* cd = doc->GetCdChanger()) cd->RequestAbort();
    if (CMdDeck* md = doc->GetMdA()) {
      md->RequestAbort();
      md->ClearGroupSetting();
    }
    if (CDiscDeck* hd = doc->GetHdUnit()) hd->RequestAbort();
    if (CSystemUnit* u = doc->GetMainUnit()) {
      u->PowerOff();
      if (doc->GetMdA() != nullptr) u->WaitPowerOffReply();
    }
  }
  // Without a link the window is closed directly. With one, the exit request takes that place.
  // Either message is posted, so it is handled after this method has returned and cleared the busy
  // mark.
  if (app == nullptr || app->GetLink() == nullptr) {
    plat::PostMessage(GetSafeHwnd(), plat::WM_CLOSE, 0, 0);
    m_nTrayBusy = 0;
    return;
  }
  EndRemoteModeForExit();
  plat::PostMessage(GetSafeHwnd(), appmsg::kExitRequest, 0, 0);
  m_nTrayBusy = 0;
}

// Ends the program in the same way as ExitWithPowerOff, but neither stops the decks nor switches
// the unit off.
void CMainFrame::ExitWithoutPowerOff() {
  if (m_nTrayBusy != 0) return;
  m_nTrayBusy = 1;
  CQuendayApp* app = m_pApp;
  if (app != nullptr && app->GetLink() != nullptr) {
    EndRemoteModeForExit();
    plat::PostMessage(GetSafeHwnd(), appmsg::kExitRequest, 0, 0);
  } else {
    plat::PostMessage(GetSafeHwnd(), plat::WM_CLOSE, 0, 0);
  }
  m_nTrayBusy = 0;
}

// Reached from the system menu's close command. A WM_CLOSE does not pass here: it goes to OnClose,
// with no test for running work and no question.
void CMainFrame::OnCloseCommand() {
  CQuendayApp* app = m_pApp;
  // Work that must not be cut off keeps the program: the bar switching the
  // function, or the source window's view (else the recording window's) in
  // an edit or a title write.
  if (m_pView && m_pView->IsBusy()) return;
  if (app != nullptr) {
    CDiscWinApi* sub = app->GetSourceWindow();
    if (sub == nullptr) sub = app->GetRecordingWindow();
    if (sub != nullptr && sub->IsViewBusy()) return;
  }
  // The bar's own Exit: the power-off question, then the exit request.
  if (m_pView) {
    m_pView->OnExit();
    return;
  }
  // Without the bar (start-up has not made it yet) there is nothing to ask.
  ExitWithoutPowerOff();
}

// Changes the rectangle of a drag in place. The normal bar can only go up and down and keeps its
// height: with a work area ending at 1040, a bar 60 high dragged to top 1000 would end at 1060, so
// it is put at 980. The easy bar moves freely but not above the top of the screen.
void CMainFrame::OnMoving(plat::RECT* rc) {
  plat::RECT w = plat::GetWorkArea();
  if (m_nViewMode == 1) {
    const int h = rc->Height();
    CQuendayApp* app = m_pApp;
    rc->left = w.left + (app != nullptr ? app->m_nBarOffset : 0);
    rc->right = w.right;
    if (rc->top < 0) rc->top = 0;
    rc->bottom = rc->top + h;
    if (rc->bottom > w.bottom) {
      rc->bottom = w.bottom;
      rc->top = w.bottom - h;
    }
  } else if (rc->top < 0) {
    const int h = rc->Height();
    rc->top = 0;
    rc->bottom = h;
  }
}

void CMainFrame::OnPaint() {
  // Without a hosted view (before start-up has built it) an empty bar.
  plat::PaintDc dc(GetSafeHwnd());
  // The paint object is made before this return on purpose: it marks the area as painted, and
  // without it the system would keep sending WM_PAINT.
  if (m_pView) return;
  plat::RECT rc;
  plat::GetClientRect(GetSafeHwnd(), &rc);
  dc.FillSolidRect(rc, kBody);
  dc.FillSolidRect(rc.left, rc.top, rc.Width(), 1, kBevelLight);
  dc.FillSolidRect(rc.left, rc.top, 1, rc.Height(), kBevelLight);
  dc.FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, kBevelDark);
  dc.FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), kBevelDark);
  // Smaller bars get no well, as the fixed margins would leave it no height or push it out of the
  // frame.
  if (rc.Height() > 10 && rc.Width() > 200)
    dc.FillSolidRect(rc.left + 120, rc.top + 5, rc.Width() / 3, rc.Height() - 10, kWell);
}

// The easy bar's place is written and the icon removed while the window still exists.
// DestroyWindow then brings WM_DESTROY, which releases the views and ends the main loop.
void CMainFrame::OnClose() {
  if (m_pApp != nullptr) m_pApp->SetClosingWindows();
  char text[64];
  std::snprintf(text, sizeof text, "%d,%d,%d,%d", m_rcEasy.left, m_rcEasy.top, m_rcEasy.right, m_rcEasy.bottom);
  plat::WriteProfileString(appsec::kMainBar, "EasyWinPos", text);
  RemoveTrayIcon();
  DestroyWindow();
}

void CMainFrame::RouteCddbAnswer(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
  CQuendayDoc* doc = Doc(m_pApp);
  if (doc == nullptr) return;
  // The code can be negative: a wParam with all bits set becomes -1 here.
  const int code = static_cast<int>(static_cast<plat::LPARAM>(wParam));
  const int client = static_cast<int>(lParam);
  // The answer goes to each client that exists and does not stop at the first; the client number
  // travels with it so that a receiver can tell whose answer it is. The document gets the message
  // last, with its parameters unchanged.
  if (CCdDeck* cd = doc->GetCdChanger()) cd->ApplyCddbAnswer(static_cast<int>(msg), code, client);
  if (CDvdDeck* dvd = doc->GetDvdChanger()) dvd->ApplyCddbAnswer(static_cast<int>(msg), code, client);
  for (SourceId id : {SourceId::kPcCd, SourceId::kHdUnit})
    if (auto* other = dynamic_cast<CCddbClient*>(doc->GetModel(id))) other->OnCddbAnswer(static_cast<int>(msg), code, client);
  doc->OnCddbMessage(msg, wParam, lParam);
}

// Giving up the device waits only while the tuner is the current function and the open modal
// dialog says it is busy. With no dialog, or one without that interface, there is no wait.
bool CMainFrame::YieldMustWait() const {
  const CQuendayApp* app = m_pApp;
  if (app == nullptr || app->CurrentFunction() != slot::kTuner) return false;
  const auto* busy = dynamic_cast<const CBusyDialogApi*>(app->ModalDialog());
  return busy != nullptr && busy->IsBusy();
}

// A case that returns has dealt with the message; one that breaks lets the base class handle it as
// well.
plat::LRESULT CMainFrame::WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
  CQuendayApp* app = m_pApp;
  switch (msg) {
    case appmsg::kDeviceReport:
      RouteReport(wParam, lParam);
      return 0;
    case plat::WM_CREATE:
      CSplashWnd::ShowSplash(m_pApp, this);
      break;
    case appmsg::kCddbResultReady:
    case appmsg::kCddbNeedDiscInfo:
    case appmsg::kCddbLookupOver:
      RouteCddbAnswer(msg, wParam, lParam);
      return 0;
    case appmsg::kExitRequest:
      // Nothing is closed here: the request is marked in the app and the PC function switched off.
      // The window itself goes later, through WM_CLOSE.
      if (app != nullptr) app->m_nExitRequested = 1;
      if (CQuendayDoc* doc = Doc(m_pApp)) doc->EnablePcFunction(0);
      return 0;
    case appmsg::kLinkLost:
      if (app != nullptr) app->OnLinkLostMessage();
      return 0;
    case appmsg::kCancelDialog:
      if (app != nullptr && app->m_pModalDlg != nullptr) app->m_pModalDlg->EndDialog(plat::IDCANCEL);
      if (CQuendayDoc* doc = Doc(m_pApp)) doc->EnablePcFunction(0);
      return 0;
    case appmsg::kPcConnectionMode:
    case appmsg::kOtherProgram:
      // With the icon in place the device has already been given up, so a repeated message does
      // nothing.
      if (!IsTrayIconInPlace()) {
        if (YieldMustWait()) {
          // The message is kept and posted again by the timer, when the same test runs once more.
          // If both kinds arrive during the wait, the later one replaces the earlier.
          m_nYieldAsked = msg;
          plat::SetTimer(GetSafeHwnd(), kTimerYieldAgain, kYieldAgainMs);
          return 0;
        }
        // The icon comes before the device is given up, so that a second such message arriving
        // during YieldDevice finds it and is dropped.
        AddTrayIcon();
        if (auto* main = dynamic_cast<CQuendayMain*>(app)) main->YieldDevice(msg == appmsg::kPcConnectionMode ? 1 : 0);
      }
      return 0;
    case appmsg::kTrayNotify:
      OnTrayNotify(lParam);
      return 0;
    case plat::WM_COMMAND:
      if ((wParam & 0xFFFF) == kCmdEasyBar || (wParam & 0xFFFF) == kCmdNormalBar) {
        SwitchView((wParam & 0xFFFF) == kCmdEasyBar ? 2 : 1);
        return 0;
      }
      OnTrayCommand(static_cast<plat::UINT>(wParam & 0xFFFF));
      return 0;
    case plat::WM_POWERBROADCAST:
      // In this message 0 is the system's question whether it may suspend; the answer refuses it.
      // Other power events go to the base class.
      if (wParam == 0) return kQueryDeny;
      break;
    case plat::WM_DISPLAYCHANGE:
      // The screen changed: the bar docks to its work area and lays out
      // its parts again.
      if (m_nViewMode == 1) {
        Dock();
        if (m_pView) {
          m_pView->Relayout();
          plat::InvalidateRect(m_pView.get(), nullptr, true);
        }
      }
      break;
    case plat::WM_SETTINGCHANGE:
      // The desktop's settings (its work area among them) changed: the bar
      // docks again, shows, and lays out its parts, unless it lives in the
      // tray or the program runs without equipment.
      if (m_nViewMode == 1 && !IsTrayIconInPlace() && (app == nullptr || !app->IsNoConnectedMode())) {
        Dock();
        if (!plat::IsWindowVisible(GetSafeHwnd())) plat::ShowWindow(GetSafeHwnd(), plat::SW_SHOW);
        if (m_pView) m_pView->Relayout();
      }
      break;
    case plat::WM_SIZE:
      if (m_nViewMode == 1 && wParam == static_cast<plat::WPARAM>(plat::SIZE_MINIMIZED)) HideSourceWindows();
      if (m_nViewMode == 1 && wParam != static_cast<plat::WPARAM>(plat::SIZE_MINIMIZED)) {
        Dock();
        // The normal bar's place to come back to from the easy bar: where it
        // docks now, as high as the tool bar makes it.
        plat::RECT r;
        // Read after Dock, so the stored rectangle has the corrected left edge and width.
        plat::GetWindowRect(GetSafeHwnd(), &r);
        const int height = (app != nullptr && app->m_nToolBar != 0) ? kHeightToolBar : kHeightPlain;
        m_rcNormal = plat::RECT{r.left, r.top, r.right, r.top + height};
      }
      if (m_nViewMode == 2 && wParam != static_cast<plat::WPARAM>(plat::SIZE_MINIMIZED)) {
        OnEasySize(plat::LOWORD(static_cast<std::uintptr_t>(lParam)), plat::HIWORD(static_cast<std::uintptr_t>(lParam)));
        // Leaves before the part below, which would resize the hidden normal bar to the easy bar's
        // size.
        break;
      }
      if (m_pView && wParam != static_cast<plat::WPARAM>(plat::SIZE_MINIMIZED)) {
        plat::RECT rc;
        plat::GetClientRect(GetSafeHwnd(), &rc);
        plat::MoveWindow(m_pView->GetSafeHwnd(), 0, 0, rc.Width(), rc.Height(), true);
        m_pView->Relayout();
      }
      break;
    case plat::WM_QUERYOPEN:
      // The frame is about to open from its icon: the window hidden on minimising comes back, and
      // the 1 allows the opening.
      ShowNotedWindow();
      return 1;
    case plat::WM_MOVE:
      // A minimised window's position is not a place to come back to, so both branches leave the
      // stored ones alone then.
      if (!plat::IsIconic(GetSafeHwnd()) && m_nViewMode == 2) {
        plat::GetWindowRect(GetSafeHwnd(), &m_rcEasy);
        break;
      }
      if (!plat::IsIconic(GetSafeHwnd()) && app != nullptr && m_nViewMode == 1) {
        plat::RECT r;
        plat::GetWindowRect(GetSafeHwnd(), &r);
        // Only y is worth keeping, as DockedRect takes x from the work area and the offset.
        app->m_ptBar = plat::POINT{0, r.top};
        m_rcNormal = plat::RECT{r.left, r.top, r.right, r.bottom};
      }
      break;
    case plat::WM_MOVING:
      OnMoving(reinterpret_cast<plat::RECT*>(lParam));
      return 1;
    case plat::WM_ACTIVATE:
      // The shown bar's activation: the normal bar lights its lamp and takes
      // the keys; the easy bar does its own.
      if (m_nViewMode == 2 && m_pEasyView != nullptr) m_pEasyView->OnActivate(plat::LOWORD(wParam));
      else if (m_nViewMode == 1 && m_pView) m_pView->OnActivate(plat::LOWORD(wParam));
      break;
    case plat::WM_SETFOCUS:
      // The frame hands the keyboard on to the bar it shows.
      if (plat::Window* shown = ShownView(); shown != nullptr && shown->IsWindow()) {
        plat::SetFocus(shown->GetSafeHwnd());
        return 0;
      }
      break;
    case plat::WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<plat::WindowPos*>(lParam);
      const plat::RECT w = plat::GetWorkArea();
      // A size that covers the whole work area in both directions is taken for maximising. The
      // test for an empty area is needed because against 0 by 0 every size would count as
      // covering.
      if (pos != nullptr && (pos->flags & plat::SWP_NOSIZE) == 0 && pos->cx >= w.Width() && pos->cy >= w.Height() &&
          !plat::IsRectEmpty(w)) {
        // Maximising is refused: the request neither moves nor sizes the
        // bar, and a maximised placement goes back to normal.
        pos->flags |= plat::SWP_NOMOVE | plat::SWP_NOSIZE;
        plat::WindowPlacement placement;
        if (plat::GetWindowPlacement(GetSafeHwnd(), &placement) && placement.showCmd == plat::SW_SHOWMAXIMIZED) {
          placement.showCmd = plat::SW_SHOWNORMAL;
          plat::SetWindowPlacement(GetSafeHwnd(), placement);
        }
      }
      break;
    }
    case plat::WM_SYSCOMMAND:
      // The system uses the low four bits of this wParam itself, so they are masked off: 0xF063
      // still counts as SC_CLOSE, 0xF060.
      if ((wParam & 0xFFF0) == plat::SC_CLOSE) {
        OnCloseCommand();
        return 0;
      }
      break;
    case plat::WM_QUERYENDSESSION:
      // The end of the session is agreed to at once and the closing is only posted, so the answer
      // does not wait for it. The power-off question is not asked on this path.
      plat::PostMessage(GetSafeHwnd(), plat::WM_CLOSE, 0, 0);
      return 1;
    case plat::WM_DEVICECHANGE:
      if (Doc(m_pApp) != nullptr && app != nullptr && app->GetLink() != nullptr)
        app->GetLink()->OnDeviceChange(static_cast<int>(wParam), static_cast<std::uintptr_t>(lParam));
      break;
    case plat::WM_PAINT:
      OnPaint();
      return 0;
    case plat::WM_TIMER:
      if (wParam == kTimerPopupMin || wParam == kTimerPopupShow) {
        OnPopupTimer(wParam);
        return 0;
      }
      if (wParam == kTimerYieldAgain) {
        plat::KillTimer(GetSafeHwnd(), kTimerYieldAgain);
        // The kept message starts again from the beginning, so it can be put off several times
        // until the dialog is no longer busy.
        if (m_nYieldAsked != 0) plat::PostMessage(GetSafeHwnd(), m_nYieldAsked, 0, 0);
        m_nYieldAsked = 0;
        return 0;
      }
      if (RouteModelTimer(wParam)) return 0;
      break;
    case plat::WM_CLOSE:
      OnClose();
      return 0;
    case plat::WM_DESTROY:
      // The view leaves the document now: the frame object itself is
      // deleted later, when the document may be gone.
      ReleaseView();
      // Cleared here and in the app, so that neither keeps a pointer to a bar that is gone.
      m_pEasyView = nullptr;  // its window goes with the frame's
      if (app != nullptr) app->m_pEasyView = nullptr;
      RemoveTrayIcon();
      DestroyPopup();
      // Only the frame that the app knows as its own ends the main loop; another frame object goes
      // without stopping the program.
      if (auto* main = dynamic_cast<CQuendayMain*>(app); main != nullptr && main->GetFrame() == this) {
        main->OnFrameDestroyed();
        plat::PostQuitMessage(0);
      }
      break;
    default:
      break;
  }
  return plat::Window::WindowProc(msg, wParam, lParam);
}

// ============================================================ source windows

void CMainFrame::HideSourceWindows() {
  CQuendayApp* app = m_pApp;
  if (app == nullptr) return;
  auto hide = [this](CDiscWinApi* window, int note) {
    if (window == nullptr || window->IsHidden() != 0) return;
    if (plat::Window* w = window->GetFrameWindow(); w != nullptr && w->IsWindow())
      plat::ShowWindow(w->GetSafeHwnd(), plat::SW_HIDE);
    window->SetHidden(1);
    // There is room for one note, and the window hidden last is the one that ShowNotedWindow
    // brings back.
    m_nShowAgain = note;
  };
  hide(app->GetSourceWindow(), 1);
  hide(app->GetRecordingWindow(), 2);
}

void CMainFrame::ShowNotedWindow() {
  CQuendayApp* app = m_pApp;
  const int note = m_nShowAgain;
  // Cleared before anything else, so a note serves one opening even when its window has been
  // closed or shown in the meantime.
  m_nShowAgain = 0;
  if (app == nullptr || note == 0) return;
  CDiscWinApi* window = note == 1 ? app->GetSourceWindow() : app->GetRecordingWindow();
  if (window == nullptr || window->IsHidden() == 0) return;
  plat::Window* w = window->GetFrameWindow();
  if (w == nullptr || !w->IsWindow()) return;
  // Shown without being activated, so the bar that is opening keeps the keys.
  plat::ShowWindow(w->GetSafeHwnd(), plat::SW_SHOWNA);
  window->SetHidden(0);
}

// ------------------------------------------------------- search results

void CMainFrame::CloseDbResultDlg() {
  if (CQuendayApp* app = m_pApp) app->CloseFrame(WindowKind::kSearchResult);
}

// One result window is kept at a time and used again for the next search. Media code 7 is the hard
// disk and needs a window of its own kind: a window opened for 7 is closed when another code is
// asked for, while a change between two other codes keeps it.
void CMainFrame::ShowDbResultDlg(int media, int item, const std::string& keyword, int variant) {
  CQuendayApp* app = m_pApp;
  if (app == nullptr) return;
  const bool hardDisk = media == 7;
  auto* open = dynamic_cast<CDbResultApi*>(app->GetFrame(WindowKind::kSearchResult));
  if (open != nullptr && (open->GetMediaCode() == 7) != hardDisk) {
    app->CloseFrame(WindowKind::kSearchResult);
    open = nullptr;
  }
  if (open != nullptr) {
    open->ShowResults(media, item, keyword, variant);
    return;
  }
  CAppFrameApi* frame = app->Parts().NewWindow(WindowKind::kSearchResult, 0);
  auto* result = dynamic_cast<CDbResultApi*>(frame);
  if (result == nullptr) {
    // The window maker may have returned nothing or something that shows no results; deleting a
    // null pointer does nothing, so both cases end here.
    delete frame;
    return;
  }
  // Entered with the app before it opens, so the app already knows the window while OpenResults
  // runs. On failure the entry is cleared before the delete, which leaves no pointer to a dead
  // object behind.
  app->SetFrame(WindowKind::kSearchResult, frame);
  if (!result->OpenResults(this, media, item, keyword, variant)) {
    app->SetFrame(WindowKind::kSearchResult, nullptr);
    delete frame;
  }
}
