/*
 * Runs two slider dialogs that set a recorder's input level while its meter moves. The base class
 * opens the recorder, reads the level for Cancel, turns presses, timer ticks, drags and Space into
 * steps, and paints the result. The derived class replaces the virtual recorder and step methods,
 * so the shared mouse and timer code drives either device. The deck answers inside the sending
 * call, while the hard-disk unit answers later with a message that moves the knob. OpenRecorder
 * must set m_bControls before any slider part is loaded, registered, painted or used.
 */
#include "mdedit/level_adjust_dlg.h"

#include <algorithm>

#include "app/api/app_host.h"
#include "app/api/hd_unit.h"
#include "app/quenday_doc.h"
#include "link/comm_driver.h"
#include "mdedit/point_adjust_bar.h"
#include "platform/ui/resources.h"
#include "units/md_deck.h"
#include "units/system_unit.h"

using namespace plat;

namespace {

constexpr int kLevelAdjustW = 260, kLevelAdjustH = 260;
constexpr int kLevelAdjustTitle = 892;
constexpr int kTrackImage = 901, kKnobImage = 902;
// One pixel left of and above kTrack, which starts at (220, 56).
constexpr POINT kTrackImageAt{219, 55};
constexpr POINT kMeterAt{26, 57};
// The parts' faces on the shared atlas.
constexpr RECT kUpFace{3610, 0, 3624, 14}, kDownFace{3625, 0, 3639, 14}, kResetFace{3500, 0, 3601, 25};
constexpr COLORREF kTextBack = RGB(203, 203, 203);
constexpr COLORREF kTextInk = RGB(50, 67, 149);
// The two report codes OnDeviceReport accepts.
constexpr int kMeterReport = 0xB8C2, kLevelReport = 0xB8CE;

// Keeps the low 16 bits and reads them as a signed number, so 0xFFFF becomes -1.
std::int16_t Signed16(int v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }

// a x b / c to the nearest whole number, exact halves down (c > 0).
int RoundDiv(int a, int b, int c) {
  // Formed in 64 bits so that the product cannot overflow an int before the division.
  const long long p = static_cast<long long>(a) * b;
  const long long q = p / c, r = p % c;
  // Strictly greater sends an exact half down: 50 x 107 / 100 is 53 remainder 50, and 2 x 50 is
  // not above 100, so the result is 53.
  return static_cast<int>(2 * r > c ? q + 1 : q);
}

// The right and bottom edges lie outside, so adjoining rectangles never both claim a point.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

// ---------------------------------------------------------------------------
// CLevelAdjustDlg

CLevelAdjustDlg::CLevelAdjustDlg(CAppHost* host, Window* parent)
    : CLevelAdjustDlg(host, kDialogId, editcode::kMdA, parent) {}

CLevelAdjustDlg::CLevelAdjustDlg(CAppHost* host, int dialogId, int functionCode, Window* parent)
    : CMdEditDlg(host,
                 Frame{dialogId, kLevelAdjustW, kLevelAdjustH, kLevelAdjustTitle, CloseOnFunction::kNever, false, 48,
                       false},
                 functionCode, parent) {}

CLevelAdjustDlg::~CLevelAdjustDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

// Without an answering recorder nothing is loaded and the dialog is left with OK and Cancel. The
// knob is placed last because KnobTop needs the level and scale that OpenRecorder sets.
void CLevelAdjustDlg::InitControls() {
  OpenRecorder();
  if (!m_bControls) return;
  m_meter.Load(kMeterAt.x, kMeterAt.y);
  m_bmTrack = LoadBitmap(kTrackImage);
  m_bmKnob = LoadBitmap(kKnobImage);
  m_up.Place(kUpRect, kUpFace, CSkinButton::kSharedAtlas, CSkinButton::kNoMask);
  m_down.Place(kDownRect, kDownFace, CSkinButton::kSharedAtlas, CSkinButton::kNoMask);
  m_reset.Place(kResetRect, kResetFace, CSkinButton::kSharedAtlas, CSkinButton::kNoMask);
  ShowSkinPart(m_up);
  ShowSkinPart(m_down);
  ShowSkinPart(m_reset);
  m_unitFont = Font::Create(12, FW_NORMAL, "Arial");
  PlaceKnob(KnobTop());
}

// Takes over the deck's reports, picks the scale and reads the level. With no main unit it returns
// with m_bControls still false, although the flags are already set; CloseRecorder clears them
// without looking at m_bControls.
void CLevelAdjustDlg::OpenRecorder() {
  CMdDeck* md = GetMdTarget();
  // The deck leaves its level and level-setting reports to the dialog.
  md->SetLevelFlag(1);
  md->SetMonitorFlag(1);
  md->SendLevel(17, 255);
  CSystemUnit* unit = Doc() != nullptr ? Doc()->GetMainUnit() : nullptr;
  if (unit == nullptr) return;
  reclevel::ScaleChoice choice;
  choice.listed = !unit->IsUnlisted() && unit->GetModelIndex() >= 0;
  // A listed model is named from the table by its index, any other by the text the unit itself
  // gives.
  choice.model = choice.listed ? CSystemUnit::ModelTableText(unit->GetModelIndex()) : unit->GetModelText();
  choice.linkClass = unit->GetLinkClass();
  choice.input = md->GetInput();
  m_scale = reclevel::ChooseScale(choice);
  m_nMaximum = m_scale.maximum;
  int level = 0;
  md->ReadLevels(&level);
  // The opening level is kept apart from the current one because Cancel sends it back.
  m_nLevel = m_nOpeningLevel = Signed16(level);
  m_bControls = true;
}

// Undoes OpenRecorder in reverse order: the flags are set before the opening SendLevel and cleared
// after this one, so they cover the whole time between the two.
void CLevelAdjustDlg::CloseRecorder() {
  CMdDeck* md = GetMdTarget();
  if (md == nullptr) return;
  md->SendLevel(0, 0);
  md->SetLevelFlag(0);
  md->SetMonitorFlag(0);
}

void CLevelAdjustDlg::RestoreOpeningLevel() {
  // A copy, because SendLevelTable takes a pointer through which SendLevel below reads the deck's
  // answer.
  int level = m_nOpeningLevel;
  if (CMdDeck* md = GetMdTarget()) md->SendLevelTable(&level);
}

// The item numbers are a contract with ActivateItem and PreTranslateMessage: 0 up, 1 down, 2
// reset, then OK and Cancel. Without controls OK and Cancel move to 0 and 1, so those methods test
// m_bControls before they trust an index.
void CLevelAdjustDlg::RegisterItems() {
  if (!m_bControls) {
    AddButtonItem(0, IDOK, 2);
    AddButtonItem(1, IDCANCEL, 2);
    SetCount(2);
    return;
  }
  AddItem(0, kUpRect);
  AddItem(1, kDownRect);
  AddItem(2, kResetRect);
  AddButtonItem(3, IDOK, 2);
  AddButtonItem(4, IDCANCEL, 2);
  SetCount(5);
}

int CLevelAdjustDlg::KnobTop() const { return kTrack.top + reclevel::LevelToKnob(m_scale, m_nLevel); }

// Sets the rectangle only; the knob appears there at the next paint, so callers follow with Redraw
// where needed.
void CLevelAdjustDlg::PlaceKnob(int top) { m_rcKnob = RECT{kTrack.left, top, kTrack.right, top + kKnobHeight}; }

void CLevelAdjustDlg::Redraw() {
  if (!IsWindow()) return;
  // Reaches below the track by the knob's height and two more pixels, because a knob at the lowest
  // position has its top on the track's bottom edge.
  const RECT slider{kTrackImageAt.x, kTrackImageAt.y, kTrack.right + 2, kTrack.bottom + kKnobHeight + 2};
  InvalidateRect(this, &slider, false);
  InvalidateRect(this, &kLevelTextRect, false);
}

void CLevelAdjustDlg::StopRepeat() {
  if (IsWindow()) KillTimer(this, kRepeatTimer);
}

void CLevelAdjustDlg::SetLevel(int v) {
  // The cap comes first, so a request above the maximum is snapped from the maximum. Nothing is
  // sent here; the callers do that through SendLevel.
  m_nLevel = reclevel::SnapLevel(m_scale, std::min(v, m_nMaximum));
  PlaceKnob(KnobTop());
  Redraw();
}

// One send at a time; the deck's answer is the level shown.
void CLevelAdjustDlg::SendLevel() {
  CMdDeck* md = GetMdTarget();
  if (m_bSending || md == nullptr) return;
  // While this is set, a nested call returns at once and OnKnobDragged sends nothing.
  m_bSending = true;
  int level = m_nLevel;
  // A result of 0 means that level now holds the deck's answer; otherwise the requested level
  // stays. The knob's rectangle is not recomputed from the answer.
  if (md->SendLevelTable(&level) == 0) m_nLevel = Signed16(level);
  m_bSending = false;
  Redraw();
}

// Also runs on each timer tick while the button is held, so reaching the maximum ends the repeat.
// StepDown does the same at the scale's first level.
void CLevelAdjustDlg::StepUp() {
  if (m_nLevel >= m_nMaximum) {
    StopRepeat();
    return;
  }
  SetLevel(NextLevel(true));
  SendLevel();
}

void CLevelAdjustDlg::StepDown() {
  if (m_scale.Level(0) >= m_nLevel) {
    StopRepeat();
    return;
  }
  SetLevel(NextLevel(false));
  SendLevel();
}

void CLevelAdjustDlg::ResetLevel() {
  if (m_nLevel == 0) return;
  SetLevel(0);
  SendLevel();
}

void CLevelAdjustDlg::KeyStep(bool up) {
  SetLevel(NextLevel(up));
  SendLevel();
}

// The knob follows the pointer at once, but a level is sent only when the new position maps to a
// different one and no send is under way.
void CLevelAdjustDlg::OnKnobDragged(int top) {
  PlaceKnob(top);
  const int level = reclevel::KnobToLevel(m_scale, top - kTrack.top);
  if (level != m_nLevel && !m_bSending) {
    m_nLevel = level;
    SendLevel();
  }
  Redraw();
}

// ---------------------------------------------------------------------------
// Mouse, keys, timer

void CLevelAdjustDlg::PressPart(CSkinButton& part, int press) {
  // Remembered for the timer, which steps by it, and for the button release, which clears it.
  m_nPress = press;
  ClientDc dc(GetSafeHwnd());
  part.SetPressed(dc, 1);
}

void CLevelAdjustDlg::OnLButtonDown(UINT flags, POINT pt) {
  if (!m_bControls || IsAppBusy()) {
    CMdEditDlg::OnLButtonDown(flags, pt);
    return;
  }
  // The nine extra pixels cover the knob at its lowest: its top at 163, its height of 5 and the
  // 4-pixel grip margin end at 172.
  const RECT track{kTrack.left, kTrack.top, kTrack.right, kTrack.bottom + 9};
  if (Inside(track, pt)) {
    const RECT grip{m_rcKnob.left, m_rcKnob.top - 4, m_rcKnob.right, m_rcKnob.bottom + 4};
    if (Inside(grip, pt)) {
      m_bDragging = true;
      SetCapture(this);
    }
    // A click on the track away from the knob is used up here and does not move it.
    return;
  }
  if (m_reset.HitTest(pt)) {
    PressPart(m_reset, kReset);
    ResetLevel();
  } else if (m_up.HitTest(pt) || m_down.HitTest(pt)) {
    const bool up = m_up.HitTest(pt);
    PressPart(up ? m_up : m_down, up ? kUp : kDown);
    SetCapture(this);
    // Started before the first step, so that a step already at the limit can stop the timer again
    // through StopRepeat.
    SetTimer(this, kRepeatTimer, kRepeatMs);
    up ? StepUp() : StepDown();
  } else {
    CMdEditDlg::OnLButtonDown(flags, pt);
  }
}

bool CLevelAdjustDlg::OnEditMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (msg) {
    case WM_TIMER:
      if (wParam != kRepeatTimer) return false;
      if (m_nPress == kUp) StepUp();
      else if (m_nPress == kDown) StepDown();
      return true;
    case WM_MOUSEMOVE:
      if (!m_bDragging) return false;
      // During capture the pointer may be above the window, where y is negative: -20 arrives as
      // 0xFFEC and needs the signed 16-bit cast before it is clamped to the track's top, 56.
      OnKnobDragged(std::clamp(static_cast<int>(static_cast<std::int16_t>(HIWORD(lParam))),
                               static_cast<int>(kTrack.top), static_cast<int>(kTrack.bottom)));
      return true;
    case WM_LBUTTONUP: {
      // Noted before the states are cleared, since it decides whether the capture is released and
      // the message counts as handled.
      const bool mine = m_bDragging || m_nPress != kNone;
      m_bDragging = false;
      if (m_nPress != kNone) {
        ClientDc dc(GetSafeHwnd());
        for (CSkinButton* part : {&m_up, &m_down, &m_reset}) part->SetPressed(dc, 0);
      }
      m_nPress = kNone;
      StopRepeat();
      if (mine) ReleaseCapture();
      return mine;
    }
    default:
      return false;
  }
}

