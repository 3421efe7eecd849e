/*
 * Turns a scroll range into pixel rectangles, paints arrows, track and thumb from them, and turns
 * steps and drags back into a position. The free functions keep no state. CScrollBarState holds
 * the position, range and geometry and passes them in: CurrentRange feeds Layout, whose Geometry
 * then serves painting, hit tests and ThumbPosition, the way back from pixels to a position.
 * StepPos changes the position but not the thumb rectangle, so a new layout must follow before the
 * next hit test. DragThumb changes both.
 */
#include "skin/scroll_bar_parts.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/resources.h"

using namespace plat;

namespace scrollbar {

namespace {

// Truncation of a computed pixel edge. The small allowance keeps an edge
// that is a whole number in exact arithmetic (83.2 + 100.8) from landing a
// pixel short through rounding.
int Trunc(double v) { return static_cast<int>(std::floor(v + 1e-7)); }

}  // namespace

// The limits sit where a sum would leave the byte: 189 + 66 and 222 + 33 are both exactly 255, and
// 33 - 33 is 0. Each channel therefore stays within 0 to 255.
Shades MakeShades(COLORREF base) {
  auto light = [](int c) { return c >= 190 ? 255 : c + 66; };
  auto middle = [](int c) { return c > 222 ? 255 : c + 33; };
  auto dark = [](int c) { return c < 33 ? 0 : c - 33; };
  const int r = GetRValue(base), g = GetGValue(base), b = GetBValue(base);
  Shades s;
  s.outer = RGB(0, 0, 0);
  s.light = RGB(light(r), light(g), light(b));
  s.middle = RGB(middle(r), middle(g), middle(b));
  s.dark = RGB(dark(r), dark(g), dark(b));
  return s;
}

// Worked example: a bar 16 wide and 232 high has a track from 16 to 216, 200 pixels. Range 1 to 50
// with page 10 gives a length of 10 * 200 / 50 = 40. With maximum 41, position 21 puts the top at
// 16 + 160 * 20 / 40 = 96, so the thumb is 96 to 136.
Geometry Layout(const RECT& bar, const Range& r, int minThumb) {
  const int w = bar.Width(), h = bar.Height();
  Geometry g;
  g.up = RECT{0, 0, w, w};
  g.down = RECT{0, h - w, w, h};
  const int d = r.rangeEnd - r.minimum;
  // An empty range, or one smaller than a page, gets a thumb of height 0. StepPos and the drawing
  // functions test for that empty rectangle.
  if (d <= 0 || d < r.page) {
    g.thumb = RECT{0, g.up.bottom, w, g.up.bottom};
  } else {
    const double track = static_cast<double>(g.down.top - g.up.bottom);
    double len = r.page * track / (d + 1);
    double top;
    // This case and the next also keep a maximum equal to the minimum away from the division
    // below.
    if (r.position == r.minimum) {
      top = g.up.bottom;
    } else if (r.maximum == r.minimum) {
      top = g.down.top - len;
    } else {
      top = g.up.bottom + (track - len) * (r.position - r.minimum) / (r.maximum - r.minimum);
    }
    // A position past the maximum would push the thumb over the down arrow; it is set against the
    // arrow instead.
    if (Trunc(top + len) > g.down.top) top = g.down.top - len;
    // Lengthening happens after placing, so the thumb may have to move up. A length of 4 at top
    // 212 with minThumb 10 would end at 222, beyond the track end 216, so the top becomes 206.
    if (minThumb > 0 && len > 0 && len < minThumb) {
      len = minThumb;
      if (top + minThumb > g.down.top + 1) top = g.down.top - minThumb;
    }
    g.thumb = RECT{0, Trunc(top), w, Trunc(top + len)};
  }
  g.dragZone = RECT{g.up.left - 20, g.up.bottom, g.down.right + 20, g.down.top};
  // Up to here the coordinates start at 0, 0. The icon points below are read from the shifted
  // squares, so they must come after this.
  for (RECT* rc : {&g.up, &g.down, &g.thumb, &g.dragZone}) OffsetRect(rc, bar.left, bar.top);
  g.upIcon = POINT{g.up.left + (g.up.Width() - kIconSize) / 2, g.up.top + (g.up.Height() - kIconSize) / 2};
  g.downIcon =
      POINT{g.down.left + (g.down.Width() - kIconSize) / 2, g.down.top + (g.down.Height() - kIconSize) / 2};
  return g;
}

// The first two lines stop one pixel short, which leaves the top right and bottom left corners to
// bottomRight.
void Draw3dRect(Dc& dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
  const int w = r.Width(), h = r.Height();
  if (w <= 0 || h <= 0) return;
  dc.FillSolidRect(r.left, r.top, w - 1, 1, topLeft);
  dc.FillSolidRect(r.left, r.top, 1, h - 1, topLeft);
  dc.FillSolidRect(r.right - 1, r.top, 1, h, bottomRight);
  dc.FillSolidRect(r.left, r.bottom - 1, w, 1, bottomRight);
}

namespace {

void RaisedFrame(Dc& dc, const RECT& r, const Shades& s) {
  Draw3dRect(dc, r, s.light, s.outer);
  RECT in = r;
  InflateRect(&in, -1, -1);
  Draw3dRect(dc, in, s.middle, s.dark);
}

}  // namespace

void DrawArrow(Dc& dc, const RECT& square, const Icon& icon, POINT iconAt, int state, COLORREF base,
               const Shades& s) {
  if (IsRectEmpty(square)) return;
  dc.FillSolidRect(square, base);
  if (!icon.IsNull()) dc.DrawIconEx(iconAt.x, iconAt.y, icon, kIconSize, kIconSize);
  if (state == kRaised) {
    RaisedFrame(dc, square, s);
  } else if (state == kPressed) {
    Draw3dRect(dc, square, s.outer, s.light);
    RECT in = square;
    InflateRect(&in, -1, -1);
    Draw3dRect(dc, in, s.dark, s.middle);
  }
}

// Filling the whole track also wipes a thumb drawn earlier at another place. The new thumb is just
// a two pixel frame, so its inside keeps this fill.
void DrawTrack(Dc& dc, const RECT& bar, const Geometry& g, COLORREF base, const Shades& s) {
  const RECT track{bar.left, g.up.bottom, bar.right, g.down.top};
  if (!IsRectEmpty(track)) dc.FillSolidRect(track, base);
  if (!IsRectEmpty(g.thumb)) RaisedFrame(dc, g.thumb, s);
}

// The reverse of the placing in Layout, rounded down: top 96 in a track from 16 to 216 with a 40
// pixel thumb, minimum 1 and maximum 41 gives 80 * 40 / 160 + 1 = 21.
int ThumbPosition(const Geometry& g, const Range& r) {
  const int trackTop = g.up.bottom;
  const int trackHeight = g.down.top - g.up.bottom;
  const int thumbHeight = g.thumb.Height();
  // A thumb that fills the track has no way to travel, and the divisor below would be 0 or
  // negative.
  if (thumbHeight >= trackHeight) return r.minimum;
  const long long num = static_cast<long long>(g.thumb.top - trackTop) * (r.maximum - 1);
  return static_cast<int>(num / (trackHeight - thumbHeight)) + r.minimum;
}

int LimitDrag(const Geometry& g, int dy) {
  if (dy < 0 && g.thumb.top + dy < g.dragZone.top) dy = g.dragZone.top - g.thumb.top;
  if (dy > 0 && g.thumb.bottom + dy > g.dragZone.bottom) dy = g.dragZone.bottom - g.thumb.bottom;
  return dy;
}

void MoveThumbPixels(Dc& dc, const RECT& thumb, int dy, COLORREF base) {
  if (dy == 0 || IsRectEmpty(thumb)) return;
  // Through a copy: source and target overlap.
  const int w = thumb.Width(), h = thumb.Height();
  Dc mem = Dc::CreateCompatible(&dc);
  mem.SelectBitmap(Bitmap::Create(w, h));
  mem.BitBlt(0, 0, w, h, &dc, thumb.left, thumb.top, SRCCOPY);
  dc.BitBlt(thumb.left, thumb.top + dy, w, h, &mem, 0, 0, SRCCOPY);
  // The strip is at most the thumb's own height: a thumb at 96 to 136 moved by 5 clears 96 to 101,
  // moved by 60 it clears 96 to 136 and leaves the gap beyond alone.
  if (dy > 0) {
    dc.FillSolidRect(RECT{thumb.left, thumb.top, thumb.right, thumb.top + std::min(dy, h)}, base);
  } else {
    dc.FillSolidRect(RECT{thumb.left, thumb.bottom + std::max(dy, -h), thumb.right, thumb.bottom}, base);
  }
}

StepOutcome StepPosition(int kind, int pos, int min, int max, int page, int* to) {
  const bool up = kind == kStepLineUp || kind == kStepPageUp || kind == kStepTwoUp;
  const bool down = kind == kStepLineDown || kind == kStepPageDown || kind == kStepTwoDown;
  if (!up && !down) return StepOutcome::kIgnored;
  // Because a position at the end stops here, the single steps below need no limit. Page and
  // double steps do: 35 plus a page of 10 with max 41 gives 41.
  if (pos == (up ? min : max)) return StepOutcome::kAtEnd;
  switch (kind) {
    case kStepLineUp: *to = pos - 1; break;
    case kStepPageUp: *to = std::max(pos - page, min); break;
    case kStepTwoUp: *to = std::max(pos - 2, min); break;
    case kStepLineDown: *to = pos + 1; break;
    case kStepPageDown: *to = std::min(pos + page, max); break;
    default: *to = std::min(pos + 2, max); break;
  }
  return StepOutcome::kMoved;
}

}  // namespace scrollbar

