/*
 * Runs two small skinned dialogs: one shifts the time of a clip mark by at most ten seconds, the
 * other asks a question and ends with OK or Cancel. The first reports while it is open: each step
 * of its spin field posts the new time to the view window. The second reports through its
 * EndDialog result. Both enter themselves in the application's modal slot when they open and leave
 * it on WM_DESTROY. Both send keys through one shared filter to a focus navigator, whose item
 * numbers decide what Enter and Space do.
 */
#include "clips/clip_dialogs.h"

#include <cstdio>

#include "app/small_dialog.h"
#include "app/api/app_host.h"
#include "platform/ui/controls.h"
#include "platform/ui/resources.h"
#include "skin/skin_button.h"

namespace {

constexpr plat::COLORREF kFocusNormal = plat::ColorRef(0xCCCCCC);

plat::Font LabelFont(int height) { return plat::Font::Create(height, plat::FW_NORMAL, "MS UI Gothic"); }

void EnterModalSlot(CAppModal* modal, plat::Dialog* dlg) {
  if (modal != nullptr) modal->SetModalDialog(dlg);
}

// Clears the slot only while it still names this dialog, so closing late cannot wipe the entry of
// another one.
void LeaveModalSlot(CAppModal* modal, plat::Dialog* dlg) {
  if (modal != nullptr && modal->ModalDialog() == dlg) modal->SetModalDialog(nullptr);
}

// Without a frame painter the client area is filled with plain grey, so the dialog still gets a
// background.
void PaintFrame(const CAppFrames* frames, plat::Dc& dc, plat::HWND hwnd) {
  plat::RECT rc;
  plat::GetClientRect(hwnd, &rc);
  if (frames != nullptr)
    frames->PaintSkinFrame(dc, rc);
  else
    dc.FillSolidRect(rc, plat::RGB(204, 204, 204));
}

// The keys both dialogs take before their own handling: Tab and Shift+Tab
// move between the navigator's groups, Enter and Space act on the current
// item (their typed characters are swallowed).
enum class DialogKey { kNone, kTaken, kAct };

// Messages for windows outside the dialog are left alone. kAct only reports that Enter or Space
// went down; each dialog looks up the current item and decides what happens.
DialogKey TakeDialogKey(plat::HWND dlg, CFocusNavigator& navigator, const plat::MSG* msg) {
  if (msg->hwnd != dlg && !plat::IsChild(dlg, msg->hwnd)) return DialogKey::kNone;
  if (msg->message == plat::WM_CHAR && (msg->wParam == '\r' || msg->wParam == ' ')) return DialogKey::kTaken;
  if (msg->message != plat::WM_KEYDOWN) return DialogKey::kNone;
  const int vk = static_cast<int>(msg->wParam);
  if (vk == plat::VK_TAB) {
    if (plat::IsKeyDown(plat::VK_SHIFT))
      navigator.PrevGroup();
    else
      navigator.NextGroup();
    // The focus mark is drawn in Paint, so moving it needs a repaint.
    plat::InvalidateRect(dlg, nullptr, false);
    return DialogKey::kTaken;
  }
  return vk == plat::VK_RETURN || vk == plat::VK_SPACE ? DialogKey::kAct : DialogKey::kNone;
}

}  // namespace

// Allows ten seconds each way but keeps at least one second from the neighbouring marks, so their
// order cannot change. For t = 50 with marks at 45 and 55 the range is 46 to 54. A next of -1
// means no later mark, and the track length limits instead: t = 50, previous = 20 and a track of
// 55 give 40 to 55. With previous = -1 the lowest time does not fall below 0; t = 5 gives 0.
ClipAdjustRange ComputeClipAdjustRange(int t, int previous, int next, int trackLength) {
  const int lowest = previous < t - 10 ? t - 10 : previous + 1;
  int highest;
  if (t + 10 < next)
    highest = t + 10;
  else if (next == -1)
    highest = std::min(trackLength, t + 10);
  else
    highest = next - 1;
  return {lowest, highest};
}

