/*
 * The common frame of the edit dialogs: it picks the deck from the function code, puts it into
 * edit mode, builds the window and routes keys, reports and painting to hooks that the derived
 * dialogs fill in. OnInitDialog sets things up in a fixed order and WM_DESTROY takes them down, so
 * every way of closing passes the same cleanup. Flags for edit mode, wait cursor and search make
 * each undo step harmless when repeated. The point dialogs add slider and timer messages through
 * OnEditMessage, which sees each message first.
 */
#include "mdedit/md_edit_dlg.h"

#include <algorithm>
#include <utility>

#include "app/api/app_host.h"
#include "app/api/hd_unit.h"
#include "app/deck_error.h"
#include "app/error_message.h"
#include "app/message_popup.h"
#include "app/api/app_names.h"
#include "app/quenday_doc.h"
#include "link/program_messages.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "units/md_deck.h"
#include "units/system_unit.h"

using namespace plat;

namespace {

// The extra controls follow the three fixed ones and are moved out of the vector, which is why it
// is taken by value.
DialogTemplate EditTemplate(const CMdEditDlg::Frame& f, std::vector<DialogControl> extra) {
  DialogTemplate t;
  // Laid out in pixels once it exists (Layout); the template only starts it.
  t.cx = f.cx * 2 / 3;
  t.cy = f.cy * 2 / 3;
  t.style = WS_POPUP | DS_CENTER;
  t.fontFace = "Arial";
  t.fontPoints = 9;
  t.controls = {
      {ControlKind::Static, CMdEditDlg::kTitleId, "", 7, 7, 60, 10, SS_BITMAP},
      {ControlKind::Button, IDOK, "", 0, 0, 34, 14, BS_OWNERDRAW},
      {ControlKind::Button, IDCANCEL, "", 40, 0, 34, 14, BS_OWNERDRAW},
  };
  for (DialogControl& c : extra) t.controls.push_back(std::move(c));
  return t;
}

}  // namespace

int PointStepOfMode(int recMode) {
  if (recMode == 1 || recMode == 2) return 2;
  if (recMode == 3) return 4;
  return 1;
}

// Returns the new count, or -1 when there is no step back from 0. A multiple of 86 one count away
// is taken first, so the coarser steps of some modes do not jump over it: in mode 3, 85 goes
// forward to 86 and not to 89. Otherwise the mode's step applies, held at 0, so 2 goes back to 0.
int DivideStepTarget(int count, int recMode, bool forward) {
  if (!forward && count == 0) return -1;
  const int trial = forward ? count + 1 : count - 1;
  if (trial % 86 == 0) return trial;
  const int m = PointStepOfMode(recMode);
  return std::max(forward ? count + m : count - m, 0);
}

int AbEraseStepTarget(int count, int recMode, bool forward) {
  if (!forward && count == 0) return -1;
  // The first step forward from 0 goes straight to 22 in every mode; going back from there uses
  // the normal steps.
  if (forward && count == 0) return 22;
  return DivideStepTarget(count, recMode, forward);
}

bool CMdEditDlg::ClosesOnFunctionChange(CloseOnFunction rule, int linkClass) {
  return rule == CloseOnFunction::kAlways || (rule == CloseOnFunction::kLinkClass2 && linkClass == linkclass::kMainUnit);
}

CQuendayDoc* CMdEditDlg::Doc() const { return App() != nullptr ? App()->Document() : nullptr; }
bool CMdEditDlg::IsAppBusy() const { return App() != nullptr && App()->IsWaitCursorShown(); }

CMdEditDlg::CMdEditDlg(CAppHost* host, const Frame& frame, int functionCode, Window* parent,
                       std::vector<DialogControl> controls)
    : CSkinnedDialog(host, EditTemplate(frame, std::move(controls)), parent),
      m_pHost(host),
      m_frame(frame),
      m_nCode(functionCode) {
  SetFocusNavigator(this);
  SetSysCloseIgnored(true);
  SetDragByBody(true);
  if (CQuendayDoc* doc = Doc()) {
    // MD-B is edited as MD-A wherever a dialog is opened for it: a dialog
    // that showed MD-B's tracks and did nothing on OK would end as if the
    // edit had been made.
    switch (functionCode) {
      case editcode::kMdA: m_pMd = doc->GetMdA(); break;
      case editcode::kMdB: m_pMd = doc->GetMdB(); break;
      case editcode::kHdUnit:
        m_pComponent = doc->GetHdUnit();
        m_pHd = dynamic_cast<CHdUnitApi*>(m_pComponent);
        // Without the edit interface both pointers stay null, so a component is never set with
        // nothing to edit it through.
        if (m_pHd == nullptr) m_pComponent = nullptr;
        break;
      default: break;
    }
    if (m_pMd != nullptr) m_pComponent = m_pMd;
  }
}