using namespace scrollbar;

// The maximum and the geometry keep their earlier values.
void CScrollBarState::ResetState(COLORREF base) {
  m_nPos = m_nRangeEnd = m_nMin = m_nPage = 0;
  m_nPressed = 0;
  m_nPressMode = kPressNone;
  m_nUpState = m_nDownState = kFlat;
  m_crBase = base;
  m_shades = MakeShades(base);
  m_icoUp = LoadIcon(kUpIcon);
  m_icoDown = LoadIcon(kDownIcon);
}

void CScrollBarState::StoreRange(int minimum, int rangeEnd) {
  m_nMin = minimum;
  m_nRangeEnd = rangeEnd;
  // The order decides when the maximum lies below the minimum: position 30 with maximum 0 and
  // minimum 1 first becomes 0, then 1. The limit is m_nMax, not rangeEnd, so SetMax belongs before
  // this call.
  if (m_nPos > m_nMax) m_nPos = m_nMax;
  if (m_nPos < m_nMin) m_nPos = m_nMin;
}

bool CScrollBarState::InTrackAbove(POINT p) const {
  return p.x >= m_geo.thumb.left && p.x < m_geo.thumb.right && p.y >= m_geo.dragZone.top &&
         p.y < m_geo.thumb.top;
}

// Without a thumb its top and bottom both lie at the track's start, so the whole track counts as
// below. StepPos then refuses the step.
bool CScrollBarState::InTrackBelow(POINT p) const {
  return p.x >= m_geo.thumb.left && p.x < m_geo.thumb.right && p.y >= m_geo.thumb.bottom &&
         p.y < m_geo.dragZone.bottom;
}

