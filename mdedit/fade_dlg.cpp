/*
 * Runs the dialog that sets a fade in or fade out on one track of an MD deck. The two child bars
 * hold pixel positions and post kDragReleased and kPointStep to CFadeDlg, which turns pixels into
 * times and times into the addresses in m_request, then hands that record to the deck through
 * StartSfEdit. The resulting times go back into the rate bar. m_base is the time at the scale end
 * the fade is measured from, and m_bUnset means that marker addresses are sent in place of chosen
 * points. OK passes the record on to ContinueSfEdit.
 */
#include "mdedit/fade_dlg.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/api/app_host.h"
#include "link/comm_driver.h"
#include "platform/core/clock.h"
#include "platform/ui/app.h"
#include "platform/ui/resources.h"
#include "skin/focus_highlight.h"
#include "units/md_deck.h"

using namespace plat;

namespace {

constexpr int kFadeW = 321, kFadeH = 290;
constexpr COLORREF kFadeFill = RGB(101, 110, 175);
constexpr COLORREF kLabel = RGB(50, 67, 149);
constexpr COLORREF kDarkText = RGB(80, 87, 139);
constexpr COLORREF kHandleLine = RGB(231, 101, 26);
// Where the bars sit in the dialog.
constexpr int kBarX = 24, kPointY = 44, kRateY = 86;
// The curve buttons and their focus rectangles.
constexpr RECT kCurves[3] = {{42, 212, 87, 242}, {127, 212, 187, 242}, {216, 212, 266, 242}};
constexpr RECT kCurveFocus[3] = {{40, 210, 95, 245}, {125, 210, 180, 245}, {214, 210, 268, 245}};
// The focus rectangles of the start's and the end's time display, fade in
// and fade out.
constexpr RECT kTimeFocus[2][2] = {{{34, 179, 123, 194}, {192, 179, 281, 194}},
                                   {{34, 179, 119, 194}, {192, 179, 280, 194}}};

// The bars' pictures: backgrounds, sprite sheets (fade in, fade out), the
// fade shapes of curves 2 and 3, the arrows (start earlier, start later,
// end earlier, end later for fade in), the curve buttons.
constexpr int kPointBack = 526, kRateBack = 527, kSpritesIn = 528, kSpritesOut = 529;
constexpr int kShapeFastIn = 536, kShapeSteepIn = 537, kShapeFastOut = 538, kShapeSteepOut = 539;
// The position in this list is the arrow index used throughout CRateBar: 0 and 1 belong to the
// start, 2 and 3 to the end, and odd ones step later. ArrowRect, ArrowMayStep and the step codes
// in HoldArrow depend on this order.
constexpr int kArrowIds[4] = {676, 677, 678, 679};
constexpr int kCurveIdsIn[3] = {680, 681, 682}, kCurveIdsOut[3] = {683, 684, 685};
// Places on a sprite sheet: knob, handle, groove caps, the time displays'
// wells, the cap of the full-level area.
constexpr RECT kSpriteKnob{0, 0, 31, 16}, kSpriteHandle{32, 0, 48, 16};
constexpr RECT kSpriteCapLeft{48, 0, 52, 6}, kSpriteCapRight{52, 0, 56, 6};
constexpr RECT kSpriteStartWell{0, 32, 90, 45}, kSpriteEndWell{0, 45, 90, 58};
constexpr RECT kSpriteLevelCap{0, 58, 3, 111};

// Copies part `from` of a picture to (x, y), or stretched over `to`.
void Blit(Dc& dc, const Bitmap& bm, const RECT& from, int x, int y) {
  // A picture that is null is skipped, so its place keeps what was painted before.
  if (bm.IsNull()) return;
  Dc mem = Dc::CreateCompatible(&dc);
  mem.SelectBitmap(bm);
  dc.BitBlt(x, y, from.right - from.left, from.bottom - from.top, &mem, from.left, from.top, SRCCOPY);
}
void Stretch(Dc& dc, const Bitmap& bm, const RECT& to) {
  if (bm.IsNull()) return;
  Dc mem = Dc::CreateCompatible(&dc);
  mem.SelectBitmap(bm);
  dc.StretchBlt(to.left, to.top, to.right - to.left, to.bottom - to.top, &mem, 0, 0, bm.Width(), bm.Height(), SRCCOPY);
}
RECT Whole(const Bitmap& bm) { return RECT{0, 0, bm.Width(), bm.Height()}; }

// Lo and Hi sign-extend their half, because step messages carry -1 in either word: 0x0001FFFF
// gives Lo -1 and Hi 1.
int Lo(LPARAM l) { return static_cast<std::int16_t>(l & 0xFFFF); }
int Hi(LPARAM l) { return static_cast<std::int16_t>((static_cast<std::uint32_t>(l) >> 16) & 0xFFFF); }

}  // namespace

// Times count in 1/10000 s. After rounding, 754000 prints as 1'15.4: 754000 / 600000 is 1 minute,
// 75 % 60 is 15 seconds and 754 % 10 is 4 tenths.
std::string fade::TimeText(std::uint32_t t) {
  t = RoundToTenth(t);
  char text[24];
  std::snprintf(text, sizeof text, "%u'%02u.%u", t / 600000, t / 10000 % 60, t / 1000 % 10);
  return text;
}

