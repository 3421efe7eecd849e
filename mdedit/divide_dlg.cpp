/*
 * Turns key steps, knob drops and slider releases into a divide point, sends it to the deck or
 * unit, and redraws from the point that comes back. The input handlers change m_point (MD) or
 * m_position (unit) and call MovePoint, which sends it and starts a timer; the report then stops
 * the timer, records the point and calls UpdateDisplays. InitControls has to come before these,
 * since it reads the starting point and builds both child windows. Branches test for the MD deck
 * first and the unit second.
 */
#include "mdedit/divide_dlg.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/api/app_host.h"
#include "app/api/hd_unit.h"
#include "platform/ui/resources.h"
#include "units/md_deck.h"

using namespace plat;

namespace {

constexpr int kDivideTitle = 432;
// Child windows of the dialog, in its client pixels; the title shows above
// kDivideSliderSkip.
constexpr RECT kDivideSliderRect{0, 0, 321, 89};
constexpr int kDivideSliderSkip = 30;
constexpr RECT kPointRect{0, 0, 321, 210};
// Equal to the bottom of kDivideSliderRect: both rectangles start at 0,0, so this has to follow
// the slider's height.
constexpr int kPointSkip = 89;

}  // namespace

// ---------------------------------------------------------------------------
// The slider

bool CDividePosSlider::Create(Window* owner, const RECT& rc, int skip) {
  // The knob sits on the bottom of the background (36 high at y 49).
  return CreateSlider(owner, rc, skip, 846, POINT{29 - kKnobWidth / 2, 49 + 36 - 16});
}

// The knob is shifted by the clamped change, not by delta, so that it and m_nPosition stay in
// step: from 250 a delta of 20 ends at 259 and shifts the knob by 9.
void CDividePosSlider::MovePosKnob(int delta) {
  const int moved = std::clamp(m_nPosition + delta, 0, kRange);
  m_knob.Offset(moved - m_nPosition, 0);
  m_nPosition = moved;
  if (IsWindow()) InvalidateRect(this, nullptr, true);
}

void CDividePosSlider::SetPosTime(int seconds) {
  // A track without a length would divide by zero below; the knob then stays where it is.
  if (m_nTotal == 0) return;
  // MovePosKnob takes a difference, so the target has the current position taken off: 100 s of a
  // 200 s track is 100 * 259 / 200 = 129, rounded down.
  MovePosKnob(seconds * kRange / m_nTotal - m_nPosition);
}

void CDividePosSlider::PaintChild(Dc& dc) {
  DrawFace(dc, POINT{23, 49}, RECT{20, 42, 45, 54}, RECT{260, 42, 300, 54});
  dc.FillSolidRect(RECT{m_nPosition + 28, 68, m_nPosition + 29, 75}, RGB(255, 255, 255));
  m_knob.Draw(dc);
}

// ---------------------------------------------------------------------------
// The dialog

CDivideDlg::CDivideDlg(CAppHost* host, int functionCode, Window* parent)
    : CPointEditDlg(host, Frame{kDialogId, 324, 256, kDivideTitle, CloseOnFunction::kLinkClass2, true}, functionCode,
                    parent) {}

// The window goes while this class's overrides and its two child windows still exist; after this
// body neither would be there for the messages of the destruction.
CDivideDlg::~CDivideDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

int CDivideDlg::GetCount() const {
  if (GetMdTarget() != nullptr) return CMdDeck::JoinAddress(m_point.cluster, m_point.sector, m_point.group);
  return static_cast<int>(m_position);
}

// Remembers which time the counter shows before switching it to 0; OnOK and CancelRehearsal put it
// back from m_nSavedTrack.
void CDivideDlg::BeforeEditMode() {
  if (CMdDeck* md = GetMdTarget()) {
    m_nSavedTrack = md->GetTimeTrack();
    md->UpdatePlayTime(0);
  } else if (CHdUnitApi* hd = GetHdTarget()) {
    // The unit's counter kind comes back when the dialog ends.
    m_nSavedTrack = hd->GetTimeTrack();
    hd->UpdatePlayTime(0);
  }
}

