/*
 * Draws a volume bar between a minus and a plus button in its owner's window and turns presses
 * into device commands. In step mode it sends steps and releases and leaves its own level alone;
 * in level mode it works out the new level, draws it and sends it. A press enters HoldStep or
 * HoldLevel, which pump messages themselves until the hold ends. That pump can change the level or
 * end the owner window, so both loops look at the state afresh on each turn.
 */
#include "skin/volume_bar.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "link/device_command.h"
#include "link/wire.h"
#include "platform/core/clock.h"
#include "platform/ui/app.h"
#include "platform/ui/resources.h"

using namespace plat;

namespace {

// The wide kind's segments on sheet 989: lit, unlit, lit disabled, unlit
// disabled, 2 x 11 each.
// clang-format off
const SkinPart kWideSegments[4] = {
    {989, 0, 0, CSkinPartPainter::kCopy, 222, 89, 2, 11},
    {989, 0, 0, CSkinPartPainter::kCopy, 225, 89, 2, 11},
    {989, 0, 0, CSkinPartPainter::kCopy, 228, 89, 2, 11},
    {989, 0, 0, CSkinPartPainter::kCopy, 231, 89, 2, 11},
};
// clang-format on

// The buttons' faces: the normal kind's in bitmap 412, the wide kind's in
// the shared glyph atlas.
constexpr RECT kNormalMinus{0, 0, 16, 19};
constexpr RECT kNormalPlus{16, 0, 32, 19};
constexpr RECT kWideMinus{2323, 0, 2337, 16};
constexpr RECT kWidePlus{2338, 0, 2352, 16};
constexpr int kNormalButtonWidth = 16;
constexpr int kWideButtonWidth = 14;
constexpr int kWideLayoutPlusInset = 10;

}  // namespace

CVolumeBar::CVolumeBar(Window* owner, int left, int top, int right, int bottom, bool wide, VolumeBarContext context)
    : m_pOwner(owner), m_context(std::move(context)), m_bWide(wide) {
  // Read from m_context, as the parameter has been moved from. The mode picks the maximum, so it
  // is set first.
  m_bStepMode = m_context.unlistedUnit;
  m_nMax = m_bStepMode ? kStepModeMax : kLevelModeMax;
  m_rcBar = RECT{left + 18, top + 4, right - 14, bottom};
  if (m_bWide) {
    m_bmSheet = LoadBitmap(kWideSheet);
    m_segments.Init(this, kWideSegments, 4, &m_bmSheet, nullptr);
    CSkinButton::LoadSharedBitmaps();
    m_minus.Place(RECT{left, top, left + kWideButtonWidth, bottom}, kWideMinus, CSkinButton::kSharedAtlas,
                  CSkinButton::kAtlasMaskId);
    m_plus.Place(RECT{right - kWideButtonWidth, top, right, bottom}, kWidePlus, CSkinButton::kSharedAtlas,
                 CSkinButton::kAtlasMaskId);
  } else {
    m_bmLit = LoadBitmap(kLitBitmap);
    m_bmUnlit = LoadBitmap(kUnlitBitmap);
    m_minus.Place(RECT{left, top, left + kNormalButtonWidth, bottom}, kNormalMinus, kButtonBitmap,
                  CSkinButton::kNoMask);
    m_plus.Place(RECT{right - kNormalButtonWidth, top, right, bottom}, kNormalPlus, kButtonBitmap,
                 CSkinButton::kNoMask);
  }
}

CVolumeBar::~CVolumeBar() = default;

void CVolumeBar::Layout(int left, int top, int right, int bottom) {
  m_rcBar = RECT{left + 18, top + 4, right - 14, bottom};
  m_minus.MoveTo(left, top);
  m_plus.MoveTo(right - (m_bWide ? kWideLayoutPlusInset : kNormalButtonWidth), top);
}

// ------------------------------------------------------------------ drawing

int CVolumeBar::LitSegments(int level, int minimum, int maximum) {
  // An empty range would divide by zero, so it shows all segments or none.
  if (maximum <= minimum) return level > 0 ? kSegments : 0;
  // The fraction is cut down to whole segments: level 50 in a range of 0 to 100 lights half of
  // them. The next line keeps a small level above 0 distinct from 0 by lighting one segment.
  int n = static_cast<int>(static_cast<double>(level) / (maximum - minimum) * kSegments);
  if (n == 0 && level > 0) n = 1;
  return std::clamp(n, 0, kSegments);
}

