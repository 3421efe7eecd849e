/*
 * Leads the user through an A-B erase on the MD deck, one state per OK. SetState passes each state
 * on to the slider and both point displays and registers the focus items again. A key step, a bar
 * step or a released slider changes the point and sends it to the deck; report 0x38 then brings
 * the position the displays take over, and a timer covers a report that stays out. The deck's time
 * track is saved before edit mode and put back on the final OK or on cancel.
 */
#include "mdedit/ab_erase_dlg.h"

#include <algorithm>
#include <cstdio>

#include "app/api/app_host.h"
#include "link/comm_driver.h"
#include "platform/core/clock.h"
#include "platform/ui/resources.h"
#include "units/md_deck.h"

using namespace plat;

namespace {

constexpr int kAbEraseTitle = 430;
constexpr int kAbEraseW = 362, kAbEraseH = 268;
constexpr RECT kAbSliderRect{0, 0, 360, 100};
constexpr int kAbSliderSkip = 30;
constexpr RECT kARect{0, 0, 180, 220};
constexpr RECT kBRect{180, 0, 360, 220};
constexpr int kDisplaySkip = 100;

// Reports of both decks.
bool IsCode(int code, int op) { return code == (0xB800 | op) || code == (0xB900 | op); }

}  // namespace

// ---------------------------------------------------------------------------
// The range slider

bool CAbRangeSlider::Create(Window* owner, const RECT& rc, int skip) {
  return CreateSlider(owner, rc, skip, 851, POINT{34 - kKnobWidth / 2, 83});
}

// Entering mode 1 puts B on A, so the search starts there. This also happens when a failed OK goes
// back from mode 2 to 1; the next time report moves B on again.
void CAbRangeSlider::SetSliderMode(int mode) {
  m_nMode = mode;
  if (mode == 1) m_nB = m_nA;
  m_knob.MoveTo(34 - 7 + Active(), 83);
  if (IsWindow()) InvalidateRect(this, nullptr, true);
}

// Takes a delta, not a position, and keeps A in 0..292 and B in A..292. With A at 100 and B at
// 120, a delta of -50 leaves B at 100.
void CAbRangeSlider::MoveSliderKnob(int delta) {
  const int low = m_nMode == 0 ? 0 : m_nA;
  int& knob = m_nMode == 0 ? m_nA : m_nB;
  knob = std::clamp(knob + delta, low, kRange);
  m_knob.MoveTo(34 - 7 + knob, 83);
  if (IsWindow()) InvalidateRect(this, nullptr, true);
}

// In a track of 200 s, 50 s gives position 50 * 292 / 200 = 73; with the active knob at 70 the
// delta is 3. A total of 0 would divide by zero, so the knob then stays put.
void CAbRangeSlider::SetSliderTime(int seconds) {
  if (m_nTotal == 0) return;
  MoveSliderKnob(seconds * kRange / m_nTotal - Active());
}