void CDivideDlg::InitControls() {
  if (CMdDeck* md = GetMdTarget()) {
    // For a protected track no point is asked for, and the points keep their zeros.
    if (!md->IsTrackProtected(0, 0)) {
      MdPoint p{};
      md->Edits().GetDividePoint(&p);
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
  // A negative time becomes 0, the value for which SetPosTime skips its division.
  m_nTrackTime = std::max(m_nTrackTime, 0);
  m_pSlider = std::make_unique<CDividePosSlider>(App(), m_nTrackTime);
  m_pSlider->Create(this, kDivideSliderRect, kDivideSliderSkip);
  m_pPoint = std::make_unique<CDividePointWnd>(App(), App());
  m_pPoint->Create(this, kPointRect, kPointSkip);
  UpdateDisplays();
}

int CDivideDlg::OpeningCheck() {
  if (CMdDeck* md = GetMdTarget()) return md->Edits().CheckEditable();
  if (CHdUnitApi* hd = GetHdTarget()) return hd->CheckDivide(0);
  return 0;
}

void CDivideDlg::RegisterItems() {
  RECT figure = kPointFigure;
  // Two pixels of room on each side of the figure: 107,170,212,185 becomes 105,168,214,187.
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
  // The timer goes first, so that no further tick is set off for a dialog whose children are gone.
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
    // UnitsToTime fills frames first, while CountToTime above starts with the minutes; the order
    // of the arguments matters, as all are plain int pointers.
    hd->UnitsToTime(m_position, &frames, &seconds, &minutes, &hours);
  }
  const int t = seconds + 60 * minutes + 3600 * hours;
  if (m_pSlider) m_pSlider->SetPosTime(t);
  if (m_pPoint) {
    // After a knob drop (kind 2) the bar's knob is left alone and only the time beside it follows
    // the report.
    if (m_nChangeKind != 2) m_pPoint->SetKnob(count, m_nChangeKind);
    m_pPoint->SetTime(t, frames);
  }
}

// Sends the held point and gives the answer a limited time. The displays are not touched here:
// they change when the report arrives through TakeReportedPoint or TakeReportedPosition.
void CDivideDlg::MovePoint() {
  if (CMdDeck* md = GetMdTarget()) md->Edits().SetDividePoint(m_point.cluster, m_point.sector, m_point.group);
  else if (CHdUnitApi* hd = GetHdTarget()) hd->MoveDividePoint(m_position);
  SetTimer(this, editmsg::kPointTimer, editmsg::kPointTimerMs);
}

// A positive wParam is a knob drop with the signed distance in lParam; anything else is a single
// step whose direction is the low word of lParam, 1 meaning forward.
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
    // At the very start a step back has nowhere to go, so nothing is sent and no timer is started.
    if (!forward && c == 0) return;
    m_bStepBack = !forward;
    m_nChangeKind = 1;
    if (GetMdTarget() != nullptr) next = DivideStepTarget(c, m_nRecMode, forward);
    else next = forward ? c + 1 : c - 1;
  }
  // A drop can reach past the start: from 5 a distance of -8 gives -3, which becomes 0 before it
  // is split or converted.
  next = std::max(next, 0);
  if (GetMdTarget() != nullptr) CMdDeck::SplitSoundGroups(next, &m_point.cluster, &m_point.sector, &m_point.group);
  else if (CHdUnitApi* hd = GetHdTarget()) m_position = hd->ConvertPosition(next);
  MovePoint();
}

void CDivideDlg::OnSliderReleased(WPARAM wParam, LPARAM lParam) {
  m_nChangeKind = 0;
  if (lParam != 0) {
    const int seconds = SliderSeconds(wParam, lParam);
    if (GetMdTarget() != nullptr) CMdDeck::SplitAddress(seconds * 10000, &m_point.cluster, &m_point.sector, &m_point.group);
    else if (CHdUnitApi* hd = GetHdTarget()) m_position = hd->SecondsToUnits(seconds);
  } else {
    // A range of 0 gives no scale to work out seconds from, so the point goes to the start of the
    // track.
    m_point = {};
    m_position = 0;
  }
  m_bStepBack = false;
  MovePoint();
}