// ---------------------------------------------------------------- spin field

void CClipAdjustSpin::SetRange(int base, int lowest, int highest) {
  // The base stays put while the offset moves, so limits are checked against base plus offset. The
  // shown text is not updated here.
  m_nBase = base;
  m_nLowest = lowest;
  m_nHighest = highest;
  m_nOffset = 0;
}

void CClipAdjustSpin::StepDown() {
  // The step is tested before it is taken: with base 50, lowest 46 and offset -4, the next time
  // would be 45, so nothing changes and nothing is posted.
  if (m_nBase + m_nOffset - 1 < m_nLowest) return;
  --m_nOffset;
  Stepped();
}

void CClipAdjustSpin::StepUp() {
  if (m_nBase + m_nOffset + 1 > m_nHighest) return;
  ++m_nOffset;
  Stepped();
}

// The field shows the offset, while the target gets the absolute time: base 50 and offset -3 show
// "-3" and post 47. The message is posted, not sent, so the target handles it later from its
// queue.
void CClipAdjustSpin::Stepped() {
  char text[16];
  std::snprintf(text, sizeof text, "%d", m_nOffset);
  SetText(text);
  plat::PostMessage(m_target, kMarkTimeMessage, static_cast<plat::WPARAM>(m_nBase + m_nOffset), 0);
}

// ---------------------------------------------------------------- adjust dialog

namespace {
plat::DialogTemplate AdjustTemplate() {
  return ArialTemplate(69, 42, plat::WS_POPUP | plat::DS_CENTERMOUSE);
}
}  // namespace

CClipAdjustDlg::CClipAdjustDlg(CAppModal* modal, CAppFrames* frames, plat::Window* parent, plat::HWND view)
    : CSkinnedDialog(frames, AdjustTemplate(), parent), m_pModal(modal), m_pFrames(frames), m_view(view) {
  SetFocusNavigator(&m_navigator);
  SetDragByBody(true);
}

// The window has to go while this class is still whole; once the base destructor runs, WM_DESTROY
// would no longer reach this WindowProc and the modal slot would keep a dead pointer.
CClipAdjustDlg::~CClipAdjustDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

void CClipAdjustDlg::Navigator::RegisterItems() {
  const plat::RECT s = kSpinRect;
  const int w = s.right - s.left;
  const int h = s.bottom - s.top;
  // The right edge, w + 2 + s.left, equals s.right + 2, and the bottom works the same way, so the
  // focus frame stands two pixels outside the field on every side.
  SetItem(0, 0, -2 + s.left, -2 + s.top, w + 2 + s.left, h + 2 + s.top, 0, kFocusNormal, FocusItem::kSpinEdit,
          m_dlg.m_pSpin.get());
  const plat::RECT c = m_dlg.CloseBoxRect();
  // Item 1 is the close box; PreTranslateMessage tests for this number.
  SetItem(1, 1, c.left, c.top, c.right, c.bottom, 0, kFocusNormal, FocusItem::kArea);
  SetCount(2);
}

// Measured from the right edge of the client area: at a width of 200 the box starts at x = 176.
// Painting, hit testing and the focus frame share this rectangle.
plat::RECT CClipAdjustDlg::CloseBoxRect() const {
  plat::RECT rc;
  plat::GetClientRect(const_cast<CClipAdjustDlg*>(this), &rc);
  return plat::RECT{rc.right - 24, rc.top + 9, rc.right - 24 + kCloseBoxSize, rc.top + 9 + kCloseBoxSize};
}