void CVolumeBar::DrawSegments(Dc& dc) {
  const int lit = LitSegments(m_nLevel, m_nMin, m_nMax);
  if (m_bWide) {
    int x = m_rcBar.left - 3;
    const int y = m_rcBar.top - 2;
    // Parts come in pairs of lit and unlit, the disabled pair second: an unlit segment of a
    // disabled bar is part 2 + 1 = 3.
    const int on = m_bEnabled ? 0 : 2;
    for (int i = 0; i < kSegments; ++i) {
      const int part = on + (i < lit ? 0 : 1);
      const int w = m_segments.GetPartSize(part, 2);
      m_segments.Draw(dc, RECT{x, y, x + w, y + m_segments.GetPartSize(part, 1)}, part, false);
      x += w;
    }
    return;
  }
  Dc litDc = Dc::CreateCompatible(&dc);
  litDc.SelectBitmap(m_bmLit);
  Dc unlitDc = Dc::CreateCompatible(&dc);
  unlitDc.SelectBitmap(m_bmUnlit);
  int x = m_rcBar.left;
  for (int i = 0; i < kSegments; ++i) {
    const bool on = i < lit;
    const int w = (on ? m_bmLit : m_bmUnlit).Width();
    dc.BitBlt(x, m_rcBar.top, w, m_rcBar.Height(), on ? &litDc : &unlitDc, 0, 0, SRCCOPY);
    x += w;
  }
}

void CVolumeBar::Draw(Dc& dc) {
  DrawSegments(dc);
  m_plus.Draw(dc);
  m_minus.Draw(dc);
}

void CVolumeBar::RedrawSegments() {
  if (!OwnerAlive()) return;
  ClientDc dc(m_pOwner->GetSafeHwnd());
  // The plus button overlaps the end of the segment row: draw it again.
  Draw(dc);
}

// ------------------------------------------------------------------- state

bool CVolumeBar::HitTest(POINT pt) const {
  if (!m_bEnabled) return false;
  return PtInRect(m_rcBar, pt) || PtInRect(m_minus.GetRect(), pt) || PtInRect(m_plus.GetRect(), pt);
}

void CVolumeBar::SetLevel(int level, bool repaint) {
  // Only the low byte is kept, so 256 becomes 0 and -1 becomes 255; the level is not fitted to the
  // range. Nothing is sent to the device from here.
  m_nLevel = level & 0xFF;
  if (!repaint || !OwnerAlive()) return;
  RECT rc = m_rcBar;
  if (m_bWide) {
    // The wide segments start 3 left of and 2 above m_rcBar. The area to repaint therefore runs
    // from left - 3 to right + 1 and from top - 4 to bottom - 1.
    OffsetRect(&rc, -3, -1);
    rc.top -= 3;
    rc.right += 4;
  }
  InvalidateRect(m_pOwner->GetSafeHwnd(), &rc, true);
}

void CVolumeBar::GetRange(int* minimum, int* maximum, int* level) const {
  if (minimum != nullptr) *minimum = m_nMin;
  if (maximum != nullptr) *maximum = m_nMax;
  if (level != nullptr) *level = m_nLevel;
}

void CVolumeBar::Enable(bool enable) {
  m_bEnabled = enable;
  // The segments are not drawn here, so the wide kind's show the new state only at the next
  // drawing.
  WindowOrScratchDc owner(m_pOwner != nullptr ? m_pOwner->GetSafeHwnd() : nullptr);
  if (enable) {
    m_minus.Enable(owner.dc());
    m_plus.Enable(owner.dc());
  } else {
    m_minus.Disable(owner.dc());
    m_plus.Disable(owner.dc());
  }
}

int CVolumeBar::SteppedLevel(int level, int minimum, int maximum, bool up) {
  if (up) {
    if (level >= maximum) return level;
    // A level less than one step below the maximum goes to the maximum itself. An unchanged result
    // tells StepLevel and HoldLevel that there is nothing to draw or send.
    return level > maximum - kLevelStep ? maximum : level + kLevelStep;
  }
  if (level <= minimum) return level;
  if (level == kStepModeMax) return kLevelModeMax;
  return std::max(level - kLevelStep, minimum);
}

// ----------------------------------------------------------------- commands

bool CVolumeBar::PumpHeld() const { return m_context.pump ? m_context.pump() : PumpOneMessage(); }

void CVolumeBar::SendStep(int direction) {
  if (m_context.link == nullptr) return;
  CDeviceCommand command(unit::kMainUnit, m_context.link);
  command.VolumeStep(direction);
}

void CVolumeBar::SendLevel() {
  if (m_context.link == nullptr) return;
  CDeviceCommand command(unit::kMainUnit, m_context.link);
  command.SetVolume(m_nLevel);
}