CMdEditDlg::~CMdEditDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

// ---------------------------------------------------------------------------
// Opening and closing

bool CMdEditDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  // Leaves before the deck is touched: without a target no edit mode is entered and no controls
  // are made.
  if (!HasTarget()) return false;
  BeforeEditMode();
  if (m_frame.editMode) EnterEditMode();
  if (CAppHost* app = App()) app->SetModalDialog(this);
  // The faces give the buttons their sizes, so they must be loaded before Layout, which places the
  // buttons by those sizes.
  AddBitmapButton(IDOK, kOkFace, kOkPressed);
  AddBitmapButton(IDCANCEL, kCancelFace, kCancelPressed);
  Layout();
  if (auto* title = dynamic_cast<Static*>(GetDlgItem(kTitleId))) {
    const Bitmap picture = LoadBitmap(m_frame.titleBitmap);
    title->SetBitmap(picture);
    if (!picture.IsNull())
      SetWindowPos(title, nullptr, 0, 0, picture.Width(), picture.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Comes after Layout because a derived dialog may place its own controls by the final positions
  // of OK and Cancel, and before Init because focus items can refer to those controls.
  InitControls();
  m_font = Font::Create(16, FW_NORMAL, "Arial");
  SetOwner(this);
  Init(kMostFocusItems);
  // The first item takes the focus as after a key: a field takes the
  // typing at once, a point's own window draws the focus ring.
  OnItemFocused();
  // Checked last, when the dialog is complete, so that the error appears over a finished window
  // and OnCancel has everything it needs to undo.
  if (const int rc = OpeningCheck(); rc != 0) {
    ShowComponentError(rc);
    OnCancel();
  }
  // False tells the dialog manager that the focus has been set already and must not move to the
  // first control.
  return false;
}

void CMdEditDlg::Layout() {
  RECT win, client;
  GetWindowRect(this, &win);
  GetClientRect(this, &client);
  // The frame gives the client size; the difference between window and client adds the borders.
  const int w = m_frame.cx + win.Width() - client.Width();
  const int h = m_frame.cy + win.Height() - client.Height();
  const RECT work = GetWorkArea();
  SetWindowPos(this, nullptr, work.left + (work.Width() - w) / 2, work.top + (work.Height() - h) / 2, w, h,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // OK and Cancel side by side at the bottom, around the middle.
  const RECT ok = ButtonRect(IDOK);
  const RECT cancel = ButtonRect(IDCANCEL);
  const int y = m_frame.cy - ok.Height() - 10;
  // Half the gap lies on each side of the middle: at a width of 300 and a gap of 140, OK ends at
  // 80 and Cancel starts at 220.
  SetWindowPos(GetDlgItem(IDOK), nullptr, m_frame.cx / 2 - ok.Width() - m_frame.buttonGap / 2, y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(GetDlgItem(IDCANCEL), nullptr, m_frame.cx / 2 + m_frame.buttonGap / 2, y, cancel.Width(), cancel.Height(),
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMdEditDlg::EnterEditMode() {
  if (m_pMd != nullptr) {
    // The deck is stopped before the remote mode changes, and LeaveEditMode sets that mode back to
    // 0.
    m_pMd->StopForEdit();
    m_pMd->SetRemoteMode(2);
  } else if (m_pHd != nullptr) {
    m_pHd->EnterEditMode();
    m_pHd->SetRemoteMode(2);
  }
  m_bEditMode = true;
}

void CMdEditDlg::LeaveEditMode() {
  if (!m_bEditMode) return;
  // Cleared before the deck is called, so a second call sends nothing.
  m_bEditMode = false;
  if (m_pMd != nullptr) m_pMd->SetRemoteMode(0);
  else if (m_pHd != nullptr) m_pHd->SetRemoteMode(0);
}

void CMdEditDlg::CancelRehearsal() {
  if (m_pMd != nullptr) m_pMd->CancelEdit();
  else if (m_pHd != nullptr) m_pHd->CancelEdit();
}

void CMdEditDlg::OnCancel() {
  // A cancel can come again after the dialog has ended, for instance from a queued message; the
  // deck is then left alone.
  if (IsEnded()) return;
  if (m_frame.rehearsal) CancelRehearsal();
  Dialog::OnCancel();
}

// ---------------------------------------------------------------------------
// Buttons, busy guard, messages

void CMdEditDlg::AddBitmapButton(UINT id, int normal, int pressed) {
  Faces& f = m_faces[id];
  f.normal = LoadBitmap(normal);
  f.pressed = LoadBitmap(pressed);
  HWND h = GetDlgItem(id);
  // If the picture is missing the button keeps its template size, and DrawButton fills it with a
  // plain colour.
  if (h != nullptr && !f.normal.IsNull())
    SetWindowPos(h, nullptr, 0, 0, f.normal.Width(), f.normal.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMdEditDlg::DrawButton(const DrawItemStruct& dis) {
  if (dis.hDC == nullptr) return;
  auto it = m_faces.find(dis.CtlID);
  // Stays null for a button that AddBitmapButton never registered, which then takes the same plain
  // fill as a missing picture.
  const Bitmap* face = nullptr;
  if (it != m_faces.end()) face = (dis.itemState & ODS_SELECTED) != 0 ? &it->second.pressed : &it->second.normal;
  if (face == nullptr || face->IsNull()) {
    dis.hDC->FillSolidRect(dis.rcItem, kFrameFace);
    return;
  }
  Dc mem = Dc::CreateCompatible(dis.hDC);
  mem.SelectBitmap(*face);
  dis.hDC->BitBlt(dis.rcItem.left, dis.rcItem.top, face->Width(), face->Height(), &mem, 0, 0, SRCCOPY);
}

bool CMdEditDlg::BeginBusy(bool wait) {
  // A second start while busy changes nothing and returns false, so the caller must give up its
  // action.
  if (m_bBusy) return false;
  m_bBusy = true;
  if (wait) StartWaitAndCapture();
  return true;
}

void CMdEditDlg::StartWaitAndCapture() {
  // DoWaitCursor takes +1 and -1, so the flag makes sure this dialog adds one at most and takes
  // back only its own.
  if (!m_bWaitShown) {
    if (CAppHost* app = App()) app->DoWaitCursor(1);
    m_bWaitShown = true;
  }
  SetCapture(this);
}

void CMdEditDlg::EndWaitAndCapture() {
  if (m_bWaitShown) {
    if (CAppHost* app = App()) app->DoWaitCursor(-1);
    m_bWaitShown = false;
  }
  // Only this window's own capture is released; another window may have taken it meanwhile.
  if (GetCapture() == this) ReleaseCapture();
}

void CMdEditDlg::ShowComponentError(int code, StillFailed stillFailed) {
  // Cancelled while the edit waited (the link to the stereo was lost): the
  // program tells that itself, and the dialog goes at once; the stereo's
  // silence is left to the link's verdict all the same.
  if (IsEnded() && !IsSilenceCode(code)) return;
  ShowDeckError(m_pComponent, code, MB_OK | MB_ICONEXCLAMATION, std::move(stillFailed));
}

int CMdEditDlg::ShowStringMessage(int stringId) {
  CStackMarker marker;
  return marker.ShowErrorMessage(stringId, MB_OK | MB_ICONEXCLAMATION);
}

// The window rectangle in client coordinates, converted corner by corner; a button that does not
// exist gives an empty rectangle.
RECT CMdEditDlg::ButtonRect(UINT id) const {
  RECT rc{};
  HWND h = GetDlgItem(id);
  if (h == nullptr) return rc;
  GetWindowRect(h, &rc);
  POINT tl{rc.left, rc.top};
  POINT br{rc.right, rc.bottom};
  ScreenToClient(const_cast<CMdEditDlg*>(this), &tl);
  ScreenToClient(const_cast<CMdEditDlg*>(this), &br);
  return RECT{tl.x, tl.y, br.x, br.y};
}

void CMdEditDlg::AddItem(int index, const RECT& rc) {
  SetItem(index, index, rc.left, rc.top, rc.right, rc.bottom, 2, kItemColour, FocusItem::kArea);
}

void CMdEditDlg::AddButtonItem(int index, UINT id, int inflate, int dx, int dy) {
  RECT rc = ButtonRect(id);
  InflateRect(&rc, inflate, inflate);
  OffsetRect(&rc, dx, dy);
  AddItem(index, rc);
  // The indexes are kept for ActivateItem, which recognises OK and Cancel by them; a derived
  // dialog may therefore number its items freely.
  if (id == IDOK) m_nOkItem = index;
  if (id == IDCANCEL) m_nCancelItem = index;
}

void CMdEditDlg::ActivateItem(int index) {
  if (index == m_nCancelItem) {
    OnCancel();
    return;
  }
  // Other items act as their dialog makes them (a number field takes no
  // Enter or Space).
  if (index == m_nOkItem) OnOK();
}

void CMdEditDlg::Repaint() {
  InvalidateRect(this, nullptr, true);
  UpdateWindow(this);
}

// The first selected track wins over the current one. With tracks 4 and 7 selected and the deck at
// 2, the deck is stopped and 4 is returned. If the deck is already at the track, or reports 0, it
// is not disturbed. Without an MD deck the result is 0.
int CMdEditDlg::ChooseEditTrack() {
  if (m_pMd == nullptr) return 0;
  std::vector<int> selected;
  m_pMd->GetSelectedTracks(&selected, 0);
  const int current = m_pMd->GetCurrentTrack();
  const int track = !selected.empty() ? selected.front() : current;
  if (current != 0 && current != track) {
    m_pMd->Stop();
    // Messages are still handled during this wait, so other handlers of the dialog can run before
    // it returns.
    CDiscDeck::WaitPumping(200);
  }
  return track;
}

void CMdEditDlg::OnLButtonDown(UINT /*flags*/, POINT pt) {
  if (IsAppBusy()) return;
  POINT s = pt;
  ClientToScreen(this, &s);
  // Windows is told that the title bar was pressed, which lets it move the window by its body;
  // that message carries screen coordinates, hence the conversion.
  PostMessage(this, WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTCAPTION), MAKELPARAM(s.x, s.y));
}

bool CMdEditDlg::OnCommand(WPARAM wParam, LPARAM /*lParam*/) {
  // Only clicks go on to the derived dialogs; other notifications are left to the default
  // handling.
  if (HIWORD(wParam) != BN_CLICKED) return false;
  return OnEditCommand(LOWORD(wParam));
}

bool CMdEditDlg::PreTranslateMessage(MSG* msg) {
  // While the wait cursor shows no key acts (Enter would reach OK).
  if (msg->message == WM_KEYDOWN && IsAppBusy()) return true;
  if (msg->message == WM_KEYDOWN) {
    const int vk = static_cast<int>(msg->wParam);
    if (vk == VK_TAB) {
      if (IsKeyDown(VK_SHIFT)) PrevGroup();
      else NextGroup();
      OnItemFocused();
      Repaint();
      // The key is still passed on after the focus item has moved, unlike Enter and Space, which
      // end here.
      return Dialog::PreTranslateMessage(msg);
    }
    if (vk == VK_RETURN || vk == VK_SPACE) {
      // Set only while ActivateItem runs, so that a handler can tell which key started it, or 0
      // when none did.
      m_nActivationKey = vk;
      ActivateItem(GetCurrent());
      m_nActivationKey = 0;
      // Swallowed so that the dialog manager does not press a button for the same key as well.
      return true;
    }
    // The second argument is true for the repeats of a held key, which lets a derived dialog act
    // on the first press alone.
    if (OnEditKey(vk, (HIWORD(msg->lParam) & KF_REPEAT) != 0)) return true;
  }
  if (msg->message == WM_KEYUP && OnEditKeyUp(static_cast<int>(msg->wParam))) return true;
  return Dialog::PreTranslateMessage(msg);
}

// ---------------------------------------------------------------------------
// Painting and the window procedure

void CMdEditDlg::Paint() {
  PaintDc dc(this);
  dc.SelectFont(m_font);
  dc.SetTextColor(kEditTextColour);
  dc.SetBkColor(kEditTextBack);
  PaintFace(dc);
  // Drawn after the face so that the indicator and then the focus mark lie on top of it.
  DrawIndicator(dc, IsActive());
  if (GetCount() > 0) DrawFocus(dc);
}

LRESULT CMdEditDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // A derived dialog can take over any message here, including those handled below; the result is
  // then its own.
  if (OnEditMessage(msg, wParam, lParam, &result)) return result;
  switch (msg) {
    case WM_ACTIVATE:
      OnEditActivate(LOWORD(wParam) != WA_INACTIVE);
      break;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_DRAWITEM:
      DrawButton(*reinterpret_cast<const DrawItemStruct*>(lParam));
      return 1;
    case WM_SETCURSOR:
      if (IsAppBusy()) {
        SetCursor(Cursor::Standard(IDC_WAIT));
        // Returning 1 keeps the default handling from putting the normal cursor back.
        return 1;
      }
      break;
    case appmsg::kDialogReport: {
      const int code = static_cast<int>(wParam & 0xFFFF);
      if (!AcceptsReports()) break;
      if (code == kReportFunctionChanged) {
        CSystemUnit* unit = Doc() != nullptr ? Doc()->GetMainUnit() : nullptr;
        // Without a main unit the class is -1, which does not count as the main unit. The close is
        // posted, not sent, so the derived dialog still handles this report before the window
        // goes.
        if (ClosesOnFunctionChange(m_frame.close, unit != nullptr ? unit->GetLinkClass() : -1))
          PostMessage(this, WM_CLOSE, 0, 0);
      }
      OnDeviceReport(code, static_cast<std::uint32_t>(lParam));
      break;
    }
    case WM_DESTROY: {
      // First, while the target is still in edit mode, because derived dialogs may send their last
      // commands to the deck here.
      DestroyControls();
      m_font.DeleteObject();
      CAppHost* app = App();
      // Cleared only if it still points to this dialog; another dialog's entry must survive.
      if (app != nullptr && app->ModalDialog() == this) app->SetModalDialog(nullptr);
      LeaveEditMode();
      // A dialog destroyed in the middle of a wait would otherwise leave the wait cursor showing
      // and the mouse captured.
      EndWaitAndCapture();
      break;
    }
    default:
      break;
  }
  return CSkinnedDialog::WindowProc(msg, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The point dialogs

int CPointEditDlg::SliderSeconds(WPARAM position, LPARAM range) const {
  // The product is formed in 64 bits so that a long track cannot overflow it. Position 50 of range
  // 200 in a track of 240 seconds gives 60; an empty range gives 0.
  return range != 0 ? static_cast<int>(static_cast<long long>(position) * m_nTrackTime / range) : 0;
}

bool CPointEditDlg::OnEditMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (msg) {
    case editmsg::kDragMoving:
      OnSliderMoving(SliderSeconds(wParam, lParam));
      return true;
    case editmsg::kDragReleased:
      // The raw position and range are passed on here, while a moving slider reports seconds.
      OnSliderReleased(wParam, lParam);
      return true;
    case editmsg::kPointStep:
      OnPointStep(wParam, lParam);
      return true;
    case WM_TIMER:
      // Other timers are not claimed and go on to the normal handling.
      if (wParam != editmsg::kPointTimer) return false;
      OnPointTimer();
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// The search buttons

void CMdEditDlg::StartSearch(bool forward) {
  CSkinButton& part = forward ? m_fastForward : m_fastReverse;
  // SetState wants a device context; this one only receives the drawing, and the visible change
  // comes from Repaint.
  Dc scratch;
  part.SetState(scratch, CSkinButton::kPressed);
  // Set before the deck is told, so that EndSearch will stop a search that is interrupted early.
  // An MD target is needed here.
  m_bSearching = true;
  if (forward) GetMdTarget()->FastForward();
  else GetMdTarget()->FastReverse();
  Repaint();
}

void CMdEditDlg::EndSearch() {
  if (!m_bSearching) return;
  // Cleared first because several paths lead here: the end of the hold, loss of activation, cancel
  // and destruction. Only the first of them reaches the deck.
  m_bSearching = false;
  Dc scratch;
  m_fastForward.SetState(scratch, 0);
  m_fastReverse.SetState(scratch, 0);
  if (CMdDeck* md = GetMdTarget()) md->EndSearch();
  // The window may be gone already when the hold ends, and then there is nothing to repaint.
  if (IsWindow()) InvalidateRect(this, nullptr, true);
}

bool CMdEditDlg::HoldSearchButton(POINT pt, bool canSearch) {
  const bool reverse = m_fastReverse.HitTest(pt);
  const bool forward = m_fastForward.HitTest(pt);
  if (!reverse && !forward) return false;
  // The press still counts as handled, so the caller does not start dragging the window from a
  // search button.
  if (!canSearch) return true;
  StartSearch(forward);
  CAppHost* app = App();
  // A message loop of its own runs while the button is held, so reports, painting and even closing
  // happen inside this call. It ends when PumpOneMessage returns false or the window is destroyed.
  while (app != nullptr && app->PumpOneMessage() && IsWindow()) {
  }
  // Does nothing if a handler inside the loop has ended the search already.
  EndSearch();
  return true;
}