void CAbRangeSlider::PaintChild(Dc& mem) {
  DrawFace(mem, POINT{19, 60}, RECT{23, 49, 48, 61}, RECT{300, 49, 340, 61});
  const Region bar = Region::RoundRect(34, 75, 327, 83, 4, 6);
  mem.SaveDC();
  if (m_nMode == 0) {
    mem.FillRgn(bar, Brush::Solid(kEditMeterColour));
    mem.RestoreDC(-1);
    mem.FillSolidRect(RECT{m_nA + 33, 75, m_nA + 34, 82}, RGB(255, 255, 255));
  } else {
    // Only the parts outside A..B are filled, so the stretch to be erased shows as a gap. With A
    // at 50 and B at 120 the fill covers x 34 to 84 and 154 to 327. The AND with the bar keeps its
    // rounded ends.
    Region left = Region::Rect(34, 75, m_nA + 34, 83);
    Region right = Region::Rect(m_nB + 34, 75, 327, 83);
    Region outside;
    outside.Combine(left, right, RGN_OR);
    Region fill;
    fill.Combine(bar, outside, RGN_AND);
    mem.FillRgn(fill, Brush::Solid(kEditMeterColour));
    mem.RestoreDC(-1);
  }
  // The point letters on their own ground: near the track's start "A"
  // stands on the face's edge, which it breaks instead of crossing.
  mem.SetBkMode(OPAQUE);
  RECT a{m_nA + 17, 85, m_nA + 27, 97};
  mem.DrawText("A", &a, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (m_nMode == 2) {
    RECT b{m_nB + 41, 85, m_nB + 51, 97};
    mem.DrawText("B", &b, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  m_knob.Draw(mem);
}

// ---------------------------------------------------------------------------
// The dialog

CABEraseDlg::CABEraseDlg(CAppHost* host, int functionCode, Window* parent)
    : CPointEditDlg(host, Frame{kDialogId, kAbEraseW, kAbEraseH, kAbEraseTitle, CloseOnFunction::kAlways, true, 150},
                    functionCode, parent) {}

// The window has to go while this object is whole: once the base destructor runs, virtual calls
// such as DestroyControls no longer reach this class.
CABEraseDlg::~CABEraseDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

int CABEraseDlg::GetCount() const { return CMdDeck::JoinAddress(m_point.cluster, m_point.sector, m_point.group); }

void CABEraseDlg::BeforeEditMode() {
  CMdDeck* md = GetMdTarget();
  m_nSavedTrack = md->GetTimeTrack();
  md->UpdatePlayTime(0);
}

// A nonzero result from the deck leaves m_point as it was.
void CABEraseDlg::ReadPoint(int which) {
  AbEraseInfo info{};
  if (GetMdTarget()->GetErasePoint(which, &info) != 0) return;
  m_point = Point{info.p0, info.value, info.p3, info.p4};
}

void CABEraseDlg::InitControls() {
  CMdDeck* md = GetMdTarget();
  ReadPoint(0);
  m_last = m_previous = m_point;
  m_nState = 0;
  // The fast-search parts between OK and Cancel.
  const RECT ok = ButtonRect(IDOK);
  const RECT cancel = ButtonRect(IDCANCEL);
  // The gap is cut into fifteenths: with 150 pixels, d is 10 and the parts start 60 pixels right
  // of OK and 60 pixels left of Cancel.
  const int d = (cancel.left - ok.right) / 15;
  const int y = ok.top + 3;
  const int w = editsearch::kWidth, h = editsearch::kHeight;
  m_fastReverse.Place(RECT{ok.right + 6 * d, y, ok.right + 6 * d + w, y + h}, RECT{0, 0, w, h}, editsearch::kStrip,
                      CSkinButton::kNoMask);
  m_fastForward.Place(RECT{cancel.left - 6 * d, y, cancel.left - 6 * d + w, y + h}, RECT{w, 0, 2 * w, h},
                      editsearch::kStrip, CSkinButton::kNoMask);
  ShowSkinPart(m_fastReverse);
  ShowSkinPart(m_fastForward);
  // A negative result becomes 0, which makes SetSliderTime do nothing. The slider takes the total
  // in its constructor, so this comes first.
  m_nTrackTime = std::max(md->GetTrackTimeAndMode(0, 0, &m_nRecMode), 0);
  m_pSlider = std::make_unique<CAbRangeSlider>(App(), m_nTrackTime);
  m_pSlider->Create(this, kAbSliderRect, kAbSliderSkip);
  m_pA = std::make_unique<CAPointDisplay>(App(), App());
  m_pA->Create(this, kARect, kDisplaySkip);
  m_pB = std::make_unique<CBPointDisplay>(App(), App());
  m_pB->Create(this, kBRect, kDisplaySkip);
  SetState(0);
  UpdateDisplays();
}

int CABEraseDlg::OpeningCheck() { return GetMdTarget()->Edits().CheckProtection(); }

void CABEraseDlg::RegisterItems() {
  RECT point = m_nState == 0 ? kFocusA : m_nState == 2 ? kFocusB : kFocusNeutral;
  InflateRect(&point, 2, 2);
  AddItem(0, point);
  AddButtonItem(1, IDOK, 2);
  AddButtonItem(2, IDCANCEL, 2);
  SetCount(3);
  // Restarts the key gate, so an arrow key held across a state change does nothing in the new
  // state for the first 300 ms.
  m_nLastKey = GetTickCount();
}

void CABEraseDlg::OnItemFocused() {
  if (!m_pA || !m_pB) return;
  const bool onPoint = GetCurrent() == 0;
  RECT rc = GetItem(0).rc;
  m_pA->SetFocusFrame(onPoint && (m_nState == 0 || m_nState == 2), rc);
  // The B display starts at x 180 of the dialog. In state 2 the frame spans x 215 to 309, which is
  // 35 to 129 in the B display and past the right edge of the A display.
  RECT inB = rc;
  OffsetRect(&inB, -180, 0);
  m_pB->SetFocusFrame(onPoint && (m_nState == 0 || m_nState == 2), inB);
}

void CABEraseDlg::SetState(int state) {
  m_nState = state;
  if (m_pSlider) m_pSlider->SetSliderMode(state);
  if (m_pA) m_pA->SetMode(state);
  if (m_pB) m_pB->SetMode(state);
  // Item 0 follows the state.
  const int current = GetCurrent();
  if (GetCapacity() > 0) {
    RegisterItems();
    SetCurrent(current);
    OnItemFocused();
  }
}

void CABEraseDlg::DestroyControls() {
  KillTimer(this, editmsg::kPointTimer);
  EndSearch();
  if (m_pA) m_pA->DestroyWindow();
  if (m_pB) m_pB->DestroyWindow();
  if (m_pSlider) m_pSlider->DestroyWindow();
}

void CABEraseDlg::UpdateDisplays() {
  int frames = 0, seconds = 0, minutes = 0, hours = 0;
  const int count = GetCount();
  CMdDeck::CountToTime(m_point.cluster, m_point.sector, m_point.group, &minutes, &seconds, &frames, &hours);
  const int t = seconds + 60 * minutes + 3600 * hours;
  if (m_pSlider) m_pSlider->SetSliderTime(t);
  CPointAdjustBar* active = m_nState == 0 ? static_cast<CPointAdjustBar*>(m_pA.get()) : m_pB.get();
  if (active == nullptr) return;
  // Kind 2 is a step whose size came with the message; the knob is then left alone and only the
  // time changes. Kinds 0 (slider or point read from the deck) and 1 (arrow key) set it from the
  // count.
  if (m_nChangeKind != 2) active->SetKnob(count, m_nChangeKind);
  active->SetTime(t, frames);
}

void CABEraseDlg::MovePoint(const Point& p) {
  GetMdTarget()->Edits().SetErasePoint(p.track, p.cluster, p.sector, p.group);
}

void CABEraseDlg::OnPointStep(WPARAM wParam, LPARAM lParam) {
  const int c = GetCount();
  int next = c;
  if (static_cast<int>(wParam) > 0) {
    next = c + static_cast<int>(lParam);
    m_bStepBack = false;
    m_nChangeKind = 2;
  } else {
    const bool forward = static_cast<std::int16_t>(lParam & 0xFFFF) == 1;
    next = AbEraseStepTarget(c, m_nRecMode, forward);
    if (next < 0) return;
    m_bStepBack = !forward;
    m_nChangeKind = 1;
  }
  // A step below the start stops at 0: from count 3, a step of -5 gives -2 and so 0. The track
  // number is not touched.
  CMdDeck::SplitSoundGroups(std::max(next, 0), &m_point.cluster, &m_point.sector, &m_point.group);
  MovePoint(m_point);
  // Setting the same timer again restarts it, so the wait counts from the latest step.
  SetTimer(this, editmsg::kPointTimer, editmsg::kPointTimerMs);
}

void CABEraseDlg::OnSliderReleased(WPARAM wParam, LPARAM lParam) {
  m_nChangeKind = 0;
  if (lParam != 0) {
    const int seconds = SliderSeconds(wParam, lParam);
    CMdDeck::SplitAddress(seconds * 10000, &m_point.cluster, &m_point.sector, &m_point.group);
  } else {
    m_point = Point{m_nState != 0 ? 1 : 0, 0, 0, 0};
  }
  // In state 1 the released position is not used: B is read from the deck and, if that works, the
  // dialog goes on to state 2.
  if (m_nState == 1) {
    AbEraseInfo info{};
    if (GetMdTarget()->GetErasePoint(1, &info) == 0) {
      m_point = Point{info.p0, info.value, info.p3, info.p4};
      SetState(2);
      UpdateDisplays();
    }
  } else {
    MovePoint(m_point);
  }
  m_bStepBack = false;
  SetTimer(this, editmsg::kPointTimer, editmsg::kPointTimerMs);
}

// Reached when no report 0x38 has stopped the timer. If the last reported counts were 10 and then
// 20, an unanswered step back stores 20 in m_first the first time, sends 10 and makes it the last
// position. After other moves nothing is sent.
void CABEraseDlg::OnPointTimer() {
  KillTimer(this, editmsg::kPointTimer);
  if (!m_bFirstStored) {
    m_first = m_last;
    m_bFirstStored = true;
  }
  if (!m_bStepBack) return;
  MovePoint(m_previous);
  m_last = m_previous;
}

void CABEraseDlg::OnDeviceReport(int code, std::uint32_t param) {
  if (IsCode(code, 0x0E)) {
    if (m_nState != 2) PostMessage(this, WM_CLOSE, 0, 0);
  } else if (IsCode(code, 0x38)) {
    KillTimer(this, editmsg::kPointTimer);
    // The old position must be saved before m_last is overwritten below. While m_last is still the
    // spot kept in m_first, m_previous stays as it is.
    if (!(m_bFirstStored && m_last.SameSpot(m_first))) m_previous = m_last;
    std::uint8_t bytes[33] = {};
    CAppHost* app = App();
    if (app == nullptr || app->GetLink() == nullptr ||
        app->GetLink()->TakeDeviceEvent(static_cast<std::uint16_t>(param), bytes) < 5)
      return;
    // The cluster comes high byte first: 1 and 44 give 1 * 256 + 44 = 300.
    m_point = Point{bytes[0], bytes[1] * 256 + bytes[2], bytes[3], bytes[4]};
    m_last = m_point;
    UpdateDisplays();
  } else if (IsCode(code, 0x51) && m_nState == 1) {
    const int t = GetMdTarget()->GetElapsedTime();
    if (m_pSlider) m_pSlider->SetSliderTime(t);
    if (m_pB) m_pB->SetTime(t, 0);
  }
}

// During a drag only the time follows; the point itself changes in OnSliderReleased.
void CABEraseDlg::OnSliderMoving(int seconds) {
  CPointAdjustBar* active = m_nState != 0 ? static_cast<CPointAdjustBar*>(m_pB.get()) : m_pA.get();
  if (active != nullptr) active->SetTime(seconds, 0);
}

// ---------------------------------------------------------------------------
// OK and Cancel

void CABEraseDlg::OnOK() {
  if (!BeginBusy(false)) return;
  CMdDeck* md = GetMdTarget();
  const int before = m_nState;
  int rc = 0;
  switch (m_nState) {
    case 0:
      // The state changes before the deck is asked, because OnDeviceReport takes elapsed times
      // only in state 1. A failure sets it back below.
      SetState(1);
      rc = md->Edits().ExecuteErase(0);
      break;
    case 1: {
      SetState(2);
      AbEraseInfo info{};
      rc = md->GetErasePoint(1, &info);
      if (rc == 0) {
        m_point = Point{info.p0, info.value, info.p3, info.p4};
        m_nChangeKind = 0;
        UpdateDisplays();
      }
      break;
    }
    default:
      SetState(3);
      StartWaitAndCapture();
      rc = md->Edits().ExecuteErase(1);
      if (rc == 0) {
        md->UpdatePlayTime(m_nSavedTrack);
        EndWaitAndCapture();
        EndBusy();
        EndDialog(IDOK);
        return;
      }
      break;
  }
  if (rc != 0) {
    // The step did not happen: back to the state before it.
    EndWaitAndCapture();
    ShowComponentError(rc);
    SetState(before);
  }
  Repaint();
  EndBusy();
}

void CABEraseDlg::CancelRehearsal() {
  EndSearch();
  CMdEditDlg::CancelRehearsal();
  GetMdTarget()->UpdatePlayTime(m_nSavedTrack);
}

// ---------------------------------------------------------------------------
// Fast search, keys, mouse

bool CABEraseDlg::OnEditKey(int vk, bool repeat) {
  if ((vk != VK_LEFT && vk != VK_RIGHT) || GetCurrent() != 0) return false;
  const std::uint32_t now = GetTickCount();
  // A key inside the gate is swallowed, so holding it gives at most one step per 300 ms. The
  // unsigned difference stays right when the tick count wraps.
  if (now - m_nLastKey <= kKeyGateMs) return true;
  if (m_nState == 0 || m_nState == 2) {
    m_nLastKey = now;
    PostMessage(this, editmsg::kPointStep, static_cast<WPARAM>(-1),
                vk == VK_LEFT ? editmsg::kStepBack : editmsg::kStepForward);
  } else if (!repeat) {
    m_nLastKey = now;
    StartSearch(vk == VK_RIGHT);
  }
  return true;
}

// The release restarts the gate too, so a tap within 300 ms after it is swallowed.
bool CABEraseDlg::OnEditKeyUp(int vk) {
  if (vk != VK_LEFT && vk != VK_RIGHT) return false;
  m_nLastKey = GetTickCount();
  EndSearch();
  return true;
}

// Once the activation is lost, the key release may go to another window and the search would run
// on.
void CABEraseDlg::OnEditActivate(bool active) {
  if (!active) EndSearch();
}

void CABEraseDlg::OnLButtonDown(UINT flags, POINT pt) {
  if (!HoldSearchButton(pt, !IsAppBusy() && m_nState == 1)) CMdEditDlg::OnLButtonDown(flags, pt);
}

void CABEraseDlg::PaintFace(Dc& dc) {
  Dc scratch;
  for (CSkinButton* part : {&m_fastReverse, &m_fastForward}) {
    // Outside state 1 the pressed bit is dropped along with the disabling, so a part does not come
    // back pressed.
    const std::uint32_t state = part->GetState() & ~CSkinButton::kHidden;
    if (m_nState == 1) part->SetState(scratch, state & ~CSkinButton::kDisabled);
    else part->SetState(scratch, (state & ~CSkinButton::kPressed) | CSkinButton::kDisabled);
    part->Draw(dc);
  }
}
