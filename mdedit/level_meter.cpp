/*
 * Keeps a scrolling picture of two signed dB levels and paints it with a marker line. Load creates
 * the picture and sets its place, Update shifts it and adds one column per channel, and the
 * drawing methods only copy it out. Load must come first: until m_image exists, and again after
 * Release, Update and Draw do nothing.
 */
#include "mdedit/level_meter.h"

#include <algorithm>
#include <tuple>

#include "platform/ui/resources.h"

using namespace plat;

namespace {

constexpr int kThresholds[16] = {-128, -50, -40, -35, -30, -24, -18, -12, -8, -6, -4, -3, -2, -1, 0, 127};
constexpr int kEmptyMeter = 893, kEmptyColumn = 894, kLeftPattern = 895, kRightPattern = 896, kFirstEdge = 897;
constexpr int kEdge = 6;

// Copies the picture whole to (x, y) of dc.
void Put(Dc& dc, const Bitmap& b, int x, int y) {
  if (b.IsNull()) return;
  Dc mem = Dc::CreateCompatible(&dc);
  mem.SelectBitmap(b);
  dc.BitBlt(x, y, b.Width(), b.Height(), &mem, 0, 0, SRCCOPY);
}

}  // namespace

// The comparison is strict, so a level equal to a threshold stays in the lower bar: -12 has seven
// thresholds below it and gives 7, while -11 gives 8.
int CLevelMeter::BarIndex(int db) {
  int n = 0;
  while (n < 16 && kThresholds[n] < db) ++n;
  return std::min(n, 15);
}

void CLevelMeter::Load(int x, int y) {
  m_empty = LoadBitmap(kEmptyMeter);
  m_column = LoadBitmap(kEmptyColumn);
  m_leftPattern = LoadBitmap(kLeftPattern);
  m_rightPattern = LoadBitmap(kRightPattern);
  for (int i = 0; i < 4; ++i) m_edges[i] = LoadBitmap(kFirstEdge + i);
  // Without the background picture the meter still gets a size; 112 rows hold exactly 16 bars of 7
  // pixels.
  const int w = m_empty.IsNull() ? 187 : m_empty.Width();
  const int h = m_empty.IsNull() ? 112 : m_empty.Height();
  m_rc = RECT{x, y, x + w, y + h};
  m_nMarkerY = m_rc.bottom;
  m_image = Bitmap::Create(w, h);
  Dc dc;
  dc.SelectBitmap(m_image);
  Put(dc, m_empty, 0, 0);
}

void CLevelMeter::Release() {
  m_image = Bitmap();
  m_empty = m_column = m_leftPattern = m_rightPattern = Bitmap();
  for (Bitmap& e : m_edges) e = Bitmap();
}

void CLevelMeter::Update(const std::uint8_t* bytes) {
  if (m_image.IsNull()) return;
  const auto level = [&](int i) { return static_cast<int>(static_cast<signed char>(bytes[i])); };
  const int w = m_image.Width(), h = m_image.Height();
  m_nMarkerY = m_rc.bottom - kSegment * (BarIndex(std::max(level(3), level(4))) + 1);
  Dc dc;
  dc.SelectBitmap(m_image);
  // Scrolled two pixels to the left through a copy.
  Bitmap copy = Bitmap::Create(w, h);
  Dc tmp;
  tmp.SelectBitmap(copy);
  tmp.BitBlt(0, 0, w, h, &dc, 0, 0, SRCCOPY);
  dc.BitBlt(0, 0, w - 2, h, &tmp, 2, 0, SRCCOPY);
  // Both new columns are emptied first, because the fill below covers only their lower part.
  Put(dc, m_column, w - 2, 0);
  Put(dc, m_column, w - 1, 0);
  m_nLeft = kSegment * (BarIndex(level(1)) + 1);
  m_nRight = kSegment * (BarIndex(level(2)) + 1);
  for (const auto& [x, fill, pattern] : {std::tuple{w - 2, m_nLeft, &m_leftPattern}, std::tuple{w - 1, m_nRight, &m_rightPattern}}) {
    if (pattern->IsNull()) continue;
    Dc mem = Dc::CreateCompatible(&dc);
    mem.SelectBitmap(*pattern);
    // The pattern is aligned at the bottom: a level of -10 gives index 8 and a fill of 63, so its
    // lowest 63 rows land on the picture's lowest 63 rows.
    dc.BitBlt(x, h - fill, 1, fill, &mem, 0, pattern->Height() - fill, SRCCOPY);
  }
}

void CLevelMeter::Draw(Dc& dc) const {
  if (m_image.IsNull()) return;
  const int saved = dc.SaveDC();
  // A region leaves out its right and bottom edges, hence the extra pixel on both.
  const Region round = Region::RoundRect(m_rc.left, m_rc.top, m_rc.right + 1, m_rc.bottom + 1, 6, 6);
  dc.SelectClipRgn(&round);
  Put(dc, m_image, m_rc.left, m_rc.top);
  dc.SelectPen(Pen::Solid(1, kMarker));
  dc.MoveTo(m_rc.left, m_nMarkerY);
  dc.LineTo(m_rc.right, m_nMarkerY);
  dc.RestoreDC(saved);
}

void CLevelMeter::DrawWithFrame(Dc& dc) const {
  Put(dc, m_edges[0], m_rc.left - kEdge, m_rc.top - kEdge);
  Put(dc, m_edges[1], m_rc.left - kEdge, m_rc.bottom);
  Put(dc, m_edges[2], m_rc.left - 8, m_rc.top - kEdge);
  Put(dc, m_edges[3], m_rc.right, m_rc.top - kEdge);
  Draw(dc);
}
