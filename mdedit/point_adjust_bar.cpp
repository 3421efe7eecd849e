/*
 * Draws the sliders and point bars of the edit dialogs as child windows and tells the owner by
 * posted messages what the user did with them. CEditChildWnd composes each paint off screen, with
 * the dialog's face behind it, and calls PaintChild for the content. The sliders and
 * CPointAdjustBar add a knob that is dragged under mouse capture, and the bars also have arrows
 * that repeat while held. The three bars at the end share all of this and differ in their Config
 * and their PaintBar. Bitmaps, parts and fonts are set up before the window is created, since it
 * is shown at once and may paint.
 */
#include "mdedit/point_adjust_bar.h"

#include <algorithm>
#include <cstdio>

#include "app/api/app_host.h"
#include "app/api/app_names.h"
#include "mdedit/md_edit_dlg.h"
#include "platform/core/clock.h"
#include "platform/ui/app.h"
#include "platform/ui/resources.h"
#include "skin/focus_highlight.h"

using namespace plat;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kArrowW = 10, kArrowH = 13;
constexpr int kKnobW = 14, kKnobH = 16;

// The figures stand on the face's top edge: each on its own ground, a pixel
// wider than its letters, which breaks the edge's line behind it.
void EdgeCaption(Dc& dc, const std::string& text, RECT rc, UINT align) {
  // DT_CALCRECT writes the measured size into the rectangle, hence the copy. A text 24 wide,
  // centred in a box from 100 to 140, starts at 108, and its ground runs from 107 to 133.
  RECT size = rc;
  dc.DrawText(text, &size, align | DT_SINGLELINE | DT_CALCRECT);
  const int w = size.right - size.left;
  const int x = (align & DT_RIGHT) != 0 ? rc.right - w : (align & DT_CENTER) != 0 ? rc.left + (rc.Width() - w) / 2 : rc.left;
  dc.FillSolidRect(RECT{x - 1, rc.top, x + w + 1, rc.bottom}, dc.GetBkColor());
  dc.DrawText(text, &rc, align | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace

void ShowSkinPart(CSkinButton& part) {
  // Declared before the Dc, so it is destroyed after the Dc that has it selected. Drawing on one
  // pixel lets a part be drawn once before its window exists.
  const Bitmap scratch = Bitmap::Create(1, 1);
  Dc dc;
  dc.SelectBitmap(scratch);
  part.Draw(dc);
}

// ---------------------------------------------------------------------------
// The child windows of the edit dialogs

CEditChildWnd::~CEditChildWnd() {
  if (GetSafeHwnd()) DestroyWindow();
}

bool CEditChildWnd::CreateChild(Window* owner, const RECT& rc, int skip) {
  // Set before the window exists, because a paint may arrive during the calls below. The window
  // starts `skip` pixels lower and is that much shorter, while the parts keep coordinates that
  // count from the top of rc.
  m_nSkip = skip;
  if (!CreateEx(0, "", WS_CHILD, rc.left, rc.top + skip, rc.Width(), rc.Height() - skip, owner)) return false;
  SetWindowCursor(this, Cursor::Standard(IDC_ARROW));
  ShowWindow(this, SW_SHOW);
  return true;
}

void CEditChildWnd::PostToOwner(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Posted, so the owner acts after the current handler has returned; without a parent the message
  // is dropped.
  if (HWND owner = GetParent(this)) PostMessage(owner, msg, wParam, lParam);
}

bool CEditChildWnd::HandlePaint(UINT msg) {
  // Claimed without erasing: the paint covers the whole client area, and a separate erase would
  // flicker.
  if (msg == WM_ERASEBKGND) return true;
  if (msg != WM_PAINT) return false;
  PaintDc dc(this);
  RECT rc;
  GetClientRect(this, &rc);
  // Includes the skipped rows, so that PaintChild can draw in the parts' own coordinates; the
  // final copy starts below them.
  const Bitmap picture = Bitmap::Create(rc.Width(), rc.Height() + m_nSkip);
  Dc mem = Dc::CreateCompatible(&dc);
  mem.SelectBitmap(picture);
  // The dialog's face shows through around the parts.
  POINT at{0, 0};
  ClientToScreen(this, &at);
  HWND owner = GetParent(this);
  ScreenToClient(owner, &at);
  RECT ownerRc;
  GetClientRect(owner, &ownerRc);
  // Lines the owner's face up with the picture. For a window at (20, 150) in its owner and a skip
  // of 100, the rectangle shifts by -20 and -50, so picture row 100 shows owner row 150.
  OffsetRect(&ownerRc, -at.x, -at.y + m_nSkip);
  if (CAppHost* app = m_pHost) app->PaintSkinFrame(mem, ownerRc);
  else mem.FillSolidRect(RECT{0, 0, rc.Width(), rc.Height() + m_nSkip}, kFrameFace);
  PaintChild(mem);
  dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, m_nSkip, SRCCOPY);
  return true;
}

// ---------------------------------------------------------------------------
// The sliders

bool CEditSlider::CreateSlider(Window* owner, const RECT& rc, int skip, int background, POINT knob) {
  m_bmBackground = LoadBitmap(background);
  m_knob.Place(RECT{knob.x, knob.y, knob.x + kKnobWidth, knob.y + 16}, RECT{0, 0, kKnobWidth, 16}, 848,
               CSkinButton::kNoMask);
  ShowSkinPart(m_knob);
  m_font = Font::Create(14, FW_NORMAL, "Arial");
  return CreateChild(owner, rc, skip);
}

void CEditSlider::DrawFace(Dc& dc, POINT at, RECT zero, RECT total) {
  // A bitmap that did not load leaves out the background; the figures are still drawn.
  if (!m_bmBackground.IsNull()) {
    Dc bg = Dc::CreateCompatible(&dc);
    bg.SelectBitmap(m_bmBackground);
    dc.BitBlt(at.x, at.y, m_bmBackground.Width(), m_bmBackground.Height(), &bg, 0, 0, SRCCOPY);
  }
  dc.SelectFont(m_font);
  dc.SetTextColor(kEditTextColour);
  dc.SetBkColor(kEditTextBack);
  dc.SetBkMode(TRANSPARENT);
  EdgeCaption(dc, "0:00", zero, DT_CENTER);
  char text[16];
  // Minutes and two-digit seconds: a total of 245 reads "4:05".
  std::snprintf(text, sizeof text, "%d:%02d", m_nTotal / 60, m_nTotal % 60);
  EdgeCaption(dc, text, total, DT_RIGHT);
}

LRESULT CEditSlider::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (HandlePaint(msg)) return 0;
  switch (msg) {
    case WM_LBUTTONDOWN: {
      const POINT pt = ToBar(PointFromLParam(lParam));
      if (CanDrag() && m_knob.HitTestAny(pt)) {
        m_bDragging = true;
        m_ptLast = pt;
        // Keeps the moves and the release coming when the pointer leaves this small window.
        SetCapture(this);
      } else {
        PostToOwner(WM_LBUTTONDOWN, wParam, lParam);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (m_bDragging) {
        const POINT pt = PointFromLParam(lParam);
        // Moved by the distance since the last message; the position posted below is therefore the
        // one after the move.
        MoveKnobBy(pt.x - m_ptLast.x);
        m_ptLast.x = pt.x;
        PostToOwner(editmsg::kDragMoving, static_cast<WPARAM>(DragPosition()), m_nRange);
      }
      return 0;
    case WM_LBUTTONUP:
      if (m_bDragging) {
        m_bDragging = false;
        // Posted ahead of the button-up below, so the owner learns the final position first.
        PostToOwner(editmsg::kDragReleased, static_cast<WPARAM>(DragPosition()), m_nRange);
        ReleaseCapture();
      }
      PostToOwner(WM_LBUTTONUP, wParam, lParam);
      return 0;
    default:
      break;
  }
  return Window::WindowProc(msg, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The point bar

CPointAdjustBar::CPointAdjustBar(CAppHost* host, const Config& config)
    : CEditChildWnd(host), m_config(config), m_nKnob(config.knobMin) {}

bool CPointAdjustBar::Create(Window* owner, const RECT& rc, int skip) {
  // The parts first, then the window.
  m_bmBackground = LoadBitmap(m_config.background);
  const RECT& t = m_config.timeRect;
  // The arrows sit inside the two ends of the time box: for a box from 51 to 137, the left one
  // takes 54 to 64 and the right one 127 to 137.
  m_left.Place(RECT{t.left + 3, t.top, t.left + 3 + kArrowW, t.top + kArrowH}, RECT{0, 0, kArrowW, kArrowH},
               m_config.leftArrow, CSkinButton::kNoMask);
  m_right.Place(RECT{t.right - kArrowW, t.top, t.right, t.top + kArrowH}, RECT{0, 0, kArrowW, kArrowH},
                m_config.rightArrow, CSkinButton::kNoMask);
  // m_nKnob marks the knob's centre, counted from knobBase.x: base 34 and knob 2 put the 14-pixel
  // picture at 29 to 43.
  const int kx = m_config.knobBase.x + m_nKnob - kKnobW / 2;
  m_knob.Place(RECT{kx, m_config.knobBase.y, kx + kKnobW, m_config.knobBase.y + kKnobH}, RECT{0, 0, kKnobW, kKnobH},
               848, CSkinButton::kNoMask);
  for (CSkinButton* part : {&m_left, &m_right, &m_knob}) ShowSkinPart(*part);
  m_font = Font::Create(16, FW_NORMAL, "Arial");
  return CreateChild(owner, rc, skip);
}

void CPointAdjustBar::SetBackgroundBitmap(int id) {
  m_bmBackground = LoadBitmap(id);
  InvalidateRect(this, nullptr, true);
}

std::string CPointAdjustBar::TimeText() const {
  char buf[32];
  // 125 seconds and 7 frames read 2'05.07f.
  std::snprintf(buf, sizeof buf, "%d'%02d.%02df", m_nSeconds / 60, m_nSeconds % 60, m_nFrames);
  return buf;
}

void CPointAdjustBar::SetTime(int seconds, int frames) {
  m_nSeconds = seconds;
  m_nFrames = frames;
  m_bTimeChanged = true;
  // Until Create has run there is no window to repaint; the values are kept for the first paint.
  if (IsWindow()) InvalidateRect(this, nullptr, true);
}

void CPointAdjustBar::SetKnob(int count, int mode) {
  int target = m_nKnob;
  // Mode 0 stops the knob at the centre and keeps the excess as an offset, which mode 1 then
  // subtracts. With centre 62 and maximum 124, count 100 in mode 0 gives 62 and offset 38; in mode
  // 1, count 130 gives 92 and count 170 stops at 124. Other modes change nothing.
  if (mode == 0) {
    target = std::min(count, m_config.knobCentre);
    m_nKnobOffset = count - target;
  } else if (mode == 1) {
    target = std::min(count - m_nKnobOffset, m_config.knobMax);
  } else {
    return;
  }
  MoveKnob(target - m_nKnob);
  if (IsWindow()) InvalidateRect(this, nullptr, true);
}

void CPointAdjustBar::MoveKnob(int delta) {
  // The picture and m_nKnob shift by the same limited distance, so they cannot drift apart: at 120
  // with a maximum of 124, a delta of 10 moves both by 4.
  const int moved = std::clamp(m_nKnob + delta, m_config.knobMin, m_config.knobMax);
  if (moved == m_nKnob) return;
  m_knob.Offset(moved - m_nKnob, 0);
  m_nKnob = moved;
  m_bKnobMoved = true;
  if (IsWindow()) InvalidateRect(this, nullptr, true);
}

void CPointAdjustBar::SetMode(int ownerState) {
  // The A bar shows its controls in state 0 and the B bar in state 2; the divide bar paints the
  // same in any state.
  m_nMode = ownerState;
  if (IsWindow()) InvalidateRect(this, nullptr, true);
}

void CPointAdjustBar::SetBarFocusFrame(bool show, const RECT& rc) {
  m_bBarFocus = show;
  if (show) m_rcBarFocus = rc;
  if (IsWindow()) InvalidateRect(this, nullptr, true);
}

void CPointAdjustBar::SetFocusFrame(bool show, const RECT& rc) {
  m_bDisplayFocus = show;
  m_rcDisplayFocus = rc;
  if (IsWindow()) InvalidateRect(this, nullptr, true);
}

void CPointAdjustBar::DrawDisplayFocus(Dc& dc, int ownState) {
  if (m_bDisplayFocus && GetMode() == ownState) DrawFocusFrameNow(dc, m_rcDisplayFocus);
}

// ---------------------------------------------------------------------------
// Mouse

void CPointAdjustBar::HoldArrow(CSkinButton& arrow, LPARAM step) {
  // The face changes in the state word; the next paint shows it.
  Dc scratch;
  arrow.SetState(scratch, arrow.GetState() | CSkinButton::kPressed);
  InvalidateRect(this, nullptr, true);
  // Paints the pressed face now, before the loop below takes over.
  UpdateWindow(this);
  // The first step comes with the press itself. A position of -1 marks an arrow step; a finished
  // drag posts the knob's position instead.
  PostToOwner(editmsg::kPointStep, static_cast<WPARAM>(-1), step);
  std::uint32_t last = GetTickCount();
  CAppHost* app = m_pHost;
  while (app != nullptr && app->PumpOneMessage()) {
    // A pumped message may have destroyed the window, so this is checked before it is used again,
    // here and after the loop.
    if (!IsWindow()) return;
    const std::uint32_t now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
    // 32.
    if (now - last <= kRepeatMs) continue;
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(this, &pt);
    // Off the arrow the steps pause while the hold goes on. `last` is not renewed, so stepping
    // resumes as soon as the pointer is back.
    if (!arrow.HitTestAny(ToBar(pt))) continue;
    PostToOwner(editmsg::kPointStep, static_cast<WPARAM>(-1), step);
    last = now;
  }
  if (!IsWindow()) return;
  arrow.SetState(scratch, arrow.GetState() & ~CSkinButton::kPressed);
  InvalidateRect(this, nullptr, true);
}

void CPointAdjustBar::OnLButtonDown(POINT pt, WPARAM wParam, LPARAM lParam) {
  if (m_knob.HitTest(pt)) {
    m_ptLast = pt;
    // Kept for the release, which reports the distance as well as the place.
    m_nDragStart = m_nKnob;
    m_bDragging = true;
    SetCapture(this);
  } else if (m_left.HitTest(pt)) {
    HoldArrow(m_left, editmsg::kStepBack);
  } else if (m_right.HitTest(pt)) {
    HoldArrow(m_right, editmsg::kStepForward);
  } else {
    PostToOwner(WM_LBUTTONDOWN, wParam, lParam);
  }
}

void CPointAdjustBar::OnLButtonUp(WPARAM wParam, LPARAM lParam) {
  if (m_bDragging) {
    m_bDragging = false;
    // A drag from 40 to 55 posts 55 and 15. Unlike the sliders, the bar reports nothing while the
    // knob is still moving.
    PostToOwner(editmsg::kPointStep, static_cast<WPARAM>(m_nKnob), static_cast<LPARAM>(m_nKnob - m_nDragStart));
    ReleaseCapture();
  }
  PostToOwner(WM_LBUTTONUP, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Painting

void CPointAdjustBar::DrawBackground(Dc& dc) {
  if (m_bmBackground.IsNull()) return;
  Dc mem = Dc::CreateCompatible(&dc);
  mem.SelectBitmap(m_bmBackground);
  dc.BitBlt(m_config.backgroundAt.x, m_config.backgroundAt.y, m_bmBackground.Width(), m_bmBackground.Height(), &mem,
            0, 0, SRCCOPY);
}

void CPointAdjustBar::DrawParts(Dc& dc, bool show) {
  for (CSkinButton* part : {&m_right, &m_left, &m_knob}) {
    if (show) part->Draw(dc);
    else if (!part->IsHidden()) part->Hide(dc);
  }
}

void CPointAdjustBar::DrawTime(Dc& dc, COLORREF text, COLORREF back) {
  dc.SelectFont(m_font);
  dc.SetTextColor(text);
  dc.SetBkColor(back);
  dc.SetBkMode(TRANSPARENT);
  RECT rc = m_config.timeRect;
  dc.DrawText(TimeText(), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CPointAdjustBar::DrawFocusFrameNow(Dc& dc, const RECT& rc) {
  DrawFocusFrame(dc, this, rc.left, rc.top, rc.right, rc.bottom, true, ColorRef(0xCCCCCC), 2);
}

void CPointAdjustBar::PaintChild(Dc& dc) {
  PaintBar(dc);
  // Drawn last, so that the frame lies over everything PaintBar has drawn.
  if (m_bBarFocus) DrawFocusFrameNow(dc, m_rcBarFocus);
}

LRESULT CPointAdjustBar::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The erase is kept from HandlePaint, which would swallow it, because the switch below clears
  // the change flags on it.
  if (msg != WM_ERASEBKGND && HandlePaint(msg)) return 0;
  switch (msg) {
    case WM_ERASEBKGND:
      m_bTimeChanged = m_bKnobMoved = false;
      return 1;
    case WM_LBUTTONDOWN:
      OnLButtonDown(ToBar(PointFromLParam(lParam)), wParam, lParam);
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(wParam, lParam);
      return 0;
    case WM_MOUSEMOVE:
      if (m_bDragging) {
        const POINT pt = ToBar(PointFromLParam(lParam));
        MoveKnob(pt.x - m_ptLast.x);
        // Follows the pointer even when the knob is stopped at an end, so the knob starts back as
        // soon as the pointer turns, wherever that is.
        m_ptLast = pt;
      }
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == kFocusCommand) InvalidateRect(this, nullptr, true);
      return 0;
    default:
      break;
  }
  return Window::WindowProc(msg, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The three bars

namespace {

void DrawMeter(Dc& dc, const RECT& meter, int clipRight) {
  // The region has the full meter's shape and the clip cuts it at the knob, so the left corners
  // stay round at any length. Restoring the Dc lifts the clip, which would otherwise cut the parts
  // drawn next.
  const Region rgn = Region::RoundRect(meter.left, meter.top, meter.right, meter.bottom, 4, 6);
  dc.SaveDC();
  dc.IntersectClipRect(meter.left, meter.top, clipRight, meter.bottom);
  dc.FillRgn(rgn, Brush::Solid(kEditMeterColour));
  dc.RestoreDC(-1);
}

// A point's caption on its frame's top edge, on its own ground (which breaks
// the edge behind it); its 16-pixel line takes a pixel more above and below
// the caption's 14-pixel place, so that no letter's descender is cut.
void DrawLabel(Dc& dc, const Font& font, const char* text, RECT rc) {
  dc.SelectFont(font);
  dc.SetTextColor(kEditTextColour);
  dc.SetBkColor(kEditTextBack);
  dc.SetBkMode(OPAQUE);
  InflateRect(&rc, 0, 1);
  dc.DrawText(text, &rc, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace

CAPointDisplay::CAPointDisplay(CAppHost* host)
    : CPointAdjustBar(host, Config{852, 676, 677, {23, 110}, {34, 174}, 2, 62, 124, {51, 192, 137, 205}}) {}

void CAPointDisplay::PaintBar(Dc& dc) {
  DrawBackground(dc);
  // The filled part ends at the knob's centre: knob 62 on base 34 fills from 34 to 96. The knob is
  // drawn afterwards, over that edge.
  DrawMeter(dc, RECT{34, 121, 164, 174}, m_config.knobBase.x + GetKnob());
  DrawParts(dc, GetMode() == 0);
  DrawLabel(dc, m_font, "A point Setting", RECT{32, 102, 142, 116});
  DrawTime(dc, ColorRef(0x8B5750), ColorRef(0xC7BDBD));
  DrawDisplayFocus(dc, 0);
}

CBPointDisplay::CBPointDisplay(CAppHost* host)
    : CPointAdjustBar(host, Config{853, 678, 679, {0, 110}, {19, 174}, 2, 62, 124, {39, 192, 125, 205}}) {}

void CBPointDisplay::PaintBar(Dc& dc) {
  const int want = GetMode() == 2 ? 854 : 853;
  // SetBackgroundBitmap invalidates the window, so calling it in each paint would cause paints
  // without end; it runs just when the state asks for another picture.
  if (m_config.background != want) {
    m_config.background = want;
    SetBackgroundBitmap(want);
  }
  DrawBackground(dc);
  DrawLabel(dc, m_font, "B point Setting", RECT{20, 102, 130, 116});
  // Outside state 2 the bar consists of its background and caption alone.
  if (GetMode() != 2) return;
  DrawMeter(dc, RECT{19, 121, 144, 174}, m_config.knobBase.x + GetKnob());
  DrawParts(dc, true);
  DrawTime(dc, kWhite, kEditMeterColour);
  DrawDisplayFocus(dc, 2);
}

CDividePointWnd::CDividePointWnd(CAppHost* host)
    : CPointAdjustBar(host, Config{847, 678, 679, {23, 89}, {29, 151}, 2, 129, 258, {108, 171, 208, 184}}) {}

void CDividePointWnd::PaintBar(Dc& dc) {
  DrawBackground(dc);
  // A line three pixels wide that travels with the knob: at knob 129 it covers 156 up to 159,
  // around the knob's centre at 158.
  dc.FillSolidRect(RECT{GetKnob() + 27, 98, GetKnob() + 30, 151}, kWhite);
  DrawParts(dc, true);
  DrawTime(dc, kWhite, kEditMeterColour);
}
