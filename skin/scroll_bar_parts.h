#pragma once
// What the drawn list scroll bar and the windowed scroll bar share: the
// shades of the base colour, the layout of arrows, track and thumb, and the
// drawing of the arrows and the thumb.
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