// The mark's time, its neighbours and the track length must be set before the dialog opens,
// because the range is worked out once, here. The spin field is created before the navigator
// starts, since RegisterItems hands over its pointer.
bool CClipAdjustDlg::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  m_pSpin = std::make_unique<CClipAdjustSpin>(m_view);
  m_pSpin->Create(kSpinRect, this, plat::RGB(255, 255, 255), plat::ColorRef(0xB06F66));
  m_font = LabelFont(12);
  const ClipAdjustRange range = ComputeClipAdjustRange(m_nMarkTime, m_nPrevTime, m_nNextTime, m_nTrackLength);
  m_nLowest = range.lowest;
  m_nHighest = range.highest;
  m_pSpin->SetRange(m_nMarkTime, m_nLowest, m_nHighest);
  // SetRange leaves the text alone, so the starting offset is written by hand. This also avoids
  // Stepped, which would post a time before the user has changed anything.
  m_pSpin->SetText("0");
  m_navigator.SetOwner(this);
  m_navigator.Init(2);
  EnterModalSlot(m_pModal, this);
  // By the Win32 convention, false keeps the system from giving the focus to the first control.
  return false;
}

// The pressed look is the same atlas picture with its colours inverted, so no second picture is
// needed.
void CClipAdjustDlg::DrawCloseBox(plat::Dc& dc, bool pressed) {
  const plat::RECT c = CloseBoxRect();
  plat::Dc atlas = plat::Dc::CreateCompatible(&dc);
  atlas.SelectBitmap(CSkinButton::GetSharedAtlas());
  dc.BitBlt(c.left, c.top, kCloseBoxSize, kCloseBoxSize, &atlas, kCloseBoxAtlas.x, kCloseBoxAtlas.y,
            pressed ? plat::NOTSRCCOPY : plat::SRCCOPY);
}

void CClipAdjustDlg::Paint() {
  plat::PaintDc dc(this);
  // The frame fills the background and must come first; the focus marks come last so that nothing
  // covers them.
  PaintFrame(m_pFrames, dc, this);
  DrawCloseBox(dc, false);
  plat::RECT rc;
  plat::GetClientRect(this, &rc);
  plat::Font old = dc.SelectFont(m_font);
  dc.SetTextColor(plat::ColorRef(0xAF6E66));
  dc.SetBkMode(plat::TRANSPARENT);
  dc.TextOut(rc.right - 40, rc.top + 26, "SEC");
  dc.SelectFont(old);
  if (m_navigator.GetCount() == 0) m_navigator.Rebuild();
  m_navigator.DrawIndicator(dc, m_navigator.IsActive());
  m_navigator.DrawFocus(dc);
}

// The result carries no decision: every step was already posted to the view, so closing neither
// applies nor takes back a time.
void CClipAdjustDlg::Close() { EndDialog(plat::IDCANCEL); }

// Shows the box inverted, runs messages until PumpWhileButtonDown returns false, then restores the
// box and closes. Each drawing dc lives in its own braces, so the first is released before other
// messages are handled.
void CClipAdjustDlg::PressCloseBox() {
  {
    plat::ClientDc dc(this);
    DrawCloseBox(dc, true);
  }
  while (CSpinEdit::PumpWhileButtonDown()) {
  }
  // A message handled in the loop may have destroyed the window; then there is nothing left to
  // draw on or to end.
  if (!GetSafeHwnd()) return;
  {
    plat::ClientDc dc(this);
    DrawCloseBox(dc, false);
  }
  plat::ReleaseCapture();
  Close();
}

void CClipAdjustDlg::OnLButtonDown(plat::UINT flags, plat::POINT pt) {
  const plat::RECT c = CloseBoxRect();
  if (pt.x >= c.left && pt.x < c.right && pt.y >= c.top && pt.y < c.bottom) {
    PressCloseBox();
    return;
  }
  // A press anywhere else drags the dialog alone: the window that owns it
  // (the clip editor) stays where it is.
  plat::Dialog::OnLButtonDown(flags, pt);
}

bool CClipAdjustDlg::PreTranslateMessage(plat::MSG* msg) {
  switch (TakeDialogKey(this, m_navigator, msg)) {
    case DialogKey::kAct:
      // On the spin field Enter and Space do nothing, but they are still consumed.
      if (m_navigator.GetCurrent() == 1) Close();
      return true;
    case DialogKey::kTaken:
      return true;
    case DialogKey::kNone:
      break;
  }
  return CSkinnedDialog::PreTranslateMessage(msg);
}

