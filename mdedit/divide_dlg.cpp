#include "mdedit/divide_dlg.h"

#include <algorithm>
#include <cstdio>

#include "app/api/hd_unit.h"
#include "app/quenday_app.h"
#include "platform/ui/resources.h"
#include "units/md_deck.h"

using namespace plat;

namespace {

constexpr int kTitleBitmap = 432;
// Child windows of the dialog, in its client pixels; the title shows above
// kSliderSkip.
constexpr RECT kSliderRect{0, 0, 321, 89};
constexpr int kSliderSkip = 30;
constexpr RECT kPointRect{0, 0, 321, 210};
constexpr int kPointSkip = 89;

}  // namespace

// ---------------------------------------------------------------------------
// The slider

CDividePosSlider::CDividePosSlider(int totalSeconds) : m_nTotal(totalSeconds) {}

CDividePosSlider::~CDividePosSlider() {
  if (GetSafeHwnd()) DestroyWindow();
}

bool CDividePosSlider::Create(Window* owner, const RECT& rc, int skip) {
  m_nSkip = skip;
  m_bmBackground = LoadBitmap(846);
  const int bottom = 49 + (m_bmBackground.IsNull() ? 36 : m_bmBackground.Height());
  m_knob.Place(RECT{29 - 7, bottom - 16, 29 - 7 + kKnobWidth, bottom}, RECT{0, 0, kKnobWidth, 16}, 848,
               CSkinButton::kNoMask);
  ShowSkinPart(m_knob);
  m_font = Font::Create(14, FW_NORMAL, "Arial");
  if (!CreateEx(0, "", WS_CHILD, rc.left, rc.top + skip, rc.Width(), rc.Height() - skip, owner)) return false;
  ShowWindow(this, SW_SHOW);
  return true;
}

void CDividePosSlider::MovePosKnob(int delta) {
  const int moved = std::clamp(m_nPosition + delta, 0, kRange);
  m_knob.Offset(moved - m_nPosition, 0);
  m_nPosition = moved;
  if (IsWindow()) InvalidateRect(this, nullptr, true);
}

void CDividePosSlider::SetPosTime(int seconds) {
  if (m_nTotal == 0) return;
  MovePosKnob(seconds * kRange / m_nTotal - m_nPosition);
}