// ---------------------------------------------------------------------------
// CRateBar

CRateBar::CRateBar(int direction, int shape) : m_dir(direction), m_shape(shape) {
  // The window opens kDefault long, against the left end of the scale for a fade in and against
  // the right end for a fade out. The start stays left of the end from here on, since MoveHandle
  // does not let the handles cross.
  const int window = fade::TimeToPixels(fade::kDefault);
  m_start = direction == 0 ? 0 : fade::kScalePixels - window;
  m_end = direction == 0 ? window : fade::kScalePixels;
}

bool CRateBar::Create(Window* parent, int x, int y) {
  if (!CreateEx(0, "RateBar", WS_CHILD | WS_VISIBLE, x, y, kWidth, kHeight, parent->GetSafeHwnd())) return false;
  m_font = Font::Create(16, FW_NORMAL, "Arial");
  m_bmBack = LoadBitmap(kRateBack);
  m_bmSprites = LoadBitmap(m_dir == 0 ? kSpritesIn : kSpritesOut);
  m_bmShapes[0] = LoadBitmap(m_dir == 0 ? kShapeFastIn : kShapeFastOut);
  m_bmShapes[1] = LoadBitmap(m_dir == 0 ? kShapeSteepIn : kShapeSteepOut);
  // Fade out keeps the arrows of its start on the end display and back.
  for (int i = 0; i < 4; ++i) m_bmArrows[i] = LoadBitmap(kArrowIds[m_dir == 0 ? i : i ^ 2]);
  return true;
}

// The handle is centred on its position and hangs just below the curve area, so the two handles
// touch when their positions are kHandleWidth apart.
RECT CRateBar::HandleRect(int which) const {
  const int pos = which == 1 ? m_start : m_end;
  const int left = kCurveLeft + pos - fade::kHandleWidth / 2;
  return RECT{left, kCurveBottom, left + fade::kHandleWidth, kCurveBottom + fade::kHandleWidth};
}

RECT CRateBar::ArrowRect(int index) const {
  const RECT d = index < 2 ? StartTimeRect() : EndTimeRect();
  const bool later = index % 2 == 1;
  // The earlier arrow 3 pixels inside the display's left end, the later
  // one 18 inside its right end.
  const int x = later ? d.right - 18 : d.left + 3;
  return RECT{x, d.top, x + 10, d.top + 13};
}

// Moves handle 1 (start) or 2 (end) by `delta` pixels as far as the limits allow. Each handle is
// stopped kHandleWidth short of the other, so they never overlap, and false means that it did not
// move at all. Only the picture changes here; the dialog is not told.
bool CRateBar::MoveHandle(int which, int delta) {
  int& pos = which == 1 ? m_start : m_end;
  const int low = which == 1 ? 0 : m_start + fade::kHandleWidth;
  const int high = which == 1 ? m_end - fade::kHandleWidth : fade::kScalePixels;
  const int next = std::clamp(pos + delta, low, high);
  if (next == pos) return false;
  pos = next;
  if (IsWindow()) InvalidateRect(this, nullptr, true);
  return true;
}

void CRateBar::SetCurve(int shape) {
  m_shape = shape;
  if (IsWindow()) InvalidateRect(this, nullptr, true);
}

// The offset is the distance in time from the dialog's m_base: rightwards from the left end for a
// fade in, leftwards from the right end for a fade out. It goes through MoveHandle as a
// difference, so it is clamped against the place where the end handle stands at this moment.
void CRateBar::SetStartOffset(std::uint32_t t) {
  const int p = fade::TimeToPixels(t);
  MoveHandle(1, (m_dir == 0 ? p : fade::kScalePixels - p) - m_start);
}

// Also clamped by MoveHandle, here against the start handle. In a fade out an offset of 0 gives
// 247, cut to kScalePixels if that is smaller, and an offset of kScale gives 0. The product is
// taken in 64 bits so that it cannot overflow.
void CRateBar::SetEndOffset(std::uint32_t t) {
  // Fade out measures the end on a 247-pixel scale from the right.
  const int p = m_dir == 0 ? fade::TimeToPixels(t)
                           : std::min(247 - static_cast<int>(static_cast<std::uint64_t>(t) * 247 / fade::kScale),
                                      fade::kScalePixels);
  MoveHandle(2, p - m_end);
}

void CRateBar::SetStartTime(std::uint32_t t) {
  m_startTime = t;
  if (IsWindow()) InvalidateRect(this, nullptr, true);
}

void CRateBar::SetEndTime(std::uint32_t t) {
  m_endTime = t;
  if (IsWindow()) InvalidateRect(this, nullptr, true);
}

// Posted rather than sent, so the bar finishes its own mouse handling before the dialog reacts and
// moves the handles. `w` is 1 or 2 for a dragged handle and -1 for a single step.
void CRateBar::PostStep(WPARAM w, LPARAM l) { PostMessage(GetParent(this), editmsg::kPointStep, w, l); }

