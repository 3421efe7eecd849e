#pragma once
// What the drawn list scroll bar and the windowed scroll bar share: the
// shades of the base colour, the layout of arrows, track and thumb, the
// drawing of the arrows and the thumb, and the scroll state with the press
// that both keep (CScrollBarState).
#include "platform/ui/gdi.h"

namespace scrollbar {

// Icons of the arrows (16 x 16, centred in the arrow squares).
constexpr int kUpIcon = 477;
constexpr int kDownIcon = 475;
constexpr int kIconSize = 16;
// The thumb of the drawn bar is never shorter than this.
constexpr int kMinThumb = 10;

// Arrow states.
constexpr int kFlat = 0;
constexpr int kRaised = 1;
constexpr int kPressed = 2;

// Press modes (also the step kinds they repeat).
constexpr int kPressNone = 0;
constexpr int kPressUp = 1;
constexpr int kPressPageUp = 2;
constexpr int kPressThumb = 4;
constexpr int kPressPageDown = 5;
constexpr int kPressDown = 6;

// Step kinds.
constexpr int kStepLineUp = 1;
constexpr int kStepPageUp = 2;
constexpr int kStepTwoUp = 3;
constexpr int kStepThumb = 4;
constexpr int kStepPageDown = 5;
constexpr int kStepLineDown = 6;
constexpr int kStepTwoDown = 7;

// Where a step of `kind` moves a bar at `pos` within [min, max] with
// `page` rows a page. kAtEnd: the bar is already at that end and does not
// move; kIgnored: the kind is not a step (nothing moves, but it counts as
// handled); kMoved: *to holds the new position.
enum class StepOutcome { kAtEnd, kIgnored, kMoved };
StepOutcome StepPosition(int kind, int pos, int min, int max, int page, int* to);

struct Shades {
  plat::COLORREF outer = plat::RGB(0, 0, 0);
  plat::COLORREF dark = 0;
  plat::COLORREF middle = 0;
  plat::COLORREF light = 0;
};

// dark: each channel - 33 (0 below 33); middle: + 33 (255 above 222);
// light: + 66 (255 from 190).
Shades MakeShades(plat::COLORREF base);

// The scroll state the layout reads.
struct Range {
  int position = 0;
  int rangeEnd = 0;
  int minimum = 0;
  int maximum = 0;
  int page = 0;
};

struct Geometry {
  plat::RECT up;
  plat::RECT down;
  plat::RECT thumb;
  plat::RECT dragZone;
  plat::POINT upIcon;
  plat::POINT downIcon;
};

// Arrows as squares as wide as the bar at both ends, the thumb between
// them by page, range and position, the drag zone 20 pixels to each side
// of the track. minThumb 0 keeps a thumb as short as computed.
Geometry Layout(const plat::RECT& bar, const Range& r, int minThumb);

// A 3-D frame: top and left lines in topLeft, bottom and right lines in
// bottomRight (the frame's own rectangle, one pixel wide).
void Draw3dRect(plat::Dc& dc, const plat::RECT& r, plat::COLORREF topLeft,
                plat::COLORREF bottomRight);
// An arrow square: the base colour, the icon, and a raised or pressed frame.
void DrawArrow(plat::Dc& dc, const plat::RECT& square, const plat::Icon& icon, plat::POINT iconAt,
               int state, plat::COLORREF base, const Shades& s);
// The track in the base colour and the thumb as a raised frame over it.
void DrawTrack(plat::Dc& dc, const plat::RECT& bar, const Geometry& g, plat::COLORREF base,
               const Shades& s);

// The position a dragged thumb stands for (its top within the track).
int ThumbPosition(const Geometry& g, const Range& r);
// The drag step dy limited so the thumb stays inside the drag zone.
int LimitDrag(const Geometry& g, int dy);
// Moves the thumb's pixels by dy inside dc and fills the strip it left in
// the base colour.
void MoveThumbPixels(plat::Dc& dc, const plat::RECT& thumb, int dy, plat::COLORREF base);

}  // namespace scrollbar

// The state both scroll bars keep: position, range and page, the laid-out
// geometry, the colours and icons, the arrows' states and the press in
// progress, with the steps that change only that state. The bar lays
// itself out again and redraws after them.
class CScrollBarState {
 public:
  int GetPos() const { return m_nPos; }
  // Negative values count as 0; the thumb is not recomputed.
  void SetMax(int maximum) { m_nMax = maximum < 0 ? 0 : maximum; }
  int GetMaximum() const { return m_nMax; }
  int GetPressMode() const { return m_nPressMode; }
  int GetUpState() const { return m_nUpState; }
  int GetDownState() const { return m_nDownState; }
  plat::RECT GetThumbRect() const { return m_geo.thumb; }
  plat::RECT GetUpRect() const { return m_geo.up; }
  plat::RECT GetDownRect() const { return m_geo.down; }

 protected:
  // Position, range start and end and page 0, nothing pressed, both arrows
  // flat; the shades of base and the arrow icons loaded.
  void ResetState(plat::COLORREF base);
  // Takes the new range and keeps the position within minimum to maximum;
  // the minimum wins while the maximum is not known yet (below the
  // minimum).
  void StoreRange(int minimum, int rangeEnd);
  scrollbar::Range CurrentRange() const { return {m_nPos, m_nRangeEnd, m_nMin, m_nMax, m_nPage}; }
  // The track between the drag zone's top and the thumb, and between the
  // thumb and the drag zone's bottom (in the thumb's columns).
  bool InTrackAbove(plat::POINT p) const;
  bool InTrackBelow(plat::POINT p) const;
  // One step of `kind` with `page` rows a page: false without a thumb or
  // when the position is already at that end; otherwise true, with *moved
  // set when the position changed (a kind that is no step moves nothing).
  bool StepPos(int kind, int page, bool* moved);
  // Drags the thumb by dy, limited to the drag zone, and moves its pixels
  // in dc; takes the position the thumb now stands for and returns how far
  // the position changed (0: not at all).
  int DragThumb(plat::Dc& dc, int dy);
  // An arrow or the track is held: the presses that repeat their step.
  bool IsRepeatingPress() const;
  // The step a held arrow or track repeats with the cursor at p: its step
  // kind while the cursor is on the pressed part, otherwise 0.
  int RepeatStep(plat::POINT p) const;

  int m_nPressed = 0;
  plat::Icon m_icoUp;
  plat::Icon m_icoDown;
  int m_nDownState = scrollbar::kFlat;
  int m_nUpState = scrollbar::kFlat;
  scrollbar::Shades m_shades;
  int m_nPressMode = scrollbar::kPressNone;
  int m_nPage = 0;
  plat::COLORREF m_crBase = 0;
  scrollbar::Geometry m_geo;
  plat::POINT m_ptLastDrag;
  int m_nPos = 0;
  int m_nRangeEnd = 0;
  int m_nMin = 0;
  int m_nMax = 0;
};