void CDividePosSlider::Paint() {
  PaintDc dc(this);
  RECT rc;
  GetClientRect(this, &rc);
  const Bitmap picture = Bitmap::Create(rc.Width(), rc.Height() + m_nSkip);
  Dc mem = Dc::CreateCompatible(&dc);
  mem.SelectBitmap(picture);
  POINT at{0, 0};
  ClientToScreen(this, &at);
  ScreenToClient(GetParent(this), &at);
  RECT ownerRc;
  GetClientRect(GetParent(this), &ownerRc);
  OffsetRect(&ownerRc, -at.x, -at.y + m_nSkip);
  if (CQuendayApp* app = CQuendayApp::Get()) app->PaintSkinFrame(mem, ownerRc);
  if (!m_bmBackground.IsNull()) {
    Dc bg = Dc::CreateCompatible(&mem);
    bg.SelectBitmap(m_bmBackground);
    mem.BitBlt(23, 49, m_bmBackground.Width(), m_bmBackground.Height(), &bg, 0, 0, SRCCOPY);
  }
  mem.FillSolidRect(RECT{m_nPosition + 28, 68, m_nPosition + 29, 75}, RGB(255, 255, 255));
  m_knob.Draw(mem);
  mem.SelectFont(m_font);
  mem.SetTextColor(kEditTextColour);
  mem.SetBkColor(kEditTextBack);
  mem.SetBkMode(TRANSPARENT);
  RECT zero{20, 42, 45, 54};
  mem.DrawText("0:00", &zero, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  char total[16];
  std::snprintf(total, sizeof total, "%d:%02d", m_nTotal / 60, m_nTotal % 60);
  RECT end{260, 42, 300, 54};
  mem.DrawText(total, &end, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, m_nSkip, SRCCOPY);
}

LRESULT CDividePosSlider::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND owner = GetParent(this);
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_LBUTTONDOWN: {
      POINT pt = PointFromLParam(lParam);
      pt.y += m_nSkip;
      if (m_knob.HitTestAny(pt)) {
        m_bDragging = true;
        m_ptLast = pt;
        SetCapture(this);
      } else {
        PostMessage(owner, WM_LBUTTONDOWN, wParam, lParam);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (m_bDragging) {
        const POINT pt = PointFromLParam(lParam);
        MovePosKnob(pt.x - m_ptLast.x);
        m_ptLast.x = pt.x;
        PostMessage(owner, editmsg::kDragMoving, static_cast<WPARAM>(m_nPosition), kRange);
      }
      return 0;
    case WM_LBUTTONUP:
      if (m_bDragging) {
        m_bDragging = false;
        PostMessage(owner, editmsg::kDragReleased, static_cast<WPARAM>(m_nPosition), kRange);
        ReleaseCapture();
      }
      PostMessage(owner, WM_LBUTTONUP, wParam, lParam);
      return 0;
    default:
      break;
  }
  return Window::WindowProc(msg, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The dialog

CDivideDlg::CDivideDlg(int functionCode, Window* parent)
    : CMdEditDlg(Frame{kDialogId, 324, 256, kTitleBitmap, CloseOnFunction::kLinkClass2, true}, functionCode, parent) {}

CDivideDlg::~CDivideDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

int CDivideDlg::GetCount() const {
  if (GetMdTarget() != nullptr) return CMdDeck::JoinAddress(m_point.cluster, m_point.sector, m_point.group);
  return static_cast<int>(m_position);
}

void CDivideDlg::BeforeEditMode() {
  if (CMdDeck* md = GetMdTarget()) {
    m_nSavedTrack = md->GetTimeTrack();
    md->UpdatePlayTime();
  } else if (CHdUnitApi* hd = GetHdTarget()) {
    m_nSavedTrack = hd->GetTimeTrack();
    hd->UpdatePlayTime();
  }
}

void CDivideDlg::InitControls() {
  if (CMdDeck* md = GetMdTarget()) {
    if (!md->IsTrackProtected(0, 0)) {
      MdPoint p{};
      md->GetDividePoint(&p);
      m_point = {p.item, p.a, p.b};
      m_last = m_point;
      // A step back the deck never answers goes back here, not to zero.
      m_previous = m_point;
    }
    m_nTrackTime = md->GetTrackTimeAndMode(0, 0, &m_nRecMode);
  } else if (CHdUnitApi* hd = GetHdTarget()) {
    hd->BeginDivide(&m_position);
    m_lastPos = m_previousPos = m_position;
    m_nTrackTime = GetComponent()->GetTrackTime(0, 0);
    m_nRecMode = 0;
  }
  m_nTrackTime = std::max(m_nTrackTime, 0);
  m_pSlider = std::make_unique<CDividePosSlider>(m_nTrackTime);
  m_pSlider->Create(this, kSliderRect, kSliderSkip);
  m_pPoint = std::make_unique<CDividePointWnd>();
  m_pPoint->Create(this, kPointRect, kPointSkip);
  UpdateDisplays();
}

int CDivideDlg::OpeningCheck() {
  if (CMdDeck* md = GetMdTarget()) return md->CheckEditable();
  if (CHdUnitApi* hd = GetHdTarget()) return hd->CheckDivide(0);
  return 0;
}

void CDivideDlg::RegisterItems() {
  RECT figure = kPointFigure;
  InflateRect(&figure, 2, 2);
  AddItem(0, figure);
  AddButtonItem(1, IDOK);
  AddButtonItem(2, IDCANCEL);
  SetCount(3);
}

void CDivideDlg::OnItemFocused() {
  if (!m_pPoint) return;
  const bool onPoint = GetCurrent() == 0;
  m_pPoint->SetBarFocusFrame(onPoint, GetItem(GetCurrent()).rc);
}

void CDivideDlg::DestroyControls() {
  KillTimer(this, editmsg::kPointTimer);
  if (m_pPoint) m_pPoint->DestroyWindow();
  if (m_pSlider) m_pSlider->DestroyWindow();
}

void CDivideDlg::UpdateDisplays() {
  int frames = 0, seconds = 0, minutes = 0, hours = 0;
  int count = 0;
  if (GetMdTarget() != nullptr) {
    count = CMdDeck::JoinAddress(m_point.cluster, m_point.sector, m_point.group);
    CMdDeck::CountToTime(m_point.cluster, m_point.sector, m_point.group, &minutes, &seconds, &frames, &hours);
  } else if (CHdUnitApi* hd = GetHdTarget()) {
    count = static_cast<int>(m_position);
    hd->UnitsToTime(m_position, &frames, &seconds, &minutes, &hours);
  }
  const int t = seconds + 60 * minutes + 3600 * hours;
  if (m_pSlider) m_pSlider->SetPosTime(t);
  if (m_pPoint) {
    if (m_nChangeKind != 2) m_pPoint->SetKnob(count, m_nChangeKind);
    m_pPoint->SetTime(t, frames);
  }
}

void CDivideDlg::MovePoint() {
  if (CMdDeck* md = GetMdTarget()) md->SetDividePoint(m_point.cluster, m_point.sector, m_point.group);
  else if (CHdUnitApi* hd = GetHdTarget()) hd->MoveDividePoint(m_position);
  SetTimer(this, editmsg::kPointTimer, editmsg::kPointTimerMs);
}

void CDivideDlg::OnPointStep(WPARAM wParam, LPARAM lParam) {
  const int c = GetCount();
  int next = c;
  if (static_cast<int>(wParam) > 0) {
    // A knob drop: one sound group (or unit) per pixel.
    next = c + static_cast<int>(lParam);
    m_bStepBack = false;
    m_nChangeKind = 2;
  } else {
    const bool forward = static_cast<std::int16_t>(lParam & 0xFFFF) == 1;
    if (!forward && c == 0) return;
    m_bStepBack = !forward;
    m_nChangeKind = 1;
    if (GetMdTarget() != nullptr) next = DivideStepTarget(c, m_nRecMode, forward);
    else next = forward ? c + 1 : c - 1;
  }
  next = std::max(next, 0);
  if (GetMdTarget() != nullptr) CMdDeck::SplitSoundGroups(next, &m_point.cluster, &m_point.sector, &m_point.group);
  else if (CHdUnitApi* hd = GetHdTarget()) m_position = hd->ConvertPosition(next);
  MovePoint();
}

void CDivideDlg::OnSliderReleased(WPARAM wParam, LPARAM lParam) {
  m_nChangeKind = 0;
  if (lParam != 0) {
    const int seconds = static_cast<int>(static_cast<long long>(wParam) * m_nTrackTime / lParam);
    if (GetMdTarget() != nullptr) CMdDeck::SplitAddress(seconds * 10000, &m_point.cluster, &m_point.sector, &m_point.group);
    else if (CHdUnitApi* hd = GetHdTarget()) m_position = hd->SecondsToUnits(seconds);
  } else {
    m_point = {};
    m_position = 0;
  }
  m_bStepBack = false;
  MovePoint();
}

void CDivideDlg::OnPointTimer() {
  KillTimer(this, editmsg::kPointTimer);
  if (!m_bFirstStored) {
    m_first = m_last;
    m_firstPos = m_lastPos;
    m_bFirstStored = true;
  }
  if (!m_bStepBack) return;
  if (CMdDeck* md = GetMdTarget()) {
    md->SetDividePoint(m_previous.cluster, m_previous.sector, m_previous.group);
    m_last = m_previous;
  } else if (CHdUnitApi* hd = GetHdTarget()) {
    hd->MoveDividePoint(m_previousPos);
    m_lastPos = m_previousPos;
  }
}

void CDivideDlg::TakeReportedPoint(const Point& p) {
  KillTimer(this, editmsg::kPointTimer);
  if (!(m_bFirstStored && m_last == m_first)) m_previous = m_last;
  m_point = p;
  m_last = p;
  UpdateDisplays();
}

void CDivideDlg::TakeReportedPosition(std::uint32_t position) {
  KillTimer(this, editmsg::kPointTimer);
  if (!(m_bFirstStored && m_position == m_firstPos)) m_previousPos = m_lastPos;
  m_position = position;
  m_lastPos = position;
  UpdateDisplays();
}

void CDivideDlg::OnDeviceReport(int code, std::uint32_t param) {
  if (GetMdTarget() == nullptr || (code != kReportPointA && code != kReportPointB)) return;
  const auto byte = [&](int i) { return static_cast<int>((param >> (8 * i)) & 0xFF); };
  TakeReportedPoint(Point{byte(0) * 256 + byte(1), byte(2), byte(3)});
}

bool CDivideDlg::OnEditMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (msg) {
    case kHdPointMessage: {
      if (GetHdTarget() == nullptr) return true;
      // Most significant byte first.
      const auto v = static_cast<std::uint32_t>(wParam);
      TakeReportedPosition((v & 0xFF) << 24 | (v >> 8 & 0xFF) << 16 | (v >> 16 & 0xFF) << 8 | (v >> 24 & 0xFF));
      return true;
    }
    case editmsg::kDragMoving: {
      const int t = lParam != 0 ? static_cast<int>(static_cast<long long>(wParam) * m_nTrackTime / lParam) : 0;
      if (m_pPoint) m_pPoint->SetTime(t, 0);
      return true;
    }
    case editmsg::kDragReleased:
      OnSliderReleased(wParam, lParam);
      return true;
    case editmsg::kPointStep:
      OnPointStep(wParam, lParam);
      return true;
    case WM_TIMER:
      if (wParam != editmsg::kPointTimer) return false;
      OnPointTimer();
      return true;
    default:
      return false;
  }
}

bool CDivideDlg::OnEditKey(int vk, bool /*repeat*/) {
  if (GetCurrent() != 0 || (vk != VK_LEFT && vk != VK_RIGHT)) return false;
  PostMessage(this, editmsg::kPointStep, static_cast<WPARAM>(-1), vk == VK_LEFT ? editmsg::kStepBack : editmsg::kStepForward);
  return true;
}

void CDivideDlg::OnOK() {
  if (!BeginBusy()) return;
  int rc = 0;
  if (CMdDeck* md = GetMdTarget()) rc = md->Divide();
  else if (CHdUnitApi* hd = GetHdTarget()) rc = hd->DivideTrack();
  if (rc == 0) {
    if (CMdDeck* md = GetMdTarget()) md->UpdatePlayTime();
    else if (CHdUnitApi* hd = GetHdTarget()) hd->UpdatePlayTime();
    EndWaitAndCapture();
    EndBusy();
    EndDialog(IDOK);
    return;
  }
  EndWaitAndCapture();
  ShowComponentError(rc);
  EndBusy();
  OnCancel();
}

void CDivideDlg::CancelRehearsal() {
  CMdEditDlg::CancelRehearsal();
  if (CMdDeck* md = GetMdTarget()) md->UpdatePlayTime();
  else if (CHdUnitApi* hd = GetHdTarget()) hd->UpdatePlayTime();
}