void CDivideDlg::OnPointTimer() {
  // Timers repeat until killed; this makes each wait end once.
  KillTimer(this, editmsg::kPointTimer);
  if (!m_bFirstStored) {
    // The first wait that runs out fixes the reference point that TakeReportedPoint compares with;
    // it is not changed again.
    m_first = m_last;
    m_firstPos = m_lastPos;
    m_bFirstStored = true;
  }
  // Only a step back is undone. The previous point is sent directly, not through MovePoint, so no
  // new wait begins and an unanswered undo is not repeated.
  if (!m_bStepBack) return;
  if (CMdDeck* md = GetMdTarget()) {
    md->Edits().SetDividePoint(m_previous.cluster, m_previous.sector, m_previous.group);
    m_last = m_previous;
  } else if (CHdUnitApi* hd = GetHdTarget()) {
    hd->MoveDividePoint(m_previousPos);
    m_lastPos = m_previousPos;
  }
}

// Moves the last reported point into m_previous before storing the new one, which gives a later
// undo its target. Once the reference point is stored, a last point equal to it is not moved and
// m_previous keeps its value.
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
  // Byte 0 is the lowest. With param 0x05030201 the cluster is 1 * 256 + 2 = 258, the sector 3 and
  // the group 5.
  const auto byte = [&](int i) { return static_cast<int>((param >> (8 * i)) & 0xFF); };
  TakeReportedPoint(Point{byte(0) * 256 + byte(1), byte(2), byte(3)});
}

void CDivideDlg::OnSliderMoving(int seconds) {
  if (m_pPoint) m_pPoint->SetTime(seconds, 0);
}

bool CDivideDlg::OnEditMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (msg != kHdPointMessage) return CPointEditDlg::OnEditMessage(msg, wParam, lParam, result);
  *result = 0;
  if (GetHdTarget() == nullptr) return true;
  // Most significant byte first.
  const auto v = static_cast<std::uint32_t>(wParam);
  // Reverses the four bytes: 0x04030201 becomes 0x01020304.
  TakeReportedPosition((v & 0xFF) << 24 | (v >> 8 & 0xFF) << 16 | (v >> 16 & 0xFF) << 8 | (v >> 24 & 0xFF));
  return true;
}

// Arrow keys step only while the point figure, item 0, has the focus. The wParam of -1 makes
// OnPointStep take the message as a step, and a held key goes on stepping because the repeat flag
// is not looked at.
bool CDivideDlg::OnEditKey(int vk, bool /*repeat*/) {
  if (GetCurrent() != 0 || (vk != VK_LEFT && vk != VK_RIGHT)) return false;
  PostMessage(this, editmsg::kPointStep, static_cast<WPARAM>(-1), vk == VK_LEFT ? editmsg::kStepBack : editmsg::kStepForward);
  return true;
}

void CDivideDlg::OnOK() {
  if (!BeginBusy()) return;
  int rc = 0;
  // A divide the stereo's silence cut short is told after the lost link's
  // box when the disc, read again, holds no more tracks than before.
  StillFailed notDivided;
  if (CMdDeck* md = GetMdTarget()) {
    // The track count is taken when the lambda is made, so this has to stand before Divide.
    notDivided = [md, before = md->GetTrackCount(0)] { return md->GetTrackCount(0) == before; };
    rc = md->Edits().Divide();
  } else if (CHdUnitApi* hd = GetHdTarget()) {
    rc = hd->DivideTrack();
  }
  if (rc == 0) {
    // The counter goes back before EndDialog, while the dialog still has its target at hand.
    if (CMdDeck* md = GetMdTarget()) md->UpdatePlayTime(m_nSavedTrack);
    else if (CHdUnitApi* hd = GetHdTarget()) hd->UpdatePlayTime(m_nSavedTrack);
    EndWaitAndCapture();
    EndBusy();
    EndDialog(IDOK);
    return;
  }
  EndWaitAndCapture();
  ShowComponentError(rc, std::move(notDivided));
  EndBusy();
  OnCancel();
}

// The base ends the rehearsal first; the counter is restored after it.
void CDivideDlg::CancelRehearsal() {
  CMdEditDlg::CancelRehearsal();
  if (CMdDeck* md = GetMdTarget()) md->UpdatePlayTime(m_nSavedTrack);
  else if (CHdUnitApi* hd = GetHdTarget()) hd->UpdatePlayTime(m_nSavedTrack);
}
