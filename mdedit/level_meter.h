#pragma once
// The level history meter of the level dialogs: a scrolling picture of the
// deck's two channel levels over time with a marker line at the larger of
// the report's second pair. Each report (five bytes: an unused first byte,
// left and right level, the marker pair; signed dB) scrolls it two pixels.
//
// User-interface thread only.
#include <cstdint>

#include "platform/ui/gdi.h"

class CLevelMeter {
 public:
  static constexpr int kSegment = 7;
  static constexpr plat::COLORREF kMarker = plat::RGB(222, 129, 157);

  // The bar index of a level: how many thresholds lie below it (0..15).
  static int BarIndex(int db);

  // Loads the pictures (893-900) and places the meter at (x, y).
  void Load(int x, int y);
  void Release();
  bool IsLoaded() const { return !m_image.IsNull(); }
  plat::RECT GetRect() const { return m_rc; }
  int GetMarkerY() const { return m_nMarkerY; }
  // Filled pixels of the newest left and right columns (0 when none yet).
  int GetLeftFill() const { return m_nLeft; }
  int GetRightFill() const { return m_nRight; }

  // One report of five bytes.
  void Update(const std::uint8_t* bytes);
  // The meter in its rounded rectangle with the marker line.
  void Draw(plat::Dc& dc) const;
  // The four frame edges around the meter, then the meter.
  void DrawWithFrame(plat::Dc& dc) const;

 private:
  plat::RECT m_rc{};
  int m_nMarkerY = 0;
  int m_nLeft = 0, m_nRight = 0;
  plat::Bitmap m_image;   // the scrolling picture
  plat::Bitmap m_empty;   // 893
  plat::Bitmap m_column;  // 894
  plat::Bitmap m_leftPattern, m_rightPattern;  // 895, 896
  plat::Bitmap m_edges[4];                     // 897-900: top, bottom, left, right
};