plat::LRESULT CClipAdjustDlg::WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (msg) {
    case plat::WM_PAINT:
      Paint();
      return 0;
    case plat::WM_DESTROY:
      // Clean-up hangs on WM_DESTROY, so it runs however the window is closed. The message then
      // goes on to the base class.
      if (m_pSpin && m_pSpin->GetSafeHwnd()) m_pSpin->DestroyWindow();
      LeaveModalSlot(m_pModal, this);
      break;
    default:
      break;
  }
  return CSkinnedDialog::WindowProc(msg, wParam, lParam);
}

// ---------------------------------------------------------------- confirmation

namespace {
plat::DialogTemplate ConfirmTemplate() {
  // Sizes are in dialog units. The button sizes are provisional, as OnInitDialog fits them to
  // their pictures.
  plat::DialogTemplate t = ArialTemplate(169, 84, plat::WS_POPUP | plat::DS_CENTER | plat::DS_MODALFRAME);
  using plat::ControlKind;
  const plat::DWORD owner = plat::BS_OWNERDRAW | plat::WS_TABSTOP;
  t.controls = {
      {ControlKind::Button, plat::IDOK, "", 36, 63, 25, 14, owner},
      {ControlKind::Button, plat::IDCANCEL, "", 100, 63, 24, 14, owner},
      {ControlKind::Static, 0xFFFF, "", 7, 7, 20, 20, plat::SS_BITMAP},
  };
  return t;
}

// Window rectangles come in screen coordinates, while the navigator's items are placed in the
// dialog's client area, so both corners are converted.
plat::RECT ChildRect(plat::HWND dlg, plat::HWND child) {
  plat::RECT rc;
  plat::GetWindowRect(child, &rc);
  plat::POINT tl{rc.left, rc.top};
  plat::POINT br{rc.right, rc.bottom};
  plat::ScreenToClient(dlg, &tl);
  plat::ScreenToClient(dlg, &br);
  return plat::RECT{tl.x, tl.y, br.x, br.y};
}
}  // namespace

CClipConfirmDlg::CClipConfirmDlg(CAppModal* modal, CAppFrames* frames, plat::Window* parent)
    : CSkinnedDialog(frames, ConfirmTemplate(), parent), m_pModal(modal), m_pFrames(frames) {
  SetFocusNavigator(&m_navigator);
  SetDragByBody(true);
}

CClipConfirmDlg::~CClipConfirmDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

// Reads the buttons' present rectangles, so it must run again after they change size. Item 0 has
// to stay OK, because PreTranslateMessage depends on it.
void CClipConfirmDlg::Navigator::RegisterItems() {
  const plat::RECT ok = ChildRect(&m_dlg, m_dlg.GetDlgItem(plat::IDOK));
  const plat::RECT cancel = ChildRect(&m_dlg, m_dlg.GetDlgItem(plat::IDCANCEL));
  SetItem(0, 0, ok.left, ok.top, ok.right, ok.bottom, 0, kFocusNormal, FocusItem::kArea);
  SetItem(1, 1, cancel.left, cancel.top, cancel.right, cancel.bottom, 0, kFocusNormal, FocusItem::kArea);
  SetCount(2);
}