void CLevelAdjustDlg::ActivateItem(int index) {
  if (!m_bControls || index > 2) {
    CMdEditDlg::ActivateItem(index);
    return;
  }
  if (index == 2) ResetLevel();
  else KeyStep(index == 0);
}

// Enter runs OK and Cancel only; Space also steps and resets.
bool CLevelAdjustDlg::PreTranslateMessage(MSG* msg) {
  // Items 0 to 2 are up, down and reset only when the controls exist; returning true swallows
  // Enter there.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && m_bControls && GetCurrent() <= 2 && !IsAppBusy())
    return true;
  return CMdEditDlg::PreTranslateMessage(msg);
}

void CLevelAdjustDlg::OnCancel() {
  if (IsEnded()) return;
  // Stopped before the opening level goes back, so that no later tick steps away from it.
  StopRepeat();
  if (m_bControls) RestoreOpeningLevel();
  CMdEditDlg::OnCancel();
}

// ---------------------------------------------------------------------------
// Reports and painting

void CLevelAdjustDlg::FeedMeter(const std::uint8_t* bytes) {
  m_meter.Update(bytes);
  const RECT rc = m_meter.GetRect();
  if (IsWindow()) InvalidateRect(this, &rc, false);
}

void CLevelAdjustDlg::OnDeviceReport(int code, std::uint32_t param) {
  if (code != kMeterReport && code != kLevelReport) return;
  CAppHost* app = App();
  CCommDriver* link = app != nullptr ? app->GetLink() : nullptr;
  if (link == nullptr) return;
  // Zeroed, and the length is checked before use: a meter report must have exactly 5 bytes, a
  // level report at least 3. In the latter, bytes 1 and 2 hold the level, high byte first, so 0xFF
  // 0x38 gives -200.
  std::uint8_t bytes[40] = {};
  const int length = link->TakeDeviceEvent(static_cast<std::uint16_t>(param), bytes);
  if (code == kMeterReport) {
    if (length == 5 && m_bControls) FeedMeter(bytes);
  } else if (length >= 3) {
    // A level set on the deck itself: the figure follows, the knob stays.
    m_nLevel = Signed16(bytes[1] << 8 | bytes[2]);
    if (IsWindow()) InvalidateRect(this, &kLevelTextRect, false);
  }
}