// Hiding a frame that is not shown returns early and saves a repaint. Showing always repaints,
// because the rectangle may have moved from one time display to the other.
void CRateBar::SetFocusFrame(bool show, const RECT& rc) {
  if (!show && !m_bFocus) return;
  m_bFocus = show;
  if (show) m_rcFocus = rc;
  if (IsWindow()) InvalidateRect(this, nullptr, true);
}

// Each arrow picture holds two images of 10 by 13 pixels, the normal one above the pressed one.
void CRateBar::DrawArrow(Dc& dc, int i, bool pressed) {
  const RECT a = ArrowRect(i);
  Blit(dc, m_bmArrows[i], RECT{0, pressed ? 13 : 0, 10, pressed ? 26 : 13}, a.left, a.top);
}

void CRateBar::Paint() {
  PaintDc dc(this);
  Blit(dc, m_bmBack, Whole(m_bmBack), 0, 0);
  const RECT area{kCurveLeft, kCurveTop, kCurveLeft + fade::kScalePixels, kCurveBottom};
  const int x0 = kCurveLeft + m_start, x1 = kCurveLeft + m_end;
  // The fade shape between the handles: curve 1 a straight slope, curves 2
  // and 3 their pictures stretched over the span.
  if (m_shape == 0) {
    for (int x = x0; x < x1; ++x) {
      // Each pixel column gets its own height. With a span of 80 pixels, column 20 has f = 0.25 in
      // a fade in and 0.75 in a fade out, and is filled from the bottom to that share of the area.
      double f = static_cast<double>(x - x0) / std::max(1, x1 - x0);
      if (m_dir == 1) f = 1.0 - f;
      const int top = kCurveBottom - static_cast<int>(f * (kCurveBottom - kCurveTop));
      dc.FillSolidRect(RECT{x, top, x + 1, kCurveBottom}, kFadeFill);
    }
  } else {
    Stretch(dc, m_bmShapes[m_shape == 1 ? 0 : 1], RECT{x0, kCurveTop, x1, kCurveBottom});
  }
  // Full level beyond the window, with its cap at the area's end.
  if (m_dir == 0) {
    dc.FillSolidRect(RECT{x1, kCurveTop, area.right, kCurveBottom}, kFadeFill);
    Blit(dc, m_bmSprites, kSpriteLevelCap, area.right - 3, kCurveTop);
  } else {
    dc.FillSolidRect(RECT{area.left, kCurveTop, x0, kCurveBottom}, kFadeFill);
    Blit(dc, m_bmSprites, kSpriteLevelCap, area.left, kCurveTop);
  }
  // Time displays, handles, times.
  const RECT sr = StartTimeRect(), er = EndTimeRect();
  Blit(dc, m_bmSprites, kSpriteStartWell, sr.left, sr.top);
  Blit(dc, m_bmSprites, kSpriteEndWell, er.left, er.top);
  for (int which : {1, 2}) {
    const RECT h = HandleRect(which);
    Blit(dc, m_bmSprites, kSpriteHandle, h.left, h.top);
  }
  dc.SelectFont(m_font);
  dc.SetBkMode(TRANSPARENT);
  RECT rs = sr, re = er;
  // The text colour follows the wells on the two sprite sheets: dark on the start display of a
  // fade in and on the end display of a fade out, white on the other one.
  const bool startDark = m_dir == 0;
  dc.SetTextColor(startDark ? kDarkText : RGB(255, 255, 255));
  dc.DrawText(fade::TimeText(m_startTime), &rs, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc.SetTextColor(startDark ? RGB(255, 255, 255) : kDarkText);
  dc.DrawText(fade::TimeText(m_endTime), &re, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  RECT label{0, 2, 150, 22};
  dc.SetTextColor(kLabel);
  dc.DrawText("Rate", &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  // The arrows lie inside the time displays, so they are drawn after the wells and the text.
  for (int i = 0; i < 4; ++i) DrawArrow(dc, i, i == m_nHeldArrow);
  // Dotted lines at the handles.
  for (int x : {x0 - 1, x1 - 1})
    for (int y = kCurveTop; y < kCurveBottom; y += 2) dc.FillSolidRect(RECT{x, y, x + 1, y + 1}, kHandleLine);
  if (m_bFocus)
    DrawFocusFrame(dc, GetSafeHwnd(), m_rcFocus.left, m_rcFocus.top, m_rcFocus.right, m_rcFocus.bottom, true,
                   ColorRef(0xCCCCCC), 2);
}

// Only the two outward arrows have a limit here, the ends of the scale. The inward ones are passed
// on, and CFadeDlg::OnRateChange refuses the step if the fade would become too short.
bool CRateBar::ArrowMayStep(int i) const {
  if (i == 0) return m_start > 0;
  if (i == 3) return m_end < fade::kScalePixels;
  return true;
}

// Steps once at once, then repeats while the arrow is held. It pumps messages itself and returns
// when PumpOneMessage returns false or the window has gone, so the window has to be checked before
// it is touched again.
void CRateBar::HoldArrow(int i) {
  // The high word names the handle, 1 for the start and -1 for the end; the low word gives the
  // way, -1 for earlier and 1 for later. CFadeDlg::OnEditKey posts the same codes.
  static constexpr LPARAM kSteps[4] = {0x0001FFFF, 0x00010001, static_cast<LPARAM>(0xFFFFFFFF),
                                       static_cast<LPARAM>(0xFFFF0001)};
  const RECT a = ArrowRect(i);
  m_nHeldArrow = i;
  InvalidateRect(this, &a, false);
  if (ArrowMayStep(i)) PostStep(static_cast<WPARAM>(-1), kSteps[i]);
  std::uint32_t last = GetTickCount();
  while (PumpOneMessage() && IsWindow()) {
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
    // 32 ms.
    if (GetTickCount() - last <= kRepeatMs) continue;
    POINT pt{};
    GetCursorPos(&pt);
    ScreenToClient(this, &pt);
    // Off the arrow the repeat only pauses. `last` is left alone, so stepping goes on as soon as
    // the cursor is back.
    if (!PtInRect(a, pt) || !ArrowMayStep(i)) continue;
    PostStep(static_cast<WPARAM>(-1), kSteps[i]);
    last = GetTickCount();
  }
  m_nHeldArrow = -1;
  if (IsWindow()) InvalidateRect(this, &a, false);
}

LRESULT CRateBar::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_LBUTTONDOWN: {
      // The coordinates are read as signed words. During a captured drag the mouse can be left of
      // the window or above it, and -5 would otherwise become 65531.
      const POINT pt{static_cast<std::int16_t>(LOWORD(lParam)), static_cast<std::int16_t>(HIWORD(lParam))};
      for (int which : {1, 2}) {
        const RECT h = HandleRect(which);
        if (PtInRect(h, pt)) {
          m_drag = which;
          m_lastX = pt.x;
          SetCapture(this);
          return 0;
        }
      }
      for (int i = 0; i < 4; ++i) {
        if (!PtInRect(ArrowRect(i), pt)) continue;
        HoldArrow(i);
        return 0;
      }
      PostMessage(GetParent(this), msg, wParam, lParam);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (m_drag != 0) {
        const int x = static_cast<std::int16_t>(LOWORD(lParam));
        // While dragging, only the picture follows the mouse; times and deck change at button up.
        // m_lastX advances even when the handle is stopped at a limit, so the handle turns back as
        // soon as the mouse does.
        MoveHandle(m_drag, x - m_lastX);
        m_lastX = x;
      }
      return 0;
    case WM_LBUTTONUP:
      if (m_drag != 0) {
        // Both positions go along, the end in the high word and the start in the low one: start 20
        // and end 80 make 0x00500014. The dialog needs both to work out the length, whichever
        // handle was dragged.
        PostStep(static_cast<WPARAM>(m_drag), static_cast<LPARAM>(static_cast<std::uint32_t>(m_end) << 16 | static_cast<std::uint32_t>(m_start)));
        m_drag = 0;
        ReleaseCapture();
      }
      PostMessage(GetParent(this), msg, wParam, lParam);
      return 0;
    case WM_DESTROY:
      m_font.DeleteObject();
      break;
    default:
      break;
  }
  return Window::WindowProc(msg, wParam, lParam);
}

// ---------------------------------------------------------------------------
// CStartPointBar

CStartPointBar::CStartPointBar(int direction) : m_dir(direction), m_knob(direction == 0 ? 0 : fade::kScalePixels) {}

bool CStartPointBar::Create(Window* parent, int x, int y) {
  if (!CreateEx(0, "StartPointBar", WS_CHILD | WS_VISIBLE, x, y, kWidth, kHeight, parent->GetSafeHwnd())) return false;
  m_font = Font::Create(16, FW_NORMAL, "Arial");
  m_bmBack = LoadBitmap(kPointBack);
  m_bmSprites = LoadBitmap(m_dir == 0 ? kSpritesIn : kSpritesOut);
  return true;
}

// m_knob is the knob's left edge in a fade in and its right edge in a fade out; 11 is the left end
// of the groove within the bar.
RECT CStartPointBar::KnobRect() const {
  const int left = 11 + (m_dir == 0 ? m_knob : m_knob - fade::kKnobWidth);
  return RECT{left, 13, left + fade::kKnobWidth, 29};
}

// The limits differ by kKnobWidth because m_knob names a different edge in each direction. In both
// cases the whole knob stays within the groove.
bool CStartPointBar::MoveKnob(int delta) {
  const int low = m_dir == 0 ? 0 : fade::kKnobWidth;
  const int high = m_dir == 0 ? fade::kScalePixels - fade::kKnobWidth : fade::kScalePixels;
  const int next = std::clamp(m_knob + delta, low, high);
  if (next == m_knob) return false;
  m_knob = next;
  if (IsWindow()) InvalidateRect(this, nullptr, true);
  return true;
}

void CStartPointBar::Paint() {
  PaintDc dc(this);
  Blit(dc, m_bmBack, Whole(m_bmBack), 0, 0);
  const RECT k = KnobRect();
  // The groove's fill between its caps: from the knob to the right end
  // (fade in), from the left end to the knob (fade out).
  const int left = m_dir == 0 ? k.right : 11, right = m_dir == 0 ? 11 + fade::kScalePixels : k.left;
  if (right > left) {
    // The fill leaves 4 pixels free at each end for the caps drawn next.
    dc.FillSolidRect(RECT{left + 4, 18, right - 4, 24}, kFadeFill);
    Blit(dc, m_bmSprites, kSpriteCapLeft, left, 18);
    Blit(dc, m_bmSprites, kSpriteCapRight, right - 4, 18);
  }
  Blit(dc, m_bmSprites, kSpriteKnob, k.left, k.top);
  dc.SelectFont(m_font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(kLabel);
  RECT label{0, 0, 150, 14};
  dc.DrawText("Start Point", &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

LRESULT CStartPointBar::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_LBUTTONDOWN: {
      const POINT pt{static_cast<std::int16_t>(LOWORD(lParam)), static_cast<std::int16_t>(HIWORD(lParam))};
      const RECT k = KnobRect();
      if (!PtInRect(k, pt)) {
        PostMessage(GetParent(this), msg, wParam, lParam);
        return 0;
      }
      m_drag = true;
      m_lastX = pt.x;
      SetCapture(this);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (m_drag) {
        const int x = static_cast<std::int16_t>(LOWORD(lParam));
        MoveKnob(x - m_lastX);
        m_lastX = x;
      }
      return 0;
    case WM_LBUTTONUP:
      if (m_drag) {
        m_drag = false;
        // The position goes with the full scale width, so OnPointChosen can set them in
        // proportion. In a fade out, a knob at the far right makes the two equal, which has a
        // meaning of its own there.
        PostMessage(GetParent(this), editmsg::kDragReleased, static_cast<WPARAM>(m_knob), fade::kScalePixels);
        ReleaseCapture();
      }
      PostMessage(GetParent(this), msg, wParam, lParam);
      return 0;
    case WM_DESTROY:
      m_font.DeleteObject();
      break;
    default:
      break;
  }
  return Window::WindowProc(msg, wParam, lParam);
}

// ---------------------------------------------------------------------------
// CFadeDlg

CFadeDlg::CFadeDlg(CAppHost* host, int direction, int functionCode, Window* parent)
    : CMdEditDlg(host, Frame{direction == 0 ? CFadeInDlg::kDialogId : CFadeOutDlg::kDialogId, kFadeW, kFadeH,
                       direction == 0 ? 438 : 552, CloseOnFunction::kNever, true},
                 functionCode, parent),
      m_nDir(direction) {}

CFadeDlg::~CFadeDlg() {
  // The window is destroyed here, while the object still is a CFadeDlg. In the base destructor,
  // virtual calls would no longer reach the overrides of this class.
  if (GetSafeHwnd()) DestroyWindow();
}

RECT CFadeDlg::CurveRect(int index) const { return kCurves[index]; }

// Writes a time into the record as cluster, sector and group: f2, f4 and f5 for the start, f6, f8
// and f9 for the end. With a non-zero track mode the time is halved first, so 200000 is split as
// 100000; TimeOf hands the mode to AddressToTime for the way back.
void CFadeDlg::SetAddress(bool startPoint, std::uint32_t t) {
  int cluster = 0, sector = 0, group = 0;
  CMdDeck::SplitAddress(static_cast<int>(m_nMode != 0 ? t / 2 : t), &cluster, &sector, &group);
  if (startPoint) {
    m_request.f2 = static_cast<std::uint16_t>(cluster);
    m_request.f4 = static_cast<std::uint8_t>(sector);
    m_request.f5 = static_cast<std::uint8_t>(group);
  } else {
    m_request.f6 = static_cast<std::uint16_t>(cluster);
    m_request.f8 = static_cast<std::uint8_t>(sector);
    m_request.f9 = static_cast<std::uint8_t>(group);
  }
}

std::uint32_t CFadeDlg::TimeOf(bool startPoint) const {
  const CMdDeck* md = GetMdTarget();
  const int t = startPoint ? md->AddressToTime(m_request.f2, m_request.f4, m_request.f5, m_nMode)
                           : md->AddressToTime(m_request.f6, m_request.f8, m_request.f9, m_nMode);
  // A negative result would turn into a huge unsigned time, so it becomes 0.
  return static_cast<std::uint32_t>(std::max(t, 0));
}

// Puts marker addresses in place of chosen points, for use while m_bUnset is set. A fade in keeps
// its start and marks only the end; a fade out marks both. The times already in the record's
// addresses are lost, so TimeOf must be called before this.
void CFadeDlg::WriteSpecial() {
  if (m_nDir == 0) {
    m_request.f6 = 0xFFFE, m_request.f8 = 0, m_request.f9 = 0;
  } else {
    m_request.f2 = 0xFFFE, m_request.f4 = 0, m_request.f5 = 0;
    m_request.f6 = 0xFFFF, m_request.f8 = 0xFF, m_request.f9 = 0xFF;
  }
}

void CFadeDlg::WritePoints() {
  SetAddress(true, m_start);
  SetAddress(false, m_end);
}

void CFadeDlg::RefreshTimes() {
  if (m_pRate == nullptr) return;
  m_pRate->SetStartTime(m_start);
  m_pRate->SetEndTime(m_end);
}

// Places both handles from the times, beginning with the one nearest m_base. Each move is clamped
// against the other handle's present place, so in a fade out the end has to be at its new position
// before the start is set.
void CFadeDlg::PlaceHandles() {
  if (m_pRate == nullptr) return;
  if (m_nDir == 0) {
    m_pRate->SetStartOffset(m_start - m_base);
    m_pRate->SetEndOffset(m_end - m_base);
  } else {
    m_pRate->SetEndOffset(m_base - m_end);
    m_pRate->SetStartOffset(m_base - m_start);
  }
}

// Creates the bars, then opens the edit on the chosen track. If StartSfEdit fails, its result
// stays in m_nOpening and the times are not set up.
void CFadeDlg::InitControls() {
  CMdDeck* md = GetMdTarget();
  m_pPoint = std::make_unique<CStartPointBar>(m_nDir);
  m_pPoint->Create(this, kBarX, kPointY);
  m_pRate = std::make_unique<CRateBar>(m_nDir, 0);
  m_pRate->Create(this, kBarX, kRateY);
  for (int i = 0; i < 3; ++i) m_bmCurves[i] = LoadBitmap(m_nDir == 0 ? kCurveIdsIn[i] : kCurveIdsOut[i]);
  const int track = ChooseEditTrack();
  m_request = SfEditRecord{static_cast<std::uint8_t>(m_nDir == 0 ? 1 : 2), static_cast<std::uint8_t>(track), 0, 0, 0,
                           0xFFFE, 0, 0, 2};
  if (m_nDir == 1) WriteSpecial();
  m_nOpening = md->StartSfEdit(&m_request, 1);
  if (m_nOpening != 0) return;
  // The record went in by pointer, so the curve code is set again after the call. The same is done
  // after the other StartSfEdit calls.
  m_request.f10 = 2;
  // The mode has to be known before TimeOf is called below, since it takes part in the conversion.
  const int seconds = md->GetTrackTimeAndMode(0, track, &m_nMode);
  m_trackLength = static_cast<std::uint32_t>(std::max(seconds, 0)) * 10000u;
  if (m_nDir == 0) {
    m_base = m_start = 0;
    m_end = std::min(m_trackLength, fade::kDefault);
  } else {
    // A fade out was opened with markers, so its times are read from the addresses that the record
    // holds after StartSfEdit. The end found here is kept in m_deviceEnd as the latest end
    // allowed.
    m_start = TimeOf(true);
    m_end = TimeOf(false);
    m_base = m_deviceEnd = m_end;
  }
  RefreshTimes();
  m_length = m_end - m_start;
  // The markers go back in only now that the times have been read from the record.
  WriteSpecial();
  m_bUnset = true;
}

// The item numbers are used as they stand elsewhere: 0 and 1 are the time displays (OnItemFocused,
// OnEditKey), 2 to 4 the curves (ActivateItem), 5 and 6 OK and Cancel.
void CFadeDlg::RegisterItems() {
  RECT start = kTimeFocus[m_nDir][0];
  RECT end = kTimeFocus[m_nDir][1];
  InflateRect(&start, 2, 2);
  InflateRect(&end, 2, 2);
  AddItem(0, start);
  AddItem(1, end);
  for (int i = 0; i < 3; ++i) {
    RECT rc = kCurveFocus[i];
    InflateRect(&rc, 2, 2);
    AddItem(2 + i, rc);
  }
  AddButtonItem(5, IDOK, 2);
  AddButtonItem(6, IDCANCEL, 2);
  SetCount(7);
}

// The time displays lie under the rate bar's window: the bar draws their
// focus frame itself.
void CFadeDlg::OnItemFocused() {
  CMdEditDlg::OnItemFocused();
  if (m_pRate == nullptr) return;
  const int item = GetCurrent();
  const bool onTime = (item == 0 || item == 1) && item < GetCount();
  RECT rc = onTime ? GetItem(item).rc : RECT{};
  // Item rectangles are in dialog coordinates; the bar draws in its own, so its position is taken
  // off.
  OffsetRect(&rc, -kBarX, -kRateY);
  m_pRate->SetFocusFrame(onTime, rc);
}

// Enter on a curve button clicks it; Space acts on OK and Cancel only.
void CFadeDlg::ActivateItem(int index) {
  if (index < 2 || index > 4) CMdEditDlg::ActivateItem(index);
  else if (ActivationKey() != VK_SPACE) ClickCurve(index - 2);
}

// Left and Right on a time display act like one click on its arrow, through the same posted
// message. Other keys and items return false.
bool CFadeDlg::OnEditKey(int vk, bool /*repeat*/) {
  if ((vk != VK_LEFT && vk != VK_RIGHT) || GetCurrent() > 1) return false;
  const bool start = GetCurrent() == 0;
  const LPARAM code = start ? (vk == VK_LEFT ? 0x0001FFFF : 0x00010001)
                            : (vk == VK_LEFT ? static_cast<LPARAM>(0xFFFFFFFF) : static_cast<LPARAM>(0xFFFF0001));
  PostMessage(this, editmsg::kPointStep, static_cast<WPARAM>(-1), code);
  return true;
}

// Shows the curve at once, but calls the deck only if the curve code differs from the one in the
// record. The points stay as they are.
void CFadeDlg::ClickCurve(int index) {
  if (IsAppBusy() || index < 0 || index > 2) return;
  m_nCurve = index;
  if (m_pRate != nullptr) m_pRate->SetCurve(index);
  Repaint();
  const std::uint8_t code = kCurveCodes[index];
  if (code == m_request.f10) return;
  m_request.f10 = code;
  GetMdTarget()->StartSfEdit(&m_request, 0);
  m_request.f10 = code;
  // Without a chosen point the record must hold the markers again after the call, as OK sends it
  // on.
  if (m_bUnset) WriteSpecial();
}

void CFadeDlg::OnLButtonDown(UINT flags, POINT pt) {
  if (IsAppBusy()) return;
  for (int i = 0; i < 3; ++i) {
    if (!PtInRect(kCurves[i], pt)) continue;
    // The button shows pressed while it is held; the curve is chosen when
    // it is let go.
    m_nPressedCurve = i;
    Repaint();
    CAppHost* app = App();
    while (app != nullptr && app->PumpOneMessage() && IsWindow()) {
    }
    // The dialog may have been closed while messages were pumped, so nothing may be drawn or sent
    // before this check.
    if (!IsWindow()) return;
    m_nPressedCurve = -1;
    ClickCurve(i);
    return;
  }
  CMdEditDlg::OnLButtonDown(flags, pt);
}

// Takes a new start point from the knob: the start of a fade in or the end of a fade out. The
// other point is set kDefault away, cut at the track's end or at 0, so a length chosen earlier is
// given up. Tracks no longer than kScale keep the points they have.
void CFadeDlg::OnPointChosen(int x, int w) {
  if (m_bBusy || m_trackLength <= fade::kScale) return;
  if (m_nDir == 0) {
    m_start = fade::PointOfKnob(m_trackLength, x, w);
    m_end = std::min(m_start + fade::kDefault, m_trackLength);
    m_length = m_end - m_start;
    WritePoints();
    m_bUnset = false;
    // The left end of the rate scale now stands for the chosen start, so both handles are measured
    // from there.
    m_base = m_start;
  } else if (x == w) {
    m_request.f2 = 0xFFFE, m_request.f4 = 0, m_request.f5 = 0;
    m_request.f6 = 0xFFFF, m_request.f8 = 0, m_request.f9 = 0;
    // With the knob at the far right, a fade out returns to the end that was found on opening.
    m_end = m_deviceEnd;
    m_bUnset = true;
  } else {
    const std::uint32_t end = fade::PointOfKnob(m_trackLength, x, w);
    if (end > m_deviceEnd) return;
    m_base = m_end = end;
    // Times are unsigned, so an end nearer than kDefault to the track's beginning gives 0 instead
    // of wrapping.
    m_start = end >= fade::kDefault ? end - fade::kDefault : 0;
    m_length = m_end - m_start;
    WritePoints();
    m_bUnset = false;
  }
  // While this is set, a further point or step message is dropped, so the record cannot change
  // under a running deck call.
  m_bBusy = true;
  const std::uint8_t curve = kCurveCodes[m_nCurve];
  GetMdTarget()->StartSfEdit(&m_request, 1);
  m_request.f10 = curve;
  m_bBusy = false;
  if (m_nDir == 1 && m_bUnset) {
    // The deck call was made with markers, so the times are read back from the record first and
    // the markers are written again after that.
    m_start = TimeOf(true);
    m_end = TimeOf(false);
    m_base = m_end;
    m_length = m_end - m_start;
    m_request.f2 = 0xFFFE, m_request.f4 = 0, m_request.f5 = 0;
    m_request.f6 = 0xFFFF, m_request.f8 = 0, m_request.f9 = 0;
  }
  PlaceHandles();
  RefreshTimes();
}

// Handles both forms of kPointStep: 1 or 2 in wParam is a released handle with both pixel
// positions, anything else one step coded as in HoldArrow. The old record and times are kept so
// that a refusal by the deck can be undone.
void CFadeDlg::OnRateChange(WPARAM wParam, LPARAM lParam) {
  if (m_bBusy) return;
  const SfEditRecord savedRequest = m_request;
  const std::uint32_t savedStart = m_start, savedEnd = m_end;
  const auto w = static_cast<std::intptr_t>(wParam);
  if (w == 1 || w == 2) {
    const int lo = Lo(lParam), hi = Hi(lParam);
    if (m_nDir == 0) {
      const std::uint32_t st = fade::RoundToTenth(fade::PixelsToTime(lo));
      const std::uint32_t et = fade::RoundToTenth(fade::PixelsToTime(hi));
      // The end is compared with the start before subtracting because the times are unsigned; a
      // length below kMinimum is raised to it.
      const std::uint32_t length = std::max(et > st ? et - st : 0, fade::kMinimum);
      if (w == 1) m_start = m_base + st;
      else m_end = m_start + length;
    } else {
      // In a fade out, distances count from the right end of the scale, so the start has the
      // larger one and the length is st - et.
      const std::uint32_t st = fade::RoundToTenth(fade::PixelsToTime(fade::kScalePixels - lo));
      const std::uint32_t et = fade::RoundToTenth(fade::PixelsToTime(fade::kScalePixels - hi));
      std::uint32_t length = std::max(st > et ? st - et : 0, fade::kMinimum);
      if (w == 1) {
        // The start cannot lie before the track's beginning. With the end at 20000 and a length of
        // 50000 the subtraction would wrap, so the start becomes 0 and its handle is put back to
        // match.
        if (length > m_end) {
          if (m_start == 0) return;
          length = m_end;
          m_start = 0;
          if (m_pRate != nullptr) m_pRate->SetStartOffset(m_base);
        } else {
          m_start = m_end - length;
        }
      } else {
        m_end = std::max(m_base > et ? m_base - et : 0, fade::kMinimum);
      }
    }
    WritePoints();
  } else {
    const int which = Hi(lParam), way = Lo(lParam);
    if (which == 0) return;
    const bool start = which > 0, later = way > 0;
    const std::uint32_t length = m_end - m_start;
    bool refused = false;
    // A step is refused if it would bring the points to within kMinimum of each other, stretch a
    // fade that already fills kScale, or leave the track. An earlier start needs at least one
    // kStep before it, and the end of a fade out may pass neither m_base nor m_deviceEnd.
    if (start && later) refused = m_start + fade::kMinimum >= m_end;
    else if (start) refused = m_start == 0 || length >= fade::kScale || m_start < fade::kStep;
    else if (later)
      refused = m_nDir == 0 ? length >= fade::kScale || m_end + fade::kStep >= m_trackLength
                            : m_end >= m_base || length >= fade::kScale || m_end + fade::kStep > m_deviceEnd;
    else refused = m_start + fade::kMinimum >= m_end;
    if (refused) return;
    // The reference lets the lines below change whichever point was named, and only that one.
    std::uint32_t& point = start ? m_start : m_end;
    point = later ? point + fade::kStep : point - fade::kStep;
    SetAddress(start, point);
    if (m_pRate != nullptr) {
      if (m_nDir == 0) {
        if (start) m_pRate->SetStartOffset(m_start - m_base);
        else m_pRate->SetEndOffset(m_end - m_base);
      } else {
        if (start) m_pRate->SetStartOffset(m_base - m_start);
        else m_pRate->SetEndOffset(m_base - m_end);
      }
    }
    if (m_nDir == 0) point = fade::FloorToTenth(point);
  }
  m_length = m_end - m_start;
  m_bBusy = true;
  int rc = 0;
  // A drag that ends on the same times does not call the deck again.
  if (m_start != savedStart || m_end != savedEnd) rc = GetMdTarget()->StartSfEdit(&m_request, 1);
  m_request.f10 = kCurveCodes[m_nCurve];
  m_bUnset = false;
  m_bBusy = false;
  // If the deck refused, the record and times go back to their former values and the handles are
  // placed from them, so the bar does not show a fade that was not taken.
  if (rc != 0) {
    m_request = savedRequest;
    m_start = savedStart;
    m_end = savedEnd;
    m_length = m_end - m_start;
    PlaceHandles();
  }
  RefreshTimes();
}

// kDragReleased comes from the start point bar; kPointStep comes from the rate bar and from
// OnEditKey. Other messages return false.
bool CFadeDlg::OnEditMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  if (msg == editmsg::kDragReleased) {
    OnPointChosen(static_cast<int>(wParam), static_cast<int>(lParam));
    return true;
  }
  if (msg == editmsg::kPointStep) {
    OnRateChange(wParam, lParam);
    return true;
  }
  return false;
}

void CFadeDlg::OnDeviceReport(int code, std::uint32_t param) {
  if (code != kSfEditReportA && code != kSfEditReportB) return;
  CAppHost* app = App();
  if (app == nullptr || app->GetLink() == nullptr) return;
  // The event's bytes go into a local buffer and are not looked at.
  std::uint8_t bytes[40] = {};
  app->GetLink()->TakeDeviceEvent(static_cast<std::uint16_t>(param), bytes);
}

// The wait state ends before an error is shown, so the message can be answered normally. The
// dialog closes with IDOK in either case.
void CFadeDlg::OnOK() {
  StartWaitAndCapture();
  if (m_bUnset) WriteSpecial();
  CMdDeck* md = GetMdTarget();
  md->SetRemoteMode(0);
  const int rc = md->Edits().ContinueSfEdit(m_request);
  EndWaitAndCapture();
  if (rc != 0) ShowComponentError(rc);
  EndDialog(IDOK);
}

void CFadeDlg::PaintFace(Dc& dc) {
  for (int i = 0; i < 3; ++i) {
    const RECT r = kCurves[i];
    // The strip's rows: normal, lit (the chosen curve), pressed.
    const int row = i == m_nPressedCurve ? 2 : i == m_nCurve ? 1 : 0;
    Blit(dc, m_bmCurves[i], RECT{0, row * 30, r.right - r.left, row * 30 + 30}, r.left, r.top);
  }
}

// Only the windows are destroyed; the bar objects stay in their members. IsWindow skips a bar
// whose window was never created or has already gone.
void CFadeDlg::DestroyControls() {
  if (m_pRate != nullptr && m_pRate->IsWindow()) m_pRate->DestroyWindow();
  if (m_pPoint != nullptr && m_pPoint->IsWindow()) m_pPoint->DestroyWindow();
}
