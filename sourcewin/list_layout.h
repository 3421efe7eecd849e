#pragma once
// The geometry of a two-part disc pane: a left part (the track area with its
// media tree) and a right part (the source panel with its lists and
// buttons) with a splitter between them and an optional 30-pixel status
// strip below. From the pane rectangle it computes the fourteen rectangles
// the pane places its elements in; which element goes where is the pane's.
#include <array>

#include "platform/ui/gdi.h"

class CListLayout {
 public:
  static constexpr int kRectCount = 14;
  // The rectangles with a fixed meaning.
  static constexpr int kLeftPart = 8;
  static constexpr int kRightPart = 9;
  static constexpr int kStatusStrip = 12;
  static constexpr int kPane = 13;
  // The left part's base width, the right part's minimum and the strip.
  static constexpr int kLeftBase = 143;
  static constexpr int kRightMin = 250;
  static constexpr int kStripHeight = 30;
  static constexpr int kTallExtra = 32;

  explicit CListLayout(void* owner) : m_pOwner(owner) {}
  virtual ~CListLayout() = default;

  // Fills the rectangles for the pane (left, top, right, bottom) and moves
  // all of them by (dx, dy); strip: the status strip shows.
  void Compute(int left, int top, int right, int bottom, plat::RECT* out, int dx, int dy, bool strip);
  // Compute, then rectangles 2, 4 and 5 reach 32 pixels further down
  // (lists of two-line rows); returns 32.
  int ComputeTall(int left, int top, int right, int bottom, plat::RECT* out, int dx, int dy, bool strip);

  void* m_pOwner;
  int m_nSplitOffset = 0;

 private:
  // The right part keeps 250 pixels while the splitter has room to give.
  void EnsureRightWidth(int width);
};