void CLevelAdjustDlg::PaintBackground(Dc& dc) {
  CMdEditDlg::PaintBackground(dc);
  if (m_bControls) m_meter.DrawWithFrame(dc);
}

// The track image and the strip below it are drawn first to wipe out the knob's former position,
// then the knob goes on top.
void CLevelAdjustDlg::DrawKnob(Dc& dc) {
  Dc mem = Dc::CreateCompatible(&dc);
  if (!m_bmTrack.IsNull()) {
    mem.SelectBitmap(m_bmTrack);
    dc.BitBlt(kTrackImageAt.x, kTrackImageAt.y, m_bmTrack.Width(), m_bmTrack.Height(), &mem, 0, 0, SRCCOPY);
  }
  // Below the track the knob at minus infinity overhangs onto the face.
  dc.FillSolidRect(RECT{kTrack.left, kTrackImageAt.y + m_bmTrack.Height(), kTrack.right, kTrack.bottom + kKnobHeight + 1},
                   kEditTextBack);
  if (!m_bmKnob.IsNull()) {
    mem.SelectBitmap(m_bmKnob);
    dc.BitBlt(m_rcKnob.left, m_rcKnob.top, m_bmKnob.Width(), m_bmKnob.Height(), &mem, 0, 0, SRCCOPY);
  }
}