bool CClipConfirmDlg::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  m_font = LabelFont(14);
  m_ok[0] = plat::LoadBitmap(kOkBitmap);
  m_ok[1] = plat::LoadBitmap(kOkPressedBitmap);
  m_cancel[0] = plat::LoadBitmap(kCancelBitmap);
  m_cancel[1] = plat::LoadBitmap(kCancelPressedBitmap);
  // Each button takes the size of its picture.
  for (const auto& [id, face] : {std::pair{plat::IDOK, &m_ok[0]}, std::pair{plat::IDCANCEL, &m_cancel[0]}}) {
    // A button whose picture did not load keeps its template size. Only the size changes; position
    // and stacking order stay.
    if (!face->IsNull())
      plat::SetWindowPos(GetDlgItem(static_cast<plat::UINT>(id)), nullptr, 0, 0, face->Width(), face->Height(),
                         plat::SWP_NOMOVE | plat::SWP_NOZORDER | plat::SWP_NOACTIVATE);
  }
  if (auto* picture = dynamic_cast<plat::Static*>(GetDlgItem(0xFFFF)))
    picture->SetBitmap(plat::LoadBitmap(kPictureBitmap));
  EnterModalSlot(m_pModal, this);
  m_navigator.SetOwner(this);
  m_navigator.Init(2);
  // By now the buttons have their final size, so the focus frames fit them.
  m_navigator.Rebuild();
  return false;
}

void CClipConfirmDlg::DrawButton(const plat::DrawItemStruct& item) {
  const bool pressed = (item.itemState & plat::ODS_SELECTED) != 0;
  // The bool serves as index: 0 is the normal face, 1 the pressed one.
  const plat::Bitmap& face = item.CtlID == static_cast<plat::UINT>(plat::IDOK) ? m_ok[pressed] : m_cancel[pressed];
  if (item.hDC == nullptr || face.IsNull()) return;
  plat::Dc src = plat::Dc::CreateCompatible(item.hDC);
  src.SelectBitmap(face);
  item.hDC->BitBlt(item.rcItem.left, item.rcItem.top, face.Width(), face.Height(), &src, 0, 0, plat::SRCCOPY);
}

void CClipConfirmDlg::Paint() {
  plat::PaintDc dc(this);
  PaintFrame(m_pFrames, dc, this);
  plat::RECT rc;
  plat::GetClientRect(this, &rc);
  plat::RECT text{rc.left + kQuestionRect.left, rc.top + kQuestionRect.top, rc.left + kQuestionRect.right,
                  rc.top + kQuestionRect.bottom};
  plat::Font old = dc.SelectFont(m_font);
  dc.SetTextColor(plat::RGB(0, 0, 0));
  dc.SetBkMode(plat::TRANSPARENT);
  // DT_NOPREFIX shows an ampersand in the question as it is instead of underlining the next
  // letter. Without a word-break flag, lines break only where the text itself breaks.
  dc.DrawText(m_strQuestion, &text, plat::DT_LEFT | plat::DT_TOP | plat::DT_NOPREFIX);
  dc.SelectFont(old);
  if (m_navigator.GetCount() == 0) m_navigator.Rebuild();
  m_navigator.DrawIndicator(dc, m_navigator.IsActive());
  m_navigator.DrawFocus(dc);
}

bool CClipConfirmDlg::PreTranslateMessage(plat::MSG* msg) {
  switch (TakeDialogKey(this, m_navigator, msg)) {
    case DialogKey::kAct:
      // Only item 0 confirms; any other value ends as Cancel, so a missing focus item cannot count
      // as consent.
      EndDialog(m_navigator.GetCurrent() == 0 ? plat::IDOK : plat::IDCANCEL);
      return true;
    case DialogKey::kTaken:
      return true;
    case DialogKey::kNone:
      break;
  }
  return CSkinnedDialog::PreTranslateMessage(msg);
}

plat::LRESULT CClipConfirmDlg::WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (msg) {
    case plat::WM_PAINT:
      Paint();
      return 0;
    case plat::WM_DRAWITEM:
      if (auto* item = reinterpret_cast<const plat::DrawItemStruct*>(lParam)) DrawButton(*item);
      // Returning 1 tells the sender that the button has been drawn, and keeps the message from
      // the base class.
      return 1;
    case plat::WM_DESTROY:
      LeaveModalSlot(m_pModal, this);
      break;
    default:
      break;
  }
  return CSkinnedDialog::WindowProc(msg, wParam, lParam);
}