bool CScrollBarState::StepPos(int kind, int page, bool* moved) {
  *moved = false;
  if (IsRectEmpty(m_geo.thumb)) return false;
  int pos = m_nPos;
  switch (StepPosition(kind, m_nPos, m_nMin, m_nMax, page, &pos)) {
    case StepOutcome::kAtEnd:
      return false;
    case StepOutcome::kIgnored:
      return true;
    case StepOutcome::kMoved:
      break;
  }
  m_nPos = pos;
  *moved = true;
  return true;
}

// The pixels are copied from the old rectangle, so the rectangle moves after them, and the
// position is read from the moved one. Small drags can change no position: with 160 pixels of
// travel for 40 rows, moving from 96 to 99 still gives 21.
int CScrollBarState::DragThumb(Dc& dc, int dy) {
  dy = LimitDrag(m_geo, dy);
  MoveThumbPixels(dc, m_geo.thumb, dy, m_crBase);
  OffsetRect(&m_geo.thumb, 0, dy);
  const int pos = ThumbPosition(m_geo, CurrentRange());
  const int change = pos - m_nPos;
  m_nPos = pos;
  return change;
}

bool CScrollBarState::IsRepeatingPress() const {
  return m_nPressMode == kPressUp || m_nPressMode == kPressDown || m_nPressMode == kPressPageUp ||
         m_nPressMode == kPressPageDown;
}

// A page repeat ends by itself once the thumb, laid out again after each step, reaches the cursor.
// The press mode is left alone, so a cursor that returns to the pressed part resumes the steps.
int CScrollBarState::RepeatStep(POINT p) const {
  switch (m_nPressMode) {
    case kPressUp:
      return PtInRect(m_geo.up, p) ? kStepLineUp : 0;
    case kPressDown:
      return PtInRect(m_geo.down, p) ? kStepLineDown : 0;
    case kPressPageUp:
      return InTrackAbove(p) ? kStepPageUp : 0;
    case kPressPageDown:
      return InTrackBelow(p) ? kStepPageDown : 0;
    default:
      return 0;
  }
}