void CLevelAdjustDlg::DrawLevelText(Dc& dc) {
  dc.FillSolidRect(kLevelTextRect, kTextBack);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(kTextInk);
  RECT rc = kLevelTextRect;
  if (m_nLevel == reclevel::kMinusInfinity) {
    // "dB" at the right; before it a minus and the infinity sign (two
    // small rings), two pixels higher. The sign is drawn, not taken as
    // character 165 of a symbol font: the desktop's fonts are Unicode ones,
    // where that character is a Yen sign.
    dc.SelectFont(m_unitFont);
    dc.DrawText("dB", &rc, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    // With the text rectangle ending at 209, right is 194. The rings span 184 to 189 and 188 to
    // 193, overlapping by one column so that they join, and the minus ends at 183.
    const int right = rc.right - 15, cy = (rc.top + rc.bottom) / 2 - 2;
    dc.SelectPen(Pen::Solid(1, kTextInk));
    // No fill, so the second ring does not paint over the first.
    dc.SelectBrush(Brush::Null());
    dc.Ellipse(right - 10, cy - 2, right - 5, cy + 3);
    dc.Ellipse(right - 6, cy - 2, right - 1, cy + 3);
    RECT minus{rc.left, rc.top - 2, right - 11, rc.bottom - 2};
    dc.DrawText("-", &minus, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    return;
  }
  dc.SelectFont(m_unitFont);
  dc.DrawText(reclevel::LevelText(m_nLevel), &rc, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
}

void CLevelAdjustDlg::PaintFace(Dc& dc) {
  if (!m_bControls) return;
  m_meter.Draw(dc);
  DrawKnob(dc);
  DrawLevelText(dc);
  m_up.Draw(dc);
  m_down.Draw(dc);
  m_reset.Draw(dc);
}

void CLevelAdjustDlg::DestroyControls() {
  // Comes first, so the recorder is told to stop reporting before the meter that shows the reports
  // is released.
  CloseRecorder();
  StopRepeat();
  m_meter.Release();
  m_bmTrack = Bitmap();
  m_bmKnob = Bitmap();
  m_unitFont.DeleteObject();
}

// ---------------------------------------------------------------------------
// CRecLevelAdjustDlg

CRecLevelAdjustDlg::CRecLevelAdjustDlg(CAppHost* host, Window* parent)
    : CLevelAdjustDlg(host, kDialogId, editcode::kHdUnit, parent) {}

// The only place m_nStep changes, so it holds what the unit last reported, not what was last asked
// for.
void CRecLevelAdjustDlg::ReadUnit() {
  CHdUnitApi* hd = GetHdTarget();
  m_nLevel = hd->GetRecLevelValue();
  m_nStep = hd->GetRecLevelStep();
}

void CRecLevelAdjustDlg::OpenRecorder() {
  CHdUnitApi* hd = GetHdTarget();
  if (hd == nullptr || Doc() == nullptr || Doc()->GetMainUnit() == nullptr) return;
  hd->EnableLevelReport(1);
  const int input = hd->GetRecInput();
  // Inputs without a range of their own take the analog inputs' range.
  hd->GetRecLevelRange(input == 8 || input == 9, &m_nSteps, &m_nMaximum, &m_nResetStep);
  ReadUnit();
  m_nOpeningLevel = m_nLevel;
  m_nOpeningStep = m_nStep;
  m_bControls = true;
}

void CRecLevelAdjustDlg::CloseRecorder() {
  if (CHdUnitApi* hd = GetHdTarget()) hd->EnableLevelReport(0);
}

void CRecLevelAdjustDlg::RestoreOpeningLevel() {
  // Goes to the unit directly instead of through SendStep, which would drop it while a
  // confirmation is pending.
  if (CHdUnitApi* hd = GetHdTarget()) hd->SetRecLevelStep(m_nOpeningStep);
}

int CRecLevelAdjustDlg::StepToKnob(int step) const {
  if (m_nSteps <= 0) return kTrack.bottom;
  // Step 0 puts the knob's top at 163 and the last step at 56. With 100 steps, step 50 is 53
  // pixels up, at 110.
  return kTrack.bottom - RoundDiv(std::clamp(step, 0, m_nSteps), kTrack.bottom - kTrack.top, m_nSteps);
}

int CRecLevelAdjustDlg::KnobToStep(int top) const {
  // Tops from 157 down to the track's end count as step 0, which makes the lowest step easy to
  // hit. With 100 steps, top 156 is 7 pixels up and gives step 7.
  if (m_nSteps <= 0 || kTrack.bottom - (top + kKnobHeight) < 2) return 0;
  return RoundDiv(kTrack.bottom - top, m_nSteps, kTrack.bottom - kTrack.top);
}

// One step at a time: the next waits for the unit's confirmation.
void CRecLevelAdjustDlg::SendStep(int step) {
  CHdUnitApi* hd = GetHdTarget();
  if (m_bSending || hd == nullptr) return;
  // Stays set until kRecLevelConfirmed arrives. Steps asked for meanwhile are dropped, not queued;
  // a held button simply asks again at its next tick.
  m_bSending = true;
  hd->SetRecLevelStep(step);
}

void CRecLevelAdjustDlg::StepUp() {
  if (m_nStep >= m_nSteps - 1) {
    StopRepeat();
    return;
  }
  SendStep(m_nStep + 1);
}

void CRecLevelAdjustDlg::StepDown() {
  if (m_nStep <= 0) {
    StopRepeat();
    return;
  }
  SendStep(m_nStep - 1);
}

void CRecLevelAdjustDlg::ResetLevel() {
  if (m_nStep == m_nResetStep || m_bSending) return;
  SendStep(m_nResetStep);
}

void CRecLevelAdjustDlg::KeyStep(bool up) {
  if (up && m_nStep < m_nSteps) SendStep(m_nStep + 1);
  else if (!up && m_nStep > 0) SendStep(m_nStep - 1);
}

// The knob is drawn where the unit puts it, at its confirmation.
void CRecLevelAdjustDlg::OnKnobDragged(int top) {
  const int step = KnobToStep(top);
  if (step != m_nStep && !m_bSending) SendStep(step);
}

bool CRecLevelAdjustDlg::OnEditMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  if (msg == CHdUnitApi::kRecLevelConfirmed) {
    // The confirmation is used up even without controls, but nothing is read or drawn then.
    if (!HasControls()) return true;
    ReadUnit();
    // Cleared after ReadUnit, so the next step counts from the confirmed one.
    m_bSending = false;
    PlaceKnob(StepToKnob(m_nStep));
    Redraw();
    return true;
  }
  if (msg == CHdUnitApi::kRecLevelReport) {
    const auto v = static_cast<std::uint32_t>(wParam);
    // The meter takes five bytes, while the message carries four packed in wParam, highest first.
    // A zero fills the first place: 0x12345678 becomes 0, 0x12, 0x34, 0x56, 0x78.
    const std::uint8_t bytes[5] = {0, static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                                   static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
    if (HasControls()) FeedMeter(bytes);
    return true;
  }
  return CLevelAdjustDlg::OnEditMessage(msg, wParam, lParam, result);
}