void CVolumeBar::StepLevel(bool up) {
  if (!m_bEnabled) return;
  if (m_bStepMode) {
    // A single step is sent with its release right after it. m_nLevel stays as it is; a new level
    // is shown once SetLevel brings it.
    SendStep(up ? kStepUp : kStepDown);
    SendStep(kStepRelease);
    return;
  }
  const int next = SteppedLevel(m_nLevel, m_nMin, m_nMax, up);
  if (next == m_nLevel) return;
  // Stored before the two calls below, since both read m_nLevel.
  m_nLevel = next;
  RedrawSegments();
  SendLevel();
}

// ------------------------------------------------------------ press and hold

bool CVolumeBar::OwnerAlive() const { return m_pOwner != nullptr && m_pOwner->IsWindow(); }

// The pointer is read afresh because a hold outlasts the press message and its point. Without a
// living owner the result stays in screen coordinates.
POINT CVolumeBar::CursorInOwner() const {
  POINT pt;
  GetCursorPos(&pt);
  if (OwnerAlive()) ScreenToClient(m_pOwner->GetSafeHwnd(), &pt);
  return pt;
}

void CVolumeBar::OnLButtonDown(UINT /*flags*/, POINT pt) {
  if (!m_bEnabled) return;
  CSkinButton* button = nullptr;
  bool up = false;
  if (PtInRect(m_plus.GetRect(), pt)) {
    button = &m_plus;
    up = true;
  } else if (PtInRect(m_minus.GetRect(), pt)) {
    button = &m_minus;
  } else {
    return;
  }
  if (m_bStepMode) HoldStep(*button, up ? kStepUp : kStepDown);
  else HoldLevel(*button, up);
}

// Step mode: the step at once and again every 100 ms while the pointer
// stays on the button. The release goes to the unit once when the pointer
// leaves the button and once more only after another step.
void CVolumeBar::HoldStep(CSkinButton& button, int direction) {
  {
    WindowOrScratchDc owner(m_pOwner != nullptr ? m_pOwner->GetSafeHwnd() : nullptr);
    button.SetPressed(owner.dc(), 1);
  }
  SendStep(direction);
  std::uint32_t last = GetTickCount();
  bool released = false;
  while (PumpHeld()) {
    // Messages handled by the pump may have destroyed the owner, so it is checked before its
    // handle is used again.
    if (!OwnerAlive()) return;
    const POINT pt = CursorInOwner();
    WindowOrScratchDc owner(m_pOwner != nullptr ? m_pOwner->GetSafeHwnd() : nullptr);
    if (PtInRect(button.GetRect(), pt)) {
      button.SetPressed(owner.dc(), 1);
      const std::uint32_t now = GetTickCount();
      // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x70 is 128
      // ms. The time also runs while the pointer is off the button, so coming back after more than
      // a period steps at once.
      if (now - last > kStepRepeatMs) {
        last = now;
        SendStep(direction);
        released = false;
        Draw(owner.dc());
      }
    } else {
      button.SetPressed(owner.dc(), 0);
      if (!released) {
        SendStep(kStepRelease);
        released = true;
      }
    }
  }
  if (!OwnerAlive()) return;
  WindowOrScratchDc owner(m_pOwner != nullptr ? m_pOwner->GetSafeHwnd() : nullptr);
  button.SetPressed(owner.dc(), 0);
  // Sent only if the last step still lacks its release; when the pointer had left the button, the
  // loop already sent it.
  if (!released) SendStep(kStepRelease);
}

// Level mode: one level step at the press (the button is down then) and
// another every 200 ms while the pointer stays on the button.
void CVolumeBar::HoldLevel(CSkinButton& button, bool up) {
  bool first = true;
  std::uint32_t last = GetTickCount();
  // The body runs before the first pump, so even a short click gives one step; first skips the
  // pointer and time tests for that turn.
  do {
    if (!OwnerAlive()) return;
    const POINT pt = CursorInOwner();
    WindowOrScratchDc owner(m_pOwner != nullptr ? m_pOwner->GetSafeHwnd() : nullptr);
    if (first || PtInRect(button.GetRect(), pt)) {
      button.SetPressed(owner.dc(), 1);
      const std::uint32_t now = GetTickCount();
      if (first || now - last > kLevelRepeatMs) {
        first = false;
        last = now;
        // Steps from m_nLevel as it stands, so a level set while the pump ran becomes the new
        // base. At either end of the range nothing is drawn or sent, though the repeat time starts
        // again.
        const int next = SteppedLevel(m_nLevel, m_nMin, m_nMax, up);
        if (next != m_nLevel) {
          m_nLevel = next;
          Draw(owner.dc());
          SendLevel();
        }
      }
    } else {
      button.SetPressed(owner.dc(), 0);
    }
  } while (PumpHeld());
  if (!OwnerAlive()) return;
  WindowOrScratchDc owner(m_pOwner != nullptr ? m_pOwner->GetSafeHwnd() : nullptr);
  button.SetPressed(owner.dc(), 0);
}
